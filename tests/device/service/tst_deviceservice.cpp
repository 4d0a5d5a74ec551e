// Device initialisation, reconnection, re-initialisation and the stop calls,
// driven against the simulated adapter library and checked on its call log.

#include "devicerecovery.h"
#include "deviceservice.h"
#include "podlink_sim.h"
#include "quiet.h"
#include "scriptedprompter.h"
#include "testenv.h"

#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <thread>

namespace {

// These handles, 0x32000100 to 0x54000100, are below 0x80000000, so the casts to the signed
// DevHandle keep them positive. The handle only names the simulated device; the channel counts and
// the CAN FD flag are passed separately at each makeDevice call and have to suit the handle picked
// there.
constexpr uint32_t kFdHandle = 0x53010203;      // CAN FD, 2 CAN, 2 LIN
constexpr uint32_t kClassicHandle = 0x43010305; // classic CAN, 2 CAN, 2 LIN
constexpr uint32_t kFourLinHandle = 0x54000100; // CAN FD, 2 CAN, 4 LIN
constexpr uint32_t kModeHandle = 0x32000100;    // classic CAN that needs DEV_SetDeviceMode

// Registers a device with the simulator; the one count lin serves LIN, PWM, SENT and SIF alike.
// QVERIFY2 returns from this helper only, so after a failed creation the test is marked failed but
// its caller still runs on with the next statement.
void createSimDevice(uint32_t handle, int can, int lin, bool canfd)
{
    podsim::DeviceSetup desc;
    desc.handle = handle;
    desc.canChannels = can;
    desc.linChannels = lin;
    desc.pwmChannels = lin;
    desc.sentChannels = lin;
    desc.sifChannels = lin;
    desc.canfd = canfd ? 1 : 0;
    std::string error;
    QVERIFY2(podsim::createDevice(desc, &error), error.c_str());
}

// The record of an open simulated device with the settings a new device gets.
DEV_STATE makeDevice(uint32_t handle, int can, int lin, bool canfd)
{
    createSimDevice(handle, can, lin, canfd);
    DEV_STATE d;
    d.DevHandle = static_cast<int32_t>(handle);
    d.CANFDSupport = canfd ? 1 : 0;
    d.CANChannelNum = can;
    d.LINChannelNum = lin;
    d.PWMChannelNum = lin;
    d.SENTChannelNum = lin;
    d.SIFChannelNum = lin;
    d.DeviceInfo.FirmwareVersion = 0x01080001;
    // The & binds tighter than the ?:, so only the low byte of the result decides: 0x0101 would
    // give 1 and 0x0100 would give 0. The device has to be created before this call, which is why
    // createSimDevice comes first.
    d.DevOpened = DEV_OpenUsb(d.DevHandle) & 0xFF ? 1 : 0;
    for (int c = 0; c < can; ++c) {
        // The defaults go in before the bit timing is computed into the same configuration record,
        // so the computed timing is the last write. In the other order the defaults could replace
        // it.
        fillCANPortDefaults(d, c);
        // The CAN FD branch fills CANFDConfig with 500000 and 2000000, the classic branch fills
        // CANConfig with 500000. The tests meet these numbers again in the log, as "bitrate
        // 500000/2000000" and "bitrate 500000". Both calculations report success as 0.
        const bool timed = canfd ? CANFD_CalcBaudRate(d.DevHandle, &d.CANFDConfig[c], 500000, 2000000) == 0
                                 : CAN_CalcBaudRate(d.DevHandle, &d.CANConfig[c], 500000) == 0;
        // QVERIFY leaves a function by a plain return and so cannot stand in one that returns a
        // record. A failed calculation is therefore only a warning here, and the test goes on with
        // the configuration as it is.
        if (!timed)
            qWarning("no bit timing for channel %d", c);
    }
    for (int c = 0; c < lin; ++c)
        fillLINPortDefaults(d, c);
    return d;
}

// The call log since the last clear, one line per call:
// "FUNCTION(channel) args", the channel and args only where the call has them.
QStringList calls()
{
    QStringList out;
    for (const podsim::CallRecord &r : podsim::callLog()) {
        QString line = QString::fromStdString(r.function);
        // Channel 0 is a real channel, so only a negative number means that the call has none. A
        // record of CAN_InitChannel, channel 0, "bitrate 500000" becomes "CAN_InitChannel(0)
        // bitrate 500000"; one without a channel becomes "DEV_SetDeviceMode 3".
        if (r.channel >= 0)
            line += QStringLiteral("(%1)").arg(r.channel);
        if (!r.args.empty())
            line += QLatin1Char(' ') + QString::fromStdString(r.args);
        out << line;
    }
    return out;
}

// Gives the bytes logged with the first call of the function since the last clear, or an empty
// array if it was not called. Later calls are ignored, so the log has to be cleared right before
// the step under test. The QByteArray constructor copies the data, so the result stays valid when
// the local log goes out of scope.
QByteArray loggedBytes(const std::string &function)
{
    const auto log = podsim::callLog(function);
    if (log.empty())
        return QByteArray();
    const auto &b = log.front().bytes;
    return QByteArray(reinterpret_cast<const char *>(b.data()), static_cast<int>(b.size()));
}

// Copies the memory image of a record, padding included, to compare it with what loggedBytes
// returns. This suits plain records only: for a type that holds pointers it would compare
// addresses instead of contents.
template <class T>
QByteArray rawBytes(const T &record)
{
    return QByteArray(reinterpret_cast<const char *>(&record), sizeof(T));
}

// Protocol set-ups of the initialisation table.
enum class Setup {
    // Each value selects a case of the switch in initSequence, which builds the device record for
    // that row. A new value needs a case there and a row in initSequence_data; without a case the
    // record stays unopened and the DevOpened check after the switch is what stops the row.
    ClassicCan,
    ClassicCanModeDevice,
    FdCanVbatTwoLin,
    FdCanVbatFourLin,
    FdCanAllOneEnabled,
    Lin,
    SentDefaultVoltage,
    SentOwnVoltage,
    Pwm,
    Sif,
    Kwp,
    ElinsFourLin,
    ElinsAmongCan,
    MelibuV0,
    MelibuV1,
    MelibuV2,
    Lumibus,
    UartCanSelectsEucan,
    Ncan,
    BusTypeZero,
    BusTypeThirteen,
};

} // namespace

// Lets QtTest carry a Setup in a data column. The macro specialises a Qt template and so has to
// stand outside every namespace; the type is still found here because the members of an unnamed
// namespace are visible in the rest of the source file.
Q_DECLARE_METATYPE(Setup)

class TestDeviceService : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls these three by name: initTestCase once before all tests, init and cleanup
    // around each test function and, for a test with data, around each row. Every row thus starts
    // with an empty simulator and default timings.
    void initTestCase();
    void init();
    void cleanup();

    // QtTest pairs a slot with the one of the same name plus "_data": that one fills the table,
    // then the test runs once per row. Renaming one of the two alone breaks the pair, and QFETCH
    // finds no data.
    void retryConnectDev_data();
    void retryConnectDev();
    void threadsReconnectTogether();
    void lossIsToldAndAStopIsNone();

    void initSequence_data();
    void initSequence();
    void initVirtualDevice();

    void initFailures_data();
    void initFailures();
    void initRetryRestartsTheChannelLoop();

    void initReconnectWindow_data();
    void initReconnectWindow();

    void reinitUsesEachChannelsProtocol();
    void reinitAfterFailedReconnect();
    void retryInitDevBranches_data();
    void retryInitDevBranches();

    void stopDeviceCalls();
};

