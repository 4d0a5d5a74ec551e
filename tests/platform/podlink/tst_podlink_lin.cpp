// The LIN bus as a bit-rate detection sees it: the true rate of a bus, slaves
// that answer only near it, and a channel listening in UART mode.
#include "tst_podlink.h"

#include <QSet>

#include <cstring>
#include <vector>

using namespace podsim;

namespace {

uint64_t ts(const LIN_EX_MSG &m)
{
    return (uint64_t(m.TimestampHigh) << 32) | m.Timestamp;
}

// On the virtual clock from the load on: the master's schedule starts on it,
// so its first frame is still to come when a test starts listening.
const char *kLinScenario = R"({"virtualClock":true,"devices":[{"handle":"0x53000101","product":"PODLCANF","linBitrate":9600,
                                           "wiring":"separate"}],
                             "nodes":[{"type":"linSlave","device":"0x53000101","channel":0},
                                      {"type":"linMaster","device":"0x53000101","channel":1}]})";

bool slaveAnswersAt(int h, uint32_t rate)
{
    if (LIN_EX_Init(h, 0, rate, 1) != 0)
        return false;
    uint8_t data[8];
    return LIN_EX_MasterRead(h, 0, 0x20, data) > 0; // Wiper_Status of the demo slave
}

// UART_Init at rate, 100 ms of bus time, then one read of up to 10 bytes.
QByteArray listen(int h, int ch, uint32_t rate)
{
    UART_CONFIG cfg;
    std::memset(&cfg, 0, sizeof cfg);
    cfg.BaudRate = rate;
    if (UART_Init(h, uint8_t(ch), &cfg) != 0)
        return QByteArray("init failed");
    advanceMs(100);
    uint8_t buf[10];
    const int n = UART_Read(h, uint8_t(ch), buf, 10);
    return n < 0 ? QByteArray("read failed") : QByteArray(reinterpret_cast<const char *>(buf), n);
}

// Break, sync and a protected identifier with valid parity.
bool startsWithHeader(const QByteArray &b)
{
    return b.size() >= 3 && b[0] == '\0' && uint8_t(b[1]) == 0x55 && linPid(uint8_t(b[2]) & 0x3F) == uint8_t(b[2]);
}

} // namespace

void TestPodlink::linTrueBitRate_data()
{
    QTest::addColumn<uint32_t>("trueRate");
    QTest::addColumn<uint32_t>("rate");
    QTest::addColumn<bool>("answers");
    // Within 2 % of the header's rate: 9600 answers 9450..9750 (50 bit/s grid).
    QTest::newRow("9600 @ 9400") << 9600u << 9400u << false;
    QTest::newRow("9600 @ 9450") << 9600u << 9450u << true;
    QTest::newRow("9600 @ 9600") << 9600u << 9600u << true;
    QTest::newRow("9600 @ 9750") << 9600u << 9750u << true;
    QTest::newRow("9600 @ 9800") << 9600u << 9800u << false;
    QTest::newRow("19200 @ 18800") << 19200u << 18800u << false;
    QTest::newRow("19200 @ 18850") << 19200u << 18850u << true;
    QTest::newRow("19200 @ 19550") << 19200u << 19550u << true;
    QTest::newRow("19200 @ 19600") << 19200u << 19600u << false;
}

void TestPodlink::linTrueBitRate()
{
    QFETCH(uint32_t, trueRate);
    QFETCH(uint32_t, rate);
    QFETCH(bool, answers);
    std::string error;
    QVERIFY2(loadScenarioJson(kLinScenario, &error), error.c_str()); // the scenario's slave talks at 9600
    QVERIFY(virtualClock());
    const int h = 0x53000101;
    QCOMPARE(DEV_OpenUsb(h), 1);
    if (trueRate != 9600)
        QVERIFY(setLinBitrate(0x53000101, 0, trueRate));
    QCOMPARE(slaveAnswersAt(h, rate), answers);
    QVERIFY(!setLinBitrate(0x53000101, 0, 999));
    QVERIFY(!setLinBitrate(0x53000101, 5, 9600));
}

