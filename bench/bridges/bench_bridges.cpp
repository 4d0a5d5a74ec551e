// Relays between CAN1 and CAN2 on the simulated adapter at full load:
// 100 000 back-to-back frames on CAN1 (500 kbit/s on both sides), every
// one must reach CAN2 once; latency from the source frame's end on CAN1 to
// the relayed frame's end on CAN2 (both channels of the peer adapter start
// together, so their µs stamps share a time base). Counters: frames in and
// out, p50/p99/max latency in µs. Virtual clock: the figures are the
// simulated adapter's, independent of the host's load.
//
//   bench_bridges --benchmark_filter=...
//   Relay/fixed      the adapter's fixed relay CAN1->CAN2 (0x01)
//   Relay/image      the stored relay image (0x88), an ID-changing rule
//   Relay/software   ThreadCANRelay's passes, 1 ms apart

#include "benchgoal.h"
#include "bridgeimages.h"
#include "offlinestore.h"
#include "podlink.h"
#include "podlink_sim.h"
#include "threadcanrelay.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

const uint32_t kDev = 0x43000103;
const uint32_t kPeer = 0x43000104;
constexpr int kFrames = 100000;

void open(uint32_t h)
{
    podsim::DeviceSetup s;
    s.handle = h;
    s.product = "PODLCANB";
    s.canfd = 0;
    s.wirePairs = false;
    s.rxQueue = 65536;
    podsim::createDevice(s);
    DEV_OpenUsb(int(h));
    for (int ch = 0; ch < 2; ++ch) {
        CAN_INIT_CONFIG c = {};
        CAN_CalcBaudRate(int(h), &c, 500000);
        CAN_InitChannel(int(h), uint8_t(ch), &c);
        CAN_StartReceive(int(h), uint8_t(ch));
    }
}

uint64_t stamp(const CAN_MSG &m)
{
    return uint64_t(m.TimeStamp) | (uint64_t(m.TimeStampHigh) << 32);
}

enum Mode { Fixed, Image, Software };

void run(benchmark::State &state, Mode mode)
{
    for (auto _ : state) {
        state.PauseTiming();
        podsim::reset();
        podsim::useVirtualClock(true);
        open(kDev);
        open(kPeer);
        podsim::connect(podsim::BusKind::Can, kDev, 0, kPeer, 0);
        podsim::connect(podsim::BusKind::Can, kDev, 1, kPeer, 1);
        CAN_RELAY_DATA rule = {};
        rule.CAN1.ID = 0x100;
        rule.CAN2.ID = 0x200;
        rule.DataType = 0;
        std::unique_ptr<ThreadCANRelay> thread;
        if (mode == Fixed) {
            CAN_SetRelay(int(kDev), 0x01);
        } else if (mode == Image) {
            UserFlash::write(int(kDev), OfflineStore::job(BridgeImage::buildRelay({}, {rule}), OfflineStore::relay()));
            CAN_SetRelay(int(kDev), 0x88);
        } else {
            DEV_STATE d;
            d.DevHandle = int(kDev);
            d.CANChannelNum = 2;
            thread = std::make_unique<ThreadCANRelay>(d, QList<CAN_RELAY_DATA>{rule});
        }
        state.ResumeTiming();

        std::vector<uint64_t> sentAt(kFrames, 0), gotAt(kFrames, 0);
        std::vector<int> seen(kFrames, 0);
        std::vector<CAN_MSG> buf(4096);
        int sent = 0, received = 0, dup = 0;
        auto drain = [&] {
            int n;
            while ((n = CAN_GetMsgWithSize(int(kPeer), 0, buf.data(), int(buf.size()))) > 0)
                for (int i = 0; i < n; ++i)
                    if (buf[i].Flags & 0x80) {
                        uint32_t k;
                        std::memcpy(&k, buf[i].Data, 4);
                        if (k < uint32_t(kFrames))
                            sentAt[k] = stamp(buf[i]);
                    }
            while ((n = CAN_GetMsgWithSize(int(kPeer), 1, buf.data(), int(buf.size()))) > 0)
                for (int i = 0; i < n; ++i) {
                    uint32_t k;
                    std::memcpy(&k, buf[i].Data, 4);
                    if (k >= uint32_t(kFrames))
                        continue;
                    if (seen[k]++)
                        ++dup;
                    gotAt[k] = stamp(buf[i]);
                    ++received;
                }
        };
        CAN_MSG f[50] = {};
        while (sent < kFrames) {
            const int n = std::min(50, kFrames - sent);
            for (int i = 0; i < n; ++i) {
                f[i].ID = 0x100;
                f[i].DataLen = 8;
                const uint32_t k = uint32_t(sent + i);
                std::memcpy(f[i].Data, &k, 4);
            }
            sent += CAN_SendMsg(int(kPeer), 0, f, uint32_t(n)); // back to back: the bus is never idle
            for (int t = 0; t < 11; ++t) { // 50 frames of 8 bytes take about 11.5 ms at 500 kbit/s: the next batch queues behind
                podsim::advanceMs(1);
                if (thread)
                    thread->pass();
            }
            drain();
        }
        for (int t = 0; t < 1000; ++t) { // the backlog of the last batches
            podsim::advanceMs(1);
            if (thread)
                thread->pass();
        }
        drain();
        state.PauseTiming();
        std::vector<double> lat;
        lat.reserve(kFrames);
        for (int k = 0; k < kFrames; ++k)
            if (seen[k] && gotAt[k] >= sentAt[k])
                lat.push_back(double(gotAt[k] - sentAt[k]));
        std::sort(lat.begin(), lat.end());
        auto pct = [&](double p) { return lat.empty() ? -1.0 : lat[size_t(p * double(lat.size() - 1))]; };
        state.counters["sent"] = sent;
        state.counters["relayed"] = received;
        state.counters["duplicates"] = dup;
        state.counters["p50_us"] = pct(0.50);
        state.counters["p99_us"] = pct(0.99);
        state.counters["max_us"] = lat.empty() ? -1 : lat.back();
        BenchGoal::check(state, received == sent && dup == 0 && sent == kFrames,
                         "%d frames relayed of %d sent (%d asked for), %d duplicates", int(received), int(sent), kFrames,
                         int(dup));
        thread.reset();
        podsim::reset();
        state.ResumeTiming();
    }
}

void BM_RelayFixed(benchmark::State &s) { run(s, Fixed); }
void BM_RelayImage(benchmark::State &s) { run(s, Image); }
void BM_RelaySoftware(benchmark::State &s) { run(s, Software); }

} // namespace

BENCHMARK(BM_RelayFixed)->Name("Relay/fixed")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RelayImage)->Name("Relay/image")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RelaySoftware)->Name("Relay/software")->Iterations(1)->Unit(benchmark::kMillisecond);
int main(int argc, char **argv)
{
    return BenchGoal::run(argc, argv);
}