void TestDeviceService::initTestCase()
{
    qRegisterMetaType<Setup>();
}

void TestDeviceService::init()
{
    // The reset comes first so that nothing of an earlier test is left when the clock is switched.
    // With the clock set below, a sleep in DeviceService only advances the simulator's time, and a
    // window of 5000 ms is over after 50 sleeps of 100 ms without any real waiting.
    podsim::reset();
    podsim::useVirtualClock(true);
    // Windows of seconds pass on the simulator's clock, in no real time.
    DeviceService::setClock({[] { return podsim::nowUs() / 1000; }, [](int ms) { podsim::advanceMs(ms); }});
    // The expected attempt counts and elapsed times in the tables rest on the default timings,
    // above all on the 100 ms between two reconnect attempts. A change of that default changes
    // those numbers.
    DeviceService::setTimings(DeviceService::Timings());
}

void TestDeviceService::cleanup()
{
    DeviceService::resetTimingsAndClock();
    // What DeviceRecovery knows is kept by handle outside any test object, and many tests use
    // kFdHandle. Without this call a device marked lost, or a re-initialisation still awaited,
    // would carry over into the next test. QtTest runs cleanup after a failed test too.
    DeviceRecovery::forget();
    podsim::reset();
}

void TestDeviceService::retryConnectDev_data()
{
    QTest::addColumn<int>("failingPolls"); // -1: the device stays unplugged
    QTest::addColumn<int>("timeOutMs");
    QTest::addColumn<bool>("expected");
    QTest::addColumn<int>("attempts");
    QTest::addColumn<int>("elapsedMs");

    // Attempts 1 and 2 fail and each is followed by a wait of 100 ms; attempt 3 answers and
    // returns without a wait. That makes 3 attempts and 200 ms.
    QTest::newRow("answers on the third attempt") << 2 << 5000 << true << 3 << 200;
    // A window of 5000 ms at 100 ms per failed attempt holds 50 attempts, and the last wait still
    // counts towards the elapsed time.
    QTest::newRow("never answers") << -1 << 5000 << false << 50 << 5000;
    // A window that is empty or negative still costs one attempt and the wait after it, 100 ms. A
    // caller can count on one try but not on an immediate return.
    QTest::newRow("time-out 0: one attempt") << -1 << 0 << false << 1 << 100;
    QTest::newRow("negative time-out: one attempt") << -1 << -5 << false << 1 << 100;
}

void TestDeviceService::retryConnectDev()
{
    QFETCH(int, failingPolls);
    QFETCH(int, timeOutMs);
    QFETCH(bool, expected);
    QFETCH(int, attempts);
    QFETCH(int, elapsedMs);

    createSimDevice(kFdHandle, 2, 2, true);
    if (failingPolls < 0)
        podsim::unplug(kFdHandle);
    else
        podsim::setReconnectAfterPolls(kFdHandle, failingPolls);
    // Cleared after the set-up, so that the count below holds the attempts of the call under test
    // alone.
    podsim::clearCallLog();

    // Receive threads call it from their own thread.
    bool result = !expected;
    // The time is taken from the simulator's clock, which moves only when it is advanced. The
    // elapsed time can therefore be compared exactly and not just within a tolerance.
    const qint64 start = podsim::nowUs() / 1000;
    std::thread worker([&] { result = DeviceService::RetryConnectDev(static_cast<int>(kFdHandle), timeOutMs); });
    // The join has to come before result is read: it ends the worker's write and makes it visible
    // here. The checks stay in the test function, since a QCOMPARE inside the lambda would leave
    // only the lambda.
    worker.join();

    QCOMPARE(result, expected);
    QCOMPARE(podsim::callCount("DEV_ReconnectUsb"), attempts);
    QCOMPARE(podsim::nowUs() / 1000 - start, qint64(elapsedMs));
}

// Three threads of one adapter notice it gone: one polls its reconnect, the
// others wait for that; when it is back exactly one of them asks for the
// re-initialisation. A failure right after, while that is on its way, is
// the same loss: one attempt, and nobody asks again.
void TestDeviceService::threadsReconnectTogether()
{
    // Goes back to real time, undoing what init set. On the virtual clock a sleep returns at once
    // and moves the time on for everybody, so the window could pass before the other threads had
    // begun to wait.
    DeviceService::resetTimingsAndClock();
    podsim::useVirtualClock(false);
    createSimDevice(kFdHandle, 2, 2, true);
    QCOMPARE(DEV_OpenUsb(static_cast<int>(kFdHandle)), 1);
    // The second argument brings the adapter back by itself after 400 ms, within the 5000 ms that
    // each thread is ready to wait. No replug is needed.
    QVERIFY(podsim::unplug(kFdHandle, 400));
    podsim::clearCallLog();

    DeviceRecovery::Outcome outcomes[3];
    std::vector<std::thread> threads;
    // The loop variable is a reference, so each lambda captures its own element of outcomes. No
    // lock is needed: every thread writes a different element, and the elements are read only
    // after the joins.
    for (auto &outcome : outcomes)
        threads.emplace_back([&outcome] { outcome = DeviceRecovery::reconnect(int(kFdHandle), 5000); });
    for (auto &t : threads)
        t.join();
    int asking = 0;
    for (const auto &outcome : outcomes) {
        QVERIFY(outcome.answered);
        // The bool counts as 0 or 1, so the sum is the number of threads told to ask. Zero would
        // leave the channels without set-up, two or three would set them up repeatedly.
        asking += outcome.askInit;
    }
    QCOMPARE(asking, 1);
    // About one attempt per poll interval: only one thread polled.
    const int polls = podsim::callCount("DEV_ReconnectUsb");
    // Attempts at about 0, 100, 200, 300 and 400 ms make 5; the range 4 to 7 leaves room for
    // thread scheduling. Three threads polling on their own would come to about 15.
    QVERIFY2(polls >= 4 && polls <= 7, qPrintable(QString::number(polls)));
    QVERIFY(!DeviceRecovery::isLost(int(kFdHandle)));

    podsim::clearCallLog();
    // The adapter is present again, so the first attempt answers. askInit stays false because the
    // request handed out above has not yet been closed by reinitialised(); whoever carries out a
    // re-initialisation has to report it, as the step below does, for the next loss to be asked
    // about again.
    const DeviceRecovery::Outcome late = DeviceRecovery::reconnect(int(kFdHandle), 5000);
    QVERIFY(late.answered && !late.askInit);
    QCOMPARE(podsim::callCount("DEV_ReconnectUsb"), 1);
    // Once the channels were set up again, a failure is a new loss.
    DeviceRecovery::reinitialised(int(kFdHandle));
    QVERIFY(DeviceRecovery::reconnect(int(kFdHandle), 5000).askInit);
}

