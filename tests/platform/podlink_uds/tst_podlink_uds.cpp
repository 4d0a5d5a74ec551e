// The adapter library's diagnostic transport (CAN_UDS_Config, _Request,
// _Response) against the simulated UDS ECU: ISO-TP framing on the bus, the
// ECU's services and memory image, and the fault hooks. Runs on the virtual
// clock, so time-outs of seconds take microseconds.
#include "podlink.h"
#include "podlink_sim.h"
#include "podlink_sim_uds.h"
#include "simudsecu.h"
#include "testenv.h"

#include <QApplication>
#include <QtTest>

#include <cstring>
#include <vector>

using namespace podsim;

namespace {

const uint32_t kFd = SimUdsEcu::Handle; // CAN FD adapter: CAN1 (tester) wired to CAN2 (ECU and observer)
const uint32_t kClassic = 0x43000103; // classic CAN adapter
const char *const kEcu = "ecu";

using Bytes = std::vector<uint8_t>;

Bytes hex(const char *text)
{
    Bytes out;
    for (const QString &p : QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        out.push_back(uint8_t(p.toUInt(nullptr, 16)));
    return out;
}

QString hexText(const Bytes &b)
{
    QStringList parts;
    for (uint8_t v : b)
        parts << QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper();
    return parts.join(QLatin1Char(' '));
}

QString frameText(const CANFD_MSG &m)
{
    return hexText(Bytes(m.Data, m.Data + m.DLC));
}

CAN_UDS_ADDR addr(uint8_t flag = 0, uint8_t maxDlc = 8, uint32_t req = 0x700, uint32_t res = 0x701)
{
    CAN_UDS_ADDR a;
    std::memset(&a, 0, sizeof a);
    a.ReqID = req;
    a.ResID = res;
    a.Flag = flag;
    a.MaxDLC = maxDlc;
    return a;
}

// Request and response; rc gets the response's result.
Bytes exchange(const CAN_UDS_ADDR &a, const Bytes &req, int *rc = nullptr, int timeoutMs = 1000, int capacity = 4096)
{
    const int sent = CAN_UDS_Request(int(kFd), 0, &a, req.data(), int(req.size()));
    if (sent != 0) {
        if (rc)
            *rc = sent;
        return {};
    }
    Bytes buf(4096, 0);
    const int n = capacity == 4096 ? CAN_UDS_Response(int(kFd), 0, &a, buf.data(), timeoutMs)
                                   : CAN_UDS_ResponseEx(int(kFd), 0, &a, buf.data(), capacity, timeoutMs);
    if (rc)
        *rc = n;
    buf.resize(size_t(n > 0 ? n : 0));
    return buf;
}

// The next answer without a new request.
Bytes next(const CAN_UDS_ADDR &a, int *rc, int timeoutMs = 1000)
{
    Bytes buf(4096, 0);
    const int n = CAN_UDS_Response(int(kFd), 0, &a, buf.data(), timeoutMs);
    *rc = n;
    buf.resize(size_t(n > 0 ? n : 0));
    return buf;
}

std::vector<CANFD_MSG> observed()
{
    std::vector<CANFD_MSG> out(8000);
    const int n = CANFD_GetMsg(int(kFd), 1, out.data(), int(out.size()));
    out.resize(size_t(n < 0 ? 0 : n));
    return out;
}

void unlock(const CAN_UDS_ADDR &a, uint8_t session, uint8_t level = 1)
{
    int rc = 0;
    QCOMPARE(hexText(exchange(a, {0x10, session}, &rc)).left(5), QStringLiteral("50 %1").arg(session, 2, 16, QLatin1Char('0')));
    const Bytes seed = exchange(a, {0x27, level}, &rc);
    QVERIFY(seed.size() == 6 && seed[0] == 0x67);
    Bytes key(4);
    udsKeyFromSeed(seed.data() + 2, 4, level, key.data());
    Bytes send = {0x27, uint8_t(level + 1)};
    send.insert(send.end(), key.begin(), key.end());
    QCOMPARE(hexText(exchange(a, send, &rc)), hexText({0x67, uint8_t(level + 1)}));
}

uint32_t crc32(const Bytes &d)
{
    uint32_t c = 0xFFFFFFFFu;
    for (uint8_t b : d) {
        c ^= b;
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

} // namespace

class TestPodlinkUds : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanupTestCase() { reset(); }

    void framesOnTheBus_data();
    void framesOnTheBus();
    void multiFrameRequestFollowsFlowControl();
    void adapterSettingsWinOverTheEcus();
    void services_data();
    void services();
    void securityAccessLocksOut();
    void downloadProgramsTheImage();
    void faults_data();
    void faults();
    void pendingAnswersComeBeforeTheFinalOne();
    void responseRoomIsNeverExceeded();
    void callErrors();
    void extendedAddressingAnd29BitIds();
    void realClockExchange();
};

void TestPodlinkUds::init()
{
    QVERIFY(SimUdsEcu::setUp(true, true));
    DeviceSetup classic;
    classic.handle = kClassic;
    classic.product = "PODLCANB";
    QVERIFY(createDevice(classic));
    QCOMPARE(DEV_OpenUsb(int(kClassic)), 1);
}

void TestPodlinkUds::framesOnTheBus_data()
{
    QTest::addColumn<int>("flag");
    QTest::addColumn<int>("maxDlc");
    QTest::addColumn<QString>("request");
    QTest::addColumn<QStringList>("frames"); // data of every frame seen on CAN2, in order (tester and ECU)

    // The VIN answer is 20 bytes: first frame and two consecutive frames.
    QTest::newRow("classic, padded") << 0x00 << 8 << "22 F1 90"
        << QStringList{"03 22 F1 90 CC CC CC CC", "10 14 62 F1 90 46 52 5A", "30 00 00 CC CC CC CC CC",
                       "21 44 45 4D 4F 30 31 32", "22 33 34 35 36 37 38 39"};
    QTest::newRow("classic, adaptive") << 0x80 << 8 << "22 F1 90"
        << QStringList{"03 22 F1 90", "10 14 62 F1 90 46 52 5A", "30 00 00", "21 44 45 4D 4F 30 31 32",
                       "22 33 34 35 36 37 38 39"};
    // CAN FD, 64-byte frames: escape single frames, answers mirror the request's frame length.
    QTest::newRow("fd 64 padded") << 0x06 << 64 << "22 F1 90"
        << QStringList{QStringLiteral("00 03 22 F1 90") + QStringLiteral(" CC").repeated(59),
                       QStringLiteral("00 14 62 F1 90 46 52 5A 44 45 4D 4F 30 31 32 33 34 35 36 37 38 39")
                           + QStringLiteral(" AA").repeated(42)};
    QTest::newRow("fd adaptive") << 0x82 << 8 << "22 F1 90"
        << QStringList{"03 22 F1 90",
                       "10 14 62 F1 90 46 52 5A", "30 00 00", "21 44 45 4D 4F 30 31 32", "22 33 34 35 36 37 38 39"};
}

void TestPodlinkUds::framesOnTheBus()
{
    QFETCH(int, flag);
    QFETCH(int, maxDlc);
    QFETCH(QString, request);
    QFETCH(QStringList, frames);

    int rc = 0;
    const Bytes resp = exchange(addr(uint8_t(flag), uint8_t(maxDlc)), hex(request.toLatin1().constData()), &rc);
    QCOMPARE(rc, 20);
    QCOMPARE(hexText(resp), QStringLiteral("62 F1 90 46 52 5A 44 45 4D 4F 30 31 32 33 34 35 36 37 38 39"));
    advanceMs(10);
    QStringList seen;
    for (const CANFD_MSG &m : observed())
        seen << frameText(m);
    QCOMPARE(seen, frames);
    const std::vector<CallRecord> calls = callLog("CAN_UDS_Response");
    QCOMPARE(calls.size(), size_t(1));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(calls[0].bytes.data()), int(calls[0].bytes.size())).toHex(' ').toUpper(),
             QByteArray("62 F1 90 46 52 5A 44 45 4D 4F 30 31 32 33 34 35 36 37 38 39"));
}

