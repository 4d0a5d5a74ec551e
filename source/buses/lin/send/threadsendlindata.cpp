#include "threadsendlindata.h"

#include "deviceservice.h"
#include "e2eplugin.h"
#include "linsendcore.h"
#include "logfile.h"
#include "podlink.h"

#include <QDebug>
#include <QMutexLocker>

#include <algorithm>
#include <cstring>

namespace {

constexpr qint64 kReconnectPauseUs = 100000;
constexpr qint64 kPollMaxUs = 50000;
constexpr qint64 kPollMinUs = 1000;
constexpr qint64 kPollMarginUs = 300;
constexpr int kDrainReads = 64;

// The run count and schedule calls, their failure texts for the log.
const char *const kRunTimesFailed = "Setting the LIN schedule run count failed:";
const char *const kStartFailed = "Starting the LIN schedule failed:";
const char *const kReadFailed = "Reading the LIN frames failed:";

} // namespace

ThreadSendLINData::ThreadSendLINData(DEV_STATE devState, char LINIndex, LIN_CONFIG linConfig,
                                     LIN_SEND_MSG_INFO sendMsgInfo)
    : DevState(std::move(devState))
    , LINIndex(uint8_t(LINIndex))
    , LINConfig(linConfig)
    , SendMsgInfo(std::move(sendMsgInfo))
    , DevHandle(DevState.DevHandle)
{
}

ThreadSendLINData::~ThreadSendLINData()
{
    stopSend();
    wait();
}

void ThreadSendLINData::stopSend()
{
    runFlag = false;
    waker.wake();
}

void ThreadSendLINData::on_DevStateChanged(QList<DEV_STATE> DevStateList)
{
    for (const DEV_STATE &d : qAsConst(DevStateList)) {
        if (d.DevHandle != DevHandle)
            continue;
        QMutexLocker lock(&devMutex);
        DevState = d;
        devReinitialised = true;
        qCDebug(logSend) << "Retry Init Device Success!";
    }
}

int ThreadSendLINData::elapsedMs() const
{
    return int((sendClock().nowUs() - runStartUs) / 1000);
}

void ThreadSendLINData::sleepUs(qint64 us)
{
    if (us > 0 && runFlag)
        sendClock().sleepUntil(sendClock().nowUs() + us, waker);
}

bool ThreadSendLINData::reconnect()
{
    if (!DeviceService::RetryConnectDev(DevHandle, DeviceService::DefaultRetryConnectTimeOutMs,
                                         [this] { return !runFlag.load(); })) {
        qCWarning(logAdapter) << "LIN send: the adapter did not reconnect, sending stops";
        runFlag = false;
        emit gotError(ErrDeviceLost);
        return false;
    }
    sendClock().sleepUntil(sendClock().nowUs() + kReconnectPauseUs, waker);
    emit RetryInitDev(DevHandle);
    return true;
}

void ThreadSendLINData::protect(LIN_EX_MSG &frame)
{
    auto fn = reinterpret_cast<E2EPlugin::CalculateFn>(e2eFn);
    if (!fn)
        return;
    const uint32_t len = std::min<uint32_t>(frame.DataLen, 8);
    fn(frame.PID, SendMsgInfo.DID, &e2eState, frame.Data, len, frame.Data, 8);
}

void ThreadSendLINData::stepCounters()
{
    if (SendMsgInfo.IDIncrease)
        curId = uint8_t((curId + 1) & 0x3F);
    if (!counterActive)
        return;
    // A little-endian counter of DataIncreaseBytes bytes that never runs past
    // data byte 7 (a carry out of byte 7 is dropped).
    uint32_t i = counterFirst;
    uint32_t counted = 1;
    ++curData[i];
    while (curData[i] == 0 && counted < SendMsgInfo.DataIncreaseBytes && i < 7) {
        ++i;
        ++counted;
        ++curData[i];
    }
}

