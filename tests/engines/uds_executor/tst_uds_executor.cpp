// The CAN UDS request executor against the simulated UDS ECU, on the
// simulator's virtual clock: answers, negative and pending answers, time-out
// bounds, suppression, security access through key libraries, tester
// present, stopping (an abort in a response wait with the clock held),
// repeating and teardown.
#include "clockconductor.h"
#include "podlink.h"
#include "podlink_sim.h"
#include "podlink_sim_uds.h"
#include "quiet.h"
#include "seedkey.h"
#include "simudsecu.h"
#include "testenv.h"
#include "threadsendcanudsdata.h"
#include "threadsignalspy.h"
#include "udssteps.h"

#include <QApplication>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <functional>

using namespace podsim;
using UdsSteps::callsAfterStop;

namespace {

const uint32_t kFd = SimUdsEcu::Handle;
const char *const kEcu = "ecu";

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

UDS_DATA req(const char *pdu, bool check = false, const char *expected = "")
{
    UDS_DATA d;
    d.ReqData = hex(pdu);
    d.CheckResp = check;
    d.CheckData = hex(expected);
    return d;
}

struct Result
{
    int req;
    int res;
    UDS_DATA data;
};

// Collects what the executor reports, in the test's thread.
class Collector : public QObject
{
public:
    explicit Collector(ThreadSendCANUDSData *e)
    {
        connect(e, &ThreadSendCANUDSData::CANUDSResult, this, [this](int a, int b, UDS_DATA d) {
            results.append({a, b, d});
            if (onResult)
                onResult(results.size());
        });
        connect(e, &ThreadSendCANUDSData::CANUDSNotice, this, [this](QString t) { notices.append(t); });
        connect(e, &ThreadSendCANUDSData::SendEnded, this, [this] { ended = true; });
    }
    QList<Result> results;
    QStringList notices;
    bool ended = false;
    std::function<void(int)> onResult;
};

std::atomic<int> gStopAfterMs{-1};
std::atomic<qint64> gPauseStart{0};
ThreadSendCANUDSData *gStopTarget = nullptr;

QStringList requestsSent()
{
    QStringList out;
    for (const CallRecord &c : callLog("CAN_UDS_Request"))
        out << QByteArray(reinterpret_cast<const char *>(c.bytes.data()), int(c.bytes.size())).toHex(' ').toUpper();
    return out;
}

} // namespace

class TestUdsExecutor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase() { reset(); }

    void answersAndStatuses_data();
    void answersAndStatuses();
    void pendingStretchesTheWait_data();
    void pendingStretchesTheWait();
    void suppressBit();
    void securityAccess_data();
    void securityAccess();
    void keyRequestWithoutKeySaysWhatItNeeds();
    void keyExchangeWaitsThroughPending();
    void alreadyUnlockedSendsNoKey();
    void testerPresent_data();
    void testerPresent();
    void stopCutsThePauseShort();
    void abortEndsTheResponseWaitAtOnce_data();
    void abortEndsTheResponseWaitAtOnce();
    void repeatCounts();
    void functionalAddressing();
    void teardownWhileRunning();
    void parametersRefusedWhileRunning();
    void lostAdapterIsReconnected_data();
    void lostAdapterIsReconnected();

private:
    Collector *run(ThreadSendCANUDSData &e, const QList<UDS_DATA> &list, int times = 1);
    CAN_UDSSetting m_setting;
    DEV_STATE m_dev;
};

void TestUdsExecutor::initTestCase()
{
    ThreadSendCANUDSData::setClock({[] { return nowUs() / 1000; },
                                    [](int ms) {
                                        advanceMs(ms);
                                        // Stop hook: ends the run this far into a pause.
                                        const int stopAt = gStopAfterMs.load();
                                        if (stopAt >= 0 && gStopTarget && nowUs() / 1000 - gPauseStart.load() >= stopAt) {
                                            gStopAfterMs.store(-1);
                                            gStopTarget->stopSend();
                                        }
                                    }});
}