void TestPodlink::uartListening()
{
    std::string error;
    QVERIFY2(loadScenarioJson(kLinScenario, &error), error.c_str());
    QVERIFY(virtualClock());
    const int h = 0x53000101;
    QCOMPARE(DEV_OpenUsb(h), 1);
    uint8_t buf[16];
    QCOMPARE(UART_Read(h, 1, buf, 10), PODLINK_ERR_STATE); // not in UART mode

    // The master node on LIN2's bus runs its schedule at the true rate: a
    // listener within 2 % hears break, sync, PID (BCM_Command 0x10 first).
    const QByteArray heard = listen(h, 1, 9650);
    QCOMPARE(heard.size(), 10);
    QCOMPARE(heard.left(3), QByteArray::fromHex("005550"));
    QVERIFY(startsWithHeader(heard));
    QVERIFY(channelState(BusKind::Lin, 0x53000101, 1).uart);
    QCOMPARE(channelState(BusKind::Lin, 0x53000101, 1).bitrate, 9650u);

    // At another rate the bytes never hold a sync byte.
    const QByteArray garbled = listen(h, 1, 19200);
    QCOMPARE(garbled.size(), 10);
    QVERIFY2(!garbled.contains('\x55'), garbled.toHex(' ').constData());

    // Once the true rate moves, the same listener hears the frames again.
    QVERIFY(setLinBitrate(0x53000101, 1, 19200));
    QVERIFY(startsWithHeader(listen(h, 1, 19200)));

    // No master on the bus: nothing to hear.
    setNodesEnabled(false);
    QCOMPARE(listen(h, 1, 19200), QByteArray());
    const uint8_t fixture[] = {0x00, 0x55, 0xC1};
    QCOMPARE(injectUart(0x53000101, 1, fixture, 3), 3);
    QCOMPARE(UART_Read(h, 1, buf, 2), 2); // never more than the capacity
    QCOMPARE(UART_Read(h, 1, buf, 10), 1);
    QCOMPARE(buf[0], uint8_t(0xC1));
    QCOMPARE(UART_Read(h, 1, nullptr, 4), PODLINK_ERR_PARAM);

    // An adapter channel as master is heard too; LIN_EX_Init leaves UART mode.
    setNodesEnabled(true);
    QVERIFY(podsim::connect(BusKind::Lin, 0x53000101, 0, 0x53000101, 1));
    UART_CONFIG cfg;
    std::memset(&cfg, 0, sizeof cfg);
    cfg.BaudRate = 19200;
    QCOMPARE(UART_Init(h, 1, &cfg), 0);
    QCOMPARE(LIN_EX_Init(h, 0, 19200, 1), 0);
    QCOMPARE(LIN_EX_MasterRead(h, 0, 0x01, buf), 0);
    QCOMPARE(UART_Read(h, 1, buf, 10), 3);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(buf), 3), QByteArray::fromHex("0055C1"));
    QCOMPARE(LIN_EX_Init(h, 1, 19200, 0), 0);
    QCOMPARE(UART_Read(h, 1, buf, 10), PODLINK_ERR_STATE);
    QCOMPARE(injectUart(0x53000101, 1, fixture, 3), -1);

    // Failures: an injected result, a bad rate, a missing configuration.
    failNext("UART_Init", 1, PODLINK_ERR_IO, h, 1);
    QCOMPARE(UART_Init(h, 1, &cfg), PODLINK_ERR_IO);
    cfg.BaudRate = 100;
    QCOMPARE(UART_Init(h, 1, &cfg), PODLINK_ERR_PARAM);
    QCOMPARE(UART_Init(h, 1, nullptr), PODLINK_ERR_PARAM);
    const auto inits = callLog("UART_Init");
    QCOMPARE(inits.front().bytes.size(), size_t(8));
    QCOMPARE(inits.front().args, std::string("9650"));
}

// ---------------------------------------------------------------------------
// Faults as a master channel (LIN1), a slave channel without a table (LIN2)
// of one adapter and the slave of demo.ldf see them.

void TestPodlink::linFaultsAsChannelsSeeThem_data()
{
    QTest::addColumn<int>("fault"); // -1 none
    QTest::addColumn<int>("masterType");
    QTest::addColumn<int>("masterLen");
    QTest::addColumn<int>("masterCheckType");
    QTest::addColumn<int>("slaveType");
    QTest::addColumn<int>("slaveLen");
    QTest::addColumn<int>("slaveCheckType");
    QTest::addColumn<bool>("parityOk");
    QTest::newRow("none") << -1 << 2 << 4 << 1 << 9 << 4 << 1 << true;
    QTest::newRow("checksum") << int(LinFault::Checksum) << 2 << 4 << 4 << 9 << 4 << 4 << true;
    QTest::newRow("no response") << int(LinFault::NoResponse) << 2 << 0 << 1 << 7 << 0 << 1 << true;
    QTest::newRow("parity") << int(LinFault::Parity) << 2 << 0 << 1 << 7 << 0 << 1 << false;
}

