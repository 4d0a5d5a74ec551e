// ELINS playback and sending figures (a plain program: it prints them):
//
//   bench_elins_playback bus [seconds] [speed]
//       replays `seconds` (default 60) of frames 2-18 ms apart (10 ms mean)
//       onto CAN1 of a simulated adapter, as the playback thread does, on
//       the simulator's virtual clock; compares the read-back stamps with the
//       recorded delays divided by `speed`: inter-frame error inside a batch
//       (mean, p99, worst) and the wait at the batch boundaries.
//   bench_elins_playback view [seconds] [speed]
//       the same into the views (real clock): errors of the emitted stamps
//       and of the hand-over times against the recorded delays.
//   bench_elins_playback convert [MB]
//       writes a CSV export of `MB` (default 100) megabytes and converts it
//       into a playback cache; prints the time, the records and how much
//       the peak resident memory grew.
//   bench_elins_playback endless [seconds]
//       an ELINS send page with an endless schedule of one frame every 1 ms
//       (default 10 s): the program's CPU share apart from the simulated
//       adapter's threads.
//   bench_elins_playback window --grab out.png
//       the playback window and the ELINS send window on the default
//       scenario, for the documentation's picture.
//
// Run with QT_QPA_PLATFORM=offscreen unless grabbing.
#include "benchgoal.h"
#include "benchhome.h"
#include "appsettings.h"
#include "benchcpu.h"
#include "benchrss.h"
#include "dialogelinsplayback.h"
#include "elinscodec.h"
#include "elinsplaybackfile.h"
#include "formsendelinsmsg.h"
#include "formsendelinsmsgtable.h"
#include "metatypes.h"
#include "podlink_elins.h"
#include "podlink_sim.h"
#include "podlink_sim_elins.h"
#include "threadelinsplayback.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <random>
#include <utility>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

// Runs one of five ELINS benchmarks, chosen by the first argument, and prints its figures. The bus
// and view runs share a generated cache file, and the delays noted while writing it are the
// reference that the replayed stamps are compared with afterwards. The bus run moves the
// simulator's clock from inside the replay thread's own waits, while the view run measures real
// time. Pass or fail goes through BenchGoal, whose exit code becomes the program's, except in the
// window run, which returns 0.
const quint32 kHandle = 0x55AC0301;

// Builds the simulated adapter and a DEV_STATE that describes it. The two are filled separately,
// so handle, channel count, bus type and bitrate have to agree on both sides. The device must
// exist before the slave node is attached to it and before it is opened.
DEV_STATE startDevice(quint32 bitrate = 1000000)
{
    podsim::DeviceSetup def;
    def.handle = kHandle;
    def.product = "NODLCFLI";
    def.canChannels = 4;
    podsim::createDevice(def);
    podsim::addNode("elinsSlave", kHandle, 1, "slave");
    podsim::setRegBusScriptedMaster("slave", false);
    DEV_OpenUsb(qint32(kHandle));
    DEV_STATE d;
    d.DevHandle = qint32(kHandle);
    d.ModelName = QStringLiteral("KQV0503");
    d.CANChannelNum = 4;
    d.DevOpened = 1;
    for (int ch = 0; ch < 4; ++ch)
        d.ELINSConfig[ch] = defaultELINSConfig();
    // The bitrate goes both into the configuration and into ELINS_InitChannel below; keep the two
    // equal.
    d.ELINSConfig[0].Baudrate = bitrate;
    ELINS_InitChannel(qint32(kHandle), 0, bitrate, 1, 1, 1);
    d.CANBusType[0] = BUS_ELINS;
    d.CANChStarted[0] = 1;
    return d;
}

