// The SIF peer ("sifNode"): a motor controller that reports SIF_Status of
// examples/sif_demo.dbc every 250 ms on its bus, with the default SIF timings
// (sync 15.5 ms low and 0.5 ms high, logic 0 as 0.5 ms high and 1 ms low,
// logic 1 as 1 ms high and 0.5 ms low, most significant bit first, XOR
// check). Its signals move: speed, current and torque follow a 20 s ride,
// the assist level steps every 10 s, a fault code shows for 3 s a minute.
// It keeps quiet while an adapter channel on its bus is a SIF master, and
// its frames reach only channels in SIF mode.
#include "core.h"

#include <cmath>
#include <cstring>

namespace podsim {
namespace detail {

namespace {

const double kPi = 3.14159265358979323846;
const int kPeriodMs = 250;
const int kFrameBytes = 12;

uint64_t rawOf(double physical, double factor, double offset, int bits, bool isSigned)
{
    double r = std::round((physical - offset) / factor);
    if (isSigned) {
        const double lim = std::ldexp(1.0, bits - 1);
        r = std::max(-lim, std::min(lim - 1, r));
        return uint64_t(int64_t(r)) & ((1ull << bits) - 1);
    }
    return uint64_t(std::max(0.0, std::min(std::ldexp(1.0, bits) - 1, r)));
}

void putIntel(uint8_t *data, int lsb, int length, uint64_t value)
{
    for (int i = 0; i < length; ++i) {
        const int p = lsb + i;
        data[p / 8] = uint8_t((data[p / 8] & ~(1u << (p % 8))) | (((value >> i) & 1u) << (p % 8)));
    }
}

// Motorola: from the least significant bit up to the top of its byte, then
// on from bit 0 of the byte before.
void putMotorola(uint8_t *data, int lsb, int length, uint64_t value)
{
    int p = lsb;
    for (int i = 0; i < length && p >= 0; ++i) {
        data[p / 8] = uint8_t((data[p / 8] & ~(1u << (p % 8))) | (((value >> i) & 1u) << (p % 8)));
        p = p % 8 == 7 ? p - 15 : p + 1;
    }
}

SIF_CONFIG peerConfig()
{
    SIF_CONFIG c{};
    c.SyncLowTimeUs = 15500;
    c.SyncHighTimeUs = 500;
    c.Data0HighTimeUs = 500;
    c.Data0LowTimeUs = 1000;
    c.Data1HighTimeUs = 1000;
    c.Data1LowTimeUs = 500;
    c.MasterMode = 1;
    c.IdleLevel = 1;
    c.VbatOut = 2;
    c.MaxDLC = kFrameBytes;
    c.MsbFirst = 1;
    c.CheckType = 1;
    return c;
}

class SifNode : public Node
{
public:
    explicit SifNode(std::shared_ptr<LinChannel> a)
        : anchor(std::move(a))
    {
    }

    void start(int64_t nowUs) override
    {
        t0 = nowUs;
        post(nowUs + 7000, gen.load());
    }

    std::weak_ptr<Node> selfRef;

private:
    void post(int64_t due, uint64_t g)
    {
        std::weak_ptr<Node> self = selfRef;
        sim().sched.post(due, [self, g](int64_t at) {
            auto me = std::static_pointer_cast<SifNode>(self.lock());
            if (!me || me->gen.load() != g)
                return;
            if (me->enabled.load())
                me->send(at);
            me->post(at + int64_t(kPeriodMs) * 1000, g);
        });
    }

    // True when some channel on the bus listens in SIF mode and none is a
    // SIF master.
    bool busWantsFrames(const std::shared_ptr<LinBus> &bus)
    {
        bool listener = false;
        std::lock_guard<std::mutex> bg(bus->m);
        for (const auto &ch : bus->members) {
            std::lock_guard<std::mutex> g(ch->m);
            if (!ch->sif.active)
                continue;
            if (ch->sif.config.MasterMode & 1)
                return false;
            listener = true;
        }
        return listener;
    }

    void send(int64_t at)
    {
        auto bus = busOf(*anchor);
        if (!bus || !busWantsFrames(bus))
            return;
        const double t = double(at - t0) / 1e6;
        const double ride = std::sin(2 * kPi * t / 20.0);
        uint8_t d[kFrameBytes];
        std::memset(d, 0, sizeof d);
        const double throttle = 50 + 45 * ride;
        putIntel(d, 0, 16, rawOf(1500 + 1400 * ride, 0.5, 0, 16, false));                       // MotorSpeed rpm
        putIntel(d, 16, 12, rawOf(39.5 - 3.0 * std::fmod(t, 300.0) / 300.0, 0.1, 0, 12, false)); // BatteryVoltage V
        putIntel(d, 28, 12, rawOf(25 * std::sin(2 * kPi * t / 20.0 + 0.5), 0.05, 0, 12, true));  // MotorCurrent A
        putIntel(d, 40, 8, rawOf(30 + 10 * (1 - std::cos(2 * kPi * t / 300.0)), 1, -40, 8, false)); // ControllerTemp
        putMotorola(d, 56, 16, rawOf(30 + 25 * std::sin(2 * kPi * t / 10.0), 0.1, -100, 16, false)); // Torque Nm
        putIntel(d, 64, 7, rawOf(throttle, 1, 0, 7, false));                                     // ThrottlePosition %
        putIntel(d, 71, 1, throttle < 10 ? 1 : 0);                                              // BrakeActive
        putIntel(d, 72, 4, uint64_t(int64_t(t / 10.0) % 6));                                   // AssistLevel
        putIntel(d, 76, 4, std::fmod(t, 60.0) >= 50.0 && std::fmod(t, 60.0) < 53.0 ? 3 : 0);   // FaultCode
        putIntel(d, 84, 4, counter++ & 0xF);                                                    // RollingCounter
        putMotorola(d, 88, 12, rawOf(8 * std::sin(2 * kPi * t / 40.0), 0.1, 0, 12, true));      // SlopeAngle deg
        sifTransmit(anchor, false, peerConfig(), d, kFrameBytes, at);
    }

    std::shared_ptr<LinChannel> anchor;
    int64_t t0 = 0;
    unsigned counter = 0;
};

} // namespace

std::shared_ptr<Node> makeSifNode(std::shared_ptr<LinChannel> anchor)
{
    auto n = std::make_shared<SifNode>(std::move(anchor));
    n->selfRef = n;
    return n;
}

} // namespace detail
} // namespace podsim
