// UART-CAN traffic of the CAN-port channels: adapter-played sends with
// read-back, frames of the peers and reception. UCAN_InitChannel,
// NCAN_InitChannel and their stops (api_other.cpp) switch a channel's
// UartPort on and off; the frames travel on the channel's CAN bus wire (its
// busyUntilUs is shared with CAN frames on the same wire).
#include "api.h"
#include "podlink_sim_ucan.h"
#include "portsend.h"

#include <algorithm>
#include <cstring>

using namespace podsim;
using namespace podsim::detail;

namespace {

// A stamp is stored in 32 + 8 bits, so it wraps to 0 after 2^40 microseconds, about 12.7 days.
constexpr uint64_t kStampMask = 0xFFFFFFFFFFull; // 40 bits

// Splits the stamp over two fields: 0x100000005 gives TimeStamp 5 and TimeStampHigh 1.
void setStamp(UCAN_RAW_MSG &m, uint64_t us)
{
    us &= kStampMask;
    m.TimeStamp = uint32_t(us);
    m.TimeStampHigh = uint8_t(us >> 32);
}

// The frame ends at endUs: every UART channel on the bus gets its record (the
// sender only with read-back, flagged as sent).
void deliver(const std::shared_ptr<CanBus> &bus, const UCAN_RAW_MSG &frame, const std::weak_ptr<CanChannel> &from,
             bool readBack, int64_t endUs)
{
    // Null when a node sent the frame or the sending channel is gone; then no member counts as the
    // sender and all active UART channels hear the frame.
    const auto sender = from.lock();
    for (const auto &ch : membersOf(bus)) {
        std::lock_guard<std::mutex> g(ch->m);
        UartPort &p = ch->uart;
        if (!p.active)
            continue;
        const bool own = ch == sender;
        if (own && !readBack)
            continue;
        UCAN_RAW_MSG r = frame;
        r.DataLen = uint8_t(std::min<int>(r.DataLen, 128));
        // Replaces the flags of the sent record: the low two bits are the channel index, 0x80
        // marks the sender's own frame. Read-back on channel 1 gives 0x81.
        r.Flags = uint8_t((ch->index & 3) | (own ? 0x80 : 0));
        // Stamps count from the receiving channel's own start, so one frame can carry different
        // stamps on two channels. With startMs 1000, endUs 1250000 and offset 0 the stamp is
        // 250000; a negative result becomes 0.
        const int64_t us = endUs - p.startMs * 1000 + p.stampOffsetUs;
        setStamp(r, uint64_t(us < 0 ? 0 : us));
        p.dropped += p.rx.push(&r, 1);
        if (own)
            ++p.readBack;
        else
            ++p.heard;
    }
}

// Puts one frame on the bus of `channel` at atUs or when the bus is free.
// Returns the frame's end time.
int64_t transmit(const std::shared_ptr<CanChannel> &channel, const UCAN_RAW_MSG &rec, uint32_t bitrate, bool parity,
                 bool fromChannel, bool readBack, int64_t atUs)
{
    const int64_t frameUs = uartFrameTimeUs(bitrate, rec.BreakBits, rec.DataLen, parity);
    const auto bus = wireOf(channel);
    // Takes the wire now, although delivery waits for the end of the frame; a later caller
    // therefore queues behind this one.
    const int64_t endUs = takeWire(*bus, atUs, frameUs);
    std::weak_ptr<CanChannel> from;
    if (fromChannel)
        from = channel;
    // The event holds the bus and a copy of the record, as the caller's record may be gone by
    // then. The sender is held weakly, so a pending frame doesn't keep its channel alive.
    sim().sched.post(endUs, [bus, rec, from, readBack](int64_t at) { deliver(bus, rec, from, readBack, at); });
    return endUs;
}

// What a running send needs from step to step. It is copied into each posted event, which is cheap
// because the records are shared; gen ties the steps to the call that began them.
struct SendRun
{
    std::weak_ptr<CanChannel> channel;
    std::shared_ptr<const std::vector<UCAN_RAW_MSG>> records;
    uint64_t gen = 0;
    uint32_t bitrate = 0;
    bool parity = false;
    bool readBack = false;
    int passes = -1; // -1 endless
};

UartPort &uartPort(CanChannel &ch)
{
    return ch.uart;
}

// One step of a running send: the record at `pos`, due at dueUs.
void sendStep(const SendRun &run, ListPos pos, int64_t dueUs)
{
    const auto ch = run.channel.lock();
    if (!ch)
        return;
    const std::vector<UCAN_RAW_MSG> &recs = *run.records;
    // In a record to send, TimeStampHigh is the count given to the list helpers and TimeStamp the
    // microseconds to the next record. In a received record the same two fields hold the time
    // stamp.
    if (!seekSentRecord(pos, recs.size(), run.passes, [&recs](size_t i) { return recs[i].TimeStampHigh; }))
        return portSendEnded(ch, run.gen, uartPort);
    // Returning here posts no further step, which is how an overtaken or stopped send dies out.
    if (!countPortSend(ch, run.gen, uartPort))
        return;
    const UCAN_RAW_MSG &m = recs[pos.index];
    const int64_t frameUs = uartFrameTimeUs(run.bitrate, m.BreakBits, m.DataLen, run.parity);
    const int64_t endUs = transmit(ch, m, run.bitrate, run.parity, true, run.readBack, dueUs);
    // The next record waits for its interval and for the wire. Due at 1000 with an interval of
    // 5000 and an end at 1300, it goes at 6000; had a busy wire moved the end to 8300, it would go
    // at 8300.
    const int64_t next = std::max(dueUs + std::max(frameUs, int64_t(m.TimeStamp)), endUs);
    // After the last record the send is ended at endUs, not now, so that it counts as sending
    // until its frame has left the wire.
    if (!advanceListPos(pos, m.TimeStampHigh, recs.size(), run.passes))
        return postIfAlive(endUs, run.channel, [gen = run.gen](const std::shared_ptr<CanChannel> &c) {
            portSendEnded(c, gen, uartPort);
        });
    sim().sched.post(next, [run, pos](int64_t at) { sendStep(run, pos, at); });
}

} // namespace

