// LIN playback: cache conversion and the delay rule, the playback thread
// (view-only marking, steps, delay rows, a missing cache, pacing on the
// simulated bus), the file settings dialog, and the playback window (rows,
// list order with loop, a trace played onto LIN1 as master arriving on LIN2).
#include "appsettings.h"
#include "busviewcontroller.h"
#include "deviceservice.h"
#include "dialoglinplayback.h"
#include "dialoglinplaybacksetting.h"
#include "linframes.h"
#include "linsimfixture.h"
#include "metatypes.h"
#include "scriptedprompter.h"
#include "testenv.h"
#include "threadconvlinfile.h"
#include "threadlinplayback.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QInputDialog>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include "threadsignalspy.h"
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QMutex>
#include <QtTest>

#include <atomic>
#include <cstring>

using namespace LinSimFixture;

namespace {

LIN_EX_MSG record(quint8 id, quint32 gapMs, quint8 type = 4, quint8 len = 8)
{
    LIN_EX_MSG m;
    std::memset(&m, 0, sizeof m);
    m.Timestamp = gapMs;
    m.MsgType = type;
    m.DataLen = len;
    m.PID = type == 5 ? 0xFF : LinFrames::pid(id);
    for (int i = 0; i < len; ++i)
        m.Data[i] = quint8(id + i);
    m.ChannelKind = quint8(type << 4);
    return m;
}

QString writeCache(const QString &path, const QList<LIN_EX_MSG> &recs)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    for (const LIN_EX_MSG &m : recs)
        f.write(reinterpret_cast<const char *>(&m), sizeof m);
    return path;
}

QList<uint8_t> pidsOf(const QList<LIN_EX_MSG> &recs)
{
    QList<uint8_t> out;
    for (const LIN_EX_MSG &m : recs)
        if (!out.contains(m.PID))
            out << m.PID;
    return out;
}

LIN_PLAYBACK_INFO info(const QString &cache, const QList<LIN_EX_MSG> &recs)
{
    LIN_PLAYBACK_INFO pi;
    pi.DataFileName = cache;
    pi.DataFrameSize = recs.size();
    pi.AllIDList = pidsOf(recs);
    pi.SendIDList = pi.AllIDList;
    return pi;
}

// Vector ASC LIN lines: (seconds, id, data bytes).
QString writeAsc(const QString &path, const QList<std::tuple<double, int, QByteArray>> &lines)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write("date Thu Dec 17 07:00:00.000 am 2026\nbase hex  timestamps absolute\n");
    for (const auto &l : lines) {
        QByteArray data;
        for (char b : std::get<2>(l))
            data += QByteArray::number(quint8(b), 16).rightJustified(2, '0') + ' ';
        f.write(QStringLiteral("%1 L1 %2 Rx %3 %4\n")
                    .arg(std::get<0>(l), 0, 'f', 6)
                    .arg(std::get<1>(l), 0, 16)
                    .arg(std::get<2>(l).size())
                    .arg(QString::fromLatin1(data).trimmed())
                    .toLatin1());
    }
    return path;
}

QList<LIN_EX_MSG> readCache(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    const QByteArray all = f.readAll();
    QList<LIN_EX_MSG> out;
    for (int at = 0; at + 20 <= all.size(); at += 20) {
        LIN_EX_MSG m;
        std::memcpy(&m, all.constData() + at, 20);
        out << m;
    }
    return out;
}

// What a thread reported, recorded in the thread; read the lists directly
// once it has ended, through the locked counts while it runs.
struct Run
{
    QList<QList<LIN_EX_MSG>> groups;
    QList<LIN_EX_MSG> frames;
    QStringList events; // "paused", "end", "failed"
    std::atomic_int progress{-1};
    mutable QMutex lock;

    int eventCount(const QString &event) const
    {
        QMutexLocker g(&lock);
        return events.count(event);
    }
    int frameCount() const
    {
        QMutexLocker g(&lock);
        return frames.size();
    }

