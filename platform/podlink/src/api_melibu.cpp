// MeLiBu traffic of the CAN-port channels: adapter-played sends with read-back,
// the slaves' answers and reception. MELIBU_InitChannel(Ex) and
// MELIBU_StopChannel (api_other.cpp) switch a channel's MelibuPort on and
// off; the frames travel on the channel's CAN bus wire (its busyUntilUs is
// shared with CAN frames on the same wire).
#include "api.h"
#include "podlink_sim_melibu.h"
#include "portsend.h"

#include <algorithm>
#include <cstring>

using namespace podsim;
using namespace podsim::detail;

namespace {

constexpr int kBitsPerByte = 10;

void setStamp(MELIBU2_MSG &m, uint64_t us)
{
    us &= 0xFFFFFFFFFFull;
    m.FrameTimeUs = uint32_t(us);
    m.TimeStampHigh = uint8_t(us >> 32);
}

bool isRead(int version, uint16_t id)
{
    return version == 0 ? (id >> 9) & 1 : (id >> 8) & 1;
}

int addressOf(int version, uint16_t id)
{
    return version == 0 ? (id >> 10) & 0x3F : id & 0xFF;
}

// A frame as it went on the wire.
struct WireFrame
{
    MELIBU2_MSG rec{};   // the record as sent (V2.0 layout)
    int version = 0;
    bool readBack = false;
    std::weak_ptr<CanChannel> sender;
};

// The frame ends at endUs: the slave of its address answers or takes it, and
// every MeLiBu channel on the bus gets its record (the sender only with
// read-back, or for an answered read).
void deliver(const std::shared_ptr<CanBus> &bus, const WireFrame &f, int64_t endUs)
{
    const auto sender = f.sender.lock();
    const auto members = membersOf(bus);
    std::vector<std::shared_ptr<MelibuSlave>> slaves;
    uint8_t injected = 0;
    for (const auto &ch : members) {
        std::lock_guard<std::mutex> g(ch->m);
        MelibuPort &p = ch->melibu;
        if (p.injectCount != 0) {
            injected |= p.injectErrors;
            if (p.injectCount > 0)
                --p.injectCount;
        }
        if (!p.active)
            continue;
        for (const auto &w : p.slaves)
            if (auto s = w.lock())
                slaves.push_back(s);
    }

    MELIBU2_MSG rec = f.rec;
    rec.DataLen = uint8_t(std::min<int>(rec.DataLen, 128));
    const bool read = isRead(f.version, rec.ID);
    const int address = addressOf(f.version, rec.ID);
    bool served = false;
    uint8_t answer[128] = {};
    for (const auto &s : slaves) {
        if (s->enabled.load() && s->serve(f.version, address, read, rec.Data, rec.DataLen, answer)) {
            served = true;
            break;
        }
    }
    rec.ErrorFlags = 0;
    rec.ACK = 0;
    if (read) {
        std::memset(rec.Data, 0, sizeof rec.Data);
        if (served)
            std::memcpy(rec.Data, answer, rec.DataLen);
        else
            rec.ErrorFlags |= 0x02;
    } else if (!served) {
        rec.ErrorFlags |= 0x01;
    }
    if (served)
        rec.ACK = kMelibuSlaveAck;
    rec.CRC = (read && !served) ? 0 : melibuCrc(rec.ID, rec.Data, rec.DataLen);
    rec.ErrorFlags |= uint8_t(injected & 0x77);
    if (f.version == 0)
        rec.Instruction = 0;
    rec.MsgSendTimes = 0;

    for (const auto &ch : members) {
        std::lock_guard<std::mutex> g(ch->m);
        MelibuPort &p = ch->melibu;
        if (!p.active)
            continue;
        const bool own = ch == sender;
        if (own && !f.readBack && !(read && served))
            continue;
        MELIBU2_MSG r = rec;
        r.BreakBits = uint8_t((ch->index & 7) << 4);
        const int64_t us = endUs - p.startMs * 1000;
        setStamp(r, uint64_t(us < 0 ? 0 : us));
        p.dropped += p.rx.push(&r, 1);
        if (own)
            ++p.readBack;
        else
            ++p.heard;
    }
}

// Puts one record on the bus of `channel` at atUs or when the bus is free.
// Returns the frame's end time.
int64_t transmit(const std::shared_ptr<CanChannel> &channel, const MELIBU2_MSG &rec, int version, uint32_t bitrate,
                 bool readBack, int64_t atUs)
{
    const int64_t frameUs = melibuFrameTimeUs(bitrate, rec.BreakBits, rec.DataLen);
    WireFrame f;
    f.rec = rec;
    f.version = version;
    f.readBack = readBack;
    f.sender = channel;
    const auto bus = wireOf(channel);
    const int64_t endUs = takeWire(*bus, atUs, frameUs);
    sim().sched.post(endUs, [bus, f](int64_t at) { deliver(bus, f, at); });
    return endUs;
}

struct SendRun
{
    std::weak_ptr<CanChannel> channel;
    std::shared_ptr<const std::vector<MELIBU2_MSG>> records;
    uint64_t gen = 0;
    int version = 0;
    uint32_t bitrate = 0;
    bool readBack = false;
    int passes = -1; // -1 endless
};

MelibuPort &melibuPort(CanChannel &ch)
{
    return ch.melibu;
}

// One step of a running send: the record at `pos`, due at dueUs.
void sendStep(const SendRun &run, ListPos pos, int64_t dueUs)
{
    const auto ch = run.channel.lock();
    if (!ch)
        return;
    const std::vector<MELIBU2_MSG> &recs = *run.records;
    if (!seekSentRecord(pos, recs.size(), run.passes, [&recs](size_t i) { return recs[i].MsgSendTimes; }))
        return portSendEnded(ch, run.gen, melibuPort);
    if (!countPortSend(ch, run.gen, melibuPort))
        return;
    const MELIBU2_MSG &m = recs[pos.index];
    const int64_t frameUs = melibuFrameTimeUs(run.bitrate, m.BreakBits, m.DataLen);
    const int64_t endUs = transmit(ch, m, run.version, run.bitrate, run.readBack, dueUs);
    const int64_t next = std::max(dueUs + std::max(frameUs, int64_t(m.FrameTimeUs)), endUs);
    if (!advanceListPos(pos, m.MsgSendTimes, recs.size(), run.passes))
        return postIfAlive(endUs, run.channel, [gen = run.gen](const std::shared_ptr<CanChannel> &c) {
            portSendEnded(c, gen, melibuPort);
        });
    sim().sched.post(next, [run, pos](int64_t at) { sendStep(run, pos, at); });
}

int startSend(const char *name, int handle, uint8_t channel, const MELIBU2_MSG *recs, int count, size_t recordSize,
              const void *raw, int sendTimes, uint8_t readBack, int version)
{
    Call c(name, hKey(handle), channel);
    std::shared_ptr<CanChannel> ch;
    int result = PODLINK_OK;
    if (!openSendList(c, handle, channel, raw, recordSize, count, PODLINK_MELIBU_LIST_MAX, sendTimes, readBack,
                      [recs](int i) { return recs[i].DataLen > 128; }, &ch, &result))
        return result;
    SendRun run;
    run.channel = ch;
    run.records = std::make_shared<const std::vector<MELIBU2_MSG>>(recs, recs + count);
    run.passes = sendTimes;
    run.readBack = readBack != 0;
    run.version = version;
    bool sends = false;
    for (int i = 0; i < count; ++i)
        sends = sends || recs[i].MsgSendTimes > 0;
    {
        std::lock_guard<std::mutex> g(ch->m);
        if (!ch->melibu.active || !ch->melibu.master)
            return c.ret(PODLINK_ERR_STATE);
        run.bitrate = ch->melibu.bitrate;
        run.gen = ++ch->melibu.sendGen;
        ch->melibu.sending = sends && sendTimes != 0;
    }
    if (sends && sendTimes != 0)
        c.sim().sched.post(c.sim().clock.nowUs(), [run](int64_t at) { sendStep(run, ListPos(), at); });
    return c.ret(PODLINK_OK);
}

} // namespace

