// python-can as an independent reader of the LIN traces this program
// writes: it must read our BLF files (header, zlib containers, object sizes)
// and ASC files without failing. It knows no LIN objects or lines and skips
// them; CAN objects between LIN objects must still come out, which shows
// that each LIN object is stepped over by its own size.
#include "binlog.h"
#include "blfobjects.h"
#include "devstate.h"
#include "linformatter.h"
#include "linframes.h"
#include "lintracewriters.h"
#include "testenv.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

using LinFrames::frame;

namespace {

QList<LIN_EX_MSG> traffic(int n)
{
    QList<LIN_EX_MSG> out;
    for (int i = 0; i < n; ++i) {
        const quint8 kind = quint8(i % 3 ? 1 : 2);
        out << frame(quint8(0x10 + i % 40), kind, kind, QByteArray::fromHex("0102030405060708").left(1 + i % 8),
                     1, quint8(i % 2), 1000 + quint64(i) * 5);
    }
    LIN_EX_MSG brk = frame(0, 5, 5, QByteArray(), 0, 0, 1000 + quint64(n) * 5);
    brk.PID = 0xFF;
    out << brk;
    return out;
}

bool writeTrace(TraceFormat format, const QString &path, const QList<LIN_EX_MSG> &frames)
{
    DEV_STATE dev;
    dev.ModelName = QStringLiteral("KQV0503");
    dev.LINStartTime[0] = dev.LINStartTime[1] = 1797397084250;
    auto w = createLinTraceWriter(format, std::make_shared<LINFormatter>(dev, LIN_DISPLAY_SETTING()), dev.ModelName);
    if (!w || !w->open(path))
        return false;
    QByteArray bytes;
    for (const LIN_EX_MSG &m : frames)
        bytes.append(reinterpret_cast<const char *>(&m), sizeof m);
    return w->append(bytes.constData(), frames.size()) && w->close();
}

} // namespace

class TestLinTraceInterop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void blfReadByPythonCan();
    void mixedBlfKeepsCanFrames();
    void ascReadByPythonCan();

private:
    // Runs the script; the JSON it printed, or an empty object when it
    // failed (the failure is reported).
    QJsonObject run(const QString &kind, const QString &file);

    QTemporaryDir m_dir;
    bool m_available = false;
};

void TestLinTraceInterop::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import can")});
    m_available = p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QJsonObject TestLinTraceInterop::run(const QString &kind, const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(LIN_INTEROP_SCRIPT), kind, file});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning().noquote() << "python-can failed on" << file << ":" << p.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

void TestLinTraceInterop::blfReadByPythonCan()
{
    if (!m_available)
        FERRO_ORACLE_MISSING("python3-can is not installed");
    const QString path = m_dir.filePath(QStringLiteral("lin.blf"));
    const QList<LIN_EX_MSG> frames = traffic(5000); // several containers
    QVERIFY(writeTrace(TraceFormat::Blf, path, frames));
    const QJsonObject r = run(QStringLiteral("blf"), path);
    QVERIFY(!r.isEmpty());
    QCOMPARE(r.value("messages").toInt(), 0); // LIN objects are not python-can messages
    QCOMPARE(r.value("objects").toInt(), frames.size());
    QVERIFY(r.value("stop").toDouble() >= r.value("start").toDouble());
}

void TestLinTraceInterop::mixedBlfKeepsCanFrames()
{
    if (!m_available)
        FERRO_ORACLE_MISSING("python3-can is not installed");
    const QString path = m_dir.filePath(QStringLiteral("mixed.blf"));
    BLHANDLE h = BLCreateFile(QFile::encodeName(path).constData(), BL_GENERIC_WRITE);
    QVERIFY(h != BL_INVALID_HANDLE);
    const QList<LIN_EX_MSG> lin = traffic(3);
    for (int i = 0; i < lin.size(); ++i) {
        BLLinMessage2 o;
        LinBlfWriter::fillObject(lin.at(i), quint64(i) * 2000000, o);
        QVERIFY(BLWriteObject(h, &o.Header.Base));
        BLCanMessage c = blfObject<BLCanMessage>(BL_OBJ_TYPE_CAN_MESSAGE, quint64(i) * 2000000 + 1000000);
        c.Channel = 1;
        c.Id = quint32(0x100 + i);
        c.Dlc = 1;
        c.Data[0] = quint8(i);
        QVERIFY(BLWriteObject(h, &c.Header.Base));
    }
    QVERIFY(BLCloseHandle(h));
    const QJsonObject r = run(QStringLiteral("blf"), path);
    QVERIFY(!r.isEmpty());
    QCOMPARE(r.value("messages").toInt(), lin.size());
    QCOMPARE(r.value("objects").toInt(), 2 * lin.size());
}

void TestLinTraceInterop::ascReadByPythonCan()
{
    if (!m_available)
        FERRO_ORACLE_MISSING("python3-can is not installed");
    const QString path = m_dir.filePath(QStringLiteral("lin.asc"));
    QVERIFY(writeTrace(TraceFormat::Asc, path, traffic(50)));
    const QJsonObject r = run(QStringLiteral("asc"), path);
    QVERIFY(!r.isEmpty());
    QCOMPARE(r.value("messages").toInt(), 0); // LIN lines are skipped, the file is not refused
}

FERRO_TEST_MAIN(TestLinTraceInterop)
#include "tst_lin_trace_interop.moc"
