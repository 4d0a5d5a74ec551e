// Devices, user flash, parameter store, I/O and scenarios of the simulated
// adapter library.
#include "tst_podlink.h"

#include "testenv.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <atomic>
#include <cstring>
#include <thread>

#include <sys/stat.h>

using namespace podsim;

// Builds a setup from the few fields that most tests vary and leaves the rest at the defaults of
// DeviceSetup. The default firmware word 0x01080001 stands for 1.8.1, and modelTable shows that it
// matters: a PODLCANF at 0x01080000 has no SENT channels, while at 0x01080001 it has two.
static DeviceSetup desc(uint32_t handle, const char *product, uint32_t firmware = 0x01080001)
{
    DeviceSetup s;
    s.handle = handle;
    s.product = product;
    s.firmware = firmware;
    return s;
}

// Common start for tests that need one CAN FD and one classic adapter on virtual time. It resets
// first, so it may follow any earlier setup but wipes devices a test has already created. A failed
// QVERIFY or QCOMPARE in here leaves only this helper, and the calling test runs on with its next
// line.
void TestPodlink::twoAdapters(bool open)
{
    reset();
    useVirtualClock(true);
    QVERIFY(createDevice(desc(kFd, "PODLCANF")));
    QVERIFY(createDevice(desc(kClassic, "PODLCANB")));
    if (open) {
        QCOMPARE(DEV_OpenUsb(int(kFd)), 1);
        QCOMPARE(DEV_OpenUsb(int(kClassic)), 1);
    }
}

// Brings a CAN channel of kFd to the receiving state in the order the library needs: calculate the
// timing, initialise with that record, then start. Starting a channel that was not initialised
// gives PODLINK_ERR_STATE, as openFailures checks. The device must be open already, so twoAdapters
// comes first.
void TestPodlink::startFd(int ch)
{
    CANFD_INIT_CONFIG cfg;
    std::memset(&cfg, 0, sizeof cfg);
    QCOMPARE(CANFD_CalcBaudRate(int(kFd), &cfg, 500000, 2000000), 0);
    QCOMPARE(CANFD_InitChannel(int(kFd), uint8_t(ch), &cfg), 0);
    QCOMPARE(CANFD_StartReceive(int(kFd), uint8_t(ch)), 0);
}

// Qt Test calls this before every test function and, for data-driven tests, before every row, so
// devices, gateways and injected failures of one row do not reach the next.
void TestPodlink::init()
{
    reset();
}

// Runs once after the last test, so the simulator's global state is empty when the class is done.
void TestPodlink::cleanupTestCase()
{
    reset();
}

void TestPodlink::scanUsbAndNetwork()
{
    // The waits below are compared to the microsecond, which only works on virtual time: the
    // library moves the clock by the time it would have waited, and nothing sleeps for real.
    useVirtualClock(true);
    QVERIFY(createDevice(desc(kFd, "PODLCANF")));
    QVERIFY(createDevice(desc(kClassic, "PODLCANB")));
    DeviceSetup net = desc(kNet, "NODLCFLI");
    net.gateway = "gw.test";
    QVERIFY(createDevice(net));
    addGateway("gw.test", 120);

    int h[60];
    // Three devices exist but two are found, because the one with a gateway is left out of a USB
    // scan. The results come in the order of creation.
    QCOMPARE(DEV_ScanUsb(h, PODLINK_MAX_SCAN_HANDLES), 2);
    QCOMPARE(uint32_t(h[0]), kFd);
    QCOMPARE(uint32_t(h[1]), kClassic);

    // Time-outs are in milliseconds and the expected waits in microseconds. With a latency of 120
    // ms, a time-out of 3000 ends at the answer after 120000 us, while a time-out of 100 ends
    // after 100000 us with nothing found.
    struct Case { const char *address; int timeout; int found; int64_t waitedUs; };
    const Case cases[] = {
        {"gw.test", 3000, 1, 120000},  // answers after its latency
        {"other", 3000, 0, 3000000},   // nobody answers: the whole time-out
        {"", 3000, 0, 0},              // no address: at once
        {"gw.test", 100, 0, 100000},   // answer later than the time-out
    };
    for (const Case &c : cases) {
        const int64_t t0 = nowUs();
        QCOMPARE(NET_ScanDevice(c.address, h, c.timeout, PODLINK_MAX_SCAN_HANDLES), c.found);
        QCOMPARE(nowUs() - t0, c.waitedUs);
        // After a scan that finds nothing, h[0] still holds whatever an earlier call left there,
        // so it is only looked at when something was found.
        if (c.found)
            QCOMPARE(uint32_t(h[0]), kNet);
    }

    QCOMPARE(NET_ConnectDevice(int(kNet)), 1);
    QCOMPARE(NET_GetConnectState(int(kNet)), 1);
    QCOMPARE(NET_DisconnectDevice(int(kNet)), 1);
    QCOMPARE(NET_GetConnectState(int(kNet)), 0);

    // The scan packs its results: with the classic adapter gone, one handle is left and it sits at
    // index 0.
    unplug(kClassic);
    QCOMPARE(DEV_ScanUsb(h, PODLINK_MAX_SCAN_HANDLES), 1);
    QCOMPARE(uint32_t(h[0]), kFd);
}

void TestPodlink::scanWritesAtMostSixtyHandles()
{
    // Both groups exceed the limit of 60, with 70 on USB and 65 behind the gateway, so each scan
    // has to cut its list. The two handle ranges do not overlap, as a handle can be registered
    // only once.
    for (uint32_t i = 0; i < 70; ++i)
        QVERIFY(createDevice(desc(0x21000001u + 2 * i, "PODLCAN1")));
    for (uint32_t i = 0; i < 65; ++i) {
        DeviceSetup s = desc(0x56000002u + 2 * i, "PODLLIN8");
        s.gateway = "gw";
        QVERIFY(createDevice(s));
    }
    addGateway("gw", 0);
    // One element more than the limit: buf[60] is a guard that a scan writing a 61st handle would
    // overwrite.
    int buf[61];
    buf[60] = 0x7777;
    QCOMPARE(DEV_ScanUsb(buf, PODLINK_MAX_SCAN_HANDLES), PODLINK_MAX_SCAN_HANDLES);
    QCOMPARE(buf[60], 0x7777);
    // Index 59 holds the sixtieth device created, so the cut drops the last devices and keeps the
    // order.
    QCOMPARE(uint32_t(buf[59]), 0x21000001u + 2 * 59);
    QCOMPARE(NET_ScanDevice("gw", buf, 3000, PODLINK_MAX_SCAN_HANDLES), PODLINK_MAX_SCAN_HANDLES);
    QCOMPARE(buf[60], 0x7777);
    // A smaller buffer gets no more than its capacity.
    buf[5] = 0x5555;
    QCOMPARE(DEV_ScanUsb(buf, 5), 5);
    QCOMPARE(buf[5], 0x5555);
    QCOMPARE(NET_ScanDevice("gw", buf, 3000, 5), 5);
    QCOMPARE(buf[5], 0x5555);
}

