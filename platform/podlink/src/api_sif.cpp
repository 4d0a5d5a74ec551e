// SIF traffic of the LIN-port channels: single sends, adapter-played lists
// and reception. SIF_InitChannel and SIF_StopChannel (api_other.cpp) switch
// a channel's SifPort on and off; the frames travel on the channel's LIN bus
// wire (its busyUntilUs is shared with LIN frames on the same wire).
#include "api.h"
#include "podlink_sim_sif.h"
#include "portsend.h"

#include <algorithm>
#include <cstring>

using namespace podsim;
using namespace podsim::detail;

namespace {

constexpr int64_t kMinFrameUs = 1000; // a frame of all-zero timings still takes a millisecond

// Type 1 is an XOR, every other type a sum modulo 256. For 0xF0 and 0x20 the XOR is 0xD0 and the
// sum 0x110 is cut to 0x10; no data gives 0.
uint8_t checkOf(uint8_t checkType, const uint8_t *data, int length)
{
    uint8_t c = 0;
    for (int i = 0; i < length; ++i)
        c = checkType == 1 ? uint8_t(c ^ data[i]) : uint8_t(c + data[i]);
    return c;
}

// Reverses the bit order, so 0x01 becomes 0x80 and 0x12 becomes 0x48.
uint8_t mirrored(uint8_t b)
{
    uint8_t r = 0;
    for (int i = 0; i < 8; ++i)
        if (b & (1u << i))
            r |= uint8_t(0x80u >> i);
    return r;
}

void setStamp(SIF_MSG &m, uint64_t ms)
{
    // The stamp has 40 bits, 32 low and 8 high; larger times wrap. 4294967297 ms is stored as high
    // 1, low 1.
    ms &= 0xFFFFFFFFFFull;
    m.TimeStamp = uint32_t(ms);
    m.TimeStampHigh = uint8_t(ms >> 32);
}

// A frame as it was driven on the wire: data, check byte and the sender's
// settings that decide how receivers read it.
struct WireFrame
{
    uint8_t data[21] = {}; // data bytes and the check byte after them
    int length = 0;        // data bytes
    uint8_t msbFirst = 1;
    std::weak_ptr<LinChannel> sender; // empty for a node
};

// The frame reaches every SIF channel on the bus at its end time `endUs`.
void deliver(const std::shared_ptr<LinBus> &bus, const WireFrame &f, int64_t endUs)
{
    // If the sending channel is gone or the frame came from a node, this is null and every member
    // counts as a foreign receiver.
    const auto sender = f.sender.lock();
    std::lock_guard<std::mutex> bg(bus->m);
    for (const auto &ch : bus->members) {
        // The channel lock is taken inside the bus lock, so code that holds a channel's mutex must
        // not go on to take the bus mutex.
        std::lock_guard<std::mutex> g(ch->m);
        SifPort &p = ch->sif;
        if (!p.active)
            continue;
        const bool own = ch == sender;
        SIF_MSG rec;
        std::memset(&rec, 0, sizeof rec);
        rec.DataLen = uint8_t(f.length);
        // A receiver shifting bits the other way round reads every byte mirrored.
        const bool mirror = !own && (p.config.MsbFirst != 0) != (f.msbFirst != 0);
        uint8_t bytes[21];
        // The loop includes index length, the check byte, which is mirrored with the data.
        for (int i = 0; i <= f.length; ++i)
            bytes[i] = mirror ? mirrored(f.data[i]) : f.data[i];
        // The check byte follows the data in the record while there is room: 3 data bytes give 4
        // copied bytes. With 20 data bytes it is left out, although it is still checked below.
        std::memcpy(rec.Data, bytes, size_t(std::min(f.length + 1, 20)));
        if (own) {
            // The sender's echo carries this flag and is neither checked nor counted as received.
            rec.Flags |= 0x80;
        } else {
            ++p.received;
            // The receiver applies its own check type to the bytes as it read them. An XOR check
            // survives mirroring, a sum often does not: 0x01 + 0x01 gives 0x02, mirrored 0x40, but
            // the mirrored bytes 0x80 + 0x80 sum to 0x00.
            if (checkOf(p.config.CheckType, bytes, f.length) != bytes[f.length])
                rec.Flags |= 0x04;
        }
        // A positive count is used up by one per delivered frame, own echoes included; a negative
        // count stays and marks frames until it is replaced.
        if (p.injectCount != 0) {
            rec.Flags |= uint8_t(p.injectErrors & 0x0F);
            if (p.injectCount > 0)
                --p.injectCount;
        }
        // The record's time counts in milliseconds from the channel's start; a frame ending before
        // that start is stamped 0.
        const int64_t ms = endUs / 1000 - ch->startMs;
        setStamp(rec, uint64_t(ms < 0 ? 0 : ms));
        p.dropped += p.rx.push(&rec, 1);
    }
}

// The SIF channel a call names: PODLINK_OK or the failure result.
int sifChannel(Call &c, int handle, uint8_t channel, std::shared_ptr<LinChannel> *ch)
{
    std::shared_ptr<Device> d;
    const int r = findChannel(c.sim(), handle, channel, &Device::linAt, false, &d, ch);
    if (r != PODLINK_OK)
        return r;
    // The channel must also lie within the device's SIF channels, which is tested only once
    // findChannel has supplied the device.
    return channel < d->sifCount ? PODLINK_OK : PODLINK_ERR_PARAM;
}

// A DataLen above 20 would overrun the record's data. With a count of 0 the pointer is not
// touched, so null is allowed then.
bool validFrames(const SIF_MSG *msgs, int count)
{
    for (int i = 0; i < count; ++i)
        if (msgs[i].DataLen > 20)
            return false;
    return true;
}

// One step of a running list: sends the record at `pos` at dueUs and posts
// the next step.
struct ListRun
{
    // Held weakly so that a waiting step does not keep a closed channel alive.
    std::weak_ptr<LinChannel> channel;
    // The steps share one read-only copy of the list, so copying a ListRun into the scheduler
    // stays cheap.
    std::shared_ptr<const std::vector<SIF_MSG>> records;
    // The channel's listGen at the start of this list. Whatever replaces or stops the list raises
    // listGen, and a step with an older number then does nothing.
    uint64_t gen = 0;
    int repeat = -1; // passes; -1 endless
};

void listEnded(const std::shared_ptr<LinChannel> &ch, uint64_t gen)
{
    std::lock_guard<std::mutex> g(ch->m);
    // The number is compared so that the late end of an old list cannot clear the running flag of
    // its successor.
    if (ch->sif.listGen == gen)
        ch->sif.listRunning = false;
}

void listStep(const ListRun &run, ListPos pos, int64_t dueUs)
{
    const auto ch = run.channel.lock();
    if (!ch)
        return;
    // In a list, TimeStampHigh of a record is its send count and TimeStamp its period in
    // milliseconds.
    const std::vector<SIF_MSG> &recs = *run.records;
    // The next record that is sent at all (count 0 skips it); a pass that
    // sends nothing ends the list.
    if (!seekSentRecord(pos, recs.size(), run.repeat, [&recs](size_t i) { return recs[i].TimeStampHigh; }))
        return listEnded(ch, run.gen);
    SIF_CONFIG cfg;
    {
        std::lock_guard<std::mutex> g(ch->m);
        // The test and the copy of the settings share one lock, so a step sends with the
        // configuration of the session it was checked against.
        if (ch->sif.listGen != run.gen || !ch->sif.active)
            return;
        cfg = ch->sif.config;
        ++ch->sif.sent;
    }
    const SIF_MSG &m = recs[pos.index];
    const int64_t frameUs = sifFrameUs(cfg, m.Data, m.DataLen);
    const int64_t endUs = sifTransmit(ch, true, cfg, m.Data, m.DataLen, dueUs);
    // The period runs from start to start but never cuts a frame short. Due at 10000 µs with a
    // 4000 µs frame and period 10, the next is due at 20000; if the wire is busy until 25000, it
    // is 25000. Without a bus sifTransmit returns dueUs, and the frame time, at least 1000 µs,
    // keeps an endless list from repeating at one instant.
    const int64_t next = std::max(dueUs + std::max(frameUs, int64_t(m.TimeStamp) * 1000), endUs);
    if (!advanceListPos(pos, m.TimeStampHigh, recs.size(), run.repeat)) {
        // The list ends with its last frame.
        return postIfAlive(endUs, run.channel,
                           [gen = run.gen](const std::shared_ptr<LinChannel> &c) { listEnded(c, gen); });
    }
    sim().sched.post(next, [run, pos](int64_t at) { listStep(run, pos, at); });
}

// Resolves the channel for the control functions; null stands for an unknown device or a number
// outside its SIF channels.
std::shared_ptr<LinChannel> controlChannel(uint32_t handle, int channel)
{
    auto d = simReady().device(handle);
    if (!d || channel < 0 || channel >= d->sifCount)
        return nullptr;
    return d->linAt(channel);
}

} // namespace

