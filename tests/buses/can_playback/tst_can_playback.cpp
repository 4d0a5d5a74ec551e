// CAN playback: the playback thread against the simulated adapter on its
// virtual clock (speeds, long pauses, ID selection, partial acceptance and
// the re-offer limit, reconnects, step mode, the display path, missing and
// cut-short caches), the ID texts and settings dialog, and the playback
// dialog (rows after conversion, list chaining and loop, seeking, closing).
#include "appsettings.h"
#include "canplaybackinfo.h"
#include "busviewcontroller.h"
#include "canformatter.h"
#include "candisplaysetting.h"
#include "canrecords.h"
#include "cantracewriters.h"
#include "deviceservice.h"
#include "dialogcanplayback.h"
#include "dialogcanplaybackset.h"
#include "metatypes.h"
#include "podlink_sim_timedsend.h"
#include "scriptedprompter.h"
#include "simfixture.h"
#include "testenv.h"
#include "threadcanplayback.h"
#include "threadsignalspy.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <cstring>

using namespace SimFixture;

namespace {

CANFD_MSG frame(uint32_t id, quint64 delayUs, quint8 len = 8)
{
    CANFD_MSG m;
    std::memset(&m, 0, sizeof m);
    m.ID = id;
    m.DLC = len;
    m.Flags = 0x04; // CAN FD frame without bit-rate switch
    for (int i = 0; i < len; ++i)
        m.Data[i] = quint8(i);
    setRecordTime(m, delayUs);
    return m;
}

QString writeCache(const QString &path, const QList<CANFD_MSG> &frames)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    for (const CANFD_MSG &m : frames)
        f.write(reinterpret_cast<const char *>(&m), sizeof m);
    return path;
}

CAN_PLAYBACK_INFO info(const QString &cache, const QList<CANFD_MSG> &frames)
{
    CAN_PLAYBACK_INFO i;
    i.DataFileName = cache;
    i.DataFrameSize = frames.size();
    for (const CANFD_MSG &m : frames)
        if (!i.AllIDList.contains(m.ID))
            i.AllIDList << m.ID;
    i.SendIDList = i.AllIDList;
    return i;
}

quint64 ts(const CANFD_MSG &m)
{
    return recordTime(m);
}

// The frames that reached CAN2 (received, not echoes).
std::vector<CANFD_MSG> received(const DEV_STATE &d)
{
    std::vector<CANFD_MSG> out;
    for (const CANFD_MSG &m : drainFd(d, 1))
        if (!(m.Flags & 0x80))
            out.push_back(m);
    return out;
}

// What a thread reported, recorded in the thread: the lists are read once
// it has ended, the counts also while it runs.
struct Run
{
    QStringList failures;
    std::atomic_int ends{0};
    std::atomic_int paused{0};
    std::atomic_int retries{0};
    QList<int> groups;
    int shown = 0;
    std::atomic_int progress{-1};

    explicit Run(ThreadCANPlayBack *t)
    {
        QObject::connect(t, &ThreadCANPlayBack::currentProgress, t, [this](int i) { progress = i; },
                         Qt::DirectConnection);
        QObject::connect(t, &ThreadCANPlayBack::dataSendFailed, t,
                         [this](int, QString r) { failures << r; }, Qt::DirectConnection);
        QObject::connect(t, &ThreadCANPlayBack::dataSendEnd, t, [this](int) { ++ends; }, Qt::DirectConnection);
        QObject::connect(t, &ThreadCANPlayBack::dataSendPaused, t, [this](int) { ++paused; }, Qt::DirectConnection);
        QObject::connect(t, &ThreadCANPlayBack::RetryInitDev, t, [this](int) { ++retries; }, Qt::DirectConnection);
        QObject::connect(t, qOverload<int, char, QList<CANFD_MSG>>(&ThreadCANPlayBack::dataSended), t,
                         [this](int, char, QList<CANFD_MSG> l) { groups << l.size(); shown += l.size(); },
                         Qt::DirectConnection);
        QObject::connect(t, qOverload<int, char, QList<CAN_MSG>>(&ThreadCANPlayBack::dataSended), t,
                         [this](int, char, QList<CAN_MSG> l) { groups << l.size(); shown += l.size(); },
                         Qt::DirectConnection);
    }
};

void useVirtualClock(ThreadCANPlayBack &t)
{
    t.setClock([] { return qint64(podsim::nowUs()); }, [](qint64 us) { podsim::advanceUs(us); });
}

// Starts the thread and waits for the end of its run.
bool playToEnd(ThreadCANPlayBack &t)
{
    t.startSend();
    const bool ok = t.wait(60000);
    podsim::advanceMs(20000); // what the adapter still holds goes out
    return ok;
}

} // namespace

class TestCanPlayback : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void speeds_data();
    void speeds();
    void longPauseAndSelection();
    void selectionAcrossSteps();
    void lagIsMadeUp();
    void fullFifoIsOfferedAgain();
    void refusedFramesStopAfterThreeSeconds();
    void reconnectsThenGivesUp_data();
    void reconnectsThenGivesUp();
    void stepMode();
    void displayPath_data();
    void displayPath();
    void missingAndCutShortCache_data();
    void missingAndCutShortCache();

    void idTexts_data();
    void idTexts();
    void settingsDialog();

    void dialogRowsAndList();
    void addFilesStaysUsable();
    void dialogSeekAndClose();
    void rowCellsByMouse();
    void dialogPlaysBlfOntoBus();
    void classicDeviceNamesCanFdFrames();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
    DEV_STATE m_fd;
};

void TestCanPlayback::initTestCase()
{
    registerCoreMetaTypes();
    initConfigDir();
    QVERIFY(m_dir.isValid());
}