// The rows separate a handle that was never registered, one in the reserved range and one that was
// registered and then unplugged. The first two fail in every call, whereas the unplugged one can
// still be closed.
void TestPodlink::openFailures_data()
{
    QTest::addColumn<uint>("handle");
    QTest::addColumn<bool>("unplugFirst");
    QTest::addColumn<bool>("works");
    QTest::newRow("present") << uint(kClassic) << false << true;
    QTest::newRow("unknown handle") << 0x12345679u << false << false;
    QTest::newRow("demonstration range") << 0xFFFFFF05u << false << false;
    QTest::newRow("unplugged") << uint(kClassic) << true << false;
}

void TestPodlink::openFailures()
{
    QFETCH(uint, handle);
    QFETCH(bool, unplugFirst);
    QFETCH(bool, works);
    // The devices are created but not opened, so that the DEV_OpenUsb call under test is the first
    // one.
    twoAdapters(false);
    if (unplugFirst)
        unplug(handle);
    const int h = int(handle);
    // Just the low byte of the result is judged, here and in the next calls, so a value whose low
    // byte is zero counts as failure whatever its upper bits hold.
    QCOMPARE((DEV_OpenUsb(h) & 0xFF) != 0, works);
    QCOMPARE((DEV_ReconnectUsb(h) & 0xFF) != 0, works);
    DEV_INFO info;
    QCOMPARE((DEV_GetDeviceInfo(h, &info, nullptr) & 0xFF) != 0, works);
    CAN_MSG buf[4];
    // An open device whose channel has received nothing reports 0 messages, while a device that is
    // not open gives a negative code. A caller can therefore tell an empty queue from a lost
    // adapter by the sign.
    const int r = CAN_GetMsgWithSize(h, 0, buf, 4);
    QVERIFY(works ? r == 0 : r < 0);
    // The handle is checked before the channel state: without an open device the answer is
    // PODLINK_ERR_HANDLE, and with one it is PODLINK_ERR_STATE because channel 0 was never
    // initialised.
    QVERIFY(works ? CAN_StartReceive(h, 0) == PODLINK_ERR_STATE : CAN_StartReceive(h, 0) == PODLINK_ERR_HANDLE);
    // Closing succeeds for an unplugged handle too, even though the open before it failed, so
    // clean-up code may close an adapter that has vanished.
    QCOMPARE(DEV_CloseUsb(h) != 0, works || unplugFirst);
}

// Covers the handles the registry refuses: zero, the reserved range, one already taken, and a USB
// adapter given a gateway. The final count of one shows that a refused creation leaves nothing
// behind.
void TestPodlink::createDeviceRejectsBadHandles()
{
    std::string err;
    QVERIFY(!createDevice(desc(0, "PODLCANF"), &err));
    QVERIFY(!createDevice(desc(0xFFFFFF00u, "PODLCANF"), &err));
    QVERIFY(QString::fromStdString(err).contains("reserved"));
    QVERIFY(createDevice(desc(kFd, "PODLCANF")));
    QVERIFY(!createDevice(desc(kFd, "PODLCANF"), &err));
    DeviceSetup usbWithGateway = desc(0x53000103, "PODLCANF");
    usbWithGateway.gateway = "gw";
    QVERIFY(!createDevice(usbWithGateway, &err));
    QCOMPARE(deviceHandles().size(), size_t(1));
}

void TestPodlink::deviceInfoBytes()
{
    DeviceSetup s = desc(kFd, "PODLCANF", 0x01080001);
    s.hardware = 0x02010000;
    s.functions = 1;
    // 100 characters are more than the 63 that fit, so the call has to shorten the text.
    s.functionText = std::string(100, 'X');
    QVERIFY(createDevice(s));
    QCOMPARE(DEV_OpenUsb(int(kFd)), 1);

    DEV_INFO info;
    // The record and the text buffer are filled with non-zero patterns first, so a field the call
    // leaves unwritten, or a missing terminator, shows up instead of passing as zero. The text
    // buffer has 80 bytes for a 64-byte result, which leaves 16 guard bytes.
    std::memset(&info, 0xAA, sizeof info);
    char text[80];
    std::memset(text, 0x5A, sizeof text);
    QVERIFY((DEV_GetDeviceInfo(int(kFd), &info, text) & 0xFF) != 0);
    const auto *b = reinterpret_cast<const uint8_t *>(&info);
    // Product text, four characters per word, most significant byte first.
    QCOMPARE(info.SerialNumber[0], 0x504F444Cu); // "PODL"
    QCOMPARE(info.SerialNumber[1], 0x43414E46u); // "CANF"
    // The words are big-endian by character but stored little-endian: 0x504F444C begins in memory
    // with its low byte 0x4C, so the byte at offset 72 is the 'L' of "PODL" and not the 'P'.
    QCOMPARE(b[72], uint8_t('L'));
    // Firmware version 1.8.1, little-endian at offset 68.
    QCOMPARE(b[68], uint8_t(0x01));
    QCOMPARE(b[69], uint8_t(0x00));
    QCOMPARE(b[70], uint8_t(0x08));
    QCOMPARE(b[71], uint8_t(0x01));
    QCOMPARE(info.HardwareVersion, 0x02010000u);
    QCOMPARE(info.Functions, 1u);
    // The terminator is looked for within the field before strlen runs, as strlen would read on
    // past an unterminated field.
    QVERIFY(std::memchr(info.FirmwareName, 0, sizeof info.FirmwareName));
    QVERIFY(std::strlen(info.FirmwareName) > 0);
    QVERIFY(std::memchr(info.BuildDate, 0, sizeof info.BuildDate));
    // Function text: at most 63 characters and NUL, nothing beyond 64 bytes.
    QCOMPARE(std::strlen(text), size_t(63));
    for (int i = 64; i < 80; ++i)
        QCOMPARE(uint8_t(text[i]), uint8_t(0x5A));
}