namespace podsim {
namespace detail {

void melibuChannelStarted(int handle, int channel, int version, uint32_t bitrate, bool master, int64_t startMs)
{
    auto d = sim().device(uint32_t(handle));
    auto ch = d ? d->canAt(channel) : nullptr;
    if (!ch)
        return;
    std::lock_guard<std::mutex> g(ch->m);
    MelibuPort &p = ch->melibu;
    p.active = true;
    p.master = master;
    p.version = version;
    p.bitrate = bitrate;
    p.startMs = startMs;
    p.rx.clear();
    ++p.sendGen;
    p.sending = false;
}

void melibuChannelStopped(int handle, int channel)
{
    auto d = sim().device(uint32_t(handle));
    auto ch = d ? d->canAt(channel) : nullptr;
    if (!ch)
        return;
    std::lock_guard<std::mutex> g(ch->m);
    ch->melibu.active = false;
    ch->melibu.rx.clear();
    ++ch->melibu.sendGen;
    ch->melibu.sending = false;
}

} // namespace detail

bool injectMelibuErrors(uint32_t handle, int channel, uint8_t errorFlags, int count)
{
    auto ch = canControlChannel(handle, channel);
    if (!ch)
        return false;
    std::lock_guard<std::mutex> g(ch->m);
    ch->melibu.injectErrors = uint8_t(errorFlags & 0x77);
    ch->melibu.injectCount = count;
    return true;
}

MelibuChannelState melibuChannelState(uint32_t handle, int channel)
{
    MelibuChannelState s;
    auto ch = canControlChannel(handle, channel);
    if (!ch)
        return s;
    std::lock_guard<std::mutex> g(ch->m);
    const MelibuPort &p = ch->melibu;
    s.exists = true;
    s.active = p.active;
    s.master = p.active && p.master;
    s.version = p.version;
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

int64_t melibuFrameTimeUs(uint32_t bitrate, int breakBits, int dataLen)
{
    if (bitrate == 0)
        bitrate = 100000;
    const int64_t bits = int64_t(std::clamp(breakBits, 0, 255)) + int64_t(2 + std::clamp(dataLen, 0, 128) + 2 + 1) * kBitsPerByte;
    return std::max<int64_t>(1, (bits * 1000000 + bitrate - 1) / bitrate);
}

uint16_t melibuCrc(uint16_t id, const uint8_t *data, int length)
{
    const uint8_t idBytes[2] = {uint8_t(id), uint8_t(id >> 8)};
    return crc16Update(crc16Update(0xFFFF, idBytes, 2), data, std::clamp(length, 0, 128));
}

} // namespace podsim

extern "C" {

int MELIBU_SendMsg(int handle, uint8_t channel, const MELIBU_MSG *msgs, int count, int sendTimes, uint8_t readBack)
{
    std::vector<MELIBU2_MSG> recs(size_t(std::clamp(count, 0, PODLINK_MELIBU_LIST_MAX)));
    for (size_t i = 0; msgs && i < recs.size(); ++i) {
        std::memset(&recs[i], 0, sizeof recs[i]);
        std::memcpy(reinterpret_cast<uint8_t *>(&recs[i]) + 4, &msgs[i], sizeof(MELIBU_MSG));
    }
    return startSend("MELIBU_SendMsg", handle, channel, recs.data(), count, sizeof(MELIBU_MSG), msgs, sendTimes,
                     readBack, 0);
}

int MELIBU_SendMsgEx(int handle, uint8_t channel, const MELIBU2_MSG *msgs, int count, int sendTimes, uint8_t readBack)
{
    return startSend("MELIBU_SendMsgEx", handle, channel, msgs, count, sizeof(MELIBU2_MSG), msgs, sendTimes, readBack,
                     1);
}

int MELIBU_StopSend(int handle, uint8_t channel)
{
    Call c("MELIBU_StopSend", hKey(handle), channel);
    return stopPortSend(c, handle, channel, melibuPort);
}

uint16_t MELIBU_BuildID(uint8_t slaveAddr, uint8_t direction, uint8_t funSel, uint8_t instrFlag, uint8_t lengthCode)
{
    return uint16_t(slaveAddr | (direction & 1) << 8 | (funSel & 1) << 9 | (instrFlag & 1) << 10
                    | (lengthCode & 7) << 11);
}

uint16_t MELIBU_BuildIDV1(uint8_t mode, uint8_t slaveAddr, uint8_t direction, uint8_t funSel, uint8_t dataLen,
                          uint8_t instruction)
{
    unsigned field;
    const unsigned len = dataLen;
    if (funSel & 1) {
        if (mode & 1)
            field = len >= 2 ? (len / 2 - 1) & 0x3F : 0;
        else
            field = (1u << std::min(len / 6, 6u)) - 1;
    } else {
        field = ((1u << std::min(len / 6, 3u)) - 1) | (instruction & 7u) << 3;
    }
    return uint16_t((slaveAddr & 0x3F) << 10 | (direction & 1) << 9 | (funSel & 1) << 8 | (field & 0x3F) << 2);
}

int MELIBU_GetMsg(int handle, uint8_t channel, MELIBU2_MSG *msgs, int capacity)
{
    Call c("MELIBU_GetMsg", hKey(handle), channel);
    return readPort(c, handle, channel, msgs, capacity, melibuPort);
}

} // extern "C"
