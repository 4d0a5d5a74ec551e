// The Elmos loader: frame rules, the diagnostic-service and BMM commands on
// a scripted link, and whole runs against the simulated Elmos chips on the
// chip bench, on the virtual clock.
#include "elmos_loader.h"
#include "elmosframes.h"
#include "elmostestkit.h"
#include "testenv.h"
#include "waitclock.h"

#include <QtTest>

using namespace podsim;
using namespace ElmosTestKit;

namespace {

const uint32_t H = SimChipBench::Handle;

// A link that answers every diagnostic request positively and records what
// the loader sends; its pins record whether the end report had gone out.
class ScriptLink : public ChipLink
{
public:
    QList<QByteArray> requests;
    QList<QPair<uint32_t, uint32_t>> pins;
    QList<bool> pinsAfterEnd;
    const std::atomic<bool> *ended = nullptr;
    int calls = 0;
    int initResult = 0;

    int init(uint32_t, bool) override
    {
        ++calls;
        return initResult;
    }
    int initEx(uint32_t) override { return 0; }
    int setSupply(int) override
    {
        ++calls;
        return 0;
    }
    int transfer(const LIN_EX_MSG *, LIN_EX_MSG *, int count) override { return count; }
    int udsRequest(const LIN_UDS_ADDR &, const QByteArray &request) override
    {
        ++calls;
        requests << request;
        return 0;
    }
    int udsResponse(const LIN_UDS_ADDR &, QByteArray *answer, int) override
    {
        *answer = QByteArray::fromHex("FB01");
        return 2;
    }
    QList<LIN_EX_MSG> udsFrames() override { return {}; }
    int writePins(uint32_t mask, uint32_t level) override
    {
        pins << qMakePair(mask, level);
        pinsAfterEnd << (ended && ended->load());
        return 0;
    }
};

// Every loader a test makes; those it did not delete itself go at the end of
// the test function.
QList<QPointer<Elmos_LIN_Loader>> &madeLoaders()
{
    static QList<QPointer<Elmos_LIN_Loader>> made;
    return made;
}

Elmos_LIN_Loader *loaderOn(int channel, const QString &app = QString(), uint8_t nad = 1)
{
    auto *l = new Elmos_LIN_Loader(SimChipBench::device(), uint8_t(channel), 19200, 0x000D0101, nad, app, {});
    madeLoaders() << l;
    return l;
}

} // namespace

class TestElmosLoader : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(ElmosTestKit::setUp()); }
    void cleanup()
    {
        for (const QPointer<Elmos_LIN_Loader> &l : madeLoaders()) {
            if (l) {
                l->wait(30000);
                delete l.data();
            }
        }
        madeLoaders().clear();
    }
    void cleanupTestCase() { SimChipBench::tearDown(); }

    void pidAndChecksums();
    void replyRules();
    void divisorsAndCrcs();
    void otpBlocks();
    void flashChunks();
    void outputsAroundTheEnd_data();
    void outputsAroundTheEnd();
    void badImagesBeforeTraffic();

    void programsEveryChip_data();
    void programsEveryChip();
    void otpRebasingAndPadding_data();
    void otpRebasingAndPadding();
    void flashOddLength();
    void eepromStartExactly0700();
    void detectionFallsBackToBmm();
    void storedIdDespiteSerialFailure();
    void unknownChipFailsTheRun();
    void secondPowerCycleOf52131();
    void looseHandshakeOf52330();
    void writeResultMustCarryTheCrc_data();
    void writeResultMustCarryTheCrc();
    void readOuts();
    void unplugMidWriteFails();
    void workMode3EndsAtOnce();
    void missedBootWindowFails();
    void unsentDetectionEndsOnce();
};

