// LIN bus disturbances: the control calls that arm them, the "linFaults"
// scenario node, wake-up pulses, and how a slave channel reports a frame.
#include "core.h"

#include <cstring>

namespace podsim {
namespace detail {

uint8_t linSlaveMsgType(const LinChannel &c, uint8_t id, bool responded, uint8_t len, bool badParity)
{
    if (responded)
        return 3;
    // With a valid slave-table entry the channel knows the frame and
    // listened to it; otherwise (or when the PID cannot be trusted) it
    // reports it without a direction, and the reader takes the kind from
    // its own copy of the table.
    if (!badParity && c.ids[id & 0x3F].valid)
        return 4;
    return len > 0 ? 9 : 7;
}

void LinBus::sendWakeUp(int64_t atUs)
{
    pulse(atUs, 1000, 0, 0x80); // 1 ms, heard by every listener at its own rate
}

int64_t LinBus::pulse(int64_t atUs, int64_t durationUs, uint32_t baud, uint8_t heard)
{
    std::lock_guard<std::mutex> g(m);
    const int64_t start = std::max(atUs, busyUntilUs);
    const int64_t end = start + durationUs;
    busyUntilUs = end;
    LinWireFrame w;
    w.startUs = start;
    w.endUs = end;
    w.slotEndUs = end;
    w.msgType = 5;
    logFrameLocked(w);
    LIN_EX_MSG rec;
    std::memset(&rec, 0, sizeof rec);
    rec.MsgType = 5;
    for (auto &member : members) {
        std::lock_guard<std::mutex> cg(member->m);
        if (member->initialised && (baud == 0 || ratesMatch(member->baud, baud, 0.02)))
            member->queueLocked(rec, end);
        member->hearUartLocked(&heard, 1, baud ? baud : member->uartBaud);
    }
    return end;
}

namespace {

std::shared_ptr<LinBus> busOfChannel(uint32_t handle, int channel)
{
    auto d = simReady().device(handle);
    auto ch = d ? d->linAt(channel) : nullptr;
    return ch ? busOf(*ch) : nullptr;
}

class LinFaults : public Node
{
public:
    explicit LinFaults(std::shared_ptr<LinChannel> a)
        : anchor(std::move(a))
    {
    }

    void start(int64_t nowUs) override { post(nowUs + kPeriodUs, gen.load()); }

    void post(int64_t due, uint64_t g)
    {
        std::weak_ptr<LinFaults> self = std::static_pointer_cast<LinFaults>(selfRef.lock());
        sim().sched.post(due, [self, g](int64_t at) {
            auto me = self.lock();
            if (!me || me->gen.load() != g)
                return;
            if (me->enabled.load())
                me->disturb(at);
            me->post(at + kPeriodUs, g);
        });
    }

    void disturb(int64_t at)
    {
        auto bus = busOf(*anchor);
        if (!bus)
            return;
        switch (step++ % 4) {
        case 0:
        case 1:
        case 2: {
            static const LinFault order[3] = {LinFault::Checksum, LinFault::NoResponse, LinFault::Parity};
            std::lock_guard<std::mutex> g(bus->m);
            // A response of a slave of demo.ldf (Light_Sensor), so that the
            // fault shows on a frame a slave publishes.
            bus->faults.rules.push_back({order[(step - 1) % 4], 0x21, 1});
            break;
        }
        default:
            bus->sendWakeUp(at);
            break;
        }
    }

    static constexpr int64_t kPeriodUs = 10 * 1000 * 1000;
    std::shared_ptr<LinChannel> anchor;
    std::weak_ptr<Node> selfRef;
    unsigned step = 0;
};

} // namespace

std::shared_ptr<Node> makeLinFaults(std::shared_ptr<LinChannel> anchor)
{
    auto n = std::make_shared<LinFaults>(std::move(anchor));
    n->selfRef = n;
    return n;
}

} // namespace detail

using namespace detail;

bool injectLinFault(uint32_t handle, int channel, LinFault fault, int id, int count)
{
    auto bus = busOfChannel(handle, channel);
    if (!bus || id < -1 || id > 63 || count == 0 || count < -1)
        return false;
    std::lock_guard<std::mutex> g(bus->m);
    bus->faults.rules.push_back({fault, id, count});
    return true;
}

bool clearLinFaults(uint32_t handle, int channel)
{
    auto bus = busOfChannel(handle, channel);
    if (!bus)
        return false;
    std::lock_guard<std::mutex> g(bus->m);
    bus->faults.rules.clear();
    return true;
}

bool injectLinBreak(uint32_t handle, int channel, bool wakeUp)
{
    auto d = simReady().device(handle);
    auto ch = d ? d->linAt(channel) : nullptr;
    auto bus = ch ? busOf(*ch) : nullptr;
    if (!bus)
        return false;
    uint32_t baud;
    {
        std::lock_guard<std::mutex> g(ch->m);
        baud = ch->baud ? ch->baud : 19200;
    }
    const int64_t now = sim().clock.nowUs();
    if (wakeUp)
        bus->sendWakeUp(now);
    else
        bus->sendBreak(nullptr, now, baud);
    return true;
}

} // namespace podsim
