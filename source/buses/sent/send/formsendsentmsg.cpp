#include "formsendsentmsg.h"

#include "fitcontents.h"
#include "channelboxrefill.h"
#include "devstate.h"
#include "filedialogex.h"
#include "flowlayout.h"
#include "listactions.h"
#include "logfile.h"
#include "podlink.h"
#include "prompter.h"
#include "sendlisttable.h"
#include "sendclock.h"
#include "sentlistfile.h"
#include "sentrepeatsender.h"
#include "sentsendrecord.h"
#include "sentviewentry.h"
#include "threadretire.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace {

QStringList slowTypeItems()
{
    return {FormSendSentMsg::tr("短串行数据（4bit-ID）"), FormSendSentMsg::tr("增强串行数据（8bit-ID）"),
            FormSendSentMsg::tr("增强串行数据（4bit-ID）")};
}

int slowTypeIndex(const QString &field)
{
    return field.trimmed().toInt() - 2;
}

// The maxima of a serial row's ID and data follow its type (an unknown type
// as the first).
int slowLimitIndex(const QString &typeField)
{
    const int i = slowTypeIndex(typeField);
    return i >= 0 && i <= 2 ? i : 0;
}

QSpinBox *hexSpin(QWidget *parent, int max, int value)
{
    auto *s = new QSpinBox(parent);
    s->setDisplayIntegerBase(16);
    s->setRange(0, max);
    s->setValue(std::min(value, max));
    return s;
}

} // namespace

// ------------------------------------------------------------ form

FormSendSentMsg::FormSendSentMsg(QList<DEV_STATE> list, QWidget *parent)
    : SendPage(parent)
    , DevStateList(std::move(list))
{
    buildForm();
    setPageNumber(0);
    updateDevChList(DevStateList);
    QTimer::singleShot(10, this, &FormSendSentMsg::showTheTitle);
}

FormSendSentMsg::~FormSendSentMsg()
{
    if (m_repeat)
        retireThread(m_repeat, m_retired, this);
    m_repeat = nullptr;
    deleteRetired(m_retired);
}

