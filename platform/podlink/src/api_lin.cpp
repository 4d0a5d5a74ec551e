// LIN calls.
#include "api.h"
#include "boot.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace podsim;
using namespace podsim::detail;

namespace {

int linChannel(Call &c, int handle, uint8_t channel, std::shared_ptr<Device> *d, std::shared_ptr<LinChannel> *ch)
{
    return findChannel(c.sim(), handle, channel, &Device::linAt, false, d, ch);
}

// A call on one LIN channel, its arguments already noted in c;
// body(channel) gives the result.
template <class Body>
int linCall(Call &c, int handle, uint8_t channel, Body body)
{
    return channelCall(c, handle, channel, &Device::linAt, false,
                       [&](Device &, const std::shared_ptr<LinChannel> &ch) { return body(*ch); });
}

// Runs frames now as master; fills out (may be null). Result: count or negative.
int masterFrames(Call &c, int handle, uint8_t channel, const LinHeader *headers, const uint32_t *delaysMs, uint32_t n,
                 LIN_EX_MSG *out)
{
    std::shared_ptr<Device> d;
    std::shared_ptr<LinChannel> ch;
    int r = linChannel(c, handle, channel, &d, &ch);
    if (r != PODLINK_OK)
        return r;
    uint32_t baud;
    {
        std::lock_guard<std::mutex> g(ch->m);
        if (!ch->initialised || !ch->master)
            return PODLINK_ERR_STATE;
        baud = ch->baud;
    }
    auto bus = busOf(*ch);
    if (!bus)
        return PODLINK_ERR_STATE;
    int64_t at = c.sim().clock.nowUs();
    int64_t lastEnd = at;
    for (uint32_t i = 0; i < n; ++i) {
        int64_t end = at;
        LIN_EX_MSG rec;
        if (headers[i].msgType == 5) {
            // A break: the pulse of its length, reported as a break record.
            const int bits = headers[i].breakBits > 0 ? headers[i].breakBits : 13;
            end = bus->pulse(at, int64_t(std::ceil((bits + 1) * 1e6 / baud)), baud, 0x00);
            std::memset(&rec, 0, sizeof rec);
            rec.MsgType = 5;
            std::lock_guard<std::mutex> g(ch->m);
            const int64_t ms = end / 1000 - ch->startMs;
            setTime(rec, uint64_t(ms < 0 ? 0 : ms));
            rec.ChannelKind = uint8_t((ch->index & 0x0F) | (5 << 4));
        } else {
            rec = bus->runFrame(ch.get(), headers[i], at, baud, &end);
        }
        if (out)
            out[i] = rec;
        lastEnd = end;
        at = end + int64_t(delaysMs ? delaysMs[i] : 0) * 1000;
        if (at > end && i + 1 < n) {
            // The record's delay keeps the bus to itself until the next frame:
            // the frame's slot in the bus log reaches that far.
            std::lock_guard<std::mutex> g(bus->m);
            if (!bus->log.empty() && bus->log.back().endUs == end)
                bus->log.back().slotEndUs = at;
        }
    }
    // The records come back as they were on the bus: the call returns once
    // the last frame has ended, and a caller never runs ahead of the bus.
    waitForBusTime(lastEnd, "a LIN master transfer");
    return int(n);
}

int readLin(const char *name, int handle, uint8_t channel, LIN_EX_MSG *msgs, int capacity)
{
    Call c(name, hKey(handle), channel);
    c.args(std::to_string(capacity));
    if (c.faulted())
        return c.injected<int>();
    std::shared_ptr<Device> d;
    std::shared_ptr<LinChannel> ch;
    int r = linChannel(c, handle, channel, &d, &ch);
    if (r != PODLINK_OK)
        return c.ret(r);
    if (capacity < 0 || (!msgs && capacity > 0))
        return c.ret(PODLINK_ERR_PARAM);
    size_t n;
    {
        std::lock_guard<std::mutex> g(ch->m);
        n = ch->rx.take(size_t(capacity), [&](const LIN_EX_MSG *run, size_t count, size_t at) {
            std::memcpy(msgs + at, run, count * sizeof *run);
        });
    }
    if (n == 0 && !c.sim().log.logEmptyReads.load())
        c.skipLog();
    return c.ret(int(n));
}

} // namespace

