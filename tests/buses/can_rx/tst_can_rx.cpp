// The CAN receive thread against the simulated adapter: batches, the receive
// ID list, pause, stop, reconnect, and its start by the main window.

#include "appsettings.h"
#include "devicerecovery.h"
#include "deviceservice.h"
#include "dialogdevicemanage.h"
#include "hubregistry.h"
#include "mainwindow.h"
#include "metatypes.h"
#include "podlink_sim.h"
#include "quiet.h"
#include "testenv.h"
#include "threadgetcandata.h"

#include <QApplication>
#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kFdHandle = 0x53010203;      // CAN FD, 2 CAN channels
constexpr uint32_t kClassicHandle = 0x43010305; // classic CAN, 2 CAN channels

// A simulated device, opened, with the listed CAN channels initialised and
// receiving; the record says so.
DEV_STATE startDevice(uint32_t handle, bool canfd, QList<int> channels = {0})
{
    podsim::DeviceSetup desc;
    desc.handle = handle;
    desc.canChannels = 2;
    desc.linChannels = 2;
    desc.canfd = canfd ? 1 : 0;
    desc.wirePairs = false;
    std::string error;
    if (!podsim::createDevice(desc, &error))
        qFatal("createDevice: %s", error.c_str());
    DEV_STATE d;
    d.DevHandle = int32_t(handle);
    d.ModelName = QString::fromStdString(podsim::modelName(handle));
    d.CANFDSupport = canfd;
    d.CANChannelNum = 2;
    d.LINChannelNum = 2;
    d.DevOpened = (DEV_OpenUsb(d.DevHandle) & 0xFF) ? 1 : 0;
    for (int ch : channels) {
        bool ok;
        if (canfd) {
            ok = CANFD_CalcBaudRate(d.DevHandle, &d.CANFDConfig[ch], 500000, 2000000) == 0
                 && CANFD_InitChannel(d.DevHandle, uint8_t(ch), &d.CANFDConfig[ch]) == 0
                 && CANFD_StartReceive(d.DevHandle, uint8_t(ch)) == 0;
        } else {
            ok = CAN_CalcBaudRate(d.DevHandle, &d.CANConfig[ch], 500000) == 0
                 && CAN_InitChannel(d.DevHandle, uint8_t(ch), &d.CANConfig[ch]) == 0
                 && CAN_StartReceive(d.DevHandle, uint8_t(ch)) == 0;
        }
        if (!ok)
            qFatal("channel %d not started", ch);
        d.CANChStarted[ch] = 1;
        d.CANChEnable[ch] = 1;
        d.CANBusType[ch] = BUS_CAN;
    }
    return d;
}

CANFD_MSG fdFrame(uint32_t id, int i)
{
    CANFD_MSG m{};
    m.ID = id;
    m.DLC = uint8_t(8 + (i % 57));
    m.Flags = uint8_t(i % 2 ? 0x05 : 0x04); // FD, alternately with BRS
    m.TimeStamp = uint32_t(1000 + i);
    m.TimeStampHigh = uint8_t(i & 1);
    for (int b = 0; b < m.DLC; ++b)
        m.Data[b] = uint8_t(i + b);
    return m;
}

CAN_MSG classicFrame(uint32_t id, bool remote, bool extended, int i)
{
    CAN_MSG m{};
    m.ID = id;
    m.Flags = remote ? 0x01 : 0x00;
    m.Extended = extended ? 1 : 0;
    m.DataLen = uint8_t(i % 9);
    m.TimeStamp = uint32_t(500 + i);
    for (int b = 0; b < 8; ++b)
        m.Data[b] = uint8_t(3 * i + b);
    return m;
}

// Takes the thread's batches in the test's thread (queued, as the main
// window does) with the channel index of each.
struct Collector : QObject
{
    QList<QList<CANFD_MSG>> fd;
    QList<QList<CAN_MSG>> classic;
    QList<int> channels;
    QList<int> retried;
    QList<int> lost;