void FormSendSentMsg::buildForm()
{
    setObjectName(QStringLiteral("FormSendSentMsg"));
    resize(1001, 576);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setWindowTitle(tr("发送SENT数据"));
    const auto named = [](auto *w, const char *name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    auto *grid = named(new QGridLayout(this), "gridLayout_3");

    auto *top = new QHBoxLayout;
    auto *label = named(new QLabel(tr("设备通道："), this), "label");
    label->setMinimumWidth(60);
    comboBoxDevAndChannel = named(new QComboBox(this), "comboBoxDevAndChannel");
    comboBoxDevAndChannel->setMinimumWidth(250);
    top->addWidget(label);
    top->addWidget(comboBoxDevAndChannel);
    top->addStretch(1);
    grid->addLayout(top, 0, 0);

    // Fast channel.
    groupBox_3 = named(new QGroupBox(tr("快速通道"), this), "groupBox_3");
    auto *fg = named(new QGridLayout(groupBox_3), "gridLayout");
    buildLists();
    fg->addWidget(tableWidgetFastCh, 0, 0);
    auto *f1 = new QHBoxLayout;
    toolButtonFastChListActions = named(new QToolButton(groupBox_3), "toolButtonFastChListActions");
    pushButtonFastChOfflinWrite = named(new QPushButton(tr("写入设备"), groupBox_3), "pushButtonFastChOfflinWrite");
    pushButtonFastChOfflineRead = named(new QPushButton(tr("从设备读出"), groupBox_3), "pushButtonFastChOfflineRead");
    labelMsgType = named(new QLabel(tr("数据类型："), groupBox_3), "labelMsgType");
    comboBoxSPCDataMode = named(new QComboBox(groupBox_3), "comboBoxSPCDataMode");
    comboBoxSPCDataMode->addItems({tr("读数据"), tr("发数据")});
    comboBoxSPCDataMode->setCurrentIndex(1);
    labelMasterTri = named(new QLabel(tr("触发总时间："), groupBox_3), "labelMasterTri");
    doubleSpinBoxTmtr = named(new QDoubleSpinBox(groupBox_3), "doubleSpinBoxTmtr");
    doubleSpinBoxTmtr->setRange(0, 120);
    doubleSpinBoxTmtr->setDecimals(2);
    doubleSpinBoxTmtr->setValue(56);
    labelMasterTrilow = named(new QLabel(tr("触发低时间："), groupBox_3), "labelMasterTrilow");
    doubleSpinBoxTmlow = named(new QDoubleSpinBox(groupBox_3), "doubleSpinBoxTmlow");
    doubleSpinBoxTmlow->setRange(0, 120);
    doubleSpinBoxTmlow->setDecimals(2);
    doubleSpinBoxTmlow->setValue(12);
    auto *dataLabel = named(new QLabel(tr("数据(Hex)："), groupBox_3), "label_5");
    dataLabel->setMinimumWidth(70);
    lineEditFastChData = named(new QLineEdit(QStringLiteral("1 2 3 4 5 6"), groupBox_3), "lineEditFastChData");
    lineEditFastChData->setMinimumWidth(80);
    auto *periodLabel = named(new QLabel(tr("帧周期："), groupBox_3), "label_2");
    doubleSpinBoxTime = named(new QDoubleSpinBox(groupBox_3), "doubleSpinBoxTime");
    doubleSpinBoxTime->setRange(0, 1000);
    doubleSpinBoxTime->setDecimals(1);
    doubleSpinBoxTime->setValue(10);
    doubleSpinBoxTime->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *msLabel = named(new QLabel(tr("ms"), groupBox_3), "label_3");
    for (QWidget *w : {static_cast<QWidget *>(toolButtonFastChListActions),
                       static_cast<QWidget *>(pushButtonFastChOfflinWrite),
                       static_cast<QWidget *>(pushButtonFastChOfflineRead)})
        f1->addWidget(w);
    f1->addStretch(1);
    for (QWidget *w : {static_cast<QWidget *>(labelMsgType), static_cast<QWidget *>(comboBoxSPCDataMode),
                       static_cast<QWidget *>(labelMasterTri), static_cast<QWidget *>(doubleSpinBoxTmtr),
                       static_cast<QWidget *>(labelMasterTrilow), static_cast<QWidget *>(doubleSpinBoxTmlow),
                       static_cast<QWidget *>(dataLabel), static_cast<QWidget *>(lineEditFastChData),
                       static_cast<QWidget *>(periodLabel), static_cast<QWidget *>(doubleSpinBoxTime),
                       static_cast<QWidget *>(msLabel)})
        f1->addWidget(w);
    fg->addLayout(f1, 1, 0);
    auto *f2 = new QHBoxLayout;
    f2->addStretch(1);
    f2->addWidget(named(new QLabel(tr("发送次数："), groupBox_3), "label_14"));
    spinBoxListFastChSendTimes = named(new QSpinBox(groupBox_3), "spinBoxListFastChSendTimes");
    spinBoxListFastChSendTimes->setRange(-1, 10000000);
    spinBoxListFastChSendTimes->setValue(1);
    f2->addWidget(spinBoxListFastChSendTimes);
    checkBoxFastChCycleSendList = named(new QCheckBox(tr("循环发送"), groupBox_3), "checkBoxFastChCycleSendList");
    pushButtonFastChSend = named(new QPushButton(tr("发送"), groupBox_3), "pushButtonFastChSend");
    pushButtonFastChAddToList = named(new QPushButton(tr("添加到列表"), groupBox_3), "pushButtonFastChAddToList");
    pushButtonUpdateFastCh = named(new QPushButton(tr("更新数据"), groupBox_3), "pushButtonUpdateFastCh");
    pushButtonFastChListSend = named(new QPushButton(tr("列表发送"), groupBox_3), "pushButtonFastChListSend");
    for (QWidget *w : {static_cast<QWidget *>(checkBoxFastChCycleSendList),
                       static_cast<QWidget *>(pushButtonFastChSend), static_cast<QWidget *>(pushButtonFastChAddToList),
                       static_cast<QWidget *>(pushButtonUpdateFastCh),
                       static_cast<QWidget *>(pushButtonFastChListSend)})
        f2->addWidget(w);
    fg->addLayout(f2, 2, 0);
    grid->addWidget(groupBox_3, 1, 0);

    // Slow channel.
    groupBox_4 = named(new QGroupBox(tr("慢速通道"), this), "groupBox_4");
    auto *sg = named(new QGridLayout(groupBox_4), "gridLayout_2");
    sg->addWidget(tableWidgetSlowCh, 0, 0, 1, 3);
    auto *s1 = new QHBoxLayout;
    toolButtonSlowChListActions = named(new QToolButton(groupBox_4), "toolButtonSlowChListActions");
    pushButtonSlowChOfflinWrite = named(new QPushButton(tr("写入设备"), groupBox_4), "pushButtonSlowChOfflinWrite");
    pushButtonSlowChOfflineRead = named(new QPushButton(tr("从设备读出"), groupBox_4), "pushButtonSlowChOfflineRead");
    comboBoxSlowDataType = named(new QComboBox(groupBox_4), "comboBoxSlowDataType");
    comboBoxSlowDataType->addItems(slowTypeItems());
    spinBoxSlowChID = named(hexSpin(groupBox_4, 15, 0), "spinBoxSlowChID");
    spinBoxSlowChData = named(hexSpin(groupBox_4, 255, 0), "spinBoxSlowChData");
    spinBoxSlowChID->setPrefix(QStringLiteral("0x"));
    spinBoxSlowChData->setPrefix(QStringLiteral("0x"));
    auto *slowDataLabel = named(new QLabel(tr("数据(Hex)："), groupBox_4), "label_11");
    slowDataLabel->setMinimumWidth(70);
    for (QWidget *w : {static_cast<QWidget *>(toolButtonSlowChListActions),
                       static_cast<QWidget *>(pushButtonSlowChOfflinWrite),
                       static_cast<QWidget *>(pushButtonSlowChOfflineRead)})
        s1->addWidget(w);
    s1->addStretch(1);
    s1->addWidget(named(new QLabel(tr("数据类型："), groupBox_4), "label_12"));
    s1->addWidget(comboBoxSlowDataType);
    s1->addWidget(named(new QLabel(tr("ID："), groupBox_4), "label_4"));
    s1->addWidget(spinBoxSlowChID);
    s1->addWidget(slowDataLabel);
    s1->addWidget(spinBoxSlowChData);
    sg->addLayout(s1, 1, 0, 1, 3);
    auto *s2 = new QHBoxLayout;
    s2->addStretch(1);
    s2->addWidget(named(new QLabel(tr("发送次数："), groupBox_4), "label_15"));
    spinBoxListSlowChSendTimes = named(new QSpinBox(groupBox_4), "spinBoxListSlowChSendTimes");
    spinBoxListSlowChSendTimes->setRange(-1, 10000000);
    spinBoxListSlowChSendTimes->setValue(1);
    s2->addWidget(spinBoxListSlowChSendTimes);
    checkBoxSlowChCycleSendList = named(new QCheckBox(tr("循环发送"), groupBox_4), "checkBoxSlowChCycleSendList");
    pushButtonSlowChSend = named(new QPushButton(tr("发送"), groupBox_4), "pushButtonSlowChSend");
    pushButtonSlowChAddToList = named(new QPushButton(tr("添加到列表"), groupBox_4), "pushButtonSlowChAddToList");
    pushButtonUpdateSlowCh = named(new QPushButton(tr("更新数据"), groupBox_4), "pushButtonUpdateSlowCh");
    pushButtonSlowChListSend = named(new QPushButton(tr("列表发送"), groupBox_4), "pushButtonSlowChListSend");
    for (QWidget *w : {static_cast<QWidget *>(checkBoxSlowChCycleSendList),
                       static_cast<QWidget *>(pushButtonSlowChSend), static_cast<QWidget *>(pushButtonSlowChAddToList),
                       static_cast<QWidget *>(pushButtonUpdateSlowCh),
                       static_cast<QWidget *>(pushButtonSlowChListSend)})
        s2->addWidget(w);
    sg->addLayout(s2, 2, 0, 1, 3);
    // The channels' settings wrap in a narrow window (and with longer words).
    FlowLayout::wrap(f1);
    FlowLayout::wrap(s1);
    grid->addWidget(groupBox_4, 2, 0);

    // The device has no stored lists to write or read: the buttons wait.
    for (QPushButton *b : {pushButtonFastChOfflinWrite, pushButtonFastChOfflineRead, pushButtonSlowChOfflinWrite,
                           pushButtonSlowChOfflineRead}) {
        b->setEnabled(false);
        b->setToolTip(tr("设备不保存SENT列表"));
    }

    slowMenu = buildMenu(false);
    fastMenu = buildMenu(true);

    connect(comboBoxDevAndChannel, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &FormSendSentMsg::on_comboBoxDevAndChannel_currentIndexChanged);
    connect(comboBoxSPCDataMode, &QComboBox::currentTextChanged, this,
            &FormSendSentMsg::on_comboBoxSPCDataMode_currentTextChanged);
    connect(comboBoxSlowDataType, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int i) {
        spinBoxSlowChID->setMaximum(SentSendRecord::slowIdMax(std::max(0, i)));
        spinBoxSlowChData->setMaximum(SentSendRecord::slowDataMax(std::max(0, i)));
    });
    connect(pushButtonFastChSend, &QPushButton::clicked, this, &FormSendSentMsg::on_pushButtonFastChSend_clicked);
    connect(pushButtonFastChAddToList, &QPushButton::clicked, this,
            &FormSendSentMsg::on_pushButtonFastChAddToList_clicked);
    connect(pushButtonUpdateFastCh, &QPushButton::clicked, this, &FormSendSentMsg::on_pushButtonUpdateFastCh_clicked);
    connect(pushButtonFastChListSend, &QPushButton::clicked, this,
            &FormSendSentMsg::on_pushButtonFastChListSend_clicked);
    connect(pushButtonSlowChSend, &QPushButton::clicked, this, &FormSendSentMsg::on_pushButtonSlowChSend_clicked);
    connect(pushButtonSlowChAddToList, &QPushButton::clicked, this,
            &FormSendSentMsg::on_pushButtonSlowChAddToList_clicked);
    connect(pushButtonUpdateSlowCh, &QPushButton::clicked, this, &FormSendSentMsg::on_pushButtonUpdateSlowCh_clicked);
    connect(pushButtonSlowChListSend, &QPushButton::clicked, this,
            &FormSendSentMsg::on_pushButtonSlowChListSend_clicked);
}

