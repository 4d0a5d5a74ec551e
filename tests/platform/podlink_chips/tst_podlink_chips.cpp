// The simulator's LIN transport slave (the framework of the LIN UDS slave and
// every chip node), the chip nodes on the chip bench, the supply, the
// bit-rate switch, LIN_EX_InitEx, breaks of LIN_EX_MasterTransfer and the
// bus log, on the virtual clock.
#include "lintp.h"
#include "podlink.h"
#include "podlink_flin.h"
#include "podlink_sim.h"
#include "podlink_sim_chips.h"
#include "testenv.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace podsim;
using podsim::detail::LinTpSlave;

namespace {

const uint32_t kBench = 0x56020303;
const int h = int(kBench);

std::vector<uint8_t> frame(std::initializer_list<int> bytes)
{
    std::vector<uint8_t> f(8, 0xFF);
    size_t i = 0;
    for (int b : bytes)
        f[i++] = uint8_t(b);
    return f;
}

QString hexOf(const std::vector<uint8_t> &v)
{
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(v.data()), int(v.size())).toHex(' ').toUpper());
}

QString hexOf(const uint8_t *p, int n)
{
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(p), n).toHex(' ').toUpper());
}

LIN_UDS_ADDR addr(uint8_t nad, uint8_t stmin = 1)
{
    LIN_UDS_ADDR a{};
    a.ReqAddr = 0x3C;
    a.RespAddr = 0x3D;
    a.NAD = nad;
    a.STmin = stmin;
    return a;
}

int request(int ch, uint8_t nad, const std::vector<uint8_t> &pdu)
{
    LIN_UDS_ADDR a = addr(nad);
    return LIN_UDS_Request(h, uint8_t(ch), &a, pdu.data(), int(pdu.size()));
}

// The answer as hex text, "" for none, "ERR n" for an error.
QString answer(int ch, uint8_t nad, int timeoutMs = 100)
{
    LIN_UDS_ADDR a = addr(nad);
    std::vector<uint8_t> buf(PODLINK_LINUDS_RESPONSE_MAX);
    const int r = LIN_UDS_Response(h, uint8_t(ch), &a, buf.data(), timeoutMs);
    if (r == PODLINK_LINUDS_TIMEOUT)
        return QString();
    if (r < 0)
        return QStringLiteral("ERR %1").arg(r);
    return hexOf(buf.data(), r);
}

QString exchange(int ch, uint8_t nad, const std::vector<uint8_t> &pdu, int timeoutMs = 100)
{
    if (request(ch, nad, pdu) != 0)
        return QStringLiteral("not sent");
    return answer(ch, nad, timeoutMs);
}

void powerCycle(int ch)
{
    QCOMPARE(LIN_EX_SetVbatOut(h, uint8_t(ch), 0), 0);
    advanceMs(300);
    QCOMPARE(LIN_EX_SetVbatOut(h, uint8_t(ch), 1), 0);
    advanceMs(20);
}

uint32_t crc32(const uint8_t *d, size_t n, uint32_t reg = 0xFFFFFFFFu)
{
    for (size_t i = 0; i < n; ++i) {
        reg ^= d[i];
        for (int k = 0; k < 8; ++k)
            reg = (reg & 1) ? (reg >> 1) ^ 0xEDB88320u : reg >> 1;
    }
    return reg;
}

} // namespace

class TestPodlinkChips : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanupTestCase() { reset(); }

    void transportSlaveTakesRequests_data();
    void transportSlaveTakesRequests();
    void transportSlaveAnswers();
    void supplyAndBootWindow();
    void indieChipTakesAFramedImage();
    void indieStepFaults_data();
    void indieStepFaults();
    void tinychipSwitchesItsRate();
    void tinychipDownloadAndVerify();
    void initExKeepsTheQueueAndBreaksAreBreaks();
    void busTimeOfTransfersAndFastFrames();
    void defaultScenarioHasTheChips();
};

