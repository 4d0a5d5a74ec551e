// "gbtCharging": an off-board DC charger (address 0x56) and a vehicle's
// battery management system (address 0xF4) talking GB/T 27930 over J1939 on
// a CAN bus, at 250 kbit/s unless the bus's rate is changed. Both ends run
// here, one charging session after the other:
//
//   0 s     idle
//   2 s     handshake: CHM and BHM every 250 ms
//   4 s     recognition: CRM 0x00, BRM (49 bytes, RTS/CTS), CRM 0xAA
//   6 s     parameters: BCP (13 bytes, RTS/CTS) and CTS every 500 ms, CML
//           every 250 ms, BRO and CRO not ready, then ready
//   9.5 s   charging for 60 s (one simulated minute per second): BCL and
//           CCS every 50 ms, BCS (9 bytes, RTS/CTS) and BSM every 250 ms,
//           BMV (96 cells), BMT (16 sensors) and BSP (16 bytes) broadcast
//           with BAM every 10 s; SOC rises from 30 % to 95 %, constant
//           current until 85 %, then constant voltage
//   stop    BST and CST every 10 ms for 1 s (SOC target reached)
//   end     BSD and CSD every 250 ms for 2 s, then 5 s idle again
//
// Every third session fails half-way: the charger stops sending CCS and
// the BMS stops sending BCS; after 1 s each reports the time-out (BEM,
// CEM every 250 ms for 2 s) and the session stops with fault reasons.
#include "core.h"
#include "j1939.h"

#include <cmath>
#include <cstring>
#include <ctime>

namespace podsim {
namespace detail {

namespace {

const uint8_t kCharger = 0x56;
const uint8_t kBms = 0xF4;

const int64_t kTickUs = 10000;
const double kIdle = 2.0, kHandshake = 4.0, kRecognition = 6.0, kParameters = 9.5;
const double kCharging = 60.0, kStop = 1.0, kStats = 2.0, kPause = 5.0;
const double kFailAt = 30.0; // seconds into charging, failing sessions only

uint8_t bcd(int v) { return uint8_t(((v / 10) % 10) << 4 | (v % 10)); }

void put16(uint8_t *d, double value)
{
    const long v = std::lround(value);
    const uint16_t u = uint16_t(v < 0 ? 0 : (v > 0xFFFF ? 0xFFFF : v));
    d[0] = uint8_t(u);
    d[1] = uint8_t(u >> 8);
}

// GB/T currents: 0.1 A per bit with an offset of -400 A (charging is negative).
double rawCurrent(double amps) { return (amps + 400.0) * 10.0; }

class GbtCharging : public Node
{
public:
    explicit GbtCharging(std::shared_ptr<CanChannel> a)
        : anchor(std::move(a))
    {
        canNbr.store(250000);
        canDbr.store(2000000);
    }

    std::weak_ptr<Node> selfRef;

    void start(int64_t nowUs) override
    {
        sessionStart = nowUs;
        session = 0;
        lastMs = -1;
        postTick(nowUs + kTickUs, gen.load());
    }

private:
    void postTick(int64_t due, uint64_t g)
    {
        std::weak_ptr<Node> self = selfRef;
        sim().sched.post(due, [self, g](int64_t at) {
            auto me = std::static_pointer_cast<GbtCharging>(self.lock());
            if (!me || me->gen.load() != g)
                return;
            if (me->enabled.load())
                me->tick(at);
            me->postTick(at + kTickUs, g);
        });
    }

    void send(const CANFD_MSG &f, int64_t at)
    {
        if (auto bus = busOf(*anchor))
            bus->transmit(nullptr, &f, 1, at, canNbr.load(), canDbr.load());
    }

