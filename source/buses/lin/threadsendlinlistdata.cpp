#include "threadsendlinlistdata.h"

#include "deviceservice.h"
#include "linsendcore.h"
#include "logfile.h"
#include "podlink.h"

#include <QDebug>
#include <QMutexLocker>

#include <algorithm>
#include <cstring>

namespace {

constexpr qint64 kPollUs = 50000;        // poll step while a batch runs
constexpr qint64 kLatePollUs = 1000;     // poll step once the batch is due
constexpr qint64 kPollMarginUs = 300;    // after a frame's expected end
constexpr qint64 kEmptyStepUs = 10000;   // an empty list's progress step
constexpr qint64 kReconnectPauseUs = 100000;
constexpr int kDrainReads = 16;
constexpr int kLockStepMs = 10;

} // namespace

ThreadSendLINListData::ThreadSendLINListData(DEV_STATE DevState, char LINIndex, LIN_CONFIG LINConfig,
                                             QList<LIN_MSG_INFO> MsgList, int SendTimes, QMutex *callerLock)
    : MsgList(std::move(MsgList))
    , DevState(std::move(DevState))
    , LINIndex(uint8_t(LINIndex))
    , SendTimes(SendTimes)
    , callerLock(callerLock)
{
    Q_UNUSED(LINConfig)
    connect(this, &QThread::finished, this, &ThreadSendLINListData::onFinished);
}

ThreadSendLINListData::~ThreadSendLINListData()
{
    restartPending = false;
    runFlag = false;
    waker.wake();
    wait();
}

uint32_t ThreadSendLINListData::frameTimeMs(const LIN_EX_MSG &entry, uint32_t baudrate)
{
    return LinSend::getFrameTime(entry, baudrate);
}

void ThreadSendLINListData::startSend()
{
    if (isRunning()) {
        // Restart once the running job has ended; the GUI thread never waits.
        restartPending = true;
        runFlag = false;
        waker.wake();
        return;
    }
    runFlag = true;
    waker.reset();
    start();
}

void ThreadSendLINListData::onFinished()
{
    if (restartPending.exchange(false)) {
        runFlag = true;
        waker.reset();
        start();
        return;
    }
    if (!endReported) {
        // A restart was asked for and taken back while the job ended.
        endReported = true;
        emit dataSendEnd(SendedMsgNum, int(elapsedMs()));
    }
}

void ThreadSendLINListData::stopSend()
{
    restartPending = false;
    runFlag = false;
    waker.wake();
}

void ThreadSendLINListData::syncData(QList<LIN_MSG_INFO> list)
{
    {
        QMutexLocker lock(&mutex);
        MsgList = std::move(list);
        qCDebug(logSend) << "LIN send list updated:" << MsgList.size() << "frames";
    }
    updateData = true;
}

void ThreadSendLINListData::setDevChannel(DEV_STATE state, int index)
{
    QMutexLocker lock(&mutex);
    DevState = std::move(state);
    LINIndex = index;
}

void ThreadSendLINListData::setSendTimes(int times)
{
    SendTimes = times;
    updateData = true;
}

void ThreadSendLINListData::setSendTime(quint64 ms)
{
    CtrSendTimeMs = ms;
}

uint64_t ThreadSendLINListData::elapsedMs() const
{
    return uint64_t(std::max<qint64>(0, sendClock().nowUs() - sendTimerStartUs) / 1000);
}

bool ThreadSendLINListData::limitPassed() const
{
    const uint64_t limit = CtrSendTimeMs;
    return limit != LinListPlan::kNoLimit && elapsedMs() > limit;
}

void ThreadSendLINListData::sleepUntil(qint64 us)
{
    sendClock().sleepUntil(us, waker);
}

bool ThreadSendLINListData::lockChannel()
{
    if (!callerLock)
        return runFlag;
    while (runFlag) {
        if (callerLock->tryLock(kLockStepMs))
            return true;
    }
    return false;
}

void ThreadSendLINListData::unlockChannel()
{
    if (callerLock)
        callerLock->unlock();
}

