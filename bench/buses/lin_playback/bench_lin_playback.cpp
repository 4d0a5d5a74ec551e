// LIN playback figures:
//
//   bench_lin_playback view [frames]
//       plays a cache of `frames` (default 1,000,000) LIN records view-only
//       into a LIN view, as the playback window relays them; prints the
//       frames per second that reached the view, the number of signals, the
//       most frames handed over but not yet taken by the GUI, and the longest
//       the GUI thread went without running a 5 ms timer.
//   bench_lin_playback window [--grab out.png]
//       opens the playback window on a simulated adapter, adds two traces and
//       plays the first onto LIN1 as master; with --grab (under a real X
//       server) saves pictures of the window and of a row's settings.
//
// Run with QT_QPA_PLATFORM=offscreen unless grabbing.
#include "benchgoal.h"
#include "benchhome.h"
#include "appsettings.h"
#include "busviewcontroller.h"
#include "dialoglinplayback.h"
#include "dialoglinplaybacksetting.h"
#include "linsimfixture.h"
#include "linviewform.h"
#include "metatypes.h"
#include "prompter.h"
#include "threadlinplayback.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <cstring>

namespace {

// Adds the two LIN parity bits to the six-bit identifier: bit 6 is the XOR of bits 0, 1, 2 and 4,
// bit 7 the inverted XOR of bits 1, 3, 4 and 5. For 0x10 only bit 4 is set, so bit 6 becomes 1 and
// bit 7 becomes 0, giving 0x50. Higher input bits are masked off first.
quint8 pid(quint8 id)
{
    id &= 0x3F;
    const auto bit = [id](int n) { return (id >> n) & 1; };
    return quint8(id | ((bit(0) ^ bit(1) ^ bit(2) ^ bit(4)) << 6) | ((!(bit(1) ^ bit(3) ^ bit(4) ^ bit(5))) << 7));
}

// The time stamp field holds the gap passed in, not a running time. The data bytes are i shifted
// right by 0 to 3, repeated once: i = 12 gives 12, 6, 3, 1, 12, 6, 3, 1.
LIN_EX_MSG record(quint8 id, quint32 gapMs, int i)
{
    LIN_EX_MSG m;
    std::memset(&m, 0, sizeof m);
    m.Timestamp = gapMs;
    m.MsgType = 4;
    m.DataLen = 8;
    m.PID = pid(id);
    for (int k = 0; k < 8; ++k)
        m.Data[k] = quint8(i >> (k % 4));
    m.ChannelKind = 0x40;
    return m;
}

int view(int frames)
{
    QTemporaryDir dir;
    const QString cache = dir.filePath(QStringLiteral("bench.linplayback"));
    {
        QFile f(cache);
        f.open(QIODevice::WriteOnly);
        std::vector<LIN_EX_MSG> block;
        block.reserve(10000);
        // The inner loop advances i, so this one has no step of its own. Blocks of 10000 bound the
        // memory used, and the last may be shorter: 25000 frames are written as 10000, 10000 and
        // 5000. Leaving the scope closes the file, which flushes it before playback reads it.
        for (int i = 0; i < frames;) {
            block.clear();
            for (; i < frames && block.size() < 10000; ++i)
                block.push_back(record(quint8(0x10 + i % 8), 10, i));
            f.write(reinterpret_cast<const char *>(block.data()), qint64(block.size() * sizeof(LIN_EX_MSG)));
        }
    }
    const DEV_STATE dev = LinSimFixture::virtualDevice();
    LINViewForm viewForm({dev}, 1);
    viewForm.show();
    LIN_PLAYBACK_INFO pi;
    pi.DataFileName = cache;
    pi.DataFrameSize = frames;
    // The same eight identifiers the cache was written with, as protected values because that is
    // what the records hold. The two ranges must be kept in step.
    for (int id = 0x10; id < 0x18; ++id)
        pi.AllIDList << pid(quint8(id));
    pi.SendIDList = pi.AllIDList;
    ThreadLINPlayBack thread(dev, 0, pi);
    // Written on the playback thread and read on the GUI thread, hence atomic; the plain counters
    // below are touched by the GUI thread alone.
    std::atomic<qint64> emitted{0};
    qint64 handled = 0;
    qint64 maxInFlight = 0;
    int signalCount = 0;
    // A direct connection runs on the emitting thread, at the moment of handing over. It is made
    // before the view's connection, so a batch is counted as emitted before the GUI can handle it.
    QObject::connect(&thread, &ThreadLINPlayBack::dataSended, &thread,
                     [&](int, char, QList<LIN_EX_MSG> l) { emitted += l.size(); }, Qt::DirectConnection);
    QObject::connect(&thread, &ThreadLINPlayBack::dataSended, &viewForm,
                     [&](int h, char ch, QList<LIN_EX_MSG> l) {
                         // Measured before this batch is added to handled, so the batch in hand
                         // still counts as in flight: 3000 emitted and 2000 handled give 1000.
                         maxInFlight = std::max(maxInFlight, emitted.load() - handled);
                         handled += l.size();
                         ++signalCount;
                         viewForm.on_gotNewData(h, ch, l);
                     });
    QElapsedTimer tick;
    qint64 maxGapMs = 0;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        // restart returns the time since the previous tick, so an idle GUI shows about 5 ms and a
        // blocked one the whole length of the block. The clock must be started before the first
        // tick, as is done below.
        maxGapMs = std::max(maxGapMs, tick.restart());
    });
    QElapsedTimer timer;
    timer.start();
    tick.start();
    ticker.start();
    thread.startSend();
    BenchGoal::await([&] { return handled >= frames; }, 600000, "every played frame in the LIN view");
    // Read before waiting for the thread, so its shutdown does not lower the rate.
    const double seconds = timer.nsecsElapsed() / 1e9;
    ticker.stop();
    BenchGoal::check(thread.wait(10000), "the playback did not end within 10 s of its last frame");
    std::printf("view-only playback of %d frames into a LIN view: %.3f s, %.0f frames/s, %d signals "
                "(%.0f/s), at most %lld frames in flight, longest GUI stall %lld ms\n",
                frames, seconds, handled / seconds, signalCount, signalCount / seconds,
                static_cast<long long>(maxInFlight), static_cast<long long>(maxGapMs));
    // The wait above also ends on too many frames; this equality catches that case as well as a
    // shortfall.
    BenchGoal::check(handled == frames, "%lld of %d frames reached the view", static_cast<long long>(handled), frames);
    return BenchGoal::exitCode();
}

