// CAN auto-save and playback figures:
//
//   bench_can_autosave_playback autosave [frames] [blf|asc] [rate]
//       a CAN view records `frames` CAN FD frames (default 10,000,000) in
//       lists of 5000 at `rate` frames/s (default 250,000; 0: as fast as the
//       view takes them) with auto-save on (1,000,000 frames per file);
//       prints the rate reached and checks that the files hold as many
//       frames as the view counted.
//   bench_can_autosave_playback playback-fast [frames]
//       plays a cache of `frames` (default 1,000,000) at speed 0 to the
//       simulated adapter (its FIFO made large enough); prints frames/s.
//   bench_can_autosave_playback playback-timing [seconds]
//       plays `seconds` (default 10) of recorded traffic at speed 1.0 onto
//       CAN1 of a simulated adapter on the real clock and compares the time
//       stamps received on CAN2 with the recorded ones (percentiles of the
//       difference).
//   bench_can_autosave_playback dialog-load [frames] [--grab out.png]
//       adds a BLF trace of `frames` (default 1,000,000) to the playback
//       dialog and measures until its row is there; with --grab (under a
//       real X server) saves a picture of the dialog.
//
// Run with QT_QPA_PLATFORM=offscreen unless grabbing.
#include "benchgoal.h"
#include "benchhome.h"
#include "appsettings.h"
#include "busviewcontroller.h"
#include "canfileconverter.h"
#include "canformatter.h"
#include "candisplaysetting.h"
#include "canrecords.h"
#include "cantracewriters.h"
#include "canviewform.h"
#include "dialogautosavecansetting.h"
#include "dialogcanplayback.h"
#include "dialogcanplaybackset.h"
#include "metatypes.h"
#include "podlink_sim_timedsend.h"
#include "prompter.h"
#include "simfixture.h"
#include "threadcanplayback.h"
#include "traceemitter.h"
#include "usermodel.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QSlider>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QPixmap>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace {

const qint32 kHandle = 0x5A000001;

DEV_STATE fdDevice()
{
    DEV_STATE d;
    d.DevHandle = kHandle;
    d.ModelName = QStringLiteral("KQV0503");
    d.CANFDSupport = 1;
    d.CANChannelNum = 2;
    d.CANChStarted[0] = d.CANChStarted[1] = 1;
    d.CANBusType[0] = d.CANBusType[1] = 1;
    for (int i = 0; i < 4; ++i)
        d.CANStartTime[i] = QDateTime::currentMSecsSinceEpoch();
    return d;
}

CANFD_MSG frame(quint32 id, quint64 t, int len = 8)
{
    CANFD_MSG m;
    std::memset(&m, 0, sizeof m);
    m.ID = id;
    m.DLC = quint8(len);
    m.Flags = 0x04;
    for (int i = 0; i < len; ++i)
        m.Data[i] = quint8(t >> (i % 4));
    setRecordTime(m, t);
    return m;
}

qint64 framesIn(const QString &file)
{
    struct Counter : RecordSink<CANFD_MSG>
    {
        qint64 n = 0;
        bool write(const CANFD_MSG *, int count) override
        {
            n += count;
            return true;
        }
    } counter;
    TraceProgress progress;
    CANFileConverter::readTrace(file, true, counter, progress);
    return counter.n;
}

