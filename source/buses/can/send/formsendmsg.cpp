// The send page's table, device binding, list files and title. Sending is in
// formsendmsgsend.cpp, the offline list in formsendmsgoffline.cpp.
#include "formsendmsg.h"
#include "logfile.h"
#include "ui_formsendmsg.h"

#include "appsettings.h"
#include "channelboxrefill.h"
#include "canlistreader.h"
#include "canofflineimage.h"
#include "canofflinewrite.h"
#include "canrawfile.h"
#include "cansendplanner.h"
#include "cansendtexts.h"
#include "canviewentry.h"
#include "dialoghexdataedit.h"
#include "filedialogex.h"
#include "fitcontents.h"
#include "flowlayout.h"
#include "hexfield.h"
#include "prompter.h"
#include "sendlistmodel.h"
#include "sendlistsaver.h"
#include "sendlisttable.h"
#include "threadsendcanlistdata.h"
#include "itemvalues.h"

#include <QComboBox>
#include <QDebug>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QTimer>

namespace {

// A list file up to this size (about a thousand rows) is read at once, in a
// few milliseconds; a larger one in a thread of its own, the bar showing the
// read.
constexpr qint64 kReadAtOnceBytes = SendListReader::kReadAtOnceBytes;

enum Column {
    ColSelect = 0,
    ColId = 1,
    ColLength = 2,
    ColData = 3,
    ColFrameType = 4,
    ColCanType = 5,
    ColFrameFormat = 6,
    ColDelay = 7,
    ColSendCount = 8,
    ColButton = 9,
    ColComment = 10,
    ColE2E = 11,
    ColDid = 12,
    ColumnCount = 13,
};

QString fileFilter()
{
    return QStringLiteral("CAN List File (*.canlist);;CAN raw data (*.cdat);;Any file (*)");
}

} // namespace

FormSendMsg::FormSendMsg(QList<DEV_STATE> list, QWidget *parent)
    : CanSendPage(parent)
    , ui(std::make_unique<Ui::FormSendMsg>())
    , DevStateList(std::move(list))
{
    ui->setupUi(this);
    // How the list plays is fixed while the page sends.
    lockWhileSending({ui->comboBoxListSendMode});
    ItemValues::keepNumbers(ui->comboBoxDataLen);
    m_reads = std::make_unique<SendListReadSlot>(ui->progressBar, [this] { return workRuns(); });
    setPageNumber(0);
    // The rows of fields and the list's tool row wrap in a narrow window
    // (and in languages with longer words) instead of widening it.
    for (QBoxLayout *row : {ui->horizontalLayout_14, ui->horizontalLayout_5, ui->horizontalLayout_16,
                            ui->horizontalLayout_21})
        FlowLayout::wrap(row);

    // The rows live in a model shown through delegates: no item or widget
    // per cell, whatever the list's length.
    buildWords();
    m_tempSaver = std::make_unique<SendListSaver>(this, [this] { saveListFile(m_tempListPath, true); });
    m_model = new SendListModel(this);
    m_model->setColumns(listColumns());
    QTableView *t = ui->tableWidget;
    t->setModel(m_model);
    SendListTable::setUpView(t, m_model, [this](int row) {
        if (row >= 0 && row < m_model->rowCount())
            listButtonSend(row);
    });
    // Identifiers and data bytes show whole at any window width.
    FitContents::fitColumnToItems(t, ColId);
    FitContents::fitColumnToItems(t, ColData);

    setDevStateList(DevStateList);
    ui->spinBoxSendTimes->setValue(1);
    ui->labelDataIncreaseStart->hide();
    ui->spinBoxDataIncreaseStart->hide();
    ui->labelDataIncreaseBytes->hide();
    ui->spinBoxDataIncreaseBytes->hide();
    QTimer::singleShot(10, this, &FormSendMsg::showTheTitle);
    ui->spinBoxMsgID->setMaximum(0x7FF);
    ui->progressBar->setMaximum(1);
    ui->progressBar->setValue(0);
    buildListMenu();
}