    explicit Run(ThreadLINPlayBack *t)
    {
        QObject::connect(t, &ThreadLINPlayBack::dataSended, t,
                         [this](int, char, QList<LIN_EX_MSG> l) {
                             QMutexLocker g(&lock);
                             groups << l;
                             frames << l;
                         },
                         Qt::DirectConnection);
        QObject::connect(t, &ThreadPlayBack::currentProgress, t, [this](int i) { progress = i; },
                         Qt::DirectConnection);
        const auto note = [this](const char *event) {
            QMutexLocker g(&lock);
            events << QLatin1String(event);
        };
        QObject::connect(t, &ThreadPlayBack::dataSendPaused, t, [note](int) { note("paused"); },
                         Qt::DirectConnection);
        QObject::connect(t, &ThreadPlayBack::dataSendEnd, t, [note](int) { note("end"); }, Qt::DirectConnection);
        QObject::connect(t, &ThreadPlayBack::dataSendFailed, t, [note](int, QString) { note("failed"); },
                         Qt::DirectConnection);
    }
};

void useVirtualClock(ThreadPlayBack &t)
{
    t.setClock([] { return qint64(podsim::nowUs()); }, [](qint64 us) { podsim::advanceUs(us); });
}

} // namespace

class TestLinPlayback : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void cacheContentAndDelayRule();
    void viewOnlyMarking_data();
    void viewOnlyMarking();
    void stepsPauseBeforeEnd();
    void delayRowAndMissingCache();
    void busPacingAndSelection_data();
    void busPacingAndSelection();
    void settingsDialog();
    void windowListOrderWithLoop();
    void windowPlaysOntoLin1MasterIntoLin2();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

void TestLinPlayback::initTestCase()
{
    registerCoreMetaTypes();
    initConfigDir();
    QVERIFY(m_dir.isValid());
}

void TestLinPlayback::init()
{
    podsim::reset();
    podsim::useVirtualClock(true);
    DeviceService::Clock c;
    c.nowMs = [] { return podsim::nowUs() / 1000; };
    c.sleepMs = [](int ms) { podsim::advanceMs(ms); };
    DeviceService::setClock(c);
}

void TestLinPlayback::cleanup()
{
    BusViewController::setDialogHook({});
    DeviceService::resetTimingsAndClock();
    podsim::reset();
}

// Frames at 0, 10 and 15.7 ms carry the gaps 10, 6 and 0 (the times
// rounded to the ms the records keep: 0, 10, 16); frames at 10, 8
// and 20 ms carry 0, 12 and 0; with the time stamps kept the cache holds
// the times. Each conversion makes its own cache.
void TestLinPlayback::cacheContentAndDelayRule()
{
    const QString a = writeAsc(path("a.asc"), {{0.0, 0x3C, LinFrames::bytes({1, 2})},
                                               {0.010, 0x01, LinFrames::bytes({3})},
                                               {0.0157, 0x3C, LinFrames::bytes({4, 5})}});
    const QString b = writeAsc(path("b.asc"), {{0.010, 0x10, {}}, {0.008, 0x11, {}}, {0.020, 0x12, {}}});
    ThreadConvLINFile conv({a, b, path("missing.asc"), a});
    ThreadSignalSpy ended(&conv, &ThreadConvTraceFiles::ConvEnded);
    conv.start();
    QVERIFY(conv.wait(10000));
    QCOMPARE(ended.size(), 1);
    const QStringList caches = conv.cacheFiles();
    QCOMPARE(caches.size(), 4);
    QVERIFY(caches.at(2).isEmpty());
    QVERIFY(caches.at(0) != caches.at(3)); // the same file twice: two caches

    const QList<LIN_EX_MSG> ra = readCache(caches.at(0));
    QCOMPARE(QFileInfo(caches.at(0)).size(), qint64(3 * 20));
    QCOMPARE(ra.at(0).Timestamp, 10u);
    QCOMPARE(ra.at(1).Timestamp, 6u);
    QCOMPARE(ra.at(2).Timestamp, 0u);
    QCOMPARE(ra.at(0).PID, quint8(0x3C));
    QCOMPARE(ra.at(1).PID, quint8(0xC1));
    QCOMPARE(ra.at(2).Data[1], quint8(5));
    const QList<LIN_EX_MSG> rb = readCache(caches.at(1));
    QCOMPARE(rb.at(0).Timestamp, 0u);
    QCOMPARE(rb.at(1).Timestamp, 12u);
    QCOMPARE(rb.at(2).Timestamp, 0u);

    ThreadConvLINFile kept({a});
    kept.setConvFlag(true);
    kept.start();
    QVERIFY(kept.wait(10000));
    const QList<LIN_EX_MSG> rk = readCache(kept.cacheFiles().value(0));
    QCOMPARE(rk.size(), 3);
    QCOMPARE(rk.at(1).Timestamp, 10u);
    QCOMPARE(rk.at(2).Timestamp, 16u); // 15.7 ms to the nearest ms
    for (const QString &c : caches + kept.cacheFiles())
        QFile::remove(c);
}

