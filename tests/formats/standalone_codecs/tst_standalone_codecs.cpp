// Stand-alone records and the serial control protocol: byte layouts, the
// data-text and number rules, LIN identifiers and checksums, request frames,
// the reply check and the reading of replies; the CRC against python3-crcmod.

#include "modbusrtu.h"
#include "standalonerecords.h"
#include "testenv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QtTest>

#include <random>

using namespace Standalone;

namespace {
// Blanks in the text only group the expected bytes by field: "03E8 00FA" gives the four bytes 03
// E8 00 FA.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}
} // namespace

// Qt Test finds the tests as private slots and runs each "_data" slot before the slot of the same
// name, once per row it adds. The class is declared in a .cpp, so the generated .moc must be
// included at the end of it.
class TestStandaloneCodecs : public QObject
{
    Q_OBJECT

private slots:
    void dataText_data();
    void dataText();
    void numbersAndPeriods();
    void serialAndCanRecords();
    void canEntries();
    void linPidAndChecksums();
    void linEntries();
    void scheduleCounts();
    void crcCheckValue();
    void crcAgainstCrcmod();
    void requests();
    void pwmValues_data();
    void pwmValues();
    void replyCheck_data();
    void replyCheck();
    void readingReplies();
};

void TestStandaloneCodecs::dataText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes"); // empty: refused
    QTest::addColumn<QString>("problem");
    QTest::newRow("eight") << "11 22 33 44 55 66 77 88" << hex("1122334455667788") << QString();
    // Runs of white space separate parts; no byte appears that was not typed.
    QTest::newRow("double blank") << "11  22" << hex("1122") << QString();
    // A part may have a single digit: "1" reads as 01.
    QTest::newRow("tabs and ends") << "  1\t2 \n 3  " << hex("010203") << QString();
    // The empty text stands for one zero byte.
    QTest::newRow("empty") << "" << hex("00") << QString();
    QTest::newRow("blanks only") << "   " << hex("00") << QString();
    // Refused, never cut or zeroed.
    QTest::newRow("nine parts") << "11 22 33 44 55 66 77 88 99" << QByteArray() << "共9个字节，最多8个";
    // The message gives the full number of parts, so counting does not stop at the ninth.
    QTest::newRow("ten parts") << "1 2 3 4 5 6 7 8 9 A" << QByteArray() << "共10个字节，最多8个";
    // Positions in the message count from 1. 1FF is not shortened to FF, and the good parts around
    // it are not returned either.
    QTest::newRow("three digits") << "11 1FF 33" << QByteArray() << "第2个字节“1FF”不是十六进制数（00～FF）";
    QTest::newRow("not hex") << "11 2G 33" << QByteArray() << "第2个字节“2G”不是十六进制数（00～FF）";
}

void TestStandaloneCodecs::dataText()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, problem);
    const DataValue d = readData(text);
    // Accepted text gives at least one byte, so an empty result can only mean refusal. Both fields
    // are compared because a refusal must also carry its message.
    QCOMPARE(d.bytes, bytes);
    QCOMPARE(d.problem, problem);
}

