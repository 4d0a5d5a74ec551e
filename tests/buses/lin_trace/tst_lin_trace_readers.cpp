// The readers of this program's older display lists and list files and of
// other tools' LIN files (Vehicle Spy, the LIN CSV export, Melexis-style
// lists), with their documented examples; recognition of every kind; the
// batch conversion thread.
#include "linfileconverter.h"
#include "linframes.h"
#include "linlistfile.h"
#include "linrecord.h"
#include "lintracereaders.h"
#include "testenv.h"
#include "threadconvlinfile.h"
#include "tracereporttext.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QSignalSpy>
#include "threadsignalspy.h"
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Reader = TraceReadReport (*)(const LinTraceSource &, RecordSink<LIN_EX_MSG> &);

// Runs one reader directly on text in memory, so neither a file nor recognition by title or suffix
// is involved. Frames land in the caller's list through the sink and the report comes back as the
// result; tests that check both use this, the others use frames().
TraceReadReport read(const QByteArray &text, bool keep, QList<LIN_EX_MSG> &out, Reader reader)
{
    // QBuffer works on a non-const array that it does not own, hence the local copy, declared
    // first so that it outlives the buffer.
    QByteArray data = text;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    ListSink<LIN_EX_MSG> sink(out);
    TraceProgress progress;
    return reader(LinTraceSource{buffer, QStringLiteral("t"), keep, progress}, sink);
}

// For tests that look at the frames alone; the report is dropped, so a refused text shows only as
// an empty list.
QList<LIN_EX_MSG> frames(const QByteArray &text, bool keep, Reader reader)
{
    QList<LIN_EX_MSG> out;
    read(text, keep, out, reader);
    return out;
}

// Copies DataLen bytes, so the result does not depend on the message. Bytes stored behind DataLen,
// such as the checksum in the CSV test, do not show here and have to be read from Data directly.
QByteArray dataOf(const LIN_EX_MSG &m)
{
    return QByteArray(reinterpret_cast<const char *>(m.Data), m.DataLen);
}

// Reads Timestamp alone, not TimestampHigh. With keep true the values are times; with keep false
// each is the delay to the next frame and the last is 0, except in a list file, where every row
// has a delay of its own.
QList<quint32> times(const QList<LIN_EX_MSG> &l)
{
    QList<quint32> t;
    for (const LIN_EX_MSG &m : l)
        t << m.Timestamp;
    return t;
}

// Returns the path for readers that open files by name. The QFile goes out of scope on return and
// thereby closes, so the content is flushed before the caller opens the path again.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &content)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(content);
    return path;
}

// A Vehicle Spy line of 21 fields: time, description, identifier, data.
QByteArray spyLine(int n, const char *time, const char *description, const char *id, const QByteArray &data)
{
    // Twelve fixed fields, with the time at index 1, the description at 6 and the identifier at 9;
    // the nine data fields that follow make 21.
    QList<QByteArray> f = {QByteArray::number(n), time, "", "", "", "", description, "", "", id, "", ""};
    const QList<QByteArray> bytes = data.isEmpty() ? QList<QByteArray>() : data.split(' ');
    // Missing bytes become empty fields, so the field count does not depend on the data length.
    // With at most eight bytes the ninth field is empty and the line ends in a comma, which the
    // Vehicle Spy test cuts off to get a line of 20 fields.
    for (int i = 0; i < 9; ++i)
        f << (i < bytes.size() ? bytes.at(i) : QByteArray());
    return f.join(',') + "\r\n";
}

// The title line alone: rows count only after a column title row, so tests add kOldHeader or a
// variant of it.
const QByteArray kOldTitle = "PODLCAN&LIN Display List File\r\n";
// Nine columns, the last one named x; the full rows in the tests have nine fields to match.
const QByteArray kOldHeader = "行号,时间标识,通道,数据类型,校验模式,ID[PID],数据,备注,x\r\n";
// Starts with the UTF-8 byte-order mark. No column row is included, because each V2.0 test chooses
// its own columns.
const QByteArray kV2Title = "\xEF\xBB\xBFPODLCAN&LIN Display List File V2.0\r\n";
const QByteArray kListTitle = "QUELLAN LIN List File V1.0\r\n选择,数据类型,校验模式,帧ID(Hex),数据(Hex),延时(ms),发送次数,备注,E2E,DID(Hex)\r\n";
// This format has no title line of its own; its first line is already the column row. Recognition
// therefore rests on the suffix, and a foreign .csv is refused only when it is read.
const QByteArray kCsvTitle = "序号,通道,方向,时间,ID,长度,数据,校验和,状态\r\n";

} // namespace

