#include "tst_tracefile.h"

#include "helpers.h"
#include "rawrecordfile.h"
#include "testenv.h"
#include "threadconvcanfile.h"
#include "traceemitter.h"
#include "tracelinereader.h"
#include "traceparse.h"

#include <QBuffer>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include "threadsignalspy.h"
#include <QTextCodec>
#include <QtTest>

#include <cstring>

CANFD_MSG fdMsg(quint32 id, QByteArray data, quint8 flags, quint64 t)
{
    CANFD_MSG m;
    std::memset(&m, 0, sizeof m);
    m.ID = id;
    m.DLC = quint8(data.size());
    std::memcpy(m.Data, data.constData(), size_t(qMin(64, data.size())));
    m.Flags = flags;
    setRecordTime(m, t);
    return m;
}

CAN_MSG canMsg(quint32 id, QByteArray data, quint8 flags, bool ext, quint64 t)
{
    CAN_MSG m;
    std::memset(&m, 0, sizeof m);
    m.ID = id;
    m.DataLen = quint8(data.size());
    std::memcpy(m.Data, data.constData(), size_t(qMin(8, data.size())));
    m.Flags = flags;
    m.Extended = ext ? 1 : 0;
    setRecordTime(m, t);
    return m;
}

QByteArray asBytes(const CANFD_MSG &m)
{
    return QByteArray(reinterpret_cast<const char *>(&m), sizeof m);
}

QByteArray asBytes(const CAN_MSG &m)
{
    return QByteArray(reinterpret_cast<const char *>(&m), sizeof m);
}

quint64 t40(const CANFD_MSG &m)
{
    return recordTime(m);
}

void TestTraceFile::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

QString TestTraceFile::file(const QString &name, const QByteArray &content)
{
    const QString path = m_dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    f.write(content);
    return path;
}

QList<CANFD_MSG> TestTraceFile::read(const QString &name, const QByteArray &content, bool keep, TraceReadReport *report)
{
    QList<CANFD_MSG> list;
    ListSink<CANFD_MSG> sink(list);
    TraceProgress progress;
    const TraceReadReport r = CANFileConverter::readTrace(file(name, content), keep, sink, progress);
    if (report)
        *report = r;
    return list;
}

void TestTraceFile::conversions()
{
    // A sent remote frame with a 29-bit ID on the second channel, there and back.
    const CAN_MSG c = canMsg(0x18FF50E5, QByteArray(), 0xA1, true, 123456);
    const CANFD_MSG fd = toCANFDMsg(c);
    QCOMPARE(fd.ID, 0x18FF50E5u | 0xC0000000u);
    QCOMPARE(int(fd.Flags), 0xA0);
    QCOMPARE(t40(fd), quint64(123456));
    QCOMPARE(asBytes(toCANMsg(fd)), asBytes(c));

    // Lengths beyond a record's room are clipped.
    CAN_MSG longCan = canMsg(0x1, QByteArray(8, '\x11'));
    longCan.DataLen = 12;
    QCOMPARE(int(toCANFDMsg(longCan).DLC), 8);
    const CAN_MSG fromFd = toCANMsg(fdMsg(0x123, QByteArray(64, '\x22'), 0x05));
    QCOMPARE(int(fromFd.DataLen), 8);
    QCOMPARE(int(fromFd.Flags), 0);
    QCOMPARE(int(fromFd.Data[7]), 0x22);

    // Bits 1-4 of a classic record and Reserved of an FD record are lost.
    QCOMPARE(int(toCANMsg(toCANFDMsg(canMsg(0x1, "\x01", 0x1E))).Flags), 0);
    CANFD_MSG reserved = fdMsg(0x1, "\x01");
    reserved.Reserved = 7;
    QCOMPARE(int(toCANFDMsg(toCANMsg(reserved)).Reserved), 0);

    // An error frame stays an error frame with its error bytes, both ways.
    CANFD_MSG err = fdMsg(kCanErrorId, QByteArray(8, '\0'), 0x24);
    err.Data[6] = 0x20;
    err.Data[7] = 0x20;
    const CAN_MSG errCan = toCANMsg(err);
    QCOMPARE(errCan.ID, kCanErrorId);
    QCOMPARE(int(errCan.Data[6]), 0x20);
    QCOMPARE(toCANFDMsg(errCan).ID, kCanErrorId);
    QCOMPARE(int(toCANFDMsg(errCan).Data[7]), 0x20);

    // Lists convert element by element; 2^32 µs is the high byte 1.
    QCOMPARE(toCANMsgList({fdMsg(1, "\x01"), fdMsg(2, "\x02")}).at(1).ID, 2u);
    CANFD_MSG big = fdMsg(1, {});
    setRecordTime(big, quint64(1) << 32);
    QCOMPARE(big.TimeStamp, 0u);
    QCOMPARE(int(big.TimeStampHigh), 1);

    // Length codes.
    const int lens[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 12, 16, 20, 24, 32, 48, 64};
    for (int code = 0; code < 16; ++code) {
        QCOMPARE(getDataLenFromDLC(qint8(code)), lens[code]);
        QCOMPARE(getDLCFromDataLen(lens[code]), code);
    }
    QCOMPARE(getDataLenFromDLC(-1), 0);
    QCOMPARE(getDataLenFromDLC(16), 0);
    QCOMPARE(getDLCFromDataLen(20), 11);
    QCOMPARE(getDLCFromDataLen(33), 14);
}