int autosave(qint64 frames, const QString &type, double rate)
{
    QTemporaryDir dir;
    CANViewForm view({fdDevice()}, 1);
    view.show();
    BusViewController::setDialogHook([&](QDialog *d) {
        d->findChild<QComboBox *>(QStringLiteral("comboBoxFileType"))->setCurrentText(QLatin1Char('.') + type);
        d->findChild<QLineEdit *>(QStringLiteral("lineEditFileDir"))->setText(dir.path());
        d->findChild<QSpinBox *>(QStringLiteral("spinBoxFileFrameMaxNum"))->setValue(1000000);
        QMetaObject::invokeMethod(d, "on_buttonBox_accepted");
        return d->result();
    });
    view.controller()->autoSaveAction()->trigger();
    QElapsedTimer timer;
    timer.start();
    quint64 t = 1000;
    for (qint64 done = 0; done < frames;) {
        const int n = int(std::min<qint64>(5000, frames - done));
        QList<CANFD_MSG> list;
        list.reserve(n);
        for (int i = 0; i < n; ++i, t += 5)
            list.append(frame(0x100u + quint32(i % 50), t, 8));
        view.on_gotNewData(kHandle, 0, list);
        done += n;
        QCoreApplication::processEvents();
        if (rate > 0) {
            const qint64 due = qint64(double(done) * 1e9 / rate);
            while (timer.nsecsElapsed() < due)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    const qint64 fedMs = timer.elapsed();
    view.controller()->autoSaveAction()->trigger(); // stop: drain and close
    const qint64 totalMs = timer.elapsed();
    // The saver drains and closes its last file in its thread: the files
    // are counted until they hold what the view counted (at most 20 rounds).
    const qulonglong viewCount = view.model() ? view.model()->getMsgNum() : 0;
    qint64 inFiles = 0;
    QStringList files;
    for (int round = 0; round < 20; ++round) {
        BenchGoal::settle(300);
        inFiles = 0;
        files = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
        for (const QString &f : files)
            inFiles += framesIn(dir.filePath(f));
        if (inFiles == qint64(viewCount))
            break;
    }
    std::printf("autosave %s at %.0f frames/s asked: %lld frames fed in %lld ms, stopped and closed after %lld ms "
                "(%.0f frames/s); view counted %llu, %d files hold %lld frames%s\n",
                qPrintable(type), rate, frames, fedMs, totalMs, frames * 1000.0 / double(std::max<qint64>(1, totalMs)),
                viewCount, files.size(), inFiles, inFiles == qint64(viewCount) ? " (equal)" : " (DIFFERENT)");
    BenchGoal::check(inFiles == qint64(viewCount) && viewCount == qulonglong(frames),
                     "the files hold %lld frames, the view counted %llu of %lld", inFiles, viewCount, frames);
    return BenchGoal::exitCode();
}

QString writeCache(const QString &path, const std::vector<CANFD_MSG> &frames)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(reinterpret_cast<const char *>(frames.data()), qint64(frames.size() * sizeof(CANFD_MSG)));
    return path;
}

CAN_PLAYBACK_INFO infoFor(const QString &cache, int frames, const QList<uint32_t> &ids)
{
    CAN_PLAYBACK_INFO pi;
    pi.DataFileName = cache;
    pi.DataFrameSize = frames;
    pi.AllIDList = ids;
    pi.SendIDList = ids;
    return pi;
}

int playbackFast(int frames)
{
    QTemporaryDir dir;
    podsim::reset();
    podsim::useVirtualClock(true);
    const DEV_STATE d = SimFixture::device(SimFixture::kFdHandle, true);
    podsim::setTimedSendCapacity(SimFixture::kFdHandle, 0, size_t(frames) + 1000);
    std::vector<CANFD_MSG> cache;
    QList<uint32_t> ids;
    for (int i = 0; i < 64; ++i)
        ids << 0x100u + quint32(i);
    for (int i = 0; i < frames; ++i)
        cache.push_back(frame(0x100u + quint32(i % 64), 200, 8));
    CAN_PLAYBACK_INFO pi = infoFor(writeCache(dir.filePath(QStringLiteral("fast.canplayback")), cache), frames, ids);
    pi.SendSpeed = 0;
    ThreadCANPlayBack t(d, 0, pi);
    QElapsedTimer timer;
    timer.start();
    t.startSend();
    BenchGoal::check(t.wait(600000), "the playback did not end within 600 s");
    const qint64 ms = timer.elapsed();
    const podsim::TimedSendState s = podsim::timedSendState(SimFixture::kFdHandle, 0);
    std::printf("playback speed 0: %d frames handed to the adapter in %lld ms: %.0f frames/s (%llu accepted, %llu "
                "calls)\n",
                frames, ms, frames * 1000.0 / double(std::max<qint64>(1, ms)), (unsigned long long)s.accepted,
                (unsigned long long)t.stats().batchNum);
    podsim::reset();
    BenchGoal::check(s.accepted == quint64(frames), "%llu of %d frames accepted", (unsigned long long)s.accepted,
                     frames);
    return BenchGoal::exitCode();
}

int playbackTiming(int seconds)
{
    QTemporaryDir dir;
    podsim::reset();
    const DEV_STATE d = SimFixture::device(SimFixture::kFdHandle, true);
    // Recorded traffic: gaps of 0.25 to 3 ms, now and then a quiet 60 to
    // 400 ms, all frames of one length (the received time stamps mark the
    // frames' ends).
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> gap(250, 3000), quiet(60000, 400000), pick(0, 199);
    std::vector<CANFD_MSG> cache;
    std::vector<qint64> offsets;
    qint64 at = 0;
    while (at < qint64(seconds) * 1000000) {
        const qint64 g = pick(rng) == 0 ? quiet(rng) : gap(rng);
        cache.push_back(frame(0x200u + quint32(cache.size() % 16), quint64(g), 8));
        offsets.push_back(at);
        at += g;
    }
    QList<uint32_t> ids;
    for (int i = 0; i < 16; ++i)
        ids << 0x200u + quint32(i);
    ThreadCANPlayBack t(d, 0, infoFor(writeCache(dir.filePath(QStringLiteral("t.canplayback")), cache),
                                      int(cache.size()), ids));
    t.startSend();
    std::vector<CANFD_MSG> rx;
    CANFD_MSG buf[1000];
    // Until every frame is heard (the playback's time plus a minute).
    BenchGoal::await(
        [&] {
            int n;
            while ((n = CANFD_GetMsg(d.DevHandle, 1, buf, 1000)) > 0)
                for (int i = 0; i < n; ++i)
                    if (!(buf[i].Flags & 0x80))
                        rx.push_back(buf[i]);
            return !t.isRunning() && rx.size() >= cache.size();
        },
        seconds * 1000 + 60000, "every played frame heard on CAN2");
    std::vector<double> err;
    for (size_t i = 0; i < rx.size() && i < offsets.size(); ++i)
        err.push_back(std::fabs(double(qint64(recordTime(rx[i]) - recordTime(rx[0])) - offsets[i])));
    std::sort(err.begin(), err.end());
    const auto pct = [&err](double p) { return err.empty() ? 0.0 : err[size_t(p * double(err.size() - 1))]; };
    const ThreadCANPlayBack::Stats s = t.stats();
    std::printf("playback speed 1.0 over %d s: %zu of %zu frames received; |played - recorded| p50 %.0f us, "
                "p99 %.0f us, max %.0f us (overhead %.1f ms, batches %llu)\n",
                seconds, rx.size(), cache.size(), pct(0.5), pct(0.99), err.empty() ? 0.0 : err.back(),
                s.overhead / 1000.0, (unsigned long long)s.batchNum);
    podsim::reset();
    BenchGoal::check(rx.size() == cache.size(), "%zu of %zu frames received", rx.size(), cache.size());
    BenchGoal::atMost("p99 of |played - recorded|, us", pct(0.99), 1000);
    return BenchGoal::exitCode();
}

int dialogLoad(int frames, const QString &grab)
{
    QTemporaryDir dir;
    const QString blf = dir.filePath(QStringLiteral("drive.blf"));
    {
        const DEV_STATE dev = fdDevice();
        auto rows = std::make_shared<CANFormatter>(dev, readCANDisplaySetting());
        auto writer = createCanTraceWriter(TraceFormat::Blf, rows, dev.ModelName);
        writer->open(blf);
        std::vector<CANFD_MSG> block;
        quint64 t = 1000;
        for (int done = 0; done < frames;) {
            block.clear();
            for (int i = 0; i < 10000 && done < frames; ++i, ++done, t += 250)
                block.push_back(frame(0x100u + quint32(done % 300), t, 8));
            writer->append(reinterpret_cast<const char *>(block.data()), int(block.size()));
        }
        writer->close();
    }
    DEV_STATE dev = fdDevice();
    dev.ModelName = QStringLiteral("KQV0503");
    DialogCANPlayback *dialog = new DialogCANPlayback({dev});
    dialog->resize(1000, 420);
    dialog->show();
    QElapsedTimer timer;
    bool added = false;
    QObject::connect(dialog, &DialogCANPlayback::filesAdded, [&added] { added = true; });
    timer.start();
    dialog->convertFiles({blf});
    BenchGoal::await([&added] { return added; }, 600000, "the trace's row in the playback dialog");
    const qint64 ms = timer.elapsed();
    std::printf("playback dialog: a BLF trace of %d frames converted and listed in %lld ms (%d IDs, %d rows)\n", frames,
                ms, dialog->rowInfo(0).AllIDList.size(), dialog->rowCount());
    if (!grab.isEmpty()) {
        // A second, short file, and the first row played a little way.
        const QString asc = dir.filePath(QStringLiteral("short_trip.asc"));
        QFile f(asc);
        f.open(QIODevice::WriteOnly);
        QByteArray text = "date Wed Dec 16 04:58:04.250 am 2026\r\nbase hex timestamps absolute\r\n"
                          "Begin TriggerBlock Wed Dec 16 04:58:04.250 am 2026\r\n";
        for (int i = 0; i < 500; ++i)
            text += QByteArray::number(0.002 * i, 'f', 6) + " 1 " + QByteArray::number(0x300 + i % 4, 16)
                    + " Rx d 8 01 02 03 04 05 06 07 08\r\n";
        text += "End TriggerBlock\r\n";
        f.write(text);
        f.close();
        added = false;
        dialog->convertFiles({asc});
        BenchGoal::await([&added] { return added; }, 60000, "the second trace's row in the playback dialog");
        dialog->setRowPosition(0, frames * 37 / 100);
        // The picture shows a row that plays.
        if (QTableWidget *table = dialog->findChild<QTableWidget *>())
            table->item(0, 4)->setText(DialogCANPlayback::tr("暂停"));
        dialog->setRowChecked(1, false);
        BenchGoal::settle(300);
        dialog->grab().save(grab);
        std::printf("saved %s\n", qPrintable(grab));
        // The row's settings and the CAN view's auto-save options beside it.
        const QString base = grab.left(grab.lastIndexOf(QLatin1Char('.')));
        CAN_PLAYBACK_INFO pi = dialog->rowInfo(0);
        pi.AllIDList = pi.AllIDList.mid(0, 44);
        pi.SendIDList = pi.AllIDList.mid(0, 30);
        pi.SendSpeed = 2.0;
        DialogCANPlayBackSet settings(pi);
        settings.show();
        BenchGoal::settle(200);
        settings.grab().save(base + QStringLiteral("-settings.png"));
        DialogAutoSaveCANSetting autoSave(nullptr);
        autoSave.findChild<QComboBox *>(QStringLiteral("comboBoxFileType"))->setCurrentText(QStringLiteral(".blf"));
        autoSave.findChild<QLineEdit *>(QStringLiteral("lineEditFileDir"))->setText(QStringLiteral("/home/tester/drives"));
        autoSave.findChild<QLineEdit *>(QStringLiteral("lineEditFileName"))->setText(QStringLiteral("drive"));
        autoSave.findChild<QComboBox *>(QStringLiteral("comboBoxFileNameSuffix"))->setCurrentIndex(1);
        autoSave.findChild<QSpinBox *>(QStringLiteral("spinBoxFileFrameMaxNum"))->setValue(100000);
        autoSave.show();
        BenchGoal::settle(200);
        autoSave.grab().save(base + QStringLiteral("-autosave.png"));
    }
    BenchGoal::check(dialog->rowCount() >= 1 && dialog->rowInfo(0).DataFrameSize == frames,
                     "the dialog lists %d rows, the first of %d frames (%d written)", dialog->rowCount(),
                     dialog->rowCount() ? int(dialog->rowInfo(0).DataFrameSize) : 0, frames);
    dialog->close();
    BenchGoal::settle(200);
    return BenchGoal::exitCode();
}

} // namespace

