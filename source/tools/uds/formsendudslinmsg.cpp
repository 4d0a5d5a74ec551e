#include "formsendudslinmsg.h"
#include "deviceservice.h"
#include "batchedlogview.h"
#include "fitcontents.h"
#include "flowlayout.h"
#include "logfile.h"
#include "textfit.h"

#include "appsettings.h"
#include "channelboxrefill.h"
#include "filewords.h"
#include "helpers.h"
#include "hexfield.h"
#include "linudschannels.h"
#include "linudslistactions.h"
#include "linudswidgets.h"
#include "linudssetting.h"
#include "prompter.h"
#include "seedkey.h"
#include "seedkeyprompt.h"
#include "threadretire.h"
#include "threadsendudslindata.h"
#include "udslisttable.h"
#include "udslistmodel.h"
#include "udslogpane.h"
#include "udsmetatypes.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QSplitter>
#include <QTableView>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace {

const char *const kUnlockKey = "LINUDSSetting/SeednKeyFile";
constexpr int kMaxParts = 4095;

// The request bytes: the service ID, then the parameter text's parts.
QByteArray requestBytes(uint8_t sid, const QString &params)
{
    QByteArray out(1, char(sid));
    for (quint8 b : hexTextToBytes(params, kMaxParts - 1))
        out.append(char(b));
    return out;
}

// Shows the refusal of typed parameters that are no hex bytes
// (HexField::refusal: the part and its place; `row` 0-based, -1 for the
// editor's); false when the text reads.
bool refusedData(QWidget *parent, const QString &text, int row = -1)
{
    const QString refusal = HexField::refusal(text, row);
    if (refusal.isEmpty())
        return false;
    qCWarning(logWindow).noquote() << "LIN UDS send refused:" << refusal;
    Prompter::warning(parent, FormSendUDSLINMsg::tr("警告"), refusal);
    return true;
}

QString tick(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// A row's hexadecimal byte (an address, the service ID) and decimal times,
// for a row rowProblem passed (0 for one that does not read: such a row is
// refused before it is sent).
uint32_t hexByte(const QString &text)
{
    const HexField::Number n = HexField::parseNumberUpTo(text, 0xFF);
    return n.ok() ? uint32_t(n.value) : 0;
}

uint32_t decimal(const QString &text, qint64 max)
{
    const NumberField::Integer n = NumberField::parseInteger(text, 0, max);
    return n.ok() ? uint32_t(n.value) : 0;
}

// The largest value of a row's decimal field: the frame period is the
// adapter's STmin byte, the time-out and the delay 32-bit counts.
qint64 decimalMax(int column)
{
    return column == FormSendUDSLINMsg::ColPeriod ? 255 : INT32_MAX;
}

QSpinBox *spinBox(QWidget *parent, const char *name, int min, int max, int value, int base = 10, int minWidth = 60)
{
    QSpinBox *s = LinUdsWidgets::spinBox(parent, name, min, max, value, base);
    s->setMinimumWidth(minWidth);
    return s;
}

} // namespace

FormSendUDSLINMsg::FormSendUDSLINMsg(QList<DEV_STATE> DevStateList, QWidget *parent) : LinSendPage(parent)
{
    registerUdsMetaTypes();
    setObjectName(QStringLiteral("FormSendUDSLINMsg"));
    buildForm();
    m_settings = openSettings();
    lineEditUnlockFile->setText(m_settings->value(QLatin1String(kUnlockKey)).toString());
    m_listFile = QDir::homePath() + QStringLiteral("/quellan/ferrolyzer/LINUDSListTempFile.lul");
    m_devices = std::move(DevStateList);
    updateDevChannelList(m_devices);
    openListFile(m_listFile);
    QTimer::singleShot(10, this, &FormSendUDSLINMsg::showTheTitle);
    LinUdsListActions::Form list;
    list.widget = this;
    list.model = m_rows;
    list.rows = {[this] { return tableRows(); }, [this](const LinUdsListFile::Rows &rows) { setRows(rows); },
                 [this] { storeList(); }};
    list.open = [this](const QString &path) { openListFile(path); };
    list.save = [this](const QString &path) { return saveListFile(path); };
    list.listExtensionOnly = true;
    m_listActions.reset(new LinUdsListActions(std::move(list)));
    UdsListTable::buildListMenu(this, tableWidget, toolButtonListActions);
    // Labels keep their whole text in every language.
    TextFit::keepTextsWhole(this);
}

FormSendUDSLINMsg::~FormSendUDSLINMsg()
{
    m_pendingStart = nullptr;
    stopThread();
    // Told to stop: each ends within its current request.
    deleteRetired(m_retired);
}