void TestPodlinkChips::init()
{
    reset();
    useVirtualClock(true);
    DeviceSetup d;
    d.handle = kBench;
    d.product = "PODLLIN8";
    d.linChannels = 8;
    d.canChannels = 0;
    d.wirePairs = false;
    QVERIFY(createDevice(d));
    QCOMPARE(DEV_OpenUsb(h) & 0xFF, 1);
    QCOMPARE(addNode("indieChip", kBench, 0, "indie"), std::string("indie"));
    QCOMPARE(addNode("tinychipChip", kBench, 2, "tiny"), std::string("tiny"));
    for (int ch = 0; ch < 4; ++ch)
        QCOMPARE(LIN_EX_Init(h, uint8_t(ch), 19200, 1), 0);
}

void TestPodlinkChips::transportSlaveTakesRequests_data()
{
    QTest::addColumn<QList<QByteArray>>("frames");
    QTest::addColumn<QString>("taken"); // the requests completed, "|"-separated, "F:" for functional

    auto f = [](std::initializer_list<int> b) {
        const std::vector<uint8_t> v = frame(b);
        return QByteArray(reinterpret_cast<const char *>(v.data()), 8);
    };
    QTest::newRow("single frame") << QList<QByteArray>{f({0x05, 0x02, 0x10, 0x02})} << "10 02";
    QTest::newRow("other NAD") << QList<QByteArray>{f({0x06, 0x02, 0x10, 0x02})} << "";
    QTest::newRow("broadcast") << QList<QByteArray>{f({0x7F, 0x01, 0x3E})} << "3E";
    QTest::newRow("functional") << QList<QByteArray>{f({0x7E, 0x01, 0x3E})} << "F:3E";
    QTest::newRow("length 0") << QList<QByteArray>{f({0x05, 0x00})} << "";
    QTest::newRow("length 7") << QList<QByteArray>{f({0x05, 0x07, 1, 2, 3, 4, 5, 6})} << "";
    QTest::newRow("first + consecutive")
        << QList<QByteArray>{f({0x05, 0x10, 0x08, 1, 2, 3, 4, 5}), f({0x05, 0x21, 6, 7, 8})} << "01 02 03 04 05 06 07 08";
    QTest::newRow("first frame of 6 bytes") << QList<QByteArray>{f({0x05, 0x10, 0x06, 1, 2, 3, 4, 5}),
                                                                 f({0x05, 0x21, 6})}
                                            << "";
    QTest::newRow("wrong sequence drops")
        << QList<QByteArray>{f({0x05, 0x10, 0x0E, 1, 2, 3, 4, 5}), f({0x05, 0x22, 6, 7, 8, 9, 10, 11}),
                             f({0x05, 0x23, 12, 13, 14})}
        << "";
    QTest::newRow("consecutive without first") << QList<QByteArray>{f({0x05, 0x21, 1, 2})} << "";
    QTest::newRow("single frame interrupts")
        << QList<QByteArray>{f({0x05, 0x10, 0x08, 1, 2, 3, 4, 5}), f({0x05, 0x01, 0x3E}), f({0x05, 0x21, 6, 7, 8})}
        << "3E";
    QTest::newRow("short frame") << QList<QByteArray>{QByteArray("\x05\x01\x3E", 3)} << "";
}

