// The K-line ECU ("kwpEcu") and the adapter's K-line exchange calls
// (KWP_FiveBaudInit, KWP_FastInit, KWP_SendRequest, KWP_ReadResponse); see
// podlink_sim_kwp.h for the ECU's behaviour and timing.
#include "api.h"
#include "podlink_sim_kwp.h"

#include <chrono>
#include <cstring>
#include <deque>
#include <thread>

using namespace podsim;
using namespace podsim::detail;

namespace {

// The protocol code of K-line channels in Device::proto (api_other.cpp).
constexpr int kProtoKwp = 3;

constexpr uint8_t kEcuAddress = 0x10;
// Accepted as a target besides the ECU's own address; answers still carry kEcuAddress as their
// source.
constexpr uint8_t kFunctionalAddress = 0x33;
constexpr int64_t kFiveBaudAddressUs = 2000000; // 10 bits at 5 baud
constexpr int64_t kW1Us = 300000, kW2Us = 20000, kW3Us = 20000, kW4Us = 40000;
constexpr int64_t kWakeUpUs = 50000; // 25 ms low, 25 ms high
// Gap from the end of a request to the start of its answer, before lateMs is added.
constexpr int64_t kP2Us = 30000;
// Longest idle time a session survives, measured from lastUs to the start of the next request.
constexpr int64_t kP3Us = 5000000;
constexpr size_t kWireLogMax = 65536;

// Holds the ECU's state and does nothing on its own: start() is empty. KWP_SendRequest computes
// the answer at once and parks it with the time it is due, and KWP_ReadResponse collects it. The
// exchange calls and the control functions both reach the mutable members, so they take m first.
class KwpEcu : public Node
{
public:
    explicit KwpEcu(std::shared_ptr<LinChannel> a) : anchor(std::move(a)) {}
    void start(int64_t) override {}

    const std::shared_ptr<LinChannel> anchor;
    std::mutex m;
    bool silent = false;
    // Above zero it counts the answers still to be spoiled, below zero it spoils them without end,
    // and zero leaves them intact.
    int badChecksum = 0;
    int lateMs = 0;
    uint8_t refuseNrc = 0;
    bool session = false;
    int64_t lastUs = 0; // end of the last exchange (P3)
    // There is room for one answer: a new request replaces it, and a read drops it even when it
    // times out.
    bool pending = false;
    std::vector<uint8_t> response; // SId and data
    uint8_t responseTarget = 0xF1;
    int64_t readyUs = 0;
    bool endSession = false; // the pending answer closes the session
    int requests = 0;
    uint16_t counter = 0;
    bool dtcsCleared = false;
    // Indexed by the identifier byte, so 256 entries cover each value. An empty entry means that
    // service 0x21 generates its data.
    std::vector<uint8_t> written[256];
    std::deque<KwpWireEvent> wire;