void TestUdsExecutor::init()
{
    QVERIFY(SimUdsEcu::setUp(true));
    m_setting = CAN_UDSSetting();
    m_dev = DEV_STATE();
    m_dev.DevHandle = int32_t(kFd);
    gStopAfterMs.store(-1);
    gStopTarget = nullptr;
    SeedKey::forgetApprovals();
}

Collector *TestUdsExecutor::run(ThreadSendCANUDSData &e, const QList<UDS_DATA> &list, int times)
{
    auto *c = new Collector(&e);
    c->setParent(&e);
    clearCallLog();
    e.setParameters(m_dev, 0, list, times, m_setting);
    e.startSend();
    if (!QTest::qWaitFor([c] { return c->ended; }, 20000))
        qWarning() << "the run did not end";
    e.wait();
    return c;
}

void TestUdsExecutor::answersAndStatuses_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("request");
    QTest::addColumn<int>("resStatus");
    QTest::addColumn<QString>("response");
    QTest::addColumn<int>("elapsedMs"); // virtual ms the exchange took, roughly

    QTest::newRow("positive") << "" << "22 F1 90" << 20 << "62 F1 90 46 52 5A 44 45 4D 4F 30 31 32 33 34 35 36 37 38 39"
                              << 0;
    QTest::newRow("negative") << "" << "22 12 34" << 3 << "7F 22 31" << 0;
    // An answer for another service is not the response: the wait goes on,
    // the adapter then reports that nothing more came (-101), which keeps the
    // wait going up to the extended time-out.
    QTest::newRow("other service ignored") << "other" << "22 F1 86" << PODLINK_UDS_NO_RESPONSE << "" << 5000;
    QTest::newRow("never answers: the extended bound") << "silent" << "10 03" << PODLINK_UDS_NO_RESPONSE << "" << 5000;
    QTest::newRow("out of sequence") << "wrongSn" << "22 F1 A0" << PODLINK_UDS_WRONG_SN << "" << 0;
    QTest::newRow("adapter says nothing yet, always") << "inject" << "10 03" << PODLINK_UDS_NO_RESPONSE << "" << 5000;
    QTest::newRow("request not sent") << "notSent" << "10 03" << 0 << "" << 0;
}

void TestUdsExecutor::answersAndStatuses()
{
    QFETCH(QString, fault);
    QFETCH(QString, request);
    QFETCH(int, resStatus);
    QFETCH(QString, response);
    QFETCH(int, elapsedMs);
    UdsEcuFaults f;
    f.silent = fault == "silent";
    f.answerOtherSid = fault == "other";
    f.wrongSnAtFrame = fault == "wrongSn" ? 2 : 0;
    QVERIFY(setUdsEcuFaults(kEcu, f));
    if (fault == "inject")
        failCall("CAN_UDS_Response", PODLINK_UDS_NO_RESPONSE, 1, -1);
    if (fault == "notSent")
        failCall("CAN_UDS_Request", PODLINK_UDS_CAN_TX_ERROR);

    ThreadSendCANUDSData e;
    const qint64 t0 = nowUs() / 1000;
    Collector *c = run(e, {req(request.toLatin1().constData())});
    QCOMPARE(c->results.size(), 1);
    const Result &r = c->results.at(0);
    QCOMPARE(r.req, fault == "notSent" ? PODLINK_UDS_CAN_TX_ERROR : 0);
    QCOMPARE(r.res, resStatus);
    QCOMPARE(QString::fromLatin1(r.data.ResData.toHex(' ').toUpper()), response);
    const qint64 took = nowUs() / 1000 - t0; // the run ended with this exchange
    QVERIFY2(took >= elapsedMs && took <= elapsedMs + 150, qPrintable(QString::number(took)));
}

