// The J1939 stack of the J1939_* calls: per device and CAN channel, fed
// with received frames, it offers every frame as a single message and
// reassembles transport-protocol transfers (BAM and RTS/CTS) as a bystander.
// Behaviour and limits are stated in podlink_cantools.h.
#include "j1939.h"

#include "api.h"

#include <cstring>
#include <deque>
#include <map>

namespace podsim {
namespace detail {

uint32_t pgnOfId(uint32_t id29)
{
    const uint32_t pgn = (id29 >> 8) & 0x3FFFF;
    const uint32_t pf = (pgn >> 8) & 0xFF;
    return pf < 240 ? (pgn & 0x3FF00) : pgn;
}

uint32_t j1939Id(uint8_t priority, uint32_t pgn, uint8_t da, uint8_t sa)
{
    const uint32_t pf = (pgn >> 8) & 0xFF;
    uint32_t p = pgn & 0x3FFFF;
    if (pf < 240)
        p = (p & 0x3FF00) | da;
    return (uint32_t(priority & 7) << 26) | (p << 8) | sa;
}

CANFD_MSG j1939Frame(uint8_t priority, uint32_t pgn, uint8_t da, uint8_t sa, const uint8_t *data, int len)
{
    CANFD_MSG f;
    std::memset(&f, 0, sizeof f);
    f.ID = j1939Id(priority, pgn, da, sa) | 0x80000000u;
    f.DLC = uint8_t(len < 0 ? 0 : (len > 8 ? 8 : len));
    if (data)
        std::memcpy(f.Data, data, f.DLC);
    return f;
}

namespace {

void putPgn(uint8_t *d, uint32_t pgn)
{
    d[5] = uint8_t(pgn);
    d[6] = uint8_t(pgn >> 8);
    d[7] = uint8_t(pgn >> 16);
}

std::vector<CANFD_MSG> dataPackets(uint8_t priority, uint8_t sa, uint8_t da, const uint8_t *data, int len)
{
    std::vector<CANFD_MSG> out;
    const int packets = (len + 6) / 7;
    for (int p = 0; p < packets; ++p) {
        uint8_t d[8];
        std::memset(d, 0xFF, sizeof d);
        d[0] = uint8_t(p + 1);
        for (int i = 0; i < 7 && p * 7 + i < len; ++i)
            d[1 + i] = data[p * 7 + i];
        out.push_back(j1939Frame(priority, kPgnTpData, da, sa, d, 8));
    }
    return out;
}

} // namespace

std::vector<CANFD_MSG> j1939BamFrames(uint8_t priority, uint32_t pgn, uint8_t sa, const uint8_t *data, int len)
{
    const int packets = (len + 6) / 7;
    uint8_t cm[8] = {32, uint8_t(len), uint8_t(len >> 8), uint8_t(packets), 0xFF, 0, 0, 0};
    putPgn(cm, pgn);
    std::vector<CANFD_MSG> out{j1939Frame(priority, kPgnTpControl, 0xFF, sa, cm, 8)};
    auto dt = dataPackets(priority, sa, 0xFF, data, len);
    out.insert(out.end(), dt.begin(), dt.end());
    return out;
}

std::vector<CANFD_MSG> j1939RtsCtsFrames(uint8_t priority, uint32_t pgn, uint8_t sa, uint8_t da, const uint8_t *data,
                                          int len)
{
    const int packets = (len + 6) / 7;
    uint8_t rts[8] = {16, uint8_t(len), uint8_t(len >> 8), uint8_t(packets), 0xFF, 0, 0, 0};
    putPgn(rts, pgn);
    uint8_t cts[8] = {17, uint8_t(packets), 1, 0xFF, 0xFF, 0, 0, 0};
    putPgn(cts, pgn);
    uint8_t eom[8] = {19, uint8_t(len), uint8_t(len >> 8), uint8_t(packets), 0xFF, 0, 0, 0};
    putPgn(eom, pgn);
    std::vector<CANFD_MSG> out{j1939Frame(priority, kPgnTpControl, da, sa, rts, 8),
                               j1939Frame(priority, kPgnTpControl, sa, da, cts, 8)};
    auto dt = dataPackets(priority, sa, da, data, len);
    out.insert(out.end(), dt.begin(), dt.end());
    out.push_back(j1939Frame(priority, kPgnTpControl, sa, da, eom, 8));
    return out;
}

namespace {

const int64_t kTimeoutUs = 1250000;
const size_t kMaxSingles = 4096;
const size_t kMaxTp = 64;
const size_t kMaxErrors = 64;

struct TpMessage
{
    uint32_t pgn = 0;
    uint8_t sa = 0, da = 0;
    uint32_t timeStamp = 0;
    std::vector<uint8_t> data;
};

struct Transfer
{
    uint32_t pgn = 0;
    int size = 0;
    int packets = 0;
    int next = 1;           // the sequence number expected next
    int received = 0;
    std::vector<uint8_t> data;
    uint64_t lastFrameUs = 0; // frame time stamps
    int64_t lastClockUs = 0;  // library clock at the last frame
};

class Stack
{
public:
    std::mutex m;
    std::deque<J1939_MSG> singles;
    std::deque<TpMessage> tps;
    std::deque<J1939_TP_ERROR> errors;
    // Open transfers by (source, destination); destination 0xFF for BAM.
    std::map<std::pair<uint8_t, uint8_t>, Transfer> open;

