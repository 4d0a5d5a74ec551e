// Program-image parser: Intel HEX, S-records and binary files, checked on
// hand-made records and against srec_cat (srecord) and python3-intelhex.

#include "imagefile.h"
#include "imagetext.h"
#include "testenv.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <random>

using namespace ImageFile;

namespace {

// Blocks as "start:hexbytes" joined by blanks, for compact expectations.
QString describe(const QVector<Block> &blocks)
{
    // Numbers are unpadded lower-case hex, and the blocks keep their given order. A byte 03 at
    // 0x102 after 01 02 at 0x100 prints as "100:010203" only if the parser merged them, otherwise
    // as "100:0102 102:03", so comparing the text also checks sorting and joining.
    QStringList parts;
    for (const Block &b : blocks)
        parts << QStringLiteral("%1:%2").arg(b.start, 0, 16).arg(QString::fromLatin1(b.data.toHex()));
    return parts.join(QLatin1Char(' '));
}

// An S-record with its checksum; `address` holds addressBytes bytes.
QByteArray sRecord(char type, int addressBytes, quint32 address, const QByteArray &data)
{
    // The count byte covers address, data and the checksum byte itself, so with a two-byte address
    // the data may hold at most 252 bytes. Address 0x1000 with data 01 02 gives count 05 and the
    // line S10510000102E7.
    QByteArray rec;
    rec.append(char(addressBytes + data.size() + 1));
    // The address goes out most significant byte first; bits above addressBytes bytes are dropped
    // silently.
    for (int i = addressBytes - 1; i >= 0; --i)
        rec.append(char(address >> (8 * i)));
    rec.append(data);
    // The sum runs over count, address and data, modulo 256, and its complement is stored. In the
    // example 05+10+00+01+02 is 0x18, so the checksum is E7. The S and the type digit stay outside
    // the sum.
    quint8 sum = 0;
    for (char c : rec)
        sum = quint8(sum + quint8(c));
    rec.append(char(quint8(~sum)));
    return QByteArray("S") + type + rec.toHex().toUpper() + "\r\n";
}

const QByteArray kEof = ":00000001FF\n";

// Runs an external program to its end and succeeds only on a normal exit with code 0. On failure
// `out` is left untouched and `why` gets what the program wrote to standard error, which is empty
// if it could not be started.
bool runTool(const QString &program, const QStringList &args, QByteArray *out = nullptr, QString *why = nullptr)
{
    QProcess p;
    p.start(program, args);
    // A program that fails to start also makes waitForFinished return false. The exit status is
    // tested before the exit code because the code means nothing after a crash.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (why)
            *why = QString::fromLocal8Bit(p.readAllStandardError());
        return false;
    }
    if (out)
        *out = p.readAllStandardOutput();
    return true;
}

} // namespace

// Qt Test runs the private slots in declaration order. A slot whose name ends in _data fills the
// table for the slot of the same name, which then runs once per row.
class TestImage : public QObject
{
    Q_OBJECT

private slots:
    void hexRecords_data();
    void hexRecords();
    void s19Records_data();
    void s19Records();
    void malformed_data();
    void malformed();
    void memoryTypeJoinsRecords();
    void binAndExtensions();
    void adapterCalls();
    void againstSrecordAndIntelhex();
};

