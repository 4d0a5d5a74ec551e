// The send page's sending: the panel's frame, single rows, lists in sequence
// or in parallel (one engine either way), and the adapter's schedule.
#include "formsendmsg.h"
#include "logfile.h"
#include "ui_formsendmsg.h"

#include "canofflinewrite.h"
#include "canschedule.h"
#include "cansendplanner.h"
#include "cansendtexts.h"
#include "devicerecovery.h"
#include "hexfield.h"
#include "prompter.h"
#include "threadsendcanlistdata.h"

#include <QDebug>
#include <QPushButton>
#include <QTableWidget>

using Engine = ThreadSendCANListData;

namespace {

// Typed data that is no hex bytes is refused, with its place, before
// anything is sent.
bool refused(QWidget *page, const QString &refusal)
{
    if (refusal.isEmpty())
        return false;
    qCWarning(logSend).noquote() << "CAN send refused:" << refusal;
    Prompter::warning(page, FormSendMsg::tr("警告"), refusal);
    return true;
}

} // namespace

CAN_SEND_MSG FormSendMsg::panelRecord() const
{
    CanSendPlan::Panel p;
    p.id = uint32_t(ui->spinBoxMsgID->value());
    p.frameTypeIndex = ui->comboBoxMsgType->currentIndex();
    p.canTypeIndex = ui->comboBoxMsgTypeCANFD->currentIndex();
    p.frameFormatIndex = ui->comboBoxMsgRTR->currentIndex();
    p.lengthText = ui->comboBoxDataLen->currentText();
    p.dataText = ui->lineEditData->text();
    p.periodMs = ui->spinBoxMsgPeriod->value();
    p.sendTimes = ui->spinBoxSendTimes->value();
    p.msgNum = ui->spinBoxSendMsgNum->value();
    p.intervalMs = ui->spinBoxSendIntervalTime->value();
    p.idIncrease = ui->checkBoxIDIncrease->isChecked();
    p.dataIncrease = ui->checkBoxDataIncrease->isChecked();
    p.dataIncreaseStart = ui->spinBoxDataIncreaseStart->value();
    p.dataIncreaseBytes = ui->spinBoxDataIncreaseBytes->value();
    p.e2e = ui->comboBoxEnE2E->currentIndex() != 0;
    p.did = uint32_t(ui->spinBoxDID->value());
    return CanSendPlan::recordFromPanel(p, DevState);
}

CAN_SEND_MSG FormSendMsg::rowRecord(int row) const
{
    return CanSendPlan::recordFromRow(rowFields(row), DevState, !hardwareMode() && e2eFileExists());
}

QList<CAN_SEND_MSG> FormSendMsg::selectedRecords() const
{
    QList<CAN_SEND_MSG> out;
    for (int r = 0; r < m_model->rowCount(); ++r) {
        if (isRowChecked(r))
            out << rowRecord(r);
    }
    return out;
}

DeviceLimits::Report FormSendMsg::listLimits() const
{
    // What the chosen device cannot send of the selected rows as written: by
    // the page's engine, or by the adapter's schedule with its count fields.
    const bool schedule = hardwareMode();
    DeviceLimits::Report lacks = CanSendPlan::deviceLimits(
        rows(), DevState, schedule ? CanSendPlan::Use::Schedule : CanSendPlan::Use::Engine);
    if (schedule)
        CanSendPlan::repeatLimits(ui->spinBoxListSendTimes->value(), ui->label_14->text().remove(QChar(0xFF1A)).remove(QLatin1Char(':')),
                                  &lacks);
    return lacks;
}

Engine *FormSendMsg::newEngine(const QList<CAN_SEND_MSG> &records, int sendTimes)
{
    auto *e = new Engine(DevState, uint8_t(CANIndex), records, sendTimes);
    // An engine goes once its thread has finished; the page keeps only
    // guarded pointers to it. The box stays locked until then.
    connect(e, &QThread::finished, e, &QObject::deleteLater);
    connect(e, &QThread::finished, this, [this] { updateEntryLock(); });
    return e;
}