void TestPodlinkUds::multiFrameRequestFollowsFlowControl()
{
    // The ECU asks for blocks of 2 frames 5 ms apart.
    UdsEcuConfig cfg;
    QVERIFY(udsEcuConfig(kEcu, &cfg));
    cfg.blockSize = 2;
    cfg.stMin = 5;
    QVERIFY(setUdsEcuConfig(kEcu, cfg));
    const CAN_UDS_ADDR a = addr();
    int rc = 0;

    // 25 bytes: first frame and three consecutive frames.
    Bytes read = {0x22};
    for (int i = 0; i < 12; ++i) {
        read.push_back(0xF1);
        read.push_back(0x86);
    }
    QCOMPARE(exchange(a, read, &rc).size(), size_t(37));
    advanceMs(10);
    std::vector<CANFD_MSG> f = observed();
    QStringList starts;
    for (const CANFD_MSG &m : f)
        starts << frameText(m).left(8);
    // FF, FC(2, 5), CF1, CF2, FC, CF3, then the 37-byte answer
    QCOMPARE(starts.mid(0, 6), (QStringList{"10 19 22", "30 02 05", "21 86 F1", "22 F1 86", "30 02 05", "23 86 F1"}));
    auto at = [](const CANFD_MSG &m) { return (int64_t(m.TimeStampHigh) << 32) | m.TimeStamp; };
    QVERIFY(at(f[3]) - at(f[2]) >= 5000); // STmin between the consecutive frames of a block

    unlock(a, 3);
    Bytes write = {0x2E, 0xF1, 0x90};
    for (int i = 0; i < 17; ++i)
        write.push_back(uint8_t('A' + i));
    QCOMPARE(hexText(exchange(a, write, &rc)), QStringLiteral("6E F1 90"));
    const Bytes vin = exchange(a, {0x22, 0xF1, 0x90}, &rc);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(vin.data()) + 3, 17), QByteArray("ABCDEFGHIJKLMNOPQ"));
}

