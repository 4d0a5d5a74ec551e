// The LIN send engines against the simulated adapter on the real clock, on a
// 19200 bit/s bus for 10 s each:
//  - the list send thread (plain planner, batches of 64 items) and the frame
//    send thread (batches of 32 frames), with 10 ms slots and with frames
//    back to back (delay 0: each slot is the frame's own bus time);
//  - the hardware schedule the adapter repeats itself.
// Figures: frames on the bus, the gap between a slot's end and the next
// frame's start as the simulator's schedule log records them (µs; 50th and
// 99th percentile over every frame, and the largest, also only over the
// batch boundaries where the host hands the next batch over), and the
// process's CPU time per second of sending (simulator included).
// Plus micro benchmarks of the planner and the read-back attribution.
// Goals: with 10 ms slots at least 99 frames/s; back to back, at least 98 %
// of the frames the hardware schedule puts on the bus in the same run; gaps
// at most 1 ms at the 99th percentile and under one 10 ms slot at a batch
// boundary (the host hands the next batch over in time); at most
// 5 % of a core.
#include "benchgoal.h"
#include "benchcpu.h"
#include "devstate.h"
#include "linlistplanner.h"
#include "linmsginfo.h"
#include "linrecord.h"
#include "linsendcore.h"
#include "podlink.h"
#include "podlink_sim.h"
#include "threadsendlindata.h"
#include "threadsendlinlistdata.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace {

const uint32_t kDev = 0x53000101;
constexpr int kRunSeconds = 10;

DEV_STATE setUp()
{
    podsim::reset();
    podsim::DeviceSetup s;
    s.handle = kDev;
    s.linChannels = 2;
    s.rxQueue = 1 << 16;
    podsim::createDevice(s);
    DEV_OpenUsb(int(kDev));
    DEV_STATE d;
    d.DevHandle = int(kDev);
    d.ModelName = QString::fromStdString(podsim::modelName(kDev));
    d.LINChannelNum = 2;
    for (uint8_t ch = 0; ch < 2; ++ch) {
        d.LINConfig[ch] = LIN_CONFIG{19200, uint8_t(ch == 0), 1, 13};
        LIN_EX_Init(d.DevHandle, ch, 19200, ch == 0);
        d.LINStartTime[ch] = LIN_EX_ReadStartTime(d.DevHandle, ch);
        d.LINChStarted[ch] = 1;
        d.LINChBusType[ch] = BUS_LIN;
    }
    podsim::setLogEmptyReads(false);
    return d;
}

LIN_MSG_INFO entry(uint8_t id, uint32_t delayMs)
{
    LIN_MSG_INFO e;
    std::memset(&e, 0, sizeof e);
    e.Msg.MsgType = 1;
    e.Msg.CheckType = 1;
    e.Msg.PID = id;
    e.Msg.DataLen = 8;
    e.Msg.Timestamp = delayMs;
    e.Msg.TimestampHigh = 13;
    e.SendCount = 1;
    return e;
}

double percentile(std::vector<int64_t> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return double(v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))]);
}

// Gaps between a slot's end and the next frame's start, the slot being the
// larger of `slotUs` (the slot the list asks for) and the frame's bus time;
// a new batch begins every `batch` frames.
void report(benchmark::State &state, const char *name, const std::vector<podsim::LinWireFrame> &log, int batch,
            int64_t slotUs, double cpu, double seconds)
{
    std::vector<int64_t> gaps, edges;
    for (size_t i = 1; i < log.size(); ++i) {
        const podsim::LinWireFrame &prev = log[i - 1];
        const int64_t slotEnd = prev.startUs + std::max(slotUs, prev.endUs - prev.startUs);
        const int64_t g = std::max<int64_t>(0, log[i].startUs - slotEnd);
        gaps.push_back(g);
        if (batch > 0 && i % size_t(batch) == 0)
            edges.push_back(g);
    }
    state.counters["frames_per_s"] = double(log.size()) / seconds;
    state.counters["gap_p50_us"] = percentile(gaps, 0.5);
    state.counters["gap_p99_us"] = percentile(gaps, 0.99);
    state.counters["gap_max_us"] = gaps.empty() ? 0 : double(*std::max_element(gaps.begin(), gaps.end()));
    state.counters["batch_gap_p99_us"] = percentile(edges, 0.99);
    state.counters["batch_gap_max_us"] = edges.empty() ? 0 : double(*std::max_element(edges.begin(), edges.end()));
    state.counters["batches"] = double(edges.size());
    state.counters["cpu_percent"] = 100.0 * cpu / seconds;
    BenchGoal::check(state, log.size() > 1, "%zu frames on the bus in %.1f s", log.size(), seconds);
    const double rate = double(log.size()) / seconds;
    BenchGoal::figure(name, rate);
    if (slotUs >= 10000)
        BenchGoal::atLeast(state, "frames_per_s with 10 ms slots", rate, 99);
    BenchGoal::atMost(state, "gap_p99_us", percentile(gaps, 0.99), 1000);
    BenchGoal::atMost(state, "batch_gap_max_us", edges.empty() ? 0 : double(*std::max_element(edges.begin(), edges.end())),
                      10000);
    BenchGoal::atMost(state, "cpu_percent", 100.0 * cpu / seconds, 5);
}