    // Frames of a transport transfer, the first now, the rest spaced.
    void sendSpaced(const std::vector<CANFD_MSG> &frames, int64_t at, int64_t spacingUs)
    {
        if (frames.empty())
            return;
        send(frames.front(), at);
        std::weak_ptr<Node> self = selfRef;
        const uint64_t g = gen.load();
        for (size_t i = 1; i < frames.size(); ++i) {
            const CANFD_MSG f = frames[i];
            sim().sched.post(at + int64_t(i) * spacingUs, [self, g, f](int64_t when) {
                auto me = std::static_pointer_cast<GbtCharging>(self.lock());
                if (me && me->gen.load() == g && me->enabled.load())
                    me->send(f, when);
            });
        }
    }

    void single(uint8_t prio, uint32_t pgn, uint8_t sa, const uint8_t *d, int len, int64_t at)
    {
        send(j1939Frame(prio, pgn, sa == kCharger ? kBms : kCharger, sa, d, len), at);
    }

    void rtsCts(uint32_t pgn, const uint8_t *d, int len, int64_t at)
    {
        sendSpaced(j1939RtsCtsFrames(7, pgn, kBms, kCharger, d, len), at, 2000);
    }

    void bam(uint32_t pgn, const uint8_t *d, int len, int64_t at)
    {
        sendSpaced(j1939BamFrames(7, pgn, kBms, d, len), at, 50000);
    }

    // True when a period of `period` seconds, counted from `from`, begins
    // between the last tick and this one (and before `until`). Counted in
    // whole milliseconds, so that no slot is lost to rounding.
    bool due(double s, double from, double period, double until = 1e9) const
    {
        const int64_t now = std::llround(s * 1000.0), start = std::llround(from * 1000.0);
        const int64_t step = std::llround(period * 1000.0), end = std::llround(until * 1000.0);
        if (now < start || now >= end || step <= 0)
            return false;
        const int64_t slot = start + (now - start) / step * step;
        return slot > lastMs;
    }

    void tick(int64_t at)
    {
        const double total = kParameters + kCharging + kStop + kStats + kPause;
        double s = double(at - sessionStart) / 1e6;
        if (s >= total) {
            sessionStart += int64_t(total * 1e6);
            ++session;
            s -= total;
            lastMs = -1;
        }
        const bool failing = session % 3 == 2;
        const double chargeEnd = kParameters + (failing ? kFailAt + 3.0 : kCharging);
        step(s, failing, chargeEnd, at);
        lastMs = std::llround(s * 1000.0);
    }