    explicit Collector(ThreadGetCANData *t)
    {
        using T = ThreadGetCANData;
        connect(t, qOverload<int, char, QList<CANFD_MSG>>(&T::gotNewData), this,
                [this](int, char ch, QList<CANFD_MSG> l) { fd << l; channels << ch; });
        connect(t, qOverload<int, char, QList<CAN_MSG>>(&T::gotNewData), this,
                [this](int, char ch, QList<CAN_MSG> l) { classic << l; channels << ch; });
        connect(t, &T::RetryInitDev, this, [this](int h) { retried << h; });
        connect(t, &T::DevConnectLost, this, [this](int h) { lost << h; });
    }
    int fdCount() const
    {
        int n = 0;
        for (const auto &l : fd)
            n += l.size();
        return n;
    }
    int classicCount() const
    {
        int n = 0;
        for (const auto &l : classic)
            n += l.size();
        return n;
    }
};

// Keys of everything a collector received, in order.
QList<uint32_t> receivedKeys(const Collector &c)
{
    QList<uint32_t> keys;
    for (const auto &l : c.fd)
        for (const CANFD_MSG &m : l)
            keys << ThreadGetCANData::filterKey(m);
    for (const auto &l : c.classic)
        for (const CAN_MSG &m : l)
            keys << ThreadGetCANData::filterKey(m);
    return keys;
}

} // namespace

class TestCanRx : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void batchesKeepTheFrames_data();
    void batchesKeepTheFrames();
    void idList_data();
    void idList();
    void pauseHoldsFramesInTheAdapter();
    void stopEndsTheLoop_data();
    void stopEndsTheLoop();
    void listSentDuringAStartKeepsItsChannelReceiving();
    void quietChannelBacksOffAndReadsAgain();
    void stopOrStateEndsTheBackOff_data();
    void stopOrStateEndsTheBackOff();
    void reconnectAfterReplug();
    void reconnectFailsDeviceLost();
    void hubStartsThreadForStartedCANChannel();
};

void TestCanRx::initTestCase()
{
    registerCoreMetaTypes();
    for (const char *key : {"Ferrolyzer/AutoFullScreen", "Ferrolyzer/AutoSoftwareUpdate",
                            "Ferrolyzer/AutoFirmwareUpdate"}) {
        auto s = openSettings();
        s->setValue(QLatin1String(key), false);
        s->sync();
    }
}

void TestCanRx::init()
{
    podsim::reset();
    podsim::addGateway("*", 0);
    DeviceService::resetTimingsAndClock();
    // Nothing of an earlier test's lost or recovered adapters.
    DeviceRecovery::forget();
}

void TestCanRx::cleanup()
{
    DeviceService::resetTimingsAndClock();
    podsim::reset();
}

void TestCanRx::batchesKeepTheFrames_data()
{
    QTest::addColumn<bool>("canfd");
    QTest::addColumn<int>("count");
    QTest::newRow("CAN FD, one read") << true << 300;
    QTest::newRow("CAN FD, over one read's capacity") << true << 7000;
    QTest::newRow("classic, one read") << false << 300;
    QTest::newRow("classic, over one read's capacity") << false << 7000;
}

