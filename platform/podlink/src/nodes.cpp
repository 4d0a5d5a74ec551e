// Scripted peers on the simulated buses. Their frames match the example
// databases examples/demo.dbc (CAN, CAN FD) and examples/demo.ldf (LIN).
#include "core.h"

#include <cmath>
#include <cstring>

namespace podsim {
namespace detail {

namespace {

const double kPi = 3.14159265358979323846;

// Bits outside start..start+length-1 keep their value, and zeros are written as well as ones, so a
// field can be overwritten. A value wider than `length` loses its upper bits without notice, and
// nothing checks that the range fits the buffer. Example: start 20, length 1, value 1 sets bit 4
// of byte 2 (20 / 8 = 2, 20 % 8 = 4).
void putBits(uint8_t *data, int start, int length, uint64_t value)
{
    // Intel byte order: bit 0 of the value at bit `start`, counting upwards.
    for (int i = 0; i < length; ++i) {
        int bit = start + i;
        if ((value >> i) & 1)
            data[bit / 8] |= uint8_t(1u << (bit % 8));
        else
            data[bit / 8] &= uint8_t(~(1u << (bit % 8)));
    }
}

// The inverse of physical = raw * factor + offset, limited to what `bits` can hold, so that an
// out-of-range value sticks at the end of the range instead of wrapping. Example: 90 degrees with
// factor 1 and offset -40 gives 130.
uint64_t raw(double physical, double factor, double offset, int bits, bool isSigned = false)
{
    double r = std::round((physical - offset) / factor);
    if (isSigned) {
        double lim = std::ldexp(1.0, bits - 1);
        r = std::max(-lim, std::min(lim - 1, r));
        int64_t v = int64_t(r);
        // The mask cuts the sign extension down to the field: a steering angle of -15.0 at factor
        // 0.1 is -150, which becomes 0xFF6A in 16 bits. 64 bits need their own case because
        // shifting a 64-bit value by 64 is undefined.
        return uint64_t(v) & ((bits >= 64) ? ~0ull : ((1ull << bits) - 1));
    }
    double lim = std::ldexp(1.0, bits) - 1;
    r = std::max(0.0, std::min(lim, r));
    return uint64_t(r);
}

// ---------------------------------------------------------------- demo ECU

// A drive cycle of 40 s: standstill with a door opened, acceleration through
// the gears to 100 km/h, cruising, braking to a stop.
struct DriveState
{
    double speed = 0;    // km/h
    int gear = 0;        // 0 neutral, 1..6
    double rpm = 800;
    double throttle = 0; // %
    bool brake = false;
    double engineTemp = 20;
    bool doors[4] = {};
    bool trunk = false;
    int lockState = 0;
    double battery = 12.4;
    double outside = 21.5;
    double fuel = 62.0;
    double odometer = 12345.6;
    double steering = 0, yaw = 0, latAcc = 0, longAcc = 0;
    double cabin = 22.0;
    int fan = 2;
    bool ac = true;
};

// Speed in km/h at `phase` seconds into the 40 s cycle. stateAt also asks for phase + 0.05, so
// arguments slightly past 40 must work too.
double speedAt(double phase)
{
    if (phase < 5)
        return 0;
    // The exponent below 1 makes the pull-away strong and lets it flatten towards 100: at phase 10
    // a quarter of the time has gone by and the speed is already about 35 km/h.
    if (phase < 25)
        return 100.0 * std::pow((phase - 5) / 20.0, 0.75);
    if (phase < 32)
        return 100.0 + 1.5 * std::sin((phase - 25) * 0.9);
    // The -2 brings the car to a stop shortly before the cycle ends: the line crosses zero at
    // phase 39.84, and std::max holds it there, also beyond phase 40.
    return std::max(0.0, 100.0 * (40.0 - phase) / 8.0 - 2.0);
}

// Everything follows from `t` alone and nothing is carried from call to call. Messages sent at
// different rates therefore agree with each other, and it does not matter which is built first or
// whether one was left out.
DriveState stateAt(double t)
{
    DriveState s;
    // Example: t = 95 s is phase 15 of cycle 2. Values built on `phase` repeat every 40 s, values
    // built on `t` run on across cycles.
    const double phase = std::fmod(t, 40.0);
    const long cycle = long(t / 40.0);
    s.speed = std::max(0.0, speedAt(phase));
    // up[g] is the speed from which gear g + 1 is used. The search runs from the top down, so the
    // first hit is the highest gear allowed: 40 km/h fails 86, 68 and 50, passes up[2] = 32 and
    // gives gear 3. Below 15 km/h the preset first gear stays.
    static const double up[] = {0, 15, 32, 50, 68, 86};
    // Standing still means neutral only in the opening standstill; after braking to zero at the
    // end of the cycle the first gear is reported.
    if (s.speed <= 0.0)
        s.gear = phase < 5 ? 0 : 1;
    else {
        s.gear = 1;
        for (int g = 5; g >= 1; --g)
            if (s.speed >= up[g]) {
                s.gear = g + 1;
                break;
            }
    }
    static const double ratio[] = {0, 110, 62, 43, 33, 27, 22};
    // `ratio` is engine speed per km/h for each gear: 40 km/h in third gear gives 40 * 43 = 1720
    // rpm. Standing or nearly standing, the engine idles at 800 with a ripple of 15 instead, and
    // while driving it does not fall below 900.
    s.rpm = s.gear == 0 || s.speed < 1 ? 800 + 15 * std::sin(t * 7.0) : std::max(900.0, s.speed * ratio[s.gear]);
    // The sine is multiplied by itself to stay positive, so the throttle swings between 35 and 65
    // % while accelerating.
    s.throttle = phase >= 5 && phase < 25 ? 35 + 30 * std::sin((phase - 5) * 0.6) * std::sin((phase - 5) * 0.6)
                 : phase >= 25 && phase < 32 ? 18 : 0;
    s.brake = phase >= 32 || (phase > 4 && phase < 5);
    // Based on `t`, not on the phase: the engine warms up once, reaching 90 degrees after about
    // 117 s, and stays warm in later cycles.
    s.engineTemp = std::min(90.0, 20.0 + t * 0.6);
    s.doors[0] = phase >= 1.0 && phase < 3.5;
    // This door opens in every second cycle only, and the trunk below in every third one (cycles
    // 2, 5, 8 and so on), so that consecutive cycles differ.
    s.doors[3] = (cycle % 2) == 1 && phase >= 1.5 && phase < 3.0;
    s.trunk = (cycle % 3) == 2 && phase >= 36.5 && phase < 39.5;
    s.lockState = s.speed > 15 ? 1 : 0;
    s.battery = 13.8 + 0.05 * std::sin(t * 3.1);
    s.outside = 21.5 + 0.5 * std::sin(t / 60.0);
    s.fuel = std::max(5.0, 62.0 - t * 0.002);
    // Distance of the whole cycles so far plus this one (about 0.42 km per cycle).
    s.odometer = 12345.6 + t * 0.0105;
    s.steering = 15.0 * std::sin(2 * kPi * t / 8.0);
    // Speed goes in as m/s and the angle as radians; the result is turned back into degrees per
    // second. latAcc in the next line builds on it, so the order of the two matters.
    s.yaw = s.speed / 3.6 * std::tan(s.steering * kPi / 180.0 / 15.0) / 2.7 * 180.0 / kPi;
    s.latAcc = (s.speed / 3.6) * (s.yaw * kPi / 180.0) / 9.81;
    // The slope of the speed curve over the next 50 ms, converted from km/h to m/s and then to
    // multiples of 9.81 m/s².
    s.longAcc = (speedAt(phase + 0.05) - speedAt(phase)) / 3.6 / 0.05 / 9.81;
    s.cabin = 22.0 + 0.3 * std::sin(t / 30.0);
    s.fan = 2 + int(phase / 20.0);
    return s;
}

// Each message runs as its own chain of scheduler events: an event sends the frame and posts the
// next event of the same message. A chain ends when the node is gone or `gen` has changed since
// start, while `enabled` only mutes it. selfRef has to be set before start, as the events reach
// the node through it.
class DemoEcu : public Node
{
public:
    explicit DemoEcu(std::shared_ptr<CanChannel> a)
        : anchor(std::move(a))
    {
    }

