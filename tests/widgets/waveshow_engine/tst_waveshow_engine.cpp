// The display engines without windows: single-signal decoding, curve data
// CSV files, the curve-window settings record and the signal generators.

#include "appsettings.h"
#include "curvecsv.h"
#include "dbcdecoder.h"
#include "signaldecode.h"
#include "siggen.h"
#include "testenv.h"
#include "usersignallist.h"
#include "waveshowsetting.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QtTest>

#include <cstring>

using SignalDecode::DBCSignalDecoder;

namespace {

// Builds one signal description. A byteOrder of 1 is Intel and 0 is Motorola; a valueType of 1
// makes the 32 bits a float. The multiplex fields are not touched, so the tests that need them set
// MuxType and MuxValue on the result.
DBC_SIGNAL sig(const QString &name, int start, int length, int byteOrder = 1, bool isSigned = false,
               double factor = 1, double offset = 0, int valueType = 0)
{
    DBC_SIGNAL s;
    s.Name = name;
    s.StartBit = uint16_t(start);
    s.Length = uint16_t(length);
    s.ByteOrder = byteOrder;
    s.IsSigned = isSigned ? 1 : 0;
    s.Factor = factor;
    s.Offset = offset;
    s.ValueType = valueType;
    return s;
}

// The identifier carries the extended flag in bit 31, so 0x80000123 is the extended frame 0x123.
// The message has to list the multiplex switch as well when one of its signals depends on it.
DBC_MESSAGE message(const QString &name, uint32_t id, QList<DBC_SIGNAL> signalList)
{
    DBC_MESSAGE m;
    m.Name = name;
    m.ID = id;
    m.Signals = signalList;
    return m;
}

// DLC takes the plain byte count here, 64 for a full frame. The copy has no bound of its own, so
// data must fit the record's Data array. An extended identifier is passed with bit 31 already set.
CANFD_MSG fdFrame(uint32_t id, const QByteArray &data)
{
    CANFD_MSG f = {};
    f.ID = id;
    f.DLC = uint8_t(data.size());
    std::memcpy(f.Data, data.constData(), size_t(data.size()));
    return f;
}

// Unlike the FD record, the classic one keeps the extended flag in a field of its own, so id is
// passed without bit 31. The data must fit the 8 bytes of the record.
CAN_MSG canFrame(uint32_t id, const QByteArray &data, bool extended = false)
{
    CAN_MSG f = {};
    f.ID = id;
    f.Extended = extended ? 1 : 0;
    f.DataLen = uint8_t(data.size());
    std::memcpy(f.Data, data.constData(), size_t(data.size()));
    return f;
}

// The recorder writes the single titles, and the reader tests also use the entries of the lists: a
// file may start with "Frame name" though a recording starts with "消息帧名称". A column titled with
// one of valueTitles is named after the frame.
CurveCsvTexts texts()
{
    CurveCsvTexts t;
    t.frameTitle = QStringLiteral("消息帧名称");
    t.startTitle = QStringLiteral("起始时间");
    t.timeTitle = QStringLiteral("相对时间(s)");
    t.frameTitles = QStringList{QStringLiteral("信号名称"), QStringLiteral("Frame name")};
    t.startTitles = QStringList{QStringLiteral("Start time")};
    t.valueTitles = QStringList{QStringLiteral("信号值")};
    return t;
}

// The folder is emptied first, because files left from an earlier run would change both the
// directory listings and the numbers that unique file names get.
QString folder(const QString &name)
{
    const QString path = TestEnv::root() + QLatin1Char('/') + name;
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return path;
}

// Opened without text mode, so the byte order mark and the line ends arrive as they are on disk. A
// file that cannot be opened reads as empty, which then fails the caller's comparison.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs the CSV reader on bytes in memory. The data has to be set before the buffer is opened, as
// QBuffer refuses it afterwards. "fallback" plays the part of the file's name, used when the frame
// name is empty.
CurveCsvData readText(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly | QIODevice::Text);
    return readCurveCsv(buffer, texts(), QStringLiteral("fallback"));
}

} // namespace

// Qt Test runs the slots in the order they are declared. A slot ending in _data fills the table
// for the slot of the same name, which then runs once for each row.
class TestWaveshowEngine : public QObject
{
    Q_OBJECT

private slots:
    // Runs once ahead of all tests, so the configuration folder is prepared before the settings
    // tests call openSettings().
    void initTestCase() { initConfigDir(); }

    // decoding
    void decodeTable_data();
    void decodeTable();
    void identifierAndJ1939Matching();
    void multiplexing();
    void signalsBeyondTheFrame();

    // CSV files
    void recordFirstRowAndNames();
    void recordKeepsHeaderColumns();
    void recordIntoUnwritableFolder();
    void readFilesAndErrors();

    // settings
    void settingsKeysAndDefaults();
    void absurdSettingsAreReplaced();

    // generators
    void sequenceParsing();
    void sequenceFiles();
    void descriptions();
    void previewTables_data();
    void previewTables();
    void randomRanges();
    void senderSteps();

    // user-signal lists
    void userSignalEdits_data();
    void userSignalEdits();
};

