// The LIN send page: construction, the device and channel, the single-send
// panel and what the send engines report.
#include "formsendlinmsg.h"
#include "logfile.h"
#include "ui_formsendlinmsg.h"

#include "appsettings.h"
#include "channelboxrefill.h"
#include "dialoghexdataedit.h"
#include "e2eplugin.h"
#include "helpers.h"
#include "hexfield.h"
#include "linsendtexts.h"
#include "linviewentry.h"
#include "sendlistmodel.h"
#include "sendlistreader.h"
#include "sendlistsaver.h"
#include "prompter.h"
#include "threadsendlindata.h"
#include "threadsendlinlistdata.h"

#include <QCloseEvent>
#include <QDebug>
#include <QDir>
#include <QMenu>
#include <QTimer>

#include <algorithm>
#include <cstring>

FormSendLINMsg::FormSendLINMsg(QList<DEV_STATE> list, QWidget *parent)
    : LinSendPage(parent)
    , ui(new Ui::FormSendLINMsg)
    , DevStateList(std::move(list))
{
    ui->setupUi(this);
    m_reads = std::make_unique<SendListReadSlot>(ui->progressBar, [this] { return workRuns(); });
    m_tempSaver = std::make_unique<SendListSaver>(this, [this] { saveListFile(listFileName, true); });
    setPageNumber(0);
    buildTable();
    updateDevChannelList(DevStateList);
    showE2E(e2eFileExists());
    ui->labelDataIncreaseBytes->hide();
    ui->labelDataIncreaseStart->hide();
    ui->spinBoxDataIncreaseBytes->hide();
    ui->spinBoxDataIncreaseStart->hide();
    openListFile(listFileName, true);
    qCDebug(logSend) << "LIN send list file:" << listFileName;
    QTimer::singleShot(10, this, &FormSendLINMsg::showTheTitle);
    buildListMenu();
}

FormSendLINMsg::~FormSendLINMsg()
{
    // The engines notice a stop at once, also while they reconnect the
    // adapter (within one poll slice), so these waits are short; the list
    // engine holds one of this page's channel locks, so every engine has
    // ended before the page goes.
    stopSend();
    if (rowSendThread)
        rowSendThread->stopSend();
    for (const QPointer<QThread> &t : qAsConst(allThreads)) {
        if (!t)
            continue;
        if (auto *s = qobject_cast<ThreadSendLINData *>(t.data()))
            s->stopSend();
        else if (auto *l = qobject_cast<ThreadSendLINListData *>(t.data()))
            l->stopSend();
        t->wait();
        delete t.data();
    }
    if (offlineWriter)
        offlineWriter->wait();
    // A read still running ends after its step and deletes itself.
    abandonRead();
    // The model's callback asks this page, which is going.
    if (SendListModel *model = listModel())
        model->setEditable({});
}

void FormSendLINMsg::setPageNumber(int number)
{
    // A write still due goes to the file it was meant for.
    if (m_tempSaver)
        m_tempSaver->flush();
    const QString dir =
        configDir.isEmpty() ? QDir::homePath() + QStringLiteral("/quellan/ferrolyzer/configs/") : configDir;
    makePath(dir);
    listFileName = dir
                   + (number <= 0 ? QStringLiteral("LINListTempFile.linlist")
                                  : QStringLiteral("LINListTempFile_%1.linlist").arg(number));
    if (number > 0) {
        // A page beyond the first starts with its own file (empty when new).
        setRows({});
        openListFile(listFileName, true);
    }
}

QMutex *FormSendLINMsg::channelLock(int channel)
{
    return channel >= 0 && channel < LIN_PORT_CHANNELS ? &channelLocks[size_t(channel)] : nullptr;
}