// The tests share no state: each builds its own text and, where a file is needed, its own
// temporary directory, so they can run in any order. Readers are called directly on memory, or
// through LINFileConverter when recognition, the extra outputs or the file itself matter.
class TestLinTraceReaders : public QObject
{
    Q_OBJECT

private slots:
    // QtTest pairs a slot ending in _data with the test of the same name and runs that test once
    // per row. Renaming one of the two alone leaves the test without its table.
    void recognition_data();
    void recognition();
    void olderDisplayList();
    void displayListTimes_data();
    void displayListTimes();
    void displayListCells();
    void displayListSaysWhatItDidNotRead();
    void listFile();
    void lastRowCutShort_data();
    void lastRowCutShort();
    void vehicleSpy();
    void csvExport();
    void melexisList_data();
    void melexisList();
    void badInput_data();
    void badInput();
    void conversionBatch();
};

// Recognition of every kind from the file itself: first lines before
// suffixes, a byte-order mark ignored.
void TestLinTraceReaders::recognition_data()
{
    // Column names must match the strings in QFETCH and QTEST below. The kind travels as int, so
    // the enum needs no metatype of its own.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("kind");
    QTest::newRow("vehicle spy") << "a.csv" << QByteArray("Vehicle Spy 3 Bus Traffic File,,,\r\n")
                                 << int(LINFileConverter::VehicleSpy);
    QTest::newRow("older list") << "a.txt" << kOldTitle << int(LINFileConverter::DisplayListOld);
    QTest::newRow("V2.0 list named .csv") << "a.csv" << kV2Title << int(LINFileConverter::DisplayList);
    QTest::newRow("list file with BOM") << "a.linlist" << QByteArray("\xEF\xBB\xBF") + kListTitle
                                        << int(LINFileConverter::ListFile);
    // The first line wins over a suffix that belongs to another format.
    QTest::newRow("list file named .asc") << "a.asc" << kListTitle << int(LINFileConverter::ListFile);
    QTest::newRow("raw before suffix") << "a.csv" << QByteArray("PODLCANFD&LIN_LIN_DATA\r\n")
                                       << int(LINFileConverter::Raw);
    // The suffix is compared without regard to case.
    QTest::newRow("csv export") << "a.CSV" << kCsvTitle << int(LINFileConverter::Csv);
    QTest::newRow("other csv") << "a.csv" << QByteArray("x,y\r\n") << int(LINFileConverter::Csv);
    // The same content as the row before under .txt: with no known first line, only the suffix
    // made that one a CSV.
    QTest::newRow("unknown txt") << "a.txt" << QByteArray("x,y\r\n") << int(LINFileConverter::Unknown);
    // Not recognized here, yet LinListFile::getLINMsgFromFile still reads such a list, as
    // melexisList() checks.
    QTest::newRow("melexis list") << "a.lin" << QByteArray("Req: M2S, $3C, CK20;\r\n")
                                  << int(LINFileConverter::Unknown);
}

void TestLinTraceReaders::recognition()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = writeFile(dir, name, content);
    QTEST(int(LINFileConverter::recognize(path, LINFileConverter::firstLine(path))), "kind");
}