void TestCanPlayback::init()
{
    podsim::reset();
    podsim::useVirtualClock(true);
    DeviceService::Clock c;
    c.nowMs = [] { return podsim::nowUs() / 1000; };
    c.sleepMs = [](int ms) { podsim::advanceMs(ms); };
    DeviceService::setClock(c);
    m_fd = device(kFdHandle, true);
}

void TestCanPlayback::cleanup()
{
    DeviceService::resetTimingsAndClock();
    podsim::reset();
}

void TestCanPlayback::speeds_data()
{
    QTest::addColumn<double>("speed");
    QTest::addColumn<qint64>("gap"); // µs between received frames; -1: back to back
    QTest::newRow("1") << 1.0 << qint64(10000);
    QTest::newRow("2 halves") << 2.0 << qint64(5000);
    QTest::newRow("0.5 doubles") << 0.5 << qint64(20000);
    QTest::newRow("negative plays at 1") << -3.0 << qint64(10000);
    QTest::newRow("0 without pauses") << 0.0 << qint64(-1);
}

void TestCanPlayback::speeds()
{
    QFETCH(double, speed);
    QFETCH(qint64, gap);
    QList<CANFD_MSG> frames;
    for (int i = 0; i < 6; ++i)
        frames << frame(0x100u + uint32_t(i), 10000);
    CAN_PLAYBACK_INFO pi = info(writeCache(path(QStringLiteral("speed.canplayback")), frames), frames);
    pi.SendSpeed = speed;
    ThreadCANPlayBack t(m_fd, 0, pi);
    useVirtualClock(t);
    Run run(&t);
    QVERIFY(playToEnd(t));
    QCOMPARE(run.ends.load(), 1);
    QVERIFY(run.failures.isEmpty());
    const std::vector<CANFD_MSG> rx = received(m_fd);
    QCOMPARE(int(rx.size()), frames.size());
    for (size_t i = 1; i < rx.size(); ++i) {
        const qint64 d = qint64(ts(rx[i]) - ts(rx[i - 1]));
        if (gap < 0)
            QVERIFY2(d > 0 && d < 1000, qPrintable(QString::number(d))); // the frame's own bus time
        else
            QCOMPARE(d, gap);
    }
    QCOMPARE(rx.front().ID, 0x100u);
    QCOMPARE(t.getCurrentIndex(), frames.size());
}

void TestCanPlayback::longPauseAndSelection()
{
    // A 12 s pause plays as 50 ms; an unselected frame's pause lengthens the
    // pause of the selected frame before it; remote frames keep their word.
    const uint32_t remote = 0x123u | (1u << 30);
    CANFD_MSG remoteFrame = frame(remote, 1000, 0);
    remoteFrame.Flags = 0; // a classic remote frame
    QList<CANFD_MSG> frames{frame(0x100, 12000000), frame(0x200, 3000), frame(0x300, 4000), remoteFrame,
                            frame(0x400, 0)};
    CAN_PLAYBACK_INFO pi = info(writeCache(path(QStringLiteral("long.canplayback")), frames), frames);
    pi.SendIDList = {0x100, 0x200, remote, 0x400};
    ThreadCANPlayBack t(m_fd, 0, pi);
    useVirtualClock(t);
    Run run(&t);
    QVERIFY(playToEnd(t));
    const std::vector<CANFD_MSG> rx = received(m_fd);
    QCOMPARE(int(rx.size()), 4);
    QCOMPARE(qint64(ts(rx[1]) - ts(rx[0])), qint64(50000));
    // 0x300 skipped: 3 ms + 4 ms from start to start (the received time
    // stamps mark the frames' ends, which differ by their lengths).
    QVERIFY(qAbs(qint64(ts(rx[2]) - ts(rx[1])) - 7000) < 300);
    QCOMPARE(rx[2].ID, remote);
    QCOMPARE(t.stats().abnormalFrame, quint64(1));
}

void TestCanPlayback::selectionAcrossSteps()
{
    // Every other record is played: each played frame keeps the pauses of
    // the record left out after it, also where a step (128 frames) or a
    // batch (100 ms) ends.
    QList<CANFD_MSG> frames;
    for (int i = 0; i < 600; ++i)
        frames << frame(i % 2 ? 0x200 : 0x100, 1000);
    CAN_PLAYBACK_INFO pi = info(writeCache(path(QStringLiteral("every2.canplayback")), frames), frames);
    pi.SendIDList = {0x100};
    ThreadCANPlayBack t(m_fd, 0, pi);
    useVirtualClock(t);
    Run run(&t);
    QVERIFY(playToEnd(t));
    const std::vector<CANFD_MSG> rx = received(m_fd);
    QCOMPARE(int(rx.size()), 300);
    for (size_t i = 1; i < rx.size(); ++i)
        QCOMPARE(qint64(ts(rx[i]) - ts(rx[i - 1])), qint64(2000));
}

void TestCanPlayback::lagIsMadeUp()
{
    // The thread falls 130 ms behind (a stall after its first batch): the next pauses are
    // shortened until the played time line is back on the recorded one.
    QList<CANFD_MSG> frames;
    for (int i = 0; i < 120; ++i)
        frames << frame(0x100, 5000);
    CAN_PLAYBACK_INFO pi = info(writeCache(path(QStringLiteral("lag.canplayback")), frames), frames);
    pi.SendStep = -1;
    ThreadCANPlayBack t(m_fd, 0, pi);
    bool stalled = false;
    t.setClock(
        [&stalled] {
            if (!stalled && podsim::callCount("CANFD_SendMsgWithTime") == 1) {
                stalled = true;
                podsim::advanceUs(230000); // stalls past the first batch's 100 ms
            }
            return qint64(podsim::nowUs());
        },
        [](qint64 us) { podsim::advanceUs(us); });
    Run run(&t);
    QVERIFY(playToEnd(t));
    const std::vector<CANFD_MSG> rx = received(m_fd);
    QCOMPARE(int(rx.size()), frames.size());
    const ThreadCANPlayBack::Stats s = t.stats();
    QVERIFY(s.overhead > 0);
    QCOMPARE(s.uncompensated, qint64(0));
    // The last frame is back where the recording puts it, but for the bus
    // time of the frames whose pauses were cut to nothing.
    QVERIFY(qAbs(qint64(ts(rx.back()) - ts(rx.front())) - qint64(119 * 5000)) < 26 * 300);
    QCOMPARE(s.overhead, quint64(130000));
}

