// The online bridges on the simulated adapter: the relay rules, the
// software relay thread and the CAN-to-LIN conversion thread.

#include "devicerecovery.h"
#include "deviceservice.h"
#include "metatypes.h"
#include "offlinestore.h"
#include "podlink.h"
#include "podlink_sim.h"
#include "simdrain.h"
#include "relayrules.h"
#include "testenv.h"
#include "threadcan2lin.h"
#include "threadcanrelay.h"

#include <QDateTime>
#include <QSignalSpy>
#include "threadsignalspy.h"
#include <QtTest>

#include <cstring>

Q_DECLARE_METATYPE(CAN_RELAY_DATA)

namespace {

const uint32_t kDev = 0x43000103; // classic CAN adapter
const uint32_t kPeer = 0x43000104;

CAN_MSG frame(uint32_t id, std::initializer_list<uint8_t> data, int channel = 0, bool ext = false)
{
    CAN_MSG m = {};
    m.ID = id;
    m.Extended = ext ? 1 : 0;
    m.Flags = uint8_t(channel << 5);
    m.DataLen = uint8_t(data.size());
    int i = 0;
    for (uint8_t b : data)
        m.Data[i++] = b;
    return m;
}

CAN_RELAY_MSG side(uint32_t id, std::initializer_list<uint8_t> data)
{
    CAN_RELAY_MSG s = {};
    s.ID = id;
    s.DataLen = uint8_t(data.size());
    int i = 0;
    for (uint8_t b : data)
        s.Data[i++] = b;
    return s;
}

CAN_RELAY_DATA rule(uint8_t dataType, uint8_t convert = 0, uint32_t period = 0)
{
    CAN_RELAY_DATA r = {};
    r.CAN1 = side(0x100, {0x11, 0x22});
    r.CAN2 = side(0x80000200u, {0xAA, 0xBB, 0xCC});
    r.ConvertType = convert;
    r.DataType = dataType;
    r.PeriodMs = period;
    return r;
}

void openClassic(uint32_t handle, bool pairs)
{
    podsim::DeviceSetup s;
    s.handle = handle;
    s.product = "PODLCANB";
    s.canfd = 0;
    s.linChannels = 2;
    s.wirePairs = pairs;
    std::string e;
    QVERIFY2(podsim::createDevice(s, &e), e.c_str());
    QCOMPARE(DEV_OpenUsb(int(handle)), 1);
    for (int ch = 0; ch < 2; ++ch) {
        CAN_INIT_CONFIG c = {};
        QCOMPARE(CAN_CalcBaudRate(int(handle), &c, 500000), 0);
        QCOMPARE(CAN_InitChannel(int(handle), uint8_t(ch), &c), 0);
        QCOMPARE(CAN_StartReceive(int(handle), uint8_t(ch)), 0);
    }
}

std::vector<CAN_MSG> drain(uint32_t handle, int ch)
{
    return SimDevice::drain<CAN_MSG, 256>(
        [=](CAN_MSG *buf, int n) { return CAN_GetMsgWithSize(int(handle), uint8_t(ch), buf, n); });
}

std::vector<CAN_MSG> received(uint32_t handle, int ch)
{
    std::vector<CAN_MSG> out;
    for (const CAN_MSG &m : drain(handle, ch))
        if (!(m.Flags & 0x80))
            out.push_back(m);
    return out;
}

constexpr qint64 kStartedMsAgo = 5000;

DEV_STATE devState(uint32_t handle)
{
    DEV_STATE d;
    d.DevHandle = int32_t(handle);
    d.ModelName = QStringLiteral("KQV0403");
    d.CANChannelNum = 2;
    d.LINChannelNum = 2;
    d.CANChStarted[0] = d.CANChStarted[1] = 1;
    // The channels started five seconds ago, as the dock read it from the
    // adapter; DevTimer stays invalid, as in the program.
    d.CANStartTime[0] = d.CANStartTime[1] = QDateTime::currentMSecsSinceEpoch() - kStartedMsAgo;
    return d;
}

} // namespace