void TestLinTraceReaders::olderDisplayList()
{
    // Seven rows, of which three become frames: one comes before the column titles, one has an
    // incomplete time and one is too short.
    const QByteArray text = kOldTitle
        + "1,00-00-01-000,LIN1,主机写,标准,0x3C[0x3C],0x01 0x02,,\r\n" // before any title row: dropped
        + kOldHeader
        + "1,12-05-33-250,LIN2,主机写,标准,0x3C[0x3C],0x01 0x02,,x\r\n"
        + "2,12-05-33-260,LIN1,主机读,增强,3C[3C],1 2 3,,x\r\n"
        + "3,12-05-33,LIN1,主机写,标准,0x01[0xC1],,,\r\n" // three time parts: dropped
        + "4,12-05-33-275,LIN1,同步间隔,标准,0x00[0x00],,,\r\n"
        + "short,row\r\n";
    QList<LIN_EX_MSG> l = frames(text, true, readLinDisplayListOld);
    QCOMPARE(l.size(), 3);
    const LIN_EX_MSG &a = l.at(0);
    QCOMPARE(a.PID, quint8(0x3C));
    QCOMPARE(a.MsgType, quint8(1));
    QCOMPARE(a.CheckType, quint8(0));
    // High half is the frame kind, low half the channel counted from 0: a master write on LIN2
    // gives 0x11, a read on LIN1 0x20, a break on LIN1 0x50.
    QCOMPARE(a.ChannelKind, quint8(0x11));
    QCOMPARE(a.Reserved, quint8(0x55));
    QCOMPARE(dataOf(a), QByteArray::fromHex("0102"));
    // 43200000 + 300000 + 33000 + 250 = 43533250 ms since midnight.
    QCOMPARE(LinRecord::timeOf(a), quint64(12 * 3600000 + 5 * 60000 + 33 * 1000 + 250));
    // An unreadable identifier gives 0 but does not drop the row; its type, check mode and data
    // are still read.
    QCOMPARE(l.at(1).PID, quint8(0)); // "3C" is neither prefixed nor decimal
    QCOMPARE(l.at(1).MsgType, quint8(2));
    QCOMPARE(l.at(1).CheckType, quint8(1));
    QCOMPARE(l.at(1).ChannelKind, quint8(0x20));
    QCOMPARE(dataOf(l.at(1)), QByteArray::fromHex("010203"));
    QCOMPARE(l.at(2).MsgType, quint8(5));
    // A break gets 0xFF whatever its cell says, here 0x00.
    QCOMPARE(l.at(2).PID, quint8(0xFF));
    QCOMPARE(l.at(2).ChannelKind, quint8(0x50));
    // Delays: 10, 15, then 0.
    QCOMPARE(times(frames(text, false, readLinDisplayListOld)), QList<quint32>({10, 15, 0}));
    // A title row with "通道号" second moves the time to field 2.
    const QByteArray swapped = kOldTitle + "行号,通道号,时间标识,数据类型,校验模式,ID[PID],数据,备注,x\r\n"
        + "1,LIN2,00-00-01-500,主机写,标准,0x10[0x50],0x01,,x\r\n";
    // If the time were still taken from field 1, "LIN2" would be parsed as a time and the row
    // would be lost.
    l = frames(swapped, true, readLinDisplayListOld);
    QCOMPARE(l.size(), 1);
    QCOMPARE(l.at(0).Timestamp, 1500u);
    QCOMPARE(l.at(0).ChannelKind, quint8(0x11));
}

void TestLinTraceReaders::displayListTimes_data()
{
    // Cells are separated by "|", one per row of the list. A start of -1 means that the list gives
    // no clock time to start from.
    QTest::addColumn<QByteArray>("cells");
    QTest::addColumn<QList<quint32>>("kept");
    QTest::addColumn<QList<quint32>>("delays");
    QTest::addColumn<qint64>("start");
    // Dots and colons may be mixed between the parts: 1 min 2 s 500 ms is 62500 ms either way.
    QTest::newRow("clock times") << QByteArray("00:01.02.500|00:01:02.510") << QList<quint32>{62500, 62510}
                                 << QList<quint32>{10, 0} << qint64(62500);
    QTest::newRow("seconds") << QByteArray("1.5|1.75") << QList<quint32>{1500, 1750} << QList<quint32>{250, 0}
                             << qint64(-1);
    // Whole numbers are delays and add up: 250, then 250 + 100 = 350. Read back as delays, the
    // first frame shows 350 - 250 = 100.
    QTest::newRow("delays") << QByteArray("250|100") << QList<quint32>{250, 350} << QList<quint32>{100, 0}
                            << qint64(-1);
    // A clock time gives the start only if it comes first; here the second cell counts as a time
    // but the start stays -1.
    QTest::newRow("seconds first, clock later") << QByteArray("1.5|00:00:02.000") << QList<quint32>{1500, 2000}
                                                << QList<quint32>{500, 0} << qint64(-1);
    // Such values cannot be converted to an integer time, so they must be caught before the
    // conversion.
    QTest::newRow("numbers out of range count as 0") << QByteArray("1e300|1.5e300|nan") << QList<quint32>{0, 0, 0}
                                                     << QList<quint32>{0, 0, 0} << qint64(-1);
    QTest::newRow("seconds and milliseconds") << QByteArray("1:500|1:750") << QList<quint32>{1500, 1750}
                                              << QList<quint32>{250, 0} << qint64(-1);
    // Three parts fit neither the clock form of four nor the form of seconds and milliseconds, so
    // the row repeats 1500 instead of being dropped.
    QTest::newRow("three parts keep the time before") << QByteArray("1.5|1:2:3") << QList<quint32>{1500, 1500}
                                                      << QList<quint32>{0, 0} << qint64(-1);
}