void TestUdsExecutor::pendingStretchesTheWait_data()
{
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<int>("finalAfterMs"); // the ECU's final answer comes this long after pending starts
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("boundMs");

    QTest::newRow("3000: answer at 4 s accepted") << 3000 << 4000 << true << 4100;
    QTest::newRow("3000: answer at 6 s too late") << 3000 << 6000 << false << 5100;
    QTest::newRow("8000: answer at 7 s accepted") << 8000 << 7000 << true << 7100;
    QTest::newRow("100: pending bound is 5000") << 100 << 4500 << true << 4600;
}

void TestUdsExecutor::pendingStretchesTheWait()
{
    QFETCH(int, timeoutMs);
    QFETCH(int, finalAfterMs);
    QFETCH(bool, accepted);
    QFETCH(int, boundMs);
    UdsEcuFaults f;
    f.pendingCount = 2;
    f.pendingIntervalMs = finalAfterMs / 2;
    QVERIFY(setUdsEcuFaults(kEcu, f));
    m_setting.TimeOutMs = uint32_t(timeoutMs);
    ThreadSendCANUDSData e;
    const qint64 t0 = nowUs() / 1000;
    Collector *c = run(e, {req("22 F1 86")});
    QCOMPARE(c->results.size(), 1);
    const Result &r = c->results.at(0);
    QCOMPARE(r.data.ResData, accepted ? hex("62 F1 86 01") : QByteArray());
    const qint64 took = nowUs() / 1000 - t0;
    QVERIFY2(took <= boundMs, qPrintable(QString::number(took)));
    if (!accepted)
        QCOMPARE(r.res, PODLINK_UDS_NO_RESPONSE);
}

void TestUdsExecutor::suppressBit()
{
    ThreadSendCANUDSData e;
    UDS_DATA session = req("10 03");
    UDS_DATA seed = req("27 01", true, "67 02");
    seed.SuppressResp = true;
    UDS_DATA one = req("3E");
    one.SuppressResp = true;
    UDS_DATA tp = req("3E 00");
    tp.SuppressResp = true;
    Collector *c = run(e, {session, seed, one, tp});
    QCOMPARE(requestsSent(), (QStringList{"10 03", "27 81", "3E", "3E 80"}));
    QCOMPARE(c->results.size(), 4);
    QCOMPARE(c->results.at(1).data.ReqData, hex("27 81"));
    QCOMPARE(c->results.at(1).res, 0);
    QCOMPARE(c->results.at(3).data.ReqData, hex("3E 80"));
    QCOMPARE(c->results.at(3).res, 0);
    QVERIFY(c->results.at(3).data.ResData.isEmpty());
}

void TestUdsExecutor::securityAccess_data()
{
    QTest::addColumn<QString>("library");
    QTest::addColumn<bool>("approved");
    QTest::addColumn<QString>("seedRequest");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("check");
    QTest::addColumn<QString>("keyAnswer"); // "" = no key request
    QTest::addColumn<QString>("notice");    // part of the notice, "" = none

    const QString ok = QStringLiteral(FERRO_TEST_SEEDKEY);
    QTest::newRow("unlocks") << ok << true << "27 01" << "67 02" << true << "67 02" << "";
    QTest::newRow("level 3") << ok << true << "27 03" << "67 04" << true << "67 04" << "";
    // A seed the window was not asked to answer: no key, and a word on the
    // check that would have armed the key step.
    QTest::newRow("expected answer of the seed itself") << ok << true << "27 01" << "67 01" << true << ""
                                                        << "校验响应“67 02”";
    QTest::newRow("check off") << ok << true << "27 01" << "67 02" << false << "" << "校验响应“67 02”";
    QTest::newRow("check off, level 3") << ok << true << "27 03" << "67" << false << "" << "校验响应“67 04”";
    QTest::newRow("ZEVKey") << QStringLiteral(FERRO_TEST_SEEDKEY_ZEV) << true << "27 01" << "67 02" << true << "67 02"
                            << "";
    QTest::newRow("no key: no key request") << QStringLiteral(FERRO_TEST_SEEDKEY_NOKEY) << true << "27 01" << "67 02"
                                            << true << "" << "GenerateKeyEx";
    QTest::newRow("no export") << QStringLiteral(FERRO_TEST_SEEDKEY_NOEXPORT) << true << "27 01" << "67 02" << true << ""
                               << "GenerateKeyExOpt";
    QTest::newRow("not confirmed") << ok << false << "27 01" << "67 02" << true << "" << "未经确认";
    QTest::newRow("missing file") << "/nonexistent/libkey.so" << true << "27 01" << "67 02" << true << ""
                                  << "/nonexistent/libkey.so";
    QTest::newRow("oversized key refused by the ECU") << QStringLiteral(FERRO_TEST_SEEDKEY_OVERSIZE) << true << "27 01"
                                                      << "67 02" << true << "7F 27 35" << "返回5";
}