void TestElmosLoader::pidAndChecksums()
{
    const struct
    {
        uint8_t id, pid;
    } pids[] = {{0x38, 0x78}, {0x39, 0x39}, {0x3A, 0xBA}, {0x3B, 0xFB}, {0x3C, 0x3C}, {0x3D, 0x7D}};
    for (const auto &p : pids)
        QCOMPARE(ElmosFrames::pid(p.id), p.pid);
    const uint8_t status[8] = {0x01, 0x01, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    QCOMPARE(ElmosFrames::rawFrame(0x38, status, 8, true).toHex(' ').toUpper(),
             QByteArray("55 78 01 01 FE FF FF FF FF FF 86"));
    QCOMPARE(ElmosFrames::checksum(0x78, status, 8, false), uint8_t(0xFE));
    QCOMPARE(ElmosFrames::checksum(0, nullptr, 0, false), uint8_t(0xFF));
}

void TestElmosLoader::replyRules()
{
    const uint8_t data[8] = {0x01, 0x05, 0xFE, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
    QByteArray frame = QByteArray(1, '\0') + ElmosFrames::rawFrame(0x3A, data, 8, true);
    uint8_t out[8] = {};
    auto buf = [](const QByteArray &b) { return reinterpret_cast<const uint8_t *>(b.constData()); };
    QCOMPARE(ElmosFrames::completeReply(buf(frame), frame.size(), 8, out), 8);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(out), 8), QByteArray(reinterpret_cast<const char *>(data), 8));
    // Classic checksum only: accepted too.
    QByteArray classic = QByteArray(1, '\0') + ElmosFrames::rawFrame(0x3A, data, 8, false);
    QCOMPARE(ElmosFrames::completeReply(buf(classic), classic.size(), 8, out), 8);
    // A spoiled checksum: nothing.
    QByteArray bad = frame;
    bad[bad.size() - 1] = char(bad.at(bad.size() - 1) ^ 0x5A);
    QCOMPARE(ElmosFrames::completeReply(buf(bad), bad.size(), 8, out), 0);
    // A shorter frame with a valid checksum gives its shorter length after the time-out.
    QByteArray shorter = QByteArray(1, '\0') + ElmosFrames::rawFrame(0x3A, data, 5, true);
    QCOMPARE(ElmosFrames::completeReply(buf(shorter), shorter.size(), 8, out), 0);
    QCOMPARE(ElmosFrames::shortReply(buf(shorter), shorter.size(), 8, out), 5);
    QCOMPARE(ElmosFrames::shortReply(buf(shorter), 4, 8, out), 0);
    QCOMPARE(ElmosFrames::shortReply(buf(frame), frame.size() - 3, 8, out), 0);
}

void TestElmosLoader::divisorsAndCrcs()
{
    const int rates[] = {12000, 24000, 48000, 60000};
    const uint16_t at48[] = {4000, 2000, 1000, 800};
    const uint16_t at16[] = {1333, 666, 333, 266};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(ElmosFrames::divisor(48000000, uint32_t(rates[i])), at48[i]);
        QCOMPARE(ElmosFrames::divisor(16000000, uint32_t(rates[i])), at16[i]);
    }
    QCOMPARE(ElmosFrames::divisor(48000000, 500), uint16_t(96000 & 0xFFFF));
    const QByteArray check("123456789");
    auto p = reinterpret_cast<const uint8_t *>(check.constData());
    QCOMPARE(ElmosFrames::crcMcrf4xx(p, 9), uint16_t(0x6F91));
    QCOMPARE(ElmosFrames::crcCcittFalse(p, 9), uint16_t(0x29B1));
    QCOMPARE(ElmosFrames::crcCcittFalse(p, 0), uint16_t(0xFFFF));
}

void TestElmosLoader::otpBlocks()
{
    // 300 bytes: blocks 2 and 3, the second 44 image bytes and 212 zero bytes.
    {
        auto *l = loaderOn(0);
        auto *link = new ScriptLink;
        l->setLink(std::unique_ptr<ChipLink>(link));
        QList<int> progress;
        connect(l, &ChipLoader::LoaderState, [&progress](int p, const QString &) { progress << p; });
        QCOMPARE(l->OTP_WriteData(1, pattern(300, 1).replace(0, 1, "\x01")), 0);
        QCOMPARE(link->requests.size(), 2);
        QCOMPARE(link->requests[0].left(5).toHex(), QByteArray("bb22000002"));
        QCOMPARE(link->requests[1].left(5).toHex(), QByteArray("bb22000003"));
        QCOMPARE(link->requests[1].size(), 261);
        QCOMPARE(link->requests[1].mid(5 + 44), QByteArray(212, '\0'));
        QCOMPARE(progress, QList<int>({853, 1000}));
        delete l;
    }
    // A blank second block is skipped, its number used up.
    {
        auto *l = loaderOn(0);
        auto *link = new ScriptLink;
        l->setLink(std::unique_ptr<ChipLink>(link));
        QByteArray img = pattern(768, 2);
        img.replace(256, 256, QByteArray(256, '\0'));
        QCOMPARE(l->OTP_WriteData(1, img), 0);
        QCOMPARE(link->requests.size(), 2);
        QCOMPARE(link->requests[0].mid(3, 2).toHex(), QByteArray("0002"));
        QCOMPARE(link->requests[1].mid(3, 2).toHex(), QByteArray("0004"));
        delete l;
    }
}