// The model follows from the top byte of the handle together with the product text: PODLCANB gives
// KQV0401, KQV0402 or KQV0406 depending on the handle, while PODLLIN8 and NODLCFLI differ on the
// same 0x56. The model name does not fix the channel counts: KQV0504 has four LIN channels on 0x54
// and one on 0x55. A new row needs both looked up.
void TestPodlink::modelTable_data()
{
    QTest::addColumn<uint>("handle");
    QTest::addColumn<QString>("product");
    QTest::addColumn<uint>("firmware");
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("canfd");
    QTest::addColumn<int>("can");
    QTest::addColumn<int>("lin");
    QTest::addColumn<int>("pwm");
    QTest::addColumn<int>("sent");
    QTest::newRow("0x53 PODLCANF 1.8.1") << 0x53000101u << "PODLCANF" << 0x01080001u << "KQV0503" << true << 2 << 2 << 2 << 2;
    QTest::newRow("PODLCANF 1.8.0: no SENT") << 0x53000103u << "PODLCANF" << 0x01080000u << "KQV0503" << true << 2 << 2 << 2 << 0;
    QTest::newRow("0x41 PODLCANB") << 0x41000101u << "PODLCANB" << 0x01080001u << "KQV0401" << false << 2 << 1 << 1 << 1;
    QTest::newRow("0x4C PODLCANB") << 0x4C000101u << "PODLCANB" << 0x01080001u << "KQV0402" << false << 2 << 2 << 2 << 2;
    QTest::newRow("0x46") << 0x46000101u << "PODLCANB" << 0x01080001u << "KQV0406" << false << 2 << 4 << 4 << 4;
    QTest::newRow("0x54 PODLCFLI") << 0x54000101u << "PODLCFLI" << 0x01080001u << "KQV0504" << true << 2 << 4 << 6 << 4;
    QTest::newRow("PODLCFLI on 0x55") << 0x55000101u << "PODLCFLI" << 0x01080001u << "KQV0504" << true << 2 << 1 << 1 << 1;
    QTest::newRow("NODLCFLI on 0x56") << 0x56000101u << "NODLCFLI" << 0x01080001u << "KQV0505" << true << 2 << 1 << 1 << 1;
    QTest::newRow("0x56") << 0x56000103u << "PODLLIN8" << 0x01080001u << "KQV0506" << true << 2 << 8 << 0 << 0;
    QTest::newRow("0x32 unknown text") << 0x32000101u << "ABCDEFGH" << 0x01080001u << "KQV0302" << false << 1 << 2 << 8 << 0;
    QTest::newRow("0x11") << 0x11000101u << "PODLCAN1" << 0x01080001u << "KQV0101" << false << 1 << 2 << 8 << 0;
}

// Channels count from zero, so a count doubles as the first index that must not exist. With 2 CAN
// channels, index 1 is there and index 2 is not, which pins the count from both sides.
void TestPodlink::modelTable()
{
    QFETCH(uint, handle);
    QFETCH(QString, product);
    QFETCH(uint, firmware);
    QFETCH(QString, model);
    QFETCH(bool, canfd);
    QFETCH(int, can);
    QFETCH(int, lin);
    QFETCH(int, pwm);
    QFETCH(int, sent);
    QVERIFY(createDevice(desc(handle, product.toLatin1().constData(), firmware)));
    QCOMPARE(QString::fromStdString(modelName(handle)), model);
    const int h = int(handle);
    QCOMPARE(DEV_OpenUsb(h), 1);
    QVERIFY(channelState(BusKind::Can, handle, can - 1).exists);
    QVERIFY(!channelState(BusKind::Can, handle, can).exists);
    QVERIFY(channelState(BusKind::Lin, handle, lin - 1).exists);
    QVERIFY(!channelState(BusKind::Lin, handle, lin).exists);
    CANFD_INIT_CONFIG fd;
    std::memset(&fd, 0, sizeof fd);
    // Any answer other than PODLINK_ERR_UNSUPPORTED counts as CAN FD support, so this line does
    // not check the calculation itself; bitTiming does that.
    QCOMPARE(CANFD_CalcBaudRate(h, &fd, 500000, 2000000) != PODLINK_ERR_UNSUPPORTED, canfd);
    QCOMPARE(PWM_StopChannel(h, uint8_t(pwm)), PODLINK_ERR_PARAM);
    // For a count of 0 the line above has already shown that index 0 is refused, and there is no
    // index below it to try.
    if (pwm > 0)
        QCOMPARE(PWM_StopChannel(h, uint8_t(pwm - 1)), PODLINK_OK);
    SENT_CONFIG sc;
    std::memset(&sc, 0, sizeof sc);
    QCOMPARE(SENT_InitChannel(h, uint8_t(sent), &sc), PODLINK_ERR_PARAM);
    if (sent > 0)
        QCOMPARE(SENT_InitChannel(h, uint8_t(sent - 1), &sc), PODLINK_OK);
}

// Each rate is clock / (BRP * (1 + SEG1 + SEG2)). For the first row that is 40 MHz / (5 * 16) =
// 500 kbit/s and 40 MHz / (1 * 20) = 2 Mbit/s; for 42 MHz it is 42 MHz / (4 * 21) = 500 kbit/s.
// Rows with a list expect exactly these values; the searched rows accept any timing that meets the
// rate and the limits in checkPhase.
void TestPodlink::bitTiming_data()
{
    QTest::addColumn<uint>("handle");
    QTest::addColumn<QString>("product");
    QTest::addColumn<uint>("clock");
    QTest::addColumn<uint>("nominal");
    QTest::addColumn<uint>("data");           // 0: classic record
    QTest::addColumn<QList<int>>("expected"); // BRP SEG1 SEG2 SJW [DBRP DSEG1 DSEG2 DSJW]; empty: searched
    QTest::newRow("40 MHz CAN FD defaults") << 0x53000101u << "PODLCANF" << 40000000u << 500000u << 2000000u
                                            << QList<int>{5, 11, 4, 2, 1, 15, 4, 2};
    QTest::newRow("160 MHz KQV0505 defaults") << 0x55000103u << "NODLCFLI" << 160000000u << 500000u << 2000000u
                                              << QList<int>{20, 11, 4, 2, 4, 15, 4, 2};
    QTest::newRow("160 MHz KQV0506 defaults") << 0x56000105u << "PODLLIN8" << 160000000u << 500000u << 2000000u
                                              << QList<int>{20, 11, 4, 2, 4, 15, 4, 2};
    QTest::newRow("42 MHz KQV0403") << 0x43000101u << "PODLCANB" << 42000000u << 500000u << 0u << QList<int>{4, 15, 5, 2};
    QTest::newRow("42 MHz KQV0302") << 0x32000101u << "XXXXXXXX" << 42000000u << 500000u << 0u << QList<int>{4, 15, 5, 2};
    QTest::newRow("100 MHz KQV0101") << 0x11000101u << "XXXXXXXX" << 100000000u << 500000u << 0u << QList<int>{10, 14, 5, 2};
    QTest::newRow("42 MHz 250k searched") << 0x43000101u << "PODLCANB" << 42000000u << 250000u << 0u << QList<int>{};
    QTest::newRow("100 MHz 1M searched") << 0x11000101u << "XXXXXXXX" << 100000000u << 1000000u << 0u << QList<int>{};
    QTest::newRow("40 MHz 1M/5M searched") << 0x53000101u << "PODLCANF" << 40000000u << 1000000u << 5000000u << QList<int>{};
    QTest::newRow("160 MHz 250k/1M searched") << 0x55000103u << "NODLCFLI" << 160000000u << 250000u << 1000000u << QList<int>{};
}