void TestLinPlayback::viewOnlyMarking_data()
{
    QTest::addColumn<bool>("demoDevice");
    QTest::newRow("sending off") << false;
    QTest::newRow("demonstration device") << true;
}

// View-only: writes become type 1 (kind 0x10), reads type 2 (kind 0x20,
// length 8), an ID in both lists a read, a selected break stays a break,
// unselected IDs are dropped; no adapter call.
void TestLinPlayback::viewOnlyMarking()
{
    QFETCH(bool, demoDevice);
    QList<LIN_EX_MSG> recs;
    for (int i = 0; i < 5000; ++i) {
        recs << record(0x10, 10, 4, 2) << record(0x21, 10, 4, 4) << record(0x22, 10) << record(0x30, 10);
        if (i % 1000 == 0)
            recs << record(0, 10, 5, 0);
    }
    LIN_PLAYBACK_INFO pi = info(writeCache(path("view.linplayback"), recs), recs);
    pi.SendIDList = {LinFrames::pid(0x10), LinFrames::pid(0x22), 0xFF};
    pi.ReadIDList = {LinFrames::pid(0x21), LinFrames::pid(0x22)};
    DEV_STATE d = demoDevice ? virtualDevice() : device();
    ThreadLINPlayBack t(d, 1, pi);
    t.setSendToBusFlag(demoDevice);
    Run run(&t);
    podsim::clearCallLog();
    t.startSend();
    QVERIFY(t.wait(30000));
    QCOMPARE(run.events, QStringList{"end"});
    QCOMPARE(run.frames.size(), 15005);
    QVERIFY(run.groups.size() <= 5); // grouped, not a signal per frame
    int kinds[3] = {};
    for (const LIN_EX_MSG &m : qAsConst(run.frames)) {
        if (m.PID == 0xFF) {
            QCOMPARE(int(m.MsgType), 5);
            ++kinds[0];
        } else if (m.PID == LinFrames::pid(0x10)) {
            QCOMPARE(int(m.MsgType), 1);
            QCOMPARE(int(m.ChannelKind), 0x11);
            QCOMPARE(int(m.DataLen), 2);
            ++kinds[1];
        } else {
            QVERIFY(m.PID == LinFrames::pid(0x21) || m.PID == LinFrames::pid(0x22));
            QCOMPARE(int(m.MsgType), 2);
            QCOMPARE(int(m.ChannelKind), 0x21);
            QCOMPARE(int(m.DataLen), 8);
            ++kinds[2];
        }
    }
    QCOMPARE(kinds[0], 5);
    QCOMPARE(kinds[1], 5000);
    QVERIFY(podsim::callLog().empty());
}

// Steps of 5 over 12 played records: 5, 5, 2, each step ends with a pause
// (the last one before the end), and a hold resumes where it stopped.
void TestLinPlayback::stepsPauseBeforeEnd()
{
    QList<LIN_EX_MSG> recs;
    for (int i = 0; i < 14; ++i)
        recs << record(quint8(i < 2 ? 0x3F : i), 10);
    LIN_PLAYBACK_INFO pi = info(writeCache(path("step.linplayback"), recs), recs);
    pi.SendIDList.removeAll(LinFrames::pid(0x3F)); // the first two are not played
    pi.SendSteps = 5;
    ThreadLINPlayBack t(virtualDevice(), 0, pi);
    Run run(&t);
    t.startSend();
    for (int step = 1; step <= 3; ++step) {
        QTRY_COMPARE_WITH_TIMEOUT(run.eventCount(QStringLiteral("paused")), step, 10000);
        QVERIFY(t.getPauseFlag()); // held before it says so
        QCOMPARE(run.frameCount(), qMin(12, 5 * step));
        t.setPauseFlag(false);
    }
    QVERIFY(t.wait(10000));
    QCOMPARE(run.events, (QStringList{"paused", "paused", "paused", "end"}));
    QCOMPARE(run.frames.first().PID, LinFrames::pid(2));
    QCOMPARE(run.frames.last().PID, LinFrames::pid(13));
}