void TestTraceFile::delayRule_data()
{
    QTest::addColumn<double>("ms");
    QTest::addColumn<quint64>("us");
    QTest::addColumn<bool>("warns");
    QTest::newRow("negative") << -0.001 << quint64(0) << false;
    // To the nearest µs, as every file time (a gap held as a double may
    // fall just short of its µs).
    QTest::newRow("sub-ms, down") << 0.0014 << quint64(1) << false;
    QTest::newRow("sub-ms, up") << 0.0016 << quint64(2) << false;
    QTest::newRow("20 ms as a difference of doubles") << (4.02 - 4.0) * 1000.0 << quint64(20000) << false;
    QTest::newRow("10 s is kept") << 10000.0 << quint64(10000000) << false;
    QTest::newRow("beyond 10 s clamps to 1 ms") << 10000.001 << quint64(1000) << true;
    QTest::newRow("not a number") << qQNaN() << quint64(0) << false;
}

void TestTraceFile::delayRule()
{
    QFETCH(double, ms);
    QFETCH(quint64, us);
    QFETCH(bool, warns);
    if (warns)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^abnormal frame interval 10000 ms, clamped to 1 ms$"));
    quint32 low = 0xFFFFFFFF;
    quint8 high = 0xFF;
    setDeltaTimeUs(low, high, ms);
    QCOMPARE((quint64(high) << 32) | low, us);
}

