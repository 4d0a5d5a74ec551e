// CAN and CAN FD calls.
#include "api.h"

#include <algorithm>
#include <cstring>

using namespace podsim;
using namespace podsim::detail;

namespace {

const size_t kLogFrames = 64;  // frames copied into a call-log entry

// Looks up device and CAN channel; 0 or a negative result for the caller.
int canChannel(Call &c, int handle, uint8_t channel, std::shared_ptr<Device> *d, std::shared_ptr<CanChannel> *ch,
               bool needFd = false)
{
    return findChannel(c.sim(), handle, channel, &Device::canAt, needFd, d, ch);
}

// A call on one CAN channel; body(device, channel) gives the result.
template <class Body>
int canCall(const char *name, int handle, uint8_t channel, bool needFd, Body body)
{
    Call c(name, hKey(handle), channel);
    return channelCall(c, handle, channel, &Device::canAt, needFd, body);
}

int startReceive(const char *name, int handle, uint8_t channel, bool fd)
{
    return canCall(name, handle, channel, fd, [](Device &, const std::shared_ptr<CanChannel> &ch) -> int {
        std::lock_guard<std::mutex> g(ch->m);
        if (!ch->initialised)
            return PODLINK_ERR_STATE;
        ch->receiving = true;
        return PODLINK_OK;
    });
}

int stopReceive(const char *name, int handle, uint8_t channel, bool fd)
{
    return canCall(name, handle, channel, fd, [](Device &, const std::shared_ptr<CanChannel> &ch) -> int {
        std::lock_guard<std::mutex> g(ch->m);
        ch->receiving = false;
        return PODLINK_OK;
    });
}

int stopChannel(const char *name, int handle, uint8_t channel, bool fd)
{
    return canCall(name, handle, channel, fd, [](Device &, const std::shared_ptr<CanChannel> &ch) -> int {
        std::lock_guard<std::mutex> g(ch->m);
        ch->stopLocked();
        return PODLINK_OK;
    });
}

// The channel after an accepted initialisation: the port's other protocols
// gone, the channel stopped and set up anew, its time base restarted and the
// configuration record kept.
template <class Config>
void setUpCanChannel(Call &c, Device &d, CanChannel &ch, uint8_t channel, const Config &config, bool fd, int mode,
                     bool errorFrames, bool retransmit, uint32_t nbr, uint32_t dbr)
{
    dropOtherProtocols(d, channel, true);
    std::lock_guard<std::mutex> g(ch.m);
    ch.stopLocked();
    ch.initialised = true;
    ch.fdMode = fd;
    ch.mode = mode;
    ch.errorFrames = errorFrames;
    ch.retransmit = retransmit;
    ch.nbr = nbr;
    ch.dbr = dbr;
    ch.startMs = c.sim().clock.nowMs();
    ch.lastConfig.assign(reinterpret_cast<const uint8_t *>(&config),
                         reinterpret_cast<const uint8_t *>(&config) + sizeof config);
}

// Reads up to capacity records; convert(from, n, out) writes them.
template <class Out, class Convert>
int readFrames(const char *name, int handle, uint8_t channel, Out *msgs, int capacity, bool fd, Convert convert)
{
    Call c(name, hKey(handle), channel);
    c.args(std::to_string(capacity));
    if (c.faulted())
        return c.injected<int>();
    std::shared_ptr<Device> d;
    std::shared_ptr<CanChannel> ch;
    int r = canChannel(c, handle, channel, &d, &ch, fd);
    if (r != PODLINK_OK)
        return c.ret(r);
    if (capacity < 0 || (!msgs && capacity > 0))
        return c.ret(PODLINK_ERR_PARAM);
    size_t n;
    {
        std::lock_guard<std::mutex> g(ch->m);
        n = ch->rx.take(size_t(capacity), [&](const CANFD_MSG *run, size_t count, size_t at) {
            convert(run, count, msgs + at);
        });
    }
    if (n == 0 && !c.sim().log.logEmptyReads.load())
        c.skipLog();
    return c.ret(int(n));
}

// Sends converted frames; returns accepted count or a negative code.
int sendFrames(Call &c, int handle, uint8_t channel, uint32_t count, bool fdCall,
               const std::function<bool(uint32_t, bool, CANFD_MSG *)> &wire)
{
    std::shared_ptr<Device> d;
    std::shared_ptr<CanChannel> ch;
    int r = canChannel(c, handle, channel, &d, &ch, fdCall);
    if (r != PODLINK_OK)
        return r;
    thread_local std::vector<CANFD_MSG> frames;
    uint32_t nbr, dbr;
    int mode;
    uint32_t k;
    {
        std::lock_guard<std::mutex> g(ch->m);
        if (!ch->initialised)
            return PODLINK_ERR_STATE;
        if (ch->mode == 2 || ch->err.busOff)
            return 0; // listen-only and bus-off send nothing
        k = ch->sendAccept < 0 ? count : std::min<uint32_t>(count, uint32_t(ch->sendAccept));
        nbr = ch->nbr;
        dbr = ch->dbr;
        mode = ch->mode;
        frames.resize(k);
        uint32_t ok = 0;
        for (; ok < k; ++ok)
            if (!wire(ok, ch->fdMode, &frames[ok]))
                break; // an error-frame ID or a CAN FD frame on a classic channel ends the batch
        k = ok;
        ch->sent += k;
    }
    if (k == 0)
        return 0;
    const int64_t now = c.sim().clock.nowUs();
    if (mode == 1) {
        // Internal loopback: the frames come back as echoes only.
        thread_local std::vector<int64_t> ends;
        ends.resize(k);
        int64_t t = now;
        for (uint32_t i = 0; i < k; ++i)
            ends[i] = (t += frameTimeUs(frames[i], nbr, dbr));
        std::lock_guard<std::mutex> g(ch->m);
        if (ch->receiving)
            ch->queueLocked(frames.data(), ends.data(), k, true);
        return int(k);
    }
    size_t acked = k;
    if (auto bus = busOf(*ch))
        bus->transmit(ch.get(), frames.data(), k, now, nbr, dbr, &acked, nullptr, echoesSends(*d, fdCall));
    // Without retransmission a frame nobody acknowledged is lost and ends
    // the batch; with it the controller keeps trying and the call reports
    // the frames it took.
    bool retransmit;
    {
        std::lock_guard<std::mutex> g(ch->m);
        retransmit = ch->retransmit;
    }
    return int(retransmit ? k : uint32_t(acked));
}

int sendCan(const char *name, int handle, uint8_t channel, const CAN_MSG *msgs, uint32_t count)
{
    Call c(name, hKey(handle), channel);
    c.args(std::to_string(count));
    if (msgs && count)
        c.bytes(msgs, std::min<size_t>(count, kLogFrames) * sizeof(CAN_MSG));
    if (c.faulted())
        return c.injected<int>();
    if (!msgs && count)
        return c.ret(PODLINK_ERR_PARAM);
    int r = sendFrames(c, handle, channel, count, false, [msgs](uint32_t i, bool, CANFD_MSG *out) {
        if (msgs[i].ID == 0xFFFFFFFFu)
            return false;
        return toWire(msgs[i], out);
    });
    return c.ret(r);
}

template <class Rec, class Wire>
int sendWithTime(const char *name, int handle, uint8_t channel, const Rec *msgs, uint32_t count, bool fdCall, Wire wire)
{
    Call c(name, hKey(handle), channel);
    c.args(std::to_string(count));
    if (msgs && count)
        c.bytes(msgs, std::min<size_t>(count, kLogFrames) * sizeof(Rec));
    if (c.faulted())
        return c.injected<int>();
    if (!msgs && count)
        return c.ret(PODLINK_ERR_PARAM);
    std::shared_ptr<Device> d;
    std::shared_ptr<CanChannel> ch;
    int r = canChannel(c, handle, channel, &d, &ch, fdCall);
    if (r != PODLINK_OK)
        return c.ret(r);
    std::lock_guard<std::mutex> g(ch->m);
    if (!ch->initialised)
        return c.ret(PODLINK_ERR_STATE);
    if (ch->mode == 2)
        return c.ret(0);
    const size_t room = ch->timedCapacity - std::min(ch->timedCapacity, ch->timed.size());
    uint32_t k = ch->sendAccept < 0 ? count : std::min<uint32_t>(count, uint32_t(ch->sendAccept));
    if (k > room)
        ++ch->timedFullCalls;
    k = uint32_t(std::min<size_t>(k, room));
    int64_t t = std::max(c.sim().clock.nowUs(), ch->timedNextUs);
    uint32_t i = 0;
    for (; i < k; ++i) {
        CANFD_MSG f;
        if (!wire(msgs[i], ch->fdMode, &f))
            break;
        ch->timed.emplace_back(t, f);
        // The pause runs from this frame's start to the next one's, as the
        // gaps between recorded time stamps do; it is at least the frame's
        // own time on the bus.
        t += std::max(frameTimeUs(f, ch->nbr, ch->dbr), int64_t(timeValue(msgs[i])));
    }
    ch->timedAccepted += i;
    ch->timedNextUs = t;
    postTimedSend(ch);
    return c.ret(int(i));
}

template <class Rec>
int setSch(const char *name, int handle, uint8_t channel, const Rec *msgs, const uint8_t *msgCount,
           const uint16_t *repeatCount, uint8_t tableCount, bool fdCall,
           const std::function<bool(const Rec &, bool, CANFD_MSG *)> &wire, const std::function<uint32_t(const Rec &)> &countOf)
{
    Call c(name, hKey(handle), channel);
    std::string a;
    for (int t = 0; msgCount && repeatCount && t < tableCount && t < PODLINK_CAN_SCH_TABLES; ++t)
        a += (t ? "; " : "") + std::to_string(msgCount[t]) + " x " + std::to_string(repeatCount[t]);
    c.args(a + (a.empty() ? "" : ", ") + std::to_string(tableCount));
    if (c.faulted())
        return c.injected<int>();
    std::shared_ptr<Device> d;
    std::shared_ptr<CanChannel> ch;
    int r = canChannel(c, handle, channel, &d, &ch, fdCall);
    if (r != PODLINK_OK)
        return c.ret(r);
    if (!msgs || !msgCount || !repeatCount || tableCount == 0 || tableCount > PODLINK_CAN_SCH_TABLES)
        return c.ret(PODLINK_ERR_PARAM);
    std::vector<std::vector<CANFD_MSG>> tables(tableCount);
    std::vector<uint16_t> repeats(tableCount);
    size_t at = 0;
    {
        std::lock_guard<std::mutex> g(ch->m);
        if (!ch->initialised)
            return c.ret(PODLINK_ERR_STATE);
        for (int t = 0; t < tableCount; ++t) {
            repeats[size_t(t)] = repeatCount[t];
            for (int i = 0; i < msgCount[t]; ++i, ++at) {
                CANFD_MSG f;
                if (!wire(msgs[at], ch->fdMode, &f))
                    return c.ret(PODLINK_ERR_PARAM);
                uint32_t n = countOf(msgs[at]);
                f.TimeStamp = uint32_t(msgs[at].TimeStamp); // period in ms
                f.Reserved = uint8_t(n >> 8);
                f.TimeStampHigh = uint8_t(n);
                tables[size_t(t)].push_back(f);
            }
        }
        ++ch->schGen; // a new table set stops the running one
        ch->schStreams = 0;
        ch->tables = std::move(tables);
        ch->repeats = std::move(repeats);
    }
    c.bytes(msgs, std::min<size_t>(at, kLogFrames) * sizeof(Rec));
    return c.ret(PODLINK_OK);
}

int startSch(const char *name, int handle, uint8_t channel, uint8_t first, uint8_t count, uint8_t sequential, bool fd)
{
    Call c(name, hKey(handle), channel);
    c.args(joinArgs({first, count, sequential}));
    return channelCall(c, handle, channel, &Device::canAt, fd,
                       [&](Device &, const std::shared_ptr<CanChannel> &ch) -> int {
                           return startCanSchedule(ch, first, count, sequential != 0, c.sim().clock.nowUs());
                       });
}

int stopSch(const char *name, int handle, uint8_t channel, bool fd)
{
    return canCall(name, handle, channel, fd, [](Device &, const std::shared_ptr<CanChannel> &ch) -> int {
        std::lock_guard<std::mutex> g(ch->m);
        ++ch->schGen;
        ch->schStreams = 0;
        return PODLINK_OK;
    });
}

template <class Rec>
int updateSch(const char *name, int handle, uint8_t channel, uint8_t table, uint8_t first, const Rec *msgs,
              uint8_t count, bool fd, const std::function<bool(const Rec &, bool, CANFD_MSG *)> &wire)
{
    Call c(name, hKey(handle), channel);
    c.args(joinArgs({table, first, count}));
    if (msgs && count)
        c.bytes(msgs, size_t(count) * sizeof(Rec));
    if (c.faulted())
        return c.injected<int>();
    std::shared_ptr<Device> d;
    std::shared_ptr<CanChannel> ch;
    int r = canChannel(c, handle, channel, &d, &ch, fd);
    if (r != PODLINK_OK)
        return c.ret(r);
    if (!msgs && count)
        return c.ret(PODLINK_ERR_PARAM);
    std::lock_guard<std::mutex> g(ch->m);
    if (table >= ch->tables.size() || size_t(first) + count > ch->tables[table].size())
        return c.ret(PODLINK_ERR_PARAM);
    for (uint8_t i = 0; i < count; ++i) {
        CANFD_MSG f;
        if (!wire(msgs[i], ch->fdMode, &f))
            return c.ret(PODLINK_ERR_PARAM);
        CANFD_MSG &e = ch->tables[table][size_t(first) + i];
        // New content; period and send count of the running entry stay.
        e.ID = f.ID;
        e.DLC = f.DLC;
        e.Flags = f.Flags;
        std::memcpy(e.Data, f.Data, sizeof e.Data);
    }
    return c.ret(PODLINK_OK);
}

bool classicWire(const CAN_MSG &m, bool, CANFD_MSG *out)
{
    return m.ID != 0xFFFFFFFFu && toWire(m, out);
}

bool fdWire(const CANFD_MSG &m, bool fdMode, CANFD_MSG *out)
{
    return toWire(m, fdMode, out);
}

uint32_t classicCount(const CAN_MSG &m)
{
    return m.TimeStampHigh;
}

uint32_t fdCount(const CANFD_MSG &m)
{
    return (uint32_t(m.Reserved) << 8) | m.TimeStampHigh;
}

} // namespace