    // Call with m held. The callers pass kind 1 for a five-baud init, 2 for a fast init, 3 for a
    // request and 4 for an answer. A full log loses its oldest entry.
    void logWire(int64_t startUs, int64_t endUs, uint8_t kind, uint8_t sid, int channel)
    {
        wire.push_back({startUs, endUs, kind, sid, channel});
        if (wire.size() > kWireLogMax)
            wire.pop_front();
    }
    // Expiry is worked out on demand, so session alone can still be true after the time has run
    // out.
    bool sessionAlive(int64_t nowUs) const { return session && nowUs - lastUs <= kP3Us; }
    std::vector<uint8_t> answer(const uint8_t *req, size_t n);
};

std::vector<uint8_t> negative(uint8_t sid, uint8_t nrc)
{
    return {0x7F, sid, nrc};
}

// Needs m held and at least the service byte in req. Besides building the answer it changes state:
// the counter, the written data, the cleared flag and endSession.
std::vector<uint8_t> KwpEcu::answer(const uint8_t *req, size_t n)
{
    const uint8_t sid = req[0];
    // Tested ahead of the services, so a refused request has no side effect: nothing is written or
    // cleared and the session is not ended.
    if (refuseNrc)
        return negative(sid, refuseNrc);
    switch (sid) {
    case 0x81:
        return {0xC1, 0xEF, 0x8F};
    case 0x82:
        // Only marks the end. KWP_ReadResponse closes the session once this answer has been
        // delivered, so an unread answer leaves it open.
        endSession = true;
        return {0xC2};
    case 0x10:
        if (n < 2)
            return negative(sid, 0x12);
        return {0x50, req[1]};
    case 0x1A: {
        // A request without an option is treated as 0x80. Options other than 0x90 are echoed but
        // share the second text.
        const uint8_t option = n >= 2 ? req[1] : 0x80;
        const char *text = option == 0x90 ? "WFRL0KWP000000001" : "FERRO-KWP-ECU 1.0";
        std::vector<uint8_t> r{0x5A, option};
        r.insert(r.end(), text, text + std::strlen(text));
        return r;
    }
    case 0x21: {
        if (n < 2)
            return negative(sid, 0x12);
        ++counter;
        const uint8_t id = req[1];
        // Written data wins over the generated values. A write with an identifier and no data
        // stores an empty entry, which brings the generated values back.
        if (!written[id].empty()) {
            std::vector<uint8_t> r{0x61, id};
            r.insert(r.end(), written[id].begin(), written[id].end());
            return r;
        }
        // Engine speed (rpm / 4), coolant temperature + 40, battery voltage in 0.1 V.
        const uint16_t rpm = uint16_t(3200 + (counter * 37) % 800);
        // For the first request counter is 1: rpm is 3237 (0x0CA5), sent high byte first as 0C A5,
        // then 131 for 91 degrees and 139 for 13.9 V.
        return {0x61, id, uint8_t(rpm >> 8), uint8_t(rpm), uint8_t(90 + 40 + counter % 3), uint8_t(138 + counter % 2)};
    }
    case 0x3B:
        if (n < 2)
            return negative(sid, 0x12);
        written[req[1]].assign(req + 2, req + n);
        return {0x7B, req[1]};
    case 0x18:
        if (dtcsCleared)
            return {0x58, 0x00};
        return {0x58, 0x02, 0x01, 0x23, 0xE0, 0x04, 0x56, 0x60};
    case 0x14:
        dtcsCleared = true;
        // Echoes the two group bytes if both came, otherwise FF 00.
        return {0x54, n >= 3 ? req[1] : uint8_t(0xFF), n >= 3 ? req[2] : uint8_t(0x00)};
    case 0x3E:
        return {0x7E};
    default:
        return negative(sid, 0x11);
    }
}

// Waits on the library clock until `untilUs` (the caller's bus time).
void busWait(Sim &s, int64_t untilUs)
{
    // On the real clock the calling thread sleeps for what is left; a virtual clock is either
    // advanced here or waited for, depending on the delay mode. The exchange calls release the
    // ECU's m before coming here, so control functions are not blocked during the wait.
    if (!s.clock.isVirtual()) {
        const int64_t left = untilUs - s.clock.nowUs();
        if (left > 0)
            std::this_thread::sleep_for(std::chrono::microseconds(left));
        return;
    }
    if (s.clock.nowUs() >= untilUs)
        return;
    if (s.delayMode.load() == int(DelayMode::AdvanceClock))
        s.sched.advanceTo(untilUs);
    else
        s.sched.waitVirtual(untilUs, 10000);
}

// Returns the first enabled ECU on the channel or its bus, or null. The registry is held shared
// while the node list is walked.
std::shared_ptr<KwpEcu> ecuFor(Sim &s, const Device &d, int channel)
{
    auto ch = d.linAt(channel);
    if (!ch)
        return nullptr;
    auto bus = busOf(*ch);
    std::shared_lock<std::shared_mutex> g(s.regMutex);
    for (auto &n : s.nodes) {
        auto e = std::dynamic_pointer_cast<KwpEcu>(n);
        if (!e || !e->enabled.load())
            continue;
        // Without the test for a null bus, two channels that have no bus would compare equal and
        // count as connected.
        if (e->anchor == ch || (bus && busOf(*e->anchor) == bus))
            return e;
    }
    return nullptr;
}

// The ECU of a device channel for the control functions.
std::shared_ptr<KwpEcu> ecuOf(uint32_t handle, int channel)
{
    Sim &s = simReady();
    std::shared_ptr<Device> d = s.device(handle);
    return d ? ecuFor(s, *d, channel) : nullptr;
}

// One exchange call: device, channel, K-line check; then body(ctx).
struct Exchange
{
    Sim *sim = nullptr;
    std::shared_ptr<Device> dev;
    std::shared_ptr<LinChannel> ch;
    // Null when no ECU is on the line; openExchange still succeeds then, and the calls run into
    // their timeout or send unheard.
    std::shared_ptr<KwpEcu> ecu;
    int channel = 0;
    uint32_t baud = 10400;
    int64_t startMs = 0;