class TestBridgeThreads : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerCoreMetaTypes(); qRegisterMetaType<CAN_MSG>(); }
    void init()
    {
        podsim::reset();
        podsim::useVirtualClock(true);
    }
    void cleanup() { podsim::reset(); }

    void relayRules_data();
    void relayRules();
    void relayPeriod();
    void relayFd();
    void softwareRelay();
    void adapterRelays();
    void can2LinMasterWrite();
    void can2LinThrottleAndFirstRule();
    void can2LinMasterReadToCan();
    void can2LinStopDuringReconnect();
    void can2LinLostAdapter();
    void relayReconnectsALostAdapter();
};

void TestBridgeThreads::relayRules_data()
{
    QTest::addColumn<QList<CAN_RELAY_DATA>>("rules");
    QTest::addColumn<bool>("filterOut");
    QTest::addColumn<int>("source");
    QTest::addColumn<CAN_MSG>("in");
    QTest::addColumn<int>("count");
    QTest::addColumn<uint>("outId");
    QTest::addColumn<QByteArray>("outData");
    const CAN_MSG hit = frame(0x100, {0x11, 0x22, 0x33, 0x44});
    const CAN_MSG miss = frame(0x100, {0x11, 0x23});
    QTest::newRow("no rules: across") << QList<CAN_RELAY_DATA>{} << false << 0 << miss << 1 << 0x100u
                                      << QByteArray("\x11\x23");
    QTest::newRow("no rules, filtered") << QList<CAN_RELAY_DATA>{} << true << 0 << miss << 0 << 0u << QByteArray();
    QTest::newRow("specific data") << QList<CAN_RELAY_DATA>{rule(1)} << false << 0 << hit << 1 << 0x200u
                                   << QByteArray("\xAA\xBB\xCC");
    QTest::newRow("raw forward") << QList<CAN_RELAY_DATA>{rule(0)} << false << 0 << hit << 1 << 0x200u
                                 << QByteArray("\x11\x22\x33\x44");
    QTest::newRow("block") << QList<CAN_RELAY_DATA>{rule(2)} << false << 0 << hit << 0 << 0u << QByteArray();
    QTest::newRow("data differs: across") << QList<CAN_RELAY_DATA>{rule(1)} << false << 0 << miss << 1 << 0x100u
                                          << QByteArray("\x11\x23");
    QTest::newRow("from CAN2, rule starts at CAN1")
        << QList<CAN_RELAY_DATA>{rule(2)} << false << 1 << frame(0x100, {0x11, 0x22}, 1) << 1 << 0x100u
        << QByteArray("\x11\x22");
    QTest::newRow("both ways from CAN2")
        << QList<CAN_RELAY_DATA>{rule(1, 2)} << false << 1 << frame(0x200, {0xAA, 0xBB, 0xCC}, 1, true) << 1 << 0x100u
        << QByteArray("\x11\x22");
    CAN_MSG echo = hit;
    echo.Flags |= 0x80;
    QTest::newRow("echo never relayed") << QList<CAN_RELAY_DATA>{} << false << 0 << echo << 0 << 0u << QByteArray();
    CAN_RELAY_DATA any = rule(0);
    any.CAN1.DataLen = 0;
    QTest::newRow("length 0 matches any data") << QList<CAN_RELAY_DATA>{any} << false << 0 << miss << 1 << 0x200u
                                               << QByteArray("\x11\x23");
}

void TestBridgeThreads::relayRules()
{
    QFETCH(QList<CAN_RELAY_DATA>, rules);
    QFETCH(bool, filterOut);
    QFETCH(int, source);
    QFETCH(CAN_MSG, in);
    QFETCH(int, count);
    QFETCH(uint, outId);
    QFETCH(QByteArray, outData);
    std::atomic_int cd[RelayRules::kMaxRules];
    for (auto &c : cd)
        c = 0;
    CAN_MSG out[4];
    QCOMPARE(RelayRules::relay(rules, cd, filterOut, source, &in, 1, out), count);
    if (count) {
        QCOMPARE(out[0].ID, outId);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(out[0].Data), out[0].DataLen), outData);
        QCOMPARE(int(out[0].Flags & 0x60), 0);
    }
}

