// The CAN send engines against the simulated adapter on its virtual clock:
// timing and blocks, counters, firmware-dependent calls and reports, partial
// acceptance, reconnects, E2E, parallel timelines; the list-file sender's
// blocks, passes, time limit, reads and pause pairing; the simulator's echo
// modes.

#include "cansendmsg.h"
#include "deviceservice.h"
#include "metatypes.h"
#include "podlink_sim.h"
#include "simfixture.h"
#include "testenv.h"
#include "threadsendcanfdlistdata.h"
#include "threadsendcanlistdata.h"
#include "virtualsendclock.h"

#include <QApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QSignalSpy>
#include "threadsignalspy.h"
#include <QtTest>

#include <cstring>
#include <memory>

using namespace SimFixture;
using Engine = ThreadSendCANListData;
using FileSender = ThreadSendCANFDListData;


namespace {

// The period travels in the message's TimeStamp field, which in a send record is a spacing in
// milliseconds and not a time: record(d, 0x123, 10, 5) means five frames, 10 ms apart. A period of
// 0 lets the engine put frames together in blocks. The device's CANFDSupport decides which of the
// two messages is filled, so d has to be the state the engine gets.
CAN_SEND_MSG record(const DEV_STATE &d, uint32_t id, int periodMs, int64_t frames, int times = 1)
{
    CAN_SEND_MSG r;
    r.DevTypeStr = d.ModelName;
    r.Selected = 1;
    r.SendTimes = times;
    r.SendMsgNum = frames;
    if (d.CANFDSupport) {
        r.CANFDMsg.ID = id;
        r.CANFDMsg.DLC = 8;
        r.CANFDMsg.Flags = 0x04;
        r.CANFDMsg.TimeStamp = uint32_t(periodMs);
    } else {
        r.CANMsg.ID = id;
        r.CANMsg.DataLen = 8;
        r.CANMsg.TimeStamp = uint32_t(periodMs);
    }
    return r;
}

// Times are virtual microseconds, so differences between calls are exact and tests compare them
// without tolerance.
QList<qint64> callTimes(const char *function)
{
    QList<qint64> t;
    for (const podsim::CallRecord &c : podsim::callLog(function))
        t << c.timeUs;
    return t;
}

// Relies on the logged argument text beginning with the frame count: std::stoi reads that leading
// number and throws if there is none. Use it for send calls such as CANFD_SendMsg.
QList<int> callCounts(const char *function)
{
    QList<int> n;
    for (const podsim::CallRecord &c : podsim::callLog(function))
        n << std::stoi(c.args);
    return n;
}

// Collects an engine's reports.
template <class T>
struct Reports
{
    // Batches are appended frame by frame, so the size of this list is a number of frames and not
    // of signals.
    QList<CANFD_MSG> fd;
    QList<CAN_MSG> can;
    // Frames sent and elapsed milliseconds, one pair for each end signal; a size of 1 shows that
    // the run reported its end once.
    QList<QPair<int, int>> ends;
    QList<int> errors;
    QList<int> retries;

    // Direct connections run the lambdas in the emitting thread, so nothing depends on an event
    // loop in the test. The lists have no lock: read them after the engine has finished. The
    // lambdas keep this pointer while the engine is the context object, so the Reports must
    // outlive the engine's last signal.
    explicit Reports(T *e)
    {
        QObject::connect(e, qOverload<int, char, QList<CANFD_MSG>>(&T::dataSended), e,
                         [this](int, char, QList<CANFD_MSG> l) { fd += l; }, Qt::DirectConnection);
        QObject::connect(e, qOverload<int, char, QList<CAN_MSG>>(&T::dataSended), e,
                         [this](int, char, QList<CAN_MSG> l) { can += l; }, Qt::DirectConnection);
        QObject::connect(e, &T::dataSendEnd, e, [this](int n, int ms) { ends << qMakePair(n, ms); },
                         Qt::DirectConnection);
        QObject::connect(e, &T::gotError, e, [this](int err) { errors << err; }, Qt::DirectConnection);
        QObject::connect(e, &T::RetryInitDev, e, [this](int h) { retries << h; }, Qt::DirectConnection);
    }
};

} // namespace

// Most tests follow one path: build a device state and records, start an engine, move the virtual
// clock until the engine finishes, then compare the adapter's call log, the engine's signals and
// the frames drained from the partner channel. Qt Test calls init() and cleanup() around each test
// and each data row, and a slot ending in _data supplies the rows for the slot of the same name.
class TestCanSendEngine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void periodSpacesBlocks();
    void blockSizes_data();
    void blockSizes();
    void identifierWraps_data();
    void identifierWraps();
    void dataCounterCarries_data();
    void dataCounterCarries();
    void firmwareChoosesCallAndReport_data();
    void firmwareChoosesCallAndReport();
    void partialAcceptance_data();
    void partialAcceptance();
    void reconnectSucceeds();
    void reconnectFailsStops();
    void e2eCounterCarriesAcrossPasses();
    void e2eMissingLibrarySendsUnprotected_data();
    void e2eMissingLibrarySendsUnprotected();
    void syncDataGrowsCounterCells();
    void passesAndStop();
    void emptyEndlessListDoesNotSpin();
    void parallelTimelines();
    void demoDeviceReachesNoAdapter();

    void fileSenderBlocksAndReads();
    void fileSenderPassesAndTimeLimit();
    void fileSenderZeroPassesPairsPause();
    void fileSenderRefusedStops();
    void fileSenderPureWait();
    void fileSenderForwardsFilteredFrames();

    void simulatorEchoModes();
    void repetitionsLeaveTheLogAlone();

