// SENT traffic of the LIN-port channels: reading (SENT_GetMsg, the sensor
// detection's read), the SPC trigger list, and the control interface of
// podlink_sim_sent.h. The talkers are in node_sentsensor.cpp.
#include "api.h"
#include "sent.h"

#include <algorithm>
#include <cstring>

using namespace podsim;
using namespace podsim::detail;

namespace podsim {
namespace detail {

namespace {

const int kSentProto = 1; // api_other.cpp's protocol number of SENT

// Looks the channel up under d.m. startMs is written only when the channel is running, so a
// caller's preset value survives a false result, and it may be null.
bool protoRunning(Device &d, int channel, int64_t *startMs)
{
    std::lock_guard<std::mutex> g(d.m);
    auto it = d.proto.find({kSentProto, channel});
    if (it == d.proto.end() || !it->second.running)
        return false;
    if (startMs)
        *startMs = it->second.startMs;
    return true;
}

// The talkers on the wire of a channel.
std::vector<std::shared_ptr<SentTalker>> talkersOf(Device &d, int channel)
{
    std::vector<std::shared_ptr<SentTalker>> out;
    auto me = d.linAt(channel);
    if (!me)
        return out;
    // A channel without a bus still hears talkers anchored to that very channel. With a bus, it
    // hears talkers anchored to any channel of the same bus.
    const std::shared_ptr<LinBus> myBus = busOf(*me);
    Sim &s = simReady();
    std::shared_lock<std::shared_mutex> g(s.regMutex);
    for (auto &n : s.nodes) {
        auto t = std::dynamic_pointer_cast<SentTalker>(n);
        if (!t || !t->enabled.load())
            continue;
        // A talker names its anchor by handle and channel, so it drops out of the result while
        // that device is not registered or has no such channel.
        auto dev = s.devices.find(t->anchorHandle);
        if (dev == s.devices.end())
            continue;
        auto at = dev->second->linAt(t->anchorChannel);
        if (!at)
            continue;
        if (at == me || (myBus && busOf(*at) == myBus))
            out.push_back(t);
    }
    return out;
}

// Shared body of both read calls. The handle is checked first, then the arguments, then whether
// SENT runs on the channel, and the first failure decides the result.
int readSent(const char *name, int handle, uint8_t channel, SENT_MSG *msgs, int capacity)
{
    Call c(name, hKey(handle), channel);
    c.args(std::to_string(capacity));
    if (c.faulted())
        return c.injected<int>();
    const std::shared_ptr<Device> d = usable(c.sim(), handle);
    if (!d)
        return c.ret(PODLINK_ERR_HANDLE);
    if (channel >= d->sentCount || capacity < 0 || (!msgs && capacity > 0))
        return c.ret(PODLINK_ERR_PARAM);
    if (!protoRunning(*d, channel, nullptr))
        return c.ret(PODLINK_ERR_STATE);
    // Frames are produced on demand, so the queue has to be brought up to the present before it is
    // read; without this a read would see only what an earlier pump left.
    sentPump(d, channel, c.sim().clock.nowUs());
    auto sd = sentOf(*d);
    size_t n;
    {
        std::lock_guard<std::mutex> g(sd->m);
        // The queue hands over its content in contiguous runs; `at` is the number of messages
        // already copied, so each run lands behind the one before.
        n = sd->ch[channel].rx.take(size_t(capacity), [&](const SENT_MSG *run, size_t count, size_t at) {
            std::memcpy(msgs + at, run, count * sizeof *run);
        });
    }
    if (n == 0 && !c.sim().log.logEmptyReads.load())
        c.skipLog();
    // At most the first four messages go to the log, however many were read.
    c.bytes(msgs, std::min<size_t>(n, 4) * sizeof(SENT_MSG));
    return c.ret(int(n));
}

} // namespace

// Creates the SENT state on first use. It locks d.m, which is not recursive, so a caller must not
// hold that mutex.
std::shared_ptr<SentDevice> sentOf(Device &d)
{
    std::lock_guard<std::mutex> g(d.m);
    if (!d.sent)
        d.sent = std::make_shared<SentDevice>();
    return d.sent;
}

void sentChannelInit(Device &d, int channel, const SENT_CONFIG &cfg)
{
    if (channel < 0 || channel >= 8)
        return;
    int64_t startMs = 0;
    // A channel that is not marked running leaves startMs at 0, and the receiver's time zero is
    // then 0 as well. The protocol entry must therefore be set before this runs.
    protoRunning(d, channel, &startMs);
    const int64_t nowNs = simReady().clock.nowUs() * 1000;
    const size_t capacity = size_t(std::max(1, d.desc.rxQueue));
    auto sd = sentOf(d);
    std::lock_guard<std::mutex> g(sd->m);
    SentChannel &c = sd->ch[channel];
    // Assigning a fresh object drops everything of the previous session at once: queue, streams,
    // triggers and the dropped counter.
    c = SentChannel();
    c.running = true;
    c.cfg = cfg;
    // A configured tick of 0 selects 3 µs.
    c.tickUs = cfg.TicksTime ? double(cfg.TicksTime) : 3.0;
    c.zeroUs = startMs * 1000;
    c.initNs = nowNs;
    // Talkers found by the first pump start at this moment, not at time zero, so no frames from
    // before the init appear.
    c.lastPumpNs = nowNs;
    c.rx.setCapacity(capacity);
    c.decisecondPeriods = (d.handle & 0x800000u) != 0;
}

void sentChannelTick(Device &d, int channel, double tickUs)
{
    if (channel < 0 || channel >= 8)
        return;
    auto sd = sentOf(d);
    std::lock_guard<std::mutex> g(sd->m);
    // Only the working tick changes and cfg keeps its own value. The next pump copies this tick
    // into the receiver it hands to the talkers.
    sd->ch[channel].tickUs = tickUs;
}

void sentChannelStop(Device &d, int channel)
{
    if (channel < 0 || channel >= 8)
        return;
    auto sd = sentOf(d);
    std::lock_guard<std::mutex> g(sd->m);
    SentChannel &c = sd->ch[channel];
    // The configuration, the tick and the dropped counter stay readable after a stop. The cleared
    // flag makes later pumps return before they touch the queue.
    c.running = false;
    c.listRunning = false;
    c.slowRunning = false;
    c.singles.clear();
    c.freshTriggers.clear();
    c.rx.clear();
    c.streams.clear();
}

// Brings the channel up to nowUs: first the transmissions of the wire's channels, then the
// talkers' frames into the receive queue. Both steps before the channel state take their own
// locks, so sd->m is taken only after them.
void sentPump(const std::shared_ptr<Device> &d, int channel, int64_t nowUs)
{
    if (channel < 0 || channel >= 8)
        return;
    const int64_t untilNs = nowUs * 1000;
    // What the channels of the wire sent themselves, this one first.
    sentTransmitUpTo(d, channel, untilNs);
    // The other channels are only collected under regMutex; their transmissions run after it is
    // released.
    std::vector<std::pair<std::shared_ptr<Device>, int>> others;
    {
        auto me = d->linAt(channel);
        const std::shared_ptr<LinBus> bus = me ? busOf(*me) : nullptr;
        if (bus) {
            Sim &s = simReady();
            std::shared_lock<std::shared_mutex> g(s.regMutex);
            for (auto &kv : s.devices) {
                for (int ch = 0; ch < kv.second->sentCount && ch < 8; ++ch) {
                    auto l = kv.second->linAt(ch);
                    if ((kv.second != d || ch != channel) && l && busOf(*l) == bus)
                        others.emplace_back(kv.second, ch);
                }
            }
        }
    }
    for (const auto &o : others)
        sentTransmitUpTo(o.first, o.second, untilNs);
    // A plain SENT master on the wire drives it: the sensors are silent.
    const bool driven = sentWireDriven(d, channel);
    const std::vector<std::shared_ptr<SentTalker>> talkers = talkersOf(*d, channel);
    auto sd = sentOf(*d);
    std::lock_guard<std::mutex> g(sd->m);
    SentChannel &c = sd->ch[channel];
    // The channel may have been stopped while no lock was held, so the flag is tested here under
    // the same lock that guards the queue.
    if (!c.running)
        return;
    std::vector<SentTrigger> fresh;
    // The swap empties the channel's list, so a trigger is handed out by one pump only.
    fresh.swap(c.freshTriggers);

    SentReceiver rx;
    rx.channel = channel;
    rx.cfg = c.cfg;
    rx.tickUs = c.tickUs;
    rx.zeroUs = c.zeroUs;
    // Bit 7 of MasterMode selects SPC, which is passed on to the talkers.
    const bool spc = (c.cfg.MasterMode & 0x80) != 0;

    // A talker switched off loses its place; one that appears starts now.
    for (auto it = c.streams.begin(); it != c.streams.end();) {
        // Streams are matched by talker name, so a talker that was off and returns under the same
        // name begins a new stream.
        const bool present = std::any_of(talkers.begin(), talkers.end(),
                                         [&](const std::shared_ptr<SentTalker> &t) { return t->name == it->first; });
        it = present ? std::next(it) : c.streams.erase(it);
    }
    std::vector<SENT_MSG> out;
    for (const auto &t : talkers) {
        auto found = c.streams.find(t->name);
        if (found == c.streams.end()) {
            SentStream s;
            // With the last pump at 5 ms and this one at 8 ms, a new talker starts at 5,000,000 ns
            // and can fill the 3 ms between.
            s.nextNs = c.lastPumpNs; // there from the start, or since the last look
            s.originNs = s.nextNs;
            found = c.streams.emplace(t->name, s).first;
        }
        SentStream &s = found->second;
        // Each stream gets its own copy of the triggers, because several talkers on one wire may
        // each have to react to the same one.
        for (const SentTrigger &tr : fresh)
            s.pending.push_back(tr);
        if (driven) {
            // The stream's time moves along although nothing is sent, so the talker does not catch
            // up with a burst of old frames once the wire is free.
            s.nextNs = std::max(s.nextNs, untilNs);
            s.pending.clear();
            continue;
        }
        c.dropped += t->hear(s, rx, spc, untilNs, out);
    }
    // A pump with an earlier time than the last one must not move the mark back.
    c.lastPumpNs = std::max(c.lastPumpNs, untilNs);
    if (talkers.size() > 1) {
        // Each talker appends its frames as a block, so several blocks are merged by their 64-bit
        // time. High 1 with low 0 sorts after high 0 with low 0xFFFFFFFF, and equal times keep the
        // talkers' order.
        std::stable_sort(out.begin(), out.end(), [](const SENT_MSG &a, const SENT_MSG &b) {
            const uint64_t ta = uint64_t(a.TimeStamp) | (uint64_t(a.TimeStampHigh) << 32);
            const uint64_t tb = uint64_t(b.TimeStamp) | (uint64_t(b.TimeStampHigh) << 32);
            return ta < tb;
        });
    }
    // The queue returns how many messages it lost, which adds to the losses the talkers reported.
    c.dropped += c.rx.push(out.data(), out.size());
}

} // namespace detail
} // namespace podsim