// The V2.0 time cells and the start time they give.
void TestLinTraceReaders::displayListTimes()
{
    QFETCH(QByteArray, cells);
    // The title row ends in a comma and so has an empty last column, which the rows leave out.
    // There is no type or channel column either, and the rows must still give frames.
    QByteArray text = kV2Title + "序号,时间标识,ID[PID],\r\n";
    int n = 1;
    for (const QByteArray &c : cells.split('|'))
        text += QByteArray::number(n++) + "," + c + ",0x10[0x50]\r\n";
    QTemporaryDir dir;
    const QString path = writeFile(dir, "t.csv", text);
    // Begins at the value that the table uses for "no clock start", so those rows pass whether the
    // reader leaves it alone or writes -1.
    qint64 start = -1;
    LINFileConverter::Extras extras;
    extras.startTime = &start;
    // This call fills start, so it has to come before the comparison of start. The second argument
    // 1 keeps times, 0 gives delays.
    QTEST(times(LINFileConverter::getLINMsg(path, 1, 0, nullptr, extras)), "kept");
    QTEST(start, "start");
    QTEST(times(LINFileConverter::getLINMsg(path, 0)), "delays");
}

void TestLinTraceReaders::displayListCells()
{
    const QByteArray text = kV2Title + "序号,数据类型,ID[PID],校验模式,数据(Hex),数据(Str),\r\n"
        + "1,主机写,0x10[0x50],Enhanced (x),01 02,AB\r\n"
        + "2,主机读,0x10[0x50],xyz,01 02,A\r\n"
        + "3,主机写,0x10[0x50],,01 02,\r\n"
        + "4,主机写,0x10[0x50],,01,\"Q\r\n" // a text cell that begins with a quote is not quoted
        + "5,主机写,0x10[0x50],,01,Z\r\n";
    // readLinDisplayList is wrapped to fit Reader; a lambda without captures converts to a plain
    // function pointer, one with captures would not.
    const QList<LIN_EX_MSG> l = frames(text, true, [](const LinTraceSource &s, RecordSink<LIN_EX_MSG> &o) {
        return readLinDisplayList(s, o);
    });
    // Five frames prove that the lone quote in row 4 did not swallow row 5.
    QCOMPARE(l.size(), 5);
    QCOMPARE(dataOf(l.at(3)), QByteArray("\"Q"));
    QCOMPARE(l.at(0).CheckType, quint8(1));
    // An unknown check mode gives 4 and an empty cell 0, so the two remain distinguishable.
    QCOMPARE(l.at(1).CheckType, quint8(4));
    QCOMPARE(l.at(2).CheckType, quint8(0));
    QCOMPARE(dataOf(l.at(0)), QByteArray("AB")); // the later data column, in text form
    QCOMPARE(l.at(0).PID, quint8(0x50));
    // Without a channel column the low half is 0, the first channel.
    QCOMPARE(l.at(1).ChannelKind, quint8(0x20));
    // The empty text cell wins over "01 02" in the column before it, just as "AB" does in the
    // first row.
    QCOMPARE(dataOf(l.at(2)), QByteArray());
}

// What a display list loses is in the summary the user sees: a column of
// no known title (its cells are not in the frames), a line with a zero
// byte and the last row cut short, each with its line; never "nothing was
// skipped".
void TestLinTraceReaders::displayListSaysWhatItDidNotRead()
{
    const QByteArray text = kV2Title + "序号,数据类型,ID[PID],Daten(Hex),时间标识\r\n"
        + "1,主机写,0x10[0x50],01 02,0.000\r\n" + QByteArray("2,主机写,0x10[0x50],01\0,0.001\r\n", 34)
        + "3,主机写,0x10[0x50],01,0.002\r\n" + "4,主机写,0x10[0x50],01,0.00";
    QList<LIN_EX_MSG> l;
    const TraceReadReport r = read(text, true, l, [](const LinTraceSource &s, RecordSink<LIN_EX_MSG> &o) {
        return readLinDisplayList(s, o);
    });
    // Rows 1 and 3. An unknown column costs its cells, not the frame.
    QCOMPARE(l.size(), 2);
    QCOMPARE(r.unreadColumns, QStringList{"Daten(Hex)"});
    QCOMPARE(r.invalidLines, (QList<qint64>{4, 6}));
    // The callback names a channel counted from 0, so 0 becomes LIN1.
    const QString summary = TraceReportText::summary(r, l.size(), [](int v) { return QStringLiteral("LIN%1").arg(v + 1); });
    QVERIFY2(summary.contains(QStringLiteral("Daten(Hex)")), qPrintable(summary));
    QVERIFY2(summary.contains(QStringLiteral("未读取的列")), qPrintable(summary));
    QVERIFY2(summary.contains(QStringLiteral("未读取第 6 行：最后一行没有行尾")), qPrintable(summary));
    QVERIFY2(summary.contains(QStringLiteral("未读取第 4 行")), qPrintable(summary));
    QVERIFY2(!summary.contains(QStringLiteral("未跳过任何报文")), qPrintable(summary));
}