void FormSendUDSLINMsg::buildForm()
{
    resize(1260, 762);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout_4"));

    auto *groupBox = new QGroupBox(tr("普通发送"), this);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    auto *g = new QGridLayout(groupBox);
    auto label = [groupBox](const QString &text, int minWidth = 0, Qt::Alignment align = Qt::AlignLeft) {
        auto *l = new QLabel(text, groupBox);
        l->setAlignment(align | Qt::AlignVCenter);
        if (minWidth)
            l->setMinimumWidth(minWidth);
        return l;
    };

    auto *row0 = new QHBoxLayout;
    comboBoxDevAndChannel = new QComboBox(groupBox);
    comboBoxDevAndChannel->setObjectName(QStringLiteral("comboBoxDevAndChannel"));
    comboBoxDevAndChannel->setMinimumWidth(200);
    spinBoxReqID = spinBox(groupBox, "spinBoxReqID", 0, 63, 0x3C, 16, 40);
    spinBoxResID = spinBox(groupBox, "spinBoxResID", 0, 63, 0x3D, 16, 40);
    // The identifiers a send uses stay as it started with.
    lockWhileSending({spinBoxReqID, spinBoxResID});
    spinBoxNAD = spinBox(groupBox, "spinBoxNAD", 0, 255, 0x7F, 16, 40);
    lineEditUnlockFile = new QLineEdit(groupBox);
    lineEditUnlockFile->setObjectName(QStringLiteral("lineEditUnlockFile"));
    lineEditUnlockFile->setPlaceholderText(tr("27服务解锁文件，不需要可以不选择"));
    toolButtonSelUnlockFile = new QToolButton(groupBox);
    toolButtonSelUnlockFile->setObjectName(QStringLiteral("toolButtonSelUnlockFile"));
    toolButtonSelUnlockFile->setText(QStringLiteral("..."));
    toolButtonSelUnlockFile->setIcon(QIcon(QStringLiteral(":/image/open_file.png")));
    row0->addWidget(label(tr("设备通道："), 80, Qt::AlignRight));
    row0->addWidget(comboBoxDevAndChannel);
    row0->addWidget(label(tr("请求ID(Hex)：")));
    row0->addWidget(spinBoxReqID);
    row0->addWidget(label(tr("响应ID(Hex)：")));
    row0->addWidget(spinBoxResID);
    row0->addWidget(label(tr("节点地址(Hex)：")));
    row0->addWidget(spinBoxNAD);
    row0->addWidget(label(tr("解锁文件：")));
    row0->addWidget(lineEditUnlockFile, 1);
    row0->addWidget(toolButtonSelUnlockFile);
    g->addLayout(row0, 0, 0);

    auto *row1 = new QHBoxLayout;
    spinBoxSID = spinBox(groupBox, "spinBoxSID", 0, 255, 0x10, 16);
    lineEditData = new QLineEdit(QStringLiteral("00 11 22 33 44 55 66 77"), groupBox);
    lineEditData->setObjectName(QStringLiteral("lineEditData"));
    lineEditData->setMinimumWidth(260);
    comboBoxCheckType = new QComboBox(groupBox);
    comboBoxCheckType->setObjectName(QStringLiteral("comboBoxCheckType"));
    comboBoxCheckType->addItems({tr("标准校验"), tr("增强校验")});
    comboBoxCheckType->setMinimumWidth(75);
    row1->addWidget(label(tr("服务ID(Hex)："), 80, Qt::AlignRight));
    row1->addWidget(spinBoxSID);
    row1->addWidget(label(tr("参数(Hex)：")));
    row1->addWidget(lineEditData, 1);
    row1->addWidget(label(tr("校验模式："), 75));
    row1->addWidget(comboBoxCheckType);
    g->addLayout(row1, 1, 0);

    auto *row2 = new QHBoxLayout;
    spinBoxMsgPeriod = spinBox(groupBox, "spinBoxMsgPeriod", 0, 1000, 10);
    spinBoxResTimeOutMs = spinBox(groupBox, "spinBoxResTimeOutMs", 10, 5000, 100);
    spinBoxDelayMs = spinBox(groupBox, "spinBoxDelayMs", 0, 5000, 0);
    checkBoxGetResponse = new QCheckBox(tr("获取响应"), groupBox);
    checkBoxGetResponse->setObjectName(QStringLiteral("checkBoxGetResponse"));
    checkBoxGetResponse->setChecked(true);
    progressBar = new QProgressBar(groupBox);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setValue(0);
    progressBar->setAlignment(Qt::AlignCenter);
    labelSendStatus = new QLabel(groupBox);
    labelSendStatus->setObjectName(QStringLiteral("labelSendStatus"));
    labelSendStatus->setMinimumWidth(100);
    {
        // It shows the adapter's result words: room for the widest.
        QStringList words;
        for (int code = -110; code <= 0; ++code)
            words << udsStatusText(code);
        words.removeDuplicates();
        FitContents::fitLabelTexts(labelSendStatus, words);
    }
    pushButtonAddToList = new QPushButton(tr("添加到列表"), groupBox);
    pushButtonAddToList->setObjectName(QStringLiteral("pushButtonAddToList"));
    pushButtonSend = new QPushButton(tr("发送"), groupBox);
    pushButtonSend->setObjectName(QStringLiteral("pushButtonSend"));
    row2->addWidget(label(tr("帧周期(ms)："), 80, Qt::AlignRight));
    row2->addWidget(spinBoxMsgPeriod);
    row2->addWidget(label(tr("响应超时(ms)：")));
    row2->addWidget(spinBoxResTimeOutMs);
    row2->addWidget(label(tr("延时(ms)：")));
    row2->addWidget(spinBoxDelayMs);
    row2->addWidget(checkBoxGetResponse);
    row2->addWidget(label(tr("执行进度：")));
    row2->addWidget(progressBar, 1);
    row2->addWidget(label(tr("执行状态：")));
    row2->addWidget(labelSendStatus);
    row2->addWidget(pushButtonAddToList);
    row2->addWidget(pushButtonSend);
    g->addLayout(row2, 2, 0);
    // The rows of fields wrap in a narrow window (and in languages with
    // longer words) instead of widening it past the screen.
    for (QBoxLayout *row : {row0, row1, row2})
        FlowLayout::wrap(row);
    grid->addWidget(groupBox, 0, 0);

    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("splitter"));
    auto *groupBox_2 = new QGroupBox(tr("列表发送"), splitter);
    groupBox_2->setObjectName(QStringLiteral("groupBox_2"));
    auto *g2 = new QGridLayout(groupBox_2);
    tableWidget = new QTableView(groupBox_2);
    tableWidget->setObjectName(QStringLiteral("tableWidget"));
    {
        // A row's fields are its cells' texts (column i shows field i); the
        // check mode is an index, the ticks "1" or "0".
        using Kind = SendListModel::Kind;
        const auto text = [](const QString &title, int field) {
            return SendListModel::column(title, Kind::Text, field);
        };
        QVector<SendListModel::Column> columns{
            SendListModel::column(tr("选择"), Kind::Select, ColSelect), text(tr("请求ID"), ColReqId),
            text(tr("响应ID"), ColResId), text(tr("节点地址"), ColNad), text(tr("服务ID"), ColSid),
            text(tr("服务参数"), ColData), SendListModel::column(tr("校验模式"), Kind::Index, ColCheckType),
            text(tr("获取响应"), -1), text(tr("帧周期(ms)"), ColPeriod), text(tr("响应超时(ms)"), ColTimeOut),
            text(tr("延时(ms)"), ColDelay), text(tr("执行状态"), ColStatus),
            SendListModel::column(tr("手动发送"), Kind::Button)};
        columns[ColCheckType].entries = QStringList{tr("标准校验"), tr("增强校验")};
        columns[ColSend].entries = QStringList{tr("发送")};
        // Thirteen columns side by side: the titles take two lines
        // ("Response" over "timeout (ms)").
        for (SendListModel::Column &c : columns)
            c.title = FitContents::twoLineTitle(c.title);
        m_rows = UdsListTable::setUpView(tableWidget, columns, [this](int row) { listButtonSend(row); });
        m_rows->setCheckField(ColGetResponse, ColGetResponse);
        m_rows->setEditable([](int, int column) { return column != ColStatus; });
        // The check mode shows as its text until it is edited (the editor
        // takes the room it needs over the next cells).
        const QStringList &modes = columns.at(ColCheckType).entries;
        FitContents::fitColumnTexts(tableWidget, ColCheckType, modes);
        tableWidget->horizontalHeader()->resizeSection(ColCheckType,
                                                       FitContents::textsWidth(tableWidget, tableWidget->font(), modes));
    }
    // The service data show whole at any window width.
    FitContents::fitColumnToItems(tableWidget, ColData);
    FitContents::fitHeaderTitles(tableWidget->horizontalHeader());
    g2->addWidget(tableWidget, 0, 0);
    auto *listRow = new QHBoxLayout;
    toolButtonListActions = new QToolButton(groupBox_2);
    toolButtonListActions->setObjectName(QStringLiteral("toolButtonListActions"));
    spinBoxListSendTimes = spinBox(groupBox_2, "spinBoxListSendTimes", -1, 10000000, 1);
    checkBoxCycleSendList = new QCheckBox(tr("循环发送"), groupBox_2);
    checkBoxCycleSendList->setObjectName(QStringLiteral("checkBoxCycleSendList"));
    pushButtonListSend = new QPushButton(tr("列表发送"), groupBox_2);
    pushButtonListSend->setObjectName(QStringLiteral("pushButtonListSend"));
    pushButtonUpdateListData = new QPushButton(tr("更新数据"), groupBox_2);
    pushButtonUpdateListData->setObjectName(QStringLiteral("pushButtonUpdateListData"));
    listRow->addWidget(toolButtonListActions);
    listRow->addStretch();
    listRow->addWidget(new QLabel(tr("发送次数："), groupBox_2));
    listRow->addWidget(spinBoxListSendTimes);
    listRow->addWidget(checkBoxCycleSendList);
    listRow->addWidget(pushButtonListSend);
    listRow->addWidget(pushButtonUpdateListData);
    g2->addLayout(listRow, 1, 0);

    auto *groupBox_3 = new QGroupBox(tr("操作记录"), splitter);
    groupBox_3->setObjectName(QStringLiteral("groupBox_3"));
    auto *g3 = new QGridLayout(groupBox_3);
    textBrowserLog = new BatchedLogView(groupBox_3);
    textBrowserLog->setObjectName(QStringLiteral("textBrowserLog"));
    g3->addWidget(textBrowserLog, 0, 0);
    auto *logRow = new QHBoxLayout;
    pushButtonSaveLogToFile = new QPushButton(tr("导出"), groupBox_3);
    pushButtonSaveLogToFile->setObjectName(QStringLiteral("pushButtonSaveLogToFile"));
    pushButtonCleanLog = new QPushButton(tr("清除"), groupBox_3);
    pushButtonCleanLog->setObjectName(QStringLiteral("pushButtonCleanLog"));
    logRow->addStretch();
    logRow->addWidget(pushButtonSaveLogToFile);
    logRow->addWidget(pushButtonCleanLog);
    g3->addLayout(logRow, 1, 0);
    grid->addWidget(splitter, 1, 0);
    m_logPane.reset(new UdsLogPane(this, textBrowserLog));

    connect(comboBoxDevAndChannel, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &FormSendUDSLINMsg::on_comboBoxDevAndChannel_currentIndexChanged);
    connect(pushButtonSend, &QPushButton::clicked, this, &FormSendUDSLINMsg::on_pushButtonSend_clicked);
    connect(pushButtonAddToList, &QPushButton::clicked, this, &FormSendUDSLINMsg::on_pushButtonAddToList_clicked);
    connect(pushButtonUpdateListData, &QPushButton::clicked, this,
            &FormSendUDSLINMsg::on_pushButtonUpdateListData_clicked);
    connect(checkBoxCycleSendList, &QCheckBox::clicked, this, &FormSendUDSLINMsg::on_checkBoxCycleSendList_clicked);
    connect(pushButtonListSend, &QPushButton::clicked, this, &FormSendUDSLINMsg::on_pushButtonListSend_clicked);
    connect(pushButtonCleanLog, &QPushButton::clicked, this, &FormSendUDSLINMsg::on_pushButtonCleanLog_clicked);
    connect(pushButtonSaveLogToFile, &QPushButton::clicked, this,
            &FormSendUDSLINMsg::on_pushButtonSaveLogToFile_clicked);
    connect(toolButtonListActions, &QToolButton::clicked, this, &FormSendUDSLINMsg::on_toolButtonListActions_clicked);
    connect(toolButtonSelUnlockFile, &QToolButton::clicked, this,
            &FormSendUDSLINMsg::on_toolButtonSelUnlockFile_clicked);
}