void TestPodlinkChips::transportSlaveTakesRequests()
{
    QFETCH(QList<QByteArray>, frames);
    QFETCH(QString, taken);
    LinTpSlave tp;
    tp.setNad(0x05);
    QStringList got;
    for (const QByteArray &fr : frames) {
        LinTpSlave::Request r;
        if (tp.takeFrame(reinterpret_cast<const uint8_t *>(fr.constData()), size_t(fr.size()), &r))
            got << (r.functional ? QStringLiteral("F:") : QString()) + hexOf(r.pdu);
    }
    QCOMPARE(got.join(QLatin1Char('|')), taken);

    // A 100-byte request: a first frame, 16 consecutive frames, the sequence
    // number wrapping from 15 to 0.
    std::vector<uint8_t> pdu(100);
    for (size_t i = 0; i < pdu.size(); ++i)
        pdu[i] = uint8_t(i);
    LinTpSlave big;
    big.setNad(0x05);
    std::vector<uint8_t> fr = frame({0x05, 0x10, 100});
    std::copy(pdu.begin(), pdu.begin() + 5, fr.begin() + 3);
    LinTpSlave::Request r;
    QVERIFY(!big.takeFrame(fr.data(), 8, &r));
    size_t off = 5;
    int sn = 1;
    bool done = false;
    while (off < pdu.size()) {
        fr = frame({0x05, 0x20 | sn});
        const size_t n = std::min<size_t>(6, pdu.size() - off);
        std::copy(pdu.begin() + long(off), pdu.begin() + long(off + n), fr.begin() + 2);
        done = big.takeFrame(fr.data(), 8, &r);
        off += n;
        sn = (sn + 1) & 0x0F;
    }
    QVERIFY(done);
    QVERIFY(r.pdu == pdu);
}

void TestPodlinkChips::transportSlaveAnswers()
{
    LinTpSlave tp;
    tp.setNad(0x07);
    uint8_t d[8];
    std::vector<uint8_t> finished;
    QVERIFY(!tp.nextFrame(0, d));
    tp.queue({0x50, 0x02}, 1000);
    QVERIFY(!tp.nextFrame(999, d)); // not yet due
    QVERIFY(tp.nextFrame(1000, d, &finished));
    QCOMPARE(hexOf(d, 8), QStringLiteral("07 02 50 02 FF FF FF FF"));
    QCOMPARE(hexOf(finished), QStringLiteral("50 02"));

    std::vector<uint8_t> pdu(13);
    for (size_t i = 0; i < pdu.size(); ++i)
        pdu[i] = uint8_t(0xA0 + i);
    tp.queue(pdu, 0);
    QVERIFY(tp.nextFrame(5, d, &finished));
    QCOMPARE(hexOf(d, 8), QStringLiteral("07 10 0D A0 A1 A2 A3 A4"));
    QVERIFY(finished.empty());
    QVERIFY(tp.nextFrame(6, d, &finished));
    QCOMPARE(hexOf(d, 8), QStringLiteral("07 21 A5 A6 A7 A8 A9 AA"));
    QVERIFY(tp.nextFrame(7, d, &finished));
    QCOMPARE(hexOf(d, 8), QStringLiteral("07 22 AB AC FF FF FF FF"));
    QVERIFY(finished == pdu);
    QVERIFY(!tp.answering());

    // A new request drops what was due; empty and oversized answers are never queued.
    tp.queue({0x01}, 0);
    tp.cancelAnswers();
    QVERIFY(!tp.nextFrame(100, d));
    tp.queue({}, 0);
    tp.queue(std::vector<uint8_t>(LinTpSlave::kMaxPdu + 1, 0), 0);
    QVERIFY(!tp.answering());
}

void TestPodlinkChips::supplyAndBootWindow()
{
    const std::vector<uint8_t> handshake{0x20, 0x00, 0x49, 0x4E, 0x44, 0x49};
    // Powered since its creation, the window long closed: the application runs.
    advanceMs(1000);
    QCOMPARE(exchange(0, 0x01, handshake), QString());
    // Off: silent; on again: the window is open.
    QCOMPARE(LIN_EX_SetVbatOut(h, 0, 0), 0);
    QVERIFY(!indieChipState("indie").powered);
    QCOMPARE(exchange(0, 0x01, handshake), QString());
    QCOMPARE(LIN_EX_SetVbatOut(h, 0, 1), 0);
    advanceMs(20);
    QCOMPARE(exchange(0, 0x01, handshake), QStringLiteral("60 00 00"));
    QCOMPARE(indieChipState("indie").session, 1);
    // A wrong pattern is answered with status 01; after the window closes
    // and a power cycle resets the session, the chip is silent again.
    QCOMPARE(exchange(0, 0x01, {0x20, 0x00, 1, 2, 3, 4}), QStringLiteral("60 00 01"));
    QCOMPARE(LIN_EX_SetVbatOut(h, 0, 0), 0);
    QCOMPARE(LIN_EX_SetVbatOut(h, 0, 1), 0);
    advanceMs(150);
    QCOMPARE(exchange(0, 0x01, handshake), QString());
    QCOMPARE(indieChipState("indie").session, 0);
}

