// LIN trace files: every format written with the LIN view's formatter and
// read back, the bytes each format must hold, the readers of other tools'
// traces with their documented examples, recognition, the delay rule,
// playback caches and bad input.
#include "binlog.h"
#include "blfobjects.h"
#include "devstate.h"
#include "linfileconverter.h"
#include "linformatter.h"
#include "linframes.h"
#include "linrecord.h"
#include "lintracereaders.h"
#include "lintracewriters.h"
#include "testenv.h"
#include "traceemitter.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

using LinFrames::frame;

namespace {

const qint64 kStart = 1797397084250; // channel start time, ms since the epoch

// Channel i starts i milliseconds after kStart, so a mix-up of two channels' start times would
// show as a shift in time. LINConfig[0] alone gets MasterMode 1; the other channels keep their
// defaults.
DEV_STATE device(const QString &model = QStringLiteral("KQV0503"))
{
    DEV_STATE d;
    d.DevHandle = 0x53000101;
    d.ModelName = model;
    for (int i = 0; i < LIN_PORT_CHANNELS; ++i)
        d.LINStartTime[i] = kStart + i;
    d.LINConfig[0].MasterMode = 1;
    return d;
}

// Hands out a shared pointer to a const formatter, so one instance can serve a writer and the
// test's own comparisons, as rowsReadBack does.
std::shared_ptr<const LINFormatter> formatter(int timeFormat = 3)
{
    LIN_DISPLAY_SETTING s;
    s.TimeFormat = timeFormat;
    return std::make_shared<LINFormatter>(device(), s);
}

// Master writes and reads, slave frames, a break, both checksum models, two
// channels, a time beyond 2^32 ms.
QList<LIN_EX_MSG> trace()
{
    // In these frames the type and the kind carry the same number. The last time is 2^32 + 7 ms,
    // so a path that kept just the low 32 bits would give back 7 and fail the time check in
    // roundTrip.
    QList<LIN_EX_MSG> t;
    t << frame(0x10, 1, 1, QByteArray::fromHex("2150"), 1, 0, 1000);
    t << frame(0x21, 2, 2, QByteArray::fromHex("d0072800"), 0, 0, 1010);
    t << frame(0x3C, 3, 3, QByteArray::fromHex("0102030405060708"), 1, 1, 1020);
    t << frame(0x01, 4, 4, QByteArray::fromHex("01"), 1, 1, 1035);
    LIN_EX_MSG brk = frame(0, 5, 5, QByteArray(), 0, 0, 1040);
    // Set after frame() has filled the record. 0xFF is also the PID that the ASC reader gives a
    // wake-up line, see ascLines_data.
    brk.PID = 0xFF;
    t << brk;
    t << frame(0x12, 1, 1, QByteArray::fromHex("ff"), 1, 0, (quint64(1) << 32) + 7);
    return t;
}

// Packs the records into one contiguous block, as append takes a pointer to the first record and a
// count of records, not of bytes. The result is true only if open, append and close all succeed,
// so errors that surface at closing also fail the caller's QVERIFY.
bool writeFile(TraceWriter &w, const QString &path, const QList<LIN_EX_MSG> &frames)
{
    if (!w.open(path))
        return false;
    QByteArray bytes;
    for (const LIN_EX_MSG &m : frames)
        bytes.append(reinterpret_cast<const char *>(&m), sizeof m);
    return w.append(bytes.constData(), frames.size()) && w.close();
}

// Reads by path through the converter, so recognition of the format is tested too. With keep true
// the frames hold the file's times; with false each Timestamp becomes the delay to the next frame.
// Frames are added to out, so a test that reuses a list clears it first.
TraceReadReport readFile(const QString &path, bool keep, QList<LIN_EX_MSG> &out)
{
    ListSink<LIN_EX_MSG> sink(out);
    TraceProgress progress;
    return LINFileConverter::readTrace(path, keep, sink, progress);
}

// Calls one reader directly on bytes in memory, without the converter's recognition; name is
// merely passed along as the source's name. The local copy gives QBuffer a byte array that stays
// alive until the reader returns.
TraceReadReport readText(const QByteArray &text, const QString &name, bool keep, QList<LIN_EX_MSG> &out,
                         TraceReadReport (*reader)(const LinTraceSource &, RecordSink<LIN_EX_MSG> &))
{
    QByteArray data = text;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    ListSink<LIN_EX_MSG> sink(out);
    TraceProgress progress;
    return reader(LinTraceSource{buffer, name, keep, progress}, sink);
}

// A BLF file of the given objects (whole objects with version 1 headers).
QByteArray blfFile(const QString &path, const QList<QByteArray> &objects)
{
    // An empty result means that the file could not be created or read back, which blfReader
    // checks before it goes on.
    BLHANDLE h = BLCreateFile(QFile::encodeName(path).constData(), BL_GENERIC_WRITE);
    if (h == BL_INVALID_HANDLE)
        return {};
    for (const QByteArray &o : objects)
        BLWriteObject(h, reinterpret_cast<const BLObjectHeaderBase *>(o.constData()));
    // The handle is closed before the file is opened for reading, so that the bytes read are those
    // of a finished file.
    BLCloseHandle(h);
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Obj appears in the parameters just inside std::function, from which a lambda cannot deduce it,
// so callers name it: objectBytes<BLLinMessage>(...). The time is in nanoseconds: 1000000 is read
// back as 1 ms. The fill function runs after the header is set up and before the object is turned
// into bytes.
template <class Obj>
QByteArray objectBytes(quint32 type, quint64 ns, const std::function<void(Obj &)> &fill)
{
    Obj o = blfObject<Obj>(type, ns);
    fill(o);
    return blfObjectBytes(o);
}

} // namespace

// Qt Test runs the private slots in the order declared here and calls a slot once for each row of
// the slot with the same name and _data. A failed QVERIFY or QCOMPARE returns only from the
// function it stands in, which is why the helpers above report through return values and leave the
// checking to the slots.
class TestLinTrace : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void startsNamedAndRead();
    void rawFileBytes();
    void displayListAndHtmlBytes();
    void blfObjects();
    void identifiersAndChecksums();
    void ascLines_data();
    void ascLines();
    void ltrcLines();
    void blfReader();
    void rawReader();
    void recognition_data();
    void recognition();
    void playbackCaches();
    void badInput_data();
    void badInput();
    void rowsReadBack_data();
    void rowsReadBack();
};

