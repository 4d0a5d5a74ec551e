// The trace writers with the CAN view's formatter: every format written and
// read back, the bytes each format must hold, and incremental use.
#include "binlog.h"
#include "canfileconverter.h"
#include "canformatter.h"
#include "canrecords.h"
#include "cantracewriters.h"
#include "devstate.h"
#include "testenv.h"
#include "tracetestkit.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QDir>
#include <QFileInfo>
#include <QtTest>

#include <cstring>

namespace {

const qint64 kStart = 1797397084250; // channel start time, ms since the epoch

DEV_STATE device(bool fd)
{
    DEV_STATE d;
    d.DevHandle = 0x53000101;
    d.CANFDSupport = fd ? 1 : 0;
    d.ModelName = fd ? QStringLiteral("KQV0503") : QStringLiteral("KQV0401");
    for (int i = 0; i < 4; ++i)
        d.CANStartTime[i] = kStart + i;
    return d;
}

CAN_DISPLAY_SETTING setting(int timeFormat = 3, int dataFormat = 0)
{
    CAN_DISPLAY_SETTING s;
    s.ShowMask = 1023;
    s.TimeFormat = timeFormat;
    s.DataShowFormat = dataFormat;
    return s;
}

CANFD_MSG fd(quint32 id, int len, quint8 flags, quint64 t)
{
    CANFD_MSG m;
    std::memset(&m, 0, sizeof m);
    m.ID = id;
    m.DLC = quint8(len);
    for (int i = 0; i < len && !(id & 0x40000000u); ++i)
        m.Data[i] = quint8(i * 7 + 1);
    m.Flags = flags;
    setRecordTime(m, t);
    return m;
}

// A trace that exercises every field: channels 1 to 4, both ID kinds,
// remote frames, sent frames, CAN FD with BRS and ESI and 0..64 bytes, a
// classic frame on a CAN FD channel, times beyond 2^32 µs, an error frame.
QList<CANFD_MSG> fdTrace()
{
    QList<CANFD_MSG> t;
    t << fd(0x123, 3, 0x04, 5000001);
    t << fd(0x98FF50E5, 64, 0x04 | 0x01 | 0x20, 5000002);
    t << fd(0x7FF, 12, 0x04 | 0x02 | 0x80 | 0x40, 5001500);
    t << fd(0x001, 0, 0x04 | 0x60, 5001501);
    t << fd(0x456, 8, 0x00 | 0x20, 6000000);              // classic frame on a CAN FD channel
    t << fd(0x40000321, 4, 0x00 | 0x80, 6000001);         // classic remote
    t << fd(0x9FFFFFFF, 20, 0x05 | 0x60, (quint64(1) << 32) + 17);
    CANFD_MSG err = fd(kCanErrorId, 8, 0x40, (quint64(1) << 32) + 20);
    std::memset(err.Data, 0, 8);
    err.Data[6] = 0x20;
    err.Data[7] = 0x20;
    t << err;
    return t;
}

QList<CAN_MSG> canTrace()
{
    QList<CAN_MSG> t;
    for (const CANFD_MSG &m : fdTrace())
        t << toCANMsg(m);
    t[5].DataLen = 4; // remote DLC
    return t;
}

template <class Rec>
QByteArray bytesOf(const QList<Rec> &list)
{
    QByteArray out;
    for (const Rec &r : list)
        out += QByteArray(reinterpret_cast<const char *>(&r), sizeof r);
    return out;
}

QList<CANFD_MSG> readBack(const QString &path)
{
    return TraceTestKit::readBack<CANFD_MSG, CANFileConverter>(path);
}

using TraceTestKit::fileBytes;

// What a format keeps of a record.
CANFD_MSG expected(CANFD_MSG m, TraceFormat format, bool canFD)
{
    if (format == TraceFormat::Txt || format == TraceFormat::Csv)
        m.Flags &= quint8(~0x02); // display lists have no cell for ESI
    if (m.ID == kCanErrorId && (format == TraceFormat::Txt || format == TraceFormat::Csv)) {
        // The row names the cause ("CRC错误" of a CAN FD error word, the
        // classic code's "无错误"): the error bytes of that cause come back.
        const quint64 t = recordTime(m);
        m = fd(kCanErrorId, 8, m.Flags & 0x60, t);
        std::memset(m.Data, 0, sizeof m.Data);
        if (canFD) {
            m.Data[0] = 6 << 4;
            m.Data[6] = 0x20;
            m.Data[7] = 0x20;
        }
    }
    if (m.ID == kCanErrorId && (format == TraceFormat::Asc)) {
        const quint8 flags = m.Flags & 0x60;
        m = fd(kCanErrorId, 0, flags, recordTime(m));
        std::memset(m.Data, 0, sizeof m.Data);
    }
    return m;
}

} // namespace

