// SENT send page against the simulated adapter on the real clock:
//  - SingleSend: 1000 repetitions at a 1 ms period; counters: the process's
//    CPU time per second of sending (simulator included, and the program's
//    share without the simulator's threads), the deviation of
//    the gaps between SENT_SendMsg calls in the call log from 1 ms (p99 and
//    largest), and the longest delay of a 5 ms probe timer (the window's
//    responsiveness);
//  - ListUpdates: a 64-entry list running endlessly at 1 ms while a row is
//    updated 100 times a second for 5 s; counter: CPU share.
#include "benchhome.h"
#include "benchgoal.h"
#include "appsettings.h"
#include "benchcpu.h"
#include "devstate.h"
#include "formsendsentmsg.h"
#include "podlink.h"
#include "podlink_sim.h"

#include <QApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QCheckBox>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {
BenchHome *g_home = nullptr;
}

namespace {

const uint32_t kHandle = 0x55020301;

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

DEV_STATE startDevice()
{
    podsim::reset();
    podsim::useVirtualClock(false);
    podsim::DeviceSetup s;
    s.handle = kHandle;
    s.product = "NODLCFLI";
    s.canChannels = 4;
    s.linChannels = 8;
    s.sentChannels = 8;
    podsim::createDevice(s);
    DEV_OpenUsb(int(kHandle));
    DEV_STATE d;
    d.DevHandle = int(kHandle);
    d.ModelName = QString::fromStdString(podsim::modelName(kHandle));
    d.LINChannelNum = 8;
    d.SENTChannelNum = 8;
    for (int ch = 0; ch < 2; ++ch) {
        d.LINChBusType[ch] = BUS_SENT;
        d.LINChStarted[ch] = 1;
        d.SentConfig[ch] = defaultSENTConfig();
        d.SentConfig[ch].MasterMode = ch == 0 ? 0x01 : 0x00;
        SENT_InitChannel(d.DevHandle, uint8_t(ch), &d.SentConfig[ch]);
        SENT_SetTickTime(d.DevHandle, uint8_t(ch), 3.0);
    }
    podsim::setLogEmptyReads(false);
    return d;
}

// Runs the event loop for ms, reading both channels every 50 ms as the
// receive thread does; returns the longest lateness of a 5 ms probe.
// Runs the event loop for `ms` or until `done`; with `probeStalls`, a 5 ms
// timer measures the longest stall of the loop (its own wake-ups are then
// part of the CPU figure).
double runLoop(int ms, const std::function<bool()> &done, bool probeStalls = true)
{
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    double worst = 0;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (last)
            worst = std::max(worst, double(now - last) / 1e6 - 5.0);
        last = now;
    });
    if (probeStalls)
        probe.start(5);
    static SENT_MSG buf[10240];
    QTimer reader;
    QObject::connect(&reader, &QTimer::timeout, [&] {
        for (uint8_t ch = 0; ch < 2; ++ch)
            while (SENT_GetMsg(int(kHandle), ch, buf, 10240) == 10240) {
            }
        if ((done && done()) || clock.elapsed() >= ms)
            loop.quit();
    });
    reader.start(50);
    loop.exec();
    return worst;
}

void SingleSend(benchmark::State &state)
{
    for (auto _ : state) {
        const DEV_STATE d = startDevice();
        g_home->clearSavedLists();
        FormSendSentMsg page({d});
        page.doubleSpinBoxTime->setValue(1);
        page.spinBoxListFastChSendTimes->setValue(1000);
        podsim::clearCallLog();
        const double cpu0 = cpuSeconds();
        const double sim0 = simulatorSeconds();
        QElapsedTimer wall;
        wall.start();
        page.pushButtonFastChSend->click();
        const double stall = runLoop(30000, [&] { return !page.isSingleSending(); });
        BenchGoal::check(state, !page.isSingleSending(), "1000 sends every 1 ms did not end within 30 s");
        const double secs = double(wall.nsecsElapsed()) / 1e9;
        const double cpu = cpuSeconds() - cpu0;
        const double sim = simulatorSeconds() - sim0;
        const std::vector<podsim::CallRecord> log = podsim::callLog("SENT_SendMsg");
        std::vector<double> dev;
        for (size_t i = 1; i < log.size(); ++i)
            dev.push_back(std::fabs(double(log[i].timeUs - log[i - 1].timeUs) / 1000.0 - 1.0));
        state.counters["sends"] = double(log.size());
        state.counters["seconds"] = secs;
        state.counters["cpu_percent"] = 100.0 * cpu / secs;
        state.counters["program_cpu_percent"] = 100.0 * (cpu - sim) / secs;
        state.counters["gap_dev_p99_ms"] = percentile(dev, 0.99);
        state.counters["gap_dev_max_ms"] = dev.empty() ? 0 : *std::max_element(dev.begin(), dev.end());
        state.counters["loop_stall_max_ms"] = stall;
        BenchGoal::check(state, log.size() == 1000, "%zu sends of 1000", log.size());
    }
}
BENCHMARK(SingleSend)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void ListUpdates(benchmark::State &state)
{
    for (auto _ : state) {
        const DEV_STATE d = startDevice();
        g_home->clearSavedLists(); // the page starts with an empty list
        FormSendSentMsg page({d});
        page.doubleSpinBoxTime->setValue(1);
        for (int i = 0; i < 64; ++i)
            page.addFastChListRow({"1", "56", "12", "0000", "1 2 3 4 5 6", "1", QString()});
        page.checkBoxFastChCycleSendList->setChecked(true);
        page.pushButtonFastChListSend->click();
        int row = 0;
        QTimer updates;
        updates.setTimerType(Qt::PreciseTimer);
        // The CPU of the updates themselves (reading the row, building the
        // entry, the adapter call), apart from the event loop that runs them.
        double inUpdates = 0;
        QObject::connect(&updates, &QTimer::timeout, [&] {
            timespec a{}, b{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &a);
            page.FastListButtonUpdate(row++ % 64);
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
            inUpdates += double(b.tv_sec - a.tv_sec) + double(b.tv_nsec - a.tv_nsec) / 1e9;
        });
        updates.start(10);
        podsim::clearCallLog();
        const double cpu0 = cpuSeconds();
        const double sim0 = simulatorSeconds();
        inUpdates = 0;
        QElapsedTimer wall;
        wall.start();
        runLoop(5000, nullptr, false);
        const double secs = double(wall.nsecsElapsed()) / 1e9;
        const double cpu = cpuSeconds() - cpu0;
        const double sim = simulatorSeconds() - sim0;
        updates.stop();
        state.counters["updates"] = double(podsim::callCount("SENT_UpdateFastList"));
        state.counters["update_cpu_percent"] = 100.0 * inUpdates / secs;
        state.counters["cpu_percent"] = 100.0 * cpu / secs;
        state.counters["program_cpu_percent"] = 100.0 * (cpu - sim) / secs;
        BenchGoal::check(state, podsim::callCount("SENT_UpdateFastList") > 0, "no update reached the adapter");
        page.stopSend();
    }
}
BENCHMARK(ListUpdates)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    BenchHome home("bench_sent_send");
    g_home = &home;
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    initConfigDir();
    return BenchGoal::run(argc, argv);
}