void TestLinTrace::roundTrip_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("times"); // the format keeps the frames' times
    QTest::addColumn<bool>("kinds"); // ... and their frame kinds
    QTest::newRow("raw") << "t.ldat" << true << true;
    // BLF holds a direction instead of a kind: master write (1) and slave write (3) both become
    // Dir 1 and cannot be told apart when read, so kinds is false.
    QTest::newRow("blf") << "t.blf" << true << false;
    QTest::newRow("csv") << "t.csv" << true << true;
    QTest::newRow("txt") << "t.txt" << true << true;
    // ASC lines say just Tx or Rx, which are read as kinds 3 and 4, so the master kinds 1 and 2 of
    // trace() cannot come back.
    QTest::newRow("asc") << "t.asc" << true << false;
}

// Every format the view saves opens again with the same frames.
void TestLinTrace::roundTrip()
{
    QFETCH(QString, name);
    QFETCH(bool, times);
    QFETCH(bool, kinds);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    const QList<LIN_EX_MSG> in = trace();
    // The writer is chosen from the file name alone, while reading goes by the name and the first
    // line, so the two choices have to agree for the test to pass.
    auto w = createLinTraceWriter(traceFormatFromName(path), formatter(), QStringLiteral("KQV0503"));
    QVERIFY(w);
    QVERIFY(writeFile(*w, path, in));
    QList<LIN_EX_MSG> out;
    const TraceReadReport r = readFile(path, true, out);
    QVERIFY2(r.status == TraceReadReport::Ok, qPrintable(r.detail));
    // The count is checked before the loop, as out.at(i) needs an entry for each frame written.
    QCOMPARE(out.size(), in.size());
    for (int i = 0; i < in.size(); ++i) {
        const LIN_EX_MSG &a = in.at(i), &b = out.at(i);
        QCOMPARE(LinRecord::channelOf(b), LinRecord::channelOf(a));
        // A break has no identifier or data to compare; its channel has been checked above, and
        // its type is checked where the format can hold it.
        if (a.MsgType == 5) {
            // BLF carries a break as a LIN message without its kind.
            if (kinds || name.endsWith(QLatin1String(".asc")))
                QCOMPARE(b.MsgType, quint8(5));
            continue;
        }
        QCOMPARE(b.PID, a.PID);
        // The lengths are compared first, so a difference in length is reported as such and not as
        // differing bytes.
        QCOMPARE(b.DataLen, a.DataLen);
        QCOMPARE(QByteArray((const char *)b.Data, b.DataLen), QByteArray((const char *)a.Data, a.DataLen));
        if (kinds) {
            QCOMPARE(b.MsgType, a.MsgType);
            QCOMPARE(LinRecord::kindOf(b), LinRecord::kindOf(a));
        }
        // BLF and ASC keep the records' own times (a file saved and opened
        // again shows the same times).
        if (times && !name.endsWith(QLatin1String(".csv")) && !name.endsWith(QLatin1String(".txt")))
            QCOMPARE(LinRecord::timeOf(b), LinRecord::timeOf(a));
    }
}