// ------------------------------------------------------------ device and channel

void FormSendUDSLINMsg::setDevChannelIndex(int index)
{
    m_tabIndex = index;
    if (index != comboBoxDevAndChannel->currentIndex() && index >= 0 && index < comboBoxDevAndChannel->count())
        comboBoxDevAndChannel->setCurrentIndex(index);
}

void FormSendUDSLINMsg::updateDevChannelList(const QList<DEV_STATE> &list)
{
    const QStringList entries = LinUdsChannels::entriesByMode(list);
    // A running send whose channel no longer runs LIN ends.
    if (m_thread) {
        bool listed = false;
        for (const QString &e : entries) {
            const ChannelIdentity id = ChannelIdentity::ofEntry(e);
            if (id.isChannel() && id.handle == quint32(m_thread->devHandle())
                && id.channel == int(uint8_t(m_thread->linIndex())))
                listed = true;
        }
        if (!listed)
            m_thread->stopSend();
    }
    if (!ChannelBoxRefill::keeps(comboBoxDevAndChannel, entries))
        m_haveDevice = false; // until the page takes the channel the box names now
    if (ChannelBoxRefill::refill(comboBoxDevAndChannel, entries) == ChannelBoxRefill::Outcome::Kept) {
        if (comboBoxDevAndChannel->currentIndex() >= 0)
            takeChannel(); // the same channel, its record as it now stands
        return;
    }
    // Another channel or none: the box has told the page (a channel of its
    // own) or there is none to take.
    if (!ChannelBoxRefill::channelChosen(comboBoxDevAndChannel))
        emit devChChanged(QString());
}

