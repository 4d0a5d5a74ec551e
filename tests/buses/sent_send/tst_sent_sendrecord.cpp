// The SENT send records and list files without widgets: the record bytes of
// single sends, list entries and serial messages, nibble and status texts,
// periods on adapters with 0.1 ms units, the finite lists' run times, and
// both ".sentlist" kinds (normalised rows, quoting, foreign kinds).
#include "listfile.h"
#include "sentlistfile.h"
#include "sentsendrecord.h"
#include "testenv.h"

#include <QtTest>

#include <algorithm>

#include <cstring>

namespace {

// Checks the SENT record builders and the list-file parser through plain values, with no window
// and no adapter. A record is built while a data table is filled, turned into its raw memory image
// by bytes(), and then compared as hex with a written-out image. nib() supplies the nibble vectors
// that the fast builders take. The list-file slots parse literal file contents, and the fast one
// also composes its rows and parses them again. No slot leaves state behind for another, so their
// order does not matter.
QByteArray bytes(const SENT_MSG &m)
{
    // The whole struct is copied, fields a builder did not set included, so the builders have to
    // zero those for the comparisons to hold.
    return QByteArray(reinterpret_cast<const char *>(&m), int(sizeof m));
}

QVector<quint8> nib(const QString &text)
{
    // The parse result is dropped here: a text that is not hex would not stop the test but put a 0
    // in the vector, so pass valid hex.
    QVector<quint8> n;
    SentSendRecord::parseNibbles(text, &n);
    return n;
}

} // namespace

