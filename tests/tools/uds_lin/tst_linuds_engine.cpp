// The LIN UDS engine: result texts, the request thread against the
// simulator's LIN UDS slave on the virtual clock, and the .lul list files.
#include "clockconductor.h"
#include "linudslistfile.h"
#include "linudsmsg.h"
#include "podlink.h"
#include "podlink_sim.h"
#include "podlink_sim_linuds.h"
#include "quiet.h"
#include "scriptedprompter.h"
#include "simlinudsslave.h"
#include "seedkey.h"
#include "seedkeyprompt.h"
#include "testenv.h"
#include "threadsendudslindata.h"
#include "udsflashclock.h"
#include "udssteps.h"

#include <QMutex>
#include <QTemporaryDir>
#include <QtTest>

using namespace podsim;

namespace {

const uint32_t kDev = SimLinUdsSlave::Handle;
const char *const kSlave = "slave";

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text));
}

LIN_UDS_MSG entry(const char *data, bool getResponse = true, int delayMs = 0)
{
    LIN_UDS_MSG m;
    m.LINAddr.ReqAddr = 0x3C;
    m.LINAddr.RespAddr = 0x3D;
    m.LINAddr.NAD = 0x01;
    m.LINAddr.STmin = 1;
    m.TimeOutMs = 500;
    m.DelayMs = delayMs;
    m.GetResponse = getResponse;
    m.Data = hex(data);
    return m;
}

struct Result {
    int status;
    bool isRequest;
    QByteArray data;
};

struct Run {
    QList<Result> results;
    QList<int> progress;
    int frames = 0;
    int endDone = -1, endStatus = 0;
    int ends = 0;
};

QStringList slaveRequests()
{
    UdsEcuState st;
    udsEcuState(kSlave, &st);
    QStringList out;
    for (const auto &r : st.requests)
        out << QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(r.data()), int(r.size())).toHex().toUpper());
    return out;
}

} // namespace

class TestLinUdsEngine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void resultTexts();
    void recordsAreValues();
    void readDidAndSuppressBit();
    void pendingNegativeAndSilent();
    void securityAccess();
    void securityAccessWithoutKeyLibrary_data();
    void securityAccessWithoutKeyLibrary();
    void passesAndProgress();
    void endlessRunStops();
    void stopCutsTheResponseWait();
    void invalidHandleStillEnds();
    void testerPresent();
    void unpluggedAdapter();

    void v1GoldenBytesAndReading();
    void v2GoldenBytesAndConversion();
    void commasSurviveAndBadFiles();
    void zeroByteRefusesItsLineOnly_data();
    void zeroByteRefusesItsLineOnly();
    void moveAndDelete();

    void keyLibraryQuestion();

private:
    Run run(ThreadSendUDSLINData &t, bool stopAfterFirstProgress = false);
    LIN_UDSSetting m_setting;
};

void TestLinUdsEngine::initTestCase()
{
    UdsFlashClock::set({[] { return nowUs() / 1000; }, [](int ms) { advanceMs(ms); }});
    SeedKey::approve(QStringLiteral(FERRO_TEST_SEEDKEY));
    SeedKey::approve(QStringLiteral(FERRO_TEST_SEEDKEY_NOEXPORT));
}

void TestLinUdsEngine::cleanupTestCase()
{
    UdsFlashClock::set({});
    podsim::reset();
}

void TestLinUdsEngine::init()
{
    QVERIFY(SimLinUdsSlave::setUp());
    m_setting = LIN_UDSSetting();
}

