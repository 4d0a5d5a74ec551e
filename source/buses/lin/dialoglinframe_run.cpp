// Schedule execution and node-attribute execution of DialogLINFrame.
#include "dialoglinframe.h"
#include "logfile.h"

#include "ldfsignaleditor.h"
#include "podlink.h"
#include "prompter.h"
#include "threadsendlinlistdata.h"

#include <QComboBox>
#include <QDebug>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QMetaMethod>
#include <QSpinBox>

#include <cmath>
#include <memory>

namespace {

// The shortest slot a frame of `length` data bytes needs at `baudrate`: the
// LIN maximum frame time, 1.4 x (34 + 10 x (length + 1)) bit times, in ms.
double neededSlotMs(int length, uint32_t baudrate)
{
    return 1.4 * (34 + 10 * (length + 1)) * 1000.0 / double(baudrate);
}

// One entry per record, each sent once, E2E off.
QList<LIN_MSG_INFO> sendOnceList(const QList<LIN_EX_MSG> &records)
{
    QList<LIN_MSG_INFO> list;
    for (const LIN_EX_MSG &m : records) {
        LIN_MSG_INFO info = {};
        info.Msg = m;
        info.SendCount = 1;
        list << info;
    }
    return list;
}

} // namespace

bool DialogLINFrame::isRunning() const
{
    return CycleOn || OnceBusy || AttrBusy || (SchSendThread && SchSendThread->isRunning()) ||
           (AttrSendThread && AttrSendThread->isRunning());
}

ThreadSendLINListData *DialogLINFrame::newSendThread(const QList<LIN_MSG_INFO> &list, int sendTimes)
{
    auto *thread = new ThreadSendLINListData(CurrentDevState, char(LINIndex), CurrentDevState.LINConfig[LINIndex], list,
                                             sendTimes, &SendMutex[LINIndex]);
    // The frames sent go out as gotNewData; the hub relays them back with
    // the channel's other records. With nobody taking them (no hub), the
    // dialog shows them itself.
    const auto sent = qOverload<int, char, QList<LIN_EX_MSG>>(&ThreadSendLINListData::dataSended);
    connect(thread, sent, this, &DialogLINFrame::gotNewData);
    if (!isSignalConnected(QMetaMethod::fromSignal(&DialogLINFrame::gotNewData)))
        connect(thread, sent, this, &DialogLINFrame::on_gotNewData);
    connect(thread, &ThreadSendLINListData::gotError, this, &DialogLINFrame::onGotError);
    connect(thread, &ThreadSendLINListData::RetryInitDev, this, &DialogLINFrame::on_RetryInitDev);
    // A thread nobody refers to any more is released once it has ended.
    connect(thread, &QThread::finished, this, [this, thread] {
        if (thread != SchSendThread && thread != AttrSendThread) {
            AllThreads.removeAll(thread);
            thread->deleteLater();
        }
    });
    AllThreads << thread;
    return thread;
}

void DialogLINFrame::syncDevStateList()
{
    for (DEV_STATE &d : DevStateList) {
        if (d.DevHandle == CurrentDevState.DevHandle) {
            d = CurrentDevState;
            emit DevStateChanged(DevStateList);
            return;
        }
    }
}

