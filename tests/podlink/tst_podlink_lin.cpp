// The LIN bus as a bit-rate detection sees it: the true rate of a bus, slaves
// that answer only near it, and a channel listening in UART mode.
#include "tst_podlink.h"

#include <cstring>

using namespace podsim;

namespace {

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