void TestCanPlayback::fullFifoIsOfferedAgain()
{
    QVERIFY(podsim::setTimedSendCapacity(kFdHandle, 0, 50));
    QList<CANFD_MSG> frames;
    for (int i = 0; i < 300; ++i)
        frames << frame(0x100u + uint32_t(i % 7), 0);
    ThreadCANPlayBack t(m_fd, 0, info(writeCache(path(QStringLiteral("fifo.canplayback")), frames), frames));
    useVirtualClock(t);
    Run run(&t);
    QVERIFY(playToEnd(t));
    QVERIFY(run.failures.isEmpty());
    QCOMPARE(int(received(m_fd).size()), 300);
    QVERIFY(t.stats().reofferCalls > 0);
    QVERIFY(podsim::timedSendState(kFdHandle, 0).fullCalls > 0);
}

void TestCanPlayback::refusedFramesStopAfterThreeSeconds()
{
    QList<CANFD_MSG> frames;
    for (int i = 0; i < 300; ++i)
        frames << frame(0x100, 0);
    ThreadCANPlayBack t(m_fd, 0, info(writeCache(path(QStringLiteral("refuse.canplayback")), frames), frames));
    useVirtualClock(t);
    podsim::setSendAccept(kFdHandle, 0, 0);
    Run run(&t);
    const qint64 start = podsim::nowUs();
    t.startSend();
    QVERIFY(t.wait(60000));
    QCOMPARE(run.ends.load(), 1);
    QCOMPARE(run.failures.size(), 1);
    QVERIFY(run.failures.first().contains(QStringLiteral("3 秒")));
    const auto calls = podsim::callLog("CANFD_SendMsgWithTime");
    QVERIFY(calls.size() > 100);
    QVERIFY(calls.back().timeUs - start >= 3000000);
    QVERIFY(calls.back().timeUs - start < 3100000);
}

void TestCanPlayback::reconnectsThenGivesUp_data()
{
    QTest::addColumn<bool>("unplugged");
    QTest::addColumn<int>("retries");
    QTest::newRow("errors, reconnect works") << false << 20;
    QTest::newRow("unplugged for good") << true << 0;
}

void TestCanPlayback::reconnectsThenGivesUp()
{
    QFETCH(bool, unplugged);
    QFETCH(int, retries);
    QList<CANFD_MSG> frames{frame(0x100, 1000), frame(0x101, 1000)};
    ThreadCANPlayBack t(m_fd, 0, info(writeCache(path(QStringLiteral("err.canplayback")), frames), frames));
    useVirtualClock(t);
    if (unplugged)
        podsim::unplug(kFdHandle);
    else
        podsim::failCall("CANFD_SendMsgWithTime", -1, 1, -1);
    Run run(&t);
    t.startSend();
    QVERIFY(t.wait(60000));
    QCOMPARE(run.retries.load(), retries);
    QCOMPARE(run.ends.load(), 1);
    QCOMPARE(run.failures.size(), 1);
    QVERIFY(!t.isRunning());
    if (!unplugged)
        QCOMPARE(podsim::callCount("CANFD_SendMsgWithTime"), 21);
}

void TestCanPlayback::stepMode()
{
    QList<CANFD_MSG> frames;
    for (int i = 0; i < 12; ++i)
        frames << frame(0x100u + uint32_t(i), 1000);
    CAN_PLAYBACK_INFO pi = info(writeCache(path(QStringLiteral("step.canplayback")), frames), frames);
    pi.SendStep = 5;
    ThreadCANPlayBack t(m_fd, 0, pi);
    t.setPlayBackInfo(pi);
    useVirtualClock(t);
    Run run(&t);
    t.startSend();
    for (int step = 1; step <= 2; ++step) {
        QTRY_COMPARE_WITH_TIMEOUT(run.paused.load(), step, 10000);
        QVERIFY(t.getPauseFlag()); // held before it says so
        podsim::advanceMs(100);
        QCOMPARE(int(received(m_fd).size()), 5);
        QCOMPARE(run.progress.load(), 5 * step); // where the next step begins
        t.setPauseFlag(false);
    }
    QVERIFY(t.wait(10000));
    podsim::advanceMs(100);
    QCOMPARE(int(received(m_fd).size()), 2);
    QCOMPARE(run.paused.load(), 3); // the last, short step ends with a pause too
    QCOMPARE(run.ends.load(), 1);
}

void TestCanPlayback::displayPath_data()
{
    QTest::addColumn<bool>("canFD");
    QTest::addColumn<bool>("demoDevice");
    QTest::newRow("CAN FD, sending off") << true << false;
    QTest::newRow("classic, sending off") << false << false;
    QTest::newRow("demonstration device") << true << true;
}