// An adapter that stays away is lost for every thread that waited for it,
// and the dock is told; a thread stopped while it waits marks nothing.
void TestDeviceService::lossIsToldAndAStopIsNone()
{
    DeviceService::resetTimingsAndClock();
    podsim::useVirtualClock(false);
    createSimDevice(kFdHandle, 2, 2, true);
    QVERIFY(podsim::unplug(kFdHandle));
    // The spy has to be connected before the threads start, or an early signal would go uncounted.
    // Its count is read only after the threads that may emit have been joined.
    QSignalSpy told(DeviceRecovery::notifier(), &DeviceRecovery::Notifier::deviceLost);

    std::atomic<bool> stop{false};
    // Preset to true in both fields, the opposite of what is expected. The check below can then
    // pass only if reconnect really returned an outcome. The array further down is preset in the
    // same way.
    DeviceRecovery::Outcome stopped{true, true};
    // The log is not cleared in this test, so the attempts so far are noted and the wait below
    // looks for a higher count. Only then is it certain that the thread is inside its polling when
    // the stop is set.
    const int polls = podsim::callCount("DEV_ReconnectUsb");
    std::thread stoppedThread([&] { stopped = DeviceRecovery::reconnect(int(kFdHandle), 5000, [&] { return stop.load(); }); });
    // Stopped while it polls the device.
    const bool polling = QTest::qWaitFor([&] { return podsim::callCount("DEV_ReconnectUsb") > polls; }, 5000);
    stop = true;
    stoppedThread.join();
    // Checked only after the join. A failing QVERIFY returns from the function, and destroying a
    // std::thread that is still joinable ends the whole program.
    QVERIFY(polling);
    QVERIFY(!stopped.answered && !stopped.askInit);
    QVERIFY(!DeviceRecovery::isLost(int(kFdHandle)));
    QCOMPARE(told.count(), 0);

    DeviceRecovery::Outcome outcomes[2] = {{true, true}, {true, true}};
    // Both threads get a window of 300 ms on an adapter that stays unplugged. Whether a thread
    // polls itself or waits for the other one, it has to come back with neither an answer nor a
    // request to initialise.
    std::thread a([&] { outcomes[0] = DeviceRecovery::reconnect(int(kFdHandle), 300); });
    std::thread b([&] { outcomes[1] = DeviceRecovery::reconnect(int(kFdHandle), 300); });
    a.join();
    b.join();
    for (const auto &outcome : outcomes)
        QVERIFY(!outcome.answered && !outcome.askInit);
    QVERIFY(DeviceRecovery::isLost(int(kFdHandle)));
    // The check leaves open whether the loss is announced once or once per thread, so a receiver
    // of the signal should cope with repeats for the same handle.
    QVERIFY(told.count() >= 1);
    QCOMPARE(told.first().first().toInt(), int(kFdHandle));

    // Back and answering: no longer lost.
    QVERIFY(podsim::replug(kFdHandle));
    // The lost mark is checked only after a reconnect has been answered. The test makes no
    // statement about the time between the replug and that answer.
    QVERIFY(DeviceRecovery::reconnect(int(kFdHandle), 300).answered);
    QVERIFY(!DeviceRecovery::isLost(int(kFdHandle)));
}

void TestDeviceService::initSequence_data()
{
    // busType and channel are the arguments of initDevice, with 255 for every channel. busType
    // need not equal the protocol code that the set-up gives the channel, as the UART-CAN row
    // shows. The expected calls are the complete log in order, so an extra call fails the row as
    // well.
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<int>("busType");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QStringList>("expectedCalls");

    QTest::newRow("classic CAN, no VBAT")
        << Setup::ClassicCan << 1 << 0
        << QStringList{"CAN_InitChannel(0) bitrate 500000", "CAN_ReadStartTime(0)", "CAN_StartReceive(0)"};
    QTest::newRow("classic CAN on a model that needs the device mode")
        << Setup::ClassicCanModeDevice << 1 << 0
        << QStringList{"DEV_SetDeviceMode 3", "CAN_InitChannel(0) bitrate 500000", "CAN_ReadStartTime(0)", "CAN_StartReceive(0)"};
    QTest::newRow("CAN FD channel 1 with VBAT, 2 LIN channels: output 1")
        << Setup::FdCanVbatTwoLin << 1 << 1
        << QStringList{"CANFD_InitChannel(1) bitrate 500000/2000000", "CANFD_ReadStartTime(1)", "CANFD_StartReceive(1)",
                       "LIN_EX_SetVbatOut(1) 1"};
    // The VBAT output is counted in LIN channels, not CAN channels. CAN channel 1 switches output
    // 1 on a device with 2 LIN channels and output 2 on one with 4; the ELINS rows follow the same
    // numbering.
    QTest::newRow("CAN FD channel 1 with VBAT, 4 LIN channels: output 2")
        << Setup::FdCanVbatFourLin << 1 << 1
        << QStringList{"CANFD_InitChannel(1) bitrate 500000/2000000", "CANFD_ReadStartTime(1)", "CANFD_StartReceive(1)",
                       "LIN_EX_SetVbatOut(2) 1"};
    // 255 visits every channel but starts only enabled ones, so channel 0 leaves no trace in the
    // log. The set-up does not ask for VBAT, so the output call of the two rows above does not
    // appear either.
    QTest::newRow("CAN, every channel, only channel 1 enabled")
        << Setup::FdCanAllOneEnabled << 1 << 255
        << QStringList{"CANFD_InitChannel(1) bitrate 500000/2000000", "CANFD_ReadStartTime(1)", "CANFD_StartReceive(1)"};
    QTest::newRow("LIN channel 1")
        << Setup::Lin << 2 << 1
        << QStringList{"LIN_EX_ClearStartTime(1)", "LIN_EX_Init(1) 19200, 1", "LIN_EX_ReadStartTime(1)",
                       "LIN_EX_SetVbatOut(1) 1"};
    // Selector 2 leaves out SENT_SetIoVoltage; selector 1, in the next row, puts it between the
    // start time and the tick time. The module is enabled last, once the channel is configured.
    QTest::newRow("SENT, voltage selector 2: no voltage call")
        << Setup::SentDefaultVoltage << 3 << 0
        << QStringList{"SENT_InitChannel(0)", "LIN_EX_ReadStartTime(0)", "SENT_SetTickTime(0) 3.000000",
                       "SENT_EnableModule 1"};
    QTest::newRow("SENT, voltage selector 1")
        << Setup::SentOwnVoltage << 3 << 0
        << QStringList{"SENT_InitChannel(0)", "LIN_EX_ReadStartTime(0)", "SENT_SetIoVoltage(0) 1",
                       "SENT_SetTickTime(0) 3.000000", "SENT_EnableModule 1"};
    // An empty list is not the same as nothing happening: the channel is still marked started,
    // which the second switch of initSequence checks.
    QTest::newRow("PWM: started without a call") << Setup::Pwm << 4 << 1 << QStringList{};
    QTest::newRow("SIF") << Setup::Sif << 8 << 1
                         << QStringList{"SIF_InitChannel(1)", "SIF_ReadStartTime(1)"};
    // K-line records are stamped from the channel's start.
    QTest::newRow("KWP") << Setup::Kwp << 12 << 0
                         << QStringList{"KWP_InitChannel(0) 10400, 1", "LIN_EX_ReadStartTime(0)"};
    QTest::newRow("ELINS channel 1, 4 LIN channels: VBAT output 2")
        << Setup::ElinsFourLin << 5 << 1
        << QStringList{"ELINS_InitChannel(1) 100000, 1, 1, 1", "ELINS_ReadStartTime(1)", "ELINS_SetTimeout(1) 1000",
                       "LIN_EX_SetVbatOut(2) 2"};
    // With 255 the bus type acts as a filter. Both CAN channels are enabled, but only channel 0
    // carries the ELINS code, so channel 1 gets no call and stays unstarted.
    QTest::newRow("ELINS, every channel, the CAN channel is left alone")
        << Setup::ElinsAmongCan << 5 << 255
        << QStringList{"ELINS_InitChannel(0) 100000, 1, 1, 1", "ELINS_ReadStartTime(0)", "ELINS_SetTimeout(0) 1000",
                       "LIN_EX_SetVbatOut(0) 2"};
    QTest::newRow("MeLiBu version 0")
        << Setup::MelibuV0 << 6 << 1
        << QStringList{"MELIBU_InitChannel(1) 100000, 1, 1", "MELIBU_ReadStartTime(1)", "MELIBU_SetTimeout(1) 1000",
                       "LIN_EX_SetVbatOut(1) 2"};
    QTest::newRow("MeLiBu version 1")
        << Setup::MelibuV1 << 6 << 1
        << QStringList{"MELIBU_InitChannelEx(1) 100000, 1, 1", "MELIBU_ReadStartTime(1)",
                       "MELIBU_SetTimeout(1) 1000", "LIN_EX_SetVbatOut(1) 2"};
    // Versions 0 and 1 differ in the init function they use, and version 2 uses neither. Start
    // time, time-out and VBAT follow in all three cases, and the channel counts as started.
    QTest::newRow("MeLiBu version 2: no init call")
        << Setup::MelibuV2 << 6 << 1
        << QStringList{"MELIBU_ReadStartTime(1)", "MELIBU_SetTimeout(1) 1000", "LIN_EX_SetVbatOut(1) 2"};
    QTest::newRow("LUMIBUS")
        << Setup::Lumibus << 7 << 0
        << QStringList{"LUMIBUS_InitChannel(0) 100000, 1, 1", "LUMIBUS_ReadStartTime(0)",
                       "LUMIBUS_SetTimeout(0) 1000", "LIN_EX_SetVbatOut(0) 2"};
    QTest::newRow("UART-CAN code selects an EUCAN channel")
        << Setup::UartCanSelectsEucan << 9 << 255
        << QStringList{"UCAN_InitChannel(1)", "UCAN_ReadStartTime(1)", "LIN_EX_SetVbatOut(1) 1"};
    QTest::newRow("NCAN")
        << Setup::Ncan << 11 << 0
        << QStringList{"NCAN_InitChannel(0)", "NCAN_ReadStartTime(0)", "LIN_EX_SetVbatOut(0) 1"};
    // A code without a protocol is no error: initDevice still reports ok, makes no call and starts
    // nothing. The same holds for code 13 in the next row.
    QTest::newRow("bus type 0: nothing") << Setup::BusTypeZero << 0 << 255 << QStringList{};
    QTest::newRow("bus type 13: nothing") << Setup::BusTypeThirteen << 13 << 255 << QStringList{};
}