void TestTraceFile::textHelpers()
{
    QVERIFY(!isDecText(QString()));
    for (const char *yes : {"12", "1.5", ".", "1.2.3"})
        QVERIFY2(isDecText(QString::fromLatin1(yes)), yes);
    for (const char *no : {"-1", "1e3", "1 ", "1)", "１"})
        QVERIFY2(!isDecText(QString::fromUtf8(no)), no);

    QString hex = QStringLiteral("0x1a");
    QVERIFY(isHexText(hex));
    QCOMPARE(hex, QStringLiteral("1A"));
    hex = QStringLiteral("0X0X");
    QVERIFY(!isHexText(hex));
    QCOMPARE(hex, QString());
    hex = QStringLiteral("10X5");
    QVERIFY(isHexText(hex));
    QCOMPARE(hex, QStringLiteral("15"));
    quint32 v;
    QVERIFY(isHexBytes("0x1a", 4, &v) && v == 0x1A);
    QVERIFY(isHexBytes("10X5", 4, &v) && v == 0x15);
    QVERIFY(!isHexBytes("G1", 2, &v));
    QVERIFY(!isHexBytes("0x", 2, &v));

    // Seconds to microseconds exactly, where a double would lose one.
    QCOMPARE(parseSecondsUs("1.000001", 8), quint64(1000001));
    QCOMPARE(parseSecondsUs("4294.967296", 11), quint64(4294967296));
    // Further decimals round to the nearest µs.
    QCOMPARE(parseSecondsUs("0.1234567", 9), quint64(123457));
    QCOMPARE(parseSecondsUs("0.1234564", 9), quint64(123456));
    bool ok;
    QCOMPARE(parseSecondsUs("1.2.3", 5, &ok), quint64(0));
    QVERIFY(!ok);
    QCOMPARE(parseSecondsUs("99999999999999999999", 20, &ok), quint64(0));
    QVERIFY(!ok);
    QCOMPARE(parseDecimalScaled("1841.25", 7, 3), quint64(1841250));

    // Display-list data cells: a part that is no byte in the column's form,
    // or more parts than the frame holds, refuses the cell with the part and
    // the range; nothing is read as 0, masked or cut.
    const struct
    {
        const char *cell, *title;
        int max;
        int count;
        const char *bytes, *problem;
    } cells[] = {
        {"01 2f FF", "数据(Hex)", 8, 3, "012FFF", ""},
        {"1 2 255 ", "Data(Dec)", 8, 3, "0102FF", ""},
        {"00000001 11111111 ", "数据(Bin)", 8, 2, "01FF", ""},
        {"11 2G 33", "数据(Hex)", 8, -1, "", "第2个字节“2G”不是十六进制数（00～FF）"},
        {"11 1FF 33", "数据(Hex)", 8, -1, "", "第2个字节“1FF”不是十六进制数（00～FF）"},
        {"1 2 3 4 5 6 7 8 9", "数据(Hex)", 8, -1, "", "共9个字节，最多8个"},
        {"1 256", "Data(Dec)", 8, -1, "", "256超出范围（0～255）"},
        {"1 x", "Data(Dec)", 8, -1, "", "“x”不是数字，应为0～255"},
        {"101000001", "数据(Bin)", 8, -1, "", "101000001超出范围（0～11111111）"},
        {"0102", "数据(Bin)", 8, -1, "", "0102超出范围（0～11111111）"},
    };
    for (const auto &c : cells) {
        quint8 out[8] = {};
        QString problem;
        const int n = parseDisplayListData(QString::fromUtf8(c.cell), QString::fromUtf8(c.title), out, c.max, &problem);
        QCOMPARE(n, c.count);
        QCOMPARE(problem, QString::fromUtf8(c.problem));
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(out), qMax(n, 0)).toHex().toUpper(), QByteArray(c.bytes));
    }

    QCOMPARE(parseAutoBase("0x1FF", 5), qint64(511));
    QCOMPARE(parseAutoBase("0777", 4), qint64(511));
    QCOMPARE(parseAutoBase("777", 3), qint64(777));
    QCOMPARE(parseAutoBase("-3", 2), qint64(-3));
    QCOMPARE(parseAutoBase("08", 2, &ok), qint64(0));
    QVERIFY(!ok);
    QCOMPARE(parseHex32("0x123456789", 11, &ok), 0u);
    QVERIFY(!ok);

    const char *fields[4];
    int lens[4];
    bool more;
    QCOMPARE(splitBlank("  a \t bb  c d e ", 16, fields, lens, 4, &more), 4);
    QVERIFY(more);
    QCOMPARE(QByteArray(fields[1], lens[1]), QByteArray("bb"));
}

void TestTraceFile::decodeFileText()
{
    QCOMPARE(::decodeFileText(QByteArray("\xEF\xBB\xBF序号,ID")), QStringLiteral("序号,ID"));
    const QByteArray gbk = QTextCodec::codecForName("GBK")->fromUnicode(QStringLiteral("发送帧"));
    QCOMPARE(::decodeFileText(gbk), QStringLiteral("发送帧"));
    QCOMPARE(::decodeFileText(QByteArray("AB\0CD", 5)), QStringLiteral("AB"));
    QCOMPARE(::decodeFileText(QByteArray("\xE5\x8F\x91\0x", 5)), QStringLiteral("发"));
    QCOMPARE(titleText("\xEF\xBB\xBFVehicle Spy 3 Bus Traffic File,,,\r", 38), QStringLiteral("Vehicle Spy 3 Bus Traffic File"));
}