void TestPodlinkChips::indieChipTakesAFramedImage()
{
    powerCycle(0);
    QCOMPARE(exchange(0, 0x01, {0x20, 0x00, 0x49, 0x4E, 0x44, 0x49}), QStringLiteral("60 00 00"));
    QCOMPARE(exchange(0, 0x01, {0x20, 0x01, 0x50, 0x47, 0x00, 0x1C}), QStringLiteral("60 01 00"));
    // Mode 0: header 55 55 L CRC and the image after it, one 512-byte block.
    std::vector<uint8_t> image(504, 0);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = uint8_t(i * 7);
    const uint32_t crc = ~crc32(image.data(), image.size());
    std::vector<uint8_t> framed{0x55, 0x55, uint8_t(image.size()), uint8_t(image.size() >> 8), uint8_t(crc),
                                uint8_t(crc >> 8), uint8_t(crc >> 16), uint8_t(crc >> 24)};
    framed.insert(framed.end(), image.begin(), image.end());
    QCOMPARE(exchange(0, 0x01, {0x20, 0xE0, 0x00, 0x02, 0x00, 0x1C}), QStringLiteral("60 E0 00"));
    const uint32_t bcrc = ~crc32(framed.data(), framed.size());
    std::vector<uint8_t> data{0x21, 0x00, 0x02, 0x00, 0x1C, uint8_t(bcrc), uint8_t(bcrc >> 8), uint8_t(bcrc >> 16),
                              uint8_t(bcrc >> 24)};
    data.insert(data.end(), framed.begin(), framed.end());
    // A block with a wrong CRC is refused, the right one taken.
    std::vector<uint8_t> bad = data;
    bad[5] ^= 1;
    QCOMPARE(exchange(0, 0x01, bad), QStringLiteral("61 01"));
    QCOMPARE(exchange(0, 0x01, {0x20, 0xE0, 0x00, 0x02, 0x00, 0x1C}), QStringLiteral("60 E0 00"));
    QCOMPARE(exchange(0, 0x01, data), QStringLiteral("61 00"));
    QCOMPARE(exchange(0, 0x01, {0x20, 0xE1, uint8_t(crc), uint8_t(crc >> 8), uint8_t(crc >> 16), uint8_t(crc >> 24)}),
             QStringLiteral("60 E1 00"));
    QCOMPARE(exchange(0, 0x01, {0x20, 0xE1, 0, 0, 0, 0}), QStringLiteral("60 E1 01"));
    QCOMPARE(exchange(0, 0x01, {0x20, 0x02, 0x45, 0x58, 0x49, 0x54}), QStringLiteral("60 02 00"));
    const IndieChipState st = indieChipState("indie");
    QCOMPARE(st.blocksWritten, 1);
    QVERIFY(std::equal(framed.begin(), framed.end(), st.memory.begin() + 0x1C00));
    QCOMPARE(st.exits, 1);
    QCOMPARE(st.session, 0);
}

void TestPodlinkChips::indieStepFaults_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("answer");
    QTest::newRow("none") << int(ChipFault::None) << "60 01 00";
    QTest::newRow("silent") << int(ChipFault::NoAnswer) << "";
    QTest::newRow("wrong") << int(ChipFault::Wrong) << "3A 01 00";
    QTest::newRow("negative") << int(ChipFault::Negative) << "7F 20 22";
}