Run TestLinUdsEngine::run(ThreadSendUDSLINData &t, bool stopAfterFirstProgress)
{
    Run r;
    QMutex m;
    connect(&t, &ThreadSendUDSLINData::udsResult, &t,
            [&](int, char, int status, LIN_UDS_MSG msg) {
                QMutexLocker g(&m);
                r.results.append({status, msg.IsRequest, msg.Data});
            },
            Qt::DirectConnection);
    connect(&t, &ThreadSendUDSLINData::dataSended, &t,
            [&](int, char, QList<LIN_EX_MSG> f) { r.frames += f.size(); }, Qt::DirectConnection);
    connect(&t, &ThreadSendUDSLINData::currentProgress, &t,
            [&](int p) {
                r.progress.append(p);
                if (stopAfterFirstProgress && r.progress.size() >= 7)
                    t.stopSend();
            },
            Qt::DirectConnection);
    connect(&t, &ThreadSendUDSLINData::dataSendEnd, &t,
            [&](int done, int, int last) {
                r.endDone = done;
                r.endStatus = last;
                ++r.ends;
            },
            Qt::DirectConnection);
    t.start();
    if (!t.wait(20000)) {
        t.stopSend();
        t.wait();
        qWarning("the request thread did not end by itself");
    }
    return r;
}

void TestLinUdsEngine::resultTexts()
{
    const QList<QPair<int, const char *>> cases = {
        {0, "UDS_OK"},           {-98, "UDS_TRAN_USB"},    {-99, "UDS_TRAN_LIN"},     {-100, "UDS_TIMEOUT"},
        {-101, "UDS_TIMEOUT"},   {-102, "UDS_TIMEOUT"},    {-103, "UDS_WRONG_SN"},    {-104, "UDS_INVALID_FS"},
        {-105, "UDS_UNEXP_PDU"}, {-106, "UDS_WFT_OVRN"},   {-107, "UDS_BUFFER_OVFLW"}, {-108, "UDS_UDS_ERROR"},
        {-97, "UDS_UNKNOWN_ERROR"}, {-1, "UDS_UNKNOWN_ERROR"}, {-109, "UDS_UNKNOWN_ERROR"}, {6, "UDS_UNKNOWN_ERROR"}};
    for (const auto &c : cases)
        QCOMPARE(udsResultText(c.first), QString::fromLatin1(c.second));
    // The status line shows a response (a byte count) as success.
    QCOMPARE(udsStatusText(6), QStringLiteral("UDS_OK"));
    QCOMPARE(udsStatusText(-101), QStringLiteral("UDS_TIMEOUT"));
}

void TestLinUdsEngine::recordsAreValues()
{
    LIN_UDS_MSG a = entry("22F190");
    a.ExpectedResponse = hex("62F190");
    QVariant v = QVariant::fromValue(a);
    a.Data[0] = char(0x10);
    a.ExpectedResponse[0] = char(0x50);
    const LIN_UDS_MSG b = v.value<LIN_UDS_MSG>();
    QCOMPARE(b.Data, hex("22F190"));
    QCOMPARE(b.ExpectedResponse, hex("62F190"));
    QCOMPARE(int(sizeof(LIN_UDS_ADDR)), 8);
}

void TestLinUdsEngine::readDidAndSuppressBit()
{
    ThreadSendUDSLINData t(int(kDev), 0, {entry("22F190"), entry("1001", false), entry("3E", false)}, 1);
    const Run r = run(t);
    QCOMPARE(r.ends, 1);
    QCOMPARE(r.endDone, 3);
    QVERIFY(r.frames > 0);
    // 22 F1 90 answered with the VIN record; 10 01 goes out as 10 81 while
    // the reported record keeps 10 01; a one-byte request is sent unchanged.
    QCOMPARE(slaveRequests(), QStringList({"22F190", "1081", "3E"}));
    QCOMPARE(r.results.size(), 4);
    QCOMPARE(r.results[0].isRequest, true);
    QCOMPARE(r.results[0].status, 0);
    QCOMPARE(r.results[1].isRequest, false);
    QVERIFY(r.results[1].status > 3);
    QCOMPARE(r.results[1].data.left(3), hex("62F190"));
    QCOMPARE(r.results[2].data, hex("1001"));
    QCOMPARE(r.progress, QList<int>({1, 2, 3}));
}