void TestBridgeThreads::relayPeriod()
{
    // Period 100 ms, a matching frame every 10 ms: one in ten goes, the
    // others are dropped (not forwarded).
    const QList<CAN_RELAY_DATA> rules{rule(1, 0, 100)};
    std::atomic_int cd[RelayRules::kMaxRules];
    for (auto &c : cd)
        c = 0;
    const CAN_MSG in = frame(0x100, {0x11, 0x22});
    int sent = 0;
    for (int i = 0; i < 100; ++i) {
        CAN_MSG out[1];
        sent += RelayRules::relay(rules, cd, false, 0, &in, 1, out);
        RelayRules::tick(cd, RelayRules::kMaxRules);
    }
    QCOMPARE(sent, 10);
}

void TestBridgeThreads::relayFd()
{
    // On CAN FD a "CAN" side does not match a CAN FD frame of the same ID.
    CAN_RELAY_DATA r = rule(1);
    QList<CAN_RELAY_DATA> rules{r};
    std::atomic_int cd[RelayRules::kMaxRules];
    for (auto &c : cd)
        c = 0;
    CANFD_MSG in = {};
    in.ID = 0x100;
    in.DLC = 2;
    in.Data[0] = 0x11;
    in.Data[1] = 0x22;
    in.Flags = 4;
    CANFD_MSG out[1];
    QCOMPARE(RelayRules::relay(rules, cd, false, 0, &in, 1, out), 1);
    QCOMPARE(out[0].ID, 0x100u); // forwarded unchanged, not converted
    in.Flags = 0;
    QCOMPARE(RelayRules::relay(rules, cd, false, 0, &in, 1, out), 1);
    QCOMPARE(out[0].ID, 0x80000200u);
}

void TestBridgeThreads::softwareRelay()
{
    // Relay adapter with CAN1 and CAN2 on separate buses; a peer adapter
    // sits on both.
    openClassic(kDev, false);
    openClassic(kPeer, false);
    QVERIFY(podsim::connect(podsim::BusKind::Can, kDev, 0, kPeer, 0));
    QVERIFY(podsim::connect(podsim::BusKind::Can, kDev, 1, kPeer, 1));
    ThreadCANRelay t(devState(kDev), {rule(1)});
    ThreadSignalSpy shown(&t, QOverload<int, char, QList<CAN_MSG>>::of(&ThreadCANRelay::gotNewData));
    const CAN_MSG a = frame(0x100, {0x11, 0x22});
    const CAN_MSG b = frame(0x123, {1, 2, 3});
    const CAN_MSG batch[2] = {a, b};
    QCOMPARE(CAN_SendMsg(int(kPeer), 0, batch, 2), 2);
    for (int i = 0; i < 20; ++i) {
        podsim::advanceMs(1);
        t.pass();
    }
    const std::vector<CAN_MSG> on2 = received(kPeer, 1);
    QCOMPARE(int(on2.size()), 2);
    QCOMPARE(on2[0].ID, 0x200u);
    QCOMPARE(int(on2[0].Extended), 1);
    QCOMPARE(on2[1].ID, 0x123u);
    // Nothing came back to CAN1 (no echo loop).
    QCOMPARE(int(received(kPeer, 0).size()), 0);
    // The views saw the two received frames and the two sent ones, the sent
    // ones on CAN2 stamped in microseconds on CAN2's time base, as the
    // adapter stamps what it reports (about five seconds after its start).
    int sentShown = 0, stampedOnTheChannel = 0;
    for (const QList<QVariant> &args : shown) {
        const auto list = args.at(2).value<QList<CAN_MSG>>();
        for (const CAN_MSG &m : list)
            if (m.Flags & 0x80) {
                ++sentShown;
                QCOMPARE(args.at(1).value<char>(), char(1));
                QCOMPARE((m.Flags >> 5) & 3, 1);
                const quint64 us = (quint64(m.TimeStampHigh) << 32) | m.TimeStamp;
                if (us >= quint64(kStartedMsAgo) * 1000 && us < quint64(kStartedMsAgo + 60000) * 1000)
                    ++stampedOnTheChannel;
            }
    }
    QVERIFY(sentShown >= 2); // the adapter's echoes of the sent frames come on top
    QCOMPARE(stampedOnTheChannel, 2);

    // Filtered: nothing goes across, received frames are still shown.
    t.setFilterOutMsg(true);
    shown.clear();
    QCOMPARE(CAN_SendMsg(int(kPeer), 0, &b, 1), 1);
    for (int i = 0; i < 5; ++i) {
        podsim::advanceMs(1);
        t.pass();
    }
    QCOMPARE(int(received(kPeer, 1).size()), 0);
    QVERIFY(!shown.isEmpty());

    // Run as a thread: stop() ends it promptly.
    const int reads = podsim::callCount("CAN_GetMsgWithSize");
    t.start();
    QTRY_VERIFY(podsim::callCount("CAN_GetMsgWithSize") > reads); // its passes run
    t.stop();
    QVERIFY(t.wait(2000));
}