void TestLinTrace::startsNamedAndRead()
{
    // BLF and ASC name the start their times count from; reading gives it
    // back (a view saves what it opened with it).
    QTemporaryDir dir;
    // The 250 ms are there to catch a format that names its start in whole seconds: QDateTime
    // compares to the millisecond.
    const QDateTime start(QDate(2023, 11, 14), QTime(9, 30, 15, 250), Qt::LocalTime);
    for (const char *name : {"s.blf", "s.asc"}) {
        const QString path = dir.filePath(QLatin1String(name));
        auto w = createLinTraceWriter(traceFormatFromName(path), formatter(), QStringLiteral("KQV0503"));
        // The start is set before writeFile opens the file, so the writer knows it from the first
        // byte on.
        w->setStartTime(start);
        QVERIFY(writeFile(*w, path, trace()));
        QList<LIN_EX_MSG> out;
        const TraceReadReport r = readFile(path, true, out);
        QCOMPARE(r.status, TraceReadReport::Ok);
        QCOMPARE(r.start, start);
    }
}

void TestLinTrace::rawFileBytes()
{
    QTemporaryDir dir;
    const QList<LIN_EX_MSG> in = trace();
    struct Case {
        const char *model;
        const char *tag;
    } cases[] = {{"KQV0503", "KQV0503"}, {"Other model", "PODLINK"}, {"", "PODLINK"}};
    // The KQV0503 model keeps its own tag; another name or an empty one falls back to PODLINK. The
    // last two cases write to the same PODLINK.ldat, so the size check also shows that opening
    // replaces old content instead of adding to it.
    for (const Case &c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.tag) + ".ldat");
        auto w = createLinTraceWriter(TraceFormat::Raw, formatter(), QString::fromLatin1(c.model));
        QVERIFY(writeFile(*w, path, in));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray all = f.readAll();
        // A header of 256 bytes and 20 for each record: the six frames of trace() make 256 + 120 =
        // 376.
        QCOMPARE(all.size(), 256 + 20 * in.size());
        // Both tags have 7 characters, so the header text is 7 + 9 + 2 = 18 bytes long and the
        // other 238 must be zero.
        QByteArray head = QByteArray(c.tag) + "_LIN_DATA\r\n";
        QCOMPARE(all.left(head.size()), head);
        QCOMPARE(all.mid(head.size(), 256 - head.size()), QByteArray(256 - head.size(), '\0'));
        // The records are stored as they lie in memory, so a change to the layout of LIN_EX_MSG
        // changes the file format and fails here.
        QCOMPARE(all.mid(256, 20), QByteArray(reinterpret_cast<const char *>(&in.first()), 20));
    }

    // Records as the adapter delivers them (type 9: the kind is in
    // ChannelKind), saved, opened and saved again: the same bytes.
    QList<LIN_EX_MSG> live = in;
    live << frame(0x22, 9, 4, QByteArray::fromHex("0102"), 1, 1, 1050)
         << frame(0x23, 9, 1, QByteArray::fromHex("03"), 1, 0, 1060);
    const QString first = dir.filePath(QStringLiteral("live.ldat"));
    const QString again = dir.filePath(QStringLiteral("again.ldat"));
    auto w = createLinTraceWriter(TraceFormat::Raw, formatter(), QStringLiteral("KQV0503"));
    QVERIFY(writeFile(*w, first, live));
    QList<LIN_EX_MSG> opened;
    // The times must be kept here: with delays in place of times the second file could not match
    // the first.
    QCOMPARE(readFile(first, true, opened).status, TraceReadReport::Ok);
    auto w2 = createLinTraceWriter(TraceFormat::Raw, formatter(), QStringLiteral("KQV0503"));
    QVERIFY(writeFile(*w2, again, opened));
    QFile a(first), b(again);
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    QCOMPARE(b.readAll(), a.readAll());
}