bool ThreadSendLINListData::recover(int result)
{
    if (result != PODLINK_ERR_HANDLE && result != PODLINK_ERR_IO) {
        // Refused, not lost: pause before the next try instead of spinning.
        sleepUntil(sendClock().nowUs() + kPollUs);
        return true;
    }
    if (DeviceService::RetryConnectDev(pass.handle, DeviceService::DefaultRetryConnectTimeOutMs,
                                       [this] { return !runFlag.load(); })) {
        qCWarning(logAdapter) << "LIN list send: the adapter reconnected";
        sleepUntil(sendClock().nowUs() + kReconnectPauseUs);
        emit RetryInitDev(pass.handle);
        return true;
    }
    qCWarning(logAdapter) << "LIN list send: the adapter did not reconnect, sending stops";
    runFlag = false;
    emit gotError(ErrDeviceLost);
    return false;
}

ThreadSendLINListData::Pass ThreadSendLINListData::takePass()
{
    QMutexLocker lock(&mutex);
    Pass p;
    p.handle = DevState.DevHandle;
    p.channel = uint8_t(LINIndex);
    if (LINIndex >= 0 && LINIndex < LIN_PORT_CHANNELS) {
        p.config = DevState.LINConfig[LINIndex];
        p.startMs = DevState.LINStartTime[LINIndex];
        p.e2eFile = DevState.LINE2EFileName[LINIndex];
    }
    p.virtualDevice = LinSend::isVirtualHandle(p.handle);
    return p;
}

void ThreadSendLINListData::handOn(int ret, QList<LIN_EX_MSG> &frames)
{
    if (!pass.virtualDevice)
        LinSend::keepTimeLine(frames, pass.handle, pass.channel, pass.startMs);
    const int t = int(elapsedMs());
    emit dataSended(ret, t, pass.handle, char(pass.channel), frames);
    emit dataSended(pass.handle, char(pass.channel), frames);
    emit currentProgress(SendedMsgNum);
    emit currentTimeProgress(t);
    frames.clear();
}

void ThreadSendLINListData::run()
{
    qCDebug(logSend) << "Start ThreadSendLINListData";
    bool empty;
    {
        QMutexLocker lock(&mutex);
        qCDebug(logSend) << "LIN list send starts with" << MsgList.size() << "frames";
        empty = MsgList.isEmpty();
    }
    qCDebug(logSend) << "LIN list send repeats" << SendTimes.load() << "times";
    setPriority(QThread::TimeCriticalPriority);
    endReported = false;
    SendedMsgNum = 0;
    // The run starts with the list and counts it has now: changes made
    // before the start are no reason to end an empty list's wait.
    updateData = false;
    sendTimerStartUs = sendClock().nowUs();
    pass = takePass();

    if (empty) {
        waitEmpty();
        bool filled;
        {
            QMutexLocker lock(&mutex);
            filled = !MsgList.isEmpty();
        }
        if (filled && runFlag && !limitPassed())
            SendMsg();
    } else {
        SendMsg();
    }
    if (restartPending)
        return; // the restarted run reports the end
    uint64_t t = elapsedMs();
    const uint64_t limit = CtrSendTimeMs;
    emit currentTimeProgress(int(limit != LinListPlan::kNoLimit ? std::min(t, limit) : t));
    endReported = true;
    emit dataSendEnd(SendedMsgNum, int(t));
}

void ThreadSendLINListData::waitEmpty()
{
    // An empty list waits (for the limit, a stop or a new list), reporting
    // the elapsed time every 10 ms.
    SendClock &clock = sendClock();
    qint64 next = sendTimerStartUs;
    while (runFlag && !limitPassed() && !updateData) {
        next += kEmptyStepUs;
        sleepUntil(next);
        emit currentTimeProgress(int(elapsedMs()));
        if (clock.nowUs() > next + 10 * kEmptyStepUs)
            next = clock.nowUs(); // a long stall (virtual clock jump): no burst of reports
    }
}

