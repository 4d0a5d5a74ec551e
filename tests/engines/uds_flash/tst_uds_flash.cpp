// The CAN UDS programming executor (flow steps and the download step)
// against the simulated UDS ECU on the simulator's virtual clock: answers,
// pending answers and time-outs, suppression, security access through the
// test key libraries, link control, delays and pauses, stopping, tester
// present, and downloads whose memory image, byte layouts, pieces, counters,
// erase requests and check codes are compared with the image programmed.
#include "imagefile.h"
#include "imagetext.h"
#include "podlink.h"
#include "podlink_sim.h"
#include "podlink_sim_uds.h"
#include "seedkey.h"
#include "simudsecu.h"
#include "testenv.h"
#include "threadudsbootloader.h"
#include "udsdownload.h"
#include "udsflashclock.h"
#include "udsflowfile.h"
#include "udssteps.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>

using namespace podsim;
using namespace UdsSteps;

namespace {

const uint32_t kFd = SimUdsEcu::Handle;
const char *const kEcu = "ecu";

QByteArray hex(const char *text)
{
    return hexBytes(text);
}

QByteArray hexImage(const QVector<ImageFile::Block> &blocks, int unit = 1)
{
    QList<QPair<quint32, QByteArray>> list;
    for (const ImageFile::Block &b : blocks)
        list.append({b.start, b.data});
    return intelHexImage(list, unit);
}

QStringList requestsSent(const char *prefix = "")
{
    QStringList out;
    const QString p = QString::fromLatin1(prefix);
    for (const CallRecord &c : callLog("CAN_UDS_Request")) {
        const QString t = QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(c.bytes.data()),
                                                         int(c.bytes.size())).toHex(' ').toUpper());
        if (t.startsWith(p))
            out << t;
    }
    return out;
}

} // namespace

class TestUdsFlash : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void layouts_data();
    void layouts();
    void maxBlockLengthAndPieces();
    void emptyFlowAndGeneralSteps();
    void pendingAndTimeOut();
    void securityAccess_data();
    void securityAccess();
    void keyLibraryProblemsStopTheFlow();
    void linkControl();
    void delayPauseAndStop();
    void abortEndsTheRunAtOnce_data();
    void abortEndsTheRunAtOnce();
    void testerPresentBetweenExchanges();
    void refusesToStartWhileRunning();
    void downloadProgramsTheImage_data();
    void downloadProgramsTheImage();
    void counterWrapsAndPieces();
    void eraseModes_data();
    void eraseModes();
    void checkCodes();
    void badImagesStopTheFlow_data();
    void badImagesStopTheFlow();
    void namedFilesAreCheckedFirst();
    void ecuFailuresStopTheFlow_data();
    void ecuFailuresStopTheFlow();
    void problemStepStopsTheFlow();
    void exampleFlowThreeTimes();
    void exampleFlowCallLog();

private:
    QList<UDS_BOOT_PARA> exampleFlow();
    QList<Report> run(const QList<UDS_BOOT_PARA> &steps, ThreadUDSBootloader *worker = nullptr);
    UDS_BOOT_PARA downloadStep(const QString &image, int eraseMode = 0);
    QString writeImage(const QString &name, const QByteArray &bytes);
    QList<UDS_BOOT_PARA> unlocked(const QList<UDS_BOOT_PARA> &tail);

    DEV_STATE m_dev;
    CAN_UDSSetting m_setting;
    QTemporaryDir m_dir;
};

void TestUdsFlash::initTestCase()
{
    UdsFlashClock::set({[] { return nowUs() / 1000; }, [](int ms) { advanceMs(ms); }});
    m_dev.DevHandle = int(kFd);
    m_dev.CANFDSupport = 1;
    m_dev.CANChannelNum = 2;
    m_dev.NBT[0] = 500000;
    m_dev.DBT[0] = 2000000;
    SeedKey::approve(QStringLiteral(FERRO_TEST_SEEDKEY));
    SeedKey::approve(QStringLiteral(FERRO_TEST_SEEDKEY_DECLINES));
    SeedKey::approve(QStringLiteral(FERRO_TEST_SEEDKEY_OPT));
    SeedKey::approve(QStringLiteral(FERRO_TEST_SEEDKEY_NOEXPORT));
}

void TestUdsFlash::init()
{
    QVERIFY(SimUdsEcu::setUp(true));
    m_setting = CAN_UDSSetting();
    m_setting.ReqMsgType = 0x02;  // CAN FD frames
    m_setting.ReqMaxDLC = 64;
    m_setting.TimeOutMs = 10000;
    UdsEcuConfig c;
    QVERIFY(udsEcuConfig(kEcu, &c));
    c.responseDelayMs = 1;
    c.eraseTimeMs = 50;
    QVERIFY(setUdsEcuConfig(kEcu, c));
}

void TestUdsFlash::cleanupTestCase()
{
    UdsFlashClock::set({});
    reset();
}