void TestLinTrace::displayListAndHtmlBytes()
{
    QTemporaryDir dir;
    // Six bytes that each output has to treat with care: the comma and the line break would split
    // a list row, and the angle brackets and the ampersand are markup in HTML.
    LIN_EX_MSG odd = frame(0x10, 1, 1, QByteArray("<b>,\n&"), 1, 0, 5);
    LIN_DISPLAY_SETTING s;
    s.ShowMask = 0x03; // ID and data
    s.DataShowFormat = 3;   // text
    auto fmt = std::make_shared<LINFormatter>(device(), s);
    const QString csv = dir.filePath("a.csv");
    auto w = createLinTraceWriter(TraceFormat::Csv, fmt, QString());
    QVERIFY(writeFile(*w, csv, {odd}));
    QFile f(csv);
    // Opened without the Text flag, so that no line ending is translated and the check for '\r'
    // below sees the real bytes.
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    QVERIFY(text.startsWith("\xEF\xBB\xBFPODLCAN&LIN Display List File V2.0\n"));
    // Title, column titles, one row: the data's comma and line break are
    // quoted, and the row reads back with its bytes.
    QVERIFY(text.endsWith(",\"<b>,\n&\"\n"));
    QVERIFY(!text.contains('\r'));
    QFile in(csv);
    QVERIFY(in.open(QIODevice::ReadOnly));
    QList<LIN_EX_MSG> frames;
    ListSink<LIN_EX_MSG> sink(frames);
    TraceProgress progress;
    const TraceReadReport report = readLinDisplayList(TraceSource{in, csv, false, progress}, sink);
    // An empty list of invalid lines shows that the quoted line break did not cut the row into two
    // broken ones.
    QCOMPARE(report.invalidLines, QList<qint64>());
    QCOMPARE(frames.size(), 1);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(frames.first().Data), frames.first().DataLen),
             QByteArray("<b>,\n&"));

    const QString html = dir.filePath("a.html");
    w = createLinTraceWriter(TraceFormat::Html, fmt, QString());
    QVERIFY(writeFile(*w, html, {odd}));
    QFile h(html);
    QVERIFY(h.open(QIODevice::ReadOnly));
    const QByteArray page = h.readAll();
    // This holds for the whole page, so the writer's own markup may not use a plain b tag either.
    QVERIFY(!page.contains("<b>"));
    QVERIFY(page.contains("&lt;b&gt;"));
    // Nothing may follow the closing tag, not even a line break.
    QVERIFY(page.endsWith("</html>"));
}

// The fields of BLF LIN message 2 objects.
void TestLinTrace::blfObjects()
{
    // Dir is 1 for the sending kinds 1 and 3, 2 for a master read (2) and 0 for a slave read (4),
    // also where the type is 7 or 9. The last case has kind 1 with type 2 and expects 0, so the
    // type counts as well as the kind.
    struct Case {
        quint8 kind, type;
        quint8 dir;
    } cases[] = {{1, 1, 1}, {1, 7, 1}, {3, 3, 1}, {3, 7, 1}, {2, 2, 2}, {2, 7, 2}, {4, 4, 0}, {4, 9, 0}, {1, 2, 0}};
    for (const Case &c : cases) {
        LIN_EX_MSG m = frame(0x3C, c.type, c.kind, QByteArray::fromHex("0102"), 1, 2);
        BLLinMessage2 o;
        LinBlfWriter::fillObject(m, 5000000, o);
        QCOMPARE(o.Dir, c.dir);
        // Channels count from 0 in a record and from 1 in BLF: channel 2 is written as 3.
        QCOMPARE(o.Channel, quint16(3));
        QCOMPARE(o.Id, m.PID);
        QCOMPARE(o.Crc, quint16(m.Check));
        QCOMPARE(o.Header.Base.ObjectType, quint32(57));
        // Type and size are given as plain numbers, so that a change to the struct or its
        // constants fails here instead of passing along with them.
        QCOMPARE(o.Header.Base.ObjectSize, quint32(184));
        QCOMPARE(o.Header.ObjectTimeStamp, quint64(5000000));
    }
    LIN_EX_MSG longFrame = frame(0x01, 1, 1, QByteArray::fromHex("0102030405060708"));
    // A length above the 8 data bytes a record can hold: Dlc keeps the 12, while the data checked
    // is the 8 bytes that exist.
    longFrame.DataLen = 12;
    BLLinMessage2 o;
    LinBlfWriter::fillObject(longFrame, 0, o);
    QCOMPARE(o.Dlc, quint8(12));
    QCOMPARE(QByteArray((const char *)o.Data, 8), QByteArray::fromHex("0102030405060708"));
}

void TestLinTrace::identifiersAndChecksums()
{
    // The two parity bits sit above the 6 bit identifier. For 0x3C both are 0 and the value stays;
    // for 0x01 both are 1, which adds 0x40 and 0x80 and gives 0xC1.
    QCOMPARE(LinRecord::pidOf(0x3C), quint8(0x3C));
    QCOMPARE(LinRecord::pidOf(0x01), quint8(0xC1));
    // With no data the sum is 0 and its inverse 0xFF; a null pointer is accepted when the length
    // is 0.
    QCOMPARE(LinRecord::checksum(0, nullptr, 0, false), quint8(0xFF));
    const quint8 one = 0x01;
    // The enhanced model adds the protected identifier: 0xC1 + 0x01 = 0xC2, inverted 0x3D.
    QCOMPARE(LinRecord::checksum(0xC1, &one, 1, true), quint8(0x3D));
    const quint8 d[] = {0x01, 0x02};
    // The flag decides, not the identifier: 0x3C is summed here too, 0x3C + 0x01 + 0x02 = 0x3F,
    // inverted 0xC0. The classic sum of the same data is 0x03, inverted 0xFC.
    QCOMPARE(LinRecord::checksum(0x3C, d, 2, true), quint8(0xC0));
    QCOMPARE(LinRecord::checksum(0, d, 2, false), quint8(0xFC));
}