FormSendMsg::~FormSendMsg()
{
    // The engines notice a stop at once, unless they are reconnecting the
    // adapter (at most about 5 s); one still busy then ends on its own and
    // deletes itself (it holds copies of what it uses). An edit not yet
    // written is written (stopSend).
    stopSend();
    QList<QPointer<ThreadSendCANListData>> engines = rowSendThreads.values();
    engines << singleSendThread << listSendThread;
    for (const QPointer<ThreadSendCANListData> &e : qAsConst(engines)) {
        if (e)
            e->wait(6000);
    }
    delete offlineWriteJob; // waits for a write still running
    // A read still running ends after its step and deletes itself.
    abandonRead();
}

void FormSendMsg::setPageNumber(int number)
{
    // A write still due goes to the file it was meant for.
    flushTempSave();
    const QString dir = QDir::homePath() + QStringLiteral("/quellan/ferrolyzer");
    makePath(dir);
    m_tempListPath = dir
                     + (number <= 0 ? QStringLiteral("/CANListTempFile.canlist")
                                    : QStringLiteral("/CANListTempFile_%1.canlist").arg(number));
}

void FormSendMsg::buildListMenu()
{
    ui->toolButtonListActions->setText(tr("列表操作"));
    ui->toolButtonListActions->setIcon(QIcon(QStringLiteral(":/image/todo_list.png")));
    ui->toolButtonListActions->setPopupMode(QToolButton::MenuButtonPopup);
    listMenu = new QMenu(this);
    struct Entry
    {
        const char *text;
        QKeySequence key;
        void (FormSendMsg::*slot)();
    };
    const Entry entries[] = {
        {QT_TR_NOOP("全选"), QKeySequence::SelectAll, &FormSendMsg::ActSelectAll_triggered},
        {QT_TR_NOOP("反选"), QKeySequence(QStringLiteral("Ctrl+U")), &FormSendMsg::ActUnSelectAll_triggered},
        {QT_TR_NOOP("上移"), QKeySequence::MoveToPreviousLine, &FormSendMsg::ActMoveUp_triggered},
        {QT_TR_NOOP("下移"), QKeySequence::MoveToNextLine, &FormSendMsg::ActMoveDown_triggered},
        {QT_TR_NOOP("删除"), QKeySequence::Delete, &FormSendMsg::ActDelete_triggered},
        {QT_TR_NOOP("清空"), QKeySequence(), &FormSendMsg::ActClearAll_triggered},
        {QT_TR_NOOP("导入"), QKeySequence::Open, &FormSendMsg::ActImport_triggered},
        {QT_TR_NOOP("导出"), QKeySequence(QStringLiteral("Ctrl+S")), &FormSendMsg::ActExport_triggered},
    };
    for (const Entry &e : entries) {
        QAction *a = listMenu->addAction(tr(e.text));
        a->setShortcut(e.key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        connect(a, &QAction::triggered, this, e.slot);
    }
    ui->toolButtonListActions->setMenu(listMenu);
}

void FormSendMsg::ListOptionMenu_triggered()
{
    ui->toolButtonListActions->showMenu();
}

void FormSendMsg::on_toolButtonListActions_clicked()
{
    ListOptionMenu_triggered();
}

// ------------------------------------------------------------ device binding

void FormSendMsg::setDevChannelIndex(int index)
{
    if (index >= 0 && index < ui->comboBoxDevAndChannel->count() && index != ui->comboBoxDevAndChannel->currentIndex())
        ui->comboBoxDevAndChannel->setCurrentIndex(index);
}

void FormSendMsg::on_DevStateChanged(QList<DEV_STATE> list)
{
    DevStateList = list;
    setDevStateList(list);
    QTimer::singleShot(10, this, &FormSendMsg::showTheTitle);
}

bool FormSendMsg::isEngineOn(const ThreadSendCANListData *engine, int handle, int channel) const
{
    return engine && engine->devHandle() == handle && (channel < 0 || engine->channelIndex() == channel);
}

void FormSendMsg::stopRowEngines(int handle, int channel)
{
    for (const QPointer<ThreadSendCANListData> &e : qAsConst(rowSendThreads)) {
        if (isEngineOn(e, handle, channel))
            e->stopSend();
    }
}

void FormSendMsg::setDevStateList(QList<DEV_STATE> list)
{
    const QStringList entries = CanSendPlan::channelEntries(list);
    for (const DEV_STATE &dev : qAsConst(list)) {
        const int n = qBound(0, int(dev.CANChannelNum), int(CAN_PORT_CHANNELS));
        for (int c = 0; c < n; ++c) {
            if (!(dev.CANChStarted[c] && dev.CANBusType[c] == BUS_CAN)) {
                // The channel stopped: nothing may go on sending on it.
                if (isEngineOn(singleSendThread, dev.DevHandle, c))
                    singleSendThread->stopSend();
                if (isEngineOn(listSendThread, dev.DevHandle, c))
                    listSendThread->stopSend();
                stopRowEngines(dev.DevHandle, c);
                if (hardwareRunning && m_scheduleDev.DevHandle == dev.DevHandle && m_scheduleChannel == c) {
                    // The schedule ended with its channel (one reconfigured
                    // while it runs is stopped).
                    qCWarning(logSend) << "CAN schedule ended: its channel" << c + 1
                                       << "is no longer a started CAN channel";
                    if (dev.CANChStarted[c])
                        stopSchedule();
                    hardwareRunning = false;
                    ui->progressBar->setMaximum(1);
                    ui->progressBar->setValue(0);
                    setListIdle();
                }
            }
        }
        // The engines of a channel that runs on take the device's new
        // record and go on: a row send included.
        if (isEngineOn(singleSendThread, dev.DevHandle, -1))
            singleSendThread->setDevState(dev);
        if (isEngineOn(listSendThread, dev.DevHandle, -1))
            listSendThread->setDevState(dev);
        for (const QPointer<ThreadSendCANListData> &e : qAsConst(rowSendThreads))
            if (isEngineOn(e, dev.DevHandle, -1))
                e->setDevState(dev);
    }
    // Another channel (or none) reaches the box's handler; the same one only
    // takes its device's new record, and the rows, the typed values and the
    // list mode stay.
    QComboBox *box = ui->comboBoxDevAndChannel;
    if (ChannelBoxRefill::refill(box, entries) == ChannelBoxRefill::Outcome::Kept && box->currentIndex() >= 0) {
        for (const DEV_STATE &dev : qAsConst(list)) {
            if (dev.DevHandle == DevState.DevHandle) {
                DevState = dev;
                break;
            }
        }
    }
    updateEntryLock();
}

void FormSendMsg::on_comboBoxDevAndChannel_currentIndexChanged(int index)
{
    if (!ChannelBoxRefill::channelChosen(ui->comboBoxDevAndChannel))
        return;
    emit devChChanged(ui->comboBoxDevAndChannel->itemText(index).replace(QLatin1String("&"), QLatin1String("&&")));
    int handle = 0;
    quint8 channel = 0;
    if (ChannelBoxRefill::chosenChannel(ui->comboBoxDevAndChannel, &handle, &channel)) {
        for (const DEV_STATE &dev : qAsConst(DevStateList)) {
            if (dev.DevHandle == handle) {
                DevState = dev;
                if (dev.CANFDSupport) {
                    ui->comboBoxMsgTypeCANFD->setEnabled(true);
                } else {
                    ui->comboBoxMsgTypeCANFD->setCurrentIndex(0);
                    ui->comboBoxMsgTypeCANFD->setEnabled(false);
                }
                break;
            }
        }
        if (channel < CAN_PORT_CHANNELS)
            CANIndex = channel;
    }
    const bool e2e = e2eFileExists();
    showE2EColumns(e2e && !hardwareMode());
    ui->labelEnE2E->setVisible(e2e);
    ui->comboBoxEnE2E->setVisible(e2e);
    ui->labelDID->setVisible(e2e);
    ui->spinBoxDID->setVisible(e2e);
    qCDebug(logSend) << "Channel chosen on an adapter of model" << DevState.ModelName;
}

void FormSendMsg::showTheTitle()
{
    const QString text = ui->comboBoxDevAndChannel->currentText();
    {
        int handle = 0;
        quint8 channel = 0;
        if (ChannelBoxRefill::chosenChannel(ui->comboBoxDevAndChannel, &handle, &channel)) {
            for (const DEV_STATE &dev : qAsConst(DevStateList)) {
                if (dev.DevHandle == handle) {
                    DevState = dev;
                    qCDebug(logSend) << "Channel chosen on an adapter of model" << dev.ModelName;
                    break;
                }
            }
        }
    }
    emit devChChanged(QString(text).replace(QLatin1String("&"), QLatin1String("&&")));
    // The page's own rows come from its file once, when it starts; a new
    // device list never replaces what the table holds.
    if (!m_loadedTemp) {
        m_loadedTemp = true;
        openListFile(m_tempListPath);
    }
}

bool FormSendMsg::hasChannel() const
{
    return ChannelBoxRefill::channelChosen(ui->comboBoxDevAndChannel);
}

bool FormSendMsg::hardwareMode() const
{
    return ui->comboBoxListSendMode->currentIndex() >= ModeHardwareSequential;
}

bool FormSendMsg::e2eFileExists() const
{
    return CanSendPlan::e2eLibraryExists(DevState, CANIndex);
}

void FormSendMsg::showE2EColumns(bool show)
{
    QTableView *t = ui->tableWidget;
    const bool shown = !t->isColumnHidden(ColE2E);
    t->setColumnHidden(ColE2E, !show);
    t->setColumnHidden(ColDid, !show);
    // Two more columns: the window widens for them (within the screen).
    if (show && !shown)
        FitContents::widenForColumns(window(), t);
}

// ------------------------------------------------------------------- rows

void FormSendMsg::buildWords()
{
    m_lengths[0] = CanSendText::dataLengths(false);
    m_lengths[1] = CanSendText::dataLengths(true);
    m_frameTypes = CanSendText::frameTypes();
    m_canTypes = CanSendText::canTypes();
    m_frameFormats = CanSendText::frameFormats();
    m_e2eStates = CanSendText::e2eStates();
    m_sendText = CanSendText::send();
}

QVector<SendListModel::Column> FormSendMsg::listColumns()
{
    using Kind = SendListModel::Kind;
    using namespace CanSendPlan;
    auto column = [](const QString &title, Kind kind, int field) { return SendListModel::column(title, kind, field); };
    auto choice = [](const QString &title, int field, const QStringList &entries) {
        SendListModel::Column c = SendListModel::column(title, Kind::Choice, field);
        c.entries = entries;
        return c;
    };
    SendListModel::Column length = column(tr("数据长度"), Kind::Choice, FLength);
    length.entriesOf = [this](int) { return m_lengths[DevState.CANFDSupport ? 1 : 0]; };
    SendListModel::Column button = column(tr("发送"), Kind::Button, -1);
    button.entriesOf = [this](int row) { return QStringList{m_buttonTexts.value(row, m_sendText)}; };
    QVector<SendListModel::Column> columns(ColumnCount);
    columns[ColSelect] = column(tr("选择"), Kind::Select, FSelect);
    columns[ColId] = column(QStringLiteral("ID(Hex)"), Kind::Text, FId);
    columns[ColLength] = length;
    columns[ColData] = column(tr("数据(Hex)"), Kind::Text, FData);
    columns[ColFrameType] = choice(tr("帧类型"), FFrameType, m_frameTypes);
    columns[ColCanType] = choice(tr("CAN类型"), FCanType, m_canTypes);
    columns[ColFrameFormat] = choice(tr("帧格式"), FFrameFormat, m_frameFormats);
    columns[ColDelay] = column(tr("延时(ms)"), Kind::Text, FDelay);
    columns[ColSendCount] = column(tr("发送次数"), Kind::Text, FSendCount);
    columns[ColButton] = button;
    columns[ColComment] = column(tr("备注"), Kind::Text, FComment);
    columns[ColE2E] = choice(QStringLiteral("E2E"), FE2E, m_e2eStates);
    columns[ColDid] = column(tr("DID(Hex)"), Kind::Text, FDid);
    // Thirteen columns side by side in a window of the screen's width: their
    // titles take two lines ("Data" over "length").
    for (SendListModel::Column &c : columns)
        c.title = FitContents::twoLineTitle(c.title);
    return columns;
}

void FormSendMsg::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange && m_model) {
        // The word tables and the column titles, once per language.
        buildWords();
        const QVector<SendListModel::Column> columns = listColumns();
        QVector<SendListModel::Column> current = m_model->columns();
        if (current.size() == columns.size()) {
            for (int c = 0; c < columns.size(); ++c) {
                current[c].title = columns.at(c).title;
                current[c].entries = columns.at(c).entries;
            }
        }
        // Only titles and entries change: the rows and the view stay.
        m_model->setColumnTexts(current);
    }
    CanSendPage::changeEvent(event);
}

