// Memory of the CAN trace view while frames flow: one view, fed CAN FD
// batches through its record slot with events processed in between (so the
// refresh timers run and the table follows the newest rows). Prints the
// resident set size at the start, after a warm-up and at the end, the growth
// after the warm-up, the rate and the temporary file size. A second pass does
// the same with the latest-frame-per-ID table switched on.
//
//   bench_can_view [frames] [batch] [can|lin]   (defaults: 10000000 frames, 5000, can)

#include "benchgoal.h"
#include "benchhome.h"
#include "appsettings.h"
#include "canviewentry.h"
#include "canviewform.h"
#include "helpers.h"
#include "usermodel.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#if __has_include("linviewform.h")
#include "linusermodel.h"
#include "linviewentry.h"
#include "linrecord.h"
#include "linviewform.h"
#define HAVE_LIN_VIEW 1
#endif

#if __has_include("busviewcontroller.h")
#include "busviewcontroller.h"
// The view's shared behaviour lives in its controller.
#define VIEW_CONTROL(view) (view).controller()
#else
#define VIEW_CONTROL(view) (&(view))
#endif

namespace {

const qint32 kHandle = 0x5A000001;

struct Rss {
    double totalMB = 0, anonMB = 0, fileMB = 0, peakMB = 0;
};

// Resets the peak resident size the kernel keeps for this process (VmHWM).
void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// VmRSS, RssAnon and RssFile of this process, in MB.
Rss readRss()
{
    Rss r;
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return r;
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (const QByteArray &line : lines) {
        auto kb = [&line]() { return line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toDouble() / 1024.0; };
        if (line.startsWith("VmRSS:"))
            r.totalMB = kb();
        else if (line.startsWith("RssAnon:"))
            r.anonMB = kb();
        else if (line.startsWith("RssFile:"))
            r.fileMB = kb();
        else if (line.startsWith("VmHWM:"))
            r.peakMB = kb();
    }
    return r;
}

void printRss(const char *label, const Rss &r)
{
    std::printf("  %-16s RSS %8.1f MB  (anon %8.1f, file %7.1f)\n", label, r.totalMB, r.anonMB, r.fileMB);
    std::fflush(stdout);
}

DEV_STATE fdDevice()
{
    DEV_STATE d;
    d.DevHandle = kHandle;
    d.ModelName = QStringLiteral("KQV0503");
    d.CANFDSupport = 1;
    d.CANChannelNum = 2;
    d.CANChStarted[0] = 1;
    d.CANBusType[0] = 1;
    return d;
}

// One batch of CAN FD frames over 64 identifiers with rising time stamps;
// every hundredth frame is an error frame, every tenth a sent one.
void fillBatch(QList<CANFD_MSG> &list, int n, quint64 &counter)
{
    list.clear();
    list.reserve(n);
    for (int i = 0; i < n; ++i, ++counter) {
        CANFD_MSG m;
        std::memset(&m, 0, sizeof m);
        m.ID = counter % 100 == 99 ? 0xFFFFFFFFu : quint32(0x100 + counter % 64);
        m.DLC = 64;
        m.Flags = 0x05 | (counter % 10 == 9 ? 0x80 : 0);
        m.TimeStamp = quint32(counter * 50);
        m.TimeStampHigh = quint8((counter * 50) >> 32);
        for (int b = 0; b < 64; ++b)
            m.Data[b] = quint8(counter + b);
        list.append(m);
    }
}

template <class Feeder>
DEV_STATE deviceFor();

struct PassResult {
    double growthMB = 0;
};

// The CAN view with CAN FD frames, and the LIN view with LIN frames.
struct CANFeeder {
    using View = CANViewForm;
    using Msg = CANFD_MSG;
    static void fill(QList<Msg> &list, int n, quint64 &counter) { fillBatch(list, n, counter); }
    static qulonglong records(View &view) { return view.model() ? view.model()->getMsgNum() : 0; }
    static int rows(View &view) { return view.model() ? view.model()->rowCount() : 0; }
};

#ifdef HAVE_LIN_VIEW
DEV_STATE linDevice()
{
    DEV_STATE d = fdDevice();
    d.LINChannelNum = 2;
    d.LINChStarted[0] = 1;
    d.LINChBusType[0] = 2;
    d.CANChStarted[0] = 0;
    return d;
}

struct LINFeeder {
    using View = LINViewForm;
    using Msg = LIN_EX_MSG;
    static void fill(QList<Msg> &list, int n, quint64 &counter)
    {
        list.clear();
        list.reserve(n);
        for (int i = 0; i < n; ++i, ++counter) {
            LIN_EX_MSG m;
            std::memset(&m, 0, sizeof m);
            m.MsgType = counter % 100 == 99 ? 4 : 9;
            m.CheckType = counter % 100 == 99 ? 4 : 1;
            m.DataLen = 8;
            m.PID = LinRecord::pidOf(quint8(counter % 64));
            m.ChannelKind = 0x40;
            m.Timestamp = quint32(counter * 5);
            m.TimestampHigh = quint8((counter * 5) >> 32);
            for (int b = 0; b < 8; ++b)
                m.Data[b] = quint8(counter + b);
            list.append(m);
        }
    }
    static qulonglong records(View &view) { return view.model() ? qulonglong(view.model()->getMsgNum()) : 0; }
    static int rows(View &view) { return view.model() ? view.model()->rowCount() : 0; }
};
#endif

template <>
DEV_STATE deviceFor<CANFeeder>()
{
    return fdDevice();
}
#ifdef HAVE_LIN_VIEW
template <>
DEV_STATE deviceFor<LINFeeder>()
{
    return linDevice();
}
#endif

template <class Feeder>
PassResult runPass(const char *title, bool latestPerId, qint64 frames, int batchSize, int markNum)
{
    std::printf("\n%s\n", title);
    resetPeak();
    const Rss start = readRss();
    printRss("start", start);

    PassResult result;
    qint64 fileSize = 0;
    QStringList files;
    {
        typename Feeder::View view({deviceFor<Feeder>()}, markNum, nullptr);
        view.resize(1200, 700);
        view.show();
        if (latestPerId)
            VIEW_CONTROL(view)->updateAction()->trigger();
        QApplication::processEvents();

        const qint64 warmUp = qMin<qint64>(1000000, frames);
        QList<typename Feeder::Msg> batch;
        quint64 counter = 0;
        Rss warm;
        QElapsedTimer clock;
        QElapsedTimer sinceEvents;
        clock.start();
        sinceEvents.start();
        qint64 warmUpMs = 0;
        qint64 fed = 0;
        while (fed < frames) {
            const int n = int(qMin<qint64>(batchSize, frames - fed));
            Feeder::fill(batch, n, counter);
            view.on_gotNewData(kHandle, 0, batch);
            fed += n;
            // About every 20 ms, as the hub delivers: timers fire in here.
            if (sinceEvents.elapsed() >= 20) {
                QApplication::processEvents();
                sinceEvents.restart();
            }
            // The feed runs far faster than a bus, so the 200 ms timers would
            // fire only a few times; every ten batches the view also takes
            // its refresh ticks, following the newest rows as it does live.
            if ((fed / n) % 10 == 0) {
                VIEW_CONTROL(view)->refreshTick();
                VIEW_CONTROL(view)->updateTick();
            }
            if (fed == warmUp) {
                QApplication::processEvents();
                warm = readRss();
                warmUpMs = clock.elapsed();
                printRss("after warm-up", warm);
            }
        }
        // Every frame fed in the view's model, and the refresh timers once
        // more so that the last rows show.
        BenchGoal::await([&] { return qint64(Feeder::records(view)) >= fed; }, 60000, "every frame in the view's model");
        BenchGoal::settle(250);
        const qint64 totalMs = clock.elapsed();
        const Rss end = readRss();
        printRss("end", end);

        // The entry shown all along is the one fed.
        const QString all = VIEW_CONTROL(view)->createShowTempFileName(VIEW_CONTROL(view)->currentIdentity(), false);
        const MSG_NUM counts = VIEW_CONTROL(view)->msgNum(all);
        fileSize = QFileInfo(all).size();
        files = VIEW_CONTROL(view)->tempFileNames();

        result.growthMB = end.totalMB - warm.totalMB;
        const double seconds = totalMs / 1000.0;
        const double afterWarmSeconds = (totalMs - warmUpMs) / 1000.0;
        std::printf("  growth after warm-up: %.1f MB (anon %+.1f, file %+.1f); peak RSS in this pass %.1f MB\n",
                    result.growthMB, end.anonMB - warm.anonMB, end.fileMB - warm.fileMB, end.peakMB);
        std::printf("  frames: %lld in %.2f s = %.0f frames/s (after warm-up %.0f frames/s)\n",
                    static_cast<long long>(fed), seconds, fed / seconds,
                    afterWarmSeconds > 0 ? (fed - warmUp) / afterWarmSeconds : 0.0);
        std::printf("  counters: received %d, sent %d, error %d; model frames %llu, rows shown %d\n",
                    counts.RevMsgNum, counts.SendMsgNum, counts.ErrMsgNum,
                    Feeder::records(view), Feeder::rows(view));
        std::printf("  temporary file: %.1f MB (%lld bytes, %lld records)\n", fileSize / 1048576.0,
                    static_cast<long long>(fileSize), static_cast<long long>(fileSize / qint64(sizeof(typename Feeder::Msg))));
        std::fflush(stdout);
        BenchGoal::check(qint64(Feeder::records(view)) == fed, "%s: %llu frames in the model, %lld fed", title,
                         Feeder::records(view), static_cast<long long>(fed));
        view.close();
    }
    QApplication::processEvents();
    for (const QString &f : files) {
        if (QFile::exists(f)) {
            std::printf("  note: %s left behind, removing it\n", qPrintable(f));
            QFile::remove(f);
        }
    }
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    // A temporary home, so that the settings and the data-cache folder (and
    // with it the record files) live under it and go with it.
    BenchHome home("bench_can_view");
    if (!home.isValid())
        return 1;
    qputenv("QT_QPA_PLATFORM", "offscreen");

    const qint64 frames = argc > 1 ? std::atoll(argv[1]) : 10000000;
    const int batchSize = argc > 2 ? std::atoi(argv[2]) : 5000;

    QApplication app(argc, argv);
    initConfigDir();
    resetDataCacheDir();
    std::printf("data cache: %s\n", qPrintable(dataCacheDir()));
    std::printf("%lld CAN FD frames in batches of %d (%zu bytes per record)\n", static_cast<long long>(frames),
                batchSize, sizeof(CANFD_MSG));

    const bool lin = argc > 3 && QByteArray(argv[3]) == "lin";
    PassResult plain, latest;
#ifdef HAVE_LIN_VIEW
    if (lin) {
        std::printf("LIN view, %zu-byte records\n", sizeof(LIN_EX_MSG));
        plain = runPass<LINFeeder>("Trace table only", false, frames, batchSize, 1);
        latest = runPass<LINFeeder>("Trace table with the update table (更新显示)", true, frames, batchSize, 2);
    }
#endif
    if (!lin) {
        plain = runPass<CANFeeder>("Trace table only", false, frames, batchSize, 1);
        latest = runPass<CANFeeder>("Trace table with the latest-frame-per-ID table (更新显示)", true, frames,
                                    batchSize, 2);
    }

    std::printf("\nlimit 50 MB: trace %s (%.1f MB), with latest-per-ID %s (%.1f MB)\n",
                plain.growthMB < 50 ? "ok" : "EXCEEDED", plain.growthMB, latest.growthMB < 50 ? "ok" : "EXCEEDED",
                latest.growthMB);
    BenchGoal::atMost("growth of the trace view after warm-up, MB", plain.growthMB, 50);
    BenchGoal::atMost("growth of the view with latest-per-ID after warm-up, MB", latest.growthMB, 50);
    return BenchGoal::exitCode();
}
