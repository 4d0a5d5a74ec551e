// Interoperability with python-can as the independent oracle: files this
// program writes are read by python-can, files python-can writes are read
// by this program, and every frame must come out the same (ID, flags, DLC,
// data, channel, direction, time to the microsecond).
#include "canfileconverter.h"
#include "canformatter.h"
#include "canrecords.h"
#include "cantracewriters.h"
#include "devstate.h"
#include "testenv.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

namespace {

// Brings frames from two sources to one form, CANFD_MSG records through fromRecord() and JSON
// lines from a Python script through fromJson(), and compares them as text, in order. In one
// direction ownTrace() is written by this program's writer and read back by the script. In the
// other the script writes a file and prints the frames it holds, and readTrace() has to yield the
// same. Both directions depend on the check in initTestCase() and share one temporary directory.
struct Frame {
    qint64 t = 0;
    quint32 id = 0;
    bool ext = false, remote = false, error = false, fd = false, brs = false, esi = false, rx = true;
    int dlc = 0;
    QByteArray data;
    int channel = 0;

    // The fields that carry meaning for the kind of frame.
    QString text() const
    {
        // An error frame is compared by time and channel alone; whatever the two sides put in ID,
        // flags and data does not count.
        if (error)
            return QStringLiteral("t=%1 error ch=%2").arg(t).arg(channel);
        // A remote frame keeps its DLC but shows no data: fromRecord() copies DLC bytes even for
        // it, so its zero bytes would differ from a source that gives none.
        return QStringLiteral("t=%1 id=%2 ext=%3 remote=%4 fd=%5 brs=%6 esi=%7 dlc=%8 data=%9 ch=%10 rx=%11")
            .arg(t)
            .arg(id, 0, 16)
            .arg(ext)
            .arg(remote)
            .arg(fd)
            .arg(brs)
            .arg(esi)
            .arg(dlc)
            .arg(remote ? QString() : QString::fromLatin1(data.toHex()))
            .arg(channel)
            .arg(rx);
    }
};

Frame fromRecord(const CANFD_MSG &m, quint64 t0)
{
    // Times become relative to t0; passing 0 keeps the record's own time.
    Frame f;
    f.t = qint64(recordTime(m) - t0);
    f.error = m.ID == kCanErrorId;
    // The low 29 bits are the identifier, bit 31 marks extended and bit 30 remote: 0xC01ABCDE is
    // ID 0x1ABCDE with both set.
    f.id = m.ID & 0x1FFFFFFFu;
    f.ext = m.ID & 0x80000000u;
    f.remote = m.ID & 0x40000000u;
    f.fd = m.Flags & 0x04;
    f.brs = m.Flags & 0x01;
    f.esi = m.Flags & 0x02;
    f.rx = !(m.Flags & 0x80);
    f.dlc = m.DLC;
    // The copy is capped at 64 bytes, while f.dlc keeps the record's value, so a larger DLC still
    // shows up in the comparison.
    f.data = QByteArray(reinterpret_cast<const char *>(m.Data), qMin<int>(m.DLC, 64));
    // Bits 5 and 6 hold the channel counted from 0; the mask drops the sent bit above them. Flags
    // 0xE0 give 7 after the shift, so channel 3, sent.
    f.channel = (m.Flags >> 5) & 3;
    return f;
}

Frame fromJson(const QJsonObject &o)
{
    // A missing key reads as false, 0 or empty, so rx is false here unless the script prints it,
    // despite the default of true in Frame.
    Frame f;
    f.t = qint64(o.value("t").toDouble());
    f.id = quint32(o.value("id").toDouble());
    f.ext = o.value("ext").toBool();
    f.remote = o.value("remote").toBool();
    f.error = o.value("error").toBool();
    f.fd = o.value("fd").toBool();
    f.brs = o.value("brs").toBool();
    f.esi = o.value("esi").toBool();
    f.rx = o.value("rx").toBool();
    f.dlc = o.value("dlc").toInt();
    f.data = QByteArray::fromHex(o.value("data").toString().toLatin1());
    f.channel = o.value("channel").toInt();
    return f;
}

CANFD_MSG rec(quint32 id, int len, quint8 flags, quint64 t, int first = 1)
{
    CANFD_MSG m;
    // The test hands records on as raw memory, so no byte may stay uninitialised.
    std::memset(&m, 0, sizeof m);
    m.ID = id;
    m.DLC = quint8(len);
    // Data counts up from first (1, 2, 3 for three bytes), which exposes swapped or shifted bytes.
    // A remote frame keeps its length in DLC and its data stays zero.
    for (int i = 0; i < len && !(id & 0x40000000u); ++i)
        m.Data[i] = quint8(first + i);
    m.Flags = flags;
    setRecordTime(m, t);
    return m;
}

// Classic, extended, remote, error and CAN FD (BRS, ESI, 64 bytes) frames
// on channels 1..4, sent and received, times with odd microseconds.
QList<CANFD_MSG> ownTrace(bool canFD)
{
    // The times must not decrease, and the first is the zero point of the comparison: 5000001
    // becomes 0, 5000002 becomes 1 and 7123457 becomes 2123456.
    QList<CANFD_MSG> t;
    t << rec(0x123, 3, 0x00, 5000001);
    t << rec(0x98FF50E5, 8, 0x80 | 0x20, 5000002);
    t << rec(0x40000321, 4, 0x40, 5001500);
    t << rec(0xC01ABCDE, 8, 0x80 | 0x60, 5001501);
    t << rec(0x7FF, 0, 0x20, 5002000);
    CANFD_MSG err = rec(kCanErrorId, 0, 0x40, 5002001);
    t << err;
    // Only the CAN FD form gets these, mixed with the classic frames above; DLC holds the length
    // in bytes, such as 12, 20 or 64.
    if (canFD) {
        t << rec(0x456, 64, 0x04 | 0x01 | 0x20, 6000000);
        t << rec(0x81234567, 12, 0x04 | 0x02 | 0x80 | 0x40, 6000003);
        // (python-can reads a CAN FD line without data bytes as a remote
        // frame, so the FD frames here all carry data.)
        t << rec(0x55, 20, 0x04 | 0x60, 7123457);
    }
    return t;
}

} // namespace