void TestLinUdsEngine::pendingNegativeAndSilent()
{
    UdsEcuFaults f;
    f.pendingCount = 2;
    f.pendingIntervalMs = 50;
    f.pendingSid = 0x22;
    QVERIFY(setUdsEcuFaults(kSlave, f));
    {
        ThreadSendUDSLINData t(int(kDev), 0, {entry("22F190")}, 1);
        const Run r = run(t);
        // Pending answers are read again until the real one comes; only
        // that one is reported.
        QCOMPARE(r.results.size(), 2);
        QCOMPARE(r.results.last().data.left(3), hex("62F190"));
        QVERIFY(r.endStatus > 3);
    }
    f = UdsEcuFaults();
    f.forceNrc = 0x31;
    f.forceNrcSid = 0x22;
    QVERIFY(setUdsEcuFaults(kSlave, f));
    {
        ThreadSendUDSLINData t(int(kDev), 0, {entry("22F190")}, 1);
        const Run r = run(t);
        QCOMPARE(r.results.size(), 2);
        QCOMPARE(r.results[1].data, hex("7F2231"));
        QCOMPARE(r.endStatus, 3);
    }
    f = UdsEcuFaults();
    f.silent = true;
    QVERIFY(setUdsEcuFaults(kSlave, f));
    {
        const qint64 start = nowUs() / 1000;
        ThreadSendUDSLINData t(int(kDev), 0, {entry("22F190")}, 1);
        const Run r = run(t);
        QCOMPARE(r.ends, 1);
        QCOMPARE(udsResultText(r.endStatus), QStringLiteral("UDS_TIMEOUT"));
        QCOMPARE(r.results.last().isRequest, false);
        QCOMPARE(r.results.last().data, hex("22F190")); // a failed wait keeps the request bytes
        QVERIFY(nowUs() / 1000 - start >= 500);
    }
}

void TestLinUdsEngine::securityAccess()
{
    m_setting.SeedKeyDll = QStringLiteral(FERRO_TEST_SEEDKEY);
    ThreadSendUDSLINData t(int(kDev), 0, {entry("1003"), entry("2701")}, 1);
    t.setUDSSetting(m_setting);
    const Run r = run(t);
    UdsEcuState st;
    QVERIFY(udsEcuState(kSlave, &st));
    QCOMPARE(st.unlockedLevel, 1);
    const QStringList req = slaveRequests();
    QCOMPARE(req.size(), 3);
    QVERIFY(req[2].startsWith("2702"));
    QCOMPARE(r.results.last().data.left(2), hex("6702"));
    QCOMPARE(r.endDone, 2);
}

void TestLinUdsEngine::securityAccessWithoutKeyLibrary_data()
{
    QTest::addColumn<QString>("library");
    QTest::newRow("no file") << QStringLiteral("/nonexistent/key.so");
    QTest::newRow("no export") << QStringLiteral(FERRO_TEST_SEEDKEY_NOEXPORT);
    QTest::newRow("no key made") << QStringLiteral(FERRO_TEST_SEEDKEY_NOKEY); // never an empty send-key request
}

void TestLinUdsEngine::securityAccessWithoutKeyLibrary()
{
    QFETCH(QString, library);
    SeedKey::approve(library);
    m_setting.SeedKeyDll = library;
    ThreadSendUDSLINData t(int(kDev), 0, {entry("1003"), entry("2701"), entry("3E00")}, 1);
    t.setUDSSetting(m_setting);
    const Run r = run(t);
    // No key request; the seed entry is not counted, the run goes on.
    const QStringList req = slaveRequests();
    QCOMPARE(req, QStringList({"1003", "2701", "3E00"}));
    QCOMPARE(r.endDone, 2);
    QCOMPARE(r.ends, 1);
}

void TestLinUdsEngine::passesAndProgress()
{
    LIN_UDS_MSG off = entry("3E00");
    off.Selected = false;
    ThreadSendUDSLINData t(int(kDev), 0, {entry("3E00"), off, entry("3E00")}, 2);
    const Run r = run(t);
    QCOMPARE(r.progress, QList<int>({1, 2, 3, 4}));
    QCOMPARE(r.endDone, 4);
    QCOMPARE(slaveRequests().size(), 4);
}