void TestLinTraceReaders::listFile()
{
    // The fourth row has a line break inside a quoted remark, so rows cannot be found by splitting
    // at line ends alone.
    const QByteArray text = kListTitle
        + "1,主机写,增强校验,3C,01 02,10,5,,使能,1A\r\n"
        + "0,主机写,增强校验,3C,01 02,10,5,,使能,1A\r\n" // not selected
        + "1,从机读,增强校验,3C,01,10,5,,使能,1A\r\n"   // no such type
        + "1,主机读,标准校验,01,,20,1,\"a, quoted\nremark\",禁止,0\r\n"
        + ",同步间隔,标准校验,,,7\r\n"; // short row: count 1, E2E off, DID 0
    QTemporaryDir dir;
    const QString path = writeFile(dir, "t.linlist", text);
    QList<bool> e2e;
    QList<uint> did;
    LINFileConverter::Extras extras;
    // Both lists run parallel to the frames: a row that is left out adds nothing to them, so index
    // i belongs to l.at(i).
    extras.e2e = &e2e;
    extras.did = &did;
    const QList<LIN_EX_MSG> l = LINFileConverter::getLINMsg(path, 0, 0, nullptr, extras);
    QCOMPARE(l.size(), 3);
    QCOMPARE(e2e, QList<bool>({true, false, false}));
    QCOMPARE(did, QList<uint>({0x1A, 0, 0}));
    const LIN_EX_MSG &a = l.at(0);
    QCOMPARE(a.PID, quint8(0x3C));
    QCOMPARE(dataOf(a), QByteArray::fromHex("0102"));
    QCOMPARE(a.CheckType, quint8(1));
    QCOMPARE(a.MsgType, quint8(1));
    QCOMPARE(a.ChannelKind, quint8(5)); // the send count
    // The file holds the identifier without parity. The reader adds it: 01 becomes 0xC1, while 3C
    // has both parity bits 0 and stays 0x3C.
    QCOMPARE(l.at(1).PID, quint8(0xC1));
    QCOMPARE(l.at(1).MsgType, quint8(2));
    QCOMPARE(l.at(2).MsgType, quint8(5));
    QCOMPARE(l.at(2).PID, quint8(0xFF));
    QCOMPARE(l.at(2).ChannelKind, quint8(1));
    QCOMPARE(times(l), QList<quint32>({10, 20, 7})); // every row its own delay, the last one too
    // Kept times (a trace of the list): every frame at the sum of the delays
    // before it, on channel 1 with its kind, not its send count.
    const QList<LIN_EX_MSG> kept = LINFileConverter::getLINMsg(path, 1);
    // The third frame is at 10 + 20 = 30; the last row's own delay of 7 has no frame after it and
    // does not show in this form.
    QCOMPARE(times(kept), QList<quint32>({0, 10, 30}));
    QCOMPARE(kept.at(0).ChannelKind, quint8(0x10));
    QCOMPARE(kept.at(1).ChannelKind, quint8(0x20));
    QCOMPARE(kept.at(2).ChannelKind, quint8(0x50));
    // The send form's reader of any LIN file gives the same frames.
    QCOMPARE(LinListFile::getLINMsgFromFile(path).size(), 3);
}

void TestLinTraceReaders::lastRowCutShort_data()
{
    // The third column holds TraceReadReport's status as int.
    QTest::addColumn<QByteArray>("last");
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("status");
    QTest::newRow("cut inside the data") << QByteArray("1,主机写,增强校验,3C,01") << 2
                                         << int(TraceReadReport::Truncated);
    QTest::newRow("cut after the delay") << QByteArray("1,主机写,增强校验,3C,01 02,1") << 2
                                         << int(TraceReadReport::Truncated);
    // Every writer ends its rows: a last row without its line end may be
    // cut inside its last field, and is refused as the list reader does.
    QTest::newRow("whole row without a line end") << QByteArray("1,主机写,增强校验,3C,01 02,10,1,,禁止,0") << 2
                                                  << int(TraceReadReport::Truncated);
    // The line end makes the row complete, although the four columns after the delay are missing.
    QTest::newRow("line end after a short row") << QByteArray("1,主机写,增强校验,3C,01 02,10\r\n") << 3
                                                << int(TraceReadReport::Ok);
}