void TestStandaloneCodecs::numbersAndPeriods()
{
    struct Case
    {
        CellValue got;
        // 0 when the text is refused. Since 0 can also be a typed value, only the problem text
        // tells the two apart.
        uint32_t value;
        const char *problem;
    };
    // The upper limit is the caller's, so the same reader serves 7FF, 1FFFFFFF and 3F. Outer
    // blanks, a 0x prefix and leading zeros do not count, while digit strings too long for 32 bits
    // are out of range instead of wrapping to a small value. A negative period is a number out of
    // range; "abc" is no number at all, and the messages differ.
    const QList<Case> cases{
        {readId(QStringLiteral("7FF"), 0x7FF), 0x7FF, ""},
        {readId(QStringLiteral(" 0x1abc "), 0x1FFFFFFF), 0x1ABC, ""},
        {readId(QStringLiteral("0007FF"), 0x7FF), 0x7FF, ""},
        {readId(QStringLiteral("800"), 0x7FF), 0, "800超出范围（0～7FF）"},
        {readId(QStringLiteral("20000000"), 0x1FFFFFFF), 0, "20000000超出范围（0～1FFFFFFF）"},
        {readId(QStringLiteral("11111111111111111"), 0x1FFFFFFF), 0, "11111111111111111超出范围（0～1FFFFFFF）"},
        {readId(QStringLiteral("000000000000000000001ABC"), 0x1FFFFFFF), 0x1ABC, ""},
        {readId(QStringLiteral("1G"), 0x7FF), 0, "第2个字符“G”不是十六进制数字"},
        {readId(QString(), 0x7FF), 0, "是空的，应为十六进制数"},
        {readId(QStringLiteral("40"), 0x3F), 0, "40超出范围（0～3F）"},
        {readPeriod(QStringLiteral("5000")), 5000, ""},
        {readPeriod(QStringLiteral(" 10 ")), 10, ""},
        {readPeriod(QStringLiteral("6000")), 0, "6000超出范围（0～5000）"},
        {readPeriod(QStringLiteral("abc")), 0, "“abc”不是数字，应为0～5000"},
        {readPeriod(QStringLiteral("-5")), 0, "-5超出范围（0～5000）"},
        {readPeriod(QStringLiteral("99999999999999999999")), 0, "99999999999999999999超出范围（0～5000）"},
        {readDecimal(QStringLiteral("115200"), 1, 0xFFFFFFFFu), 115200, ""},
        {readDecimal(QStringLiteral("0"), 1, 0xFFFFFFFFu), 0, "0超出范围（1～4294967295）"},
    };
    for (const Case &c : cases) {
        // The expected messages hold Chinese text in UTF-8. QCOMPARE leaves the function on the
        // first mismatch, so later cases are not reached after a failure.
        QCOMPARE(c.got.problem, QString::fromUtf8(c.problem));
        QCOMPARE(c.got.value, c.value);
    }
}

void TestStandaloneCodecs::serialAndCanRecords()
{
    SerialRecord s;
    s.baudRate = 115200;
    s.stopBits = 2;
    s.address = 0x21;
    s.resistor = 0;
    // Numbers are stored low byte first: 115200 is 0x0001C200, hence 00 C2 01 00. The whole record
    // takes 8 bytes.
    QCOMPARE(encodeSerial(s), hex("00C20100 02 00 21 00"));
    SerialRecord back;
    QVERIFY(decodeSerial(encodeSerial(s), &back));
    QCOMPARE(back.baudRate, 115200u);
    QCOMPARE(back.address, uint8_t(0x21));
    QVERIFY(!decodeSerial(hex("00C20100020021"), &back)); // 7 bytes
    QVERIFY(!decodeSerial(QByteArray(), &back));

    CanChannelRecord c;
    c.brp = 3;
    c.seg1 = 14;
    c.seg2 = 5;
    c.sjw = 2;
    c.mode = 1;
    c.resistor = 1;
    // The segments are stored one less than their value: seg1 14 becomes 0D and seg2 5 becomes 04.
    // The record is 12 bytes long.
    QCOMPARE(encodeCanChannel(c), hex("03000000 01 0D 04 81 01 00 00 01"));
    CanChannelRecord d;
    QVERIFY(decodeCanChannel(encodeCanChannel(c), &d));
    // Decoding adds the one back, so 0D reads as 14 again.
    QCOMPARE(int(d.seg1), 14);
    QCOMPARE(int(d.sjw), 2);
    QCOMPARE(int(d.mode), 1);
    QCOMPARE(int(d.resistor), 1);
    // One byte short of the 12 is refused, even though zeros could be read as numbers.
    QVERIFY(!decodeCanChannel(QByteArray(11, '\0'), &d));
}