// A cache of `seconds` of S_WRITE frames to ID 1, 2-18 ms apart.
QString makeCache(const QString &path, int seconds, std::vector<quint32> *delays)
{
    // The fixed seed gives the same series of gaps on each run, so figures from two runs can be
    // compared.
    std::mt19937 rng(44);
    std::uniform_int_distribution<int> gap(2000, 18000);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    quint64 total = 0;
    // Stops at the first frame that reaches the length, so the cache may run over by almost one
    // gap (18 ms). At a mean of 10 ms, 60 s come to about 6000 frames.
    while (total < quint64(seconds) * 1000000) {
        ELINS_MSG m;
        // The struct is written to the file as raw bytes, so the fields not set below and the
        // padding must be zero too.
        std::memset(&m, 0, sizeof m);
        m.CmdCode = 2;
        m.DevID = 1;
        m.RegAddr = 0x10;
        m.DataLen = 2;
        m.BreakLen = 13;
        m.MsgSendTimes = 1;
        // TimeStamp holds the gap since the previous frame, not an absolute time. The first frame
        // gets 0, which is decided by the vector being empty, so the caller has to pass an empty
        // one.
        m.TimeStamp = delays->empty() ? 0 : quint32(gap(rng));
        total += m.TimeStamp;
        delays->push_back(m.TimeStamp);
        f.write(reinterpret_cast<const char *>(&m), sizeof m);
    }
    // The file is flushed and closed as f goes out of scope, before the caller scans it.
    return path;
}

// Takes errors in microseconds and prints milliseconds. The mean keeps the sign, so a steady bias
// shows up; p99 and worst use magnitudes, so early and late errors do not cancel out.
void report(const char *what, std::vector<double> errors)
{
    // Without this return an empty list would divide by zero and read the back of an empty vector.
    if (errors.empty()) {
        std::printf("%s: none\n", what);
        return;
    }
    std::vector<double> abs;
    double mean = 0;
    for (double e : errors) {
        mean += e;
        abs.push_back(std::fabs(e));
    }
    mean /= double(errors.size());
    std::sort(abs.begin(), abs.end());
    // The index is rounded down and stays inside the vector: with 10 values 9 * 0.99 = 8.91 picks
    // index 8, the second largest.
    const double p99 = abs[size_t(double(abs.size() - 1) * 0.99)];
    std::printf("%s: n=%zu mean=%.3f ms |p99|=%.3f ms worst=%.3f ms\n", what, errors.size(), mean / 1000.0,
                p99 / 1000.0, abs.back() / 1000.0);
}

// Replays against the simulated slave and judges the stamps of the frames read back. As the clock
// is virtual, a minute of replay need not take a minute; both times are printed.
int bus(int seconds, double speed)
{
    podsim::useVirtualClock(true);
    const DEV_STATE d = startDevice();
    QTemporaryDir dir;
    std::vector<quint32> delays;
    ELINS_PLAYBACK_INFO info;
    ElinsPlaybackFile::scanFile(makeCache(dir.filePath("bench.elinsplayback"), seconds, &delays), &info);
    // Set after the scan, because scanFile fills info through the pointer.
    info.SendSpeed = speed;
    ThreadELINSPlayBack t(d, 0, info);
    std::vector<ELINS_MSG> back;
    back.reserve(delays.size());
    // The first function tells the thread the time, the second stands in for its waiting: it moves
    // the virtual clock on, then collects what was read back meanwhile, up to 256 frames a call,
    // and reports the number to the thread.
    t.setClock([] { return qint64(podsim::nowUs()); },
               [&t, &back](qint64 us) {
                   podsim::advanceUs(us);
                   ELINS_MSG buf[256];
                   const int n = ELINS_GetMsg(qint32(kHandle), 0, buf, 256);
                   if (n > 0) {
                       back.insert(back.end(), buf, buf + n);
                       t.addRecvMsgNum(qint32(kHandle), 0, n);
                   }
               });
    QElapsedTimer wall;
    wall.start();
    t.startSend();
    // The vector of read-back frames is filled from the replay's wait function, so it is evaluated
    // only after this wait.
    BenchGoal::check(t.wait(600000), "the replay did not end within 600 s");
    // Batches are 64 frames long: frames 0 to 63 form the first, so the gap from 63 to 64 (k = 64)
    // counts as a boundary and the gaps for k = 1 to 63 as inside.
    std::vector<double> inside, boundary;
    // Starts at 1 because a gap needs a predecessor, and stops at the shorter list so that missing
    // frames cannot lead past its end.
    for (size_t k = 1; k < back.size() && k < delays.size(); ++k) {
        // A 10000 us delay at speed 2 should come back as 5000 us; stamps 5003 us apart give an
        // error of +3.
        const double got = double(ElinsCodec::timeOf(back[k]) - ElinsCodec::timeOf(back[k - 1]));
        const double want = double(ThreadELINSPlayBack::scaledDelay(delays[k], speed));
        (k % 64 == 0 ? boundary : inside).push_back(got - want);
    }
    std::printf("bus, speed %g: %zu frames of %zu read back, %.1f s of replay in %.1f s\n", speed, back.size(),
                delays.size(), back.empty() ? 0.0 : double(ElinsCodec::timeOf(back.back()) - ElinsCodec::timeOf(back.front())) / 1e6,
                double(wall.elapsed()) / 1000.0);
    report("  inside a batch", inside);
    report("  batch boundary (the T + 20 ms wait)", boundary);
    // Gaps are paired with delays by index, so the errors printed above mean something only when
    // no frame was lost.
    BenchGoal::check(back.size() == delays.size(), "%zu frames of %zu read back", back.size(), delays.size());
    return BenchGoal::exitCode();
}