void TestPodlinkChips::indieStepFaults()
{
    QFETCH(int, fault);
    QFETCH(QString, answer);
    powerCycle(0);
    QCOMPARE(exchange(0, 0x01, {0x20, 0x00, 0x49, 0x4E, 0x44, 0x49}), QStringLiteral("60 00 00"));
    QVERIFY(failIndieStep("indie", IndieStep::Enter, ChipFault(fault), 1));
    const std::vector<uint8_t> enter{0x20, 0x01, 0x50, 0x47, 0x00, 0x1C};
    QCOMPARE(exchange(0, 0x01, enter), answer);
    // One answer only: the next one is right again.
    QCOMPARE(exchange(0, 0x01, enter), QStringLiteral("60 01 00"));
}

void TestPodlinkChips::tinychipSwitchesItsRate()
{
    powerCycle(2);
    QCOMPARE(exchange(2, 0x7F, {0x10, 0x02}), QStringLiteral("50 02"));
    QCOMPARE(exchange(2, 0x7F, {0x87, 0x01, 0x05}), QStringLiteral("C7 01"));
    QCOMPARE(tinychipChipState("tiny").baud, 19200u);
    QCOMPARE(exchange(2, 0x7F, {0x87, 0x02}), QStringLiteral("C7 02"));
    // The chip talks at 115200 from the end of its answer: at 19200 nobody answers.
    QCOMPARE(tinychipChipState("tiny").baud, 115200u);
    QCOMPARE(exchange(2, 0x7F, {0x27, 0x01}), QString());
    QCOMPARE(LIN_EX_InitEx(h, 2, 115200, 1, 0, 100, 10), 0);
    QVERIFY(exchange(2, 0x7F, {0x27, 0x01}).startsWith(QLatin1String("67 01")));
    // A power cycle returns it to the bus's rate.
    powerCycle(2);
    QCOMPARE(tinychipChipState("tiny").baud, 19200u);
    QVERIFY(!tinychipChipState("tiny").session);
}

void TestPodlinkChips::tinychipDownloadAndVerify()
{
    TinychipChipConfig cfg;
    QVERIFY(tinychipChipConfig("tiny", &cfg));
    cfg.blockSize = 16;
    cfg.blockWaitMs = 2;
    QVERIFY(setTinychipChipConfig("tiny", cfg));
    powerCycle(2);
    QCOMPARE(exchange(2, 0x7F, {0x10, 0x02}), QStringLiteral("50 02"));
    // Locked: the sync is refused; the key is the seed.
    QCOMPARE(exchange(2, 0x7F, {0x2E, 0x01, 0, 0, 0x30, 0, 0, 0, 0, 32, 0, 0, 0, 0}), QStringLiteral("7F 2E 33"));
    const QString seed = exchange(2, 0x7F, {0x27, 0x01});
    QCOMPARE(seed.size(), 17);
    std::vector<uint8_t> key{0x27, 0x02};
    for (const QString &b : seed.mid(6).split(QLatin1Char(' ')))
        key.push_back(uint8_t(b.toUInt(nullptr, 16)));
    QCOMPARE(exchange(2, 0x7F, key), QStringLiteral("67 02"));
    std::vector<uint8_t> image(32);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = uint8_t(0x11 * i);
    const uint32_t crc = crc32(image.data(), image.size());
    // A start address that is not the model's is refused.
    QCOMPARE(exchange(2, 0x7F, {0x2E, 0x01, 0, 0, 0x40, 0, 0, 0, 0, 32, 0, 0, 0, 0}), QStringLiteral("7F 2E 31"));
    QCOMPARE(exchange(2, 0x7F,
                      {0x2E, 0x01, 0, 0, 0x30, 0, 0, 0, 0, 32, uint8_t(crc >> 24), uint8_t(crc >> 16),
                       uint8_t(crc >> 8), uint8_t(crc)}),
             QStringLiteral("6E 01 00 00 00 00 00 10 00 00 02"));
    QCOMPARE(exchange(2, 0x7F, {0x31, 0x02}), QStringLiteral("71 02"));
    QCOMPARE(exchange(2, 0x7F, {0x34, 0x01}), QStringLiteral("74 01"));
    uint32_t running = 0xFFFFFFFFu;
    for (int block = 0; block < 2; ++block) {
        running = crc32(&image[size_t(block) * 16], 16, running);
        std::vector<uint8_t> req{0x36, uint8_t(block + 1)};
        req.insert(req.end(), image.begin() + block * 16, image.begin() + block * 16 + 16);
        for (int i = 0; i < 4; ++i)
            req.push_back(uint8_t(running >> (8 * i)));
        QCOMPARE(request(2, 0x7F, req), 0);
        QCOMPARE(exchange(2, 0x7F, {0x31, 0x01, 0xFF, 0x01}, 0), QStringLiteral("71 %1").arg(block + 1, 2, 10, QLatin1Char('0')));
    }
    QCOMPARE(exchange(2, 0x7F, {0x37, 0x01}), QStringLiteral("77 01"));
    QCOMPARE(exchange(2, 0x7F, {0x31, 0x01, 0x02, 0x02}), QStringLiteral("71 01 02 02"));
    QCOMPARE(request(2, 0x7F, {0x31, 0x01, 0x72, 0x21}), 0);
    advanceMs(10);
    const TinychipChipState st = tinychipChipState("tiny");
    QCOMPARE(st.blocksAccepted, 2);
    QVERIFY(st.verified);
    QVERIFY(st.finished);
    QVERIFY(std::equal(image.begin(), image.end(), st.flash.begin() + 0x3000));
}