void TestStandaloneCodecs::canEntries()
{
    CanEntry e;
    e.id = 0x800; // typed in a standard row: stored as typed
    // Above the send limit: the encoder stores 5000 (0x1388, bytes 88 13 00 00), not 6000 and not
    // an error.
    e.period = 6000;
    e.dataLen = 2;
    e.data[0] = 0x11;
    e.data[1] = 0x22;
    const QByteArray send = encodeCanSendEntry(e);
    // 20 bytes: identifier, period, two flag bytes, the length at offset 10, eight data bytes
    // padded with zeros, one closing zero.
    QCOMPARE(send, hex("00080000 88130000 00 00 02 1122000000000000 00"));
    e.remote = 1;
    e.extended = 1;
    // The receive layout is also 20 bytes but keeps only the identifier and the two flags. Period,
    // length and data stay zero although the entry has them set.
    QCOMPARE(encodeCanRecvEntry(e), hex("00080000 00000000 01 01 0000000000000000 0000"));
    // A stored length above 8 reads as 8.
    QByteArray bad = send;
    // 200 does not fit a signed char, so the length has to be read back as unsigned; otherwise it
    // would be negative and slip under the cap of 8.
    bad[10] = char(200);
    QCOMPARE(int(decodeCanEntry(bad.constData()).dataLen), 8);
}

void TestStandaloneCodecs::linPidAndChecksums()
{
    // The two top bits are parity over the six identifier bits. For 0x00 the first parity is 0 and
    // the second, which is inverted, is 1, giving 0x80.
    QCOMPARE(linPid(0x00), uint8_t(0x80));
    QCOMPARE(linPid(0x15), uint8_t(0x55));
    QCOMPARE(linPid(0x3C), uint8_t(0x3C));
    // Only the low six bits count: 0x7F is treated as 0x3F, whose parity bits make it 0xBF.
    QCOMPARE(linPid(0x7F), uint8_t(0xBF));
    const QByteArray d = hex("1122334455667788");
    const auto *p = reinterpret_cast<const uint8_t *>(d.constData());
    // Classic sums the data alone: 0x264, carry added back 0x64 + 2 = 0x66, inverted 0x99.
    QCOMPARE(linChecksum(0x80, p, 8, false), uint8_t(0x99));
    // Enhanced starts from the protected identifier: 0x264 + 0x80 = 0x2E4, then 0xE4 + 2 = 0xE6,
    // inverted 0x19.
    QCOMPARE(linChecksum(0x80, p, 8, true), uint8_t(0x19));
}

void TestStandaloneCodecs::linEntries()
{
    // Master write, classic checksum, three bytes: checksum after the data.
    LinEntry e = makeLinEntry(0x15, readData(QStringLiteral(" 1  2   3 ")).bytes, 0, 1, 6000, 13);
    // The period stays 6000 (0x1770), unlike in a CAN send entry. The checksum of 01 02 03 is the
    // inverse of 6, F9, and is stored twice: right behind the data, so its place moves with the
    // length, and at the fixed offset 17.
    QCOMPARE(encodeLinEntry(e), hex("70170000 01 00 03 55 55 010203F9000000 00 F9 0D 00"));
    // A read row (empty text): one zero byte, classic checksum 0xFF at 10 and 17.
    e = makeLinEntry(0x00, readData(QString()).bytes, 0, 4, 0, 13);
    const QByteArray b = encodeLinEntry(e);
    QCOMPARE(int(b[6]), 1);
    QCOMPARE(uint8_t(b[9]), uint8_t(0));
    QCOMPARE(uint8_t(b[10]), uint8_t(0xFF));
    QCOMPARE(uint8_t(b[17]), uint8_t(0xFF));
    const LinEntry back = decodeLinEntry(b.constData());
    // The stored pid includes the parity bits (0x80 for identifier 0), so they are masked off to
    // get the identifier.
    QCOMPARE(back.pid & 0x3F, 0);
    QCOMPARE(int(back.msgType), 4);
}

void TestStandaloneCodecs::scheduleCounts()
{
    // Entries are 20 bytes, and only whole ones count: 45 bytes hold two, and the last five are
    // ignored.
    QCOMPARE(scheduleEntries(0, 32), 0);
    QCOMPARE(scheduleEntries(19, 32), 0);
    QCOMPARE(scheduleEntries(45, 32), 2);
    QCOMPARE(scheduleEntries(640, 32), 32);
    // 32 entries fill exactly 640 bytes. One byte more is refused with -1, which stays distinct
    // from 0, an empty schedule; a negative size gets the same answer.
    QCOMPARE(scheduleEntries(641, 32), -1);
    QCOMPARE(scheduleEntries(-1, 64), -1);
    QCOMPARE(scheduleEntries(1280, 64), 64);
}