// Replays to a virtual device, without the simulator, and looks at three things: the gaps between
// emitted stamps, their drift from the summed plan, and the real time at which batches were handed
// over.
int view(int seconds, double speed)
{
    QTemporaryDir dir;
    std::vector<quint32> delays;
    ELINS_PLAYBACK_INFO info;
    ElinsPlaybackFile::scanFile(makeCache(dir.filePath("bench.elinsplayback"), seconds, &delays), &info);
    info.SendSpeed = speed;
    DEV_STATE demo;
    demo.DevHandle = qint32(0xFFFFFF00u);
    demo.VirtualDevice = 1;
    ThreadELINSPlayBack t(demo, 0, info);
    std::vector<quint64> stamps;
    std::vector<std::pair<size_t, qint64>> arrivals; // last record of a batch, when it came
    QElapsedTimer clock;
    // The direct connection runs the lambda in the emitting thread, at the moment of the
    // hand-over. A queued one would wait for this thread's event loop, which does not run while
    // t.wait blocks below. The vectors are read only after that wait.
    QObject::connect(&t, &ThreadELINSPlayBack::dataSended, &t,
                     [&](int, char, QList<ELINS_MSG> list) {
                         const qint64 now = clock.nsecsElapsed() / 1000;
                         for (const ELINS_MSG &m : list)
                             stamps.push_back(ElinsCodec::timeOf(m));
                         // A batch goes when its last record is due.
                         if (!list.isEmpty())
                             arrivals.emplace_back(stamps.size() - 1, now);
                     },
                     Qt::DirectConnection);
    // Started before the replay, since the lambda reads this clock from the first batch on.
    clock.start();
    t.startSend();
    // The limit is the scaled length plus a minute: 60 s at speed 2 give 30000 + 60000 ms. The
    // floor of 0.01 keeps a speed of 0 from dividing by zero.
    BenchGoal::check(t.wait((unsigned long)(seconds * 1000 / std::max(speed, 0.01)) + 60000),
                     "the replay did not end in its time and a minute");
    std::vector<double> stampErr, batchArrival;
    for (size_t k = 1; k < stamps.size(); ++k) {
        const double want = double(ThreadELINSPlayBack::scaledDelay(delays[k], speed));
        stampErr.push_back(double(stamps[k] - stamps[k - 1]) - want);
    }
    std::printf("view, speed %g: %zu frames in %.1f s\n", speed, stamps.size(), double(clock.elapsed()) / 1000.0);
    report("  emitted stamps, frame to frame", stampErr);
    // Small errors that look harmless from frame to frame add up here: 1 us too much on each of
    // 6000 frames is a mean of 0.001 ms above, but 6 ms of drift at the end.
    std::vector<double> drift;
    quint64 planned = 0;
    for (size_t k = 0; k < stamps.size(); ++k) {
        planned += ThreadELINSPlayBack::scaledDelay(delays[k], speed);
        drift.push_back(double(stamps[k]) - double(planned));
    }
    report("  emitted stamps against the plan (drift)", drift);
    // When the frames were handed over, against the plan (the thread's own
    // pacing: sleeps and wake-ups of the machine).
    std::vector<double> late;
    // Due time of each frame, the running sum of the scaled delays: delays of 0, 5000 and 12000 at
    // speed 1 give 0, 5000 and 17000.
    std::vector<quint64> plan(stamps.size());
    planned = 0;
    for (size_t k = 0; k < stamps.size(); ++k) {
        planned += ThreadELINSPlayBack::scaledDelay(delays[k], speed);
        plan[k] = planned;
    }
    qint64 offset = 0;
    for (size_t i = 0; i < arrivals.size(); ++i) {
        // Index of the batch's last record, whose due time is compared with the arrival, so there
        // is one figure per batch and not per frame.
        const size_t k = arrivals[i].first;
        const qint64 at = arrivals[i].second;
        const double diff = double(at) - double(plan[k]);
        if (i == 0)
            offset = qint64(diff); // the pass starts a little after the clock
        // Lateness is relative to the first batch, which therefore reports 0: with a first
        // difference of 300 us, a later one of 450 us counts as 150 us late.
        late.push_back(diff - double(offset));
    }
    report("  hand-over time against the plan", late);
    BenchGoal::check(stamps.size() == delays.size(), "%zu frames of %zu emitted", stamps.size(), delays.size());
    return BenchGoal::exitCode();
}