void TestPodlink::bitTiming()
{
    QFETCH(uint, handle);
    QFETCH(QString, product);
    QFETCH(uint, clock);
    QFETCH(uint, nominal);
    QFETCH(uint, data);
    QFETCH(QList<int>, expected);
    QVERIFY(createDevice(desc(handle, product.toLatin1().constData())));
    const int h = int(handle);
    QCOMPARE(DEV_OpenUsb(h), 1);
    // Checks one phase by recomputing the rate from the record. The leading 1 in tq is the sync
    // segment, and the sample point lies after SEG1: SEG1 11 and SEG2 4 give 12/16 = 0.75. SJW may
    // not exceed SEG2. A failed check returns from the lambda only, but the test is still marked
    // as failed.
    auto checkPhase = [&](uint brp, uint seg1, uint seg2, uint sjw, uint rate) {
        const uint tq = 1 + seg1 + seg2;
        QCOMPARE(clock / (brp * tq), rate);
        const double sp = double(1 + seg1) / tq;
        QVERIFY2(sp >= 0.7 && sp <= 0.9, qPrintable(QString::number(sp)));
        QVERIFY(sjw >= 1 && sjw <= seg2);
    };
    // A data rate of 0 selects the classic CAN record and calls; anything else takes the CAN FD
    // ones, which have a second set of timing fields for the data phase.
    if (data == 0) {
        CAN_INIT_CONFIG c;
        std::memset(&c, 0, sizeof c);
        QCOMPARE(CAN_CalcBaudRate(h, &c, nominal), 0);
        if (!expected.isEmpty())
            QCOMPARE((QList<int>{int(c.NBT_BRP), c.NBT_SEG1, c.NBT_SEG2, c.NBT_SJW}), expected);
        checkPhase(c.NBT_BRP, c.NBT_SEG1, c.NBT_SEG2, c.NBT_SJW, nominal);
        QCOMPARE(CAN_InitChannel(h, 0, &c), 0);
        // The bit rate the channel reports has to match the requested one, so the simulator's
        // conversion from timing back to rate is tested against the calculation.
        QCOMPARE(channelState(BusKind::Can, handle, 0).bitrate, nominal);
    } else {
        CANFD_INIT_CONFIG c;
        std::memset(&c, 0, sizeof c);
        QCOMPARE(CANFD_CalcBaudRate(h, &c, nominal, data), 0);
        if (!expected.isEmpty())
            QCOMPARE((QList<int>{c.NBT_BRP, c.NBT_SEG1, c.NBT_SEG2, c.NBT_SJW, c.DBT_BRP, c.DBT_SEG1, c.DBT_SEG2,
                                 c.DBT_SJW}),
                     expected);
        QCOMPARE(c.ISOCRCEnable, uint8_t(1));
        QVERIFY(c.TDC > 0);
        checkPhase(c.NBT_BRP, c.NBT_SEG1, c.NBT_SEG2, c.NBT_SJW, nominal);
        checkPhase(c.DBT_BRP, c.DBT_SEG1, c.DBT_SEG2, c.DBT_SJW, data);
        QCOMPARE(CANFD_InitChannel(h, 0, &c), 0);
        QCOMPARE(channelState(BusKind::Can, handle, 0).bitrate, nominal);
        QCOMPARE(channelState(BusKind::Can, handle, 0).dataBitrate, data);
    }
    // An injected failure leaves the record as it was; a zero BRP is refused.
    failNext("CAN_CalcBaudRate", 1, PODLINK_ERR_PARAM);
    CAN_INIT_CONFIG zero;
    std::memset(&zero, 0, sizeof zero);
    // The injected failure applies to one call. The record stays all zero, which the next lines
    // rely on to have a BRP of 0.
    QCOMPARE(CAN_CalcBaudRate(h, &zero, 500000), PODLINK_ERR_PARAM);
    QCOMPARE(zero.NBT_BRP, 0u);
    QCOMPARE(CAN_InitChannel(h, 0, &zero), PODLINK_ERR_REFUSED);
    // The same zero record gives PODLINK_ERR_PARAM here and not PODLINK_ERR_REFUSED, so the
    // channel number is checked before the record.
    QCOMPARE(CAN_InitChannel(h, 7, &zero), PODLINK_ERR_PARAM);
}