    struct Msg
    {
        int periodMs;
        int offsetUs;
    };

    void start(int64_t nowUs) override
    {
        // Time zero of the drive cycle, so a new start begins again at standstill. The message
        // counters are not reset and run on.
        t0 = nowUs;
        const uint64_t g = gen.load();
        // The position in this table is the `index` that selects the case in send, so both must
        // keep the same order. The different offsets keep the first frames from falling due at the
        // same instant.
        static const Msg msgs[] = {{10, 1000}, {20, 2300}, {100, 3700}, {100, 5100}, {500, 6900}, {20, 8200}};
        for (int i = 0; i < int(sizeof msgs / sizeof msgs[0]); ++i)
            post(i, nowUs + msgs[i].offsetUs, msgs[i].periodMs, g);
    }

private:
    void post(int index, int64_t due, int periodMs, uint64_t g)
    {
        // The event holds only a weak reference; a strong one would keep the node alive for as
        // long as its chain keeps posting itself.
        std::weak_ptr<DemoEcu> self = std::static_pointer_cast<DemoEcu>(selfRef.lock());
        sim().sched.post(due, [self, index, periodMs, g](int64_t at) {
            auto me = self.lock();
            if (!me || me->gen.load() != g)
                return;
            if (me->enabled.load())
                me->send(index, at);
            // Posted even while the node is disabled, so that it resumes in its old rhythm once it
            // is enabled again.
            me->post(index, at + int64_t(periodMs) * 1000, periodMs, g);
        });
    }