namespace podsim {
namespace detail {

// The length depends on the data, since ones and zeros have their own times, and the check byte
// counts too. With 1500 µs of sync, 400 µs zeros and 800 µs ones, the single byte 0x03 is followed
// by check 0x03: twice 2 × 800 + 6 × 400, plus 1500, gives 9500 µs.
int64_t sifFrameUs(const SIF_CONFIG &c, const uint8_t *data, int length)
{
    length = std::clamp(length, 0, 20);
    const int64_t zero = int64_t(c.Data0HighTimeUs) + c.Data0LowTimeUs;
    const int64_t one = int64_t(c.Data1HighTimeUs) + c.Data1LowTimeUs;
    int64_t t = int64_t(c.SyncLowTimeUs) + c.SyncHighTimeUs;
    const uint8_t check = checkOf(c.CheckType, data, length);
    for (int i = 0; i <= length; ++i) {
        const uint8_t b = i < length ? data[i] : check;
        for (int bit = 0; bit < 8; ++bit)
            t += (b >> bit) & 1 ? one : zero;
    }
    return std::max(t, kMinFrameUs);
}

// Books one frame on the wire and returns its end time, or atUs unchanged when the channel has no
// bus. With fromChannel false the frame has no sender, so this channel receives it like any other.
int64_t sifTransmit(const std::shared_ptr<LinChannel> &channel, bool fromChannel, const SIF_CONFIG &config,
                    const uint8_t *data, int length, int64_t atUs)
{
    auto bus = busOf(*channel);
    if (!bus)
        return atUs;
    WireFrame f;
    f.length = std::clamp(length, 0, 20);
    std::memcpy(f.data, data, size_t(f.length));
    // The check is computed over the sender's bytes before any mirroring, which happens per
    // receiver on delivery.
    f.data[f.length] = checkOf(config.CheckType, f.data, f.length);
    f.msbFirst = config.MsbFirst;
    if (fromChannel)
        f.sender = channel;
    const int64_t frameUs = sifFrameUs(config, f.data, f.length);
    const int64_t endUs = takeWire(*bus, atUs, frameUs);
    std::weak_ptr<LinBus> weakBus = bus;
    // Delivery waits for the end of the frame. The frame is captured by value, so the caller's
    // buffer is free at once, and the weak bus pointer lets the bus go before delivery.
    sim().sched.post(endUs, [weakBus, f](int64_t at) {
        if (auto b = weakBus.lock())
            deliver(b, f, at);
    });
    return endUs;
}

void sifChannelStarted(int handle, int channel, const SIF_CONFIG &config)
{
    auto d = sim().device(uint32_t(handle));
    auto ch = d ? d->linAt(channel) : nullptr;
    if (!ch)
        return;
    std::lock_guard<std::mutex> g(ch->m);
    SifPort &p = ch->sif;
    p.active = true;
    p.config = config;
    p.rx.clear();
    // A list of the previous session is cut off here; its waiting step sees a different number.
    // The counters and pending injected errors carry over.
    ++p.listGen;
    p.listRunning = false;
}

void sifChannelStopped(int handle, int channel)
{
    auto d = sim().device(uint32_t(handle));
    auto ch = d ? d->linAt(channel) : nullptr;
    if (!ch)
        return;
    std::lock_guard<std::mutex> g(ch->m);
    // The list number is raised here too, because the inactive flag alone would not hold back an
    // old step once the channel is started again.
    ch->sif.active = false;
    ch->sif.rx.clear();
    ++ch->sif.listGen;
    ch->sif.listRunning = false;
}

} // namespace detail

// Puts records straight into this channel's queue without using the wire, so other channels see
// nothing and the received counter stays. It returns count even if a full queue lost some; -1
// means nothing was queued.
int injectSif(uint32_t handle, int channel, const SIF_MSG *msgs, int count, bool keepTime)
{
    auto ch = controlChannel(handle, channel);
    if (!ch || count < 0 || (count > 0 && !msgs))
        return -1;
    // The time is read once, so without keepTime all records of the call carry the same stamp.
    const int64_t nowMs = simReady().clock.nowMs();
    std::lock_guard<std::mutex> g(ch->m);
    if (!ch->sif.active)
        return -1;
    for (int i = 0; i < count; ++i) {
        SIF_MSG m = msgs[i];
        if (!keepTime) {
            const int64_t ms = nowMs - ch->startMs;
            setStamp(m, uint64_t(ms < 0 ? 0 : ms));
        }
        ch->sif.dropped += ch->sif.rx.push(&m, 1);
    }
    return count;
}

bool injectSifErrors(uint32_t handle, int channel, uint8_t errorBits, int count)
{
    auto ch = controlChannel(handle, channel);
    if (!ch)
        return false;
    std::lock_guard<std::mutex> g(ch->m);
    // Replaces an earlier setting instead of adding to it; only the low four bits are kept. The
    // channel need not be active.
    ch->sif.injectErrors = uint8_t(errorBits & 0x0F);
    ch->sif.injectCount = count;
    return true;
}

SifChannelState sifChannelState(uint32_t handle, int channel)
{
    SifChannelState s;
    auto ch = controlChannel(handle, channel);
    if (!ch)
        return s;
    std::lock_guard<std::mutex> g(ch->m);
    s.exists = true;
    s.active = ch->sif.active;
    s.config = ch->sif.config;
    // The mode bit remains in the configuration after a stop, so it counts only while the channel
    // is active.
    s.master = s.active && (ch->sif.config.MasterMode & 1);
    s.startTimeMs = ch->startMs;
    s.queued = ch->sif.rx.size();
    s.dropped = ch->sif.dropped;
    s.sent = ch->sif.sent;
    s.received = ch->sif.received;
    s.listRunning = ch->sif.listRunning;
    return s;
}

int64_t sifFrameTimeUs(const SIF_CONFIG &config, const uint8_t *data, int length)
{
    return sifFrameUs(config, data, length);
}

uint8_t sifCheckByte(uint8_t checkType, const uint8_t *data, int length)
{
    // The clamp matches sifFrameUs; a negative length gives 0 without reading data.
    return checkOf(checkType, data, std::clamp(length, 0, 20));
}

} // namespace podsim