QList<Report> TestUdsFlash::run(const QList<UDS_BOOT_PARA> &steps, ThreadUDSBootloader *given)
{
    std::unique_ptr<ThreadUDSBootloader> own;
    ThreadUDSBootloader *w = given;
    if (!w) {
        own.reset(new ThreadUDSBootloader(m_dev, 0, steps, m_setting));
        w = own.get();
    } else {
        w->setRunPara(m_dev, 0, steps, m_setting);
    }
    const QList<Report> reports = runToEnd(w);
    // Answers the ECU still owes (to suppressed or pending requests) arrive
    // now, before the next run's first request makes the adapter forget them.
    advanceMs(1000);
    return reports;
}

QList<UDS_BOOT_PARA> TestUdsFlash::unlocked(const QList<UDS_BOOT_PARA> &tail)
{
    return QList<UDS_BOOT_PARA>{request("10 02", "50 02"), security(QStringLiteral(FERRO_TEST_SEEDKEY))} + tail;
}

QString TestUdsFlash::writeImage(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir.filePath(name);
    return writeFileBytes(path, bytes) ? path : QString();
}

UDS_BOOT_PARA TestUdsFlash::downloadStep(const QString &image, int eraseMode)
{
    UDS_BOOT_PARA s;
    s.ServiceID = 0x34;
    s.UDSData.ReqData = hex("34 00");
    UDSTxFilePara &t = s.TxFilePara;
    t.AppFileName = image;
    t.AddrSize = 4;
    t.LenSize = 4;
    t.EraseMode = uint8_t(eraseMode);
    t.BlockEnable.fill(1);
    t.StartAddr = 0x08000000;
    t.Crc = crcModelTable().at(19);  // CRC32, the ECU's check routine
    t.MemType = 1;
    t.CRCCheckEnable = {0, 1, 0};
    t.CRCParaType1 = hex("37");
    t.CRCParaType2 = hex("31 01 02 02");
    t.CRCParaType3 = hex("31 01 02 02");
    t.ErasePara = eraseMode == 3 ? hex("31 01 FF 00") : hex("31 01 FF 00 44");
    t.EraseResp = hex("71 01 FF 00");
    t.CRCResp = hex("71 01 02 02 00");
    t.EraseTimeoutMs = 10000;
    return s;
}

// ------------------------------------------------------------ byte layouts

void TestUdsFlash::layouts_data()
{
    QTest::addColumn<QByteArray>("actual");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("request download 4/4")
        << UdsDownload::requestDownload(hex("34 00"), 4, 4, 0x8000, 0x1000) << hex("34 00 44 00 00 80 00 00 00 10 00");
    QTest::newRow("request download 4/2")
        << UdsDownload::requestDownload(hex("34 00"), 4, 2, 0x1000, 300) << hex("34 00 24 00 00 10 00 01 2C");
    QTest::newRow("address size 8 zero-fills")
        << UdsDownload::requestDownload(hex("34 11"), 8, 1, 0x12345678, 0x80) << hex("34 11 18 00 00 00 00 12 34 56 78 80");
    QTest::newRow("erase with range") << UdsDownload::eraseWithRange(hex("31 01 FF 00 44"), 4, 4, 0x08000000, 0x100)
                                      << hex("31 01 FF 00 44 08 00 00 00 00 00 01 00");
    UDSTxFilePara p;
    p.CRCCheckEnable = {1, 0, 0};
    p.CRCParaType1 = hex("37");
    QTest::newRow("exit with a 32-bit code") << UdsDownload::transferExit(p, 0xCAFEBABE, 4) << hex("37 CA FE BA BE");
    QTest::newRow("exit with an 8-bit code") << UdsDownload::transferExit(p, 0xAB, 1) << hex("37 AB");
    p.CRCParaType1 = hex("37 AA");
    QTest::newRow("exit with custom bytes") << UdsDownload::transferExit(p, 0xCAFEBABE, 4) << hex("37 AA");
    p.CRCParaType1.clear();
    QTest::newRow("empty exit bytes on LIN") << UdsDownload::transferExit(p, 1, 4, '\0') << hex("00");
    p.CRCCheckEnable = {0, 0, 0};
    QTest::newRow("exit without check") << UdsDownload::transferExit(p, 1, 4) << hex("37");
    QTest::newRow("12-bit code in two bytes") << UdsDownload::checkRequest(hex("31 01 02 02"), 0xABC, 2)
                                              << hex("31 01 02 02 0A BC");
}

void TestUdsFlash::layouts()
{
    QFETCH(QByteArray, actual);
    QFETCH(QByteArray, expected);
    QCOMPARE(actual.toHex(' '), expected.toHex(' '));
}