// Generates the CSV first, then measures the conversion alone, both its time and its memory.
int convert(int megabytes)
{
    QTemporaryDir dir;
    const QString csv = dir.filePath("big.csv");
    {
        // The enclosing block closes the file and frees the text buffer before the memory baseline
        // is read and the file is opened again.
        QFile f(csv);
        f.open(QIODevice::WriteOnly);
        // Starts with the UTF-8 byte order mark. The header ends in CR LF and the rows in LF
        // alone, so the conversion meets both line ends.
        f.write("\xEF\xBB\xBF序号,方向,命令,设备ID(Hex),地址(Hex),长度,数据(Hex),校验(Hex),应答(Hex),时间标识,事件\r\n");
        QByteArray block;
        qint64 written = 0;
        // The count grows only when a block is written, so the loop ends right after a flush. 100
        // MB take 100 blocks, each slightly over 1 MiB.
        for (int i = 0; written < qint64(megabytes) * 1024 * 1024; ++i) {
            block += QStringLiteral("%1,H2S,S_WRITE,01,0010,16,00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F,1D0F,A5,%2,\n")
                         .arg(i + 1)
                         .arg(double(i) * 0.01, 0, 'f', 6)
                         .toUtf8();
            // The shift binds tighter than the comparison: this flushes once the block is longer
            // than 1048576 bytes.
            if (block.size() > 1 << 20) {
                written += f.write(block);
                block.clear();
            }
        }
        f.write(block);
    }
    const double before = procStatusMB("VmRSS:");
    // Restarts the peak after the baseline is read; otherwise VmHWM could still show a peak from
    // generating the CSV.
    resetPeakRss();
    QElapsedTimer timer;
    timer.start();
    QFile src(csv);
    src.open(QIODevice::ReadOnly);
    QFile cache(dir.filePath("big.elinsplayback"));
    cache.open(QIODevice::WriteOnly);
    ElinsPlaybackFile::Counts counts;
    const bool ok = ElinsPlaybackFile::convertText(src, cache, &counts);
    // Closing flushes the cache, so the time printed below includes the last writes.
    cache.close();
    const double peak = procStatusMB("VmHWM:");
    std::printf("convert %d MB CSV: %s, %lld records in %.2f s; RSS before %.1f MB, peak %.1f MB, growth %.1f MB\n",
                megabytes, ok ? "ok" : "FAILED", counts.records(), double(timer.elapsed()) / 1000.0, before, peak,
                peak - before);
    BenchGoal::check(ok && counts.records() > 0, "the conversion failed or gave no records");
    return BenchGoal::exitCode();
}

