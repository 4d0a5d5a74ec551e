#include "threadgetlindata.h"

#include "devicerecovery.h"
#include "deviceservice.h"
#include "dialogdevicemanage.h"
#include "logfile.h"
#include "podlink.h"

#include <QDebug>

#include <algorithm>

namespace {
constexpr unsigned long kPassSleepMs = 50;

int channelCount(const DEV_STATE &state)
{
    return std::clamp(int(state.LINChannelNum), 0, int(LIN_PORT_CHANNELS));
}
} // namespace

ThreadGetLINData::ThreadGetLINData(DEV_STATE DevState)
    : DeviceReceiveThread(DevState)
    , buffer(kBufferRecords)
{
}

ThreadGetLINData::~ThreadGetLINData()
{
    // The loop uses this object's buffer: it must have ended before it goes.
    stopGetData();
    wait();
}

quint8 ThreadGetLINData::channelKind(const LIN_EX_MSG &msg, int channel, const LIN_EX_MSG *table)
{
    const unsigned kind = msg.MsgType <= 6 ? msg.MsgType : table[msg.PID & 0x3F].MsgType;
    return quint8((unsigned(channel) | (kind << 4)) & 0xFF);
}

void ThreadGetLINData::pauseFlagStateChanged(int DevHandle, int LINIndex, bool state)
{
    qCDebug(logReceive).noquote() << "LIN reception of channel" << LINIndex << (state ? "paused" : "resumed");
    if (LINIndex < 0 || LINIndex >= LIN_PORT_CHANNELS)
        return;
    ReceiveThread::pauseFlagStateChanged(DevHandle, LINIndex, state);
}

bool ThreadGetLINData::serves(const DEV_STATE &state, int ch)
{
    return state.LINChStarted[ch] && state.LINConfig[ch].MasterMode == 0 && !state.VirtualDevice
        && state.LINChBusType[ch] == BUS_LIN;
}

void ThreadGetLINData::run()
{
    qCDebug(logReceive) << "LIN reception started on device" << devHandle();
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
            if (isChannelPaused(ch)) {
                // The adapter keeps the frames meanwhile.
                served = true;
                continue;
            }
            // A failed reconnect counts as though nothing had been served so
            // far in this pass.
            served = readChannel(state, ch) == ReadResult::Served;
        }
        // Quiet passes back off; a stop or a new state ends the pause.
        pauseAfterPass(kPassSleepMs);
        if (stopRequested() || (!served && mayEnd()))
            break;
    }
}

ThreadGetLINData::ReadResult ThreadGetLINData::readChannel(DEV_STATE &state, int ch)
{
    const int h = state.DevHandle;
    const int ret = readOnce(state, ch);
    if (ret >= 0)
        return ReadResult::Served;

    if (recoverAfterFailedRead(h, "LIN_EX_SlaveGetData", ret) == Recovery::Lost)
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

int ThreadGetLINData::readOnce(const DEV_STATE &state, int ch)
{
    // The buffer's whole room is offered; the library writes no more.
    const quint64 begun = readBegins();
    const int ret = LIN_EX_SlaveGetDataEx(state.DevHandle, uint8_t(ch), buffer.data(), kBufferRecords);
    countPassRecords(ret, kBufferRecords);
    if (ret <= 0)
        return ret;
    readEnded(begun, state);
    const qint64 shift = linPortShiftMs(ch);
    const int n = std::min(ret, int(kBufferRecords));
    const LIN_EX_MSG *table = state.LINIDTable[ch];
    QList<LIN_EX_MSG> list;
    list.reserve(n);
    for (int i = 0; i < n; ++i) {
        LIN_EX_MSG m = buffer[size_t(i)];
        m.ChannelKind = channelKind(m, ch, table);
        if (shift) {
            const quint64 t = (quint64(m.TimestampHigh) << 32 | m.Timestamp) + quint64(shift);
            m.Timestamp = uint32_t(t);
            m.TimestampHigh = uint8_t(t >> 32);
        }
        list.append(m);
    }
    emit gotNewData(devHandle(), char(ch), list);
    return ret;
}