extern "C" {

int SENT_GetMsg(int handle, uint8_t channel, SENT_MSG *msgs, int capacity)
{
    return readSent("SENT_GetMsg", handle, channel, msgs, capacity);
}

// Reads the same queue as SENT_GetMsg, so a message taken by one call is gone for the other; only
// the logged name differs.
int SENT_DetectSensorType(int handle, uint8_t channel, SENT_MSG *msgs, int capacity)
{
    return readSent("SENT_DetectSensorType", handle, channel, msgs, capacity);
}

} // extern "C"

namespace podsim {

SentChannelState sentChannelState(uint32_t handle, int channel)
{
    SentChannelState st;
    auto d = simReady().device(handle);
    if (!d || channel < 0 || channel >= d->sentCount)
        return st;
    const bool running = protoRunning(*d, channel, nullptr);
    // Pumping first makes the queued and dropped counts current. A device that is not present
    // keeps the state of its last pump.
    if (running && d->present.load())
        sentPump(d, channel, simReady().clock.nowUs());
    auto sd = sentOf(*d);
    std::lock_guard<std::mutex> g(sd->m);
    const SentChannel &c = sd->ch[channel];
    // Both views must agree: the protocol entry of the device and the channel's own flag.
    st.running = running && c.running;
    st.masterMode = c.cfg.MasterMode;
    st.tickUs = c.tickUs;
    st.queued = c.rx.size();
    st.dropped = c.dropped;
    st.triggerListRunning = c.listRunning;
    st.triggers = c.triggers;
    return st;
}

void sentEncodeNibbles(int dataFormat, uint32_t ch1, uint32_t ch2, uint8_t mux, uint8_t nibbles[8])
{
    detail::sentEncode(dataFormat, ch1, ch2, mux, nibbles);
}

uint8_t sentCrc4(const uint8_t *nibbles, int count, uint8_t checkType)
{
    return detail::sentCrc4Of(nibbles, count, checkType);
}

} // namespace podsim
