#include "threadgetcandata.h"

#include "devicerecovery.h"
#include "deviceservice.h"
#include "dialogdevicemanage.h"
#include "logfile.h"
#include "podlink.h"

#include <QDebug>

#include <algorithm>

namespace {

// Pacing of the loop: the pause after a pass that read a batch's worth, as
// the LIN ports have it: at 20,000 frames/s a batch of a thousand frames, a
// twentieth of a second of traffic, within the views' refresh period; quiet
// passes back off from it, a full buffer is read on at once
// (ReceiveThread::pauseAfterPass).
constexpr unsigned long kPassSleepMs = 50;
// The further protocols' channels (master and slave exchanges, whose answers
// the windows wait for) are read every 20 ms, without backing off.
constexpr unsigned long kReaderPassSleepMs = 20;

int channelCount(const DEV_STATE &state)
{
    return std::clamp(int(state.CANChannelNum), 0, int(CAN_PORT_CHANNELS));
}

// Every record type of the CAN-port channels stamps its frames with a 40-bit
// count of µs from the channel's start: 32 low bits and a high byte, in the
// fields of each type.
constexpr quint64 kStampMask = 0xFFFFFFFFFFull;

void shiftStamp(uint32_t &low, uint8_t &high, qint64 us)
{
    const quint64 t = ((quint64(high) << 32 | low) + quint64(us)) & kStampMask;
    low = uint32_t(t);
    high = uint8_t(t >> 32);
}

void shiftRecord(CAN_MSG &m, qint64 us) { shiftStamp(m.TimeStamp, m.TimeStampHigh, us); }
void shiftRecord(CANFD_MSG &m, qint64 us) { shiftStamp(m.TimeStamp, m.TimeStampHigh, us); }
void shiftRecord(MELIBU2_MSG &m, qint64 us) { shiftStamp(m.FrameTimeUs, m.TimeStampHigh, us); }
void shiftRecord(ELINS_MSG &m, qint64 us) { shiftStamp(m.TimeStamp, m.TimeStampHigh, us); }
void shiftRecord(LUMIBUS_MSG &m, qint64 us) { shiftStamp(m.TimeStamp, m.TimeStampHigh, us); }
void shiftRecord(UCAN_RAW_MSG &m, qint64 us) { shiftStamp(m.TimeStamp, m.TimeStampHigh, us); }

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
    : DeviceReceiveThread(DevState)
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

void ThreadGetCANData::refreshShifts(const DEV_STATE &state)
{
    shiftSerial = DeviceRecovery::timeShiftSerial();
    for (int ch = 0; ch < CAN_PORT_CHANNELS; ++ch)
        shiftUs[ch] = DeviceRecovery::timeShiftMs(state.DevHandle, true, ch, state.CANStartTime[ch]) * 1000;
}

void ThreadGetCANData::refreshState(DEV_STATE &state, bool force)
{
    bool wasStarted[CAN_PORT_CHANNELS];
    std::copy(std::begin(state.CANChStarted), std::end(state.CANChStarted), std::begin(wasStarted));
    const bool taken = takeDevState(state);
    if (taken || force || DeviceRecovery::timeShiftSerial() != shiftSerial)
        refreshShifts(state);
    if (!taken && !force)
        return;
    for (int ch = 0; ch < CAN_PORT_CHANNELS; ++ch)
        filters[ch].set(state.CANFilterIDList[ch], state.CANFilterReject[ch]);
    if (force || state.VirtualDevice)
        return;
    // A new device list arrived: channels stopped meanwhile stop receiving.
    // Only those this loop saw running: a list sent while a channel is being
    // started (its record not updated yet) shows it stopped, and stopping it
    // would end the reception its start has just begun in the adapter.
    const int n = channelCount(state);
    for (int ch = 0; ch < n; ++ch) {
        qCDebug(logReceive) << "CAN receive: channel" << ch << (state.CANChStarted[ch] ? "started" : "stopped");
        if (!state.CANChStarted[ch] && wasStarted[ch])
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
        bool readerRead = false;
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
                // Frames keep queuing in the adapter meanwhile; the end of
                // the pause wakes the loop.
                served = true;
                continue;
            }
            ReadResult result = ReadResult::Served;
            if (busType == BUS_CAN) {
                result = readCANChannel(state, ch);
            } else if (const CanPortReaders::Reader *reader = CanPortReaders::reader(busType)) {
                // The further protocols are read by their buses' readers;
                // one without a reader keeps the thread alive unread.
                if (!state.VirtualDevice) {
                    result = readOtherChannel(state, ch, *reader);
                    readerRead = true;
                }
            }
            if (result == ReadResult::Lost) {
                // The device did not come back (or a stop came): its other
                // channels cannot be read either. As though nothing had been
                // served in this pass.
                served = false;
                break;
            }
            served = true;
        }
        if (stopRequested() || (!served && mayEnd()))
            break;
        if (readerRead)
            pauseAfterPass(kReaderPassSleepMs, false);
        else
            pauseAfterPass(kPassSleepMs);
    }

    if (!state.VirtualDevice) {
        // A channel started since the loop's last state is left receiving:
        // the thread starts again for it.
        const DEV_STATE newest = devState();
        const int n = channelCount(state);
        for (int ch = 0; ch < n; ++ch) {
            if (state.CANBusType[ch] == BUS_CAN && !(newest.CANChStarted[ch] && newest.CANBusType[ch] == BUS_CAN))
                stopCANReceive(state, ch);
        }
    }
}

