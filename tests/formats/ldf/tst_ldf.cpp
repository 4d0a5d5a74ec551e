// LDF records, parser, packing, row texts and the decoded-file writer.
#include "csvtext.h"
#include "ldfbatchdecode.h"
#include "ldfdecodedwriter.h"
#include "ldfdecoder.h"
#include "ldfrowtext.h"
#include "testenv.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <memory>

// Checks the LDF decoder and the code built on it by comparing results with values worked out by
// hand. Input reaches the decoder as a fixture path or as LDF text built in the test; the parsed
// frames are then fed raw records, whose bytes are unpacked into signal values and turned into row
// texts and CSV output. The small builders in the anonymous namespace make those records, signals
// and ranges, and table-driven slots read their rows by column name. Each test builds its own
// decoders and temporary folders, so the tests do not depend on their order. The metatype
// declarations let lists of signals and ranges serve as table columns.
Q_DECLARE_METATYPE(QList<LDFDecoder::LIN_SIGNAL>)
Q_DECLARE_METATYPE(QList<LDFDecoder::LIN_PHYSICAL_VALUE>)

namespace {

using Decoder = std::unique_ptr<LDFDecoder>;

// The macro must expand to a string literal, because it is joined with "/" at compile time before
// QStringLiteral wraps the result.
QString fixture(const QString &name)
{
    return QStringLiteral(FERRO_LDF_FIXTURES "/") + name;
}

// The decoder is held by pointer, and the caller owns it. Pointers and references taken from its
// lists stay good only while this Decoder lives, so tests keep it in a named local.
Decoder load(const QString &name)
{
    return Decoder(new LDFDecoder(fixture(name)));
}

// Returns a pointer into d.AllFrames, not a copy, so it must not outlive the decoder. A null
// result means that no frame has the name; some tests rely on that to show that a frame was not
// parsed.
const LDFDecoder::LIN_FRAME *frameNamed(const LDFDecoder &d, const QString &name)
{
    for (const auto &f : d.AllFrames)
        if (f.Name == name)
            return &f;
    return nullptr;
}

// The count is narrowed to uint8_t, so n has to stay within 0 to 255; callers here pass 2 or 8.
QString hex(const uint8_t *data, int n)
{
    return bytesToHexString(data, uint8_t(n));
}

// QByteArray::fromHex skips characters that are not hex digits, so "01 02" and "0102" give the
// same two bytes.
QByteArray bytes(const QString &hexText)
{
    return QByteArray::fromHex(hexText.toLatin1());
}

// Builds a record from hex text; "0102" gives DataLen 2 and the data 01 02 followed by six zero
// bytes. Fields not set here are zero. The PID is stored as given, with or without its upper two
// bits.
LIN_EX_MSG record(uint8_t pid, const QString &data, uint32_t stamp = 0)
{
    LIN_EX_MSG m;
    // Clears the whole record first, so that data bytes past the given ones are zero and do not
    // hold stack contents that would make the expected texts vary.
    std::memset(&m, 0, sizeof m);
    const QByteArray b = bytes(data);
    m.PID = pid;
    m.MsgType = 2;
    m.DataLen = uint8_t(b.size());
    // DataLen above keeps the full size of the text, while the copy stops at the eight bytes that
    // Data holds. Text of nine bytes therefore gives DataLen 9 with eight bytes stored.
    std::memcpy(m.Data, b.constData(), size_t(qMin(8, b.size())));
    m.Timestamp = stamp;
    return m;
}

// Size and offset are in bits, the offset counting from bit 0 of the first data byte. The signal
// has no name, encoding or ranges until the test adds them.
LDFDecoder::LIN_SIGNAL signal(uint32_t size, int offset, uint64_t value = 0)
{
    LDFDecoder::LIN_SIGNAL s;
    s.Size = size;
    s.Offset = offset;
    s.Value = value;
    return s;
}

// Min and Max bound the raw value, not the physical one; physical is raw x scale + offset. For
// example range(0, 254, 0.5, -40) maps raw 100 to 10.
LDFDecoder::LIN_PHYSICAL_VALUE range(uint32_t min, uint32_t max, double scale, double offset, const QString &unit = {})
{
    LDFDecoder::LIN_PHYSICAL_VALUE r;
    r.Min = min;
    r.Max = max;
    r.Scale = scale;
    r.Offset = offset;
    r.Unit = unit;
    return r;
}

QString minimal(const QString &body)
{
    return QStringLiteral("LIN_description_file;LIN_protocol_version=\"2.1\";LIN_speed=19.2kbps;\n") + body;
}

} // namespace

// Qt Test finds the private slots through the meta-object. A slot whose name ends in _data fills a
// table, and the slot of the same name without the ending then runs once per row, so the two names
// must stay in step.
class TestLdf : public QObject
{
    Q_OBJECT

private slots:
    // ------------------------------------------------------- fixtures
    void fixtureHeads_data();
    void fixtureHeads();
    void fixtureFrames_data();
    void fixtureFrames();
    void fixtureSignals_data();
    void fixtureSignals();
    void fixtureValues_data();
    void fixtureValues();
    void nodeAttributes();
    void scheduleTables();
    void encodingsAppliedInOrder();
    void demoFile();

    // -------------------------------------------------------- parser
    void textInputAndComments();
    void lineEndsOfEveryKind_data();
    void lineEndsOfEveryKind();
    void versionsAndSpeeds_data();
    void versionsAndSpeeds();
    void frameWithoutLength();
    void unknownAndDuplicateSignals();
    void missingSectionsAndInvalidInput();
    void malformedItemsNameTheLine_data();
    void malformedItemsNameTheLine();
    void truncatedFilesNeverCrash();
    void enormousFileRefused();
    void sectionsOnlyAtTopLevel();

    // ------------------------------------------------------- packing
    void packing_data();
    void packing();
    void rawToPhysical_data();
    void rawToPhysical();
    void physicalToRaw_data();
    void physicalToRaw();
    void changeRecords();

    // ------------------------------------------------------ row texts
    void hexString();
    void frameRow();
    void signalRows();
    void diagnosticRows_data();
    void diagnosticRows();

    // --------------------------------------------- writer and batch
    void writerMatchesRowTexts();
    void writerQuotesCells();
    void batchOutputNames_data();
    void batchOutputNames();
    void batchDataFilesAndFile();
};

// ---------------------------------------------------------------- fixtures

void TestLdf::fixtureHeads_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("baudrate");
    QTest::addColumn<QString>("master");
    QTest::addColumn<double>("timeBase");
    QTest::addColumn<double>("jitter");
    QTest::addColumn<QStringList>("slaves");
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("diagnosticFrames");
    QTest::newRow("1.3") << "lin13.ldf" << 130 << 130 << 9600 << "SeatECU" << 10.0 << 0.5 << QStringList{"SeatMotor"} << 2 << 0;
    QTest::newRow("2.0") << "lin20.ldf" << 200 << 200 << 19200 << "Body" << 5.0 << 0.1 << QStringList{"Mirror", "Lamp"} << 3 << 2;
    QTest::newRow("2.1") << "lin21.ldf" << 210 << 210 << 10417 << "DoorMaster" << 5.0 << 0.1 << QStringList{"WindowLift"} << 2 << 2;
    QTest::newRow("2.2A") << "lin22.ldf" << 220 << 220 << 19200 << "CEM" << 5.0 << 0.1 << QStringList{"LSM", "RSM"} << 4 << 2;
    // The protocol version reads as 200 while the language version stays 0, so the two getters are
    // checked apart.
    QTest::newRow("J2602") << "j2602.ldf" << 200 << 0 << 10417 << "HVAC" << 5.0 << 0.5 << QStringList{"Blower"} << 2 << 0;
}

void TestLdf::fixtureHeads()
{
    QFETCH(QString, file);
    const Decoder d = load(file);
    QVERIFY(d->valid);
    QCOMPARE(d->LdfFilePath, fixture(file));
    QTEST(d->ProtocolVersion, "version");
    QTEST(d->getLanguageVersion(), "language");
    QTEST(d->getBaudrate(), "baudrate");
    QTEST(d->Nodes.MasterName, "master");
    QFETCH(double, timeBase);
    QFETCH(double, jitter);
    // The parsed times are compared at float precision. 0.1 has no exact binary form and its float
    // differs from its double, so the expected value takes the same trip through float before the
    // compare.
    QCOMPARE(double(d->Nodes.TimeBase), double(float(timeBase)));
    QCOMPARE(double(d->Nodes.Jitter), double(float(jitter)));
    QTEST(d->Nodes.Slaves, "slaves");
    QTEST(d->UnconditionalFrames.size(), "frames");
    QTEST(d->DiagnosticFrames.size(), "diagnosticFrames");
    // AllFrames has to hold the two lists together and nothing more; event-triggered and sporadic
    // frames do not appear in it.
    QCOMPARE(d->AllFrames.size(), d->UnconditionalFrames.size() + d->DiagnosticFrames.size());
}