void FormSendMsg::connectReports(Engine *e)
{
    connect(e, qOverload<int, char, QList<CANFD_MSG>>(&Engine::dataSended), this,
            qOverload<int, char, QList<CANFD_MSG>>(&FormSendMsg::on_dataSended));
    connect(e, qOverload<int, char, QList<CAN_MSG>>(&Engine::dataSended), this,
            qOverload<int, char, QList<CAN_MSG>>(&FormSendMsg::on_dataSended));
    connect(e, qOverload<int, char, QList<CANFD_MSG>>(&Engine::gotNewData), this,
            qOverload<int, char, QList<CANFD_MSG>>(&FormSendMsg::on_gotNewData));
    connect(e, qOverload<int, char, QList<CAN_MSG>>(&Engine::gotNewData), this,
            qOverload<int, char, QList<CAN_MSG>>(&FormSendMsg::on_gotNewData));
    connect(e, &Engine::gotError, this, &FormSendMsg::on_sendError);
}

void FormSendMsg::stopSend()
{
    // An edit whose write still waits is kept first.
    flushTempSave();
    // Everything the page started, where it was started: the engines carry
    // their channel, the schedule's is remembered.
    if (singleSendThread)
        singleSendThread->stopSend();
    if (listSendThread)
        listSendThread->stopSend();
    for (const QPointer<Engine> &e : qAsConst(rowSendThreads)) {
        if (e)
            e->stopSend();
    }
    if (hardwareRunning)
        stopSchedule();
    // The stopped engines' end reports change nothing.
    ++singleGen;
    ++listGen;
    if (m_singleRunning) {
        ui->progressBar->setMaximum(1);
        ui->progressBar->setValue(0);
    }
    setSingleIdle();
    setListIdle();
    for (int row : qAsConst(m_rowsRunning))
        setRowButtonText(row, CanSendText::send());
    m_rowsRunning.clear();
    updateEntryLock();
}

bool FormSendMsg::workRuns() const
{
    if (m_singleRunning || m_listRunning || hardwareRunning || !m_rowsRunning.isEmpty())
        return true;
    if ((singleSendThread && singleSendThread->isRunning()) || (listSendThread && listSendThread->isRunning()))
        return true;
    for (const QPointer<Engine> &e : rowSendThreads)
        if (e && e->isRunning())
            return true;
    return false;
}

QComboBox *FormSendMsg::entryBox() const
{
    return ui->comboBoxDevAndChannel;
}

void FormSendMsg::resumeAfterReplug(int handle)
{
    if (!hardwareRunning || m_scheduleDev.DevHandle != handle)
        return;
    // The channel was set up again as it was: the same table, the same mode.
    int code = 0;
    const CanSchedule::Result r =
        CanSchedule::start(m_scheduleDev, m_scheduleChannel, m_schedule, m_scheduleSequential, &code);
    if (r == CanSchedule::Result::Ok) {
        qCDebug(logSend) << "CAN schedule on channel" << m_scheduleChannel + 1 << "started again after the replug";
        return;
    }
    hardwareRunning = false; // nothing left on the adapter to stop
    endLostWork(tr("硬件调度表"), code);
}

void FormSendMsg::stopSchedule()
{
    CanSchedule::stop(m_scheduleDev, m_scheduleChannel);
    hardwareRunning = false;
}

bool FormSendMsg::confirmTruncation(int capacity)
{
    return CanOfflineWriteJob::confirmTruncation(this, capacity);
}

// ------------------------------------------------------------ single send

