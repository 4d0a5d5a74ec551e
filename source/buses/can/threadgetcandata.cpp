#include "threadgetcandata.h"

#include "deviceservice.h"
#include "dialogdevicemanage.h"
#include "podlink.h"

#include <QDebug>

#include <algorithm>

namespace {

// Pacing of the loop: after every pass, and for every paused channel met.
constexpr unsigned long kPassSleepMs = 20;
constexpr unsigned long kPausedChannelSleepMs = 10;
// Pause between a successful reconnect and asking for the channels again.
constexpr unsigned long kAfterReconnectSleepMs = 100;

int channelCount(const DEV_STATE &state)
{
    return std::clamp(int(state.CANChannelNum), 0, int(CAN_PORT_CHANNELS));
}

} // namespace

void ThreadGetCANData::IdFilter::set(const QList<uint32_t> &list, uint8_t rejectByte)
{
    active = !list.isEmpty();
    reject = rejectByte != 0;
    ids.assign(list.begin(), list.end());
    std::sort(ids.begin(), ids.end());
}

bool ThreadGetCANData::IdFilter::passes(uint32_t key) const
{
    if (!active)
        return true;
    const bool listed = std::binary_search(ids.begin(), ids.end(), key);
    return listed != reject;
}

uint32_t ThreadGetCANData::filterKey(const CAN_MSG &msg)
{
    return msg.ID | (uint32_t(msg.Flags & 0x01) << 30) | (uint32_t(msg.Extended & 0x01) << 31);
}

ThreadGetCANData::ThreadGetCANData(DEV_STATE DevState)
    : ReceiveThread(DevState)
    , canfdBuffer(kBufferRecords)
    , canBuffer(kBufferRecords)
{
}

ThreadGetCANData::~ThreadGetCANData()
{
    // The loop uses this object's buffers: it must have ended before they go.
    stopGetData();
    wait();
}

void ThreadGetCANData::stopCANReceive(const DEV_STATE &state, int ch)
{
    if (state.CANFDSupport)
        CANFD_StopReceive(state.DevHandle, uint8_t(ch));
    else
        CAN_StopReceive(state.DevHandle, uint8_t(ch));
}

void ThreadGetCANData::stopReception(const DEV_STATE &state)
{
    // GUI thread, from stopGetData(): every channel of the port, whatever
    // its protocol; results do not matter.
    if (state.VirtualDevice)
        return;
    const int n = channelCount(state);
    for (int ch = 0; ch < n; ++ch)
        stopCANReceive(state, ch);
}

void ThreadGetCANData::refreshState(DEV_STATE &state, bool force)
{
    if (!takeDevState(state) && !force)
        return;
    for (int ch = 0; ch < CAN_PORT_CHANNELS; ++ch)
        filters[ch].set(state.CANFilterIDList[ch], state.CANFilterReject[ch]);
    if (force || state.VirtualDevice)
        return;
    // A new device list arrived: channels stopped meanwhile stop receiving.
    const int n = channelCount(state);
    for (int ch = 0; ch < n; ++ch) {
        qDebug() << "ThreadGetCANData --> ch = " << ch << "state = " << (state.CANChStarted[ch] ? "true" : "false");
        if (!state.CANChStarted[ch])
            stopCANReceive(state, ch);
    }
}