    void feed(const CANFD_MSG &f, int64_t clockUs);
    void expire(int64_t clockUs);

private:
    void report(uint32_t pgn, uint8_t sa, uint8_t da, uint8_t reason, const Transfer *t, uint32_t ts, uint8_t abort = 0);
    void control(uint8_t sa, uint8_t da, const uint8_t *d, uint64_t ts, int64_t clockUs);
    void dataPacket(uint8_t sa, uint8_t da, const uint8_t *d, uint64_t ts, int64_t clockUs);
};

template <class T>
void pushBounded(std::deque<T> &q, T &&v, size_t max)
{
    if (q.size() >= max)
        q.pop_front();
    q.push_back(std::move(v));
}

void Stack::report(uint32_t pgn, uint8_t sa, uint8_t da, uint8_t reason, const Transfer *t, uint32_t ts, uint8_t abort)
{
    J1939_TP_ERROR e;
    std::memset(&e, 0, sizeof e);
    e.PGN = pgn;
    e.SourceAddr = sa;
    e.DestAddr = da;
    e.Reason = reason;
    e.AbortCode = abort;
    e.Received = uint16_t(t ? t->received : 0);
    e.Expected = uint16_t(t ? t->packets : 0);
    e.TimeStamp = ts;
    pushBounded(errors, std::move(e), kMaxErrors);
}

void Stack::control(uint8_t sa, uint8_t da, const uint8_t *d, uint64_t ts, int64_t clockUs)
{
    const uint32_t pgn = uint32_t(d[5]) | (uint32_t(d[6]) << 8) | (uint32_t(d[7]) << 16);
    const uint8_t kind = d[0];
    if (kind == 16 || kind == 32) { // RTS, BAM
        const uint8_t to = kind == 32 ? 0xFF : da;
        const auto key = std::make_pair(sa, to);
        auto it = open.find(key);
        if (it != open.end()) {
            report(it->second.pgn, sa, to, J1939_TP_SUPERSEDED, &it->second, uint32_t(ts));
            open.erase(it);
        }
        Transfer t;
        t.pgn = pgn;
        t.size = d[1] | (d[2] << 8);
        t.packets = d[3];
        t.lastFrameUs = ts;
        t.lastClockUs = clockUs;
        if (t.size < 9 || t.size > kJ1939MaxTpBytes || t.packets != (t.size + 6) / 7) {
            report(pgn, sa, to, J1939_TP_BAD_ANNOUNCE, &t, uint32_t(ts));
            return;
        }
        t.data.assign(size_t(t.packets) * 7, 0xFF);
        open.emplace(key, std::move(t));
    } else if (kind == 17) { // CTS from the receiver da -> sender sa: the sender is da
        auto it = open.find(std::make_pair(da, sa));
        if (it == open.end())
            return;
        it->second.lastFrameUs = ts;
        it->second.lastClockUs = clockUs;
        if (d[1] > 0 && d[2] >= 1 && d[2] <= it->second.packets)
            it->second.next = d[2]; // packets asked for (again) from this number on
    } else if (kind == 255) { // abort, from either end
        for (auto key : {std::make_pair(sa, da), std::make_pair(da, sa)}) {
            auto it = open.find(key);
            if (it != open.end()) {
                report(it->second.pgn, key.first, key.second, J1939_TP_ABORTED, &it->second, uint32_t(ts), d[1]);
                open.erase(it);
            }
        }
    }
    // 19 (end of message acknowledgement): the transfer completed at its last packet.
}

void Stack::dataPacket(uint8_t sa, uint8_t da, const uint8_t *d, uint64_t ts, int64_t clockUs)
{
    auto it = open.find(std::make_pair(sa, da));
    if (it == open.end()) {
        Transfer none;
        report(0, sa, da, J1939_TP_NO_ANNOUNCE, &none, uint32_t(ts));
        return;
    }
    Transfer &t = it->second;
    const int seq = d[0];
    if (seq != t.next) {
        report(t.pgn, sa, da, J1939_TP_SEQUENCE, &t, uint32_t(ts));
        open.erase(it);
        return;
    }
    std::memcpy(t.data.data() + size_t(seq - 1) * 7, d + 1, 7);
    t.received = std::max(t.received, seq);
    t.next = seq + 1;
    t.lastFrameUs = ts;
    t.lastClockUs = clockUs;
    if (seq < t.packets)
        return;
    TpMessage msg;
    msg.pgn = t.pgn;
    msg.sa = sa;
    msg.da = da;
    msg.timeStamp = uint32_t(ts);
    msg.data.assign(t.data.begin(), t.data.begin() + t.size);
    pushBounded(tps, std::move(msg), kMaxTp);
    open.erase(it);
}

void Stack::feed(const CANFD_MSG &f, int64_t clockUs)
{
    if (f.ID == 0xFFFFFFFFu || !(f.ID & 0x80000000u) || (f.ID & 0x40000000u) || f.DLC > 8)
        return;
    const uint32_t id = f.ID & 0x1FFFFFFFu;
    const uint64_t ts = timeValue(f);
    const uint32_t pgn = pgnOfId(id);
    const uint8_t sa = uint8_t(id);
    const uint8_t da = ((pgn >> 8) & 0xFF) < 240 ? uint8_t(id >> 8) : 0xFF;

    J1939_MSG s;
    std::memset(&s, 0, sizeof s);
    s.TimeStamp = uint32_t(ts);
    s.DLC = uint8_t((f.DLC & 0x0F) | (((id >> 26) & 7) << 4));
    std::memcpy(s.Data, f.Data, f.DLC);
    s.SourceAddr = sa;
    s.DestAddr = da;
    s.PGN = pgn;
    pushBounded(singles, std::move(s), kMaxSingles);

    // Transfers whose next packet is overdue on the frames' own clock.
    for (auto it = open.begin(); it != open.end();) {
        if (ts > it->second.lastFrameUs && ts - it->second.lastFrameUs > uint64_t(kTimeoutUs)) {
            report(it->second.pgn, it->first.first, it->first.second, J1939_TP_TIMEOUT, &it->second, uint32_t(ts));
            it = open.erase(it);
        } else {
            ++it;
        }
    }
    if (f.DLC < 8)
        return; // transport frames always carry 8 bytes
    if (pgn == kPgnTpControl)
        control(sa, da, f.Data, ts, clockUs);
    else if (pgn == kPgnTpData)
        dataPacket(sa, da, f.Data, ts, clockUs);
}

void Stack::expire(int64_t clockUs)
{
    for (auto it = open.begin(); it != open.end();) {
        if (clockUs - it->second.lastClockUs > kTimeoutUs) {
            report(it->second.pgn, it->first.first, it->first.second, J1939_TP_TIMEOUT, &it->second,
                   uint32_t(it->second.lastFrameUs));
            it = open.erase(it);
        } else {
            ++it;
        }
    }
}

std::mutex g_stacksM;
std::map<std::pair<uint32_t, int>, std::shared_ptr<Stack>> g_stacks;

std::shared_ptr<Stack> stackOf(int handle, uint8_t channel)
{
    std::lock_guard<std::mutex> g(g_stacksM);
    auto it = g_stacks.find(std::make_pair(uint32_t(handle), int(channel)));
    return it == g_stacks.end() ? nullptr : it->second;
}

template <class Rec, class Wire>
void putFrames(const char *name, int handle, uint8_t channel, const Rec *msgs, uint32_t count, Wire wire)
{
    Call c(name, hKey(handle), channel);
    c.args(std::to_string(count));
    c.skipLog(); // one call per received frame: kept out of the call log
    if (c.faulted())
        return;
    auto stack = stackOf(handle, channel);
    if (!stack || !msgs)
        return;
    const int64_t now = c.sim().clock.nowUs();
    std::lock_guard<std::mutex> g(stack->m);
    for (uint32_t i = 0; i < count; ++i) {
        CANFD_MSG f;
        if (wire(msgs[i], &f))
            stack->feed(f, now);
    }
}

} // namespace

} // namespace detail
} // namespace podsim