void TestCanPlayback::displayPath()
{
    QFETCH(bool, canFD);
    QFETCH(bool, demoDevice);
    QList<CANFD_MSG> frames;
    for (int i = 0; i < 2600; ++i)
        frames << frame(0x100u + uint32_t(i % 3), 100000);
    CAN_PLAYBACK_INFO pi = info(writeCache(path(QStringLiteral("show.canplayback")), frames), frames);
    pi.SendIDList = {0x100, 0x101}; // 0x102 is left out
    DEV_STATE d = m_fd;
    d.CANFDSupport = canFD;
    d.VirtualDevice = demoDevice;
    ThreadCANPlayBack t(d, 0, pi);
    t.setSendToBusFlag(demoDevice);
    Run run(&t);
    podsim::clearCallLog();
    t.startSend();
    QVERIFY(t.wait(20000));
    QCOMPARE(run.shown, 2600 / 3 * 2 + 2);
    QCOMPARE(run.groups.first(), 1000);
    QVERIFY(run.groups.size() <= 3);
    QCOMPARE(run.ends.load(), 1);
    QVERIFY(podsim::callLog().empty());
}

void TestCanPlayback::missingAndCutShortCache_data()
{
    QTest::addColumn<bool>("toBus");
    QTest::addColumn<bool>("exists");
    QTest::newRow("bus, missing") << true << false;
    QTest::newRow("bus, cut short") << true << true;
    QTest::newRow("display, missing") << false << false;
    QTest::newRow("display, cut short") << false << true;
}

void TestCanPlayback::missingAndCutShortCache()
{
    QFETCH(bool, toBus);
    QFETCH(bool, exists);
    QList<CANFD_MSG> frames;
    for (int i = 0; i < 6; ++i)
        frames << frame(0x100, 1000);
    const QString cache = path(QStringLiteral("cut.canplayback"));
    QFile::remove(cache);
    if (exists)
        writeCache(cache, frames);
    CAN_PLAYBACK_INFO pi = info(cache, frames);
    pi.DataFrameSize = 10; // the file lost its last records
    ThreadCANPlayBack t(m_fd, 0, pi);
    t.setSendToBusFlag(toBus);
    useVirtualClock(t);
    Run run(&t);
    QVERIFY(playToEnd(t));
    QCOMPARE(run.ends.load(), 1);
    QCOMPARE(run.failures.size(), 1);
    QVERIFY(run.failures.first().contains(exists ? QStringLiteral("不完整") : QStringLiteral("无法打开")));
    const int played = toBus ? int(received(m_fd).size()) : run.shown;
    QCOMPARE(played, exists ? 6 : 0);
}

void TestCanPlayback::idTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<uint>("word");
    QTest::addColumn<QString>("shown"); // the text of the word
    QTest::newRow("standard") << "0x123" << true << 0x123u << "0x123";
    QTest::newRow("no prefix") << "7ff" << true << 0x7FFu << "0x7FF";
    QTest::newRow("extended") << "0x18FF50E5x" << true << 0x98FF50E5u << "0x18FF50E5x";
    QTest::newRow("upper X") << "0x7FFX" << true << 0x800007FFu << "0x7FFx";
    QTest::newRow("remote") << " 0x123 r " << true << 0x40000123u << "0x123 r";
    QTest::newRow("extended remote") << "0x1ABx r" << true << 0xC00001ABu << "0x1ABx r";
    QTest::newRow("standard too large") << "0x800" << false << 0u << "";
    QTest::newRow("extended too large") << "0x20000000x" << false << 0u << "";
    QTest::newRow("garbage") << "hello" << false << 0u << "";
    QTest::newRow("only x") << "x" << false << 0u << "";
    QTest::newRow("empty") << "" << false << 0u << "";
}

void TestCanPlayback::idTexts()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(uint, word);
    QFETCH(QString, shown);
    uint32_t got = 0;
    QCOMPARE(canPlaybackIdWord(text, &got), ok);
    if (!ok)
        return;
    QCOMPARE(uint(got), word);
    QCOMPARE(canPlaybackIdText(got), shown);
}

void TestCanPlayback::settingsDialog()
{
    CAN_PLAYBACK_INFO pi;
    for (uint32_t i = 20; i > 0; --i)
        pi.AllIDList << (i == 3 ? (0x40000000u | i) : i);
    pi.SendIDList = pi.AllIDList;
    pi.SendSpeed = 0.5;
    {
        // Unchanged with every box: every word back, the remote one too,
        // sorted; 20 boxes in rows of 8, 8 and 4.
        DialogCANPlayBackSet d(pi);
        QCOMPARE(d.findChild<QComboBox *>(QStringLiteral("comboBoxSpeed"))->currentText(), QStringLiteral("0.5"));
        const QList<QCheckBox *> boxes = d.findChild<QWidget *>(QStringLiteral("scrollAreaWidgetContents"))
                                             ->findChildren<QCheckBox *>();
        QCOMPARE(boxes.size(), 20);
        auto *grid = d.findChild<QGridLayout *>(QStringLiteral("gridLayoutMain"));
        QCOMPARE(grid->rowCount(), 3);
        d.findChild<QSpinBox *>(QStringLiteral("spinBoxFrameSize"))->setValue(0);
        QMetaObject::invokeMethod(&d, "on_buttonBox_accepted");
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.PlayBackInfo.SendIDList.size(), 20);
        QCOMPARE(d.PlayBackInfo.SendIDList.at(2), 0x40000003u);
        QCOMPARE(d.PlayBackInfo.SendIDList.first(), 1u);
        QCOMPARE(d.PlayBackInfo.SendStep, -1);
        QCOMPARE(d.PlayBackInfo.SendSpeed, 0.5);
    }
    {
        // Text mode: empty parts skipped, garbage keeps the dialog open.
        ScriptedPrompter prompter;
        DialogCANPlayBackSet d(pi);
        QMetaObject::invokeMethod(&d, "on_checkBoxListShow_clicked", Q_ARG(bool, true));
        auto *edit = d.findChild<QTextEdit *>();
        QVERIFY(edit);
        QVERIFY(edit->toPlainText().startsWith(QStringLiteral("0x1,0x2,0x3 r,")));
        edit->setPlainText(QStringLiteral("0x5,, zz ,0x7FFx,"));
        QMetaObject::invokeMethod(&d, "on_buttonBox_accepted");
        QCOMPARE(prompter.prompts().size(), 1);
        QVERIFY(prompter.texts().first().contains(QStringLiteral("zz")));
        QVERIFY(d.result() != int(QDialog::Accepted));
        edit->setPlainText(QStringLiteral("0x5,,0x7FFx,"));
        d.findChild<QSpinBox *>(QStringLiteral("spinBoxFrameSize"))->setValue(7);
        d.findChild<QComboBox *>(QStringLiteral("comboBoxSpeed"))->setCurrentText(QStringLiteral("0"));
        QMetaObject::invokeMethod(&d, "on_buttonBox_accepted");
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.PlayBackInfo.SendIDList, (QList<uint32_t>{5u, 0x800007FFu}));
        QCOMPARE(d.PlayBackInfo.SendStep, 7);
        QCOMPARE(d.PlayBackInfo.SendSpeed, 0.0);
    }
    {
        // Unticking every box gives an empty selection.
        DialogCANPlayBackSet d(pi);
        QMetaObject::invokeMethod(&d, "on_checkBoxSelAll_clicked", Q_ARG(bool, false));
        QMetaObject::invokeMethod(&d, "on_buttonBox_accepted");
        QVERIFY(d.PlayBackInfo.SendIDList.isEmpty());
    }
}