    void step(double s, bool failing, double chargeEnd, int64_t at)
    {
        uint8_t d[64];
        // Handshake.
        if (due(s, kIdle, 0.25, kHandshake)) {
            const uint8_t chm[3] = {0x01, 0x01, 0x00}; // V1.1
            single(6, 0x2600, kCharger, chm, 3, at);
        }
        if (due(s, kIdle + 0.1, 0.25, kHandshake)) {
            put16(d, 7500); // highest charging voltage 750.0 V
            single(6, 0x2700, kBms, d, 2, at);
        }
        // Recognition.
        if (due(s, kHandshake, 0.25, kRecognition)) {
            std::memset(d, 0, 8);
            d[0] = s < kHandshake + 0.7 ? 0x00 : 0xAA;
            d[1] = 0x01; // charger number 1
            std::memcpy(d + 5, "FLZ", 3);
            single(6, 0x0100, kCharger, d, 8, at);
        }
        if (due(s, kHandshake + 0.3, 10.0, kRecognition))
            rtsCts(0x0200, brm(d), 49, at);
        // Parameters.
        if (due(s, kRecognition, 0.5, kParameters)) {
            put16(d + 0, 420);              // cell limit 4.20 V
            put16(d + 2, rawCurrent(-250)); // current limit 250 A
            put16(d + 4, 864);              // 86.4 kWh
            put16(d + 6, 6720);             // 672.0 V
            d[8] = 60 + 50;                 // 60 °C
            put16(d + 9, 300);              // SOC 30.0 %
            put16(d + 11, 5600);            // 560.0 V
            rtsCts(0x0600, d, 13, at);
        }
        if (due(s, kRecognition + 0.1, 0.5, kParameters)) {
            const std::time_t now = std::time_t(sim().clock.nowUs() / 1000000);
            std::tm tm{};
            gmtime_r(&now, &tm);
            const int year = tm.tm_year + 1900;
            const uint8_t cts[7] = {bcd(tm.tm_sec), bcd(tm.tm_min), bcd(tm.tm_hour), bcd(tm.tm_mday),
                                    bcd(tm.tm_mon + 1), bcd(year % 100), bcd(year / 100)};
            single(6, 0x0700, kCharger, cts, 7, at);
        }
        if (due(s, kRecognition + 0.2, 0.25, kParameters)) {
            put16(d + 0, 7500);
            put16(d + 2, 2000);
            put16(d + 4, rawCurrent(-250));
            put16(d + 6, rawCurrent(-1));
            single(6, 0x0800, kCharger, d, 8, at);
        }
        if (due(s, kRecognition + 1.5, 0.25, kParameters)) {
            const uint8_t bro = s < kRecognition + 2.0 ? 0x00 : 0xAA;
            single(4, 0x0900, kBms, &bro, 1, at);
        }
        if (due(s, kRecognition + 2.25, 0.25, kParameters)) {
            const uint8_t cro = s < kRecognition + 2.75 ? 0x00 : 0xAA;
            single(4, 0x0A00, kCharger, &cro, 1, at);
        }
        // Charging.
        const double c = s - kParameters; // seconds (simulated minutes) of charging
        const double soc = 30.0 + 65.0 * std::min(1.0, c / kCharging);
        const bool cv = soc >= 85.0;
        const double demandI = cv ? -150.0 * std::max(0.1, (95.0 - soc) / 10.0) : -150.0;
        const double ramp = std::min(1.0, std::max(0.0, c / 3.0));
        const double measuredI = demandI * ramp;
        const double packV = 560.0 + 0.8 * (soc - 30.0) + 0.02 * measuredI * -1.0;
        const bool lost = failing && c >= kFailAt;
        if (due(s, kParameters, 0.05, chargeEnd)) {
            put16(d + 0, 6500 + (cv ? 200 : 0));
            put16(d + 2, rawCurrent(demandI));
            d[4] = cv ? 1 : 2;
            single(6, 0x1000, kBms, d, 5, at);
        }
        if (!lost && due(s, kParameters + 0.02, 0.05, chargeEnd)) {
            put16(d + 0, (packV + 1.5) * 10.0);
            put16(d + 2, rawCurrent(measuredI));
            put16(d + 4, std::floor(c));
            d[6] = 0xFD | 0x01; // charging allowed
            d[7] = 0xFF;
            single(6, 0x1200, kCharger, d, 8, at);
        }
        if (!lost && due(s, kParameters + 0.1, 0.25, chargeEnd)) {
            put16(d + 0, packV * 10.0);
            put16(d + 2, rawCurrent(measuredI));
            const int cell = int(std::lround((3.45 + 0.002 * (soc - 30.0)) * 100.0));
            put16(d + 4, double((cell & 0x0FFF) | (1 << 12)));
            d[6] = uint8_t(std::lround(soc));
            put16(d + 7, std::max(0.0, (95.0 - soc) * 2.0));
            rtsCts(0x1100, d, 9, at);
        }
        if (!lost && due(s, kParameters + 0.15, 0.25, chargeEnd)) {
            const int hot = 35 + int(c / 10.0);
            const uint8_t bsm[7] = {17, uint8_t(hot + 50), 3, uint8_t(28 + 50), 7, 0x00, 0x10};
            single(6, 0x1300, kBms, bsm, 7, at);
        }
        if (!lost && due(s, kParameters + 0.5, 10.0, chargeEnd)) {
            for (int i = 0; i < 96; ++i) {
                const int mv = int(std::lround((3.45 + 0.002 * (soc - 30.0) + 0.001 * ((i * 7) % 11)) * 100.0));
                uint8_t cell[2];
                put16(cell, double((mv & 0x0FFF) | (((i / 48) + 1) << 12)));
                bmv[2 * i] = cell[0];
                bmv[2 * i + 1] = cell[1];
            }
            bam(0x1500, bmv, 192, at);
        }
        if (!lost && due(s, kParameters + 3.5, 10.0, chargeEnd)) {
            for (int i = 0; i < 16; ++i)
                d[i] = uint8_t(50 + 28 + (i * 3) % 10 + int(c / 10.0));
            bam(0x1600, d, 16, at);
        }
        if (!lost && due(s, kParameters + 5.5, 10.0, chargeEnd)) {
            for (int i = 0; i < 16; ++i)
                d[i] = uint8_t(i);
            bam(0x1700, d, 16, at);
        }
        // Time-outs of a failing session.
        if (failing && due(s, kParameters + kFailAt + 1.0, 0.25, chargeEnd)) {
            const uint8_t bem[4] = {0xF0, 0xF0, 0xC1, 0xFC}; // charger's status (CCS) timed out
            single(2, 0x1E00, kBms, bem, 4, at);
            const uint8_t cem[4] = {0xFC, 0xF0, 0xC1, 0xFC}; // battery status (BCS) timed out
            single(2, 0x1F00, kCharger, cem, 4, at);
        }
        // Stop.
        if (due(s, chargeEnd, 0.01, chargeEnd + kStop)) {
            const uint8_t bst[4] = {uint8_t(failing ? 0x40 : 0x01), 0x00, 0x00, 0x00};
            single(4, 0x1900, kBms, bst, 4, at);
        }
        if (due(s, chargeEnd + 0.1, 0.01, chargeEnd + kStop)) {
            const uint8_t cst[4] = {uint8_t(failing ? 0x10 : 0x40), 0x00, 0x00, 0x00};
            single(4, 0x1A00, kCharger, cst, 4, at);
        }
        // Statistics.
        const double end = chargeEnd + kStop;
        if (due(s, end, 0.25, end + kStats)) {
            const double finalSoc = failing ? 30.0 + 65.0 * kFailAt / kCharging : 95.0;
            d[0] = uint8_t(std::lround(finalSoc));
            put16(d + 1, 352);
            put16(d + 3, 365);
            d[5] = 28 + 50;
            d[6] = 41 + 50;
            single(6, 0x1C00, kBms, d, 7, at);
        }
        if (due(s, end + 0.1, 0.25, end + kStats)) {
            const double minutes = failing ? kFailAt : kCharging;
            put16(d + 0, minutes);
            put16(d + 2, minutes * 5.6); // 0.1 kWh per bit
            d[4] = 0x01;
            d[5] = d[6] = d[7] = 0x00;
            single(6, 0x1D00, kCharger, d, 8, at);
        }
    }

