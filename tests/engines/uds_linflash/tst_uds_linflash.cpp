// UDS over LIN: the simulator's LIN transport (master calls and the LIN UDS
// slave) and the LIN programming executor with its download step, on the
// simulator's virtual clock.
#include "imagefile.h"
#include "imagetext.h"
#include "podlink.h"
#include "podlink_sim.h"
#include "podlink_sim_linuds.h"
#include "seedkey.h"
#include "simlinudsslave.h"
#include "testenv.h"
#include "threadlinudsbootloader.h"
#include "udsdownload.h"
#include "udsflashclock.h"
#include "udsflowfile.h"
#include "udssteps.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>


using namespace podsim;
using namespace UdsSteps;

namespace {

const uint32_t kDev = SimLinUdsSlave::Handle;
const char *const kSlave = "slave";

QByteArray hex(const char *text)
{
    return hexBytes(text);
}

QString hexOf(const std::vector<uint8_t> &v)
{
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(v.data()), int(v.size())).toHex(' ').toUpper());
}

LIN_UDS_ADDR address(uint8_t nad)
{
    LIN_UDS_ADDR a{};
    a.ReqAddr = 0x3C;
    a.RespAddr = 0x3D;
    a.NAD = nad;
    a.STmin = 1;
    return a;
}

QStringList slaveRequests()
{
    UdsEcuState st;
    udsEcuState(kSlave, &st);
    QStringList out;
    for (const auto &r : st.requests)
        out << hexOf(r);
    return out;
}

} // namespace

class TestUdsLinFlash : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void transportFrames();
    void transportErrors();
    void generalSteps();
    void securityAccess();
    void linkControl();
    void downloadProgramsTheSlave();
    void downloadLayoutsAndChunks();
    void transferExitAnswers_data();
    void transferExitAnswers();
    void badImageStopsTheFlow();
    void slaveFailuresStopTheFlow_data();
    void slaveFailuresStopTheFlow();
    void stopAndPause();
    void abortEndsTheRunAtOnce_data();
    void abortEndsTheRunAtOnce();
    void exampleFlowCallLog();

private:
    QList<Report> run(const QList<UDS_BOOT_PARA> &steps, int *frames = nullptr);
    UDS_BOOT_PARA downloadStep(const QString &image);

    DEV_STATE m_dev;
    LIN_UDSSetting m_setting;
    QTemporaryDir m_dir;
};

void TestUdsLinFlash::initTestCase()
{
    UdsFlashClock::set({[] { return nowUs() / 1000; }, [](int ms) { advanceMs(ms); }});
    m_dev.DevHandle = int(kDev);
    m_dev.LINChannelNum = 2;
    m_dev.LINChStarted[0] = 1;
    m_dev.LINConfig[0] = LIN_CONFIG{19200, 1, 1, 13};
    SeedKey::approve(QStringLiteral(FERRO_TEST_SEEDKEY));
}

void TestUdsLinFlash::init()
{
    QVERIFY(SimLinUdsSlave::setUp());
    UdsEcuConfig c;
    QVERIFY(udsEcuConfig(kSlave, &c));
    c.responseDelayMs = 2;
    c.eraseTimeMs = 50;
    c.maxBlockLength = 130;
    QVERIFY(setUdsEcuConfig(kSlave, c));
    clearCallLog();
    m_setting = LIN_UDSSetting();
    m_setting.PhyAddr = 0x01;
    m_setting.FuncAddr = 0x7E;
    m_setting.FrameTime = 1;
    m_setting.TimeOutMs = 1000;
}

void TestUdsLinFlash::cleanupTestCase()
{
    UdsFlashClock::set({});
    podsim::reset();
}

QList<Report> TestUdsLinFlash::run(const QList<UDS_BOOT_PARA> &steps, int *frames)
{
    ThreadLINUDSBootloader w(m_dev, 0, steps, m_setting);
    int count = 0;
    connect(&w, &ThreadLINUDSBootloader::gotNewData, &w,
            [&](int, char, QList<LIN_EX_MSG> list) { count += list.size(); }, Qt::DirectConnection);
    const QList<Report> reports = runToEnd(&w);
    if (frames)
        *frames = count;
    return reports;
}