void TestUdsExecutor::securityAccess()
{
    QFETCH(QString, library);
    QFETCH(bool, approved);
    QFETCH(QString, seedRequest);
    QFETCH(QString, expected);
    QFETCH(bool, check);
    QFETCH(QString, keyAnswer);
    QFETCH(QString, notice);
    m_setting.DllFileSetting = library;
    if (approved)
        SeedKey::approve(library);
    ThreadSendCANUDSData e;
    Collector *c = run(e, {req("10 03"), req(seedRequest.toLatin1().constData(), check, expected.toLatin1().constData())});
    const QStringList sent = requestsSent();
    QCOMPARE(uint8_t(c->results.at(1).data.ResData.at(0)), uint8_t(0x67));
    if (keyAnswer.isEmpty()) {
        QCOMPARE(sent.size(), 2);
        QCOMPARE(c->results.size(), 2);
    } else {
        QCOMPARE(sent.size(), 3);
        const uint8_t sub = uint8_t(hex(seedRequest.toLatin1().constData()).at(1));
        QVERIFY(sent.at(2).startsWith(QStringLiteral("27 %1").arg(sub + 1, 2, 16, QLatin1Char('0')).toUpper()));
        QCOMPARE(QString::fromLatin1(c->results.last().data.ResData.toHex(' ').toUpper()), keyAnswer);
        QCOMPARE(c->results.last().data.ReqData.left(2), hex(sent.at(2).toLatin1().constData()).left(2));
        UdsEcuState st;
        QVERIFY(udsEcuState(kEcu, &st));
        QCOMPARE(st.unlockedLevel, keyAnswer == "7F 27 35" ? 0 : int(sub));
    }
    if (notice.isEmpty())
        QVERIFY2(c->notices.isEmpty(), qPrintable(c->notices.join('\n')));
    else
        QVERIFY2(c->notices.join('\n').contains(notice), qPrintable(c->notices.join('\n')));
}

void TestUdsExecutor::keyRequestWithoutKeySaysWhatItNeeds()
{
    // "27 02" typed or taken from the catalogue alone carries no key: the
    // ECU refuses it, and the notice names the seed request and its check.
    ThreadSendCANUDSData e;
    Collector *c = run(e, {req("10 03"), req("27 01"), req("27 02")});
    QCOMPARE(requestsSent(), (QStringList{"10 03", "27 01", "27 02"}));
    QCOMPARE(QString::fromLatin1(c->results.last().data.ResData.toHex(' ').toUpper()), QStringLiteral("7F 27 35"));
    const QString notices = c->notices.join('\n');
    QVERIFY2(notices.contains(QStringLiteral("“27 02”不含密钥")), qPrintable(notices));
    QVERIFY2(notices.contains(QStringLiteral("请求种子“27 01”，并校验响应“67 02”")), qPrintable(notices));
}