namespace {

// A device as the dialog lists it, without an adapter behind it (the rows
// play on the display path).
DEV_STATE shownDevice()
{
    DEV_STATE d;
    d.DevHandle = 0x5300A1F2;
    d.ModelName = QStringLiteral("KQV0503");
    d.CANFDSupport = 1;
    d.CANChannelNum = 2;
    d.CANChStarted[0] = d.CANChStarted[1] = 1;
    d.CANBusType[0] = d.CANBusType[1] = BUS_CAN;
    return d;
}

QString writeAsc(const QString &path, int frames, uint32_t firstId)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    QByteArray text = "date Wed Dec 16 04:58:04.250 am 2026\r\nbase hex timestamps absolute\r\n"
                      "Begin TriggerBlock Wed Dec 16 04:58:04.250 am 2026\r\n";
    for (int i = 0; i < frames; ++i)
        text += QByteArray::number(0.001 * i, 'f', 6) + " 1 " + QByteArray::number(firstId + uint32_t(i % 2), 16)
                + " Rx d 2 01 02\r\n";
    text += "End TriggerBlock\r\n";
    f.write(text);
    return path;
}

} // namespace

void TestCanPlayback::dialogRowsAndList()
{
    ScriptedPrompter prompter;
    QPointer<DialogCANPlayback> dialog = new DialogCANPlayback({shownDevice()});
    auto *combo = dialog->findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->itemText(0), QStringLiteral("KQV0503-[5300A1F2][CAN1]"));
    dialog->findChild<QCheckBox *>(QStringLiteral("checkBoxSendToBus"))->setChecked(false);

    // Two traces and one empty file: two rows, one warning naming the third.
    QFile(path(QStringLiteral("empty.asc"))).open(QIODevice::WriteOnly);
    ThreadSignalSpy added(dialog.data(), &DialogCANPlayback::filesAdded);
    dialog->convertFiles({writeAsc(path(QStringLiteral("a.asc")), 30, 0x100),
                          path(QStringLiteral("empty.asc")), writeAsc(path(QStringLiteral("b.asc")), 20, 0x200)});
    QVERIFY(added.wait(20000));
    QCOMPARE(dialog->rowCount(), 2);
    QCOMPARE(prompter.prompts().size(), 1);
    QVERIFY(prompter.texts().first().contains(QStringLiteral("empty.asc")));
    QCOMPARE(dialog->rowInfo(0).DataFrameSize, 30);
    QCOMPARE(dialog->rowInfo(0).AllIDList, (QList<uint32_t>{0x100, 0x101}));
    QCOMPARE(dialog->rowInfo(1).threadMark, 1);
    QCOMPARE(dialog->rowFrames(1), 20);
    const QString cacheA = dialog->rowInfo(0).DataFileName;
    QVERIFY(QFile::exists(cacheA));

    // List playback with loop: row 0, row 1, row 0 again, then stop.
    int shown = 0;
    connect(dialog.data(), qOverload<int, char, QList<CANFD_MSG>>(&DialogCANPlayback::gotNewData), this,
            [&shown](int, char, QList<CANFD_MSG> l) { shown += l.size(); });
    // What each row's thread played, counted as it plays.
    std::atomic_int played[2] = {{0}, {0}};
    for (int row = 0; row < 2; ++row)
        connect(dialog->rowThread(row), qOverload<int, char, QList<CANFD_MSG>>(&ThreadCANPlayBack::dataSended),
                dialog->rowThread(row), [&played, row](int, char, QList<CANFD_MSG> l) { played[row] += l.size(); },
                Qt::DirectConnection);
    dialog->findChild<QCheckBox *>(QStringLiteral("checkBoxRepeatSend"))->setChecked(true);
    auto *list = dialog->findChild<QPushButton *>(QStringLiteral("pushButtonListSend"));
    list->click();
    QCOMPARE(list->text(), QStringLiteral("停止发送"));
    QVERIFY(!combo->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(shown >= 30 + 20 + 30, 20000);
    list->click();
    QCOMPARE(list->text(), QStringLiteral("列表发送"));
    // The channel box is free again once the stopped passes have ended.
    QTRY_VERIFY(combo->isEnabled());

    // The list starts again at once, while the stopped passes' last frames
    // and end reports still wait in the queue (the threads have ended:
    // everything they said is queued). Those late reports neither pause
    // nor end the new run, and a row starts from its beginning, not from
    // where its stopped pass stood. With row 0 unticked only row 1 plays;
    // the list ends once everything played is shown.
    QVERIFY(dialog->rowThread(0)->wait(10000));
    QVERIFY(dialog->rowThread(1)->wait(10000));
    dialog->findChild<QCheckBox *>(QStringLiteral("checkBoxRepeatSend"))->setChecked(false);
    for (const bool firstTicked : {true, false}) {
        dialog->setRowChecked(0, firstTicked);
        const int before[2] = {played[0].load(), played[1].load()};
        list->click();
        QCOMPARE(list->text(), QStringLiteral("停止发送"));
        // The first row's pass ends before any of the queue is handled.
        QVERIFY(dialog->rowThread(firstTicked ? 0 : 1)->wait(10000));
        QTRY_COMPARE_WITH_TIMEOUT(list->text(), QStringLiteral("列表发送"), 20000);
        QCOMPARE(played[0] - before[0], firstTicked ? 30 : 0);
        QCOMPARE(played[1] - before[1], 20);
        QCOMPARE(shown, played[0] + played[1]);
        for (int row = 0; row < 2; ++row) {
            QCOMPARE(dialog->rowButtonText(row), QStringLiteral("发送"));
            QCOMPARE(dialog->rowPosition(row), 0);
        }
        QVERIFY(combo->isEnabled());
    }

    // The chosen channel goes away while a looping list plays: the rows
    // stop and the list ends; it does not go on on the other channel.
    dialog->setRowChecked(0, true);
    dialog->findChild<QCheckBox *>(QStringLiteral("checkBoxRepeatSend"))->setChecked(true);
    const int shownBefore = shown;
    list->click();
    QTRY_VERIFY_WITH_TIMEOUT(shown >= shownBefore + 30 + 20, 20000);
    DEV_STATE gone = shownDevice();
    gone.CANChStarted[0] = 0;
    dialog->on_DevStateChanged({gone});
    QCOMPARE(combo->currentText(), QStringLiteral("KQV0503-[5300A1F2][CAN2]"));
    QCOMPARE(list->text(), QStringLiteral("列表发送"));
    QVERIFY(dialog->rowThread(0)->wait(10000));
    QVERIFY(dialog->rowThread(1)->wait(10000));
    QTRY_VERIFY_WITH_TIMEOUT(dialog->rowButtonText(0) == QStringLiteral("发送")
                                 && dialog->rowButtonText(1) == QStringLiteral("发送"),
                             10000);
    QVERIFY(!dialog->rowThread(0)->isRunning() && !dialog->rowThread(1)->isRunning());
    QCOMPARE(shown, played[0] + played[1]);

    // Closing stops everything and removes the caches; the dialog goes away.
    dialog->close();
    QTRY_VERIFY_WITH_TIMEOUT(dialog.isNull(), 10000);
    QVERIFY(!QFile::exists(cacheA));
}

