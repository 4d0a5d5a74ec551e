// Diagnostic transport calls (podlink_uds.h): the adapter's ISO-TP engine of
// each CAN channel. It hears the channel's bus through a CanListener, keeps
// the frames of the identifier it waits for, and runs requests and responses
// in the calling thread on the library's clock (real, or virtual: then the
// waits move the clock or wait for it, as DEV_DelayMs does).
#include "api.h"
#include "isotp.h"

#include <algorithm>
#include <cstring>
#include <deque>

using namespace podsim;
using namespace podsim::detail;

namespace {

const size_t kKeptFrames = 8192; // frames held for one response
const int kMaxWaits = 10;        // flow-control "wait" answers accepted in a row

class UdsEngine : public CanListener
{
public:
    explicit UdsEngine(std::shared_ptr<CanChannel> ch)
        : channel(ch)
    {
        config.FillByte = 0xCC;
        config.N_Bs = config.N_Cr = config.N_As = config.N_Ar = 1000;
    }

    void onCanFrame(const CanChannel &at, const CANFD_MSG &f, int64_t endUs, uint32_t nbr, uint32_t dbr) override
    {
        // What the channel's controller can take: initialised, the bit rate
        // of the sender, CAN FD only in CAN FD mode.
        if (!at.initialised || at.mode == 1 || !ratesMatch(at.nbr, nbr, 0.01))
            return;
        if ((f.Flags & 0x04) && (!at.fdMode || ((f.Flags & 0x01) && !ratesMatch(at.dbr, dbr, 0.01))))
            return;
        std::lock_guard<std::mutex> g(m);
        if (!listening || f.ID != listenId)
            return;
        if (frames.size() >= kKeptFrames)
            frames.pop_front();
        frames.push_back(f);
        lastEndUs = std::max(lastEndUs, endUs);
        cv.notify_all();
    }

    // Waits until a frame is queued or the library clock reaches deadlineUs.
    // Holds `lk` (on m) on return. False on time-out.
    bool waitFrame(std::unique_lock<std::mutex> &lk, int64_t deadlineUs)
    {
        Sim &s = sim();
        for (;;) {
            if (!frames.empty())
                return true;
            const int64_t now = s.clock.nowUs();
            if (now >= deadlineUs)
                return false;
            if (!s.clock.isVirtual()) {
                cv.wait_for(lk, std::chrono::microseconds(std::min<int64_t>(deadlineUs - now, 50000)));
                continue;
            }
            // Virtual clock: step it (or wait for another thread to) one
            // millisecond at a time, so that the nodes' events run.
            lk.unlock();
            const int64_t target = std::min(deadlineUs, now + 1000);
            bool moved = true;
            if (s.delayMode.load() == int(DelayMode::AdvanceClock)) {
                // Stops at the end of the frame that ends the wait, so that
                // waits cost the bus time they take and no more.
                int64_t end = 0;
                s.sched.advanceTo(target, [this, &end] {
                    std::lock_guard<std::mutex> g(m);
                    end = lastEndUs;
                    return !frames.empty();
                });
                if (end > s.clock.nowUs())
                    s.sched.advanceTo(std::min(end, deadlineUs));
            } else
                moved = s.sched.waitVirtual(target, 10000);
            lk.lock();
            if (!moved) {
                std::fprintf(stderr, "podlink: a UDS wait on the virtual clock waited 10 s of real time for advance(); "
                                     "giving up\n");
                return !frames.empty();
            }
        }
    }