class TestCanTrace : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void roundTrip_data();
    void roundTrip();
    void displayListBytes();
    void htmlBytes();
    void ascBytes();
    void blfObjects();
    void formatFromName();
    void incrementalAndErrors();

private:
    QString path(const QString &name) { return m_dir.filePath(name); }
    // Writes a trace in two batches with the given writer.
    template <class Rec>
    bool write(TraceWriter &w, const QString &file, const QList<Rec> &records)
    {
        const QByteArray b = bytesOf(records);
        const int half = records.size() / 2;
        return w.open(file) && w.append(b.constData(), half)
            && w.append(b.constData() + half * int(sizeof(Rec)), records.size() - half) && w.close();
    }
    QTemporaryDir m_dir;
};

void TestCanTrace::roundTrip_data()
{
    QTest::addColumn<bool>("canFD");
    QTest::addColumn<QString>("name");
    for (bool fdDevice : {true, false}) {
        for (const char *n : {"t.txt", "t.csv", "t.asc", "t.blf", "t.cdat"}) {
            const QByteArray row = QByteArray(fdDevice ? "CAN FD " : "CAN ") + n;
            QTest::newRow(row.constData()) << fdDevice << QString::fromLatin1(n);
        }
    }
}

void TestCanTrace::roundTrip()
{
    QFETCH(bool, canFD);
    QFETCH(QString, name);
    const TraceFormat format = traceFormatFromName(name);
    auto formatter = std::make_shared<CANFormatter>(device(canFD), setting());
    auto writer = createCanTraceWriter(format, formatter, device(canFD).ModelName);
    QVERIFY(writer);
    const QString file = path(QStringLiteral("%1_%2").arg(canFD ? "fd" : "can", name));
    QList<CANFD_MSG> want = fdTrace();
    if (canFD) {
        QVERIFY(write(*writer, file, want));
    } else {
        const QList<CAN_MSG> classic = canTrace();
        QVERIFY(write(*writer, file, classic));
        want.clear();
        for (const CAN_MSG &m : classic)
            want << toCANFDMsg(m);
    }
    QCOMPARE(writer->recordsWritten(), qint64(want.size()));
    const QList<CANFD_MSG> got = readBack(file);

    // Every format keeps the times as recorded (display lists as seconds
    // since the channel's start) and the error frame (display lists by the
    // cause their row names).
    QList<CANFD_MSG> exp;
    for (const CANFD_MSG &m : want)
        exp << expected(m, format, canFD);
    QCOMPARE(got.size(), exp.size());
    for (int i = 0; i < exp.size(); ++i)
        QCOMPARE(bytesOf(QList<CANFD_MSG>{got.at(i)}).toHex(' '), bytesOf(QList<CANFD_MSG>{exp.at(i)}).toHex(' '));
}