void TestUdsFlash::maxBlockLengthAndPieces()
{
    QCOMPARE(UdsDownload::maxBlockLength(hex("74 20 04 02")), 1026ull);
    QCOMPARE(UdsDownload::maxBlockLength(hex("74 20 00 82"), 4), 130ull);
    QCOMPARE(UdsDownload::maxBlockLength(hex("74 00")), 0ull);
    QCOMPARE(UdsDownload::maxBlockLength(hex("74 10 02")), 2ull);
    QCOMPARE(UdsDownload::maxBlockLength(hex("74 40 00 01")), 0ull);  // announces more than it holds
    QCOMPARE(UdsDownload::maxBlockLength(hex("74 80 00 00 00 01 00 00 00 00")), 0xFFFFFFFFull);
    QCOMPARE(UdsDownload::pieces(2500, UdsDownload::pieceSize(1026, 4095)), (QVector<int>{1024, 1024, 452}));
    QCOMPARE(UdsDownload::pieces(300, UdsDownload::pieceSize(130, 4095)), (QVector<int>{128, 128, 44}));
    QCOMPARE(UdsDownload::pieceSize(100000, 4095), 4093);  // what one ISO-TP request can carry
    QVERIFY(UdsDownload::pieces(0, 100).isEmpty());
    QCOMPARE(UdsDownload::nextCounter(0xFF), uint8_t(0));
    QCOMPARE(UdsDownload::checkCodeBytes(crcModelTable().at(6)), 1);   // 8 bits
    QCOMPARE(UdsDownload::checkCodeBytes(crcModelTable().at(0)), 1);   // 4 bits
    CrcModel twelve;
    twelve.width = 12;
    QCOMPARE(UdsDownload::checkCodeBytes(twelve), 2);
    QCOMPARE(UdsDownload::percent(0, 0), QStringLiteral("100.0"));
    QCOMPARE(UdsDownload::percent(1, 3), QStringLiteral("33.3"));
    QCOMPARE(UdsDownload::kibPerSecond(4096, 0), 0.0);
}

// ------------------------------------------------------------------ steps

void TestUdsFlash::emptyFlowAndGeneralSteps()
{
    QList<Report> r = run({});
    QCOMPARE(r.size(), 1);
    QCOMPARE(r[0].status, 5);
    QCOMPARE(r[0].index, 0);
    QCOMPARE(callCount("CAN_UDS_Request"), 0);

    // A negative answer succeeds when nothing is expected; suppression sets
    // bit 7 and reads nothing; a one-byte request goes out unchanged.
    r = run({request("22 12 34"), request("10 03", "50 03", true), request("3E", "", true)});
    QCOMPARE(r.size(), 4);
    QCOMPARE(r[0].status, 1);
    QCOMPARE(r[1].status, 1);
    QCOMPARE(r[3].status, 5);
    QCOMPARE(r[3].index, 3);
    QCOMPARE(requestsSent(), (QStringList{"22 12 34", "10 83", "3E"}));

    // An answer that does not start with the expected bytes ends the flow.
    r = run({request("22 12 34", "62"), request("10 01")});
    QCOMPARE(r.size(), 1);
    QCOMPARE(r[0].status, 0);
    QCOMPARE(r[0].text, QStringLiteral("响应错误[7F 22 31]"));
}

void TestUdsFlash::pendingAndTimeOut()
{
    UdsEcuFaults f;
    f.pendingCount = 3;
    f.pendingSid = 0x10;
    QVERIFY(setUdsEcuFaults(kEcu, f));
    // Pending answers keep a step with an expected answer waiting ...
    QList<Report> r = run({request("10 03", "50 03")});
    QCOMPARE(r.first().status, 1);
    // ... and are already a success for a step that expects nothing.
    r = run({request("10 03")});
    QCOMPARE(r.first().status, 1);

    f = UdsEcuFaults();
    f.silent = true;
    QVERIFY(setUdsEcuFaults(kEcu, f));
    const qint64 start = nowUs() / 1000;
    r = run({request("10 03", "50 03")});
    QCOMPARE(r.size(), 1);
    QCOMPARE(r[0].text, QStringLiteral("响应超时错误"));
    QVERIFY(nowUs() / 1000 - start >= 10000);
}

void TestUdsFlash::securityAccess_data()
{
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("exSeed");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("text");

    QTest::newRow("GenerateKeyEx") << QStringLiteral(FERRO_TEST_SEEDKEY) << "" << 1 << "成功";
    QTest::newRow("-1000 falls back to ZEVKey") << QStringLiteral(FERRO_TEST_SEEDKEY_DECLINES) << "" << 1 << "成功";
    QTest::newRow("GenerateKeyExOpt with its options") << QStringLiteral(FERRO_TEST_SEEDKEY_OPT) << "FERR" << 1
                                                       << "成功";
    // Wrong options make no key: no send-key request goes out without one.
    QTest::newRow("GenerateKeyExOpt, wrong options") << QStringLiteral(FERRO_TEST_SEEDKEY_OPT) << "x" << 0
                                                     << "解锁文件没有计算出密钥";
}

void TestUdsFlash::securityAccess()
{
    QFETCH(QString, library);
    QFETCH(QString, exSeed);
    QFETCH(int, status);
    QFETCH(QString, text);
    UDS_BOOT_PARA sec = security(library);
    sec.ExSeed = exSeed;
    const QList<Report> r = run({request("10 03", "50 03"), sec});
    const QStringList sent = requestsSent("27");
    QCOMPARE(r.at(1).status, status);
    QCOMPARE(r.at(1).text, text);
    QCOMPARE(sent.first(), QStringLiteral("27 01"));
    QVERIFY(sent.size() < 2 || sent.at(1).startsWith(QLatin1String("27 02")));
    UdsEcuState st;
    QVERIFY(udsEcuState(kEcu, &st));
    QCOMPARE(st.unlockedLevel, status == 1 ? 1 : 0);
}

