// Signal displays: single-signal decoding of 1 M frames, one curve-window
// batch, and ten minutes of a curve window with eight signals fed 20 000
// CAN FD frames a second (repaint time and resident memory). Runs offscreen.

#include "benchgoal.h"
#include "appsettings.h"
#include "curvewidget.h"
#include "formlcdshow.h"
#include "formwaveshowall.h"
#include "signaldecode.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <ctime>

namespace {

constexpr qint32 kHandle = 0x53000101;
constexpr int kSignals = 8;

DEV_STATE device()
{
    DEV_STATE d;
    d.DevHandle = kHandle;
    d.ModelName = QStringLiteral("KQV0503");
    d.VirtualDevice = 1;
    d.CANFDSupport = 1;
    d.CANChannelNum = 2;
    d.CANStartTime[0] = 1700000000000;
    return d;
}

// One CAN FD message with eight 16-bit signals (Intel, factor 0.1).
DBC_MESSAGE message()
{
    DBC_MESSAGE m;
    m.Name = QStringLiteral("Chassis");
    m.ID = 0x100;
    m.Length = 16;
    for (int i = 0; i < kSignals; ++i) {
        DBC_SIGNAL s;
        s.Name = QStringLiteral("S%1").arg(i);
        s.StartBit = uint16_t(16 * i);
        s.Length = 16;
        s.Factor = 0.1;
        s.IsSigned = 1;
        s.Unit = QStringLiteral("u");
        m.Signals << s;
    }
    return m;
}

// Frames from `firstUs` on, `count` of them, 1e6 / rate µs apart.
QList<CANFD_MSG> frames(qint64 firstUs, int count, int rate)
{
    QList<CANFD_MSG> list;
    list.reserve(count);
    for (int k = 0; k < count; ++k) {
        const qint64 t = firstUs + qint64(k) * 1000000 / rate;
        CANFD_MSG f = {};
        f.ID = 0x100;
        f.DLC = 16;
        f.TimeStamp = uint32_t(t);
        f.TimeStampHigh = uint8_t(t >> 32);
        for (int i = 0; i < kSignals; ++i) {
            const int16_t v = int16_t(3000 * std::sin(t * 1e-6 * (i + 1)));
            std::memcpy(f.Data + 2 * i, &v, 2);
        }
        list << f;
    }
    return list;
}

// This thread's processor time in ms: on a shared machine the repaint's
// own cost, where the wall-clock figure also holds the waits for a core.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double rssMB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// The decoder alone over 1 M frames: signals decoded per second.
void BM_SingleSignalDecoder(benchmark::State &state)
{
    const DBC_MESSAGE m = message();
    const SignalDecode::DBCSignalDecoder decoder(m, m.Signals.at(3), 0);
    const QList<CANFD_MSG> list = frames(0, 1000000, 20000);
    double sum = 0;
    for (auto _ : state) {
        for (const CANFD_MSG &f : list) {
            uint64_t raw;
            double value;
            if (decoder.decode(f, raw, value) == SignalDecode::DBCSignalDecoder::Decoded)
                sum += value;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["signals/s"] = benchmark::Counter(double(list.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SingleSignalDecoder)->Unit(benchmark::kMillisecond);

// The LCD window's data slot over 1 M frames in batches of 5000, as the
// receive path hands them over.
void BM_SingleSignalWindow(benchmark::State &state)
{
    const DBC_MESSAGE m = message();
    FormLCDShow lcd(device(), 0, m, m.Signals.at(3), 0, 0, nullptr);
    QList<QList<CANFD_MSG>> batches;
    for (int b = 0; b < 200; ++b)
        batches << frames(qint64(b) * 250000, 5000, 20000);
    for (auto _ : state) {
        for (const QList<CANFD_MSG> &batch : batches)
            lcd.on_gotNewData(kHandle, 0, batch);
        benchmark::DoNotOptimize(lcd.value());
    }
    state.counters["signals/s"] = benchmark::Counter(1000000.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SingleSignalWindow)->Unit(benchmark::kMillisecond);

// One 20 ms batch (400 frames) into a curve window of eight signals.
void BM_CurveWindowBatch(benchmark::State &state)
{
    FormWaveShowAll w(device(), 0, QList<DBC_MESSAGE>{message()}, 0, 0, nullptr);
    w.resize(980, 450);
    qint64 t = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QList<CANFD_MSG> batch = frames(t, 400, 20000);
        t += 20000;
        state.ResumeTiming();
        w.on_gotNewData(kHandle, 0, batch);
    }
    state.counters["frames/s"] = benchmark::Counter(400.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CurveWindowBatch)->Unit(benchmark::kMicrosecond);

// Ten minutes at 20 000 frames a second in 20 ms batches; the window is
// repainted (rendered whole) once per second of bus time.
void BM_CurveWindowTenMinutes(benchmark::State &state)
{
    for (auto _ : state) {
        FormWaveShowAll w(device(), 0, QList<DBC_MESSAGE>{message()}, 0, 0, nullptr);
        w.resize(980, 450);
        QImage image(w.size(), QImage::Format_RGB32);
        w.render(&image);
        const double before = rssMB();
        double maxPaint = 0;
        double sumPaint = 0;
        double maxPaintCpu = 0;
        int paints = 0;
        QElapsedTimer feed;
        qint64 feedNs = 0;
        for (int second = 0; second < 600; ++second) {
            for (int b = 0; b < 50; ++b) {
                const QList<CANFD_MSG> batch = frames((qint64(second) * 50 + b) * 20000, 400, 20000);
                feed.start();
                w.on_gotNewData(kHandle, 0, batch);
                feedNs += feed.nsecsElapsed();
            }
            QElapsedTimer paint;
            paint.start();
            const double cpuBefore = threadCpuMs();
            w.render(&image);
            const double ms = paint.nsecsElapsed() / 1e6;
            maxPaintCpu = std::max(maxPaintCpu, threadCpuMs() - cpuBefore);
            maxPaint = std::max(maxPaint, ms);
            sumPaint += ms;
            ++paints;
        }
        state.counters["repaint_max_ms"] = maxPaint;
        state.counters["repaint_mean_ms"] = sumPaint / paints;
        state.counters["repaint_cpu_max_ms"] = maxPaintCpu;
        state.counters["rss_growth_MB"] = rssMB() - before;
        state.counters["feed_frames/s"] = 12000000.0 / (feedNs / 1e9);
        state.counters["points_per_curve"] = w.plot()->curve(0).xs.size();
        BenchGoal::check(state, w.plot()->curve(0).xs.size() > 0, "ten minutes of frames drew no point");
    }
}
BENCHMARK(BM_CurveWindowTenMinutes)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    initConfigDir();
    return BenchGoal::run(argc, argv);
}