    // Ten bit times per byte in whole microseconds: 10000000 / 10400 gives 961.
    int64_t byteUs() const { return int64_t(10000000) / int64_t(baud ? baud : 10400); }
    int64_t now() const { return sim->clock.nowUs(); }
    // The channel sits in bits 4 to 6, so channel 2 gives 0x20. The calls add 0x80 for sent
    // messages, 0x02 for a timeout and 0x01 for a bad checksum.
    uint8_t flags() const { return uint8_t((channel & 7) << 4); }
    void stamp(KWP_MSG &m, int64_t atUs) const
    {
        // Milliseconds since the channel started, not below zero, split into the low 32 bits and
        // the next 8.
        const uint64_t t = uint64_t(std::max<int64_t>(0, atUs / 1000 - startMs));
        m.TimeStamp = uint32_t(t);
        m.TimeStampHigh = uint8_t(t >> 32);
    }
};

// Fills x for one call and reports the first failure: handle, then channel, then a K-line that is
// not running. The device and channel locks are taken one after the other, not nested.
int openExchange(Call &c, int handle, uint8_t channel, uint32_t baud, Exchange *x)
{
    x->sim = &c.sim();
    x->dev = usable(c.sim(), handle);
    if (!x->dev)
        return PODLINK_ERR_HANDLE;
    x->ch = x->dev->linAt(channel);
    if (!x->ch)
        return PODLINK_ERR_PARAM;
    x->channel = channel;
    {
        std::lock_guard<std::mutex> g(x->dev->m);
        auto it = x->dev->proto.find({kProtoKwp, int(channel)});
        if (it == x->dev->proto.end() || !it->second.running)
            return PODLINK_ERR_STATE;
        uint32_t configured = 0;
        if (it->second.config.size() >= 4)
            std::memcpy(&configured, it->second.config.data(), 4);
        // A rate given in the call wins over the configured one, and 10400 stands in when both are
        // zero.
        x->baud = baud ? baud : (configured ? configured : 10400);
    }
    {
        std::lock_guard<std::mutex> g(x->ch->m);
        x->startMs = x->ch->startMs;
    }
    x->ecu = ecuFor(c.sim(), *x->dev, channel);
    return PODLINK_OK;
}

// Header, SId, data and checksum of a message: its bytes on the line.
std::vector<uint8_t> lineBytes(const KWP_MSG &m)
{
    std::vector<uint8_t> b;
    b.push_back(m.Fmt);
    // The address bytes are on the line only when bit 7 of Fmt is set.
    if (m.Fmt & 0x80) {
        b.push_back(m.TgtAddr);
        b.push_back(m.SrcAddr);
    }
    // The low six bits hold the length, counting SId; zero means a separate Len byte follows the
    // header. A length of 3 therefore puts SId and two data bytes on the line.
    int length = m.Fmt & 0x3F;
    if (length == 0) {
        length = m.Len;
        b.push_back(m.Len);
    }
    if (length > 0) {
        b.push_back(m.SId);
        for (int i = 0; i < length - 1 && i < int(sizeof m.Data); ++i)
            b.push_back(m.Data[i]);
    }
    // The checksum byte is not in the result, which lets byteSum run over it directly; callers add
    // 1 to the size for line time.
    return b;
}

uint8_t byteSum(const std::vector<uint8_t> &bytes)
{
    // The sum is kept modulo 256: 81 10 F1 81 adds up to 0x203 and gives 03.
    unsigned sum = 0;
    for (uint8_t v : bytes)
        sum += v;
    return uint8_t(sum);
}

// A message from the ECU: SId and data addressed to `target`.
void fillResponse(KWP_MSG &m, const std::vector<uint8_t> &payload, uint8_t target)
{
    std::memset(&m, 0, sizeof m);
    m.MsgType = 4;
    const size_t length = std::min<size_t>(payload.size(), 255);
    // Up to 63 bytes the length fits into Fmt, so 3 bytes give 0x83. From 64 on Fmt is 0x80 and
    // lineBytes emits Len instead.
    m.Fmt = length <= 63 ? uint8_t(0x80 | length) : uint8_t(0x80);
    m.Len = uint8_t(length);
    m.TgtAddr = target;
    m.SrcAddr = kEcuAddress;
    m.SId = payload.empty() ? 0 : payload[0];
    for (size_t i = 1; i < length && i - 1 < sizeof m.Data; ++i)
        m.Data[i - 1] = payload[i];
    // Has to come last, since the sum covers the fields set above.
    m.CheckSum = byteSum(lineBytes(m));
}

bool addressed(uint8_t target)
{
    return target == kEcuAddress || target == kFunctionalAddress;
}

std::string msgArgs(const KWP_MSG *m)
{
    if (!m)
        return "null";
    char text[64];
    std::snprintf(text, sizeof text, "type %u, fmt 0x%02X, tgt 0x%02X, src 0x%02X, sid 0x%02X", m->MsgType, m->Fmt,
                  m->TgtAddr, m->SrcAddr, m->SId);
    return text;
}

} // namespace