void TestUdsFlash::keyLibraryProblemsStopTheFlow()
{
    // A missing library (named in the step's text), an unconfirmed one (not
    // loaded) or one without the exports: a red step, and the flow stops
    // there; no key request and nothing after it is sent.
    const QString unconfirmed = m_dir.filePath(QStringLiteral("copy.so"));
    QVERIFY(QFile::copy(QStringLiteral(FERRO_TEST_SEEDKEY), unconfirmed));
    const QString none = m_dir.filePath(QStringLiteral("none.so"));
    const struct
    {
        QString library;
        QString text;
    } cases[] = {{none, QStringLiteral("找不到解锁文件：") + none},
                 {QString(), QStringLiteral("未设置解锁文件")},
                 {unconfirmed, QStringLiteral("获取函数错误")},
                 {QStringLiteral(FERRO_TEST_SEEDKEY_NOEXPORT), QStringLiteral("获取函数错误")}};
    for (const auto &c : cases) {
        const QList<Report> r = run({request("10 03"), security(c.library), request("10 01")});
        QCOMPARE(r.last().index, 1);
        QCOMPARE(r.last().status, 0);
        QCOMPARE(r.last().text, c.text);
        QVERIFY(requestsSent("27 02").isEmpty());
        QVERIFY(requestsSent("10 01").isEmpty());
    }
    // The seed request of 27 11 is answered by a key request 27 12.
    run({request("10 03"), security(QStringLiteral(FERRO_TEST_SEEDKEY), 0x11, "27 11")});
    QVERIFY(requestsSent("27 12").size() == 1);
}

void TestUdsFlash::linkControl()
{
    UDS_BOOT_PARA link = request("87 01 13", "C7");
    link.LinkControlBaud = 250000;
    // Suppressed: success at once, the channel keeps its rate.
    UDS_BOOT_PARA quiet = link;
    quiet.UDSData.SuppressResp = true;
    QList<Report> r = run({request("10 03"), quiet});
    QCOMPARE(r.at(1).status, 1);
    QCOMPARE(callCount("CANFD_InitChannel"), 0);

    clearCallLog();
    ThreadUDSBootloader worker(m_dev, 0, {}, m_setting);
    r = run({request("10 03"), link}, &worker);
    QCOMPARE(r.at(1).status, 1);
    QCOMPARE(requestsSent("87"), (QStringList{"87 01 13", "87 03"}));
    QCOMPARE(channelState(BusKind::Can, kFd, 0).bitrate, 250000u);
    // The next run starts at the configured rate again.
    run({}, &worker);
    QCOMPARE(channelState(BusKind::Can, kFd, 0).bitrate, 500000u);
    QVERIFY(channelState(BusKind::Can, kFd, 0).receiving);
}

void TestUdsFlash::delayPauseAndStop()
{
    // A delay of 0 ms: one progress report of 100 %, no division by zero.
    QList<Report> r = run({delay(0xFF, 0)});
    QCOMPARE(r.at(0).text, QStringLiteral("延时：100.0%"));
    QCOMPARE(r.at(1).text, QStringLiteral("延时：100%"));

    // A delay of 1000 ms reports rising percentages, then 100 %.
    r = run({delay(0xFF, 1000)});
    QVERIFY(r.size() > 50);
    QCOMPARE(r.last().status, 5);

    // A pause of 0 ms waits for the click; stopping does not end it; the run
    // then ends with the index after the pause.
    ThreadUDSBootloader worker(m_dev, 0, {delay(0xFE, 0), request("10 03")}, m_setting);
    QList<Report> reports;
    QMutex m;
    connect(&worker, &ThreadUDSBootloader::UdsResult, &worker,
            [&](int, char, int index, char status, QString text) {
                QMutexLocker g(&m);
                reports.append({index, int(status), text});
            },
            Qt::DirectConnection);
    worker.startRun();
    QTRY_VERIFY([&] {
        QMutexLocker g(&m);
        return reports.size() > 20;
    }());
    worker.stopRun();
    QVERIFY(!worker.wait(50));
    worker.on_PauseClicked();
    QVERIFY(worker.wait(5000));
    QCOMPARE(reports.last().status, 5);
    QCOMPARE(reports.last().index, 1);
    QCOMPARE(reports.at(reports.size() - 2).text, QStringLiteral("暂停：100%"));

    // A pause of 5000 ms ends by itself.
    r = run({delay(0xFE, 5000)});
    QCOMPARE(r.last().status, 5);
}

void TestUdsFlash::abortEndsTheRunAtOnce_data()
{
    QTest::addColumn<QString>("cut");
    QTest::newRow("a response wait (silent ECU)") << "wait";
    QTest::newRow("a delay of a minute") << "delay";
    QTest::newRow("a pause that waits for its click") << "pause";
}