    std::weak_ptr<CanChannel> channel;
    std::mutex busy; // one exchange at a time
    std::mutex m;
    std::condition_variable cv;
    CAN_UDS_CONFIG config{};
    bool listening = false;
    uint32_t listenId = 0;
    std::deque<CANFD_MSG> frames;
    int64_t lastEndUs = 0; // end of the newest frame kept
};

std::mutex gEnginesM;
std::map<const CanChannel *, std::shared_ptr<UdsEngine>> gEngines;

std::shared_ptr<UdsEngine> engineOf(const std::shared_ptr<CanChannel> &ch)
{
    std::lock_guard<std::mutex> g(gEnginesM);
    auto &e = gEngines[ch.get()];
    if (!e || e->channel.lock() != ch) {
        // A channel at an address where an old one lived gets a fresh engine.
        e = std::make_shared<UdsEngine>(ch);
        std::lock_guard<std::mutex> cg(ch->m);
        ch->listeners.push_back(std::weak_ptr<CanListener>(std::static_pointer_cast<CanListener>(e)));
    }
    return e;
}

// Looks up device and CAN channel; 0 or a PODLINK_UDS_* code.
int udsChannel(Call &c, int handle, uint8_t channel, std::shared_ptr<CanChannel> *ch)
{
    auto d = usable(c.sim(), handle);
    if (!d)
        return PODLINK_UDS_USB_ERROR;
    *ch = d->canAt(channel);
    return *ch ? PODLINK_UDS_OK : PODLINK_UDS_WRONG_PDU;
}

// The usual course of a UDS call, its arguments already noted in c: the
// injected result when a fault rule matched, else the lookup's failure,
// else what body(channel) returns; every path is logged.
template <class Body>
int udsCall(Call &c, int handle, uint8_t channel, Body body)
{
    if (c.faulted())
        return c.injected<int>();
    std::shared_ptr<CanChannel> ch;
    const int r = udsChannel(c, handle, channel, &ch);
    if (r != PODLINK_UDS_OK)
        return c.ret(r);
    return c.ret(int(body(ch)));
}

std::string addrText(const CAN_UDS_ADDR *a)
{
    char b[96];
    std::snprintf(b, sizeof b, "0x%X, 0x%X, flag 0x%02X, addr %u/0x%02X, dlc %u", a->ReqID, a->ResID, a->Flag,
                  a->AddrFormats, a->AddrExt, a->MaxDLC);
    return b;
}

uint32_t wireId(uint32_t id, bool ext29)
{
    return ext29 ? ((id & 0x1FFFFFFFu) | 0x80000000u) : (id & 0x7FFu);
}

int64_t timerUs(uint32_t ms)
{
    return int64_t(ms ? ms : 1000) * 1000;
}

// Puts one frame on the bus from the channel, as the adapter's controller
// does. 0 or PODLINK_UDS_CAN_TX_ERROR.
int sendFrame(const std::shared_ptr<CanChannel> &ch, const UdsEngine &engine, const CANFD_MSG &frame)
{
    uint32_t nbr, dbr;
    int mode;
    {
        std::lock_guard<std::mutex> g(ch->m);
        if (!ch->initialised || ch->mode == 2 || ch->err.busOff || ch->sendAccept == 0)
            return PODLINK_UDS_CAN_TX_ERROR;
        if ((frame.Flags & 0x04) && !ch->fdMode)
            return PODLINK_UDS_CAN_TX_ERROR;
        nbr = ch->nbr;
        dbr = ch->dbr;
        mode = ch->mode;
        ++ch->sent;
    }
    const int64_t now = sim().clock.nowUs();
    if (mode == 1) {
        // Internal loopback: the frame only comes back as an echo.
        const int64_t end = now + frameTimeUs(frame, nbr, dbr);
        std::lock_guard<std::mutex> g(ch->m);
        if (ch->receiving)
            ch->queueLocked(&frame, &end, 1, true);
        return PODLINK_UDS_OK;
    }
    size_t acked = 0;
    if (auto bus = busOf(*ch))
        bus->transmit(ch.get(), &frame, 1, now, nbr, dbr, &acked, &engine);
    // Nobody acknowledged the frame at the channel's rate: no one to talk to.
    return acked == 1 ? PODLINK_UDS_OK : PODLINK_UDS_CAN_TX_ERROR;
}

// Waits a gap on the library clock.
void pause(int64_t us)
{
    if (us <= 0)
        return;
    Sim &s = sim();
    if (!s.clock.isVirtual()) {
        std::this_thread::sleep_for(std::chrono::microseconds(us));
        return;
    }
    const int64_t target = s.clock.nowUs() + us;
    if (s.delayMode.load() == int(DelayMode::AdvanceClock))
        s.sched.advanceTo(target);
    else
        s.sched.waitVirtual(target, 10000);
}

// Waits for the peer's flow control after a first frame or a block. 0 with
// the continue-to-send values, or a code.
int awaitFlowControl(UdsEngine &e, bool extAddr, uint8_t *blockSize, uint8_t *stMin)
{
    Sim &s = sim();
    int waits = 0;
    std::unique_lock<std::mutex> lk(e.m);
    int64_t deadline = s.clock.nowUs() + timerUs(e.config.N_Bs);
    for (;;) {
        if (!e.waitFrame(lk, deadline))
            return PODLINK_UDS_TIMEOUT_BS;
        const CANFD_MSG f = e.frames.front();
        e.frames.pop_front();
        const isotp::Pci p = isotp::parse(f, extAddr);
        if (p.kind != isotp::Pci::FlowControl)
            continue;
        if (p.status == 0) {
            *blockSize = p.blockSize;
            *stMin = p.stMin;
            return PODLINK_UDS_OK;
        }
        if (p.status == 1 && ++waits <= kMaxWaits) {
            deadline = s.clock.nowUs() + timerUs(e.config.N_Bs);
            continue;
        }
        return PODLINK_UDS_WRONG_FS;
    }
}

int request(UdsEngine &e, const std::shared_ptr<CanChannel> &ch, const CAN_UDS_ADDR &a, const uint8_t *data, int length)
{
    CAN_UDS_CONFIG cfg;
    {
        std::lock_guard<std::mutex> g(e.m);
        cfg = e.config;
        e.listening = true;
        e.listenId = wireId(a.ResID, a.Flag & 0x01);
        e.frames.clear();
    }
    const isotp::TxFormat fmt = isotp::formatFrom(a, a.ReqID, cfg.FillByte);
    const bool extAddr = a.AddrFormats == 1;
    isotp::Segmenter seg(fmt, data, size_t(length));
    int r = sendFrame(ch, e, seg.first());
    if (r != PODLINK_UDS_OK || seg.single())
        return r;
    while (seg.hasNext()) {
        uint8_t bs = 0, st = 0;
        r = awaitFlowControl(e, extAddr, &bs, &st);
        if (r != PODLINK_UDS_OK)
            return r;
        // The adapter's own settings win over the peer's when they are set.
        const int block = cfg.BlockSize ? cfg.BlockSize : bs;
        const int64_t gap = cfg.STmin ? int64_t(std::min<uint8_t>(cfg.STmin, 127)) * 1000 : isotp::stMinUs(st);
        for (int k = 0; seg.hasNext() && (block == 0 || k < block); ++k) {
            if (k > 0)
                pause(gap);
            r = sendFrame(ch, e, seg.next());
            if (r != PODLINK_UDS_OK)
                return r;
        }
    }
    return PODLINK_UDS_OK;
}

int response(UdsEngine &e, const std::shared_ptr<CanChannel> &ch, const CAN_UDS_ADDR &a, uint8_t *buffer, int capacity,
             int timeoutMs)
{
    Sim &s = sim();
    CAN_UDS_CONFIG cfg;
    const uint32_t id = wireId(a.ResID, a.Flag & 0x01);
    {
        std::lock_guard<std::mutex> g(e.m);
        cfg = e.config;
        if (!e.listening || e.listenId != id) {
            e.listening = true;
            e.listenId = id;
            e.frames.clear();
        }
    }
    const bool extAddr = a.AddrFormats == 1;
    // Flow control goes out on the request identifier in the request's format.
    const isotp::TxFormat fcFormat = isotp::formatFrom(a, a.ReqID, cfg.FillByte);

    std::unique_lock<std::mutex> lk(e.m);
    const int64_t deadline = s.clock.nowUs() + int64_t(std::max(0, timeoutMs)) * 1000;
    for (;;) {
        if (!e.waitFrame(lk, deadline))
            return PODLINK_UDS_NO_RESPONSE;
        const CANFD_MSG f = e.frames.front();
        e.frames.pop_front();
        const isotp::Pci p = isotp::parse(f, extAddr);
        if (p.kind == isotp::Pci::Single) {
            if (int(p.length) > capacity)
                return PODLINK_UDS_BUFFER_OVERFLOW;
            std::memcpy(buffer, p.data, p.length);
            return int(p.length);
        }
        if (p.kind != isotp::Pci::First)
            continue; // stray consecutive or flow-control frames
        if (p.length > uint32_t(capacity)) {
            lk.unlock();
            sendFrame(ch, e, isotp::flowControl(fcFormat, 2, 0, 0));
            return PODLINK_UDS_BUFFER_OVERFLOW;
        }
        uint32_t have = uint32_t(std::min<int>(p.dataLength, int(p.length)));
        std::memcpy(buffer, p.data, have);
        int nextSn = 1;
        for (;;) {
            lk.unlock();
            const int r = sendFrame(ch, e, isotp::flowControl(fcFormat, 0, cfg.BlockSize, cfg.STmin));
            lk.lock();
            if (r != PODLINK_UDS_OK)
                return r;
            int inBlock = 0;
            while (have < p.length && (cfg.BlockSize == 0 || inBlock < cfg.BlockSize)) {
                if (!e.waitFrame(lk, s.clock.nowUs() + timerUs(cfg.N_Cr)))
                    return PODLINK_UDS_TIMEOUT_CR;
                const CANFD_MSG cf = e.frames.front();
                e.frames.pop_front();
                const isotp::Pci q = isotp::parse(cf, extAddr);
                if (q.kind != isotp::Pci::Consecutive)
                    continue;
                if (q.sn != nextSn)
                    return PODLINK_UDS_WRONG_SN;
                const uint32_t take = std::min<uint32_t>(uint32_t(q.dataLength), p.length - have);
                std::memcpy(buffer + have, q.data, take);
                have += take;
                nextSn = (nextSn + 1) & 0x0F;
                ++inBlock;
            }
            if (have >= p.length)
                return int(p.length);
        }
    }
}

int responseCall(const char *name, int handle, uint8_t channel, const CAN_UDS_ADDR *addr, uint8_t *buffer, int capacity,
                 int timeoutMs)
{
    Call c(name, hKey(handle), channel);
    if (addr)
        c.args(addrText(addr) + ", " + std::to_string(capacity) + ", " + std::to_string(timeoutMs));
    return udsCall(c, handle, channel, [&](const std::shared_ptr<CanChannel> &ch) -> int {
        if (!addr || !buffer || capacity < 1 || capacity > PODLINK_UDS_RESPONSE_MAX)
            return PODLINK_UDS_WRONG_PDU;
        auto e = engineOf(ch);
        std::lock_guard<std::mutex> busy(e->busy);
        const int r = response(*e, ch, *addr, buffer, capacity, timeoutMs);
        if (r > 0)
            c.bytes(buffer, size_t(r));
        return r;
    });
}

} // namespace