extern "C" {

int CAN_CalcBaudRate(int handle, CAN_INIT_CONFIG *config, uint32_t bitrate)
{
    Call c("CAN_CalcBaudRate", hKey(handle), -1);
    c.args(std::to_string(bitrate));
    if (c.faulted())
        return c.injected<int>();
    auto d = usable(c.sim(), handle);
    if (!d)
        return c.ret(PODLINK_ERR_HANDLE);
    if (!config)
        return c.ret(PODLINK_ERR_PARAM);
    CAN_INIT_CONFIG tmp = *config;
    if (!calcCanTiming(d->canClockHz, d->model, bitrate, &tmp))
        return c.ret(PODLINK_ERR_PARAM);
    *config = tmp;
    c.bytes(config, sizeof *config);
    return c.ret(PODLINK_OK);
}

int CANFD_CalcBaudRate(int handle, CANFD_INIT_CONFIG *config, uint32_t nominalBitrate, uint32_t dataBitrate)
{
    Call c("CANFD_CalcBaudRate", hKey(handle), -1);
    c.args(joinArgs({nominalBitrate, dataBitrate}));
    if (c.faulted())
        return c.injected<int>();
    auto d = usable(c.sim(), handle);
    if (!d)
        return c.ret(PODLINK_ERR_HANDLE);
    if (!d->canfd)
        return c.ret(PODLINK_ERR_UNSUPPORTED);
    if (!config)
        return c.ret(PODLINK_ERR_PARAM);
    CANFD_INIT_CONFIG tmp = *config;
    if (!calcCanFdTiming(d->canClockHz, nominalBitrate, dataBitrate, &tmp))
        return c.ret(PODLINK_ERR_PARAM);
    *config = tmp;
    c.bytes(config, sizeof *config);
    return c.ret(PODLINK_OK);
}

int CAN_InitChannel(int handle, uint8_t channel, const CAN_INIT_CONFIG *config)
{
    Call c("CAN_InitChannel", hKey(handle), channel);
    if (config)
        c.bytes(config, sizeof *config);
    if (c.faulted())
        return c.injected<int>();
    std::shared_ptr<Device> d;
    std::shared_ptr<CanChannel> ch;
    int r = canChannel(c, handle, channel, &d, &ch);
    if (r != PODLINK_OK)
        return c.ret(r);
    if (!config || (config->ModeFlags & 0x3F) > 2)
        return c.ret(PODLINK_ERR_PARAM);
    if (config->NBT_BRP == 0 || config->NBT_SEG1 == 0 || config->NBT_SEG2 == 0)
        return c.ret(PODLINK_ERR_REFUSED);
    const uint64_t tq = uint64_t(config->NBT_BRP) * (1u + config->NBT_SEG1 + config->NBT_SEG2);
    const uint32_t rate = uint32_t(d->canClockHz / tq);
    if (rate < 5000 || rate > 1000000)
        return c.ret(PODLINK_ERR_REFUSED);
    c.args("bitrate " + std::to_string(rate));
    setUpCanChannel(c, *d, *ch, channel, *config, false, config->ModeFlags & 0x3F, (config->ModeFlags & 0x40) != 0,
                    config->NART == 0, rate, 0);
    return c.ret(PODLINK_OK);
}

int CANFD_InitChannel(int handle, uint8_t channel, const CANFD_INIT_CONFIG *config)
{
    Call c("CANFD_InitChannel", hKey(handle), channel);
    if (config)
        c.bytes(config, sizeof *config);
    if (c.faulted())
        return c.injected<int>();
    std::shared_ptr<Device> d;
    std::shared_ptr<CanChannel> ch;
    int r = canChannel(c, handle, channel, &d, &ch, true);
    if (r != PODLINK_OK)
        return c.ret(r);
    if (!config || config->Mode > 2)
        return c.ret(PODLINK_ERR_PARAM);
    if (config->NBT_BRP == 0 || config->NBT_SEG1 == 0 || config->NBT_SEG2 == 0 || config->DBT_BRP == 0 ||
        config->DBT_SEG1 == 0 || config->DBT_SEG2 == 0)
        return c.ret(PODLINK_ERR_REFUSED);
    const uint32_t nbr = uint32_t(d->canClockHz / (uint64_t(config->NBT_BRP) * (1u + config->NBT_SEG1 + config->NBT_SEG2)));
    const uint32_t dbr = uint32_t(d->canClockHz / (uint64_t(config->DBT_BRP) * (1u + config->DBT_SEG1 + config->DBT_SEG2)));
    if (nbr < 5000 || nbr > 1000000 || dbr < nbr || dbr > 10000000)
        return c.ret(PODLINK_ERR_REFUSED);
    c.args("bitrate " + std::to_string(nbr) + "/" + std::to_string(dbr));
    setUpCanChannel(c, *d, *ch, channel, *config, true, config->Mode, config->ErrorType == 1, config->RetrySend != 0, nbr,
                    dbr);
    return c.ret(PODLINK_OK);
}

int64_t CAN_ReadStartTime(int handle, uint8_t channel)
{
    return channelStartMs("CAN_ReadStartTime", handle, channel, &Device::canAt);
}
int64_t CANFD_ReadStartTime(int handle, uint8_t channel)
{
    return channelStartMs("CANFD_ReadStartTime", handle, channel, &Device::canAt);
}
int CAN_StartReceive(int handle, uint8_t channel) { return startReceive("CAN_StartReceive", handle, channel, false); }
int CANFD_StartReceive(int handle, uint8_t channel) { return startReceive("CANFD_StartReceive", handle, channel, true); }
int CAN_StopReceive(int handle, uint8_t channel) { return stopReceive("CAN_StopReceive", handle, channel, false); }
int CANFD_StopReceive(int handle, uint8_t channel) { return stopReceive("CANFD_StopReceive", handle, channel, true); }
int CAN_StopChannel(int handle, uint8_t channel) { return stopChannel("CAN_StopChannel", handle, channel, false); }
int CANFD_StopChannel(int handle, uint8_t channel) { return stopChannel("CANFD_StopChannel", handle, channel, true); }

int CAN_GetMsgWithSize(int handle, uint8_t channel, CAN_MSG *msgs, int capacity)
{
    return readFrames("CAN_GetMsgWithSize", handle, channel, msgs, capacity, false,
                      [](const CANFD_MSG *in, size_t n, CAN_MSG *out) {
                          for (size_t i = 0; i < n; ++i)
                              out[i] = toClassic(in[i]);
                      });
}

int CANFD_GetMsg(int handle, uint8_t channel, CANFD_MSG *msgs, int capacity)
{
    return readFrames("CANFD_GetMsg", handle, channel, msgs, capacity, true,
                      [](const CANFD_MSG *in, size_t n, CANFD_MSG *out) { std::memcpy(out, in, n * sizeof *in); });
}

int CAN_SendMsg(int handle, uint8_t channel, const CAN_MSG *msgs, uint32_t count)
{
    return sendCan("CAN_SendMsg", handle, channel, msgs, count);
}

int CAN_SendMsgEx(int handle, uint8_t channel, const CAN_MSG *msgs, uint32_t count)
{
    return sendCan("CAN_SendMsgEx", handle, channel, msgs, count);
}

int CANFD_SendMsg(int handle, uint8_t channel, const CANFD_MSG *msgs, uint32_t count)
{
    Call c("CANFD_SendMsg", hKey(handle), channel);
    c.args(std::to_string(count));
    if (msgs && count)
        c.bytes(msgs, std::min<size_t>(count, kLogFrames) * sizeof(CANFD_MSG));
    if (c.faulted())
        return c.injected<int>();
    if (!msgs && count)
        return c.ret(PODLINK_ERR_PARAM);
    int r = sendFrames(c, handle, channel, count, true,
                       [msgs](uint32_t i, bool fdMode, CANFD_MSG *out) { return toWire(msgs[i], fdMode, out); });
    return c.ret(r);
}

int CAN_SendMsgWithTime(int handle, uint8_t channel, const CAN_MSG *msgs, uint32_t count)
{
    return sendWithTime("CAN_SendMsgWithTime", handle, channel, msgs, count, false, classicWire);
}

int CANFD_SendMsgWithTime(int handle, uint8_t channel, const CANFD_MSG *msgs, uint32_t count)
{
    return sendWithTime("CANFD_SendMsgWithTime", handle, channel, msgs, count, true, fdWire);
}

int CAN_SetSch(int handle, uint8_t channel, const CAN_MSG *msgs, const uint8_t *msgCount, const uint16_t *repeatCount,
               uint8_t tableCount)
{
    return setSch<CAN_MSG>("CAN_SetSch", handle, channel, msgs, msgCount, repeatCount, tableCount, false, classicWire,
                           classicCount);
}

int CANFD_SetSch(int handle, uint8_t channel, const CANFD_MSG *msgs, const uint8_t *msgCount,
                 const uint16_t *repeatCount, uint8_t tableCount)
{
    return setSch<CANFD_MSG>("CANFD_SetSch", handle, channel, msgs, msgCount, repeatCount, tableCount, true, fdWire,
                             fdCount);
}

int CAN_StartSch(int handle, uint8_t channel, uint8_t firstTable, uint8_t tableCount, uint8_t sequential)
{
    return startSch("CAN_StartSch", handle, channel, firstTable, tableCount, sequential, false);
}

int CANFD_StartSch(int handle, uint8_t channel, uint8_t firstTable, uint8_t tableCount, uint8_t sequential)
{
    return startSch("CANFD_StartSch", handle, channel, firstTable, tableCount, sequential, true);
}

int CAN_StopSch(int handle, uint8_t channel) { return stopSch("CAN_StopSch", handle, channel, false); }
int CANFD_StopSch(int handle, uint8_t channel) { return stopSch("CANFD_StopSch", handle, channel, true); }

int CAN_UpdateSchMsg(int handle, uint8_t channel, uint8_t table, uint8_t firstMsg, const CAN_MSG *msgs, uint8_t count)
{
    return updateSch<CAN_MSG>("CAN_UpdateSchMsg", handle, channel, table, firstMsg, msgs, count, false, classicWire);
}

int CANFD_UpdateSchMsg(int handle, uint8_t channel, uint8_t table, uint8_t firstMsg, const CANFD_MSG *msgs,
                       uint8_t count)
{
    return updateSch<CANFD_MSG>("CANFD_UpdateSchMsg", handle, channel, table, firstMsg, msgs, count, true, fdWire);
}

} // extern "C"