bool DialogLINFrame::collectSchedule()
{
    SchMsgList.clear();
    SchMsgInfoList.clear();
    const int last = comboBoxSch->count() - 1;
    const int current = comboBoxSch->currentIndex();
    QList<int> tables;
    if (current == last) {
        for (int t = 0; t < last; ++t)
            tables << t;
    } else if (current >= 0) {
        tables << current;
    }
    const bool master = isMaster();
    const LIN_CONFIG config = CurrentDevState.LINConfig[LINIndex];
    QStringList impossible;
    for (int t : qAsConst(tables)) {
        if (t >= SchFrameLists.size())
            continue;
        const QList<LDFDecoder::LIN_FRAME> &frames = SchFrameLists.at(t);
        for (int i = 0; i < frames.size(); ++i) {
            const LDFDecoder::LIN_FRAME &f = frames.at(i);
            if (!f.GroupBox || !f.GroupBox->isChecked())
                continue;
            // Each box keeps the delay of its own slot.
            const float delay = SchFrameDelays.at(t).value(i);
            const uint32_t delayMs = delay > 0 ? uint32_t(delay) : 0;
            if (master) {
                const double need = config.Baudrate ? neededSlotMs(qMin<int>(f.Length, 8), config.Baudrate) : -1;
                if (need < 0 || double(delay) < need)
                    impossible << tr("%1 / %2：时隙 %3 ms，至少需要 %4 ms")
                                      .arg(SchFrameTables.at(t).value(i), f.Name)
                                      .arg(double(delay))
                                      .arg(need < 0 ? QStringLiteral("-") : QString::number(std::ceil(need)));
            }
            const LIN_EX_MSG record = LDFSignalEditor::requestRecord(f, master, config.BreakLen, ProtocolVersion,
                                                                     Nodes.MasterName, false, delayMs);
            SchMsgList << record;
            LIN_MSG_INFO info = {};
            info.Msg = record;
            info.SendCount = 1;
            info.E2EEnable = f.E2EBox && f.E2EBox->currentIndex() != 0 ? 1 : 0;
            info.E2EDID = f.DIDBox ? uint32_t(f.DIDBox->value()) : 0;
            SchMsgInfoList << info;
            qCDebug(logWindow).noquote() << "Schedule frame" << f.Name << (info.E2EEnable ? "with end-to-end protection" : "without end-to-end protection");
        }
    }
    if (!impossible.isEmpty()) {
        qCWarning(logSend).noquote() << "schedule refused:" << impossible.join(QLatin1String("; "));
        Prompter::warning(this, tr("警告"),
                          tr("调度表的时间无法实现（波特率 %1 bit/s），未执行：").arg(config.Baudrate) +
                              QLatin1Char('\n') + impossible.mid(0, 10).join(QLatin1Char('\n')));
        SchMsgList.clear();
        SchMsgInfoList.clear();
        return false;
    }
    return true;
}

bool DialogLINFrame::loadSlaveTable(const QList<LIN_EX_MSG> &records)
{
    // One record per identifier, the last one written for it, 64 at most.
    LIN_EX_MSG table[64];
    bool used[64] = {};
    QList<int> order;
    for (const LIN_EX_MSG &r : records) {
        const int id = r.PID & 0x3F;
        if (LINIndex < LIN_PORT_CHANNELS)
            CurrentDevState.LINIDTable[LINIndex][id] = r;
        if (!used[id])
            order << id;
        used[id] = true;
        table[id] = r;
    }
    if (isVirtualDevice())
        return true;
    QVector<LIN_EX_MSG> list;
    for (int id : qAsConst(order))
        list << table[id];
    const int ret = LIN_EX_SlaveSetIDMode(CurrentDevState.DevHandle, LINIndex, list.constData(), uint32_t(list.size()));
    if (ret != 0) {
        qCWarning(logAdapter) << "Setting the LIN slave ID modes failed:" << ret;
        Prompter::warning(this, tr("警告"), tr("配置从机ID模式失败！"));
        return false;
    }
    return true;
}

bool DialogLINFrame::readSlaveTable()
{
    LIN_EX_MSG table[PODLINK_LIN_IDMODE_MAX];
    const int ret = LIN_EX_SlaveReadIDMode(CurrentDevState.DevHandle, LINIndex, table);
    if (ret <= 0)
        return false;
    // Each record at its identifier, however the adapter orders them.
    for (int i = 0; i < ret && i < PODLINK_LIN_IDMODE_MAX; ++i)
        CurrentDevState.LINIDTable[LINIndex][table[i].PID & 0x3F] = table[i];
    return true;
}

void DialogLINFrame::on_pushButtonUpdate_clicked()
{
    if (!hasLDF()) {
        checkLDFLoaded();
        return;
    }
    runUpdate();
}

bool DialogLINFrame::runUpdate()
{
    if (!collectSchedule())
        return false;
    if (isMaster()) {
        if (SchSendThread)
            SchSendThread->syncData(SchMsgInfoList);
        return true;
    }
    const bool loaded = loadSlaveTable(SchMsgList);
    if (loaded && !isVirtualDevice())
        syncDevStateList();
    return true;
}

void DialogLINFrame::on_pushButtonCycleExe_clicked()
{
    if (CycleOn) {
        // Stops the run that was started, whatever the box shows now.
        stopAllSend();
        return;
    }
    if (!hasLDF()) {
        checkLDFLoaded();
        return;
    }
    if (!runUpdate())
        return; // refused: impossible timing
    if (isMaster()) {
        if (SchSendThread && SchSendThread->isFinished())
            SchSendThread->deleteLater();
        SchSendThread = newSendThread(SchMsgInfoList, -1);
        SchSendThread->start();
    } else if (!isVirtualDevice()) {
        if (!loadSlaveTable(SchMsgList))
            return;
        if (readSlaveTable())
            syncDevStateList();
    }
    CycleOn = true;
    OnceBusy = false; // a single run still going on was replaced
    RunHandle = CurrentDevState.DevHandle;
    RunChannel = LINIndex;
    pushButtonCycleExe->setText(tr("停止执行"));
    setLamp("green");
    pushButtonOnceExe->setEnabled(false);
    updateRunLock();
}

