// The UART-CAN peer ("uartCanNode") on the bus of the CAN-port channel it
// hangs on. While a channel on that bus runs UART-CAN (UCAN_InitChannel) it
// sends a short raw frame every 100 ms: 0x55, a counter, 0x01, 0x02, 0x03 and
// the sum of the four bytes before it. While the channels run CAN (or NCAN) it
// is silent, so the bus carries only their traffic.
#include "core.h"
#include "podlink_sim_ucan.h"

namespace podsim {
namespace detail {

namespace {

class UartCanNode : public Node
{
public:
    explicit UartCanNode(std::shared_ptr<CanChannel> a)
        : anchor(std::move(a))
    {
    }

    void start(int64_t nowUs) override { post(nowUs + int64_t(kUartCanNodePeriodMs) * 1000, gen.load()); }

    std::weak_ptr<Node> selfRef;

private:
    void post(int64_t due, uint64_t g)
    {
        std::weak_ptr<Node> self = selfRef;
        sim().sched.post(due, [self, g](int64_t at) {
            auto me = std::static_pointer_cast<UartCanNode>(self.lock());
            if (!me || me->gen.load() != g)
                return;
            if (me->enabled.load())
                me->send(at);
            me->post(at + int64_t(kUartCanNodePeriodMs) * 1000, g);
        });
    }

    // True when a channel on the bus runs UART-CAN; its break length in *breakBits.
    bool busRunsUartCan(int *breakBits)
    {
        auto bus = busOf(*anchor);
        std::vector<std::shared_ptr<CanChannel>> members;
        if (bus) {
            std::lock_guard<std::mutex> bg(bus->m);
            members = bus->members;
        } else {
            members.push_back(anchor);
        }
        for (const auto &ch : members) {
            std::lock_guard<std::mutex> g(ch->m);
            if (ch->uart.active && !ch->uart.ncan) {
                *breakBits = ch->uart.breakBits >= 10 ? ch->uart.breakBits : 13;
                return true;
            }
        }
        return false;
    }

    void send(int64_t at)
    {
        int breakBits = 13;
        if (!busRunsUartCan(&breakBits))
            return;
        uint8_t d[kUartCanNodeFrameLength] = {0x55, uint8_t(counter++), 0x01, 0x02, 0x03, 0};
        d[5] = uint8_t(d[0] + d[1] + d[2] + d[3] + d[4]);
        uartNodeTransmit(anchor, d, kUartCanNodeFrameLength, breakBits, at);
    }

    std::shared_ptr<CanChannel> anchor;
    unsigned counter = 0;
};

} // namespace

std::shared_ptr<Node> makeUartCanNode(std::shared_ptr<CanChannel> anchor)
{
    auto n = std::make_shared<UartCanNode>(std::move(anchor));
    n->selfRef = n;
    return n;
}

} // namespace detail
} // namespace podsim