// Follows the rules of flash memory: erased bytes read 0xFF, writing can clear bits but not set
// them, and only an erase brings the ones back. These calls return 1 for success and 0 for
// failure, unlike the CAN calls, where 0 is success.
void TestPodlink::userFlash()
{
    twoAdapters();
    const int h = int(kFd);
    uint8_t buf[16];
    QCOMPARE(DEV_ReadUserData(h, 0, buf, sizeof buf), 1);
    for (uint8_t b : buf)
        QCOMPARE(b, uint8_t(0xFF));
    const uint8_t abc[3] = {'a', 'b', 'c'};
    QCOMPARE(DEV_WriteUserData(h, 0x100, abc, 3), 1);
    QCOMPARE(DEV_ReadUserData(h, 0x100, buf, 3), 1);
    QCOMPARE(std::memcmp(buf, abc, 3), 0);
    // Programming clears bits only: 0x0F over 0xF0 reads 0x00.
    const uint8_t lo = 0x0F, hi = 0xF0;
    QCOMPARE(DEV_WriteUserData(h, 0x200, &lo, 1), 1);
    QCOMPARE(DEV_WriteUserData(h, 0x200, &hi, 1), 1);
    QCOMPARE(DEV_ReadUserData(h, 0x200, buf, 1), 1);
    QCOMPARE(buf[0], uint8_t(0x00));

    // Channel areas: LIN1 and LIN2 share an erase unit, LIN3 does not.
    const uint32_t areas[] = {0x080C0000u, 0x080D0000u, 0x080E0000u, 0x080A0000u};
    const uint8_t word[4] = {1, 2, 3, 4};
    // All four areas are written before the single erase, so the reads afterwards show exactly
    // which areas share the erased unit.
    for (uint32_t a : areas)
        QCOMPARE(DEV_WriteUserData(h, a, word, 4), 1);
    QCOMPARE(DEV_EraseUserData(h, 0x080D0000u), 1);
    // Four 0xFF bytes give the same word in any byte order, so the erased state can be compared as
    // one integer.
    uint32_t first;
    QCOMPARE(DEV_ReadUserData(h, 0x080C0000u, reinterpret_cast<uint8_t *>(&first), 4), 1);
    QCOMPARE(first, 0xFFFFFFFFu);
    QCOMPARE(DEV_ReadUserData(h, 0x080D0000u, reinterpret_cast<uint8_t *>(&first), 4), 1);
    QCOMPARE(first, 0xFFFFFFFFu);
    QCOMPARE(DEV_ReadUserData(h, 0x080E0000u, buf, 4), 1);
    QCOMPARE(std::memcmp(buf, word, 4), 0);
    QCOMPARE(DEV_ReadUserData(h, 0x080A0000u, buf, 4), 1);
    QCOMPARE(std::memcmp(buf, word, 4), 0);

    // Ranges outside both regions, and oversized transfers, fail.
    QCOMPARE(DEV_ReadUserData(h, PODLINK_USER_DATA_DEFAULT_SIZE - 8, buf, 16), 0);
    // Both reads start 8 bytes before the end of a region and ask for 16, so a range that begins
    // inside but runs past the end is refused as a whole.
    QCOMPARE(DEV_ReadUserData(h, PODLINK_USER_DATA_AREA_END - 8, buf, 16), 0);
    QCOMPARE(DEV_EraseUserData(h, 0x1000), 0);
    // One byte above the limit is refused and, two lines on, exactly the limit is accepted, so the
    // bound is inclusive. The vector also serves as the destination of that read and must be at
    // least that long.
    std::vector<uint8_t> big(PODLINK_USER_DATA_MAX_IO + 1, 0);
    QCOMPARE(DEV_WriteUserData(h, 0x080A0000u, big.data(), uint32_t(big.size())), 0);
    QCOMPARE(DEV_ReadUserData(h, 0x080A0000u, big.data(), PODLINK_USER_DATA_MAX_IO), 1);

    QCOMPARE(DEV_EraseDefaultUserData(h), 1);
    QCOMPARE(DEV_ReadUserData(h, 0x100, buf, 3), 1);
    // Offset 0x100 held 'a' from the write above, so 0xFF proves that the default area was erased.
    QCOMPARE(buf[0], uint8_t(0xFF));
}

