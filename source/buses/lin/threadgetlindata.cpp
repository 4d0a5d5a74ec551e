#include "threadgetlindata.h"

#include "deviceservice.h"
#include "dialogdevicemanage.h"
#include "podlink.h"

#include <QDebug>

#include <algorithm>

namespace {
constexpr unsigned long kPassSleepMs = 50;
constexpr unsigned long kPausedChannelSleepMs = 10;
constexpr unsigned long kAfterReconnectSleepMs = 100;

int channelCount(const DEV_STATE &state)
{
    return std::clamp(int(state.LINChannelNum), 0, int(LIN_PORT_CHANNELS));
}
} // namespace

ThreadGetLINData::ThreadGetLINData(DEV_STATE DevState)
    : ReceiveThread(DevState)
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
    qDebug().noquote() << "pauseFlagStateChanged " << LINIndex << (state ? "true" : "false");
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
    qDebug() << "ThreadGetLINData Begin " << devHandle();
    DEV_STATE state = devStateSnapshot();
    for (;;) {
        takeDevState(state); // the safe point: a new device list takes effect here
        bool served = false;
        for (int ch = 0; ch < channelCount(state); ++ch) {
            if (stopRequested())
                break;
            if (!serves(state, ch))
                continue;
            if (isChannelPaused(ch)) {
                // The adapter keeps the frames meanwhile.
                msleep(kPausedChannelSleepMs);
                served = true;
                continue;
            }
            // A failed reconnect counts as though nothing had been served so
            // far in this pass.
            served = readChannel(state, ch) == ReadResult::Served;
        }
        msleep(kPassSleepMs);
        if (stopRequested() || (!served && endUnlessNewState()))
            break;
    }
}

ThreadGetLINData::ReadResult ThreadGetLINData::readChannel(DEV_STATE &state, int ch)
{
    const int h = state.DevHandle;
    const int ret = readOnce(state, ch);
    if (ret >= 0)
        return ReadResult::Served;

    qWarning().noquote() << QStringLiteral("[%1]LIN_EX_SlaveGetData ret = ").arg(uint32_t(h), 8, 16, QLatin1Char('0'))
                         << ret;
    if (!DeviceService::RetryConnectDev(h, DeviceService::DefaultRetryConnectTimeOutMs,
                                        [this] { return stopRequested(); })) {
        qWarning().noquote() << QStringLiteral("ThreadGetLINData: device %1 lost, reconnect failed")
                                    .arg(uint32_t(h), 8, 16, QLatin1Char('0'));
        emit DevConnectLost(h);
        return ReadResult::Lost;
    }
    msleep(kAfterReconnectSleepMs);
    emit RetryInitDev(h);
    // The reconnect took a while: take a newer device state before reading
    // the channel again.
    takeDevState(state);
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
    const int ret = LIN_EX_SlaveGetDataEx(state.DevHandle, uint8_t(ch), buffer.data(), kBufferRecords);
    if (ret <= 0)
        return ret;
    const int n = std::min(ret, int(kBufferRecords));
    const LIN_EX_MSG *table = state.LINIDTable[ch];
    QList<LIN_EX_MSG> list;
    list.reserve(n);
    for (int i = 0; i < n; ++i) {
        LIN_EX_MSG m = buffer[size_t(i)];
        m.ChannelKind = channelKind(m, ch, table);
        list.append(m);
    }
    emit gotNewData(devHandle(), char(ch), list);
    return ret;
}