UDS_BOOT_PARA TestUdsLinFlash::downloadStep(const QString &image)
{
    UDS_BOOT_PARA s;
    s.ServiceID = 0x34;
    s.UDSData.ReqData = hex("34 00");
    UDSTxFilePara &t = s.TxFilePara;
    t.AppFileName = image;
    t.AddrSize = 4;
    t.LenSize = 2;
    t.EraseMode = 2;
    t.BlockEnable.fill(1);
    t.StartAddr = 0x1000;
    t.Crc = crcModelTable().at(19);
    t.MemType = 1;
    t.CRCCheckEnable = {0, 1, 0};
    t.CRCParaType1 = hex("37");
    t.CRCParaType2 = hex("31 01 02 02");
    t.ErasePara = hex("31 01 FF 00 24");
    t.EraseResp = hex("71 01 FF 00");
    t.CRCResp = hex("71 01 02 02 00");
    t.EraseTimeoutMs = 10000;
    return s;
}

void TestUdsLinFlash::transportFrames()
{
    const LIN_UDS_ADDR a = address(0x01);
    // A multi-frame request (first frame and consecutive frames) and its answer.
    const QByteArray req = hex("22 F1 A0");
    QCOMPARE(LIN_UDS_Request(int(kDev), 0, &a, reinterpret_cast<const uint8_t *>(req.constData()), req.size()), 0);
    uint8_t buf[PODLINK_LINUDS_RESPONSE_MAX];
    const int n = LIN_UDS_Response(int(kDev), 0, &a, buf, 1000);
    QCOMPARE(n, 203);  // 62 F1 A0 and the 200-byte record
    QCOMPARE(buf[0], uint8_t(0x62));
    LIN_EX_MSG frames[PODLINK_LINUDS_TRACE_MAX];
    const int f = LIN_UDS_GetMsg(int(kDev), 0, frames, PODLINK_LINUDS_TRACE_MAX);
    QCOMPARE(f, 1 + 1 + 33);  // the request, the first frame, 198 bytes in consecutive frames
    QCOMPARE(frames[0].PID & 0x3F, 0x3C);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(frames[0].Data), 8).toHex(' '),
             QByteArray("01 03 22 f1 a0 ff ff ff"));
    QCOMPARE(frames[1].PID & 0x3F, 0x3D);
    QCOMPARE(frames[1].Data[1], uint8_t(0x10));
    QCOMPARE(frames[1].Data[2], uint8_t(203));
    QCOMPARE(frames[2].Data[1], uint8_t(0x21));
    QCOMPARE(LIN_UDS_GetMsg(int(kDev), 0, frames, PODLINK_LINUDS_TRACE_MAX), 0);

    // A long request is segmented: first frame with its length, then 0x21, 0x22 ...
    QByteArray longReq = hex("2E 01 00") + QByteArray(8, '\x55');
    QCOMPARE(LIN_UDS_Request(int(kDev), 0, &a, reinterpret_cast<const uint8_t *>(longReq.constData()),
                             longReq.size()),
             0);
    LIN_UDS_Response(int(kDev), 0, &a, buf, 1000);
    QVERIFY(slaveRequests().contains(QString::fromLatin1(longReq.toHex(' ').toUpper())));
}