void TestStandaloneCodecs::crcCheckValue()
{
    QCOMPARE(ModbusRtu::crc16(QByteArrayLiteral("123456789")), uint16_t(0x4B37));
    // The CRC goes out low byte first, 37 then 4B, while the other two-byte fields of a frame go
    // high byte first.
    QCOMPARE(ModbusRtu::withCrc(QByteArrayLiteral("123456789")).right(2), hex("374B"));
}

void TestStandaloneCodecs::crcAgainstCrcmod()
{
    // The fixed seed gives the same bytes on every run, so a mismatch can be repeated.
    std::mt19937 rng(35);
    QJsonArray frames;
    QList<QByteArray> data;
    for (int size : {0, 1, 2, 8, 19, 255, 256}) {
        QByteArray d(size, '\0');
        for (char &c : d)
            c = char(rng());
        data << d;
        // Hex, because a JSON string cannot carry arbitrary bytes.
        frames << QString::fromLatin1(d.toHex());
    }
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sys, json, crcmod.predefined\n"
                            "f = crcmod.predefined.mkPredefinedCrcFun('modbus')\n"
                            "print(json.dumps([f(bytes.fromhex(h)) for h in json.loads(sys.argv[1])]))\n"),
             QString::fromUtf8(QJsonDocument(frames).toJson(QJsonDocument::Compact))});
    // Also taken when python3 cannot be started. The error output is then empty, so the test fails
    // instead of reporting a missing module.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        if (p.readAllStandardError().contains("No module named"))
            FERRO_ORACLE_MISSING("python3-crcmod is not installed");
        QFAIL("python3 failed");
    }
    const QJsonArray theirs = QJsonDocument::fromJson(p.readAllStandardOutput()).array();
    // Output that is not valid JSON parses to an empty array and is stopped here, before the loop
    // indexes it.
    QCOMPARE(theirs.size(), data.size());
    for (int i = 0; i < data.size(); ++i)
        QCOMPARE(int(ModbusRtu::crc16(data[i])), theirs[i].toInt());
}

void TestStandaloneCodecs::requests()
{
    // LIN2, identifier 0x12, enhanced, 11 22 33, node 1: 15 bytes.
    QByteArray f = ModbusRtu::linWrite(1, 1, 0x12, 1, hex("112233"));
    QCOMPARE(f.size(), 15);
    // The channel is added to 0x80 and the identifier is the low address byte. Type, length and
    // three data bytes make 5, so an FF fills up the third register and the byte count is 6.
    QCOMPARE(f.left(13), hex("01 10 81 12 0003 06 01 03 112233 FF"));
    QCOMPARE(ModbusRtu::checkReply(f).check, ModbusRtu::Check::Ok);
    f = ModbusRtu::linWrite(1, 0, 0x01, 0, hex("1122334455667788"));
    // Eight data bytes make an even 10, five registers, so no filler follows: 7 + 10 + 2 CRC bytes
    // = 19.
    QCOMPARE(f.left(9), hex("01 10 80 01 0005 0A 00 08"));
    QCOMPARE(f.size(), 19);
    QCOMPARE(ModbusRtu::linRead(1, 0, 0x3F).left(6), hex("01 03 80 3F 0005"));

    f = ModbusRtu::canWrite(1, 0, 0x80, 0x123, true, false, hex("AABB"));
    // At index 0x80 an ID word leads the payload, with bit 31 marking an extended identifier: 4 +
    // 1 + 1 + 2 = 8 bytes in four registers.
    QCOMPARE(f.left(15), hex("01 10 88 80 0004 08 80000123 00 02 AABB"));
    f = ModbusRtu::canWrite(2, 1, 0x80, 0x7FF, false, true, QByteArray(1, '\x05'));
    // The payload starts after seven header bytes. Bit 30 marks a remote frame.
    QCOMPARE(f.mid(7, 4), hex("400007FF"));
    // Any other index: no ID word whatever the identifier and flags.
    f = ModbusRtu::canWrite(1, 0, 0x05, 0x123, true, true, hex("AABB"));
    QCOMPARE(f.left(11), hex("01 10 88 05 0002 04 00 02 AABB"));
    // Seven registers are 14 bytes: the ID word, two single bytes and room for eight data bytes.
    QCOMPARE(ModbusRtu::canRead(1, 1, 0x80).left(6), hex("01 03 89 80 0007"));

    f = ModbusRtu::pwmOutput(1, 0, 250, 1000, 250, 1, 2);
    QCOMPARE(f.size(), 19);
    // The first value takes four bytes, the next two take two each and the last two share one
    // register: 10 bytes in all.
    QCOMPARE(f.left(17), hex("01 10 58 00 0005 0A 000000FA 03E8 00FA 01 02"));
    QCOMPARE(ModbusRtu::pwmOutputStop(1, 1).left(9), hex("01 10 59 01 0001 02 0000"));
    QCOMPARE(ModbusRtu::captureStart(1, 0, 10, 1).left(9), hex("01 10 50 00 0001 02 0A 01"));
    QCOMPARE(ModbusRtu::captureStop(1, 1).left(9), hex("01 10 51 01 0001 02 0000"));
    QCOMPARE(ModbusRtu::captureRead(1, 0).size(), 8);
}