void FormSendSentMsg::buildLists()
{
    using Kind = SendListModel::Kind;
    const auto column = [](const QString &title, Kind kind, int field, int max = 0) {
        return SendListModel::column(title, kind, field, max);
    };
    using namespace SentListFile;
    QVector<SendListModel::Column> fast{column(tr("选择"), Kind::Select, FSelect),
                                        column(tr("触发总时间(Ticks)"), Kind::Real, FTotal, 120),
                                        column(tr("触发低时间(Ticks)"), Kind::Real, FLow, 120),
                                        column(tr("状态(Bin)"), Kind::Text, FStatus),
                                        column(tr("半字节数据(Hex)"), Kind::Text, FData),
                                        column(tr("发送次数"), Kind::Number, FSends, 255),
                                        column(tr("更新数据"), Kind::Button, -1),
                                        column(tr("备注"), Kind::Text, FRemark)};
    fast[FcUpdate].entries = QStringList{tr("更新数据")};
    QVector<SendListModel::Column> slow{column(tr("选择"), Kind::Select, SSelect),
                                        column(tr("数据类型"), Kind::Index, SType),
                                        column(tr("ID"), Kind::Hex, SId),
                                        column(tr("数据(Hex)"), Kind::Hex, SData),
                                        column(tr("发送次数"), Kind::Number, SSends, 255),
                                        column(tr("更新数据"), Kind::Button, SButton),
                                        column(tr("备注"), Kind::Text, SRemark)};
    slow[ScType].entries = slowTypeItems();
    slow[ScType].parse = slowTypeIndex;
    slow[ScType].format = [](int index) { return QString::number(index + 2); };
    slow[ScUpdate].entries = QStringList{tr("更新数据")};
    slow[ScId].maxOf = [this](int row) {
        return SentSendRecord::slowIdMax(slowLimitIndex(m_slowList->model()->field(row, SType)));
    };
    slow[ScData].maxOf = [this](int row) {
        return SentSendRecord::slowDataMax(slowLimitIndex(m_slowList->model()->field(row, SType)));
    };

    const auto codec = [](SentListFile::Kind kind) {
        SendListTable::Codec c;
        c.normalise = [kind](QStringList *f) {
            QStringList row = kind == SentListFile::Kind::Fast ? fastRow(*f) : slowRow(*f);
            if (row.isEmpty())
                return false;
            row[0] = row.at(0) == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0");
            *f = row;
            return true;
        };
        c.write = [kind](const QString &name, const QList<QStringList> &rows, QString *error) {
            return SentListFile::write(kind, name, rows, true, error);
        };
        c.read = [kind](const QString &name) { return SentListFile::readContent(kind, name); };
        c.extension = QStringLiteral(".sentlist");
        c.filter = tr("Sent List File (*.sentlist);;Any file (*)");
        return c;
    };
    m_fastList = new SendListTable(this, this, fast, codec(SentListFile::Kind::Fast),
                                   SentSendRecord::kMaxListEntries, QStringLiteral("tableWidgetFastCh"));
    m_slowList = new SendListTable(this, this, slow, codec(SentListFile::Kind::Slow),
                                   SentSendRecord::kMaxListEntries, QStringLiteral("tableWidgetSlowCh"));
    tableWidgetFastCh = m_fastList->view();
    tableWidgetSlowCh = m_slowList->view();
    connect(m_fastList, &SendListTable::buttonClicked, this, &FormSendSentMsg::FastListButtonUpdate);
    connect(m_slowList, &SendListTable::buttonClicked, this, &FormSendSentMsg::SlowListButtonUpdate);
    connect(m_slowList, &SendListTable::cellEdited, this, [this](int row, int column) {
        if (column == ScType)
            SlowListMsgTypeChanged(row);
    });
}