void TestUdsLinFlash::transportErrors()
{
    uint8_t buf[PODLINK_LINUDS_RESPONSE_MAX];
    const uint8_t session[] = {0x10, 0x03};
    // Another NAD: nobody answers.
    LIN_UDS_ADDR other = address(0x05);
    QCOMPARE(LIN_UDS_Request(int(kDev), 0, &other, session, 2), 0);
    QCOMPARE(LIN_UDS_Response(int(kDev), 0, &other, buf, 200), PODLINK_LINUDS_TIMEOUT);
    // Functional requests get no answer; broadcast ones do.
    LIN_UDS_ADDR functional = address(0x7E);
    QCOMPARE(LIN_UDS_Request(int(kDev), 0, &functional, session, 2), 0);
    QCOMPARE(LIN_UDS_Response(int(kDev), 0, &functional, buf, 200), PODLINK_LINUDS_TIMEOUT);
    LIN_UDS_ADDR broadcast = address(0x7F);
    QCOMPARE(LIN_UDS_Request(int(kDev), 0, &broadcast, session, 2), 0);
    QVERIFY(LIN_UDS_Response(int(kDev), 0, &broadcast, buf, 200) > 0);
    // Bad requests, a slave channel, an unplugged adapter.
    const LIN_UDS_ADDR a = address(0x01);
    QCOMPARE(LIN_UDS_Request(int(kDev), 0, &a, session, 0), PODLINK_LINUDS_UNEXP_PDU);
    std::vector<uint8_t> huge(4096, 0);
    QCOMPARE(LIN_UDS_Request(int(kDev), 0, &a, huge.data(), 4096), PODLINK_LINUDS_UNEXP_PDU);
    QCOMPARE(LIN_EX_Init(int(kDev), 0, 19200, 0), 0);
    QCOMPARE(LIN_UDS_Request(int(kDev), 0, &a, session, 2), PODLINK_LINUDS_TRAN_LIN);
    QVERIFY(unplug(kDev));
    QCOMPARE(LIN_UDS_Request(int(kDev), 0, &a, session, 2), PODLINK_LINUDS_TRAN_USB);
}

void TestUdsLinFlash::generalSteps()
{
    int frames = 0;
    QList<Report> r = run({request("10 03", "50 03"), request("10 03", "", true), request("22 12 34")}, &frames);
    QCOMPARE(r.size(), 4);
    QCOMPARE(r[0].text, QStringLiteral("成功"));
    QCOMPARE(r[3].status, 5);
    QVERIFY(frames > 4);
    QCOMPARE(slaveRequests().at(1), QStringLiteral("10 83"));

    // No answer: the adapter's result code names it.
    LinUdsSlaveConfig link;
    link.nad = 0x09;
    QVERIFY(setLinUdsSlaveConfig(kSlave, link));
    r = run({request("10 03", "50 03"), request("10 01")});
    QCOMPARE(r.size(), 1);
    QCOMPARE(r[0].text, QStringLiteral("响应错误[Slave Not Respond]"));
}

void TestUdsLinFlash::securityAccess()
{
    UDS_BOOT_PARA sec = security(QStringLiteral(FERRO_TEST_SEEDKEY));
    QList<Report> r = run({request("10 03"), sec});
    QCOMPARE(r.at(1).text, QStringLiteral("成功"));
    UdsEcuState st;
    QVERIFY(udsEcuState(kSlave, &st));
    QCOMPARE(st.unlockedLevel, 1);

    // A missing library ends the flow on LIN before its first request.
    sec.GenerateKeyFile = m_dir.filePath(QStringLiteral("none.so"));
    r = run({request("10 03"), sec, request("10 01")});
    QCOMPARE(r.size(), 1);
    QCOMPARE(r.at(0).index, 1);
    QCOMPARE(r.at(0).text, QStringLiteral("找不到解锁文件：") + sec.GenerateKeyFile);
}

void TestUdsLinFlash::linkControl()
{
    UDS_BOOT_PARA link = request("87 01 13", "C7");
    link.LinkControlBaud = 9600;
    const QList<Report> r = run({request("10 03"), link});
    QCOMPARE(r.at(1).text, QStringLiteral("成功"));
    QCOMPARE(slaveRequests().mid(1), (QStringList{"87 01 13", "87 03"}));
    QCOMPARE(channelState(BusKind::Lin, kDev, 0).bitrate, 9600u);
}