void TestLinUdsEngine::endlessRunStops()
{
    {
        // Endless over entries: progress restarts per pass, entries count on.
        ThreadSendUDSLINData t(int(kDev), 0, {entry("3E00"), entry("3E00"), entry("3E00")}, -1);
        const Run r = run(t, true);
        QCOMPARE(r.progress.mid(0, 7), QList<int>({1, 2, 3, 1, 2, 3, 1}));
        QVERIFY(r.endDone >= 7);
        QCOMPARE(r.ends, 1);
    }
    {
        // Endless over nothing selected: no adapter call, stops on request.
        const int before = slaveRequests().size();
        LIN_UDS_MSG off = entry("3E00");
        off.Selected = false;
        ThreadSendUDSLINData t(int(kDev), 0, {off}, -1);
        Run r;
        connect(&t, &ThreadSendUDSLINData::dataSendEnd, &t, [&](int done, int, int last) {
            r.endDone = done;
            r.endStatus = last;
            ++r.ends;
        }, Qt::DirectConnection);
        t.start();
        expectQuietFor(20); // running over nothing: no adapter call
        t.stopSend();
        QVERIFY(t.wait(5000));
        QCOMPARE(r.ends, 1);
        QCOMPARE(r.endDone, 0);
        QCOMPARE(r.endStatus, 0);
        QCOMPARE(slaveRequests().size(), before);
    }
}

// Stopped 1.5 s into a response wait of a silent slave (time-out 3 s): the
// run ends with the adapter's clock held a little past the stop and reports
// its end; the cut wait is not reported, the next entry never goes out.
void TestLinUdsEngine::stopCutsTheResponseWait()
{
    UdsEcuFaults f;
    f.silent = true;
    QVERIFY(setUdsEcuFaults(kSlave, f));
    LIN_UDS_MSG first = entry("1003");
    first.TimeOutMs = 3000;
    ThreadSendUDSLINData t(int(kDev), 0, {first, entry("1001")}, 1);
    QMutex m;
    QList<Result> results;
    int ends = 0;
    connect(&t, &ThreadSendUDSLINData::udsResult, &t,
            [&](int, char, int status, LIN_UDS_MSG msg) {
                QMutexLocker g(&m);
                results.append({status, msg.IsRequest, msg.Data});
            },
            Qt::DirectConnection);
    connect(&t, &ThreadSendUDSLINData::dataSendEnd, &t, [&](int, int, int) { ++ends; }, Qt::DirectConnection);
    // The engine's own time waits for the adapter's clock as well.
    UdsFlashClock::set({[] { return nowUs() / 1000; }, [](int ms) { DEV_DelayMs(uint32_t(ms)); }});
    long long stopUs = 0;
    bool ended = false;
    {
        ClockConductor conductor;
        clearCallLog();
        t.start();
        QVERIFY(ClockConductor::parked());
        advanceMs(1500);
        QVERIFY(ClockConductor::parked());
        stopUs = nowUs();
        t.stopSend();
        advanceMs(2 * UdsStop::kSliceMs);
        ended = QTest::qWaitFor([&t] { return t.isFinished(); }, 5000);
    }
    t.wait();
    UdsFlashClock::set({[] { return nowUs() / 1000; }, [](int ms) { advanceMs(ms); }});
    QVERIFY(ended);
    QCOMPARE(ends, 1);
    QCOMPARE(callCount("LIN_UDS_Request"), 1);
    QVERIFY2(UdsSteps::callsAfterStop(stopUs).isEmpty(),
             qPrintable(UdsSteps::callsAfterStop(stopUs).join(QLatin1String(", "))));
    QCOMPARE(results.size(), 1);
    QVERIFY(results.at(0).isRequest);
}