namespace podsim {
namespace detail {

void uartChannelStarted(int handle, int channel, bool ncan, uint32_t bitrate, bool master, uint8_t breakBits,
                        bool parity, int64_t startMs)
{
    auto d = sim().device(uint32_t(handle));
    auto ch = d ? d->canAt(channel) : nullptr;
    if (!ch)
        return;
    std::lock_guard<std::mutex> g(ch->m);
    UartPort &p = ch->uart;
    p.active = true;
    p.ncan = ncan;
    p.master = master;
    p.bitrate = bitrate;
    p.breakBits = breakBits;
    p.parity = parity;
    p.startMs = startMs;
    p.rx.clear();
    // A new generation voids the steps of a send left from before this start. The counters and the
    // stamp offset are not reset here.
    ++p.sendGen;
    p.sending = false;
}

void uartChannelStopped(int handle, int channel)
{
    auto d = sim().device(uint32_t(handle));
    if (!d)
        return;
    for (int c = 0; c < d->canCount; ++c) {
        // Channel 255 stops all CAN channels of the device.
        if (channel != 255 && c != channel)
            continue;
        auto ch = d->canAt(c);
        if (!ch)
            continue;
        std::lock_guard<std::mutex> g(ch->m);
        ch->uart.active = false;
        ch->uart.rx.clear();
        ++ch->uart.sendGen;
        ch->uart.sending = false;
    }
}

int64_t uartNodeTransmit(const std::shared_ptr<CanChannel> &channel, const uint8_t *data, int length, int breakBits,
                         int64_t atUs)
{
    UCAN_RAW_MSG rec;
    std::memset(&rec, 0, sizeof rec);
    rec.DataLen = uint8_t(std::clamp(length, 0, 128));
    rec.BreakBits = uint8_t(std::clamp(breakBits, 0, 255));
    // Without data the record keeps its length and carries zero bytes.
    if (data)
        std::memcpy(rec.Data, data, rec.DataLen);
    uint32_t bitrate = 0;
    bool parity = false;
    {
        // The node talks at the rate of the UART channels on its bus.
        for (const auto &ch : membersOf(wireOf(channel))) {
            std::lock_guard<std::mutex> g(ch->m);
            // The first active channel with a rate decides. If there is none, the rate stays 0 and
            // uartFrameTimeUs falls back to 500000.
            if (ch->uart.active && bitrate == 0) {
                bitrate = ch->uart.bitrate;
                parity = ch->uart.parity;
            }
        }
    }
    return transmit(channel, rec, bitrate, parity, false, false, atUs);
}

int64_t uartChannelTransmit(const std::shared_ptr<CanChannel> &channel, const UCAN_RAW_MSG &rec, bool readBack,
                            int64_t atUs)
{
    uint32_t bitrate = 0;
    bool parity = false;
    {
        std::lock_guard<std::mutex> g(channel->m);
        bitrate = channel->uart.bitrate;
        parity = channel->uart.parity;
    }
    return transmit(channel, rec, bitrate, parity, true, readBack, atUs);
}

} // namespace detail

UartChannelState uartChannelState(uint32_t handle, int channel)
{
    UartChannelState s;
    auto ch = canControlChannel(handle, channel);
    if (!ch)
        return s;
    std::lock_guard<std::mutex> g(ch->m);
    const UartPort &p = ch->uart;
    s.exists = true;
    s.active = p.active;
    // The two roles are reported while the channel is active; the bit rate and break length of the
    // last start stay visible after a stop.
    s.ncan = p.active && p.ncan;
    s.master = p.active && p.master;
    s.bitrate = p.bitrate;
    s.breakBits = p.breakBits;
    s.startTimeMs = p.startMs;
    s.queued = p.rx.size();
    s.dropped = p.dropped;
    s.sent = p.sent;
    s.readBack = p.readBack;
    s.heard = p.heard;
    s.sending = p.sending;
    return s;
}

bool setUartStampOffset(uint32_t handle, int channel, int64_t offsetUs)
{
    auto ch = canControlChannel(handle, channel);
    if (!ch)
        return false;
    std::lock_guard<std::mutex> g(ch->m);
    ch->uart.stampOffsetUs = offsetUs;
    return true;
}

bool injectUartFrame(uint32_t handle, int channel, const uint8_t *data, int length, int breakBits)
{
    auto ch = canControlChannel(handle, channel);
    // A length of 0 is accepted, with or without a data pointer: such a frame is a break alone.
    if (!ch || length < 0 || length > 128 || (length > 0 && !data))
        return false;
    uartNodeTransmit(ch, data, length, breakBits, sim().clock.nowUs());
    return true;
}

int64_t uartFrameTimeUs(uint32_t bitrate, int breakBits, int length, bool parity)
{
    if (bitrate == 0)
        bitrate = 500000;
    const int bitsPerByte = parity ? 11 : 10;
    // Bits on the wire, with start, stop and optional parity bit per byte, rounded up to whole
    // microseconds. 13 break bits and 8 bytes without parity are 93 bits: 186 us at 500000, 808 us
    // at 115200.
    const int64_t bits = int64_t(std::clamp(breakBits, 0, 255)) + int64_t(std::clamp(length, 0, 128)) * bitsPerByte;
    return std::max<int64_t>(1, (bits * 1000000 + bitrate - 1) / bitrate);
}

} // namespace podsim