namespace podsim {
namespace detail {

std::shared_ptr<Node> makeKwpEcu(std::shared_ptr<LinChannel> anchor)
{
    return std::make_shared<KwpEcu>(std::move(anchor));
}

} // namespace detail
} // namespace podsim

extern "C" {

// Reads only the target address from msg and overwrites it with the result. Returns 1 with flag
// 0x02 when nobody answers.
int KWP_FiveBaudInit(int handle, uint8_t channel, uint32_t bitrate, KWP_MSG *msg, uint32_t resTimeOutMs)
{
    Call c("KWP_FiveBaudInit", hKey(handle), channel);
    c.args(std::to_string(bitrate) + ", " + msgArgs(msg) + ", " + std::to_string(resTimeOutMs));
    if (c.faulted())
        return c.injected<int>();
    if (!msg)
        return c.ret(PODLINK_ERR_PARAM);
    Exchange x;
    const int r = openExchange(c, handle, channel, bitrate, &x);
    if (r != PODLINK_OK)
        return c.ret(r);
    const int64_t start = x.now();
    x.stamp(*msg, start);
    msg->Flags = uint8_t(x.flags() | 0x80);
    const uint8_t address = msg->TgtAddr;
    bool answers = false;
    if (x.ecu) {
        std::lock_guard<std::mutex> g(x.ecu->m);
        answers = !x.ecu->silent && addressed(address);
        // An init attempt ends the old session and drops a waiting answer, even if the new one
        // then fails.
        x.ecu->session = false;
        x.ecu->pending = false;
    }
    if (!answers) {
        busWait(*x.sim, start + kFiveBaudAddressUs + int64_t(resTimeOutMs) * 1000);
        msg->Flags |= 0x02;
        return c.ret(1);
    }
    // The fixed times add up to 2000000 + 420000 us; at 10400 baud the five bytes add 5 * 961, so
    // the init takes 2424805 us.
    const int64_t end = start + kFiveBaudAddressUs + kW1Us + kW2Us + kW3Us + 2 * kW4Us + 5 * x.byteUs();
    busWait(*x.sim, end);
    msg->Fmt = 0;
    msg->Len = 3;
    msg->SId = 0x55;
    msg->Data[0] = 0xEF;
    msg->Data[1] = 0x8F;
    msg->CheckSum = 0;
    std::lock_guard<std::mutex> g(x.ecu->m);
    // Set only after the wait, so the session begins at the time the handshake ends on the bus.
    x.ecu->session = true;
    x.ecu->lastUs = end;
    x.ecu->logWire(start, end, 1, 0, channel);
    return c.ret(PODLINK_OK);
}

// msg supplies only the addressing; its service and data are not sent. result1 receives the
// StartCommunication request as sent, result2 the answer or the timeout.
int KWP_FastInit(int handle, uint8_t channel, uint32_t bitrate, KWP_MSG *result1, KWP_MSG *msg, KWP_MSG *result2,
                 uint32_t resTimeOutMs)
{
    Call c("KWP_FastInit", hKey(handle), channel);
    c.args(std::to_string(bitrate) + ", " + msgArgs(msg) + ", " + std::to_string(resTimeOutMs));
    if (c.faulted())
        return c.injected<int>();
    if (!msg || !result1 || !result2)
        return c.ret(PODLINK_ERR_PARAM);
    Exchange x;
    const int r = openExchange(c, handle, channel, bitrate, &x);
    if (r != PODLINK_OK)
        return c.ret(r);
    const int64_t start = x.now();
    x.stamp(*msg, start);
    msg->Flags = uint8_t(x.flags() | 0x80);

    // StartCommunication with the message's addressing.
    std::memset(result1, 0, sizeof *result1);
    result1->MsgType = 2;
    // Keeps the two mode bits and sets the length to 1, so 0xC2 becomes 0xC1. Without bit 7 there
    // are no address bytes and Fmt is reduced to plain 0x01.
    result1->Fmt = uint8_t((msg->Fmt & 0xC0) | 0x01);
    if ((result1->Fmt & 0x80) == 0)
        result1->Fmt = 0x01;
    result1->TgtAddr = msg->TgtAddr;
    result1->SrcAddr = msg->SrcAddr;
    result1->Len = 1;
    result1->SId = 0x81;
    const std::vector<uint8_t> request = lineBytes(*result1);
    result1->CheckSum = byteSum(request);
    const int64_t requestStart = start + kWakeUpUs;
    // The extra byte is the checksum: an addressed request is 4 bytes from lineBytes and takes 5
    // byte times.
    const int64_t requestEnd = requestStart + int64_t(request.size() + 1) * x.byteUs();
    x.stamp(*result1, requestStart);
    result1->Flags = uint8_t(x.flags() | 0x80);

    bool answers = false;
    int lateMs = 0;
    if (x.ecu) {
        std::lock_guard<std::mutex> g(x.ecu->m);
        // A request without address bytes names no target, so the ECU on the line takes it as its
        // own.
        answers = !x.ecu->silent && (addressed(msg->TgtAddr) || (result1->Fmt & 0x80) == 0);
        lateMs = x.ecu->lateMs;
        x.ecu->session = false;
        x.ecu->pending = false;
    }
    const int64_t ready = requestEnd + kP2Us + int64_t(lateMs) * 1000;
    const int64_t deadline = requestEnd + int64_t(resTimeOutMs) * 1000;
    std::memset(result2, 0, sizeof *result2);
    result2->MsgType = 4;
    // Compares the start of the answer, not its end. With lateMs at 0 a timeout of 30 ms is just
    // enough and 29 ms fails.
    if (!answers || ready > deadline) {
        busWait(*x.sim, deadline);
        x.stamp(*result2, deadline);
        result2->Flags = uint8_t(x.flags() | 0x02);
        if (x.ecu) {
            std::lock_guard<std::mutex> g(x.ecu->m);
            x.ecu->logWire(start, requestEnd, 2, 0x81, channel);
        }
        return c.ret(1);
    }
    // Built here and not by answer(), so refuseNrc and badChecksum have no effect on this reply.
    fillResponse(*result2, {0xC1, 0xEF, 0x8F}, msg->SrcAddr);
    const std::vector<uint8_t> reply = lineBytes(*result2);
    const int64_t end = ready + int64_t(reply.size() + 1) * x.byteUs();
    busWait(*x.sim, end);
    x.stamp(*result2, ready);
    result2->Flags = x.flags();
    std::lock_guard<std::mutex> g(x.ecu->m);
    x.ecu->session = true;
    x.ecu->lastUs = end;
    x.ecu->logWire(start, requestEnd, 2, 0x81, channel);
    x.ecu->logWire(ready, end, 4, 0xC1, channel);
    return c.ret(PODLINK_OK);
}

int KWP_SendRequest(int handle, uint8_t channel, KWP_MSG *msg)
{
    Call c("KWP_SendRequest", hKey(handle), channel);
    c.args(msgArgs(msg));
    if (c.faulted())
        return c.injected<int>();
    if (!msg)
        return c.ret(PODLINK_ERR_PARAM);
    Exchange x;
    const int r = openExchange(c, handle, channel, 0, &x);
    if (r != PODLINK_OK)
        return c.ret(r);
    const int64_t start = x.now();
    const std::vector<uint8_t> bytes = lineBytes(*msg);
    msg->CheckSum = byteSum(bytes);
    x.stamp(*msg, start);
    msg->Flags = uint8_t(x.flags() | 0x80);
    const int64_t end = start + int64_t(bytes.size() + 1) * x.byteUs();
    if (x.ecu) {
        std::lock_guard<std::mutex> g(x.ecu->m);
        KwpEcu &e = *x.ecu;
        ++e.requests;
        e.pending = false;
        const bool forEcu = (msg->Fmt & 0x80) == 0 || addressed(msg->TgtAddr);
        // The same length rule as in lineBytes: the low bits of Fmt, or Len when they are zero.
        const int length = (msg->Fmt & 0x3F) ? (msg->Fmt & 0x3F) : msg->Len;
        // The session is judged at the start of the request, so one that begins in time is served
        // even if it ends after the limit.
        if (e.sessionAlive(start) && !e.silent && forEcu && length > 0) {
            std::vector<uint8_t> req{msg->SId};
            req.insert(req.end(), msg->Data, msg->Data + std::min(length - 1, int(sizeof msg->Data)));
            e.endSession = false;
            e.response = e.answer(req.data(), req.size());
            // A request without address bytes has no source to reply to, so the answer goes to
            // 0xF1.
            e.responseTarget = (msg->Fmt & 0x80) ? msg->SrcAddr : 0xF1;
            e.readyUs = end + kP2Us + int64_t(e.lateMs) * 1000;
            e.pending = true;
        } else if (!e.sessionAlive(start)) {
            e.session = false; // silent until a new initialisation
        }
        // Refreshed for an expired session too, which is why session is cleared above first;
        // otherwise this new time would revive it.
        e.lastUs = end;
        e.logWire(start, end, 3, msg->SId, channel);
    }
    busWait(*x.sim, end);
    // Sending succeeds whether or not an ECU took the request; a missing answer shows up in
    // KWP_ReadResponse.
    return c.ret(PODLINK_OK);
}

int KWP_ReadResponse(int handle, uint8_t channel, KWP_MSG *msg, uint32_t resTimeOutMs)
{
    Call c("KWP_ReadResponse", hKey(handle), channel);
    c.args(std::to_string(resTimeOutMs));
    if (c.faulted())
        return c.injected<int>();
    if (!msg)
        return c.ret(PODLINK_ERR_PARAM);
    Exchange x;
    const int r = openExchange(c, handle, channel, 0, &x);
    if (r != PODLINK_OK)
        return c.ret(r);
    const int64_t start = x.now();
    const int64_t deadline = start + int64_t(resTimeOutMs) * 1000;
    std::vector<uint8_t> payload;
    uint8_t target = 0xF1;
    int64_t ready = 0;
    bool bad = false;
    bool closes = false;
    if (x.ecu) {
        std::lock_guard<std::mutex> g(x.ecu->m);
        KwpEcu &e = *x.ecu;
        if (e.pending && e.readyUs <= deadline) {
            payload = e.response;
            target = e.responseTarget;
            // An answer already due starts at the moment of the read: due at 30 ms and read at 100
            // ms, it is stamped 100 ms.
            ready = std::max(e.readyUs, start);
            closes = e.endSession;
            if (e.badChecksum != 0) {
                bad = true;
                if (e.badChecksum > 0)
                    --e.badChecksum;
            }
        }
        // Dropped on a timeout as well, so an answer that was too late cannot be fetched by a
        // second read.
        e.pending = false;
    }
    // Empty stands for no answer, as answer() returns at least one byte. Past this point x.ecu is
    // set and payload[0] exists.
    if (payload.empty()) {
        busWait(*x.sim, deadline);
        // Saved because the memset would wipe it; the caller's type survives a timeout, with 4
        // replacing zero.
        const uint8_t type = msg->MsgType;
        std::memset(msg, 0, sizeof *msg);
        msg->MsgType = type ? type : 4;
        x.stamp(*msg, deadline);
        msg->Flags = uint8_t(x.flags() | 0x02);
        return c.ret(1);
    }
    fillResponse(*msg, payload, target);
    const int64_t end = ready + int64_t(lineBytes(*msg).size() + 1) * x.byteUs();
    busWait(*x.sim, end);
    x.stamp(*msg, ready);
    msg->Flags = x.flags();
    if (bad) {
        // The XOR flips four bits, so the result differs from the right checksum whatever its
        // value.
        msg->CheckSum = uint8_t(msg->CheckSum ^ 0x5A);
        msg->Flags |= 0x01;
    }
    std::lock_guard<std::mutex> g(x.ecu->m);
    // Idle time counts from the end of the answer, so a slow answer does not use up the session's
    // allowance.
    x.ecu->lastUs = end;
    if (closes)
        x.ecu->session = false;
    x.ecu->logWire(ready, end, 4, payload[0], channel);
    return c.ret(PODLINK_OK);
}

} // extern "C"