QString FormSendMsg::rowButtonText(int row) const
{
    return row >= 0 && row < m_model->rowCount() ? m_buttonTexts.value(row, m_sendText) : QString();
}

void FormSendMsg::setRowButtonText(int row, const QString &text)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    if (text == m_sendText)
        m_buttonTexts.remove(row);
    else
        m_buttonTexts.insert(row, text);
    m_model->refreshRow(row);
}

int FormSendMsg::rowCount() const
{
    return m_model->rowCount();
}

bool FormSendMsg::isRowChecked(int row) const
{
    return row >= 0 && row < m_model->rowCount() && m_model->field(row, CanSendPlan::FSelect) == QLatin1String("1");
}

void FormSendMsg::setRowChecked(int row, bool checked)
{
    if (row >= 0 && row < m_model->rowCount())
        m_model->setChecked(row, checked);
}

QStringList FormSendMsg::rowFields(int r) const
{
    QStringList f = m_model->row(r);
    if (f.isEmpty())
        return {};
    while (f.size() < CanSendPlan::FDid + 1)
        f.append(QString());
    // The select box reads as ticked or not; data without line breaks.
    f[CanSendPlan::FSelect] = isRowChecked(r) ? QStringLiteral("1") : QStringLiteral("0");
    QString &data = f[CanSendPlan::FData];
    if (data.contains(QLatin1Char('\r')) || data.contains(QLatin1Char('\n'))) {
        data.remove(QLatin1Char('\r'));
        data.remove(QLatin1Char('\n'));
    }
    return f;
}

