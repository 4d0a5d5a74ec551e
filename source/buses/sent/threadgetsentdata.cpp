#include "threadgetsentdata.h"

#include "devicerecovery.h"
#include "deviceservice.h"
#include "dialogdevicemanage.h"
#include "logfile.h"
#include "podlink.h"

#include <QDebug>

#include <algorithm>
#include <atomic>

namespace {
constexpr unsigned long kPassSleepMs = 50;
std::atomic<int> retryInitIntervalMs{1000};

int channelCount(const DEV_STATE &state)
{
    return std::clamp(int(state.SENTChannelNum), 0, int(LIN_PORT_CHANNELS));
}
} // namespace

ThreadGetSentData::ThreadGetSentData(DEV_STATE DevState, QObject *parent)
    : DeviceReceiveThread(DevState, parent)
    , buffer(kBufferRecords)
{
}

ThreadGetSentData::~ThreadGetSentData()
{
    // The loop uses this object's buffer: it must have ended before it goes.
    stopGetData();
    wait();
}

void ThreadGetSentData::setRetryInitInterval(int ms)
{
    retryInitIntervalMs.store(qMax(0, ms));
}

void ThreadGetSentData::pauseFlagStateChanged(int DevHandle, int SentIndex, bool state)
{
    if (SentIndex < 0 || SentIndex >= LIN_PORT_CHANNELS)
        return;
    ReceiveThread::pauseFlagStateChanged(DevHandle, SentIndex, state);
}

bool ThreadGetSentData::serves(const DEV_STATE &state, int ch)
{
    return state.LINChStarted[ch] && state.LINChBusType[ch] == BUS_SENT;
}

void ThreadGetSentData::run()
{
    qCDebug(logReceive) << "SENT reception started on device" << devHandle();
    DEV_STATE state = devStateSnapshot();
    refreshLinPortShifts(state, true);
    for (;;) {
        // The safe point: a new device list takes effect here.
        refreshLinPortShifts(state, takeDevState(state));
        bool served = false;
        for (int ch = 0; ch < channelCount(state); ++ch) {
            if (stopRequested())
                break;
            if (!serves(state, ch))
                continue;
            served = true;
            if (isChannelPaused(ch))
                continue; // the adapter keeps the records; the end of the pause wakes the loop
            if (state.VirtualDevice)
                continue; // nothing behind it to read
            // A failed reconnect counts as though nothing had been served so
            // far in this pass.
            served = readChannel(state, ch) == ReadResult::Served;
        }
        // Quiet passes back off; a stop or a new state ends the pause.
        pauseAfterPass(kPassSleepMs);
        if (stopRequested() || (!served && mayEnd()))
            break;
    }
    qCDebug(logReceive) << "SENT reception ended on device" << devHandle();
}

void ThreadGetSentData::askRetryInit(int h)
{
    const int interval = retryInitIntervalMs.load();
    if (lastRetryInit.isValid() && lastRetryInit.elapsed() < interval) {
        qCDebug(logAdapter) << "RetryInitDev skipped: asked" << lastRetryInit.elapsed() << "ms ago";
        DeviceRecovery::initNotAsked(h);
        return;
    }
    lastRetryInit.start();
    emit RetryInitDev(h);
}

ThreadGetSentData::ReadResult ThreadGetSentData::readChannel(DEV_STATE &state, int ch)
{
    const int h = state.DevHandle;
    const int ret = readOnce(state, ch);
    if (ret >= 0)
        return ReadResult::Served;

    if (recoverAfterFailedRead(h, "SENT_GetMsg", ret) == Recovery::Lost)
        return ReadResult::Lost;
    // The reconnect took a while: take a newer device state before reading
    // the channel again.
    refreshLinPortShifts(state, takeDevState(state));
    if (!serves(state, ch) || stopRequested() || state.VirtualDevice)
        return ReadResult::Served;
    // One more read in this visit; should it fail too (the channels are
    // being initialised again), the next pass tries again.
    readOnce(state, ch);
    return ReadResult::Served;
}

int ThreadGetSentData::readOnce(const DEV_STATE &state, int ch)
{
    // The buffer's whole room is offered; the library writes no more.
    const quint64 begun = readBegins();
    const int ret = SENT_GetMsg(state.DevHandle, uint8_t(ch), buffer.data(), kBufferRecords);
    countPassRecords(ret, kBufferRecords);
    if (ret <= 0)
        return ret;
    readEnded(begun, state);
    // SENT stamps count µs.
    const quint64 shiftUs = quint64(linPortShiftMs(ch)) * 1000;
    const int n = std::min(ret, int(kBufferRecords));
    QList<SENT_MSG> list;
    list.reserve(n);
    for (int i = 0; i < n; ++i) {
        SENT_MSG m = buffer[size_t(i)];
        m.MsgType = stampChannel(m.MsgType, ch);
        if (shiftUs) {
            const quint64 t = (quint64(m.TimeStampHigh) << 32 | m.TimeStamp) + shiftUs;
            m.TimeStamp = uint32_t(t);
            m.TimeStampHigh = uint8_t(t >> 32);
        }
        list.append(m);
    }
    emit gotNewData(devHandle(), char(ch), list);
    return ret;
}