void TestPodlink::linFaultsAsChannelsSeeThem()
{
    QFETCH(int, fault);
    QFETCH(int, masterType);
    QFETCH(int, masterLen);
    QFETCH(int, masterCheckType);
    QFETCH(int, slaveType);
    QFETCH(int, slaveLen);
    QFETCH(int, slaveCheckType);
    QFETCH(bool, parityOk);
    twoAdapters();
    const int h = int(kFd);
    QVERIFY(!addNode("linSlave", kFd, 1).empty());
    QCOMPARE(LIN_EX_Init(h, 0, 19200, 1), 0);
    QCOMPARE(LIN_EX_Init(h, 1, 19200, 0), 0);
    if (fault >= 0)
        QVERIFY(injectLinFault(kFd, 1, LinFault(fault), 0x21));
    uint8_t data[8];
    QCOMPARE(LIN_EX_MasterRead(h, 0, 0x21, data), masterLen);

    LIN_EX_MSG rx[8];
    QCOMPARE(LIN_EX_SlaveGetDataEx(h, 0, rx, 8), 1);
    QCOMPARE(int(rx[0].MsgType), masterType);
    QCOMPARE(int(rx[0].DataLen), masterLen);
    QCOMPARE(int(rx[0].CheckType), masterCheckType);
    QCOMPARE(linPid(rx[0].PID & 0x3F) == rx[0].PID, parityOk);
    QCOMPARE(LIN_EX_SlaveGetDataEx(h, 1, rx, 8), 1);
    QCOMPARE(int(rx[0].MsgType), slaveType);
    QCOMPARE(int(rx[0].DataLen), slaveLen);
    QCOMPARE(int(rx[0].CheckType), slaveCheckType);
    if (slaveLen > 0) {
        const bool fits = rx[0].Check == linChecksum(rx[0].PID, rx[0].Data, slaveLen, true)
            || rx[0].Check == linChecksum(rx[0].PID, rx[0].Data, slaveLen, false);
        QCOMPARE(fits, fault != int(LinFault::Checksum));
    }

    // The rule was used up: the next read is clean; a rule for another
    // identifier leaves 0x21 alone; a counted rule hits that many frames.
    QCOMPARE(LIN_EX_MasterRead(h, 0, 0x21, data), 4);
    QVERIFY(injectLinFault(kFd, 0, LinFault::NoResponse, 0x20, 2));
    QCOMPARE(LIN_EX_MasterRead(h, 0, 0x21, data), 4);
    QCOMPARE(LIN_EX_MasterRead(h, 0, 0x20, data), 0);
    QCOMPARE(LIN_EX_MasterRead(h, 0, 0x20, data), 0);
    QCOMPARE(LIN_EX_MasterRead(h, 0, 0x20, data), 2);
    QVERIFY(injectLinFault(kFd, 0, LinFault::NoResponse, -1, -1));
    QCOMPARE(LIN_EX_MasterRead(h, 0, 0x21, data), 0);
    QVERIFY(clearLinFaults(kFd, 0));
    QCOMPARE(LIN_EX_MasterRead(h, 0, 0x21, data), 4);
    QVERIFY(!injectLinFault(kFd, 9, LinFault::Checksum));
    QVERIFY(!injectLinFault(kFd, 0, LinFault::Checksum, 64));
    QVERIFY(!injectLinFault(0x11111111, 0, LinFault::Checksum));

    // A slave table entry: the channel listens (4) or answers (3).
    LIN_EX_MSG ids[2];
    std::memset(ids, 0, sizeof ids);
    ids[0].PID = 0x21;
    ids[0].MsgType = 4;
    ids[1].PID = 0x22;
    ids[1].MsgType = 3;
    ids[1].CheckType = 1;
    ids[1].DataLen = 1;
    ids[1].Data[0] = 0x42;
    QCOMPARE(LIN_EX_SlaveSetIDMode(h, 1, ids, 2), 0);
    LIN_EX_SlaveGetDataEx(h, 1, rx, 8);
    QCOMPARE(LIN_EX_MasterRead(h, 0, 0x21, data), 4);
    QCOMPARE(LIN_EX_MasterRead(h, 0, 0x22, data), 1);
    QCOMPARE(LIN_EX_SlaveGetDataEx(h, 1, rx, 8), 2);
    QCOMPARE(int(rx[0].MsgType), 4);
    QCOMPARE(int(rx[1].MsgType), 3);
}

