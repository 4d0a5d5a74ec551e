// Signal-change sending against the simulated adapter on the real clock:
// 64 messages every 10 ms in the page's parallel mode (one sending thread,
// a timeline per message), each message with six signals following
// patterns (triangle, sine, rectangle, arithmetic, sequence, random) and two
// fixed ones. Measured: the process's CPU time per wall time, the frames
// heard by the partner channel, and, for 50 edits of a fixed signal handed
// to the running thread, the edits after which more than one frame still
// carried the old value (the frame already built when the edit arrived may
// go out; 0 here means every change reaches the bus in the frame after it).
#include "benchgoal.h"
#include "benchcpu.h"
#include "dbcchange.h"
#include "benchdevice.h"
#include "devstate.h"
#include "podlink.h"
#include "podlink_sim.h"
#include "threadsendcanchanged.h"

#include <QCoreApplication>
#include <QDateTime>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

const uint32_t kDev = 0x53000101;

DEV_STATE setUp()
{
    return benchDevice(kDev, podsim::EchoMode::ByFirmware);
}

DBC_CHG_MESSAGE entry(int i)
{
    DBC_MESSAGE m;
    m.Name = QStringLiteral("M%1").arg(i);
    m.ID = uint32_t(0x200 + i);
    m.Length = 8;
    m.CycleTime = 10;
    for (int j = 0; j < 8; ++j) {
        DBC_SIGNAL s;
        s.Name = QStringLiteral("S%1").arg(j);
        s.StartBit = uint16_t(j * 8);
        s.Length = 8;
        s.Factor = 0.5;
        s.Min = 0;
        s.Max = 100;
        m.Signals << s;
    }
    DBC_CHG_MESSAGE e = DbcChange::makeEntry(m);
    const int types[] = {SigGen::Triangle, SigGen::Sine, SigGen::Square, SigGen::EqualDiff, SigGen::UserData,
                         SigGen::Random};
    for (int j = 0; j < 6; ++j) {
        DBC_CHG_SIGNAL &s = e.chgSignals[j];
        s.changeType = types[j];
        s.params.type = types[j];
        s.params.minValue = 0;
        s.params.maxValue = 100;
        s.params.amplitude = 50;
        s.params.offset = 50;
        s.params.valueA = 100;
        s.params.valueList = {1, 2, 3, 4};
    }
    return e;
}

void BM_SignalChange64At10ms(benchmark::State &state)
{
    const int seconds = int(state.range(0));
    for (auto _ : state) {
        const DEV_STATE d = setUp();
        QList<DBC_CHG_MESSAGE> entries;
        for (int i = 0; i < 64; ++i)
            entries << entry(i);
        ThreadSendCANChanged thread(d, 0, entries, -1);
        thread.setParallel(true);
        std::vector<CANFD_MSG> buf(20000);
        uint64_t heard = 0;
        uint64_t lateEdits = 0;
        int staleThisEdit = 0;
        uint64_t edits = 0;
        // The edited message: entry 7, fixed signal S7 (byte 7).
        const uint32_t editedId = 0x207;
        int expected = 0;
        qint64 editEpochUs = 0;
        auto drain = [&] {
            int n;
            while ((n = CANFD_GetMsg(d.DevHandle, 1, buf.data(), int(buf.size()))) > 0) {
                heard += uint64_t(n);
                for (int i = 0; i < n; ++i) {
                    const CANFD_MSG &m = buf[size_t(i)];
                    if (m.ID != editedId || editEpochUs == 0)
                        continue;
                    const qint64 t = d.CANStartTime[0] * 1000
                                     + qint64(uint64_t(m.TimeStamp) | (uint64_t(m.TimeStampHigh) << 32));
                    if (t > editEpochUs && m.Data[7] != expected && ++staleThisEdit == 2)
                        ++lateEdits;
                }
            }
        };
        const double cpu0 = cpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        thread.start(QThread::InheritPriority);
        while (std::chrono::steady_clock::now() - t0 < std::chrono::seconds(seconds)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            drain();
            // An edit of the fixed signal, as the page hands it over.
            expected = (expected + 1) % 200;
            DbcChange::setSignalRaw(entries[7], 7, uint64_t(expected));
            thread.syncData(entries);
            editEpochUs = QDateTime::currentMSecsSinceEpoch() * 1000;
            staleThisEdit = 0;
            ++edits;
        }
        thread.stopSend();
        BenchGoal::check(state, thread.wait(5000), "the sender did not end within 5 s of its stop");
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const double cpu = cpuSeconds() - cpu0;
        drain();
        state.counters["cpu_percent_of_core"] = 100.0 * cpu / wall;
        state.counters["frames_per_s"] = double(heard) / wall;
        state.counters["edits"] = double(edits);
        state.counters["edits_late_by_more_than_one_frame"] = double(lateEdits);
        // 64 messages every 10 ms: at least half of them heard, and every
        // edit on the bus by the second frame after it.
        BenchGoal::atLeast(state, "frames_per_s", double(heard) / wall, 3200);
        BenchGoal::atMost(state, "edits_late_by_more_than_one_frame", double(lateEdits), 0);
    }
}

} // namespace

BENCHMARK(BM_SignalChange64At10ms)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return BenchGoal::run(argc, argv);
}