void FormSendUDSLINMsg::takeChannel()
{
    DEV_STATE dev;
    int channel = 0;
    if (!LinUdsChannels::chosen(m_devices, comboBoxDevAndChannel, &dev, &channel))
        return;
    m_device = dev;
    m_channel = channel;
    m_haveDevice = true;
    qCDebug(logWindow).noquote() << "LIN UDS list page on adapter" << m_device.ModelName;
}

void FormSendUDSLINMsg::on_comboBoxDevAndChannel_currentIndexChanged(int index)
{
    if (!ChannelBoxRefill::channelChosen(comboBoxDevAndChannel))
        return;
    emit devChChanged(comboBoxDevAndChannel->itemText(index).replace(QLatin1Char('&'), QLatin1String("&&")));
    takeChannel();
}

void FormSendUDSLINMsg::showTheTitle()
{
    const QString text = comboBoxDevAndChannel->currentText();
    takeChannel(); // the chosen item's channel, when it names one
    emit devChChanged(QString(text).replace(QLatin1Char('&'), QLatin1String("&&")));
}

void FormSendUDSLINMsg::on_DevStateChanged(QList<DEV_STATE> DevStateList)
{
    m_devices = std::move(DevStateList);
    updateDevChannelList(m_devices);
}

bool FormSendUDSLINMsg::deviceCheck()
{
    if (ChannelBoxRefill::channelChosen(comboBoxDevAndChannel) && m_haveDevice)
        return true;
    Prompter::warning(this, tr("警告"), tr("请先启动设备或将对应通道配置为主机模式！"));
    return false;
}