void TestTraceFile::recognition_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("kind");
    using C = CANFileConverter;
    QTest::newRow("vehicle spy in a txt") << "a.txt" << "Vehicle Spy 3 Bus Traffic File" << int(C::VehicleSpy);
    QTest::newRow("old list") << "a.csv" << "PODLCAN&LIN Display List File" << int(C::DisplayListCAN);
    QTest::newRow("list") << "a.csv" << "PODLCANFD&LIN Display List File" << int(C::DisplayListCANFD);
    QTest::newRow("send list") << "a.canlist" << "QUELLAN CAN List File V1.0" << int(C::SendList);
    QTest::newRow("raw fd product") << "a.cdat" << "PODLCANFD&LIN_CAN_DATA" << int(C::RawCANFD);
    QTest::newRow("raw fd model, named asc") << "x.asc" << "KQV0503_CAN_DATA" << int(C::RawCANFD);
    QTest::newRow("raw can") << "a.cdat" << "PODLINK_CAN_DATA" << int(C::RawCAN);
    QTest::newRow("raw can model") << "a.cdat" << "KQV0401_CAN_DATA" << int(C::RawCAN);
    QTest::newRow("raw unknown model") << "a.cdat" << "KQV0302_CAN_DATA" << int(C::OtherList);
    QTest::newRow("eucleia") << "a.txt" << "Eucleia CAN Data" << int(C::Eucleia);
    QTest::newRow("asc") << "a.ASC" << "date Wed" << int(C::Asc);
    QTest::newRow("zev") << "a.can" << "Zhiyuan CAN Data" << int(C::Zev);
    QTest::newRow("blf upper case") << "TRACE.BLF" << "LOGG" << int(C::Blf);
    QTest::newRow("blf backup") << "trace.blf.bak" << "LOGG" << int(C::OtherList);
    QTest::newRow("trc") << "a.trc" << ";$FILEVERSION=1.1" << int(C::PeakTrc);
    QTest::newRow("unknown csv") << "a.csv" << "x" << int(C::OtherList);
    QTest::newRow("case differs") << "a.txt" << "podlcanfd&lin display list file" << int(C::OtherList);
}

void TestTraceFile::recognition()
{
    QFETCH(QString, name);
    QFETCH(QString, line);
    QFETCH(int, kind);
    QCOMPARE(int(CANFileConverter::recognize(name, line)), kind);
}

void TestTraceFile::dispatchEndToEnd()
{
    // A raw record file named .asc is read as raw records: first-line tests
    // come before names.
    QByteArray raw = RawRecordFile::header(QStringLiteral("KQV0503"), "_CAN_DATA");
    raw += asBytes(fdMsg(0x321, "\x01\x02", 0x04, 77));
    TraceReadReport r;
    QList<CANFD_MSG> got = read(QStringLiteral("x.asc"), raw, true, &r);
    QCOMPARE(got.size(), 1);
    QCOMPARE(got.at(0).ID, 0x321u);
    QCOMPARE(r.format, QStringLiteral("raw records"));

    // A send list is refused; an unreadable source reports so.
    read(QStringLiteral("l.canlist"), "\xEF\xBB\xBFQUELLAN CAN List File V1.0\r\n", true, &r);
    QCOMPARE(r.status, TraceReadReport::WrongFormat);
    ListSink<CANFD_MSG> none(got);
    TraceProgress progress;
    r = CANFileConverter::readTrace(m_dir.filePath(QStringLiteral("missing.asc")), true, none, progress);
    QCOMPARE(r.status, TraceReadReport::OpenFailed);

    // An unknown first line in a .txt goes to the display-list reader and its
    // last-resort layout; garbage gives no frames and says so.
    read(QStringLiteral("garbage.txt"), QByteArray("\x89PNG\r\n\x1a\n\0\0", 10), true, &r);
    QCOMPARE(r.status, TraceReadReport::WrongFormat);
    QCOMPARE(r.frames, qint64(0));
}

