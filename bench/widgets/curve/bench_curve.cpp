// Curve widget: repaint of large data sets, streaming appends and the
// column aggregation alone. Runs offscreen; a QApplication is created first.

#include "benchgoal.h"
#include "curvemath.h"
#include "curvewidget.h"

#include <QApplication>
#include <QImage>
#include <QWheelEvent>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kCurves = 8;
const QColor kColors[kCurves] = {Qt::red, Qt::green, Qt::cyan, Qt::yellow,
                                 Qt::magenta, Qt::white, QColor(255, 128, 0), QColor(128, 128, 255)};

// A noisy sine per curve, one sample every millisecond.
void fillCurves(CurveWidget &w, int points)
{
    std::mt19937 rng(1);
    std::normal_distribution<double> noise(0.0, 0.05);
    QVector<double> xs(points), ys(points);
    for (int c = 0; c < kCurves; ++c) {
        w.addCurve(QStringLiteral("signal %1").arg(c), kColors[c]);
        for (int i = 0; i < points; ++i) {
            xs[i] = i * 1e-3;
            ys[i] = std::sin(i * 1e-3 * (c + 1)) * (c + 1) + noise(rng);
        }
        w.setCurveData(c, xs, ys);
    }
}

// Repaint of 8 curves of 1 M samples each, whole data set in view, into a
// 1600 x 900 image. Argument: lane mode.
void BM_Repaint8x1M(benchmark::State &state)
{
    CurveWidget w;
    w.resize(1600, 900);
    w.setLaneMode(state.range(0) != 0);
    fillCurves(w, 1000000);
    w.resetView();
    QImage img(w.size(), QImage::Format_RGB32);
    for (auto _ : state)
        w.render(&img);
    state.SetLabel(state.range(0) ? "lanes" : "shared axes");
}
BENCHMARK(BM_Repaint8x1M)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The same data zoomed to 400 000 samples per curve: the gap detection then
// aggregates every sample (the heaviest case of the column aggregation).
void BM_Repaint8x400kInView(benchmark::State &state)
{
    CurveWidget w;
    w.resize(1600, 900);
    w.setLaneMode(false);
    fillCurves(w, 1000000);
    w.resetView();
    // Zoom X around the middle until 400 s (400 000 samples) are in view.
    QWheelEvent zoom(QPointF(830, 400), QPointF(830, 400), QPoint(), QPoint(0, 120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    for (int step = 0; step < 1000 && w.xMax() - w.xMin() > 400.0; ++step)
        QApplication::sendEvent(&w, &zoom);
    BenchGoal::check(state, w.xMax() - w.xMin() <= 400.0, "the zoom stopped at %.0f s in view", w.xMax() - w.xMin());
    QImage img(w.size(), QImage::Format_RGB32);
    for (auto _ : state)
        w.render(&img);
    state.counters["samples_in_view"] = (w.xMax() - w.xMin()) * 1000.0;
}
BENCHMARK(BM_Repaint8x400kInView)->Unit(benchmark::kMillisecond);

// Repaint of a streaming view: 8 curves holding their 20 000 newest samples.
void BM_RepaintStreaming8x20k(benchmark::State &state)
{
    CurveWidget w;
    w.resize(1600, 900);
    for (int c = 0; c < kCurves; ++c)
        w.addCurve(QStringLiteral("signal %1").arg(c), kColors[c]);
    w.setStreaming(true, 10.0);
    for (int i = 0; i < 20000; ++i) {
        const double x = i * 1e-3;
        for (int c = 0; c < kCurves; ++c)
            w.appendPoint(c, x, std::sin(x * (c + 1)));
    }
    QImage img(w.size(), QImage::Format_RGB32);
    for (auto _ : state)
        w.render(&img);
}
BENCHMARK(BM_RepaintStreaming8x20k)->Unit(benchmark::kMillisecond);

// One second of streaming at 100 000 samples per second spread over 8
// curves, appended one sample per call as the signal views do (argument 1),
// or in batches of 100 (argument 100). Each curve keeps its 20 000 newest
// samples; every append moves the window and recomputes the Y ranges. The
// time per iteration is the CPU share of one second of traffic, paints
// excluded (they are coalesced to the screen rate).
void BM_StreamAppend100kPerSecond(benchmark::State &state)
{
    const int batch = int(state.range(0));
    const bool lanes = state.range(1) != 0;
    CurveWidget w;
    w.resize(1600, 900);
    w.setLaneMode(lanes);
    for (int c = 0; c < kCurves; ++c)
        w.addCurve(QStringLiteral("signal %1").arg(c), kColors[c]);
    w.setStreaming(true, 10.0);
    constexpr int kPerSecond = 100000;
    constexpr int kPerCurve = kPerSecond / kCurves;
    const double dt = 1.0 / kPerCurve;
    std::vector<double> xs(static_cast<size_t>(batch)), ys(static_cast<size_t>(batch));
    double t = 0.0;
    auto second = [&]() {
        for (int i = 0; i < kPerCurve; i += batch) {
            for (int c = 0; c < kCurves; ++c) {
                for (int k = 0; k < batch; ++k) {
                    xs[size_t(k)] = t + k * dt;
                    ys[size_t(k)] = std::sin(xs[size_t(k)] * (c + 1));
                }
                w.appendPoints(c, xs.data(), ys.data(), batch);
            }
            t += batch * dt;
        }
    };
    second(); // reach the steady state of 20 000 samples per curve
    for (auto _ : state)
        second();
    state.SetItemsProcessed(int64_t(state.iterations()) * kPerSecond);
    state.SetLabel(lanes ? "lanes" : "shared axes");
}
BENCHMARK(BM_StreamAppend100kPerSecond)
    ->Args({1, 1})
    ->Args({1, 0})
    ->Args({100, 1})
    ->Unit(benchmark::kMillisecond);

// The column aggregation of a 400 000-sample view alone (one curve).
void BM_ColumnAggregate400k(benchmark::State &state)
{
    const int n = 400000;
    std::vector<double> xs(static_cast<size_t>(n)), ys(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        xs[size_t(i)] = i;
        ys[size_t(i)] = std::sin(i * 1e-3);
    }
    std::vector<double> scratch;
    CurveMath::ColumnAggregator agg;
    QVector<QLineF> lines;
    for (auto _ : state) {
        const double g = CurveMath::gapThreshold(xs.data(), 0, n, scratch);
        agg.aggregate(xs.data(), ys.data(), 0, n, 0.0, n - 1.0, 1532, g);
        lines.clear();
        agg.buildLines(lines, 60.0, [](double v) { return 400.0 - 300.0 * v; });
        benchmark::DoNotOptimize(lines.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
}
BENCHMARK(BM_ColumnAggregate400k)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return BenchGoal::run(argc, argv);
}