void TestImage::hexRecords_data()
{
    // Each row must stream its values in the order and with the exact types of these columns;
    // QFETCH then finds them by name.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("blocks");

    QTest::newRow("two records joined") << intelHexRecord(0, 0x0100, "\x01\x02") + intelHexRecord(0, 0x0102, "\x03") + kEof
                                        << "100:010203";
    QTest::newRow("gap gives two blocks") << intelHexRecord(0, 0x0100, "\x01") + intelHexRecord(0, 0x0200, "\x02") + kEof
                                          << "100:01 200:02";
    QTest::newRow("out of order, sorted and joined")
        << intelHexRecord(0, 0x0102, "\x03") + intelHexRecord(0, 0x0100, "\x01\x02") + kEof << "100:010203";
    // Payloads containing a zero byte need the explicit size, because a plain literal would end at
    // the zero. The record supplies the upper 16 address bits: 0x0800 << 16 plus 0x0010 is
    // 0x8000010.
    QTest::newRow("extended linear address")
        << intelHexRecord(4, 0, QByteArray("\x08\x00", 2)) + intelHexRecord(0, 0x0010, "\xAA") + kEof << "8000010:aa";
    // A segment value counts in units of 16 bytes: 0x1200 * 16 + 4 is 0x12004.
    QTest::newRow("extended segment address")
        << intelHexRecord(2, 0, QByteArray("\x12\x00", 2)) + intelHexRecord(0, 0x0004, "\xBB") + kEof << "12004:bb";
    // The second byte must land at 0x20000, not wrap to 0x10000 as it would if only the 16-bit
    // offset were advanced.
    QTest::newRow("record across 64 KiB continues")
        << intelHexRecord(4, 0, QByteArray("\x00\x01", 2)) + intelHexRecord(0, 0xFFFF, "\x01\x02") + kEof << "1ffff:0102";
    QTest::newRow("start records ignored")
        << intelHexRecord(5, 0, QByteArray("\x00\x00\x01\x00", 4)) + intelHexRecord(3, 0, QByteArray(4, '\0'))
               + intelHexRecord(0, 0, "\x7E") + kEof
        << "0:7e";
    // The last line is no valid record, so the row passes only if parsing stops at the end record.
    QTest::newRow("blanks, CR LF, lower case, text after the end")
        << QByteArray("  :0100000041be  \r\n\r\n\t:00000001ff\r\n:garbage\n") << "0:41";
    // The last byte sits at 0xFFFFFFFF, so the block's end is 2^32 and no longer fits 32 bits.
    // This must be accepted; one byte more is the overflow case in malformed_data.
    QTest::newRow("top of the address space")
        << intelHexRecord(4, 0, QByteArray("\xFF\xFF", 2)) + intelHexRecord(0, 0xFFFE, "\x01\x02") + kEof << "fffffffe:0102";
}

void TestImage::hexRecords()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, blocks);
    const Result r = parseHex(text);
    QVERIFY2(r.ok(), qPrintable(errorText(r)));
    QCOMPARE(describe(r.blocks), blocks);
}

void TestImage::s19Records_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("blocks");

    const QByteArray end9 = sRecord('9', 2, 0, QByteArray());
    // The S0 header text must not turn up as data at address 0.
    QTest::newRow("S1 with header and S9") << sRecord('0', 2, 0, "hdr") + sRecord('1', 2, 0x1000, "\x01\x02")
                                                  + sRecord('1', 2, 0x1002, "\x03") + end9
                                           << "1000:010203";
    QTest::newRow("S2 and S8") << sRecord('2', 3, 0x123456, "\xAB") + sRecord('8', 3, 0, QByteArray())
                               << "123456:ab";
    // An S5 record carries the number of data records in its address field, here 2 for the two S3
    // records.
    QTest::newRow("S3, S5 count and S7") << sRecord('3', 4, 0x08000000, "\x11\x22") + sRecord('3', 4, 0x08000100, "\x33")
                                                + sRecord('5', 2, 2, QByteArray()) + sRecord('7', 4, 0x08000000, QByteArray())
                                         << "8000000:1122 8000100:33";
    // Unlike Intel HEX, where a missing end record is an error, S-records are accepted without a
    // termination record.
    QTest::newRow("no termination record") << sRecord('1', 2, 0x0020, "\x01") << "20:01";
    QTest::newRow("mixed address sizes") << sRecord('1', 2, 0x0010, "\x01") + sRecord('3', 4, 0x00000011, "\x02") + end9
                                         << "10:0102";
}

void TestImage::s19Records()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, blocks);
    const Result r = parseS19(text);
    QVERIFY2(r.ok(), qPrintable(errorText(r)));
    QCOMPARE(describe(r.blocks), blocks);
}