void TestCanRx::batchesKeepTheFrames()
{
    QFETCH(bool, canfd);
    QFETCH(int, count);
    const uint32_t h = canfd ? kFdHandle : kClassicHandle;
    DEV_STATE d = startDevice(h, canfd, {0, 1});
    ThreadGetCANData t(d);
    Collector c(&t);
    t.start();

    // Idle channels: reads return 0 and nothing is emitted.
    expectQuietFor(80);
    QVERIFY(t.isRunning());
    QCOMPARE(c.channels.size(), 0);

    std::vector<CANFD_MSG> fd;
    std::vector<CAN_MSG> classic;
    for (int i = 0; i < count; ++i) {
        fd.push_back(fdFrame(0x100 + uint32_t(i % 50), i));
        classic.push_back(classicFrame(0x200 + uint32_t(i % 50), false, i % 3 == 0, i));
    }
    if (canfd)
        QCOMPARE(podsim::injectCanFd(h, 1, fd.data(), count, true), count);
    else
        QCOMPARE(podsim::injectCan(h, 1, classic.data(), count, true), count);

    QTRY_COMPARE(canfd ? c.fdCount() : c.classicCount(), count);
    // No read takes more than the buffer, all batches are of channel 2.
    for (const auto &l : c.fd)
        QVERIFY(l.size() <= ThreadGetCANData::kBufferRecords);
    for (const auto &l : c.classic)
        QVERIFY(l.size() <= ThreadGetCANData::kBufferRecords);
    QVERIFY(c.fd.isEmpty() || c.classic.isEmpty());
    for (int ch : qAsConst(c.channels))
        QCOMPARE(ch, 1);
    if (count > ThreadGetCANData::kBufferRecords)
        QVERIFY(c.channels.size() >= 2);

    // Every frame as injected, in order (the adapter adds only its channel bits).
    int i = 0;
    if (canfd) {
        for (const auto &l : qAsConst(c.fd)) {
            for (const CANFD_MSG &m : l) {
                const CANFD_MSG &e = fd[i++];
                QCOMPARE(m.ID, e.ID);
                QCOMPARE(m.DLC, e.DLC);
                QCOMPARE(int(m.Flags & 0x07), int(e.Flags & 0x07));
                QCOMPARE(m.TimeStamp, e.TimeStamp);
                QCOMPARE(m.TimeStampHigh, e.TimeStampHigh);
                QVERIFY(std::memcmp(m.Data, e.Data, e.DLC) == 0);
            }
        }
    } else {
        for (const auto &l : qAsConst(c.classic)) {
            for (const CAN_MSG &m : l) {
                const CAN_MSG &e = classic[i++];
                QCOMPARE(m.ID, e.ID);
                QCOMPARE(m.Extended, e.Extended);
                QCOMPARE(m.DataLen, e.DataLen);
                QCOMPARE(m.TimeStamp, e.TimeStamp);
                QVERIFY(std::memcmp(m.Data, e.Data, e.DataLen) == 0);
            }
        }
    }
    QVERIFY(t.stopAndWait(5000));
}

void TestCanRx::idList_data()
{
    QTest::addColumn<bool>("canfd");
    QTest::addColumn<QList<uint32_t>>("list");
    QTest::addColumn<int>("reject");
    QTest::addColumn<QList<uint32_t>>("expected"); // keys that reach the view, in order

    // Frames sent: 0x123, remote 0x123, 0x124, extended 0x123.
    const uint32_t id = 0x123;
    const uint32_t remote = 0x123 | (1u << 30);
    const uint32_t other = 0x124;
    const uint32_t ext = 0x123 | (1u << 31);
    const QList<uint32_t> all{id, remote, other, ext};
    for (bool fd : {true, false}) {
        const char *kind = fd ? "FD" : "classic";
        QTest::addRow("%s empty list, keep mode", kind) << fd << QList<uint32_t>{} << 0 << all;
        QTest::addRow("%s empty list, drop mode", kind) << fd << QList<uint32_t>{} << 1 << all;
        QTest::addRow("%s keep 0x123: remote and extended dropped", kind)
            << fd << QList<uint32_t>{id} << 0 << QList<uint32_t>{id};
        QTest::addRow("%s drop 0x123: remote and extended pass", kind)
            << fd << QList<uint32_t>{id} << 1 << QList<uint32_t>{remote, other, ext};
        QTest::addRow("%s keep remote and extended entries", kind)
            << fd << QList<uint32_t>{ext, remote} << 0 << QList<uint32_t>{remote, ext};
        QTest::addRow("%s keep an absent key: empty batch", kind)
            << fd << QList<uint32_t>{0x7FF} << 0 << QList<uint32_t>{};
    }
}