// The data column always shows all eight bytes, also for shorter frames, so it proves that bytes
// past the length are zero as well.
void TestLdf::fixtureFrames_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("publisher");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("data");
    QTest::addColumn<int>("repeat"); // byte 19
    // Initial data packed by hand from the signals' initial values.
    QTest::newRow("1.3 SeatCmd") << "lin13.ldf" << "SeatCmd" << 0x05 << "SeatECU" << 2 << "00 64 00 00 00 00 00 00" << 1;
    // MotorPos has 12 bits from bit 0 and starts at 2047 = 0x7FF: the low byte FF comes first,
    // then 07. MotorFault at bit 12 is 0 and adds nothing.
    QTest::newRow("1.3 SeatStatus") << "lin13.ldf" << "SeatStatus" << 0x22 << "SeatMotor" << 4 << "FF 07 00 00 00 00 00 00" << 1;
    QTest::newRow("2.0 BodyCmd") << "lin20.ldf" << "BodyCmd" << 0x30 << "Body" << 2 << "00 32 00 00 00 00 00 00" << 1;
    QTest::newRow("2.0 MirrorSt") << "lin20.ldf" << "MirrorSt" << 0x31 << "Mirror" << 2 << "FF 00 00 00 00 00 00 00" << 1;
    // LampCode is 0x1234 over 16 bits, and the low byte goes first, giving 34 12.
    QTest::newRow("2.0 LampSt") << "lin20.ldf" << "LampSt" << 0x32 << "Lamp" << 3 << "34 12 00 00 00 00 00 00" << 1;
    // Diagnostic frames have no publisher and expect 0 in the repeat column, where the other
    // frames expect 1.
    QTest::newRow("2.0 MasterReq") << "lin20.ldf" << "MasterReq" << 0x3C << "" << 8 << "00 00 00 00 00 00 00 00" << 0;
    QTest::newRow("2.1 LiftCtrl") << "lin21.ldf" << "LiftCtrl" << 0x08 << "DoorMaster" << 2 << "00 00 00 00 00 00 00 00" << 1;
    // The array value 0x030201 fills bytes 0 to 2 as 01 02 03. LiftOverheat is 1 at bit 41, which
    // is bit 1 of byte 5, hence 02 there.
    QTest::newRow("2.1 LiftInfo") << "lin21.ldf" << "LiftInfo" << 0x09 << "WindowLift" << 6 << "01 02 03 00 00 02 00 00" << 1;
    QTest::newRow("2.1 SlaveResp") << "lin21.ldf" << "SlaveResp" << 0x3D << "" << 8 << "00 00 00 00 00 00 00 00" << 0;
    QTest::newRow("2.2A CEM_Frm1") << "lin22.ldf" << "CEM_Frm1" << 0x01 << "CEM" << 1 << "00 00 00 00 00 00 00 00" << 1;
    QTest::newRow("2.2A Sensor_delay_info") << "lin22.ldf" << "Sensor_delay_info" << 0x03 << "LSM" << 3 << "00 00 00 00 00 00 00 00" << 1;
    // DelayTime is 5 in four bits from bit 4, so it fills the upper half of the byte: 0x50.
    QTest::newRow("2.2A RSM_Frm1") << "lin22.ldf" << "RSM_Frm1" << 0x04 << "RSM" << 1 << "50 00 00 00 00 00 00 00" << 1;
    QTest::newRow("J2602 Blower_Status") << "j2602.ldf" << "Blower_Status" << 0x11 << "Blower" << 3 << "00 00 00 00 00 00 00 00" << 1;
}

void TestLdf::fixtureFrames()
{
    QFETCH(QString, file);
    QFETCH(QString, name);
    const Decoder d = load(file);
    const LDFDecoder::LIN_FRAME *f = frameNamed(*d, name);
    QVERIFY(f);
    // QTEST reads the column as the type of its first argument, so the narrow fields are cast to
    // int to match the int columns.
    QTEST(int(f->ID), "id");
    QTEST(f->Publisher, "publisher");
    QTEST(int(f->Length), "length");
    QCOMPARE(int(f->Msg.DataLen), int(f->Length));
    // The parser stores the plain identifier in the message, without parity bits.
    QCOMPARE(int(f->Msg.PID), int(f->ID));
    QCOMPARE(int(f->Msg.MsgType), 0);
    QCOMPARE(int(f->Msg.TimestampHigh), 13);
    QTEST(int(f->Msg.ChannelKind), "repeat");
    QTEST(hex(f->Msg.Data, 8), "data");
    // Compares addresses: the lookup by identifier must give the very element of AllFrames that
    // was found by name, not a copy.
    QCOMPARE(d->frameById(f->ID), f);
}

void TestLdf::fixtureSignals_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("offset");
    QTest::addColumn<qulonglong>("value");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<int>("isArray");
    // Ranges worked out by hand from the encodings (min = Min x Scale +
    // Offset of the first range, widened by later ranges).
    QTest::newRow("1.3 MotorCmd") << "lin13.ldf" << "SeatCmd" << "MotorCmd" << 3 << 0 << 0ull << 0.0 << 7.0 << "CmdCoding" << 0;
    QTest::newRow("1.3 MotorSpeed") << "lin13.ldf" << "SeatCmd" << "MotorSpeed" << 8 << 8 << 100ull << 0.0 << 100.0 << "SpeedCoding" << 0;
    // Raw 0 gives -200 and raw 4095 gives 4095 x 0.25 - 200 = 823.75, the span of the whole 12-bit
    // signal.
    QTest::newRow("1.3 MotorPos") << "lin13.ldf" << "SeatStatus" << "MotorPos" << 12 << 0 << 2047ull << -200.0 << 823.75 << "PosCoding" << 0;
    QTest::newRow("1.3 MotorFault") << "lin13.ldf" << "SeatStatus" << "MotorFault" << 1 << 12 << 0ull << 0.0 << 1.0 << "" << 0;
    QTest::newRow("2.0 LampLevel") << "lin20.ldf" << "BodyCmd" << "LampLevel" << 7 << 8 << 50ull << 0.0 << 127.0 << "" << 0;
    QTest::newRow("2.0 MirrorTemp") << "lin20.ldf" << "MirrorSt" << "MirrorTemp" << 8 << 0 << 255ull << -40.0 << 85.0 << "TempCoding" << 0;
    QTest::newRow("2.0 LampCode bcd") << "lin20.ldf" << "LampSt" << "LampCode" << 16 << 0 << 0x1234ull << 0.0 << 65535.0 << "CodeCoding" << 0;
    QTest::newRow("2.0 MasterReqB7") << "lin20.ldf" << "MasterReq" << "MasterReqB7" << 8 << 56 << 0ull << 0.0 << 255.0 << "" << 0;
    // An encoding range of 0..0 stands for the full width of the signal, so eight bits give a
    // maximum of 255.
    QTest::newRow("2.1 LiftTarget 0..0") << "lin21.ldf" << "LiftCtrl" << "LiftTarget" << 8 << 8 << 0ull << 0.0 << 255.0 << "TargetCoding" << 0;
    // A signal without an encoding takes its span from its width: 24 bits give 2^24 - 1 =
    // 16777215.
    QTest::newRow("2.1 LiftSerial array") << "lin21.ldf" << "LiftInfo" << "LiftSerial" << 24 << 0 << 0x030201ull << 0.0 << 16777215.0 << "" << 1;
    QTest::newRow("2.1 LiftPos two ranges") << "lin21.ldf" << "LiftInfo" << "LiftPos" << 10 << 24 << 0ull << 0.0 << 1023.0 << "PosCoding" << 0;
    QTest::newRow("2.1 LiftOverheat") << "lin21.ldf" << "LiftInfo" << "LiftOverheat" << 1 << 41 << 1ull << 0.0 << 1.0 << "" << 0;
    QTest::newRow("2.2A LampDimming") << "lin22.ldf" << "CEM_Frm1" << "LampDimming" << 8 << 0 << 0ull << 101.0 << 354.0 << "LightEncoding" << 0;
    QTest::newRow("2.2A SensorAge 0..0") << "lin22.ldf" << "Sensor_delay_info" << "SensorAge" << 16 << 0 << 0ull << 0.0 << 65535.0 << "AgeEncoding" << 0;
    // Two encodings name this signal. The limits come from the second one, raw 1..8 at scale 2,
    // which gives 2..16; encodingsAppliedInOrder checks how the raw range arises.
    QTest::newRow("2.2A DelayTime twice") << "lin22.ldf" << "RSM_Frm1" << "DelayTime" << 4 << 4 << 5ull << 2.0 << 16.0 << "Delay2Encoding" << 0;
    QTest::newRow("J2602 BlowerRpm") << "j2602.ldf" << "Blower_Status" << "BlowerRpm" << 16 << 8 << 0ull << 0.0 << 16383.75 << "RpmCoding" << 0;
}

void TestLdf::fixtureSignals()
{
    QFETCH(QString, file);
    QFETCH(QString, frame);
    QFETCH(QString, name);
    const Decoder d = load(file);
    const LDFDecoder::LIN_FRAME *f = frameNamed(*d, frame);
    QVERIFY(f);
    // Stays null when the frame has no such signal; the check after the loop then ends the row
    // before the pointer is used.
    const LDFDecoder::LIN_SIGNAL *s = nullptr;
    for (const auto &x : f->Signals)
        if (x.Name == name)
            s = &x;
    QVERIFY(s);
    QTEST(int(s->Size), "size");
    QTEST(int(s->Offset), "offset");
    // The cast matters where uint64_t is unsigned long: the column holds unsigned long long, a
    // different type to QTEST even at the same size.
    QTEST(qulonglong(s->Value), "value");
    QTEST(s->MinValue, "min");
    QTEST(s->MaxValue, "max");
    QTEST(s->EncodingName, "encoding");
    QTEST(int(s->IsArray), "isArray");
    QCOMPARE(int(s->IsDiagnostic), name.startsWith(QLatin1String("MasterReq")) ? 1 : 0);
}