// QtTest runs the private slots as tests and pairs a slot with the one of the same name plus
// "_data". Rename both together, or QFETCH finds no table.
class TestSentSendRecord : public QObject
{
    Q_OBJECT

private slots:
    void nibbleAndStatusTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("nibbles");
        QTest::newRow("default") << "1 2 3 4 5 6" << true << QByteArray("\x01\x02\x03\x04\x05\x06", 6);
        QTest::newRow("1F gives F") << "1F" << true << QByteArray("\x0F", 1);
        // The explicit length matters wherever a zero byte occurs: without it QByteArray would end
        // the literal at its first zero, here before any nibble. Groups past the eighth are
        // dropped without making the parse fail.
        QTest::newRow("ten groups give eight") << "0 1 2 3 4 5 6 7 8 9" << true
                                               << QByteArray("\x00\x01\x02\x03\x04\x05\x06\x07", 8);
        QTest::newRow("blanks") << "  a   B " << true << QByteArray("\x0A\x0B", 2);
        QTest::newRow("empty gives one zero") << "" << true << QByteArray("\x00", 1);
        // A bad group gives 0 in its own place and parsing goes on, so the 3 keeps its position.
        QTest::newRow("not hex") << "1 x 3" << false << QByteArray("\x01\x00\x03", 3);
    }
    void nibbleAndStatusTexts()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(QByteArray, nibbles);
        QVector<quint8> n;
        QString bad;
        QCOMPARE(SentSendRecord::parseNibbles(text, &n, &bad), ok);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(n.constData()), n.size()), nibbles);
        // The offending group is compared with a fixed "x", so another failing row needs the same
        // bad group or a column of its own.
        if (!ok)
            QCOMPARE(bad, QStringLiteral("x"));
    }

    void statusAndPeriods()
    {
        QCOMPARE(SentSendRecord::parseStatus(QStringLiteral("1010")), quint8(0xA));
        QCOMPARE(SentSendRecord::parseStatus(QStringLiteral("0101")), quint8(5));
        QCOMPARE(SentSendRecord::parseStatus(QStringLiteral("2")), quint8(0)); // not base 2
        // Five binary ones are 31, which does not fit the 4-bit status; the result is 15.
        QCOMPARE(SentSendRecord::parseStatus(QStringLiteral("11111")), quint8(0xF));
        QCOMPARE(SentSendRecord::periodUnits(12.5, 0x55820301), 125u); // bit 23: 0.1 ms
        // 0x55020301 has bit 23 clear, so the unit is 1 ms and 12.5 loses its fraction.
        QCOMPARE(SentSendRecord::periodUnits(12.5, 0x55020301), 12u);
        // In doubles 0.3 / 0.1 comes out just below 3, so cutting that quotient would give 2; the
        // wanted value is 3.
        QCOMPARE(SentSendRecord::periodUnits(0.3, 0x00800000), 3u);
        QCOMPARE(SentSendRecord::periodUnits(0, 0x00800000), 0u);
    }

    void fastRecords_data()
    {
        QTest::addColumn<QByteArray>("got");
        // The hex is grouped by field: period (four bytes, low byte first), sends, type, nibble
        // count in the high half with the status in the low half, then six data bytes. The last
        // two pairs hold the arguments 56 and 12, as 3800 and 0c00.
        QTest::addColumn<QByteArray>("want");
        const QVector<quint8> six = nib(QStringLiteral("1 2 3 4 5 6"));
        // Single sends: period 0, one send.
        QTest::newRow("plain master single")
            << bytes(SentSendRecord::fastSingle(0x01, false, six, 56, 12))
            << QByteArray::fromHex("00000000" "01" "81" "60" "010203040506" "0000" "00" "0000" "0000");
        // 56.7 is stored as 56 (0x38). Unlike the plain single above, an SPC single carries the
        // last two values.
        QTest::newRow("SPC read single")
            << bytes(SentSendRecord::fastSingle(0x81, false, six, 56.7, 12))
            << QByteArray::fromHex("00000000" "01" "09" "60" "010203040506" "0000" "00" "3800" "0c00");
        // "1F" is one nibble, hence the count 1 in 0x10 and a single data byte 0f; the unused data
        // bytes stay zero.
        QTest::newRow("SPC send single")
            << bytes(SentSendRecord::fastSingle(0x81, true, nib(QStringLiteral("1F")), 90, 12))
            << QByteArray::fromHex("00000000" "01" "89" "10" "0f0000000000" "0000" "00" "5a00" "0c00");
        // List entries: period, sends, status with "发数据".
        QTest::newRow("plain entry 12.5 ms on a bit-23 handle")
            << bytes(SentSendRecord::fastEntry(0x01, true, 0x55820301, 12.5, 56, 12, 0xA, six, 3))
            << QByteArray::fromHex("7d000000" "03" "81" "6a" "010203040506" "0000" "00" "3800" "0c00");
        // 300 sends do not fit the one-byte count and end at 255 (ff), not at 300 - 256 = 44.
        QTest::newRow("plain entry 12.5 ms elsewhere")
            << bytes(SentSendRecord::fastEntry(0x01, true, 0x55020301, 12.5, 56, 12, 0, six, 300))
            << QByteArray::fromHex("0c000000" "ff" "81" "60" "010203040506" "0000" "00" "3800" "0c00");
        // An SPC read entry has 00 where the others have count and status, although six nibbles
        // and status 0xA are passed in; the data bytes are still filled.
        QTest::newRow("SPC read entry")
            << bytes(SentSendRecord::fastEntry(0x81, false, 0x55020301, 10, 56, 12, 0xA, six, 1))
            << QByteArray::fromHex("0a000000" "01" "09" "00" "010203040506" "0000" "00" "3800" "0c00");
    }
    void fastRecords()
    {
        QFETCH(QByteArray, got);
        QFETCH(QByteArray, want);
        QCOMPARE(got.toHex(), want.toHex());
    }

    void slowRecords_data()
    {
        QTest::addColumn<QByteArray>("got");
        QTest::addColumn<QByteArray>("bytes4to9");
        // The types 0, 1 and 2 become 02, 03 and 04 in the second byte. The enhanced types store
        // their data high byte first: 0x345 gives 03 45.
        QTest::newRow("enhanced 8-bit ID") << bytes(SentSendRecord::slowRecord(1, 0x12, 0x345, 3))
                                           << QByteArray::fromHex("030300120345");
        QTest::newRow("short") << bytes(SentSendRecord::slowRecord(0, 0x5, 0xAB, 1)) << QByteArray::fromHex("010200" "05ab00");
        QTest::newRow("enhanced 4-bit ID") << bytes(SentSendRecord::slowRecord(2, 5, 99, 1))
                                           << QByteArray::fromHex("010400050063");
        QTest::newRow("-1 sends") << bytes(SentSendRecord::slowRecord(1, 1, 1, -1)) << QByteArray::fromHex("ff0300010001");
    }
    void slowRecords()
    {
        QFETCH(QByteArray, got);
        QFETCH(QByteArray, bytes4to9);
        QCOMPARE(got.mid(4, 6).toHex(), bytes4to9.toHex());
        QCOMPARE(got.left(4), QByteArray(4, '\0'));
        // With the four bytes before and the six compared above, this also fixes the record size
        // at 20.
        QCOMPARE(got.mid(10), QByteArray(10, '\0'));
    }

    void listRunTimes()
    {
        QCOMPARE(SentSendRecord::slowListMs(1, 1, 2), quint64(36)); // 18 frames x 2 passes
        // Type 0 takes 16 frames a pass instead of 18: 16 x 2 = 32.
        QCOMPARE(SentSendRecord::slowListMs(1, 0, 2), quint64(32));
        QCOMPARE(SentSendRecord::fastListMs(10, 2, 3), quint64(60));
        QCOMPARE(SentSendRecord::fastListMs(0.5, 3, 1), quint64(2)); // rounded up
        QCOMPARE(SentSendRecord::fastListMs(1000, 10000000, 64), quint64(640000000000ull)); // no 32-bit overflow
        // A count of -1 gives 0; the plain product of -30 would turn into a huge number in a
        // quint64.
        QCOMPARE(SentSendRecord::fastListMs(10, -1, 3), quint64(0));
        QCOMPARE(SentSendRecord::slowIdMax(1), 255);
        QCOMPARE(SentSendRecord::slowDataMax(0), 255);
        QCOMPARE(SentSendRecord::slowDataMax(1), 4095);
        QCOMPARE(SentSendRecord::slowDataMax(2), 65535);
    }

    void fastListFile()
    {
        using namespace SentListFile;
        // A six-field line (no status column) reads with "0000"; a short one is
        // skipped; a trigger time past 120 or a count past 255 is refused with
        // its line, not cut into its range.
        QByteArray file = "\xEF\xBB\xBFQUELLAN Sent FastCh List File V1.0\r\ntitles\r\n"
                          "1,56,12,1 2 3,1,remark\r\n"
                          "0,12.5,500,0101,A B,999,\"with, comma\"\r\n"
                          "1,2,3\r\n";
        List l = parse(Kind::Fast, file);
        QCOMPARE(int(l.status), int(ListFile::Status::Ok));
        QCOMPARE(l.rows.size(), 1);
        QCOMPARE(l.rows.at(0), QStringList({"1", "56", "12", "0000", "1 2 3", "1", "remark"}));
        QVERIFY(std::any_of(l.errors.cbegin(), l.errors.cend(), [](const FileLineError &e) { return e.line == 4; }));
        // 120 and 255 are the largest values accepted, so this row checks that both limits are
        // inclusive.
        l.rows << QStringList({"0", "12.5", "120", "0101", "A B", "255", "with, comma"});
        // Written and read again: the same rows, 12.5 kept, the comma kept.
        const QByteArray image = ListFile::compose(magic(Kind::Fast), titles(Kind::Fast), l.rows, true);
        QVERIFY(image.startsWith("\xEF\xBB\xBFQUELLAN Sent FastCh List File V1.0\r\n"));
        QCOMPARE(parse(Kind::Fast, image).rows, l.rows);
        // The serial kind is no fast list; a file with only the header lines is empty.
        QCOMPARE(int(parse(Kind::Fast, "QUELLAN Sent SlowCh List File V1.0\r\nx\r\n1,3,1,1,1,,\r\n").status),
                 int(ListFile::Status::WrongMagic));
        l = parse(Kind::Fast, "QUELLAN Sent FastCh List File V1.0\r\nx\r\n");
        QCOMPARE(int(l.status), int(ListFile::Status::Ok));
        QVERIFY(l.rows.isEmpty());
    }

    void slowListFile()
    {
        using namespace SentListFile;
        const QByteArray file = "QUELLAN Sent SlowCh List File V1.0\r\nx\r\n"
                                "1,3,18,837,3,,temperature\r\n"
                                "1,2,300,70000,1,,capped\r\n"
                                "0,9,1,1,1,,unknown type\r\n"
                                "1,3,1,1,1,six fields\r\n";
        // Values past their type's range and an unknown type are refused with
        // their lines, not cut into range.
        const List l = parse(Kind::Slow, file);
        QCOMPARE(l.rows.size(), 1);
        QCOMPARE(l.rows.at(0), QStringList({"1", "3", "18", "837", "3", "", "temperature"}));
        for (int line : {4, 5})
            QVERIFY2(std::any_of(l.errors.cbegin(), l.errors.cend(), [line](const FileLineError &e) { return e.line == line; }),
                     qPrintable(QString::number(line)));
        QCOMPARE(int(parse(Kind::Slow, "QUELLAN Sent FastCh List File V1.0\r\n").status),
                 int(ListFile::Status::WrongMagic));
    }
};

// The .moc include below is needed because the Q_OBJECT class is defined in this source file and
// not in a header.
FERRO_TEST_MAIN(TestSentSendRecord)
#include "tst_sent_sendrecord.moc"