// The window goes (abortRun) 1.5 s into the first step: the worker ends with
// the adapter's clock held a little past the abort, the step is not
// reported as failed, the run ends once as a stopped one at that step, and
// nothing more reaches the adapter.
void TestUdsFlash::abortEndsTheRunAtOnce()
{
    QFETCH(QString, cut);
    UdsEcuFaults f;
    f.silent = cut == "wait";
    QVERIFY(setUdsEcuFaults(kEcu, f));
    const UDS_BOOT_PARA first = cut == "wait" ? request("22 F1 90", "62 F1 90")
                                              : delay(cut == "pause" ? 0xFE : 0xFF, cut == "pause" ? 0 : 60000);
    ThreadUDSBootloader worker(m_dev, 0, {first, request("10 01", "50 01")}, m_setting);
    clearCallLog();
    const CutRun r = abortAfter(&worker, 1500);
    QVERIFY(r.ended);
    QVERIFY(!r.reports.isEmpty());
    QCOMPARE(r.reports.last().status, 5);
    QCOMPARE(r.reports.last().index, 0);
    int ends = 0;
    for (const Report &x : r.reports) {
        QVERIFY2(x.status != 0, qPrintable(x.text));
        ends += x.status == 5;
    }
    QCOMPARE(ends, 1);
    QVERIFY2(callsAfterStop(r.stopUs).isEmpty(), qPrintable(callsAfterStop(r.stopUs).join(QLatin1String(", "))));
    QCOMPARE(callCount("CAN_UDS_Request"), cut == "wait" ? 1 : 0);
}

void TestUdsFlash::testerPresentBetweenExchanges()
{
    m_setting.TesterPresentEnabled = true;
    m_setting.TesterPresentNoResp = true;
    ThreadUDSBootloader worker(m_dev, 0, {}, m_setting);
    connect(&worker, &ThreadUDSBootloader::UdsResult, &worker,
            [&](int, char, int, char status, QString) {
                if (status == 2)
                    worker.sendTesterPresent();
            },
            Qt::DirectConnection);
    run({request("10 03"), delay(0xFF, 100), request("10 01")}, &worker);
    QVERIFY(requestsSent("3E 80").size() >= 1);
    QVERIFY(requestsSent("3E 00").isEmpty());
}

void TestUdsFlash::refusesToStartWhileRunning()
{
    ThreadUDSBootloader worker(m_dev, 0, {delay(0xFE, 0)}, m_setting);
    std::atomic<bool> pausing{false};
    connect(&worker, &ThreadUDSBootloader::UdsResult, &worker,
            [&](int, char, int, char status, QString) { pausing = pausing || status == 2; }, Qt::DirectConnection);
    QVERIFY(worker.startRun());
    QTRY_VERIFY(pausing.load());
    QVERIFY(!worker.startRun());
    QVERIFY(!worker.setRunPara(m_dev, 0, {}, m_setting));
    worker.on_PauseClicked();
    QVERIFY(worker.wait(5000));
    QVERIFY(worker.setRunPara(m_dev, 0, {}, m_setting));
}

// --------------------------------------------------------------- download

void TestUdsFlash::downloadProgramsTheImage_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("memType");
    QTest::newRow("hex") << "hex" << 1;
    QTest::newRow("s19") << "s19" << 1;
    QTest::newRow("bin") << "bin" << 1;
    QTest::newRow("hex, word addresses") << "hex" << 2;
}

void TestUdsFlash::downloadProgramsTheImage()
{
    QFETCH(QString, format);
    QFETCH(int, memType);
    const QVector<ImageFile::Block> blocks = {{0x08000000, randomBytes(5000, 1)}, {0x08004000, randomBytes(700, 2)}};
    QString path;
    if (format == QLatin1String("bin")) {
        path = writeImage(QStringLiteral("app.bin"), blocks[0].data);
    } else {
        const QByteArray text = hexImage(blocks, memType);
        path = writeImage(QStringLiteral("app.hex"), text);
        if (format == QLatin1String("s19")) {
            QProcess p;
            p.start(QStringLiteral("srec_cat"), {path, QStringLiteral("-intel"), QStringLiteral("-o"),
                                                 m_dir.filePath(QStringLiteral("app.s19")), QStringLiteral("-motorola")});
            if (!p.waitForFinished() || p.exitCode() != 0)
                FERRO_ORACLE_MISSING("srec_cat is not installed");
            path = m_dir.filePath(QStringLiteral("app.s19"));
        }
    }
    UDS_BOOT_PARA dl = downloadStep(path, 1);
    dl.TxFilePara.MemType = uint8_t(memType);
    const QList<Report> r = run(unlocked({dl, request("11 01", "51 01")}));
    QCOMPARE(r.last().status, 5);
    QCOMPARE(r.last().index, 4);
    const int blockCount = format == QLatin1String("bin") ? 1 : 2;
    for (int b = 0; b < blockCount; ++b) {
        // Word-addressed: the ECU's addresses are the file's; the bytes follow.
        const std::vector<uint8_t> mem =
            udsEcuReadMemory(kEcu, blocks[b].start, uint32_t(blocks[b].data.size()));
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(mem.data()), int(mem.size())), blocks[b].data);
    }
    // Reports of one step in order: erase, pieces, ..., success.
    QStringList texts;
    for (const Report &x : r)
        if (x.index == 2)
            texts << x.text;
    QCOMPARE(texts.first(), QStringLiteral("擦除数据..."));
    QCOMPARE(texts.at(1), QStringLiteral("擦除成功"));
    QVERIFY(texts.contains(QStringLiteral("发送数据：100.0%")));
    QCOMPARE(texts.last(), QStringLiteral("发送成功"));
    QCOMPARE(requestsSent("34").first(), QStringLiteral("34 00 44 08 00 00 00 00 00 13 88"));
}