void TestStandaloneCodecs::pwmValues_data()
{
    QTest::addColumn<int>("frequency");
    QTest::addColumn<double>("duty");
    QTest::addColumn<int>("resolution");
    QTest::addColumn<int>("pulse");
    // The pulse is the duty's share of the resolution: 25.5 % of 10000 is 2550. Neighbouring rows
    // pin the steps: 10000 up to 100 Hz, 1000 from 101 to 9999 Hz, 100 from 10000 Hz.
    QTest::newRow("50 Hz") << 50 << 25.5 << 10000 << 2550;
    QTest::newRow("100 Hz") << 100 << 50.0 << 10000 << 5000;
    QTest::newRow("101 Hz") << 101 << 50.0 << 1000 << 500;
    QTest::newRow("1000 Hz") << 1000 << 30.0 << 1000 << 300;
    QTest::newRow("9999 Hz") << 9999 << 100.0 << 1000 << 1000;
    QTest::newRow("10000 Hz") << 10000 << 1.0 << 100 << 1;
    // At this coarse resolution the duty loses its fraction: 33.33 becomes 33.
    QTest::newRow("20000 Hz") << 20000 << 33.33 << 100 << 33;
    QTest::newRow("zero duty") << 1000 << 0.0 << 1000 << 0;
}

void TestStandaloneCodecs::pwmValues()
{
    QFETCH(int, frequency);
    QFETCH(double, duty);
    QFETCH(int, resolution);
    QFETCH(int, pulse);
    const uint16_t r = ModbusRtu::pwmResolution(uint32_t(frequency));
    QCOMPARE(int(r), resolution);
    QCOMPARE(int(ModbusRtu::pwmPulse(r, duty)), pulse);
}