void TestImage::malformed_data()
{
    QTest::addColumn<bool>("hex");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("line");

    const QByteArray data = intelHexRecord(0, 0x0100, "\x01\x02\x03\x04");
    QByteArray badSum = data;
    // Replaces the last checksum digit with one that surely differs: F1 becomes F0 here. The index
    // counts on the record ending in a single line feed character.
    badSum[badSum.size() - 2] = badSum[badSum.size() - 2] == '0' ? '1' : '0';
    QTest::newRow("hex checksum") << true << badSum + kEof << int(Error::BadChecksum) << 1;
    QTest::newRow("hex cut inside a line") << true << data + data.left(7) << int(Error::BadLength) << 2;
    // The two records also overlap, yet the missing end must be the error reported, so that check
    // has to come before the overlap check.
    QTest::newRow("hex cut at a line end") << true << data + data << int(Error::NoEnd) << 2;
    QTest::newRow("hex empty file") << true << QByteArray() << int(Error::NoEnd) << 0;
    QTest::newRow("hex only an end record") << true << kEof << int(Error::Empty) << 0;
    QTest::newRow("hex no colon") << true << "0100000041BE\n" + kEof << int(Error::NoStartCode) << 1;
    QTest::newRow("hex not a digit") << true << QByteArray(":01000000G1BE\n") + kEof << int(Error::BadDigits) << 1;
    // The field announces two data bytes but one follows. The checksum BD is right for these
    // bytes, so only the length can be at fault.
    QTest::newRow("hex length field") << true << QByteArray(":0200000041BD\n") + kEof << int(Error::BadLength) << 1;
    QTest::newRow("hex unknown type") << true << intelHexRecord(6, 0, "\x01") + kEof << int(Error::BadRecordType) << 1;
    QTest::newRow("hex address record size") << true << intelHexRecord(4, 0, "\x01") + kEof << int(Error::BadRecordLength) << 1;
    // The first record fills 0x100 to 0x103 and the second writes 0x102. The error names the line
    // of the later record.
    QTest::newRow("hex overlap") << true << data + intelHexRecord(0, 0x0102, "\x09") + kEof << int(Error::Overlap) << 2;
    QTest::newRow("hex beyond 4 GiB")
        << true << intelHexRecord(4, 0, QByteArray("\xFF\xFF", 2)) + intelHexRecord(0, 0xFFFF, "\x01\x02") + kEof
        << int(Error::AddressOverflow) << 2;
    // The size is explicit because the text begins with a zero byte.
    QTest::newRow("hex binary junk") << true << QByteArray("\x00\xFF\x80:", 4) << int(Error::NoStartCode) << 1;

    const QByteArray s1 = sRecord('1', 2, 0x1000, "\x01\x02");
    const QByteArray end9 = sRecord('9', 2, 0, QByteArray());
    // With no termination record required, the same input shape that gives NoEnd in HEX gets as
    // far as the overlap check here.
    QTest::newRow("s19 repeated record") << false << s1 + s1 << int(Error::Overlap) << 2;
    QTest::newRow("s19 cut inside a line") << false << s1 + s1.left(6) << int(Error::BadLength) << 2;
    QTest::newRow("s19 count mismatch") << false << s1 + sRecord('5', 2, 2, QByteArray()) + end9 << int(Error::BadCount) << 2;
    QTest::newRow("s19 S4") << false << sRecord('4', 2, 0, "\x01") + end9 << int(Error::BadRecordType) << 1;
    // Count 02 leaves one address byte beside the checksum, while S1 needs two. The checksum FD is
    // correct, so the record size is what gets rejected.
    QTest::newRow("s19 short data record") << false << QByteArray("S10200FD\n") + end9 << int(Error::BadRecordLength) << 1;
    QByteArray s19Sum = s1;
    // Index 4 is the first address digit, so the address changes from 0x1000 to 0x2000 while the
    // old checksum stays.
    s19Sum[4] = s19Sum[4] == '1' ? '2' : '1';
    QTest::newRow("s19 checksum") << false << s19Sum + end9 << int(Error::BadChecksum) << 1;
    QTest::newRow("s19 no S") << false << QByteArray("X1051000010200\n") << int(Error::NoStartCode) << 1;
}

void TestImage::malformed()
{
    QFETCH(bool, hex);
    QFETCH(QByteArray, text);
    QFETCH(int, error);
    QFETCH(int, line);
    const Result r = hex ? parseHex(text) : parseS19(text);
    // Errors travel through the table as int, matching the column type; a mismatch therefore shows
    // up as numbers.
    QCOMPARE(int(r.error), error);
    QCOMPARE(r.line, line);
    QVERIFY(!errorText(r).isEmpty());
}