void TestPodlinkUds::adapterSettingsWinOverTheEcus()
{
    // Block size 1 and STmin 20 of the adapter's own settings: every
    // consecutive frame waits for its flow control, and the adapter asks the
    // ECU for the same when it receives.
    CAN_UDS_CONFIG c;
    std::memset(&c, 0, sizeof c);
    c.STmin = 20;
    c.BlockSize = 1;
    c.FillByte = 0x55;
    QCOMPARE(CAN_UDS_Config(int(kFd), 0, &c), 0);
    int rc = 0;
    const Bytes resp = exchange(addr(), {0x22, 0xF1, 0x90}, &rc);
    QCOMPARE(rc, 20);
    advanceMs(10);
    const std::vector<CANFD_MSG> f = observed();
    QStringList seen;
    for (const CANFD_MSG &m : f)
        seen << frameText(m);
    QCOMPARE(seen, (QStringList{"03 22 F1 90 55 55 55 55", "10 14 62 F1 90 46 52 5A", "30 01 14 55 55 55 55 55",
                                "21 44 45 4D 4F 30 31 32", "30 01 14 55 55 55 55 55", "22 33 34 35 36 37 38 39"}));
}

void TestPodlinkUds::services_data()
{
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<QStringList>("answers"); // "" = no answer (the response call reports -101)

    QTest::newRow("sessions") << QStringList{"10 03", "22 F1 86", "10 02", "10 01", "10 04"}
                              << QStringList{"50 03 00 32 01 F4", "62 F1 86 03", "50 02 00 32 01 F4",
                                             "50 01 00 32 01 F4", "7F 10 12"};
    QTest::newRow("suppress bit") << QStringList{"10 83", "3E 80", "3E 00", "11 81", "22 F1 86"}
                                  << QStringList{"", "", "7E 00", "", "62 F1 86 01"};
    QTest::newRow("unknown and wrong length") << QStringList{"AA 01", "22 F1", "22 12 34", "3E 00 00", "10"}
                                              << QStringList{"7F AA 11", "7F 22 13", "7F 22 31", "7F 3E 13", "7F 10 13"};
    QTest::newRow("security needs a session") << QStringList{"27 01", "27 02 00 00 00 00"}
                                              << QStringList{"7F 27 7F", "7F 27 7F"};
    QTest::newRow("key without seed") << QStringList{"10 03", "27 02 01 02 03 04"}
                                      << QStringList{"50 03 00 32 01 F4", "7F 27 24"};
    QTest::newRow("write needs security") << QStringList{"2E 01 00 01 02 03 04 05 06 07 08", "10 03",
                                                         "2E 01 00 01 02 03 04 05 06 07 08"}
                                          << QStringList{"7F 2E 22", "50 03 00 32 01 F4", "7F 2E 33"};
    QTest::newRow("download needs programming") << QStringList{"34 00 44 00 00 00 00 00 00 01 00", "36 01 00", "37"}
                                                 << QStringList{"7F 34 22", "7F 36 24", "7F 37 24"};
    QTest::newRow("dtc and control") << QStringList{"19 02 FF", "19 01 08", "14 FF FF FF", "19 02 FF", "28 03 01",
                                                    "85 02"}
                                     << QStringList{"59 02 FF 01 23 45 09 C0 73 00 08", "59 01 FF 01 00 02", "54",
                                                    "59 02 FF", "68 03", "C5 02"};
    QTest::newRow("several identifiers") << QStringList{"22 F1 89 F1 86"}
                                         << QStringList{"62 F1 89 31 2E 30 2E 30 F1 86 01"};
}