    static uint8_t *brm(uint8_t *d)
    {
        std::memset(d, 0xFF, 49);
        d[0] = 0x01; // V1.1
        d[1] = 0x01;
        d[2] = 0x00;
        d[3] = 3;    // lithium iron phosphate
        put16(d + 4, 1500);
        put16(d + 6, 5760);
        std::memcpy(d + 8, "FLZR", 4);
        d[12] = 0x45;
        d[13] = 0x23;
        d[14] = 0x01;
        d[15] = 0x00;
        d[16] = 2024 - 1985;
        d[17] = 5;
        d[18] = 20;
        d[19] = 123;
        d[20] = 0;
        d[21] = 0;
        d[22] = 1; // owned by the vehicle
        std::memcpy(d + 24, "TESTVIN0123456789", 17);
        d[41] = 3;
        d[42] = 15;
        d[43] = 6;
        d[44] = 0x07;
        d[45] = 0xE8; // 2024
        return d;
    }

    std::shared_ptr<CanChannel> anchor;
    int64_t sessionStart = 0;
    int session = 0;
    int64_t lastMs = -1; // session time of the last tick
    uint8_t bmv[192] = {};
};

} // namespace

std::shared_ptr<Node> makeGbtCharging(std::shared_ptr<CanChannel> anchor)
{
    auto n = std::make_shared<GbtCharging>(std::move(anchor));
    n->selfRef = n;
    return n;
}

} // namespace detail
} // namespace podsim