void TestLinUdsEngine::invalidHandleStillEnds()
{
    ThreadSendUDSLINData t(-1, 0, {entry("3E00")}, 1);
    const Run r = run(t);
    QCOMPARE(r.ends, 1);
    QCOMPARE(r.endDone, 0);
    QVERIFY(r.results.isEmpty());
}

void TestLinUdsEngine::testerPresent()
{
    m_setting.TesterPresentEnabled = true;
    m_setting.TesterPresentTimeMs = 1000;
    m_setting.TesterPresentNoResp = true;
    m_setting.TesterPresentPara = hex("3E00");
    QList<LIN_UDS_MSG> list;
    for (int i = 0; i < 8; ++i)
        list << entry("22F190", true, 300);
    ThreadSendUDSLINData t(int(kDev), 0, list, 1);
    t.setUDSSetting(m_setting);
    run(t);
    const QStringList req = slaveRequests();
    // Tester present (suppressed: 3E 80) after about every fourth entry.
    QCOMPARE(req.count("3E80"), 2);
    QCOMPARE(req.count("22F190"), 8);
    QVERIFY(req.indexOf("3E80") >= 3 && req.indexOf("3E80") <= 5);
}

void TestLinUdsEngine::unpluggedAdapter()
{
    QVERIFY(unplug(kDev));
    ThreadSendUDSLINData t(int(kDev), 0, {entry("22F190"), entry("3E00")}, 1);
    const Run r = run(t);
    QCOMPARE(r.ends, 1);
    QCOMPARE(r.results.size(), 2);
    QCOMPARE(udsResultText(r.results[0].status), QStringLiteral("UDS_TRAN_USB"));
    QCOMPARE(udsResultText(r.endStatus), QStringLiteral("UDS_TRAN_USB"));
}

void TestLinUdsEngine::v1GoldenBytesAndReading()
{
    using namespace LinUdsListFile;
    const Rows rows = {{"1", "60", "61", "127", "16", "00 11 22 33 44 55 66 77", "0", "1", "10", "100", "0"}};
    const QByteArray bytes = encode(1, rows);
    QCOMPARE(bytes,
             QByteArray("\xEF\xBB\xBFQUELLAN LIN UDS List File V1.0\n"
                        "选择,请求ID,响应ID,节点地址,服务ID,参数,校验模式,获取响应,帧周期(ms),响应超时(ms),延时(ms)\n"
                        "1,60,61,127,16,00 11 22 33 44 55 66 77,0,1,10,100,0\n"));
    Content c = decode(bytes);
    QCOMPARE(c.version, 1);
    QCOMPARE(c.rows, rows);
    QCOMPARE(encode(1, {}), QByteArray("\xEF\xBB\xBFQUELLAN LIN UDS List File V1.0\n") + headerV1().join(",").toUtf8() + "\n");
    // C convention of hand-written numbers
    QCOMPARE(parseCNumber("0x3C"), 60u);
    QCOMPARE(parseCNumber("074"), 60u);
    QCOMPARE(parseCNumber("60"), 60u);
    QCOMPARE(parseCNumber("zz"), 0u);
    // CR LF line ends and no byte-order mark
    c = decode("QUELLAN LIN UDS List File V1.0\r\nh\r\n1,60,61,127,16,,0,1,10,100,0\r\n");
    QCOMPARE(c.version, 1);
    QCOMPARE(c.rows.size(), 1);
    QCOMPARE(c.rows[0].size(), 11);
}