void TestCanTrace::displayListBytes()
{
    // A classic trace saved as TXT starts with the byte-order mark and the
    // CAN FD wording; CSV differs only in its line ends.
    auto f = std::make_shared<CANFormatter>(device(false), setting());
    DisplayListWriter txt(f, QString::fromLatin1(kCanDisplayListTitle), true);
    DisplayListWriter csv(f, QString::fromLatin1(kCanDisplayListTitle), false);
    QVERIFY(write(txt, path("l.txt"), canTrace()));
    QVERIFY(write(csv, path("l.csv"), canTrace()));
    const QByteArray t = fileBytes(path("l.txt"));
    QVERIFY(t.startsWith("\xEF\xBB\xBFPODLCANFD&LIN Display List File\r\n序号,帧ID(Hex),长度,数据(Hex),时间标识,"));
    QCOMPARE(QByteArray(t).replace("\r\n", "\n"), fileBytes(path("l.csv")));
    QVERIFY(t.contains("\r\n1,0x123,3,01 08 0F,5.000001,接收,标准帧,数据帧,CAN,CAN1,0x53000101\r\n"));

    // Characters of bus data never break the row: a cell with a comma, a
    // quote or a line break is quoted, other control characters become ".",
    // and the row reads back with its own bytes.
    auto str = std::make_shared<CANFormatter>(device(true), setting(3, 3));
    DisplayListWriter w(str, QString::fromLatin1(kCanDisplayListTitle), false);
    CANFD_MSG m = fd(0x1, 7, 0x04, 0);
    std::memcpy(m.Data, "a,\n\r\"\tb", 7);
    QVERIFY(write(w, path("s.csv"), QList<CANFD_MSG>{m}));
    QVERIFY(fileBytes(path("s.csv")).contains(",\"a,\n\r\"\".b\","));
    const CANFD_MSG back = readBack(path("s.csv")).value(0);
    QCOMPARE(int(back.DLC), 7);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(back.Data), 7), QByteArray("a,\n\r\".b"));

    // The auto-save form: a comma after every title; appending continues a
    // file without a second head.
    DisplayListWriter a1(f, QString::fromLatin1(kCanDisplayListTitle), true, true);
    QVERIFY(a1.open(path("a.txt"), true) && a1.append(bytesOf(canTrace()).constData(), 2) && a1.close());
    DisplayListWriter a2(f, QString::fromLatin1(kCanDisplayListTitle), true, true, 3);
    QVERIFY(a2.open(path("a.txt"), true) && a2.append(bytesOf(canTrace()).constData(), 1) && a2.close());
    const QByteArray a = fileBytes(path("a.txt"));
    QCOMPARE(a.count("Display List File"), 1);
    QVERIFY(a.contains(",设备号,\r\n"));
    QVERIFY(a.contains("\r\n3,0x123,"));
    QCOMPARE(readBack(path("a.txt")).size(), 3);
}

void TestCanTrace::htmlBytes()
{
    auto f = std::make_shared<CANFormatter>(device(true), setting(3, 3));
    HtmlTraceWriter w(f);
    CANFD_MSG a = fd(0x1, 3, 0x04, 0);
    std::memcpy(a.Data, "<b>", 3);
    CANFD_MSG b = fd(0x2, 2, 0x04, 10);
    std::memcpy(b.Data, "&\"", 2);
    const QString file = path("x<y>.html");
    QVERIFY(write(w, file, QList<CANFD_MSG>{a, b}));
    const QByteArray h = fileBytes(file);
    QVERIFY(h.startsWith("<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"utf-8\"/>\r\n<title>"));
    QVERIFY(h.contains("x&lt;y&gt;.html</title>"));
    QVERIFY(h.endsWith("</table>\r\n</body>\r\n</html>"));
    const int titleRow = h.indexOf("</th>\r\n</tr>\r\n");
    QCOMPARE(h.mid(titleRow).count("<tr>"), 2);
    QVERIFY(h.contains("<td>&lt;b&gt;</td>"));
    QVERIFY(h.contains("<td>&amp;&quot;</td>"));
    QVERIFY(!h.contains("<b>"));
    // Stopping after the first row still closes the document.
    HtmlTraceWriter half(f);
    QVERIFY(half.open(path("half.html")) && half.append(bytesOf(QList<CANFD_MSG>{a}).constData(), 1) && half.close());
    QVERIFY(fileBytes(path("half.html")).endsWith("</tr>\r\n</table>\r\n</body>\r\n</html>"));
}