void TestBridgeThreads::adapterRelays()
{
    openClassic(kDev, false);
    openClassic(kPeer, false);
    QVERIFY(podsim::connect(podsim::BusKind::Can, kDev, 0, kPeer, 0));
    QVERIFY(podsim::connect(podsim::BusKind::Can, kDev, 1, kPeer, 1));
    const CAN_MSG a = frame(0x100, {0x11, 0x22});
    auto sendAndCount = [&](int from, int to) {
        drain(kPeer, 0);
        drain(kPeer, 1);
        CAN_SendMsg(int(kPeer), uint8_t(from), &a, 1);
        podsim::advanceMs(5);
        return received(kPeer, to);
    };
    QCOMPARE(CAN_SetRelay(int(kDev), 0x01), 0);
    QCOMPARE(int(sendAndCount(0, 1).size()), 1);
    QCOMPARE(int(sendAndCount(1, 0).size()), 0);
    QCOMPARE(CAN_SetRelay(int(kDev), 0x10), 0);
    QCOMPARE(int(sendAndCount(0, 1).size()), 0);
    QCOMPARE(int(sendAndCount(1, 0).size()), 1);
    QCOMPARE(CAN_SetRelay(int(kDev), 0x11), 0);
    QCOMPARE(int(sendAndCount(0, 1).size()), 1);
    QCOMPARE(int(sendAndCount(1, 0).size()), 1);
    QCOMPARE(CAN_SetRelay(int(kDev), 0x22), PODLINK_ERR_PARAM);
    // Stored relay image: an identifier-changing rule.
    QCOMPARE(CAN_SetRelay(int(kDev), 0), 0);
    QCOMPARE(CAN_SetRelay(int(kDev), 0x88), PODLINK_ERR_STATE);
    CAN_RELAY_HEAD head = {};
    head.FilterOut = 1;
    const QByteArray image = BridgeImage::buildRelay(head, {rule(1)});
    QCOMPARE(UserFlash::write(int(kDev), OfflineStore::job(image, OfflineStore::relay())), UserFlash::Result::Ok);
    QCOMPARE(CAN_SetRelay(int(kDev), 0x88), 0);
    const std::vector<CAN_MSG> got = sendAndCount(0, 1);
    QCOMPARE(int(got.size()), 1);
    QCOMPARE(got[0].ID, 0x200u);
    QCOMPARE(int(got[0].Extended), 1);
    QCOMPARE(int(got[0].DataLen), 3);
    drain(kPeer, 1);
    const CAN_MSG other = frame(0x300, {1});
    CAN_SendMsg(int(kPeer), 0, &other, 1);
    podsim::advanceMs(5);
    QCOMPARE(int(received(kPeer, 1).size()), 0); // filtered: matches no rule
    QCOMPARE(CAN_SetRelay(int(kDev), 0), 0);
    QCOMPARE(int(sendAndCount(0, 1).size()), 0);
}