void TestCanRx::idList()
{
    QFETCH(bool, canfd);
    QFETCH(QList<uint32_t>, list);
    QFETCH(int, reject);
    QFETCH(QList<uint32_t>, expected);

    const uint32_t h = canfd ? kFdHandle : kClassicHandle;
    DEV_STATE d = startDevice(h, canfd);
    ThreadGetCANData t(d);
    Collector c(&t);
    // The list arrives with a device-list announcement; only the thread's
    // own device counts.
    d.CANFilterIDList[0] = list;
    d.CANFilterReject[0] = uint8_t(reject);
    DEV_STATE unrelated;
    unrelated.DevHandle = 0x11;
    unrelated.CANFilterIDList[0] = {0x999};
    t.on_DevStateChanged({unrelated, d});
    t.start();

    if (canfd) {
        const std::vector<CANFD_MSG> frames{fdFrame(0x123, 0), fdFrame(0x123 | (1u << 30), 1), fdFrame(0x124, 2),
                                        fdFrame(0x123 | (1u << 31), 3)};
        QCOMPARE(podsim::injectCanFd(h, 0, frames.data(), int(frames.size())), int(frames.size()));
    } else {
        const std::vector<CAN_MSG> frames{classicFrame(0x123, false, false, 0), classicFrame(0x123, true, false, 1),
                                      classicFrame(0x124, false, false, 2), classicFrame(0x123, false, true, 3)};
        QCOMPARE(podsim::injectCan(h, 0, frames.data(), int(frames.size())), int(frames.size()));
    }
    // One read, one batch, emitted even when it came out empty.
    QTRY_COMPARE(c.channels.size(), 1);
    QCOMPARE(receivedKeys(c), expected);
    QVERIFY(t.stopAndWait(5000));
}

void TestCanRx::pauseHoldsFramesInTheAdapter()
{
    DEV_STATE d = startDevice(kFdHandle, true, {0, 1});
    ThreadGetCANData t(d);
    Collector c(&t);
    t.start();

    t.pauseFlagStateChanged(0x7777, 0, true); // another device: ignored
    t.pauseFlagStateChanged(d.DevHandle, 0, true);
    t.pauseFlagStateChanged(d.DevHandle, 1, true);
    expectQuietFor(40); // a pass under way as the pause came ends first
    const std::vector<CANFD_MSG> frames{fdFrame(0x10, 0), fdFrame(0x11, 1), fdFrame(0x12, 2)};
    podsim::injectCanFd(kFdHandle, 0, frames.data(), 3);
    podsim::injectCanFd(kFdHandle, 1, frames.data(), 3);
    expectQuietFor(150);
    // All channels paused: the loop runs on, nothing is read.
    QVERIFY(t.isRunning());
    QCOMPARE(c.channels.size(), 0);
    QCOMPARE(podsim::channelState(podsim::BusKind::Can, kFdHandle, 0).queued, size_t(3));

    // Pause flags survive a restart with a new state.
    QVERIFY(t.stopAndWait(5000));
    QVERIFY(t.setDevState(d));
    CANFD_StartReceive(d.DevHandle, 0); // stopping the thread stopped reception
    CANFD_StartReceive(d.DevHandle, 1);
    t.start();
    expectQuietFor(60);
    QCOMPARE(c.channels.size(), 0);

    t.pauseFlagStateChanged(d.DevHandle, 1, false);
    QTRY_COMPARE(c.fdCount(), 3);
    QCOMPARE(c.channels, QList<int>{1});
    t.pauseFlagStateChanged(d.DevHandle, 0, false);
    QTRY_COMPARE(c.fdCount(), 6);
    QVERIFY(t.stopAndWait(5000));
}

void TestCanRx::stopEndsTheLoop_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("stopGetData") << "stop";
    QTest::newRow("channel stopped in the device list") << "list";
    QTest::newRow("only channels of a LIN-port protocol") << "lin";
    QTest::newRow("demonstration device until stopGetData") << "virtual";
}