void TestPodlinkChips::initExKeepsTheQueueAndBreaksAreBreaks()
{
    clearLinBusLog(kBench, 1);
    LIN_EX_MSG brk{};
    brk.MsgType = 5;
    brk.TimestampHigh = 13;
    LIN_EX_MSG seen{};
    QCOMPARE(LIN_EX_MasterTransfer(h, 1, &brk, &seen, 1), 1);
    QCOMPARE(int(seen.MsgType), 5);
    QCOMPARE(int(seen.DataLen), 0);
    QCOMPARE(int(seen.ChannelKind), 0x51);
    LIN_EX_MSG read{};
    read.MsgType = 2;
    read.PID = 0x21;
    QCOMPARE(LIN_EX_MasterTransfer(h, 1, &read, &seen, 1), 1);
    const std::vector<LinWireFrame> log = linBusLog(kBench, 1);
    QCOMPARE(int(log.size()), 2);
    QCOMPARE(int(log[0].msgType), 5);
    QCOMPARE(int(log[1].msgType), 2);
    QCOMPARE(log[1].endUs - log[1].startUs, linFrameTimeUs(0, 19200));
    // The re-initialisation at a new rate keeps what the channel queued.
    const size_t queued = channelState(BusKind::Lin, kBench, 1).queued;
    QVERIFY(queued >= 2);
    QCOMPARE(LIN_EX_InitEx(h, 1, 9600, 1, 0, 100, 10), 0);
    QCOMPARE(channelState(BusKind::Lin, kBench, 1).queued, queued);
    QCOMPARE(channelState(BusKind::Lin, kBench, 1).bitrate, 9600u);
    QCOMPARE(LIN_EX_InitEx(h, 1, 999, 1, 0, 100, 10), PODLINK_ERR_PARAM);
}