int ThreadSendLINData::buildBatch(LIN_EX_MSG *batch, int count, qint64 *slotsUs)
{
    qint64 total = 0;
    for (int k = 0; k < count; ++k) {
        if (!runFlag)
            return 0; // a batch cut short by a stop is not handed over
        LIN_EX_MSG f = SendMsgInfo.Msg;
        f.PID = curId;
        f.DataLen = curDataLen;
        std::memcpy(f.Data, curData, sizeof f.Data);
        const uint32_t slot = LinSend::slotTimeMs(f, LINConfig);
        f.Timestamp = slot;
        f.TimestampHigh = LINConfig.BreakLen;
        f.ChannelKind = 1;
        // Host timing follows what the bus takes: the slot, or the frame's
        // nominal bus time when that is longer.
        total += std::max<qint64>(qint64(slot) * 1000, LinSend::nominalFrameUs(f, LINConfig.Baudrate));
        if (f.MsgType == 2 || f.MsgType == 5)
            curDataLen = 32;
        protect(f);
        stepCounters();
        batch[k] = f;
    }
    *slotsUs = total;
    return count;
}

void ThreadSendLINData::report(int ret, QList<LIN_EX_MSG> &frames)
{
    if (!LinSend::isVirtualHandle(DevHandle)) {
        int64_t startMs;
        {
            QMutexLocker lock(&devMutex);
            startMs = LINIndex < LIN_PORT_CHANNELS ? DevState.LINStartTime[LINIndex] : 0;
        }
        LinSend::keepTimeLine(frames, DevHandle, LINIndex, startMs);
    }
    progress += frames.size();
    emit currentProgress(progress);
    emit dataSended(ret, elapsedMs(), DevHandle, char(LINIndex), frames);
}

bool ThreadSendLINData::sendBatch(LIN_EX_MSG *batch, int n)
{
    SendClock &clock = sendClock();
    // Expected end of every frame from the batch's start (nominal bus times).
    qint64 ends[kBatchFrames];
    qint64 at = 0;
    uint64_t budgetMs = 1000;
    for (int k = 0; k < n; ++k) {
        const qint64 ft = LinSend::nominalFrameUs(batch[k], LINConfig.Baudrate);
        ends[k] = at + ft;
        at += std::max<qint64>(qint64(batch[k].Timestamp) * 1000, ft);
        budgetMs += batch[k].Timestamp;
    }
    const qint64 slotsUs = at;
    batch[n - 1].Timestamp = 0; // the last slot is the host's wait

    DEV_LockChannel(DevHandle, LINIndex);
    qint64 batchStart = clock.nowUs();
    for (;;) {
        int r = LIN_EX_MasterSetSchRunTimes(DevHandle, LINIndex, 1);
        if (r < 0) {
            qCWarning(logAdapter) << kRunTimesFailed << r;
            if (reconnect())
                continue;
            runFlag = false;
        }
        batchStart = clock.nowUs();
        r = LIN_EX_MasterStartSch(DevHandle, LINIndex, batch, uint32_t(n));
        if (r < 0) {
            qCWarning(logAdapter) << kStartFailed << r;
            if (runFlag && reconnect())
                continue;
            runFlag = false;
        }
        break;
    }

    // The batch is complete when all its frames came back (a frame of
    // another master cannot cut the read-back short).
    int received = 0;
    int kept = 0;
    do {
        const int next = std::min(kept, n - 1);
        const qint64 now = clock.nowUs();
        qint64 due = batchStart + ends[next] + kPollMarginUs;
        due = std::min(std::max(due, now + kPollMinUs), now + kPollMaxUs);
        clock.sleepUntil(due, waker);
        const int room = kReadBackRecords - received;
        if (room <= 0)
            break;
        const int got = LIN_EX_SlaveGetDataEx(DevHandle, LINIndex, readBack + received, room);
        if (got < 0) {
            qCWarning(logAdapter) << kReadFailed << got;
            if (!reconnect()) {
                runFlag = false;
                break;
            }
            continue;
        }
        if (got > 0) {
            QList<LIN_EX_MSG> frames;
            kept += LinSend::attribute(readBack + received, got, batch, n, LINIndex, &frames);
            received += got;
            report(received, frames);
        }
    } while (clock.nowUs() - batchStart < qint64(budgetMs) * 1000 && kept < n && runFlag);
    DEV_UnlockChannel(DevHandle, LINIndex);

    // The next batch starts when the last frame's slot has ended.
    if (runFlag)
        clock.sleepUntil(batchStart + slotsUs, waker);
    return runFlag;
}