void TestCanPlayback::addFilesStaysUsable()
{
    // The form's button texts are translated in the form's own context (the
    // English catalogue calls the list button "Send list"): the dialog's
    // state never depends on them. "Add file" stays usable after each added
    // file and while a row is paused, and is grey only while a list plays.
    ScriptedPrompter prompter;
    QPointer<DialogCANPlayback> dialog = new DialogCANPlayback({shownDevice()});
    dialog->findChild<QCheckBox *>(QStringLiteral("checkBoxSendToBus"))->setChecked(false);
    auto *add = dialog->findChild<QPushButton *>(QStringLiteral("pushButtonAddFile"));
    auto *list = dialog->findChild<QPushButton *>(QStringLiteral("pushButtonListSend"));
    list->setText(QStringLiteral("Send list"));
    ThreadSignalSpy added(dialog.data(), &DialogCANPlayback::filesAdded);
    dialog->convertFiles({writeAsc(path(QStringLiteral("first.asc")), 2000, 0x100)});
    QVERIFY(added.wait(20000));
    QVERIFY(add->isEnabled());
    dialog->convertFiles({writeAsc(path(QStringLiteral("second.asc")), 20, 0x200)});
    QVERIFY(added.wait(20000));
    QCOMPARE(dialog->rowCount(), 2);
    QVERIFY(add->isEnabled());

    // A row played and paused: files can still be added.
    dialog->pressRowButton(0);
    QCOMPARE(dialog->rowButtonText(0), QStringLiteral("暂停"));
    dialog->pressRowButton(0);
    QCOMPARE(dialog->rowButtonText(0), QStringLiteral("发送"));
    QVERIFY(add->isEnabled());
    dialog->convertFiles({writeAsc(path(QStringLiteral("third.asc")), 20, 0x300)});
    QVERIFY(added.wait(20000));
    QCOMPARE(dialog->rowCount(), 3);
    QVERIFY(add->isEnabled());

    // The list plays: grey; it ends: usable again.
    list->click();
    QVERIFY(!add->isEnabled());
    list->click();
    QVERIFY(add->isEnabled());
    dialog->close();
    QTRY_VERIFY_WITH_TIMEOUT(dialog.isNull(), 10000);
}