void TestCanRx::stopEndsTheLoop()
{
    QFETCH(QString, how);
    DEV_STATE d = startDevice(kFdHandle, true, {0, 1});
    if (how == "lin") {
        d.CANBusType[0] = BUS_LIN;
        d.CANBusType[1] = 12;
    }
    if (how == "virtual")
        d.VirtualDevice = 1;
    ThreadGetCANData t(d);
    Collector c(&t);
    podsim::clearCallLog();
    t.start();

    if (how == "lin") {
        // Channels the loop cannot serve do not keep it alive.
        QVERIFY(t.wait(10000));
        QCOMPARE(podsim::callCount("CANFD_GetMsg"), 0);
        return;
    }
    expectQuietFor(60); // the loop runs on
    QVERIFY(t.isRunning());
    if (how == "virtual") {
        // Its CAN channels are never read, yet keep the loop alive.
        QCOMPARE(podsim::callCount("CANFD_GetMsg"), 0);
        t.stopGetData();
        QVERIFY(t.wait(10000));
        QCOMPARE(podsim::callCount("CANFD_StopReceive"), 0);
        return;
    }

    if (how == "stop") {
        t.stopGetData();
    } else {
        d.CANChStarted[0] = 0;
        t.on_DevStateChanged({d});
        QTRY_VERIFY(!podsim::channelState(podsim::BusKind::Can, kFdHandle, 0).receiving);
        QVERIFY(t.isRunning()); // channel 2 still runs
        QVERIFY(podsim::channelState(podsim::BusKind::Can, kFdHandle, 1).receiving);
        d.CANChStarted[1] = 0;
        t.on_DevStateChanged({d});
    }
    QVERIFY(t.wait(10000));
    QVERIFY(!podsim::channelState(podsim::BusKind::Can, kFdHandle, 0).receiving);
    QVERIFY(!podsim::channelState(podsim::BusKind::Can, kFdHandle, 1).receiving);
    QCOMPARE(c.lost.size(), 0);
}

// The dock starts a channel in a worker and updates its record afterwards; a
// device list sent meanwhile (the end of a scan) still shows the channel
// stopped. The loop stops only the channels it saw running: the new one goes
// on receiving, and its frames arrive once the list shows it started.
void TestCanRx::listSentDuringAStartKeepsItsChannelReceiving()
{
    DEV_STATE d = startDevice(kFdHandle, true, {0});
    ThreadGetCANData t(d);
    Collector c(&t);
    podsim::setLogEmptyReads(true);
    t.start();
    QTRY_VERIFY(podsim::callCount("CANFD_GetMsg") > 0); // the loop runs
    QVERIFY(CANFD_CalcBaudRate(d.DevHandle, &d.CANFDConfig[1], 500000, 2000000) == 0);
    QVERIFY(CANFD_InitChannel(d.DevHandle, 1, &d.CANFDConfig[1]) == 0);
    QVERIFY(CANFD_StartReceive(d.DevHandle, 1) == 0);
    const int stops = podsim::callCount("CANFD_StopReceive");
    const int reads = podsim::callCount("CANFD_GetMsg");
    t.on_DevStateChanged({d}); // channel 2 not yet recorded as started
    // Two passes later the loop has taken the list.
    QTRY_VERIFY(podsim::callCount("CANFD_GetMsg") >= reads + 2);
    podsim::setLogEmptyReads(false);
    QCOMPARE(podsim::callCount("CANFD_StopReceive"), stops);
    QVERIFY(podsim::channelState(podsim::BusKind::Can, kFdHandle, 1).receiving);

    d.CANChStarted[1] = 1;
    d.CANChEnable[1] = 1;
    d.CANBusType[1] = BUS_CAN;
    t.on_DevStateChanged({d});
    const CANFD_MSG frame = fdFrame(0x321, 1);
    QCOMPARE(podsim::injectCanFd(kFdHandle, 1, &frame, 1, true), 1);
    QTRY_COMPARE(c.fdCount(), 1);
    QCOMPARE(c.channels.value(0), 1);
    t.stopGetData();
    QVERIFY(t.wait(10000));
}

