// The transmit side of the SENT channels: single frames (SENT_SendMsg), the
// fast list (SENT_StartFastList and its SPC form) and the serial-message list
// (SENT_SendSlowMsg), with their updates and stops.
//
// Like reception (sent.h), sending is worked out when the wire is looked at:
// a channel's transmitter is brought up to the library's clock whenever a
// channel on its wire reads, and before every send, start, update or stop on
// it. Each frame takes its real time on the wire (sync pulse, status, data
// and CRC nibbles at the channel's tick, and the pause pulse that makes every
// frame as long as the longest); the lists run by themselves for their
// cycles. A finished frame is queued on the sending channel with MsgType
// bit 7 and on every other SENT channel of its wire as received; a serial
// message, spread over the status nibbles of 16 or 18 frames, is reported
// once its last frame is out, in the same way.
#include "api.h"
#include "sent.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace podsim;
using namespace podsim::detail;

namespace podsim {
namespace detail {

namespace {

const int kSentProto = 1; // api_other.cpp's protocol number of SENT
const int64_t kMaxCatchUpNs = int64_t(10) * 1000000000;

struct TxFrame
{
    int64_t endNs = 0;
    SENT_MSG msg{};      // as the sender reports it (no channel, no time)
    int nibbles = 0;     // data nibbles
    uint8_t status = 0;
    uint8_t crc = 0;
    bool hasSerial = false;
    SENT_MSG serial{};   // the serial message completed by this frame
};

bool running(Device &d, int channel, int64_t *startMs = nullptr)
{
    std::lock_guard<std::mutex> g(d.m);
    auto it = d.proto.find({kSentProto, channel});
    if (it == d.proto.end() || !it->second.running)
        return false;
    if (startMs)
        *startMs = it->second.startMs;
    return true;
}

// Every SENT-capable channel on the wire of (d, channel), itself first.
std::vector<std::pair<std::shared_ptr<Device>, int>> wired(const std::shared_ptr<Device> &d, int channel)
{
    std::vector<std::pair<std::shared_ptr<Device>, int>> out;
    out.emplace_back(d, channel);
    auto me = d->linAt(channel);
    if (!me)
        return out;
    const std::shared_ptr<LinBus> bus = busOf(*me);
    if (!bus)
        return out;
    Sim &s = simReady();
    std::shared_lock<std::shared_mutex> g(s.regMutex);
    for (auto &kv : s.devices) {
        const std::shared_ptr<Device> &dev = kv.second;
        for (int ch = 0; ch < dev->sentCount && ch < 8; ++ch) {
            if (dev == d && ch == channel)
                continue;
            auto l = dev->linAt(ch);
            if (l && busOf(*l) == bus)
                out.emplace_back(dev, ch);
        }
    }
    return out;
}

int64_t unitNs(const SentChannel &c)
{
    return c.decisecondPeriods ? 100000 : 1000000;
}

SentSerialMessage serialOf(const SENT_MSG &m)
{
    SentSerialMessage s;
    const int type = m.MsgType & 7;
    s.type = uint8_t(type == 2 || type == 4 ? type : 3);
    s.id = m.Data[0];
    if (s.type == 2)
        s.data = m.Data[1];
    else
        s.data = uint16_t((uint16_t(m.Data[1]) << 8) | m.Data[2]);
    if (s.type == 3)
        s.data &= 0x0FFF;
    return s;
}

// Builds the frame of `rec` starting at startNs, with the status bits of the
// serial message on the wire; changes nothing (commitFrame does).
TxFrame frameOf(const SentChannel &c, const SENT_MSG &rec, bool carrier, int64_t startNs)
{
    TxFrame f;
    int n = rec.Nibbles >> 4;
    if (carrier || n == 0)
        n = std::clamp<int>(c.cfg.NibbleNum, 1, 8);
    n = std::min(n, 8);
    f.nibbles = n;
    f.status = uint8_t(carrier ? 0 : (rec.Nibbles & 0x0F));
    uint8_t nib[8] = {};
    for (int i = 0; i < n; ++i)
        nib[i] = carrier ? 0 : uint8_t(rec.Data[i] & 0x0F);
    if (c.slowRunning && !c.slow.empty()) {
        const SENT_MSG &cur = c.slowHasCurrent ? c.slowCurrent : c.slow[c.slowEntry];
        const int frame = c.slowHasCurrent ? c.slowFrame : 0;
        const SentSerialMessage sm = serialOf(cur);
        int b3 = 0, b2 = 0;
        sentSerialBits(sm, frame, &b3, &b2);
        f.status = uint8_t((f.status & 0x3) | (b3 << 3) | (b2 << 2));
        if (frame + 1 >= sentSerialFrames(sm)) {
            f.hasSerial = true;
            SENT_MSG &s = f.serial;
            std::memset(&s, 0, sizeof s);
            s.MsgType = uint8_t(sm.type);
            s.Data[0] = sm.type == 3 ? sm.id : uint8_t(sm.id & 0x0F);
            if (sm.type == 2) {
                s.Data[1] = uint8_t(sm.data & 0xFF);
            } else {
                s.Data[1] = uint8_t(sm.data >> 8);
                s.Data[2] = uint8_t(sm.data & 0xFF);
            }
            s.CRC = uint8_t(sentSerialCrc(sm) & 0x3F);
        }
    }
    uint8_t crcIn[9];
    int k = 0;
    if (c.cfg.CheckWithStatus)
        crcIn[k++] = f.status;
    for (int i = 0; i < n; ++i)
        crcIn[k++] = nib[i];
    f.crc = sentCrc4Of(crcIn, k, c.cfg.CheckType == 1 ? 1 : 0);
    int ticks;
    if (c.cfg.PausePulse) {
        ticks = 56 + (n + 2) * 27 + 12;
    } else {
        ticks = 56 + 12 + f.status + 12 + f.crc;
        for (int i = 0; i < n; ++i)
            ticks += 12 + nib[i];
    }
    const double tickNs = std::clamp(c.tickUs, 1.0, 100.0) * 1000.0;
    f.endNs = startNs + int64_t(std::llround(ticks * tickNs));
    SENT_MSG &m = f.msg;
    std::memset(&m, 0, sizeof m);
    m.MsgType = uint8_t(0x81 | (rec.MsgType & 0x08));
    m.Nibbles = uint8_t((n << 4) | f.status);
    for (int i = 0; i < n; ++i)
        m.Data[i] = nib[i];
    m.CRC = f.crc;
    if (rec.MsgType & 0x08) {
        m.TrigTotalTime = rec.TrigTotalTime;
        m.TrigLowTime = rec.TrigLowTime;
    }
    return f;
}

// The frame goes out: the serial message moves on by one frame.
void commitFrame(SentChannel &c, const TxFrame &f)
{
    ++c.framesSent;
    c.wireFreeNs = f.endNs;
    if (!c.slowRunning || c.slow.empty())
        return;
    if (!c.slowHasCurrent) {
        c.slowCurrent = c.slow[c.slowEntry];
        c.slowHasCurrent = true;
        c.slowFrame = 0;
    }
    ++c.slowFrame;
    if (!f.hasSerial)
        return;
    ++c.serialSent;
    c.slowHasCurrent = false;
    const int times = std::max<int>(1, c.slowCurrent.TimeStampHigh);
    if (++c.slowSent >= times) {
        c.slowSent = 0;
        if (++c.slowEntry >= c.slow.size()) {
            c.slowEntry = 0;
            ++c.slowCyclesDone;
            if (c.slowCycles >= 0 && c.slowCyclesDone >= c.slowCycles)
                c.slowRunning = false;
        }
    }
}

bool readEntry(const SentChannel &c, const SENT_MSG &e)
{
    return (c.cfg.MasterMode & 0x80) && !(e.MsgType & 0x80);
}

// Advances the channel's transmitter up to untilNs; the channel's lock is held.
void advance(SentChannel &c, int64_t untilNs, std::vector<TxFrame> &out)
{
    if (!c.running)
        return;
    if (untilNs - c.wireFreeNs > kMaxCatchUpNs)
        c.wireFreeNs = untilNs - kMaxCatchUpNs; // long unread: the older frames are gone
    if (c.listRunning && untilNs - c.nextTriggerNs > kMaxCatchUpNs)
        c.nextTriggerNs = untilNs - kMaxCatchUpNs;
    for (int guard = 0; guard < 2000000; ++guard) {
        // The next thing due: a queued single frame, a list entry, or (with
        // only the serial list running) a carrier frame.
        int64_t listAt = INT64_MAX;
        if (c.listRunning && !c.list.empty())
            listAt = c.nextTriggerNs;
        if (!c.singles.empty()) {
            const int64_t at = c.wireFreeNs;
            const SENT_MSG rec = c.singles.front();
            if (listAt < at && listAt <= untilNs) {
                // the list entry goes first
            } else {
                if (readEntry(c, rec)) {
                    if (at > untilNs)
                        return;
                    SentTrigger t;
                    t.atNs = at;
                    t.totalTicks = rec.TrigTotalTime ? rec.TrigTotalTime : 90;
                    t.lowTicks = rec.TrigLowTime ? rec.TrigLowTime : 12;
                    c.freshTriggers.push_back(t);
                    ++c.triggers;
                    c.wireFreeNs = at + int64_t(std::llround(t.totalTicks * std::clamp(c.tickUs, 1.0, 100.0) * 1000.0));
                    c.singles.pop_front();
                    continue;
                }
                const TxFrame f = frameOf(c, rec, false, at);
                if (f.endNs > untilNs)
                    return; // not out yet
                commitFrame(c, f);
                c.singles.pop_front();
                out.push_back(f);
                continue;
            }
        }
        if (listAt != INT64_MAX) {
            const SENT_MSG e = c.list[c.nextEntry];
            const bool read = readEntry(c, e);
            const int64_t at = read ? listAt : std::max(listAt, c.wireFreeNs);
            if (at > untilNs)
                return;
            if (read) {
                SentTrigger t;
                t.atNs = at;
                t.totalTicks = e.TrigTotalTime ? e.TrigTotalTime : 90;
                t.lowTicks = e.TrigLowTime ? e.TrigLowTime : 12;
                c.freshTriggers.push_back(t);
                ++c.triggers;
                c.nextTriggerNs = at + int64_t(std::max<uint32_t>(1, e.TimeStamp)) * unitNs(c);
            } else {
                const TxFrame f = frameOf(c, e, false, at);
                if (f.endNs > untilNs)
                    return;
                commitFrame(c, f);
                c.nextTriggerNs = at + int64_t(e.TimeStamp) * unitNs(c);
                out.push_back(f);
            }
            const int times = std::max<int>(1, e.TimeStampHigh);
            if (++c.entrySent >= times) {
                c.entrySent = 0;
                if (++c.nextEntry >= c.list.size()) {
                    c.nextEntry = 0;
                    ++c.cyclesDone;
                    if (c.cycles >= 0 && c.cyclesDone >= c.cycles)
                        c.listRunning = false;
                }
            }
            continue;
        }
        if (c.slowRunning && !c.slow.empty()) {
            const int64_t at = c.wireFreeNs;
            if (at > untilNs)
                return;
            SENT_MSG none;
            std::memset(&none, 0, sizeof none);
            const TxFrame f = frameOf(c, none, true, at);
            if (f.endNs > untilNs)
                return;
            commitFrame(c, f);
            out.push_back(f);
            continue;
        }
        return;
    }
}

// Hands the frames of (d, channel) to every channel on the wire.
void deliver(const std::shared_ptr<Device> &d, int channel, double txTickUs, const std::vector<TxFrame> &frames)
{
    if (frames.empty())
        return;
    for (const auto &w : wired(d, channel)) {
        const bool self = w.first == d && w.second == channel;
        int64_t startMs = 0;
        if (!running(*w.first, w.second, &startMs))
            continue;
        auto sd = sentOf(*w.first);
        std::lock_guard<std::mutex> g(sd->m);
        SentChannel &rx = sd->ch[w.second];
        if (!rx.running)
            continue;
        // A plain SENT master on the other end drives the wire itself and
        // does not listen.
        if (!self && (rx.cfg.MasterMode & 0x81) == 0x01)
            continue;
        std::vector<SENT_MSG> out;
        out.reserve(frames.size() * 2);
        const uint8_t ch = uint8_t((w.second & 7) << 4);
        for (const TxFrame &f : frames) {
            if (f.endNs < rx.initNs)
                continue;
            const uint64_t stamp = uint64_t(std::max<int64_t>(0, f.endNs / 1000 - rx.zeroUs));
            SENT_MSG m = f.msg;
            m.TimeStamp = uint32_t(stamp);
            m.TimeStampHigh = uint8_t(stamp >> 32);
            if (self) {
                m.MsgType = uint8_t(m.MsgType | ch);
            } else {
                m.MsgType = uint8_t((m.MsgType & 0x0F) | ch);
                const double txTick = std::clamp(txTickUs, 1.0, 100.0);
                const int rxn = std::min<int>(rx.cfg.NibbleNum, 8);
                bool error = rxn != f.nibbles;
                if (std::fabs(rx.tickUs - txTick) > 0.2 * txTick) {
                    m.MsgType = ch;
                    m.Nibbles = 0;
                    std::memset(m.Data, 0, sizeof m.Data);
                    m.CRC = 0x80;
                    out.push_back(m);
                    continue;
                }
                if (!error && rx.cfg.CheckType != 2) {
                    uint8_t crcIn[9];
                    int k = 0;
                    if (rx.cfg.CheckWithStatus)
                        crcIn[k++] = f.status;
                    for (int i = 0; i < f.nibbles; ++i)
                        crcIn[k++] = f.msg.Data[i];
                    error = sentCrc4Of(crcIn, k, rx.cfg.CheckType) != f.crc;
                }
                if (error)
                    m.CRC = uint8_t(m.CRC | 0x80);
            }
            out.push_back(m);
            if (f.hasSerial) {
                SENT_MSG s = f.serial;
                s.TimeStamp = m.TimeStamp;
                s.TimeStampHigh = m.TimeStampHigh;
                s.MsgType = uint8_t(s.MsgType | ch | (self ? 0x80 : 0));
                out.push_back(s);
            }
        }
        rx.dropped += rx.rx.push(out.data(), out.size());
    }
}

// The channel of a send call: usable, running SENT, sending allowed.
// Returns 0 or the error.
int sendable(Call &c, int handle, uint8_t channel, std::shared_ptr<Device> *dev, bool needMaster)
{
    const std::shared_ptr<Device> d = usable(c.sim(), handle);
    if (!d)
        return PODLINK_ERR_HANDLE;
    if (channel >= d->sentCount || channel >= 8)
        return PODLINK_ERR_PARAM;
    if (!running(*d, channel))
        return PODLINK_ERR_STATE;
    if (needMaster) {
        auto sd = sentOf(*d);
        std::lock_guard<std::mutex> g(sd->m);
        const uint8_t mode = sd->ch[channel].cfg.MasterMode;
        if (!sd->ch[channel].running || (mode & 0x81) == 0)
            return PODLINK_ERR_STATE; // a plain SENT slave only listens
    }
    *dev = d;
    return PODLINK_OK;
}

int startFast(const char *name, bool spc, int handle, uint8_t channel, const SENT_MSG *msgs, int count, int cycles)
{
    Call c(name, hKey(handle), channel);
    c.args(std::to_string(count) + ", " + std::to_string(cycles));
    if (msgs && count > 0 && count <= PODLINK_SENT_LIST_MAX)
        c.bytes(msgs, size_t(count) * sizeof(SENT_MSG));
    if (c.faulted())
        return c.injected<int>();
    std::shared_ptr<Device> d;
    if (const int e = sendable(c, handle, channel, &d, !spc))
        return c.ret(e);
    if (!msgs || count < 1 || count > PODLINK_SENT_LIST_MAX)
        return c.ret(PODLINK_ERR_PARAM);
    const int64_t now = c.sim().clock.nowUs();
    sentPump(d, channel, now);
    auto sd = sentOf(*d);
    std::lock_guard<std::mutex> g(sd->m);
    SentChannel &ch = sd->ch[channel];
    if (bool(ch.cfg.MasterMode & 0x80) != spc)
        return c.ret(PODLINK_ERR_STATE);
    ch.list.assign(msgs, msgs + count);
    ch.cycles = cycles < 0 ? -1 : cycles;
    ch.cyclesDone = 0;
    ch.nextEntry = 0;
    ch.entrySent = 0;
    ch.nextTriggerNs = now * 1000;
    ch.listRunning = cycles != 0;
    return c.ret(PODLINK_OK);
}

int stopFast(const char *name, int handle, uint8_t channel)
{
    Call c(name, hKey(handle), channel);
    if (c.faulted())
        return c.injected<int>();
    const std::shared_ptr<Device> d = usable(c.sim(), handle);
    if (!d)
        return c.ret(PODLINK_ERR_HANDLE);
    if (channel >= d->sentCount || channel >= 8)
        return c.ret(PODLINK_ERR_PARAM);
    sentPump(d, channel, c.sim().clock.nowUs()); // what was sent so far arrives
    auto sd = sentOf(*d);
    std::lock_guard<std::mutex> g(sd->m);
    sd->ch[channel].listRunning = false;
    return c.ret(PODLINK_OK);
}

int updateList(const char *name, bool slow, int handle, uint8_t channel, uint8_t first, const SENT_MSG *msgs,
               int count)
{
    Call c(name, hKey(handle), channel);
    c.args(std::to_string(first) + ", " + std::to_string(count));
    if (msgs && count > 0 && count <= PODLINK_SENT_LIST_MAX)
        c.bytes(msgs, size_t(count) * sizeof(SENT_MSG));
    if (c.faulted())
        return c.injected<int>();
    std::shared_ptr<Device> d;
    if (const int e = sendable(c, handle, channel, &d, false))
        return c.ret(e);
    if (!msgs || count < 1 || count > PODLINK_SENT_LIST_MAX)
        return c.ret(PODLINK_ERR_PARAM);
    sentTransmitUpTo(d, channel, c.sim().clock.nowUs() * 1000); // sent so far: the old entries
    auto sd = sentOf(*d);
    std::lock_guard<std::mutex> g(sd->m);
    SentChannel &ch = sd->ch[channel];
    std::vector<SENT_MSG> &list = slow ? ch.slow : ch.list;
    const bool active = slow ? ch.slowRunning : ch.listRunning;
    if (!active)
        return c.ret(PODLINK_ERR_STATE);
    if (size_t(first) + size_t(count) > list.size())
        return c.ret(PODLINK_ERR_PARAM); // entries beyond the running list
    std::copy(msgs, msgs + count, list.begin() + first);
    return c.ret(PODLINK_OK);
}

} // namespace

void sentTransmitUpTo(const std::shared_ptr<Device> &d, int channel, int64_t untilNs)
{
    if (channel < 0 || channel >= 8)
        return;
    std::vector<TxFrame> frames;
    double tickUs = 3.0;
    {
        auto sd = sentOf(*d);
        std::lock_guard<std::mutex> g(sd->m);
        SentChannel &c = sd->ch[channel];
        if (!c.running || (!c.listRunning && !c.slowRunning && c.singles.empty()))
            return;
        advance(c, untilNs, frames);
        tickUs = c.tickUs;
    }
    deliver(d, channel, tickUs, frames);
}

bool sentWireDriven(const std::shared_ptr<Device> &d, int channel)
{
    for (const auto &w : wired(d, channel)) {
        if (w.first == d && w.second == channel)
            continue;
        if (!running(*w.first, w.second))
            continue;
        auto sd = sentOf(*w.first);
        std::lock_guard<std::mutex> g(sd->m);
        const SentChannel &c = sd->ch[w.second];
        if (c.running && (c.cfg.MasterMode & 0x81) == 0x01)
            return true;
    }
    return false;
}

} // namespace detail
} // namespace podsim