// Drives the send page by calling its click handler directly, without showing the page, and
// measures the CPU while the schedule runs.
int endless(int seconds)
{
    const DEV_STATE d = startDevice(1000000);
    FormSendELINSMsg page({d});
    page.frameTimeBox()->setValue(1000);
    page.sendTimesBox()->setValue(-1);
    // This run does not fetch any frames from the adapter, so read-back is switched off.
    page.readBackBox()->setChecked(false);
    page.on_pushButtonSend_clicked();
    // Half a second for the start, so that its cost stays out of the CPU figures.
    BenchGoal::settle(500);
    // Process and simulator times are sampled as a pair before and after; their difference is the
    // program's own share. With 0.50 s and 0.30 s used in 10 s, the output is 5 % and 2 %.
    const double cpu0 = cpuSeconds();
    const double sim0 = simulatorSeconds();
    QElapsedTimer timer;
    timer.start();
    BenchGoal::settle(seconds * 1000);
    const double secs = double(timer.elapsed()) / 1000.0;
    const double cpu = cpuSeconds() - cpu0;
    const double sim = simulatorSeconds() - sim0;
    // Read before stopSend, with no starting value subtracted, so frames sent during the
    // half-second start belong to the count although their CPU time does not.
    const auto state = podsim::regBusChannelState(podsim::RegBus::Elins, kHandle, 0);
    std::printf("endless schedule, %.1f s: %llu frames sent; CPU %.2f %% of a core, program without the simulator "
                "%.2f %%\n",
                secs, (unsigned long long)state.sent, 100.0 * cpu / secs, 100.0 * (cpu - sim) / secs);
    page.stopSend();
    BenchGoal::check(state.sent > 0, "the endless schedule sent nothing");
    return BenchGoal::exitCode();
}