void TestLinUdsEngine::v2GoldenBytesAndConversion()
{
    using namespace LinUdsListFile;
    const Rows rows = {{"1", "read VIN", "22 F1 90", "0", "1 62 F1 90", "10"}, {"0", "", "10 01", "1", "0 ", "0"}};
    const QByteArray bytes = encode(2, rows);
    QCOMPARE(bytes, QByteArray("\xEF\xBB\xBFQUELLAN LIN UDS List File V2.0\n"
                               "选择,名称,请求PDU,抑制响应,延时(ms)\n"
                               "1,read VIN,22 F1 90,0,1 62 F1 90,10\n"
                               "0,,10 01,1,0 ,0\n"));
    QCOMPARE(decode(bytes).rows, rows);
    QCOMPARE(decode(bytes).version, 2);
    // V1 rows become console rows
    QCOMPARE(v1RowToV2({"1", "60", "61", "127", "34", "F1 90", "0", "1", "10", "100", "20"}),
             QStringList({"1", "", "22 F1 90", "0", "0 ", "20"}));
    QCOMPARE(v1RowToV2({"0", "60", "61", "127", "5", "", "0", "0", "10", "100", "0"}).mid(0, 4),
             QStringList({"0", "", "05 ", "1"}));
    QVERIFY(v1RowToV2({"1", "60", "61", "127", "34", "F1 90", "0", "1", "10", "100"}).isEmpty());
    // Neither magic line: refused with the first line it has, no rows
    const Content c = decode("something\nheader\n1,a,22,0,0 ,0\n");
    QCOMPARE(c.version, 0);
    QCOMPARE(c.status, Status::NotAListFile);
    QVERIFY(c.rows.isEmpty());
    QVERIFY2(c.reason.contains(QStringLiteral("something")), qPrintable(c.reason));
    // A page that takes only version 1.0 lists refuses a 2.0 one by its first line.
    const Content v2 = decode(bytes, 1);
    QCOMPARE(v2.status, Status::NotAListFile);
    QVERIFY2(v2.reason.contains(QLatin1String(MagicV1)), qPrintable(v2.reason));
}

// A zero byte, bytes that are no UTF-8 or a cut last row refuse their own
// line with its number; every other row is read (the whole file is decoded).
void TestLinUdsEngine::zeroByteRefusesItsLineOnly_data()
{
    QTest::addColumn<QByteArray>("bad");
    QTest::addColumn<bool>("last");
    QTest::newRow("zero byte") << QByteArray("1,na\0me,22 F1 90,0,0 ,10\n", 25) << false;
    QTest::newRow("not UTF-8") << QByteArray("1,na\xFFme,22 F1 90,0,0 ,10\n") << false;
    QTest::newRow("cut last row") << QByteArray("1,name,22 F1") << true;
}

void TestLinUdsEngine::zeroByteRefusesItsLineOnly()
{
    using namespace LinUdsListFile;
    QFETCH(QByteArray, bad);
    QFETCH(bool, last);
    const QStringList before{"1", "first", "10 03", "0", "0 ", "10"};
    const QStringList after{"0", "third", "11 01", "1", "1 51 01", "20"};
    QByteArray bytes = encode(2, {before});
    if (last)
        bytes += encode(2, {after}).mid(encode(2, {}).size()) + bad;
    else
        bytes += bad + encode(2, {after}).mid(encode(2, {}).size());
    const Content c = decode(bytes);
    QCOMPARE(c.status, Status::Ok);
    QCOMPARE(c.rows, (Rows{before, after}));
    QCOMPARE(c.errors.size(), 1);
    QCOMPARE(c.errors.first().line, last ? 5 : 4);
    QCOMPARE(c.lines, (QList<int>{3, last ? 4 : 5}));
}

void TestLinUdsEngine::commasSurviveAndBadFiles()
{
    using namespace LinUdsListFile;
    QTemporaryDir dir;
    const QString path = dir.filePath("a.lul");
    const Rows rows = {{"1", "read, then reset", "22 F1 90", "0", "0 ", "10"}};
    QVERIFY(save(path, 2, rows));
    QCOMPARE(load(path).rows, rows);
    QCOMPARE(load(dir.filePath("missing.lul")).status, Status::CannotOpen);
    QVERIFY(!save(dir.filePath("no/such/dir/x.lul"), 2, rows));
    // Garbage decodes to rows of fields without crashing
    QByteArray junk(300, '\0');
    for (int i = 0; i < junk.size(); ++i)
        junk[i] = char(i * 37);
    decode(junk);
    decode(QByteArray());
}