// Each row holds a signal, the frame bytes, the raw bits expected and the physical value. Raw is
// the bit field before sign extension and scaling, so a signed 0xFF is still 0xFF there while its
// value counts as -1.
void TestWaveshowEngine::decodeTable_data()
{
    QTest::addColumn<DBC_SIGNAL>("signal");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<quint64>("raw");
    QTest::addColumn<double>("value");

    QByteArray fd(64, '\0');
    fd[7] = char(0xA0); // bits 4..7 of byte 7: low nibble A
    fd[8] = char(0x05); // bits 0..3 of byte 8: high nibble 5
    // Bit 60 is bit 4 of byte 7 (7 * 8 + 4), so the signal crosses into byte 8, which only an FD
    // frame has. The lower nibble A and the upper nibble 5 give 0x5A, which is 90.
    QTest::newRow("intel start 60 in FD") << sig("S", 60, 8) << fd << quint64(0x5A) << 90.0;
    // As a signed byte 0xFF is -1, so the value is -1 * 0.5 + 10 = 9.5.
    QTest::newRow("signed 0xFF * 0.5 + 10") << sig("S", 0, 8, 1, true, 0.5, 10) << QByteArray(8, char(0xFF))
                                            << quint64(0xFF) << 9.5;
    // The same bits unsigned are 255, so the value is 255 * 0.5 + 10 = 137.5.
    QTest::newRow("unsigned 0xFF * 0.5 + 10") << sig("S", 0, 8, 1, false, 0.5, 10) << QByteArray(8, char(0xFF))
                                              << quint64(0xFF) << 137.5;
    QByteArray one(8, '\0');
    const float f = 1.0f;
    // Copies the float's memory as it lies on the host, which matches Intel order on a
    // little-endian machine. The bits of 1.0 are 0x3F800000, and the scaled value is 1 * 3 + 7 =
    // 10.
    std::memcpy(one.data(), &f, 4);
    // Factor and offset apply to floats too, as canmatrix decodes them.
    QTest::newRow("float32 scaled") << sig("F", 0, 32, 1, false, 3, 7, 1) << one << quint64(0x3F800000) << 10.0;
    QByteArray motorola(8, '\0');
    motorola[0] = char(0xB4);
    // The start bit is the lowest bit of the signal. 0xB4 is 1011 0100, and its bits 5 to 2 are
    // 1101, which is 0xD or 13.
    QTest::newRow("motorola in byte 0") << sig("M", 2, 4, 0) << motorola << quint64(0xD) << 13.0;
    // A 64-bit Intel signal from bit 4 spans nine bytes.
    QByteArray nine(16, '\0');
    // The bytes run 0x11, 0x22 up to 0x99. Read as one little-endian number and shifted right by 4
    // bits they give 0x99887766554433221; the lowest 64 bits of that are 0x9887766554433221, so
    // the top nibble must come from the ninth byte.
    for (int i = 0; i < 9; ++i)
        nine[i] = char(0x11 * (i + 1));
    QTest::newRow("nine bytes") << sig("N", 4, 64) << nine << quint64(0x9887766554433221ULL)
                                << double(0x9887766554433221ULL);
}

// Message and frame share the identifier 0x100 and protocol 0, so a failing row points at bit
// extraction or scaling and not at the matching. FD frames serve all rows because some signals
// reach past byte 7.
void TestWaveshowEngine::decodeTable()
{
    QFETCH(DBC_SIGNAL, signal);
    QFETCH(QByteArray, data);
    QFETCH(quint64, raw);
    QFETCH(double, value);
    const DBCSignalDecoder decoder(message("M", 0x100, {signal}), signal, 0);
    uint64_t gotRaw = 0;
    double gotValue = 0;
    QCOMPARE(decoder.decode(fdFrame(0x100, data), gotRaw, gotValue), DBCSignalDecoder::Decoded);
    QCOMPARE(gotRaw, raw);
    QCOMPARE(gotValue, value);
}

// The last constructor argument selects the matching: 0 compares the whole identifier, 1 compares
// by the J1939 rules, and the value 2 tried at the end matches nothing.
void TestWaveshowEngine::identifierAndJ1939Matching()
{
    const DBC_SIGNAL s = sig("S", 0, 8);
    uint64_t raw = 0;
    double value = 0;
    const QByteArray data(8, char(3));

    // The extended flag is part of the identifier.
    const DBCSignalDecoder ext(message("E", 0x80000123u, {s}), s, 0);
    const DBCSignalDecoder std11(message("S", 0x123, {s}), s, 0);
    // The frame's Extended field and number 0x123 together equal the message's 0x80000123.
    QCOMPARE(ext.decode(canFrame(0x123, data, true), raw, value), DBCSignalDecoder::Decoded);
    // The number is the same, but an extended frame must not match a standard message.
    QCOMPARE(std11.decode(canFrame(0x123, data, true), raw, value), DBCSignalDecoder::NoMatch);
    QCOMPARE(std11.decode(canFrame(0x123, data), raw, value), DBCSignalDecoder::Decoded);
    // In an FD frame bit 31 marks the extended identifier. Bit 30 is set too and must not stop the
    // match.
    QCOMPARE(ext.decode(fdFrame(0x80000123u | 0x40000000u, data), raw, value), DBCSignalDecoder::Decoded);

    // J1939: priority and source address never count; the destination byte
    // counts only for PDU2 formats (PF >= 240).
    const DBCSignalDecoder pdu1(message("P1", 0x98EA0011u, {s}), s, 1);
    // The format byte is EA, or 234, which is below 240. The frame differs in priority,
    // destination (33 for 00) and source (FE for 11) and still matches.
    QCOMPARE(pdu1.decode(canFrame(0x0CEA33FE, data, true), raw, value), DBCSignalDecoder::Decoded);
    // The format byte EB differs from EA, so this is another parameter group.
    QCOMPARE(pdu1.decode(canFrame(0x18EB0011, data, true), raw, value), DBCSignalDecoder::NoMatch);
    const DBCSignalDecoder pdu2(message("P2", 0x98FE1100u, {s}), s, 1);
    // The format byte FE is 254, so the next byte, 11, belongs to the group number and has to
    // agree. Priority and source differ without effect.
    QCOMPARE(pdu2.decode(canFrame(0x0CFE11AA, data, true), raw, value), DBCSignalDecoder::Decoded);
    // Here that byte is 12 and not 11, so the match fails.
    QCOMPARE(pdu2.decode(canFrame(0x18FE12AA, data, true), raw, value), DBCSignalDecoder::NoMatch);
    // Any other protocol matches nothing.
    const DBCSignalDecoder other(message("O", 0x123, {s}), s, 2);
    QCOMPARE(other.decode(canFrame(0x123, data), raw, value), DBCSignalDecoder::NoMatch);
}