// Blocks are stored under a number, and a read returns the block's length. An empty block and an
// erased one both read as 0, so the length alone does not tell whether a block exists.
void TestPodlink::paramStore()
{
    twoAdapters();
    const int h = int(kFd);
    // DEV_ReadParam is given no capacity, so the buffer has to hold the largest block there can
    // be.
    uint8_t buf[PODLINK_PARAM_BLOCK_MAX];
    QCOMPARE(DEV_ReadParam(h, 0x101, buf), PODLINK_ERR_STATE); // not opened yet
    QCOMPARE(DEV_OpenParamStore(h), 0);
    const uint8_t block[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    QCOMPARE(DEV_WriteParam(h, 0x101, block, 8), 0);
    QCOMPARE(DEV_ReadParam(h, 0x101, buf), 8);
    QCOMPARE(std::memcmp(buf, block, 8), 0);
    QCOMPARE(DEV_WriteParam(h, 0x102, nullptr, 0), 0);
    QCOMPARE(DEV_ReadParam(h, 0x102, buf), 0);
    std::vector<uint8_t> big(PODLINK_PARAM_BLOCK_MAX + 1, 0);
    QVERIFY(DEV_WriteParam(h, 0x103, big.data(), uint32_t(big.size())) < 0);
    QCOMPARE(DEV_EraseParam(h, 0x101), 0);
    QCOMPARE(DEV_ReadParam(h, 0x101, buf), 0);

    // A device without a parameter store opens normally over USB; it is the opening of the store
    // that fails.
    DeviceSetup noStore = desc(0x53000105, "PODLCANF");
    noStore.paramStore = false;
    QVERIFY(createDevice(noStore));
    QCOMPARE(DEV_OpenUsb(int(noStore.handle)), 1);
    QVERIFY(DEV_OpenParamStore(int(noStore.handle)) != 0);
}

void TestPodlink::ipConfigAndDigitalIo()
{
    DeviceSetup net = desc(kNet, "NODLCFLI");
    net.gateway = "gw";
    QVERIFY(createDevice(net));
    QVERIFY(createDevice(desc(kFd, "PODLCANF")));
    QCOMPARE(NET_ConnectDevice(int(kNet)), 1);
    QCOMPARE(DEV_OpenUsb(int(kFd)), 1);

    DEV_IP_CONFIG ip;
    std::memset(&ip, 0, sizeof ip);
    QCOMPARE(DEV_ReadIpConfig(int(kNet), &ip), 1);
    // The 13 bytes are three groups of four, starting with the adapter's address and the mask,
    // followed by the StaticIP flag. Comparing raw memory also pins the layout of the record, with
    // no padding between the fields.
    const uint8_t expected[13] = {192, 0, 2, 20, 255, 255, 255, 0, 192, 0, 2, 1, 1};
    QCOMPARE(std::memcmp(&ip, expected, 13), 0);
    ip.StaticIP = 0;
    ip.IPAddr[3] = 77;
    QCOMPARE(DEV_WriteIpConfig(int(kNet), &ip), 1);
    // 2 is no valid flag, so the write is refused. The read that follows must replace the 2 in the
    // local record with the stored 0, which shows that the refused write changed nothing on the
    // device.
    ip.StaticIP = 2;
    QCOMPARE(DEV_WriteIpConfig(int(kNet), &ip), 0);
    QCOMPARE(DEV_ReadIpConfig(int(kNet), &ip), 1);
    QCOMPARE(ip.StaticIP, uint8_t(0));
    QCOMPARE(ip.IPAddr[3], uint8_t(77));
    QCOMPARE(DEV_ReadIpConfig(int(kFd), &ip), 0); // USB adapters have no IP settings

    // 0xB is binary 1011, and a read returns the inputs masked by the requested pins: 0xB & 0x3 =
    // 0x3 and 0xB & 0x1 = 0x1.
    QVERIFY(setDigitalInputs(kFd, 0xB));
    QCOMPARE(DIO_ReadPins(int(kFd), 0xF), 0xB); // inputs read without DIO_Init
    QCOMPARE(DIO_Init(int(kFd), 0x3), 0);
    QCOMPARE(DIO_ReadPins(int(kFd), 0x3), 0x3);
    QCOMPARE(DIO_ReadPins(int(kFd), 0x1), 0x1);
    // 0x5 asks for pins 0 and 2, but DIO_Init enabled 0x3, that is pins 0 and 1. The call still
    // returns 0 and the pin that was not enabled is dropped, leaving 0x1.
    QCOMPARE(DIO_SetPins(int(kFd), 0x5), 0);
    QCOMPARE(digitalOutputs(kFd), 0x1u); // pin 2 was not enabled
    QCOMPARE(DIO_ResetPins(int(kFd), 0x1), 0);
    QCOMPARE(digitalOutputs(kFd), 0x0u);
    QVERIFY(DIO_ReadPins(0x12345679, 1) < 0);
}

// The lock belongs to a thread and counts its nesting: two locks need two unlocks before another
// thread gets the channel. The second thread stores its result only once its own lock call
// returns, so -1 in other means it has not got the lock yet.
void TestPodlink::channelLockNestsAndBlocksOthers()
{
    twoAdapters();
    const int h = int(kFd);
    QCOMPARE(DEV_LockChannel(h, 0), 1);
    QCOMPARE(DEV_LockChannel(h, 0), 1); // nests in the same thread
    std::atomic<int> other{-1};
    std::thread t([&] {
        QCOMPARE(DEV_UnlockChannel(h, 0), 0); // not this thread's lock
        other.store(DEV_LockChannel(h, 0));
        DEV_UnlockChannel(h, 0);
    });
    // These are real sleeps, independent of the virtual clock, as the other thread needs actual
    // time to run into the lock.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    QCOMPARE(other.load(), -1);
    QCOMPARE(DEV_UnlockChannel(h, 0), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The first unlock lowers the count from two to one, so the channel is still held and the
    // other thread keeps waiting.
    QCOMPARE(other.load(), -1);
    QCOMPARE(DEV_UnlockChannel(h, 0), 1);
    t.join();
    QCOMPARE(other.load(), 1);
    QCOMPARE(DEV_LockChannel(h, 1), 1); // other channels are independent
    QCOMPARE(DEV_UnlockChannel(h, 1), 1);
}

// With PODLINK_SCENARIO unset, start-up loads default.json. The expected USB list is read from
// that same file, so adapters may be added to it without touching this test, as long as the first
// two and the network one stay.
void TestPodlink::scenarioDefault()
{
    qunsetenv("PODLINK_SCENARIO");
    const QString path = QString::fromStdString(loadStartupScenario());
    QVERIFY(path.endsWith("default.json"));
    QVERIFY(lastScenarioError().empty());
    // The USB adapters of the file, in its order (the others are behind a
    // gateway).
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QList<uint32_t> usb;
    // Handles must be hexadecimal strings in this file: toString() of a JSON number is empty and
    // would turn the handle into 0, although the loader itself accepts numbers.
    for (const QJsonValue &v : QJsonDocument::fromJson(file.readAll()).object().value("devices").toArray())
        if (v.toObject().value("gateway").toString().isEmpty())
            usb << v.toObject().value("handle").toString().toUInt(nullptr, 16);
    int h[60];
    QCOMPARE(DEV_ScanUsb(h, PODLINK_MAX_SCAN_HANDLES), usb.size());
    for (int i = 0; i < usb.size(); ++i)
        QCOMPARE(uint32_t(h[i]), usb.at(i));
    QCOMPARE(uint32_t(h[0]), 0x53010203u);
    QCOMPARE(uint32_t(h[1]), 0x43010305u);
    QCOMPARE(modelName(0x53010203u), std::string("KQV0503"));
    QCOMPARE(modelName(0x43010305u), std::string("KQV0403"));
    QCOMPARE(DEV_OpenUsb(h[0]), 1);
    DEV_INFO info;
    QCOMPARE(DEV_GetDeviceInfo(h[0], &info, nullptr), 1);
    QCOMPARE(info.FirmwareVersion, 0x01080001u);
    QCOMPARE(channelState(BusKind::Can, 0x53010203u, 1).exists, true);
    QCOMPARE(channelState(BusKind::Lin, 0x53010203u, 1).exists, true);
    // The network scan overwrites h, so the USB handle in h[0] is no longer available after this
    // line.
    QCOMPARE(NET_ScanDevice("192.0.2.10", h, 3000, PODLINK_MAX_SCAN_HANDLES), 1);
    QCOMPARE(uint32_t(h[0]), 0x55000010u);
    QVERIFY(nodeNames().size() >= 3);
    QVERIFY(QFileInfo(QString::fromStdString(scenarioDirectory()) + "/models.json").isFile());
}

// Every peer of a scenario sits where the device dock can start a channel:
// on a channel of the port its device's model offers. The default scenario
// has nothing else to report; a device given channels beyond its model, and
// a node on one of them, load with a warning each (stderr and
// scenarioWarnings), and a reset forgets them.
void TestPodlink::scenarioReach()
{
    QVERIFY(loadScenarioFile("default"));
    QCOMPARE(scenarioWarnings(), std::vector<std::string>());
    // The multi-protocol adapter has the channels of its model, KQV0505.
    QCOMPARE(modelName(0x55020301u), std::string("KQV0505"));
    QVERIFY(channelState(BusKind::Can, 0x55020301u, 1).exists);
    QVERIFY(!channelState(BusKind::Can, 0x55020301u, 2).exists);
    QVERIFY(channelState(BusKind::Lin, 0x55020301u, 3).exists);
    QVERIFY(!channelState(BusKind::Lin, 0x55020301u, 4).exists);

    // Channels are zero-based in the file but one-based in the messages: channel 6 is reported as
    // LIN7 and channel 3 as CAN4. The sifNode on channel 1 is LIN2, within the four the model
    // offers, so it adds no warning. That makes two warnings for the device and two for nodes, the
    // device's first.
    const std::string json = R"({"devices":[{"handle":"0x55020301","product":"NODLCFLI","canChannels":4,"linChannels":8}],
        "nodes":[{"type":"kwpEcu","device":"0x55020301","channel":6},
                 {"type":"uartCanNode","device":"0x55020301","channel":3},
                 {"type":"sifNode","device":"0x55020301","channel":1}]})";
    std::string err;
    QVERIFY2(loadScenarioJson(json, &err, "wide.json"), err.c_str());
    QVERIFY(lastScenarioError().empty());
    const std::vector<std::string> w = scenarioWarnings();
    QCOMPARE(int(w.size()), 4);
    QVERIFY2(QString::fromStdString(w[0]).contains("claims 4 CAN-port channels, its model KQV0505 offers 2"), w[0].c_str());
    QVERIFY2(QString::fromStdString(w[1]).contains("claims 8 LIN-port channels, its model KQV0505 offers 4"), w[1].c_str());
    QVERIFY2(QString::fromStdString(w[2]).contains("sits on LIN7 of 0x55020301") && QString::fromStdString(w[2]).contains("LIN1-LIN4"),
             w[2].c_str());
    QVERIFY2(QString::fromStdString(w[3]).contains("sits on CAN4 of 0x55020301"), w[3].c_str());
    // The C form the device dock reads: one warning a line.
    char text[2048] = {};
    QVERIFY(podsim_scenario_warnings(text, int(sizeof text)) > 0);
    // Four parts also mean that there is no newline after the last warning, as split() would then
    // return a fifth, empty part.
    QCOMPARE(QString::fromLatin1(text).split('\n').size(), 4);
    reset();
    QVERIFY(scenarioWarnings().empty());
}

