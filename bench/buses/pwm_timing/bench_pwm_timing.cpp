// The PWM workers against the simulated adapter on the real clock, 10 s
// each:
//  - the duty-pattern thread at a 10 ms step and the list thread with 10 ms
//    holds: the spacing of their steps as the simulator's call log stamps
//    them (deviation from 10 ms: 99th percentile and largest, µs), the
//    process's CPU time per second of playing (simulator included), and how
//    long a stop takes until the thread has ended (µs, largest of 20 stops
//    at random moments of a step);
//  - the capture dialog saving every period of a 20 kHz signal: the rows in
//    the file against the periods the adapter measured, the periods lost,
//    and the process's CPU time per second (plots, timers and file
//    included).
// Run from a Release build: build/bench/bin/bench_pwm_timing
#include "benchgoal.h"
#include "benchcpu.h"
#include "devstate.h"
#include "dialogpwmsniffer.h"
#include "filedialogex.h"
#include "podlink.h"
#include "podlink_sim.h"
#include "podlink_sim_pwm.h"
#include "threadpwmchanged.h"
#include "threadsendpwmlist.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace {

const uint32_t kDev = 0x55000101; // KQV0505: LIN1 bit 0, LIN2 bit 1
constexpr int kRunSeconds = 10;

DEV_STATE setUp()
{
    podsim::reset();
    podsim::DeviceSetup s;
    s.handle = kDev;
    s.product = "NODLCFLI";
    s.firmware = 0x01080004;
    s.linChannels = 4;
    podsim::createDevice(s);
    DEV_OpenUsb(int(kDev));
    podsim::setLogEmptyReads(false);
    DEV_STATE d;
    d.DevHandle = int(kDev);
    d.ModelName = QString::fromStdString(podsim::modelName(kDev));
    d.LINChannelNum = 4;
    d.PWMChannelNum = 6;
    d.DeviceInfo.FirmwareVersion = s.firmware;
    return d;
}

void configure(uint16_t prescaler, uint16_t precision, uint16_t pulse)
{
    PWM_OUTPUT_CONFIG c;
    std::memset(&c, 0, sizeof c);
    for (int i = 0; i < 8; ++i) {
        c.Prescaler[i] = prescaler;
        c.Precision[i] = precision;
        c.Pulse[i] = pulse;
    }
    c.ChannelMask = 0x01;
    PWM_Configure(int(kDev), &c);
    PWM_StartOutput(int(kDev), 0x01, 0);
}

double percentile(std::vector<int64_t> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return double(v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))]);
}

// Deviation of every step from the wanted spacing, in µs.
void spacing(benchmark::State &state, const char *function, int64_t wantUs, double cpu, double seconds)
{
    std::vector<int64_t> dev;
    const auto log = podsim::callLog(function);
    for (size_t i = 1; i < log.size(); ++i)
        dev.push_back(std::llabs(log[i].timeUs - log[i - 1].timeUs - wantUs));
    state.counters["steps"] = double(log.size());
    state.counters["dev_p99_us"] = percentile(dev, 0.99);
    state.counters["dev_max_us"] = dev.empty() ? 0 : double(*std::max_element(dev.begin(), dev.end()));
    state.counters["cpu_percent"] = 100.0 * cpu / seconds;
    BenchGoal::check(state, log.size() > 1, "%zu %s calls in %.1f s", log.size(), function, seconds);
}

// Stops a thread at a random moment of a step, 20 times: the largest time
// from the stop request until the thread has ended, µs.
template <class Make>
double stopLatency(Make make)
{
    std::mt19937 rnd(7);
    int64_t worst = 0;
    for (int i = 0; i < 20; ++i) {
        auto t = make();
        std::this_thread::sleep_for(std::chrono::microseconds(30000 + rnd() % 10000));
        const auto t0 = std::chrono::steady_clock::now();
        t->stop();
        if (!t->thread().wait(10000))
            BenchGoal::miss("a PWM thread did not end within 10 s of its stop");
        worst = std::max<int64_t>(
            worst, std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count());
    }
    return double(worst);
}

struct Pattern
{
    explicit Pattern(const DEV_STATE &d)
        : t(d, 0x01, values(), 10000)
    {
        t.setTimeInterval(10);
        t.startChange();
    }
    static QVector<double> values()
    {
        QVector<double> v;
        for (int i = 0; i < 100; ++i)
            v << 50 + 40 * std::sin(i * 2 * M_PI / 100);
        return v;
    }
    void stop() { t.stopChange(); }
    QThread &thread() { return t; }
    ThreadPWMChanged t;
};