void FormSendLINMsg::buildListMenu()
{
    ui->toolButtonListActions->setText(tr("列表操作"));
    ui->toolButtonListActions->setIcon(QIcon(QStringLiteral(":/image/todo_list.png")));
    ui->toolButtonListActions->setPopupMode(QToolButton::MenuButtonPopup);
    ui->toolButtonListActions->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    listMenu = new QMenu(tr("列表操作"), this);
    struct Entry
    {
        const char *text;
        QKeySequence key;
        void (FormSendLINMsg::*slot)();
    };
    const Entry entries[] = {
        {QT_TR_NOOP("全选"), QKeySequence(QKeySequence::SelectAll), &FormSendLINMsg::ActSelectAll_triggered},
        {QT_TR_NOOP("反选"), QKeySequence(QStringLiteral("Ctrl+U")), &FormSendLINMsg::ActUnSelectAll_triggered},
        {QT_TR_NOOP("上移"), QKeySequence(QKeySequence::MoveToPreviousLine), &FormSendLINMsg::ActMoveUp_triggered},
        {QT_TR_NOOP("下移"), QKeySequence(QKeySequence::MoveToNextLine), &FormSendLINMsg::ActMoveDown_triggered},
        {QT_TR_NOOP("删除"), QKeySequence(QKeySequence::Delete), &FormSendLINMsg::ActDelete_triggered},
        {QT_TR_NOOP("清空"), QKeySequence(), &FormSendLINMsg::ActClearAll_triggered},
        {QT_TR_NOOP("导入"), QKeySequence(QKeySequence::Open), &FormSendLINMsg::ActImport_triggered},
        {QT_TR_NOOP("导出"), QKeySequence(QStringLiteral("Ctrl+S")), &FormSendLINMsg::ActExport_triggered},
    };
    for (const Entry &e : entries) {
        QAction *a = listMenu->addAction(tr(e.text));
        a->setShortcut(e.key);
        connect(a, &QAction::triggered, this, e.slot);
    }
    ui->toolButtonListActions->setMenu(listMenu);
}

// ------------------------------------------------------------ device channel

void FormSendLINMsg::updateDevChannelList(const QList<DEV_STATE> &list)
{
    ChannelEntries entries;
    for (const DEV_STATE &dev : list) {
        for (int n = 1; n <= std::min<int>(dev.LINChannelNum, LIN_PORT_CHANNELS); ++n) {
            const int ch = n - 1;
            if (dev.LINChStarted[ch] && dev.LINConfig[ch].MasterMode && dev.LINChBusType[ch] == BUS_LIN) {
                entries << linChannelEntry(dev.ModelName, dev.DevHandle, ch, true);
                continue;
            }
        }
    }
    // The channel the page sends on is gone (stopped or reconfigured
    // elsewhere): the page's sending ends and shows so.
    if (workRuns()) {
        if (!ViewEntry::offers(entries, m_runHandle, m_runChannel)) {
            qCWarning(logSend) << "LIN send ended: channel" << m_runChannel + 1 << "is no longer offered";
            stopSend();
        }
    }
    // Another channel (or none) reaches the box's handler; the same one only
    // takes its device's new record (and shows the E2E columns its settings
    // name), the rows and the typed values stay.
    QComboBox *box = ui->comboBoxDevAndChannel;
    if (ChannelBoxRefill::refill(box, entries) == ChannelBoxRefill::Outcome::Kept && box->currentIndex() >= 0) {
        quint8 channel = 0;
        if (selectLINEntry(list, box, &CurrentDevState, &channel))
            showE2E(e2eFileExists());
    }
    updateEntryLock();
}

void FormSendLINMsg::on_comboBoxDevAndChannel_currentIndexChanged(int index)
{
    if (!ChannelBoxRefill::channelChosen(ui->comboBoxDevAndChannel))
        return;
    emit devChChanged(ui->comboBoxDevAndChannel->itemText(index).replace(QLatin1String("&"), QLatin1String("&&")));
    quint8 channel = 0;
    if (!selectLINEntry(DevStateList, ui->comboBoxDevAndChannel, &CurrentDevState, &channel))
        return;
    CurrentLINIndex = channel;
    qCDebug(logSend) << "Channel chosen on an adapter of model" << CurrentDevState.ModelName;
    showE2E(e2eFileExists());
}

bool FormSendLINMsg::e2eFileExists() const
{
    return CurrentLINIndex >= 0 && CurrentLINIndex < LIN_PORT_CHANNELS
           && E2EPlugin::exists(CurrentDevState.LINE2EFileName[CurrentLINIndex]);
}

void FormSendLINMsg::showE2E(bool on)
{
    ui->tableWidget->setColumnHidden(ColE2E, !on);
    ui->tableWidget->setColumnHidden(ColDID, !on);
    ui->labelEnE2E->setVisible(on);
    ui->comboBoxEnE2E->setVisible(on);
    ui->labelDID->setVisible(on);
    ui->spinBoxDID->setVisible(on);
}