void TestUdsExecutor::keyExchangeWaitsThroughPending()
{
    UdsEcuFaults f;
    f.pendingCount = 2;
    f.pendingIntervalMs = 300;
    f.pendingSid = 0x27;
    QVERIFY(setUdsEcuFaults(kEcu, f));
    m_setting.DllFileSetting = QStringLiteral(FERRO_TEST_SEEDKEY);
    SeedKey::approve(m_setting.DllFileSetting);
    ThreadSendCANUDSData e;
    Collector *c = run(e, {req("10 03"), req("27 01", true, "67 02")});
    // session, seed (its pending answers waited out inside), then the key
    // exchange reports every read: 7F 27 78, 7F 27 78, 67 02.
    QCOMPARE(c->results.size(), 5);
    QCOMPARE(c->results.at(2).data.ResData, hex("7F 27 78"));
    QCOMPARE(c->results.at(3).data.ResData, hex("7F 27 78"));
    QCOMPARE(c->results.at(4).data.ResData, hex("67 02"));
}

void TestUdsExecutor::alreadyUnlockedSendsNoKey()
{
    m_setting.DllFileSetting = QStringLiteral(FERRO_TEST_SEEDKEY);
    SeedKey::approve(m_setting.DllFileSetting);
    ThreadSendCANUDSData e;
    Collector *c = run(e, {req("10 03"), req("27 01", true, "67 02"), req("27 01", true, "67 02")});
    const QStringList sent = requestsSent();
    QCOMPARE(sent.size(), 4); // the second seed reads zeros: no second key
    QCOMPARE(sent.at(3), QStringLiteral("27 01"));
    QCOMPARE(c->results.last().data.ResData, hex("67 01 00 00 00 00"));
    QCOMPARE(c->notices.size(), 1);
}

void TestUdsExecutor::testerPresent_data()
{
    QTest::addColumn<bool>("noResp");
    QTest::addColumn<QString>("sentPdu");
    QTest::addColumn<int>("resStatus");
    QTest::newRow("with response") << false << "3E 00" << 2;
    QTest::newRow("suppressed") << true << "3E 80" << -108;
}

void TestUdsExecutor::testerPresent()
{
    QFETCH(bool, noResp);
    QFETCH(QString, sentPdu);
    QFETCH(int, resStatus);
    m_setting.TesterPresentEnabled = true;
    m_setting.TesterPresentTimeMs = 2000;
    m_setting.TesterPresentNoResp = noResp;
    m_setting.TesterPresentPara = hex("3E 00");
    m_setting.TesterPresentAddrType = 1;
    ThreadSendCANUDSData e;
    UDS_DATA wait = req("22 F1 86");
    wait.DelayMs = 5000;
    const qint64 t0 = nowUs() / 1000;
    Collector *c = run(e, {wait});
    // The request, then a tester present after 2 s and after 4 s of the pause.
    QCOMPARE(c->results.size(), 3);
    for (int i = 1; i < 3; ++i) {
        const Result &tp = c->results.at(i);
        QCOMPARE(tp.data.ReqData, hex("3E 00"));
        QCOMPARE(tp.data.Name, QStringLiteral("会话保持"));
        QCOMPARE(tp.res, resStatus);
        QCOMPARE(tp.data.SuppressResp, noResp);
        QCOMPARE(tp.data.ResData, noResp ? QByteArray() : hex("7E 00"));
    }
    const std::vector<CallRecord> sentAt = callLog("CAN_UDS_Request");
    QCOMPARE(sentAt.size(), size_t(3));
    for (int i = 1; i < 3; ++i)
        QVERIFY(qAbs((sentAt[size_t(i)].timeUs / 1000 - t0) - 2000 * i) <= 20);
    QCOMPARE(requestsSent().mid(1), (QStringList{sentPdu, sentPdu}));
    const std::vector<CallRecord> calls = callLog("CAN_UDS_Request");
    QVERIFY(QString::fromStdString(calls.at(1).args).startsWith(QStringLiteral("0x7DF,")));
    // A run shorter than the period sends none.
    Collector *shortRun = run(e, {req("3E 00")});
    QCOMPARE(shortRun->results.size(), 1);
}