// A delay row counts its milliseconds and ends; a missing cache, or a
// channel without a bit rate, ends the row too, saying why.
void TestLinPlayback::delayRowAndMissingCache()
{
    LIN_PLAYBACK_INFO delay;
    delay.DataFileName = linPlaybackDelayText();
    delay.DataFrameSize = 500;
    ThreadLINPlayBack d(device(), 0, delay);
    useVirtualClock(d);
    Run dr(&d);
    const qint64 t0 = qint64(podsim::nowUs());
    d.startSend();
    QVERIFY(d.wait(10000));
    QCOMPARE(dr.events, QStringList{"end"});
    QCOMPARE(dr.progress.load(), 500);
    QVERIFY(qint64(podsim::nowUs()) - t0 >= 500000);

    const DEV_STATE dev = device(0x53010204);
    for (bool toBus : {true, false}) {
        LIN_PLAYBACK_INFO pi;
        pi.DataFileName = path("gone.linplayback");
        pi.DataFrameSize = 10;
        pi.AllIDList = pi.SendIDList = {LinFrames::pid(1)};
        ThreadLINPlayBack t(dev, 0, pi);
        t.setSendToBusFlag(toBus);
        Run run(&t);
        t.startSend();
        QVERIFY(t.wait(10000));
        QCOMPARE(run.events, (QStringList{"failed", "end"}));
    }
    QList<LIN_EX_MSG> recs{record(1, 10), record(2, 10)};
    const DEV_STATE noRate = device(0x53010205, 0x01080001, 0);
    podsim::clearCallLog();
    ThreadLINPlayBack t(noRate, 0, info(writeCache(path("rate.linplayback"), recs), recs));
    Run run(&t);
    t.startSend();
    QVERIFY(t.wait(10000));
    QCOMPARE(run.events, (QStringList{"failed", "end"}));
    QVERIFY(podsim::callLog("LIN_EX_MasterStartSch").empty());
}

void TestLinPlayback::busPacingAndSelection_data()
{
    QTest::addColumn<double>("speed");
    QTest::addColumn<int>("gapMs");
    QTest::addColumn<int>("wait");
    QTest::addColumn<int>("firstBatch");
    // 8 bytes at 19200 bit/s with a 13-bit break: frame time 6 ms.
    QTest::newRow("10 ms, speed 1") << 1.0 << 10 << 10 << 9;
    QTest::newRow("10 ms, speed 2: the frame time") << 2.0 << 10 << 6 << 13;
    QTest::newRow("50 ms, sub-batches of 3") << 1.0 << 50 << 50 << 3;
}