void TestPodlink::linBreakWakeUpAndFaultNode()
{
    twoAdapters();
    const int h = int(kFd);
    QCOMPARE(LIN_EX_Init(h, 0, 19200, 0), 0);
    QCOMPARE(LIN_EX_Init(h, 1, 19200, 0), 0);
    QVERIFY(injectLinBreak(kFd, 0));
    advanceMs(5);
    QVERIFY(injectLinBreak(kFd, 1, true));
    advanceMs(5);
    LIN_EX_MSG rx[16];
    for (int ch = 0; ch < 2; ++ch) {
        QCOMPARE(LIN_EX_SlaveGetDataEx(h, uint8_t(ch), rx, 16), 2);
        QCOMPARE(int(rx[0].MsgType), 5);
        QCOMPARE(int(rx[1].MsgType), 5);
        QCOMPARE(int(rx[1].DataLen), 0);
        QVERIFY(ts(rx[1]) > ts(rx[0]));
    }
    QVERIFY(!injectLinBreak(kFd, 7));

    // The fault node: a checksum error, a missing response and a wrong parity
    // on the demo slave's 0x21, then a wake-up, 10 s apart.
    QVERIFY(!addNode("linMaster", kFd, 0).empty());
    QVERIFY(!addNode("linSlave", kFd, 1).empty());
    QVERIFY(!addNode("linFaults", kFd, 0).empty());
    LIN_EX_SlaveGetDataEx(h, 1, rx, 16);
    int checksum = 0, silent = 0, parity = 0, breaks = 0;
    std::vector<LIN_EX_MSG> all(4096);
    for (int s = 0; s < 41; ++s) {
        advanceMs(1000);
        const int n = LIN_EX_SlaveGetDataEx(h, 1, all.data(), int(all.size()));
        for (int i = 0; i < n; ++i) {
            const LIN_EX_MSG &m = all[size_t(i)];
            if (m.MsgType == 5)
                ++breaks;
            else if (m.CheckType == 4)
                ++checksum;
            else if (linPid(m.PID & 0x3F) != m.PID)
                ++parity;
            else if (m.DataLen == 0 && (m.PID & 0x3F) == 0x21)
                ++silent;
        }
    }
    QCOMPARE(checksum, 1);
    QCOMPARE(silent, 1);
    QCOMPARE(parity, 1);
    QCOMPARE(breaks, 1);
}

void TestPodlink::defaultScenarioLinTraffic()
{
    // Each adapter's LIN1 runs the demo schedule, its slaves answer on LIN2:
    // a channel listening as slave hears the master's command and both
    // slaves' answers, undirected (no slave table), with good checksums.
    std::string error;
    QVERIFY2(loadScenarioFile("default", &error), error.c_str());
    useVirtualClock(true);
    for (uint32_t dev : {0x53010203u, 0x43010305u}) {
        const int h = int(dev);
        QCOMPARE(DEV_OpenUsb(h), 1);
        QCOMPARE(LIN_EX_Init(h, 1, 19200, 0), 0);
        advanceMs(600);
        LIN_EX_MSG rx[256];
        const int n = LIN_EX_SlaveGetDataEx(h, 1, rx, 256);
        QVERIFY2(n >= 25, qPrintable(QString::number(n)));
        QSet<int> ids;
        for (int i = 0; i < n; ++i) {
            ids << (rx[i].PID & 0x3F);
            QCOMPARE(int(rx[i].MsgType), 9);
            QCOMPARE(rx[i].Check, linChecksum(rx[i].PID, rx[i].Data, rx[i].DataLen, true));
        }
        QCOMPARE(ids, (QSet<int>{0x10, 0x20, 0x21}));
        // An adapter channel as master: the demo master steps back.
        QCOMPARE(LIN_EX_Init(h, 0, 19200, 1), 0);
        advanceMs(100);
        LIN_EX_SlaveGetDataEx(h, 1, rx, 256);
        advanceMs(300);
        QCOMPARE(LIN_EX_SlaveGetDataEx(h, 1, rx, 256), 0);
    }
}