using namespace podsim;
using namespace podsim::detail;

extern "C" {

uint8_t J1939_Init(int handle, uint8_t channel)
{
    Call c("J1939_Init", hKey(handle), channel);
    if (c.faulted())
        return c.injected<uint8_t>();
    auto d = usable(c.sim(), handle);
    if (!d || !d->canAt(channel))
        return c.ret(uint8_t(2));
    std::lock_guard<std::mutex> g(g_stacksM);
    g_stacks[std::make_pair(uint32_t(handle), int(channel))] = std::make_shared<Stack>();
    return c.ret(uint8_t(0));
}

void J1939_Process(int handle, uint8_t channel)
{
    Call c("J1939_Process", hKey(handle), channel);
    c.skipLog(); // every 5 ms per view
    if (c.faulted())
        return;
    auto stack = stackOf(handle, channel);
    if (!stack)
        return;
    const int64_t now = c.sim().clock.nowUs();
    std::lock_guard<std::mutex> g(stack->m);
    stack->expire(now);
}

uint8_t J1939_GetMsg(J1939_MSG *msg, int handle, uint8_t channel)
{
    Call c("J1939_GetMsg", hKey(handle), channel);
    c.skipLog();
    if (c.faulted())
        return c.injected<uint8_t>();
    if (!msg)
        return 3;
    auto stack = stackOf(handle, channel);
    if (!stack)
        return 2;
    std::lock_guard<std::mutex> g(stack->m);
    if (stack->singles.empty())
        return 1;
    *msg = stack->singles.front();
    stack->singles.pop_front();
    return 0;
}

uint8_t J1939_GetTpMsg(J1939_TP_MSG *msg, int handle, uint8_t channel)
{
    Call c("J1939_GetTpMsg", hKey(handle), channel);
    c.skipLog();
    if (c.faulted())
        return c.injected<uint8_t>();
    if (!msg || !msg->Data)
        return 3;
    auto stack = stackOf(handle, channel);
    if (!stack)
        return 2;
    std::lock_guard<std::mutex> g(stack->m);
    if (stack->tps.empty())
        return 1;
    TpMessage t = std::move(stack->tps.front());
    stack->tps.pop_front();
    if (t.data.size() > msg->Capacity)
        return 4;
    std::memcpy(msg->Data, t.data.data(), t.data.size());
    msg->Length = uint16_t(t.data.size());
    msg->PGN = t.pgn;
    msg->SourceAddr = t.sa;
    msg->DestAddr = t.da;
    msg->TimeStamp = t.timeStamp;
    return 0;
}

uint8_t J1939_GetTpError(J1939_TP_ERROR *error, int handle, uint8_t channel)
{
    Call c("J1939_GetTpError", hKey(handle), channel);
    c.skipLog();
    if (c.faulted())
        return c.injected<uint8_t>();
    if (!error)
        return 3;
    auto stack = stackOf(handle, channel);
    if (!stack)
        return 2;
    std::lock_guard<std::mutex> g(stack->m);
    if (stack->errors.empty())
        return 1;
    *error = stack->errors.front();
    stack->errors.pop_front();
    return 0;
}

void J1939_PutCANMsg(int handle, uint8_t channel, const CAN_MSG *msgs, uint32_t count)
{
    putFrames("J1939_PutCANMsg", handle, channel, msgs, count, [](const CAN_MSG &m, CANFD_MSG *out) {
        if (m.ID == 0xFFFFFFFFu)
            return false;
        toWire(m, out);
        setTime(*out, timeValue(m));
        return true;
    });
}

void J1939_PutCANFDMsg(int handle, uint8_t channel, const CANFD_MSG *msgs, uint32_t count)
{
    putFrames("J1939_PutCANFDMsg", handle, channel, msgs, count, [](const CANFD_MSG &m, CANFD_MSG *out) {
        if (m.ID == 0xFFFFFFFFu || (m.Flags & 0x04))
            return false; // error records and CAN FD frames carry no J1939-21 traffic
        if (!toWire(m, true, out))
            return false;
        setTime(*out, timeValue(m));
        return true;
    });
}

} // extern "C"