void TestLdf::fixtureValues_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("pid");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QStringList>("values"); // "name=value|unit" per signal row
    // Values worked out by hand: raw from the bits, then logical text, or
    // raw x scale + offset of the first range holding it, or the raw value.
    QTest::newRow("2.2A logical off") << "lin22.ldf" << 0x02 << "0001"
                                      << QStringList{"LightLevel=0 - Off| ", "LSMError=1 - error| "};
    // 0x78 is 120, and 120 + 100 gives 220 lux. The second byte is zero, so LSMError reads 0.
    QTest::newRow("2.2A physical lux") << "lin22.ldf" << 0x02 << "7800"
                                       << QStringList{"LightLevel=220|lux", "LSMError=0 - OK| "};
    QTest::newRow("2.2A logical 255") << "lin22.ldf" << 0x02 << "FF00"
                                      << QStringList{"LightLevel=255 - error| ", "LSMError=0 - OK| "};
    // In 0x31 bit 0 is 1, which sets RSMError, and the upper four bits are 3; 3 x 2 gives 6 s.
    QTest::newRow("2.2A 4-bit range") << "lin22.ldf" << 0x04 << "31"
                                      << QStringList{"RSMError=1 - error| ", "DelayTime=6|s"};
    // The upper four bits are 15, beyond the raw range 1..8, so the raw number is shown and the
    // unit is blank.
    QTest::newRow("2.2A outside range") << "lin22.ldf" << 0x04 << "F0"
                                        << QStringList{"RSMError=0 - OK| ", "DelayTime=15| "};
    // The bytes 10 2F read as 0x2F10, whose low 12 bits are 0xF10 = 3856; 3856 x 0.25 - 200 = 764
    // mm.
    QTest::newRow("1.3 position") << "lin13.ldf" << 0x22 << "102F" << QStringList{"MotorPos=764|mm", "MotorFault=0| "};
    QTest::newRow("2.1 array and ranges") << "lin21.ldf" << 0x09 << "010203E80302"
                                          << QStringList{"LiftSerial=0x01 0x02 0x03| ", "LiftPos=100|%",
                                                         "LiftErr=0| ", "LiftOverheat=1| "};
    // The bytes F1 03 from bit 24 give 0x3F1 = 1009, which falls in the second range and so takes
    // the unit of that range. The row before has E8 03 = 1000, which the first range turns into
    // 100 %.
    QTest::newRow("2.1 second range") << "lin21.ldf" << 0x09 << "000000F10300"
                                      << QStringList{"LiftSerial=0x00 0x00 0x00| ", "LiftPos=1009|code",
                                                     "LiftErr=0| ", "LiftOverheat=0| "};
    QTest::newRow("2.0 temperature") << "lin20.ldf" << 0x31 << "6480" << QStringList{"MirrorTemp=10|degC", "MirrorErr=1| "};
    QTest::newRow("2.0 invalid") << "lin20.ldf" << 0x31 << "FF00" << QStringList{"MirrorTemp=255 - Invalid| ", "MirrorErr=0| "};
    // The bytes 10 27 from bit 8 give 0x2710 = 10000, and 10000 x 0.25 = 2500 rpm.
    QTest::newRow("J2602 rpm") << "j2602.ldf" << 0x11 << "011027" << QStringList{"BlowerResp=1| ", "BlowerRpm=2500|rpm"};
}

// Runs a record through decodeFrameSignals and joins the name, value and unit cells (4, 5 and 6)
// of each row, so that a whole frame compares as one list. The pid in a table row must exist in
// its file, because the lookup result is dereferenced unchecked.
void TestLdf::fixtureValues()
{
    QFETCH(QString, file);
    QFETCH(int, pid);
    QFETCH(QString, data);
    QFETCH(QStringList, values);
    const Decoder d = load(file);
    LDF_VIEW_FRAME v;
    v.Msg = record(uint8_t(pid), data);
    v.Frame = *d->frameById(uint8_t(pid));
    QStringList got;
    for (const QStringList &row : decodeFrameSignals(v))
        got << row.at(4) + "=" + row.at(5) + "|" + row.at(6);
    QCOMPARE(got, values);

    // Unpacking, packing and unpacking again keeps every value (bits that
    // no signal covers become 0).
    LDFDecoder::LIN_FRAME f = v.Frame;
    // The parsed frame still holds its initial data, so the bytes of the record have to be copied
    // in before unpacking; otherwise the round trip would test the initial values.
    std::memcpy(f.Msg.Data, v.Msg.Data, 8);
    LDFDecoder::decodeFrameData(f);
    LDFDecoder::LIN_FRAME g = f;
    // Packing works from the signal values, so g then holds bytes rebuilt from f's signals, and
    // unpacking them has to give the same values.
    LDFDecoder::encodeFrameData(g);
    LDFDecoder::decodeFrameData(g);
    for (int i = 0; i < f.Signals.size(); ++i)
        QCOMPARE(g.Signals.at(i).Value, f.Signals.at(i).Value);
}

// Checks the node attribute blocks across protocol versions, because the attributes present differ
// from file to file. Attributes that a node does not give are expected as 0 or empty, not as
// leftover values.
void TestLdf::nodeAttributes()
{
    const Decoder d20 = load("lin20.ldf");
    QCOMPARE(d20->NodeAttributes.size(), 2);
    const LDFDecoder::NODE_ATTR &mirror = d20->NodeAttributes.at(0);
    QCOMPARE(mirror.Name, QString("Mirror"));
    QCOMPARE(int(mirror.LINProtocol), 200);
    QCOMPARE(int(mirror.ConfiguredNAD), 0x10);
    QCOMPARE(int(mirror.InitialNAD), 0);
    QCOMPARE(mirror.SupplierID, 0x1Eu);
    QCOMPARE(mirror.FunctionID, 0x4u);
    QCOMPARE(mirror.Variant, 0u);
    QCOMPARE(mirror.ResponseError, QString("MirrorErr"));
    QCOMPARE(mirror.P2Min, 100.0f);
    // The frame names keep the order of the file. The outer parentheses are needed because the
    // preprocessor would otherwise split the braced list at its comma into two macro arguments.
    QCOMPARE(mirror.ConfigurableFrames, (QStringList{"MirrorSt", "BodyCmd"}));

    const Decoder d21 = load("lin21.ldf");
    // value(0) returns a copy, or a default-constructed record when the list is empty, so an empty
    // list fails in the compares below instead of tripping the bounds check of at(0). The const
    // reference keeps the copy alive.
    const LDFDecoder::NODE_ATTR &lift = d21->NodeAttributes.value(0);
    QCOMPARE(int(lift.LINProtocol), 210);
    QCOMPARE(int(lift.InitialNAD), 0x21);
    QCOMPARE(lift.Variant, 2u);
    QCOMPARE(lift.FaultStateSignals, (QStringList{"LiftOverheat", "LiftErr"}));
    QCOMPARE(lift.NAsTimeout, 1000.0f);
    QCOMPARE(lift.NCrTimeout, 1000.0f);
    QCOMPARE(lift.ConfigurableFrames, (QStringList{"LiftCtrl", "LiftInfo"}));

    const Decoder d22 = load("lin22.ldf");
    QCOMPARE(int(d22->NodeAttributes.at(0).LINProtocol), 220);
    QCOMPARE(d22->NodeAttributes.at(0).ConfigurableFrames,
             (QStringList{"Node_Status_Event", "CEM_Frm1", "LSM_Frm1", "Sensor_delay_info"}));
    QCOMPARE(d22->NodeAttributes.at(0).STMin, 50.0f);
    QCOMPARE(d22->NodeAttributes.at(1).Variant, 0u);

    // An attribute after the configurable frames is read as an attribute,
    // not as a frame name.
    const Decoder j = load("j2602.ldf");
    QCOMPARE(int(j->NodeAttributes.at(0).LINProtocol), 200);
    QCOMPARE(j->NodeAttributes.at(0).ConfigurableFrames, (QStringList{"HVAC_Cmd", "Blower_Status"}));

    // Without configurable frames the list is empty.
    const LDFDecoder noFrames(minimal("Node_attributes{N1{LIN_protocol=\"2.1\";configured_NAD=0x05;}}"));
    QCOMPARE(noFrames.NodeAttributes.size(), 1);
    QCOMPARE(int(noFrames.NodeAttributes.at(0).ConfiguredNAD), 5);
    QVERIFY(noFrames.NodeAttributes.at(0).ConfigurableFrames.isEmpty());
}