extern "C" {

// A stopped channel is no error here: its queue was cleared on stop and is not refilled while
// inactive, so the read returns 0.
int SIF_GetMsg(int handle, uint8_t channel, SIF_MSG *msgs, int capacity)
{
    Call c("SIF_GetMsg", hKey(handle), channel);
    c.args(std::to_string(capacity));
    if (c.faulted())
        return c.injected<int>();
    std::shared_ptr<LinChannel> ch;
    const int r = sifChannel(c, handle, channel, &ch);
    if (r != PODLINK_OK)
        return c.ret(r);
    if (capacity < 0 || (!msgs && capacity > 0))
        return c.ret(PODLINK_ERR_PARAM);
    size_t n;
    {
        std::lock_guard<std::mutex> g(ch->m);
        n = ch->sif.rx.take(size_t(capacity), [&](const SIF_MSG *run, size_t count, size_t at) {
            std::memcpy(msgs + at, run, count * sizeof *run);
        });
    }
    if (n == 0 && !c.sim().log.logEmptyReads.load())
        c.skipLog();
    return c.ret(int(n));
}

int SIF_SendMsg(int handle, uint8_t channel, const SIF_MSG *msgs, int count)
{
    Call c("SIF_SendMsg", hKey(handle), channel);
    c.args(std::to_string(count));
    // The records are logged only when the count is in range, since a wrong count would make the
    // log read past the caller's array.
    if (msgs && count > 0 && count <= PODLINK_SIF_LIST_MAX)
        c.bytes(msgs, size_t(count) * sizeof *msgs);
    if (c.faulted())
        return c.injected<int>();
    std::shared_ptr<LinChannel> ch;
    const int r = sifChannel(c, handle, channel, &ch);
    if (r != PODLINK_OK)
        return c.ret(r);
    if (!msgs || count <= 0 || count > PODLINK_SIF_LIST_MAX || !validFrames(msgs, count))
        return c.ret(PODLINK_ERR_PARAM);
    SIF_CONFIG cfg;
    {
        std::lock_guard<std::mutex> g(ch->m);
        // Bit 0 of MasterMode marks a master; only a master may send.
        if (!ch->sif.active || !(ch->sif.config.MasterMode & 1))
            return c.ret(PODLINK_ERR_STATE);
        // The settings are copied so that the lock is released before the wire is booked.
        cfg = ch->sif.config;
        ch->sif.sent += uint64_t(count);
    }
    int64_t at = c.sim().clock.nowUs();
    for (int i = 0; i < count; ++i)
        at = sifTransmit(ch, true, cfg, msgs[i].Data, msgs[i].DataLen, at);
    return c.ret(PODLINK_OK);
}

// Replaces a running list. A list that sends nothing, or a repeat of 0, still passes the checks
// and thus only ends the old list; -1 repeats without end.
int SIF_StartList(int handle, uint8_t channel, const SIF_MSG *msgs, int count, int repeat)
{
    Call c("SIF_StartList", hKey(handle), channel);
    c.args(joinArgs({count, repeat}));
    if (msgs && count > 0 && count <= PODLINK_SIF_LIST_MAX)
        c.bytes(msgs, size_t(count) * sizeof *msgs);
    if (c.faulted())
        return c.injected<int>();
    std::shared_ptr<LinChannel> ch;
    const int r = sifChannel(c, handle, channel, &ch);
    if (r != PODLINK_OK)
        return c.ret(r);
    if (count < 0 || count > PODLINK_SIF_LIST_MAX || (count > 0 && !msgs) || repeat < -1
        || !validFrames(msgs, count))
        return c.ret(PODLINK_ERR_PARAM);
    ListRun run;
    run.channel = ch;
    run.records = std::make_shared<const std::vector<SIF_MSG>>(msgs, msgs + count);
    run.repeat = repeat;
    bool sends = false;
    for (int i = 0; i < count; ++i)
        sends = sends || msgs[i].TimeStampHigh > 0;
    {
        std::lock_guard<std::mutex> g(ch->m);
        if (!ch->sif.active || !(ch->sif.config.MasterMode & 1))
            return c.ret(PODLINK_ERR_STATE);
        // Raising the number first invalidates the old list's waiting step, and the new run
        // carries the new number.
        run.gen = ++ch->sif.listGen;
        ch->sif.listRunning = sends && repeat != 0;
    }
    // The first step also runs through the scheduler, not in the caller, and is posted after the
    // channel lock is released.
    if (sends && repeat != 0)
        c.sim().sched.post(c.sim().clock.nowUs(), [run](int64_t at) { listStep(run, ListPos(), at); });
    return c.ret(PODLINK_OK);
}

int SIF_StopList(int handle, uint8_t channel)
{
    Call c("SIF_StopList", hKey(handle), channel);
    if (c.faulted())
        return c.injected<int>();
    std::shared_ptr<LinChannel> ch;
    const int r = sifChannel(c, handle, channel, &ch);
    if (r != PODLINK_OK)
        return c.ret(r);
    std::lock_guard<std::mutex> g(ch->m);
    // Only further steps are held back. A frame already booked on the wire is still delivered,
    // because delivery does not look at the list number.
    ++ch->sif.listGen;
    ch->sif.listRunning = false;
    return c.ret(PODLINK_OK);
}

} // extern "C"