void ThreadSendLINListData::SendMsg()
{
    pass = takePass();
    // No library set: no E2E, nothing to say. A library that cannot be used
    // is said once, not at every pass or restart.
    QString problem;
    const E2EPlugin::CalculateFn e2e = E2EPlugin::resolve(pass.e2eFile, &problem);
    if (!e2e && !problem.isEmpty() && pass.e2eFile != e2eReported) {
        e2eReported = pass.e2eFile;
        const QString text = tr("%1，发送的帧不做E2E保护。").arg(problem);
        qCWarning(logSend).noquote() << "LIN list send:" << text;
        emit e2eUnavailable(text);
    }
    std::vector<uint32_t> cells;
    {
        QMutexLocker lock(&mutex);
        cells.reserve(size_t(MsgList.size()));
        for (const LIN_MSG_INFO &e : qAsConst(MsgList))
            cells.push_back(uint32_t(e.E2EState));
    }
    sendTimerStartUs = sendClock().nowUs();

    LinListPlan::Hooks hooks;
    hooks.entryAt = [this](int pos, LIN_MSG_INFO *e) {
        QMutexLocker lock(&mutex);
        if (pos < 0 || pos >= MsgList.size())
            return false;
        *e = MsgList.at(pos);
        return true;
    };
    hooks.writeBack = [this](int pos, const LIN_MSG_INFO &e) {
        QMutexLocker lock(&mutex);
        if (pos >= 0 && pos < MsgList.size())
            MsgList[pos] = e;
    };
    hooks.running = [this] { return runFlag.load(); };
    hooks.sendTimes = [this] { return SendTimes.load(); };
    hooks.limitMs = [this] { return CtrSendTimeMs.load(); };
    hooks.elapsedMs = [this] { return elapsedMs(); };
    hooks.sendBatch = [this](const LIN_EX_MSG *items, int n) {
        if (pass.virtualDevice) {
            sendLinMsgVirtual(items, n);
            return;
        }
        if (!lockChannel())
            return;
        sendLinMsg(items, n);
        unlockChannel();
    };
    hooks.idle = [this] {
        SendClock &clock = sendClock();
        while (runFlag && !updateData && !limitPassed())
            sleepUntil(clock.nowUs() + kEmptyStepUs);
    };

    for (;;) {
        qCDebug(logSend) << "LIN list pass begins," << SendTimes.load() << "repetitions left";
        updateData = false;
        pass = takePass();
        if (!LinSend::usableBitrate(pass.config.Baudrate)) {
            qCWarning(logSend) << "ThreadSendLINListData: LIN channel" << pass.channel + 1 << "has no bit rate; nothing sent";
            emit gotError(ErrNoBitrate);
            break;
        }
        if (!pass.virtualDevice && lockChannel()) {
            LIN_EX_Init(pass.handle, pass.channel, pass.config.Baudrate, pass.config.MasterMode);
            LIN_EX_SetVbatOut(pass.handle, pass.channel, pass.config.VbatOut);
            unlockChannel();
        }
        QList<LIN_MSG_INFO> list;
        {
            QMutexLocker lock(&mutex);
            list = MsgList;
        }
        const int32_t times = SendTimes;
        LinListPlan::Planner planner(hooks, pass.config.Baudrate, e2e, &cells);
        LinListPlan::PassResult res;
        bool computedRuns = false;
        bool hardware = false;
        if (e2e) {
            res = planner.withE2E();
        } else if (times >= 1) {
            res = planner.plain();
        } else if (!pass.virtualDevice && LinListPlan::hardwareEligible(list, times, false)) {
            hardware = true;
            const QVector<LIN_EX_MSG> items = LinListPlan::hardwareItems(list);
            if (items.isEmpty()) {
                hooks.idle(); // nothing to send: wait for a stop, a new list or the limit
            } else {
                const int32_t runTimes = LinListPlan::hardwareRunCount(items, pass.config.Baudrate,
                                                                       CtrSendTimeMs.load(), &computedRuns);
                if (lockChannel()) {
                    hardSendLinMsg(items.constData(), items.size(), runTimes);
                    unlockChannel();
                }
            }
        } else if (times < 0) {
            res = planner.plain();
        } else {
            break; // SendTimes 0 and a list the hardware schedule cannot take: nothing is sent
        }
        if (!hardware)
            qCDebug(logSend).nospace() << "LIN list pass ended (" << (runFlag ? "running" : "stopped")
                                       << ", time limit 0x" << QString::number(CtrSendTimeMs.load(), 16).toUpper()
                                       << (updateData ? ", list changed)" : ")");
        if (computedRuns || !runFlag || res.timeReached)
            break;
        if (CtrSendTimeMs.load() != LinListPlan::kNoLimit && !limitPassed())
            continue;
        if (updateData)
            continue;
        break;
    }
    if (!pass.virtualDevice) {
        qCDebug(logSend).nospace() << "LIN list send ends (" << (runFlag ? "running" : "stopped")
                                   << ", time limit 0x" << QString::number(CtrSendTimeMs.load(), 16).toUpper()
                                   << (updateData ? ", list changed)" : ")");
        LIN_EX_MasterStopSch(pass.handle, pass.channel);
    }
}