void TestCanRx::quietChannelBacksOffAndReadsAgain()
{
    DEV_STATE d = startDevice(kFdHandle, true, {0});
    ThreadGetCANData t(d);
    Collector c(&t);
    t.start();
    // Quiet: the pauses grow to the longest.
    QTRY_COMPARE(t.lastPauseMs(), ReceiveThread::kLongestPauseMs);
    QCOMPARE(c.channels.size(), 0);
    // A frame after the quiet spell is read; a trickle does not end the
    // back-off, traffic does.
    const std::vector<CANFD_MSG> frames{fdFrame(0x321, 7)};
    QCOMPARE(podsim::injectCanFd(kFdHandle, 0, frames.data(), 1, true), 1);
    QTRY_COMPARE(c.fdCount(), 1);
    QCOMPARE(c.fd.first().first().ID, 0x321u);
    QCOMPARE(t.lastPauseMs(), ReceiveThread::kLongestPauseMs);
    std::vector<CANFD_MSG> burst;
    for (int i = 0; i < 4 * ReceiveThread::kBatchRecords; ++i)
        burst.push_back(fdFrame(0x400, i));
    QCOMPARE(podsim::injectCanFd(kFdHandle, 0, burst.data(), int(burst.size()), true), int(burst.size()));
    QTRY_COMPARE(c.fdCount(), 1 + int(burst.size()));
    QTRY_VERIFY(t.lastPauseMs() < ReceiveThread::kLongestPauseMs);
    QVERIFY(t.stopAndWait(5000));
}

void TestCanRx::stopOrStateEndsTheBackOff_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("stopGetData") << "stop";
    QTest::newRow("channel stopped in the device list") << "list";
    QTest::newRow("pause flag cleared") << "unpause";
}

void TestCanRx::stopOrStateEndsTheBackOff()
{
    QFETCH(QString, how);
    DEV_STATE d = startDevice(kFdHandle, true, {0});
    ThreadGetCANData t(d);
    Collector c(&t);
    // Pauses far longer than the waits below: only a woken pause ends in time.
    t.setLongestPauseMs(60000);
    if (how == "unpause")
        t.pauseFlagStateChanged(d.DevHandle, 0, true);
    t.start();
    QTRY_VERIFY_WITH_TIMEOUT(t.lastPauseMs() >= 2560, 15000);
    if (how == "stop") {
        t.stopGetData();
        QVERIFY(t.wait(1000));
    } else if (how == "list") {
        d.CANChStarted[0] = 0;
        t.on_DevStateChanged({d});
        QVERIFY(t.wait(1000));
        QVERIFY(!podsim::channelState(podsim::BusKind::Can, kFdHandle, 0).receiving);
    } else {
        const std::vector<CANFD_MSG> frames{fdFrame(0x55, 1)};
        QCOMPARE(podsim::injectCanFd(kFdHandle, 0, frames.data(), 1, true), 1);
        t.pauseFlagStateChanged(d.DevHandle, 0, false);
        QTRY_COMPARE_WITH_TIMEOUT(c.fdCount(), 1, 1000);
        QVERIFY(t.stopAndWait(1000));
    }
    QCOMPARE(c.lost.size(), 0);
}