QList<QStringList> FormSendMsg::rows() const
{
    QList<QStringList> out;
    const int n = m_model->rowCount();
    out.reserve(n);
    for (int r = 0; r < n; ++r)
        out << rowFields(r);
    return out;
}

CanListFile::ListSettings FormSendMsg::listSettings() const
{
    CanListFile::ListSettings s;
    s.mode = ui->comboBoxListSendMode->currentIndex();
    s.failType = ui->comboBoxFailType->currentIndex();
    s.listSendTimes = ui->spinBoxListSendTimes->value();
    s.loop = ui->checkBoxLoopSend->isChecked();
    return s;
}

void FormSendMsg::applySettings(const CanListFile::ListSettings &s)
{
    if (s.mode >= 0 && s.mode < ui->comboBoxListSendMode->count())
        ui->comboBoxListSendMode->setCurrentIndex(s.mode);
    if (s.failType >= 0 && s.failType < ui->comboBoxFailType->count())
        ui->comboBoxFailType->setCurrentIndex(s.failType);
    ui->spinBoxListSendTimes->setValue(s.listSendTimes);
    ui->checkBoxLoopSend->setChecked(s.loop);
    if (s.loop)
        ui->spinBoxListSendTimes->setEnabled(false);
}

void FormSendMsg::addRow(QStringList fields)
{
    if (CanListFile::isSettingsRecord(fields)) {
        applySettings(CanListFile::settingsOf(fields));
        return;
    }
    const QStringList f = CanListFile::normalizedRow(fields);
    if (f.isEmpty())
        return;
    m_model->appendRow(shownRow(f));
}