// The second column is a piece of text the error message must contain, mostly the path of the
// offending field, so that the user can find it in the file. Handles appear both as hexadecimal
// strings and as plain numbers, since both forms are accepted.
void TestPodlink::scenarioMalformed_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("problem");
    QTest::newRow("syntax") << "{\n  \"devices\": [ { \"handle\": 1,, } ]\n}" << "line 2";
    QTest::newRow("bad handle") << R"({"devices":[{"handle":"zz"}]})" << "devices[0].handle";
    QTest::newRow("misspelt field") << R"({"devices":[{"handle":"0x53000001","canChanels":2}]})"
                                    << "unknown field \"canChanels\"";
    QTest::newRow("reserved handle") << R"({"devices":[{"handle":"0xFFFFFF10"}]})" << "reserved";
    QTest::newRow("twice the same handle") << R"({"devices":[{"handle":5},{"handle":5}]})" << "devices[1]";
    QTest::newRow("node without device") << R"({"nodes":[{"type":"demoEcu","device":"0x12000001"}]})" << "nodes[0]";
    QTest::newRow("channel count") << R"({"devices":[{"handle":7,"canChannels":9}]})" << "devices[0].canChannels";
    QTest::newRow("not an object") << "[1, 2]" << "top level";
    QTest::newRow("number far out of range") << R"({"devices":[{"handle":7,"canChannels":1e300}]})"
                                             << "devices[0].canChannels";
    QTest::newRow("negative number out of range") << R"({"usbScanLatencyMs":-1e19})" << "usbScanLatencyMs";
    QTest::newRow("fraction") << R"({"devices":[{"handle":7,"linChannels":1.5}]})" << "devices[0].linChannels";
    QTest::newRow("unplug of an unknown device") << R"({"devices":[{"handle":7}],"unplugs":[{"device":8,"atMs":5}]})"
                                                 << "unplugs[0].device: no device 0x00000008";
    QTest::newRow("unplug without a time") << R"({"devices":[{"handle":7}],"unplugs":[{"device":7}]})"
                                           << "unplugs[0]: the field \"atMs\" is missing";
    QTest::newRow("replug out of range") << R"({"devices":[{"handle":7}],"unplugs":[{"device":7,"atMs":1,"replugAfterMs":-2}]})"
                                         << "unplugs[0].replugAfterMs";
}

// Each broken text must be refused with a message that names the file and the problem, and the
// default scenario must be loaded in its place.
void TestPodlink::scenarioMalformed()
{
    QFETCH(QString, json);
    QFETCH(QString, problem);
    std::string err;
    // Problems of the text itself are found without loading it; those of
    // the registry (taken handles, missing devices) only by a load.
    const bool registry =
        QString::fromLatin1(QTest::currentDataTag()).contains(QRegularExpression("reserved|twice|node without"));
    // The check returns true for the rows whose fault only shows on a load. Those rows are picked
    // by words in their names, so renaming a row or adding one with such a word changes what is
    // expected here. An unplug of an unknown device is not among them: the text alone reveals it.
    QCOMPARE(checkScenarioJson(json.toStdString()), registry);
    QVERIFY(!loadScenarioJson(json.toStdString(), &err, "broken.json"));
    const QString msg = QString::fromStdString(err);
    QVERIFY2(msg.contains("broken.json"), qPrintable(msg));
    QVERIFY2(msg.contains(problem), qPrintable(msg));
    QVERIFY(QString::fromStdString(lastScenarioError()).contains(problem));
    // The default scenario is used instead.
    const auto handles = deviceHandles();
    // 0x53010203 is the first adapter of default.json, so finding it shows that the fallback took
    // place.
    QVERIFY(std::find(handles.begin(), handles.end(), 0x53010203u) != handles.end());
}

// The scenario's unplugs happen at their times after the load, on the
// scenario's clock; the shipped scenario with them loads cleanly.
void TestPodlink::scenarioUnplugs()
{
    // The text switches to virtual time itself, so the test can step the clock straight away. Its
    // two handles have to equal kFd and kClassic, which the checks use.
    const std::string json = R"({"virtualClock": true,
        "devices": [{"handle": "0x53000101", "product": "PODLCANF"}, {"handle": "0x43000103", "product": "PODLCANB"}],
        "unplugs": [{"device": "0x53000101", "atMs": 1000, "replugAfterMs": 500, "comment": "back soon"},
                    {"device": "0x43000103", "atMs": 2000}]})";
    std::string err;
    QVERIFY2(loadScenarioJson(json, &err, "pulled.json"), err.c_str());
    QCOMPARE(DEV_OpenUsb(int(kFd)), 1);
    // The steps land on either side of each event: 999 ms is still before the unplug, 1000 ms is
    // the unplug, 1500 ms the return of the device and 2000 ms the unplug of the second one.
    advanceMs(999);
    QVERIFY(deviceOpen(kFd));
    advanceMs(1);
    QVERIFY(!devicePresent(kFd));
    advanceMs(500);
    QVERIFY(devicePresent(kFd));
    // Coming back does not restore the open state, so a program has to open the adapter again
    // after a replug.
    QVERIFY(!deviceOpen(kFd));
    QVERIFY(devicePresent(kClassic));
    advanceMs(500);
    QVERIFY(!devicePresent(kClassic));

    QVERIFY2(loadScenarioFile("unplug", &err), err.c_str());
    QVERIFY(scenarioWarnings().empty());
    QVERIFY(devicePresent(0x53010203));
}