// 65 entries keep the list off the hardware schedule: the plain planner
// hands batches of 64 items to the adapter.
void ListSend(benchmark::State &state)
{
    const uint32_t delay = uint32_t(state.range(0));
    for (auto _ : state) {
        const DEV_STATE d = setUp();
        QList<LIN_MSG_INFO> list;
        for (int i = 0; i < 65; ++i)
            list << entry(uint8_t(i & 0x3F), delay);
        ThreadSendLINListData t(d, 0, d.LINConfig[0], list, -1);
        const double cpu0 = cpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        t.startSend();
        std::this_thread::sleep_for(std::chrono::seconds(kRunSeconds));
        t.stopSend();
        BenchGoal::check(state, t.wait(10000), "the sender did not end within 10 s of its stop");
        const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        report(state, delay ? "ListSend/10" : "ListSend/0", podsim::linScheduleLog(kDev, 0), 64, int64_t(delay) * 1000,
               cpuSeconds() - cpu0, secs);
    }
}
BENCHMARK(ListSend)->Arg(10)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void FrameSend(benchmark::State &state)
{
    const uint32_t period = uint32_t(state.range(0));
    for (auto _ : state) {
        const DEV_STATE d = setUp();
        LIN_SEND_MSG_INFO r;
        r.SendTimes = -1;
        r.SendMsgNum = 1000;
        r.Msg.MsgType = 1;
        r.Msg.CheckType = 1;
        r.Msg.PID = 0x12;
        r.Msg.DataLen = 8;
        r.Msg.Timestamp = period;
        ThreadSendLINData t(d, 0, d.LINConfig[0], r);
        const double cpu0 = cpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        t.start();
        std::this_thread::sleep_for(std::chrono::seconds(kRunSeconds));
        t.stopSend();
        BenchGoal::check(state, t.wait(10000), "the sender did not end within 10 s of its stop");
        const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const int64_t slot = int64_t(LinSend::slotTimeMs(r.Msg, d.LINConfig[0])) * 1000;
        report(state, period >= 10 ? "FrameSend/10" : "FrameSend/1", podsim::linScheduleLog(kDev, 0),
               ThreadSendLINData::kBatchFrames, slot, cpuSeconds() - cpu0, secs);
    }
}
BENCHMARK(FrameSend)->Arg(10)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void HardwareSchedule(benchmark::State &state)
{
    for (auto _ : state) {
        const DEV_STATE d = setUp();
        QList<LIN_MSG_INFO> list;
        for (int i = 0; i < 8; ++i)
            list << entry(uint8_t(i), 0);
        ThreadSendLINListData t(d, 0, d.LINConfig[0], list, -1);
        const double cpu0 = cpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        t.startSend();
        std::this_thread::sleep_for(std::chrono::seconds(kRunSeconds));
        t.stopSend();
        BenchGoal::check(state, t.wait(10000), "the sender did not end within 10 s of its stop");
        const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        report(state, "HardwareSchedule", podsim::linScheduleLog(kDev, 0), 0, 0, cpuSeconds() - cpu0, secs);
    }
}
BENCHMARK(HardwareSchedule)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Planning a cyclic list of 1000 entries into batches (no adapter).
void PlanList(benchmark::State &state)
{
    QList<LIN_MSG_INFO> list;
    for (int i = 0; i < 1000; ++i)
        list << entry(uint8_t(i & 0x3F), 10);
    int batches = 0;
    LinListPlan::Hooks h;
    h.entryAt = [&](int pos, LIN_MSG_INFO *e) {
        if (pos >= list.size())
            return false;
        *e = list.at(pos);
        return true;
    };
    h.writeBack = [](int, const LIN_MSG_INFO &) {};
    h.running = [] { return true; };
    h.sendTimes = [] { return 1; };
    h.limitMs = [] { return LinListPlan::kNoLimit; };
    h.elapsedMs = [] { return uint64_t(0); };
    h.sendBatch = [&](const LIN_EX_MSG *, int) { ++batches; };
    h.idle = [] {};
    for (auto _ : state) {
        LinListPlan::Planner p(h, 19200, nullptr, nullptr);
        benchmark::DoNotOptimize(p.plain());
    }
    state.SetItemsProcessed(state.iterations() * list.size());
}
BENCHMARK(PlanList);

// Attributing a read of 64 frames to a batch of 64 items.
void Attribute(benchmark::State &state)
{
    LIN_EX_MSG items[64];
    LIN_EX_MSG frames[64];
    for (int i = 0; i < 64; ++i) {
        items[i] = entry(uint8_t(i), 10).Msg;
        frames[i] = items[i];
        frames[i].PID = LinRecord::pidOf(uint8_t(i));
    }
    QList<LIN_EX_MSG> kept;
    for (auto _ : state) {
        kept.clear();
        LIN_EX_MSG copy[64];
        std::memcpy(copy, frames, sizeof copy);
        benchmark::DoNotOptimize(LinSend::attribute(copy, 64, items, 64, 0, &kept));
    }
    state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(Attribute);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    BenchGoal::atLeastFactorAtEnd("ListSend/0", "HardwareSchedule", 0.98);
    BenchGoal::atLeastFactorAtEnd("FrameSend/1", "HardwareSchedule", 0.98);
    return BenchGoal::run(argc, argv);
}