// MuxType 2 marks the switch and 1 a signal that depends on it. The dependent signal is present in
// a frame only when the switch's value there equals its MuxValue.
void TestWaveshowEngine::multiplexing()
{
    DBC_SIGNAL mux = sig("Mux", 0, 8);
    mux.MuxType = 2;
    DBC_SIGNAL a = sig("A", 8, 8);
    a.MuxType = 1;
    a.MuxValue = 3;
    const DBC_MESSAGE m = message("M", 0x200, {mux, a});
    uint64_t raw = 0;
    double value = 0;
    const DBCSignalDecoder decA(m, a, 0);
    // Byte 0 holds 3, which equals A's MuxValue, so A is read from byte 1 and gives 7.
    QCOMPARE(decA.decode(canFrame(0x200, QByteArray::fromHex("0307000000000000")), raw, value),
             DBCSignalDecoder::Decoded);
    QCOMPARE(value, 7.0);
    // The switch now reads 2. The identifier did match, so the result is NotDecoded and not
    // NoMatch, which lets a caller tell a foreign frame from one that merely lacks this signal.
    QCOMPARE(decA.decode(canFrame(0x200, QByteArray::fromHex("0207000000000000")), raw, value),
             DBCSignalDecoder::NotDecoded);
    // The switch itself decodes like a plain signal.
    QCOMPARE(DBCSignalDecoder(m, mux, 0).decode(canFrame(0x200, QByteArray::fromHex("02")), raw, value),
             DBCSignalDecoder::Decoded);
    // Without a switch a multiplexed signal never decodes.
    const DBCSignalDecoder lone(message("L", 0x201, {a}), a, 0);
    // The message lists no switch, so bytes of 3 throughout, equal to the wanted MuxValue, do not
    // help.
    QCOMPARE(lone.decode(canFrame(0x201, QByteArray(8, char(3))), raw, value), DBCSignalDecoder::NotDecoded);
}

// Outside means that the identifier matched but the frame is too short for the bits needed. The
// length that counts is the one the frame carries, not the size of its record.
void TestWaveshowEngine::signalsBeyondTheFrame()
{
    uint64_t raw = 0;
    double value = 0;
    // A signal in byte 9 of a classic frame: the record holds 8 bytes.
    const DBC_SIGNAL far = sig("Far", 72, 8);
    // Bit 72 begins byte 9, so ten bytes would be needed and the frame has eight.
    QCOMPARE(DBCSignalDecoder(message("M", 0x10, {far}), far, 0).decode(canFrame(0x10, QByteArray(8, 'x')), raw, value),
             DBCSignalDecoder::Outside);
    // A short frame does not carry bytes 2..3.
    const DBC_SIGNAL word = sig("W", 16, 16);
    const DBCSignalDecoder dw(message("M", 0x11, {word}), word, 0);
    // Byte 2 is there and byte 3 is not: half a signal must not come out as a value.
    QCOMPARE(dw.decode(canFrame(0x11, QByteArray(3, 'x')), raw, value), DBCSignalDecoder::Outside);
    // Four bytes are just enough. Bytes 2 and 3 are 34 and 12, lowest first, so raw is 0x1234.
    QCOMPARE(dw.decode(canFrame(0x11, QByteArray::fromHex("00003412")), raw, value), DBCSignalDecoder::Decoded);
    QCOMPARE(raw, quint64(0x1234));
    // Motorola bits that would run before byte 0 fit no frame.
    const DBC_SIGNAL before = sig("B", 3, 8, 0);
    // Counting up from bit 3, byte 0 offers five bits and the other three would lie before it. The
    // answer 65 is one more than the longest FD frame, so any length comparison puts the signal
    // outside.
    QCOMPARE(SignalDecode::bytesNeeded(before), 65);
    // A switch beyond the frame leaves its multiplexed signals outside too.
    DBC_SIGNAL mux = sig("Mux", 56, 8);
    mux.MuxType = 2;
    DBC_SIGNAL a = sig("A", 0, 8);
    a.MuxType = 1;
    // A itself lies in byte 0 and is present, but the switch sits in byte 7 of a two-byte frame.
    // Whether A applies cannot be known, so it counts as outside.
    const DBC_MESSAGE m = message("M", 0x12, {mux, a});
    QCOMPARE(DBCSignalDecoder(m, a, 0).decode(canFrame(0x12, QByteArray(2, '\0')), raw, value),
             DBCSignalDecoder::Outside);
}

