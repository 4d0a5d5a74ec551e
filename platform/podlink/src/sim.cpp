// Registry of virtual adapters, their channels and buses, fault rules and the
// call log.
#include "core.h"
#include "boot.h"
#include "sent.h"
#include "bmm.h"
#include "button.h"
#include "autorun.h"
#include "running.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace podsim {
namespace detail {

// ------------------------------------------------------------- channels

CanChannel::CanChannel(uint32_t h, int i, bool fd, int rxCapacity)
    : handle(h)
    , index(i)
    , fdCapable(fd)
    , rx(size_t(rxCapacity > 0 ? rxCapacity : 32768))
{
}

void CanChannel::stopLocked()
{
    initialised = false;
    receiving = false;
    fdMode = false;
    mode = 0;
    errorFrames = false;
    rx.clear();
    ++schGen;
    schStreams = 0;
    tables.clear();
    repeats.clear();
    timed.clear();
    ++timedGen;
    timedEventPosted = false;
    timedNextUs = 0;
    filters.fill(AcceptFilter());
    resetErrorStateLocked(*this);
    melibu.active = false;
    melibu.rx.clear();
    ++melibu.sendGen;
    melibu.sending = false;
    uart.active = false;
    uart.rx.clear();
    ++uart.sendGen;
    uart.sending = false;
    elins.reset();
    lumibus.reset();
}

void CanChannel::queueLocked(const CANFD_MSG *frames, const int64_t *endsUs, size_t n, bool echo)
{
    thread_local std::vector<CANFD_MSG> tmp;
    tmp.resize(n);
    const int64_t originUs = startMs * 1000;
    const uint8_t bits = uint8_t(((index & 3) << 5) | (echo ? 0x80 : 0));
    (echo ? echoed : heard) += n;
    for (size_t i = 0; i < n; ++i) {
        CANFD_MSG &f = tmp[i];
        f = frames[i];
        int64_t ts = endsUs[i] - originUs;
        setTime(f, uint64_t(ts < 0 ? 0 : ts) & 0xFFFFFFFFFFull);
        f.Flags = uint8_t((f.Flags & 0x1F) | bits);
    }
    dropped += rx.push(tmp.data(), n);
}

LinChannel::LinChannel(uint32_t h, int i, int rxCapacity, int defaultRunTimes)
    : handle(h)
    , index(i)
    , rx(size_t(rxCapacity > 0 ? rxCapacity : 32768))
    , runTimes(defaultRunTimes)
    , uartRx(PODLINK_UART_RX_MAX)
{
}

void LinChannel::stopLocked()
{
    initialised = false;
    master = false;
    rx.clear();
    ++schGen;
    schRunning = false;
    for (auto &e : ids)
        e = LinIdEntry();
    for (auto &s : seqs)
        s = LinRespSeq();
    uart = false;
    uartBaud = 0;
    uartRx.clear();
    sif.active = false;
    sif.rx.clear();
    ++sif.listGen;
    sif.listRunning = false;
}

void LinChannel::hearUartLocked(const uint8_t *bytes, size_t n, uint32_t busBaud)
{
    if (!uart || n == 0)
        return;
    if (ratesMatch(busBaud, uartBaud, 0.02)) {
        uartRx.push(bytes, n);
        return;
    }
    // At a wrong rate the receiver samples the bits at the wrong places: a
    // break still reads as 0x00, every other byte comes out mangled and
    // never as a sync byte.
    thread_local std::vector<uint8_t> garbled;
    garbled.resize(n);
    for (size_t i = 0; i < n; ++i) {
        uint8_t g = bytes[i] == 0x00 ? 0x00 : uint8_t((bytes[i] ^ 0xA5) + uint8_t(uartBaud >> 4));
        garbled[i] = g == 0x55 ? 0x54 : g;
    }
    uartRx.push(garbled.data(), n);
}

void LinChannel::queueLocked(const LIN_EX_MSG &rec, int64_t endUs)
{
    LIN_EX_MSG r = rec;
    int64_t ms = endUs / 1000 - startMs;
    setTime(r, uint64_t(ms < 0 ? 0 : ms) & 0xFFFFFFFFFFull);
    uint8_t kind = r.MsgType <= 5 ? r.MsgType : 0;
    r.ChannelKind = uint8_t((index & 0x0F) | (kind << 4));
    dropped += rx.push(&r, 1);
}

// ---------------------------------------------------------------- buses

static CANFD_MSG errorFrame(uint8_t code, uint16_t word)
{
    CANFD_MSG e;
    std::memset(&e, 0, sizeof e);
    e.ID = 0xFFFFFFFFu;
    e.DLC = 8;
    e.Data[0] = uint8_t((code & 7) << 4);
    e.Data[6] = uint8_t(word & 0xFF);
    e.Data[7] = uint8_t(word >> 8);
    return e;
}

// True when a node anchored on a member channel talks at these rates.
static bool nodeAcknowledges(CanChannel &c, const CANFD_MSG &f, uint32_t nbr, uint32_t dbr, bool *hasNodes)
{
    for (auto &w : c.nodes) {
        auto n = w.lock();
        if (!n)
            continue;
        *hasNodes = true;
        if (!n->enabled.load())
            continue;
        const bool brs = (f.Flags & 0x05) == 0x05;
        if (ratesMatch(n->canNbr.load(), nbr, 0.01) && (!brs || ratesMatch(n->canDbr.load(), dbr, 0.01)))
            return true;
    }
    return false;
}

// True when channel c, initialised in normal mode, takes the frame at these rates.
static bool channelAcknowledges(const CanChannel &c, const CANFD_MSG &f, uint32_t nbr, uint32_t dbr)
{
    if (!c.initialised || c.mode != 0 || c.err.busOff || !ratesMatch(c.nbr, nbr, 0.01))
        return false;
    const bool fd = f.Flags & 0x04;
    return !fd || (c.fdMode && (!(f.Flags & 0x01) || ratesMatch(c.dbr, dbr, 0.01)));
}

int64_t CanBus::transmit(CanChannel *sender, const CANFD_MSG *frames, size_t n, int64_t atUs, uint32_t nbr, uint32_t dbr,
                         size_t *acked, const CanListener *origin, bool echoToSender)
{
    thread_local std::vector<int64_t> ends;
    thread_local std::vector<CANFD_MSG> pick;
    thread_local std::vector<int64_t> pickEnds;
    std::lock_guard<std::mutex> g(m);

    // Who acknowledges: on a bus with CAN nodes a frame needs a node or
    // another channel at the sender's rate; the batch ends at the first
    // frame nobody took.
    size_t ok = n;
    bool rateConflict = false;
    if (sender) {
        bool hasNodes = false;
        bool othersAtOtherRate = false;
        for (auto &member : members) {
            std::lock_guard<std::mutex> cg(member->m);
            for (auto &w : member->nodes)
                if (auto nd = w.lock()) {
                    hasNodes = true;
                    if (nd->enabled.load() && !ratesMatch(nd->canNbr.load(), nbr, 0.01))
                        othersAtOtherRate = true;
                }
        }
        if (hasNodes) {
            for (size_t i = 0; i < n && ok == n; ++i) {
                bool yes = false;
                bool dummy = false;
                for (auto &member : members) {
                    std::lock_guard<std::mutex> cg(member->m);
                    if (nodeAcknowledges(*member, frames[i], nbr, dbr, &dummy)
                        || (member.get() != sender && channelAcknowledges(*member, frames[i], nbr, dbr))) {
                        yes = true;
                        break;
                    }
                    if (member.get() != sender && member->initialised && !ratesMatch(member->nbr, nbr, 0.01))
                        othersAtOtherRate = true;
                }
                if (!yes)
                    ok = i;
            }
            rateConflict = othersAtOtherRate;
        }
    } else if (nbr == 0) {
        // A node: it talks at its bus's node rate when the bus has one.
        bool dummy = false;
        for (auto &member : members) {
            std::lock_guard<std::mutex> cg(member->m);
            for (auto &w : member->nodes)
                if (auto nd = w.lock()) {
                    nbr = nd->canNbr.load();
                    dbr = nd->canDbr.load();
                    dummy = true;
                    break;
                }
            if (dummy)
                break;
        }
    }
    if (acked)
        *acked = ok;
    if (sender && ok < n) {
        std::lock_guard<std::mutex> cg(sender->m);
        noteTxErrorLocked(*sender, !rateConflict);
    }
    n = ok;
    if (n == 0)
        return std::max(atUs, busyUntilUs);

    ends.resize(n);
    int64_t t = std::max(atUs, busyUntilUs);
    for (size_t i = 0; i < n; ++i) {
        t += frameTimeUs(frames[i], nbr, dbr);
        ends[i] = t;
    }
    busyUntilUs = t;
    for (auto &member : members) {
        CanChannel *c = member.get();
        std::lock_guard<std::mutex> cg(c->m);
        for (size_t k = 0; k < c->listeners.size();) {
            auto l = c->listeners[k].lock();
            if (!l) {
                c->listeners.erase(c->listeners.begin() + long(k));
                continue;
            }
            if (l.get() != origin)
                for (size_t i = 0; i < n; ++i)
                    l->onCanFrame(*c, frames[i], ends[i], nbr, dbr);
            ++k;
        }
        if (c == sender) {
            for (size_t i = 0; i < n; ++i)
                noteTxOkLocked(*c);
            if (c->receiving && echoToSender)
                c->queueLocked(frames, ends.data(), n, true);
            continue;
        }
        if (!c->initialised || c->mode == 1)
            continue; // internal loopback hears nothing from the bus
        if (!ratesMatch(c->nbr, nbr, 0.01)) {
            // A receiver at another bit rate sees only bit errors.
            for (size_t i = 0; i < n; ++i)
                noteRxErrorLocked(*c, kLecStuff, kFlagStuffError);
            if (c->errorFrames && c->receiving) {
                CANFD_MSG e = errorFrame(1, 0x0001);
                c->queueLocked(&e, &ends[n - 1], 1, false);
            }
            continue;
        }
        pick.clear();
        pickEnds.clear();
        for (size_t i = 0; i < n; ++i) {
            const CANFD_MSG &f = frames[i];
            bool fd = f.Flags & 0x04;
            const bool takes = !fd || (c->fdMode && (!(f.Flags & 0x01) || ratesMatch(c->dbr, dbr, 0.01)));
            if (takes) {
                noteRxOkLocked(*c);
                if (passesFiltersLocked(*c, f)) {
                    pick.push_back(f);
                    pickEnds.push_back(ends[i]);
                }
            } else {
                // A classic controller cannot take CAN FD frames: it counts them
                // and, when asked for error frames, reports a form error.
                ++c->fdDropped;
                noteRxErrorLocked(*c, kLecForm, kFlagFormError);
                if (c->errorFrames) {
                    pick.push_back(errorFrame(2, 0x0002));
                    pickEnds.push_back(ends[i]);
                }
            }
        }
        if (!pick.empty() && c->receiving)
            c->queueLocked(pick.data(), pickEnds.data(), pick.size(), false);
    }
    return t;
}

LIN_EX_MSG LinBus::runFrame(LinChannel *master, const LinHeader &h, int64_t atUs, uint32_t baud, int64_t *endUs)
{
    std::lock_guard<std::mutex> g(m);
    const uint8_t id = h.id & 0x3F;
    LinFault fault = LinFault::Checksum;
    const bool faulty = faults.take(id, &fault);
    const bool badParity = faulty && fault == LinFault::Parity;
    const bool noResponse = faulty && fault == LinFault::NoResponse;
    const bool badChecksum = faulty && fault == LinFault::Checksum;
    // A PID with wrong parity bits names no frame: nobody answers it.
    const uint8_t pid = badParity ? uint8_t(pidOf(id) ^ 0x40) : pidOf(id);
    const int64_t start = std::max(atUs, busyUntilUs);

    uint8_t data[8] = {};
    uint8_t len = 0;
    uint8_t checkType = h.checkType;
    uint8_t userCheck = h.userCheck;
    LinChannel *responder = nullptr;
    bool answered = false;

    if (h.msgType == 1) {
        if (!noResponse) {
            len = h.length > 8 ? 8 : h.length;
            std::memcpy(data, h.data, len);
            answered = true;
        }
    } else if (!badParity && !noResponse) {
        for (auto &member : members) {
            LinChannel *c = member.get();
            std::lock_guard<std::mutex> cg(c->m);
            if (!c->initialised || !ratesMatch(c->baud, baud, 0.02))
                continue;
            LinRespSeq &s = c->seqs[id];
            if (s.active && s.partLength > 0 && !s.data.empty()) {
                len = s.partLength > 8 ? 8 : s.partLength;
                for (uint8_t i = 0; i < len; ++i)
                    data[i] = s.pos + i < s.data.size() ? s.data[s.pos + i] : 0xFF;
                checkType = s.checkType;
                s.pos += s.partLength;
                if (s.pos >= s.data.size()) {
                    s.pos = 0;
                    if (s.times > 0 && --s.times == 0)
                        s.active = false;
                }
                responder = c;
                answered = true;
                break;
            }
            LinIdEntry &e = c->ids[id];
            if (e.valid && (e.msg.MsgType == 3 || e.msg.MsgType == 0x83)) {
                len = e.msg.DataLen > 8 ? 8 : e.msg.DataLen;
                std::memcpy(data, e.msg.Data, len);
                checkType = e.msg.CheckType;
                userCheck = e.msg.Check;
                if (e.msg.MsgType == 0x83)
                    e.msg.MsgType = 4; // answered once, listens from now on
                responder = c;
                answered = true;
                break;
            }
        }
        if (!answered) {
            for (auto &node : nodes) {
                if (!node->enabled.load() || !ratesMatch(node->baud, baud, 0.02))
                    continue;
                bool enhanced = true;
                uint8_t l = 0;
                if (node->respond(id, data, &l, &enhanced, start)) {
                    len = l > 8 ? 8 : l;
                    checkType = enhanced ? 1 : 0;
                    answered = true;
                    break;
                }
            }
        }
    }
    if (id >= 0x3C && checkType == 1)
        checkType = 0; // diagnostic frames always carry the classic checksum

    uint8_t check = 0;
    if (answered && len > 0) {
        if (checkType == 2)
            check = userCheck;
        else if (checkType != 3)
            check = linChecksumOf(pid, data, len, checkType == 1);
    } else {
        len = 0;
    }
    if (badChecksum && len > 0) {
        // Disturbed on the wire: a check byte that fits neither model.
        const uint8_t enhanced = linChecksumOf(pid, data, len, true);
        const uint8_t classic = linChecksumOf(pid, data, len, false);
        check = uint8_t(check ^ 0xA5);
        while (check == enhanced || check == classic)
            ++check;
    }

    const int64_t end = start + linFrameUs(len, baud, h.breakBits);
    busyUntilUs = end;
    if (endUs)
        *endUs = end;
    {
        LinWireFrame w;
        w.startUs = start;
        w.endUs = end;
        w.slotEndUs = end;
        w.pid = pid;
        w.msgType = h.msgType == 1 ? 1 : 2;
        logFrameLocked(w);
    }

    LIN_EX_MSG rec;
    std::memset(&rec, 0, sizeof rec);
    rec.PID = pid;
    rec.DataLen = len;
    std::memcpy(rec.Data, data, len);
    rec.Check = check;

    // What the other ends make of the checksum they saw.
    uint8_t seenType = checkType;
    if (len > 0 && (checkType >= 2 || badChecksum)) {
        if (check == linChecksumOf(pid, data, len, true) && id < 0x3C)
            seenType = 1;
        else if (check == linChecksumOf(pid, data, len, false))
            seenType = 0;
        else
            seenType = 4;
    }

    // The master reports the frame by its header's type (a read without
    // answer: type 2 without data).
    LIN_EX_MSG masterView = rec;
    masterView.MsgType = h.msgType == 1 ? 1 : 2;
    masterView.CheckType = h.msgType == 1 ? checkType : seenType;
    for (auto &member : members) {
        LinChannel *c = member.get();
        std::lock_guard<std::mutex> cg(c->m);
        if (!c->initialised || !ratesMatch(c->baud, baud, 0.02))
            continue;
        if (c == master) {
            c->queueLocked(masterView, end);
            ++c->sent;
            continue;
        }
        LIN_EX_MSG v = rec;
        v.CheckType = c == responder ? checkType : seenType;
        v.MsgType = linSlaveMsgType(*c, id, c == responder, len, badParity);
        c->queueLocked(v, end);
    }
    {
        uint8_t wire[12] = {0x00, 0x55, pid};
        size_t n = 3;
        if (len > 0) {
            std::memcpy(wire + 3, data, len);
            n += len;
            wire[n++] = check;
        }
        for (auto &member : members) {
            std::lock_guard<std::mutex> cg(member->m);
            member->hearUartLocked(wire, n, baud);
        }
    }
    if (len > 0 && seenType != 4 && !badParity)
        for (auto &node : nodes)
            if (node->enabled.load() && ratesMatch(node->baud, baud, 0.02))
                node->onFrameAt(id, data, len, end);

    if (master) {
        std::lock_guard<std::mutex> cg(master->m);
        int64_t ms = end / 1000 - master->startMs;
        setTime(masterView, uint64_t(ms < 0 ? 0 : ms));
        masterView.ChannelKind = uint8_t((master->index & 0x0F) | ((masterView.MsgType & 0x0F) << 4));
    }
    return masterView;
}

void LinBus::sendBreak(LinChannel *master, int64_t atUs, uint32_t baud)
{
    (void)master;
    pulse(atUs, int64_t(14 * 1e6 / (baud ? baud : 19200)), baud, 0x00);
}

bool LinBus::hasMasterChannel()
{
    std::lock_guard<std::mutex> g(m);
    for (auto &member : members) {
        std::lock_guard<std::mutex> cg(member->m);
        if (member->initialised && member->master)
            return true;
    }
    return false;
}

// --------------------------------------------------------------- device

namespace {
std::atomic<uint64_t> g_nextDeviceIdentity{1};
}

Device::Device()
    : identity(g_nextDeviceIdentity.fetch_add(1))
{
}

void Device::stopAllChannels()
{
    for (auto &c : can) {
        std::lock_guard<std::mutex> g(c->m);
        c->stopLocked();
    }
    for (auto &c : lin) {
        std::lock_guard<std::mutex> g(c->m);
        c->stopLocked();
    }
    stopPwm();
    std::lock_guard<std::mutex> g(m);
    proto.clear();
    paramOpen = false;
    sentModule = false;
}

// -------------------------------------------------------------- faults

bool Faults::check(const char *function, long long handle, int channel, long long *result)
{
    if (m_count.load(std::memory_order_acquire) == 0)
        return false;
    std::lock_guard<std::mutex> g(m_m);
    bool fired = false;
    for (auto &r : m_rules) {
        if (r.function != function)
            continue;
        if (r.handle >= 0 && r.handle != handle)
            continue;
        if (r.channel >= 0 && r.channel != channel)
            continue;
        ++r.seen;
        if (!fired && r.seen >= r.nth && (r.count < 0 || r.seen < r.nth + r.count)) {
            *result = r.result;
            fired = true;
        }
    }
    return fired;
}

void Faults::add(const FaultRule &rule)
{
    std::lock_guard<std::mutex> g(m_m);
    m_rules.push_back(rule);
    m_count.store(int(m_rules.size()));
}

void Faults::clear()
{
    std::lock_guard<std::mutex> g(m_m);
    m_rules.clear();
    m_count.store(0);
}

// ------------------------------------------------------------- call log

static const size_t kLogMax = 200000;

void CallLog::add(CallRecord &&rec)
{
    std::lock_guard<std::mutex> g(m_m);
    if (m_log.size() >= kLogMax)
        m_log.pop_front();
    m_log.push_back(std::move(rec));
}

std::vector<CallRecord> CallLog::all(const std::string *function)
{
    std::lock_guard<std::mutex> g(m_m);
    std::vector<CallRecord> out;
    for (const auto &r : m_log)
        if (!function || r.function == *function)
            out.push_back(r);
    return out;
}

int CallLog::count(const std::string &function)
{
    std::lock_guard<std::mutex> g(m_m);
    int n = 0;
    for (const auto &r : m_log)
        n += r.function == function;
    return n;
}

void CallLog::clear()
{
    std::lock_guard<std::mutex> g(m_m);
    m_log.clear();
}

// ------------------------------------------------------------------ Sim

Sim::Sim()
    : sched(clock)
{
}

static void stopAtExit()
{
    sim().sched.shutdown();
}

Sim &sim()
{
    // Never destroyed: application threads may still call in while the
    // process exits. The scheduler thread is joined at exit.
    static Sim *s = [] {
        Sim *p = new Sim;
        std::atexit(stopAtExit);
        return p;
    }();
    return *s;
}

Sim &simReady()
{
    static std::once_flag once;
    Sim &s = sim();
    std::call_once(once, [] { startupScenario(); });
    return s;
}

std::shared_ptr<Device> Sim::device(uint32_t handle)
{
    std::shared_lock<std::shared_mutex> g(regMutex);
    auto it = devices.find(handle);
    return it == devices.end() ? nullptr : it->second;
}

void Sim::clearAll()
{
    std::unique_lock<std::shared_mutex> g(regMutex);
    for (auto &n : nodes) {
        n->enabled.store(false);
        ++n->gen;
    }
    for (auto &kv : devices)
        kv.second->stopAllChannels();
    nodes.clear();
    devices.clear();
    order.clear();
    canBuses.clear();
    linBuses.clear();
    gateways.clear();
    usbScanLatencyMs = 0;
    sched.clear();
    faults.clear();
    log.clear();
    log.logEmptyReads.store(true);
    delayMode.store(0);
    busWaits.store(true);
    clock.setVirtual(false);
    sched.wake();
    g.unlock();
    forgetDioActivity();
    forgetFastLin();
    forgetFlashCorruption();
    forgetRunningWork();
}

void Sim::delayMs(int64_t ms)
{
    if (ms <= 0)
        return;
    if (!clock.isVirtual()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return;
    }
    int64_t target = clock.nowUs() + ms * 1000;
    if (delayMode.load() == int(DelayMode::AdvanceClock)) {
        sched.advanceTo(target);
    } else if (!sched.waitVirtual(target, 10000)) {
        std::cerr << "podlink: a delay on the virtual clock waited 10 s of real time for advance(); giving up"
                  << std::endl;
    }
}

void waitForBusTime(int64_t targetUs, const char *what)
{
    Sim &s = sim();
    const int64_t now = s.clock.nowUs();
    if (targetUs <= now || !s.busWaits.load())
        return;
    if (!s.clock.isVirtual()) {
        std::this_thread::sleep_for(std::chrono::microseconds(targetUs - now));
        return;
    }
    if (s.delayMode.load() == int(DelayMode::AdvanceClock))
        s.sched.advanceTo(targetUs);
    else if (!s.sched.waitVirtual(targetUs, 10000))
        std::cerr << "podlink: " << what << " on the virtual clock waited 10 s of real time for advance(); giving up"
                  << std::endl;
}

static bool parseIp(const std::string &text, uint8_t out[4])
{
    unsigned a, b, c, d;
    char tail;
    if (std::sscanf(text.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &tail) != 4)
        return false;
    if (a > 255 || b > 255 || c > 255 || d > 255)
        return false;
    out[0] = uint8_t(a);
    out[1] = uint8_t(b);
    out[2] = uint8_t(c);
    out[3] = uint8_t(d);
    return true;
}

bool Sim::addDeviceLocked(const DeviceSetup &descIn, std::string *error)
{
    auto fail = [&](const std::string &msg) {
        if (error)
            *error = msg;
        return false;
    };
    DeviceSetup desc = descIn;
    const uint32_t h = desc.handle;
    if (h == 0)
        return fail("handle 0 is not a device handle");
    if (h >= 0xFFFFFF00u)
        return fail("handle " + hex32(h) + " lies in the reserved range 0xFFFFFF00..0xFFFFFFFF");
    if (devices.count(h))
        return fail("handle " + hex32(h) + " is used twice");
    const bool network = isNetworkHandle(h);
    if (!network && !desc.gateway.empty())
        return fail("handle " + hex32(h) + " is a USB handle but has a gateway (network handles are 0x55000000 or 0x56000000 under mask 0xFF000001)");
    if (desc.product.size() > 8)
        return fail("product text \"" + desc.product + "\" is longer than 8 characters");
    if (desc.linBitrate < 1000 || desc.linBitrate > 200000)
        return fail("LIN bit rate " + std::to_string(desc.linBitrate) + " of " + hex32(h) + " lies outside 1000..200000");

    ModelInfo model = identifyModel(desc.product, h, desc.firmware);
    auto pick = [](int given, int byModel) { return given >= 0 ? given : byModel; };
    auto d = std::make_shared<Device>();
    d->handle = h;
    d->model = model.name;
    d->network = network;
    d->canfd = desc.canfd >= 0 ? desc.canfd != 0 : model.canfd;
    d->canClockHz = desc.canClockHz ? desc.canClockHz : model.canClockHz;
    d->canCount = pick(desc.canChannels, model.can);
    d->linCount = pick(desc.linChannels, model.lin);
    d->pwmCount = pick(desc.pwmChannels, model.pwm);
    d->sentCount = pick(desc.sentChannels, model.sent);
    d->sifCount = pick(desc.sifChannels, model.sif);
    if (d->canCount > 4)
        return fail("at most 4 CAN channels (the channel index has 2 bits in the frame records)");
    if (d->linCount > 16)
        return fail("at most 16 LIN channels");
    if (d->pwmCount > 16 || d->sentCount > 16 || d->sifCount > 16)
        return fail("at most 16 PWM, SENT or SIF channels");
    if (desc.firmwareName.empty())
        desc.firmwareName = d->canfd ? "PODLINK CANFD&LIN " + model.name : "PODLINK CAN&LIN " + model.name;
    if (desc.functionText.empty()) {
        std::string t = "CAN:" + std::to_string(d->canCount);
        if (d->canfd)
            t += ",CANFD";
        t += ",LIN:" + std::to_string(d->linCount);
        if (d->pwmCount)
            t += ",PWM:" + std::to_string(d->pwmCount);
        if (d->sentCount)
            t += ",SENT:" + std::to_string(d->sentCount);
        if (d->sifCount)
            t += ",SIF:" + std::to_string(d->sifCount);
        t += ",DIO,USERDATA,SCHEDULE";
        if (network)
            t += ",ETH";
        desc.functionText = t;
    }
    if (desc.serial == 0)
        desc.serial = (h * 2654435761u) ^ 0x5A5A0000u;
    d->desc = desc;
    d->present.store(desc.present);
    d->echoMode.store(int(desc.echo));
    d->dioIn = desc.digitalInputs;
    if (network) {
        if (!parseIp(desc.ip, d->ip.IPAddr) || !parseIp(desc.netmask, d->ip.NetMask) ||
            !parseIp(desc.gatewayIp, d->ip.GWAddr))
            return fail("IP settings of " + hex32(h) + " are not dotted addresses");
        d->ip.StaticIP = uint8_t(desc.staticIp);
    }
    const int runTimes = int32_t(desc.firmware) > 0x01080000 ? -1 : 1;
    for (int i = 0; i < d->canCount; ++i)
        d->can.push_back(std::make_shared<CanChannel>(h, i, d->canfd, desc.rxQueue));
    for (int i = 0; i < d->linCount; ++i)
        d->lin.push_back(std::make_shared<LinChannel>(h, i, desc.rxQueue, runTimes));

    // Buses: pairs of channels (CAN1-CAN2, LIN1-LIN2, ...) or one each.
    const int step = desc.wirePairs ? 2 : 1;
    for (int i = 0; i < d->canCount; i += step) {
        auto bus = std::make_shared<CanBus>();
        for (int k = i; k < std::min(i + step, d->canCount); ++k) {
            bus->members.push_back(d->can[size_t(k)]);
            d->can[size_t(k)]->bus = bus;
        }
        canBuses.push_back(bus);
    }
    for (int i = 0; i < d->linCount; i += step) {
        auto bus = std::make_shared<LinBus>();
        for (int k = i; k < std::min(i + step, d->linCount); ++k) {
            bus->members.push_back(d->lin[size_t(k)]);
            d->lin[size_t(k)]->bus = bus;
        }
        linBuses.push_back(bus);
    }
    devices[h] = d;
    order.push_back(h);
    return true;
}

template <class Ch, class Bus>
static void leaveBus(const std::shared_ptr<Ch> &ch, std::vector<std::shared_ptr<Bus>> &buses)
{
    std::shared_ptr<Bus> old;
    {
        std::lock_guard<std::mutex> g(ch->m);
        old = ch->bus.lock();
        ch->bus.reset();
    }
    if (!old)
        return;
    bool empty;
    {
        std::lock_guard<std::mutex> g(old->m);
        auto &v = old->members;
        v.erase(std::remove(v.begin(), v.end(), ch), v.end());
        empty = v.empty();
    }
    if (empty)
        buses.erase(std::remove(buses.begin(), buses.end(), old), buses.end());
}

void Sim::removeDeviceLocked(uint32_t handle)
{
    auto it = devices.find(handle);
    if (it == devices.end())
        return;
    auto d = it->second;
    d->stopAllChannels();
    for (auto &c : d->can)
        leaveBus(c, canBuses);
    for (auto &c : d->lin)
        leaveBus(c, linBuses);
    // Nodes anchored on its channels stop.
    for (auto &n : nodes) {
        if (n->anchorHandle == handle) {
            n->enabled.store(false);
            ++n->gen;
        }
    }
    devices.erase(it);
    order.erase(std::remove(order.begin(), order.end(), handle), order.end());
}

// Moves the LIN nodes anchored to a channel from one bus to another.
static void moveLinNodes(const std::shared_ptr<LinBus> &from, const std::shared_ptr<LinBus> &to,
                         const std::vector<std::shared_ptr<Node>> &anchoredHere)
{
    if (!from || !to || from == to)
        return;
    std::vector<std::shared_ptr<LinNode>> moving;
    {
        std::lock_guard<std::mutex> g(from->m);
        for (auto &n : anchoredHere) {
            auto it = std::find_if(from->nodes.begin(), from->nodes.end(),
                                   [&](const std::shared_ptr<LinNode> &x) { return x.get() == n.get(); });
            if (it != from->nodes.end()) {
                moving.push_back(*it);
                from->nodes.erase(it);
            }
        }
    }
    std::lock_guard<std::mutex> g(to->m);
    for (auto &n : moving)
        to->nodes.push_back(n);
}

static std::vector<std::shared_ptr<Node>> linNodesAnchoredAt(const std::vector<std::shared_ptr<Node>> &nodes, uint32_t h,
                                                      int ch)
{
    std::vector<std::shared_ptr<Node>> out;
    for (auto &n : nodes)
        if (n->type == "linSlave" && n->anchorHandle == h && n->anchorChannel == ch)
            out.push_back(n);
    return out;
}

bool Sim::connectLocked(BusKind kind, const std::shared_ptr<Device> &a, int cha, const std::shared_ptr<Device> &b,
                        int chb)
{
    if (kind == BusKind::Can) {
        auto ca = a->canAt(cha), cb = b->canAt(chb);
        if (!ca || !cb || ca == cb)
            return false;
        std::shared_ptr<CanBus> target;
        {
            std::lock_guard<std::mutex> g(ca->m);
            target = ca->bus.lock();
        }
        if (!target)
            return false;
        {
            std::lock_guard<std::mutex> g(cb->m);
            if (cb->bus.lock() == target)
                return true;
        }
        leaveBus(cb, canBuses);
        std::lock_guard<std::mutex> g(target->m);
        target->members.push_back(cb);
        std::lock_guard<std::mutex> cg(cb->m);
        cb->bus = target;
        return true;
    }
    auto ca = a->linAt(cha), cb = b->linAt(chb);
    if (!ca || !cb || ca == cb)
        return false;
    std::shared_ptr<LinBus> target, old;
    {
        std::lock_guard<std::mutex> g(ca->m);
        target = ca->bus.lock();
    }
    {
        std::lock_guard<std::mutex> g(cb->m);
        old = cb->bus.lock();
    }
    if (!target)
        return false;
    if (old == target)
        return true;
    auto anchored = linNodesAnchoredAt(nodes, b->handle, chb);
    moveLinNodes(old, target, anchored);
    leaveBus(cb, linBuses);
    std::lock_guard<std::mutex> g(target->m);
    target->members.push_back(cb);
    std::lock_guard<std::mutex> cg(cb->m);
    cb->bus = target;
    return true;
}

bool Sim::isolateLocked(BusKind kind, const std::shared_ptr<Device> &d, int ch)
{
    if (kind == BusKind::Can) {
        auto c = d->canAt(ch);
        if (!c)
            return false;
        leaveBus(c, canBuses);
        auto bus = std::make_shared<CanBus>();
        bus->members.push_back(c);
        std::lock_guard<std::mutex> g(c->m);
        c->bus = bus;
        canBuses.push_back(bus);
        return true;
    }
    auto c = d->linAt(ch);
    if (!c)
        return false;
    std::shared_ptr<LinBus> old;
    {
        std::lock_guard<std::mutex> g(c->m);
        old = c->bus.lock();
    }
    auto bus = std::make_shared<LinBus>();
    moveLinNodes(old, bus, linNodesAnchoredAt(nodes, d->handle, ch));
    leaveBus(c, linBuses);
    bus->members.push_back(c);
    std::lock_guard<std::mutex> g(c->m);
    c->bus = bus;
    linBuses.push_back(bus);
    return true;
}

std::string Sim::addNodeLocked(const std::string &type, uint32_t handle, int channel, const std::string &nameIn,
                               bool enabled, std::string *error, const BootNodeConfig *boot)
{
    auto fail = [&](const std::string &msg) {
        if (error)
            *error = msg;
        return std::string();
    };
    auto it = devices.find(handle);
    if (it == devices.end())
        return fail("node \"" + type + "\": no device " + hex32(handle));
    auto d = it->second;
    std::shared_ptr<Node> node;
    std::string port;
    std::shared_ptr<CanChannel> canAnchor;
    std::shared_ptr<LinNode> linNode; // joins the bus's LIN nodes
    const BootNodeConfig bootConfig = boot ? *boot : BootNodeConfig();
    if (type == "demoEcu" || type == "canPartner" || type == "gbtCharging" || type == "udsEcu"
        || type == "canBootNode") {
        canAnchor = d->canAt(channel);
        if (!canAnchor)
            return fail("node \"" + type + "\": device " + hex32(handle) + " has no CAN channel " + std::to_string(channel));
        node = type == "demoEcu"      ? makeDemoEcu(canAnchor)
             : type == "canPartner"   ? makeCanPartner(canAnchor)
             : type == "gbtCharging"  ? makeGbtCharging(canAnchor)
             : type == "udsEcu"       ? makeUdsEcu(canAnchor)
                                      : makeCanBootNode(canAnchor, bootConfig);
        port = "/CAN" + std::to_string(channel + 1);
    } else if (type == "linSlave" || type == "linMaster" || type == "linFaults" || type == "linBootNode"
               || type == "linUdsSlave" || type == "pwmSource" || type == "indieChip" || type == "tinychipChip"
               || type == "melexisChip" || type == "elmosDiagChip" || type == "elmosBmmChip" || type == "qz8wSwitch"
               || type == "linResponder") {
        auto c = d->linAt(channel);
        if (!c)
            return fail("node \"" + type + "\": device " + hex32(handle) + " has no LIN channel " + std::to_string(channel));
        if (type == "linSlave")
            node = linNode = std::static_pointer_cast<LinNode>(makeLinSlave(c));
        else if (type == "linUdsSlave")
            node = linNode = std::static_pointer_cast<LinNode>(makeLinUdsSlave(c));
        else if (type == "linBootNode")
            node = linNode = makeLinBootNode(c, bootConfig);
        else if (type == "pwmSource")
            node = linNode = makePwmSource(c);
        else if (type == "indieChip")
            node = linNode = makeIndieChip(c);
        else if (type == "tinychipChip")
            node = linNode = makeTinychipChip(c, d->desc.linBitrate);
        else if (type == "elmosDiagChip")
            node = linNode = makeElmosDiagChip(c);
        else if (type == "elmosBmmChip")
            node = linNode = makeElmosBmmChip(c);
        else if (type == "qz8wSwitch")
            node = linNode = makeQz8wSwitch(c);
        else if (type == "linResponder")
            node = linNode = makeLinResponder(c);
        else if (type == "melexisChip")
            node = linNode = makeMelexisChip(c, int(std::count_if(nodes.begin(), nodes.end(), [&](const std::shared_ptr<Node> &n) {
                return n->type == "melexisChip" && n->anchorHandle == handle && n->anchorChannel == channel;
            })));
        else
            node = type == "linMaster" ? makeLinMaster(c) : makeLinFaults(c);
        port = "/LIN" + std::to_string(channel + 1);
        if (linNode) {
            std::shared_ptr<LinBus> bus;
            {
                std::lock_guard<std::mutex> g(c->m);
                bus = c->bus.lock();
            }
            if (bus) {
                std::lock_guard<std::mutex> g(bus->m);
                // The switch goes first: it answers frame 0x20 (the demo's
                // too) only while a master writes its command frame.
                if (type == "qz8wSwitch")
                    bus->nodes.insert(bus->nodes.begin(), linNode);
                else
                    bus->nodes.push_back(linNode);
            }
        }
    } else if (type == "sentSensor") {
        // A SENT sensor on the wire of a LIN-port channel (sent.h).
        auto c = d->linAt(channel);
        if (!c)
            return fail("node \"" + type + "\": device " + hex32(handle) + " has no LIN channel " + std::to_string(channel));
        node = makeSentSensor(c);
        port = "/LIN" + std::to_string(channel + 1);
    } else if (type == "kwpEcu") {
        auto c = d->linAt(channel);
        if (!c)
            return fail("node \"" + type + "\": device " + hex32(handle) + " has no LIN channel " + std::to_string(channel));
        node = makeKwpEcu(c);
        port = "/LIN" + std::to_string(channel + 1);
    } else if (type == "sifNode") {
        auto c = d->linAt(channel);
        if (!c)
            return fail("node \"" + type + "\": device " + hex32(handle) + " has no LIN channel " + std::to_string(channel));
        node = makeSifNode(c);
        port = "/LIN" + std::to_string(channel + 1);
    } else if (type == "buttonModule") {
        // A key module of the button benches: it listens on the bus of its
        // channel; it does not acknowledge frames (node_button.cpp).
        auto c = d->canAt(channel);
        if (!c)
            return fail("node \"" + type + "\": device " + hex32(handle) + " has no CAN channel " + std::to_string(channel));
        node = makeButtonModule(c);
        port = "/CAN" + std::to_string(channel + 1);
    } else if (type == "melibuSlave") {
        auto c = d->canAt(channel);
        if (!c)
            return fail("node \"" + type + "\": device " + hex32(handle) + " has no CAN channel " + std::to_string(channel));
        auto slave = makeMelibuSlave(c);
        {
            std::lock_guard<std::mutex> g(c->m);
            c->melibu.slaves.push_back(slave);
        }
        node = slave;
        port = "/CAN" + std::to_string(channel + 1);
    } else if (type == "uartCanNode") {
        auto c = d->canAt(channel);
        if (!c)
            return fail("node \"" + type + "\": device " + hex32(handle) + " has no CAN channel " + std::to_string(channel));
        node = makeUartCanNode(c);
        port = "/CAN" + std::to_string(channel + 1);
    } else if (type == "elinsSlave" || type == "lumibusSlave") {
        auto c = d->canAt(channel);
        if (!c)
            return fail("node \"" + type + "\": device " + hex32(handle) + " has no CAN channel " + std::to_string(channel));
        auto slave = type == "elinsSlave" ? makeElinsSlave(c) : makeLumibusSlave(c);
        {
            std::lock_guard<std::mutex> g(c->m);
            c->regSlaves.push_back(slave);
        }
        node = slave;
        port = "/CAN" + std::to_string(channel + 1);
    } else {
        return fail("unknown node type \"" + type
                    + "\" (demoEcu, canPartner, gbtCharging, udsEcu, canBootNode, linSlave, linMaster, linFaults, linBootNode, "
                      "linUdsSlave, kwpEcu, sifNode, pwmSource, indieChip, tinychipChip, melexisChip, elmosDiagChip, elmosBmmChip, sentSensor, "
                      "melibuSlave, elinsSlave, lumibusSlave, uartCanNode, buttonModule, qz8wSwitch)");
    }
    node->name = nameIn.empty() ? type + "@" + hex32(handle) + port : nameIn;
    for (auto &n : nodes)
        if (n->name == node->name)
            return fail("node \"" + node->name + "\" exists already");
    node->type = type;
    node->baud.store(d->desc.linBitrate);
    node->anchorHandle = handle;
    node->anchorChannel = channel;
    node->anchorOnCanPort = port.compare(0, 4, "/CAN") == 0;
    node->enabled.store(enabled);
    nodes.push_back(node);
    if (canAnchor) {
        std::lock_guard<std::mutex> g(canAnchor->m);
        canAnchor->nodes.push_back(node);
    }
    node->start(clock.nowUs());
    return node->name;
}

} // namespace detail
} // namespace podsim