// ------------------------------------------------------------ sends

uint8_t FormSendUDSLINMsg::singleSendStmin(int periodMs, uint32_t baudRate)
{
    if (baudRate == 0)
        return 0; // no bit rate known: no frame time to take off, no gap added
    const int frameTime = int(131000u / baudRate);
    const int gap = frameTime < periodMs ? periodMs - frameTime : 0;
    return uint8_t(std::min(gap, 255));
}

LIN_UDS_MSG FormSendUDSLINMsg::getUDSMsgFromRow(int row, bool ownSelection) const
{
    LIN_UDS_MSG m;
    const QStringList f = m_rows->row(row);
    const auto text = [&f](int c) { return f.value(c); };
    m.Selected = !ownSelection || m_rows->checked(row);
    m.LINAddr.ReqAddr = uint8_t(hexByte(text(ColReqId)));
    m.LINAddr.RespAddr = uint8_t(hexByte(text(ColResId)));
    m.LINAddr.NAD = uint8_t(hexByte(text(ColNad)));
    m.Data = requestBytes(uint8_t(hexByte(text(ColSid))), text(ColData));
    m.LINAddr.CheckType = uint8_t(text(ColCheckType) == QLatin1String("1") ? 1 : 0);
    m.GetResponse = text(ColGetResponse) == QLatin1String("1");
    m.LINAddr.STmin = uint8_t(decimal(text(ColPeriod), decimalMax(ColPeriod)));
    m.TimeOutMs = int32_t(decimal(text(ColTimeOut), decimalMax(ColTimeOut)));
    m.DelayMs = int32_t(decimal(text(ColDelay), decimalMax(ColDelay)));
    return m;
}

QString FormSendUDSLINMsg::rowDataText(int row) const
{
    return m_rows->field(row, ColData);
}

QString FormSendUDSLINMsg::rowProblem(int row) const
{
    const QString data = HexField::refusal(rowDataText(row), row);
    if (!data.isEmpty())
        return data;
    // The addresses and the service ID are one byte each, the times within
    // what the adapter takes: a cell outside is refused with its range,
    // never masked or limited into it.
    const QStringList f = m_rows->row(row);
    const QString titles[] = {tr("请求ID"), tr("响应ID"), tr("节点地址"), tr("服务ID")};
    for (int c = ColReqId; c <= ColSid; ++c) {
        const HexField::Number n = HexField::parseNumberUpTo(f.value(c), 0xFF);
        if (!n.ok())
            return HexField::cellRefusal(row, titles[c - ColReqId], HexField::problem(n));
    }
    const QString times[] = {tr("帧周期(ms)"), tr("响应超时(ms)"), tr("延时(ms)")};
    for (int c = ColPeriod; c <= ColDelay; ++c) {
        const NumberField::Integer n = NumberField::parseInteger(f.value(c), 0, decimalMax(c));
        if (!n.ok())
            return HexField::cellRefusal(row, times[c - ColPeriod], NumberField::problem(n, f.value(c)));
    }
    return QString();
}

bool FormSendUDSLINMsg::refusedRow(int row)
{
    const QString refusal = rowProblem(row);
    if (refusal.isEmpty())
        return false;
    qCWarning(logWindow).noquote() << "LIN UDS send refused:" << refusal;
    Prompter::warning(this, tr("警告"), refusal);
    return true;
}

bool FormSendUDSLINMsg::listDataRefused()
{
    for (int r = 0; r < m_rows->rowCount(); ++r) {
        if (m_rows->checked(r) && refusedRow(r))
            return true;
    }
    return false;
}

QList<LIN_UDS_MSG> FormSendUDSLINMsg::listMessages() const
{
    QList<LIN_UDS_MSG> list;
    for (int r = 0; r < m_rows->rowCount(); ++r)
        list << getUDSMsgFromRow(r, true);
    return list;
}