bool ThreadSendLINListData::sendLinMsg(const LIN_EX_MSG *items, int n)
{
    SendClock &clock = sendClock();
    const uint32_t baud = pass.config.Baudrate;
    const int h = pass.handle;
    const uint8_t ch = pass.channel;
    const qint64 needSendUs = qint64(uint32_t(LinSend::getNeedSendTime(items, n, baud) + 50)) * 1000;
    const qint64 maxFrameUs = qint64(LinSend::getMaxFrameTime(items, n, baud) + 50) * 1000;
    int allMsgNum = 0;
    // Host timing: when the last frame has ended and when the last slot ends,
    // by the frames' nominal bus times.
    qint64 at = 0;
    qint64 lastEndUs = 0;
    for (int i = 0; i < n; ++i) {
        const qint64 ft = LinSend::nominalFrameUs(items[i], baud);
        const qint64 slot = std::max<qint64>(qint64(items[i].Timestamp) * 1000, ft);
        for (int r = 0; r < items[i].ChannelKind; ++r) {
            lastEndUs = at + ft;
            at += slot;
        }
        allMsgNum += items[i].ChannelKind;
    }
    const qint64 slotsEndUs = at;

    int r = LIN_EX_MasterStopSch(h, ch);
    if (r != 0) {
        qCWarning(logAdapter) << "Stopping the LIN schedule failed:" << r;
        recover(r);
        return false;
    }
    for (int i = 0; i < kDrainReads; ++i) {
        r = LIN_EX_SlaveGetDataEx(h, ch, rxBuf, kRxRecords);
        if (r < 0) {
            qCWarning(logAdapter) << "Reading the LIN frames failed:" << r;
            recover(r);
            return false;
        }
        if (r < kRxRecords)
            break;
    }
    r = LIN_EX_MasterSetSchRunTimes(h, ch, 1);
    if (r != 0) {
        qCWarning(logAdapter) << "Setting the LIN schedule run count failed:" << r;
        recover(r);
        return false;
    }
    const qint64 batchStart = clock.nowUs();
    r = LIN_EX_MasterStartSch(h, ch, items, uint32_t(n));
    if (r != 0) {
        qCWarning(logAdapter) << "Starting the LIN schedule failed:" << r;
        recover(r);
        return false;
    }
    qint64 frameTimer = clock.nowUs();

    int keptCall = 0;
    bool allIn = false;
    QList<LIN_EX_MSG> frames;
    for (;;) {
        const qint64 now = clock.nowUs();
        qint64 due = batchStart + lastEndUs + kPollMarginUs;
        due = due > now ? std::min(due, now + kPollUs) : now + kLatePollUs;
        sleepUntil(due);
        const int got = LIN_EX_SlaveGetDataEx(h, ch, rxBuf, kRxRecords);
        if (got < 0) {
            qCWarning(logAdapter) << "Reading the LIN frames failed:" << got;
            if (!recover(PODLINK_ERR_IO))
                break;
        } else if (got > 0) {
            const int kept = LinSend::attribute(rxBuf, got, items, n, ch, &frames);
            SendedMsgNum += kept;
            keptCall += kept;
            frameTimer = clock.nowUs();
            handOn(got, frames);
            if (keptCall >= allMsgNum) {
                allIn = true;
                break;
            }
        } else {
            LIN_EX_MSG current;
            if (LIN_EX_MasterReadSch(h, ch, &current) <= 0) {
                qCWarning(logAdapter) << "The LIN schedule stopped before all frames were sent";
                return false;
            }
        }
        const qint64 t = clock.nowUs();
        if (got >= 0 && t - frameTimer > maxFrameUs && t - batchStart > needSendUs) {
            qCDebug(logSend) << "send msg time out";
            break;
        }
        if (!runFlag || limitPassed())
            break;
    }
    // Final drain.
    const int got = LIN_EX_SlaveGetDataEx(h, ch, rxBuf, kRxRecords);
    if (got > 0) {
        const int kept = LinSend::attribute(rxBuf, got, items, n, ch, &frames);
        SendedMsgNum += kept;
        keptCall += kept;
        if (kept > 0)
            handOn(kept, frames);
    }
    // The next batch starts when the last slot has ended.
    if (allIn && runFlag)
        sleepUntil(batchStart + slotsEndUs);
    return true;
}