class TestCanTraceInterop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void ownFilesReadByPythonCan_data();
    void ownFilesReadByPythonCan();
    void pythonCanFilesReadHere_data();
    void pythonCanFilesReadHere();

private:
    // Runs the script; the JSON frames it prints.
    QList<Frame> python(const QString &command, const QString &file);
    // Each data row uses its own file name here, so no row overwrites another's file.
    QTemporaryDir m_dir;
    bool m_available = false;
};

void TestCanTraceInterop::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import can")});
    // A missing interpreter, a timeout or a failed import leaves this false without failing here;
    // the test functions check it themselves.
    m_available = p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QList<Frame> TestCanTraceInterop::python(const QString &command, const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(INTEROP_SCRIPT), command, file});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning() << "python-can failed:" << p.readAllStandardError();
        // Failure gives an empty list, which both callers reject: one compares sizes with a trace
        // that is not empty, the other checks isEmpty().
        return {};
    }
    QList<Frame> out;
    for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
        // The script prints one JSON object per line; the split leaves an empty piece after the
        // last newline. Any other text that is not JSON becomes a default frame and upsets the
        // comparison.
        if (!line.trimmed().isEmpty())
            out << fromJson(QJsonDocument::fromJson(line).object());
    }
    return out;
}

void TestCanTraceInterop::ownFilesReadByPythonCan_data()
{
    QTest::addColumn<bool>("canFD");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("command");
    QTest::newRow("BLF, CAN FD device") << true << "own_fd.blf" << "read-blf";
    QTest::newRow("BLF, classic device") << false << "own_can.blf" << "read-blf";
    QTest::newRow("ASC, CAN FD device") << true << "own_fd.asc" << "read-asc";
    QTest::newRow("ASC, classic device") << false << "own_can.asc" << "read-asc";
    QTest::newRow("ASC, absolute times") << true << "own_abs.asc" << "read-asc-abs";
}

