// BLF per core: CPU seconds (user and system, every thread added up) to
// write and to read a mixed trace of 1 M frames (75 % classic, 25 % CAN FD,
// four channels) at zlib level 6, and python-can's CPU seconds for the same
// frames at the same level in the same run. The ratios are python-can's
// CPU time over ours; goals: write at least 2.5x, read at least 20x, both
// measured on one core.
//
//   bench_blf [frames]      (default 1000000)
//
// BENCH_BLF_NO_PYTHON=1 measures our side only (the ratios' goals are then
// missed); BENCH_BLF_READS=<n> reads
// n times and reports the least CPU time (for profiling the read path).
#include "benchgoal.h"
#include "benchoracle.h"
#include "benchcpu.h"
#include "canfileconverter.h"
#include "cantracewriters.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

class FdRows : public TraceRowFormat
{
public:
    int traceRecordSize() const override { return int(sizeof(CANFD_MSG)); }
    QStringList traceHeader() const override { return {}; }
    QStringList traceCells(const char *, quint64, quint64) const override { return {}; }
    quint64 traceTime(const char *record) const override
    {
        CANFD_MSG m;
        std::memcpy(&m, record, sizeof m);
        return recordTime(m);
    }
    qint64 traceAbsoluteMs(const char *record) const override
    {
        return 1797397084250 + qint64(traceTime(record) / 1000);
    }
    quint64 traceFirstTime() const override { return 0; }
};

// Three of four frames classic (standard, extended, some remote), one CAN
// FD (12 to 64 bytes, some with BRS), on four channels, sent and received.
std::vector<CANFD_MSG> mixedTrace(int n)
{
    std::vector<CANFD_MSG> out(static_cast<size_t>(n));
    static const quint8 lens[] = {12, 16, 20, 24, 32, 48, 64};
    quint32 seed = 12345;
    for (int i = 0; i < n; ++i) {
        CANFD_MSG &m = out[size_t(i)];
        std::memset(&m, 0, sizeof m);
        seed = seed * 1103515245u + 12345u;
        m.Flags = quint8(((i % 4) << 5) | (i % 3 == 0 ? 0x80 : 0));
        if (i % 4 == 3) {
            m.ID = 0x200u + quint32(i % 64);
            m.DLC = lens[(i / 4) % 7];
            m.Flags |= quint8(0x04 | (i & 8 ? 0x01 : 0));
        } else if (i % 16 == 5) {
            m.ID = 0x40000000u | 0x321u;
            m.DLC = 8;
        } else {
            m.ID = (i % 4 == 1) ? (0x80000000u | (0x18FF0000u + quint32(i % 512))) : 0x100u + quint32(i % 256);
            m.DLC = 8 - quint8(i % 3 == 2 ? i % 8 : 0);
        }
        if (!(m.ID & 0x40000000u)) {
            // A counter, a slowly changing value and noise, as real signals are.
            for (int k = 0; k < m.DLC; ++k)
                m.Data[k] = quint8(k == 0 ? i : k == 1 ? (i >> 8) : k < 4 ? (seed >> (8 * k)) : (i >> 12) + k);
        }
        setRecordTime(m, 1000000ull + quint64(i) * 100u + (seed & 63));
    }
    return out;
}