void TestElmosLoader::flashChunks()
{
    auto *l = loaderOn(0);
    auto *link = new ScriptLink;
    l->setLink(std::unique_ptr<ChipLink>(link));
    QByteArray img = pattern(700, 3);
    img[0] = 0x00;
    QCOMPARE(l->Flash_WriteData(1, 3, 0x0000, img), 0);
    QCOMPARE(link->requests.size(), 3);
    QCOMPARE(link->requests[0].size(), 325);
    QCOMPARE(link->requests[1].size(), 325);
    QCOMPARE(link->requests[2].size(), 65);
    QCOMPARE(link->requests[0].mid(2, 3).toHex(), QByteArray("030000"));
    QCOMPARE(link->requests[1].mid(2, 3).toHex(), QByteArray("034001"));
    QCOMPARE(link->requests[2].mid(2, 3).toHex(), QByteArray("038002"));
    link->requests.clear();
    QCOMPARE(l->Flash_WriteData(1, 3, 0x0000, QByteArray(1000, char(0xFF))), 0);
    QVERIFY(link->requests.isEmpty());
    delete l;
}

void TestElmosLoader::outputsAroundTheEnd_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<bool>("pass");
    QTest::addColumn<uint>("outputs");
    QTest::addColumn<uint>("result");
    QTest::newRow("LIN1 pass") << 0 << true << 0x12u << 0x10u;
    QTest::newRow("LIN1 fail") << 0 << false << 0x12u << 0x02u;
    QTest::newRow("LIN3 pass") << 2 << true << 0x28u << 0x20u;
    QTest::newRow("LIN3 fail") << 2 << false << 0x28u << 0x08u;
}

void TestElmosLoader::outputsAroundTheEnd()
{
    QFETCH(int, channel);
    QFETCH(bool, pass);
    QFETCH(uint, outputs);
    QFETCH(uint, result);
    QTemporaryDir dir;
    // A failing run: detection cannot start the channel.
    auto *l = loaderOn(channel, pass ? QString() : writeFile(dir, "a.hex", hexImage(0x8000, pattern(64, 1))));
    auto *link = new ScriptLink;
    link->initResult = -1;
    std::atomic<bool> ended{false};
    link->ended = &ended;
    l->setLink(std::unique_ptr<ChipLink>(link));
    l->setOutState(true);
    connect(l, &ChipLoader::processEnd, l, [&ended](int, char, bool) { ended = true; }, Qt::DirectConnection);
    const Outcome o = runLoader(l);
    QCOMPARE(o.ends, 1);
    QCOMPARE(o.ok, pass);
    QCOMPARE(link->pins.size(), 2);
    QCOMPARE(link->pins[0], qMakePair(uint32_t(outputs), uint32_t(0)));
    QCOMPARE(link->pins[1], qMakePair(uint32_t(result), uint32_t(0xFFFF)));
    QCOMPARE(link->pinsAfterEnd, QList<bool>({false, false}));
    delete l;

    // Outputs off: no pin is touched.
    auto *quiet = loaderOn(channel);
    auto *link2 = new ScriptLink;
    quiet->setLink(std::unique_ptr<ChipLink>(link2));
    runLoader(quiet);
    QVERIFY(link2->pins.isEmpty());
    delete quiet;
}

