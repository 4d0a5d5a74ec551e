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

int channelCount(const DEV_STATE &state)
{
    return std::clamp(int(state.SIFChannelNum), 0, int(LIN_PORT_CHANNELS));
}
} // namespace

ThreadGetSifData::ThreadGetSifData(DEV_STATE DevState, QObject *parent)
    : DeviceReceiveThread(DevState, parent)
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
    qCDebug(logReceive) << "SIF reception started on device" << devHandle();
    DEV_STATE state = devStateSnapshot();
    refreshLinPortShifts(state, true);
    for (;;) {
        // A new device list takes effect here.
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
    qCDebug(logReceive) << "SIF reception ended on device" << devHandle();
}

ThreadGetSifData::ReadResult ThreadGetSifData::readChannel(DEV_STATE &state, int ch)
{
    const int h = state.DevHandle;
    const int ret = readOnce(state, ch);
    if (ret >= 0)
        return ReadResult::Served;

    if (recoverAfterFailedRead(h, "SIF_GetMsg", ret) == Recovery::Lost)
        return ReadResult::Lost;
    // The reconnect took a while: take a newer device state before reading
    // the channel again.
    refreshLinPortShifts(state, takeDevState(state));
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
    const quint64 begun = readBegins();
    const int ret = SIF_GetMsg(state.DevHandle, uint8_t(ch), buffer.data(), kBufferRecords);
    countPassRecords(ret, kBufferRecords);
    if (ret <= 0)
        return ret;
    readEnded(begun, state);
    // SIF stamps count ms.
    const quint64 shift = quint64(linPortShiftMs(ch));
    const int n = std::min(ret, int(kBufferRecords));
    QList<SIF_MSG> list;
    list.reserve(n);
    for (int i = 0; i < n; ++i) {
        SIF_MSG m = buffer[size_t(i)];
        SifRecord::markChannel(m, ch);
        if (shift) {
            const quint64 t = (quint64(m.TimeStampHigh) << 32 | m.TimeStamp) + shift;
            m.TimeStamp = uint32_t(t);
            m.TimeStampHigh = uint8_t(t >> 32);
        }
        list.append(m);
    }
    emit gotNewData(devHandle(), char(ch), list);
    return ret;
}