// A list file cut inside its last row: the rows before are read and the
// reading says the file is incomplete.
void TestLinTraceReaders::lastRowCutShort()
{
    QFETCH(QByteArray, last);
    const QByteArray text = kListTitle + "1,主机写,增强校验,3C,01,10,1,,禁止,0\r\n"
        + "1,主机读,标准校验,01,,20,1,,禁止,0\r\n" + last;
    QList<LIN_EX_MSG> out;
    const TraceReadReport r = read(text, true, out, [](const LinTraceSource &s, RecordSink<LIN_EX_MSG> &o) {
        return readLinListFile(s, o);
    });
    QTEST(out.size(), "frames");
    QTEST(int(r.status), "status");
    // Three rows in all, each either a frame or counted as skipped: 3 - 2 = 1 for a cut row, 3 - 3
    // = 0 for the complete file.
    QCOMPARE(r.skipped, qint64(3 - out.size()));
}

void TestLinTraceReaders::vehicleSpy()
{
    // Two lines come before the data: the tool's title and the column titles.
    QByteArray text = "Vehicle Spy 3 Bus Traffic File,,\r\nLine,Time,...\r\n";
    text += spyLine(1, "1.0000", "LIN frame", "3C", "01 02");
    text += spyLine(2, "1.0105", "Break", "7C", "");
    text += spyLine(3, "1.0150", "Error frame", "10", "01");
    text += spyLine(4, "1.0200", "LIN frame", "7C", "01 02 03 04 05 06 07 08");
    // Removing the last comma leaves 20 fields, one too few, so the line is dropped.
    text += spyLine(5, "1.0300", "LIN frame", "3C", "01").replace(",\r\n", "\r\n"); // 20 fields
    const QList<LIN_EX_MSG> l = frames(text, true, readLinVehicleSpy);
    QCOMPARE(l.size(), 3);
    QCOMPARE(l.at(0).PID, quint8(0x3C));
    QCOMPARE(l.at(0).ChannelKind, quint8(0x10));
    QCOMPARE(l.at(0).MsgType, quint8(1));
    QCOMPARE(dataOf(l.at(0)), QByteArray::fromHex("0102"));
    QCOMPARE(l.at(0).Timestamp, 1000u);
    QCOMPARE(l.at(1).MsgType, quint8(5));
    QCOMPARE(l.at(1).ChannelKind, quint8(0x50));
    // 0x7C without its two upper bits is 0x3C. Unlike in the list formats, a break here does not
    // get 0xFF.
    QCOMPARE(l.at(1).PID, quint8(0x3C)); // the break keeps its identifier, six bits
    QCOMPARE(l.at(2).DataLen, quint8(8));
    // Delays between the times rounded to the ms (1010.5 ms is 1011 ms).
    QCOMPARE(times(frames(text, false, readLinVehicleSpy)), QList<quint32>({11, 9, 0}));
}

void TestLinTraceReaders::csvExport()
{
    // The milliseconds follow a colon, not a dot. The last row is dropped because its first cell
    // is not a number.
    const QByteArray text = kCsvTitle
        + "1,1,Rx,2026-12-17 10:00:00:000,0x10[0x50],2,11 22,CC,V1\r\n"
        + "2,0,Rx,2026-12-17 10:00:01:500,0x3C[0x3C],8,01 02 03 04 05 06 07 08,AA,V2\r\n"
        + "3,2,Rx,2026-12-17 10:00:01:600,0x01[0xC1],1,01,3D\r\n" // no state cell: the checksum decides
        + "x,1,Rx,2026-12-17 10:00:02:000,0x01[0xC1],1,01,3D,V2\r\n";
    QList<LIN_EX_MSG> l = frames(text, true, readLinCsv);
    QCOMPARE(l.size(), 3);
    QCOMPARE(l.at(0).ChannelKind, quint8(0x10));
    // Channel 0 lies below the first channel, 1, and gives 0xF in the low half.
    QCOMPARE(l.at(1).ChannelKind, quint8(0x1F));
    QCOMPARE(l.at(0).PID, quint8(0x50));
    QCOMPARE(l.at(0).DataLen, quint8(2));
    // The checksum is stored directly behind the data as well as in Check, while DataLen stays 2
    // and does not count it.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(l.at(0).Data), 3), QByteArray::fromHex("1122CC"));
    QCOMPARE(l.at(0).Check, quint8(0xCC));
    QCOMPARE(l.at(0).CheckType, quint8(0));
    QCOMPARE(l.at(1).CheckType, quint8(1));
    // Enhanced includes the PID: 0xC1 + 0x01 = 0xC2, inverted 0x3D. Classic takes the data alone
    // and would be 0xFE.
    QCOMPARE(l.at(2).CheckType, quint8(1)); // 0x3D is the enhanced checksum, not the classic one
    // Times count from the first row's date and time, so 10:00:01:500 becomes 1500.
    QCOMPARE(l.at(0).Timestamp, 0u);
    QCOMPARE(l.at(0).TimestampHigh, quint8(0));
    QCOMPARE(l.at(1).Timestamp, 1500u);
    QCOMPARE(times(frames(text, false, readLinCsv)), QList<quint32>({1500, 100, 0}));
    // A row whose time does not parse keeps the time before it; the start is
    // the first time that parses.
    const QByteArray late = kCsvTitle + "1,1,Rx,10:00,0x10[0x50],1,01,AE,V2\r\n"
        + "2,1,Rx,2026-12-17 10:00:00:000,0x10[0x50],1,01,AE,V2\r\n"
        + "3,1,Rx,2026-12-17 10:00:00:020,0x10[0x50],1,01,AE,V2\r\n";
    QCOMPARE(times(frames(late, true, readLinCsv)), QList<quint32>({0, 0, 20}));
    // The row without a valid time sits at 0 like the one after it, so the delays are 0, then 20,
    // then 0 for the last frame.
    QCOMPARE(times(frames(late, false, readLinCsv)), QList<quint32>({0, 20, 0}));
}