private:
    // Owns the clock that the pointer below refers to; it is replaced for each test and each data
    // row.
    std::unique_ptr<SimDevice::Session> sim; // podsim, send and device clocks
    // Borrowed from sim and valid between init() and cleanup(); a test must not keep it.
    VirtualSendClock *clock = nullptr;
};

void TestCanSendEngine::initTestCase()
{
    registerCoreMetaTypes();
}

void TestCanSendEngine::init()
{
    sim = std::make_unique<SimDevice::Session>();
    clock = sim->clock.get();
}

void TestCanSendEngine::cleanup()
{
    // Cleared before the session that owns the clock goes away, so that no dangling pointer is
    // left between tests.
    clock = nullptr;
    sim.reset();
}

// A period keeps frames from being merged: five frames at 10 ms become five calls of one frame, 10
// ms apart.
void TestCanSendEngine::periodSpacesBlocks()
{
    const DEV_STATE d = device(kFdHandle, true);
    Engine e(d, 0, {record(d, 0x123, 10, 5)}, 1);
    Reports<Engine> rep(&e);
    e.startSend();
    // The limit is virtual microseconds, here one second. runUntil moves the clock the engine
    // waits on; without it the engine's pauses would not end.
    QVERIFY(clock->runUntil([&] { return e.isFinished(); }, 1'000'000));
    const QList<qint64> t = callTimes("CANFD_SendMsg");
    QCOMPARE(t.size(), 5);
    for (int i = 1; i < t.size(); ++i)
        QCOMPARE(t[i] - t[i - 1], qint64(10'000));
    QCOMPARE(callCounts("CANFD_SendMsg"), QList<int>({1, 1, 1, 1, 1}));
    QCOMPARE(rep.ends.size(), 1);
    QCOMPARE(rep.ends.first().first, 5);
    // The engine sends on channel 0, so the frames are counted on channel 1, at the other end of
    // the wire.
    QCOMPARE(int(drainFd(d, 1).size()), 5);
}

// Without a period, frames fill blocks up to a limit that depends on the adapter kind, and the
// remainder forms the last block: 1000 classic frames make 4 x 250, 1000 CAN FD frames make 3 x
// 256 + 232, and 300 make 256 + 44.
void TestCanSendEngine::blockSizes_data()
{
    QTest::addColumn<bool>("canfd");
    QTest::addColumn<int>("frames");
    QTest::addColumn<QList<int>>("blocks");
    QTest::newRow("classic 1000") << false << 1000 << QList<int>{250, 250, 250, 250};
    QTest::newRow("CAN FD 1000") << true << 1000 << QList<int>{256, 256, 256, 232};
    QTest::newRow("CAN FD 300") << true << 300 << QList<int>{256, 44};
}

void TestCanSendEngine::blockSizes()
{
    QFETCH(bool, canfd);
    QFETCH(int, frames);
    QFETCH(QList<int>, blocks);
    const DEV_STATE d = device(canfd ? kFdHandle : kClassicHandle, canfd);
    Engine e(d, 0, {record(d, 0x10, 0, frames)}, 1);
    e.startSend();
    QVERIFY(clock->runUntil([&] { return e.isFinished(); }, 1'000'000));
    // The classic name fits the fixture's default firmware 1.8.1; with 1.8.0 the engine would use
    // CAN_SendMsg and this log would be empty.
    QCOMPARE(callCounts(canfd ? "CANFD_SendMsg" : "CAN_SendMsgEx"), blocks);
    const int received = canfd ? int(drainFd(d, 1).size()) : int(drainCan(d, 1).size());
    QCOMPARE(received, frames);
}

// The step past the highest identifier must wrap inside its own width: 0x7FF + 1 is 0x800, which
// leaves 0 in 11 bits, and 0x1FFFFFFF + 1 leaves 0 in 29 bits. In the last row bit 31 marks the
// extended frame and is no part of the number, so the second identifier is 0x80000000.
void TestCanSendEngine::identifierWraps_data()
{
    QTest::addColumn<bool>("canfd");
    QTest::addColumn<uint32_t>("id");
    QTest::addColumn<bool>("extended");
    QTest::addColumn<uint32_t>("second");
    QTest::newRow("classic standard") << false << 0x7FFu << false << 0x000u;
    QTest::newRow("classic extended") << false << 0x1FFFFFFFu << true << 0x0u;
    QTest::newRow("CAN FD standard") << true << 0x7FFu << false << 0x000u;
    QTest::newRow("CAN FD extended keeps its bit") << true << (0x80000000u | 0x1FFFFFFFu) << true << 0x80000000u;
}

void TestCanSendEngine::identifierWraps()
{
    QFETCH(bool, canfd);
    QFETCH(uint32_t, id);
    QFETCH(bool, extended);
    QFETCH(uint32_t, second);
    const DEV_STATE d = device(canfd ? kFdHandle : kClassicHandle, canfd);
    CAN_SEND_MSG r = record(d, id, 0, 2);
    r.IDIncrease = 1;
    // A classic message has this separate field for the extended format, while the CAN FD row
    // carries it in bit 31 of the identifier.
    r.CANMsg.Extended = extended ? 1 : 0;
    Engine e(d, 0, {r}, 1);
    e.startSend();
    QVERIFY(clock->runUntil([&] { return e.isFinished(); }, 1'000'000));
    if (canfd) {
        const auto rx = drainFd(d, 1);
        QCOMPARE(int(rx.size()), 2);
        QCOMPARE(rx[0].ID, id);
        QCOMPARE(rx[1].ID, second);
    } else {
        const auto rx = drainCan(d, 1);
        QCOMPARE(int(rx.size()), 2);
        QCOMPARE(rx[1].ID, second);
        // The wrapped identifier is 0 in both classic rows, so the format has to be checked by
        // itself: an extended frame must not turn into a standard one.
        QCOMPARE(rx[1].Extended & 1, extended ? 1 : 0);
    }
}

void TestCanSendEngine::dataCounterCarries_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<QByteArray>("second");
    // Data 00 .. 05 FF FF.
    QTest::newRow("two bytes carry") << 6 << 2 << QByteArray::fromHex("0001020304050000");
    // Eight data bytes end at index 7, so a start of 9 is pulled back to the last byte: FF + 1
    // gives 00 there and byte 6 stays FF.
    QTest::newRow("start beyond the data") << 9 << 1 << QByteArray::fromHex("000102030405FF00");
    // Two bytes from index 7 would reach past the data, so byte 7 alone counts. Its overflow is
    // dropped and byte 6 keeps its FF.
    QTest::newRow("carry stops at the last counter byte") << 7 << 2 << QByteArray::fromHex("000102030405FF00");
}

void TestCanSendEngine::dataCounterCarries()
{
    QFETCH(int, start);
    QFETCH(int, bytes);
    QFETCH(QByteArray, second);
    const DEV_STATE d = device(kClassicHandle, false);
    CAN_SEND_MSG r = record(d, 0x55, 0, 2);
    const QByteArray first = QByteArray::fromHex("000102030405FFFF");
    std::memcpy(r.CANMsg.Data, first.constData(), 8);
    r.DataIncrease = 1;
    r.DataIncreaseStart = start;
    r.DataIncreaseBytes = bytes;
    Engine e(d, 0, {r}, 1);
    e.startSend();
    QVERIFY(clock->runUntil([&] { return e.isFinished(); }, 1'000'000));
    const auto rx = drainCan(d, 1);
    QCOMPARE(int(rx.size()), 2);
    // The first frame goes out with the record's own data; counting begins with the second.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(rx[0].Data), 8), first);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(rx[1].Data), 8), second);
}

// Two borders lie close together: from 1.8.1 the engine uses the Ex call, and from 1.8.2 it stops
// reporting classic frames itself because the adapter echoes them. Moving one border without the
// other side would show a frame twice or not at all.
void TestCanSendEngine::firmwareChoosesCallAndReport_data()
{
    QTest::addColumn<uint32_t>("firmware");
    QTest::addColumn<QString>("call");
    QTest::addColumn<bool>("reported");
    QTest::newRow("1.8.0") << 0x01080000u << "CAN_SendMsg" << true;
    QTest::newRow("1.8.1") << 0x01080001u << "CAN_SendMsgEx" << true;
    QTest::newRow("1.8.2") << 0x01080002u << "CAN_SendMsgEx" << false;
}

void TestCanSendEngine::firmwareChoosesCallAndReport()
{
    QFETCH(uint32_t, firmware);
    QFETCH(QString, call);
    QFETCH(bool, reported);
    const DEV_STATE d = device(kClassicHandle, false, firmware, podsim::EchoMode::ByFirmware);
    Engine e(d, 0, {record(d, 0x321, 0, 3)}, 1);
    Reports<Engine> rep(&e);
    e.startSend();
    QVERIFY(clock->runUntil([&] { return e.isFinished(); }, 1'000'000));
    // Three frames without a period fit in one block, so one call is expected; the next check
    // makes sure the other function was left alone.
    QCOMPARE(podsim::callCount(call.toStdString()), 1);
    QCOMPARE(podsim::callCount(call == "CAN_SendMsg" ? "CAN_SendMsgEx" : "CAN_SendMsg"), 0);
    QCOMPARE(rep.can.size(), reported ? 3 : 0);
    // What the program does not report, the adapter echoes: each frame is
    // seen once on the sending channel either way.
    const auto echoes = drainCan(d, 0);
    QCOMPARE(int(echoes.size()), reported ? 0 : 3);
    if (reported) {
        // Reported frames carry the sent bit and the channel, and their time
        // in µs since the channel's start.
        QCOMPARE(rep.can.first().Flags & 0xE0, 0x80);
        QVERIFY(rep.can.first().TimeStamp < 1'000'000u);
    }
}

// The adapter takes 100 frames per call. With failure type 0 the run ends after the first call,
// with 100 of 250 sent and an error. With type 1 the engine offers the rest again: 250, then 150,
// then 50, which is taken whole, so no error is reported.
void TestCanSendEngine::partialAcceptance_data()
{
    QTest::addColumn<int>("failType");
    QTest::addColumn<QList<int>>("calls");
    QTest::addColumn<int>("sent");
    QTest::addColumn<QList<int>>("errors");
    QTest::newRow("stop on failure") << 0 << QList<int>{250} << 100 << QList<int>{Engine::PartlyAccepted};
    QTest::newRow("resend on failure") << 1 << QList<int>{250, 150, 50} << 250 << QList<int>{};
}

void TestCanSendEngine::partialAcceptance()
{
    QFETCH(int, failType);
    QFETCH(QList<int>, calls);
    QFETCH(int, sent);
    QFETCH(QList<int>, errors);
    const DEV_STATE d = device(kClassicHandle, false);
    podsim::setSendAccept(kClassicHandle, 0, 100);
    Engine e(d, 0, {record(d, 0x1, 0, 250)}, 1);
    Reports<Engine> rep(&e);
    e.setSendMode(failType);
    // ignoreMessage also fails the test if the message does not appear, so it is registered just
    // for the row that expects the warning.
    if (failType == 0)
        QTest::ignoreMessage(QtWarningMsg, "Sending the list stopped, failure type 0 while running");
    e.startSend();
    QVERIFY(clock->runUntil([&] { return e.isFinished(); }, 1'000'000));
    QCOMPARE(callCounts("CAN_SendMsgEx"), calls);
    QCOMPARE(rep.ends.size(), 1);
    QCOMPARE(rep.ends.first().first, sent);
    // Reports cover the frames the adapter accepted, not those that were offered.
    QCOMPARE(rep.can.size(), sent);
    QCOMPARE(rep.errors, errors);
}

void TestCanSendEngine::reconnectSucceeds()
{
    const DEV_STATE d = device(kFdHandle, true);
    // One send call fails with an I/O error and the next works. The engine must reconnect, ask for
    // the channel to be initialised again through RetryInitDev, and repeat the same block: two
    // calls, but ten frames counted and received once.
    podsim::failNext("CANFD_SendMsg", 1, PODLINK_ERR_IO);
    Engine e(d, 0, {record(d, 0x7, 0, 10)}, 1);
    Reports<Engine> rep(&e);
    e.startSend();
    QVERIFY(clock->runUntil([&] { return e.isFinished(); }, 10'000'000));
    QCOMPARE(rep.retries, QList<int>{int(kFdHandle)});
    QCOMPARE(podsim::callCount("CANFD_SendMsg"), 2);
    QCOMPARE(rep.ends.first().first, 10);
    QVERIFY(rep.errors.isEmpty());
    QCOMPARE(int(drainFd(d, 1).size()), 10);
}

void TestCanSendEngine::reconnectFailsStops()
{
    const DEV_STATE d = device(kFdHandle, true);
    Engine e(d, 0, {record(d, 0x7, 10, 5)}, 1);
    Reports<Engine> rep(&e);
    e.startSend();
    QVERIFY(clock->advance(25'000)); // three frames out
    // Unplugged without a return time, so the adapter stays away and every reconnect attempt
    // fails. The three frames already sent must remain in the final count.
    podsim::unplug(kFdHandle);
    // The limit is a virtual minute, which leaves room for the whole reconnect window before the
    // engine gives up.
    QVERIFY(clock->runUntil([&] { return e.isFinished(); }, 60'000'000));
    QCOMPARE(rep.ends.size(), 1);
    QCOMPARE(rep.ends.first().first, 3);
    QCOMPARE(rep.errors.size(), 1);
    QVERIFY(rep.errors.first() < 0);
    QVERIFY(rep.retries.isEmpty());
    // The reconnect was tried for its whole window.
    QVERIFY(podsim::callCount("DEV_ReconnectUsb") >= 40);
}

// The counter belongs to the record and not to the pass: three repetitions in two passes must
// count 0 to 5. A counter set back at each pass would give 0, 1, 2, 0, 1, 2.
void TestCanSendEngine::e2eCounterCarriesAcrossPasses()
{
    DEV_STATE d = device(kClassicHandle, false);
    d.CANE2EFileName[0] = QStringLiteral(FERRO_TEST_E2E);
    CAN_SEND_MSG r = record(d, 0x100, 0, 1, 3); // three repetitions of one frame
    r.E2EEnable = 1;
    r.DID = 0x1234;
    Engine e(d, 0, {r}, 2); // two passes
    e.startSend();
    QVERIFY(clock->runUntil([&] { return e.isFinished(); }, 1'000'000));
    const auto rx = drainCan(d, 1);
    QCOMPARE(int(rx.size()), 6);
    for (int i = 0; i < 6; ++i)
        QCOMPARE(rx[size_t(i)].Data[1] & 0x0F, i); // the plug-in's counter nibble
}

void TestCanSendEngine::e2eMissingLibrarySendsUnprotected_data()
{
    QTest::addColumn<QString>("library");
    QTest::addColumn<bool>("warns");
    QTest::newRow("missing file") << "/nonexistent/e2e.so" << true;
    QTest::newRow("no export") << FERRO_TEST_E2E_NOEXPORT << true;
    QTest::newRow("none configured") << "" << false;
}

// A library that cannot be used does not stop the list. All four frames go out with their data as
// the record had it; a working plug-in would have left its counter in byte 1, already 1 in the
// second frame.
void TestCanSendEngine::e2eMissingLibrarySendsUnprotected()
{
    QFETCH(QString, library);
    QFETCH(bool, warns);
    DEV_STATE d = device(kClassicHandle, false);
    d.CANE2EFileName[0] = library;
    CAN_SEND_MSG r = record(d, 0x100, 0, 4);
    r.E2EEnable = 1;
    Engine e(d, 0, {r}, 1);
    if (warns)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("without E2E protection"));
    e.startSend();
    QVERIFY(clock->runUntil([&] { return e.isFinished(); }, 1'000'000));
    const auto rx = drainCan(d, 1);
    QCOMPARE(int(rx.size()), 4);
    for (const CAN_MSG &m : rx)
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(m.Data), 8), QByteArray(8, '\0'));
}