void FormSendMsg::on_pushButtonSend_clicked()
{
    // A send goes out as the list is kept.
    flushTempSave();
    if (!hasChannel()) {
        Prompter::warning(this, tr("警告"), tr("请先启动CAN总线！"));
        return;
    }
    if (!m_singleRunning) {
        if (refused(this, HexField::refusal(ui->lineEditData->text())))
            return;
        listSendFlag = false;
        sequentialFlag = true;
        ui->progressBar->setValue(0);
        on_comboBoxDevAndChannel_currentIndexChanged(ui->comboBoxDevAndChannel->currentIndex());
        const CAN_SEND_MSG rec = panelRecord();
        ui->progressBar->setMaximum(int(qBound<qint64>(1, rec.SendMsgNum * rec.SendTimes, INT_MAX)));
        Engine *e = newEngine({rec}, ui->spinBoxSendTimes->value() > 0 ? 1 : -1);
        const quint64 gen = ++singleGen;
        connectReports(e);
        connect(e, qOverload<int, int, int>(&Engine::currentProgress), this, [this, gen](int r, int ms, int v) {
            if (gen == singleGen)
                on_currentProgress(r, ms, v);
        });
        connect(e, &Engine::RetryInitDev, this, &FormSendMsg::on_RetryInitDev);
        connect(e, &Engine::dataSendEnd, this, [this, gen](int, int ms) {
            if (gen == singleGen)
                singleSendEnded(ms);
        });
        e->setSendMode(0);
        singleSendThread = e;
        e->startSend();
        ui->labelSendTime->clear();
        m_singleRunning = true;
        ui->pushButtonSend->setText(CanSendText::stop());
        updateEntryLock();
    } else {
        if (singleSendThread)
            singleSendThread->stopSend();
        ++singleGen; // the stopped engine's end report changes nothing
        ui->progressBar->setMaximum(1);
        ui->progressBar->setValue(0);
        setSingleIdle();
    }
}

void FormSendMsg::setSingleIdle()
{
    m_singleRunning = false;
    ui->pushButtonSend->setText(CanSendText::send());
    updateEntryLock();
}

void FormSendMsg::singleSendEnded(int sendTimeMs)
{
    singleSendThread = nullptr;
    ui->labelSendTime->setText(QString::asprintf("%.3f", sendTimeMs / 1000.0));
    setSingleIdle();
}

// --------------------------------------------------------------- row send

void FormSendMsg::listButtonSend(int row)
{
    // A send goes out as the list is kept.
    flushTempSave();
    if (row < 0 || row >= m_model->rowCount())
        return;
    if (!m_rowsRunning.contains(row)) {
        if (!hasChannel()) {
            Prompter::warning(this, tr("警告"), tr("请先启动CAN总线！"));
            return;
        }
        if (refused(this, CanSendPlan::rowRefusal(rowFields(row), row)))
            return;
        DeviceLimits::Report lacks;
        CanSendPlan::rowLimits(rowFields(row), row, DevState, CanSendPlan::Use::Engine, &lacks);
        if (refuseBeyondDevice(lacks))
            return;
        if (QPointer<Engine> old = rowSendThreads.value(row))
            old->stopSend();
        Engine *e = newEngine({rowRecord(row)}, 1);
        connectReports(e);
        connect(e, &Engine::dataSendEnd, this, [this, row, e](int, int) {
            if (rowSendThreads.value(row) == e)
                listSendEnded(row);
        });
        rowSendThreads[row] = e;
        m_rowsRunning.insert(row);
        setRowButtonText(row, CanSendText::stop());
        updateEntryLock();
        e->setSendMode(ui->comboBoxFailType->currentIndex());
        e->startSend();
    } else {
        if (QPointer<Engine> e = rowSendThreads.value(row))
            e->stopSend();
        listSendEnded(row);
    }
}

void FormSendMsg::listSendEnded(int row)
{
    m_rowsRunning.remove(row);
    setRowButtonText(row, CanSendText::send());
    updateEntryLock();
}

// -------------------------------------------------------------- list send

void FormSendMsg::setListIdle()
{
    m_listRunning = false;
    ui->pushButtonListSend->setText(CanSendText::listSend());
    ui->pushButtonListSend->setEnabled(true);
    updateEntryLock();
}