// Frames are 20 ms apart and cycle through five identifiers from firstId. With firstId 0x20, i = 7
// writes "0.140000 L1 22 Rx 4 07 22 00 11". The path is returned so that the call can stand
// directly in a list of files.
QString writeAsc(const QString &path, int frames, int firstId)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write("date Thu Dec 17 07:00:00.000 am 2026\nbase hex  timestamps absolute\n");
    for (int i = 0; i < frames; ++i) {
        const int id = firstId + i % 5;
        f.write(QStringLiteral("%1 L1 %2 Rx 4 %3 %4 00 11\n")
                    .arg(i * 0.02, 0, 'f', 6)
                    .arg(id, 0, 16)
                    .arg(i & 0xFF, 2, 16, QLatin1Char('0'))
                    .arg(id, 2, 16, QLatin1Char('0'))
                    .toLatin1());
    }
    return path;
}

int window(const QString &grab)
{
    podsim::reset();
    podsim::useVirtualClock(false);
    const DEV_STATE dev = LinSimFixture::device();
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/lin-XXXXXX"));
    auto *dialog = new DialogLINPlayback({dev});
    dialog->resize(1150, 300);
    dialog->show();
    dialog->convertFiles({writeAsc(dir.filePath(QStringLiteral("door_module_wakeup.asc")), 3000, 0x20),
                          writeAsc(dir.filePath(QStringLiteral("seat_heating_run.asc")), 1500, 0x30)});
    QEventLoop loop;
    QObject::connect(dialog, &PlaybackDialog::filesAdded, &loop, &QEventLoop::quit);
    // Waits until the dialog reports its files as added; the row calls below need the first row to
    // exist.
    loop.exec();
    // The same button starts the row and, pressed again, holds it, so the position printed below
    // lies part-way through the trace.
    dialog->pressRowButton(0);
    BenchGoal::settle(1500);
    dialog->pressRowButton(0); // held part-way
    BenchGoal::settle(200);
    std::printf("rows %d, row 0 at %d of %d\n", dialog->rowCount(), dialog->rowPosition(0),
                dialog->rowFrames(0));
    if (!grab.isEmpty()) {
        dialog->grab().save(grab);
        std::printf("saved %s\n", qPrintable(grab));
        LIN_PLAYBACK_INFO info = dialog->rowInfo(0);
        // Works on a copy of the row's information: the second identifier moves from the send list
        // to the read list, so the picture shows both kinds of entry.
        info.ReadIDList = {info.AllIDList.value(1)};
        info.SendIDList.removeAll(info.AllIDList.value(1));
        info.SendSteps = 50;
        DialogLINPlaybackSetting settings(info);
        settings.show();
        BenchGoal::settle(300);
        // Cuts the extension off, so out.png leads to out-settings.png. Without a dot, lastIndexOf
        // gives -1 and left returns the whole name.
        const QString base = grab.left(grab.lastIndexOf(QLatin1Char('.')));
        settings.grab().save(base + QStringLiteral("-settings.png"));
    }
    dialog->close();
    BenchGoal::settle(300);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    BenchHome home("bench_lin_playback");
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(image); // the rows' settings icon
    registerCoreMetaTypes();
    initConfigDir();
    // Message boxes answer themselves and say what they asked.
    Prompter::setHook([](const Prompter::Prompt &p) {
        std::printf("prompt: %s\n", qPrintable(p.text));
        // Answering here keeps a modal box from blocking a run that nobody attends.
        return QMessageBox::Ok;
    });
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("view"))
        return view(args.value(2, QStringLiteral("1000000")).toInt());
    if (args.value(1) == QLatin1String("window"))
        return window(args.value(2) == QLatin1String("--grab") ? args.value(3) : QString());
    std::fprintf(stderr, "usage: %s view [frames] | window [--grab out.png]\n", argv[0]);
    return 2;
}