void TestCanSendEngine::syncDataGrowsCounterCells()
{
    // A list that grows while it is sent: the new records get counter
    // cells of their own (no cell existed for them when the run began).
    DEV_STATE d = device(kClassicHandle, false);
    d.CANE2EFileName[0] = QStringLiteral(FERRO_TEST_E2E);
    CAN_SEND_MSG a = record(d, 0x1, 10, 1);
    a.E2EEnable = 1;
    // -1 passes means endless, so the run is still going when the longer list arrives and ends
    // through stopSend().
    Engine e(d, 0, {a}, -1);
    e.startSend();
    QVERIFY(clock->advance(15'000));
    CAN_SEND_MSG b = record(d, 0x2, 10, 1);
    b.E2EEnable = 1;
    // The starting value for the new record's counter. It differs from 0 so that a cell which
    // ignored the record would be noticed.
    b.E2EState = 5;
    // The list grows from one record to three in mid-run, after the engine has set up its counters
    // for one.
    e.syncData({a, b, b});
    QVERIFY(clock->advance(100'000));
    e.stopSend();
    QVERIFY(clock->runUntil([&] { return e.isFinished(); }, 1'000'000));
    const auto rx = drainCan(d, 1);
    int seenB = 0;
    for (const CAN_MSG &m : rx) {
        if (m.ID == 0x2 && seenB++ == 0)
            QCOMPARE(m.Data[1] & 0x0F, 5); // from the record's initial state
    }
    // Each pass over the new list sends b twice, so four sightings show that the longer list was
    // sent in at least two passes.
    QVERIFY(seenB >= 4);
}

void TestCanSendEngine::passesAndStop()
{
    const DEV_STATE d = device(kFdHandle, true);
    {
        // SendTimes 0 counts as one pass.
        Engine e(d, 0, {record(d, 0x1, 0, 3)}, 0);
        Reports<Engine> rep(&e);
        e.startSend();
        QVERIFY(clock->runUntil([&] { return e.isFinished(); }, 1'000'000));
        QCOMPARE(rep.ends.first().first, 3);
    }
    {
        // Endless passes until stopped, also during a long interval.
        CAN_SEND_MSG r = record(d, 0x2, 0, 1);
        // 100 s between passes: in the 250 s below, passes start at 0, 100 and 200 s, which gives
        // the three frames expected at the end.
        r.IntervalTimeMs = 100000;
        Engine e(d, 0, {r}, -1);
        Reports<Engine> rep(&e);
        e.startSend();
        QVERIFY(clock->advance(250'000'000));
        e.stopSend();
        // The next pass would be due at 300 s, yet the engine has one virtual millisecond to
        // finish. stopSend() must therefore break the interval and not wait for it to run out.
        QVERIFY(clock->runUntil([&] { return e.isFinished(); }, 1'000));
        QCOMPARE(rep.ends.size(), 1);
        QCOMPARE(rep.ends.first().first, 3);
    }
}

void TestCanSendEngine::emptyEndlessListDoesNotSpin()
{
    const DEV_STATE d = device(kFdHandle, true);
    CAN_SEND_MSG r = record(d, 0x1, 0, 1);
    // With its single record not selected, a pass has nothing to send and nothing to wait for,
    // although the list repeats without end.
    r.Selected = 0;
    Engine e(d, 0, {r}, -1);
    e.startSend();
    // Every empty pass sleeps: a second of virtual time is a thousand passes
    // at most, each one a wait the clock has to move.
    QVERIFY(clock->advance(1'000'000));
    e.stopSend();
    QVERIFY(clock->runUntil([&] { return e.isFinished(); }, 10'000));
    QCOMPARE(podsim::callCount("CANFD_SendMsg"), 0);
}

void TestCanSendEngine::parallelTimelines()
{
    const DEV_STATE d = device(kFdHandle, true);
    // Three records, each endlessly on its own period, all in one thread.
    Engine e(d, 0, {record(d, 0x10, 10, 1), record(d, 0x20, 20, 1), record(d, 0x50, 50, 1)}, -1);
    // Set before the start. Sent one after another, the three records would share one timeline and
    // their periods would add up.
    e.setParallel(true);
    e.startSend();
    // Stopping at 99 ms keeps the frames due at 100 ms out of the count. Period 10 sends at 0 to
    // 90 ms, ten times; period 20 at 0 to 80 ms, five times; period 50 at 0 and 50 ms, twice.
    QVERIFY(clock->advance(99'000));
    e.stopSend();
    QVERIFY(clock->runUntil([&] { return e.isFinished(); }, 10'000));
    QMap<uint32_t, QList<qint64>> times;
    for (const podsim::CallRecord &c : podsim::callLog("CANFD_SendMsg")) {
        CANFD_MSG m;
        // The log holds the frames as raw bytes, so the message is copied out and not read through
        // a cast pointer. One message is taken from each call.
        std::memcpy(&m, c.bytes.data(), sizeof m);
        times[m.ID] << c.timeUs;
    }
    QCOMPARE(times.value(0x10).size(), 10);
    QCOMPARE(times.value(0x20).size(), 5);
    QCOMPARE(times.value(0x50).size(), 2);
    for (uint32_t id : {0x10u, 0x20u, 0x50u}) {
        const QList<qint64> &t = times[id];
        for (int i = 1; i < t.size(); ++i)
            QCOMPARE(t[i] - t[i - 1], qint64(id == 0x10 ? 10'000 : id == 0x20 ? 20'000 : 50'000));
    }
    // 10 + 5 + 2 frames. The sum equals the number of calls, which confirms that each call carried
    // one frame and that reading the first one above missed nothing.
    QCOMPARE(int(drainFd(d, 1).size()), 17);
}

void TestCanSendEngine::demoDeviceReachesNoAdapter()
{
    DEV_STATE d;
    d.DevHandle = int32_t(0xFFFFFF00u);
    d.ModelName = QStringLiteral("KQV0500");
    d.VirtualDevice = 1;
    d.CANFDSupport = 1;
    // Start times are in milliseconds. Placing this one 2000 ms back means the first frame must be
    // stamped about 2,000,000 µs, which a stamp counted from the start of the run would miss.
    d.CANStartTime[1] = podsim::nowUs() / 1000 - 2000;
    CAN_SEND_MSG r = record(d, 0x99, 10, 3);
    r.CANFDMsg.Flags = 0x04; // FD without bit-rate switch stays so
    Engine e(d, 1, {r}, 1);
    Reports<Engine> rep(&e);
    e.startSend();
    QVERIFY(clock->runUntil([&] { return e.isFinished(); }, 1'000'000));
    // The whole call log is empty, not just the send calls: the demonstration device is served
    // without touching the adapter library.
    QCOMPARE(podsim::callLog().size(), size_t(0));
    QCOMPARE(rep.fd.size(), 3);
    // 0x80 marks a sent frame and the channel index sits from bit 5 up, so channel 1 gives 0x80 +
    // 0x20 + 0x04 = 0xA4.
    QCOMPARE(int(rep.fd[0].Flags), 0x80 | (1 << 5) | 0x04);
    // µs since the channel's start, 10 ms apart.
    QCOMPARE(qint64(rep.fd[0].TimeStamp) / 1000, qint64(2000));
    QCOMPARE(qint64(rep.fd[1].TimeStamp) - qint64(rep.fd[0].TimeStamp), qint64(10'000));
}

// ------------------------------------------------------------ file sender

namespace {

// In a file list TimeStamp is the wait in milliseconds after the record, not the spacing of
// repetitions. delayAt is a zero-based index; the default of -1 matches no record, so the list has
// no delays.
QList<CANFD_MSG> fdList(int n, int delayAt = -1, uint32_t delay = 0)
{
    QList<CANFD_MSG> l;
    for (int i = 0; i < n; ++i) {
        CANFD_MSG m{};
        m.ID = uint32_t(0x100 + i);
        m.DLC = 8;
        m.Flags = 0x04;
        m.TimeStamp = i == delayAt ? delay : 0;
        l << m;
    }
    return l;
}

} // namespace

void TestCanSendEngine::fileSenderBlocksAndReads()
{
    const DEV_STATE d = device(kFdHandle, true);
    // 300 records, a 50 ms delay after record 200: blocks 128, 73 (closed by
    // the delay), then 99 after the delay.
    FileSender s(d, 0, fdList(300, 200, 50), 1);
    Reports<FileSender> rep(&s);
    s.startSend();
    QVERIFY(clock->runUntil([&] { return s.isFinished(); }, 1'000'000));
    // The delay sits on index 200, so 201 records go out before it: 128 in a full block and 73 in
    // one cut short. The remaining 99 stay below the block limit of 128.
    QCOMPARE(callCounts("CANFD_SendMsg"), QList<int>({128, 73, 99}));
    const QList<qint64> t = callTimes("CANFD_SendMsg");
    // A full block does not cost time by itself; the second follows at the same virtual instant.
    QCOMPARE(t[1] - t[0], qint64(0));
    QCOMPARE(t[2] - t[1], qint64(50'001)); // the first read after the delay
    // The channel is read between blocks and during the delay.
    QVERIFY(podsim::callCount("CANFD_GetMsg") >= 40);
    QCOMPARE(rep.ends.first().first, 300);
}

void TestCanSendEngine::fileSenderPassesAndTimeLimit()
{
    const DEV_STATE d = device(kFdHandle, true);
    {
        FileSender s(d, 0, fdList(10), 3);
        Reports<FileSender> rep(&s);
        s.startSend();
        QVERIFY(clock->runUntil([&] { return s.isFinished(); }, 1'000'000));
        QCOMPARE(rep.ends.first().first, 30);
    }
    {
        podsim::clearCallLog();
        // The delay is on the last record, so a pass sends its ten frames at once and then waits
        // 100 ms. With endless passes, the time limit is what ends the run.
        FileSender s(d, 0, fdList(10, 9, 100), -1);
        s.setSendTime(1000);
        Reports<FileSender> rep(&s);
        ThreadSignalSpy time(&s, &FileSender::currentTimeProgress);
        s.startSend();
        QVERIFY(clock->runUntil([&] { return s.isFinished(); }, 5'000'000));
        // Passes of 100 ms until 1000 ms are over: eleven passes begin.
        QCOMPARE(rep.ends.first().first, 110);
        QCOMPARE(time.last().first().toInt(), 1000);
    }
}

void TestCanSendEngine::fileSenderZeroPassesPairsPause()
{
    const DEV_STATE d = device(kFdHandle, true);
    // Zero passes means none here, unlike the list engine, which treats 0 as one pass.
    FileSender s(d, 1, fdList(5), 0);
    ThreadSignalSpy pause(&s, &FileSender::setGetDataPauseFlag);
    Reports<FileSender> rep(&s);
    s.startSend();
    QVERIFY(clock->runUntil([&] { return s.isFinished(); }, 1'000'000));
    // The sender reads the channel itself, so it asks for the channel's receive thread to be
    // paused and must release it again, even when no frame is sent. A missing second signal would
    // leave reception on that channel paused.
    QCOMPARE(pause.size(), 2);
    QCOMPARE(pause.at(0), (QVariantList{int(kFdHandle), 1, true}));
    QCOMPARE(pause.at(1), (QVariantList{int(kFdHandle), 1, false}));
    QCOMPARE(rep.ends.first().first, 0);
    QCOMPARE(podsim::callCount("CANFD_SendMsg"), 0);
}

void TestCanSendEngine::fileSenderRefusedStops()
{
    const DEV_STATE d = device(kClassicHandle, false);
    // The adapter stays connected but takes no frames at all, a different case from a failed call:
    // there is nothing to reconnect, and with endless passes the sender has to give up by itself.
    podsim::setSendAccept(kClassicHandle, 0, 0);
    QList<CAN_MSG> list;
    for (int i = 0; i < 5; ++i) {
        CAN_MSG m{};
        m.ID = uint32_t(i);
        m.DataLen = 1;
        list << m;
    }
    FileSender s(d, 0, list, -1);
    ThreadSignalSpy pause(&s, &FileSender::setGetDataPauseFlag);
    Reports<FileSender> rep(&s);
    QTest::ignoreMessage(QtWarningMsg, "Sending the list stopped: the adapter took no frames for 3 s");
    s.startSend();
    QVERIFY(clock->runUntil([&] { return s.isFinished(); }, 10'000'000));
    QCOMPARE(rep.errors, QList<int>{FileSender::Refused});
    QCOMPARE(rep.ends.first().first, 0);
    // The pause is released on the error path too.
    QCOMPARE(pause.size(), 2);
    // Measured from the first refused call. The file sender uses CAN_SendMsg here, although the
    // list engine would choose CAN_SendMsgEx with this firmware.
    QVERIFY(podsim::nowUs() - podsim::callLog("CAN_SendMsg").front().timeUs >= 3'000'000);
}

void TestCanSendEngine::fileSenderPureWait()
{
    const DEV_STATE d = device(kFdHandle, true);
    // Setting up the device has already logged calls; they are removed so that the empty log at
    // the end speaks for the sender alone.
    podsim::clearCallLog();
    // An empty list with a time limit is a plain wait: the sender reports progress until the
    // second is over, then ends with no frames. As it does not read the channel, it sends no pause
    // signals either.
    FileSender s(d, 0, QList<CANFD_MSG>(), -1);
    s.setSendTime(1000);
    ThreadSignalSpy time(&s, &FileSender::currentTimeProgress);
    ThreadSignalSpy pause(&s, &FileSender::setGetDataPauseFlag);
    Reports<FileSender> rep(&s);
    s.startSend();
    QVERIFY(clock->runUntil([&] { return s.isFinished(); }, 5'000'000));
    QCOMPARE(rep.ends.size(), 1);
    QCOMPARE(rep.ends.first().first, 0);
    QVERIFY(qAbs(rep.ends.first().second - 1000) <= 10);
    // At least 100 progress signals in 1000 ms, so on average one every 10 ms or faster.
    QVERIFY(time.size() >= 100);
    QCOMPARE(pause.size(), 0);
    QVERIFY(podsim::callLog().empty());
}

void TestCanSendEngine::fileSenderForwardsFilteredFrames()
{
    DEV_STATE d = device(kFdHandle, true);
    // With reject at 0 the list names the identifiers to keep, so 0x200 passes and 0x300 is
    // dropped. The sender must apply the filter itself, because it takes the frames from the queue
    // in place of the receive thread.
    d.CANFilterIDList[0] = {0x200};
    d.CANFilterReject[0] = 0;
    FileSender s(d, 0, fdList(1, 0, 20), 1);
    QList<uint32_t> forwarded;
    connect(&s, qOverload<int, char, QList<CANFD_MSG>>(&FileSender::gotNewData), &s,
            [&](int, char, QList<CANFD_MSG> l) {
                for (const CANFD_MSG &m : l)
                    forwarded << m.ID;
            },
            Qt::DirectConnection);
    // Two frames from the partner arrive during the sender's delay.
    CANFD_MSG a{}, b{};
    a.ID = 0x200;
    b.ID = 0x300;
    a.DLC = b.DLC = 1;
    s.startSend();
    // Waits for the single frame to go out before the partner transmits, so that both frames fall
    // into the 20 ms delay that follows it.
    QVERIFY(clock->runUntil([&] { return podsim::callCount("CANFD_SendMsg") == 1; }, 1'000'000));
    podsim::transmitOnBus(kFdHandle, 1, a);
    podsim::transmitOnBus(kFdHandle, 1, b);
    QVERIFY(clock->runUntil([&] { return s.isFinished(); }, 1'000'000));
    QCOMPARE(forwarded, QList<uint32_t>{0x200});
}

// -------------------------------------------------------------- simulator

void TestCanSendEngine::simulatorEchoModes()
{
    const DEV_STATE fd = device(kFdHandle, true, 0x01080004, podsim::EchoMode::ByFirmware);
    const DEV_STATE old = device(kClassicHandle, false, 0x01080001, podsim::EchoMode::ByFirmware);
    CANFD_MSG f{};
    f.DLC = 8;
    f.Flags = 0x04;
    CAN_MSG c{};
    c.DataLen = 8;
    QCOMPARE(CANFD_SendMsg(fd.DevHandle, 0, &f, 1), 1);
    QCOMPARE(CAN_SendMsgEx(old.DevHandle, 0, &c, 1), 1);
    auto st = podsim::channelState(podsim::BusKind::Can, kFdHandle, 0);
    QCOMPARE(st.echoed, uint64_t(0));
    QCOMPARE(podsim::channelState(podsim::BusKind::Can, kFdHandle, 1).heard, uint64_t(1));
    QCOMPARE(podsim::channelState(podsim::BusKind::Can, kClassicHandle, 0).echoed, uint64_t(0));
    // Newer firmware echoes classic frames; schedules are always echoed.
    QVERIFY(podsim::setEchoMode(kClassicHandle, podsim::EchoMode::Always));
    QCOMPARE(CAN_SendMsg(old.DevHandle, 0, &c, 1), 1);
    QCOMPARE(podsim::channelState(podsim::BusKind::Can, kClassicHandle, 0).echoed, uint64_t(1));
    uint8_t n = 1;
    uint16_t rep = 1;
    f.TimeStamp = 10;
    QCOMPARE(CANFD_SetSch(fd.DevHandle, 0, &f, &n, &rep, 1), 0);
    QCOMPARE(CANFD_StartSch(fd.DevHandle, 0, 0, 1, 1), 0);
    // 50 ms is well past the frame's 10 ms, so the scheduled frame has gone out. The direct send
    // above left the echo count at 0, hence the one echo comes from the schedule.
    podsim::advanceMs(50);
    QCOMPARE(podsim::channelState(podsim::BusKind::Can, kFdHandle, 0).echoed, uint64_t(1));
}

namespace {

// Log messages can come from the engine's thread as well as the test's, so the counter and the
// lines share one lock.
QMutex logCountLock;
int logCount = 0;
QStringList logLines;

// A plain function, because qInstallMessageHandler takes a function pointer without captures; that
// is why its results are kept in variables of the namespace.
void countLogMessages(QtMsgType, const QMessageLogContext &, const QString &text)
{
    QMutexLocker lock(&logCountLock);
    ++logCount;
    logLines << text;
}

} // namespace

// A list sent many times logs what one sent twice logs: its start, its end,
// a failure; never a line per repetition or per frame.
void TestCanSendEngine::repetitionsLeaveTheLogAlone()
{
    const DEV_STATE d = device(kFdHandle, true);
    QList<int> counts;
    QStringList lines;
    // The same three-frame record is sent 2 and then 40 times, 6 against 120 frames, so a line
    // logged per repetition or per frame would make the counts differ.
    for (const int times : {2, 40}) {
        CAN_SEND_MSG r = record(d, 0x321, 1, 3, times);
        r.IntervalTimeMs = 2;
        {
            // The inner block frees the lock before the engine starts. Held any longer, it would
            // block the first message, and the engine with it.
            QMutexLocker lock(&logCountLock);
            logCount = 0;
            logLines.clear();
        }
        const QtMessageHandler outer = qInstallMessageHandler(countLogMessages);
        {
            Engine e(d, 0, {r}, 1);
            Reports<Engine> rep(&e);
            e.startSend();
            const bool finished = clock->runUntil([&] { return e.isFinished(); }, 10'000'000);
            // The former handler is put back before the checks, since a failing QVERIFY returns at
            // once and would leave the counting one installed. For the same reason the result is
            // first stored in finished.
            qInstallMessageHandler(outer);
            QVERIFY(finished);
            QCOMPARE(rep.errors.size(), 0);
        }
        QMutexLocker lock(&logCountLock);
        counts << logCount;
        lines = logLines;
    }
    // If the counts differ, the lines of the 40-fold run are printed; they replaced those of the
    // first run.
    QVERIFY2(counts.at(0) == counts.at(1), qPrintable(lines.join(QLatin1Char('\n'))));
}

FERRO_TEST_MAIN(TestCanSendEngine)
#include "tst_can_send_engine.moc"