void TestTraceFile::playbackCaches()
{
    QByteArray raw = RawRecordFile::header(QStringLiteral("KQV0503"), "_CAN_DATA");
    raw += asBytes(fdMsg(0x1, "\x01", 0x04, 1000));
    raw += asBytes(fdMsg(0x2, "\x02", 0x04, 3500));
    const QString src = file(QStringLiteral("run1.cdat"), raw);

    // Each conversion makes its own cache in the data-cache folder; a second
    // conversion of the same source never touches the first one's cache.
    QString a, b;
    TraceReadReport report;
    QVERIFY(CANFileConverter::ConverterToPlaybackFile(src, false, &a, &report));
    QVERIFY(CANFileConverter::ConverterToPlaybackFile(src, true, &b));
    QVERIFY(a != b);
    QCOMPARE(QFileInfo(a).absolutePath() + QLatin1Char('/'), QFileInfo(dataCacheDir()).absolutePath() + QLatin1Char('/'));
    QVERIFY(QFileInfo(a).fileName().startsWith(QStringLiteral("run1.cdat_")));
    QVERIFY(a.endsWith(QStringLiteral(".canplayback")));
    QCOMPARE(report.frames, qint64(2));
    QFile fa(a), fb(b);
    QVERIFY(fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly));
    const QByteArray ca = fa.readAll(), cb = fb.readAll();
    QCOMPARE(ca.size(), 2 * 76);
    CANFD_MSG first;
    std::memcpy(&first, ca.constData(), sizeof first);
    QCOMPARE(t40(first), quint64(2000)); // delay of 2 ms (whole milliseconds of CAN FD raw records)
    std::memcpy(&first, cb.constData(), sizeof first);
    QCOMPARE(t40(first), quint64(1000)); // time stamp kept
    QFile::remove(a);
    QFile::remove(b);

    // No cache for a source that cannot be opened or for a send list.
    QString c = QStringLiteral("unchanged");
    QVERIFY(!CANFileConverter::ConverterToPlaybackFile(m_dir.filePath(QStringLiteral("none.asc")), false, &c));
    QVERIFY(c.isEmpty());
    QVERIFY(!CANFileConverter::ConverterToPlaybackFile(file(QStringLiteral("s.canlist"), "QUELLAN CAN List File V1.0\n"), false, &c));
    QVERIFY(c.isEmpty());

    // A file nobody reads: an empty cache.
    QString empty;
    CANFileConverter::ConverterToPlaybackFile(file(QStringLiteral("x.dat"), "nothing\n"), true, &empty);
    QVERIFY(!empty.isEmpty());
    QCOMPARE(QFileInfo(empty).size(), qint64(0));
    QFile::remove(empty);
}

void TestTraceFile::convThread()
{
    const QString a = file(QStringLiteral("t1.asc"), "date x\n1.0 1 123 Rx d 1 01\n2.0 1 124 Rx d 1 02\n");
    const QString b = file(QStringLiteral("t2.csv"), "Vehicle Spy 3 Bus Traffic File,,\n");
    ThreadConvCANFile thread({a, QStringLiteral("/nonexistent/x.asc"), b});
    thread.setKeepTimeStamp(true);
    ThreadSignalSpy ended(&thread, &ThreadConvCANFile::ConvEnded);
    thread.start();
    QVERIFY(ended.wait(10000) || ended.count() == 1);
    QVERIFY(thread.wait(10000));
    QCOMPARE(ended.count(), 1);
    const QStringList caches = thread.cacheFiles();
    QCOMPARE(caches.size(), 3);
    QCOMPARE(QFileInfo(caches.at(0)).size(), qint64(2 * 76));
    QVERIFY(caches.at(1).isEmpty());
    QCOMPARE(thread.reports().at(1).status, TraceReadReport::OpenFailed);
    QCOMPARE(QFileInfo(caches.at(2)).size(), qint64(0));
    for (const QString &c : caches) {
        if (!c.isEmpty())
            QFile::remove(c);
    }
}

