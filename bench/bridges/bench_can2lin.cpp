// CAN-to-LIN conversion at full CAN load on the simulated adapter: 100 000
// back-to-back CAN frames (500 kbit/s, the bus never idle) matching a rule "CAN 0x100 -> LIN
// master write 0x10, received data, at most every 10 ms"; a LIN frame of
// eight bytes takes about 6 ms at 19 200 bit/s, so every due conversion can
// be made. Counters: CAN frames sent, conversions due (the period replayed
// over the frames' end times), LIN frames converted, p50/p99/max latency in
// µs from the CAN frame's end to the LIN frame's first bit. Virtual clock:
// the figures are the simulated adapter's, independent of the host's load.
//
//   bench_can2lin --benchmark_filter=...
//   Can2Lin/adapter  the stored image run by a charger-powered adapter
//   Can2Lin/online   ThreadCAN2LIN's passes (1 ms apart, 10 ms ticks)

#include "benchgoal.h"
#include "bridgeimages.h"
#include "podlink.h"
#include "podlink_sim.h"
#include "podlink_sim_autorun.h"
#include "threadcan2lin.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace {

const uint32_t kDev = 0x53000501;  // converts
const uint32_t kPeer = 0x53000502; // sends the CAN load
constexpr int kFrames = 100000;
constexpr uint32_t kPeriodMs = 10;

void create(uint32_t h)
{
    podsim::DeviceSetup s;
    s.handle = h;
    s.product = "PODLCANF";
    s.wirePairs = false;
    s.rxQueue = 65536;
    podsim::createDevice(s);
}

void startCan(uint32_t h, int ch)
{
    CANFD_INIT_CONFIG c = {};
    CANFD_CalcBaudRate(int(h), &c, 500000, 2000000);
    CANFD_InitChannel(int(h), uint8_t(ch), &c);
    CANFD_StartReceive(int(h), uint8_t(ch));
}

OFFLINE_CAN_CONFIG entry500k()
{
    OFFLINE_CAN_CONFIG e = {};
    e.NBT_BRP = 5;
    e.NBT_SEG1 = 13;
    e.NBT_SEG2 = 2;
    e.DBT_BRP = 1;
    e.DBT_SEG1 = 15;
    e.DBT_SEG2 = 4;
    e.Enable = 1;
    return e;
}