void TestUdsFlash::counterWrapsAndPieces()
{
    // maxBlockLength 18: 16 data bytes per TransferData; 5000 bytes need 313
    // pieces, so the counter runs 1 .. FF, 00, 01, ...
    UdsEcuConfig c;
    QVERIFY(udsEcuConfig(kEcu, &c));
    c.lengthFormat = 0x20;
    c.maxBlockLength = 18;
    QVERIFY(setUdsEcuConfig(kEcu, c));
    const QByteArray data = randomBytes(5000, 7);
    const QString path = writeImage(QStringLiteral("one.hex"), hexImage({{0x08000000, data}}));
    const QList<Report> r = run(unlocked({downloadStep(path)}));
    QCOMPARE(r.last().status, 5);
    const QStringList pieces = requestsSent("36");
    QCOMPARE(pieces.size(), 313);
    QVERIFY(pieces.at(254).startsWith(QLatin1String("36 FF ")));
    QVERIFY(pieces.at(255).startsWith(QLatin1String("36 00 ")));
    QVERIFY(pieces.at(256).startsWith(QLatin1String("36 01 ")));
    QCOMPARE(pieces.first().split(' ').size(), 18);
    QCOMPARE(pieces.last().split(' ').size(), 2 + 5000 % 16);
    const std::vector<uint8_t> mem = udsEcuReadMemory(kEcu, 0x08000000, 5000);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(mem.data()), int(mem.size())), data);
}

void TestUdsFlash::eraseModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("erases");
    QTest::newRow("none") << 0 << QStringList();
    QTest::newRow("per block") << 1
                               << QStringList{"31 01 FF 00 44 08 00 00 00 00 00 01 00",
                                              "31 01 FF 00 44 08 00 10 00 00 00 00 20"};
    // Block 0 disabled: the address of block 0, the length of the enabled ones.
    QTest::newRow("with parameters") << 2 << QStringList{"31 01 FF 00 44 08 00 00 00 00 00 00 20"};
    QTest::newRow("without parameters") << 3 << QStringList{"31 01 FF 00"};
}

void TestUdsFlash::eraseModes()
{
    QFETCH(int, mode);
    QFETCH(QStringList, erases);
    const QString path = writeImage(QStringLiteral("two.hex"), hexImage({{0x08000000, randomBytes(0x100, 3)},
                                                                          {0x08001000, randomBytes(0x20, 4)}}));
    UDS_BOOT_PARA dl = downloadStep(path, mode);
    if (mode == 2)
        dl.TxFilePara.BlockEnable[0] = 0;
    // The erase answers after 300 ms, pending meanwhile; its own time-out
    // (above TimeOutMs) is the deadline.
    UdsEcuConfig c;
    QVERIFY(udsEcuConfig(kEcu, &c));
    c.eraseTimeMs = 15000;
    QVERIFY(setUdsEcuConfig(kEcu, c));
    dl.TxFilePara.EraseTimeoutMs = 30000;
    const QList<Report> r = run(unlocked({dl}));
    QCOMPARE(r.last().status, 5);
    QCOMPARE(requestsSent("31 01 FF"), erases);
}

void TestUdsFlash::checkCodes()
{
    // Check 1 with the block's code in the exit, check 3 over both blocks
    // (the ECU itself checks the last block's bytes with check 2).
    const QByteArray a = randomBytes(0x100, 5);
    const QByteArray b = randomBytes(0x80, 6);
    const QString path = writeImage(QStringLiteral("codes.hex"), hexImage({{0x08000000, a}, {0x08002000, b}}));
    UDS_BOOT_PARA dl = downloadStep(path);
    dl.TxFilePara.CRCCheckEnable = {1, 1, 1};
    dl.TxFilePara.CRCParaType3 = hex("31 01 FF 01");
    dl.TxFilePara.CRCResp = hex("71 01");
    const QList<Report> r = run(unlocked({dl}));
    QCOMPARE(r.last().status, 5);
    auto crc = [](const QByteArray &d) {
        return calcCrc(crcModelTable().at(19), reinterpret_cast<const quint8 *>(d.constData()), quint32(d.size()));
    };
    auto be = [](quint32 v) { return UdsDownload::bigEndian(v, 4).toHex(' ').toUpper(); };
    QCOMPARE(requestsSent("37"), (QStringList{"37 " + be(crc(a)), "37 " + be(crc(b))}));
    QCOMPARE(requestsSent("31 01 02 02"), (QStringList{"31 01 02 02 " + be(crc(a)), "31 01 02 02 " + be(crc(b))}));
    QCOMPARE(requestsSent("31 01 FF 01"), QStringList{"31 01 FF 01 " + be(crc(a + b))});
    // The ECU's own check of each block's bytes passed (status 00).
    UdsEcuState st;
    QVERIFY(udsEcuState(kEcu, &st));
    int matches = 0;
    for (const std::vector<uint8_t> &answer : st.responses)
        matches += QByteArray(reinterpret_cast<const char *>(answer.data()), int(answer.size())) == hex("71 01 02 02 00");
    QCOMPARE(matches, 2);
}