// Row times are in milliseconds and the file's times are seconds since the start, here 5000.0.
// Each message gets a file of its own, named after it with the characters a file name cannot hold
// replaced.
void TestWaveshowEngine::recordFirstRowAndNames()
{
    const QString dir = folder(QStringLiteral("csv1"));
    CurveCsvRecorder rec;
    rec.setTexts(texts());
    // The second value is marked invalid, so its field must stay empty in the file; the 2.0 must
    // not appear.
    const double v[2] = {1.5, 2.0};
    const bool valid[2] = {true, false};
    rec.writeRow(QStringLiteral("A/B"), 1000.0, {"x", "y"}, v, valid); // not recording: nothing
    QVERIFY(QDir(dir).entryList(QDir::Files).isEmpty());

    rec.start(dir);
    rec.writeRow(QStringLiteral("A/B"), 5000.0, {"x", "y"}, v, valid);
    // "A:B" cleans to the same file name as "A/B" but is another message, so it gets A_B_2.csv and
    // its rows do not mix with the first one's.
    rec.writeRow(QStringLiteral("A:B"), 5000.0, {"x"}, v, valid);
    rec.writeRow(QStringLiteral("A/B"), 4000.0, {"x", "y"}, v, valid); // before the start: 0
    // 6500.25 - 5000 is 1500.25 ms, written as 1.500250.
    rec.writeRow(QStringLiteral("A/B"), 6500.25, {"x", "y"}, v, valid);
    // A name of blanks leaves nothing to build a file name from, so the file is called frame.csv.
    rec.writeRow(QStringLiteral("  "), 6500.0, {"x"}, v, valid);
    rec.stop();
    QCOMPARE(rec.usedNames(), QStringList()); // forgotten on stop
    QCOMPARE(QDir(dir).entryList(QDir::Files, QDir::Name),
             QStringList({"A_B.csv", "A_B_2.csv", "frame.csv"}));

    const QByteArray bytes = readAll(dir + "/A_B.csv");
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    // Skips the three bytes of the byte order mark, which would otherwise stick to the first
    // title.
    const QList<QByteArray> lines = bytes.mid(3).split('\n');
    QCOMPARE(QString::fromUtf8(lines.at(0)), QStringLiteral("消息帧名称,A/B"));
    // The start time changes from run to run, so only its title and the first digits of the year
    // are compared.
    QVERIFY(QString::fromUtf8(lines.at(1)).startsWith(QStringLiteral("起始时间,20")));
    QCOMPARE(QString::fromUtf8(lines.at(2)), QStringLiteral("相对时间(s),x,y"));
    // The line ends in a comma: the invalid y keeps its place as an empty field, so the columns
    // stay aligned.
    QCOMPARE(lines.at(3), QByteArray("0.000000,1.5,"));
    QCOMPARE(lines.at(4), QByteArray("0.000000,1.5,"));
    QCOMPARE(lines.at(5), QByteArray("1.500250,1.5,"));

    QStringList used{"A_B"};
    QCOMPARE(CurveCsvRecorder::uniqueFileName(QStringLiteral("A|B"), used), QStringLiteral("A_B_2"));
    // The outer blanks are trimmed before the question mark is replaced, which leaves a single
    // underscore.
    QCOMPARE(CurveCsvRecorder::uniqueFileName(QStringLiteral(" ? "), used), QStringLiteral("_"));
    QCOMPARE(CurveCsvRecorder::uniqueFileName(QString(), used), QStringLiteral("frame"));

    // A new recording never truncates an earlier one's file: it takes the
    // next free name.
    rec.start(dir);
    // The used names were forgotten on stop, so the files on disk have to be looked at too.
    // A_B.csv and A_B_2.csv exist, which makes A_B_3.csv the next free name.
    rec.writeRow(QStringLiteral("A/B"), 1.0, {"x", "y"}, v, valid);
    rec.stop();
    QCOMPARE(readAll(dir + "/A_B.csv"), bytes);
    // Three header lines and one row make four line ends.
    QCOMPARE(readAll(dir + "/A_B_3.csv").count('\n'), 4);
}

// The first row written for a message fixes the columns of its file, because the header is already
// on disk when a later row brings another set.
void TestWaveshowEngine::recordKeepsHeaderColumns()
{
    const QString dir = folder(QStringLiteral("csv2"));
    CurveCsvRecorder rec;
    rec.setTexts(texts());
    rec.start(dir);
    const double v[2] = {1, 2};
    const bool ok[2] = {true, true};
    rec.writeRow(QStringLiteral("M"), 0, {"a"}, v, ok);
    // A curve added to the message later: the file keeps its header, the
    // rows go on in a new file with both columns.
    rec.writeRow(QStringLiteral("M"), 1000, {"a", "b"}, v, ok);
    // The recorder is still running, so its rows must be pushed to disk before the files are read
    // back.
    rec.flush();
    CurveCsvData first = readText(readAll(dir + "/M.csv"));
    QCOMPARE(first.signalNames, QStringList{"a"});
    // Zero shows that the row with two values did not end up under the header with one column.
    QCOMPARE(first.extraColumnRows, 0);
    CurveCsvData second = readText(readAll(dir + "/M_2.csv"));
    QCOMPARE(second.signalNames, QStringList({"a", "b"}));
    QCOMPARE(second.values.at(1), QVector<double>{2.0});
}

// The recorder does not create the missing folder. A failed open leaves the recording going, so
// rows are lost but later ones may succeed.
void TestWaveshowEngine::recordIntoUnwritableFolder()
{
    CurveCsvRecorder rec;
    rec.setTexts(texts());
    rec.start(TestEnv::root() + "/does/not/exist");
    const double v[1] = {1};
    const bool ok[1] = {true};
    rec.writeRow(QStringLiteral("M"), 0, {"a"}, v, ok);
    rec.writeRow(QStringLiteral("M"), 1, {"a"}, v, ok);
    QCOMPARE(rec.openFailures(), 2); // every row tries again
    // A name whose file could not be opened is not kept as used; the next attempt can ask for the
    // same name again.
    QVERIFY(rec.usedNames().isEmpty());
}

