// ELINS and LUMIBUS traffic of the CAN-port channels: adapter-played
// schedules with read-back, the peers' answers and reception. The init and
// stop calls (api_other.cpp) switch a channel's port on and off; the frames
// travel on the channel's CAN bus wire (its busyUntilUs is shared with the
// other protocols on the same wire).
#include "api.h"
#include "podlink_sim_elins.h"
#include "portsend.h"

#include <algorithm>
#include <cstring>

using namespace podsim;
using namespace podsim::detail;

namespace {

constexpr int kBitsPerByte = 10;
constexpr int kDefaultBreak = 13;

// What differs between the two protocols.
struct ElinsTraits
{
    using Msg = ELINS_MSG;
    static constexpr int kBus = 0;
    static constexpr int kMaxData = 64;
    static RegBusPort<Msg> &port(CanChannel &c) { return c.elins; }
    static void setStamp(Msg &m, uint64_t us)
    {
        m.TimeStamp = uint32_t(us);
        m.TimeStampHigh = uint8_t(us >> 32);
    }
    static void setChannel(Msg &m, int ch) { m.Channel = uint8_t(ch & 3); }
    static int breakOf(const Msg &m) { return m.BreakLen ? m.BreakLen : kDefaultBreak; }
    static uint8_t ctrlOf(const Msg &) { return 0; }
    static uint32_t frameTimeField(const Msg &m) { return m.TimeStamp; }
    static int lengthOf(const Msg &m) { return m.DataLen ? std::min<int>(m.DataLen, kMaxData) : elinsLengthOf(m.CmdCode); }
};

struct LumibusTraits
{
    using Msg = LUMIBUS_MSG;
    static constexpr int kBus = 1;
    static constexpr int kMaxData = 32;
    static RegBusPort<Msg> &port(CanChannel &c) { return c.lumibus; }
    static void setStamp(Msg &m, uint64_t us)
    {
        m.TimeStamp = uint32_t(us);
        m.TimeStampHigh = uint8_t(us >> 32);
    }
    static void setChannel(Msg &m, int ch) { m.Channel = uint8_t((ch & 7) << 4); }
    static int breakOf(const Msg &) { return kDefaultBreak; }
    static uint8_t ctrlOf(const Msg &m) { return m.FrameCtrl; }
    static uint32_t frameTimeField(const Msg &m) { return m.TimeStamp; }
    static int lengthOf(const Msg &m)
    {
        if (m.DataLen)
            return std::min<int>(m.DataLen, kMaxData);
        const int cmd = m.FrameCtrl & 0x1F;
        return cmd < 0x10 ? cmd + 1 : (cmd == 0x10 ? 32 : 0);
    }
};

// The peers of `bus` serving on the wire of `members`.
std::vector<std::shared_ptr<RegBusSlave>> slavesOf(const std::vector<std::shared_ptr<CanChannel>> &members, int bus)
{
    std::vector<std::shared_ptr<RegBusSlave>> out;
    for (const auto &ch : members) {
        std::lock_guard<std::mutex> g(ch->m);
        for (const auto &w : ch->regSlaves)
            if (auto s = w.lock())
                if (s->protocol() == bus && s->enabled.load())
                    out.push_back(s);
    }
    return out;
}

template <class T>
struct WireFrame
{
    typename T::Msg rec{};
    bool readBack = false;
    uint32_t bitrate = 0;
    std::weak_ptr<CanChannel> sender; // expired or empty: the scripted master
};

template <class T>
void queueTo(const std::vector<std::shared_ptr<CanChannel>> &members, const std::shared_ptr<CanChannel> &sender,
             const typename T::Msg &rec, bool toSender, int64_t endUs)
{
    for (const auto &ch : members) {
        std::lock_guard<std::mutex> g(ch->m);
        RegBusPort<typename T::Msg> &p = T::port(*ch);
        if (!p.active)
            continue;
        const bool own = ch == sender;
        if (own && !toSender)
            continue;
        typename T::Msg r = rec;
        T::setChannel(r, ch->index);
        const int64_t us = endUs - p.startMs * 1000;
        T::setStamp(r, uint64_t(us < 0 ? 0 : us) & 0xFFFFFFFFFFull);
        p.dropped += p.rx.push(&r, 1);
        if (own)
            ++p.readBack;
        else
            ++p.heard;
    }
}

// Errors injected on any member for the next frame.
template <class T>
uint8_t takeInjected(const std::vector<std::shared_ptr<CanChannel>> &members)
{
    uint8_t injected = 0;
    for (const auto &ch : members) {
        std::lock_guard<std::mutex> g(ch->m);
        RegBusPort<typename T::Msg> &p = T::port(*ch);
        if (p.injectCount != 0) {
            injected |= p.injectErrors;
            if (p.injectCount > 0)
                --p.injectCount;
        }
    }
    return injected;
}

void deliverElins(const std::shared_ptr<CanBus> &bus, const WireFrame<ElinsTraits> &f, int64_t endUs)
{
    const auto sender = f.sender.lock();
    const auto members = membersOf(bus);
    const auto slaves = slavesOf(members, 0);
    const uint8_t injected = takeInjected<ElinsTraits>(members);
    ELINS_MSG rec = f.rec;
    const int code = rec.CmdCode & 7;
    const bool read = (code & 3) == 3;
    const bool sWrite = code == 2 || code == 6;
    const int length = ElinsTraits::lengthOf(rec);
    rec.DataLen = uint8_t(length);
    rec.DevID &= 0x1F;
    rec.RegAddr &= 0x7FF;
    uint8_t answer[64] = {};
    bool served = false;
    for (const auto &s : slaves) {
        if (s->serve(rec.DevID, rec.RegAddr, read, rec.Data, length, answer)) {
            served = true;
            break;
        }
    }
    rec.EventFlag = 0;
    rec.Ack = 0;
    if (read) {
        std::memset(rec.Data, 0, sizeof rec.Data);
        if (served)
            std::memcpy(rec.Data, answer, size_t(length));
        else
            rec.EventFlag |= 0x10;
    } else if (sWrite) {
        if (served)
            rec.Ack = kElinsSlaveAck;
        else
            rec.EventFlag |= 0x01;
    }
    const uint8_t header[4] = {rec.CmdCode, rec.DevID, uint8_t(rec.RegAddr), uint8_t(rec.RegAddr >> 8)};
    rec.CheckSum = regBusCrc(header, 4, rec.Data, length);
    rec.EventFlag |= uint8_t(injected & 0x14);
    rec.MsgSendTimes = 0;
    rec.BreakLen = uint8_t(ElinsTraits::breakOf(f.rec));
    queueTo<ElinsTraits>(members, sender, rec, f.readBack || (read && served), endUs);
}

void deliverLumibus(const std::shared_ptr<CanBus> &bus, const WireFrame<LumibusTraits> &f, int64_t endUs)
{
    const auto sender = f.sender.lock();
    const auto members = membersOf(bus);
    const auto slaves = slavesOf(members, 1);
    const uint8_t injected = takeInjected<LumibusTraits>(members);
    LUMIBUS_MSG rec = f.rec;
    const bool h2s = rec.FrameCtrl & 0x80;
    const bool read = h2s && (rec.FrameCtrl & 0x40);
    const bool bw = h2s && (rec.FrameCtrl & 0x20);
    const int length = LumibusTraits::lengthOf(rec);
    rec.DataLen = uint8_t(length);
    uint8_t answer[32] = {};
    bool served = false;
    if (h2s) {
        for (const auto &s : slaves) {
            if (s->serve(rec.DevID, rec.RegAddr, read, rec.Data, length, answer)) {
                served = true;
                break;
            }
        }
    }
    rec.EventFlag = 0;
    rec.Ack = 0;
    if (read) {
        std::memset(rec.Data, 0, sizeof rec.Data);
        if (!served)
            rec.EventFlag |= 0x02;
    } else if (h2s && !bw) {
        if (served)
            rec.Ack = kLumibusSlaveAck;
        else
            rec.EventFlag |= 0x01;
    }
    const uint8_t header[3] = {rec.FrameCtrl, rec.DevID, rec.RegAddr};
    rec.CheckSum = regBusCrc(header, 3, rec.Data, read ? 0 : length);
    rec.EventFlag |= uint8_t(injected & 0x34);
    rec.MsgSendTimes = 0;
    rec.Channel = 0;
    queueTo<LumibusTraits>(members, sender, rec, f.readBack, endUs);
    if (read && served) {
        // The slave's answer follows as its own frame.
        LUMIBUS_MSG s2h;
        std::memset(&s2h, 0, sizeof s2h);
        s2h.FrameCtrl = uint8_t(rec.FrameCtrl & 0x1F);
        s2h.DevID = rec.DevID;
        s2h.RegAddr = rec.RegAddr;
        s2h.DataLen = uint8_t(length);
        std::memcpy(s2h.Data, answer, size_t(length));
        const uint8_t h[3] = {s2h.FrameCtrl, s2h.DevID, s2h.RegAddr};
        s2h.CheckSum = regBusCrc(h, 3, s2h.Data, length);
        const int64_t answerEnd = endUs + regBusFrameTimeUs(f.bitrate, 0, length);
        queueTo<LumibusTraits>(members, sender, s2h, true, answerEnd);
    }
}

template <class T>
void deliver(const std::shared_ptr<CanBus> &bus, const WireFrame<T> &f, int64_t endUs);
template <>
void deliver<ElinsTraits>(const std::shared_ptr<CanBus> &bus, const WireFrame<ElinsTraits> &f, int64_t endUs)
{
    deliverElins(bus, f, endUs);
}
template <>
void deliver<LumibusTraits>(const std::shared_ptr<CanBus> &bus, const WireFrame<LumibusTraits> &f, int64_t endUs)
{
    deliverLumibus(bus, f, endUs);
}

// Puts one record on the bus of `channel` at atUs or when the bus is free;
// the frame's end time.
template <class T>
int64_t transmit(const std::shared_ptr<CanChannel> &channel, const std::shared_ptr<CanChannel> &sender,
                 const typename T::Msg &rec, uint32_t bitrate, bool readBack, int64_t atUs)
{
    const int length = T::lengthOf(rec);
    // A LUMIBUS read carries no data; the slave's answer takes the bus right after it.
    const bool lumibusRead = T::kBus == 1 && (T::ctrlOf(rec) & 0xC0) == 0xC0;
    const int64_t frameUs = regBusFrameTimeUs(bitrate, T::breakOf(rec), lumibusRead ? 0 : length);
    const int64_t answerUs = lumibusRead ? regBusFrameTimeUs(bitrate, 0, length) : 0;
    WireFrame<T> f;
    f.rec = rec;
    f.readBack = readBack;
    f.sender = sender;
    f.bitrate = bitrate;
    const auto bus = wireOf(channel);
    const int64_t endUs = takeWire(*bus, atUs, frameUs, answerUs);
    sim().sched.post(endUs, [bus, f](int64_t at) { deliver<T>(bus, f, at); });
    return endUs + answerUs;
}

template <class T>
struct SendRun
{
    std::weak_ptr<CanChannel> channel;
    std::shared_ptr<const std::vector<typename T::Msg>> records;
    uint64_t gen = 0;
    uint32_t bitrate = 0;
    bool readBack = false;
    int passes = -1;
};

template <class T>
void sendStep(const SendRun<T> &run, ListPos pos, int64_t dueUs)
{
    const auto ch = run.channel.lock();
    if (!ch)
        return;
    const auto &recs = *run.records;
    if (!seekSentRecord(pos, recs.size(), run.passes, [&recs](size_t i) { return recs[i].MsgSendTimes; }))
        return portSendEnded(ch, run.gen, T::port);
    if (!countPortSend(ch, run.gen, T::port))
        return;
    const auto &m = recs[pos.index];
    const int64_t frameUs = regBusFrameTimeUs(run.bitrate, T::breakOf(m), T::lengthOf(m));
    const int64_t endUs = transmit<T>(ch, ch, m, run.bitrate, run.readBack, dueUs);
    const int64_t next = std::max(dueUs + std::max(frameUs, int64_t(T::frameTimeField(m))), endUs);
    if (!advanceListPos(pos, m.MsgSendTimes, recs.size(), run.passes))
        return postIfAlive(endUs, run.channel, [gen = run.gen](const std::shared_ptr<CanChannel> &c) {
            portSendEnded(c, gen, T::port);
        });
    sim().sched.post(next, [run, pos](int64_t at) { sendStep<T>(run, pos, at); });
}

template <class T>
int startSend(const char *name, int handle, uint8_t channel, const typename T::Msg *recs, int count, int runTimes,
              uint8_t readBack)
{
    Call c(name, hKey(handle), channel);
    std::shared_ptr<CanChannel> ch;
    int result = PODLINK_OK;
    if (!openSendList(c, handle, channel, recs, sizeof(typename T::Msg), count, PODLINK_ELINS_LIST_MAX, runTimes,
                      readBack, [recs](int i) { return recs[i].DataLen > T::kMaxData; }, &ch, &result))
        return result;
    SendRun<T> run;
    run.channel = ch;
    run.records = std::make_shared<const std::vector<typename T::Msg>>(recs, recs + count);
    run.passes = runTimes;
    run.readBack = readBack != 0;
    bool sends = false;
    for (int i = 0; i < count; ++i)
        sends = sends || recs[i].MsgSendTimes > 0;
    {
        std::lock_guard<std::mutex> g(ch->m);
        auto &p = T::port(*ch);
        if (!p.active || !p.master)
            return c.ret(PODLINK_ERR_STATE);
        run.bitrate = p.bitrate;
        run.gen = ++p.sendGen;
        p.sending = sends && runTimes != 0;
    }
    if (sends && runTimes != 0)
        c.sim().sched.post(c.sim().clock.nowUs(), [run](int64_t at) { sendStep<T>(run, ListPos(), at); });
    return c.ret(PODLINK_OK);
}

template <class T>
int stopSend(const char *name, int handle, uint8_t channel)
{
    Call c(name, hKey(handle), channel);
    return stopPortSend(c, handle, channel, T::port);
}

template <class T>
int getMsg(const char *name, int handle, uint8_t channel, typename T::Msg *msgs, int capacity)
{
    Call c(name, hKey(handle), channel);
    return readPort(c, handle, channel, msgs, capacity, T::port);
}

template <class T>
void started(int handle, int channel, uint32_t bitrate, bool master, int64_t startMs)
{
    auto d = sim().device(uint32_t(handle));
    auto ch = d ? d->canAt(channel) : nullptr;
    if (!ch)
        return;
    std::lock_guard<std::mutex> g(ch->m);
    auto &p = T::port(*ch);
    p.reset();
    p.active = true;
    p.master = master;
    p.bitrate = bitrate;
    p.startMs = startMs;
}

template <class T>
void stopped(int handle, int channel)
{
    auto d = sim().device(uint32_t(handle));
    auto ch = d ? d->canAt(channel) : nullptr;
    if (!ch)
        return;
    std::lock_guard<std::mutex> g(ch->m);
    T::port(*ch).reset();
}

template <class T>
RegBusChannelState stateOf(uint32_t handle, int channel)
{
    RegBusChannelState s;
    auto ch = canControlChannel(handle, channel);
    if (!ch)
        return s;
    std::lock_guard<std::mutex> g(ch->m);
    const auto &p = T::port(*ch);
    s.exists = true;
    s.active = p.active;
    s.master = p.active && p.master;
    s.bitrate = p.bitrate;
    s.startTimeMs = p.startMs;
    s.queued = p.rx.size();
    s.dropped = p.dropped;
    s.sent = p.sent;
    s.readBack = p.readBack;
    s.heard = p.heard;
    s.sending = p.sending;
    return s;
}

template <class T>
bool scriptedPoll(const std::shared_ptr<CanChannel> &anchor, int id, const uint8_t *data, int length, int64_t atUs)
{
    auto bus = busOf(*anchor);
    std::vector<std::shared_ptr<CanChannel>> members = bus ? membersOf(bus) : std::vector<std::shared_ptr<CanChannel>>{anchor};
    bool running = false;
    uint32_t bitrate = 0;
    for (const auto &ch : members) {
        std::lock_guard<std::mutex> g(ch->m);
        const auto &p = T::port(*ch);
        if (!p.active)
            continue;
        if (p.master)
            return false;
        running = true;
        bitrate = p.bitrate;
    }
    if (!running)
        return false;
    typename T::Msg write;
    std::memset(&write, 0, sizeof write);
    typename T::Msg read = write;
    length = std::clamp(length, 1, T::kMaxData);
    if constexpr (T::kBus == 0) {
        write.CmdCode = 2;    // S_WRITE
        read.CmdCode = 3;     // S_READ
        write.DevID = read.DevID = uint8_t(id & 0x1F);
        write.RegAddr = read.RegAddr = 0x010;
        write.BreakLen = read.BreakLen = kDefaultBreak;
    } else {
        write.FrameCtrl = uint8_t(0x80 | ((length - 1) & 0x0F)); // H2S SDWR write
        read.FrameCtrl = uint8_t(0xC0 | ((length - 1) & 0x0F));  // H2S read
        write.DevID = read.DevID = uint8_t(id);
        write.RegAddr = read.RegAddr = 0x10;
    }
    write.DataLen = read.DataLen = uint8_t(length);
    std::memcpy(write.Data, data, size_t(length));
    const std::shared_ptr<CanChannel> none;
    const int64_t end = transmit<T>(anchor, none, write, bitrate, false, atUs);
    transmit<T>(anchor, none, read, bitrate, false, end);
    return true;
}

} // namespace