void FormSendUDSLINMsg::stopThread()
{
    if (!m_thread)
        return;
    // Told to stop and left to end on its own: the GUI thread does not wait.
    // What it still reports of its last request goes on to the views and
    // the log; its progress and end no longer concern the page.
    ThreadSendUDSLINData *t = m_thread.release();
    disconnect(t, &ThreadSendUDSLINData::currentProgress, this, nullptr);
    retireThread(t, m_retired, this);
    updateEntryLock();
    if (!m_retired.contains(t))
        return;
    // Heard after the retirement's own handling of the end: the box unlocks,
    // and a send that waits for this one starts.
    const auto ended = [this] {
        updateEntryLock();
        if (m_retired.isEmpty() && m_pendingStart) {
            const std::function<void()> start = std::move(m_pendingStart);
            m_pendingStart = nullptr;
            start();
        }
    };
    connect(t, &QThread::finished, this, ended, Qt::QueuedConnection);
    // Ended before the connection: asked once more after the retirement's
    // own handling of its end.
    if (t->isFinished())
        QMetaObject::invokeMethod(this, ended, Qt::QueuedConnection);
}

bool FormSendUDSLINMsg::workRuns() const
{
    return (m_thread && m_thread->isRunning()) || !m_retired.isEmpty();
}

void FormSendUDSLINMsg::stopSend()
{
    m_pendingStart = nullptr;
    if (m_thread)
        m_thread->stopSend();
}

void FormSendUDSLINMsg::startThread(const QList<LIN_UDS_MSG> &list, int passes, int progressMax)
{
    stopThread();
    if (!m_retired.isEmpty()) {
        // The channel is still busy with the stopped send: this one follows.
        m_pendingStart = [this, list, passes, progressMax] { startThread(list, passes, progressMax); };
        return;
    }
    const QString keyFile = lineEditUnlockFile->text().trimmed();
    const bool needsKey = std::any_of(list.begin(), list.end(), [](const LIN_UDS_MSG &m) {
        return m.Selected && m.Data.size() >= 2 && uint8_t(m.Data.at(0)) == 0x27 && (uint8_t(m.Data.at(1)) & 1)
               && m.GetResponse;
    });
    if (needsKey && !SeedKeyPrompt::confirmLibrary(this, keyFile)) {
        showSendEnd(0);
        return;
    }
    m_thread.reset(new ThreadSendUDSLINData(m_device.DevHandle, char(m_channel), list, passes));
    m_thread->setReconnect(DeviceService::reconnectAndAsk);
    // Only the key library: the page's runs have no tester present.
    LIN_UDSSetting setting;
    setting.TesterPresentEnabled = false;
    setting.SeedKeyDll = keyFile;
    m_thread->setUDSSetting(setting);
    connect(m_thread.get(), &ThreadSendUDSLINData::dataSended, this, &FormSendUDSLINMsg::on_dataSended);
    // The end of a run this page already replaced changes nothing: its
    // report may still be queued when the next run starts.
    const quint64 run = ++m_runNumber;
    connect(m_thread.get(), &ThreadSendUDSLINData::dataSendEnd, this, [this, run](int n, int ms, int last) {
        if (run == m_runNumber)
            on_dataSendEnd(n, ms, last);
    });
    connect(m_thread.get(), &ThreadSendUDSLINData::currentProgress, this, &FormSendUDSLINMsg::on_currentProgress);
    connect(m_thread.get(), &ThreadSendUDSLINData::udsResult, this, &FormSendUDSLINMsg::on_udsResult);
    progressBar->setMaximum(std::max(progressMax, 1));
    progressBar->setValue(0);
    connect(m_thread.get(), &QThread::finished, this, &FormSendUDSLINMsg::updateEntryLock, Qt::QueuedConnection);
    m_thread->start();
    updateEntryLock();
}

void FormSendUDSLINMsg::on_pushButtonSend_clicked()
{
    if (!deviceCheck() || refusedData(this, lineEditData->text()))
        return;
    LIN_UDS_MSG m;
    m.LINAddr.ReqAddr = uint8_t(spinBoxReqID->value());
    m.LINAddr.RespAddr = uint8_t(spinBoxResID->value());
    m.LINAddr.NAD = uint8_t(spinBoxNAD->value());
    m.LINAddr.CheckType = uint8_t(comboBoxCheckType->currentIndex());
    const uint32_t baud = m_channel >= 0 && m_channel < LIN_PORT_CHANNELS ? m_device.LINConfig[m_channel].Baudrate : 0;
    m.LINAddr.STmin = singleSendStmin(spinBoxMsgPeriod->value(), baud);
    m.TimeOutMs = spinBoxResTimeOutMs->value();
    m.DelayMs = spinBoxDelayMs->value();
    m.GetResponse = checkBoxGetResponse->isChecked();
    m.Data = requestBytes(uint8_t(spinBoxSID->value()), lineEditData->text());
    m.Selected = true;
    pushButtonSend->setEnabled(false);
    startThread({m}, 1, 1);
}