void TestPodlinkUds::services()
{
    QFETCH(QStringList, requests);
    QFETCH(QStringList, answers);
    const CAN_UDS_ADDR a = addr();
    for (int i = 0; i < requests.size(); ++i) {
        int rc = 0;
        const Bytes r = exchange(a, hex(requests[i].toLatin1().constData()), &rc, 200);
        if (answers[i].isEmpty())
            QCOMPARE(rc, PODLINK_UDS_NO_RESPONSE);
        QCOMPARE(hexText(r), answers[i]);
    }
}

void TestPodlinkUds::securityAccessLocksOut()
{
    const CAN_UDS_ADDR a = addr();
    unlock(a, 3, 3);
    UdsEcuState st;
    QVERIFY(udsEcuState(kEcu, &st));
    QCOMPARE(st.unlockedLevel, 3);
    int rc = 0;
    // Unlocked: the seed reads as zeros; a session change locks again.
    QCOMPARE(hexText(exchange(a, {0x27, 0x03}, &rc)), QStringLiteral("67 03 00 00 00 00"));
    exchange(a, {0x10, 0x02}, &rc);
    QVERIFY(udsEcuState(kEcu, &st));
    QCOMPARE(st.unlockedLevel, 0);

    for (int attempt = 1; attempt <= 3; ++attempt) {
        const Bytes seed = exchange(a, {0x27, 0x01}, &rc);
        QCOMPARE(seed.size(), size_t(6));
        QVERIFY(seed[2] || seed[3] || seed[4] || seed[5]);
        const Bytes answer = exchange(a, {0x27, 0x02, 0xDE, 0xAD, 0xBE, 0xEF}, &rc);
        QCOMPARE(hexText(answer), attempt < 3 ? QStringLiteral("7F 27 35") : QStringLiteral("7F 27 36"));
    }
    QCOMPARE(hexText(exchange(a, {0x27, 0x01}, &rc)), QStringLiteral("7F 27 37"));
    advanceMs(10001);
    QCOMPARE(exchange(a, {0x27, 0x01}, &rc).size(), size_t(6));
}

