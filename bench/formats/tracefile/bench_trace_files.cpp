// Reads and writes of the trace formats, against python-can on the same
// generated trace in the same run, both on one core. Prints frames per
// second of both and the ratio, for BLF and ASC reading and writing, and
// this program's figures for the other formats.
//
// Goals (CPU time, python-can's over ours, same frames): BLF write 2.5x,
// ASC write 10x, BLF read 20x, ASC read 20x. python-can has no reader of this
// program's own formats: the display list (TXT) is read and written at
// least as fast as python-can reads and writes the same frames as ASC, the
// raw records (CDAT) ten times as fast as python-can's BLF, the HTML page is
// written at least as fast as python-can's ASC. python-can missing is a
// missed goal.
//
//   bench_trace_files [frames] [blf|asc|own]   (default 1000000, all formats)
#include "benchgoal.h"
#include "benchcpu.h"
#include "benchoracle.h"
#include "canfileconverter.h"
#include "canformatter.h"
#include "cantracewriters.h"
#include "devstate.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// A CAN FD device's traffic: classic standard and extended frames, remote
// frames and CAN FD frames of 12 to 64 bytes on four channels, 100 µs apart.
std::vector<CANFD_MSG> trace(int n)
{
    std::vector<CANFD_MSG> out(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        CANFD_MSG &m = out[size_t(i)];
        std::memset(&m, 0, sizeof m);
        const int kind = i % 8;
        m.Flags = quint8((i % 4) << 5 | (i % 3 == 0 ? 0x80 : 0));
        if (kind < 4) {
            m.ID = 0x100u + quint32(i % 256);
            m.DLC = 8;
        } else if (kind < 6) {
            m.ID = 0x80000000u | (0x18FF0000u + quint32(i % 4096));
            m.DLC = quint8(i % 9);
        } else if (kind == 6) {
            m.ID = 0x40000000u | 0x321u;
            m.DLC = 8;
        } else {
            static const quint8 lens[] = {12, 16, 20, 24, 32, 48, 64};
            m.ID = 0x200u + quint32(i % 16);
            m.DLC = lens[(i / 8) % 7];
            m.Flags |= 0x05;
        }
        if (!(m.ID & 0x40000000u)) {
            for (int k = 0; k < m.DLC; ++k)
                m.Data[k] = quint8(i * 31 + k);
        }
        const quint64 t = 1000000ull + quint64(i) * 100u;
        m.TimeStamp = quint32(t);
        m.TimeStampHigh = quint8(t >> 32);
    }
    return out;
}

struct CountSink : RecordSink<CANFD_MSG> {
    qint64 n = 0;
    bool write(const CANFD_MSG *, int count) override
    {
        n += count;
        return true;
    }
};

// The CPU seconds of the last step measured here and by python-can: on a
// machine whose cores are busy with other work they compare better than
// the elapsed times.
double g_cpu = 0;
double g_pyCpu = 0;

double writeTrace(TraceWriter &w, const QString &path, const std::vector<CANFD_MSG> &recs)
{
    QElapsedTimer t;
    t.start();
    const double cpu = cpuSeconds();
    w.open(path);
    const int batch = 5000;
    for (size_t i = 0; i < recs.size(); i += batch) {
        const int n = int(qMin<size_t>(batch, recs.size() - i));
        w.append(reinterpret_cast<const char *>(&recs[i]), n);
    }
    w.close();
    g_cpu = cpuSeconds() - cpu;
    return t.nsecsElapsed() / 1e9;
}

double readTrace(const QString &path, qint64 *frames)
{
    QElapsedTimer t;
    t.start();
    const double cpu = cpuSeconds();
    CountSink sink;
    TraceProgress progress;
    CANFileConverter::readTrace(path, true, sink, progress);
    *frames = sink.n;
    g_cpu = cpuSeconds() - cpu;
    return t.nsecsElapsed() / 1e9;
}

// python-can's figure: "<frames> <seconds> <cpu seconds>", or 0 frames when
// it cannot run.
double python(const QStringList &args, qint64 *frames)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral(PYCAN_BENCH)} + args);
    *frames = 0;
    g_pyCpu = 0;
    if (!p.waitForFinished(600000)) { // python-can's figure: ten minutes at most
        p.kill();
        p.waitForFinished(5000);
        return 0;
    }
    if (p.exitCode() != 0)
        return 0;
    const QList<QByteArray> parts = p.readAllStandardOutput().trimmed().split(' ');
    *frames = parts.value(0).toLongLong();
    g_pyCpu = parts.value(2).toDouble();
    return parts.value(1).toDouble();
}