void TestLinTraceReaders::melexisList_data()
{
    // A type of 0 marks a line that must give no frame; the other columns are not looked at then.
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("checkType");
    QTest::addColumn<int>("pid");
    QTest::addColumn<QByteArray>("data");
    // M2S is a write (1) and S2M a read (2); CK20 stands for the enhanced checksum (1) and CK13
    // for the classic one (0).
    QTest::newRow("example") << QByteArray("Req: M2S, $3C, $01, $02, CK20;") << 1 << 1 << 0x3C
                             << QByteArray::fromHex("0102");
    // Spaces, lower case and a missing final semicolon are accepted, and the identifier is taken
    // with its parity bits as written.
    QTest::newRow("read, classic") << QByteArray("  Resp : s2m , $C1 , CK13") << 2 << 0 << 0xC1 << QByteArray();
    QTest::newRow("item without $") << QByteArray("Req: M2S, $3C, 01, $02, CK13;") << 1 << 0 << 0x3C
                                    << QByteArray::fromHex("02");
    QTest::newRow("comment") << QByteArray("* Req: M2S, $3C, CK20;") << 0 << 0 << 0 << QByteArray();
    QTest::newRow("no colon") << QByteArray("M2S, $3C, CK20;") << 0 << 0 << 0 << QByteArray();
    QTest::newRow("other check") << QByteArray("Req: M2S, $3C, $01, CK21;") << 0 << 0 << 0 << QByteArray();
    QTest::newRow("other type") << QByteArray("Req: X2Y, $3C, $01, CK20;") << 0 << 0 << 0 << QByteArray();
}

void TestLinTraceReaders::melexisList()
{
    QFETCH(QByteArray, line);
    QFETCH(int, type);
    QTemporaryDir dir;
    const QString path = writeFile(dir, "t.lin", line + "\r\n");
    // Called by name because recognition does not know this format.
    const QList<LIN_EX_MSG> l = LINFileConverter::getMlxListFileLIN(path);
    QCOMPARE(l.size(), type ? 1 : 0);
    QCOMPARE(LinListFile::getLINMsgFromFile(path).size(), l.size());
    // first() needs a list that is not empty, so refused lines end here.
    if (!type)
        return;
    const LIN_EX_MSG &m = l.first();
    QCOMPARE(int(m.MsgType), type);
    QTEST(int(m.CheckType), "checkType");
    QTEST(int(m.PID), "pid");
    QCOMPARE(m.DataLen, quint8(dataOf(m).size()));
    // The byte without "$" counts as 0, so the two bytes are 00 02. The table's data column is not
    // compared for this row.
    if (line.contains(" 01,")) // the data byte without "$" keeps its place
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(m.Data), 2), QByteArray::fromHex("0002"));
    else
        QTEST(dataOf(m), "data");
    // The lines carry no time; the reader gives the frame a fixed 10.
    QCOMPARE(m.Timestamp, 10u);
}