extern "C" {

int SENT_SendMsg(int handle, uint8_t channel, const SENT_MSG *msgs, int count)
{
    Call c("SENT_SendMsg", hKey(handle), channel);
    c.args(std::to_string(count));
    if (msgs && count > 0 && count <= PODLINK_SENT_LIST_MAX)
        c.bytes(msgs, size_t(count) * sizeof(SENT_MSG));
    if (c.faulted())
        return c.injected<int>();
    std::shared_ptr<Device> d;
    if (const int e = sendable(c, handle, channel, &d, true))
        return c.ret(e);
    if (!msgs || count < 1 || count > PODLINK_SENT_LIST_MAX)
        return c.ret(PODLINK_ERR_PARAM);
    const int64_t now = c.sim().clock.nowUs();
    sentTransmitUpTo(d, channel, now * 1000); // what is on the wire goes first
    {
        auto sd = sentOf(*d);
        std::lock_guard<std::mutex> g(sd->m);
        SentChannel &ch = sd->ch[channel];
        if (ch.singles.size() + size_t(count) > 4096)
            return c.ret(PODLINK_ERR_STATE); // the adapter's send queue is full
        if (ch.wireFreeNs < now * 1000)
            ch.wireFreeNs = now * 1000;
        for (int i = 0; i < count; ++i)
            ch.singles.push_back(msgs[i]);
    }
    return c.ret(PODLINK_OK);
}

int SENT_StartFastList(int handle, uint8_t channel, const SENT_MSG *msgs, int count, int cycles)
{
    return startFast("SENT_StartFastList", false, handle, channel, msgs, count, cycles);
}

int SENT_StartFastListEx(int handle, uint8_t channel, const SENT_MSG *msgs, int count, int cycles)
{
    return startFast("SENT_StartFastListEx", true, handle, channel, msgs, count, cycles);
}

int SENT_StopFastList(int handle, uint8_t channel)
{
    return stopFast("SENT_StopFastList", handle, channel);
}

int SENT_StopFastListEx(int handle, uint8_t channel)
{
    return stopFast("SENT_StopFastListEx", handle, channel);
}

int SENT_UpdateFastList(int handle, uint8_t channel, uint8_t first, const SENT_MSG *msgs, int count)
{
    return updateList("SENT_UpdateFastList", false, handle, channel, first, msgs, count);
}

int SENT_UpdateFastListEx(int handle, uint8_t channel, uint8_t first, const SENT_MSG *msgs, int count)
{
    return updateList("SENT_UpdateFastListEx", false, handle, channel, first, msgs, count);
}

int SENT_SendSlowMsg(int handle, uint8_t channel, const SENT_MSG *msgs, int count, int repeat)
{
    Call c("SENT_SendSlowMsg", hKey(handle), channel);
    c.args(std::to_string(count) + ", " + std::to_string(repeat));
    if (msgs && count > 0 && count <= PODLINK_SENT_LIST_MAX)
        c.bytes(msgs, size_t(count) * sizeof(SENT_MSG));
    if (c.faulted())
        return c.injected<int>();
    std::shared_ptr<Device> d;
    if (const int e = sendable(c, handle, channel, &d, true))
        return c.ret(e);
    if (count < 0 || count > PODLINK_SENT_LIST_MAX || (count > 0 && !msgs))
        return c.ret(PODLINK_ERR_PARAM);
    const int64_t now = c.sim().clock.nowUs();
    sentPump(d, channel, now);
    auto sd = sentOf(*d);
    std::lock_guard<std::mutex> g(sd->m);
    SentChannel &ch = sd->ch[channel];
    ch.slow.assign(msgs, msgs + count);
    ch.slowCycles = repeat < 0 ? -1 : repeat;
    ch.slowCyclesDone = 0;
    ch.slowEntry = 0;
    ch.slowSent = 0;
    ch.slowFrame = 0;
    ch.slowHasCurrent = false;
    ch.slowRunning = count > 0 && repeat != 0;
    if (ch.wireFreeNs < now * 1000)
        ch.wireFreeNs = now * 1000;
    return c.ret(PODLINK_OK);
}

int SENT_StopSlowList(int handle, uint8_t channel)
{
    Call c("SENT_StopSlowList", hKey(handle), channel);
    if (c.faulted())
        return c.injected<int>();
    const std::shared_ptr<Device> d = usable(c.sim(), handle);
    if (!d)
        return c.ret(PODLINK_ERR_HANDLE);
    if (channel >= d->sentCount || channel >= 8)
        return c.ret(PODLINK_ERR_PARAM);
    sentPump(d, channel, c.sim().clock.nowUs());
    auto sd = sentOf(*d);
    std::lock_guard<std::mutex> g(sd->m);
    SentChannel &ch = sd->ch[channel];
    ch.slowRunning = false;
    ch.slowHasCurrent = false;
    return c.ret(PODLINK_OK);
}

int SENT_UpdateSlowList(int handle, uint8_t channel, uint8_t first, const SENT_MSG *msgs, int count)
{
    return updateList("SENT_UpdateSlowList", true, handle, channel, first, msgs, count);
}

} // extern "C"