void TestElmosLoader::badImagesBeforeTraffic()
{
    QTemporaryDir dir;
    const struct
    {
        const char *name;
        QByteArray text;
        bool eeprom;
    } cases[] = {
        {"misplaced.hex", hexImage(0x2000, pattern(64, 1)), false},
        {"oversized.hex", hexImage(0x8000, pattern(0x8000, 1)).replace(":00000001FF\n", "") + hexRecord(4, 0, QByteArray("\x00\x01", 2))
                              + hexImage(0x0000, pattern(64, 2)),
         false},
        {"broken.a43", QByteArray(":10800000ZZ\n"), false},
        {"eeprom_low.hex", hexImage(0x0100, pattern(16, 1)), true},
    };
    for (const auto &c : cases) {
        auto *l = loaderOn(0);
        const QString f = writeFile(dir, c.name, c.text);
        if (c.eeprom)
            l->setEEPROMFile(f);
        else
            l->setFiles(f, {});
        auto *link = new ScriptLink;
        l->setLink(std::unique_ptr<ChipLink>(link));
        const Outcome o = runLoader(l);
        QCOMPARE(o.ends, 1);
        QVERIFY2(!o.ok, c.name);
        QVERIFY2(o.last() == QStringLiteral("程序文件错误"), c.name);
        QCOMPARE(link->calls, 0);
        delete l;
    }
}

void TestElmosLoader::programsEveryChip_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("node");
    QTest::addColumn<int>("appStart");
    QTest::addColumn<int>("appSize");
    QTest::addColumn<int>("eepromStart");
    QTest::addColumn<int>("speed");
    QTest::newRow("0x52136 OTP + EEPROM") << 4 << "e36" << 0x8200 << 0x7E00 << 0x0700 << 24000;
    QTest::newRow("0x52139 flash + EEPROM") << 5 << "e39" << 0x8000 << 0x2000 << 0x0700 << 48000;
    QTest::newRow("0x52131 BMM") << 6 << "e31" << 0x8000 << 0x1000 << -1 << 48000;
    QTest::newRow("0x52330 BMM + EEPROM") << 7 << "e330" << 0xE000 << 0x2000 << 0x0300 << 24000;
}

void TestElmosLoader::programsEveryChip()
{
    QFETCH(int, channel);
    QFETCH(QString, node);
    QFETCH(int, appStart);
    QFETCH(int, appSize);
    QFETCH(int, eepromStart);
    QFETCH(int, speed);
    QTemporaryDir dir;
    const QByteArray app = pattern(appSize, channel);
    const QByteArray ee = pattern(eepromStart == 0x0300 ? 16 : 112, channel + 10);
    auto *l = loaderOn(channel, writeFile(dir, "app.a43", hexImage(appStart, app)));
    if (eepromStart >= 0)
        l->setEEPROMFile(writeFile(dir, "ee.hex", hexImage(eepromStart, ee)));
    l->setSpeedValue(speed);
    const Outcome o = runLoader(l);
    QCOMPARE(o.ends, 1);
    QVERIFY2(o.ok, qPrintable(o.states.join(" | ")));
    const std::string n = node.toStdString();
    if (node == "e36" || node == "e39") {
        const ElmosDiagChipState s = elmosDiagChipState(n);
        const std::vector<uint8_t> &mem = node == "e36" ? s.otp : s.flash;
        const int at = node == "e36" ? 0x0200 : 0x0000;
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(mem.data()) + at, appSize), app);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(s.eeprom.data()), 112), ee);
        QVERIFY(o.states.contains(QStringLiteral("数据校验成功！")));
    } else {
        const ElmosBmmChipState s = elmosBmmChipState(n);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(s.memory.data()), appSize), app);
        QCOMPARE(s.ends, eepromStart >= 0 ? 2 : 1);
        if (eepromStart >= 0) {
            QByteArray expect = ee + QByteArray(48, char(0xFF));
            QCOMPARE(QByteArray(reinterpret_cast<const char *>(s.eeprom.data()), 64), expect);
        }
        const int connected = int(o.states.indexOf(QStringLiteral("连接芯片成功！")));
        QVERIFY(connected >= 0);
        QCOMPARE(o.states.at(connected + 1), QStringLiteral("进入快速模式成功！"));
        QVERIFY(o.states.contains(QStringLiteral("数据写入芯片完毕！")));
        QVERIFY(o.states.contains(QStringLiteral("数据写入芯片成功！")));
        if (node == "e31") {
            const int erase = int(o.states.indexOf(QStringLiteral("正在擦除数据...")));
            QCOMPARE(o.progress.mid(erase, 3), QList<int>({15, 31, 46}));
        }
    }
}