void TestImage::memoryTypeJoinsRecords()
{
    // Word-addressed memory: 16 bytes at word 0x100 end at word 0x108.
    const QByteArray sixteen(16, '\x5A');
    // The record addresses count memory units, not bytes. With two bytes per unit, 16 bytes take 8
    // units and the second record continues the first. With one byte per unit the first record
    // reaches 0x10F and collides with the second at 0x108.
    const QByteArray text = intelHexRecord(0, 0x0100, sixteen) + intelHexRecord(0, 0x0108, sixteen) + kEof;
    const Result byteWise = parseHex(text, 1);
    QVERIFY(byteWise.error == Error::Overlap);
    const Result words = parseHex(text, 2);
    QVERIFY(words.ok());
    QCOMPARE(words.blocks.size(), 1);
    QCOMPARE(words.blocks[0].start, 0x100u);
    QCOMPARE(words.blocks[0].data.size(), 32);
    // With four bytes per unit, 16 bytes take 4 units, so the next record follows at 0x104.
    const Result quad = parseHex(intelHexRecord(0, 0x0100, sixteen) + intelHexRecord(0, 0x0104, sixteen) + kEof, 4);
    QCOMPARE(quad.blocks.size(), 1);
    QCOMPARE(parseHex(text, 3).error, Error::BadMemType);
}

void TestImage::binAndExtensions()
{
    QTemporaryDir dir;
    const QString bin = dir.filePath(QStringLiteral("app.BIN"));
    QFile f(bin);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("\x01\x02\x03", 3));
    f.close();
    // A binary file has no addresses of its own, so the third argument gives its start. The
    // upper-case extension must be recognised too.
    Result r = readImage(bin, 1, 0x8000);
    QVERIFY(r.ok());
    QCOMPARE(describe(r.blocks), QStringLiteral("8000:010203"));
    // Three bytes from 0xFFFFFFFE would need address 2^32 for the last one.
    QCOMPARE(readImage(bin, 1, 0xFFFFFFFE).error, Error::AddressOverflow);

    QCOMPARE(formatOfPath(QStringLiteral("a/b.hex")), Format::Hex);
    QCOMPARE(formatOfPath(QStringLiteral("B.S19")), Format::S19);
    QCOMPARE(formatOfPath(QStringLiteral("x.txt")), Format::Unknown);
    // x.txt was never created, so this error shows that the extension is judged before the file is
    // opened; missing.hex has a known extension and gets as far as the failed read.
    QCOMPARE(readImage(dir.filePath(QStringLiteral("x.txt")), 1, 0).error, Error::BadRecordType);
    QCOMPARE(readImage(dir.filePath(QStringLiteral("missing.hex")), 1, 0).error, Error::Unreadable);

    // More blocks than allowed: refused, blocks still counted.
    QByteArray many;
    // One byte at every fourth address leaves gaps of three, so nothing joins and 130 records stay
    // 130 blocks, two above the limit passed below.
    for (int i = 0; i < 130; ++i)
        many += intelHexRecord(0, quint16(i * 4), "\x01");
    many += kEof;
    const QString hexPath = dir.filePath(QStringLiteral("many.hex"));
    QFile h(hexPath);
    QVERIFY(h.open(QIODevice::WriteOnly));
    h.write(many);
    h.close();
    r = readImage(hexPath, 1, 0, 128);
    QCOMPARE(r.error, Error::TooManyBlocks);
    QCOMPARE(r.blocks.size(), 130);
    QVERIFY(errorText(r).contains(QLatin1String("130")));
}