void TestLinUdsEngine::moveAndDelete()
{
    using namespace LinUdsListFile;
    auto rowsOf = [](const QStringList &ticks) {
        Rows r;
        for (int i = 0; i < ticks.size(); ++i)
            r << QStringList{ticks[i], QString::number(i)};
        return r;
    };
    auto ticks = [](const Rows &r) {
        QStringList t;
        for (const auto &row : r)
            t << row[0] + row[1];
        return t;
    };
    Rows r = rowsOf({"0", "1", "1"});
    moveTickedUp(r);
    QCOMPARE(ticks(r), QStringList({"11", "12", "00"}));
    r = rowsOf({"1", "1", "0"});
    moveTickedDown(r);
    QCOMPARE(ticks(r), QStringList({"02", "10", "11"}));
    r = rowsOf({"1", "0", "1", "1"});
    moveTickedUp(r); // a ticked row at the top stays
    QCOMPARE(ticks(r), QStringList({"10", "12", "13", "01"}));
    removeTicked(r);
    QCOMPARE(ticks(r), QStringList({"01"}));
}

// The CAN and LIN UDS windows ask the same question before a key library is
// first loaded: a flow names each existing, unapproved library once; "No"
// approves nothing, "Yes" approves them all and is not asked again.
void TestLinUdsEngine::keyLibraryQuestion()
{
    SeedKey::forgetApprovals();
    QTemporaryDir dir;
    const QString library = dir.filePath(QStringLiteral("key.so"));
    QVERIFY(QFile::copy(QStringLiteral(FERRO_TEST_SEEDKEY), library));
    UDS_BOOT_PARA sec;
    sec.ServiceID = 0x27;
    sec.GenerateKeyFile = library;
    UDS_BOOT_PARA missing = sec;
    missing.GenerateKeyFile = dir.filePath(QStringLiteral("absent.so"));
    UDS_BOOT_PARA other = sec;
    other.ServiceID = 0x10;
    other.GenerateKeyFile = dir.filePath(QStringLiteral("other.so"));
    QVERIFY(QFile::copy(QStringLiteral(FERRO_TEST_SEEDKEY), other.GenerateKeyFile));
    const QList<UDS_BOOT_PARA> flow{sec, missing, other, sec};
    QCOMPARE(SeedKeyPrompt::unapprovedFlowLibraries(flow), QStringList{library});

    ScriptedPrompter prompter(QMessageBox::No);
    QVERIFY(!SeedKeyPrompt::confirmFlowLibraries(nullptr, flow));
    QCOMPARE(prompter.prompts().size(), 1);
    QVERIFY(prompter.prompts().first().text.contains(library));
    QVERIFY(!SeedKey::isApproved(library));
    QVERIFY(!SeedKeyPrompt::confirmLibrary(nullptr, library));
    QCOMPARE(prompter.prompts().size(), 2);

    prompter.setDefaultAnswer(QMessageBox::Yes);
    QVERIFY(SeedKeyPrompt::confirmFlowLibraries(nullptr, flow));
    QVERIFY(SeedKey::isApproved(library));
    QVERIFY(SeedKeyPrompt::confirmFlowLibraries(nullptr, flow));
    QVERIFY(SeedKeyPrompt::confirmLibrary(nullptr, library));
    // No library named, or a missing file: no key can be made, so the send
    // is refused with a message (never a send-key request without a key).
    QVERIFY(!SeedKeyPrompt::confirmLibrary(nullptr, QString()));
    QCOMPARE(prompter.prompts().size(), 4);
    QVERIFY(prompter.prompts().last().text.contains(QStringLiteral("还没有设置解锁算法库")));
    QVERIFY(!SeedKeyPrompt::confirmLibrary(nullptr, missing.GenerateKeyFile));
    QVERIFY(prompter.prompts().last().text.contains(QStringLiteral("absent.so")));
    SeedKey::forgetApprovals();
}

FERRO_TEST_MAIN(TestLinUdsEngine)
#include "tst_linuds_engine.moc"