void TestTraceFile::emitterHoldsOneRecord()
{
    // Without kept time stamps each record leaves once the next one fixed
    // its delay; a refused batch stops the stream.
    struct CountingSink : RecordSink<CANFD_MSG> {
        int writes = 0, records = 0;
        bool refuse = false;
        bool write(const CANFD_MSG *, int n) override
        {
            ++writes;
            records += n;
            return !refuse;
        }
    } sink;
    TraceEmitter<CANFD_MSG> e(sink, false, 2);
    e.push(fdMsg(1, {}));
    QCOMPARE(sink.records, 0);
    e.push(fdMsg(2, {}), 5.0);
    e.push(fdMsg(3, {}), 6.0);
    QCOMPARE(sink.records, 2); // batch of two full
    sink.refuse = true;
    e.push(fdMsg(4, {}), 7.0);
    QVERIFY(!e.finish());
    QVERIFY(e.failed());
    QCOMPARE(e.count(), qint64(4));
}

void TestTraceFile::lineReader()
{
    // Lines end at LF, CR LF or a lone CR, which are not part of them; a
    // line beyond the limit is cut there, marked, and the rest of it passed
    // over; the last line may lack its line end; a small source gets a
    // small buffer that grows.
    QByteArray data = "short\r\n" + QByteArray(100, 'x') + "\n" + QByteArray(40, 'y') + "\nend";
    QBuffer buf(&data);
    buf.open(QIODevice::ReadOnly);
    TraceLineReader lines(buf, 48);
    const char *p;
    int n;
    bool overlong;
    QVERIFY(lines.next(p, n, &overlong));
    QCOMPARE(QByteArray(p, n), QByteArray("short"));
    QCOMPARE(lines.lineEnd(), TextLines::CrLf);
    QVERIFY(!overlong);
    QVERIFY(lines.next(p, n, &overlong));
    QVERIFY(overlong);
    QCOMPARE(QByteArray(p, n), QByteArray(48, 'x'));
    QVERIFY(lines.next(p, n, &overlong));
    QCOMPARE(QByteArray(p, n), QByteArray(40, 'y'));
    QVERIFY(!overlong);
    QVERIFY(lines.next(p, n));
    QCOMPARE(QByteArray(p, n), QByteArray("end"));
    QVERIFY(!lines.next(p, n));
    QCOMPARE(lines.position(), qint64(data.size()));

    // Line ends of every kind, mixed; an overlong line's rest ends at a
    // lone CR too, and a CR at the very end ends the last line.
    QByteArray mixed = "a\rb\r\nc\nd\r\r" + QByteArray(60, 'w') + "\rnext\r";
    QBuffer m(&mixed);
    m.open(QIODevice::ReadOnly);
    TraceLineReader ends(m, 48);
    QList<QByteArray> got;
    QList<int> kinds;
    while (ends.next(p, n, &overlong)) {
        got << (overlong ? QByteArray("<long>") : QByteArray(p, n));
        kinds << int(ends.lineEnd());
    }
    QCOMPARE(got, QList<QByteArray>({"a", "b", "c", "d", "", "<long>", "next"}));
    QCOMPARE(kinds, QList<int>({TextLines::Cr, TextLines::CrLf, TextLines::Lf, TextLines::Cr, TextLines::Cr,
                                TextLines::NoEnd, TextLines::Cr}));
    QCOMPARE(ends.lineNumber(), qint64(7));
    QCOMPARE(ends.position(), qint64(mixed.size()));

    // A file that grows after the reader was made is still read whole.
    QByteArray growing = "a\n";
    QBuffer g(&growing);
    g.open(QIODevice::ReadOnly);
    TraceLineReader more(g);
    growing += QByteArray(5000, 'z') + "\nb\n";
    QVERIFY(more.next(p, n));
    QVERIFY(more.next(p, n));
    QCOMPARE(n, 5000);
    QVERIFY(more.next(p, n));
    QCOMPARE(QByteArray(p, n), QByteArray("b"));
}

FERRO_TEST_MAIN(TestTraceFile)