void TestDeviceService::initSequence()
{
    QFETCH(Setup, setup);
    QFETCH(int, busType);
    QFETCH(int, channel);
    QFETCH(QStringList, expectedCalls);

    DEV_STATE d;
    // A value of -1 leaves the matching block of checks out, and so does an empty initCall for the
    // comparison of the configuration bytes. A set-up case names only what its protocol allows to
    // be checked.
    int checkCAN = -1; // channel whose started flag and start time are checked
    int checkLIN = -1;
    QByteArray configBytes;
    std::string initCall;
    switch (setup) {
    case Setup::ClassicCan:
        d = makeDevice(kClassicHandle, 2, 2, false);
        d.CANChEnable[0] = 1;
        checkCAN = 0;
        // The image is taken before initDevice runs, so the later comparison shows that the
        // configuration reaches the library unchanged and not merely that the two agree
        // afterwards.
        configBytes = rawBytes(d.CANConfig[0]);
        initCall = "CAN_InitChannel";
        break;
    case Setup::ClassicCanModeDevice:
        d = makeDevice(kModeHandle, 1, 2, false);
        d.CANChEnable[0] = 1;
        checkCAN = 0;
        break;
    case Setup::FdCanVbatTwoLin:
    case Setup::FdCanVbatFourLin:
        d = setup == Setup::FdCanVbatTwoLin ? makeDevice(kFdHandle, 2, 2, true) : makeDevice(kFourLinHandle, 2, 4, true);
        d.CANChEnable[1] = 1;
        d.CANVbatOut[1] = 1;
        checkCAN = 1;
        configBytes = rawBytes(d.CANFDConfig[1]);
        initCall = "CANFD_InitChannel";
        break;
    case Setup::FdCanAllOneEnabled:
        d = makeDevice(kFdHandle, 2, 2, true);
        d.CANChEnable[1] = 1;
        checkCAN = 1;
        break;
    case Setup::Lin:
        d = makeDevice(kFdHandle, 2, 2, true);
        d.LINChEnable[1] = 1;
        checkLIN = 1;
        break;
    case Setup::SentDefaultVoltage:
    case Setup::SentOwnVoltage:
        d = makeDevice(kFdHandle, 2, 2, true);
        d.LINChBusType[0] = BUS_SENT;
        d.LINChEnable[0] = 1;
        d.SENTVbatOut[0] = setup == Setup::SentDefaultVoltage ? 2 : 1;
        checkLIN = 0; // SENT channels have a start time too
        configBytes = rawBytes(d.SentConfig[0]);
        initCall = "SENT_InitChannel";
        break;
    case Setup::Pwm:
        d = makeDevice(kFdHandle, 2, 2, true);
        d.LINChBusType[1] = BUS_PWM;
        d.LINChEnable[1] = 1;
        break;
    case Setup::Sif:
        d = makeDevice(kFdHandle, 2, 2, true);
        d.LINChBusType[1] = BUS_SIF;
        d.LINChEnable[1] = 1;
        checkLIN = 1;
        configBytes = rawBytes(d.SIFConfig[1]);
        initCall = "SIF_InitChannel";
        break;
    case Setup::Kwp:
        d = makeDevice(kFdHandle, 2, 2, true);
        d.LINChBusType[0] = BUS_KWP;
        d.LINChEnable[0] = 1;
        break;
    case Setup::ElinsFourLin:
        d = makeDevice(kFourLinHandle, 2, 4, true);
        d.CANBusType[1] = BUS_ELINS;
        d.CANChEnable[1] = 1;
        checkCAN = 1;
        break;
    case Setup::ElinsAmongCan:
        d = makeDevice(kFdHandle, 2, 2, true);
        d.CANBusType[0] = BUS_ELINS;
        d.CANChEnable[0] = 1;
        d.CANChEnable[1] = 1; // typed CAN: not this call's business
        checkCAN = 0;
        break;
    case Setup::MelibuV0:
    case Setup::MelibuV1:
    case Setup::MelibuV2:
        d = makeDevice(kFdHandle, 2, 2, true);
        d.CANBusType[1] = BUS_MELIBU;
        d.CANChEnable[1] = 1;
        // The MeLiBu version is read from the channel's ELINS configuration, so the three set-ups
        // differ in this one field only.
        d.ELINSConfig[1].ELINSVer = setup == Setup::MelibuV0 ? 0 : setup == Setup::MelibuV1 ? 1 : 2;
        break;
    case Setup::Lumibus:
        d = makeDevice(kFdHandle, 2, 2, true);
        d.CANBusType[0] = BUS_LUMIBUS;
        d.CANChEnable[0] = 1;
        checkCAN = 0;
        break;
    case Setup::UartCanSelectsEucan:
        d = makeDevice(kFdHandle, 2, 2, true);
        d.CANBusType[1] = BUS_EUCAN;
        d.CANChEnable[1] = 1;
        configBytes = rawBytes(d.UCANConfig[1]);
        initCall = "UCAN_InitChannel";
        break;
    case Setup::Ncan:
        d = makeDevice(kFdHandle, 2, 2, true);
        d.CANBusType[0] = BUS_NCAN;
        d.CANChEnable[0] = 1;
        configBytes = rawBytes(d.NCANConfig[0]);
        initCall = "NCAN_InitChannel";
        break;
    case Setup::BusTypeZero:
    case Setup::BusTypeThirteen:
        d = makeDevice(kFdHandle, 2, 2, true);
        // All four channels are enabled on purpose: if nothing starts, the reason is the bus type
        // and not a disabled channel.
        d.CANChEnable[0] = d.CANChEnable[1] = 1;
        d.LINChEnable[0] = d.LINChEnable[1] = 1;
        break;
    }
    QVERIFY(d.DevOpened);
    podsim::advanceMs(1234); // start times differ from the set-up time
    podsim::clearCallLog();
    ScriptedPrompter prompter;

    QVERIFY(DeviceService::initDevice(d, static_cast<uint8_t>(busType), static_cast<uint8_t>(channel)).ok);

    QCOMPARE(calls(), expectedCalls);
    QVERIFY(prompter.prompts().isEmpty());
    if (!initCall.empty())
        QCOMPARE(loggedBytes(initCall), configBytes);
    if (checkCAN >= 0) {
        QVERIFY(d.CANChStarted[checkCAN]);
        QCOMPARE(d.CANBusType[checkCAN], static_cast<uint8_t>(busType));
        // An exact comparison is possible because nothing advances the virtual clock between the
        // initialisation and this line. After the advance of 1234 ms above, a time left over from
        // the set-up would not match.
        QCOMPARE(d.CANStartTime[checkCAN], podsim::nowUs() / 1000);
        // 1 - checkCAN is the other one of channels 0 and 1, so this works for those two values
        // only. It shows that starting one channel leaves its neighbour alone.
        QCOMPARE(d.CANChStarted[1 - checkCAN], uint8_t(0));
    }
    if (checkLIN >= 0) {
        QVERIFY(d.LINChStarted[checkLIN]);
        QCOMPARE(d.LINStartTime[checkLIN], podsim::nowUs() / 1000);
    }
    switch (setup) {
    case Setup::Pwm:
        QVERIFY(d.LINChStarted[1]);
        break;
    case Setup::MelibuV2:
    case Setup::UartCanSelectsEucan:
        QVERIFY(d.CANChStarted[1]);
        // For the UART-CAN row the set-up stored BUS_EUCAN and the call was made with 9. The
        // channel has to hold 9 afterwards, so the code passed in replaces the one that was
        // stored.
        QCOMPARE(d.CANBusType[1], static_cast<uint8_t>(busType));
        break;
    case Setup::BusTypeZero:
    case Setup::BusTypeThirteen:
        QCOMPARE(d.CANChStarted[0] + d.CANChStarted[1] + d.LINChStarted[0] + d.LINChStarted[1], 0);
        break;
    default:
        break;
    }

    // After a reconnect every started channel comes back through exactly the
    // calls of its first initialisation, but for a new time origin: the run
    // goes on on its time line.
    podsim::unplug(static_cast<uint32_t>(d.DevHandle));
    // Time passes while the device is away, so the start times checked at the end can only match
    // if they were read again after the reconnect.
    podsim::advanceMs(500);
    podsim::replug(static_cast<uint32_t>(d.DevHandle));
    podsim::clearCallLog();
    QVERIFY(DeviceService::reinitAfterReconnect(d));
    // The pattern keeps each line that does not begin with LIN_EX_ClearStartTime. For the LIN row
    // 3 of the 4 calls remain; the lists of the other rows stay as they are.
    const QStringList again = expectedCalls.filter(QRegularExpression(QStringLiteral("^(?!LIN_EX_ClearStartTime)")));
    // The comparison also rules out a DEV_ResetTimestamp after this reconnect, although a retry
    // inside initDevice makes one with the same firmware version. For rows without calls, such as
    // PWM, the reconnect is the whole log.
    QCOMPARE(calls(), QStringList{"DEV_ReconnectUsb"} + again);
    if (!initCall.empty())
        QCOMPARE(loggedBytes(initCall), configBytes);
    if (checkCAN >= 0)
        QCOMPARE(d.CANStartTime[checkCAN], podsim::nowUs() / 1000);
    if (checkLIN >= 0)
        QCOMPARE(d.LINStartTime[checkLIN], podsim::nowUs() / 1000);
}