void TestCanTrace::ascBytes()
{
    auto f = std::make_shared<CANFormatter>(device(true), setting());
    CanAscWriter w(f);
    CANFD_MSG e1 = fd(kCanErrorId, 0, 0x20, 1500000);
    CANFD_MSG e2 = fd(kCanErrorId, 0, 0x00, 1600000);
    QVERIFY(write(w, path("e.asc"), QList<CANFD_MSG>{e1, e2}));
    const QByteArray a = fileBytes(path("e.asc"));
    // Start: channel 2's start time plus 1.5 s, in local time.
    const QString start = CanAscWriter::startText(QDateTime::fromMSecsSinceEpoch(kStart + 1 + 1500).toLocalTime());
    QVERIFY(start.contains(QRegularExpression("^[A-Z][a-z]{2} [A-Z][a-z]{2} \\d{1,2} \\d\\d:\\d\\d:\\d\\d\\.\\d{3} [ap]m \\d{4}$")));
    QCOMPARE(a, "date " + start.toUtf8() + "\r\nbase hex timestamps absolute\r\nBegin TriggerBlock "
                 + start.toUtf8() + "\r\n   1.500000 2 ErrorFrame\r\n   1.600000 1 ErrorFrame\r\nEnd TriggerBlock\r\n");
    // An empty file still gets its head and end.
    CanAscWriter empty(f);
    QVERIFY(empty.open(path("n.asc")) && empty.close());
    QVERIFY(fileBytes(path("n.asc")).endsWith("\r\nEnd TriggerBlock\r\n"));
}

void TestCanTrace::blfObjects()
{
    auto f = std::make_shared<CANFormatter>(device(true), setting());
    CanBlfWriter w(f);
    QVERIFY(write(w, path("o.blf"), QList<CANFD_MSG>{fd(0x40000010, 20, 0x04 | 0x80 | 0x20, 777), fd(0x20, 20, 0x05, 1777)}));
    BLHANDLE h = BLCreateFile(QFile::encodeName(path("o.blf")).constData(), BL_GENERIC_READ);
    QVERIFY(h != BL_INVALID_HANDLE);
    BLFileStatistics st;
    std::memset(&st, 0, sizeof st);
    st.StatisticsSize = sizeof st;
    BLGetFileStatisticsEx(h, &st);
    QCOMPARE(int(st.ApplicationId), 6);
    const QDateTime start = QDateTime::fromMSecsSinceEpoch(kStart + 1).toLocalTime();
    QCOMPARE(int(st.MeasurementStartTime.Year), start.date().year());
    QCOMPARE(int(st.MeasurementStartTime.DayOfWeek), start.date().dayOfWeek() % 7);
    QCOMPARE(int(st.MeasurementStartTime.Milliseconds), start.time().msec());
    // CAN FD frames go out as CAN FD message 64 objects, at their own times.
    BLCanFdMessage64 m;
    QVERIFY(BLPeekObject(h, &m.Header.Base));
    QCOMPARE(int(m.Header.Base.ObjectType), BL_OBJ_TYPE_CAN_FD_MESSAGE_64);
    QVERIFY(BLReadObjectSecure(h, &m.Header.Base, sizeof m));
    QCOMPARE(m.Header.ObjectTimeStamp, quint64(777000));
    QCOMPARE(int(m.Header.ObjectFlags), BL_OBJ_FLAG_TIME_ONE_NANS);
    QCOMPARE(int(m.Dlc), 11);
    QCOMPARE(int(m.ValidDataBytes), 0); // a remote frame carries no bytes
    QCOMPARE(int(m.Channel), 2);
    QCOMPARE(int(m.Flags), 0x1000 | 0x10);
    QCOMPARE(int(m.Dir), 1);
    QCOMPARE(m.Id, 0x10u);
    QVERIFY(BLPeekObject(h, &m.Header.Base));
    QVERIFY(BLReadObjectSecure(h, &m.Header.Base, sizeof m));
    QCOMPARE(m.Header.ObjectTimeStamp, quint64(1777000));
    QCOMPARE(int(m.Flags), 0x1000 | 0x2000);
    QCOMPARE(int(m.ValidDataBytes), 20);
    BLCloseHandle(h);
}