void TestLinTrace::ascLines_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("type");
    // The high half is the kind, the low half the channel counted from 0: 0x31 is kind 3 on
    // channel 2.
    QTest::addColumn<int>("channelKind");
    QTest::addColumn<int>("pid");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("check");
    QTest::addColumn<int>("checkType");
    // For this frame the classic sum is FC and the enhanced one C0. 5A is neither; the byte is
    // kept as read and the type becomes 1, where the LTRC reader gives 4 for such a byte.
    QTest::newRow("rx, other checksum") << QByteArray("1.234500 Li 3c Rx 2 01 02 checksum = 5A") << 1 << 4 << 0x40
                                        << 0x3C << QByteArray::fromHex("0102") << 0x5A << 1;
    QTest::newRow("rx, classic") << QByteArray("1.234500 Li 3c Rx 2 01 02 checksum = FC") << 1 << 4 << 0x40 << 0x3C
                                 << QByteArray::fromHex("0102") << 0xFC << 0;
    QTest::newRow("wake-up") << QByteArray("0.5 L1 WakeupFrame Rx 0") << 1 << 5 << 0x50 << 0xFF << QByteArray() << 0
                             << 0;
    QTest::newRow("wake-up cut short") << QByteArray("0.5 L1 WakeupFrame") << 0 << 0 << 0 << 0 << QByteArray() << 0
                                       << 0;
    // The line names no checksum, so the reader works out the classic one: 0x05 inverted is 0xFA.
    QTest::newRow("0x identifier") << QByteArray("2.0 L2 0x3c Tx 1 05") << 1 << 3 << 0x31 << 0x3C
                                   << QByteArray::fromHex("05") << 0xFA << 0;
    // The word at the end selects the enhanced model; the identifier 01 gets its parity bits (C1)
    // before it is summed, which gives 3D.
    QTest::newRow("enhanced") << QByteArray("2.0 L1 01 Tx 1 01 enhanced") << 1 << 3 << 0x30 << 0xC1
                              << QByteArray::fromHex("01") << 0x3D << 1;
    QTest::newRow("not hexadecimal") << QByteArray("2.0 L1 1G Tx 1 01") << 0 << 0 << 0 << 0 << QByteArray() << 0 << 0;
    QTest::newRow("CAN line") << QByteArray("2.0 1 123 Rx d 1 01") << 0 << 0 << 0 << 0 << QByteArray() << 0 << 0;
}

void TestLinTrace::ascLines()
{
    QFETCH(QByteArray, line);
    QFETCH(int, count);
    QList<LIN_EX_MSG> out;
    // The base line makes the numbers hexadecimal and the times absolute. The date is not a real
    // one, and the frames must be read regardless.
    readText("date x\nbase hex timestamps absolute\n" + line + "\n", "a.asc", true, out, readLinAsc);
    QCOMPARE(out.size(), count);
    // Rows that expect no frame end here, as first() may not be called on an empty list.
    if (!count)
        return;
    const LIN_EX_MSG &m = out.first();
    QTEST(int(m.MsgType), "type");
    QTEST(int(m.ChannelKind), "channelKind");
    QTEST(int(m.PID), "pid");
    QTEST(QByteArray((const char *)m.Data, m.DataLen), "data");
    QTEST(int(m.Check), "check");
    QTEST(int(m.CheckType), "checkType");
}

void TestLinTrace::ltrcLines()
{
    // The first line holds a complete frame behind a semicolon and must be skipped. Times are in
    // microseconds and rounded to milliseconds. The second frame ends in CL, yet its byte 00 fits
    // neither sum (FE or 3D), so the byte decides the checksum type.
    const QByteArray text = "; comment 12) 1 Pub 3C 2 01 02 FC CL\n"
                            "12) 1500250 Pub 3C 2 01 02 FC CL\n"
                            "13) 1510999 Sub 01 1 01 00 CL\n"
                            "14) 6000000000 Sub 3C 2 01 02 C0 EH\n";
    QList<LIN_EX_MSG> out;
    TraceReadReport r = readText(text, "a.ltrc", true, out, readLinLtrc);
    QCOMPARE(out.size(), 3);
    QCOMPARE(out.at(0).MsgType, quint8(3));
    QCOMPARE(out.at(0).ChannelKind, quint8(0x30));
    QCOMPARE(out.at(0).CheckType, quint8(0));
    QCOMPARE(out.at(0).Timestamp, 1500u);
    QCOMPARE(out.at(1).CheckType, quint8(4)); // neither classic nor enhanced
    QCOMPARE(out.at(2).CheckType, quint8(1));
    QCOMPARE(LinRecord::timeOf(out.at(2)), quint64(6000000)); // beyond 2^31 µs
    out.clear();
    r = readText(text, "a.ltrc", false, out, readLinLtrc);
    QCOMPARE(out.at(0).Timestamp, 11u); // 1500.250 ms to 1510.999 ms: 1500 to 1511 ms
    // No frame follows the last one, so its delay is 0.
    QCOMPARE(out.at(2).Timestamp, 0u);
}