void TestDeviceService::initVirtualDevice()
{
    DEV_STATE d;
    // As a signed 32-bit number this handle is -240. No simulated device is created for it, so the
    // record is built by hand and DevOpened is not set beforehand.
    d.DevHandle = static_cast<int32_t>(0xFFFFFF10u);
    d.VirtualDevice = 1;
    d.ModelName = QStringLiteral("KQV0500");
    d.CANChannelNum = 2;
    d.LINChannelNum = 2;
    d.CANChEnable[0] = d.CANChEnable[1] = 1;
    d.CANBusType[1] = BUS_ELINS;
    d.LINChEnable[1] = 1;
    podsim::clearCallLog();

    // A virtual device takes its start times from the system clock and not from the simulator's.
    // They cannot be known exactly, so they are enclosed between a reading before and one after
    // the calls.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    QVERIFY(DeviceService::initDevice(d, BUS_CAN, 255).ok);
    QVERIFY(DeviceService::initDevice(d, BUS_LIN, 255).ok);
    const qint64 after = QDateTime::currentMSecsSinceEpoch();

    QVERIFY(podsim::callLog().empty());
    QVERIFY(d.DevOpened);
    // CAN channel 1 carries the ELINS code and is started all the same by a call for BUS_CAN. The
    // filter by protocol that the ELINS row of initSequence shows for a real device does not apply
    // to a virtual one.
    QVERIFY(d.CANChStarted[0] && d.CANChStarted[1] && d.LINChStarted[1]);
    QVERIFY(!d.LINChStarted[0]);
    QCOMPARE(d.CANBusType[1], uint8_t(BUS_ELINS)); // no change of the protocol code
    for (qint64 t : {d.CANStartTime[0], d.CANStartTime[1], d.LINStartTime[1]})
        QVERIFY(t >= before && t <= after);
}