namespace {

// Device with CAN1-CAN2 and LIN1-LIN2 each on one bus: LIN1 master, LIN2 slave.
DEV_STATE can2LinDevice()
{
    openClassic(kDev, true);
    if (QTest::currentTestFailed())
        return {};
    LIN_EX_Init(int(kDev), 0, 19200, 1);
    LIN_EX_Init(int(kDev), 1, 19200, 0);
    DEV_STATE d = devState(kDev);
    d.LINConfig[0].Baudrate = 19200;
    d.LINConfig[0].MasterMode = 1;
    d.LINConfig[1].Baudrate = 19200;
    d.LINChStarted[0] = d.LINChStarted[1] = 1;
    return d;
}

CAN2LIN_HEAD can2LinHead()
{
    CAN2LIN_HEAD h = {};
    h.LINConfig[0] = {19200, 1, 1, 0};
    h.CANConfig[0].Enable = 1;
    return h;
}

CAN2LIN_DATA writeRule(uint32_t canId, uint32_t period, uint8_t dataMode = 0)
{
    CAN2LIN_DATA r = {};
    r.Mode = 0;
    r.DataMode = dataMode;
    r.PeriodMs = period;
    r.CANID = canId;
    r.LINFlags = uint8_t(1 | 0x08 | (1 << 4));
    r.Sync = 0x55;
    r.PID = BridgeImage::linPid(0x10);
    r.LINData[0] = 0x5A;
    r.Checksum = BridgeImage::linChecksum(r.PID, r.LINData, 1, true);
    r.LINData[1] = r.Checksum;
    return r;
}

int masterTransfers()
{
    return podsim::callCount("LIN_EX_MasterTransfer");
}

} // namespace

void TestBridgeThreads::can2LinMasterWrite()
{
    const DEV_STATE d = can2LinDevice();
    ThreadCAN2LIN t(d, d, 0, 0, can2LinHead(), {writeRule(0x123, 0)});
    ThreadSignalSpy lin(&t, QOverload<int, char, QList<LIN_EX_MSG>>::of(&ThreadCAN2LIN::gotNewData));
    const CAN_MSG f = frame(0x123, {0xAA, 0xBB});
    QCOMPARE(CAN_SendMsg(int(kDev), 1, &f, 1), 1); // arrives on CAN1
    podsim::advanceMs(2);
    podsim::clearCallLog();
    t.pass();
    QCOMPARE(masterTransfers(), 1);
    const podsim::CallRecord call = podsim::callLog("LIN_EX_MasterTransfer").front();
    QVERIFY(call.bytes.size() >= 20);
    LIN_EX_MSG req;
    std::memcpy(&req, call.bytes.data(), sizeof req);
    QCOMPARE(int(req.DataLen), 2);
    QCOMPARE(int(req.Data[0]), 0xAA);
    QCOMPARE(int(req.Check), 0x49);
    QCOMPARE(int(req.Data[2]), 0x49);
    QVERIFY(!lin.isEmpty());
    const auto replies = lin.first().at(2).value<QList<LIN_EX_MSG>>();
    QVERIFY(!replies.isEmpty());
    QCOMPARE(replies.first().ChannelKind, uint8_t(0x10));

    // The frame the thread itself puts on CAN (its echo) is never converted.
    podsim::clearCallLog();
    CAN_MSG own = f;
    QCOMPARE(CAN_SendMsg(int(kDev), 0, &own, 1), 1); // echoed back on CAN1 with the sent bit
    podsim::advanceMs(2);
    drain(kDev, 1);
    t.pass();
    QCOMPARE(masterTransfers(), 0);
}