bool FormSendLINMsg::hasChannel() const
{
    return ChannelBoxRefill::channelChosen(ui->comboBoxDevAndChannel) && CurrentLINIndex >= 0;
}

void FormSendLINMsg::showTheTitle()
{
    const QString text = ui->comboBoxDevAndChannel->currentText();
    if (ChannelBoxRefill::channelChosen(ui->comboBoxDevAndChannel)) {
        quint8 channel = 0;
        selectLINEntry(DevStateList, ui->comboBoxDevAndChannel, &CurrentDevState, &channel);
        qCDebug(logSend) << "Channel chosen on an adapter of model" << CurrentDevState.ModelName;
    }
    emit devChChanged(QString(text).replace(QLatin1String("&"), QLatin1String("&&")));
}

void FormSendLINMsg::on_DevStateChanged(QList<DEV_STATE> list)
{
    DevStateList = list;
    updateDevChannelList(DevStateList);
    QTimer::singleShot(10, this, &FormSendLINMsg::showTheTitle);
}

void FormSendLINMsg::setDevChannelIndex(int index)
{
    tabIndex = index;
    if (index != ui->comboBoxDevAndChannel->currentIndex() && index < ui->comboBoxDevAndChannel->count())
        ui->comboBoxDevAndChannel->setCurrentIndex(index);
}

void FormSendLINMsg::stopSend()
{
    // An edit whose write still waits is kept first.
    flushTempSave();
    // Every engine of the page: the panel's, the list's and a row's.
    if (singleSendThread)
        singleSendThread->stopSend();
    if (listSendThread)
        listSendThread->stopSend();
    if (rowSendThread)
        rowSendThread->stopSend();
    setSingleRunning(false);
    setListRunning(false);
    endRowSend();
}

bool FormSendLINMsg::workRuns() const
{
    if (m_singleRunning || m_listRunning || m_rowRunning >= 0)
        return true;
    for (const QPointer<QThread> &t : allThreads)
        if (t && t->isRunning())
            return true;
    return false;
}

QComboBox *FormSendLINMsg::entryBox() const
{
    return ui->comboBoxDevAndChannel;
}

void FormSendLINMsg::setSingleRunning(bool on)
{
    m_singleRunning = on;
    ui->pushButtonSend->setText(on ? tr("停止") : tr("发送"));
    updateEntryLock();
}

void FormSendLINMsg::setListRunning(bool on)
{
    m_listRunning = on;
    ui->pushButtonListSend->setText(on ? tr("停止发送") : tr("列表发送"));
    updateEntryLock();
}

void FormSendLINMsg::endRowSend()
{
    m_rowRunning = -1;
    showRowSending();
    updateEntryLock();
}

void FormSendLINMsg::closePage()
{
    // A list file still being read is not wanted any more.
    abandonRead();
    saveTemp();
}

void FormSendLINMsg::closeEvent(QCloseEvent *event)
{
    qCDebug(logSend) << "LIN send window closing";
    if (rowSendThread)
        rowSendThread->stopSend();
    LinSendPage::closeEvent(event);
}

void FormSendLINMsg::keepThread(QThread *thread)
{
    // The box stays locked until the engine's thread has ended.
    connect(thread, &QThread::finished, this, [this] { updateEntryLock(); });
    // Every engine is kept until its thread has ended; the page deletes the
    // ended ones as it goes.
    for (int i = allThreads.size() - 1; i >= 0; --i) {
        QThread *t = allThreads.at(i);
        if (!t) {
            allThreads.removeAt(i);
        } else if (t->isFinished() && t != singleSendThread && t != listSendThread && t != rowSendThread) {
            allThreads.removeAt(i);
            t->deleteLater();
        }
    }
    allThreads << thread;
}

// --------------------------------------------------------- single send panel