void TestUdsLinFlash::downloadProgramsTheSlave()
{
    const QByteArray data = randomBytes(1500, 17);
    const QString path = m_dir.filePath(QStringLiteral("app.bin"));
    QVERIFY(writeFileBytes(path, data));
    const UDS_BOOT_PARA sec = security(QStringLiteral(FERRO_TEST_SEEDKEY));
    m_setting.TesterPresentEnabled = true;
    m_setting.TesterPresentTimeMs = 200;
    const QList<Report> r = run({request("10 02", "50 02"), sec, downloadStep(path), request("11 01", "51 01")});
    QCOMPARE(r.last().status, 5);
    const std::vector<uint8_t> mem = udsEcuReadMemory(kSlave, 0x1000, uint32_t(data.size()));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(mem.data()), int(mem.size())), data);
    // Tester present with suppressed answers went out between pieces.
    QVERIFY(slaveRequests().contains(QStringLiteral("3E 80")));
}

void TestUdsLinFlash::downloadLayoutsAndChunks()
{
    const QByteArray data(300, '\x11');
    const QString path = m_dir.filePath(QStringLiteral("small.bin"));
    QVERIFY(writeFileBytes(path, data));
    const UDS_BOOT_PARA sec = security(QStringLiteral(FERRO_TEST_SEEDKEY));
    const QList<Report> r = run({request("10 02"), sec, downloadStep(path)});
    QCOMPARE(r.last().status, 5);
    QStringList sent;
    for (const QString &q : slaveRequests())
        if (q.startsWith(QLatin1String("34")) || q.startsWith(QLatin1String("31 01 FF")))
            sent << q;
    QCOMPARE(sent, (QStringList{"31 01 FF 00 24 00 00 10 00 01 2C", "34 00 24 00 00 10 00 01 2C"}));
    // maxBlockLength 130: pieces of 128, 128 and 44 bytes, counters 1, 2, 3.
    QStringList pieces;
    for (const QString &q : slaveRequests())
        if (q.startsWith(QLatin1String("36")))
            pieces << q.left(5) + QStringLiteral("/%1").arg(q.split(' ').size() - 2);
    QCOMPARE(pieces, (QStringList{"36 01/128", "36 02/128", "36 03/44"}));
}

void TestUdsLinFlash::transferExitAnswers_data()
{
    // The slave answers every RequestTransferExit with 77 alone.
    QTest::addColumn<bool>("codeInExit");
    QTest::addColumn<QByteArray>("checkAnswer");
    QTest::addColumn<QString>("failure");
    QTest::newRow("no code: the positive answer") << false << hex("71 01 02 02 00") << QString();
    QTest::newRow("code: the check answer") << true << hex("77") << QString();
    QTest::newRow("code: another check answer") << true << hex("71 01 02 02 00") << "CRC响应错误[77]";
}

void TestUdsLinFlash::transferExitAnswers()
{
    QFETCH(bool, codeInExit);
    QFETCH(QByteArray, checkAnswer);
    QFETCH(QString, failure);
    const QByteArray data = randomBytes(200, 21);
    const QString path = m_dir.filePath(QStringLiteral("exit.bin"));
    QVERIFY(writeFileBytes(path, data));
    UDS_BOOT_PARA dl = downloadStep(path);
    dl.TxFilePara.CRCCheckEnable = {codeInExit, 0, 0};
    dl.TxFilePara.CRCResp = checkAnswer;
    const QList<Report> r = run({request("10 02"), security(QStringLiteral(FERRO_TEST_SEEDKEY)), dl});
    QVERIFY(!r.isEmpty());
    const quint32 code = calcCrc(crcModelTable().at(19), reinterpret_cast<const quint8 *>(data.constData()),
                                 quint32(data.size()));
    QStringList exits;
    for (const QString &q : slaveRequests())
        if (q.startsWith(QLatin1String("37")))
            exits << q;
    const QByteArray exit = codeInExit ? "37 " + UdsDownload::bigEndian(code, 4).toHex(' ').toUpper() : "37";
    QCOMPARE(exits, QStringList{QString::fromLatin1(exit)});
    if (failure.isEmpty()) {
        QCOMPARE(r.last().status, 5);
    } else {
        QCOMPARE(r.last().index, 2);
        QCOMPARE(r.last().status, 0);
        QCOMPARE(r.last().text, failure);
    }
}