int main(int argc, char **argv)
{
    BenchHome home("bench_can_autosave_playback");
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(image); // the rows' settings icon
    registerCoreMetaTypes();
    initConfigDir();
    Prompter::setHook([](const Prompter::Prompt &p) {
        std::printf("prompt: %s\n", qPrintable(p.text));
        return QMessageBox::Ok;
    });
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    QString grab;
    const int g = args.indexOf(QStringLiteral("--grab"));
    if (g > 0)
        grab = args.value(g + 1);
    if (mode == QLatin1String("autosave"))
        return autosave(args.value(2, QStringLiteral("10000000")).toLongLong(), args.value(3, QStringLiteral("blf")),
                        args.value(4, QStringLiteral("250000")).toDouble());
    if (mode == QLatin1String("playback-fast"))
        return playbackFast(args.value(2, QStringLiteral("1000000")).toInt());
    if (mode == QLatin1String("playback-timing"))
        return playbackTiming(args.value(2, QStringLiteral("10")).toInt());
    if (mode == QLatin1String("dialog-load"))
        return dialogLoad(args.value(2, QStringLiteral("1000000")).toInt(), grab);
    std::fprintf(stderr, "usage: %s autosave|playback-fast|playback-timing|dialog-load [...]\n", argv[0]);
    return 2;
}