void TestPodlinkChips::busTimeOfTransfersAndFastFrames()
{
    // Three request frames in one transfer, 10 ms after each: the delay
    // belongs to the frame's slot in the bus log, up to the next frame.
    clearLinBusLog(kBench, 1);
    LIN_EX_MSG tx[3]{};
    for (auto &m : tx) {
        m.MsgType = 1;
        m.PID = 0x3C;
        m.DataLen = 8;
        m.Timestamp = 10;
    }
    LIN_EX_MSG rx[3]{};
    const int64_t before = nowUs();
    QCOMPARE(LIN_EX_MasterTransfer(h, 1, tx, rx, 3), 3);
    std::vector<LinWireFrame> log = linBusLog(kBench, 1);
    QCOMPARE(int(log.size()), 3);
    const int64_t frameUs = linFrameTimeUs(8, 19200);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(log[i].endUs - log[i].startUs, frameUs);
    QCOMPARE(log[0].slotEndUs, log[1].startUs);
    QCOMPARE(log[1].slotEndUs, log[2].startUs);
    QCOMPARE(log[1].startUs - log[0].endUs, int64_t(10000));
    QCOMPARE(log[2].slotEndUs, log[2].endUs); // the last frame's delay is nobody's
    QVERIFY(log[0].startUs >= before);
    QCOMPARE(linBusFreeAtUs(kBench, 1), log[2].endUs);
    QCOMPARE(linBusFreeAtUs(kBench, 99), int64_t(0)); // no such channel

    // Fast LIN at 40 kbit/s: a frame is a break and its bytes, the answer follows.
    QCOMPARE(addNode("melexisChip", kBench, 5, "mlx"), std::string("mlx"));
    QCOMPARE(LIN_EX_Init(h, 5, 19200, 1), 0);
    QCOMPARE(LIN_EX_SetVbatOut(h, 5, 1), 0);
    QCOMPARE(exchange(5, 0x7F, {0xB4, 0x03, 40}), QStringLiteral("F4 00 28"));
    QCOMPARE(FLIN_Init(h, 5, 40000), 0);
    clearLinBusLog(kBench, 5);
    const uint8_t status = 0x80;
    uint8_t a[8] = {};
    QCOMPARE(FLIN_WriteData(h, 5, PODLINK_FLIN_REQUEST, &status, 1), 0);
    QCOMPARE(FLIN_ReadData(h, 5, a, int(sizeof a)), 1);
    log = linBusLog(kBench, 5);
    QCOMPARE(int(log.size()), 2);
    QCOMPARE(log[0].endUs - log[0].startUs, int64_t(600)); // 14 + 10 bits
    QCOMPARE(log[1].startUs, log[0].endUs);
    QCOMPARE(log[1].endUs - log[1].startUs, int64_t(250)); // one byte
    QCOMPARE(linBusFreeAtUs(kBench, 5), log[1].endUs);
    // A silenced chip hears fast frames no more than plain ones.
    QVERIFY(setNodeEnabled("mlx", false));
    QCOMPARE(FLIN_WriteData(h, 5, PODLINK_FLIN_REQUEST, &status, 1), 0);
    QCOMPARE(FLIN_ReadData(h, 5, a, int(sizeof a)), 0);
    QCOMPARE(int(linBusLog(kBench, 5).size()), 3); // the request, without an answer
}

void TestPodlinkChips::defaultScenarioHasTheChips()
{
    QFile f(QStringLiteral(FERRO_SCENARIO_DIR "/default.json"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QJsonArray nodes = QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("nodes")).toArray();
    QStringList chips;
    for (const QJsonValue &v : nodes) {
        const QJsonObject o = v.toObject();
        const QString type = o.value(QStringLiteral("type")).toString();
        if (type == QLatin1String("indieChip") || type == QLatin1String("tinychipChip"))
            chips << QStringLiteral("%1 %2 LIN%3")
                         .arg(type, o.value(QStringLiteral("device")).toString())
                         .arg(o.value(QStringLiteral("channel")).toInt() + 1);
    }
    QCOMPARE(chips, QStringList({"indieChip 0x56020303 LIN1", "indieChip 0x56020303 LIN2",
                                 "tinychipChip 0x56020303 LIN3", "tinychipChip 0x56020303 LIN4"}));
    QVERIFY(loadScenarioFile(std::string(FERRO_SCENARIO_DIR) + "/default.json"));
    const std::vector<std::string> names = nodeNames();
    int found = 0;
    for (const std::string &n : names)
        if (indieChipState(n).exists || tinychipChipState(n).exists)
            ++found;
    QCOMPARE(found, 4);
}

FERRO_TEST_MAIN(TestPodlinkChips)
#include "tst_podlink_chips.moc"