void TestUdsLinFlash::badImageStopsTheFlow()
{
    const QString path = m_dir.filePath(QStringLiteral("bad.hex"));
    QVERIFY(writeFileBytes(path, ":10000000"));
    // The image is looked at before the first request (the channel is not
    // even set up): the session never reaches the slave, and the one report
    // names the file.
    clearCallLog();
    QList<Report> r = run({request("10 03"), downloadStep(path), request("10 01")});
    QCOMPARE(r.size(), 1);
    QCOMPARE(r.last().index, 1);
    QCOMPARE(r.last().status, 0);
    QVERIFY2(r.last().text.startsWith(QStringLiteral("文件解析错误[")), qPrintable(r.last().text));
    QVERIFY(r.last().text.contains(path));
    const QString none = m_dir.filePath(QStringLiteral("none.hex"));
    r = run({request("10 03"), security(none + QStringLiteral(".so")), downloadStep(none), request("10 01")});
    QCOMPARE(r.size(), 1);
    QCOMPARE(r.last().index, 1);
    QCOMPARE(r.last().text, QStringLiteral("找不到解锁文件：") + none + QStringLiteral(".so"));
    r = run({request("10 03"), downloadStep(none), request("10 01")});
    QCOMPARE(r.size(), 1);
    QCOMPARE(r.last().text, QStringLiteral("找不到程序文件：") + none);
    QCOMPARE(slaveRequests(), QStringList());
    QCOMPARE(callCount("LIN_UDS_Request"), 0);
    QCOMPARE(callCount("LIN_EX_Init"), 0);
}

void TestUdsLinFlash::slaveFailuresStopTheFlow_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("text");
    QTest::newRow("erase refused") << 1 << "擦除响应错误[7F 31 22]";
    QTest::newRow("negative answer to the download") << 2 << "响应错误[7F 34 22]";
    QTest::newRow("negative answer to a piece") << 3 << "响应错误[7F 36 24]";
    QTest::newRow("download pending beyond the time-out") << 4 << "响应超时错误";
    QTest::newRow("no answer to the erase, returned at once") << 5 << "响应超时错误";
    QTest::newRow("block length below 3") << 6 << "响应错误[74 10 02]";
}

void TestUdsLinFlash::slaveFailuresStopTheFlow()
{
    QFETCH(int, fault);
    QFETCH(QString, text);
    const QString path = m_dir.filePath(QStringLiteral("f.bin"));
    QVERIFY(writeFileBytes(path, randomBytes(600, 3)));
    UdsEcuFaults f;
    UdsEcuConfig c;
    QVERIFY(udsEcuConfig(kSlave, &c));
    switch (fault) {
    case 1:
        f.forceNrc = 0x22;
        f.forceNrcSid = 0x31;
        break;
    case 2:
        f.forceNrc = 0x22;
        f.forceNrcSid = 0x34;
        break;
    case 3:
        f.forceNrc = 0x24;
        f.forceNrcSid = 0x36;
        break;
    case 4:
        f.pendingCount = 100;
        f.pendingSid = 0x34;
        break;
    case 5:
        // The adapter reads the answers to the session, the seed and the key
        // request, then reports "no answer" at once, every time: the erase
        // wait must still end at its time-out.
        failCall("LIN_UDS_Response", PODLINK_LINUDS_TIMEOUT, 4, -1);
        break;
    case 6:
        c.lengthFormat = 0x00;
        c.maxBlockLength = 2;
        break;
    }
    QVERIFY(setUdsEcuConfig(kSlave, c));
    QVERIFY(setUdsEcuFaults(kSlave, f));
    UDS_BOOT_PARA download = downloadStep(path);
    download.TxFilePara.EraseTimeoutMs = 3000;
    const QList<Report> r = run({request("10 02", "50 02"), security(QStringLiteral(FERRO_TEST_SEEDKEY)), download,
                                 request("11 01", "51 01")});
    QVERIFY(!r.isEmpty());
    QCOMPARE(r.last().index, 2);
    QCOMPARE(r.last().status, 0);
    QCOMPARE(r.last().text, text);
}