// Goes through the forms PODLINK_SCENARIO can take: a path, a bare name from the scenarios folder,
// an unreadable path and things that are no regular files. The temporary folder is removed with
// its files when dir goes out of scope.
void TestPodlink::scenarioFromEnvironment()
{
    QTemporaryDir dir;
    const QString mine = dir.filePath("mine.json");
    {
        // The inner block closes the file at its end, which flushes the text to disk before the
        // loader opens it.
        QFile f(mine);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(R"({"devices":[{"handle":"0x21000001","product":"PODLCAN1","firmware":"1.6.9"}]})");
    }
    qputenv("PODLINK_SCENARIO", mine.toUtf8());
    QCOMPARE(QString::fromStdString(loadStartupScenario()), mine);
    QCOMPARE(deviceHandles(), std::vector<uint32_t>{0x21000001u});

    // A name in the scenarios folder: the model presets.
    qputenv("PODLINK_SCENARIO", "models");
    QVERIFY(QString::fromStdString(loadStartupScenario()).endsWith("/models.json"));
    QCOMPARE(modelName(0x4C00010Du), std::string("KQV0402"));
    QCOMPARE(modelName(0x56000115u), std::string("KQV0506"));
    QCOMPARE(modelName(0x56000121u), std::string("KQV0505"));
    QCOMPARE(modelName(0x3200011Bu), std::string("KQV0302"));
    // Pairs of handle and firmware word as models.json must supply them. The word packs the
    // version with the major number in the top byte, so 0x01060009 is 1.6.9 and sorts below
    // 0x01080000, which is 1.8.0.
    const uint32_t gates[][2] = {{0x53000201u, 0x01060008u}, {0x53000203u, 0x01060009u}, {0x53000205u, 0x01080000u},
                                 {0x53000207u, 0x01080001u}, {0x53000209u, 0x01080003u}, {0x5300020Bu, 0x01080004u}};
    for (const auto &g : gates) {
        QCOMPARE(DEV_OpenUsb(int(g[0])), 1);
        DEV_INFO info;
        QCOMPARE(DEV_GetDeviceInfo(int(g[0]), &info, nullptr), 1);
        QCOMPARE(info.FirmwareVersion, g[1]);
    }

    // A file that cannot be read: a message naming it, then the default.
    qputenv("PODLINK_SCENARIO", "/nonexistent/folder/x.json");
    QVERIFY(QString::fromStdString(loadStartupScenario()).endsWith("default.json"));
    QVERIFY(QString::fromStdString(lastScenarioError()).contains("/nonexistent/folder/x.json"));
    QVERIFY(!deviceHandles().empty());

    // A malformed file: the message names the file and the line.
    const QString bad = dir.filePath("bad.json");
    {
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("{\n\"devices\": [\n  {\"handle\": }\n]}\n");
    }
    std::string err;
    QVERIFY(!loadScenarioFile(bad.toStdString(), &err));
    QVERIFY(QString::fromStdString(err).contains(bad));
    QVERIFY(QString::fromStdString(err).contains("line 3"));

    // Files that are no scenario files are not read at all: a FIFO would
    // block start-up, /dev/zero would never end.
    const QString fifo = dir.filePath("fifo.json");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString &path : {fifo, QStringLiteral("/dev/zero")}) {
        qputenv("PODLINK_SCENARIO", path.toUtf8());
        QVERIFY(QString::fromStdString(loadStartupScenario()).endsWith("default.json"));
        const QString message = QString::fromStdString(lastScenarioError());
        QVERIFY2(message.contains(path) && message.contains("not a regular file"), qPrintable(message));
        QVERIFY(!deviceHandles().empty());
    }
    // The variable belongs to the whole process, so it is removed here to keep later tests from
    // starting with /dev/zero as their scenario.
    qunsetenv("PODLINK_SCENARIO");
}

// LIN-port protocols share the port channel, as UART-CAN and CAN share theirs: initialising one
// takes the channel from the other. Besides that, the test checks start times, parameter errors,
// the call log and injected failures.
void TestPodlink::otherProtocolsKeepSettings()
{
    twoAdapters();
    const int h = int(kFd);
    QCOMPARE(LIN_EX_Init(h, 0, 19200, 1), 0);
    SENT_CONFIG sent;
    std::memset(&sent, 0, sizeof sent);
    sent.TicksTime = 3;
    sent.NibbleNum = 6;
    // Time moves on between the two initialisations, so the start time read next can only match if
    // SENT set it and not the earlier LIN_EX_Init.
    advanceMs(7);
    QCOMPARE(SENT_InitChannel(h, 0, &sent), 0);
    QCOMPARE(SENT_ReadStartTime(h, 0), nowUs() / 1000);
    // The port channel's start time is the protocol's, for every LIN-port protocol.
    QCOMPARE(LIN_EX_ReadStartTime(h, 0), nowUs() / 1000);
    advanceMs(5);
    SIF_CONFIG sif;
    std::memset(&sif, 0, sizeof sif);
    QCOMPARE(SIF_InitChannel(h, 1, &sif), 0);
    QCOMPARE(LIN_EX_ReadStartTime(h, 1), nowUs() / 1000);
    QCOMPARE(SIF_ReadStartTime(h, 1), nowUs() / 1000);
    QVERIFY(!channelState(BusKind::Lin, kFd, 0).initialised); // SENT took the port channel over
    QCOMPARE(SENT_SetTickTime(h, 0, 3.0), 0);
    QCOMPARE(SENT_SetTickTime(h, 0, -1.0), PODLINK_ERR_PARAM);
    QCOMPARE(SENT_InitChannel(h, 2, &sent), PODLINK_ERR_PARAM); // KQV0503 has 2 SENT channels
    const auto log = callLog("SENT_InitChannel");
    // front() is the first SENT_InitChannel call, the accepted one, and sent has not been changed
    // since. The log thus holds the caller's record byte for byte.
    QCOMPARE(log.front().bytes.size(), sizeof sent);
    QCOMPARE(std::memcmp(log.front().bytes.data(), &sent, sizeof sent), 0);

    startFd(1);
    UCAN_CONFIG u;
    std::memset(&u, 0, sizeof u);
    u.BaudRate = 500000;
    QCOMPARE(UCAN_InitChannel(h, 1, &u), 0);
    QVERIFY(!channelState(BusKind::Can, kFd, 1).initialised); // UART-CAN took the CAN channel over
    // 255 is accepted although the device has no channel of that number, while 5 is refused as out
    // of range, so 255 is handled apart from the range check.
    QCOMPARE(UCAN_StopChannel(h, 255), 0);
    QCOMPARE(UCAN_StopChannel(h, 5), PODLINK_ERR_PARAM);
    QCOMPARE(KWP_InitChannel(h, 1, 10400, 1), 0);
    // The logged arguments leave out the device and the channel and start with the baud rate.
    QCOMPARE(QString::fromStdString(callLog("KWP_InitChannel").front().args), QString("10400, 1"));
    QCOMPARE(ELINS_InitChannel(h, 0, 100000, 1, 1, 1), 0);
    QCOMPARE(ELINS_SetTimeout(h, 0, 1000), 0);
    QVERIFY(ELINS_ReadStartTime(h, 0) > 0);
    // The injected -9 comes back unchanged and for one call only; the same arguments succeed right
    // after it.
    failNext("MELIBU_InitChannelEx", 1, -9);
    QCOMPARE(MELIBU_InitChannelEx(h, 0, 100000, 1, 1), -9);
    QCOMPARE(MELIBU_InitChannelEx(h, 0, 100000, 1, 1), 0);
}

FERRO_TEST_MAIN(TestPodlink)
