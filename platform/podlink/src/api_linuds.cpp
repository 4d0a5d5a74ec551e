// Diagnostic transport calls on LIN (podlink_linuds.h): the master side of
// the LIN transport layer. Requests and response polls run in the calling
// thread as master frames on the channel's bus, paced on the library's clock
// (real, or virtual: then the waits move the clock or wait for it, as
// DEV_DelayMs does).
#include "api.h"

#include <algorithm>
#include <cstring>
#include <iostream>

using namespace podsim;
using namespace podsim::detail;

namespace {

const int64_t kConsecutiveGapUs = 1000000; // longest wait for the next consecutive frame of a response

struct LinUdsEngine
{
    std::weak_ptr<LinChannel> channel;
    std::mutex busy; // one exchange at a time
    std::mutex traceM;
    std::deque<LIN_EX_MSG> trace;
};

std::mutex gEnginesM;
std::map<const LinChannel *, std::shared_ptr<LinUdsEngine>> gEngines;

std::shared_ptr<LinUdsEngine> engineOf(const std::shared_ptr<LinChannel> &ch)
{
    std::lock_guard<std::mutex> g(gEnginesM);
    auto &e = gEngines[ch.get()];
    if (!e || e->channel.lock() != ch) {
        e = std::make_shared<LinUdsEngine>();
        e->channel = ch;
    }
    return e;
}

// Waits until the library's clock reaches targetUs.
void waitUntil(Sim &s, int64_t targetUs)
{
    const int64_t now = s.clock.nowUs();
    if (targetUs <= now)
        return;
    if (!s.clock.isVirtual()) {
        std::this_thread::sleep_for(std::chrono::microseconds(targetUs - now));
        return;
    }
    if (s.delayMode.load() == int(DelayMode::AdvanceClock))
        s.sched.advanceTo(targetUs);
    else if (!s.sched.waitVirtual(targetUs, 10000))
        std::cerr << "podlink: a LIN UDS wait on the virtual clock waited 10 s of real time for advance(); giving up"
                  << std::endl;
}

struct Master
{
    std::shared_ptr<LinChannel> ch;
    std::shared_ptr<LinBus> bus;
    std::shared_ptr<LinUdsEngine> engine;
    uint32_t baud = 0;
};

// Device, channel in master mode and its bus; 0 or a PODLINK_LINUDS_* code.
int masterOf(Call &c, int handle, uint8_t channel, Master *m)
{
    auto d = usable(c.sim(), handle);
    if (!d)
        return PODLINK_LINUDS_TRAN_USB;
    m->ch = d->linAt(channel);
    if (!m->ch)
        return PODLINK_LINUDS_UNEXP_PDU;
    {
        std::lock_guard<std::mutex> g(m->ch->m);
        if (!m->ch->initialised || !m->ch->master || m->ch->uart)
            return PODLINK_LINUDS_TRAN_LIN;
        m->baud = m->ch->baud;
    }
    m->bus = busOf(*m->ch);
    if (!m->bus)
        return PODLINK_LINUDS_TRAN_LIN;
    m->engine = engineOf(m->ch);
    return PODLINK_LINUDS_OK;
}

void keep(LinUdsEngine &e, const LIN_EX_MSG &rec)
{
    if (rec.DataLen == 0)
        return;
    std::lock_guard<std::mutex> g(e.traceM);
    if (e.trace.size() >= PODLINK_LINUDS_TRACE_MAX)
        e.trace.pop_front();
    e.trace.push_back(rec);
}

std::string addrText(const LIN_UDS_ADDR *a)
{
    char b[64];
    std::snprintf(b, sizeof b, "0x%02X/0x%02X, NAD 0x%02X, check %u, stmin %u", a->ReqAddr, a->RespAddr, a->NAD,
                  a->CheckType, a->STmin);
    return b;
}

} // namespace