void line(const char *what, qint64 frames, double secs, qint64 pyFrames, double pySecs, qint64 bytes)
{
    const double rate = frames / secs;
    if (pyFrames > 0) {
        const double pyRate = pyFrames / pySecs;
        std::printf("%-10s %8lld frames %7.3f s %9.0f frames/s (cpu %6.3f s) | python-can %7.3f s %8.0f frames/s "
                    "(cpu %6.3f s) | x%.1f (cpu x%.1f) | %6.1f MB\n",
                    what, frames, secs, rate, g_cpu, pySecs, pyRate, g_pyCpu, rate / pyRate,
                    g_cpu > 0 ? g_pyCpu / g_cpu : 0.0, bytes / 1e6);
    } else {
        std::printf("%-10s %8lld frames %7.3f s %9.0f frames/s (cpu %6.3f s) | %6.1f MB\n", what, frames, secs, rate,
                    g_cpu, bytes / 1e6);
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    BenchOracle::pinToOneCore();
    const int n = argc > 1 ? atoi(argv[1]) : 1000000;
    const QString only = argc > 2 ? QString::fromLatin1(argv[2]) : QString();
    const auto want = [&only](const char *what) { return only.isEmpty() || only == QLatin1String(what); };
    QTemporaryDir dir;
    const std::vector<CANFD_MSG> recs = trace(n);
    DEV_STATE dev;
    dev.DevHandle = 0x53000101;
    dev.CANFDSupport = 1;
    dev.ModelName = QStringLiteral("KQV0503");
    for (int i = 0; i < 4; ++i)
        dev.CANStartTime[i] = 1797397084250;
    CAN_DISPLAY_SETTING setting;
    setting.ShowMask = 1023;
    setting.TimeFormat = 3;
    auto formatter = std::make_shared<CANFormatter>(dev, setting);
    std::printf("%d frames (CAN FD device: classic, extended, remote and CAN FD frames of 12..64 bytes)\n", n);

    const QString blf = dir.filePath(QStringLiteral("bench.blf"));
    const QString asc = dir.filePath(QStringLiteral("bench.asc"));
    qint64 frames, pyFrames;
    double secs, pySecs;
    // python-can's CPU seconds of each step, for the goals of our own formats.
    double pyBlfWrite = 0, pyAscWrite = 0, pyBlfRead = 0, pyAscRead = 0;
    const auto goal = [&](const char *what, double factor) {
        BenchOracle::ran("python-can", what, pySecs);
        if (pySecs > 0)
            BenchOracle::fasterBy(what, g_cpu, g_pyCpu, factor);
    };

    // python-can's ASC writer takes its frames from the BLF file.
    CanBlfWriter blfWriter(formatter);
    secs = writeTrace(blfWriter, blf, recs);
    if (want("blf")) {
        pySecs = python({QStringLiteral("write-blf"), blf, dir.filePath(QStringLiteral("py.blf"))}, &pyFrames);
        line("BLF write", n, secs, pyFrames, pySecs, QFileInfo(blf).size());
        goal("BLF write: python-can CPU / ours", 2.5);
        pyBlfWrite = g_pyCpu;
    }
    if (want("asc")) {
        CanAscWriter ascWriter(formatter);
        secs = writeTrace(ascWriter, asc, recs);
        pySecs = python({QStringLiteral("write-asc"), blf, dir.filePath(QStringLiteral("py.asc"))}, &pyFrames);
        line("ASC write", n, secs, pyFrames, pySecs, QFileInfo(asc).size());
        goal("ASC write: python-can CPU / ours", 10);
        pyAscWrite = g_pyCpu;
    }
    if (want("blf")) {
        secs = readTrace(blf, &frames);
        BenchGoal::check(frames == n, "the BLF read gave %lld of %d frames", static_cast<long long>(frames), n);
        pySecs = python({QStringLiteral("read-blf"), blf}, &pyFrames);
        line("BLF read", frames, secs, pyFrames, pySecs, QFileInfo(blf).size());
        goal("BLF read: python-can CPU / ours", 20);
        pyBlfRead = g_pyCpu;
    }
    if (want("asc")) {
        secs = readTrace(asc, &frames);
        BenchGoal::check(frames == n, "the ASC read gave %lld of %d frames", static_cast<long long>(frames), n);
        pySecs = python({QStringLiteral("read-asc"), asc}, &pyFrames);
        line("ASC read", frames, secs, pyFrames, pySecs, QFileInfo(asc).size());
        goal("ASC read: python-can CPU / ours", 20);
        pyAscRead = g_pyCpu;
    }
    if (!want("own"))
        return BenchGoal::exitCode();

    // This program's own formats (python-can has no reader of them), against
    // python-can's figures of the same frames in its formats.
    if (!want("blf") || !want("asc")) {
        std::printf("(the goals of the own formats need the BLF and ASC figures: run all formats)\n");
        return BenchGoal::exitCode();
    }
    for (const char *name : {"bench.txt", "bench.cdat", "bench.html"}) {
        const bool text = std::strcmp(name, "bench.cdat") != 0;
        const double pyWrite = text ? pyAscWrite : pyBlfWrite / 10;
        const double pyRead = text ? pyAscRead : pyBlfRead / 10;
        const QString path = dir.filePath(QString::fromLatin1(name));
        auto w = createCanTraceWriter(traceFormatFromName(path), formatter, dev.ModelName);
        secs = writeTrace(*w, path, recs);
        line(qPrintable(QStringLiteral("%1 write").arg(QFileInfo(path).suffix().toUpper())), n, secs, 0, 0,
             QFileInfo(path).size());
        BenchOracle::fasterBy(qPrintable(QStringLiteral("%1 write: python-can CPU for %2 / ours")
                                             .arg(QLatin1String(name), text ? QStringLiteral("ASC") : QStringLiteral("BLF / 10"))),
                              g_cpu, pyWrite, 1);
        if (!path.endsWith(QLatin1String(".html"))) {
            secs = readTrace(path, &frames);
            BenchGoal::check(frames == n, "the %s read gave %lld of %d frames", name, static_cast<long long>(frames), n);
            line(qPrintable(QStringLiteral("%1 read").arg(QFileInfo(path).suffix().toUpper())), frames, secs, 0, 0,
                 QFileInfo(path).size());
            BenchOracle::fasterBy(qPrintable(QStringLiteral("%1 read: python-can CPU for %2 / ours")
                                                 .arg(QLatin1String(name), text ? QStringLiteral("ASC") : QStringLiteral("BLF / 10"))),
                                  g_cpu, pyRead, 1);
        }
    }
    return BenchGoal::exitCode();
}