extern "C" {

PODLINK_API int CAN_UDS_Config(int handle, uint8_t channel, const CAN_UDS_CONFIG *config)
{
    Call c("CAN_UDS_Config", hKey(handle), channel);
    if (config)
        c.bytes(config, sizeof *config);
    return udsCall(c, handle, channel, [&](const std::shared_ptr<CanChannel> &ch) -> int {
        if (!config)
            return PODLINK_UDS_WRONG_PDU;
        auto e = engineOf(ch);
        std::lock_guard<std::mutex> g(e->m);
        e->config = *config;
        return PODLINK_UDS_OK;
    });
}

PODLINK_API int CAN_UDS_Request(int handle, uint8_t channel, const CAN_UDS_ADDR *addr, const uint8_t *data, int length)
{
    Call c("CAN_UDS_Request", hKey(handle), channel);
    if (addr)
        c.args(addrText(addr) + ", " + std::to_string(length));
    if (data && length > 0)
        c.bytes(data, size_t(std::min(length, 4096)));
    return udsCall(c, handle, channel, [&](const std::shared_ptr<CanChannel> &ch) -> int {
        if (!addr || !data || length < 1 || length > PODLINK_UDS_REQUEST_MAX)
            return PODLINK_UDS_WRONG_PDU;
        auto e = engineOf(ch);
        std::lock_guard<std::mutex> busy(e->busy);
        return request(*e, ch, *addr, data, length);
    });
}

PODLINK_API int CAN_UDS_Response(int handle, uint8_t channel, const CAN_UDS_ADDR *addr, uint8_t *buffer, int timeoutMs)
{
    return responseCall("CAN_UDS_Response", handle, channel, addr, buffer, PODLINK_UDS_RESPONSE_MAX, timeoutMs);
}

PODLINK_API int CAN_UDS_ResponseEx(int handle, uint8_t channel, const CAN_UDS_ADDR *addr, uint8_t *buffer, int capacity,
                                   int timeoutMs)
{
    return responseCall("CAN_UDS_ResponseEx", handle, channel, addr, buffer, capacity, timeoutMs);
}

} // extern "C"