ThreadGetCANData::ReadResult ThreadGetCANData::readCANChannel(DEV_STATE &state, int ch)
{
    // The demonstration device has nothing to read.
    if (state.VirtualDevice)
        return ReadResult::Served;

    const int ret = readOnce(state, ch);
    if (ret >= 0)
        return ReadResult::Served;

    if (recover(state, state.CANFDSupport ? "CANFD_GetMsg" : "CAN_GetMsgWithSize", ret) == ReadResult::Lost)
        return ReadResult::Lost;
    if (state.VirtualDevice || !state.CANChStarted[ch] || state.CANBusType[ch] != BUS_CAN || stopRequested())
        return ReadResult::Served;
    // One more read in this visit. Should it fail too (the channels are
    // being initialised again), the next pass tries again; the device is
    // not reconnected twice in one visit so the other channels get their turn.
    readOnce(state, ch);
    return ReadResult::Served;
}

ThreadGetCANData::ReadResult ThreadGetCANData::readOtherChannel(DEV_STATE &state, int ch,
                                                                const CanPortReaders::Reader &reader)
{
    readerState = &state;
    readerReinit = readBegins();
    const int ret = reader(*this, state, ch);
    readerState = nullptr;
    if (ret < 0)
        countPassRecords(ret); // its records were counted as they were handed on
    if (ret >= 0)
        return ReadResult::Served;
    qCWarning(logReceive).noquote() << QStringLiteral("CAN-port channel %1 (bus type %2): read failed")
                                .arg(ch + 1)
                                .arg(int(state.CANBusType[ch]));
    // The next pass reads again.
    return recover(state, "CAN-port reader", ret);
}

ThreadGetCANData::ReadResult ThreadGetCANData::recover(DEV_STATE &state, const char *call, int ret)
{
    if (recoverAfterFailedRead(state.DevHandle, call, ret) == Recovery::Lost)
        return ReadResult::Lost;
    // The reconnect took a while: take any newer device state (a safe point
    // like the top of a pass).
    refreshState(state, false);
    return ReadResult::Served;
}

void ThreadGetCANData::catchUpShifts(const DEV_STATE &state, quint64 reinit)
{
    // Records of a channel started again: their shift first.
    if (reinitOverlapped(reinit))
        refreshShifts(state);
}

template <class Msg>
void ThreadGetCANData::publishShifted(int ch, QList<Msg> records)
{
    countPassRecords(records.size());
    if (readerState)
        catchUpShifts(*readerState, readerReinit);
    if (ch >= 0 && ch < CAN_PORT_CHANNELS) {
        if (const qint64 shift = shiftUs[ch]) {
            for (Msg &m : records)
                shiftRecord(m, shift);
        }
    }
    emit gotNewData(devHandle(), char(ch), records);
}

void ThreadGetCANData::publishMeLiBu(int channel, const QList<MELIBU2_MSG> &records)
{
    publishShifted(channel, records);
}

void ThreadGetCANData::publishELINS(int channel, const QList<ELINS_MSG> &records)
{
    publishShifted(channel, records);
}

void ThreadGetCANData::publishLUMIBUS(int channel, const QList<LUMIBUS_MSG> &records)
{
    publishShifted(channel, records);
}

void ThreadGetCANData::publishUCAN(int channel, const QList<UCAN_RAW_MSG> &records)
{
    publishShifted(channel, records);
}

int ThreadGetCANData::readOnce(const DEV_STATE &state, int ch)
{
    const int h = state.DevHandle;
    const quint64 reinit = readBegins();
    const int ret = state.CANFDSupport ? CANFD_GetMsg(h, uint8_t(ch), canfdBuffer.data(), kBufferRecords)
                                       : CAN_GetMsgWithSize(h, uint8_t(ch), canBuffer.data(), kBufferRecords);
    countPassRecords(ret, kBufferRecords);
    if (ret <= 0)
        return ret;
    catchUpShifts(state, reinit);
    if (state.CANFDSupport)
        emitBatch(ch, canfdBuffer.data(), std::min(ret, int(kBufferRecords)));
    else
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
    // A channel initialised again after its adapter came back counts from
    // its new start: its records move onto the time line of the first.
    if (const qint64 shift = shiftUs[ch]) {
        for (Msg &m : list)
            shiftRecord(m, shift);
    }
    // Emitted even when the list removed every record.
    emit gotNewData(devHandle(), char(ch), list);
}