QMenu *FormSendSentMsg::buildMenu(bool fast)
{
    SendListTable *list = fast ? m_fastList : m_slowList;
    list->attachMenuTo(fast ? toolButtonFastChListActions : toolButtonSlowChListActions);
    return list->menu();
}

// ------------------------------------------------------------ temporary lists

QString FormSendSentMsg::tempFileName(bool fast, int pageNumber)
{
    const QString base = fast ? QStringLiteral("FastChSentListTempFile") : QStringLiteral("SlowChSentListTempFile");
    return QDir::homePath() + QStringLiteral("/quellan/ferrolyzer/")
           + (pageNumber <= 0 ? base + QStringLiteral(".sentlist")
                              : base + QStringLiteral("_%1.sentlist").arg(pageNumber));
}

void FormSendSentMsg::setPageNumber(int number)
{
    // The lists of the page's number are read once, not again when the
    // number stays.
    if (tempFileName(true, number) == m_fastTemp)
        return;
    m_fastTemp = tempFileName(true, number);
    m_slowTemp = tempFileName(false, number);
    QDir().mkpath(QFileInfo(m_fastTemp).absolutePath());
    m_fastList->setTempFile(m_fastTemp);
    m_slowList->setTempFile(m_slowTemp);
    m_fastList->loadTemp();
    m_slowList->loadTemp();
}

void FormSendSentMsg::saveTempLists()
{
    m_slowList->saveTemp();
    m_fastList->saveTemp();
}

void FormSendSentMsg::closePage()
{
    saveTempLists();
}

// ------------------------------------------------------------ device and channel

quint8 FormSendSentMsg::masterMode() const
{
    return CurrentDevState.SentConfig[CurrentChannel & 7].MasterMode;
}

bool FormSendSentMsg::hasChannel() const
{
    return ChannelBoxRefill::channelChosen(comboBoxDevAndChannel);
}

void FormSendSentMsg::setDevChannelIndex(int index)
{
    if (index != comboBoxDevAndChannel->currentIndex() && index < comboBoxDevAndChannel->count())
        comboBoxDevAndChannel->setCurrentIndex(index);
}

void FormSendSentMsg::on_DevStateChanged(QList<DEV_STATE> list)
{
    DevStateList = list;
    updateDevChList(DevStateList);
    QTimer::singleShot(10, this, &FormSendSentMsg::showTheTitle);
}

void FormSendSentMsg::updateDevChList(const QList<DEV_STATE> &list)
{
    ChannelEntries entries;
    for (const DEV_STATE &dev : list) {
        const int channels = qBound(0, int(dev.SENTChannelNum), int(LIN_PORT_CHANNELS));
        for (int ch = 0; ch < channels; ++ch) {
            const quint8 mode = dev.SentConfig[ch].MasterMode;
            if (dev.LINChStarted[ch] && dev.LINChBusType[ch] == BUS_SENT && (mode & 0x81))
                entries << sentChannelEntry(dev.ModelName, dev.DevHandle, ch, mode);
        }
    }
    // A run whose channel is no longer offered (stopped or reconfigured
    // elsewhere) ends: what the adapter may still play there is stopped.
    const auto offered = [&entries](const ListRun &at) { return ViewEntry::offers(entries, at.handle, at.channel); };
    if (m_repeat && !offered(m_singleAt)) {
        qCWarning(logSend) << "SENT single send ended: its channel is no longer offered";
        finishSingle();
    }
    if (m_fastRunning && !offered(m_fastAt)) {
        qCWarning(logSend) << "SENT fast list ended: its channel is no longer offered";
        stopFastRun();
        setFastIdle();
    }
    if (m_slowRunning && !offered(m_slowAt)) {
        qCWarning(logSend) << "SENT slow list ended: its channel is no longer offered";
        stopSlowRun();
        setSlowIdle();
    }
    // Another channel (or none) reaches the box's handler; the same one
    // only takes its device's new record, and what the page shows follows
    // only a change of the channel's mode.
    const DEV_STATE before = CurrentDevState;
    if (ChannelBoxRefill::refill(comboBoxDevAndChannel, entries) == ChannelBoxRefill::Outcome::Kept
        && comboBoxDevAndChannel->currentIndex() >= 0) {
        for (const DEV_STATE &dev : list) {
            if (dev.DevHandle == before.DevHandle) {
                CurrentDevState = dev;
                break;
            }
        }
        const SENT_CONFIG &was = before.SentConfig[CurrentChannel & 7];
        const SENT_CONFIG &now = CurrentDevState.SentConfig[CurrentChannel & 7];
        if (was.MasterMode != now.MasterMode || was.PausePulse != now.PausePulse)
            selectEntry(comboBoxDevAndChannel->currentText());
    }
    updateEntryLock();
}

void FormSendSentMsg::on_comboBoxDevAndChannel_currentIndexChanged(int index)
{
    selectEntry(comboBoxDevAndChannel->itemText(index));
}

