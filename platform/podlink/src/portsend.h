// What the protocols on the CAN-port channels (UART-CAN, EUCAN and NCAN,
// MeLiBu, ELINS and LUMIBUS) share: the wire they take turns on, the
// adapter-played lists with their stops, and the reading of a port's
// reception. The list position also serves other adapter-played lists.
//
// A port is reached through `portOf`, a callable that gives the port of a
// channel (CanChannel & -> port &); every port has `active`, `sendGen`,
// `sending` and `rx`.
#ifndef PODLINK_PORTSEND_H
#define PODLINK_PORTSEND_H

#include "api.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace podsim {
namespace detail {

// ------------------------------------------------------------ list position

// Where an adapter-played list stands: record `index`, sent `done` times in
// pass `pass`. Each record has a send count per pass; `passes` -1 is endless.
struct ListPos
{
    size_t index = 0;
    uint32_t done = 0;
    int pass = 0;
};

// Moves `pos` on to the next record that is sent at all (count 0 skips a
// record). False when the list has ended: its last pass went by, or a whole
// pass sends nothing. countOf(i) is the send count of record i.
template <class CountOf>
bool seekSentRecord(ListPos &pos, size_t size, int passes, CountOf countOf)
{
    size_t skipped = 0;
    while (countOf(pos.index) == 0) {
        pos.done = 0;
        if (++pos.index == size) {
            pos.index = 0;
            ++pos.pass;
            if (passes >= 0 && pos.pass >= passes)
                return false;
        }
        if (++skipped > size)
            return false;
    }
    return true;
}

// Counts one send of the record at `pos` (send count `count`) and moves on.
// False when that was the last send of the last pass.
inline bool advanceListPos(ListPos &pos, uint32_t count, size_t size, int passes)
{
    if (++pos.done >= count) {
        pos.done = 0;
        if (++pos.index == size) {
            pos.index = 0;
            if (passes >= 0 && ++pos.pass >= passes)
                return false;
        }
    }
    return true;
}

// Runs fn(channel) at atUs if the channel still exists then.
template <class Ch, class Fn>
void postIfAlive(int64_t atUs, const std::weak_ptr<Ch> &channel, Fn fn)
{
    sim().sched.post(atUs, [channel, fn](int64_t) {
        if (auto c = channel.lock())
            fn(c);
    });
}

// ------------------------------------------------------------ the wire

// The CAN channel `channel` of device `handle` for the simulator's control
// functions, or null.
inline std::shared_ptr<CanChannel> canControlChannel(uint32_t handle, int channel)
{
    auto d = simReady().device(handle);
    return d ? d->canAt(channel) : nullptr;
}

// The channels on `bus` as they are now.
inline std::vector<std::shared_ptr<CanChannel>> membersOf(const std::shared_ptr<CanBus> &bus)
{
    std::lock_guard<std::mutex> bg(bus->m);
    return bus->members;
}

// The wire of `channel`: its bus, or a bus of its own when it is on none (a
// channel on no bus hears only itself).
inline std::shared_ptr<CanBus> wireOf(const std::shared_ptr<CanChannel> &channel)
{
    auto bus = busOf(*channel);
    if (!bus) {
        bus = std::make_shared<CanBus>();
        bus->members.push_back(channel);
    }
    return bus;
}

// Takes the wire for a frame of frameUs at atUs or when the wire is free, and
// keeps it busy trailingUs longer; the frame's end time.
template <class Bus>
int64_t takeWire(Bus &bus, int64_t atUs, int64_t frameUs, int64_t trailingUs = 0)
{
    std::lock_guard<std::mutex> g(bus.m);
    const int64_t start = std::max(atUs, bus.busyUntilUs);
    const int64_t endUs = start + frameUs;
    bus.busyUntilUs = endUs + trailingUs;
    return endUs;
}

// Continues the CRC-16 register `crc` (polynomial 0x1021, not reflected)
// over `length` bytes.
inline uint16_t crc16Update(uint16_t crc, const uint8_t *data, int length)
{
    for (int k = 0; k < length; ++k) {
        crc ^= uint16_t(data[k]) << 8;
        for (int i = 0; i < 8; ++i)
            crc = (crc & 0x8000) ? uint16_t((crc << 1) ^ 0x1021) : uint16_t(crc << 1);
    }
    return crc;
}

// ------------------------------------------------------------ port calls

// A running send of a port ends, unless a newer one took its place.
template <class PortOf>
void portSendEnded(const std::shared_ptr<CanChannel> &ch, uint64_t gen, PortOf portOf)
{
    std::lock_guard<std::mutex> g(ch->m);
    auto &p = portOf(*ch);
    if (p.sendGen == gen)
        p.sending = false;
}

// Counts a send of the running list `gen`; false when the list was stopped
// or replaced, or the port is off.
template <class PortOf>
bool countPortSend(const std::shared_ptr<CanChannel> &ch, uint64_t gen, PortOf portOf)
{
    std::lock_guard<std::mutex> g(ch->m);
    auto &p = portOf(*ch);
    if (p.sendGen != gen || !p.active)
        return false;
    ++p.sent;
    return true;
}

// Logs and checks the call that hands a port a list to send: `raw` holds
// `count` records of recordSize bytes (at most listMax), bad(i) tells a record
// the port refuses. True with *ch set when the list may start; else false with
// the call's result in *result.
template <class Bad>
bool openSendList(Call &c, int handle, uint8_t channel, const void *raw, size_t recordSize, int count, int listMax,
                  int sendTimes, uint8_t readBack, Bad bad, std::shared_ptr<CanChannel> *ch, int *result)
{
    c.args(joinArgs({count, sendTimes, readBack}));
    if (raw && count > 0 && count <= listMax)
        c.bytes(raw, size_t(count) * recordSize);
    if (c.faulted()) {
        *result = c.injected<int>();
        return false;
    }
    const int r = lookupCanChannel(c.sim(), handle, channel, false, ch);
    if (r != PODLINK_OK) {
        *result = c.ret(r);
        return false;
    }
    if (count < 0 || count > listMax || (count > 0 && !raw) || sendTimes < -1) {
        *result = c.ret(PODLINK_ERR_PARAM);
        return false;
    }
    for (int i = 0; i < count; ++i) {
        if (bad(i)) {
            *result = c.ret(PODLINK_ERR_PARAM);
            return false;
        }
    }
    return true;
}

// Stops the running send of a port.
template <class PortOf>
int stopPortSend(Call &c, int handle, uint8_t channel, PortOf portOf)
{
    return channelCall(c, handle, channel, &Device::canAt, false,
                       [portOf](Device &, const std::shared_ptr<CanChannel> &ch) {
                           std::lock_guard<std::mutex> g(ch->m);
                           auto &p = portOf(*ch);
                           ++p.sendGen;
                           p.sending = false;
                           return PODLINK_OK;
                       });
}

// Takes up to `capacity` received records of a port into msgs; the count.
template <class Rec, class PortOf>
int readPort(Call &c, int handle, uint8_t channel, Rec *msgs, int capacity, PortOf portOf)
{
    c.args(std::to_string(capacity));
    if (c.faulted())
        return c.injected<int>();
    // The demonstration device is none of the library's: it has nothing to read.
    if (!c.sim().device(uint32_t(handle))) {
        c.skipLog();
        return c.ret(0);
    }
    std::shared_ptr<CanChannel> ch;
    const int r = lookupCanChannel(c.sim(), handle, channel, false, &ch);
    if (r != PODLINK_OK)
        return c.ret(r);
    if (capacity < 0 || (!msgs && capacity > 0))
        return c.ret(PODLINK_ERR_PARAM);
    size_t n;
    {
        std::lock_guard<std::mutex> g(ch->m);
        n = portOf(*ch).rx.take(size_t(capacity), [&](const Rec *part, size_t count, size_t at) {
            std::memcpy(msgs + at, part, count * sizeof *part);
        });
    }
    if (n == 0 && !c.sim().log.logEmptyReads.load())
        c.skipLog();
    return c.ret(int(n));
}

} // namespace detail
} // namespace podsim

#endif