// Onto LIN1 as master: LIN2 sees the played frames spaced by the recorded
// gaps (scaled, never below the frame time), also across sub-batches; what
// the adapter reads back is reported with its kind. In the schedule, a
// record not played lengthens the wait of the one before it, a read ID
// becomes a header of length 8, and sub-batches close after 100 ms of waits.
void TestLinPlayback::busPacingAndSelection()
{
    QFETCH(double, speed);
    QFETCH(int, gapMs);
    QFETCH(int, wait);
    QFETCH(int, firstBatch);
    const DEV_STATE d = device();
    QList<LIN_EX_MSG> recs;
    for (int i = 0; i < 40; ++i)
        recs << record(quint8(0x10 + i % 4), quint32(gapMs));
    LIN_PLAYBACK_INFO pi = info(writeCache(path("bus.linplayback"), recs), recs);
    pi.SendSpeed = speed;
    {
        ThreadLINPlayBack t(d, 0, pi);
        useVirtualClock(t);
        Run run(&t);
        drain(d, 1);
        t.startSend();
        QVERIFY(t.wait(60000));
        podsim::advanceMs(100);
        QCOMPARE(run.events, QStringList{"end"});
        const std::vector<LIN_EX_MSG> seen = drain(d, 1);
        QCOMPARE(int(seen.size()), 40);
        for (size_t i = 1; i < seen.size(); ++i) {
            const int gap = int(seen[i].Timestamp - seen[i - 1].Timestamp);
            QVERIFY2(gap >= wait && gap <= wait + 1, qPrintable(QStringLiteral("gap %1 at %2").arg(gap).arg(i)));
            QCOMPARE(seen[i].PID, LinFrames::pid(quint8(0x10 + i % 4)));
        }
        QCOMPARE(run.frames.size(), 40);
        QCOMPARE(int(run.frames.first().ChannelKind), 0x10);
    }
    // 0x13 not played, 0x11 read.
    pi.SendIDList.removeAll(LinFrames::pid(0x13));
    pi.ReadIDList = {LinFrames::pid(0x11)};
    ThreadLINPlayBack t(d, 0, pi);
    useVirtualClock(t);
    podsim::clearCallLog();
    t.startSend();
    QVERIFY(t.wait(60000));
    const auto calls = podsim::callLog("LIN_EX_MasterStartSch");
    QVERIFY(!calls.empty());
    const QList<LIN_EX_MSG> first = callRecords(calls.front());
    QCOMPARE(first.size(), firstBatch);
    QCOMPARE(int(first.at(0).MsgType), 1);
    QCOMPARE(int(first.at(1).MsgType), 2);
    QCOMPARE(int(first.at(1).DataLen), 8);
    QCOMPARE(int(first.at(0).TimestampHigh), 13);
    QCOMPARE(int(first.at(0).ChannelKind), 1);
    if (first.size() > 3)
        QCOMPARE(int(first.at(2).Timestamp), 2 * wait); // 0x12 waits for the skipped 0x13 too
    QCOMPARE(int(first.last().Timestamp), 0);
    for (const podsim::CallRecord &c : calls)
        QVERIFY(callRecords(c).size() <= 32);
}

void TestLinPlayback::settingsDialog()
{
    LIN_PLAYBACK_INFO pi;
    for (int id : {0x21, 0x05, 0x3C, 0x10, 0x11, 0x12, 0x13, 0x14})
        pi.AllIDList << LinFrames::pid(quint8(id));
    pi.AllIDList << 0xFF;
    pi.SendIDList = pi.AllIDList;
    pi.ReadIDList = {LinFrames::pid(0x10)};
    pi.SendSpeed = 0.5;
    {
        DialogLINPlaybackSetting dialog(pi);
        const QList<QCheckBox *> write = dialog.findChild<QGroupBox *>("groupBoxWrite")->findChildren<QCheckBox *>();
        const QList<QCheckBox *> read = dialog.findChild<QGroupBox *>("groupBoxRead")->findChildren<QCheckBox *>();
        QCOMPARE(write.size(), 9);
        QCOMPARE(read.size(), 8); // no "Break" among the reads
        QCOMPARE(write.first()->text(), QStringLiteral("0x85")); // PID of 0x05, sorted by the identifier
        QCOMPARE(write.last()->text(), QStringLiteral("Break"));
        auto *grid = dialog.findChild<QGridLayout *>("gridLayoutWrite");
        QCOMPARE(grid->rowCount(), 2); // eight a row
        QCOMPARE(dialog.findChild<QComboBox *>("comboBoxSendSpeed")->currentText(), QStringLiteral("0.5"));
        // 0x10 is in both lists: a click on a read box settles it for the read group.
        QCheckBox *read10 = nullptr;
        QCheckBox *write10 = nullptr;
        for (QCheckBox *b : read)
            if (b->text() == linPlaybackIdText(LinFrames::pid(0x10)))
                read10 = b;
        for (QCheckBox *b : write)
            if (b->text() == linPlaybackIdText(LinFrames::pid(0x10)))
                write10 = b;
        QVERIFY(read10 && write10 && read10->isChecked() && write10->isChecked());
        read10->click();
        read10->click(); // unchecked, checked again: the write box goes
        QVERIFY(!write10->isChecked());
        write.first()->click(); // 0x85 unchecked
        dialog.findChild<QSpinBox *>("spinBoxSendSteps")->setValue(0);
        dialog.findChild<QComboBox *>("comboBoxSendSpeed")->setCurrentText(QStringLiteral("2"));
        dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.PlayBackInfo.ReadIDList, QList<uint8_t>{LinFrames::pid(0x10)});
        QCOMPARE(dialog.PlayBackInfo.SendIDList.size(), 7);
        QCOMPARE(dialog.PlayBackInfo.SendIDList.last(), quint8(0xFF));
        QVERIFY(!dialog.PlayBackInfo.SendIDList.contains(LinFrames::pid(0x05)));
        QCOMPARE(dialog.PlayBackInfo.SendSteps, -1);
        QCOMPARE(dialog.PlayBackInfo.SendSpeed, 2.0);
        QCOMPARE(dialog.PlayBackInfo.AllIDList.first(), LinFrames::pid(0x05));
    }
    {
        LIN_PLAYBACK_INFO empty;
        DialogLINPlaybackSetting dialog(empty);
        QVERIFY(dialog.findChildren<QCheckBox *>().isEmpty());
        dialog.findChild<QSpinBox *>("spinBoxSendSteps")->setValue(5);
        dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        QVERIFY(dialog.PlayBackInfo.SendIDList.isEmpty() && dialog.PlayBackInfo.ReadIDList.isEmpty());
        QCOMPARE(dialog.PlayBackInfo.SendSteps, 5);
        QCOMPARE(dialog.PlayBackInfo.SendSpeed, 1.0);
    }
}