void ThreadGetCANData::run()
{
    DEV_STATE state = devStateSnapshot();
    refreshState(state, true);

    for (;;) {
        refreshState(state, false);
        bool served = false;
        for (int ch = 0; ch < channelCount(state); ++ch) {
            // After stopGetData() the read under way completes (its batch is
            // emitted); the rest of the pass is skipped.
            if (stopRequested())
                break;
            if (!state.CANChStarted[ch])
                continue;
            const int busType = state.CANBusType[ch];
            if (!isCANPortProtocol(busType))
                continue;
            if (isChannelPaused(ch)) {
                // Frames keep queuing in the adapter meanwhile.
                msleep(kPausedChannelSleepMs);
                served = true;
                continue;
            }
            if (busType == BUS_CAN) {
                if (readCANChannel(state, ch) == ReadResult::Served)
                    served = true;
                else
                    served = false; // as though nothing had been served in this pass
                continue;
            }
            // The further protocols are read by their buses' readers; one
            // without a reader keeps the thread alive unread.
            if (const CanPortReaders::Reader *reader = CanPortReaders::reader(busType)) {
                if (!state.VirtualDevice)
                    (*reader)(*this, state, ch);
            }
            served = true;
        }
        if (stopRequested() || (!served && endUnlessNewState()))
            break;
        msleep(kPassSleepMs);
    }

    if (!state.VirtualDevice) {
        const int n = channelCount(state);
        for (int ch = 0; ch < n; ++ch) {
            if (state.CANBusType[ch] == BUS_CAN)
                stopCANReceive(state, ch);
        }
    }
}

ThreadGetCANData::ReadResult ThreadGetCANData::readCANChannel(DEV_STATE &state, int ch)
{
    // The demonstration device has nothing to read.
    if (state.VirtualDevice)
        return ReadResult::Served;

    const int h = state.DevHandle;
    const int ret = readOnce(state, ch);
    if (ret >= 0)
        return ReadResult::Served;

    if (state.CANFDSupport)
        qDebug() << "CANFD_GetMsg ret = " << ret;
    else
        qWarning().noquote() << QStringLiteral("[%1]CAN_GetMsgWithSize ret = ").arg(uint32_t(h), 8, 16, QLatin1Char('0'))
                             << ret;

    if (!DeviceService::RetryConnectDev(h, DeviceService::DefaultRetryConnectTimeOutMs,
                                        [this] { return stopRequested(); })) {
        qWarning().noquote() << QStringLiteral("ThreadGetCANData: device %1 lost, reconnect failed")
                                    .arg(uint32_t(h), 8, 16, QLatin1Char('0'));
        emit DevConnectLost(h);
        return ReadResult::Lost;
    }
    if (state.CANFDSupport)
        qDebug() << "ThreadGetCANData DialogDeviceManage::RetryConnectDev ret=true";
    msleep(kAfterReconnectSleepMs);
    emit RetryInitDev(h);

    // The reconnect took a while: take any newer device state before the
    // second read (a safe point like the top of a pass).
    refreshState(state, false);
    if (state.VirtualDevice || !state.CANChStarted[ch] || state.CANBusType[ch] != BUS_CAN || stopRequested())
        return ReadResult::Served;
    // One more read in this visit. Should it fail too (the channels are
    // being initialised again), the next pass tries again; the device is
    // not reconnected twice in one visit so the other channels get their turn.
    readOnce(state, ch);
    return ReadResult::Served;
}

int ThreadGetCANData::readOnce(const DEV_STATE &state, int ch)
{
    const int h = state.DevHandle;
    if (state.CANFDSupport) {
        const int ret = CANFD_GetMsg(h, uint8_t(ch), canfdBuffer.data(), kBufferRecords);
        if (ret > 0)
            emitBatch(ch, canfdBuffer.data(), std::min(ret, int(kBufferRecords)));
        return ret;
    }
    const int ret = CAN_GetMsgWithSize(h, uint8_t(ch), canBuffer.data(), kBufferRecords);
    if (ret > 0)
        emitBatch(ch, canBuffer.data(), std::min(ret, int(kBufferRecords)));
    return ret;
}

template <class Msg>
void ThreadGetCANData::emitBatch(int ch, const Msg *buffer, int count)
{
    const IdFilter &filter = filters[ch];
    QList<Msg> list;
    list.reserve(count);
    if (!filter.active) {
        for (int i = 0; i < count; ++i)
            list.append(buffer[i]);
    } else {
        for (int i = 0; i < count; ++i) {
            if (filter.passes(filterKey(buffer[i])))
                list.append(buffer[i]);
        }
    }
    // Emitted even when the list removed every record.
    emit gotNewData(devHandle(), char(ch), list);
}