void TestDeviceService::initFailures_data()
{
    QTest::addColumn<int>("busType");
    QTest::addColumn<int>("protocol"); // the channel's protocol code
    QTest::addColumn<bool>("canfd");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("faultResult");
    // The fault hits this many calls in a row. There are at most 3 attempts with a reconnect
    // before each repeat: a count of 3 uses them all up and gives 3 attempts and 2 reconnects,
    // while a count of 2 lets the third attempt succeed.
    QTest::addColumn<int>("faultCount");
    QTest::addColumn<bool>("expected");
    QTest::addColumn<int>("attempts");   // calls of the faulted function
    QTest::addColumn<int>("reconnects"); // calls of DEV_ReconnectUsb
    QTest::addColumn<QString>("message");

    // Channel 1 is the one under test: the texts count from 1.
    QTest::newRow("CAN init -4: no retry") << 1 << 1 << false << "CAN_InitChannel" << -4 << 1 << false << 1
                                           << 0 << "初始化配置CAN2失败！";
    QTest::newRow("CAN FD init -4: no retry") << 1 << 1 << true << "CANFD_InitChannel" << -4 << 1 << false
                                              << 1 << 0 << "初始化配置CAN2失败！";
    // For CAN the result code decides: -4 ends the start of reception at once, while -1 in the
    // next row is retried until the third attempt.
    QTest::newRow("CAN FD start of reception -4: no retry") << 1 << 1 << true << "CANFD_StartReceive" << -4 << 1
                                                            << false << 1 << 0 << "启动CAN2接收数据失败！";
    QTest::newRow("CAN FD start of reception -1 three times")
        << 1 << 1 << true << "CANFD_StartReceive" << -1 << 3 << false << 3 << 2 << "启动CAN2接收数据失败！";
    QTest::newRow("CAN start of reception -1 twice, then success")
        << 1 << 1 << false << "CAN_StartReceive" << -1 << 2 << true << 3 << 2 << "";
    // The same -4 that is final for CAN is retried for LIN, so the rule about this code must not
    // be shared between the two families.
    QTest::newRow("LIN init -4 is retried") << 2 << 2 << true << "LIN_EX_Init" << -4 << 3 << false << 3 << 2
                                            << "初始化配置LIN2失败！";
    QTest::newRow("LIN VBAT three times: text without number")
        << 2 << 2 << true << "LIN_EX_SetVbatOut" << -1 << 3 << false << 3 << 2 << "控制VBAT输出12V失败！";
    QTest::newRow("SENT init three times") << 3 << 3 << true << "SENT_InitChannel" << -1 << 3 << false << 3
                                           << 2 << "初始化配置SENT2失败！";
    QTest::newRow("SENT voltage: final at once") << 3 << 3 << true << "SENT_SetIoVoltage" << -1 << 1 << false << 1 << 0 << "配置SENT2接口电压失败！";
    // A refused tick time gives the same text as a failed SENT init, so the text alone does not
    // tell which step failed.
    QTest::newRow("SENT tick time: final at once") << 3 << 3 << true << "SENT_SetTickTime" << -1 << 1 << false << 1 << 0 << "初始化配置SENT2失败！";
    QTest::newRow("SIF init: final at once") << 8 << 8 << true << "SIF_InitChannel" << -1 << 1 << false << 1
                                             << 0 << "SIF2参数配置错误！";
    QTest::newRow("KWP init: final at once") << 12 << 12 << true << "KWP_InitChannel" << -1 << 1 << false
                                             << 1 << 0 << "KWP2初始化配置错误！";
    QTest::newRow("ELINS init three times") << 5 << 5 << true << "ELINS_InitChannel" << -1 << 3 << false
                                            << 3 << 2 << "初始化配置ELINS2失败！";
    // The initialisation fails but leaves no text. A caller has to look at ok, because an empty
    // warning does not mean success; the MeLiBu VBAT row is the same.
    QTest::newRow("ELINS time-out: quiet") << 5 << 5 << true << "ELINS_SetTimeout" << -1 << 1 << false << 1
                                           << 0 << "";
    QTest::newRow("MeLiBu VBAT: quiet") << 6 << 6 << true << "LIN_EX_SetVbatOut" << -1 << 1 << false << 1
                                        << 0 << "";
    QTest::newRow("LUMIBUS init three times") << 7 << 7 << true << "LUMIBUS_InitChannel" << -1 << 3 << false
                                              << 3 << 2 << "初始化配置LUMIBUS2失败！";
    // Codes 9 and 10 both go through UCAN_InitChannel, and only the text tells them apart: UCAN2
    // for 9 and EUCAN2 for 10.
    QTest::newRow("UART-CAN init three times") << 9 << 9 << true << "UCAN_InitChannel" << -1 << 3 << false
                                               << 3 << 2 << "初始化配置UCAN2失败！";
    QTest::newRow("EUCAN init three times") << 10 << 10 << true << "UCAN_InitChannel" << -1 << 3 << false
                                            << 3 << 2 << "初始化配置EUCAN2失败！";
    QTest::newRow("NCAN init three times") << 11 << 11 << true << "NCAN_InitChannel" << -1 << 3 << false
                                           << 3 << 2 << "初始化配置NCAN2失败！";
}

void TestDeviceService::initFailures()
{
    QFETCH(int, busType);
    QFETCH(int, protocol);
    QFETCH(bool, canfd);
    QFETCH(QString, fault);
    QFETCH(int, faultResult);
    QFETCH(int, faultCount);
    QFETCH(bool, expected);
    QFETCH(int, attempts);
    QFETCH(int, reconnects);
    QFETCH(QString, message);

    DEV_STATE d = makeDevice(canfd ? kFdHandle : kClassicHandle, 2, 2, canfd);
    // CAN-port and LIN-port protocols keep their type, enable and started flags in different
    // arrays. The same test decides at the end which started flag is read.
    if (isCANPortProtocol(protocol)) {
        d.CANBusType[1] = static_cast<uint8_t>(protocol);
        d.CANChEnable[1] = 1;
    } else {
        d.LINChBusType[1] = static_cast<uint8_t>(protocol);
        d.LINChEnable[1] = 1;
        // Selector 1 is needed for the voltage row: with selector 2 SENT_SetIoVoltage is not
        // called, and the fault planted on it would not be met.
        d.SENTVbatOut[1] = 1;
    }
    podsim::clearCallLog();
    // Planted after makeDevice, so that opening and configuring the device cannot use up the
    // fault.
    podsim::failCall(fault.toStdString(), faultResult, 1, faultCount);
    const DeviceService::InitResult result = DeviceService::initDevice(d, static_cast<uint8_t>(busType), 1);
    QCOMPARE(result.ok, expected);

    QCOMPARE(podsim::callCount(fault.toStdString()), attempts);
    QCOMPARE(podsim::callCount("DEV_ReconnectUsb"), reconnects);
    QCOMPARE(result.warning(), message);
    const bool started = isCANPortProtocol(protocol) ? d.CANChStarted[1] : d.LINChStarted[1];
    // A channel whose initialisation failed must not stay marked as started, since a later
    // reinitAfterReconnect brings back the started channels.
    QCOMPARE(started, expected);
}