void TestBridgeThreads::can2LinThrottleAndFirstRule()
{
    const DEV_STATE d = can2LinDevice();
    const CAN_MSG f = frame(0x123, {1});
    {
        // Period 100 ms, a frame every 10 ms for a second: ten conversions.
        ThreadCAN2LIN t(d, d, 0, 0, can2LinHead(), {writeRule(0x123, 100)});
        podsim::clearCallLog();
        for (int i = 0; i < 100; ++i) {
            QCOMPARE(CAN_SendMsg(int(kDev), 1, &f, 1), 1);
            podsim::advanceMs(10);
            t.pass();
            t.tick();
        }
        QCOMPARE(masterTransfers(), 10);
    }
    // Two due rules for the same frame: only the first converts.
    CAN2LIN_DATA second = writeRule(0x123, 0, 1);
    second.PID = BridgeImage::linPid(0x11);
    ThreadCAN2LIN t(d, d, 0, 0, can2LinHead(), {writeRule(0x123, 0), second});
    drain(kDev, 0);
    podsim::clearCallLog();
    QCOMPARE(CAN_SendMsg(int(kDev), 1, &f, 1), 1);
    podsim::advanceMs(10);
    t.pass();
    QCOMPARE(masterTransfers(), 1);
    LIN_EX_MSG req;
    std::memcpy(&req, podsim::callLog("LIN_EX_MasterTransfer").front().bytes.data(), sizeof req);
    QCOMPARE(int(req.PID & 0x3F), 0x10);
}

void TestBridgeThreads::can2LinMasterReadToCan()
{
    const DEV_STATE d = can2LinDevice();
    // LIN2 (slave) answers ID 0x20 with 01 02.
    LIN_EX_MSG answer = {};
    answer.MsgType = 3;
    answer.PID = 0x20;
    answer.DataLen = 2;
    answer.CheckType = 1;
    answer.Data[0] = 1;
    answer.Data[1] = 2;
    QVERIFY(LIN_EX_SlaveSetIDMode(int(kDev), 1, &answer, 1) >= 0);
    CAN2LIN_DATA r = {};
    r.Mode = 1;
    r.DataMode = 0;
    r.PeriodMs = 50;
    r.CANID = 0x321;
    r.CANFlags = 0; // CAN1
    r.LINFlags = uint8_t(2 | 0x08);
    r.PID = BridgeImage::linPid(0x20);
    ThreadCAN2LIN t(d, d, 0, 0, can2LinHead(), {r});
    ThreadSignalSpy can(&t, QOverload<int, char, QList<CAN_MSG>>::of(&ThreadCAN2LIN::gotNewData));
    drain(kDev, 1);
    t.pass();
    podsim::advanceMs(2);
    const std::vector<CAN_MSG> on2 = received(kDev, 1);
    QCOMPARE(int(on2.size()), 1);
    QCOMPARE(on2[0].ID, 0x321u);
    QCOMPARE(int(on2[0].DataLen), 2);
    QCOMPARE(int(on2[0].Data[1]), 2);
    QCOMPARE(can.size(), 1);
    const CAN_MSG shown = can.first().at(2).value<QList<CAN_MSG>>().first();
    QCOMPARE(shown.Flags & 0x80, 0x80);
    // Stamped on CAN1's time base, as the adapter stamps what it reports.
    const quint64 us = (quint64(shown.TimeStampHigh) << 32) | shown.TimeStamp;
    QVERIFY2(us >= quint64(kStartedMsAgo) * 1000 && us < quint64(kStartedMsAgo + 60000) * 1000,
             qPrintable(QString::number(us)));
    // Not due again before its period has run down.
    t.pass();
    podsim::advanceMs(2);
    QCOMPARE(int(received(kDev, 1).size()), 0);
}