void FormSendSentMsg::selectEntry(const QString &text)
{
    if (!ChannelBoxRefill::channelChosen(comboBoxDevAndChannel))
        return;
    QString title = text;
    emit devChChanged(title.replace(QLatin1Char('&'), QStringLiteral("&&")));
    int handle = 0;
    quint8 channel = 0;
    if (!ChannelBoxRefill::chosenChannel(comboBoxDevAndChannel, &handle, &channel) || channel >= int(LIN_PORT_CHANNELS))
        return;
    for (const DEV_STATE &dev : qAsConst(DevStateList)) {
        if (dev.DevHandle == handle) {
            CurrentDevState = dev;
            break;
        }
    }
    CurrentChannel = channel;
    const bool spc = SentSendRecord::isSpc(masterMode());
    tableWidgetFastCh->setColumnHidden(FcTotal, !spc);
    tableWidgetFastCh->setColumnHidden(FcLow, !spc);
    for (QWidget *w : {static_cast<QWidget *>(labelMsgType), static_cast<QWidget *>(comboBoxSPCDataMode),
                       static_cast<QWidget *>(labelMasterTri), static_cast<QWidget *>(doubleSpinBoxTmtr),
                       static_cast<QWidget *>(labelMasterTrilow), static_cast<QWidget *>(doubleSpinBoxTmlow)})
        w->setVisible(spc);
    applyPeriodRule();
    setColumnWidths(tableWidgetFastCh->width());
    qCDebug(logSend) << "SENT send window on a" << CurrentDevState.ModelName;
}

void FormSendSentMsg::applyPeriodRule()
{
    if (CurrentDevState.SentConfig[CurrentChannel & 7].PausePulse != 0) {
        doubleSpinBoxTime->setMinimum(0.1);
        doubleSpinBoxTime->setEnabled(true);
    } else {
        doubleSpinBoxTime->setMinimum(0);
        doubleSpinBoxTime->setValue(0);
        doubleSpinBoxTime->setEnabled(false);
    }
}

void FormSendSentMsg::on_comboBoxSPCDataMode_currentTextChanged()
{
    if (!sendData()) // "读数据"
        doubleSpinBoxTime->setEnabled(true);
    else
        applyPeriodRule();
}

void FormSendSentMsg::showTheTitle()
{
    setColumnWidths(tableWidgetFastCh->width());
    QString text = comboBoxDevAndChannel->currentText();
    if (ChannelBoxRefill::channelChosen(comboBoxDevAndChannel))
        emit devChChanged(text.replace(QLatin1Char('&'), QStringLiteral("&&")));
}

void FormSendSentMsg::on_RetryInitDev(int DevHandle)
{
    qCDebug(logAdapter) << "SENT send page: the device is back, its channel is set up again";
    DEV_STATE dev;
    if (deviceOfHandle(DevStateList, DevHandle, &dev))
        emit RetryInitDev(dev);
}

void FormSendSentMsg::resizeEvent(QResizeEvent *event)
{
    SendPage::resizeEvent(event);
    setColumnWidths(tableWidgetFastCh->width());
}

void FormSendSentMsg::setColumnWidths(int)
{
    m_fastList->fitColumnMinimums();
    m_slowList->fitColumnMinimums();
    QTableView *f = tableWidgetFastCh;
    QTableView *s = tableWidgetSlowCh;
    // The columns fit what they show, once set up; the view's width is
    // left to the stretched last column.
    if (f->property("columnsFitted").toBool())
        return;
    f->setProperty("columnsFitted", true);
    FitContents::fitColumnToItems(f, FcData);
    FitContents::fitColumnToItems(s, ScData);
}

bool FormSendSentMsg::channelCheck()
{
    if (hasChannel())
        return true;
    Prompter::warning(this, tr("警告"), tr("请先启动SENT总线或将对应通道配置为主机模式！"));
    return false;
}

bool FormSendSentMsg::sendData() const
{
    return comboBoxSPCDataMode->currentIndex() == 1; // "读数据", "发数据"
}

void FormSendSentMsg::refused(const QString &what, int result)
{
    qCWarning(logAdapter).noquote() << "SENT" << what << "failed:" << result;
    Prompter::warning(this, tr("警告"),
                      tr("%1失败（返回值%2），请检查设备是否连接、通道是否已启动为主机模式。").arg(what).arg(result));
}

// ------------------------------------------------------------ fast channel: single send

void FormSendSentMsg::on_pushButtonFastChSend_clicked()
{
    if (isSingleSending()) {
        finishSingle();
        return;
    }
    if (!channelCheck())
        return;
    qCDebug(logSend).noquote() << QStringLiteral("Sending SENT frames, channel mode %1")
                              .arg(masterMode(), 2, 16, QLatin1Char('0'));
    QVector<quint8> nibbles;
    QString bad;
    if (!SentSendRecord::parseNibbles(lineEditFastChData->text(), &nibbles, &bad)) {
        Prompter::warning(this, tr("警告"), tr("数据格式错误：“%1”不是十六进制数，未发送。").arg(bad));
        return;
    }
    const SENT_MSG msg = SentSendRecord::fastSingle(masterMode(), sendData(), nibbles, doubleSpinBoxTmtr->value(),
                                                    doubleSpinBoxTmlow->value());
    const int count = spinBoxListFastChSendTimes->value();
    if (count <= 0)
        return;
    // The first send here, so that a refusal is said at once; the
    // repetitions and the pauses run on their own thread.
    const qint64 startUs = sendClock().nowUs();
    const int r = SENT_SendMsg(CurrentDevState.DevHandle, uint8_t(CurrentChannel), &msg, 1);
    if (r != 0) {
        qCWarning(logAdapter) << "Sending the SENT message failed:" << r;
        refused(tr("发送"), r);
        return;
    }
    const int period = doubleSpinBoxTime->isEnabled() ? int(doubleSpinBoxTime->value()) : 0;
    m_singleAt = {CurrentDevState.DevHandle, quint8(CurrentChannel), false, {}, 0};
    m_repeat = new SentRepeatSender(CurrentDevState.DevHandle, quint8(CurrentChannel), msg, count, period, startUs);
    SentRepeatSender *run = m_repeat;
    connect(run, &SentRepeatSender::done, this, [this, run](int result) {
        if (m_repeat != run)
            return; // stopped meanwhile
        finishSingle();
        if (result != 0)
            refused(tr("发送"), result);
    });
    pushButtonFastChSend->setText(tr("停止"));
    updateEntryLock();
    run->start();
}

void FormSendSentMsg::finishSingle()
{
    if (m_repeat) {
        SentRepeatSender *run = m_repeat;
        m_repeat = nullptr;
        retireThread(run, m_retired, this);
        // A stopped repetition counts until its thread has ended.
        if (m_retired.contains(run))
            connect(run, &QThread::finished, this, [this] { updateEntryLock(); });
    }
    pushButtonFastChSend->setText(tr("发送"));
    updateEntryLock();
}