namespace podsim {

namespace {
// Runs fn with the ECU's m held and returns false without calling it when the channel has no ECU.
// fn must not lock m again, as std::mutex is not recursive.
template <class Fn>
bool withEcu(uint32_t handle, int channel, Fn fn)
{
    auto e = ecuOf(handle, channel);
    if (!e)
        return false;
    std::lock_guard<std::mutex> g(e->m);
    fn(*e);
    return true;
}
} // namespace

bool setKwpEcuSilent(uint32_t handle, int channel, bool silent)
{
    return withEcu(handle, channel, [&](KwpEcu &e) { e.silent = silent; });
}

bool setKwpEcuBadChecksum(uint32_t handle, int channel, int count)
{
    return withEcu(handle, channel, [&](KwpEcu &e) { e.badChecksum = count; });
}

bool setKwpEcuLateMs(uint32_t handle, int channel, int ms)
{
    // A negative delay is raised to zero, so an answer cannot become due before the normal gap.
    return withEcu(handle, channel, [&](KwpEcu &e) { e.lateMs = std::max(0, ms); });
}

bool setKwpEcuRefusal(uint32_t handle, int channel, uint8_t nrc)
{
    // Zero switches the refusals off again.
    return withEcu(handle, channel, [&](KwpEcu &e) { e.refuseNrc = nrc; });
}

KwpEcuState kwpEcuState(uint32_t handle, int channel)
{
    KwpEcuState s;
    withEcu(handle, channel, [&](KwpEcu &e) {
        s.exists = true;
        // Reports the session as of now, so an expired one reads as closed although the flag is
        // still set.
        s.session = e.sessionAlive(simReady().clock.nowUs());
        s.requests = e.requests;
    });
    return s;
}

std::vector<KwpWireEvent> kwpWireLog(uint32_t handle, int channel)
{
    std::vector<KwpWireEvent> out;
    // Copies the log under the lock, so the caller's list stays unchanged by later traffic;
    // without an ECU it is empty.
    withEcu(handle, channel, [&](KwpEcu &e) { out.assign(e.wire.begin(), e.wire.end()); });
    return out;
}

void clearKwpWireLog(uint32_t handle, int channel)
{
    withEcu(handle, channel, [&](KwpEcu &e) { e.wire.clear(); });
}

} // namespace podsim
