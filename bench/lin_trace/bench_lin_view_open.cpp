// Opening a large LIN trace into a LIN trace view through its open action:
// the file is generated first (raw ".ldat", BLF or ASC), then opened into a
// shown view; the program prints the frames per second of the open and how
// much the process's resident memory grew.
//
//   QT_QPA_PLATFORM=offscreen bench_lin_view_open [frames] [ldat|blf|asc]
//   (defaults: 10000000 frames, ldat; a path in place of the kind writes the
//   trace there and keeps it)
//   QT_QPA_PLATFORM=offscreen bench_lin_view_open --open FILE
//   (opens an existing trace, e.g. under a profiler)
#include "../support/benchrss.h"
#include "devstate.h"
#include "filedialogex.h"
#include "linformatter.h"
#include "lintracewriters.h"
#include "linusermodel.h"
#include "linviewform.h"
#include "prompter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

// CPU time of the whole process (all threads), in seconds: on a busy machine
// the wall-clock rate understates what the open needs.
double cpuSeconds()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

const qint32 kHandle = 0x5A000001;

DEV_STATE device()
{
    DEV_STATE d;
    d.DevHandle = kHandle;
    d.ModelName = QStringLiteral("KQV0503");
    d.LINChannelNum = 2;
    for (int ch = 0; ch < 2; ++ch) {
        d.LINChBusType[ch] = BUS_LIN;
        d.LINChStarted[ch] = 1;
        d.LINStartTime[ch] = 1797397084250;
    }
    d.LINConfig[0].MasterMode = 1;
    return d;
}

// Master writes and reads with 1 to 8 data bytes on two channels, 5 ms
// apart (a saturated 19.2 kbit/s bus).
void generate(const QString &path, qint64 frames)
{
    auto formatter = std::make_shared<LINFormatter>(device(), LIN_DISPLAY_SETTING());
    auto writer = createLinTraceWriter(traceFormatFromName(path), formatter, QStringLiteral("KQV0503"));
    writer->open(path);
    std::vector<LIN_EX_MSG> batch(4096);
    for (qint64 done = 0; done < frames;) {
        const int n = int(qMin<qint64>(qint64(batch.size()), frames - done));
        for (int i = 0; i < n; ++i) {
            const qint64 k = done + i;
            LIN_EX_MSG &m = batch[size_t(i)];
            std::memset(&m, 0, sizeof m);
            const quint8 kind = k % 3 ? 1 : 2;
            m.MsgType = kind;
            m.ChannelKind = quint8(kind << 4 | (k & 1));
            m.PID = quint8(0x10 + k % 32);
            const int length = int(1 + k % 8);
            m.DataLen = quint8(length);
            m.CheckType = 1;
            for (int b = 0; b < 8; ++b)
                m.Data[b] = b < length ? quint8(k + b) : 0;
            const quint64 t = 1000 + quint64(k) * 5;
            m.Timestamp = quint32(t);
            m.TimestampHigh = quint8(t >> 32);
        }
        writer->append(reinterpret_cast<const char *>(batch.data()), n);
        done += n;
    }
    writer->close();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    const bool existing = args.size() > 2 && args.at(1) == QLatin1String("--open");
    const qint64 frames = args.size() > 1 && !existing ? args.at(1).toLongLong() : 10000000;
    const QString kind = args.size() > 2 ? args.at(2) : QStringLiteral("ldat");
    QTemporaryDir dir;
    const QString path = existing || kind.contains(QLatin1Char('/')) ? kind : dir.filePath(QStringLiteral("open.") + kind);
    QElapsedTimer clock;
    clock.start();
    if (!existing) {
        generate(path, frames);
        std::printf("%lld frames written to %s (%.1f MB) in %.1f s\n", static_cast<long long>(frames),
                    qPrintable(kind), QFileInfo(path).size() / 1e6, clock.elapsed() / 1000.0);
        std::fflush(stdout);
    }

    // The open action without a user: every question answered Yes, the file
    // dialog answered with the trace.
    Prompter::setHook([](const Prompter::Prompt &p) {
        std::printf("  message: %s\n", qPrintable(p.text));
        return QMessageBox::Yes;
    });
    FileDialogEx::setTestHook([path](const FileDialogEx::HookRequest &) {
        FileDialogEx::HookAnswer a;
        a.accepted = true;
        a.files << path;
        return a;
    });

    LINViewForm view({device()}, 1);
    view.resize(1200, 700);
    view.show();
    QApplication::processEvents();
    resetPeakRss();
    const double before = procStatusMB("VmRSS:");
    clock.restart();
    const double cpu0 = cpuSeconds();
    view.ActOpenData_triggered();
    const double secs = clock.elapsed() / 1000.0;
    const double cpu = cpuSeconds() - cpu0;
    const qint64 loaded = view.model() ? view.model()->getMsgNum() : 0;
    const double after = procStatusMB("VmRSS:");
    const double peak = procStatusMB("VmHWM:");
    std::printf("opened %lld frames in %.2f s = %.0f frames/s (CPU time of all threads %.2f s)\n",
                static_cast<long long>(loaded), secs, loaded / secs, cpu);
    std::printf("resident memory: before %.1f MB, after %.1f MB (growth %.1f MB), peak during the open %.1f MB "
                "(growth %.1f MB)\n",
                before, after, after - before, peak, peak - before);
    std::fflush(stdout);
    view.close();
    return 0;
}