    void send(int index, int64_t at)
    {
        auto bus = busOf(*anchor);
        if (!bus)
            return;
        const double t = double(at - t0) / 1e6;
        const DriveState s = stateAt(t);
        CANFD_MSG f;
        // Bits that no putBits call below touches go out as zero.
        std::memset(&f, 0, sizeof f);
        switch (index) {
        case 0: // EngineData 0x100
            f.ID = 0x100;
            f.DLC = 8;
            putBits(f.Data, 0, 16, raw(s.rpm, 0.25, 0, 16));
            putBits(f.Data, 16, 8, raw(s.engineTemp, 1, -40, 8));
            putBits(f.Data, 24, 8, raw(s.throttle, 0.4, 0, 8));
            putBits(f.Data, 32, 1, 1);
            putBits(f.Data, 56, 4, counter[0]++ & 0xF);
            break;
        case 1: // VehicleData 0x200
            f.ID = 0x200;
            f.DLC = 8;
            putBits(f.Data, 0, 16, raw(s.speed, 0.01, 0, 16));
            putBits(f.Data, 16, 4, uint64_t(s.gear));
            putBits(f.Data, 20, 1, s.brake ? 1 : 0);
            putBits(f.Data, 24, 8, raw(s.longAcc, 0.01, -1.28, 8));
            break;
        case 2: // DoorStatus 0x300
            f.ID = 0x300;
            f.DLC = 2;
            for (int d = 0; d < 4; ++d)
                putBits(f.Data, d, 1, s.doors[d] ? 1 : 0);
            putBits(f.Data, 4, 1, s.trunk ? 1 : 0);
            putBits(f.Data, 8, 2, uint64_t(s.lockState));
            break;
        case 3: { // BodyInfo 0x400, multiplexed by InfoMux
            f.ID = 0x400;
            f.DLC = 8;
            // Each frame carries one of three pages. At a period of 100 ms a given page comes
            // round every 300 ms.
            int mux = mux400++ % 3;
            putBits(f.Data, 0, 8, uint64_t(mux));
            if (mux == 0) {
                putBits(f.Data, 8, 16, raw(s.battery, 0.001, 0, 16));
            } else if (mux == 1) {
                putBits(f.Data, 8, 8, raw(s.outside, 0.5, -40, 8));
                putBits(f.Data, 16, 8, raw(s.fuel, 0.4, 0, 8));
            } else {
                putBits(f.Data, 8, 32, raw(s.odometer, 0.1, 0, 32));
            }
            break;
        }
        case 4: // ClimateStatus 0x18FF1021, extended
            // Bit 31 lies above the 29-bit identifier and marks it as extended.
            f.ID = 0x18FF1021u | 0x80000000u;
            f.DLC = 8;
            putBits(f.Data, 0, 8, raw(s.cabin, 0.5, -40, 8));
            putBits(f.Data, 8, 4, uint64_t(s.fan));
            putBits(f.Data, 12, 1, s.ac ? 1 : 0);
            break;
        case 5: // ChassisFD 0x500, CAN FD with bit-rate switch (CAN FD adapters only)
            // Leaves only this frame out; the chain goes on, and the channel is asked again at the
            // next due time.
            if (!anchor->fdCapable)
                return;
            f.ID = 0x500;
            // A byte count, not the CAN FD length code: the signals below reach up to bit 255.
            f.DLC = 32;
            f.Flags = 0x05;
            putBits(f.Data, 0, 16, raw(s.speed * 1.002, 0.01, 0, 16));
            putBits(f.Data, 16, 16, raw(s.speed * 0.998, 0.01, 0, 16));
            putBits(f.Data, 32, 16, raw(s.speed * 1.001, 0.01, 0, 16));
            putBits(f.Data, 48, 16, raw(s.speed * 0.999, 0.01, 0, 16));
            putBits(f.Data, 64, 16, raw(s.steering, 0.1, 0, 16, true));
            putBits(f.Data, 80, 16, raw(s.yaw, 0.01, 0, 16, true));
            putBits(f.Data, 96, 16, raw(s.latAcc, 0.001, 0, 16, true));
            putBits(f.Data, 112, 16, raw(s.longAcc, 0.001, 0, 16, true));
            putBits(f.Data, 248, 8, counter[1]++ & 0xFF);
            break;
        default:
            return;
        }
        bus->transmit(nullptr, &f, 1, at, canNbr.load(), canDbr.load());
    }

public:
    std::shared_ptr<CanChannel> anchor;
    // Set by makeDemoEcu after construction. It is weak because a node owning itself would never
    // be freed.
    std::weak_ptr<Node> selfRef;
    int64_t t0 = 0;
    unsigned counter[2] = {0, 0};
    unsigned mux400 = 0;
};

// ---------------------------------------------------------------- LIN slave

// The two slaves of demo.ldf: WiperCtrl (frame Wiper_Status 0x20) and
// LightSensor (frame Light_Sensor 0x21). Both listen to BCM_Command 0x10 and
// answer a diagnostic "read by identifier 0" (0x3C / 0x3D).
class LinSlave : public LinNode
{
public:
    explicit LinSlave(std::shared_ptr<LinChannel> a)
        : anchor(std::move(a))
    {
    }