struct List
{
    explicit List(const DEV_STATE &d)
        : t(d, steps(), -1)
    {
        t.startSend();
    }
    static QList<PWM_LIST_STEP> steps()
    {
        QList<PWM_LIST_STEP> s;
        for (int i = 0; i < 10; ++i) {
            PWM_LIST_STEP x = {};
            x.Prescaler = 32;
            x.Precision = 10000;
            x.Pulse = uint16_t(1000 * (i + 1) - 500);
            x.ChannelMask = 0x01;
            x.VbatOut = 1;
            x.OutputTime = 10;
            s << x;
        }
        return s;
    }
    void stop() { t.stopSend(); }
    QThread &thread() { return t; }
    ThreadSendPWMList t;
};

void DutyPattern(benchmark::State &state)
{
    for (auto _ : state) {
        const DEV_STATE d = setUp();
        configure(32, 10000, 5000);
        podsim::clearCallLog();
        const double cpu0 = cpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        {
            Pattern p(d);
            std::this_thread::sleep_for(std::chrono::seconds(kRunSeconds));
            p.stop();
            BenchGoal::check(state, p.thread().wait(10000), "the pattern did not end within 10 s of its stop");
        }
        const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        spacing(state, "PWM_SetDuty", 10000, cpuSeconds() - cpu0, secs);
        state.counters["stop_max_us"] = stopLatency([&] { return std::make_unique<Pattern>(d); });
    }
}
BENCHMARK(DutyPattern)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void ListHolds(benchmark::State &state)
{
    for (auto _ : state) {
        const DEV_STATE d = setUp();
        podsim::clearCallLog();
        const double cpu0 = cpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        {
            List l(d);
            std::this_thread::sleep_for(std::chrono::seconds(kRunSeconds));
            l.stop();
            BenchGoal::check(state, l.thread().wait(10000), "the list did not end within 10 s of its stop");
        }
        const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        spacing(state, "PWM_SetFrequency", 10000, cpuSeconds() - cpu0, secs);
        state.counters["stop_max_us"] = stopLatency([&] { return std::make_unique<List>(d); });
    }
}
BENCHMARK(ListHolds)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void CaptureSaveAll(benchmark::State &state)
{
    for (auto _ : state) {
        DEV_STATE d = setUp();
        configure(16, 1000, 250); // 20 kHz, 25 % on LIN1
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("all.csv"));
        FileDialogEx::setTestHook([path](const FileDialogEx::HookRequest &) {
            FileDialogEx::HookAnswer a;
            a.accepted = true;
            a.files = QStringList{path};
            a.selectedNameFilter = QStringLiteral("Comma separated value(*.csv)");
            return a;
        });
        auto *w = new DialogPWMSniffer({d});
        w->show();
        auto *box = w->findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
        box->setCurrentIndex(box->findText(QStringLiteral("KQV0505-[55000101][LIN2]")));
        w->findChild<QPushButton *>(QStringLiteral("pushButtonPWMCap"))->click();
        w->findChild<QCheckBox *>(QStringLiteral("checkBoxSaveAll"))->setChecked(true);
        const double cpu0 = cpuSeconds();
        QElapsedTimer run;
        run.start();
        w->findChild<QPushButton *>(QStringLiteral("pushButtonSaveData"))->click();
        {
            // The program's own event loop for the run: the dialog's poll
            // timer and the save are all that wakes it.
            QEventLoop loop;
            QTimer::singleShot(int(kRunSeconds * 1000), &loop, &QEventLoop::quit);
            loop.exec();
        }
        w->findChild<QPushButton *>(QStringLiteral("pushButtonPWMCap"))->click(); // stop the capture
        QCoreApplication::processEvents();
        w->findChild<QPushButton *>(QStringLiteral("pushButtonSaveData"))->click(); // and the save
        const double secs = run.elapsed() / 1000.0;
        const double cpu = cpuSeconds() - cpu0;
        delete w;
        FileDialogEx::setTestHook({});
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        qint64 lines = 0;
        while (!f.atEnd()) {
            f.readLine();
            ++lines;
        }
        const podsim::PwmCaptureState st = podsim::pwmCapture(kDev, 1);
        state.counters["rows"] = double(lines - 2);
        state.counters["read"] = double(st.read);
        state.counters["produced"] = double(st.produced);
        state.counters["lost"] = double(st.produced - st.read - st.pending) + double(st.dropped);
        state.counters["cpu_percent"] = 100.0 * cpu / secs;
        const double lost = double(st.produced - st.read - st.pending) + double(st.dropped);
        // The samples read while the capture stops (its backlog) are not
        // saved: at most a read period of them, well below 1 %.
        BenchGoal::check(state, st.read > 0 && lost == 0 && double(lines - 2) >= 0.99 * double(st.read),
                         "%lld rows saved, %llu read, %g lost", static_cast<long long>(lines - 2),
                         (unsigned long long)st.read, lost);
    }
}
BENCHMARK(CaptureSaveAll)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return BenchGoal::run(argc, argv);
}