void TestLinTrace::blfReader()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.blf");
    QList<QByteArray> objects;
    objects << objectBytes<BLCanMessage>(BL_OBJ_TYPE_CAN_MESSAGE, 0, [](BLCanMessage &o) { o.Channel = 1; });
    objects << objectBytes<BLLinMessage>(BL_OBJ_TYPE_LIN_MESSAGE, 1000000, [](BLLinMessage &o) {
        o.Channel = 1;
        o.Dir = 1;
        o.Id = 0x12;
        o.Dlc = 2;
    });
    // Dir is left unset and means received. No checksum is filled in either; the 0xC0 expected
    // below is the enhanced sum for 0x3C with 01 02.
    objects << objectBytes<BLLinMessage2>(BL_OBJ_TYPE_LIN_MESSAGE2, 2000000, [](BLLinMessage2 &o) {
        o.Channel = 2;
        o.ChecksumModel = 1;
        o.Id = 0x3C;
        o.Dlc = 2;
        o.Data[0] = 1;
        o.Data[1] = 2;
    });
    // The wake-up is written in the layout of a LIN message 2, of which just the channel is filled
    // in and checked.
    objects << objectBytes<BLLinMessage2>(BL_OBJ_TYPE_LIN_WAKEUP2, 3000000, [](BLLinMessage2 &o) { o.Channel = 3; });
    objects << objectBytes<BLLinMessage2>(BL_OBJ_TYPE_LIN_MESSAGE2, 3500000, [](BLLinMessage2 &o) {
        o.Channel = 1;
        // The length claims 12 bytes where the object has 8. The reader has to cut it to 8, or
        // later code would read past the data of the record.
        o.Dlc = 12;
        std::memset(o.Data, 0x11, 8);
    });
    QVERIFY(!blfFile(path, objects).isEmpty());
    QList<LIN_EX_MSG> out;
    TraceReadReport r = readFile(path, true, out);
    QCOMPARE(r.status, TraceReadReport::Ok);
    QCOMPARE(out.size(), 4); // the CAN object is skipped
    QCOMPARE(out.at(0).ChannelKind, quint8(0x10));
    QCOMPARE(out.at(0).MsgType, quint8(1));
    QCOMPARE(out.at(0).CheckType, quint8(1));
    QCOMPARE(out.at(0).PID, quint8(0x12));
    QCOMPARE(out.at(0).Check, quint8(0));
    QCOMPARE(out.at(0).Timestamp, 1u); // object times are kept
    QCOMPARE(out.at(1).Check, quint8(0xC0));
    QCOMPARE(out.at(1).ChannelKind, quint8(0x41)); // received without our header: a slave read
    QCOMPARE(out.at(1).Timestamp, 2u);
    QCOMPARE(out.at(2).ChannelKind, quint8(0x52)); // the wake-up names its channel 3
    QCOMPARE(out.at(3).DataLen, quint8(8));
    out.clear();
    readFile(path, false, out);
    // The delay from 1 ms to the next LIN object at 2 ms; it merely happens to equal the kept time
    // checked above.
    QCOMPARE(out.at(0).Timestamp, 1u);
    QCOMPARE(out.at(3).Timestamp, 0u);
}

void TestLinTrace::rawReader()
{
    QByteArray file("KQV0503_LIN_DATA\r\n");
    file.resize(256);
    // The third time lies before the second. The delays are 10, then 0 for the step back, which as
    // an unsigned difference would be a huge wait, then 0 for the last frame.
    const quint32 times[] = {1000, 1010, 1005};
    for (quint32 t : times) {
        LIN_EX_MSG m = frame(0x10, 9, 2, QByteArray::fromHex("01"), 1, 1, t);
        file.append(reinterpret_cast<const char *>(&m), sizeof m);
    }
    QList<LIN_EX_MSG> out;
    readText(file, "a.ldat", false, out, readLinRaw);
    QCOMPARE(out.size(), 3);
    QCOMPARE(out.at(0).MsgType, quint8(9)); // as stored, beside its kind
    QCOMPARE(LinRecord::kindOf(out.at(0)), quint8(2));
    QCOMPARE(out.at(0).ChannelKind, quint8(0x21));
    QCOMPARE(out.at(0).Timestamp, 10u);
    QCOMPARE(out.at(1).Timestamp, 0u);
    QCOMPARE(out.at(2).Timestamp, 0u);
    // A last record cut short: the whole ones are kept and the reading says so.
    out.clear();
    // The file has 256 + 3 * 20 = 316 bytes; without the last 7 there are two whole records and 13
    // bytes over.
    const TraceReadReport r = readText(file.left(file.size() - 7), "a.ldat", true, out, readLinRaw);
    QCOMPARE(out.size(), 2);
    QCOMPARE(r.status, TraceReadReport::Truncated);
    // The CAN form of the header is not a LIN file.
    QByteArray can("KQV0503_CAN_DATA\r\n");
    can.resize(256);
    out.clear();
    // The records behind the header are the same as before, so it is the header text alone that
    // makes the reader refuse, and it must do so before it hands over a frame.
    QVERIFY(readText(can + file.mid(256), "a.ldat", true, out, readLinRaw).failed());
    QVERIFY(out.isEmpty());
}