void TestPodlinkUds::downloadProgramsTheImage()
{
    const CAN_UDS_ADDR a = addr(0x06, 64); // CAN FD, 64-byte frames
    unlock(a, 2, 0x11);
    int rc = 0;
    // Erase takes 300 ms: a pending answer comes first.
    QCOMPARE(hexText(exchange(a, hex("31 01 FF 00 44 00 01 00 00 00 00 10 00"), &rc)), QStringLiteral("7F 31 78"));
    QCOMPARE(hexText(next(a, &rc, 1000)), QStringLiteral("71 01 FF 00 00"));

    Bytes image(3000);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = uint8_t(i * 7 + 3);
    QCOMPARE(hexText(exchange(a, hex("34 00 44 00 01 00 00 00 00 0B B8"), &rc)), QStringLiteral("74 20 04 02"));
    uint8_t counter = 1;
    for (size_t off = 0; off < image.size(); off += 1024, ++counter) {
        Bytes block = {0x36, counter};
        block.insert(block.end(), image.begin() + long(off), image.begin() + long(std::min(image.size(), off + 1024)));
        QCOMPARE(hexText(exchange(a, block, &rc)), hexText({0x76, counter}));
    }
    // A repeated block is answered but not written twice; a skipped counter is refused.
    QCOMPARE(hexText(exchange(a, {0x36, 3, 0x00}, &rc)), QStringLiteral("76 03"));
    QCOMPARE(hexText(exchange(a, {0x36, 9, 0x00}, &rc)), QStringLiteral("7F 36 73"));
    QCOMPARE(hexText(exchange(a, {0x37}, &rc)), QStringLiteral("77"));
    QCOMPARE(udsEcuReadMemory(kEcu, 0x00010000, uint32_t(image.size())), image);
    QCOMPARE(udsEcuReadMemory(kEcu, 0x00010000 + uint32_t(image.size()), 4), hex("FF FF FF FF"));

    const uint32_t crc = crc32(image);
    Bytes check = {0x31, 0x01, 0x02, 0x02, uint8_t(crc >> 24), uint8_t(crc >> 16), uint8_t(crc >> 8), uint8_t(crc)};
    QCOMPARE(hexText(exchange(a, check, &rc)), QStringLiteral("71 01 02 02 00"));
    check[7] ^= 1;
    QCOMPARE(hexText(exchange(a, check, &rc)), QStringLiteral("71 01 02 02 01"));
    QCOMPARE(hexText(exchange(a, {0x11, 0x01}, &rc)), QStringLiteral("51 01"));
    UdsEcuState st;
    QVERIFY(udsEcuState(kEcu, &st));
    QCOMPARE(st.session, 1);
    QCOMPARE(st.resets, 1);
    QCOMPARE(udsEcuReadMemory(kEcu, 0x00010000, 16), Bytes(image.begin(), image.begin() + 16));
}

void TestPodlinkUds::faults_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("request");
    QTest::addColumn<int>("result");

    QTest::newRow("silent") << "silent" << "22 F1 90" << PODLINK_UDS_NO_RESPONSE;
    QTest::newRow("wrong sequence number") << "wrongSn" << "22 F1 90" << PODLINK_UDS_WRONG_SN;
    QTest::newRow("dropped frame") << "drop" << "22 F1 A0" << PODLINK_UDS_WRONG_SN;
    QTest::newRow("stalled answer") << "stall" << "22 F1 A0" << PODLINK_UDS_TIMEOUT_CR;
    QTest::newRow("no flow control") << "noFc" << "2E F1 90 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11"
                                     << PODLINK_UDS_TIMEOUT_BS;
    QTest::newRow("overflow flow control") << "overflow" << "2E F1 90 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11"
                                           << PODLINK_UDS_WRONG_FS;
    QTest::newRow("endless wait") << "wait" << "2E F1 90 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11"
                                  << PODLINK_UDS_WRONG_FS;
    QTest::newRow("forced negative") << "nrc" << "22 F1 90" << 3;
    QTest::newRow("other service") << "other" << "22 F1 90" << 20;
}

void TestPodlinkUds::faults()
{
    QFETCH(QString, fault);
    QFETCH(QString, request);
    QFETCH(int, result);
    UdsEcuFaults f;
    f.silent = fault == "silent";
    f.wrongSnAtFrame = fault == "wrongSn" ? 2 : 0;
    f.dropFrameAt = fault == "drop" ? 3 : 0;
    f.stallAtFrame = fault == "stall" ? 4 : 0;
    f.noFlowControl = fault == "noFc";
    f.flowStatus = fault == "overflow" ? 2 : fault == "wait" ? 1 : 0;
    f.forceNrc = fault == "nrc" ? 0x22 : 0;
    f.answerOtherSid = fault == "other";
    QVERIFY(setUdsEcuFaults(kEcu, f));

    const int64_t t0 = nowUs();
    int rc = 0;
    const Bytes r = exchange(addr(), hex(request.toLatin1().constData()), &rc, 3000);
    QCOMPARE(rc, result);
    if (fault == "nrc")
        QCOMPARE(hexText(r), QStringLiteral("7F 22 22"));
    if (fault == "other")
        QCOMPARE(int(r[0]), 0x63); // 0x23 + 0x40
    if (fault == "silent")
        QCOMPARE(nowUs() - t0, int64_t(3000000)); // waited the whole time-out on the virtual clock
    if (fault == "wait")
        QVERIFY(nowUs() - t0 >= 10 * 500000); // ten "wait" answers half a second apart
    // The fault gone, the next exchange works again.
    QVERIFY(setUdsEcuFaults(kEcu, UdsEcuFaults()));
    advanceMs(1100);
    QCOMPARE(exchange(addr(), {0x22, 0xF1, 0x90}, &rc).size(), size_t(20));
}