QStringList FormSendMsg::shownRow(QStringList f) const
{
    using namespace CanSendPlan;
    // A choice that is none of its column's entries shows the first entry;
    // a length that is none of a CAN FD frame's selects entry 9 ("12" on
    // CAN FD devices, nothing on classic ones). A CAN FD length on a classic
    // device shows as it is: a send names that row as one the device cannot
    // send (CanSendPlan::rowLimits).
    auto choice = [](const QStringList &entries, QString *text, int fallback) {
        if (!entries.contains(*text))
            *text = entries.value(fallback);
    };
    f[FSelect] = f.at(FSelect).isEmpty() || f.at(FSelect) == QLatin1String("0") ? QStringLiteral("0")
                                                                                : QStringLiteral("1");
    if (!m_lengths[1].contains(f.at(FLength)))
        choice(m_lengths[DevState.CANFDSupport ? 1 : 0], &f[FLength], 9);
    choice(m_frameTypes, &f[FFrameType], 0);
    choice(m_canTypes, &f[FCanType], 0);
    choice(m_frameFormats, &f[FFrameFormat], 0);
    return f;
}

void FormSendMsg::endRowEngines()
{
    // Row engines are bound to row positions; rows moved or replaced end them.
    for (const QPointer<ThreadSendCANListData> &e : qAsConst(rowSendThreads)) {
        if (e)
            e->stopSend();
    }
    rowSendThreads.clear();
    if (!m_buttonTexts.isEmpty()) {
        const QList<int> shown = m_buttonTexts.keys();
        m_buttonTexts.clear();
        for (int r : shown)
            m_model->refreshRow(r);
    }
}