void TestCanTraceInterop::ownFilesReadByPythonCan()
{
    if (!m_available)
        FERRO_ORACLE_MISSING("python3-can is not installed");
    QFETCH(bool, canFD);
    QFETCH(QString, name);
    QFETCH(QString, command);
    DEV_STATE dev;
    dev.DevHandle = 0x53000101;
    dev.CANFDSupport = canFD ? 1 : 0;
    for (int i = 0; i < 4; ++i)
        dev.CANStartTime[i] = 1797397084250;
    auto formatter = std::make_shared<CANFormatter>(dev, CAN_DISPLAY_SETTING());
    const QString path = m_dir.filePath(name);
    auto writer = createCanTraceWriter(traceFormatFromName(name), formatter, QStringLiteral("KQV0503"));
    const QList<CANFD_MSG> trace = ownTrace(canFD);
    QByteArray bytes;
    for (const CANFD_MSG &m : trace) {
        // The records are packed back to back in the form that matches CANFDSupport, CANFD_MSG or
        // CAN_MSG.
        if (canFD) {
            bytes += QByteArray(reinterpret_cast<const char *>(&m), sizeof m);
        } else {
            const CAN_MSG c = toCANMsg(m);
            bytes += QByteArray(reinterpret_cast<const char *>(&c), sizeof c);
        }
    }
    QVERIFY(writer->open(path));
    // The count is in records, not bytes.
    QVERIFY(writer->append(bytes.constData(), trace.size()));
    // The file has to be finished before the other process opens it.
    QVERIFY(writer->close());

    const QList<Frame> got = python(command, path);
    // A failed QCOMPARE leaves the function, so the loop below never indexes past the end of got.
    QCOMPARE(got.size(), trace.size());
    const quint64 t0 = recordTime(trace.first());
    for (int i = 0; i < trace.size(); ++i) {
        Frame want = fromRecord(trace.at(i), t0);
        if (!canFD && !want.error)
            want.fd = want.brs = want.esi = false;
        QCOMPARE(got.at(i).text(), want.text());
    }
}

void TestCanTraceInterop::pythonCanFilesReadHere_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("command");
    QTest::newRow("BLF") << "py.blf" << "write-blf";
    QTest::newRow("ASC") << "py.asc" << "write-asc";
    QTest::newRow("TRC 2.1") << "py.trc" << "write-trc";
}

void TestCanTraceInterop::pythonCanFilesReadHere()
{
    if (!m_available)
        FERRO_ORACLE_MISSING("python3-can is not installed");
    QFETCH(QString, name);
    QFETCH(QString, command);
    const QString path = m_dir.filePath(name);
    // This call both creates the file at path and returns the frames expected from it, so it must
    // come before readTrace().
    const QList<Frame> want = python(command, path);
    QVERIFY(!want.isEmpty());
    QList<CANFD_MSG> got;
    ListSink<CANFD_MSG> sink(got);
    TraceProgress progress;
    const TraceReadReport report = CANFileConverter::readTrace(path, true, sink, progress);
    QCOMPARE(report.status, TraceReadReport::Ok);
    QCOMPARE(got.size(), want.size());
    for (int i = 0; i < want.size(); ++i) {
        // With t0 = 0 the time read from the file must equal the printed one as it stands, without
        // shifting to the first frame.
        Frame g = fromRecord(got.at(i), 0);
        if (want.at(i).error)
            g.t = fromRecord(got.at(i), 0).t;
        QCOMPARE(g.text(), want.at(i).text());
    }
}

FERRO_TEST_MAIN(TestCanTraceInterop)
#include "tst_can_trace_interop.moc"