void TestImage::adapterCalls()
{
    QTemporaryDir dir;
    // A path outside Latin-1 reaches the file through the file system's encoding.
    const QString path = dir.filePath(QStringLiteral("备用固件.hex"));
    const QByteArray text = intelHexRecord(0, 0x0010, "\x01\x02") + intelHexRecord(0, 0x0020, "\x03") + kEof;
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
    f.close();

    // Slightly larger than the file, so the returned length must be the file's size and not the
    // buffer's.
    QByteArray buffer(text.size() + 2, '\0');
    uint8_t *buf = reinterpret_cast<uint8_t *>(buffer.data());
    const QByteArray encoded = QFile::encodeName(path);
    QCOMPARE(FILE_ReadFile(encoded.constData(), buf, uint32_t(buffer.size())), text.size());
    // The parse calls below still use `buf`, so they depend on the text being there after the two
    // failing reads.
    QCOMPARE(FILE_ReadFile(encoded.constData(), buf, uint32_t(text.size() - 1)), -1);  // never cut off
    QCOMPARE(FILE_ReadFile("/nonexistent/x.hex", buf, 100), -1);

    FILE_BLOCK blocks[2] = {};
    // The last two arguments are the capacity of `blocks` and the bytes per address unit; the
    // result is the number of blocks filled in.
    QCOMPARE(FILE_ParseHex(buf, text.size(), blocks, 2, 1), 2);
    QCOMPARE(blocks[0].StartAddr, 0x10u);
    QCOMPARE(blocks[0].DataLen, 2u);
    QCOMPARE(blocks[1].pData[0], uint8_t(3));
    // Each successful parse is paired with a free of the blocks it filled before the array is used
    // again. Freeing also resets pData to null.
    FILE_FreeBlocks(blocks, 2);
    QVERIFY(blocks[0].pData == nullptr);
    // Capacity 1: the lowest block only.
    QCOMPARE(FILE_ParseHex(buf, text.size(), blocks, 1, 1), 1);
    QCOMPARE(blocks[0].StartAddr, 0x10u);
    FILE_FreeBlocks(blocks, 1);
    // A malformed file gives a negative result, an empty one 0.
    QVERIFY(FILE_ParseHex(buf, text.size() - 3, blocks, 2, 1) < 0);
    QCOMPARE(FILE_ParseHex(reinterpret_cast<const uint8_t *>(kEof.constData()), kEof.size(), blocks, 2, 1), 0);
    QVERIFY(FILE_ParseS19(buf, text.size(), blocks, 2, 1) < 0);
}