void TestPodlinkUds::pendingAnswersComeBeforeTheFinalOne()
{
    UdsEcuFaults f;
    f.pendingCount = 2;
    f.pendingIntervalMs = 400;
    f.pendingSid = 0x22;
    QVERIFY(setUdsEcuFaults(kEcu, f));
    const CAN_UDS_ADDR a = addr();
    int rc = 0;
    QCOMPARE(hexText(exchange(a, {0x3E, 0x00}, &rc)), QStringLiteral("7E 00"));
    const int64_t t0 = nowUs();
    QCOMPARE(hexText(exchange(a, {0x22, 0xF1, 0x86}, &rc)), QStringLiteral("7F 22 78"));
    QCOMPARE(hexText(next(a, &rc)), QStringLiteral("7F 22 78"));
    QCOMPARE(hexText(next(a, &rc)), QStringLiteral("62 F1 86 01"));
    QVERIFY(nowUs() - t0 >= 800000);
    // An injected -101 comes back as the call's result.
    failNext("CAN_UDS_Response", 1, PODLINK_UDS_NO_RESPONSE);
    QCOMPARE(CAN_UDS_Response(int(kFd), 0, &a, std::vector<uint8_t>(4096).data(), 100), PODLINK_UDS_NO_RESPONSE);
}

void TestPodlinkUds::responseRoomIsNeverExceeded()
{
    const CAN_UDS_ADDR a = addr();
    int rc = 0;
    // Guard bytes after the room stay untouched; the adapter refuses the
    // long answer with an overflow flow control.
    std::vector<uint8_t> buf(64, 0xEE);
    QCOMPARE(CAN_UDS_Request(int(kFd), 0, &a, hex("22 F1 A0").data(), 3), 0);
    QCOMPARE(CAN_UDS_ResponseEx(int(kFd), 0, &a, buf.data(), 32, 1000), PODLINK_UDS_BUFFER_OVERFLOW);
    for (size_t i = 32; i < buf.size(); ++i)
        QCOMPARE(int(buf[i]), 0xEE);
    advanceMs(5);
    const std::vector<CANFD_MSG> f = observed();
    QCOMPARE(frameText(f.back()).left(2), QStringLiteral("32"));
    // A single-frame answer longer than the room: refused as well.
    QCOMPARE(CAN_UDS_Request(int(kFd), 0, &a, hex("22 F1 89").data(), 3), 0);
    QCOMPARE(CAN_UDS_ResponseEx(int(kFd), 0, &a, buf.data(), 4, 1000), PODLINK_UDS_BUFFER_OVERFLOW);
    (void)rc;
}