// Truncated, corrupt, empty and wrong files: no frames and a report that
// says why; the frames before a fault are kept.
void TestLinTraceReaders::badInput_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("frames");
    // With no content, the suffix alone sends this file to the CSV reader.
    QTest::newRow("empty csv") << "a.csv" << QByteArray() << 0;
    QTest::newRow("csv of another tool") << "a.csv" << QByteArray("a,b,c\r\n1,2,3\r\n") << 0;
    QTest::newRow("vehicle spy title only") << "a.csv" << QByteArray("Vehicle Spy 3 Bus Traffic File\r\n") << 0;
    QTest::newRow("older list without title row") << "a.txt" << kOldTitle + "1,00-00-01-000,LIN1,主机写,标准,0x3C[0x3C],01,,x\r\n" << 0;
    QTest::newRow("list file title only") << "a.linlist" << kListTitle << 0;
    // 3000 bytes without a line end or a separator: one endless line that must lead to a report,
    // not to a frame.
    QTest::newRow("binary after a list title") << "a.linlist" << kListTitle + QByteArray(3000, '\x81') << 0;
    // The quote is still open at the end of the file. The complete row before it must survive,
    // hence one frame.
    QTest::newRow("list file cut inside a quote") << "a.linlist"
                                                  << kListTitle + "1,主机写,增强校验,3C,01,10,1,,禁止,0\r\n1,主机写,\"cut" << 1;
}

void TestLinTraceReaders::badInput()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    // This local hides the helper function frames() within the test.
    QFETCH(int, frames);
    QTemporaryDir dir;
    const QString path = writeFile(dir, name, content);
    QList<LIN_EX_MSG> out;
    ListSink<LIN_EX_MSG> sink(out);
    TraceProgress progress;
    const TraceReadReport r = LINFileConverter::readTrace(path, true, sink, progress);
    QCOMPARE(out.size(), frames);
    // A file that gives frames is checked for their number only; its status is left open here.
    if (!frames) {
        QVERIFY(r.failed());
        QVERIFY(!r.detail.isEmpty());
    }
}

// A batch with a file that cannot be read and a good one: the good one gets
// its cache, the bad one a report, and the end is signalled once.
void TestLinTraceReaders::conversionBatch()
{
    QTemporaryDir dir;
    const QString bad = writeFile(dir, "bad.csv", "not, a, trace\r\n");
    const QString good = writeFile(dir, "good.csv",
                                   kCsvTitle + "1,1,Rx,2026-12-17 10:00:00:000,0x10[0x50],1,01,AE,V2\r\n"
                                       + "2,1,Rx,2026-12-17 10:00:00:010,0x10[0x50],1,02,AD,V2\r\n");
    // Results are matched to this list by index: 0 cannot be read as a trace, 1 does not exist, 2
    // is good. The bad ones come first to show that they do not stop the batch.
    ThreadConvLINFile thread({bad, dir.filePath("missing.asc"), good});
    // With the flag false the cache holds delays, as the value 10 of the first frame shows below;
    // kept times would give 0 there.
    thread.setConvFlag(false);
    // Connected before start(), since a short batch could otherwise end before anyone listens.
    ThreadSignalSpy ended(&thread, &ThreadConvLINFile::ConvEnded);
    thread.start();
    QVERIFY(ended.wait(10000));
    // Joins the thread before its results are read, so the lists are no longer being written.
    thread.wait();
    QCOMPARE(ended.count(), 1);
    const QStringList caches = thread.cacheFiles();
    const QList<TraceReadReport> reports = thread.reports();
    // One entry per input, failed ones included; a file without a cache has an empty path.
    QCOMPARE(caches.size(), 3);
    QVERIFY(reports.at(0).failed());
    QVERIFY(caches.at(1).isEmpty());
    QCOMPARE(reports.at(1).status, TraceReadReport::OpenFailed);
    QCOMPARE(reports.at(2).status, TraceReadReport::Ok);
    QFile cache(caches.at(2));
    QVERIFY(cache.open(QIODevice::ReadOnly));
    const QByteArray bytes = cache.readAll();
    // Two frames of 20 bytes with nothing in front, so the first one can be copied from offset 0.
    QCOMPARE(bytes.size(), 40);
    LIN_EX_MSG first;
    std::memcpy(&first, bytes.constData(), sizeof first);
    QCOMPARE(first.Timestamp, 10u); // the delay to the second frame
    // The thread chose these paths, so the test removes the caches itself.
    for (const QString &c : caches)
        if (!c.isEmpty())
            QFile::remove(c);

    // An empty batch must signal its end too, or a caller that waits for ConvEnded would wait
    // forever.
    ThreadConvLINFile none({});
    ThreadSignalSpy noneEnded(&none, &ThreadConvLINFile::ConvEnded);
    none.start();
    QVERIFY(noneEnded.wait(5000));
    QCOMPARE(noneEnded.count(), 1);
}

// The class with Q_OBJECT is declared in a .cpp file, so its moc output has to be included after
// it.
FERRO_TEST_MAIN(TestLinTraceReaders)
#include "tst_lin_trace_readers.moc"