void TestUdsLinFlash::stopAndPause()
{
    UDS_BOOT_PARA pause;
    pause.ServiceID = 0xFE;
    ThreadLINUDSBootloader w(m_dev, 0, {request("10 03"), pause, request("10 01")}, m_setting);
    QList<Report> reports;
    QMutex m;
    connect(&w, &ThreadLINUDSBootloader::UdsResult, &w,
            [&](int, char, int index, char status, QString text) {
                QMutexLocker g(&m);
                reports.append({index, int(status), text});
            },
            Qt::DirectConnection);
    QVERIFY(w.startRun());
    QTRY_VERIFY([&] {
        QMutexLocker g(&m);
        return reports.size() > 10;
    }());
    QVERIFY(!w.startRun());
    w.stopRun();
    QVERIFY(!w.wait(50));
    w.on_PauseClicked();
    QVERIFY(w.wait(5000));
    QCOMPARE(reports.last().status, 5);
    QCOMPARE(reports.last().index, 2);
}

void TestUdsLinFlash::abortEndsTheRunAtOnce_data()
{
    QTest::addColumn<QString>("cut");
    QTest::newRow("a response wait (silent slave)") << "wait";
    QTest::newRow("a delay of a minute") << "delay";
    QTest::newRow("a pause that waits for its click") << "pause";
}

// The window goes (abortRun) 1.5 s into the first step: the worker ends with
// the adapter's clock held a little past the abort, the step is not
// reported as failed, the run ends once as a stopped one at that step, and
// nothing more reaches the adapter.
void TestUdsLinFlash::abortEndsTheRunAtOnce()
{
    QFETCH(QString, cut);
    UdsEcuFaults f;
    f.silent = cut == "wait";
    QVERIFY(setUdsEcuFaults(kSlave, f));
    m_setting.TimeOutMs = 10000;
    const UDS_BOOT_PARA first = cut == "wait" ? request("22 F1 90", "62 F1 90")
                                              : delay(cut == "pause" ? 0xFE : 0xFF, cut == "pause" ? 0 : 60000);
    ThreadLINUDSBootloader worker(m_dev, 0, {first, request("10 01", "50 01")}, m_setting);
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
    QCOMPARE(callCount("LIN_UDS_Request"), cut == "wait" ? 1 : 0);
}

void TestUdsLinFlash::exampleFlowCallLog()
{
    // The LIN example flow of examples/ (sessions, security access, the
    // download of its image, the dependency check and the reset) with
    // tester present on: what it makes the adapter do, call by call
    // (requests, reads, the frames fetched for the trace, results and the
    // virtual times), is what it did when the expectation was recorded.
    const QString dir = QStringLiteral(FERRO_SOURCE_DIR "/examples");
    const UdsFlowFile::ReadResult flow =
        UdsFlowFile::read(dir + QStringLiteral("/lin_boot_sample.tflash"),
                          UdsFlowFile::SubServiceLookup::fromCatalogueFile(
                              QStringLiteral(FERRO_SOURCE_DIR "/resources/config/uds_service_editor.json")));
    QCOMPARE(flow.status, UdsFlowFile::Status::Ok);
    QCOMPARE(flow.steps.size(), 6);
    QList<UDS_BOOT_PARA> steps = flow.steps;
    steps[2].GenerateKeyFile = QStringLiteral(FERRO_TEST_SEEDKEY);
    m_setting.TesterPresentEnabled = true;
    m_setting.TesterPresentTimeMs = 200;
    clearCallLog();
    const QList<Report> r = run(steps);
    QCOMPARE(r.last().status, 5);
    QCOMPARE(r.last().index, 6);
    const QString difference = differenceFromFile(
        callLogLines(), QStringLiteral(FERRO_SOURCE_DIR "/tests/engines/uds_linflash/example_flow.calls"));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

FERRO_TEST_MAIN(TestUdsLinFlash)
#include "tst_uds_linflash.moc"