void TestUdsExecutor::stopCutsThePauseShort()
{
    ThreadSendCANUDSData e;
    UDS_DATA pause = req("3E 00");
    pause.DelayMs = 10000;
    gStopTarget = &e;
    gPauseStart.store(nowUs() / 1000);
    gStopAfterMs.store(3000);
    const qint64 t0 = nowUs() / 1000;
    Collector *c = run(e, {pause, req("10 03")}, -1);
    QVERIFY(c->ended);
    QCOMPARE(c->results.size(), 1); // the second request never went out
    const qint64 took = nowUs() / 1000 - t0;
    QVERIFY2(took >= 3000 && took < 3100, qPrintable(QString::number(took)));
}

void TestUdsExecutor::abortEndsTheResponseWaitAtOnce_data()
{
    QTest::addColumn<QString>("ecu");
    QTest::newRow("silent ECU") << "silent";
    QTest::newRow("pending answers a second apart") << "pending";
}

// The window goes 1.5 s into a response wait (abortSend): the executor ends
// with the adapter's clock held a little past the abort, the list's next
// request never goes out.
void TestUdsExecutor::abortEndsTheResponseWaitAtOnce()
{
    QFETCH(QString, ecu);
    UdsEcuFaults f;
    f.silent = ecu == "silent";
    if (ecu == "pending") {
        f.pendingCount = 100;
        f.pendingIntervalMs = 1000;
    }
    QVERIFY(setUdsEcuFaults(kEcu, f));
    ClockConductor conductor;
    ThreadSendCANUDSData e;
    Collector c(&e);
    e.setParameters(m_dev, 0, {req("10 03"), req("10 01")}, 1, m_setting);
    clearCallLog();
    e.startSend();
    QVERIFY(ClockConductor::parked()); // in the response wait
    QCOMPARE(callCount("CAN_UDS_Request"), 1);
    advanceMs(1500);
    QVERIFY(ClockConductor::parked());
    const long long stopUs = nowUs();
    e.abortSend();
    advanceMs(2 * UdsStop::kSliceMs);
    QTRY_VERIFY_WITH_TIMEOUT(e.isFinished(), 5000);
    QTRY_VERIFY(c.ended);
    QVERIFY2(callsAfterStop(stopUs).isEmpty(), qPrintable(callsAfterStop(stopUs).join(QLatin1String(", "))));
    QCOMPARE(requestsSent(), QStringList{QStringLiteral("10 03")});
}

void TestUdsExecutor::repeatCounts()
{
    ThreadSendCANUDSData e;
    // 0 passes, or an empty list: nothing sent, the end reported at once.
    Collector *none = run(e, {req("3E 00")}, 0);
    QVERIFY(none->results.isEmpty());
    QCOMPARE(callCount("CAN_UDS_Request"), 0);
    Collector *empty = run(e, {}, -1);
    QVERIFY(empty->ended);
    QCOMPARE(callCount("CAN_UDS_Request"), 0);
    // Three passes of two requests.
    Collector *three = run(e, {req("3E 00"), req("22 F1 86")}, 3);
    QCOMPARE(three->results.size(), 6);
    // -1 repeats until stopped.
    auto *c = new Collector(&e);
    c->setParent(&e);
    c->onResult = [&e](int n) {
        if (n == 7)
            e.stopSend();
    };
    e.setParameters(m_dev, 0, {req("3E 00")}, -1, m_setting);
    e.startSend();
    QVERIFY(QTest::qWaitFor([c] { return c->ended; }, 20000));
    QVERIFY(c->results.size() >= 7);
}