    void start(int64_t nowUs) override { t0 = nowUs; }

    // Answers a header on the bus; false means that neither slave has anything to say to this
    // identifier. `data` must have room for 8 bytes, as all of them are cleared first. The lock is
    // needed because onFrame changes the same wiper and diagnostic state.
    bool respond(uint8_t id, uint8_t *data, uint8_t *length, bool *enhanced, int64_t atUs) override
    {
        std::lock_guard<std::mutex> g(m);
        const double t = double(atUs - t0) / 1e6;
        std::memset(data, 0, 8);
        switch (id) {
        case 0x20: { // Wiper_Status
            double pos = 0;
            if (wiperMode != 0) {
                // Mode 3 wipes once a second and mode 2 every 1.6 s without a rest. Any other
                // active mode adds a rest of half a second per interval step: interval 2 gives a
                // period of 2.6 s with 1.6 s of movement.
                double period = wiperMode == 3 ? 1.0 : wiperMode == 2 ? 1.6 : 1.6 + wiperInterval * 0.5;
                double ph = std::fmod(t, period);
                double sweep = 1.6;
                if (wiperMode == 3)
                    sweep = 1.0;
                // A triangle from 0 up to 255 at half the sweep and back. Example: 0.4 s into a
                // sweep of 1.6 s gives 127.5, sent as 128. In the rest of the period the position
                // stays 0.
                if (ph < sweep)
                    pos = 255.0 * (1.0 - std::fabs(2.0 * ph / sweep - 1.0));
            }
            // The washer moves the wiper only while it is switched off; an active mode keeps its
            // own rhythm.
            if (washer && wiperMode == 0)
                pos = 255.0 * (1.0 - std::fabs(2.0 * std::fmod(t, 1.6) / 1.6 - 1.0));
            putBits(data, 0, 8, uint64_t(std::lround(pos)));
            putBits(data, 8, 1, pos < 1.0 ? 1 : 0);
            putBits(data, 9, 1, 0);
            *length = 2;
            *enhanced = true;
            return true;
        }
        case 0x21: { // Light_Sensor
            double lux = 2000 + 1500 * std::sin(2 * kPi * t / 30.0);
            double rain = 40 + 30 * std::sin(2 * kPi * t / 20.0);
            putBits(data, 0, 16, raw(lux, 1, 0, 16));
            putBits(data, 16, 8, raw(rain, 0.5, 0, 8));
            putBits(data, 24, 2, 0);
            putBits(data, 26, 1, 0);
            *length = 4;
            *enhanced = true;
            return true;
        }
        case 0x3D:
            if (!diagPending)
                return false;
            // One answer per request: a second 0x3D header without a new matching 0x3C stays
            // unanswered. Diagnostic frames use the classic checksum, hence `enhanced` is false
            // here.
            diagPending = false;
            std::memcpy(data, diagResponse, 8);
            *length = 8;
            *enhanced = false;
            return true;
        default:
            return false;
        }
    }

