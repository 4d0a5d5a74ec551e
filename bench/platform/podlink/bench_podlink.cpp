// Record path of the simulated adapter library: how fast frames leave it
// through CANFD_GetMsg in batches of 5000, the size the receive thread uses.
#include "benchgoal.h"
#include "podlink.h"
#include "podlink_sim.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// The same handle goes to the podsim calls as uint32_t and to the library calls as int, hence the
// casts throughout.
const uint32_t kDev = 0x53000101;
const int kBatch = 5000;

// Each benchmark calls this first. Google Benchmark may enter a benchmark function several times
// while it settles the iteration count, so the reset keeps frames queued by an earlier call out of
// the next one's totals.
void setUp()
{
    podsim::reset();
    podsim::DeviceSetup s;
    s.handle = kDev;
    // 65536 leaves room above the generator's ceiling: it injects 500 only while at most 40000 are
    // queued, so it stops at 40500 or below.
    s.rxQueue = 1 << 16;
    podsim::createDevice(s);
    DEV_OpenUsb(int(kDev));
    CANFD_INIT_CONFIG cfg;
    std::memset(&cfg, 0, sizeof cfg);
    CANFD_CalcBaudRate(int(kDev), &cfg, 500000, 2000000);
    for (uint8_t ch = 0; ch < 2; ++ch) {
        CANFD_InitChannel(int(kDev), ch, &cfg);
        CANFD_StartReceive(int(kDev), ch);
    }
    podsim::setLogEmptyReads(false);
}

std::vector<CANFD_MSG> frames(int n)
{
    std::vector<CANFD_MSG> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        std::memset(&v[size_t(i)], 0, sizeof(CANFD_MSG));
        // The IDs cycle through 0x100 to 0x13F, so frame 64 has 0x100 again; Data[0] wraps
        // separately, after 256 frames.
        v[size_t(i)].ID = 0x100 + uint32_t(i % 64);
        v[size_t(i)].DLC = 64;
        v[size_t(i)].Flags = 0x05;
        v[size_t(i)].Data[0] = uint8_t(i);
    }
    return v;
}

// Read side alone: the queue is refilled outside the timed region.
void BM_CanFdGetMsg_Prefilled(benchmark::State &state)
{
    setUp();
    const auto src = frames(kBatch);
    std::vector<CANFD_MSG> buf(kBatch);
    int64_t total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        podsim::injectCanFd(kDev, 1, src.data(), kBatch);
        state.ResumeTiming();
        int n = CANFD_GetMsg(int(kDev), 1, buf.data(), kBatch);
        benchmark::DoNotOptimize(buf.data());
        total += n;
    }
    state.SetItemsProcessed(total);
}
BENCHMARK(BM_CanFdGetMsg_Prefilled)->Unit(benchmark::kMicrosecond);

// Generator thread injecting batches of 500 while the reader takes 5000 at a time.
void BM_CanFdGetMsg_WithGenerator(benchmark::State &state)
{
    setUp();
    const auto src = frames(500);
    std::atomic<bool> run{true};
    std::thread gen([&] {
        // Relaxed order is enough because the flag publishes no other data; the join does the
        // synchronising.
        while (run.load(std::memory_order_relaxed)) {
            if (podsim::channelState(podsim::BusKind::Can, kDev, 1).queued > 40000) {
                std::this_thread::yield();
                continue;
            }
            podsim::injectCanFd(kDev, 1, src.data(), 500);
        }
    });
    std::vector<CANFD_MSG> buf(kBatch);
    int64_t total = 0;
    // The generator running before the reader is measured.
    BenchGoal::await([] { return podsim::channelState(podsim::BusKind::Can, kDev, 1).queued > 0; }, 5000,
                     "the generator's first frames");
    for (auto _ : state) {
        int n = CANFD_GetMsg(int(kDev), 1, buf.data(), kBatch);
        benchmark::DoNotOptimize(buf.data());
        // The reader polls without waiting, so a read may bring nothing; only positive results
        // count as frames.
        if (n > 0)
            total += n;
    }
    // The thread uses run and src by reference, so it must end before they go out of scope;
    // destroying a joinable std::thread would also terminate the program.
    run.store(false);
    gen.join();
    state.SetItemsProcessed(total);
    BenchGoal::check(state, total > 0, "the reader got no frame from the generator");
}
// Real time is the base for the rate because the generator's work happens on another thread,
// outside the CPU time of the measuring one.
BENCHMARK(BM_CanFdGetMsg_WithGenerator)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The whole path: CANFD_SendMsg on one end of the bus, CANFD_GetMsg on the other.
void BM_CanFdSendToGetMsg(benchmark::State &state)
{
    setUp();
    const auto src = frames(kBatch);
    std::vector<CANFD_MSG> buf(kBatch);
    int64_t total = 0;
    for (auto _ : state) {
        CANFD_SendMsg(int(kDev), 0, src.data(), kBatch);
        total += CANFD_GetMsg(int(kDev), 1, buf.data(), kBatch);
        // Left unread, 5000 echoes per iteration would exceed 65536 in the 14th. This drain is
        // part of the timed work, but its frames are not added to total.
        CANFD_GetMsg(int(kDev), 0, buf.data(), kBatch); // the echoes
        benchmark::DoNotOptimize(buf.data());
    }
    state.SetItemsProcessed(total);
    BenchGoal::check(state, total == int64_t(state.iterations()) * kBatch, "%lld frames heard of %lld sent",
                     static_cast<long long>(total), static_cast<long long>(state.iterations()) * kBatch);
}
BENCHMARK(BM_CanFdSendToGetMsg)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return BenchGoal::run(argc, argv);
}