// Checks that each slot splits into a name, its parameters and a delay in milliseconds, and that
// tables and slots keep their order, since the test reaches them by index.
void TestLdf::scheduleTables()
{
    const Decoder d = load("lin22.ldf");
    QCOMPARE(d->ScheduleTables.size(), 5);
    const LDFDecoder::LIN_SCH &config = d->ScheduleTables.at(0);
    QCOMPARE(config.Name, QString("Configuration_Schedule"));
    QCOMPARE(config.Entries.size(), 5);
    QCOMPARE(config.Entries.at(0).Name, QString("AssignNAD"));
    QCOMPARE(config.Entries.at(0).Params, QStringList{"LSM"});
    QCOMPARE(config.Entries.at(0).Delay, 15.0f);
    // Parameters are kept as text, so a number stands as the string "0" and is not converted.
    QCOMPARE(config.Entries.at(1).Params, (QStringList{"LSM", "0"}));
    QCOMPARE(config.Entries.at(3).Name, QString("FreeFormat"));
    QCOMPARE(config.Entries.at(3).Params, (QStringList{"1", "2", "3", "4", "5", "6", "7", "8"}));
    QCOMPARE(config.Entries.at(4).Params.size(), 6);
    // A frame whose name holds the word "delay" keeps its name and delay.
    const LDFDecoder::LIN_SCH &normal = d->ScheduleTables.at(1);
    QCOMPARE(normal.Entries.at(2).Name, QString("Sensor_delay_info"));
    // The word "delay" inside the name must not be taken for the keyword that starts the slot
    // time, which is 20 ms here.
    QCOMPARE(normal.Entries.at(2).Delay, 20.0f);
    QVERIFY(normal.Entries.at(2).Params.isEmpty());

    // A fractional slot time keeps its fraction.
    const Decoder d21 = load("lin21.ldf");
    QCOMPARE(d21->ScheduleTables.at(0).Entries.at(0).Delay, 12.5f);
    QCOMPARE(d21->ScheduleTables.at(1).Entries.at(0).Params.size(), 8);

    // Event-triggered slots stand as slots; the frames are not parsed.
    const Decoder d20 = load("lin20.ldf");
    QCOMPARE(d20->ScheduleTables.at(0).Entries.at(3).Name, QString("EvtAll"));
    QCOMPARE(d20->ScheduleTables.at(1).Entries.at(0).Params, (QStringList{"Mirror", "MirrorSt"}));
    // The event-triggered and sporadic names must not turn up in AllFrames, so the lookup gives
    // null.
    QVERIFY(!frameNamed(*d20, "EvtAll"));
    QVERIFY(!frameNamed(*d20, "SpoLamp"));

    // A table without slots is still listed.
    const LDFDecoder empty(minimal("Schedule_tables{Empty{}Tab2{F1 delay 10 ms;}}"));
    QCOMPARE(empty.ScheduleTables.size(), 2);
    QVERIFY(empty.ScheduleTables.at(0).Entries.isEmpty());
    QCOMPARE(empty.ScheduleTables.at(1).Entries.at(0).Name, QString("F1"));
    QCOMPARE(empty.ScheduleTables.at(1).Entries.at(0).Delay, 10.0f);
}

// Checks how several encodings act on one signal. They are applied in file order, each works with
// the limits left by the one before, and the last one replaces the stored ranges and logical
// values.
void TestLdf::encodingsAppliedInOrder()
{
    const Decoder d = load("lin22.ldf");
    const LDFDecoder::LIN_FRAME *rsm = frameNamed(*d, "RSM_Frm1");
    const LDFDecoder::LIN_SIGNAL &delay = rsm->Signals.at(1);
    // The second representation widens its 0..0 range from what the first
    // left (1..8.5 cut to 1..8) and replaces the encoding.
    QCOMPARE(delay.PhysicalValues.size(), 1);
    QCOMPARE(delay.PhysicalValues.at(0).Min, 1u);
    QCOMPARE(delay.PhysicalValues.at(0).Max, 8u);
    // With the raw limits 1..8 and scale 2, the physical limits come to 2 and 16, the figures that
    // fixtureSignals expects for DelayTime.
    QCOMPARE(delay.PhysicalValues.at(0).Scale, 2.0);
    QVERIFY(delay.LogicalValues.isEmpty());

    const LDFDecoder::LIN_SIGNAL &light = frameNamed(*d, "LSM_Frm1")->Signals.at(0);
    QCOMPARE(light.LogicalValues.size(), 2);
    QCOMPARE(light.LogicalValues.at(1).Value, 255ull);
    QCOMPARE(light.LogicalValues.at(1).Text, QString("error"));
    QCOMPARE(light.PhysicalValues.at(0).Unit, QString("lux"));

    // A 0..0 range of a 4-bit signal becomes 0..15.
    const LDFDecoder four(minimal("Signals{S:4,0,M,S1;}Frames{F:0x01,M,1{S,0;}}"
                                  "Signal_encoding_types{E{physical_value,0,0,1,0,\"u\";}}"
                                  "Signal_representation{E:S;}"));
    // The reference points into the frames of the decoder named above; that decoder must stay a
    // named object, since a temporary would be gone by the next line.
    const auto &r = four.AllFrames.at(0).Signals.at(0).PhysicalValues.at(0);
    QCOMPARE(r.Min, 0u);
    QCOMPARE(r.Max, 15u);
    QCOMPARE(four.AllFrames.at(0).Signals.at(0).MaxValue, 15.0);
}

// Loads the shipped example and accepts no problems at all; on failure the error text is printed.
// writerMatchesRowTexts uses the same file, so a change to the example can show up in both tests.
void TestLdf::demoFile()
{
    const LDFDecoder d(QStringLiteral(FERRO_EXAMPLES "/demo.ldf"));
    QVERIFY(d.valid);
    QVERIFY2(d.Problems.isEmpty(), qPrintable(d.errorText()));
    QCOMPARE(d.getBaudrate(), 19200);
    QCOMPARE(d.UnconditionalFrames.size(), 3);
    QCOMPARE(d.ScheduleTables.size(), 2);
    QCOMPARE(hex(frameNamed(d, "BCM_Command")->Msg.Data, 8), QString("20 50 00 00 00 00 00 00"));
}

// ------------------------------------------------------------------ parser

void TestLdf::textInputAndComments()
{
    const QString text = QStringLiteral(
        "LIN_description_file;\n"
        "LIN_protocol_version = \"2.1\";\n"
        "LIN_speed = 19.2 kbps; // the bus speed\n"
        "/* a block comment\n   over two lines */\n"
        "Channel_name = \"a // b\";\n"
        "Nodes { Master: M, 5 ms, 0.1 ms; Slaves: S1; }\n");
    const LDFDecoder d(text);
    QVERIFY(d.valid);
    // With text input there is no file, so the path stays empty.
    QVERIFY(d.LdfFilePath.isEmpty());
    // The quoted "a // b" keeps both its spaces and its slashes: a comment mark inside quotes does
    // not start a comment.
    QVERIFY(d.LdfFileStr.contains("LIN_speed=19.2kbps;Channel_name=\"a // b\";"));
    QVERIFY(!d.LdfFileStr.contains("comment"));
    // A section is kept with its outer braces but without its name, and getAttribute returns this
    // same text; for an absent section it returns an empty string.
    QCOMPARE(d.NodeStr, QString("{Master:M,5ms,0.1ms;Slaves:S1;}"));
    QCOMPARE(d.getAttribute("Nodes"), d.NodeStr);
    QCOMPARE(d.getAttribute("Frames"), QString());
}

void TestLdf::lineEndsOfEveryKind_data()
{
    QTest::addColumn<QStringList>("ends");
    QTest::newRow("LF") << QStringList{"\n"};
    QTest::newRow("CR LF") << QStringList{"\r\n"};
    QTest::newRow("lone CR") << QStringList{"\r"};
    QTest::newRow("mixed") << QStringList{"\r", "\n", "\r\n"};
}

void TestLdf::lineEndsOfEveryKind()
{
    // A line comment ends with its line, whatever ends the line, and a
    // problem names the line an editor shows; from text and from a file.
    QFETCH(QStringList, ends);
    const QStringList lines = {QStringLiteral("LIN_description_file;"),
                               QStringLiteral("LIN_protocol_version = \"2.1\"; // the version"),
                               QStringLiteral("LIN_speed = 19.2 kbps; // the bus speed"),
                               QStringLiteral("/* a block comment"),
                               QStringLiteral("   over two lines */"),
                               QStringLiteral("Nodes { Master: M, 5 ms, 0.1 ms; Slaves: S1; }"),
                               QStringLiteral("Signals {"),
                               QStringLiteral("S1 8,0,M,S; }"),
                               QString()};
    QString text;
    for (int i = 0; i < lines.size(); ++i)
        text += lines.at(i) + (i + 1 < lines.size() ? ends.at(i % ends.size()) : QString());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ends.ldf"));
    QFile file(path);
    // Opened without the Text flag, so that Qt does not turn LF into CR LF on Windows and the file
    // holds exactly the ends under test.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    // Closing writes out the buffer before the decoder opens the same path.
    file.close();
    for (const QString &input : {text, path}) {
        const LDFDecoder d(input);
        QVERIFY(d.valid);
        // If a line comment ran on past its lone CR, the speed line and what follows would be
        // swallowed, and this value would be missing.
        QCOMPARE(d.getBaudrate(), 19200);
        QCOMPARE(d.ProtocolVersion, 210);
        QCOMPARE(d.NodeStr, QString("{Master:M,5ms,0.1ms;Slaves:S1;}"));
        QVERIFY(!d.LdfFileStr.contains(QLatin1String("bus")) && !d.LdfFileStr.contains(QLatin1String("block")));
        const QString problems = d.Problems.join(QLatin1Char('\n'));
        QVERIFY2(problems.contains(QLatin1String(":8:")), qPrintable(problems));
    }
}