namespace podsim {
namespace detail {

void regBusChannelStarted(int bus, int handle, int channel, uint32_t bitrate, bool master, int64_t startMs)
{
    if (bus == 0)
        started<ElinsTraits>(handle, channel, bitrate, master, startMs);
    else
        started<LumibusTraits>(handle, channel, bitrate, master, startMs);
}

void regBusChannelStopped(int bus, int handle, int channel)
{
    if (bus == 0)
        stopped<ElinsTraits>(handle, channel);
    else
        stopped<LumibusTraits>(handle, channel);
}

bool regBusScriptedPoll(int bus, const std::shared_ptr<CanChannel> &anchor, int id, const uint8_t *data, int length,
                        int64_t atUs)
{
    return bus == 0 ? scriptedPoll<ElinsTraits>(anchor, id, data, length, atUs)
                    : scriptedPoll<LumibusTraits>(anchor, id, data, length, atUs);
}

} // namespace detail

bool injectRegBusErrors(RegBus bus, uint32_t handle, int channel, uint8_t eventFlags, int count)
{
    auto ch = canControlChannel(handle, channel);
    if (!ch)
        return false;
    std::lock_guard<std::mutex> g(ch->m);
    if (bus == RegBus::Elins) {
        ch->elins.injectErrors = eventFlags;
        ch->elins.injectCount = count;
    } else {
        ch->lumibus.injectErrors = eventFlags;
        ch->lumibus.injectCount = count;
    }
    return true;
}

RegBusChannelState regBusChannelState(RegBus bus, uint32_t handle, int channel)
{
    return bus == RegBus::Elins ? stateOf<ElinsTraits>(handle, channel) : stateOf<LumibusTraits>(handle, channel);
}

int64_t regBusFrameTimeUs(uint32_t bitrate, int breakBits, int dataLen)
{
    if (bitrate == 0)
        bitrate = 100000;
    const int64_t bits = int64_t(std::clamp(breakBits, 0, 255)) + int64_t(4 + std::clamp(dataLen, 0, 64) + 2 + 1) * kBitsPerByte;
    return std::max<int64_t>(1, (bits * 1000000 + bitrate - 1) / bitrate);
}

int elinsLengthOf(uint8_t cmdCode)
{
    static const int kShort[8] = {1, 2, 3, 4, 12, 16, 25, 32};
    static const int kLong[4] = {36, 45, 54, 64};
    const int code = cmdCode & 7;
    return code >= 5 ? kLong[(cmdCode >> 3) & 3] : kShort[(cmdCode >> 3) & 7];
}

uint16_t regBusCrc(const uint8_t *header, int headerLength, const uint8_t *data, int length)
{
    return crc16Update(crc16Update(0xFFFF, header, headerLength), data, std::clamp(length, 0, 64));
}

} // namespace podsim

