// The CAN send engine against the simulated adapter on the real clock:
//  - as fast as possible: CAN FD frames with period 0, as one record of
//    1000 frames and as a list of 1000 one-frame records; every frame is
//    accounted for (sent = echoed to the sender = heard by the partner);
//  - periodic: 100 records every 10 ms in parallel for 10 s: the process's
//    CPU time and the period error of the rows measured on the partner's
//    receive time stamps, the first period of every row apart.
// Goals: as fast as possible, at least 200,000 frames/s, every frame
// accounted for; periodic, at least 9,500 frames/s (100 rows every 10 ms),
// the period error at most 1 ms at the 99th percentile, the first period's
// at most 1 ms (the first send must not stall the list), at most 10 % of a
// core.
#include "benchcpu.h"
#include "benchgoal.h"
#include "cansendmsg.h"
#include "benchdevice.h"
#include "devstate.h"
#include "podlink.h"
#include "podlink_sim.h"
#include "threadsendcanlistdata.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <thread>
#include <vector>

namespace {

// The handle ties the parts together: setUp opens it, the sender works on its channel 0, and the
// simulator's counters and the partner's frames are read from its channel 1.
const uint32_t kDev = 0x53000101;

// Called at the top of each pass. The accounting compares the channel counters with the frames of
// a single pass, so it relies on them starting from zero here.
DEV_STATE setUp(podsim::EchoMode echo)
{
    return benchDevice(kDev, echo);
}

// Builds one row of the send list. A run sends rows x frames x passes: 1 x 1000 x 200 or 1000 x 1
// x 200, both 200,000.
CAN_SEND_MSG record(const DEV_STATE &d, uint32_t id, int periodMs, int64_t frames)
{
    CAN_SEND_MSG r;
    r.DevTypeStr = d.ModelName;
    r.Selected = 1;
    r.SendTimes = 1;
    r.SendMsgNum = frames;
    r.CANFDMsg.ID = id;
    r.CANFDMsg.DLC = 64;
    r.CANFDMsg.Flags = 0x05;
    // In a row to send, this field carries the period in milliseconds, 0 meaning no pacing; in a
    // received frame it holds the low half of the time stamp.
    r.CANFDMsg.TimeStamp = uint32_t(periodMs);
    return r;
}

void runFastest(benchmark::State &state, bool oneRecord)
{
    const int passes = 200; // 200 000 frames
    for (auto _ : state) {
        state.PauseTiming();
        const DEV_STATE d = setUp(podsim::EchoMode::Always);
        QList<CAN_SEND_MSG> list;
        if (oneRecord) {
            list << record(d, 0x100, 0, 1000);
        } else {
            // The identifiers run from 0x100 to 0x4E7, so they stay distinct and fit the 11 bits
            // of a standard frame.
            for (int i = 0; i < 1000; ++i)
                list << record(d, uint32_t(0x100 + i), 0, 1);
        }
        // Declared before the engine, because the slot writes to it by reference. It stays 0 if
        // the end signal never comes, and the accounting check then fails.
        int sent = 0;
        ThreadSendCANListData engine(d, 0, list, passes);
        // The direct connection runs the slot in the emitting thread. This thread blocks in wait()
        // without an event loop, so a queued call would not arrive before the count is read.
        QObject::connect(&engine, &ThreadSendCANListData::dataSendEnd, &engine, [&](int n, int) { sent = n; },
                         Qt::DirectConnection);
        state.ResumeTiming();
        // The rate uses its own clock around start and wait, so neither the setup nor the cost of
        // pausing the benchmark timer enters it.
        const auto t0 = std::chrono::steady_clock::now();
        engine.startSend();
        const bool ended = engine.wait(120000);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        BenchGoal::check(state, ended, "the run did not end within 120 s");
        const auto tx = podsim::channelState(podsim::BusKind::Can, kDev, 0);
        const auto rx = podsim::channelState(podsim::BusKind::Can, kDev, 1);
        // Counters are overwritten by each pass, so the report shows the last one, while the goals
        // are checked in every pass.
        state.counters["frames_per_s"] = double(sent) / s;
        BenchGoal::atLeast(state, "frames_per_s as fast as possible", double(sent) / s, 200000);
        state.counters["sent"] = sent;
        state.counters["echoed"] = double(tx.echoed);
        state.counters["heard_by_partner"] = double(rx.heard);
        // All four numbers must be 200,000. The last comparison matters because a run that sent
        // nothing would still agree with itself as 0 = 0 = 0.
        const bool accounted = uint64_t(sent) == tx.echoed && tx.echoed == rx.heard && sent == passes * 1000;
        state.counters["all_accounted"] = accounted;
        BenchGoal::check(state, accounted, "%d frames sent, %llu echoed, %llu heard by the partner, %d asked for", sent,
                         (unsigned long long)tx.echoed, (unsigned long long)rx.heard, passes * 1000);
        // The benchmark loop expects a running timer at the end of an iteration, and the next pass
        // begins by pausing it.
        state.ResumeTiming();
    }
}

void BM_FastestOneRecordOf1000(benchmark::State &state)
{
    runFastest(state, true);
}

void BM_FastestListOf1000(benchmark::State &state)
{
    runFastest(state, false);
}

void BM_Periodic100RowsAt10ms(benchmark::State &state)
{
    const int seconds = int(state.range(0));
    for (auto _ : state) {
        const DEV_STATE d = setUp(podsim::EchoMode::ByFirmware);
        QList<CAN_SEND_MSG> list;
        for (int i = 0; i < 100; ++i) {
            CAN_SEND_MSG r = record(d, uint32_t(0x200 + i), 10, 1);
            r.CANFDMsg.DLC = 8;
            list << r;
        }
        ThreadSendCANListData engine(d, 0, list, -1);
        engine.setParallel(true);
        // Both maps are keyed by identifier, which works as a row number only because each row has
        // its own, 0x200 to 0x263.
        std::map<uint32_t, uint64_t> last;
        std::map<uint32_t, int> periods;
        std::vector<double> errorsMs;
        double firstMaxMs = 0;
        // 100 rows x 100 periods a second x 10 s = 100,000 entries, reserved so that the vector
        // does not reallocate while measuring.
        errorsMs.reserve(size_t(100 * 100 * seconds));
        std::vector<CANFD_MSG> buf(5000);
        const double cpu0 = cpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        engine.startSend();
        while (std::chrono::steady_clock::now() - t0 < std::chrono::seconds(seconds)) {
            // Polling ten times a second keeps this loop's share of the measured CPU time small.
            // It does not blur the periods, which come from the receive time stamps.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            int n;
            while ((n = CANFD_GetMsg(d.DevHandle, 1, buf.data(), int(buf.size()))) > 0) {
                for (int i = 0; i < n; ++i) {
                    const CANFD_MSG &m = buf[size_t(i)];
                    // Joins the two halves of a microsecond time stamp. The low 32 bits alone wrap
                    // after about 71.6 minutes.
                    const uint64_t t = uint64_t(m.TimeStamp) | (uint64_t(m.TimeStampHigh) << 32);
                    auto it = last.find(m.ID);
                    if (it != last.end()) {
                        // A gap of 10,250 us gives +0.25 ms, one of 9,900 us gives -0.1 ms. The
                        // signed cast keeps a backward step negative instead of huge.
                        const double e = (double(int64_t(t - it->second)) - 10000.0) / 1000.0;
                        errorsMs.push_back(e);
                        // True only for a row's first period, which also stays in errorsMs; the
                        // maximum is taken over all rows.
                        if (periods[m.ID]++ == 0)
                            firstMaxMs = std::max(firstMaxMs, std::fabs(e));
                    }
                    last[m.ID] = t;
                }
            }
        }
        // Frames that arrive after the last drain are not counted, while the wall and CPU times
        // run on until the engine has ended.
        engine.stopSend();
        BenchGoal::check(state, engine.wait(5000), "the engine did not end within 5 s of its stop");
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const double cpu = cpuSeconds() - cpu0;
        std::vector<double> absErr(errorsMs.size());
        std::transform(errorsMs.begin(), errorsMs.end(), absErr.begin(), [](double e) { return std::fabs(e); });
        std::sort(absErr.begin(), absErr.end());
        // Needs the sorted vector and rounds the index down: with 99,900 errors, p99 reads index
        // 98,900. With no errors it gives 0, which would meet the limits, so the row check below
        // has to catch that case.
        auto pct = [&](double p) { return absErr.empty() ? 0.0 : absErr[size_t(p * double(absErr.size() - 1))]; };
        state.counters["cpu_percent_of_core"] = 100.0 * cpu / wall;
        state.counters["periods_measured"] = double(errorsMs.size());
        state.counters["period_err_p50_ms"] = pct(0.50);
        state.counters["period_err_p99_ms"] = pct(0.99);
        state.counters["period_err_max_ms"] = pct(1.0);
        state.counters["first_period_err_max_ms"] = firstMaxMs;
        // A row's first frame yields no period, so one frame per row is added back: 99,900 + 100 =
        // 100,000.
        state.counters["frames_per_s"] = double(errorsMs.size() + last.size()) / wall;
        // A row enters last with its first frame and periods with its second, so a row heard once
        // fails here.
        BenchGoal::check(state, last.size() == 100 && periods.size() == 100, "%zu of 100 rows heard twice or more",
                         periods.size());
        BenchGoal::atMost(state, "first_period_err_max_ms", firstMaxMs, 1.0);
        BenchGoal::atMost(state, "period_err_p99_ms", pct(0.99), 1.0);
        BenchGoal::atLeast(state, "frames_per_s of 100 rows every 10 ms", double(errorsMs.size() + last.size()) / wall,
                           9500);
        BenchGoal::atMost(state, "cpu_percent_of_core", 100.0 * cpu / wall, 10.0);
    }
}

} // namespace

// Real time is used because the work happens in the engine's thread while the calling thread only
// waits.
BENCHMARK(BM_FastestOneRecordOf1000)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FastestListOf1000)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Periodic100RowsAt10ms)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return BenchGoal::run(argc, argv);
}