bool FormSendSentMsg::workRuns() const
{
    return m_repeat || !m_retired.isEmpty() || m_fastRunning || m_slowRunning;
}

bool FormSendSentMsg::sendsOn(int handle, int channel) const
{
    const auto on = [handle, channel](const ListRun &at) { return at.handle == handle && at.channel == channel; };
    return (m_fastRunning && on(m_fastAt)) || (m_slowRunning && on(m_slowAt));
}

int FormSendSentMsg::stopFastRun()
{
    m_fastAt.stopOwed = false;
    return SENT_StopFastList(m_fastAt.handle, m_fastAt.channel);
}

int FormSendSentMsg::stopSlowRun()
{
    m_slowAt.stopOwed = false;
    return SENT_StopSlowList(m_slowAt.handle, m_slowAt.channel);
}

// ------------------------------------------------------------ fast channel: list

QString FormSendSentMsg::fastRowProblem(int row) const
{
    const QStringList f = m_fastList->rowFields(row);
    return ListFile::rangesProblem(SentListFile::fastRanges(f), f);
}

bool FormSendSentMsg::getFastChMsg(int row, SENT_MSG *msg, QString *bad) const
{
    const SendListModel *m = m_fastList->model();
    using namespace SentListFile;
    QVector<quint8> nibbles;
    if (!SentSendRecord::parseNibbles(m->field(row, FData), &nibbles, bad))
        return false;
    const double period = doubleSpinBoxTime->isEnabled() ? doubleSpinBoxTime->value() : 0;
    *msg = SentSendRecord::fastEntry(masterMode(), sendData(), CurrentDevState.DevHandle, period,
                                     m->field(row, FTotal).toDouble(), m->field(row, FLow).toDouble(),
                                     SentSendRecord::parseStatus(m->field(row, FStatus)), nibbles,
                                     m->field(row, FSends).toInt());
    return true;
}

int FormSendSentMsg::sentEntry(const SendListTable *list, const QVector<int> &rows, quint64 generation, int row)
{
    return list->generation() == generation ? rows.indexOf(row) : -1;
}

bool FormSendSentMsg::collectFast(QVector<SENT_MSG> *records, QVector<int> *rows)
{
    int ticked = 0;
    for (int r = 0; r < m_fastList->rowCount(); ++r) {
        if (!m_fastList->checked(r))
            continue;
        ++ticked;
        if (records->size() >= SentSendRecord::kMaxListEntries)
            continue;
        SENT_MSG m;
        QString bad;
        // A value outside its range (a nibble past F, a ninth nibble) is
        // refused, never masked into it.
        const QString outside = fastRowProblem(r);
        if (!outside.isEmpty()) {
            Prompter::warning(this, tr("警告"), ListFile::rowRefusal(r, outside));
            return false;
        }
        if (!getFastChMsg(r, &m, &bad)) {
            Prompter::warning(this, tr("警告"),
                              tr("第%1行数据格式错误：“%2”不是十六进制数，未发送。").arg(r + 1).arg(bad));
            return false;
        }
        records->append(m);
        if (rows)
            rows->append(r);
    }
    if (records->isEmpty()) {
        Prompter::warning(this, tr("警告"), tr("列表中没有勾选的数据。"));
        return false;
    }
    if (ticked > SentSendRecord::kMaxListEntries)
        Prompter::warning(this, tr("警告"),
                          tr("勾选了%1行，设备一次最多发送%2行，只发送前%2行。")
                              .arg(ticked)
                              .arg(SentSendRecord::kMaxListEntries));
    return true;
}

void FormSendSentMsg::on_pushButtonFastChListSend_clicked()
{
    if (m_fastRunning) {
        // The list stops where it was started, whatever is chosen now.
        const int r = stopFastRun();
        setFastIdle();
        if (r != 0)
            refused(tr("停止列表"), r);
        return;
    }
    if (!channelCheck() || refuseWhereOtherPageSends(CurrentDevState.DevHandle, CurrentChannel))
        return;
    QVector<SENT_MSG> records;
    QVector<int> rows;
    if (!collectFast(&records, &rows))
        return;
    const int cycles = checkBoxFastChCycleSendList->isChecked() ? -1 : spinBoxListFastChSendTimes->value();
    m_fastSpc = SentSendRecord::isSpc(masterMode());
    const int r = m_fastSpc ? SENT_StartFastListEx(CurrentDevState.DevHandle, uint8_t(CurrentChannel),
                                                   records.constData(), records.size(), cycles)
                            : SENT_StartFastList(CurrentDevState.DevHandle, uint8_t(CurrentChannel),
                                                 records.constData(), records.size(), cycles);
    if (r != 0) {
        refused(tr("列表发送"), r);
        return;
    }
    m_fastRunning = true;
    m_fastAt = {CurrentDevState.DevHandle, quint8(CurrentChannel), true, records, cycles};
    m_fastSentRows = rows;
    m_fastSentGen = m_fastList->generation();
    const quint64 run = ++m_fastRun;
    pushButtonFastChListSend->setText(tr("停止发送"));
    updateEntryLock();
    if (cycles == -1 || masterMode() == 0x80)
        return; // runs until stopped
    const double period = doubleSpinBoxTime->isEnabled() ? doubleSpinBoxTime->value() : 0;
    const quint64 ms = SentSendRecord::fastListMs(period, cycles, records.size());
    QTimer::singleShot(int(std::min<quint64>(ms, 0x7FFFFFFF)), this, [this, run] { fastListEnded(run); });
}

void FormSendSentMsg::fastListEnded(quint64 run)
{
    if (run == m_fastRun && m_fastRunning)
        setFastIdle();
}

void FormSendSentMsg::setFastIdle()
{
    m_fastRunning = false;
    ++m_fastRun;
    m_fastSentRows.clear();
    pushButtonFastChListSend->setText(tr("列表发送"));
    updateEntryLock();
}