void TestCanPlayback::dialogSeekAndClose()
{
    ScriptedPrompter prompter;
    QPointer<DialogCANPlayback> dialog = new DialogCANPlayback({shownDevice()});
    dialog->findChild<QCheckBox *>(QStringLiteral("checkBoxSendToBus"))->setChecked(false);
    ThreadSignalSpy added(dialog.data(), &DialogCANPlayback::filesAdded);
    dialog->convertFiles({writeAsc(path(QStringLiteral("c.asc")), 50, 0x300)});
    QVERIFY(added.wait(20000));
    QCOMPARE(dialog->rowCount(), 1);

    // Step mode through the settings: the row holds after each step; moving
    // the slider and pressing "发送" continues from there.
    CAN_PLAYBACK_INFO pi = dialog->rowInfo(0);
    pi.SendStep = 10;
    dialog->rowThread(0)->setPlayBackInfo(pi);
    QList<QList<CANFD_MSG>> groups;
    connect(dialog.data(), qOverload<int, char, QList<CANFD_MSG>>(&DialogCANPlayback::gotNewData), this,
            [&groups](int, char, QList<CANFD_MSG> l) { groups << l; });
    // The row's own description is what a start hands over.
    // The row is idle again once its end report is handled, which comes
    // after the frames it played.
    QMetaObject::invokeMethod(dialog.data(), "listButtonSend", Q_ARG(int, 0));
    QCOMPARE(dialog->rowButtonText(0), QStringLiteral("暂停"));
    QTRY_COMPARE_WITH_TIMEOUT(dialog->rowButtonText(0), QStringLiteral("发送"), 10000); // continuous: plays all 50
    QCOMPARE(groups.size(), 1);
    QCOMPARE(groups.first().size(), 50);

    dialog->setRowPosition(0, 40);
    groups.clear();
    dialog->pressRowButton(0);
    QCOMPARE(dialog->rowButtonText(0), QStringLiteral("暂停"));
    QTRY_COMPARE_WITH_TIMEOUT(dialog->rowButtonText(0), QStringLiteral("发送"), 10000);
    QCOMPARE(groups.size(), 1);
    QCOMPARE(groups.first().size(), 10); // from record 40 on
    QCOMPARE(dialog->rowPosition(0), 0);

    // Step mode from the row's settings: each press plays the next 10
    // frames, none twice and none left out; a slider moved by the user
    // while the row holds is where it goes on.
    BusViewController::setDialogHook([](QDialog *settings) {
        settings->findChild<QSpinBox *>(QStringLiteral("spinBoxFrameSize"))->setValue(10);
        QMetaObject::invokeMethod(settings, "on_buttonBox_accepted");
        return settings->result();
    });
    dialog->settingClicked(0);
    BusViewController::setDialogHook(nullptr);
    groups.clear();
    for (int step = 1; step <= 3; ++step) {
        dialog->pressRowButton(0);
        QTRY_COMPARE_WITH_TIMEOUT(groups.size(), step, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(dialog->rowButtonText(0), QStringLiteral("发送"), 10000);
        QCOMPARE(groups.last().size(), 10);
        QCOMPARE(dialog->rowPosition(0), 10 * step);
    }
    for (int i = 1; i < 30; ++i)
        QCOMPARE(recordTime(groups.at(i / 10).at(i % 10)) - recordTime(groups.at((i - 1) / 10).at((i - 1) % 10)),
                 quint64(1000));
    dialog->seekRow(0, dialog->rowPosition(0) - 10); // back by 10, as a drag does
    QCOMPARE(dialog->rowPosition(0), 20);
    dialog->pressRowButton(0);
    QTRY_COMPARE_WITH_TIMEOUT(groups.size(), 4, 10000);
    QCOMPARE(recordTime(groups.at(3).first()), recordTime(groups.at(2).first()));

    // Closing while a row plays: it stops and its cache goes.
    const QString cache = dialog->rowInfo(0).DataFileName;
    dialog->close();
    QTRY_VERIFY_WITH_TIMEOUT(dialog.isNull(), 10000);
    QVERIFY(!QFile::exists(cache));
}

void TestCanPlayback::rowCellsByMouse()
{
    // The row's cells are painted, not widgets: a click on the tick, a press
    // on the play position and a click on the button work as they look.
    ScriptedPrompter prompter;
    QPointer<DialogCANPlayback> dialog = new DialogCANPlayback({shownDevice()});
    dialog->findChild<QCheckBox *>(QStringLiteral("checkBoxSendToBus"))->setChecked(false);
    ThreadSignalSpy added(dialog.data(), &DialogCANPlayback::filesAdded);
    dialog->convertFiles({writeAsc(path(QStringLiteral("m.asc")), 50, 0x300)});
    QVERIFY(added.wait(20000));
    dialog->resize(900, 400);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.data()));
    auto *table = dialog->findChild<QTableWidget *>();
    QVERIFY(table);
    QVERIFY(table->viewport()->findChildren<QWidget *>().isEmpty());
    const auto centre = [table](int column) { return table->visualRect(table->model()->index(0, column)).center(); };

    QStyleOptionViewItem tick;
    tick.initFrom(table->viewport());
    tick.rect = table->visualRect(table->model()->index(0, 0));
    tick.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QPoint box = table->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &tick, table).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, box);
    QTRY_VERIFY(!dialog->rowChecked(0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, box);
    QTRY_VERIFY(dialog->rowChecked(0));

    // Half-way along the position: the pass starts there.
    QTest::mousePress(table->viewport(), Qt::LeftButton, {}, centre(3));
    QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, centre(3));
    QVERIFY2(qAbs(dialog->rowPosition(0) - 25) <= 1, qPrintable(QString::number(dialog->rowPosition(0))));
    const int from = dialog->rowPosition(0);
    int played = 0;
    connect(dialog.data(), qOverload<int, char, QList<CANFD_MSG>>(&DialogCANPlayback::gotNewData), this,
            [&played](int, char, QList<CANFD_MSG> l) { played += l.size(); });
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, centre(4));
    QCOMPARE(dialog->rowButtonText(0), QStringLiteral("暂停"));
    QTRY_COMPARE_WITH_TIMEOUT(dialog->rowButtonText(0), QStringLiteral("发送"), 10000);
    QCOMPARE(played, 50 - from);
    QCOMPARE(dialog->rowPosition(0), 0);
    dialog->close();
    QTRY_VERIFY_WITH_TIMEOUT(dialog.isNull(), 10000);
}