void FormSendLINMsg::on_comboBoxMsgType_currentIndexChanged(int index)
{
    const bool write = index == LinSendText::MasterWrite;
    if (write)
        ui->lineEditData->setText(QStringLiteral("00 11 22 33 44 55 66 77"));
    else
        ui->lineEditData->clear();
    ui->lineEditData->setEnabled(write);
    ui->pushButtonDataEdit->setEnabled(write);
    ui->comboBoxCheckType->setEnabled(write);
    ui->checkBoxDataIncrease->setEnabled(write);
    if (!write) {
        ui->checkBoxDataIncrease->setChecked(false);
        on_checkBoxDataIncrease_clicked(false);
    }
}

void FormSendLINMsg::on_checkBoxDataIncrease_clicked(bool checked)
{
    ui->labelDataIncreaseStart->setVisible(checked);
    ui->spinBoxDataIncreaseStart->setVisible(checked);
    ui->labelDataIncreaseBytes->setVisible(checked);
    ui->spinBoxDataIncreaseBytes->setVisible(checked);
}

void FormSendLINMsg::on_spinBoxMsgID_valueChanged(int)
{
    QFont f = ui->spinBoxMsgID->font();
    f.setCapitalization(QFont::AllUppercase);
    ui->spinBoxMsgID->setFont(f);
}

void FormSendLINMsg::on_pushButtonDataEdit_clicked()
{
    const QVector<quint8> bytes = hexTextToBytes(ui->lineEditData->text(), 8);
    QByteArray data(8, '\0');
    std::copy(bytes.begin(), bytes.end(), data.begin());
    DialogHexDataEdit dialog(reinterpret_cast<const quint8 *>(data.constData()), 8, 8, this);
    if (dialog.exec() == QDialog::Accepted)
        ui->lineEditData->setText(dialog.dataStrList.join(QLatin1Char(' ')));
}

LIN_SEND_MSG_INFO FormSendLINMsg::getSendMsgInfoFromForm() const
{
    LIN_SEND_MSG_INFO info;
    info.DevTypeStr = CurrentDevState.ModelName;
    LIN_EX_MSG &m = info.Msg;
    std::memset(&m, 0, sizeof m);
    m.PID = uint8_t(ui->spinBoxMsgID->value() & 0x3F);
    const int type = ui->comboBoxMsgType->currentIndex();
    m.MsgType = LinSendText::msgTypeOf(type);
    if (type == LinSendText::SyncBreak)
        m.PID = 255;
    m.CheckType = uint8_t(ui->comboBoxCheckType->currentIndex());
    m.Timestamp = uint32_t(ui->spinBoxMsgPeriod->value());
    const QVector<quint8> data = hexTextToBytes(ui->lineEditData->text(), 8);
    m.DataLen = uint8_t(data.size());
    std::copy(data.begin(), data.end(), m.Data);
    info.SendMsgNum = ui->spinBoxSendMsgNum->value();
    info.SendTimes = ui->spinBoxSendTimes->value();
    info.SendIntervalTimeMs = uint32_t(ui->spinBoxSendIntervalTime->value());
    info.IDIncrease = ui->checkBoxIDIncrease->isChecked();
    info.DataIncrease = ui->checkBoxDataIncrease->isChecked();
    info.DataIncreaseStart = uint32_t(ui->spinBoxDataIncreaseStart->value());
    info.DataIncreaseBytes = uint32_t(ui->spinBoxDataIncreaseBytes->value());
    info.E2EState = 0;
    info.DID = uint32_t(ui->spinBoxDID->value());
    info.E2EEnable = ui->comboBoxEnE2E->currentIndex() != 0 && e2eFileExists();
    return info;
}