void FormSendSentMsg::on_pushButtonUpdateFastCh_clicked()
{
    if (!m_fastRunning)
        return;
    QVector<SENT_MSG> records;
    QVector<int> rows;
    if (!collectFast(&records, &rows))
        return;
    const int r = m_fastSpc ? SENT_UpdateFastListEx(m_fastAt.handle, m_fastAt.channel, 0, records.constData(),
                                                    records.size())
                            : SENT_UpdateFastList(m_fastAt.handle, m_fastAt.channel, 0, records.constData(),
                                                  records.size());
    if (r != 0) {
        qCWarning(logAdapter) << "Updating the SENT fast list failed:" << r;
        stopFastRun();
        setFastIdle();
        refused(tr("更新数据"), r);
        return;
    }
    m_fastAt.records = records;
    m_fastSentRows = rows;
    m_fastSentGen = m_fastList->generation();
}

void FormSendSentMsg::FastListButtonUpdate(int row)
{
    if (!m_fastRunning || row < 0 || row >= m_fastList->rowCount())
        return;
    // The entry of the row in the list that runs.
    const int entry = sentEntry(m_fastList, m_fastSentRows, m_fastSentGen, row);
    if (entry < 0) {
        Prompter::warning(this, tr("警告"), tr("第%1行不在正在发送的列表中，未更新。").arg(row + 1));
        return;
    }
    SENT_MSG m;
    QString bad;
    const QString outside = fastRowProblem(row);
    if (!outside.isEmpty()) {
        Prompter::warning(this, tr("警告"), ListFile::rowRefusal(row, outside));
        return;
    }
    if (!getFastChMsg(row, &m, &bad)) {
        Prompter::warning(this, tr("警告"), tr("第%1行数据格式错误：“%2”不是十六进制数，未发送。").arg(row + 1).arg(bad));
        return;
    }
    const int r = m_fastSpc ? SENT_UpdateFastListEx(m_fastAt.handle, m_fastAt.channel, uint8_t(entry), &m, 1)
                            : SENT_UpdateFastList(m_fastAt.handle, m_fastAt.channel, uint8_t(entry), &m, 1);
    if (r != 0) {
        stopFastRun();
        setFastIdle();
        refused(tr("更新数据"), r);
    } else if (entry < m_fastAt.records.size()) {
        m_fastAt.records[entry] = m;
    }
}

// ------------------------------------------------------------ slow channel

void FormSendSentMsg::on_pushButtonSlowChSend_clicked()
{
    if (!channelCheck())
        return;
    const SENT_MSG m = SentSendRecord::slowRecord(comboBoxSlowDataType->currentIndex(), spinBoxSlowChID->value(),
                                                  spinBoxSlowChData->value(), spinBoxListSlowChSendTimes->value());
    const int r = SENT_SendSlowMsg(CurrentDevState.DevHandle, uint8_t(CurrentChannel), &m, 1, 1);
    if (r != 0)
        refused(tr("发送"), r);
}

SENT_MSG FormSendSentMsg::getSlowChMsg(int row) const
{
    const QStringList f = slowRowFields(row);
    return SentSendRecord::slowRecord(f.at(SentListFile::SType).toInt() - 2, f.at(SentListFile::SId).toInt(),
                                      f.at(SentListFile::SData).toInt(), f.at(SentListFile::SSends).toInt());
}

QVector<SENT_MSG> FormSendSentMsg::collectSlow(QVector<int> *rows)
{
    QVector<SENT_MSG> records;
    int ticked = 0;
    for (int r = 0; r < m_slowList->rowCount(); ++r) {
        if (!m_slowList->checked(r))
            continue;
        ++ticked;
        if (records.size() >= SentSendRecord::kMaxListEntries)
            continue;
        records << getSlowChMsg(r);
        if (rows)
            rows->append(r);
    }
    if (ticked > SentSendRecord::kMaxListEntries)
        Prompter::warning(this, tr("警告"),
                          tr("勾选了%1行，设备一次最多发送%2行，只发送前%2行。")
                              .arg(ticked)
                              .arg(SentSendRecord::kMaxListEntries));
    return records;
}

void FormSendSentMsg::on_pushButtonSlowChListSend_clicked()
{
    if (m_slowRunning) {
        const int r = stopSlowRun();
        setSlowIdle();
        if (r != 0)
            refused(tr("停止列表"), r);
        return;
    }
    if (!channelCheck() || refuseWhereOtherPageSends(CurrentDevState.DevHandle, CurrentChannel))
        return;
    QVector<int> rows;
    const QVector<SENT_MSG> records = collectSlow(&rows);
    if (records.isEmpty()) {
        Prompter::warning(this, tr("警告"), tr("列表中没有勾选的数据。"));
        return;
    }
    const int k = checkBoxSlowChCycleSendList->isChecked() ? -1 : spinBoxListSlowChSendTimes->value();
    const int r = SENT_SendSlowMsg(CurrentDevState.DevHandle, uint8_t(CurrentChannel), records.constData(),
                                   records.size(), k);
    if (r != 0) {
        refused(tr("列表发送"), r);
        return;
    }
    m_slowRunning = true;
    m_slowAt = {CurrentDevState.DevHandle, quint8(CurrentChannel), true, records, k};
    m_slowSentRows = rows;
    m_slowSentGen = m_slowList->generation();
    const quint64 run = ++m_slowRun;
    pushButtonSlowChListSend->setText(tr("停止发送"));
    updateEntryLock();
    if (k == -1)
        return;
    const quint64 ms =
        SentSendRecord::slowListMs(doubleSpinBoxTime->value(), comboBoxSlowDataType->currentIndex(), k);
    QTimer::singleShot(int(std::min<quint64>(ms, 0x7FFFFFFF)), this, [this, run] { slowListEnded(run); });
}

void FormSendSentMsg::slowListEnded(quint64 run)
{
    if (run == m_slowRun && m_slowRunning)
        setSlowIdle();
}