void DialogLINFrame::on_pushButtonOnceExe_clicked()
{
    if (!hasLDF()) {
        checkLDFLoaded();
        return;
    }
    pushButtonOnceExe->setEnabled(false);
    setLamp("green");
    if (!runUpdate()) {
        setLamp("gray");
        pushButtonOnceExe->setEnabled(true);
        return;
    }
    if (isMaster()) {
        if (SchMsgList.isEmpty()) {
            setLamp("gray");
            pushButtonOnceExe->setEnabled(true);
            return;
        }
        ThreadSendLINListData *previous = SchSendThread;
        SchSendThread = newSendThread(sendOnceList(SchMsgList), 1);
        if (previous && previous->isFinished()) {
            AllThreads.removeAll(previous);
            previous->deleteLater();
        }
        // The run ends on its own; the dialog stays responsive meanwhile.
        OnceBusy = true;
        updateRunLock();
        ThreadSendLINListData *run = SchSendThread;
        connect(run, &QThread::finished, this, [this, run] {
            if (SchSendThread != run)
                return; // stopped, or replaced by a cyclic run
            OnceBusy = false;
            if (!CycleOn)
                setIdle();
        });
        run->start();
        return;
    }
    if (!isVirtualDevice()) {
        loadSlaveTable(SchMsgList);
        if (readSlaveTable())
            syncDevStateList();
    }
    setLamp("gray");
    pushButtonOnceExe->setEnabled(true);
}

void DialogLINFrame::onGotError(int err)
{
    qCWarning(logSend) << "LDF send thread error" << err;
    stopAllSend();
}

void DialogLINFrame::on_RetryInitDev(int DevHandle)
{
    // The dock may answer at once with a new device list, which replaces
    // DevStateList: the signal carries a copy.
    DEV_STATE device;
    if (deviceOfHandle(DevStateList, DevHandle, &device))
        emit RetryInitDev(device);
}

void DialogLINFrame::on_exeAttr(int index, QList<LDFDecoder::LIN_FRAME> frames)
{
    CurrentAttrIndex = index;
    AttrMsgList.clear();
    const bool master = isMaster();
    const LIN_CONFIG config = CurrentDevState.LINConfig[LINIndex];
    for (const LDFDecoder::LIN_FRAME &f : qAsConst(frames)) {
        if (!f.GroupBox || !f.GroupBox->isChecked())
            continue;
        AttrMsgList << LDFSignalEditor::requestRecord(f, master, config.BreakLen, ProtocolVersion, Nodes.MasterName,
                                                      true, 10);
    }
    if (!master) {
        if (loadSlaveTable(AttrMsgList) && !isVirtualDevice())
            syncDevStateList();
        return;
    }
    if (AttrMsgList.isEmpty())
        return;
    if (AttrSendThread)
        AttrSendThread->stopSend();
    ThreadSendLINListData *previous = AttrSendThread;
    AttrSendThread = newSendThread(sendOnceList(AttrMsgList), 1);
    if (previous && previous->isFinished()) {
        AllThreads.removeAll(previous);
        previous->deleteLater();
    }
    ThreadSendLINListData *run = AttrSendThread;
    connect(run, &QThread::finished, this, [this, run] {
        if (run == AttrSendThread)
            attrRunFinished();
    });
    AttrBusy = true;
    updateRunLock();
    // A cyclic schedule run pauses while the attribute frames go out: they
    // start once the schedule's thread has ended (and stopped the adapter's
    // schedule), without waiting for it here.
    if (SchSendThread && SchSendThread->isRunning() && CycleOn) {
        // Connected before the stop, so that the end cannot pass unheard.
        auto once = std::make_shared<QMetaObject::Connection>();
        const QPointer<ThreadSendLINListData> attr = run;
        *once = connect(SchSendThread, &QThread::finished, this, [this, attr, once] {
            disconnect(*once);
            if (attr && attr == AttrSendThread && AttrBusy && !attr->isRunning() && !attr->isFinished())
                attr->start();
        });
        SchSendThread->stopSend();
        SchPaused = true;
        return;
    }
    run->start();
}

void DialogLINFrame::attrRunFinished()
{
    AttrBusy = false;
    if (SchPaused && SchSendThread && CycleOn) {
        SchPaused = false;
        SchSendThread->startSend();
    }
    updateRunLock();
}