void FormSendLINMsg::on_pushButtonSend_clicked()
{
    // A send goes out as the list is kept.
    flushTempSave();
    if (!hasChannel()) {
        Prompter::warning(this, tr("警告"), tr("请先启动LIN总线或将对应通道配置为主机模式！"));
        return;
    }
    if (!m_singleRunning) {
        const QString refusal = HexField::refusal(ui->lineEditData->text());
        if (!refusal.isEmpty()) {
            qCWarning(logSend).noquote() << "LIN send refused:" << refusal;
            Prompter::warning(this, tr("警告"), refusal);
            return;
        }
        listSendingFlag = false;
        ui->progressBar->setValue(0);
        const int ch = CurrentLINIndex;
        m_runHandle = CurrentDevState.DevHandle;
        m_runChannel = ch;
        const LIN_SEND_MSG_INFO info = getSendMsgInfoFromForm();
        const qint64 max = info.SendTimes >= 1 ? qint64(info.SendTimes) * info.SendMsgNum : info.SendMsgNum;
        ui->progressBar->setMaximum(int(std::min<qint64>(max, INT_MAX)));
        auto *t = new ThreadSendLINData(CurrentDevState, char(ch), CurrentDevState.LINConfig[ch], info);
        singleSendThread = t;
        keepThread(t);
        connect(t, &ThreadSendLINData::dataSended, this, &FormSendLINMsg::dataSended);
        connect(t, &ThreadSendLINData::dataSendEnd, this, &FormSendLINMsg::dataSendEnd);
        connect(t, &ThreadSendLINData::currentProgress, this, &FormSendLINMsg::on_currentProgress);
        connect(t, &ThreadSendLINData::RetryInitDev, this, &FormSendLINMsg::on_RetryInitDev);
        connect(t, &ThreadSendLINData::gotError, this, &FormSendLINMsg::onGotError);
        t->start();
        ui->labelSendTime->clear();
        setSingleRunning(true);
    } else {
        if (singleSendThread)
            singleSendThread->stopSend();
        setSingleRunning(false);
    }
}

// ------------------------------------------------------------ engine reports

void FormSendLINMsg::on_currentProgress(int process)
{
    ui->progressBar->setValue(process);
}

void FormSendLINMsg::dataSended(int ret, int sendTimeMs, int DevHandle, char LINIndex, QList<LIN_EX_MSG> MsgList)
{
    if (ret > 0) {
        if (!MsgList.isEmpty())
            emit gotNewData(DevHandle, LINIndex, MsgList);
        ui->labelSendTime->setText(QString::asprintf("%.3f", sendTimeMs / 1000.0));
    } else if (ret < 0) {
        qCWarning(logAdapter) << "Sending the LIN frames failed:" << ret;
        if (!listSendingFlag)
            singleSendThread = nullptr;
        markDeviceStopped();
    }
}

void FormSendLINMsg::markDeviceStopped()
{
    // The device's LIN channels are down: the main window and the device
    // dock learn it through the device list.
    for (DEV_STATE &dev : DevStateList) {
        if (dev.DevHandle != CurrentDevState.DevHandle)
            continue;
        std::fill(std::begin(CurrentDevState.LINChStarted), std::end(CurrentDevState.LINChStarted), uint8_t(0));
        dev = CurrentDevState;
        emit DevStateChanged(DevStateList);
        break;
    }
}

void FormSendLINMsg::onGotError(int err)
{
    if (err == ThreadSendLINData::ErrNoBitrate || err == ThreadSendLINListData::ErrNoBitrate) {
        Prompter::warning(this, tr("警告"), tr("LIN通道的波特率为0，不能发送数据，请先设置通道的波特率！"));
        return;
    }
    Prompter::warning(this, tr("警告"), tr("设备连接已断开，发送已停止！"));
    markDeviceStopped();
}

void FormSendLINMsg::restartListSend()
{
    if (!listSendThread || !listSendThread->isSending())
        return;
    listSendingFlag = true;
    listSendThread->startSend();
    if (ui->checkBoxCycleSendList->isChecked())
        ui->progressBar->setMaximum(0);
    setListRunning(true);
}

void FormSendLINMsg::dataSendEnd(int, int sendTimeMs)
{
    QObject *from = sender();
    const QString seconds = QString::asprintf("%.3f", sendTimeMs / 1000.0);
    if (from && from == listSendThread) {
        // A list send ended.
        setListRunning(false);
        ui->labelSendTime->setText(seconds);
        if (ui->progressBar->maximum() == 0)
            ui->progressBar->setMaximum(1);
    } else if (from && from == singleSendThread) {
        singleSendThread = nullptr;
        setSingleRunning(false);
        ui->labelSendTime->setText(seconds);
        restartListSend();
    }
    updateEntryLock();
}

void FormSendLINMsg::on_RetryInitDev(int DevHandle)
{
    qCDebug(logAdapter) << "LIN send page: the device is back, its channel is set up again";
    DEV_STATE dev;
    if (deviceOfHandle(DevStateList, DevHandle, &dev))
        emit RetryInitDev(dev);
}