// Rows 0 and 2 checked, looping: 0, 2, 0, 2 ... until stopped; without the
// loop the list ends after row 2. A file without frames adds no row.
void TestLinPlayback::windowListOrderWithLoop()
{
    ScriptedPrompter prompter;
    DEV_STATE d = device();
    QPointer<DialogLINPlayback> dialog = new DialogLINPlayback({d});
    auto *combo = dialog->findChild<QComboBox *>("comboBoxDevAndChannel");
    QCOMPARE(combo->count(), 1); // LIN2 is a slave
    QCOMPARE(combo->itemText(0), QStringLiteral("%1-[53010203][LIN1]-Master").arg(d.ModelName));
    QVERIFY(!dialog->findChild<QPushButton *>("pushButtonAddDelay")->isVisible());
    dialog->findChild<QCheckBox *>("checkBoxSendToBus")->setChecked(false);
    QSignalSpy added(dialog.data(), &PlaybackDialog::filesAdded);
    QFile::remove(path("none.txt"));
    QFile none(path("none.txt"));
    none.open(QIODevice::WriteOnly);
    none.write("nothing here\n");
    none.close();
    QList<std::tuple<double, int, QByteArray>> lines;
    for (int i = 0; i < 30; ++i)
        lines << std::make_tuple(i * 0.01, 0x10 + i % 2, LinFrames::bytes({i}));
    dialog->convertFiles({writeAsc(path("r0.asc"), lines), path("none.txt"), writeAsc(path("r1.asc"), lines),
                          writeAsc(path("r2.asc"), lines)});
    QTRY_COMPARE_WITH_TIMEOUT(added.size(), 1, 20000);
    QCOMPARE(dialog->rowCount(), 3);
    QCOMPARE(prompter.prompts().size(), 1); // names the file that gave no row
    QCOMPARE(dialog->rowInfo(2).ThreadMark, 2);
    QCOMPARE(dialog->rowInfo(0).DataFrameSize, 30);
    QCOMPARE(dialog->rowInfo(0).AllIDList, (QList<uint8_t>{LinFrames::pid(0x10), LinFrames::pid(0x11)}));
    QCOMPARE(dialog->rowFrames(1), 30);
    dialog->setRowChecked(1, false);

    QList<int> order;
    for (int row = 0; row < 3; ++row)
        connect(dialog->rowThread(row), &QThread::started, this, [&order, row] { order << row; });
    auto *loop = dialog->findChild<QCheckBox *>("checkBoxRepeadSend");
    auto *list = dialog->findChild<QPushButton *>("pushButtonListSend");
    loop->setChecked(true);
    list->click();
    QCOMPARE(list->text(), QStringLiteral("停止发送"));
    QTRY_VERIFY_WITH_TIMEOUT(order.size() >= 5, 20000);
    list->click();
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->rowThread(0)->isRunning() && !dialog->rowThread(2)->isRunning(), 10000);
    QTRY_VERIFY(dialog->rowButtonText(0) == QStringLiteral("发送")
                && dialog->rowButtonText(2) == QStringLiteral("发送")); // the end reports are in
    QCOMPARE(order.mid(0, 5), (QList<int>{0, 2, 0, 2, 0}));

    order.clear();
    loop->setChecked(false);
    list->click();
    QTRY_COMPARE_WITH_TIMEOUT(list->text(), QStringLiteral("列表发送"), 20000);
    QCOMPARE(order, (QList<int>{0, 2}));

    // A delay row's settings ask for its time.
    QMetaObject::invokeMethod(dialog.data(), "on_pushButtonAddDelay_clicked");
    QCOMPARE(dialog->rowCount(), 4);
    BusViewController::setDialogHook([](QDialog *input) {
        qobject_cast<QInputDialog *>(input)->setIntValue(250);
        return int(QDialog::Accepted);
    });
    dialog->settingClicked(3);
    QCOMPARE(dialog->rowInfo(3).DataFrameSize, 250);
    QCOMPARE(dialog->rowFrames(3), 250);

    const QString cache = dialog->rowInfo(0).DataFileName;
    QVERIFY(QFile::exists(cache));
    dialog->close();
    QTRY_VERIFY_WITH_TIMEOUT(dialog.isNull(), 10000);
    QVERIFY(!QFile::exists(cache));
}

