#include "threadgetsifdata.h"

#include "devicerecovery.h"
#include "deviceservice.h"
#include "dialogdevicemanage.h"
#include "logfile.h"
#include "podlink_sif.h"
#include "sifrecord.h"

#include <QDebug>

#include <algorithm>

namespace {
constexpr unsigned long kAfterReconnectSleepMs = 100;

int channelCount(const DEV_STATE &state)
{
    return std::clamp(int(state.SIFChannelNum), 0, int(LIN_PORT_CHANNELS));
}
} // namespace

ThreadGetSifData::ThreadGetSifData(DEV_STATE DevState, QObject *parent)
    : ReceiveThread(DevState, parent)
    , buffer(kBufferRecords)
{
}

ThreadGetSifData::~ThreadGetSifData()
{
    // The loop uses this object's buffer: it must have ended before it goes.
    stopGetData();
    wait();
}

bool ThreadGetSifData::serves(const DEV_STATE &state, int ch)
{
    return ch >= 0 && ch < channelCount(state) && state.LINChStarted[ch] && state.LINChBusType[ch] == BUS_SIF;
}

void ThreadGetSifData::run()
{
    qCDebug(logReceive) << "ThreadGetSifData Begin " << devHandle();
    DEV_STATE state = devStateSnapshot();
    for (;;) {
        takeDevState(state); // a new device list takes effect here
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
                continue; // the demonstration device has no adapter
            // A failed reconnect counts as though nothing had been served so
            // far in this pass.
            served = readChannel(state, ch) == ReadResult::Served;
        }
        // Quiet passes back off; a stop or a new state ends the pause.
        pauseAfterPass(kPassSleepMs);
        if (stopRequested() || (!served && mayEnd()))
            break;
    }
    qCDebug(logReceive) << "ThreadGetSifData End " << devHandle();
}

ThreadGetSifData::ReadResult ThreadGetSifData::readChannel(DEV_STATE &state, int ch)
{
    const int h = state.DevHandle;
    const int ret = readOnce(state, ch);
    if (ret >= 0)
        return ReadResult::Served;

    qWarning().noquote() << QStringLiteral("[%1]SIF_GetMsg ret = ").arg(uint32_t(h), 8, 16, QLatin1Char('0')) << ret;
    const DeviceRecovery::Outcome back = DeviceRecovery::reconnect(h, DeviceService::DefaultRetryConnectTimeOutMs,
                                                                   [this] { return stopRequested(); });
    if (!back.answered) {
        // A stop asked meanwhile is no loss.
        if (stopRequested())
            return ReadResult::Lost;
        qWarning().noquote() << QStringLiteral("ThreadGetSifData: device %1 lost, reconnect failed")
                                    .arg(uint32_t(h), 8, 16, QLatin1Char('0'));
        emit DevConnectLost(h);
        return ReadResult::Lost;
    }
    // Of the threads that noticed the loss, one asks for the channels.
    if (back.askInit) {
        msleep(kAfterReconnectSleepMs);
        emit RetryInitDev(h);
        qCDebug(logAdapter) << "RetryInitDev ret=" << ret;
    }
    takeDevState(state);
    if (!serves(state, ch) || stopRequested())
        return ReadResult::Served;
    // One more read in this visit; should it fail too (the channels are being
    // initialised again), the next pass tries again.
    readOnce(state, ch);
    return ReadResult::Served;
}

int ThreadGetSifData::readOnce(const DEV_STATE &state, int ch)
{
    // The buffer's whole room is offered; the library writes no more.
    const int ret = SIF_GetMsg(state.DevHandle, uint8_t(ch), buffer.data(), kBufferRecords);
    countPassRecords(ret, kBufferRecords);
    if (ret <= 0)
        return ret;
    const int n = std::min(ret, int(kBufferRecords));
    QList<SIF_MSG> list;
    list.reserve(n);
    for (int i = 0; i < n; ++i) {
        SIF_MSG m = buffer[size_t(i)];
        SifRecord::markChannel(m, ch);
        list.append(m);
    }
    emit gotNewData(devHandle(), char(ch), list);
    return ret;
}