extern "C" {

int ELINS_MasterStartSch(int handle, uint8_t channel, const ELINS_MSG *msgs, int count, int runTimes, uint8_t readBack)
{
    return startSend<ElinsTraits>("ELINS_MasterStartSch", handle, channel, msgs, count, runTimes, readBack);
}

int ELINS_MasterStopSch(int handle, uint8_t channel)
{
    return stopSend<ElinsTraits>("ELINS_MasterStopSch", handle, channel);
}

int ELINS_GetMsg(int handle, uint8_t channel, ELINS_MSG *msgs, int capacity)
{
    return getMsg<ElinsTraits>("ELINS_GetMsg", handle, channel, msgs, capacity);
}

int LUMIBUS_SendMsg(int handle, uint8_t channel, const LUMIBUS_MSG *msgs, int count, int runTimes, uint8_t readBack)
{
    return startSend<LumibusTraits>("LUMIBUS_SendMsg", handle, channel, msgs, count, runTimes, readBack);
}

int LUMIBUS_StopSend(int handle, uint8_t channel)
{
    return stopSend<LumibusTraits>("LUMIBUS_StopSend", handle, channel);
}

int LUMIBUS_GetMsg(int handle, uint8_t channel, LUMIBUS_MSG *msgs, int capacity)
{
    return getMsg<LumibusTraits>("LUMIBUS_GetMsg", handle, channel, msgs, capacity);
}

} // extern "C"