// A trace played by the window onto LIN1 as master reaches the slave LIN2
// with its data, and the frames read back reach the window's LIN views.
void TestLinPlayback::windowPlaysOntoLin1MasterIntoLin2()
{
    ScriptedPrompter prompter;
    DEV_STATE d = device();
    QPointer<DialogLINPlayback> dialog = new DialogLINPlayback({d});
    QSignalSpy added(dialog.data(), &PlaybackDialog::filesAdded);
    QList<std::tuple<double, int, QByteArray>> lines;
    for (int i = 0; i < 20; ++i)
        lines << std::make_tuple(i * 0.02, 0x20 + i % 3, LinFrames::bytes({i, i + 1}));
    dialog->convertFiles({writeAsc(path("bus.asc"), lines)});
    QTRY_COMPARE_WITH_TIMEOUT(added.size(), 1, 20000);
    QCOMPARE(dialog->rowCount(), 1);
    QList<LIN_EX_MSG> shown;
    connect(dialog.data(), &DialogLINPlayback::gotNewData, this,
            [&shown](int, char ch, QList<LIN_EX_MSG> l) {
                QCOMPARE(int(ch), 0);
                shown << l;
            });
    drain(d, 1);
    dialog->pressRowButton(0);
    QCOMPARE(dialog->rowButtonText(0), QStringLiteral("暂停"));
    QTRY_COMPARE_WITH_TIMEOUT(dialog->rowButtonText(0), QStringLiteral("发送"), 20000);
    QTRY_COMPARE(shown.size(), 20);
    const std::vector<LIN_EX_MSG> lin2 = drain(d, 1);
    QCOMPARE(int(lin2.size()), 20);
    for (int i = 0; i < 20; ++i) {
        QCOMPARE(lin2[size_t(i)].PID, LinFrames::pid(quint8(0x20 + i % 3)));
        QCOMPARE(int(lin2[size_t(i)].Data[0]), i);
        QCOMPARE(int(shown.at(i).ChannelKind), 0x10);
    }
    QVERIFY(prompter.prompts().isEmpty());
    dialog->close();
    QTRY_VERIFY_WITH_TIMEOUT(dialog.isNull(), 10000);
}

FERRO_TEST_MAIN(TestLinPlayback)
#include "tst_lin_playback.moc"