bool ThreadSendLINListData::sendLinMsgVirtual(const LIN_EX_MSG *items, int n)
{
    SendClock &clock = sendClock();
    const qint64 start = clock.nowUs();
    // Time since the channel's start when the batch begins.
    const int64_t base = std::max<int64_t>(0, clock.epochUs() / 1000 - pass.startMs);
    uint64_t sum = 0;
    int count = 0;
    QList<LIN_EX_MSG> waiting;
    for (int i = 0; i < n && runFlag; ++i) {
        for (int r = 0; r < items[i].ChannelKind && runFlag && !limitPassed(); ++r) {
            sum += items[i].Timestamp;
            waiting << LinSend::demoListFrame(items[i], uint64_t(base) + sum, pass.channel);
            ++SendedMsgNum;
            ++count;
            sleepUntil(start + qint64(sum) * 1000);
            if (waiting.size() > 4)
                handOn(waiting.size(), waiting);
        }
    }
    if (!waiting.isEmpty())
        handOn(waiting.size(), waiting);
    return true;
}

bool ThreadSendLINListData::hardSendLinMsg(const LIN_EX_MSG *items, int n, int32_t runTimes)
{
    SendClock &clock = sendClock();
    const int h = pass.handle;
    const uint8_t ch = pass.channel;
    qCDebug(logSend) << "LIN schedule loaded with" << n << "frames";
    int r = LIN_EX_MasterStopSch(h, ch);
    if (r != 0) {
        qCWarning(logAdapter) << "Stopping the LIN schedule failed:" << r;
        recover(r);
        return false;
    }
    r = LIN_EX_SlaveGetDataEx(h, ch, rxBuf, kRxRecords);
    if (r < 0) {
        qCWarning(logAdapter) << "Reading the LIN frames failed:" << r;
        recover(r);
        return false;
    }
    r = LIN_EX_MasterSetSchRunTimes(h, ch, runTimes);
    if (r != 0) {
        qCWarning(logAdapter) << "Setting the LIN schedule run count failed:" << r;
        recover(r);
        return false;
    }
    r = LIN_EX_MasterStartSch(h, ch, items, uint32_t(n));
    if (r != 0) {
        qCWarning(logAdapter) << "Starting the LIN schedule failed:" << r;
        recover(r);
        return false;
    }
    QList<LIN_EX_MSG> frames;
    for (;;) {
        sleepUntil(clock.nowUs() + kPollUs);
        const int got = LIN_EX_SlaveGetDataEx(h, ch, rxBuf, kRxRecords);
        if (got < 0) {
            qCWarning(logAdapter) << "Reading the LIN frames failed:" << got;
            if (!recover(PODLINK_ERR_IO))
                return false;
        } else if (got > 0) {
            SendedMsgNum += LinSend::attribute(rxBuf, got, items, n, ch, &frames);
            handOn(got, frames);
        } else {
            LIN_EX_MSG current;
            if (LIN_EX_MasterReadSch(h, ch, &current) <= 0) {
                updateData = true;
                qCWarning(logAdapter) << "The LIN schedule stopped before all frames were sent";
                return false;
            }
            if (LIN_EX_MasterGetSchState(h, ch) <= 0) {
                updateData = true;
                return false;
            }
        }
        if (!runFlag || updateData || limitPassed()) {
            LIN_EX_MasterStopSch(h, ch);
            return true;
        }
    }
}