// Reading is lenient inside the rows and strict about the head: a bad row or field is passed over,
// while an unknown first line refuses the file.
void TestWaveshowEngine::readFilesAndErrors()
{
    // A recorded file reads back with its start time; empty fields give no point.
    CurveCsvData d = readText("\xEF\xBB\xBF消息帧名称,Engine\n起始时间,2024-05-06 07:08:09.123\n"
                              "相对时间(s),Speed,Temp\n0.000000,10,\n0.5,11,80\nabc,1,2\n\n1.0,,81\n");
    QCOMPARE(d.error, CurveCsvData::Ok);
    QCOMPARE(d.frameName, QStringLiteral("Engine"));
    QCOMPARE(d.startTime, QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 123)));
    QCOMPARE(d.signalNames, QStringList({"Speed", "Temp"}));
    // Each signal has its own time list. Speed has no value at 1.0, so its times end at 0.5.
    QCOMPARE(d.times.at(0), QVector<double>({0.0, 0.5}));
    // Temp has no value at 0, so its points are 80 at 0.5 and 81 at 1.0. The row whose time is
    // "abc" and the blank line add nothing.
    QCOMPARE(d.values.at(1), QVector<double>({80.0, 81.0}));
    // Counts points over all signals, two for Speed and two for Temp, not rows.
    QCOMPARE(d.pointCount, 4);

    // "信号名称" files: the title "信号值" stands for the frame name.
    d = readText("信号名称, Door Open \nxx\n相对时间(s),信号值\n1,0\n");
    // The blanks around the name in the file are trimmed, while the one inside it stays.
    QCOMPARE(d.frameName, QStringLiteral("Door Open"));
    QCOMPARE(d.signalNames, QStringList{"Door Open"});
    // "xx" is no date. That leaves the start time invalid but does not refuse the file.
    QVERIFY(!d.startTime.isValid());

    // An empty frame name takes the file's name; no titles: one signal.
    d = readText("Frame name,\n");
    QCOMPARE(d.frameName, QStringLiteral("fallback"));
    // The head was recognised, so a file without points is NoData and not BadFormat.
    QCOMPARE(d.error, CurveCsvData::NoData);

    // Rows with more fields than the header are counted.
    d = readText("消息帧名称,M\n起始时间,x\n相对时间(s),a\n0,1,2,3\n1,2\n");
    // The row has two fields too many and counts once. Its first value is still used, so both rows
    // give a point.
    QCOMPARE(d.extraColumnRows, 1);
    QCOMPARE(d.values.at(0), QVector<double>({1, 2}));

    // An empty title keeps its column: the next column keeps its own data.
    d = readText("消息帧名称,M\n起始时间,x\n相对时间(s),a,,c,\n0,1,2,3\n");
    QCOMPARE(d.signalNames, QStringList({"a", "#2", "c"}));
    QCOMPARE(d.values.at(2), QVector<double>{3});
    QCOMPARE(d.values.at(1), QVector<double>{2});

    // Too many columns: refused before any row is read.
    QByteArray wide = "消息帧名称,M\n起始时间,x\n相对时间(s)";
    for (int i = 0; i < 5000; ++i)
        wide += ",s" + QByteArray::number(i);
    d = readText(wide + "\n0,1\n");
    QCOMPARE(d.error, CurveCsvData::TooManyColumns);
    // The time column is not counted, so the 5000 titles added above are the whole number.
    QCOMPARE(d.columnCount, 5000);
    QVERIFY(d.signalNames.isEmpty());

    QCOMPARE(readText("time,a,b\n0,1,2\n").error, CurveCsvData::BadFormat);
    // The title alone, without a comma and a name field, is not enough; "Frame name," above was
    // accepted with its name empty.
    QCOMPARE(readText("消息帧名称\n").error, CurveCsvData::BadFormat);
    QCOMPARE(readText(QByteArray()).error, CurveCsvData::BadFormat);
}

// Bus word, device handle and channel together select a record. Keys that do not exist load as the
// defaults of WaveShowSetting.
void TestWaveshowEngine::settingsKeysAndDefaults()
{
    const WaveShowSetting defaults;
    const WaveShowSetting loaded = loadWaveSetting(QStringLiteral("CAN"), 0x53000101, 0);
    QVERIFY(loaded == defaults);
    QCOMPARE(loaded.ColorName, QStringLiteral("black"));
    QCOMPARE(loaded.ShowTime, 10);
    QCOMPARE(loaded.TimeFormat, 0);
    QVERIFY(loaded.ShowLegend);
    QVERIFY(!loaded.AllOnOne);

    WaveShowSetting s;
    s.ColorName = QStringLiteral("navy");
    s.ShowTime = 30;
    s.TimeFormat = 2;
    s.AllOnOne = true;
    s.SamplingPara = 7;
    // As a signed 32-bit number this handle is negative, which makes it a good check of how the
    // key is written.
    saveWaveSetting(QStringLiteral("CANFD"), int32_t(0xF3000101), 1, s);
    QVERIFY(loadWaveSetting(QStringLiteral("CANFD"), int32_t(0xF3000101), 1) == s);
    // Other bus words and channels keep their own keys.
    QVERIFY(loadWaveSetting(QStringLiteral("CAN"), int32_t(0xF3000101), 1) == defaults);
    QVERIFY(loadWaveSetting(QStringLiteral("CANFD"), int32_t(0xF3000101), 0) == defaults);
    auto settings = openSettings();
    // Reads the raw key to pin the stored layout: the handle appears as the unsigned decimal of
    // 0xF3000101, which is 4076863745. Changing this text would orphan settings already saved.
    QCOMPARE(settings->value(QStringLiteral("Ferrolyzer/WaveSetting/CANFD/4076863745/1/ShowTime")).toInt(), 30);
}