void TestPodlinkUds::callErrors()
{
    const CAN_UDS_ADDR a = addr();
    const Bytes req = {0x3E, 0x00};
    std::vector<uint8_t> buf(4096);
    QCOMPARE(CAN_UDS_Request(0x12345678, 0, &a, req.data(), 2), PODLINK_UDS_USB_ERROR);
    QCOMPARE(CAN_UDS_Request(int(kFd), 7, &a, req.data(), 2), PODLINK_UDS_WRONG_PDU);
    QCOMPARE(CAN_UDS_Request(int(kFd), 0, &a, req.data(), 0), PODLINK_UDS_WRONG_PDU);
    QCOMPARE(CAN_UDS_Request(int(kFd), 0, nullptr, req.data(), 2), PODLINK_UDS_WRONG_PDU);
    QCOMPARE(CAN_UDS_Request(int(kFd), 0, &a, buf.data(), 4096), PODLINK_UDS_WRONG_PDU);
    QCOMPARE(CAN_UDS_Response(int(kFd), 0, &a, nullptr, 10), PODLINK_UDS_WRONG_PDU);
    QCOMPARE(CAN_UDS_Config(int(kFd), 0, nullptr), PODLINK_UDS_WRONG_PDU);
    // A classic adapter cannot send CAN FD frames; an uninitialised channel sends nothing.
    CAN_INIT_CONFIG c;
    std::memset(&c, 0, sizeof c);
    QCOMPARE(CAN_CalcBaudRate(int(kClassic), &c, 500000), 0);
    QCOMPARE(CAN_InitChannel(int(kClassic), 0, &c), 0);
    const CAN_UDS_ADDR fd = addr(0x02, 64);
    QCOMPARE(CAN_UDS_Request(int(kClassic), 0, &fd, req.data(), 2), PODLINK_UDS_CAN_TX_ERROR);
    QCOMPARE(CAN_UDS_Request(int(kClassic), 1, &a, req.data(), 2), PODLINK_UDS_CAN_TX_ERROR);
    // A classic channel with no ECU: nothing comes back.
    QCOMPARE(CAN_UDS_Request(int(kClassic), 0, &a, req.data(), 2), 0);
    QCOMPARE(CAN_UDS_Response(int(kClassic), 0, &a, buf.data(), 50), PODLINK_UDS_NO_RESPONSE);
    failNext("CAN_UDS_Request", 1, PODLINK_UDS_CAN_TX_ERROR, kFd, 0);
    QCOMPARE(CAN_UDS_Request(int(kFd), 0, &a, req.data(), 2), PODLINK_UDS_CAN_TX_ERROR);
    QCOMPARE(callCount("CAN_UDS_Request"), 9);
}

void TestPodlinkUds::extendedAddressingAnd29BitIds()
{
    UdsEcuConfig cfg;
    QVERIFY(udsEcuConfig(kEcu, &cfg));
    cfg.extendedIds = true;
    cfg.physicalId = 0x18DA10F1;
    cfg.functionalId = 0x18DB33F1;
    cfg.responseId = 0x18DAF110;
    cfg.addressExtension = 0xF1;
    QVERIFY(setUdsEcuConfig(kEcu, cfg));
    CAN_UDS_ADDR a = addr(0x01, 8, 0x18DA10F1, 0x18DAF110);
    a.AddrFormats = 1;
    a.AddrExt = 0x10;
    int rc = 0;
    QCOMPARE(exchange(a, {0x22, 0xF1, 0x90}, &rc).size(), size_t(20));
    advanceMs(10);
    const std::vector<CANFD_MSG> f = observed();
    QCOMPARE(f[0].ID, 0x98DA10F1u);
    QCOMPARE(frameText(f[0]), QStringLiteral("10 03 22 F1 90 CC CC CC"));
    QCOMPARE(f[1].ID, 0x98DAF110u);
    QCOMPARE(frameText(f[1]).left(11), QStringLiteral("F1 10 14 62"));
    // Functional request: one single frame to the functional identifier.
    CAN_UDS_ADDR fa = a;
    fa.ReqID = 0x18DB33F1;
    QCOMPARE(hexText(exchange(fa, {0x3E, 0x00}, &rc)), QStringLiteral("7E 00"));
}

void TestPodlinkUds::realClockExchange()
{
    // The program runs on the real clock: the wait blocks on the engine's
    // condition until the ECU's events (on the library's scheduler thread)
    // have answered.
    useVirtualClock(false);
    int rc = 0;
    QCOMPARE(exchange(addr(0x06, 64), {0x22, 0xF1, 0xA0}, &rc, 2000).size(), size_t(203));
    QCOMPARE(exchange(addr(), {0x22, 0xF1, 0xA0}, &rc, 2000).size(), size_t(203));
    QCOMPARE(exchange(addr(), {0x31, 0x01, 0x12, 0x34}, &rc, 2000), hex("7F 31 31"));
}

FERRO_TEST_MAIN(TestPodlinkUds)
#include "tst_podlink_uds.moc"