void TestUdsExecutor::functionalAddressing()
{
    ThreadSendCANUDSData e;
    UDS_DATA f = req("3E 00");
    f.AddrType = 1;
    Collector *c = run(e, {f, req("3E 00")});
    const std::vector<CallRecord> calls = callLog("CAN_UDS_Request");
    QCOMPARE(calls.size(), size_t(2));
    QVERIFY(QString::fromStdString(calls[0].args).startsWith(QStringLiteral("0x7DF, 0x701")));
    QVERIFY(QString::fromStdString(calls[1].args).startsWith(QStringLiteral("0x700, 0x701")));
    QCOMPARE(c->results.at(0).data.ResData, hex("7E 00"));
}

void TestUdsExecutor::teardownWhileRunning()
{
    // Deleting a running executor aborts the run and waits for it: taken
    // while it waits in the adapter for an answer that never comes (the
    // clock held), its thread has finished once the delete returns, nothing
    // waits in the adapter any more, and no request follows.
    UdsEcuFaults f;
    f.silent = true;
    QVERIFY(setUdsEcuFaults(kEcu, f));
    ClockConductor conductor;
    auto *e = new ThreadSendCANUDSData;
    ThreadSignalSpy finished(e, &QThread::finished);
    UDS_DATA d = req("10 03");
    d.DelayMs = 100000;
    e->setParameters(m_dev, 0, {d}, -1, m_setting);
    clearCallLog();
    e->startSend();
    QVERIFY(ClockConductor::parked()); // in the response wait
    QCOMPARE(callCount("CAN_UDS_Request"), 1);
    delete e;
    QCOMPARE(finished.count(), 1);
    QCOMPARE(clockWaiters(), 0);
    advanceMs(200000); // past every wait and pause of the run
    expectQuietFor();
    QCOMPARE(callCount("CAN_UDS_Request"), 1);
    QCOMPARE(clockWaiters(), 0);
}

void TestUdsExecutor::parametersRefusedWhileRunning()
{
    ThreadSendCANUDSData e;
    UDS_DATA d = req("3E 00");
    d.DelayMs = 100000;
    e.setParameters(m_dev, 0, {d}, -1, m_setting);
    auto *c = new Collector(&e);
    c->setParent(&e);
    e.startSend();
    QVERIFY(QTest::qWaitFor([c] { return !c->results.isEmpty(); }, 20000));
    QVERIFY(!e.setParameters(m_dev, 1, {req("11 01")}, 1, m_setting));
    e.stopSend();
    QVERIFY(QTest::qWaitFor([c] { return c->ended; }, 20000));
    e.wait();
    QVERIFY(e.setParameters(m_dev, 0, {req("11 01")}, 1, m_setting));
}

// A request refused as sent to a gone adapter reconnects it through the
// reconnect the window gives: when the adapter answers the series goes on
// with its next request, when it does not the series ends there.
void TestUdsExecutor::lostAdapterIsReconnected_data()
{
    QTest::addColumn<bool>("answers");
    QTest::newRow("back") << true;
    QTest::newRow("gone") << false;
}

void TestUdsExecutor::lostAdapterIsReconnected()
{
    QFETCH(bool, answers);
    failCall("CAN_UDS_Request", PODLINK_UDS_USB_ERROR);
    ThreadSendCANUDSData e;
    QList<int> reconnects;
    e.setReconnect([&reconnects, answers](int handle, int timeOutMs, const std::function<bool()> &) {
        reconnects << handle << timeOutMs;
        return answers;
    });
    Collector *c = run(e, {req("10 03"), req("22 F1 90")});
    QCOMPARE(reconnects, (QList<int>{int(kFd), 5000}));
    QCOMPARE(c->results.size(), answers ? 2 : 1);
    QCOMPARE(c->results.at(0).req, PODLINK_UDS_USB_ERROR);
    if (answers) {
        QCOMPARE(c->results.at(1).req, 0);
        QCOMPARE(c->results.at(1).res, 20);
    }
    QVERIFY(c->ended);
}

FERRO_TEST_MAIN(TestUdsExecutor)
#include "tst_uds_executor.moc"