void FormSendUDSLINMsg::listButtonSend(int row)
{
    qCDebug(logWindow) << "LIN UDS list row" << row << "sent on its own";
    if (row < 0 || row >= m_rows->rowCount() || !deviceCheck() || refusedRow(row))
        return;
    startThread({getUDSMsgFromRow(row, false)}, 1, 1);
}

void FormSendUDSLINMsg::on_pushButtonListSend_clicked()
{
    if (m_listSending) {
        m_pendingStart = nullptr;
        stopThread();
        m_listSending = false;
        pushButtonListSend->setText(tr("列表发送"));
        pushButtonSend->setEnabled(true);
        return;
    }
    if (!deviceCheck() || listDataRefused())
        return;
    const QList<LIN_UDS_MSG> list = listMessages();
    const int passes = spinBoxListSendTimes->value();
    const int rows = list.size();
    const int progressMax = passes >= 0 ? int(std::min<qint64>(qint64(rows) * passes, INT_MAX)) : rows;
    m_listSending = true;
    pushButtonListSend->setText(tr("停止发送"));
    startThread(list, passes, progressMax);
}

void FormSendUDSLINMsg::on_pushButtonUpdateListData_clicked()
{
    if (m_thread && !listDataRefused())
        m_thread->syncData(listMessages());
}

void FormSendUDSLINMsg::on_checkBoxCycleSendList_clicked(bool checked)
{
    spinBoxListSendTimes->setValue(checked ? -1 : 1);
    spinBoxListSendTimes->setEnabled(!checked);
}

// ------------------------------------------------------------ thread results

void FormSendUDSLINMsg::on_dataSended(int DevHandle, char LINIndex, QList<LIN_EX_MSG> LINMsgList)
{
    emit gotNewData(DevHandle, LINIndex, LINMsgList);
}

void FormSendUDSLINMsg::on_currentProgress(int process)
{
    progressBar->setValue(std::min(process, progressBar->maximum()));
}

void FormSendUDSLINMsg::on_dataSendEnd(int, int, int lastSendStatus)
{
    showSendEnd(lastSendStatus);
}

void FormSendUDSLINMsg::showSendEnd(int lastSendStatus)
{
    pushButtonSend->setEnabled(true);
    labelSendStatus->setText(udsStatusText(lastSendStatus));
    m_listSending = false;
    pushButtonListSend->setText(tr("列表发送"));
}

void FormSendUDSLINMsg::on_udsResult(int DevHandle, char LINIndex, int status, LIN_UDS_MSG UDSMsg)
{
    if (!m_haveDevice || DevHandle != m_device.DevHandle || int(uint8_t(LINIndex)) != m_channel)
        return;
    m_logPane->appendLine(m_resultLog.add(status, UDSMsg));
}

// ------------------------------------------------------------ request table

QStringList FormSendUDSLINMsg::modelFields(const QStringList &f)
{
    if (f.size() < 11 || (f.at(0) != QLatin1String("0") && f.at(0) != QLatin1String("1")))
        return {};
    QStringList out{f.at(0)};
    for (int c = ColReqId; c <= ColSid; ++c)
        out << QStringLiteral("%1").arg(LinUdsListFile::parseCNumber(f.at(c)), 2, 16);
    out << f.at(5) << tick(f.at(6) != QLatin1String("0")) << tick(!f.at(7).isEmpty() && f.at(7) != QLatin1String("0"));
    for (int c = ColPeriod; c <= ColDelay; ++c)
        out << QString::number(LinUdsListFile::parseCNumber(f.at(c)));
    out << QString(); // the run's status
    return out;
}

void FormSendUDSLINMsg::addRowFromFields(const QStringList &f)
{
    const QStringList fields = modelFields(f);
    if (!fields.isEmpty())
        m_rows->appendRow(fields);
}

LinUdsListFile::Rows FormSendUDSLINMsg::tableRows() const
{
    LinUdsListFile::Rows rows;
    rows.reserve(m_rows->rowCount());
    for (const QStringList &row : m_rows->rows()) {
        QStringList f{tick(row.value(ColSelect) == QLatin1String("1"))};
        for (int c = ColReqId; c <= ColSid; ++c)
            f << QString::number(hexByte(row.value(c)));
        f << row.value(ColData) << tick(row.value(ColCheckType) == QLatin1String("1"))
          << tick(row.value(ColGetResponse) == QLatin1String("1"));
        for (int c = ColPeriod; c <= ColDelay; ++c)
            f << QString::number(decimal(row.value(c), decimalMax(c)));
        rows << f;
    }
    return rows;
}

void FormSendUDSLINMsg::setRows(const LinUdsListFile::Rows &rows)
{
    QList<QStringList> fields;
    fields.reserve(rows.size());
    for (const QStringList &r : rows) {
        const QStringList f = modelFields(r);
        if (!f.isEmpty())
            fields << f;
    }
    m_rows->setRows(std::move(fields));
}