void TestBridgeThreads::can2LinStopDuringReconnect()
{
    const DEV_STATE d = can2LinDevice();
    ThreadCAN2LIN t(d, d, 0, 0, can2LinHead(), {writeRule(0x123, 0)});
    t.setReconnect(DeviceService::RetryConnectDev);
    QVERIFY(podsim::unplug(kDev));
    t.start();
    QTRY_VERIFY(podsim::callCount("DEV_ReconnectUsb") > 0); // in the reconnect wait
    t.stop();
    // A stop ends the reconnect wait at once: the thread is joined well
    // before the 3 s reconnect time-out.
    QElapsedTimer e;
    e.start();
    QVERIFY(t.wait(1500));
    QVERIFY(e.elapsed() < 1500);
    QVERIFY(!DeviceRecovery::isLost(int(kDev))); // a stop is no loss
}

void TestBridgeThreads::can2LinLostAdapter()
{
    // The conversion's reconnect is the shared one: an adapter that stays
    // away is marked lost and the device dock is told, as after a failed
    // read of any other thread of it.
    static std::atomic<qint64> clock{0};
    DeviceService::setClock({[] { return clock.load(); }, [](int ms) { clock += ms; }});
    const DEV_STATE d = can2LinDevice();
    ThreadCAN2LIN t(d, d, 0, 0, can2LinHead(), {writeRule(0x123, 0)});
    t.setReconnect(DeviceService::RetryConnectDev);
    ThreadSignalSpy lost(DeviceRecovery::notifier(), &DeviceRecovery::Notifier::deviceLost);
    QVERIFY(podsim::unplug(kDev));
    t.start();
    QTRY_VERIFY(lost.count() >= 1);
    QCOMPARE(lost.first().first().toInt(), int(kDev));
    QVERIFY(DeviceRecovery::isLost(int(kDev)));
    t.stop();
    QVERIFY(t.wait(5000));
    DeviceService::resetTimingsAndClock();
    DeviceRecovery::forget();
}

// The software relay's reads stand in for the paused receive threads: a
// failed read reconnects the adapter through the shared reconnect, which
// asks the dock for the channels when the adapter answers, and marks it lost
// (the dock is told) when it does not; a lost adapter is read no more.
void TestBridgeThreads::relayReconnectsALostAdapter()
{
    static std::atomic<qint64> clock{0};
    DeviceService::setClock({[] { return clock.load(); }, [](int ms) { clock += ms; }});
    openClassic(kDev, false);
    ThreadCANRelay t(devState(kDev), {rule(1)});
    t.setReconnect(DeviceService::reconnectAndAsk);
    ThreadSignalSpy asked(DeviceRecovery::notifier(), &DeviceRecovery::Notifier::reinitAsked);
    ThreadSignalSpy lost(DeviceRecovery::notifier(), &DeviceRecovery::Notifier::deviceLost);

    // Back at once: the relay asks for the channels and reads on.
    podsim::failNext("CAN_GetMsgWithSize", 1, -1, kDev);
    t.pass();
    QCOMPARE(asked.count(), 1);
    QCOMPARE(asked.first().first().toInt(), int(kDev));
    QCOMPARE(lost.count(), 0);
    DeviceRecovery::reinitialised(int(kDev));
    const int reads = podsim::callCount("CAN_GetMsgWithSize");
    t.pass();
    QCOMPARE(podsim::callCount("CAN_GetMsgWithSize"), reads + 2);

    // Gone for good: lost, and not read again.
    QVERIFY(podsim::unplug(kDev));
    t.pass();
    QCOMPARE(lost.count(), 1);
    QVERIFY(DeviceRecovery::isLost(int(kDev)));
    podsim::clearCallLog();
    t.pass();
    QCOMPARE(podsim::callCount("CAN_GetMsgWithSize"), 0);
    DeviceService::resetTimingsAndClock();
    DeviceRecovery::forget();
}

FERRO_TEST_MAIN(TestBridgeThreads)
#include "tst_bridge_threads.moc"