// Each unusable value is replaced by its default on its own and reported, so one bad key does not
// discard the whole record.
void TestWaveshowEngine::absurdSettingsAreReplaced()
{
    {
        auto settings = openSettings();
        const QString p = waveSettingPrefix(QStringLiteral("LIN"), 5, 2);
        settings->setValue(p + "ShowTime", -4);
        settings->setValue(p + "TimeFormat", 9);
        settings->setValue(p + "ColorName", "no such colour");
        settings->setValue(p + "WaveWidth", "wide");
        // Written out before the block ends, so that loadWaveSetting() reads these values through
        // its own settings object.
        settings->sync();
    }
    QStringList problems;
    const WaveShowSetting s = loadWaveSetting(QStringLiteral("LIN"), 5, 2, &problems);
    QCOMPARE(s.ShowTime, 10);
    QCOMPARE(s.TimeFormat, 0);
    QCOMPARE(s.ColorName, QStringLiteral("black"));
    QCOMPARE(s.WaveWidth, 1);
    // One problem for each of the four bad values. The colour comes first although it was set
    // third, so the list does not follow the order of writing.
    QCOMPARE(problems.size(), 4);
    QVERIFY(problems.at(0).contains(QStringLiteral("no such colour")));
}

void TestWaveshowEngine::sequenceParsing()
{
    // Blanks around an item are accepted, an empty item is skipped, "abc" counts as 0, and 1e3 is
    // cut to the maximum of 100.
    QCOMPARE(SigGen::parseSequence(QStringLiteral("5, 7,,abc,1e3"), 0, 100), QVector<double>({5, 7, 0, 100}));
    // Only commas separate items here. "1\n2" is therefore one item that is no number and becomes
    // 0.
    QCOMPARE(SigGen::parseSequence(QStringLiteral("1\n2"), -10, 10), QVector<double>{0});
    // -50 is raised to the minimum of -10, and the trailing comma adds no item.
    QCOMPARE(SigGen::parseSequence(QStringLiteral("-50,2.5,"), -10, 10), QVector<double>({-10, 2.5}));
    QVERIFY(SigGen::parseSequence(QString(), 0, 1).isEmpty());
}

// The file name's ending, compared without regard to case, selects the form: csv has one value on
// each line, other files keep the text as it is.
void TestWaveshowEngine::sequenceFiles()
{
    QCOMPARE(SigGen::sequenceFileBytes(QStringLiteral("1,2,3"), QStringLiteral("a.CSV")), QByteArray("1\n2\n3"));
    QCOMPARE(SigGen::sequenceFileBytes(QStringLiteral("1,2,3"), QStringLiteral("a.txt")), QByteArray("1,2,3"));
    // The last line end turns into a trailing comma, which parseSequence() ignores, so the
    // sequence gains no extra value.
    QCOMPARE(SigGen::sequenceFromFileBytes("1\n2\n3\n", QStringLiteral("x.csv")), QStringLiteral("1,2,3,"));
    // A carriage return with a line feed is one line end; taken as two it would leave an empty
    // item between the values.
    QCOMPARE(SigGen::sequenceFromFileBytes("1\r\n2", QStringLiteral("x.csv")), QStringLiteral("1,2"));
    QCOMPARE(SigGen::sequenceFromFileBytes("1\r2\n3\r", QStringLiteral("x.csv")), QStringLiteral("1,2,3,"));
    // In a text file the commas stay and a lone carriage return becomes a line feed.
    QCOMPARE(SigGen::sequenceFromFileBytes("1,2\r3", QStringLiteral("x.txt")), QStringLiteral("1,2\n3"));
    // A line with a zero byte is left out and named, never read up to it.
    QList<FileLineError> errors;
    // The length of 10 is given because the text holds a zero byte, at which the constructor
    // without a length would stop.
    QCOMPARE(SigGen::sequenceFromFileBytes(QByteArray("4,5\0junk\n6", 10), QStringLiteral("x.txt"), &errors),
             QStringLiteral("6"));
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.first().line, 1);
    QCOMPARE(errors.first().message, FileLineErrors::zeroByte());
}

// With true the text carries the parameters' numbers, with false the letters of the formula. The
// same p goes through all types, so numbers not set here, such as the ratio 1.05, come from the
// defaults of Params.
void TestWaveshowEngine::descriptions()
{
    SigGen::Params p;
    p.type = SigGen::Square;
    p.cycle = 10;
    p.duty = 50;
    p.valueA = 100;
    p.valueB = 0;
    // The duty is a percentage, so 50 appears as 0.5.
    QCOMPARE(SigGen::description(p, true), QStringLiteral("N%10<0.5*10?100:0"));
    QCOMPARE(SigGen::description(p, false), QStringLiteral("N%T<r*T?a:b"));
    p.type = SigGen::EqualDiff;
    QCOMPARE(SigGen::description(p, true), QStringLiteral("d=1,t=10"));
    p.type = SigGen::EqualRatio;
    QCOMPARE(SigGen::description(p, true), QStringLiteral("1*1.05^N,范围内循环变化"));
    p.type = SigGen::Sine;
    p.amplitude = 1e6;
    p.offset = 0.5;
    QCOMPARE(SigGen::description(p, true), QStringLiteral("1e+06*sin(0.01*N+0)+0.5"));
    p.type = SigGen::Triangle;
    p.amplitude = 3;
    QCOMPARE(SigGen::description(p, true), QStringLiteral("T=10,A=3,b=0"));
    p.type = SigGen::Random;
    // The random generator's text has no numbers to fill in, so both forms agree.
    QCOMPARE(SigGen::description(p, true), SigGen::description(p, false));
    p.type = SigGen::UserData;
    // The value list is still empty at this point, and so is its text.
    QCOMPARE(SigGen::description(p, true), QString());
    p.valueList = {1, 2.5};
    QCOMPARE(SigGen::description(p, true), QStringLiteral("1,2.5"));
    p.type = SigGen::NoChange;
    QCOMPARE(SigGen::description(p, false), QString());
}