void TestElmosLoader::otpRebasingAndPadding_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("size");
    QTest::newRow("from 0x8000, loses 0x200 bytes") << 0x8000 << 0x600;
    QTest::newRow("from 0x8300, zero bytes in front") << 0x8300 << 0x100;
    QTest::newRow("short image, padded to the CRC range") << 0x8200 << 0x40;
}

void TestElmosLoader::otpRebasingAndPadding()
{
    QFETCH(int, start);
    QFETCH(int, size);
    QTemporaryDir dir;
    const QByteArray img = pattern(size, start);
    auto *l = loaderOn(4, writeFile(dir, "otp.hex", hexImage(start, img)));
    const Outcome o = runLoader(l);
    QVERIFY2(o.ok, qPrintable(o.states.join(" | ")));
    const ElmosDiagChipState s = elmosDiagChipState("e36");
    const QByteArray otp(reinterpret_cast<const char *>(s.otp.data()), int(s.otp.size()));
    QCOMPARE(otp.left(0x200), QByteArray(0x200, '\0'));
    QCOMPARE(otp.mid(start - 0x8000 + (start < 0x8200 ? 0x200 : 0), size - (start < 0x8200 ? 0x200 : 0)),
             img.mid(start < 0x8200 ? 0x200 : 0));
    delete l;
}

void TestElmosLoader::flashOddLength()
{
    QTemporaryDir dir;
    for (int size : {1, 333}) {
        QVERIFY(ElmosTestKit::setUp());
        auto *l = loaderOn(5, writeFile(dir, "odd.hex", hexImage(0x9000, pattern(size, size))));
        const Outcome o = runLoader(l);
        QVERIFY2(o.ok, qPrintable(o.states.join(" | ")));
        const ElmosDiagChipState s = elmosDiagChipState("e39");
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(s.flash.data()) + 0x1000, size), pattern(size, size));
        delete l;
    }
}

void TestElmosLoader::eepromStartExactly0700()
{
    QTemporaryDir dir;
    auto *l = loaderOn(5);
    l->setEEPROMFile(writeFile(dir, "ee.hex", hexImage(0x0701, pattern(16, 1))));
    const Outcome o = runLoader(l);
    QVERIFY(!o.ok);
    QCOMPARE(o.last(), QStringLiteral("程序文件错误"));
    delete l;
    // 100 bytes: written with 12 zero bytes after them and verified.
    auto *m = loaderOn(5);
    m->setEEPROMFile(writeFile(dir, "ee100.hex", hexImage(0x0700, pattern(100, 2))));
    const Outcome p = runLoader(m);
    QVERIFY2(p.ok, qPrintable(p.states.join(" | ")));
    const ElmosDiagChipState s = elmosDiagChipState("e39");
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(s.eeprom.data()), 112), pattern(100, 2) + QByteArray(12, '\0'));
    delete m;
}

void TestElmosLoader::detectionFallsBackToBmm()
{
    auto *l = loaderOn(7);
    uint32_t id = 0;
    Outcome o;
    connect(l, &ChipLoader::LoaderState, [&o](int, const QString &s) { o.states << s; });
    QVERIFY(l->FindChip(&id));
    QCOMPARE(id, uint32_t(0x52330));
    QVERIFY(o.states.contains(QStringLiteral("断开供电！")));
    QVERIFY(o.states.contains(QStringLiteral("恢复供电！")));
    QCOMPARE(o.states.last(), QStringLiteral("找到芯片，ID=052330"));
    delete l;
}

void TestElmosLoader::storedIdDespiteSerialFailure()
{
    failElmosDiagStep("e36", ElmosDiagStep::Serial, ChipFault::NoAnswer, -1);
    auto *l = loaderOn(4);
    uint32_t id = 0;
    QVERIFY(l->FindChip(&id));
    QCOMPARE(id, uint32_t(0x52136));
    delete l;
}