extern "C" {

int LIN_EX_Init(int handle, uint8_t channel, uint32_t bitrate, uint8_t masterMode)
{
    Call c("LIN_EX_Init", hKey(handle), channel);
    c.args(joinArgs({bitrate, masterMode}));
    if (c.faulted())
        return c.injected<int>();
    std::shared_ptr<Device> d;
    std::shared_ptr<LinChannel> ch;
    int r = linChannel(c, handle, channel, &d, &ch);
    if (r != PODLINK_OK)
        return c.ret(r);
    if (bitrate < 1000 || bitrate > 200000 || masterMode > 1)
        return c.ret(PODLINK_ERR_PARAM);
    dropOtherProtocols(*d, channel, false);
    std::lock_guard<std::mutex> g(ch->m);
    // Initialising a channel that runs LIN already keeps its time base: the
    // start time the program read at the first initialisation stays valid.
    const bool again = ch->initialised && !ch->uart;
    const int64_t startMs = ch->startMs;
    ch->stopLocked();
    ch->initialised = true;
    ch->master = masterMode == 1;
    ch->baud = bitrate;
    ch->startMs = again ? startMs : c.sim().clock.nowMs();
    return c.ret(PODLINK_OK);
}

int LIN_EX_InitEx(int handle, uint8_t channel, uint32_t bitrate, uint8_t masterMode, uint8_t checkMode,
                  uint16_t responseTimeoutMs, uint16_t interByteUs)
{
    Call c("LIN_EX_InitEx", hKey(handle), channel);
    c.args(joinArgs({bitrate, masterMode, checkMode, responseTimeoutMs, interByteUs}));
    if (c.faulted())
        return c.injected<int>();
    std::shared_ptr<Device> d;
    std::shared_ptr<LinChannel> ch;
    int r = linChannel(c, handle, channel, &d, &ch);
    if (r != PODLINK_OK)
        return c.ret(r);
    if (bitrate < 1000 || bitrate > 200000 || masterMode > 1)
        return c.ret(PODLINK_ERR_PARAM);
    dropOtherProtocols(*d, channel, false);
    std::lock_guard<std::mutex> g(ch->m);
    if (!ch->initialised || ch->uart) {
        ch->stopLocked();
        ch->startMs = c.sim().clock.nowMs();
    }
    ch->uart = false;
    ch->initialised = true;
    ch->master = masterMode == 1;
    ch->baud = bitrate;
    return c.ret(PODLINK_OK);
}

int64_t LIN_EX_ReadStartTime(int handle, uint8_t channel)
{
    return channelStartMs("LIN_EX_ReadStartTime", handle, channel, &Device::linAt);
}

int LIN_EX_SetStartTime(int handle, uint8_t channel, int64_t startTimeMs)
{
    Call c("LIN_EX_SetStartTime", hKey(handle), channel);
    c.args(std::to_string(startTimeMs));
    return linCall(c, handle, channel, [&](LinChannel &ch) -> int {
        std::lock_guard<std::mutex> g(ch.m);
        ch.startMs = startTimeMs;
        return PODLINK_OK;
    });
}

int LIN_EX_ClearStartTime(int handle, uint8_t channel)
{
    Call c("LIN_EX_ClearStartTime", hKey(handle), channel);
    if (c.faulted())
        return c.injected<int>();
    auto d = usable(c.sim(), handle);
    if (!d)
        return c.ret(PODLINK_ERR_HANDLE);
    if (channel != 255 && !d->linAt(channel))
        return c.ret(PODLINK_ERR_PARAM);
    const int64_t now = c.sim().clock.nowMs();
    for (auto &ch : d->lin) {
        if (channel != 255 && ch->index != channel)
            continue;
        std::lock_guard<std::mutex> g(ch->m);
        ch->startMs = now;
    }
    return c.ret(PODLINK_OK);
}

int LIN_EX_SetVbatOut(int handle, uint8_t output, uint8_t value)
{
    Call c("LIN_EX_SetVbatOut", hKey(handle), output);
    c.args(std::to_string(value));
    if (c.faulted())
        return c.injected<int>();
    auto d = usable(c.sim(), handle);
    if (!d)
        return c.ret(PODLINK_ERR_HANDLE);
    const int outputs = std::max(d->linCount, d->canCount);
    if (output >= outputs || output >= 16 || value > 2)
        return c.ret(PODLINK_ERR_PARAM);
    {
        std::lock_guard<std::mutex> g(d->m);
        d->vbat[output] = value;
    }
    // The nodes on the bus of the LIN channel this output supplies follow it.
    if (auto ch = d->linAt(output)) {
        std::vector<std::shared_ptr<LinNode>> nodes;
        if (auto bus = busOf(*ch)) {
            std::lock_guard<std::mutex> g(bus->m);
            nodes = bus->nodes;
        }
        const int64_t now = c.sim().clock.nowUs();
        for (auto &n : nodes)
            n->onSupply(value != 0, now);
    }
    return c.ret(PODLINK_OK);
}

int LIN_EX_SendBreak(int handle, uint8_t channel)
{
    Call c("LIN_EX_SendBreak", hKey(handle), channel);
    if (c.faulted())
        return c.injected<int>();
    std::shared_ptr<Device> d;
    std::shared_ptr<LinChannel> ch;
    int r = linChannel(c, handle, channel, &d, &ch);
    if (r != PODLINK_OK)
        return c.ret(r);
    uint32_t baud;
    {
        std::lock_guard<std::mutex> g(ch->m);
        if (!ch->initialised || !ch->master)
            return c.ret(PODLINK_ERR_STATE);
        baud = ch->baud;
    }
    if (auto bus = busOf(*ch))
        bus->sendBreak(ch.get(), c.sim().clock.nowUs(), baud);
    return c.ret(PODLINK_OK);
}

int LIN_EX_MasterStartSch(int handle, uint8_t channel, const LIN_EX_MSG *msgs, uint32_t count)
{
    Call c("LIN_EX_MasterStartSch", hKey(handle), channel);
    c.args(std::to_string(count));
    if (msgs && count)
        c.bytes(msgs, std::min<uint32_t>(count, 64) * sizeof(LIN_EX_MSG));
    if (c.faulted())
        return c.injected<int>();
    std::shared_ptr<Device> d;
    std::shared_ptr<LinChannel> ch;
    int r = linChannel(c, handle, channel, &d, &ch);
    if (r != PODLINK_OK)
        return c.ret(r);
    if (count > PODLINK_LIN_SCH_MAX || (!msgs && count))
        return c.ret(PODLINK_ERR_PARAM);
    std::vector<LIN_EX_MSG> entries(msgs, msgs + count);
    return c.ret(startLinSchedule(ch, std::move(entries), c.sim().clock.nowUs()));
}

int LIN_EX_MasterSetSchRunTimes(int handle, uint8_t channel, int runTimes)
{
    Call c("LIN_EX_MasterSetSchRunTimes", hKey(handle), channel);
    c.args(std::to_string(runTimes));
    return linCall(c, handle, channel, [&](LinChannel &ch) -> int {
        if (runTimes == 0 || runTimes < -1)
            return PODLINK_ERR_PARAM;
        std::lock_guard<std::mutex> g(ch.m);
        ch.runTimes = runTimes;
        return PODLINK_OK;
    });
}

int LIN_EX_MasterStopSch(int handle, uint8_t channel)
{
    Call c("LIN_EX_MasterStopSch", hKey(handle), channel);
    return linCall(c, handle, channel, [&](LinChannel &ch) -> int {
        std::lock_guard<std::mutex> g(ch.m);
        ++ch.schGen;
        ch.schRunning = false;
        return PODLINK_OK;
    });
}

int LIN_EX_MasterTransfer(int handle, uint8_t channel, const LIN_EX_MSG *request, LIN_EX_MSG *response, uint32_t count)
{
    Call c("LIN_EX_MasterTransfer", hKey(handle), channel);
    c.args(std::to_string(count));
    if (request && count)
        c.bytes(request, std::min<uint32_t>(count, 64) * sizeof(LIN_EX_MSG));
    if (c.faulted())
        return c.injected<int>();
    if (!request || !response || count > PODLINK_LIN_SCH_MAX)
        return c.ret(PODLINK_ERR_PARAM);
    std::vector<LinHeader> headers(count);
    std::vector<uint32_t> delays(count);
    for (uint32_t i = 0; i < count; ++i) {
        headers[i] = linHeaderOf(request[i]);
        if (request[i].MsgType == 5)
            headers[i].msgType = 5;
        delays[i] = request[i].Timestamp;
    }
    return c.ret(masterFrames(c, handle, channel, headers.data(), delays.data(), count, response));
}

int LIN_EX_MasterRead(int handle, uint8_t channel, uint8_t id, uint8_t *data)
{
    Call c("LIN_EX_MasterRead", hKey(handle), channel);
    c.args(fmt("0x%02llX", id));
    if (c.faulted())
        return c.injected<int>();
    if (id > 63)
        return c.ret(PODLINK_ERR_PARAM);
    LinHeader h;
    h.id = id;
    h.msgType = 2;
    LIN_EX_MSG rec;
    int r = masterFrames(c, handle, channel, &h, nullptr, 1, &rec);
    if (r < 0)
        return c.ret(r);
    if (data && rec.DataLen)
        std::memcpy(data, rec.Data, rec.DataLen);
    c.bytes(rec.Data, rec.DataLen);
    return c.ret(int(rec.DataLen));
}

int LIN_EX_SlaveSetIDMode(int handle, uint8_t channel, const LIN_EX_MSG *msgs, uint32_t count)
{
    Call c("LIN_EX_SlaveSetIDMode", hKey(handle), channel);
    c.args(std::to_string(count));
    if (msgs && count)
        c.bytes(msgs, std::min<uint32_t>(count, 64) * sizeof(LIN_EX_MSG));
    return linCall(c, handle, channel, [&](LinChannel &ch) -> int {
        if (!msgs || count == 0 || count > PODLINK_LIN_IDMODE_MAX)
            return PODLINK_ERR_PARAM;
        std::lock_guard<std::mutex> g(ch.m);
        if (!ch.initialised)
            return PODLINK_ERR_STATE;
        for (uint32_t i = 0; i < count; ++i) {
            LinIdEntry &e = ch.ids[msgs[i].PID & 0x3F];
            e.valid = true;
            e.msg = msgs[i];
            e.msg.PID &= 0x3F;
            if (e.msg.DataLen > 8)
                e.msg.DataLen = 8;
        }
        return PODLINK_OK;
    });
}

int LIN_EX_SlaveReadIDMode(int handle, uint8_t channel, LIN_EX_MSG *msgs)
{
    Call c("LIN_EX_SlaveReadIDMode", hKey(handle), channel);
    return linCall(c, handle, channel, [&](LinChannel &ch) -> int {
        if (!msgs)
            return PODLINK_ERR_PARAM;
        std::lock_guard<std::mutex> g(ch.m);
        int n = 0;
        for (const auto &e : ch.ids)
            if (e.valid && n < PODLINK_LIN_IDMODE_MAX)
                msgs[n++] = e.msg;
        return n;
    });
}

int LIN_EX_SetSlaveRespData(int handle, uint8_t channel, uint8_t id, uint8_t respLength, const uint8_t *data,
                            uint8_t length, uint8_t checkType, int times)
{
    Call c("LIN_EX_SetSlaveRespData", hKey(handle), channel);
    c.args(joinArgs({id, respLength, length, checkType, times}));
    if (data && length)
        c.bytes(data, length);
    return linCall(c, handle, channel, [&](LinChannel &ch) -> int {
        if (id > 63 || respLength == 0 || respLength > 8 || !data || length < respLength || checkType > 1 ||
            times == 0 || times < -1)
            return PODLINK_ERR_PARAM;
        std::lock_guard<std::mutex> g(ch.m);
        if (!ch.initialised)
            return PODLINK_ERR_STATE;
        LinRespSeq &s = ch.seqs[id];
        s.active = true;
        s.data.assign(data, data + length);
        s.partLength = respLength;
        s.checkType = checkType;
        s.times = times;
        s.pos = 0;
        return PODLINK_OK;
    });
}

int LIN_EX_SlaveGetData(int handle, uint8_t channel, LIN_EX_MSG *msgs)
{
    return readLin("LIN_EX_SlaveGetData", handle, channel, msgs, PODLINK_LIN_GETDATA_MAX);
}

int LIN_EX_SlaveGetDataEx(int handle, uint8_t channel, LIN_EX_MSG *msgs, int capacity)
{
    return readLin("LIN_EX_SlaveGetDataEx", handle, channel, msgs, capacity);
}

int LIN_EX_SlaveGetDataWithSize(int handle, uint8_t channel, LIN_EX_MSG *msgs, int capacity)
{
    return readLin("LIN_EX_SlaveGetDataWithSize", handle, channel, msgs, capacity);
}

int UART_Init(int handle, uint8_t channel, const UART_CONFIG *config)
{
    Call c("UART_Init", hKey(handle), channel);
    if (config) {
        c.args(std::to_string(config->BaudRate));
        c.bytes(config, sizeof *config);
    }
    if (c.faulted())
        return c.injected<int>();
    if (auto dev = usable(c.sim(), handle)) {
        bool link = false; // a SENT module link (podlink_boot.h)
        if (config && sentLinkInit(*dev, channel, config->BaudRate, &link) && link)
            return c.ret(PODLINK_OK);
    }
    std::shared_ptr<Device> d;
    std::shared_ptr<LinChannel> ch;
    int r = linChannel(c, handle, channel, &d, &ch);
    if (r != PODLINK_OK)
        return c.ret(r);
    if (!config || config->BaudRate < 300 || config->BaudRate > 10000000)
        return c.ret(PODLINK_ERR_PARAM);
    dropOtherProtocols(*d, channel, false);
    std::lock_guard<std::mutex> g(ch->m);
    ch->stopLocked();
    ch->uart = true;
    ch->uartBaud = config->BaudRate;
    return c.ret(PODLINK_OK);
}

int UART_Read(int handle, uint8_t channel, uint8_t *buffer, int capacity)
{
    Call c("UART_Read", hKey(handle), channel);
    c.args(std::to_string(capacity));
    if (c.faulted())
        return c.injected<int>();
    if (capacity < 0 || (!buffer && capacity > 0))
        return c.ret(PODLINK_ERR_PARAM);
    if (auto dev = usable(c.sim(), handle)) {
        const int got = sentLinkRead(*dev, channel, buffer, capacity, c.sim().clock.nowUs());
        if (got >= 0) {
            c.bytes(buffer, size_t(got));
            return c.ret(got);
        }
    }
    std::shared_ptr<Device> d;
    std::shared_ptr<LinChannel> ch;
    int r = linChannel(c, handle, channel, &d, &ch);
    if (r != PODLINK_OK)
        return c.ret(r);
    size_t n;
    {
        std::lock_guard<std::mutex> g(ch->m);
        if (!ch->uart)
            return c.ret(PODLINK_ERR_STATE);
        n = ch->uartRx.take(size_t(capacity), [&](const uint8_t *run, size_t count, size_t at) {
            std::memcpy(buffer + at, run, count);
        });
    }
    if (n == 0 && !c.sim().log.logEmptyReads.load())
        c.skipLog();
    c.bytes(buffer, n);
    return c.ret(int(n));
}

} // extern "C"