void TestWaveshowEngine::previewTables_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVector<double>>("expected");
    // Starts from the minimum 0 and adds 3 before the first point. After 9 the next would be 12,
    // above the maximum of 10, so it returns to 0.
    QTest::newRow("arithmetic") << int(SigGen::EqualDiff) << QVector<double>{3, 6, 9, 0, 3, 6, 9, 0};
    // Doubles from the initial value 1. 128 is cut to the maximum of 100, and the step after that
    // starts again at 1.
    QTest::newRow("geometric") << int(SigGen::EqualRatio) << QVector<double>{1, 2, 4, 8, 16, 32, 64, 100, 1, 2};
    // With a cycle of 4 and an amplitude of 10 it climbs for two steps and falls for two.
    QTest::newRow("triangle") << int(SigGen::Triangle) << QVector<double>{0, 5, 10, 5, 0, 5, 10, 5};
    // A cycle of 10 at 50 percent gives five points at level a and five at b; the eleventh point
    // shows the repeat.
    QTest::newRow("square") << int(SigGen::Square)
                            << QVector<double>{100, 100, 100, 100, 100, 0, 0, 0, 0, 0, 100};
    // The angle grows by a quarter turn per step, so the sine runs through 0, 1, 0, -1 and 0.
    QTest::newRow("sine") << int(SigGen::Sine) << QVector<double>{0, 100, 0, -100, 0};
}

void TestWaveshowEngine::previewTables()
{
    QFETCH(int, type);
    QFETCH(QVector<double>, expected);
    SigGen::Params p;
    p.type = type;
    p.minValue = 0;
    p.maxValue = type == SigGen::EqualDiff ? 10 : 100;
    p.diffValue = 3;
    p.initValue = 1;
    p.ratioValue = 2;
    p.cycle = type == SigGen::Triangle ? 4 : 10;
    p.amplitude = type == SigGen::Sine ? 100 : 10;
    p.angularSpeed = M_PI / 2;
    p.duty = 50;
    p.valueA = 100;
    p.valueB = 0;
    // The lower half of the sine goes down to -100 and would be cut off at the minimum of 0 used
    // for the other types.
    if (type == SigGen::Sine)
        p.minValue = -100;
    QRandomGenerator random(1);
    const QVector<double> got = SigGen::preview(p, 0, expected.size(), random);
    QCOMPARE(got.size(), expected.size());
    // An absolute tolerance is needed because the sine of pi is not exactly 0 in floating point,
    // and a relative comparison against 0 would fail.
    for (int i = 0; i < got.size(); ++i)
        QVERIFY2(qAbs(got.at(i) - expected.at(i)) < 1e-9, qPrintable(QStringLiteral("point %1: %2").arg(i).arg(got.at(i))));
}

// Random values are the minimum plus a whole number of steps. randomWidth() gives the number of
// steps as the rounded distance between the limits, and the maximum itself is not reached.
void TestWaveshowEngine::randomRanges()
{
    QRandomGenerator random(7);
    SigGen::Params p;
    p.type = SigGen::Random;
    // A range below one half has no whole step: the value is the minimum.
    p.minValue = 2.0;
    p.maxValue = 2.4;
    QCOMPARE(SigGen::randomWidth(p.minValue, p.maxValue), 0);
    QCOMPARE(SigGen::preview(p, 0, 3, random), QVector<double>({2.0, 2.0, 2.0}));
    // The distance of exactly 0.5 rounds up to 1.
    p.maxValue = 2.5; // half rounds away from zero: one step
    QCOMPARE(SigGen::randomWidth(p.minValue, p.maxValue), 1);
    p.minValue = -5;
    p.maxValue = 5;
    for (double v : SigGen::preview(p, 0, 200, random)) {
        QVERIFY(v >= -5 && v < 5);
        QCOMPARE(v, std::floor(v));
    }
    // The distance does not fit a 64-bit integer, so the width stops at the largest one;
    // converting such a double directly would be undefined.
    QCOMPARE(SigGen::randomWidth(0, 1e30), std::numeric_limits<qint64>::max());
    p.minValue = 0;
    p.maxValue = 1e12; // wider than 32 bits
    for (double v : SigGen::preview(p, 0, 50, random))
        QVERIFY(v >= 0 && v < 1e12);
}

// Steps the generators as a sender does, with the current time passed in. All progress lives in
// the State, so Params may be replaced between two calls.
void TestWaveshowEngine::senderSteps()
{
    QRandomGenerator random(3);
    SigGen::Params p;
    p.type = SigGen::EqualDiff;
    p.minValue = 0;
    p.maxValue = 100;
    p.diffValue = 5;
    p.changeTimeMs = 20;
    SigGen::State s;
    s.value = 40;
    QCOMPARE(SigGen::next(p, s, 1000, random), 45.0); // first call steps
    QCOMPARE(SigGen::next(p, s, 1010, random), 45.0); // too early
    // Exactly 20 ms after the last step is enough. The call at 1010 must not have moved the time
    // of that step.
    QCOMPARE(SigGen::next(p, s, 1020, random), 50.0);

    p.type = SigGen::UserData;
    SigGen::State u;
    u.value = 9;
    QCOMPARE(SigGen::next(p, u, 0, random), 9.0); // empty list keeps the value
    p.valueList = {1, 2};
    QCOMPARE(SigGen::next(p, u, 0, random), 1.0);
    // The time stays at 0 and the list still moves on, so changeTimeMs does not hold back user
    // data.
    QCOMPARE(SigGen::next(p, u, 0, random), 2.0);
    QCOMPARE(SigGen::next(p, u, 0, random), 1.0);
    p.valueList = {7}; // a shorter list from a new snapshot
    // The position kept in the State may lie past the end of the new list, so it has to be brought
    // back into range before the read.
    QCOMPARE(SigGen::next(p, u, 0, random), 7.0);

    // A square of one step per period stays at level a for any duty above 0.
    p.type = SigGen::Square;
    p.cycle = 1;
    p.duty = 0.001;
    p.valueA = 100;
    p.valueB = 0;
    SigGen::State q;
    // N % 1 is 0 at each step, and 0 is below 0.00001 * 1, so level b has no turn.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(SigGen::next(p, q, 0, random), 100.0);
}