void TestCanTrace::formatFromName()
{
    QCOMPARE(traceFormatFromName(QStringLiteral("trace.cdat.txt")), TraceFormat::Txt);
    QCOMPARE(traceFormatFromName(QStringLiteral("trace.BLF")), TraceFormat::Blf);
    QCOMPARE(traceFormatFromName(QStringLiteral("a.Html")), TraceFormat::Html);
    QCOMPARE(traceFormatFromName(QStringLiteral("a.asc.csv")), TraceFormat::Csv);
    QCOMPARE(traceFormatFromName(QStringLiteral("a.dat")), TraceFormat::None);
    QVERIFY(!createCanTraceWriter(TraceFormat::None, std::make_shared<CANFormatter>(device(true), setting()), QString()));
}

void TestCanTrace::incrementalAndErrors()
{
    // A recorder's use (it opens its new, empty files to append): open,
    // batches, flushes, close; a flushed BLF file reads while the writer
    // goes on.
    auto f = std::make_shared<CANFormatter>(device(true), setting());
    CanBlfWriter w(f);
    QVERIFY(w.open(path("rec.blf"), true));
    const QList<CANFD_MSG> trace = fdTrace();
    const QByteArray b = bytesOf(trace);
    QVERIFY(w.append(b.constData(), 3) && w.flush());
    QCOMPARE(readBack(path("rec.blf")).size(), 3);
    QVERIFY(w.append(b.constData() + 3 * 76, trace.size() - 3) && w.close());
    QCOMPARE(readBack(path("rec.blf")).size(), trace.size());

    // A save replaces the file of its name only once it is complete: until
    // then, and when it is given up, the old file stays as it was.
    for (const char *name : {"save.blf", "save.asc", "save.txt"}) {
        const QString file = path(QString::fromLatin1(name));
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        for (bool complete : {false, true}) {
            auto writer = createCanTraceWriter(traceFormatFromName(file), f, QStringLiteral("KQV0503"));
            QVERIFY(writer->open(file));
            QVERIFY(writer->append(b.constData(), trace.size()) && writer->flush());
            QCOMPARE(QFileInfo(file).size(), qint64(3));
            if (complete) {
                QVERIFY(writer->close());
                QVERIFY(QFileInfo(file).size() > 3);
                QVERIFY(!readBack(file).isEmpty());
            } else {
                writer->discard();
                QCOMPARE(QFileInfo(file).size(), qint64(3));
            }
        }
    }
    QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("*.part")}, QDir::Files), QStringList());

    // Files that cannot be created are refused with a reason.
    for (const char *name : {"no/dir/x.txt", "no/dir/x.blf", "no/dir/x.cdat", "no/dir/x.asc"}) {
        auto writer = createCanTraceWriter(traceFormatFromName(QString::fromLatin1(name)), f, QStringLiteral("KQV0503"));
        QVERIFY(!writer->open(path(QString::fromLatin1(name))));
        QVERIFY(!writer->errorString().isEmpty());
        QVERIFY(!writer->append(b.constData(), 1));
    }
}

FERRO_TEST_MAIN(TestCanTrace)
#include "tst_can_trace.moc"