// python-can: "<frames> <seconds> <cpu seconds>"; the CPU seconds, or 0.
double python(const QStringList &args, qint64 *frames)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral(PYCAN_BENCH)} + args);
    *frames = 0;
    if (!p.waitForFinished(600000)) { // python-can's figure: ten minutes at most
        p.kill();
        p.waitForFinished(5000);
        return 0;
    }
    if (p.exitCode() != 0)
        return 0;
    const QList<QByteArray> parts = p.readAllStandardOutput().trimmed().split(' ');
    *frames = parts.value(0).toLongLong();
    return parts.value(2).toDouble();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    BenchOracle::pinToOneCore();
    const int n = argc > 1 ? atoi(argv[1]) : 1000000;
    QTemporaryDir dir;
    const std::vector<CANFD_MSG> recs = mixedTrace(n);
    const QString ours = dir.filePath(QStringLiteral("ours.blf"));
    const QString theirs = dir.filePath(QStringLiteral("pycan.blf"));
    const bool withPython = !qEnvironmentVariableIsSet("BENCH_BLF_NO_PYTHON");

    // Write: the records as a CAN FD view saves them.
    double cpu = cpuSeconds();
    {
        CanBlfWriter w(std::make_shared<FdRows>());
        w.open(ours);
        const int batch = 4096;
        for (size_t i = 0; i < recs.size(); i += batch)
            w.append(reinterpret_cast<const char *>(&recs[i]), int(qMin<size_t>(batch, recs.size() - i)));
        w.close();
    }
    const double writeCpu = cpuSeconds() - cpu;
    // BENCH_BLF_KEEP=<path>: keep a copy of the file written (for study).
    if (qEnvironmentVariableIsSet("BENCH_BLF_KEEP"))
        QFile::copy(ours, qEnvironmentVariable("BENCH_BLF_KEEP"));
    qint64 pyFrames = 0;
    const double pyWriteCpu = withPython ? python({QStringLiteral("write-blf"), ours, theirs}, &pyFrames) : 0;

    // Read: as the open command reads (into the view's records).
    const int reads = qMax(1, qEnvironmentVariableIntValue("BENCH_BLF_READS"));
    double readCpu = 0;
    CountingSink<CANFD_MSG> sink;
    TraceReadReport r;
    for (int k = 0; k < reads; ++k) {
        sink.n = 0;
        cpu = cpuSeconds();
        TraceProgress progress;
        r = CANFileConverter::readTrace(ours, true, sink, progress);
        const double c = cpuSeconds() - cpu;
        readCpu = k == 0 ? c : qMin(readCpu, c);
    }
    qint64 pyRead = 0;
    const double pyReadCpu = withPython ? python({QStringLiteral("read-blf"), ours}, &pyRead) : 0;

    std::printf("%d frames (75 %% classic, 25 %% CAN FD), zlib level 6; CPU seconds, all threads added up\n", n);
    std::printf("BLF write: %.3f s, %.1f MB | python-can %.3f s (%lld frames), %.1f MB | ratio x%.1f\n", writeCpu,
                QFileInfo(ours).size() / 1e6, pyWriteCpu, pyFrames, QFileInfo(theirs).size() / 1e6,
                writeCpu > 0 ? pyWriteCpu / writeCpu : 0.0);
    std::printf("BLF read:  %.3f s (%lld frames, %s) | python-can %.3f s (%lld frames) | ratio x%.1f\n", readCpu,
                sink.n, r.status == TraceReadReport::Ok ? "ok" : qPrintable(r.detail), pyReadCpu, pyRead,
                readCpu > 0 ? pyReadCpu / readCpu : 0.0);
    BenchGoal::check(r.status == TraceReadReport::Ok && sink.n == n, "the read gave %lld of %d frames (%s)",
                     static_cast<long long>(sink.n), n, qPrintable(r.detail));
    BenchGoal::check(pyRead == n, "python-can read %lld of %d frames%s", static_cast<long long>(pyRead), n,
                     withPython ? "" : " (BENCH_BLF_NO_PYTHON=1: not run)");
    BenchOracle::ran("python-can", "the BLF write", pyWriteCpu);
    BenchOracle::ran("python-can", "the BLF read", pyReadCpu);
    if (pyWriteCpu > 0)
        BenchOracle::fasterBy("BLF write: python-can CPU / ours", writeCpu, pyWriteCpu, 2.5);
    if (pyReadCpu > 0)
        BenchOracle::fasterBy("BLF read: python-can CPU / ours", readCpu, pyReadCpu, 20);
    return BenchGoal::exitCode();
}