    void onFrame(uint8_t id, const uint8_t *data, uint8_t length) override
    {
        std::lock_guard<std::mutex> g(m);
        if (id == 0x10 && length >= 1) {
            // The counterpart of the packing in LinMaster::slot: bits 0-1 mode, bit 2 washer, bits
            // 4-7 interval. Example: 0x21 is mode 1, no washer, interval 2.
            wiperMode = data[0] & 0x03;
            washer = (data[0] >> 2) & 1;
            wiperInterval = (data[0] >> 4) & 0x0F;
        } else if (id == 0x3C && length == 8) {
            // Read by identifier 0 (product identification) for our NADs.
            const uint8_t nad = data[0];
            // 0x7F addresses every slave. Only the wiper slave takes it up, so a broadcast request
            // has a single answer.
            const bool wiper = nad == 0x02 || nad == 0x7F;
            const bool light = nad == 0x03;
            if ((wiper || light) && data[1] == 0x06 && data[2] == 0xB2 && data[3] == 0x00) {
                // The response service is the request service plus 0x40 (0xB2 becomes 0xF2). Bytes
                // 0 and 5 tell the two slaves apart.
                const uint8_t resp[8] = {uint8_t(wiper ? 0x02 : 0x03), 0x06, 0xF2, 0x42, 0x00,
                                         uint8_t(wiper ? 0x01 : 0x02), 0x01, 0x00};
                std::memcpy(diagResponse, resp, 8);
                diagPending = true;
            } else {
                // Any other diagnostic request withdraws an answer that was not fetched yet, so
                // that an old answer cannot follow a new request.
                diagPending = false;
            }
        }
    }