int window(const QString &grab)
{
    podsim::loadScenarioFile("default");
    // No device is created here, so this handle has to name an adapter of the loaded scenario.
    const qint32 h = 0x55020301;
    DEV_OpenUsb(h);
    DEV_STATE d;
    d.DevHandle = h;
    d.ModelName = QString::fromStdString(podsim::modelName(quint32(h)));
    d.CANChannelNum = 4;
    d.DevOpened = 1;
    for (int ch = 0; ch < 4; ++ch)
        d.ELINSConfig[ch] = defaultELINSConfig();
    // Makes the second channel the slave. It has to come before the loop, which passes MasterMode
    // on to the channel's start.
    d.ELINSConfig[1].MasterMode = 0;
    for (int ch = 0; ch < 2; ++ch) {
        ELINS_InitChannel(h, quint8(ch), 100000, d.ELINSConfig[ch].MasterMode, 1, 1);
        d.CANBusType[ch] = BUS_ELINS;
        d.CANChStarted[ch] = 1;
    }
    QTemporaryDir dir;
    QFile csv(dir.filePath("session.csv"));
    csv.open(QIODevice::WriteOnly);
    csv.write("\xEF\xBB\xBF序号,命令,设备ID(Hex),地址(Hex),长度,数据(Hex),时间标识\r\n");
    // Every fourth row is a read and the device IDs alternate: i = 7 gives row 8, S_READ, ID 02,
    // data 07 00, time 0.070000.
    for (int i = 0; i < 400; ++i)
        csv.write(QStringLiteral("%1,%2,%3,0010,2,%4 00,%5\n")
                      .arg(i + 1)
                      .arg(i % 4 == 3 ? "S_READ" : "S_WRITE")
                      .arg(i % 2 + 1, 2, 10, QLatin1Char('0'))
                      .arg(i % 256, 2, 16, QLatin1Char('0'))
                      .arg(double(i) * 0.01, 0, 'f', 6)
                      .toUtf8());
    // The copy below reads the file from disk, so rows still in the buffer would be missing from
    // it.
    csv.close();
    QFile::copy(csv.fileName(), dir.filePath("polls.csv"));
    FormSendELINSMsgTable send({d}, FormSendELINSMsgTable::kMode);
    send.resize(1130, 560);
    auto *page = send.pages().first();
    for (int i = 0; i < 6; ++i)
        page->addListRow({"1", i == 5 ? "1" : "0", "1", QString::number(0x10 + i), "2",
                          i == 5 ? QString() : QStringLiteral("%1 %2").arg(i).arg(i + 1), "10000", "1",
                          i == 5 ? QStringLiteral("read back") : QString()});
    page->on_pushButtonListSend_clicked();
    send.show();
    auto *dialog = new DialogELINSPlayback({d});
    dialog->resize(900, 300);
    // The hub's part: what CAN1 reads back reaches the playback window.
    QTimer hub;
    // Passing the dialog as context drops the connection when the dialog is destroyed, so the
    // captured pointer is not used after that.
    QObject::connect(&hub, &QTimer::timeout, dialog, [dialog, h] {
        ELINS_MSG buf[256];
        const int n = ELINS_GetMsg(h, 0, buf, 256);
        if (n > 0)
            dialog->on_gotNewData(h, 0, QList<ELINS_MSG>(buf, buf + n));
    });
    hub.start(20);
    dialog->convertFiles({csv.fileName(), dir.filePath("polls.csv")});
    dialog->show();
    // Time for the two files to be converted and listed before row 0 is started.
    BenchGoal::settle(1500);
    dialog->listButtonSend(0);
    BenchGoal::settle(2500);
    if (!grab.isEmpty()) {
        QPixmap a = send.grab();
        QPixmap b = dialog->grab();
        // Send window on top, playback window below: 1130x560 over 900x300 make 1130x860 at scale
        // 1. A new pixmap's content is undefined, so it is filled first, which also whitens the
        // strip beside the narrower window.
        QPixmap all(std::max(a.width(), b.width()), a.height() + b.height());
        all.fill(Qt::white);
        QPainter p(&all);
        p.drawPixmap(0, 0, a);
        p.drawPixmap(0, a.height(), b);
        // The painter has to finish with the pixmap before it is saved.
        p.end();
        all.save(grab);
        std::printf("saved %s\n", qPrintable(grab));
    }
    dialog->close();
    page->stopSend();
    BenchGoal::settle(300);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    BenchHome home("bench_elins_playback");
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(image); // the rows' settings icon
    registerCoreMetaTypes();
    initConfigDir();
    QDir().mkpath(QDir::homePath() + "/quellan/ferrolyzer");
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    // A missing or non-numeric argument becomes 0, and the n > 0 tests below then choose the
    // default of the mode.
    const int n = args.value(2).toInt();
    const double speed = args.value(3).isEmpty() ? 1.0 : args.value(3).toDouble();
    if (mode == "bus")
        return bus(n > 0 ? n : 60, speed);
    if (mode == "view")
        return view(n > 0 ? n : 60, speed);
    if (mode == "convert")
        return convert(n > 0 ? n : 100);
    if (mode == "endless")
        return endless(n > 0 ? n : 10);
    if (mode == "window")
        return window(args.value(2) == "--grab" ? args.value(3) : QString());
    // An unknown or missing mode ends with code 2, after this line on stderr.
    std::fprintf(stderr, "usage: bench_elins_playback bus|view|convert|endless|window ...\n");
    return 2;
}