void TestUdsFlash::badImagesStopTheFlow_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("text");

    const QByteArray good = hexImage({{0x08000000, randomBytes(200, 9)}});
    QTest::newRow("missing file") << "" << QByteArray() << "找不到程序文件：";
    QTest::newRow("truncated hex") << "cut.hex" << good.left(good.size() / 2) << "文件解析错误[";
    QTest::newRow("cut at a line end") << "end.hex" << good.left(good.lastIndexOf(":00000001FF")) << "文件解析错误[";
    QTest::newRow("other extension") << "app.txt" << good << "文件解析错误[";
    QByteArray many;
    for (int i = 0; i < 130; ++i)
        many += ":01" + QByteArray::number(i * 4 + 0x1000, 16).rightJustified(4, '0').toUpper() + "0055"
                + QByteArray::number(quint8(-(1 + ((i * 4 + 0x1000) >> 8) + ((i * 4) & 0xFF) + 0x55)), 16)
                      .rightJustified(2, '0')
                      .toUpper()
                + "\n";
    many += ":00000001FF\n";
    QTest::newRow("more than 128 blocks") << "many.hex" << many << "文件解析错误[";
}

void TestUdsFlash::badImagesStopTheFlow()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, text);
    const QString path = name.isEmpty() ? m_dir.filePath(QStringLiteral("absent.hex")) : writeImage(name, content);
    clearCallLog();
    const QList<Report> r = run(unlocked({downloadStep(path), request("11 01")}));
    // The image is looked at before the first request: the session and the
    // unlocking never reach the ECU, and the one report names the file.
    QCOMPARE(r.size(), 1);
    QCOMPARE(r.last().status, 0);
    QCOMPARE(r.last().index, 2);
    QVERIFY2(r.last().text.startsWith(text), qPrintable(r.last().text));
    QVERIFY2(r.last().text.contains(path), qPrintable(r.last().text));
    QCOMPARE(requestsSent(), QStringList());
    QCOMPARE(callCount("CAN_UDS_Response"), 0);
}

void TestUdsFlash::namedFilesAreCheckedFirst()
{
    // Every file a flow names is there before anything is sent: a missing
    // key library or message file late in the flow fails it at once, with
    // the file in the step's text; a flow whose files are all there runs.
    const QString image = writeImage(QStringLiteral("ok.hex"), hexImage({{0x08000000, randomBytes(64, 3)}}));
    const QString noLib = m_dir.filePath(QStringLiteral("gone.so"));
    const QString noMsg = m_dir.filePath(QStringLiteral("gone.canlist"));
    UDS_BOOT_PARA send;
    send.ServiceID = UdsStep::SendMsg;
    send.SubService = noMsg;
    const struct
    {
        QList<UDS_BOOT_PARA> flow;
        int step;
        QString file;
    } cases[] = {{{request("10 03"), request("10 02"), security(noLib), downloadStep(image)}, 2, noLib},
                 {unlocked({downloadStep(image), send}), 3, noMsg},
                 {{request("10 02"), downloadStep(QString())}, 1, QString()}};
    for (const auto &c : cases) {
        clearCallLog();
        const QList<Report> r = run(c.flow);
        QCOMPARE(r.size(), 1);
        QCOMPARE(r.first().index, c.step);
        QCOMPARE(r.first().status, 0);
        QVERIFY2(r.first().text.contains(c.file), qPrintable(r.first().text));
        QCOMPARE(requestsSent(), QStringList());
    }
    clearCallLog();
    const QList<Report> r = run(unlocked({downloadStep(image)}));
    QCOMPARE(r.last().status, 5);
    QVERIFY(!requestsSent("36").isEmpty());
}

void TestUdsFlash::ecuFailuresStopTheFlow_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("text");
    QTest::newRow("negative answer to the download") << 1 << "响应错误[7F 34 22]";
    QTest::newRow("block length below 3") << 2 << "响应错误[74 10 02]";
    QTest::newRow("ECU falls silent") << 3 << "响应超时错误";
    QTest::newRow("adapter unplugged mid-transfer") << 4 << "[36]请求错误ret=-98";
    QTest::newRow("not unlocked") << 5 << "响应错误[7F 34 33]";
}