    std::shared_ptr<LinChannel> anchor;

private:
    std::mutex m;
    int64_t t0 = 0;
    int wiperMode = 0;
    int wiperInterval = 2;
    bool washer = false;
    bool diagPending = false;
    uint8_t diagResponse[8] = {};
};

// --------------------------------------------------------------- LIN master

// The master BCM of demo.ldf running its schedule table NormalTable, each
// slot 20 ms. It stands back while an adapter channel on the bus is master.
class LinMaster : public Node
{
public:
    explicit LinMaster(std::shared_ptr<LinChannel> a)
        : anchor(std::move(a))
    {
    }

    void start(int64_t nowUs) override
    {
        t0 = nowUs;
        post(nowUs + 5000, gen.load());
    }

    // The same self-renewing chain as in DemoEcu, with a single chain for the whole schedule: one
    // slot every 20 ms, so each of the three frames every 60 ms.
    void post(int64_t due, uint64_t g)
    {
        std::weak_ptr<LinMaster> self = std::static_pointer_cast<LinMaster>(selfRef.lock());
        sim().sched.post(due, [self, g](int64_t at) {
            auto me = self.lock();
            if (!me || me->gen.load() != g)
                return;
            if (me->enabled.load())
                me->slot(at);
            me->post(at + 20000, g);
        });
    }

    void slot(int64_t at)
    {
        auto bus = busOf(*anchor);
        // Returns before `entry` is advanced, so the schedule continues with the slot that was due
        // when the other master has gone.
        if (!bus || bus->hasMasterChannel())
            return;
        const double t = double(at - t0) / 1e6;
        LinHeader h;
        switch (entry++ % 3) {
        case 0: { // BCM_Command: the wiper mode steps every 10 s
            h.id = 0x10;
            h.msgType = 1;
            h.length = 2;
            // Example: t = 35 s gives mode 3; at 40 s the sequence starts again with mode 0.
            int mode = int(t / 10.0) % 4;
            putBits(h.data, 0, 2, uint64_t(mode));
            // Two seconds of washer in every 37 s. Since the modes repeat every 40 s, the washer
            // meets a different part of the mode sequence each time.
            putBits(h.data, 2, 1, (int(t) % 37) < 2 ? 1 : 0);
            putBits(h.data, 4, 4, 2);
            putBits(h.data, 8, 8, 80);
            break;
        }
        // This slot and the next fill in no data of their own: LinSlave answers both identifiers.
        case 1:
            h.id = 0x20;
            break;
        default:
            h.id = 0x21;
            break;
        }
        h.checkType = 1;
        bus->runFrame(nullptr, h, at, baud.load(), nullptr);
    }

    std::shared_ptr<LinChannel> anchor;
    std::weak_ptr<Node> selfRef;
    int64_t t0 = 0;
    unsigned entry = 0;
};

} // namespace

std::shared_ptr<Node> makeDemoEcu(std::shared_ptr<CanChannel> anchor)
{
    // The reference to itself can only be set once a shared_ptr exists, so it cannot happen in the
    // constructor. Without it the scheduled events would find no node and send nothing.
    auto n = std::make_shared<DemoEcu>(std::move(anchor));
    n->selfRef = n;
    return n;
}

std::shared_ptr<Node> makeLinSlave(std::shared_ptr<LinChannel> anchor)
{
    // Needs no reference to itself, as it only reacts to the bus and schedules nothing.
    return std::make_shared<LinSlave>(std::move(anchor));
}

std::shared_ptr<Node> makeLinMaster(std::shared_ptr<LinChannel> anchor)
{
    auto n = std::make_shared<LinMaster>(std::move(anchor));
    n->selfRef = n;
    return n;
}

} // namespace detail
} // namespace podsim