void FormSendMsg::setRows(const QList<QStringList> &list)
{
    endRowEngines();
    QList<QStringList> normalized;
    normalized.reserve(list.size());
    for (const QStringList &f : list) {
        if (CanListFile::isSettingsRecord(f)) {
            applySettings(CanListFile::settingsOf(f));
            continue;
        }
        const QStringList row = CanListFile::normalizedRow(f);
        if (!row.isEmpty())
            normalized << shownRow(row);
    }
    m_model->setRows(std::move(normalized));
}

void FormSendMsg::saveTemp()
{
    m_tempSaver->writeNow();
}

void FormSendMsg::scheduleTempSave()
{
    // One write of a long list once the edits pause, not one per edit.
    m_tempSaver->schedule();
}

void FormSendMsg::flushTempSave()
{
    if (m_tempSaver)
        m_tempSaver->flush();
}

void FormSendMsg::on_addMsgToSendList(int DevHandle, char index, CAN_MSG msg)
{
    if (DevHandle != DevState.DevHandle || uint8_t(index) != CANIndex)
        return;
    addRow(CanSendPlan::rowFromFrame(msg, e2eFileExists()));
    scheduleTempSave();
}

void FormSendMsg::on_addMsgToSendList(int DevHandle, char index, CANFD_MSG msg)
{
    if (DevHandle != DevState.DevHandle || uint8_t(index) != CANIndex)
        return;
    addRow(CanSendPlan::rowFromFrame(msg, e2eFileExists()));
    scheduleTempSave();
}

void FormSendMsg::on_pushButtonAddToList_clicked()
{
    const QString refusal = HexField::refusal(ui->lineEditData->text());
    if (!refusal.isEmpty()) {
        Prompter::warning(this, tr("警告"), refusal);
        return;
    }
    QStringList f{QStringLiteral("1"),
                  QStringLiteral("%1").arg(uint32_t(ui->spinBoxMsgID->value()), 8, 16, QLatin1Char('0')).toUpper(),
                  ui->comboBoxDataLen->currentText(),
                  ui->lineEditData->text(),
                  ui->comboBoxMsgType->currentText(),
                  ui->comboBoxMsgTypeCANFD->currentText(),
                  ui->comboBoxMsgRTR->currentText(),
                  QString::number(ui->spinBoxMsgPeriod->value()),
                  QString::number(ui->spinBoxSendTimes->value()),
                  QString()};
    if (e2eFileExists())
        f << ui->comboBoxEnE2E->currentText()
          << QStringLiteral("%1").arg(ui->spinBoxDID->value(), 4, 16, QLatin1Char('0'));
    addRow(f);
    scheduleTempSave();
}

void FormSendMsg::ActSelectAll_triggered()
{
    m_model->checkAll();
}

void FormSendMsg::ActUnSelectAll_triggered()
{
    m_model->invertChecks();
}

void FormSendMsg::ActMoveUp_triggered()
{
    // Each block of selected rows moves one place up past the unselected
    // row above it; the rows move in the model, the list is not rebuilt.
    endRowEngines();
    m_model->moveCheckedUp();
    scheduleTempSave();
}

void FormSendMsg::ActMoveDown_triggered()
{
    endRowEngines();
    m_model->moveCheckedDown();
    scheduleTempSave();
}