// Version strings without a plain number, such as the J2602 and ISO ones, are expected as 200; a
// number is taken times 100, so "1.3" gives 130. Speeds in kbps become baud. Text that fits
// neither form gives 0 and 0.
void TestLdf::versionsAndSpeeds_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("speed");
    QTest::addColumn<int>("expectedVersion");
    QTest::addColumn<int>("expectedBaud");
    QTest::newRow("J2602") << "\"J2602_1_1.0\"" << "10.417 kbps" << 200 << 10417;
    QTest::newRow("ISO") << "\"ISO17987:2015\"" << "19.2kbps" << 200 << 19200;
    QTest::newRow("2.0") << "\"2.0\"" << "9.6 kbps" << 200 << 9600;
    QTest::newRow("1.3") << "\"1.3\"" << "2.4 kbps" << 130 << 2400;
    QTest::newRow("2.1") << "\"2.1\"" << "20 kbps" << 210 << 20000;
    QTest::newRow("2.2") << "\"2.2\"" << "19.2 kbps" << 220 << 19200;
    QTest::newRow("junk") << "\"x\"" << "fast" << 0 << 0;
}

void TestLdf::versionsAndSpeeds()
{
    QFETCH(QString, version);
    QFETCH(QString, speed);
    // Builds the header itself, because minimal() already fixes a version and a speed. Giving both
    // values to one arg() call replaces both markers in a single pass.
    const LDFDecoder d(QStringLiteral("LIN_description_file;LIN_protocol_version=%1;LIN_speed=%2;").arg(version, speed));
    QTEST(d.ProtocolVersion, "expectedVersion");
    QTEST(d.getBaudrate(), "expectedBaud");
}

void TestLdf::frameWithoutLength()
{
    // LIN 2.x: 8 bytes. LIN 1.3: the length follows from the identifier.
    const LDFDecoder v21(minimal("Frames{F1:0x10,M{}F2:0x30,M{}}"));
    QCOMPARE(int(v21.AllFrames.at(0).Length), 8);
    QCOMPARE(int(v21.AllFrames.at(1).Length), 8);
    // In LIN 1.3 bits 4 and 5 of the identifier choose the length: 0x10 falls in 0x00..0x1F and
    // gives 2 bytes, 0x25 in 0x20..0x2F gives 4, and 0x33 in 0x30..0x3F gives 8.
    const LDFDecoder v13(QStringLiteral("LIN_description_file;LIN_protocol_version=\"1.3\";"
                                        "Frames{F1:0x10,M{}F2:0x25,M{}F3:0x33,M{}}"));
    QCOMPARE(int(v13.AllFrames.at(0).Length), 2);
    QCOMPARE(int(v13.AllFrames.at(1).Length), 4);
    QCOMPARE(int(v13.AllFrames.at(2).Length), 8);
}

void TestLdf::unknownAndDuplicateSignals()
{
    const LDFDecoder d(minimal("Signals{A:8,1,M,S;A:4,2,M,S;}\nFrames{F:0x01,M,2{A,0;Ghost,8;}}"));
    const LDFDecoder::LIN_FRAME &f = d.AllFrames.at(0);
    QCOMPARE(f.Signals.size(), 2);
    QCOMPARE(int(f.Signals.at(0).Size), 8); // the first of two signals of one name
    // The unknown signal keeps its place in the frame as a nameless entry of width 0, so it packs
    // no bits; its offset from the file is retained.
    QCOMPARE(f.Signals.at(1).Name, QString());
    QCOMPARE(int(f.Signals.at(1).Size), 0);
    QCOMPARE(f.Signals.at(1).Offset, 8);
    // The first A has 8 bits and the initial value 1, so the first byte is 01; the second A would
    // have given 02.
    QCOMPARE(hex(f.Msg.Data, 2), QString("01 00"));
    // One problem, for Ghost; the repeated signal name is not reported.
    QCOMPARE(d.Problems.size(), 1);
    QVERIFY2(d.Problems.at(0).startsWith("<text>:3:") && d.Problems.at(0).contains("Ghost"),
             qPrintable(d.Problems.at(0)));

    // The fixture's reference to an unknown signal names its line.
    const Decoder d22 = load("lin22.ldf");
    QVERIFY(d22->valid);
    // Compares the whole list, so a further problem in this fixture would fail the test. The line
    // number is tied to the fixture: a line added above that place changes it.
    QCOMPARE(d22->Problems, QStringList{fixture("lin22.ldf") + ":139: Signal_representation: unknown signal \"IntError\""});
    QVERIFY(d22->errorText().contains("IntError"));
}

// The keyword LIN_description_file decides whether input is valid. With it, absent sections just
// give empty lists and zeros; without it nothing is parsed, and calls on the invalid decoder still
// return empty results.
void TestLdf::missingSectionsAndInvalidInput()
{
    const LDFDecoder bare(QStringLiteral("LIN_description_file;"));
    QVERIFY(bare.valid);
    QVERIFY(bare.AllFrames.isEmpty());
    QVERIFY(bare.ScheduleTables.isEmpty());
    QCOMPARE(bare.ProtocolVersion, 0);
    QCOMPARE(bare.getBaudrate(), 0);

    const LDFDecoder notLdf(QStringLiteral("Frames{F:1,M,1{}}"));
    QVERIFY(!notLdf.valid);
    QVERIFY(notLdf.LdfFileStr.isEmpty());
    QCOMPARE(notLdf.getBaudrate(), 0);
    QVERIFY(notLdf.getFrames({}).isEmpty());

    QTemporaryDir dir;
    const QString path = dir.filePath("other.ldf");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a LIN file");
    file.close();
    const LDFDecoder wrong(path);
    QVERIFY(!wrong.valid);
    // The path of a rejected file is not kept, yet the error text names it, so the user can still
    // see which file was refused.
    QVERIFY(wrong.LdfFilePath.isEmpty());
    QVERIFY(wrong.errorText().contains(path));

    // A folder exists but cannot be read as a file; this has to end in an invalid decoder with a
    // problem.
    const LDFDecoder folder(dir.path());
    QVERIFY(!folder.valid);
    QVERIFY(!folder.Problems.isEmpty());
}

void TestLdf::malformedItemsNameTheLine_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("needle");
    QTest::newRow("signal without colon") << "Signals{\nS1 8,0,M,S;}" << "Signals";
    QTest::newRow("array without closing brace") << "Signals{\nS1:16,{0x01,0x02,M,S;}}" << "Signals";
    QTest::newRow("array of nine bytes") << "Signals{\nS1:64,{1,2,3,4,5,6,7,8,9},M,S;}" << "more than 8";
    QTest::newRow("frame without colon") << "Frames{\nF1 0x10,M,2{}}" << "Frames";
    QTest::newRow("frame without brace content") << "Frames{\nF1:0x10}" << "Frames";
    QTest::newRow("signal item without offset") << "Signals{S:8,0,M,S;}Frames{F1:0x10,M,2{\nS;}}" << "signal, offset";
    QTest::newRow("length above 8") << "Frames{\nF1:0x10,M,12{}}" << "at most 8";
    QTest::newRow("nodes item without colon") << "Nodes{\nMaster M,5ms;}" << "Nodes";
    QTest::newRow("master with one value") << "Nodes{\nMaster:M;}" << "Nodes";
    QTest::newRow("diagnostic frame without brace") << "Diagnostic_frames{\nMasterReq:0x3c}" << "Diagnostic_frames";
    QTest::newRow("diagnostic item without separator") << "Diagnostic_frames{MasterReq:0x3c{\nB0;}}" << "Diagnostic_frames";
    QTest::newRow("unknown encoding") << "Signal_encoding_types{E{logical_value,0,\"a\";}}Signal_representation{\nX:S;}" << "unknown encoding";
    QTest::newRow("slot without ms") << "Schedule_tables{T{\nF1 delay x;}}" << "no delay";
    // The text ends inside the frame, so neither the frame nor the section gets its closing brace.
    QTest::newRow("unclosed section") << "Frames{\nF1:0x10,M,2{" << "not closed";
}

void TestLdf::malformedItemsNameTheLine()
{
    QFETCH(QString, body);
    QFETCH(QString, needle);
    const LDFDecoder d(minimal(body));
    // A malformed item leaves the decoder valid: it is reported in Problems and does not cause the
    // whole description to be refused.
    QVERIFY(d.valid);
    QVERIFY(!d.Problems.isEmpty());
    const QString all = d.Problems.join('\n');
    QVERIFY2(all.contains(needle), qPrintable(all));
    // Both lines are accepted, because a problem may be reported at the start of the section or at
    // the item itself.
    QVERIFY2(all.contains("<text>:2:") || all.contains("<text>:3:"), qPrintable(all));
}