void TestUdsFlash::ecuFailuresStopTheFlow()
{
    QFETCH(int, fault);
    QFETCH(QString, text);
    const QString path = writeImage(QStringLiteral("f.hex"), hexImage({{0x08000000, randomBytes(4000, 8)}}));
    UdsEcuFaults f;
    UdsEcuConfig c;
    QVERIFY(udsEcuConfig(kEcu, &c));
    QList<UDS_BOOT_PARA> flow = unlocked({downloadStep(path), request("11 01")});
    switch (fault) {
    case 1:
        f.forceNrc = 0x22;
        f.forceNrcSid = 0x34;
        break;
    case 2:
        c.lengthFormat = 0x00;
        break;
    case 3:
        failCall("CAN_UDS_Response", PODLINK_UDS_NO_RESPONSE, 8, -1);
        break;
    case 4:
        failCall("CAN_UDS_Request", PODLINK_UDS_USB_ERROR, 6, -1);
        break;
    case 5:
        flow.removeAt(1);
        break;
    }
    QVERIFY(setUdsEcuFaults(kEcu, f));
    QVERIFY(setUdsEcuConfig(kEcu, c));
    const QList<Report> r = run(flow);
    clearFaults();
    QCOMPARE(r.last().status, 0);
    QCOMPARE(r.last().text, text);
    for (const Report &x : r)
        QVERIFY(x.status != 5 && x.text != QStringLiteral("发送成功"));
    QVERIFY(requestsSent("11").isEmpty());
}

void TestUdsFlash::problemStepStopsTheFlow()
{
    const UdsFlowFile::ReadResult flow = UdsFlowFile::parse(
        "<flow><item type=\"general\"><sid>10</sid><data>03</data></item>"
        "<item type=\"flash_all\"/><item type=\"general\"><sid>10</sid><data>01</data></item></flow>",
        QStringLiteral("/tmp/x.tflash"), UdsFlowFile::SubServiceLookup());
    const QList<Report> r = run(flow.steps);
    QCOMPARE(r.size(), 2);
    QCOMPARE(r.last().status, 0);
    QCOMPARE(r.last().index, 1);
    QVERIFY(r.last().text.contains(QLatin1String("flash_all")));
    QCOMPARE(requestsSent(), QStringList{"10 03"});
}

// The example flow of examples/ with the test key library, or no steps
// (the test failed).
QList<UDS_BOOT_PARA> TestUdsFlash::exampleFlow()
{
    const QString dir = QStringLiteral(FERRO_SOURCE_DIR "/examples");
    const UdsFlowFile::ReadResult flow =
        UdsFlowFile::read(dir + QStringLiteral("/demo_flash.tflash"),
                          UdsFlowFile::SubServiceLookup::fromCatalogueFile(
                              QStringLiteral(FERRO_SOURCE_DIR "/resources/config/uds_service_editor.json")));
    [&] {
        QCOMPARE(flow.status, UdsFlowFile::Status::Ok);
        QCOMPARE(flow.problemSteps, 0);
        QCOMPARE(flow.steps.size(), 6);
        QCOMPARE(flow.steps[3].TxFilePara.AppFileName, dir + QStringLiteral("/demo_app.hex"));
    }();
    if (QTest::currentTestFailed())
        return {};
    QList<UDS_BOOT_PARA> steps = flow.steps;
    steps[2].GenerateKeyFile = QStringLiteral(FERRO_TEST_SEEDKEY);  // the library beside the program
    return steps;
}

void TestUdsFlash::exampleFlowThreeTimes()
{
    // The example flow and image of examples/ against the demo ECU, three
    // times in a row; the ECU's memory then holds the image.
    const QString dir = QStringLiteral(FERRO_SOURCE_DIR "/examples");
    const QList<UDS_BOOT_PARA> steps = exampleFlow();
    QVERIFY(!steps.isEmpty());
    for (int round = 0; round < 3; ++round) {
        const QList<Report> r = run(steps);
        QCOMPARE(r.last().status, 5);
        QCOMPARE(r.last().index, 6);
        for (const Report &x : r)
            QVERIFY2(x.status != 0, qPrintable(x.text));
    }
    const ImageFile::Result image = ImageFile::readImage(dir + QStringLiteral("/demo_app.hex"), 1, 0);
    QCOMPARE(image.blocks.size(), 2);
    for (const ImageFile::Block &b : image.blocks) {
        const std::vector<uint8_t> mem = udsEcuReadMemory(kEcu, b.start, uint32_t(b.data.size()));
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(mem.data()), int(mem.size())), b.data);
    }
    UdsEcuState st;
    QVERIFY(udsEcuState(kEcu, &st));
    QCOMPARE(st.resets, 3);
}

void TestUdsFlash::exampleFlowCallLog()
{
    // What the example flow makes the adapter do, call by call (requests,
    // reads with their time-outs, results and the virtual times), with a
    // tester present asked for before the run, is what it did when the
    // expectation was recorded.
    const QList<UDS_BOOT_PARA> steps = exampleFlow();
    QVERIFY(!steps.isEmpty());
    m_setting.TesterPresentEnabled = true;
    ThreadUDSBootloader w(m_dev, 0, steps, m_setting);
    w.sendTesterPresent();
    clearCallLog();
    const QList<Report> r = run(steps, &w);
    QCOMPARE(r.last().status, 5);
    QCOMPARE(r.last().index, 6);
    const QString difference = differenceFromFile(
        callLogLines(), QStringLiteral(FERRO_SOURCE_DIR "/tests/engines/uds_flash/example_flow.calls"));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

FERRO_TEST_MAIN(TestUdsFlash)
#include "tst_uds_flash.moc"
