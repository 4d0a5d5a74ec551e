// The UART-CAN peer ("uartCanNode") on the bus of the CAN-port channel it
// hangs on. It speaks the dialect of the UART channels on that bus:
//  - UART-CAN (UCAN_InitChannel): a short raw frame every 100 ms: 0x55, a
//    counter, 0x01, 0x02, 0x03 and the sum of the four bytes before it;
//  - EUCAN and NCAN: it is the slave of the adapter's requests (its memory,
//    registered with uartSlaveOn, answers them in api_uartbus.cpp), and while
//    no adapter channel on the bus is master it polls every 100 ms as master
//    itself, answering its own requests.
// While the channels run CAN it is silent, so the bus carries only their
// traffic.
#include "core.h"
#include "podlink_sim_uartbus.h"
#include "podlink_sim_ucan.h"

#include <algorithm>
#include <cstring>

namespace podsim {
namespace detail {

namespace {

class UartCanNode : public Node
{
public:
    explicit UartCanNode(std::shared_ptr<CanChannel> a)
        : anchor(std::move(a))
        , memory(std::make_shared<UartSlaveMemory>())
    {
        registerUartSlave(anchor, memory);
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

    enum class Dialect { None, UartCan, Eucan, Ncan };

    // The dialect of the UART channels on the bus, their break length in
    // *breakBits and whether one of them is master.
    Dialect busDialect(int *breakBits, bool *master)
    {
        auto bus = busOf(*anchor);
        std::vector<std::shared_ptr<CanChannel>> members;
        if (bus) {
            std::lock_guard<std::mutex> bg(bus->m);
            members = bus->members;
        } else {
            members.push_back(anchor);
        }
        Dialect dialect = Dialect::None;
        *master = false;
        for (const auto &ch : members) {
            std::lock_guard<std::mutex> g(ch->m);
            if (!ch->uart.active)
                continue;
            *master = *master || ch->uart.master;
            const Dialect d = ch->uart.ncan ? Dialect::Ncan : ch->uart.eucan ? Dialect::Eucan : Dialect::UartCan;
            if (dialect == Dialect::None) {
                dialect = d;
                *breakBits = ch->uart.breakBits >= 10 ? ch->uart.breakBits : 13;
            }
        }
        return dialect;
    }

    void send(int64_t at)
    {
        int breakBits = 13;
        bool master = false;
        switch (busDialect(&breakBits, &master)) {
        case Dialect::None:
            return;
        case Dialect::UartCan: {
            uint8_t d[kUartCanNodeFrameLength] = {0x55, uint8_t(counter++), 0x01, 0x02, 0x03, 0};
            d[5] = uint8_t(d[0] + d[1] + d[2] + d[3] + d[4]);
            uartNodeTransmit(anchor, d, kUartCanNodeFrameLength, breakBits, at);
            return;
        }
        case Dialect::Eucan:
            if (!master)
                transmit(pollEucan(), breakBits, at);
            return;
        case Dialect::Ncan:
            if (!master)
                transmit(pollNcan(), breakBits, at);
            return;
        }
    }

    void transmit(const std::vector<uint8_t> &bytes, int breakBits, int64_t at)
    {
        uartNodeTransmit(anchor, bytes.data(), int(bytes.size()), breakBits, at);
    }

    UartSlaveMemory *answering() { return (uartBusFaults() & UartSlaveSilent) ? nullptr : memory.get(); }

    // Polls as master: an HD4 read of 4 bytes from device 5, storage address
    // 0x10, then an HD3 write of new values there, and so on.
    std::vector<uint8_t> pollEucan()
    {
        EUCAN_MSG m;
        std::memset(&m, 0, sizeof m);
        const unsigned step = counter++;
        m.MemAddr = 0x10;
        m.DevAddr = 5;
        m.DLC = 3;
        if (step % 2) {
            m.Cmd = 3;
            for (int i = 0; i < 5; ++i)
                m.Data[i] = uint8_t(step + i * 0x11);
        }
        return eucanFrame(m, uint8_t(step & 0x3F), answering());
    }

    // Polls as master: a write of 4 bytes to address 0x12 (command 0x05),
    // a read of them back, and a read of 12 bytes (DLT 1, DLEN 1) of frame
    // class 1 from address 0x21.
    std::vector<uint8_t> pollNcan()
    {
        NCAN_MSG m;
        std::memset(&m, 0, sizeof m);
        const unsigned step = counter++;
        switch (step % 3) {
        case 0:
            m.Addr = 0x12;
            m.Cmd = 0x05;
            m.DLEN = 4;
            m.Data[0] = uint8_t(step);
            m.Data[1] = uint8_t(step * 7);
            m.Data[2] = 0x33;
            m.Data[3] = 0x44;
            break;
        case 1:
            m.Addr = 0x12;
            m.Cmd = 0x05;
            m.DLEN = 4;
            m.ReadFlag = 1;
            break;
        default:
            m.Addr = 0x21;
            m.Cmd = 0x0A;
            m.DLT = 1;
            m.DLEN = 1;
            m.ReadFlag = 1;
            m.MsgFlags = 1;
            break;
        }
        return ncanFrame(m, answering());
    }

    std::shared_ptr<CanChannel> anchor;
    std::shared_ptr<UartSlaveMemory> memory;
    unsigned counter = 0;
};

std::mutex g_slavesMutex;
std::vector<std::pair<std::weak_ptr<CanChannel>, std::weak_ptr<UartSlaveMemory>>> g_slaves;

} // namespace

UartSlaveMemory::UartSlaveMemory()
{
    // Something to read before anything was written.
    for (int d = 0; d < 32; ++d)
        for (int a = 0; a < 256; ++a)
            eucan[d][a] = uint8_t(a ^ (d << 3));
    for (int a = 0; a < 64; ++a)
        for (int i = 0; i < 96; ++i)
            ncan[a][i] = uint8_t(a + i * 3);
}

void registerUartSlave(const std::shared_ptr<CanChannel> &anchor, const std::shared_ptr<UartSlaveMemory> &memory)
{
    std::lock_guard<std::mutex> g(g_slavesMutex);
    g_slaves.erase(std::remove_if(g_slaves.begin(), g_slaves.end(),
                                  [](const auto &e) { return e.first.expired() || e.second.expired(); }),
                   g_slaves.end());
    g_slaves.emplace_back(anchor, memory);
}

std::shared_ptr<UartSlaveMemory> uartSlaveOn(const std::shared_ptr<CanChannel> &channel)
{
    const auto bus = busOf(*channel);
    std::lock_guard<std::mutex> g(g_slavesMutex);
    for (const auto &e : g_slaves) {
        auto anchor = e.first.lock();
        auto memory = e.second.lock();
        if (!anchor || !memory)
            continue;
        if (anchor == channel || (bus && busOf(*anchor) == bus))
            return memory;
    }
    return nullptr;
}

std::shared_ptr<Node> makeUartCanNode(std::shared_ptr<CanChannel> anchor)
{
    auto n = std::make_shared<UartCanNode>(std::move(anchor));
    n->selfRef = n;
    return n;
}

} // namespace detail
} // namespace podsim