void TestLdf::truncatedFilesNeverCrash()
{
    // Every cut of a real file parses (the sanitizers watch the reads).
    QFile file(fixture("lin22.ldf"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // LIN_description_file has 20 characters, so the first cut falls right behind it; a shorter
    // text would lack the keyword and be invalid. The cuts are then 29 characters apart, so they
    // land at varied places within names, numbers and blocks.
    for (int cut = text.indexOf("LIN_description_file") + 20; cut < text.size(); cut += 29) {
        const LDFDecoder d(text.left(cut));
        QVERIFY(d.valid);
        for (const auto &f : d.AllFrames)
            QVERIFY(f.Signals.size() <= 8);
    }
    // Mixed versions: a 1.3 header over 2.2 sections still loads.
    QString mixed = text;
    // QString::replace changes each occurrence, so a node attribute that quotes the same version
    // is changed along with the header.
    mixed.replace("\"2.2\"", "\"1.3\"");
    const LDFDecoder d(mixed);
    QVERIFY(d.valid);
    QCOMPARE(d.ProtocolVersion, 130);
    QCOMPARE(d.ScheduleTables.size(), 5);
}

void TestLdf::enormousFileRefused()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("huge.ldf");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("LIN_description_file;");
    // The file starts with a valid header and is one byte over the limit, so its size alone can
    // cause the refusal. Growing it with resize avoids writing all that data.
    QVERIFY(file.resize(LDFDecoder::kMaxFileBytes + 1)); // sparse
    file.close();
    const LDFDecoder d(path);
    QVERIFY(!d.valid);
    QVERIFY(d.errorText().contains("too large"));
}

void TestLdf::sectionsOnlyAtTopLevel()
{
    // A node attribute block named like a section, and an encoding named
    // "Frames", are not taken for the sections.
    const LDFDecoder d(minimal("Signal_encoding_types{Frames{logical_value,0,\"x\";}}"
                               "Frames{F1:0x01,M,1{}}Signals{S:8,0,M,S;}"));
    // Had the encoding named Frames been taken for the section, its logical_value entry would have
    // been parsed as frame text and F1 missed.
    QCOMPARE(d.AllFrames.size(), 1);
    QCOMPARE(d.AllFrames.at(0).Name, QString("F1"));
    // A section behind an unclosed brace is still found, with a problem.
    const LDFDecoder broken(minimal("Nodes{Master:M,5ms,1ms;\nFrames{F1:0x01,M,1{}}"));
    QCOMPARE(broken.AllFrames.size(), 1);
    QVERIFY(!broken.Problems.isEmpty());
}

// ----------------------------------------------------------------- packing

void TestLdf::packing_data()
{
    QTest::addColumn<QList<LDFDecoder::LIN_SIGNAL>>("signalList");
    QTest::addColumn<QString>("data");
    using S = QList<LDFDecoder::LIN_SIGNAL>;
    // Bits 60 to 63 are all that is left, so the low half of 0xAB, B, lands in the upper half of
    // the last byte and A is dropped.
    QTest::newRow("start bit 60 keeps 4 bits") << S{signal(8, 60, 0xAB)} << "00 00 00 00 00 00 00 B0";
    // The second signal is 0 and still clears bits 4 to 7 set by the first: packing overwrites the
    // bits of a signal and does not just add ones.
    QTest::newRow("later signal wins overlap") << S{signal(8, 0, 0xFF), signal(4, 4, 0x0)} << "0F 00 00 00 00 00 00 00";
    QTest::newRow("value masked to size") << S{signal(4, 8, 0x1F)} << "00 0F 00 00 00 00 00 00";
    QTest::newRow("64-bit signal") << S{signal(64, 0, 0x0807060504030201ull)} << "01 02 03 04 05 06 07 08";
    // A width of 80 is treated as 64, the size of the data field.
    QTest::newRow("width above 64") << S{signal(80, 0, ~0ull)} << "FF FF FF FF FF FF FF FF";
    // The start bit wraps modulo 64, so 64 lands on bit 0.
    QTest::newRow("start bit 64 wraps") << S{signal(8, 64, 0x5A)} << "5A 00 00 00 00 00 00 00";
    QTest::newRow("width 0 adds nothing") << S{signal(0, 8, 0xFF)} << "00 00 00 00 00 00 00 00";
}

void TestLdf::packing()
{
    QFETCH(QList<LDFDecoder::LIN_SIGNAL>, signalList);
    LDFDecoder::LIN_FRAME f;
    f.Length = 2; // all eight bytes are written whatever the length
    // Filled with a pattern beforehand, so a byte that packing failed to write would show up as EE
    // instead of passing for a zero.
    std::memset(f.Msg.Data, 0xEE, 8);
    f.Signals = signalList;
    LDFDecoder::encodeFrameData(f);
    QTEST(hex(f.Msg.Data, 8), "data");
    // Reading back gives every signal's value masked to its bits, unless a
    // later signal overwrote them.
    LDFDecoder::LIN_FRAME g = f;
    LDFDecoder::decodeFrameData(g);
    // An 8-bit signal starting at bit 56 still ends at bit 63; from 57 on it would lose bits and
    // could not read back whole. The mask treats 64 and up apart because shifting a 64-bit one by
    // 64 is undefined in C++; width 0 gives the mask 0.
    if (signalList.size() == 1 && signalList.at(0).Offset < 57)
        QCOMPARE(g.Signals.at(0).Value, signalList.at(0).Value & (signalList.at(0).Size >= 64 ? ~0ull : ((1ull << signalList.at(0).Size) - 1)));
}

void TestLdf::rawToPhysical_data()
{
    QTest::addColumn<qulonglong>("raw");
    QTest::addColumn<double>("physical");
    // Raw 10 has a logical value, so the result is 10 itself and not 10 x 0.5 - 40 = -35.
    QTest::newRow("logical before physical") << 10ull << 10.0;
    // Raw 100 lies in both ranges and the first one wins: 100 x 0.5 - 40 = 10, where the second
    // would give 100.
    QTest::newRow("first range") << 100ull << 10.0;
    QTest::newRow("outside every range") << 300ull << 300.0;
    // The range limits are 32-bit while raw values are 64-bit. Cut to 32 bits, this value would
    // become 0, match the first range and give -40. The signal is 40 bits wide, so the value fits
    // it.
    QTest::newRow("at or above 2^32") << 0x100000000ull << 4294967296.0;
}

void TestLdf::rawToPhysical()
{
    LDFDecoder::LIN_SIGNAL s = signal(40, 0);
    LDFDecoder::LIN_LOGICAL_VALUE l;
    l.Value = 10;
    l.Text = "Ten";
    s.LogicalValues << l;
    s.PhysicalValues << range(0, 254, 0.5, -40) << range(0, 299, 1, 0);
    QFETCH(qulonglong, raw);
    s.Value = raw;
    QTEST(LDFDecoder::rawToPhysical(s), "physical");
}

void TestLdf::physicalToRaw_data()
{
    QTest::addColumn<QList<LDFDecoder::LIN_PHYSICAL_VALUE>>("ranges");
    QTest::addColumn<double>("physical");
    QTest::addColumn<qulonglong>("raw");
    using R = QList<LDFDecoder::LIN_PHYSICAL_VALUE>;
    // 1.25 / 0.5 is 2.5, which rounds to 3.
    QTest::newRow("halves round up") << R{range(0, 10, 0.5, 0)} << 1.25 << 3ull;
    // The range covers 0 to 5 in physical terms; 99 lies above it and gives the raw maximum 10.
    QTest::newRow("above span clamps to top") << R{range(0, 10, 0.5, 0)} << 99.0 << 10ull;
    QTest::newRow("below span clamps to bottom") << R{range(0, 10, 0.5, 0)} << -99.0 << 0ull;
    QTest::newRow("last matching range") << R{range(0, 100, 1, 0), range(50, 60, 1, 0)} << 55.0 << 55ull;
    // 14 lies between the ranges, 4 away from the end at 10 and 6 away from the start at 20, so 10
    // is taken. In the next row 17 is 7 and 3 away, and the choice is 20.
    QTest::newRow("gap takes nearest end") << R{range(0, 10, 1, 0), range(20, 30, 1, 0)} << 14.0 << 10ull;
    QTest::newRow("gap nearer the upper range") << R{range(0, 10, 1, 0), range(20, 30, 1, 0)} << 17.0 << 20ull;
    // With scale 0 each raw value means the same physical 3, so there is nothing to divide by; the
    // lower raw limit 5 is the answer.
    QTest::newRow("scale 0 at its value") << R{range(5, 9, 0, 3)} << 3.0 << 5ull;
    QTest::newRow("scale 0 elsewhere ends") << R{range(5, 9, 0, 3)} << 4.0 << 5ull;
    // Halves go towards positive infinity, so -2.5 becomes -2 and not -3; the row expects it as a
    // 64-bit two's complement number.
    QTest::newRow("negative halves round up") << R{range(0, 0xFFFFFFFF, 1, 0)} << -2.5 << qulonglong(-2ll);
    // Without ranges the number is truncated and not rounded: 3.9 gives 3.
    QTest::newRow("no ranges truncates") << R{} << 3.9 << 3ull;
    QTest::newRow("no ranges negative") << R{} << -1.0 << ~0ull;
    // Converting a double too large for the integer type is undefined in C++, so the expected
    // limit, all bits set, has to come from an explicit check.
    QTest::newRow("no ranges huge") << R{} << 1e30 << ~0ull;
}

void TestLdf::physicalToRaw()
{
    // The signal has 32 bits, yet some rows expect all 64 bits set: physicalToRaw does not cut its
    // result to the width. That happens on packing, as the row "value masked to size" in
    // packing_data shows.
    LDFDecoder::LIN_SIGNAL s = signal(32, 0);
    QFETCH(QList<LDFDecoder::LIN_PHYSICAL_VALUE>, ranges);
    QFETCH(double, physical);
    s.PhysicalValues = ranges;
    QVERIFY(LDFDecoder::physicalToRaw(s, physical));
    QTEST(qulonglong(s.Value), "raw");
}

// A change record is built from a frame and takes over its signals in ChgSignals, with no change
// set. Packing it must use the values in ChgSignals: the edited 0x56 appears in the data, not the
// 0x12 of the original frame.
void TestLdf::changeRecords()
{
    LDFDecoder::LIN_FRAME f;
    f.Name = "F";
    f.ID = 5;
    f.Signals << signal(8, 0, 0x12) << signal(8, 8, 0x34);
    LDFDecoder::LIN_CHG_FRAME c(f);
    QCOMPARE(c.Name, QString("F"));
    QCOMPARE(c.ChgSignals.size(), 2);
    QCOMPARE(c.ChgSignals.at(1).Value, 0x34ull);
    QCOMPARE(c.ChgSignals.at(1).ChangeType, 0);
    QVERIFY(!c.ChgSignals.at(1).ChangeForm);
    c.ChgSignals[0].Value = 0x56;
    LDFDecoder::encodeChgFrameData(c);
    QCOMPARE(hex(c.Msg.Data, 2), QString("56 34"));
    // A default-constructed frame has no signals, so the change record has none either.
    QVERIFY(LDFDecoder::LIN_CHG_FRAME(LDFDecoder::LIN_FRAME()).ChgSignals.isEmpty());
}

// --------------------------------------------------------------- row texts

void TestLdf::hexString()
{
    const uint8_t b[] = {0x01, 0xAB, 0x0F};
    QCOMPARE(bytesToHexString(b, 3), QString("01 AB 0F"));
    QCOMPARE(bytesToHexString(b + 2, 1), QString("0F"));
    QCOMPARE(bytesToHexString(b, 0), QString());
}

void TestLdf::frameRow()
{
    DEV_STATE dev;
    // The start time is built in local time, so the clock text expected below does not depend on
    // the time zone of the machine. Index 1 matches the channel given to convertFrameToStrList.
    dev.LINStartTime[1] = QDateTime(QDate(2024, 5, 6), QTime(10, 20, 30, 0)).toMSecsSinceEpoch();
    LDF_VIEW_FRAME v;
    v.Msg = record(0x90, "0102"); // ID 0x10 with its parity bits
    v.Msg.Timestamp = 1500;
    v.Frame.Name = "BCM_Command";
    v.Frame.Publisher = "BCM";
    // Row index 4 is shown as 5. The time is the start plus the stamp in milliseconds:
    // 10:20:30.000 + 1500 ms. The low six bits of 0x90 give the identifier 10, with the full byte
    // in brackets.
    QCOMPARE(convertFrameToStrList(4, 1, v, dev),
             (QStringList{"5", "10:20.31.500", "BCM", "BCM_Command", " ", " ", " ", "10 [90]", "01 02"}));
    v.Msg = record(0x7D, "0000000000000000");
    v.Msg.DataLen = 12; // more than the record holds: eight bytes shown
    const QStringList diag = convertFrameToStrList(0, 1, v, dev);
    // For the identifier 0x3D these cells are fixed texts, taken in place of the BCM names that
    // v.Frame still holds from above.
    QCOMPARE(diag.at(2), QString("SlaveResp"));
    QCOMPARE(diag.at(3), QString("Diagnostic_frames"));
    QCOMPARE(diag.at(7), QString("3D [7D]"));
    // Eight bytes of two digits and seven spaces between them make 23 characters.
    QCOMPARE(diag.at(8).size(), 23);
}

// Checks the cells of signal rows: 4 holds the name, 5 the value or its text, 6 the unit and 8 the
// raw value in hex. Cells without content hold a single space, not an empty string.
void TestLdf::signalRows()
{
    LDF_VIEW_FRAME v;
    v.Frame.Name = "F";
    LDFDecoder::LIN_SIGNAL s = signal(4, 12);
    s.Name = "S";
    v.Frame.Signals << s;
    v.Msg = record(0x01, "00A0000000000000");
    // Bits 12 to 15 are the upper half of the second byte, 0xA0, so the value is 0xA = 10.
    QCOMPARE(decodeFrameSignals(v), (QList<QStringList>{{"0", " ", " ", " ", "S", "10", " ", " ", "0xA"}}));
    LDFDecoder::LIN_LOGICAL_VALUE ten;
    ten.Value = 10;
    ten.Text = "Ten";
    v.Frame.Signals[0].LogicalValues << ten;
    QCOMPARE(decodeFrameSignals(v).at(0).at(5), QString("10 - Ten"));

    LDFDecoder::LIN_SIGNAL p = signal(8, 0);
    p.Name = "T";
    p.PhysicalValues << range(0, 254, 0.5, -40, "degC");
    v.Frame.Signals = {p};
    v.Msg = record(0x01, "64");
    QCOMPARE(decodeFrameSignals(v).at(0).mid(5, 2), (QStringList{"10", "degC"}));
    v.Msg = record(0x01, "FF");
    // 255 is above the range limit 254, so the raw value appears and the unit is blank.
    QCOMPARE(decodeFrameSignals(v).at(0).mid(5, 2), (QStringList{"255", " "}));
    v.Msg = record(0x01, "00");
    QCOMPARE(decodeFrameSignals(v).at(0).at(5), QString("-40"));

    LDFDecoder::LIN_SIGNAL a = signal(16, 0);
    a.Name = "A";
    a.IsArray = 1;
    v.Frame.Signals = {a};
    v.Msg = record(0x01, "3412");
    // An array is shown byte by byte in frame order, while the hex cell below treats the same
    // bytes as one number with the low byte first.
    QCOMPARE(decodeFrameSignals(v).at(0).at(5), QString("0x34 0x12"));
    QCOMPARE(decodeFrameSignals(v).at(0).at(8), QString("0x1234"));

    v.Msg.DataLen = 0;
    QVERIFY(decodeFrameSignals(v).isEmpty());
    v.Msg.DataLen = 2;
    // An empty frame name marks a record whose frame was not found in the LDF; like a record
    // without data, it gives no signal rows.
    v.Frame.Name.clear();
    QVERIFY(decodeFrameSignals(v).isEmpty());
}

// The first byte is the node address. The upper half of the second byte gives the frame type and
// the lower half a length or a counter; the remaining bytes depend on that type.
void TestLdf::diagnosticRows_data()
{
    QTest::addColumn<int>("pid");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QStringList>("rows"); // "name=value=hex"
    QTest::newRow("read by identifier") << 0x3C << "7F06B200FF7FFFFF"
                                        << QStringList{"NAD=Slave node address broadcast=7F", "PCI Type=Single Frame=00",
                                                       "Length=6=06", "SID=Read by Identifier=B2", "D1=0x00=00",
                                                       "D2=0xFF=FF", "D3=0x7F=7F", "D4=0xFF=FF", "D5=0xFF=FF"};
    // The length of a first frame takes the low half of the second byte and the whole third byte:
    // 0 and 0A give 0x00A = 10. Under 0x7D the service is labelled RSID, and F2 is B2 + 0x40, so
    // it gets the name of the request.
    QTest::newRow("first frame") << 0x7D << "02100AF20102030A"
                                 << QStringList{"NAD=Slave node addresses=02", "PCI Type=First Frame=01",
                                                "Length=10=00A", "RSID=Read by Identifier=F2", "D1=0x01=01",
                                                "D2=0x02=02", "D3=0x03=03", "D4=0x0A=0A"};
    // 0x21 is type 2 with frame counter 1. There is no service byte here, so all six remaining
    // bytes are data.
    QTest::newRow("consecutive frame") << 0x3C << "80211122334455AA"
                                       << QStringList{"NAD=Free usage=80", "PCI Type=Consecutive Frames=02",
                                                      "Frame Counter=1=01", "D1=0x11=11", "D2=0x22=22", "D3=0x33=33",
                                                      "D4=0x44=44", "D5=0x55=55", "D6=0xAA=AA"};
    // Type 3 is unknown, so the rows stop after the type and the other bytes are not explained.
    QTest::newRow("unknown type and service") << 0x3C << "0030000000000000"
                                              << QStringList{"NAD=Reserved for go to sleep command=00",
                                                             "PCI Type=Unknown Type=03"};
    // The text holds nine bytes, so DataLen is 9 with eight bytes stored; the rows still end at
    // the eighth byte, D5.
    QTest::newRow("unknown service") << 0x3C << "7E06C5000000000000"
                                     << QStringList{"NAD=Functional node address=7E", "PCI Type=Single Frame=00",
                                                    "Length=6=06", "SID=Unknown=C5", "D1=0x00=00", "D2=0x00=00",
                                                    "D3=0x00=00", "D4=0x00=00", "D5=0x00=00"};
    // With fewer than eight data bytes no rows come out at all.
    QTest::newRow("short frame") << 0x3C << "7F06B2" << QStringList{};
}

void TestLdf::diagnosticRows()
{
    LDF_VIEW_FRAME v;
    QFETCH(int, pid);
    QFETCH(QString, data);
    v.Msg = record(uint8_t(pid), data);
    QStringList got;
    int n = 0;
    for (const QStringList &row : decodeSubRows(v)) {
        QCOMPARE(row.size(), 9);
        QCOMPARE(row.at(0), QString::number(n++));
        QCOMPARE(row.at(6), QString(" "));
        got << row.at(4) + "=" + row.at(5) + "=" + row.at(8);
    }
    QTEST(got, "rows");
}

// --------------------------------------------------------- writer, batch

void TestLdf::writerMatchesRowTexts()
{
    // The fast writer writes exactly the row texts, in both styles.
    const LDFDecoder d(QStringLiteral(FERRO_EXAMPLES "/demo.ldf"));
    DEV_STATE dev;
    dev.LINStartTime[0] = 1700000000000;
    QList<LIN_EX_MSG> records;
    quint32 seed = 7;
    // A linear congruential generator with a fixed seed gives the same records on each run, so a
    // failure can be repeated. The arithmetic is unsigned and wraps at 2^32.
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    const uint8_t pids[] = {0x50, 0x20, 0x61, 0x3C, 0x7D, 0x11, 0x21};
    for (int i = 0; i < 300; ++i) {
        LIN_EX_MSG m = record(pids[i % 7], "0000000000000000", uint32_t(i * 20));
        for (uint8_t &b : m.Data)
            b = uint8_t(next() >> 16);
        // Lengths run from 0 to 8, which covers records without data and ones too short for the
        // signals of their frame.
        m.DataLen = uint8_t(i % 9);
        if (i % 50 == 3)
            m.MsgType = 5;
        records << m;
    }
    for (int style = 0; style < 2; ++style) {
        LDFDecodedWriter writer(d.AllFrames, style == 0 ? LDFDecodedWriter::ViewStyle : LDFDecodedWriter::BatchStyle);
        writer.setStartTime(dev.LINStartTime[0]);
        QByteArray fast;
        QString slow;
        int k = 0;
        for (const LIN_EX_MSG &m : records) {
            // The writer gets each record, also the type 5 ones; it has to skip those itself, as
            // the row side does just below.
            writer.append(m, fast);
            if (m.MsgType == 5)
                continue;
            LDF_VIEW_FRAME v;
            v.Msg = m;
            const LDFDecoder::LIN_FRAME *f = d.frameById(m.PID);
            // The batch style leaves out records whose frame is not in the LDF. The view style
            // still writes a frame row for them, built from an empty frame and without sub-rows.
            if (!f && style == 1)
                continue;
            if (f)
                v.Frame = *f;
            // k is passed before it is raised, since the function adds one itself. After the
            // increment k is the number shown, which the sub-rows use.
            QStringList cells = convertFrameToStrList(k, 0, v, dev);
            ++k;
            // The batch style shows the stamp as seconds and milliseconds in place of the clock
            // time; the padding to three digits makes 20 ms read 0.020 and not 0.20.
            if (style == 1)
                cells[1] = QString::number(m.Timestamp / 1000) + "." + QString::number(m.Timestamp % 1000).rightJustified(3, '0');
            slow += csvLine(cells) + "\r\n";
            if (!f)
                continue;
            const QList<QStringList> rows = decodeSubRows(v);
            for (int i = 0; i < rows.size(); ++i) {
                QStringList r = rows.at(i);
                // Sub-rows of frame 5 start with 5[0] in the view style and with [5]0 in the batch
                // style.
                r[0] = style == 0 ? QStringLiteral("%1[%2]").arg(k).arg(i) : QStringLiteral("[%1]%2").arg(k).arg(i);
                slow += csvLine(r) + "\r\n";
            }
        }
        QCOMPARE(QString::fromUtf8(fast), slow);
        // The count covers frame rows; skipped records and sub-rows are not in it.
        QCOMPARE(writer.count(), qint64(k));
    }
    // The three bytes are the UTF-8 byte order mark, by which spreadsheet programs recognise the
    // encoding.
    QVERIFY(LDFDecodedWriter::header().startsWith("\xEF\xBB\xBF"));
    QVERIFY(LDFDecodedWriter::header().endsWith("\r\n"));
}

void TestLdf::writerQuotesCells()
{
    const LDFDecoder d(minimal("Signals{S:8,0,M,S;}Frames{F:0x01,M,1{S,0;}}"
                               "Signal_encoding_types{E{logical_value,1,\"on, \"\"really\"\"\";}}"
                               "Signal_representation{E:S;}"));
    LDFDecodedWriter writer(d.AllFrames, LDFDecodedWriter::BatchStyle);
    QByteArray out;
    QVERIFY(writer.append(record(0x01, "01"), out));
    // append tells by its result whether the record was written; the batch style gives false for
    // an unknown frame.
    QVERIFY(!writer.append(record(0x02, "01"), out)); // not in the LDF: left out
    // Splitting at LF leaves the CR at the end of each line, so the expected texts end in \r.
    const QList<QByteArray> lines = out.split('\n');
    QCOMPARE(lines.at(0), QByteArray("1,0.000,M,F, , , ,01 [01],01\r"));
    // The logical text as the file holds it, with quotes removed, then
    // quoted for the cell.
    QCOMPARE(lines.at(1), QByteArray("[1]0, , , ,S,\"1 - on, really\", , ,0x1\r"));
    // A quote inside a cell is doubled and the whole cell is put in quotes; a cell with nothing
    // special in it stays bare.
    QCOMPARE(csvCell(QString("a\"b")), QString("\"a\"\"b\""));
    QCOMPARE(csvCell(QString("plain")), QString("plain"));
}

void TestLdf::batchOutputNames_data()
{
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<bool>("sameFolder");
    QTest::addColumn<QStringList>("outputs");
    QTest::newRow("last suffix only") << QStringList{"trace.2024.06.asc", "trace.2024.07.asc"} << false
                                      << QStringList{"trace.2024.06.csv", "trace.2024.07.csv"};
    // Both inputs would become a.csv, so the second one gets the suffix _2.
    QTest::newRow("collision in batch") << QStringList{"a.asc", "a.ldat"} << false << QStringList{"a.csv", "a_2.csv"};
    // The output goes to the input folder, where a.csv is itself an input and must not be
    // overwritten. So a.asc moves on to a_2.csv, and a.csv finds a.csv and a_2.csv taken and gets
    // a_3.csv.
    QTest::newRow("never an input") << QStringList{"a.asc", "a.csv"} << true << QStringList{"a_2.csv", "a_3.csv"};
    QTest::newRow("other folder may reuse") << QStringList{"a.csv"} << false << QStringList{"a.csv"};
    QTest::newRow("no suffix") << QStringList{"trace"} << false << QStringList{"trace.csv"};
}

void TestLdf::batchOutputNames()
{
    QFETCH(QStringList, inputs);
    QFETCH(bool, sameFolder);
    QTemporaryDir in;
    QTemporaryDir out;
    // The slash added to the output folder makes the two path strings differ although they mean
    // one folder, so comparing them as plain text would miss that the inputs are at risk. The
    // input files are not created: the names follow from the list alone.
    QTEST(LDFBatchDecode::outputNames(inputs, in.path(), sameFolder ? in.path() + "/" : out.path()), "outputs");
}

void TestLdf::batchDataFilesAndFile()
{
    QTemporaryDir dir;
    // Opening for writing is enough to create each file, empty. The upper-case ending has to be
    // accepted, while .txt and .blf are not data files here.
    for (const char *name : {"b.ASC", "a.ldat", "c.csv", "note.txt", "d.blf"}) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // A folder with a matching ending must not be listed; further down it also serves as a path
    // that cannot be opened for writing.
    QDir(dir.path()).mkdir("e.csv");
    QCOMPARE(LDFBatchDecode::dataFiles(dir.path()), (QStringList{"a.ldat", "b.ASC", "c.csv"}));

    // Two frames of three signals each: 1 + 2 x (1 + 3) lines.
    const LDFDecoder d(minimal("Signals{A:8,0,M,S;B:8,0,M,S;C:8,0,M,S;}"
                               "Frames{F:0x01,M,3{A,0;B,8;C,16;}}"));
    // 0x05 is not in the LDF and is left out. 0xC1 has 0x01 in its low six bits, so it belongs to
    // frame F.
    QList<LIN_EX_MSG> records{record(0x01, "010203"), record(0x05, "00"), record(0xC1, "040506")};
    const QString path = dir.filePath("out.csv");
    QString error;
    QVERIFY(LDFBatchDecode::writeDecodedFile(path, records, d.AllFrames, &error));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray all = file.readAll();
    QVERIFY(all.startsWith("\xEF\xBB\xBF"));
    QCOMPARE(all.count("\r\n"), 9);
    // The second written frame is number 2 although it was the third record: a record that is left
    // out uses up no number.
    QVERIFY(all.contains("\r\n2,0.000,M,F, , , ,01 [C1],04 05 06\r\n[2]0,"));
    // The target is a folder, so opening it fails; the function must return false and fill in the
    // error text.
    QVERIFY(!LDFBatchDecode::writeDecodedFile(dir.filePath("e.csv"), records, d.AllFrames, &error));
    QVERIFY(!error.isEmpty());
}

// The class with Q_OBJECT stands in a .cpp, so the moc output has to be included at the end, after
// the class is known; without it the meta-object that Qt Test reads the slots from would be
// undefined.
FERRO_TEST_MAIN(TestLdf)
#include "tst_ldf.moc"