void FormSendMsg::on_pushButtonListSend_clicked()
{
    // A send goes out as the list is kept.
    flushTempSave();
    if (!hasChannel()) {
        Prompter::warning(this, tr("警告"), tr("请先启动CAN总线！"));
        return;
    }
    if (!m_listRunning) {
        on_comboBoxDevAndChannel_currentIndexChanged(ui->comboBoxDevAndChannel->currentIndex());
        if (refused(this, CanSendPlan::rowDataRefusal(rows())) || refuseBeyondDevice(listLimits()))
            return;
        ui->progressBar->setMaximum(0);
        listSendFlag = true;
        const QList<CAN_SEND_MSG> records = selectedRecords();
        const int repeat = ui->spinBoxListSendTimes->value();
        if (!hardwareMode()) {
            sequentialFlag = ui->comboBoxListSendMode->currentIndex() == ModeSequential;
            if (sequentialFlag && repeat == 0) {
                ui->progressBar->setMaximum(1);
                setListIdle();
                return;
            }
            Engine *e = newEngine(records, repeat);
            const quint64 gen = ++listGen;
            connectReports(e);
            connect(e, &Engine::RetryInitDev, this, &FormSendMsg::on_RetryInitDev);
            connect(e, &Engine::dataSendEnd, this, [this, gen](int, int ms) {
                if (gen == listGen)
                    listSendEndedAll(ms);
            });
            if (sequentialFlag) {
                quint32 total = 0;
                for (const CAN_SEND_MSG &r : records)
                    total += quint32(r.SendMsgNum) * quint32(r.SendTimes);
                ui->progressBar->setMaximum(int(qMin<quint32>(total, INT_MAX)));
                connect(e, qOverload<int, int, int>(&Engine::currentProgress), this, [this, gen](int r, int ms, int v) {
                    if (gen == listGen)
                        on_currentProgress(r, ms, v);
                });
            } else {
                // Every record on its own timeline, all in the one engine.
                e->setParallel(true);
                parallelSendTimer.start();
            }
            e->setSendMode(ui->comboBoxFailType->currentIndex());
            listSendThread = e;
            e->startSend();
        } else {
            const bool sequential = ui->comboBoxListSendMode->currentIndex() == ModeHardwareSequential;
            const CanSendPlan::Schedule s = CanSendPlan::schedule(records, repeat, DevState.CANFDSupport);
            if (s.left > 0 && !confirmTruncation(CanSendPlan::kScheduleMax)) {
                ui->progressBar->setMaximum(1);
                setListIdle();
                return;
            }
            const CanSchedule::Result r = CanSchedule::start(DevState, CANIndex, s, sequential);
            if (r != CanSchedule::Result::Ok) {
                Prompter::warning(this, tr("警告"),
                                  r == CanSchedule::Result::SetFailed ? tr("设置调度表失败！") : tr("启动调度表失败！"));
                ui->progressBar->setMaximum(1);
                setListIdle();
                return;
            }
            hardwareRunning = true;
            m_scheduleDev = DevState;
            m_scheduleChannel = CANIndex;
            m_schedule = s;
            m_scheduleSequential = sequential;
            ui->progressBar->setValue(-1);
        }
        ui->labelSendTime->clear();
        m_listRunning = true;
        ui->pushButtonListSend->setText(CanSendText::stopListSend());
        updateEntryLock();
        return;
    }

    // Stop, where the list was started.
    if (hardwareRunning) {
        stopSchedule();
        ui->progressBar->setMaximum(1);
        ui->progressBar->setValue(0);
        setListIdle();
        return;
    }
    if (listSendThread && sequentialFlag) {
        // The page returns to idle when the engine reports its end.
        listSendThread->stopSend();
        ui->pushButtonListSend->setEnabled(false);
        return;
    }
    if (listSendThread)
        listSendThread->stopSend();
    ++listGen;
    ui->progressBar->setMaximum(1);
    ui->progressBar->setValue(0);
    setListIdle();
}