void TestCanRx::reconnectAfterReplug()
{
    DEV_STATE d = startDevice(kFdHandle, true);
    ThreadGetCANData t(d);
    Collector c(&t);
    // The device dock's part: initialise the channel again after a reconnect.
    connect(&t, &ThreadGetCANData::RetryInitDev, this, [&](int h) {
        CANFD_InitChannel(h, 0, &d.CANFDConfig[0]);
        CANFD_StartReceive(h, 0);
    });
    const int reads = podsim::callCount("CANFD_GetMsg");
    t.start();
    QTRY_VERIFY(podsim::callCount("CANFD_GetMsg") > reads); // it reads

    podsim::unplug(kFdHandle, 300);
    QTRY_VERIFY(!c.retried.isEmpty());
    QCOMPARE(c.retried.first(), d.DevHandle);
    QVERIFY(t.isRunning());
    QVERIFY(c.lost.isEmpty());

    // Reception works again.
    QTRY_VERIFY(podsim::channelState(podsim::BusKind::Can, kFdHandle, 0).receiving);
    const CANFD_MSG m = fdFrame(0x321, 4);
    podsim::injectCanFd(kFdHandle, 0, &m, 1);
    QTRY_COMPARE(c.fdCount(), 1);
    QCOMPARE(c.fd.first().first().ID, 0x321u);
    QVERIFY(t.stopAndWait(5000));
}

void TestCanRx::reconnectFailsDeviceLost()
{
    // The reconnect window passes on a counting clock, in no real time.
    static std::atomic<qint64> clock{0};
    DeviceService::setClock({[] { return clock.load(); }, [](int ms) { clock += ms; }});

    DEV_STATE d = startDevice(kClassicHandle, false);
    ThreadGetCANData t(d);
    Collector c(&t);
    const int reads = podsim::callCount("CAN_GetMsgWithSize");
    t.start();
    QTRY_VERIFY(podsim::callCount("CAN_GetMsgWithSize") > reads); // it reads
    podsim::unplug(kClassicHandle); // never comes back

    QVERIFY(t.wait(5000));
    QTRY_COMPARE(c.lost, QList<int>{d.DevHandle});
    QVERIFY(c.retried.isEmpty());
    QVERIFY(podsim::callCount("DEV_ReconnectUsb") > 1);
}

void TestCanRx::hubStartsThreadForStartedCANChannel()
{
    auto w = std::make_unique<MainWindow>();
    // The tests decide the device list, not the dock's own scans.
    QObject::disconnect(w->deviceManager(), nullptr, w.get(), nullptr);

    DEV_STATE d = startDevice(kFdHandle, true);
    QSignalSpy relayed(w.get(), SIGNAL(gotNewData(int, char, QList<CANFD_MSG>)));

    // A device started only on its LIN port gets no CAN-port thread.
    DEV_STATE linOnly = d;
    linOnly.CANChStarted[0] = 0;
    w->on_DevStartGetData(linOnly);
    QVERIFY(!w->receiveThread(Hub::ThreadFamily::CANPort, d.DevHandle));

    w->on_DevStartGetData(d);
    auto *t = qobject_cast<ThreadGetCANData *>(w->receiveThread(Hub::ThreadFamily::CANPort, d.DevHandle));
    QVERIFY(t);
    QVERIFY(t->isRunning());

    const CANFD_MSG m = fdFrame(0x456, 2);
    podsim::injectCanFd(kFdHandle, 0, &m, 1);
    QTRY_COMPARE(relayed.size(), 1);
    QCOMPARE(relayed.first().at(0).toInt(), d.DevHandle);
    QCOMPARE(relayed.first().at(2).value<QList<CANFD_MSG>>().first().ID, 0x456u);

    // A device that cannot be reconnected is reported to the device dock
    // (which knows nothing of this hand-made device and changes nothing).
    static std::atomic<qint64> clock{0};
    DeviceService::setClock({[] { return clock.load(); }, [](int ms) { clock += ms; }});
    QSignalSpy lost(t, SIGNAL(DevConnectLost(int)));
    podsim::unplug(kFdHandle);
    QVERIFY(t->wait(5000));
    QTRY_COMPARE(lost.size(), 1);
    QVERIFY(QObject::disconnect(t, SIGNAL(DevConnectLost(int)), w->deviceManager(), SLOT(on_DevConnectLost(int))));
}

FERRO_TEST_MAIN(TestCanRx)
#include "tst_can_rx.moc"
