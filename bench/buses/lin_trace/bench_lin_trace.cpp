// Reading LIN traces: frames per second of the raw, BLF and ASC readers on a
// generated trace (FERRO_LIN_BENCH_FRAMES frames, 1 M by default), the
// records streamed in batches into a sink that only counts them, as the
// view's loader does.
#include "benchgoal.h"
#include "devstate.h"
#include "linfileconverter.h"
#include "linformatter.h"
#include "lintracewriters.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// An unset variable or one that is not a number reads as 0, and like a negative value it falls
// back to the default.
qint64 frameCount()
{
    const qint64 n = qEnvironmentVariableIntValue("FERRO_LIN_BENCH_FRAMES");
    return n > 0 ? n : 1000000;
}

// Writes the trace on the first call for a name and returns the existing file afterwards, because
// the benchmark library may call a benchmark function several times while it settles the iteration
// count. The name alone is the key, so each format needs its own. The static directory keeps the
// files until the process exits.
QString traceFile(TraceFormat format, const char *name)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(name));
    if (QFileInfo::exists(path))
        return path;
    DEV_STATE dev;
    dev.ModelName = QStringLiteral("KQV0503");
    auto fmt = std::make_shared<LINFormatter>(dev, LIN_DISPLAY_SETTING());
    auto w = createLinTraceWriter(format, fmt, dev.ModelName);
    w->open(path);
    std::vector<LIN_EX_MSG> batch(4096);
    qint64 t = 0;
    // Whole batches are written even when the last one passes the requested count.
    for (qint64 done = 0; done < frameCount(); done += qint64(batch.size())) {
        for (LIN_EX_MSG &m : batch) {
            std::memset(&m, 0, sizeof m);
            m.MsgType = 1;
            // Frames alternate between two channels, 0x10 and 0x11, as t is even or odd.
            m.ChannelKind = quint8(0x10 | (t & 1));
            m.PID = 0x50;
            m.DataLen = 8;
            m.Data[0] = quint8(t);
            m.Timestamp = quint32(t * 5);
            ++t;
        }
        w->append(reinterpret_cast<const char *>(batch.data()), int(batch.size()));
    }
    w->close();
    return path;
}

void readBench(benchmark::State &state, TraceFormat format, const char *name)
{
    const QString path = traceFile(format, name);
    // The file holds whole batches of 4096.
    const qint64 written = (frameCount() + 4095) / 4096 * 4096;
    qint64 frames = 0;
    bool whole = true;
    for (auto _ : state) {
        // A new sink for each read starts the count at zero, so every pass is compared by itself.
        CountingSink<LIN_EX_MSG> sink;
        TraceProgress progress;
        LINFileConverter::readTrace(path, true, sink, progress);
        frames += sink.n;
        // Once a read differs the flag stays false, so a later good read cannot hide it.
        whole = whole && qint64(sink.n) == written;
    }
    state.counters["frames/s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    BenchGoal::check(state, whole, "%s: a read gave other than the %lld frames written", name,
                     static_cast<long long>(written));
}

} // namespace

BENCHMARK_CAPTURE(readBench, raw, TraceFormat::Raw, "b.ldat")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readBench, blf, TraceFormat::Blf, "b.blf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readBench, asc, TraceFormat::Asc, "b.asc")->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return BenchGoal::run(argc, argv);
}