extern "C" {

int UCAN_SendMsg(int handle, uint8_t channel, const UCAN_RAW_MSG *msgs, int count, int sendTimes, uint8_t readBack)
{
    Call c("UCAN_SendMsg", hKey(handle), channel);
    std::shared_ptr<CanChannel> ch;
    int result = PODLINK_OK;
    if (!openSendList(c, handle, channel, msgs, sizeof(UCAN_RAW_MSG), count, PODLINK_UCAN_LIST_MAX, sendTimes, readBack,
                      [msgs](int i) { return msgs[i].DataLen > 128; }, &ch, &result))
        return result;
    SendRun run;
    run.channel = ch;
    // The list is copied, so the caller may reuse its array while the send runs.
    run.records = std::make_shared<const std::vector<UCAN_RAW_MSG>>(msgs, msgs + count);
    run.passes = sendTimes;
    run.readBack = readBack != 0;
    bool sends = false;
    // A list whose counts are all 0 is accepted but sends nothing.
    for (int i = 0; i < count; ++i)
        sends = sends || msgs[i].TimeStampHigh > 0;
    {
        std::lock_guard<std::mutex> g(ch->m);
        if (!ch->uart.active || !ch->uart.master)
            return c.ret(PODLINK_ERR_STATE);
        run.bitrate = ch->uart.bitrate;
        run.parity = ch->uart.parity;
        // Taken even when nothing will be sent: a successful call replaces the send that was
        // running on the channel.
        run.gen = ++ch->uart.sendGen;
        ch->uart.sending = sends && sendTimes != 0;
    }
    // Posted after the channel's lock is released, since the step takes that lock itself.
    if (sends && sendTimes != 0)
        c.sim().sched.post(c.sim().clock.nowUs(), [run](int64_t at) { sendStep(run, ListPos(), at); });
    return c.ret(PODLINK_OK);
}

int UCAN_StopSend(int handle, uint8_t channel)
{
    Call c("UCAN_StopSend", hKey(handle), channel);
    return stopPortSend(c, handle, channel, uartPort);
}

int UCAN_GetMsg(int handle, uint8_t channel, UCAN_RAW_MSG *msgs, int capacity)
{
    Call c("UCAN_GetMsg", hKey(handle), channel);
    return readPort(c, handle, channel, msgs, capacity, uartPort);
}

} // extern "C"