void TestLinTrace::recognition_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("first");
    QTest::addColumn<int>("kind");
    // A display list and a raw file are known by their first line, whatever the file is called.
    // The reverse does not hold: .ldat with a CAN header stays Unknown. The ASC row shows that the
    // case of the extension does not matter.
    QTest::newRow("V2.0 list named .csv") << "a.csv" << "PODLCAN&LIN Display List File V2.0" << int(LINFileConverter::DisplayList);
    QTest::newRow("raw, KQV") << "a.bin" << "KQV0503_LIN_DATA" << int(LINFileConverter::Raw);
    QTest::newRow("raw, product") << "a" << "PODLINK_LIN_DATA" << int(LINFileConverter::Raw);
    QTest::newRow("raw, CAN") << "a.ldat" << "KQV0503_CAN_DATA" << int(LINFileConverter::Unknown);
    QTest::newRow("asc") << "A.ASC" << "date" << int(LINFileConverter::Asc);
    QTest::newRow("ltrc") << "a.ltrc" << "; x" << int(LINFileConverter::Ltrc);
    QTest::newRow("blf") << "a.blf" << "LOGG" << int(LINFileConverter::Blf);
    QTest::newRow("text") << "a.txt" << "something" << int(LINFileConverter::Unknown);
}

void TestLinTrace::recognition()
{
    QFETCH(QString, name);
    QFETCH(QString, first);
    QTEST(int(LINFileConverter::recognize(name, first)), "kind");
}

// Each conversion has a cache of its own holding 20 bytes per frame.
void TestLinTrace::playbackCaches()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("t.ldat");
    auto w = createLinTraceWriter(TraceFormat::Raw, formatter(), QStringLiteral("KQV0503"));
    QVERIFY(writeFile(*w, path, trace()));
    QString a, b;
    QVERIFY(LINFileConverter::ConverterToPlaybackFile(path, false, &a));
    QVERIFY(LINFileConverter::ConverterToPlaybackFile(path, false, &b));
    // Two conversions of one trace must not share a file, or one playback could overwrite or
    // remove what the other is reading.
    QVERIFY(a != b);
    QVERIFY(a.endsWith(QLatin1String(".linplayback")));
    // The cache has no header, just the records: 6 * 20 = 120 bytes.
    QCOMPARE(QFileInfo(a).size(), qint64(20 * trace().size()));
    // The caller removes the caches; the temporary folder cleans up only what lies inside it.
    QFile::remove(a);
    QFile::remove(b);
    // The variable still holds the path of the first cache, so this also checks that a failed
    // conversion empties it and leaves no stale name behind.
    QVERIFY(!LINFileConverter::ConverterToPlaybackFile(dir.filePath("missing.asc"), false, &a));
    QVERIFY(a.isEmpty());
}

void TestLinTrace::badInput_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty asc") << "a.asc" << QByteArray();
    QTest::newRow("empty blf") << "a.blf" << QByteArray();
    QTest::newRow("text as blf") << "a.blf" << QByteArray("not a BLF file at all");
    // 18 bytes, a correct tag but far short of the 256 byte header.
    QTest::newRow("short raw") << "a.ldat" << QByteArray("PODLINK_LIN_DATA\r\n");
    QTest::newRow("list without columns") << "a.csv" << QByteArray("PODLCAN&LIN Display List File V2.0\n");
    QTest::newRow("list without row numbers") << "a.csv" << QByteArray("PODLCAN&LIN Display List File V2.0\nx,y\n1,2\n");
    QTest::newRow("unknown") << "a.txt" << QByteArray("hello\n");
    // One long run without a line break, none of it ASCII, under a name that selects the ASC
    // reader.
    QTest::newRow("binary asc") << "a.asc" << QByteArray(5000, '\xff');
}

void TestLinTrace::badInput()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    // Closing writes out what is still buffered; readFile opens the file anew by its path.
    f.close();
    QList<LIN_EX_MSG> out;
    const TraceReadReport r = readFile(path, true, out);
    QVERIFY(out.isEmpty());
    QVERIFY(r.status != TraceReadReport::Ok);
    // A failure has to come with a text, as roundTrip prints it when a reading goes wrong.
    QVERIFY(!r.detail.isEmpty());
}