extern "C" {

int LIN_UDS_Request(int handle, uint8_t channel, const LIN_UDS_ADDR *addr, const uint8_t *data, int length)
{
    Call c("LIN_UDS_Request", hKey(handle), channel);
    if (addr)
        c.args(addrText(addr) + ", " + std::to_string(length));
    if (data && length > 0)
        c.bytes(data, size_t(std::min(length, 64)));
    if (c.faulted())
        return c.injected<int>();
    Master m;
    int r = masterOf(c, handle, channel, &m);
    if (r != PODLINK_LINUDS_OK)
        return c.ret(r);
    if (!addr || !data || length < 1 || length > PODLINK_LINUDS_PDU_MAX)
        return c.ret(PODLINK_LINUDS_UNEXP_PDU);

    std::lock_guard<std::mutex> busy(m.engine->busy);
    {
        std::lock_guard<std::mutex> g(m.engine->traceM);
        m.engine->trace.clear();
    }
    Sim &s = c.sim();
    const int64_t gapUs = int64_t(addr->STmin) * 1000;
    int64_t at = s.clock.nowUs();
    int offset = 0;
    int sn = 1;
    while (offset < length) {
        LinHeader h;
        h.id = addr->ReqAddr & 0x3F;
        h.msgType = 1;
        h.checkType = 0;
        h.length = 8;
        std::memset(h.data, 0xFF, 8);
        h.data[0] = addr->NAD;
        if (offset == 0 && length <= 6) {
            h.data[1] = uint8_t(length);
            std::memcpy(h.data + 2, data, size_t(length));
            offset = length;
        } else if (offset == 0) {
            h.data[1] = uint8_t(0x10 | ((length >> 8) & 0x0F));
            h.data[2] = uint8_t(length & 0xFF);
            std::memcpy(h.data + 3, data, 5);
            offset = 5;
        } else {
            const int take = std::min(6, length - offset);
            h.data[1] = uint8_t(0x20 | sn);
            std::memcpy(h.data + 2, data + offset, size_t(take));
            offset += take;
            sn = (sn + 1) & 0x0F;
        }
        waitUntil(s, at);
        int64_t end = at;
        keep(*m.engine, m.bus->runFrame(m.ch.get(), h, at, m.baud, &end));
        waitUntil(s, end);
        at = end + gapUs;
    }
    return c.ret(PODLINK_LINUDS_OK);
}

int LIN_UDS_Response(int handle, uint8_t channel, const LIN_UDS_ADDR *addr, uint8_t *buffer, int timeoutMs)
{
    Call c("LIN_UDS_Response", hKey(handle), channel);
    if (addr)
        c.args(addrText(addr) + ", " + std::to_string(timeoutMs));
    if (c.faulted())
        return c.injected<int>();
    Master m;
    int r = masterOf(c, handle, channel, &m);
    if (r != PODLINK_LINUDS_OK)
        return c.ret(r);
    if (!addr || !buffer)
        return c.ret(PODLINK_LINUDS_UNEXP_PDU);

    std::lock_guard<std::mutex> busy(m.engine->busy);
    Sim &s = c.sim();
    const int64_t gapUs = std::max<int64_t>(addr->STmin, 1) * 1000;
    const bool anyNad = addr->NAD == 0x7F || addr->NAD == 0x7E;
    int64_t at = s.clock.nowUs();
    const int64_t deadline = at + int64_t(std::max(timeoutMs, 0)) * 1000;
    int64_t nextFrameBy = deadline; // while collecting: the next consecutive frame's deadline
    bool collecting = false;
    uint32_t expected = 0;
    uint32_t got = 0;
    int sn = 1;
    for (;;) {
        if (at > nextFrameBy) {
            if (collecting)
                return c.ret(PODLINK_LINUDS_TIMEOUT_CR);
            return c.ret(PODLINK_LINUDS_TIMEOUT);
        }
        LinHeader h;
        h.id = addr->RespAddr & 0x3F;
        h.msgType = 2;
        h.checkType = 0;
        waitUntil(s, at);
        int64_t end = at;
        const LIN_EX_MSG rec = m.bus->runFrame(m.ch.get(), h, at, m.baud, &end);
        waitUntil(s, end);
        at = end + gapUs;
        if (rec.DataLen < 8)
            continue;
        if (!anyNad && rec.Data[0] != addr->NAD)
            continue;
        keep(*m.engine, rec);
        const uint8_t pci = rec.Data[1];
        switch (pci >> 4) {
        case 0x0: {
            const int n = pci & 0x0F;
            if (n < 1 || n > 6)
                return c.ret(PODLINK_LINUDS_UNEXP_PDU);
            std::memcpy(buffer, rec.Data + 2, size_t(n));
            c.bytes(buffer, size_t(n));
            return c.ret(n);
        }
        case 0x1:
            expected = uint32_t(pci & 0x0F) << 8 | rec.Data[2];
            if (expected < 7)
                return c.ret(PODLINK_LINUDS_UNEXP_PDU);
            if (expected > PODLINK_LINUDS_RESPONSE_MAX)
                return c.ret(PODLINK_LINUDS_BUFFER_OVFLW);
            std::memcpy(buffer, rec.Data + 3, 5);
            got = 5;
            sn = 1;
            collecting = true;
            nextFrameBy = end + kConsecutiveGapUs;
            break;
        case 0x2: {
            if (!collecting)
                return c.ret(PODLINK_LINUDS_INVALID_FS);
            if ((pci & 0x0F) != sn)
                return c.ret(PODLINK_LINUDS_WRONG_SN);
            sn = (sn + 1) & 0x0F;
            const uint32_t take = std::min<uint32_t>(6, expected - got);
            std::memcpy(buffer + got, rec.Data + 2, take);
            got += take;
            nextFrameBy = end + kConsecutiveGapUs;
            if (got >= expected) {
                c.bytes(buffer, std::min<size_t>(expected, 64));
                return c.ret(int(expected));
            }
            break;
        }
        default:
            return c.ret(PODLINK_LINUDS_UNEXP_PDU);
        }
    }
}

int LIN_UDS_GetMsg(int handle, uint8_t channel, LIN_EX_MSG *msgs, int capacity)
{
    Call c("LIN_UDS_GetMsg", hKey(handle), channel);
    c.args(std::to_string(capacity));
    if (c.faulted())
        return c.injected<int>();
    auto d = usable(c.sim(), handle);
    if (!d)
        return c.ret(PODLINK_LINUDS_TRAN_USB);
    auto ch = d->linAt(channel);
    if (!ch || capacity < 0 || (!msgs && capacity > 0))
        return c.ret(PODLINK_LINUDS_UNEXP_PDU);
    auto e = engineOf(ch);
    std::lock_guard<std::mutex> g(e->traceM);
    const size_t n = std::min(e->trace.size(), size_t(capacity));
    for (size_t i = 0; i < n; ++i)
        msgs[i] = e->trace[i];
    e->trace.erase(e->trace.begin(), e->trace.begin() + long(n));
    if (n == 0 && !c.sim().log.logEmptyReads.load())
        c.skipLog();
    return c.ret(int(n));
}

} // extern "C"