void TestCanPlayback::classicDeviceNamesCanFdFrames()
{
    // A trace with CAN FD frames played onto a classic adapter: the row
    // does not start, the frames are named, nothing reaches the adapter.
    const DEV_STATE fd = m_fd;
    const DEV_STATE classic = device(kClassicHandle, false);
    const QString blf = path(QStringLiteral("fd.blf"));
    {
        auto rows = std::make_shared<CANFormatter>(fd, readCANDisplaySetting());
        auto writer = createCanTraceWriter(TraceFormat::Blf, rows, fd.ModelName);
        QVERIFY(writer->open(blf));
        std::vector<CANFD_MSG> block;
        for (int i = 0; i < 4; ++i)
            block.push_back(frame(0x120u + uint32_t(i), 1000u + quint64(i) * 1000u, i == 2 ? 12 : 8));
        for (int i : {0, 1, 3})
            block[size_t(i)].Flags = 0; // classic frames; the third is a CAN FD one
        QVERIFY(writer->append(reinterpret_cast<const char *>(block.data()), int(block.size())));
        QVERIFY(writer->close());
    }
    ScriptedPrompter prompter;
    QPointer<DialogCANPlayback> dialog = new DialogCANPlayback({classic});
    ThreadSignalSpy added(dialog.data(), &DialogCANPlayback::filesAdded);
    dialog->convertFiles({blf});
    QVERIFY(added.wait(20000));
    QCOMPARE(dialog->rowCount(), 1);
    podsim::clearCallLog();
    dialog->pressRowButton(0);
    QCOMPARE(prompter.texts().size(), 1);
    QVERIFY2(prompter.texts().first().contains(QStringLiteral("第3帧：设备不支持CAN FD")),
             qPrintable(prompter.texts().first()));
    QCOMPARE(dialog->rowButtonText(0), QStringLiteral("发送"));
    QVERIFY(!dialog->rowThread(0)->isRunning());
    QCOMPARE(podsim::callCount("CAN_SendMsg"), 0);
    QCOMPARE(podsim::callCount("CANFD_SendMsg"), 0);
    QVERIFY(!prompter.texts().first().contains(QStringLiteral("第1帧")));
    dialog->close();
}

void TestCanPlayback::dialogPlaysBlfOntoBus()
{
    // A BLF trace played onto CAN1 at speed 2 (chosen in the row's
    // settings) arrives on CAN2 with half its recorded gaps; the adapter is
    // on the real clock, as in the program.
    podsim::reset();
    podsim::useVirtualClock(false);
    const DEV_STATE d = device(kFdHandle, true);
    const QString blf = path(QStringLiteral("drive.blf"));
    {
        auto rows = std::make_shared<CANFormatter>(d, readCANDisplaySetting());
        auto writer = createCanTraceWriter(TraceFormat::Blf, rows, d.ModelName);
        QVERIFY(writer->open(blf));
        QList<CANFD_MSG> frames;
        for (int i = 0; i < 20; ++i)
            frames << frame(0x120u + uint32_t(i % 3), 5000000u + quint64(i) * 4000u);
        std::vector<CANFD_MSG> block(frames.cbegin(), frames.cend());
        QVERIFY(writer->append(reinterpret_cast<const char *>(block.data()), int(block.size())));
        QVERIFY(writer->close());
    }
    QPointer<DialogCANPlayback> dialog = new DialogCANPlayback({d});
    ThreadSignalSpy added(dialog.data(), &DialogCANPlayback::filesAdded);
    dialog->convertFiles({blf});
    QVERIFY(added.wait(20000));
    QCOMPARE(dialog->rowCount(), 1);
    BusViewController::setDialogHook([](QDialog *settings) {
        settings->findChild<QComboBox *>(QStringLiteral("comboBoxSpeed"))->setCurrentText(QStringLiteral("2"));
        QMetaObject::invokeMethod(settings, "on_buttonBox_accepted");
        return settings->result();
    });
    dialog->settingClicked(0);
    BusViewController::setDialogHook(nullptr);
    QCOMPARE(dialog->rowInfo(0).SendSpeed, 2.0);
    dialog->pressRowButton(0);
    QTRY_COMPARE_WITH_TIMEOUT(dialog->rowButtonText(0), QStringLiteral("发送"), 10000);
    // The pass ends once the adapter holds every frame; they reach the bus
    // at their times, later on a busy machine.
    std::vector<CANFD_MSG> rx;
    const auto receive = [&rx, &d] {
        const std::vector<CANFD_MSG> more = received(d);
        rx.insert(rx.end(), more.begin(), more.end());
        return int(rx.size());
    };
    QTRY_VERIFY_WITH_TIMEOUT(receive() >= 20, 20000);
    QCOMPARE(int(rx.size()), 20);
    for (size_t i = 1; i < rx.size(); ++i)
        QCOMPARE(qint64(ts(rx[i]) - ts(rx[i - 1])), qint64(2000));
    dialog->close();
    QTRY_VERIFY_WITH_TIMEOUT(dialog.isNull(), 10000);
}

FERRO_TEST_MAIN(TestCanPlayback)
#include "tst_can_playback.moc"