void TestElmosLoader::unknownChipFailsTheRun()
{
    ElmosBmmChipConfig c;
    c.chipId = 0x52140;
    QVERIFY(setElmosBmmChipConfig("e330", c));
    QTemporaryDir dir;
    auto *l = loaderOn(7, writeFile(dir, "app.hex", hexImage(0xE000, pattern(64, 1))));
    const Outcome o = runLoader(l);
    QCOMPARE(o.ends, 1);
    QVERIFY(!o.ok);
    QCOMPARE(o.last(), QStringLiteral("未识别到芯片型号！2ChipID=0x052140"));
    delete l;
    // A read-out of it fails too, without bytes.
    auto *r = loaderOn(7);
    r->setWorkMode(4);
    r->setReadRange(0x8000, 0x100);
    const Outcome ro = runLoader(r);
    QVERIFY(!ro.ok);
    QVERIFY(!r->readComplete());
    QCOMPARE(ro.last(), QStringLiteral("未知芯片型号！"));
    delete r;
}

void TestElmosLoader::secondPowerCycleOf52131()
{
    QTemporaryDir dir;
    const QString app = writeFile(dir, "app.hex", hexImage(0x8000, pattern(128, 1)));
    failElmosBmmStep("e31", ElmosBmmStep::Status, BmmFault::Wrong, 4);
    auto *l = loaderOn(6, app);
    Outcome o = runLoader(l);
    QVERIFY2(o.ok, qPrintable(o.states.join(" | ")));
    delete l;
    // Five wrong answers: the connection fails.
    failElmosBmmStep("e31", ElmosBmmStep::Status, BmmFault::Wrong, 5);
    l = loaderOn(6, app);
    o = runLoader(l);
    QVERIFY(!o.ok);
    QCOMPARE(o.last(), QStringLiteral("连接芯片失败！"));
    delete l;
}

void TestElmosLoader::looseHandshakeOf52330()
{
    QTemporaryDir dir;
    failElmosBmmStep("e330", ElmosBmmStep::Status, BmmFault::Wrong, 4);
    auto *l = loaderOn(7, writeFile(dir, "app.hex", hexImage(0xE000, pattern(128, 1))));
    const Outcome o = runLoader(l);
    QVERIFY2(o.ok, qPrintable(o.states.join(" | ")));
    delete l;
}

void TestElmosLoader::writeResultMustCarryTheCrc_data()
{
    QTest::addColumn<int>("fault");
    QTest::newRow("missing") << int(BmmFault::Missing);
    QTest::newRow("short") << int(BmmFault::Short);
    QTest::newRow("bad status") << int(BmmFault::Wrong);
    QTest::newRow("bad checksum") << int(BmmFault::BadChecksum);
}

void TestElmosLoader::writeResultMustCarryTheCrc()
{
    QFETCH(int, fault);
    QTemporaryDir dir;
    failElmosBmmStep("e330", ElmosBmmStep::WriteResult, BmmFault(fault), 1);
    auto *l = loaderOn(7, writeFile(dir, "app.hex", hexImage(0xE000, pattern(100, 1))));
    const Outcome o = runLoader(l);
    QCOMPARE(o.ends, 1);
    QVERIFY(!o.ok);
    QCOMPARE(o.last(), QStringLiteral("数据写入芯片出错！"));
    delete l;
}