void TestStandaloneCodecs::replyCheck_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("check");
    QTest::addColumn<QString>("text");
    // An exception reply repeats the function with its top bit set, 0x10 as 0x90 and 0x03 as 0x83,
    // followed by the code.
    QTest::newRow("exception 0x11") << ModbusRtu::withCrc(hex("01 90 11")) << int(ModbusRtu::Check::Exception)
                                    << QStringLiteral("该通道未配置");
    QTest::newRow("exception 0x04") << ModbusRtu::withCrc(hex("01 90 04")) << int(ModbusRtu::Check::Exception)
                                    << QStringLiteral("未知错误");
    QTest::newRow("exception 0x03") << ModbusRtu::withCrc(hex("01 83 03")) << int(ModbusRtu::Check::Exception)
                                    << QStringLiteral("数据异常");
    QTest::newRow("exception 0x13") << ModbusRtu::withCrc(hex("01 90 13")) << int(ModbusRtu::Check::Exception)
                                    << QStringLiteral("发送数据出错");
    QByteArray bad = ModbusRtu::withCrc(hex("01 10 80 00 0005"));
    // Flipping one bit of the last CRC byte leaves length and content intact, so only the CRC test
    // can object.
    bad[bad.size() - 1] = char(bad[bad.size() - 1] ^ 1);
    QTest::newRow("crc") << bad << int(ModbusRtu::Check::Crc) << QString();
    // Too short even with a correct CRC; the five bytes of an exception reply are the shortest
    // accepted here.
    QTest::newRow("four bytes") << ModbusRtu::withCrc(hex("01 10")) << int(ModbusRtu::Check::Short) << QString();
    QTest::newRow("empty") << QByteArray() << int(ModbusRtu::Check::Short) << QString();
    QTest::newRow("ok") << ModbusRtu::withCrc(hex("01 10 80 00 0005")) << int(ModbusRtu::Check::Ok) << QString();
    // Address and function are not compared with the request.
    QTest::newRow("other node") << ModbusRtu::withCrc(hex("07 03 00")) << int(ModbusRtu::Check::Ok) << QString();
}

void TestStandaloneCodecs::replyCheck()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, check);
    QFETCH(QString, text);
    const ModbusRtu::CheckResult r = ModbusRtu::checkReply(reply);
    QCOMPARE(int(r.check), check);
    // Rows without text say nothing about the exception code, so it is not looked at.
    if (!text.isEmpty())
        QCOMPARE(QString::fromUtf8(ModbusRtu::exceptionText(r.exceptionCode)), text);
}

void TestStandaloneCodecs::readingReplies()
{
    ModbusRtu::LinBlock lin;
    QVERIFY(ModbusRtu::readLin(ModbusRtu::withCrc(hex("01 03 0A 02 03 AABBCC0000000000")), &lin));
    QCOMPARE(int(lin.checkType), 2);
    // The length byte 3 decides what is data; the zeros that fill the block are dropped.
    QCOMPARE(lin.data, hex("AABBCC"));
    // A length byte beyond the bytes received is cut to them.
    QVERIFY(ModbusRtu::readLin(ModbusRtu::withCrc(hex("01 03 04 01 08 AABB")), &lin));
    QCOMPARE(lin.data, hex("AABB"));
    // Without the type and length bytes there is nothing to read, so the call fails.
    QVERIFY(!ModbusRtu::readLin(ModbusRtu::withCrc(hex("01 03 01")), &lin));

    ModbusRtu::CanBlock can;
    QVERIFY(ModbusRtu::readCan(ModbusRtu::withCrc(hex("01 03 0E C0000123 00 02 1122000000000000")), &can));
    // C0000123 has bits 31 and 30 set for extended and remote; the identifier is what remains
    // without them.
    QCOMPARE(can.id, 0x123u);
    QVERIFY(can.extended);
    QVERIFY(can.remote);
    QCOMPARE(can.data, hex("1122"));
    QVERIFY(ModbusRtu::readCan(ModbusRtu::withCrc(hex("01 03 0E 00000001 00 FF 11")), &can));
    // A length of FF is cut to the one byte present. The count byte 0E promises 14 bytes where 7
    // arrived, and that is not refused.
    QCOMPARE(can.data, hex("11"));
    QVERIFY(!ModbusRtu::readCan(ModbusRtu::withCrc(hex("01 03 04 00000001")), &can));

    uint16_t a = 0, b = 0;
    QVERIFY(ModbusRtu::readCapture(ModbusRtu::withCrc(hex("01 03 04 012C 0064")), &a, &b));
    QCOMPARE(int(a), 300);
    QCOMPARE(int(b), 100);
    // Both values are required: a reply holding only the first is refused.
    QVERIFY(!ModbusRtu::readCapture(ModbusRtu::withCrc(hex("01 03 02 012C")), &a, &b));
}

FERRO_TEST_MAIN(TestStandaloneCodecs)
#include "tst_standalone_codecs.moc"