void FormSendSentMsg::setSlowIdle()
{
    m_slowRunning = false;
    ++m_slowRun;
    m_slowSentRows.clear();
    pushButtonSlowChListSend->setText(tr("列表发送"));
    updateEntryLock();
}

void FormSendSentMsg::on_pushButtonUpdateSlowCh_clicked()
{
    if (!m_slowRunning)
        return;
    QVector<int> rows;
    const QVector<SENT_MSG> records = collectSlow(&rows);
    if (records.isEmpty())
        return;
    const int r = SENT_UpdateSlowList(m_slowAt.handle, m_slowAt.channel, 0, records.constData(), records.size());
    if (r != 0) {
        stopSlowRun();
        setSlowIdle();
        refused(tr("更新数据"), r);
        return;
    }
    m_slowAt.records = records;
    m_slowSentRows = rows;
    m_slowSentGen = m_slowList->generation();
}

void FormSendSentMsg::SlowListButtonUpdate(int row)
{
    if (!m_slowRunning || row < 0 || row >= m_slowList->rowCount())
        return;
    const int entry = sentEntry(m_slowList, m_slowSentRows, m_slowSentGen, row);
    if (entry < 0) {
        Prompter::warning(this, tr("警告"), tr("第%1行不在正在发送的列表中，未更新。").arg(row + 1));
        return;
    }
    const SENT_MSG m = getSlowChMsg(row);
    const int r = SENT_UpdateSlowList(m_slowAt.handle, m_slowAt.channel, uint8_t(entry), &m, 1);
    if (r != 0) {
        stopSlowRun();
        setSlowIdle();
        refused(tr("更新数据"), r);
    } else if (entry < m_slowAt.records.size()) {
        m_slowAt.records[entry] = m;
    }
}

void FormSendSentMsg::SlowListMsgTypeChanged(int row)
{
    // The ID and data keep to the maxima of the row's new type.
    SendListModel *m = m_slowList->model();
    if (row < 0 || row >= m->rowCount())
        return;
    const int i = slowLimitIndex(m->field(row, SentListFile::SType));
    m->setField(row, SentListFile::SId,
                QString::number(std::min(m->field(row, SentListFile::SId).toInt(), SentSendRecord::slowIdMax(i))));
    m->setField(row, SentListFile::SData,
                QString::number(std::min(m->field(row, SentListFile::SData).toInt(), SentSendRecord::slowDataMax(i))));
}

void FormSendSentMsg::resumeAfterReplug(int handle)
{
    // Each list goes back where it ran, with what the adapter was playing.
    if (m_fastRunning && m_fastAt.handle == handle) {
        const QVector<SENT_MSG> &f = m_fastAt.records;
        const int r = m_fastSpc ? SENT_StartFastListEx(handle, m_fastAt.channel, f.constData(), f.size(), m_fastAt.passes)
                                : SENT_StartFastList(handle, m_fastAt.channel, f.constData(), f.size(), m_fastAt.passes);
        if (r != 0) {
            m_fastAt.stopOwed = false;
            setFastIdle();
            endLostWork(tr("快速通道列表"), r);
            return;
        }
        qCDebug(logSend) << "SENT fast list on channel" << m_fastAt.channel + 1 << "started again after the replug";
    }
    if (m_slowRunning && m_slowAt.handle == handle) {
        const QVector<SENT_MSG> &l = m_slowAt.records;
        const int r = SENT_SendSlowMsg(handle, m_slowAt.channel, l.constData(), l.size(), m_slowAt.passes);
        if (r != 0) {
            m_slowAt.stopOwed = false;
            setSlowIdle();
            endLostWork(tr("慢速通道列表"), r);
            return;
        }
        qCDebug(logSend) << "SENT slow list on channel" << m_slowAt.channel + 1 << "started again after the replug";
    }
}

void FormSendSentMsg::stopSend()
{
    if (m_repeat)
        finishSingle();
    // Each list stops where it was started; a list whose run timer ran out
    // is stopped too (the adapter may lag behind the timer), unless another
    // tab plays a list there by now.
    if (m_fastRunning || (m_fastAt.stopOwed && !otherPageSendsOn(m_fastAt.handle, m_fastAt.channel)))
        stopFastRun();
    if (m_slowRunning || (m_slowAt.stopOwed && !otherPageSendsOn(m_slowAt.handle, m_slowAt.channel)))
        stopSlowRun();
    setFastIdle();
    setSlowIdle();
}

// ------------------------------------------------------------ tables

void FormSendSentMsg::addFastChListRow(const QStringList &fields)
{
    m_fastList->addRow(fields);
}

void FormSendSentMsg::addSlowChListRow(const QStringList &fields)
{
    m_slowList->addRow(fields);
}

QStringList FormSendSentMsg::slowRowFields(int row) const
{
    return m_slowList->rowFields(row);
}

QList<QStringList> FormSendSentMsg::fastRows() const
{
    return m_fastList->rows();
}

QList<QStringList> FormSendSentMsg::slowRows() const
{
    return m_slowList->rows();
}

void FormSendSentMsg::setFastRows(const QList<QStringList> &rows)
{
    m_fastList->setRows(rows);
}

void FormSendSentMsg::setSlowRows(const QList<QStringList> &rows)
{
    m_slowList->setRows(rows);
}

void FormSendSentMsg::on_pushButtonFastChAddToList_clicked()
{
    addFastChListRow({QStringLiteral("1"), SentListFile::number(doubleSpinBoxTmtr->value()),
                      SentListFile::number(doubleSpinBoxTmlow->value()), QStringLiteral("0000"),
                      lineEditFastChData->text(), QString::number(spinBoxListFastChSendTimes->value()), QString()});
}

void FormSendSentMsg::on_pushButtonSlowChAddToList_clicked()
{
    addSlowChListRow({QStringLiteral("1"), QString::number(comboBoxSlowDataType->currentIndex() + 2),
                      QString::number(spinBoxSlowChID->value()), QString::number(spinBoxSlowChData->value()),
                      QString::number(spinBoxListSlowChSendTimes->value()), QString(), QString()});
}