void TestElmosLoader::readOuts()
{
    // Flash program memory of 0x52139 after programming.
    QTemporaryDir dir;
    const QByteArray app = pattern(0x400, 9);
    auto *w = loaderOn(5, writeFile(dir, "app.hex", hexImage(0x8000, app)));
    QVERIFY(runLoader(w).ok);
    delete w;
    auto *r = loaderOn(5);
    r->setWorkMode(4);
    r->setReadRange(0x8000, 0x8000);
    Outcome o = runLoader(r);
    QVERIFY2(o.ok, qPrintable(o.states.join(" | ")));
    QVERIFY(r->readComplete());
    QCOMPARE(r->readOutBytes().size(), 0x8000);
    QCOMPARE(r->readOutBytes().left(0x400), app);
    QVERIFY(o.last().startsWith(QStringLiteral("读出数据成功! 耗时")));
    delete r;
    // BMM: 100 bytes are two blocks, 128 bytes read, 100 kept.
    auto *b = loaderOn(7);
    b->setWorkMode(4);
    b->setReadRange(0x0000, 100);
    o = runLoader(b);
    QVERIFY2(o.ok, qPrintable(o.states.join(" | ")));
    QCOMPARE(b->getReadData().size(), 128);
    QCOMPARE(b->readOutBytes().size(), 100);
    QVERIFY(o.progress.contains(640));
    delete b;
    // A read block that does not come: the read-out fails.
    failElmosBmmStep("e330", ElmosBmmStep::Read, BmmFault::Missing, 1);
    auto *f = loaderOn(7);
    f->setWorkMode(4);
    f->setReadRange(0x0000, 0x200);
    o = runLoader(f);
    QVERIFY(!o.ok);
    QVERIFY(!f->readComplete());
    delete f;
    // EEPROM of 0x52136.
    auto *e = loaderOn(4);
    e->setWorkMode(2);
    e->setReadRange(0x0700, 0x70);
    o = runLoader(e);
    QVERIFY2(o.ok, qPrintable(o.states.join(" | ")));
    QCOMPARE(e->readOutBytes().size(), 112);
    delete e;
}

void TestElmosLoader::unplugMidWriteFails()
{
    QTemporaryDir dir;
    auto *l = loaderOn(5, writeFile(dir, "app.hex", hexImage(0x8000, pattern(0x4000, 4))));
    bool unplugged = false;
    connect(l, &ChipLoader::LoaderState, l,
            [&unplugged](int p, const QString &s) {
                if (!unplugged && p > 300 && s == QStringLiteral("正在写入数据...")) {
                    unplugged = true;
                    podsim::unplug(H);
                }
            },
            Qt::DirectConnection);
    const Outcome o = runLoader(l);
    QVERIFY(unplugged);
    QCOMPARE(o.ends, 1);
    QVERIFY(!o.ok);
    QCOMPARE(o.last(), QStringLiteral("数据写入芯片出错！"));
    delete l;
}

void TestElmosLoader::workMode3EndsAtOnce()
{
    auto *l = loaderOn(0);
    auto *link = new ScriptLink;
    l->setLink(std::unique_ptr<ChipLink>(link));
    l->setWorkMode(3);
    const Outcome o = runLoader(l);
    QCOMPARE(o.ends, 1);
    QVERIFY(o.ok);
    QVERIFY(o.states.isEmpty());
    QCOMPARE(link->calls, 0);
    delete l;
}

void TestElmosLoader::missedBootWindowFails()
{
    ElmosBmmChipConfig c;
    c.chipId = 0x52330;
    c.bootWindowMs = 0;
    QVERIFY(setElmosBmmChipConfig("e330", c));
    QTemporaryDir dir;
    auto *l = loaderOn(7, writeFile(dir, "app.hex", hexImage(0xE000, pattern(64, 1))));
    const qint64 t0 = WaitClock::nowMs();
    const Outcome o = runLoader(l);
    QCOMPARE(o.ends, 1);
    QVERIFY(!o.ok);
    QCOMPARE(o.last(), QStringLiteral("未能识别到芯片！"));
    QVERIFY(WaitClock::nowMs() - t0 < 5000); // three power cycles, no endless retries
    delete l;
}

void TestElmosLoader::unsentDetectionEndsOnce()
{
    // The product identification cannot be sent: one end report, failed.
    failCall("LIN_EX_MasterTransfer", -1, 2, -1, H, 5);
    QTemporaryDir dir;
    auto *l = loaderOn(5, writeFile(dir, "app.hex", hexImage(0x8000, pattern(64, 1))));
    const Outcome o = runLoader(l);
    clearFaults();
    QCOMPARE(o.ends, 1);
    QVERIFY(!o.ok);
    QVERIFY(o.states.contains(QStringLiteral("发送LIN数据出错！")));
    QCOMPARE(o.last(), QStringLiteral("未能识别到芯片！"));
    delete l;
}

QTEST_GUILESS_MAIN(TestElmosLoader)
#include "tst_chiploader_elmos.moc"