void FormSendMsg::listSendEndedAll(int sendTimeMs)
{
    listSendThread = nullptr;
    if (sequentialFlag) {
        ui->labelSendTime->setText(QString::asprintf("%.3f", sendTimeMs / 1000.0));
    } else {
        ui->labelSendTime->setText(QString::asprintf("%.3f", parallelSendTimer.elapsed() / 1000.0));
        ui->progressBar->setMaximum(1);
        ui->progressBar->setValue(0);
    }
    setListIdle();
}

void FormSendMsg::dataSendEnd(int, int sendTimeMs)
{
    if (!listSendFlag)
        singleSendEnded(sendTimeMs);
    else
        listSendEndedAll(sendTimeMs);
}

void FormSendMsg::on_pushButtonUpdateListData_clicked()
{
    if (!hasChannel()) {
        Prompter::warning(this, tr("警告"), tr("请先启动设备！"));
        return;
    }
    if (refused(this, CanSendPlan::rowDataRefusal(rows())) || refuseBeyondDevice(listLimits()))
        return;
    const QList<CAN_SEND_MSG> records = selectedRecords();
    if (hardwareMode()) {
        // The adapter's table holds the selected rows in order: the k-th
        // selected row is its message k.
        int k = 0;
        for (int r = 0; r < m_model->rowCount() && k < CanSendPlan::kScheduleMax; ++r) {
            if (!isRowChecked(r))
                continue;
            const CAN_SEND_MSG record = rowRecord(r);
            CanSchedule::update(hardwareRunning ? m_scheduleDev : DevState,
                                hardwareRunning ? m_scheduleChannel : CANIndex, k, record);
            // What the adapter now plays, for a start again after a replug.
            if (hardwareRunning && k < m_schedule.canfd.size())
                m_schedule.canfd[k] = record.CANFDMsg;
            if (hardwareRunning && k < m_schedule.can.size())
                m_schedule.can[k] = record.CANMsg;
            ++k;
        }
        return;
    }
    if (listSendThread)
        listSendThread->syncData(records);
}

void FormSendMsg::on_comboBoxListSendMode_currentTextChanged()
{
    if (!hardwareMode()) {
        if (e2eFileExists())
            showE2EColumns(true);
        ui->comboBoxFailType->setEnabled(true);
    } else {
        showE2EColumns(false);
        ui->comboBoxFailType->setCurrentIndex(1);
        ui->comboBoxFailType->setEnabled(false);
    }
}

void FormSendMsg::on_currentProgress(int, int sendTimeMs, int value)
{
    const int max = ui->progressBar->maximum();
    ui->progressBar->setValue(value >= max ? max : value);
    ui->labelSendTime->setText(QString::asprintf("%.3f", sendTimeMs / 1000.0));
}

void FormSendMsg::on_RetryInitDev(int DevHandle)
{
    qCDebug(logAdapter) << "CAN send page: the device is back, its channel is set up again";
    retryInitDev(DevStateList, DevHandle);
}

void FormSendMsg::on_sendError(int err)
{
    // A lost adapter is shown by the device dock, whose stop of its channels
    // ends this run as well: no box of its own.
    const auto *engine = qobject_cast<const Engine *>(sender());
    if (err != Engine::PartlyAccepted && engine && DeviceRecovery::lossShown(engine->devHandle())) {
        qCWarning(logSend) << "CAN send: the adapter was lost, the run ends";
        return;
    }
    if (err == Engine::PartlyAccepted)
        Prompter::warning(this, tr("警告"), tr("设备未能接收全部数据，发送已停止！"));
    else
        Prompter::warning(this, tr("警告"), tr("发送失败，设备连接已断开！"));
}

void FormSendMsg::on_dataSended(int DevHandle, char CANIndex, QList<CANFD_MSG> list)
{
    emit gotNewData(DevHandle, CANIndex, list);
}

void FormSendMsg::on_dataSended(int DevHandle, char CANIndex, QList<CAN_MSG> list)
{
    emit gotNewData(DevHandle, CANIndex, list);
}