namespace {

// Rows of every kind the adapter reports, error rows included, by name.
QList<QPair<QString, LIN_EX_MSG>> namedRows()
{
    // The names are keys: rowsReadBack_data lists by name the rows a format cannot hold. A row
    // renamed here only would no longer be left out and would be compared.
    QList<QPair<QString, LIN_EX_MSG>> r;
    const QByteArray d2 = QByteArray::fromHex("b400");
    r << qMakePair(QStringLiteral("slave read"), frame(0x20, 9, 4, d2, 1, 0, 1000));
    r << qMakePair(QStringLiteral("master read"), frame(0x21, 2, 2, d2, 0, 0, 1010));
    r << qMakePair(QStringLiteral("slave write"), frame(0x22, 3, 3, d2, 1, 0, 1020));
    LIN_EX_MSG sum = frame(0x20, 9, 4, d2, 4, 0, 1030);
    // The data b4 00 on identifier 0x20 gives 4B in the classic and 2B in the enhanced model, so
    // 8E is wrong for both.
    sum.Check = 0x8E; // fits neither model
    r << qMakePair(QStringLiteral("checksum error"), sum);
    r << qMakePair(QStringLiteral("no response"), frame(0x10, 7, 4, QByteArray(), 1, 0, 1040));
    LIN_EX_MSG parity = frame(0x21, 7, 4, QByteArray(), 1, 0, 1050);
    // frame() adds the parity bits, which for 0x21 gives 0x61; they are taken away again here to
    // make the error.
    parity.PID = 0x21; // without its parity bits
    r << qMakePair(QStringLiteral("PID error"), parity);
    // Same identifier and no data, as in the "no response" row, but with type and kind 2; the two
    // must stay distinct after reading.
    r << qMakePair(QStringLiteral("master read, no answer"), frame(0x10, 2, 2, QByteArray(), 1, 0, 1060));
    r << qMakePair(QStringLiteral("frame type error"), frame(0x10, 6, 0, d2, 1, 0, 1070));
    r << qMakePair(QStringLiteral("user checksum"), frame(0x23, 4, 4, d2, 2, 0, 1080));
    return r;
}

} // namespace

void TestLinTrace::rowsReadBack_data()
{
    QTest::addColumn<QString>("name");
    // The rows whose cells and kind the format does not hold, with why.
    QTest::addColumn<QStringList>("unheld");
    QTest::newRow("raw") << "t.ldat" << QStringList();
    QTest::newRow("csv") << "t.csv" << QStringList();
    QTest::newRow("txt") << "t.txt" << QStringList();
    // BLF: a sent response is a master write; an error frame has no kind.
    QTest::newRow("blf") << "t.blf" << QStringList{"slave write", "frame type error"};
    // ASC: no master kinds, no protected identifier, no checksum model
    // besides the check byte.
    QTest::newRow("asc") << "t.asc"
                         << QStringList{"master read", "checksum error", "PID error", "master read, no answer",
                                        "frame type error", "user checksum"};
}

// Every row a view holds opens again as the same row, cells and kind.
void TestLinTrace::rowsReadBack()
{
    QFETCH(QString, name);
    QFETCH(QStringList, unheld);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    const auto rows = namedRows();
    QList<LIN_EX_MSG> in;
    for (const auto &r : rows)
        in << r.second;
    const auto fmt = formatter();
    auto w = createLinTraceWriter(traceFormatFromName(path), fmt, QStringLiteral("KQV0503"));
    QVERIFY(w);
    QVERIFY(writeFile(*w, path, in));
    QList<LIN_EX_MSG> out;
    const TraceReadReport r = readFile(path, true, out);
    QVERIFY2(r.status == TraceReadReport::Ok, qPrintable(r.detail));
    // The rows a format cannot hold are written as well and must still come back as one frame
    // each, or the indexes below would no longer match.
    QCOMPARE(out.size(), in.size());
    // One bit for each column; the time column is cleared, so the comparison covers the other
    // cells the formatter shows.
    const uint cells = fmt->setting().ShowMask & ~(1u << LINFormatter::ColTime);
    for (int i = 0; i < rows.size(); ++i) {
        if (unheld.contains(rows.at(i).first))
            continue;
        const QString what = rows.at(i).first;
        // The row's name is added to both sides, so that a failed comparison prints which row it
        // was.
        QCOMPARE(fmt->convertMsgToStrList(out.at(i), cells).join('|') + ' ' + what,
                 fmt->convertMsgToStrList(in.at(i), cells).join('|') + ' ' + what);
        QCOMPARE(int(fmt->rowKind(out.at(i))), int(fmt->rowKind(in.at(i))));
    }
}

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included at the
// end, under the name of this file.
FERRO_TEST_MAIN(TestLinTrace)
#include "tst_lin_trace.moc"
