// Interoperability of the adapter library's ISO-TP and the simulated ECU's
// UDS with an independent implementation: scapy's automotive layers
// (python3-scapy) reassemble and read the frames of a few exchanges on the
// simulated bus, and the adapter reassembles answers that scapy built and
// segmented. Skipped when python3-scapy is not installed.
#include "podlink.h"
#include "podlink_sim.h"
#include "podlink_sim_uds.h"
#include "simudsecu.h"
#include "testenv.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

#include <cstring>

using namespace podsim;

namespace {

const uint32_t kFd = SimUdsEcu::Handle;
const char *const kPython = "/usr/bin/python3";

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

CAN_UDS_ADDR addr(uint8_t flag)
{
    CAN_UDS_ADDR a;
    std::memset(&a, 0, sizeof a);
    a.ReqID = 0x700;
    a.ResID = 0x701;
    a.Flag = flag;
    a.MaxDLC = 8;
    return a;
}

QByteArray exchange(const CAN_UDS_ADDR &a, const QByteArray &req)
{
    if (CAN_UDS_Request(int(kFd), 0, &a, reinterpret_cast<const uint8_t *>(req.constData()), req.size()) != 0)
        return QByteArray();
    QByteArray buf(4096, 0);
    const int n = CAN_UDS_Response(int(kFd), 0, &a, reinterpret_cast<uint8_t *>(buf.data()), 1000);
    return n > 0 ? buf.left(n) : QByteArray();
}

// Runs the oracle with a command and JSON on its input; the JSON it prints.
QJsonDocument oracle(const QString &command, const QByteArray &input = QByteArray())
{
    QProcess p;
    p.start(QLatin1String(kPython), {QStringLiteral(FERRO_ISOTP_ORACLE), command});
    if (!p.waitForStarted(10000))
        return QJsonDocument();
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning().noquote() << "oracle failed:" << p.readAllStandardError();
        return QJsonDocument();
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput());
}

} // namespace

class TestUdsInterop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase() { reset(); }

    void scapyReadsOurExchanges_data();
    void scapyReadsOurExchanges();
    void weReadScapysAnswers();
};

void TestUdsInterop::initTestCase()
{
    QProcess check;
    check.start(QLatin1String(kPython), {QStringLiteral(FERRO_ISOTP_ORACLE), QStringLiteral("check")});
    if (!check.waitForFinished(30000) || check.exitStatus() != QProcess::NormalExit || check.exitCode() != 0)
        FERRO_ORACLE_MISSING("python3-scapy (scapy.contrib.isotp, scapy.contrib.automotive.uds) is not installed");
}

void TestUdsInterop::init()
{
    QVERIFY(SimUdsEcu::setUp(true, true));
}

void TestUdsInterop::scapyReadsOurExchanges_data()
{
    QTest::addColumn<int>("flag");
    QTest::newRow("padded frames") << 0x00;
    QTest::newRow("adaptive frames") << 0x80;
}

