// Shared plumbing of the C entry points: fault rules, the call log and device
// lookup.
#ifndef PODLINK_API_INTERNAL_H
#define PODLINK_API_INTERNAL_H

#include "core.h"
#include "running.h"

#include <cstdio>
#include <string>

namespace podsim {
namespace detail {

// One C call: checks the fault rules on entry and logs the call with its
// result on the way out.
class Call
{
public:
    Call(const char *function, long long handle, int channel)
        : m_function(function)
        , m_handle(handle)
        , m_channel(channel)
        , m_sim(simReady())
        , m_startUs(m_sim.clock.nowUs())
    {
        m_faulted = m_sim.faults.check(function, handle, channel, &m_faultResult);
    }

    bool faulted() const { return m_faulted; }
    long long faultResult() const { return m_faultResult; }
    Sim &sim() { return m_sim; }

    void args(const std::string &text) { m_args = text; }
    void bytes(const void *p, size_t n)
    {
        if (p && n)
            m_bytes.assign(static_cast<const uint8_t *>(p), static_cast<const uint8_t *>(p) + n);
    }
    void skipLog() { m_log = false; }

    template <class R>
    R ret(R result)
    {
        log((long long)result);
        return result;
    }
    // The injected result, converted to the function's result type.
    template <class R>
    R injected()
    {
        return ret(R(m_faultResult));
    }

private:
    void log(long long result)
    {
        if (!m_log)
            return;
        CallRecord r;
        r.function = m_function;
        r.handle = m_handle;
        r.channel = m_channel;
        r.args = std::move(m_args);
        r.bytes = std::move(m_bytes);
        r.result = result;
        r.timeUs = m_sim.clock.nowUs();
        r.startUs = m_startUs;
        r.injected = m_faulted;
        noteWorkCall(r);
        m_sim.log.add(std::move(r));
    }

    const char *m_function;
    long long m_handle;
    int m_channel;
    Sim &m_sim;
    long long m_startUs;
    bool m_faulted = false;
    long long m_faultResult = 0;
    bool m_log = true;
    std::string m_args;
    std::vector<uint8_t> m_bytes;
};

inline long long hKey(int handle) { return (long long)(uint32_t)handle; }

// The device when it exists, is plugged in and (needOpen) open.
inline std::shared_ptr<Device> usable(Sim &s, int handle, bool needOpen = true)
{
    auto d = s.device(uint32_t(handle));
    if (!d || !d->present.load())
        return nullptr;
    if (needOpen && !d->open.load())
        return nullptr;
    return d;
}

// The protocols of a port other than its own bus (codes 100 and above run
// on a CAN port, the others on a LIN port) leave channel `channel` when CAN
// (canPort) or LIN takes it.
inline void dropOtherProtocols(Device &d, int channel, bool canPort)
{
    std::lock_guard<std::mutex> g(d.m);
    for (auto it = d.proto.begin(); it != d.proto.end();) {
        if ((it->first.first >= 100) == canPort && it->first.second == channel)
            it = d.proto.erase(it);
        else
            ++it;
    }
}

// The usual course of a call on one device, its arguments already noted in
// c: the injected result when a fault rule matched, else `missing` when the
// device is not usable (needOpen: open as well), else what body(device)
// returns; every path is logged.
template <class Body>
int deviceCall(Call &c, int handle, int missing, Body body, bool needOpen = true)
{
    if (c.faulted())
        return c.injected<int>();
    const std::shared_ptr<Device> d = usable(c.sim(), handle, needOpen);
    if (!d)
        return c.ret(missing);
    return c.ret(int(body(d)));
}

// The device and channel a call names, `at` picking the port family
// (&Device::canAt or &Device::linAt): PODLINK_OK, or the failure result for
// the caller: PODLINK_ERR_HANDLE for a device that is missing, unplugged or
// closed, PODLINK_ERR_UNSUPPORTED when needFd and the device has no CAN FD,
// PODLINK_ERR_PARAM for a channel the device lacks.
template <class Ch>
int findChannel(Sim &s, int handle, uint8_t channel, std::shared_ptr<Ch> (Device::*at)(int) const, bool needFd,
                std::shared_ptr<Device> *d, std::shared_ptr<Ch> *out)
{
    *d = usable(s, handle);
    if (!*d)
        return PODLINK_ERR_HANDLE;
    if (needFd && !(*d)->canfd)
        return PODLINK_ERR_UNSUPPORTED;
    *out = ((**d).*at)(channel);
    return *out ? PODLINK_OK : PODLINK_ERR_PARAM;
}

// The CAN channel of an open device for a call (needFd: CAN FD devices
// only); PODLINK_OK or the failure result for the caller.
inline int lookupCanChannel(Sim &s, int handle, uint8_t channel, bool needFd, std::shared_ptr<CanChannel> *out)
{
    std::shared_ptr<Device> d;
    return findChannel(s, handle, channel, &Device::canAt, needFd, &d, out);
}

// The usual course of a call on one channel, its arguments already noted in
// c: the injected result when a fault rule matched, else the lookup's
// failure, else what body(device, channel) returns; every path is logged.
template <class Ch, class Body>
int channelCall(Call &c, int handle, uint8_t channel, std::shared_ptr<Ch> (Device::*at)(int) const, bool needFd,
                Body body)
{
    if (c.faulted())
        return c.injected<int>();
    std::shared_ptr<Device> d;
    std::shared_ptr<Ch> ch;
    const int r = findChannel(c.sim(), handle, channel, at, needFd, &d, &ch);
    if (r != PODLINK_OK)
        return c.ret(r);
    return c.ret(int(body(*d, ch)));
}

// The start time of a channel in ms, or 0 when the call names no channel.
template <class Ch>
int64_t channelStartMs(const char *name, int handle, uint8_t channel, std::shared_ptr<Ch> (Device::*at)(int) const)
{
    Call c(name, hKey(handle), channel);
    if (c.faulted())
        return c.injected<int64_t>();
    std::shared_ptr<Device> d;
    std::shared_ptr<Ch> ch;
    if (findChannel(c.sim(), handle, channel, at, false, &d, &ch) != PODLINK_OK)
        return c.ret(int64_t(0));
    std::lock_guard<std::mutex> g(ch->m);
    return c.ret(ch->startMs);
}

inline std::string fmt(const char *f, long long a)
{
    char b[64];
    std::snprintf(b, sizeof b, f, a);
    return b;
}

std::string joinArgs(std::initializer_list<long long> values);

} // namespace detail
} // namespace podsim

#endif