namespace {

// Value marks the signal that came from the dialog: it is 0 in the starting list and 5 once a put
// or edit has stored the dialog's version.
struct Sig
{
    QString Name;
    int Value = 0;
};
struct Group
{
    QString Name;
    int ID = 0;
    QList<Sig> Signals;
};

// "M1:a,b;M2:c" with the groups' identifiers 1, 2, ... in order.
QList<Group> groups(const QString &text)
{
    QList<Group> list;
    for (const QString &g : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        Group group;
        group.Name = g.section(QLatin1Char(':'), 0, 0);
        // Taken before the group is appended, so the first one gets 1.
        group.ID = list.size() + 1;
        for (const QString &s : g.section(QLatin1Char(':'), 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
            group.Signals << Sig{s, 0};
        list << group;
    }
    return list;
}

// The reverse of groups() with the identifiers added, such as "M1#1:a,b=5". A Value of 0 is left
// out, so "=5" shows where the dialog's signal landed.
QString text(const QList<Group> &list)
{
    QStringList parts;
    for (const Group &g : list) {
        QStringList names;
        for (const Sig &s : g.Signals)
            names << s.Name + (s.Value ? QStringLiteral("=%1").arg(s.Value) : QString());
        parts << QStringLiteral("%1#%2:%3").arg(g.Name).arg(g.ID).arg(names.join(QLatin1Char(',')));
    }
    return parts.join(QLatin1Char(';'));
}

} // namespace

void TestWaveshowEngine::userSignalEdits_data()
{
    // The dialog hands back its group (the starting group with the signal
    // put in, or only the signal under a new group name) and the signal.
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("op"); // put, edit, remove
    QTest::addColumn<QString>("oldSignal");  // group/signal edited or removed
    QTest::addColumn<QString>("dialogGroup"); // name:signals of the dialog's group
    QTest::addColumn<QString>("expected");
    QTest::newRow("put new signal") << "M1:a" << "put" << "" << "M1:a,b" << "M1#1:a,b=5";
    // The signal keeps its place and appears once; b is replaced, not added a second time.
    QTest::newRow("put replaces") << "M1:a,b" << "put" << "" << "M1:a,b" << "M1#1:a,b=5";
    QTest::newRow("put new group") << "M1:a" << "put" << "" << "M2:b" << "M1#1:a;M2#2:b=5";
    QTest::newRow("edit in place") << "M1:a,b" << "edit" << "M1/b" << "M1:a,b" << "M1#1:a,b=5";
    // The old signal a goes, and the b already in the list is replaced by the edited one, so no
    // name occurs twice.
    QTest::newRow("edit renames signal") << "M1:a,b" << "edit" << "M1/a" << "M1:a,b" << "M1#1:b=5";
    // A new group name moves the edited signal out. M1 stays with what is left, and M9 gets the
    // next identifier.
    QTest::newRow("edit renames group") << "M1:a,b" << "edit" << "M1/b" << "M9:b" << "M1#1:a;M9#2:b=5";
    // M1 loses its last signal and disappears. M2 keeps c and d although the dialog's group holds
    // only b: the signal is merged in and the group is not overwritten.
    QTest::newRow("edit into other group") << "M1:a;M2:c,d" << "edit" << "M1/a" << "M2:b"
                                           << "M2#2:c,d,b=5";
    // M9 gets 2 and not 1, because its identifier is chosen while M1 is still in the list.
    QTest::newRow("edit last of its group") << "M1:a" << "edit" << "M1/a" << "M9:a" << "M9#2:a=5";
    QTest::newRow("remove") << "M1:a,b" << "remove" << "M1/a" << "" << "M1#1:b";
    // The remaining group keeps its identifier 2; groups are not renumbered after a removal.
    QTest::newRow("remove last drops group") << "M1:a;M2:c" << "remove" << "M1/a" << "" << "M2#2:c";
    QTest::newRow("remove unknown") << "M1:a" << "remove" << "M3/a" << "" << "M1#1:a";
}

void TestWaveshowEngine::userSignalEdits()
{
    QFETCH(QString, list);
    QFETCH(QString, op);
    QFETCH(QString, oldSignal);
    QFETCH(QString, dialogGroup);
    QFETCH(QString, expected);
    QList<Group> l = groups(list);
    // For the put rows oldSignal is empty, and so are both parts; put does not use them.
    const QString oldGroup = oldSignal.section(QLatin1Char('/'), 0, 0);
    const QString oldName = oldSignal.section(QLatin1Char('/'), 1);
    if (op == QLatin1String("remove")) {
        UserSignalList::remove(l, oldGroup, oldName);
    } else {
        // The edited signal is the last of the dialog's group, carrying 5;
        // a new group gets the next identifier.
        Group g = groups(dialogGroup).first();
        // Looks the group up by name and gives a negative index when there is none. An existing
        // group must keep its identifier, so it is copied from the list.
        const int at = UserSignalList::indexOf(l, g.Name);
        g.ID = at >= 0 ? l.at(at).ID : l.size() + 1;
        g.Signals.last().Value = 5;
        if (op == QLatin1String("put"))
            UserSignalList::put(l, g, g.Signals.last());
        else
            UserSignalList::edit(l, oldGroup, oldName, g, g.Signals.last());
    }
    // One text comparison covers the order of groups and signals, the identifiers and which signal
    // carries the new value.
    QCOMPARE(text(l), expected);
}

FERRO_TEST_MAIN(TestWaveshowEngine)
#include "tst_waveshow_engine.moc"