void TestUdsInterop::scapyReadsOurExchanges()
{
    QFETCH(int, flag);
    const CAN_UDS_ADDR a = addr(uint8_t(flag));
    QByteArray write = hex("2E F1 90");
    write += QByteArray("ABCDEFGHIJKLMNOPQ");
    QList<QByteArray> requests = {hex("10 03"), hex("22 F1 90"), hex("27 01")};
    QList<QByteArray> answers;
    for (const QByteArray &r : requests)
        answers << exchange(a, r);
    // The key of the seed just received, then a multi-frame request and a refusal.
    const QByteArray seed = answers.last().mid(2);
    QByteArray key(seed.size(), 0);
    udsKeyFromSeed(reinterpret_cast<const uint8_t *>(seed.constData()), seed.size(), 1,
                   reinterpret_cast<uint8_t *>(key.data()));
    for (const QByteArray &r : {hex("27 02") + key, write, hex("22 12 34")}) {
        requests << r;
        answers << exchange(a, r);
    }
    QCOMPARE(answers.at(3), hex("67 02"));
    QCOMPARE(answers.at(4), hex("6E F1 90"));
    advanceMs(10);

    QJsonArray frames;
    std::vector<CANFD_MSG> seen(4000);
    const int n = CANFD_GetMsg(int(kFd), 1, seen.data(), int(seen.size()));
    QVERIFY(n > 0);
    for (int i = 0; i < n; ++i) {
        const CANFD_MSG &m = seen[size_t(i)];
        frames.append(QJsonObject{{"id", int(m.ID & 0x1FFFFFFF)},
                                  {"data", QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(m.Data), m.DLC).toHex())}});
    }
    const QJsonArray messages = oracle(QStringLiteral("decode"), QJsonDocument(frames).toJson()).array();
    QCOMPARE(messages.size(), requests.size() + answers.size());
    QList<QByteArray> toEcu, fromEcu;
    QStringList services;
    for (const QJsonValue &v : messages) {
        const QJsonObject o = v.toObject();
        const QByteArray pdu = QByteArray::fromHex(o.value("pdu").toString().toLatin1());
        (o.value("id").toInt() == 0x700 ? toEcu : fromEcu) << pdu;
        services << o.value("uds").toObject().value("service").toString();
    }
    QCOMPARE(toEcu, requests);
    QCOMPARE(fromEcu, answers);
    QVERIFY(services.contains(QStringLiteral("DiagnosticSessionControlPositiveResponse")));
    QVERIFY(services.contains(QStringLiteral("WriteDataByIdentifier")));
    QVERIFY(services.contains(QStringLiteral("SecurityAccessPositiveResponse")));
    QCOMPARE(services.count(QStringLiteral("NegativeResponse")), 1);
    // Field readings of scapy's UDS layers agree with what was sent.
    for (const QJsonValue &v : messages) {
        const QJsonObject u = v.toObject().value("uds").toObject();
        const QString s = u.value("service").toString();
        if (s == QLatin1String("ReadDataByIdentifierPositiveResponse"))
            QCOMPARE(u.value("dataIdentifier").toInt(), 0xF190);
        if (s == QLatin1String("DiagnosticSessionControl"))
            QCOMPARE(u.value("diagnosticSessionType").toInt(), 3);
        if (s == QLatin1String("NegativeResponse")) {
            QCOMPARE(u.value("requestServiceId").toInt(), 0x22);
            QCOMPARE(u.value("negativeResponseCode").toInt(), 0x31);
        }
    }
}

void TestUdsInterop::weReadScapysAnswers()
{
    // The ECU stays silent; the answers come from frames scapy made.
    QVERIFY(setNodeEnabled("ecu", false));
    const QJsonArray answers = oracle(QStringLiteral("encode")).array();
    QCOMPARE(answers.size(), 6);
    const CAN_UDS_ADDR a = addr(0x80);
    for (const QJsonValue &v : answers) {
        const QJsonObject o = v.toObject();
        const QByteArray pdu = QByteArray::fromHex(o.value("pdu").toString().toLatin1());
        const uint8_t req[2] = {0x3E, 0x00};
        QCOMPARE(CAN_UDS_Request(int(kFd), 0, &a, req, 2), 0);
        for (const QJsonValue &f : o.value("frames").toArray()) {
            const QByteArray data = QByteArray::fromHex(f.toString().toLatin1());
            CANFD_MSG m;
            std::memset(&m, 0, sizeof m);
            m.ID = 0x701;
            m.DLC = uint8_t(data.size());
            std::memcpy(m.Data, data.constData(), size_t(data.size()));
            QCOMPARE(transmitOnBus(kFd, 1, m), 1);
        }
        QByteArray buf(4096, 0);
        const int n = CAN_UDS_Response(int(kFd), 0, &a, reinterpret_cast<uint8_t *>(buf.data()), 1000);
        QCOMPARE(n, pdu.size());
        QCOMPARE(buf.left(n), pdu);
    }
}

FERRO_TEST_MAIN(TestUdsInterop)
#include "tst_uds_interop.moc"