bool FormSendUDSLINMsg::saveListRows(const LinUdsListFile::Rows &rows, const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString error;
    if (LinUdsListFile::save(path, 1, rows, &error))
        return true;
    qCWarning(logWindow).noquote() << "LIN UDS list not written:" << path << error;
    return false;
}

bool FormSendUDSLINMsg::saveListFile(const QString &path)
{
    return saveListRows(tableRows(), path);
}

LinUdsListFile::Rows FormSendUDSLINMsg::getListFile(const QString &path)
{
    const LinUdsListFile::Content c = LinUdsListFile::load(path, 1);
    return c.status == LinUdsListFile::Status::Ok ? c.rows : LinUdsListFile::Rows();
}

void FormSendUDSLINMsg::openListFile(const QString &path)
{
    // This page's lists are of version 1.0 (the console's are 2.0).
    const LinUdsListFile::Content c = LinUdsListFile::load(path, 1);
    if (c.status == LinUdsListFile::Status::CannotOpen)
        return;
    if (c.status == LinUdsListFile::Status::TooLarge) {
        qCWarning(logWindow).noquote() << "LIN UDS list too large:" << path;
        Prompter::warning(this, tr("警告"),
                          tr("文件过大（超过 %1 MB），不是列表文件：%2")
                              .arg(LinUdsListFile::MaxFileBytes >> 20)
                              .arg(QDir::toNativeSeparators(path)));
        return;
    }
    if (c.status != LinUdsListFile::Status::Ok) {
        const QString text = FileLineErrors::wrongFormat(path, c.reason);
        qCWarning(logWindow).noquote() << "LIN UDS list refused:" << text;
        Prompter::warning(this, tr("警告"), text);
        return;
    }
    setRows(c.rows);
    // The rows that could not be read, with their lines; the others are in.
    if (!c.errors.isEmpty()) {
        const QString text = FileLineErrors::report(path, c.errors);
        qCWarning(logWindow).noquote() << "LIN UDS list lines refused:" << text;
        Prompter::warning(this, tr("警告"), text);
    }
}

void FormSendUDSLINMsg::storeList()
{
    if (!saveListFile(m_listFile))
        Prompter::warning(this, tr("警告"), tr("列表文件保存失败：%1").arg(QDir::toNativeSeparators(m_listFile)));
}

void FormSendUDSLINMsg::on_pushButtonAddToList_clicked()
{
    if (refusedData(this, lineEditData->text()))
        return;
    addRowFromFields({QStringLiteral("1"), QString::number(spinBoxReqID->value()), QString::number(spinBoxResID->value()),
                      QString::number(spinBoxNAD->value()), QString::number(spinBoxSID->value()), lineEditData->text(),
                      QString::number(comboBoxCheckType->currentIndex()), tick(checkBoxGetResponse->isChecked()),
                      QString::number(spinBoxMsgPeriod->value()), QString::number(spinBoxResTimeOutMs->value()),
                      QString::number(spinBoxDelayMs->value())});
    storeList();
}

void FormSendUDSLINMsg::ActSelectAll_triggered()
{
    m_listActions->selectAll();
}

void FormSendUDSLINMsg::ActUnSelectAll_triggered()
{
    m_listActions->invertTicks();
}

void FormSendUDSLINMsg::ActMoveUp_triggered()
{
    m_listActions->moveUp();
}

void FormSendUDSLINMsg::ActMoveDown_triggered()
{
    m_listActions->moveDown();
}

void FormSendUDSLINMsg::ActDelete_triggered()
{
    m_listActions->deleteTicked();
}

void FormSendUDSLINMsg::ActClearAll_triggered()
{
    m_listActions->clearAll();
}

void FormSendUDSLINMsg::ActImport_triggered()
{
    m_listActions->importList();
}

void FormSendUDSLINMsg::ActExport_triggered()
{
    m_listActions->exportList();
}

void FormSendUDSLINMsg::on_toolButtonListActions_clicked()
{
    toolButtonListActions->showMenu();
}

// ------------------------------------------------------------ key library and log

bool FormSendUDSLINMsg::getGenerateKeyExFunc(QString fileName)
{
    return SeedKey::hasKeyExport(fileName);
}

void FormSendUDSLINMsg::on_toolButtonSelUnlockFile_clicked()
{
    const QString path = SeedKeyPrompt::chooseLibrary(this);
    if (path.isEmpty())
        return;
    lineEditUnlockFile->setText(path);
    m_settings->setValue(QLatin1String(kUnlockKey), path);
    m_settings->sync();
}

void FormSendUDSLINMsg::on_pushButtonCleanLog_clicked()
{
    m_logPane->clear();
}

void FormSendUDSLINMsg::on_pushButtonSaveLogToFile_clicked()
{
    m_logPane->exportLog();
}

// ------------------------------------------------------------ events

void FormSendUDSLINMsg::closePage()
{
    saveListFile(m_listFile);
}

void FormSendUDSLINMsg::closeEvent(QCloseEvent *event)
{
    saveListFile(m_listFile);
    QWidget::closeEvent(event);
}