void TestDeviceService::initRetryRestartsTheChannelLoop()
{
    // A retry reconnects and runs the whole loop again from the first channel.
    DEV_STATE d = makeDevice(kFdHandle, 2, 2, true);
    d.CANChEnable[0] = d.CANChEnable[1] = 1;
    podsim::clearCallLog();
    // The fault is limited to one call on channel 1 of this device. Channel 0 succeeds, channel 1
    // fails, and after the reconnect both are initialised again, which gives the order 0, 1, 0, 1.
    podsim::failCall("CANFD_InitChannel", -1, 1, 1, kFdHandle, 1);
    ScriptedPrompter prompter;

    QVERIFY(DeviceService::initDevice(d, BUS_CAN, 255).ok);

    QStringList inits;
    for (const podsim::CallRecord &r : podsim::callLog("CANFD_InitChannel"))
        inits << QString::number(r.channel);
    // The extra parentheses are needed because the preprocessor does not treat braces as grouping:
    // the commas in the list would otherwise split it into several macro arguments.
    QCOMPARE(inits, (QStringList{"0", "1", "0", "1"}));
    QCOMPARE(podsim::callCount("DEV_ReconnectUsb"), 1);
    QCOMPARE(podsim::callCount("DEV_ResetTimestamp"), 1); // firmware 1.8.1 after a reconnect
    QVERIFY(d.CANChStarted[0] && d.CANChStarted[1]);
    QVERIFY(prompter.prompts().isEmpty());
}

void TestDeviceService::initReconnectWindow_data()
{
    QTest::addColumn<int>("failingPolls");
    // The version is packed with the major number in the top byte, the minor number in the next
    // and the rest below: 0x01060009 is 1.6.9. Compared as plain numbers, such values order like
    // the versions.
    QTest::addColumn<uint>("firmware");
    QTest::addColumn<int>("resetResult");
    QTest::addColumn<bool>("expected");
    QTest::addColumn<int>("resetCalls");

    QTest::newRow("answers after 9.9 s") << 99 << 0x01080001u << 1 << true << 1;
    // With 100 ms per failed attempt the window of 10 s holds 100 attempts. 99 failures leave the
    // last attempt to succeed at 9.9 s; the 100th failure uses the window up.
    QTest::newRow("answers only after 10 s") << 100 << 0x01080001u << 1 << false << 0;
    // The device answers at once but refuses the reset, and that alone makes the opening fail: the
    // channel is not initialised and the text is that of a device that did not open.
    QTest::newRow("time-stamp reset refused") << 0 << 0x01080001u << 0 << false << 1;
    // The reset is set to be refused here as well, so the row can only succeed if it is not called
    // for 1.6.8. The next row shows 1.6.9 as the first version that gets it.
    QTest::newRow("firmware 1.6.8: no time-stamp reset") << 0 << 0x01060008u << 0 << true << 0;
    QTest::newRow("firmware 1.6.9: time-stamp reset") << 0 << 0x01060009u << 1 << true << 1;
}

void TestDeviceService::initReconnectWindow()
{
    QFETCH(int, failingPolls);
    QFETCH(uint, firmware);
    QFETCH(int, resetResult);
    QFETCH(bool, expected);
    QFETCH(int, resetCalls);

    DEV_STATE d = makeDevice(kFdHandle, 2, 2, true);
    // makeDevice has opened the device; clearing the flag makes initDevice go through its
    // reconnect before it touches a channel.
    d.DevOpened = 0;
    d.DeviceInfo.FirmwareVersion = firmware;
    d.LINChEnable[0] = 1;
    podsim::setReconnectAfterPolls(kFdHandle, failingPolls);
    podsim::setResetTimestampResult(kFdHandle, resetResult);
    podsim::clearCallLog();
    const DeviceService::InitResult result = DeviceService::initDevice(d, BUS_LIN, 0);
    QCOMPARE(result.ok, expected);

    // One attempt more than the failures, capped by the window: 0 gives 1, 99 gives 100, and 100
    // gives 100 rather than 101.
    QCOMPARE(podsim::callCount("DEV_ReconnectUsb"), std::min(failingPolls + 1, 100));
    QCOMPARE(podsim::callCount("DEV_ResetTimestamp"), resetCalls);
    QCOMPARE(podsim::callCount("LIN_EX_Init"), expected ? 1 : 0);
    QCOMPARE(result.warning(), expected ? QString() : QStringLiteral("打开设备失败！"));
    QCOMPARE(bool(d.DevOpened), expected);
}

void TestDeviceService::reinitUsesEachChannelsProtocol()
{
    DEV_STATE d = makeDevice(kFdHandle, 2, 2, true);
    d.CANBusType[0] = BUS_ELINS;
    d.LINChBusType[0] = BUS_SENT;
    d.LINChBusType[1] = BUS_KWP;
    d.CANChEnable[0] = d.CANChEnable[1] = d.LINChEnable[0] = d.LINChEnable[1] = 1;
    QVERIFY(DeviceService::initDevice(d, BUS_ELINS, 0).ok);
    QVERIFY(DeviceService::initDevice(d, BUS_CAN, 1).ok);
    // The call names BUS_LIN although the channels are typed SENT and KWP. Their own codes have to
    // survive it, because the list below expects exactly these protocols after the reconnect.
    QVERIFY(DeviceService::initDevice(d, BUS_LIN, 255).ok);

    // The adapter is lost and comes back later with its channels reset.
    podsim::unplug(kFdHandle);
    podsim::advanceMs(500);
    podsim::replug(kFdHandle);
    podsim::clearCallLog();

    QVERIFY(DeviceService::reinitAfterReconnect(d));

    // One reconnect serves the whole device. Then the CAN-port channels follow in index order and
    // after them the LIN-port channels, each with the calls of its own protocol code.
    QCOMPARE(calls(), (QStringList{"DEV_ReconnectUsb",
                                   "ELINS_InitChannel(0) 100000, 1, 1, 1", "ELINS_ReadStartTime(0)",
                                   "ELINS_SetTimeout(0) 1000", "LIN_EX_SetVbatOut(0) 2",
                                   "CANFD_InitChannel(1) bitrate 500000/2000000", "CANFD_ReadStartTime(1)", "CANFD_StartReceive(1)",
                                   "SENT_InitChannel(0)", "LIN_EX_ReadStartTime(0)", "SENT_SetTickTime(0) 3.000000",
                                   "SENT_EnableModule 1",
                                   "KWP_InitChannel(1) 10400, 1", "LIN_EX_ReadStartTime(1)"}));
    QVERIFY(d.DevOpened);
    const qint64 now = podsim::nowUs() / 1000;
    QCOMPARE(d.CANStartTime[0], now);
    QCOMPARE(d.CANStartTime[1], now);
    QCOMPARE(d.LINStartTime[0], now);
    // Asks the simulator itself and not the record: the unplug reset the channels, so reception
    // can be on only if it was really started again.
    QVERIFY(podsim::channelState(podsim::BusKind::Can, kFdHandle, 1).receiving);
}