void FormSendMsg::ActDelete_triggered()
{
    if (Prompter::question(this, tr("提示"), tr("确定要删除选中行消息？"), QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    endRowEngines();
    m_model->removeChecked();
    scheduleTempSave();
}

void FormSendMsg::ActClearAll_triggered()
{
    if (Prompter::question(this, tr("提示"), tr("确定要清空列表中的所有数据？"), QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    setRows({});
    scheduleTempSave();
}

// ------------------------------------------------------------- list files

bool FormSendMsg::saveListFile(QString path, bool quiet)
{
    QString error;
    if (CanListFile::write(path, listSettings(), rows(), true, &error))
        return true;
    qCWarning(logData) << "list file not written:" << path << error;
    if (!quiet)
        Prompter::warning(this, tr("警告"), tr("文件写入失败！\n文件名为：%1").arg(path));
    return false;
}

bool FormSendMsg::openListFile(QString path)
{
    const CanListFile::List list = CanListFile::read(path);
    if (list.status != ListFile::Status::Ok)
        return false;
    setRows(list.rows);
    if (list.hasSettings)
        applySettings(list.settings);
    reportRefusedRows(path, list.errors);
    return true;
}

void FormSendMsg::reportRefusedRows(const QString &path, const QList<FileLineError> &errors)
{
    if (errors.isEmpty())
        return;
    const QString text = FileLineErrors::report(path, errors);
    qCWarning(logData).noquote() << "CAN list file lines refused:" << text;
    Prompter::warning(this, tr("警告"), text);
}

QList<QStringList> FormSendMsg::getListFile(QString path)
{
    const CanListFile::List list = CanListFile::read(path);
    if (list.status == ListFile::Status::WrongMagic)
        Prompter::warning(this, tr("警告"), ListFile::refusal(path, list.status, list.reason));
    reportRefusedRows(path, list.errors);
    QList<QStringList> records;
    if (list.hasSettings)
        records << CanListFile::settingsRecord(list.settings);
    return records + list.rows;
}

bool FormSendMsg::importRawFile(QString path)
{
    const CanRawFile::Content raw = CanRawFile::read(path, CanSendPlan::kRawImportMaxRows);
    const QList<QStringList> list = CanSendPlan::rowsFromRaw(raw);
    if (list.isEmpty())
        return false;
    setRows(list);
    return true;
}

bool FormSendMsg::exportRawFile(QString path)
{
    const QList<QStringList> list = rows();
    // Raw records of the chosen device: rows it cannot hold as written are
    // named, nothing is written.
    const DeviceLimits::Report lacks = CanSendPlan::deviceLimits(list, DevState, CanSendPlan::Use::RawExport);
    if (refuseBeyondDevice(lacks))
        return true;
    QString error;
    bool ok;
    bool cut = false;
    if (DevState.CANFDSupport)
        ok = CanRawFile::write(path, DevState.ModelName, CanSendPlan::rawFdFromRows(list, &cut), &error);
    else
        ok = CanRawFile::write(path, DevState.ModelName, CanSendPlan::rawCanFromRows(list, &cut), &error);
    if (!ok)
        qCWarning(logData) << "raw file not written:" << path << error;
    if (ok && cut)
        Prompter::warning(this, tr("警告"),
                          tr("导出的帧数超过%1帧，只导出前%1帧！").arg(CanSendPlan::kMaxListRecords));
    return ok;
}

void FormSendMsg::ActImport_triggered()
{
    FileDialogEx dialog(this, tr("打开列表文件"), QString(), fileFilter());
    const QString name = dialog.getOpenFileName();
    if (name.isEmpty())
        return;
    const QString suffix = QFileInfo(name).suffix().toLower();
    if (suffix == QLatin1String("canlist"))
        importListFile(name);
    else if (suffix != QLatin1String("cdat") || !importRawFile(name))
        Prompter::warning(this, tr("警告"), tr("文件格式错误！\n文件名为：%1").arg(name));
}

void FormSendMsg::importListFile(const QString &path)
{
    // A read still running is for a file no longer wanted.
    abandonRead();
    // A short file, and one refused for its size before it is read, at once.
    const qint64 size = QFileInfo(path).size();
    if (size <= kReadAtOnceBytes || size > ListFile::kMaxFileBytes) {
        showListFile(path, CanListFile::read(path));
        return;
    }
    m_reads->start(new CanListReader(path), this, [this](SendListReader *reader) {
        showListFile(reader->path(), static_cast<CanListReader *>(reader)->result());
    });
}

void FormSendMsg::abandonRead()
{
    if (m_reads)
        m_reads->abandon();
}

void FormSendMsg::showListFile(const QString &name, const CanListFile::List &list)
{
    if (list.status != ListFile::Status::Ok) {
        // The file and why: its size, its first line, its encoding.
        const QString text = ListFile::refusal(name, list.status, list.reason);
        qCWarning(logData).noquote() << "CAN list file not read:" << text;
        Prompter::warning(this, tr("警告"), text);
        return;
    }
    setRows(list.rows);
    if (list.hasSettings)
        applySettings(list.settings);
    reportRefusedRows(name, list.errors);
    emit listFileImported(name);
}

void FormSendMsg::ActExport_triggered()
{
    FileDialogEx dialog(this, tr("保存列表文件"), QString(), fileFilter());
    int format = -1;
    const QString name = dialog.getSaveFileNameAs(&format);
    if (name.isEmpty())
        return;
    const bool ok = format == 1 ? exportRawFile(name) : saveListFile(name, true);
    if (!ok)
        Prompter::warning(this, tr("警告"), tr("文件写入失败！\n文件名为：%1").arg(name));
}

// ------------------------------------------------------------ panel rules

void FormSendMsg::on_comboBoxMsgType_currentIndexChanged(int index)
{
    ui->spinBoxMsgID->setMaximum(index == 1 ? 0x1FFFFFFF : 0x7FF);
}

void FormSendMsg::on_spinBoxMsgID_valueChanged(int)
{
    QFont f = ui->spinBoxMsgID->font();
    f.setCapitalization(QFont::AllUppercase);
    ui->spinBoxMsgID->setFont(f);
}

void FormSendMsg::on_comboBoxMsgTypeCANFD_currentIndexChanged(int index)
{
    QComboBox *len = ui->comboBoxDataLen;
    int keep = len->currentIndex();
    const QSignalBlocker block(len);
    len->clear();
    if (index == 0) {
        ui->comboBoxMsgRTR->setEnabled(true);
        ItemValues::addNumbers(len, CanSendText::dataLengths(false));
        keep = qMin(keep, 8);
    } else {
        ui->comboBoxMsgRTR->setCurrentIndex(0);
        ui->comboBoxMsgRTR->setEnabled(false);
        ItemValues::addNumbers(len, CanSendText::dataLengths(true));
    }
    len->setCurrentIndex(keep < 0 ? 8 : keep);
}

void FormSendMsg::on_checkBoxDataIncrease_clicked(bool checked)
{
    ui->labelDataIncreaseStart->setVisible(checked);
    ui->spinBoxDataIncreaseStart->setVisible(checked);
    ui->labelDataIncreaseBytes->setVisible(checked);
    ui->spinBoxDataIncreaseBytes->setVisible(checked);
}

void FormSendMsg::on_checkBoxLoopSend_clicked(bool checked)
{
    if (checked) {
        ui->spinBoxListSendTimes->setValue(-1);
        ui->spinBoxListSendTimes->setEnabled(false);
    } else {
        if (ui->spinBoxListSendTimes->value() == -1)
            ui->spinBoxListSendTimes->setValue(1);
        ui->spinBoxListSendTimes->setEnabled(true);
    }
}

void FormSendMsg::on_pushButtonDataEdit_clicked()
{
    const int length = ui->comboBoxDataLen->currentData().toInt();
    const QVector<uint8_t> bytes = CanSendPlan::parseHexBytes(ui->lineEditData->text(), length);
    const int max = ui->comboBoxMsgTypeCANFD->currentIndex() != 0 ? 64 : 8;
    DialogHexDataEdit dialog(bytes.constData(), length, max, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    ui->lineEditData->setText(dialog.dataStrList.join(QLatin1Char(' ')));
    ui->comboBoxDataLen->setCurrentIndex(dialog.dlcIndex);
}

// ------------------------------------------------------- window and close

void FormSendMsg::closePage()
{
    qCDebug(logSend) << "Save list to file";
    // A list file still being read is not wanted any more.
    abandonRead();
    saveTemp();
    stopSend();
}

void FormSendMsg::closeEvent(QCloseEvent *event)
{
    closePage();
    CanSendPage::closeEvent(event);
}

QThread *FormSendMsg::listReader() const
{
    return m_reads->running();
}