void run(benchmark::State &state, bool adapter)
{
    for (auto _ : state) {
        state.PauseTiming();
        podsim::reset();
        podsim::useVirtualClock(true);
        create(kDev);
        create(kPeer);
        podsim::connect(podsim::BusKind::Can, kDev, 0, kPeer, 0);
        podsim::addNode("linResponder", kDev, 0, "responder");
        CAN2LIN_HEAD head = {};
        head.CANConfig[0] = entry500k();
        head.LINConfig[0] = {19200, 1, 1, 0};
        CAN2LIN_DATA rule = {};
        rule.Mode = 0;
        rule.PeriodMs = kPeriodMs;
        rule.CANID = 0x100;
        rule.PID = BridgeImage::linPid(0x10);
        rule.LINFlags = 1 | 8;
        std::unique_ptr<ThreadCAN2LIN> thread;
        DEV_OpenUsb(int(kDev));
        if (adapter) {
            const QByteArray img = BridgeImage::buildCan2Lin(head, {rule});
            DEV_EraseDefaultUserData(int(kDev));
            DEV_WriteUserData(int(kDev), 0, reinterpret_cast<const uint8_t *>(img.constData()), uint32_t(img.size()));
            DEV_CloseUsb(int(kDev));
            podsim::setChargerPower(kDev, true);
        } else {
            startCan(kDev, 0);
            LIN_EX_Init(int(kDev), 0, 19200, 1);
            DEV_STATE d;
            d.DevHandle = int(kDev);
            d.CANFDSupport = 1;
            d.CANChannelNum = 2;
            d.LINChannelNum = 2;
            d.LINConfig[0].Baudrate = 19200;
            d.LINConfig[0].MasterMode = 1;
            thread = std::make_unique<ThreadCAN2LIN>(d, d, 0, 0, head, QList<CAN2LIN_DATA>{rule});
        }
        DEV_OpenUsb(int(kPeer));
        startCan(kPeer, 0);
        const int64_t peerStartUs = CANFD_ReadStartTime(int(kPeer), 0) * 1000;
        state.ResumeTiming();

        std::vector<int64_t> canEnd(kFrames, -1);
        std::vector<CANFD_MSG> buf(4096);
        int sent = 0;
        int64_t lastEnd = 0;
        auto drain = [&] {
            int n;
            while ((n = CANFD_GetMsg(int(kPeer), 0, buf.data(), int(buf.size()))) > 0)
                for (int i = 0; i < n; ++i)
                    if (buf[i].Flags & 0x80) {
                        uint32_t k;
                        std::memcpy(&k, buf[i].Data, 4);
                        if (k < uint32_t(kFrames)) {
                            canEnd[k] = peerStartUs + int64_t(buf[i].TimeStamp | uint64_t(buf[i].TimeStampHigh) << 32);
                            lastEnd = std::max(lastEnd, canEnd[k]);
                        }
                    }
        };
        // The CAN side in steps of 100 µs: a frame is queued whenever the bus
        // would fall idle within the step, so it never does (100 % load)
        // while frames are seen only about one frame time ahead.
        std::vector<int64_t> passes; // times of the online passes
        int64_t steps = 0;
        auto step = [&] {
            podsim::advanceUs(100);
            if (++steps % 10 == 0 && thread) {
                thread->pass();
                passes.push_back(podsim::nowUs());
                if (steps % 100 == 0)
                    thread->tick();
            }
        };
        CANFD_MSG f = {};
        f.ID = 0x100;
        f.DLC = 8;
        while (sent < kFrames) {
            while (sent < kFrames && lastEnd < podsim::nowUs() + 100) {
                const uint32_t k = uint32_t(sent);
                std::memcpy(f.Data, &k, 4);
                if (CANFD_SendMsg(int(kPeer), 0, &f, 1) != 1)
                    break;
                ++sent;
                drain();
            }
            step();
        }
        for (int t = 0; t < 10000; ++t)
            step();
        drain();
        state.PauseTiming();
        // Conversions due. The adapter: the period replayed over the CAN
        // frames' ends. The program: its passes, 1 ms apart, each converting
        // the first new frame when the rule's countdown (the period, lowered
        // by 10 every 10 ms) has run out.
        int due = 0;
        if (adapter) {
            int64_t last = -1;
            for (int64_t t : canEnd)
                if (t >= 0 && (last < 0 || t - last >= int64_t(kPeriodMs) * 1000)) {
                    ++due;
                    last = t;
                }
        } else {
            std::vector<int64_t> ends(canEnd);
            std::sort(ends.begin(), ends.end());
            size_t next = 0;
            int countdown = 0;
            for (size_t i = 0; i < passes.size(); ++i) {
                bool fresh = false;
                while (next < ends.size() && ends[next] <= passes[i]) {
                    fresh = fresh || ends[next] >= 0;
                    ++next;
                }
                if (fresh && countdown <= 9) {
                    ++due;
                    countdown = int(kPeriodMs);
                }
                if ((i + 1) % 10 == 0)
                    countdown = std::max(0, countdown - 10);
            }
        }
        // The LIN writes, paired with their bus-log entries by order.
        const auto heard = podsim::linResponderHeard("responder");
        std::vector<int64_t> starts;
        for (const podsim::LinWireFrame &w : podsim::linBusLog(kDev, 0))
            if ((w.pid & 0x3F) == 0x10)
                starts.push_back(w.startUs);
        std::vector<double> lat;
        int converted = 0;
        for (size_t i = 0; i < heard.size() && i < starts.size(); ++i) {
            if (heard[i].id != 0x10 || heard[i].data.size() < 4)
                continue;
            ++converted;
            uint32_t k;
            std::memcpy(&k, heard[i].data.data(), 4);
            if (k < uint32_t(kFrames) && canEnd[k] >= 0)
                lat.push_back(double(starts[i] - canEnd[k]));
        }
        std::sort(lat.begin(), lat.end());
        auto pct = [&](double p) { return lat.empty() ? -1.0 : lat[size_t(p * double(lat.size() - 1))]; };
        state.counters["sent"] = sent;
        state.counters["due"] = due;
        state.counters["converted"] = converted;
        state.counters["p50_us"] = pct(0.50);
        state.counters["p99_us"] = pct(0.99);
        state.counters["max_us"] = lat.empty() ? -1 : lat.back();
        BenchGoal::check(state, due > 0 && converted == due && !lat.empty(), "%d conversions of %d due", converted,
                         due);
        thread.reset();
        podsim::reset();
        state.ResumeTiming();
    }
}

void BM_Can2LinAdapter(benchmark::State &s) { run(s, true); }
void BM_Can2LinOnline(benchmark::State &s) { run(s, false); }

} // namespace

BENCHMARK(BM_Can2LinAdapter)->Name("Can2Lin/adapter")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Can2LinOnline)->Name("Can2Lin/online")->Iterations(1)->Unit(benchmark::kMillisecond);
int main(int argc, char **argv)
{
    return BenchGoal::run(argc, argv);
}