// Writes random data at known addresses with srec_cat in several record styles, then requires the
// parser to recover exactly those blocks. Later steps reuse the files made by earlier ones, so the
// order of the sections matters.
void TestImage::againstSrecordAndIntelhex()
{
    const QString srecCat = QStandardPaths::findExecutable(QStringLiteral("srec_cat"));
    if (srecCat.isEmpty())
        FERRO_ORACLE_MISSING("srec_cat (Debian srecord) is not installed");
    QTemporaryDir dir;

    // Known blocks: gaps, a block across a 64 KiB boundary (extended
    // addresses), high addresses that need 32-bit records, and one ending at
    // the top of the address space.
    struct Piece { quint32 start; int size; };
    // The pieces are in ascending order and none touches the next, so `truth` already looks like
    // the parser's sorted and joined result. The last one ends at 0xFFFFFF00 + 256 = 2^32.
    const Piece pieces[] = {{0x00000100, 300}, {0x0001FFF0, 64}, {0x00020040, 17},
                            {0x08000000, 4000}, {0x0800F000, 1}, {0xFFFFFF00, 256}};
    // A fixed seed yields the same bytes on every run, so a failure can be repeated.
    std::mt19937 rng(23);
    QVector<Block> truth;
    QStringList catArgs;
    int n = 0;
    for (const Piece &p : pieces) {
        QByteArray bytes(p.size, '\0');
        for (char &c : bytes)
            c = char(rng());
        truth.append(Block{p.start, bytes});
        const QString bin = dir.filePath(QStringLiteral("p%1.bin").arg(n++));
        QFile f(bin);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        // Exactly four arguments are added per piece; the segment test below cuts the list by that
        // count.
        catArgs << bin << QStringLiteral("-binary") << QStringLiteral("-offset")
                << QStringLiteral("0x%1").arg(p.start, 0, 16);
    }

    struct Output { QString name; QStringList options; bool hex; };
    const Output outputs[] = {
        {QStringLiteral("linear.hex"), {QStringLiteral("-intel"), QStringLiteral("--address-length=4")}, true},
        {QStringLiteral("wide.hex"), {QStringLiteral("-intel"), QStringLiteral("-Output_Block_Size=255")}, true},
        {QStringLiteral("s3.s19"), {QStringLiteral("-motorola"), QStringLiteral("--address-length=4")}, false},
        {QStringLiteral("short.s19"), {QStringLiteral("-motorola"), QStringLiteral("-Output_Block_Size=7")}, false},
    };
    for (const Output &o : outputs) {
        const QString file = dir.filePath(o.name);
        QString why;
        // The options go onto a copy, so `catArgs` stays the plain input list for the next round.
        QVERIFY2(runTool(srecCat, QStringList(catArgs) << QStringLiteral("-o") << file << o.options, nullptr, &why),
                 qPrintable(why));
        const Result r = readImage(file, 1, 0);
        QVERIFY2(r.ok(), qPrintable(o.name + QLatin1String(": ") + errorText(r)));
        QCOMPARE(describe(r.blocks), describe(truth));
    }

    // Segment addressing (type 02 records) for the low 1 MiB.
    {
        const QString file = dir.filePath(QStringLiteral("segment.hex"));
        // Three pieces of four arguments each. They end at 0x20051, well within the 1 MiB that
        // segment addresses can express.
        QStringList low = catArgs.mid(0, 12);  // the first three pieces
        QVERIFY(runTool(srecCat, low << QStringLiteral("-o") << file << QStringLiteral("-intel")
                                     << QStringLiteral("--address-length=3")));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        // Proves that the tool really wrote a segment record (length 02, address 0000, type 02);
        // without it the comparison could pass with that record type untested.
        QVERIFY(text.contains(":02000002"));
        const Result r = parseHex(text);
        QVERIFY2(r.ok(), qPrintable(errorText(r)));
        QCOMPARE(describe(r.blocks), describe(truth.mid(0, 3)));
    }

    // python3-intelhex reads the same HEX file: its segments must be ours.
    const QString python = QStringLiteral("/usr/bin/python3");
    QByteArray probe;
    // Importing the module on its own first separates a missing package from a real failure of the
    // script below.
    if (!runTool(python, {QStringLiteral("-c"), QStringLiteral("import intelhex")}, &probe))
        FERRO_ORACLE_MISSING("python3-intelhex is not installed");
    // segments() returns ends that are one past the last byte, while tobinstr() takes an inclusive
    // end, hence b - 1.
    const QString script = QStringLiteral(
        "import sys, json, intelhex\n"
        "ih = intelhex.IntelHex(sys.argv[1])\n"
        "print(json.dumps([[a, ih.tobinstr(start=a, end=b - 1).hex()] for a, b in ih.segments()]))\n");
    for (const QString &name : {QStringLiteral("linear.hex"), QStringLiteral("wide.hex")}) {
        QByteArray out;
        QString why;
        QVERIFY2(runTool(python, {QStringLiteral("-c"), script, dir.filePath(name)}, &out, &why), qPrintable(why));
        const QJsonArray segs = QJsonDocument::fromJson(out).array();
        QVector<Block> theirs;
        for (const QJsonValue &v : segs) {
            const QJsonArray s = v.toArray();
            // The address is read as a double because 0xFFFFFF00 does not fit a signed 32-bit int;
            // a double holds it exactly.
            theirs.append(Block{quint32(s[0].toDouble()), QByteArray::fromHex(s[1].toString().toLatin1())});
        }
        const Result ours = readImage(dir.filePath(name), 1, 0);
        QCOMPARE(describe(ours.blocks), describe(theirs));
    }

    // srec_cat's flat binary of the low pieces equals ours (gaps filled).
    {
        const QString flat = dir.filePath(QStringLiteral("flat.bin"));
        // Uses s3.s19 from the loop above. The crop keeps the three low pieces, the fill puts 0xFF
        // into the gaps from 0x100 up to but not including 0x20051, and the negative offset moves
        // the first byte to the start of the file. The result is 0x1FF51 bytes long.
        QVERIFY(runTool(srecCat, {dir.filePath(QStringLiteral("s3.s19")), QStringLiteral("-motorola"),
                                  QStringLiteral("-crop"), QStringLiteral("0"), QStringLiteral("0x30000"),
                                  QStringLiteral("-fill"), QStringLiteral("0xFF"), QStringLiteral("0x100"),
                                  QStringLiteral("0x20051"), QStringLiteral("-offset"), QStringLiteral("-0x100"),
                                  QStringLiteral("-o"), flat, QStringLiteral("-binary")}));
        QFile f(flat);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Equality requires flatten to start at the first block's address, not at 0, and to fill
        // gaps with 0xFF.
        QCOMPARE(f.readAll(), flatten(truth.mid(0, 3)));
    }
}

FERRO_TEST_MAIN(TestImage)
#include "tst_image.moc"