void ThreadSendLINData::sendBatchVirtual(LIN_EX_MSG *batch, int n)
{
    SendClock &clock = sendClock();
    int64_t startMs;
    {
        QMutexLocker lock(&devMutex);
        startMs = LINIndex < LIN_PORT_CHANNELS ? DevState.LINStartTime[LINIndex] : 0;
    }
    const qint64 batchStart = clock.nowUs();
    qint64 at = 0;
    for (int k = 0; k < n && runFlag; ++k) {
        at += qint64(k + 1 < n ? batch[k].Timestamp : 0) * 1000;
        clock.sleepUntil(batchStart + at, waker);
        if (!runFlag)
            break;
        const qint64 t = clock.epochUs() / 1000 - startMs;
        LIN_EX_MSG answer = LinSend::demoAnswer(batch[k], uint64_t(std::max<qint64>(t, 0)));
        QList<LIN_EX_MSG> frames;
        LinSend::attribute(&answer, 1, batch, n, LINIndex, &frames);
        report(k + 1, frames);
    }
    if (runFlag)
        clock.sleepUntil(batchStart + at + qint64(batch[n - 1].Timestamp) * 1000, waker);
}

void ThreadSendLINData::run()
{
    qCDebug(logSend) << "LIN send starts, interval" << SendMsgInfo.SendIntervalTimeMs << "ms";
    setPriority(QThread::TimeCriticalPriority);
    SendClock &clock = sendClock();
    runStartUs = clock.nowUs();
    progress = 0;
    const bool virt = LinSend::isVirtualHandle(DevHandle);

    QString e2eFile;
    {
        QMutexLocker lock(&devMutex);
        if (LINIndex < LIN_PORT_CHANNELS)
            e2eFile = DevState.LINE2EFileName[LINIndex];
    }
    e2eFn = nullptr;
    if (SendMsgInfo.E2EEnable && !e2eFile.isEmpty()) {
        QString problem;
        e2eFn = reinterpret_cast<void *>(E2EPlugin::resolve(e2eFile, &problem));
        if (!e2eFn)
            qCWarning(logSend) << "The LIN E2E library cannot be used:" << problem << "- frames go out unprotected";
    }
    e2eState = SendMsgInfo.E2EState;

    const LIN_EX_MSG &t = SendMsgInfo.Msg;
    curId = t.PID;
    curDataLen = t.DataLen;
    std::memcpy(curData, t.Data, sizeof curData);
    counterActive = SendMsgInfo.DataIncrease && t.MsgType == 1 && t.DataLen >= 1;
    counterFirst = std::min<uint32_t>(SendMsgInfo.DataIncreaseStart, uint32_t(std::min<int>(t.DataLen, 8) - 1));

    if (!LinSend::usableBitrate(LINConfig.Baudrate)) {
        qCWarning(logSend) << "ThreadSendLINData: LIN channel" << LINIndex + 1 << "has no bit rate; nothing sent";
        emit gotError(ErrNoBitrate);
        emit dataSendEnd(0, 0);
        return;
    }

    if (!virt) {
        // The adapter's backlog is not ours to report.
        DEV_LockChannel(DevHandle, LINIndex);
        for (int i = 0; i < kDrainReads; ++i) {
            const int r = LIN_EX_SlaveGetDataEx(DevHandle, LINIndex, drainArea, kReadBackRecords);
            if (r < 0) {
                emit RetryInitDev(DevHandle);
                sleepUs(kReconnectPauseUs);
                break;
            }
            if (r < kReadBackRecords)
                break;
        }
        DEV_UnlockChannel(DevHandle, LINIndex);
    }
    runStartUs = clock.nowUs();

    const int32_t rounds = SendMsgInfo.SendTimes;
    LIN_EX_MSG batch[kBatchFrames];
    for (int64_t round = 0; runFlag && (rounds < 0 || round < rounds); ++round) {
        if (rounds < 0)
            progress = 0;
        int64_t left = SendMsgInfo.SendMsgNum;
        while (left > 0 && runFlag) {
            const int want = int(std::min<int64_t>(kBatchFrames, left));
            qint64 slotsUs = 0;
            const int n = buildBatch(batch, want, &slotsUs);
            if (n == 0)
                break;
            left -= n;
            if (virt)
                sendBatchVirtual(batch, n);
            else if (!sendBatch(batch, n))
                break;
        }
        if (SendMsgInfo.SendIntervalTimeMs > 0)
            sleepUs(qint64(SendMsgInfo.SendIntervalTimeMs) * 1000);
    }

    if (!virt)
        LIN_EX_MasterStopSch(DevHandle, LINIndex);
    emit dataSendEnd(progress, elapsedMs());
}