void TestDeviceService::reinitAfterFailedReconnect()
{
    DEV_STATE d = makeDevice(kFdHandle, 2, 2, true);
    d.CANChEnable[1] = 1;
    QVERIFY(DeviceService::initDevice(d, BUS_CAN, 1).ok);
    podsim::unplug(kFdHandle);
    podsim::clearCallLog();

    // reinitAfterReconnect makes a single attempt and does not poll. Waiting for an adapter to
    // come back is the job of RetryConnectDev or DeviceRecovery, before this call.
    QVERIFY(!DeviceService::reinitAfterReconnect(d));

    QCOMPARE(calls(), QStringList{"DEV_ReconnectUsb"});
    QCOMPARE(d.DevOpened, uint8_t(0));
    QVERIFY(d.CANChStarted[1]); // the channel stays chosen for a later recovery
}

void TestDeviceService::retryInitDevBranches_data()
{
    QTest::addColumn<int>("busType");
    QTest::addColumn<int>("linChannels");
    QTest::addColumn<bool>("virtualDevice");
    QTest::addColumn<QStringList>("expectedCalls");

    // Having nothing to do counts as success: the test expects true for every row while the device
    // is open, including the unknown code and the virtual device.
    QTest::newRow("PWM: nothing to do") << 4 << 2 << false << QStringList{};
    QTest::newRow("unknown code: nothing to do") << 13 << 2 << false << QStringList{};
    QTest::newRow("virtual device: no call") << 1 << 2 << true << QStringList{};
    QTest::newRow("ELINS, 4 LIN channels: VBAT output 2")
        << 5 << 4 << false
        << QStringList{"ELINS_InitChannel(1) 100000, 1, 1, 1", "ELINS_ReadStartTime(1)", "ELINS_SetTimeout(1) 1000",
                       "LIN_EX_SetVbatOut(2) 2"};
    QTest::newRow("ELINS, 2 LIN channels: VBAT output 1")
        << 5 << 2 << false
        << QStringList{"ELINS_InitChannel(1) 100000, 1, 1, 1", "ELINS_ReadStartTime(1)", "ELINS_SetTimeout(1) 1000",
                       "LIN_EX_SetVbatOut(1) 2"};
    QTest::newRow("MeLiBu version 1: the extended init, time-out and VBAT")
        << 6 << 2 << false
        << QStringList{"MELIBU_InitChannelEx(1) 100000, 1, 1", "MELIBU_ReadStartTime(1)", "MELIBU_SetTimeout(1) 1000",
                       "LIN_EX_SetVbatOut(1) 2"};
    QTest::newRow("LUMIBUS: its own init, time-out and VBAT, never the CAN start")
        << 7 << 2 << false
        << QStringList{"LUMIBUS_InitChannel(1) 100000, 1, 1", "LUMIBUS_ReadStartTime(1)",
                       "LUMIBUS_SetTimeout(1) 1000", "LIN_EX_SetVbatOut(1) 2"};
    QTest::newRow("SIF") << 8 << 2 << false << QStringList{"SIF_InitChannel(1)", "SIF_ReadStartTime(1)"};
    QTest::newRow("NCAN") << 11 << 2 << false
                          << QStringList{"NCAN_InitChannel(1)", "NCAN_ReadStartTime(1)", "LIN_EX_SetVbatOut(1) 1"};
}

void TestDeviceService::retryInitDevBranches()
{
    QFETCH(int, busType);
    QFETCH(int, linChannels);
    QFETCH(bool, virtualDevice);
    QFETCH(QStringList, expectedCalls);

    DEV_STATE d = makeDevice(linChannels == 4 ? kFourLinHandle : kFdHandle, 2, linChannels, true);
    // Set only after the device has been created and opened, so the flag alone keeps the library
    // from being called.
    d.VirtualDevice = virtualDevice ? 1 : 0;
    // The started flags are set by hand and the channel's own protocol code is left as makeDevice
    // made it. The branch taken therefore follows from the busType argument and not from the
    // record.
    d.CANChStarted[1] = 1;
    d.LINChStarted[1] = 1;
    podsim::clearCallLog();

    QVERIFY(DeviceService::RetryInitDev(&d, static_cast<uint8_t>(busType), 1));
    QCOMPARE(calls(), expectedCalls);

    d.DevOpened = 0; // a device that is not open is never ready
    // Holds for the rows without any work too, so the open flag outranks the bus type, and even a
    // virtual device is refused while it is not open.
    QVERIFY(!DeviceService::RetryInitDev(&d, static_cast<uint8_t>(busType), 1));
}

void TestDeviceService::stopDeviceCalls()
{
    DEV_STATE d = makeDevice(kFourLinHandle, 2, 4, true);
    d.CANBusType[0] = BUS_UARTCAN;
    d.CANBusType[1] = BUS_EUCAN;
    d.LINChBusType[0] = BUS_SENT;
    d.LINChBusType[1] = BUS_PWM;
    d.LINChBusType[2] = BUS_SIF;
    d.LINChBusType[3] = BUS_KWP;
    for (int i = 0; i < 2; ++i)
        d.CANChStarted[i] = d.CANChEnable[i] = 1;
    for (int i = 0; i < 4; ++i)
        d.LINChStarted[i] = d.LINChEnable[i] = 1;
    podsim::clearCallLog();

    DeviceService::stopDevice(d);

    // The two UCAN channels are each stopped with channel 255 and not with their own index. PWM
    // needs two calls, one for the output and one for the capture, and KWP on channel 3 has no
    // stop call at all.
    QCOMPARE(calls(), (QStringList{"UCAN_StopChannel(255)", "UCAN_StopChannel(255)", "SENT_StopChannel(0)",
                                   "PWM_StopChannel(1)", "PWM_StopCapture(1)", "SIF_StopChannel(2)"}));
    // Both flags are cleared. With the started flag left set, a later reinitAfterReconnect would
    // bring the stopped channel back.
    for (int i = 0; i < 2; ++i)
        QVERIFY(!d.CANChStarted[i] && !d.CANChEnable[i]);
    for (int i = 0; i < 4; ++i)
        QVERIFY(!d.LINChStarted[i] && !d.LINChEnable[i]);

    // One channel of each family: CAN FD and LUMIBUS by their codes.
    d.CANBusType[0] = BUS_CAN;
    // stopDevice has already cleared the started flags, and the calls below are still expected.
    // The stop of a single channel thus goes by the protocol code and does not ask whether the
    // channel is running.
    d.CANBusType[1] = BUS_LUMIBUS;
    podsim::clearCallLog();
    DeviceService::stopCANPortChannel(d, 0, false);
    DeviceService::stopCANPortChannel(d, 1, false);
    DeviceService::stopLINPortChannel(d, 3);
    // Two entries for three stops: LIN-port channel 3 is still typed KWP, which has no stop call.
    // CAN channel 0 takes the CAN FD function because the device was created with that support.
    QCOMPARE(calls(), (QStringList{"CANFD_StopChannel(0)", "LUMIBUS_StopChannel(1)"}));
}

// A class with Q_OBJECT that is defined in a source file needs the output of moc included after
// it; without the include below, its meta-object code is not compiled in and the link fails.
FERRO_TEST_MAIN(TestDeviceService)
#include "tst_deviceservice.moc"
