// The widget-free pieces of the chip loaders: CRC-32, application images,
// the read-out writer, the burn log, the LINBAUDRATE scan, the Indie
// framing, the batch machine, the channel locks and the constants the
// simulated chips share with the loaders.
#include "chipbatch.h"
#include "chipburnlog.h"
#include "chipchannels.h"
#include "chipcrc32.h"
#include "chipimage.h"
#include "chipnodeaddress.h"
#include "chipreadout.h"
#include "chiptestfile.h"
#include "indieconstants.h"
#include "indieframing.h"
#include "podlink_sim_chips.h"
#include "testenv.h"
#include "tinychipconstants.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Adapts a QByteArray to the pointer and length that ChipCrc32 takes. An empty array passes length
// 0, which crc32Vectors expects to give 0.
quint32 crcOf(const QByteArray &b)
{
    return ChipCrc32::standard(reinterpret_cast<const quint8 *>(b.constData()), b.size());
}

// An Intel HEX data record.
QByteArray record(int type, int address, const QByteArray &data)
{
    // Builds the record as raw bytes in file order: count, address high and low, type, data,
    // checksum. The count is a single byte, so data may hold at most 255 bytes, and just the low
    // 16 bits of the address are kept. Higher addresses need a type 4 or type 2 record in front.
    QByteArray bytes;
    bytes.append(char(data.size()));
    bytes.append(char((address >> 8) & 0xFF));
    bytes.append(char(address & 0xFF));
    bytes.append(char(type));
    bytes += data;
    int sum = 0;
    for (char c : bytes)
        sum += uint8_t(c);
    // The checksum makes all bytes of the record add up to 0 modulo 256. For record(0, 0, "A") the
    // bytes 01 00 00 00 41 add up to 0x42, so the checksum is 0xBE. The outer mask matters when
    // the low byte of the sum is 0, as 0x100 would not fit in a byte.
    bytes.append(char((0x100 - (sum & 0xFF)) & 0xFF));
    return ":" + bytes.toHex().toUpper() + "\n";
}

// Gives n bytes counting up from start and wrapping after 0xFF, so seq(300) runs 00 to FF and then
// 00 to 2B. Neighbouring bytes always differ, which makes a shifted or swapped piece show up in a
// comparison.
QByteArray seq(int n, int start = 0)
{
    QByteArray b;
    for (int i = 0; i < n; ++i)
        b.append(char(start + i));
    return b;
}

// The end record: no data, address 0, type 1, and checksum 0x100 - 1 = 0xFF.
const QByteArray kEof = ":00000001FF\n";

// A batch without a real timer. Arming only notes the period and hands out an id, and a test plays
// the timer event itself by calling fire(lastId), so passes of many seconds are tested without
// waiting.
class TestBatch : public ChipBatch
{
public:
    using ChipBatch::ChipBatch;
    QList<int> armed; // the periods asked for, in order
    int lastId = 0;

protected:
    int arm(int ms) override
    {
        armed << ms;
        // Ids count up from 1 and are not reused within one batch, so a test can also fire an old
        // id and check that it is ignored.
        return ++lastId;
    }
    // There is no timer to stop. An id that was handed out earlier can still be fired by a test,
    // like a late event.
    void disarm(int) override {}
};

// Stands in for a loader form. startRun only counts and leaves idle as it is, so a run looks
// finished at once unless the test sets idle to false to act out a long one.
struct FakeMember : ChipBatchMember
{
    bool idle = true;
    int starts = 0;
    bool isIdle() const override { return idle; }
    void startRun() override { ++starts; }
};

} // namespace

// QTest runs each private slot as a test, except that a slot with the _data suffix supplies the
// rows for the slot of the same name. A new test must therefore be declared in this section to be
// run.
class TestChipLoader : public QObject
{
    Q_OBJECT

private slots:
    void crc32Vectors();
    void imageTable_data();
    void imageTable();
    void imageLimitsBeforeReading();
    void imageMatchesObjcopy();
    void hexWriterExamples();
    void readOutFiles();
    void burnLogLines();
    void burnLogRefusals();
    void baudLineScan_data();
    void baudLineScan();
    void indieFraming_data();
    void indieFraming();
    void batchPasses();
    void batchWaitsAndEnds();
    void channelLocks();
    void constantsMatchTheSimulatedChips();

private:
    QString write(const QString &name, const QByteArray &content);
    // Shared by all tests and removed with the object. File names have to stay distinct between
    // tests: burnLogLines, for one, counts on burn.csv not existing yet.
    QTemporaryDir m_dir;
};

// Returns the full path of the new file, or an empty string if it can't be opened. The QFile
// closes when it goes out of scope, so the content is on disk before the caller reads it.
QString TestChipLoader::write(const QString &name, const QByteArray &content)
{
    const QString path = m_dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    f.write(content);
    return path;
}

void TestChipLoader::crc32Vectors()
{
    const QByteArray abc("abc");
    QCOMPARE(crcOf(abc), 0x352441C2u);
    QCOMPARE(crcOf("123456789"), 0xCBF43926u);
    QCOMPARE(crcOf(QByteArray()), 0u);
    const auto *p = reinterpret_cast<const quint8 *>(abc.constData());
    // update returns the running register without the final inversion: 0xCADBBE3D is the bitwise
    // complement of 0x352441C2, the finished CRC of the same three bytes.
    QCOMPARE(ChipCrc32::update(ChipCrc32::kStart, p, 3), 0xCADBBE3Du);
    // The register carried on from block to block is the register of the whole.
    const QByteArray all = seq(1000, 7);
    const auto *q = reinterpret_cast<const quint8 *>(all.constData());
    // The inner call takes bytes 0 to 511 and its result is the starting register for the
    // remaining 488, so the two calls cover exactly the 1000 bytes of the whole.
    const quint32 split = ChipCrc32::update(ChipCrc32::update(ChipCrc32::kStart, q, 512), q + 512, 488);
    QCOMPARE(split, ChipCrc32::update(ChipCrc32::kStart, q, 1000));
}

void TestChipLoader::imageTable_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<char>("fill");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<uint>("start");
    QTest::addColumn<QByteArray>("bytes");  // expected image (ok) or a part of the reason (refused)

    // a is 10 to 1F and b is 40 to 4F, so neither can be mistaken for the other or for a fill
    // byte.
    const QByteArray a = seq(16, 0x10), b = seq(16, 0x40);
    // The records cover 1C00 to 1C0F and 1C20 to 1C2F. The 16 bytes between them come from the
    // fill argument, as the next row shows with another value.
    QTest::newRow("gap filled") << "gap.hex" << record(0, 0x1C00, a) + record(0, 0x1C20, b) + kEof << char(0xFF)
                                << true << 0x1C00u << a + QByteArray(16, char(0xFF)) + b;
    QTest::newRow("fill CA") << "gapca.hex" << record(0, 0x1C00, a) + record(0, 0x1C20, b) + kEof << char(0xCA)
                             << true << 0x1C00u << a + QByteArray(16, char(0xCA)) + b;
    // The second type 4 record replaces the upper address set by the first, so the data lands at
    // 0x0001 * 0x10000 + 0 = 0x10000. The explicit length 2 is needed because a literal with zero
    // bytes would otherwise be cut at the first one.
    QTest::newRow("04 records") << "ext.hex"
                                << record(4, 0, QByteArray("\x00\x00", 2)) + record(4, 0, QByteArray("\x00\x01", 2))
                                       + record(0, 0, a) + kEof
                                << char(0xFF) << true << 0x10000u << a;
    // A type 2 record gives a segment that counts in steps of 16: 0x1000 * 16 + 0x10 = 0x10010.
    QTest::newRow("02 record") << "seg.hex" << record(2, 0, QByteArray("\x10\x00", 2)) + record(0, 0x10, a) + kEof
                               << char(0xFF) << true << 0x10010u << a;
    QTest::newRow("upper-case suffix") << "UP.HEX" << record(0, 0x3000, a) + kEof << char(0xFF) << true << 0x3000u
                                       << a;
    // The image is laid out by address, not by the order of the records in the file.
    QTest::newRow("records out of order") << "order.hex" << record(0, 0x1C10, b) + record(0, 0x1C00, a) + kEof
                                          << char(0xFF) << true << 0x1C00u << a + b;
    QTest::newRow("bin") << "app.bin" << seq(300) << char(0xFF) << true << 0u << seq(300);
    // Only the last suffix decides the format. The file is taken as raw bytes from address 0
    // although its text is a valid end record.
    QTest::newRow("hex.bak is binary") << "app.hex.bak" << QByteArray(":00000001FF\n") << char(0xFF) << true << 0u
                                       << QByteArray(":00000001FF\n");
    // The bytes 02 1C 10 00 01 02 add up to 0x31, so the right checksum is CF and not 0F. The bad
    // record is the second line, and the reason has to contain that 2.
    QTest::newRow("bad checksum last line")
        << "badsum.hex" << record(0, 0x1C00, a) + QByteArray(":021C100001020F\n") + kEof << char(0xFF) << false << 0u
        << QByteArray("2");
    // Addresses 1C08 to 1C0F are given by both records. This is refused instead of letting one
    // record win.
    QTest::newRow("overlap") << "overlap.hex" << record(0, 0x1C00, a) + record(0, 0x1C08, b) + kEof << char(0xFF)
                             << false << 0u << QByteArray();
    QTest::newRow("no end record") << "cut.hex" << record(0, 0x1C00, a) << char(0xFF) << false << 0u << QByteArray();
    // The count byte announces 0x10 = 16 data bytes, but the line ends after three bytes behind
    // the type.
    QTest::newRow("line cut in data") << "cutdata.hex" << QByteArray(":101C0000000102\n") + kEof << char(0xFF)
                                      << false << 0u << QByteArray();
    QTest::newRow("empty bin") << "empty.bin" << QByteArray() << char(0xFF) << false << 0u << QByteArray();
}

void TestChipLoader::imageTable()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(char, fill);
    QFETCH(bool, ok);
    QFETCH(uint, start);
    QFETCH(QByteArray, bytes);
    const QString path = write(name, content);
    // The limit counts the bytes of the image and not its highest address, which is why the rows
    // that start at 0x10000 and 0x10010 still load.
    const ChipImage img = ChipImage::load(path, fill, 0x10000);
    QCOMPARE(img.ok, ok);
    if (ok) {
        QCOMPARE(img.start, start);
        QCOMPARE(img.bytes.toHex(' '), bytes.toHex(' '));
        QVERIFY(img.reason.isEmpty());
    } else {
        QVERIFY2(!img.reason.isEmpty(), "a refused image names its reason");
        QVERIFY(img.reason.contains(QString::fromLatin1(bytes)));
        // A refused image carries no bytes at all, so a caller never gets the part that was read
        // before the error.
        QVERIFY(img.bytes.isEmpty());
    }
}

void TestChipLoader::imageLimitsBeforeReading()
{
    // A binary file above the limit is refused unread; so is a HEX file
    // whose text is more than 16 times the limit, and a HEX image whose span
    // exceeds it although it holds only two bytes.
    const ChipImage big = ChipImage::load(write("big.bin", QByteArray(2049, 'x')), char(0xFF), 2048);
    QVERIFY(!big.ok);
    QVERIFY(big.reason.contains(QStringLiteral("2048")));
    // The limit itself is allowed: 2048 bytes fit and 2049 do not.
    QVERIFY(ChipImage::load(write("fits.bin", QByteArray(2048, 'x')), char(0xFF), 2048).ok);
    QByteArray text;
    for (int i = 0; i < 200; ++i)
        text += "\n";
    // The text is 200 line ends, a 44 character data record and a 12 character end record, 256 in
    // all. With a limit of 8 at most 16 * 8 = 128 are accepted.
    text += record(0, 0, seq(16)) + kEof;
    QVERIFY(!ChipImage::load(write("padded.hex", text), char(0xFF), 8).ok);
    // A sits at address 0 and B at 0x100000, so the span is 0x100001 bytes. The reason gives that
    // number in hex, which is checked below.
    const ChipImage span = ChipImage::load(
        write("span.hex", record(0, 0, "A") + record(4, 0, QByteArray("\x00\x10", 2)) + record(0, 0, "B") + kEof),
        char(0xFF), 0x10000);
    QVERIFY(!span.ok);
    QVERIFY(span.reason.contains(QStringLiteral("100001")));
    QVERIFY(!ChipImage::load(m_dir.filePath("missing.hex"), char(0xFF), 100).ok);
    QVERIFY(!ChipImage::load(QString(), char(0xFF), 100).ok);
}

void TestChipLoader::imageMatchesObjcopy()
{
    // objcopy serves as an independent reader of the same HEX file. Where it isn't installed the
    // test is skipped and does not fail.
    const QString objcopy = QStandardPaths::findExecutable(QStringLiteral("objcopy"));
    if (objcopy.isEmpty())
        QSKIP("objcopy is not installed (binutils)");
    // The records are out of order and leave gaps at 2020 to 202F and 2037 to 20FF. The image runs
    // from 2000 to 211F, 0x120 = 288 bytes.
    QByteArray hex;
    hex += record(4, 0, QByteArray("\x00\x00", 2));
    hex += record(0, 0x2000, seq(16, 1));
    hex += record(0, 0x2030, seq(7, 2));
    hex += record(0, 0x2010, seq(16, 3));
    hex += record(0, 0x2100, seq(200 & 0xFF, 4).left(32));
    hex += kEof;
    const QString path = write("oracle.hex", hex);
    const QString out = m_dir.filePath("oracle.bin");
    QProcess p;
    // The gap fill given here must equal the fill passed to ChipImage::load below, or the two
    // images differ in the gaps.
    p.start(objcopy, {QStringLiteral("-I"), QStringLiteral("ihex"), QStringLiteral("-O"), QStringLiteral("binary"),
                      QStringLiteral("--gap-fill"), QStringLiteral("0xFF"), path, out});
    // waitForFinished also returns false if the program could not be started, so the exit code is
    // only looked at after a real run.
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const ChipImage img = ChipImage::load(path, char(0xFF), 0x10000);
    QVERIFY(img.ok);
    // A raw binary holds no address, so the start is checked on its own. objcopy writes from the
    // lowest address, which is why the bytes line up.
    QCOMPARE(img.start, 0x2000u);
    QCOMPARE(img.bytes.toHex(), f.readAll().toHex());
}

void TestChipLoader::hexWriterExamples()
{
    const QByteArray data = seq(32, 0);
    const QList<QByteArray> lines = ChipReadOut::hexText(data, 0x1000).split('\n');
    QCOMPARE(lines.size(), 5); // four lines and the empty text after the last LF
    // The upper address record is written even when it is 0. Its checksum is 0x100 - (02 + 04) =
    // FA.
    QCOMPARE(lines.at(0), QByteArray(":020000040000FA"));
    // The data bytes 00 to 0F add up to 0x78, and with count 10 and address byte 10 the sum is
    // 0x98, so the checksum is 68.
    QCOMPARE(lines.at(1), QByteArray(":10100000000102030405060708090A0B0C0D0E0F68"));
    QCOMPARE(lines.at(2), QByteArray(":10101000101112131415161718191A1B1C1D1E1F58"));
    QCOMPARE(lines.at(3), QByteArray(":00000001FF"));
    QVERIFY(lines.at(4).isEmpty());

    // 17 bytes split into a full record of 16 and one of a single byte at address 0010.
    const QList<QByteArray> odd = ChipReadOut::hexText(seq(0x11), 0).split('\n');
    QCOMPARE(odd.size(), 5);
    QVERIFY(odd.at(1).startsWith(":10000000"));
    QVERIFY(odd.at(2).startsWith(":01001000"));

    // Crossing 0xFFFF: a new upper address between the records.
    const QList<QByteArray> cross = ChipReadOut::hexText(seq(32), 0xFFF0).split('\n');
    QCOMPARE(cross.at(0), QByteArray(":020000040000FA"));
    QVERIFY(cross.at(1).startsWith(":10FFF000"));
    // The first 16 bytes end exactly at 0xFFFF. The next record would wrap to 0000, so the upper
    // address 0001 has to come before it: 02 + 04 + 01 = 07 gives checksum F9.
    QCOMPARE(cross.at(2), QByteArray(":020000040001F9"));
    QVERIFY(cross.at(3).startsWith(":10000000"));
    // Empty data still gives a complete HEX file, with the upper address and the end record.
    QCOMPARE(ChipReadOut::hexText(QByteArray(), 0), QByteArray(":020000040000FA\n:00000001FF\n"));
    QCOMPARE(ChipReadOut::makeHexRecord(0, 0, 1, nullptr), QStringLiteral(":00000001FF\n"));
}

void TestChipLoader::readOutFiles()
{
    // Raw or HEX by the file's own suffix only.
    const QList<QPair<const char *, bool>> kinds = {
        {"/a/out.bin", true},     {"/a/OUT.BIN", true},     {"/a/x.hex.Bin", true},
        {"/a/x.Bin.hex", false},  {"/a.BIN/out.hex", false}, {"/a/out.hex", false},
        {"/a/outbin", false},     {"/a/out.binary", false},  {"/a/.bin/out", false},
    };
    for (const auto &k : kinds)
        QVERIFY2(ChipReadOut::isRawPath(QString::fromLatin1(k.first)) == k.second, k.first);
    // A ".bin" folder holding a ".hex" file gets HEX text on disk.
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("dump.bin")));
    const QString inBinFolder = m_dir.filePath(QStringLiteral("dump.bin/read.hex"));
    QVERIFY(ChipReadOut::save(inBinFolder, seq(20), 0x2000).ok);
    QFile ff(inBinFolder);
    QVERIFY(ff.open(QIODevice::ReadOnly));
    QCOMPARE(ff.readAll(), ChipReadOut::hexText(seq(20), 0x2000));

    const QString hexPath = m_dir.filePath(QStringLiteral("read.hex"));
    QVERIFY(ChipReadOut::save(hexPath, seq(32), 0x1000).ok);
    QFile hf(hexPath);
    QVERIFY(hf.open(QIODevice::ReadOnly));
    QCOMPARE(hf.readAll(), ChipReadOut::hexText(seq(32), 0x1000));
    const QString binPath = m_dir.filePath(QStringLiteral("read.bin"));
    // A raw file stores no address, so the 0x1000 passed here leaves no trace in the bytes
    // compared below.
    QVERIFY(ChipReadOut::save(binPath, seq(5), 0x1000).ok);
    QFile bf(binPath);
    QVERIFY(bf.open(QIODevice::ReadOnly));
    QCOMPARE(bf.readAll(), seq(5));
    // A file that cannot be written leaves nothing behind and says so.
    const ChipReadOut::Result r = ChipReadOut::save(m_dir.filePath(QStringLiteral("no/such/dir/x.hex")), seq(4), 0);
    QVERIFY(!r.ok);
    QVERIFY(r.error.contains(QStringLiteral("x.hex")));

    // Ranges carried in 32 bits: 0x10000 bytes from 0 is a range, one more is not.
    QVERIFY(ChipReadOut::readRangeOk(0, 0x10000));
    QVERIFY(ChipReadOut::readRangeOk(0xFFFF, 1));
    // 0x8000 + 0x8001 = 0x10001 is one past the end. In 16 bits the sum would wrap to 1 and look
    // like a valid range.
    QVERIFY(!ChipReadOut::readRangeOk(0x8000, 0x8001));
    QVERIFY(!ChipReadOut::readRangeOk(0x10000, 1));
    QVERIFY(!ChipReadOut::readRangeOk(0, 0));
}

void TestChipLoader::burnLogLines()
{
    // A fixed time is passed in so that the expected lines can be compared in full.
    const QDateTime when(QDate(2024, 3, 1), QTime(8, 15, 42));
    // The device number is padded to eight hex digits, and channel index 1 is printed as LIN2
    // because the names count from 1.
    QCOMPARE(ChipBurnLog::runLine(ChipBurnLog::Form::Csv, when, 0x1A, 1, 17, true),
             QStringLiteral("2024-03-01 08:15:42,0000001A,LIN2,17,SUCCESS\r\n"));
    // This device number has its top bit set and is negative as an int. It must come out as its
    // eight hex digits without a sign.
    QCOMPARE(ChipBurnLog::runLine(ChipBurnLog::Form::Txt, when, int(0xABCDEF12), 0, 3, false),
             QStringLiteral("[2024-03-01 08:15:42][ABCDEF12][LIN1][3]-FAILED\r\n"));
    QCOMPARE(ChipBurnLog::formOf(QStringLiteral("a/b.CsV")), ChipBurnLog::Form::Csv);
    QCOMPARE(ChipBurnLog::formOf(QStringLiteral("a/b.Txt")), ChipBurnLog::Form::Txt);
    QCOMPARE(ChipBurnLog::formOf(QStringLiteral("a/b.log")), ChipBurnLog::Form::None);
    QCOMPARE(ChipBurnLog::formOf(QStringLiteral("a/b")), ChipBurnLog::Form::None);

    const QString csv = m_dir.filePath(QStringLiteral("burn.csv"));
    // The first append creates the file and writes the heading. The second finds it there and adds
    // only its own line, as the full comparison below shows.
    QVERIFY(ChipBurnLog::append(csv, 0x1A, 1, 1, true, when).ok);
    QVERIFY(ChipBurnLog::append(csv, 0x1A, 1, 2, false, when).ok);
    QFile f(csv);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(f.readAll()),
             QStringLiteral("日期时间,设备号,通道号,烧写次数,烧写状态\r\n"
                            "2024-03-01 08:15:42,0000001A,LIN2,1,SUCCESS\r\n"
                            "2024-03-01 08:15:42,0000001A,LIN2,2,FAILED\r\n"));
    const QString txt = m_dir.filePath(QStringLiteral("burn.TXT"));
    QVERIFY(ChipBurnLog::append(txt, 0x1A, 0, 1, true, when).ok);
    QFile t(txt);
    QVERIFY(t.open(QIODevice::ReadOnly));
    // These three bytes are the UTF-8 form of the first character of the heading, so the file
    // starts with the heading's bracket and not with a byte order mark.
    QVERIFY(t.readAll().startsWith("[\xE6\x97\xA5"));
    QVERIFY(ChipBurnLog::append(QString(), 1, 0, 1, true).ok); // no log chosen
}

void TestChipLoader::burnLogRefusals()
{
    // Another suffix is refused before the file is touched.
    const QString log = m_dir.filePath(QStringLiteral("burn.log"));
    const ChipBurnLog::Result other = ChipBurnLog::append(log, 1, 0, 1, true);
    QVERIFY(!other.ok);
    QVERIFY(other.error.contains(QStringLiteral("burn.log")));
    QVERIFY(!QFile::exists(log));
    // A path still holding a wildcard, with * as its suffix, is refused like any other unknown
    // suffix.
    const QString star = m_dir.filePath(QStringLiteral("burn.*"));
    QVERIFY(!ChipBurnLog::append(star, 1, 0, 1, true).ok);
    QVERIFY(!QFile::exists(star));
    // A file that cannot be opened is reported with the system's reason.
    const ChipBurnLog::Result gone = ChipBurnLog::append(m_dir.filePath(QStringLiteral("none/burn.csv")), 1, 0, 1, true);
    QVERIFY(!gone.ok);
    QVERIFY(gone.error.contains(QStringLiteral("burn.csv")));
}

void TestChipLoader::baudLineScan_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("found");
    QTest::addColumn<int>("rate");
    QTest::newRow("blanks removed") << QByteArray("* list\r\nLINBAUDRATE = 19200\r\n0x10 8 01") << true << 19200;
    QTest::newRow("10417") << QByteArray("LINBAUDRATE=10417\n") << true << 10417;
    QTest::newRow("lower case") << QByteArray("linbaudrate = 19200\n") << false << 0;
    QTest::newRow("comment") << QByteArray("*LINBAUDRATE = 9600\n") << false << 0;
    QTest::newRow("first counts") << QByteArray("LINBAUDRATE=9600\nLINBAUDRATE=19200\n") << true << 9600;
    // The first matching line decides even when its value is unusable: found is true with rate 0,
    // and the valid 9600 on the next line is not used. The row below treats a number out of range
    // the same way.
    QTest::newRow("not a number") << QByteArray("LINBAUDRATE=fast\nLINBAUDRATE=9600\n") << true << 0;
    QTest::newRow("out of range") << QByteArray("LINBAUDRATE=5\n") << true << 0;
    QTest::newRow("no equals") << QByteArray("LINBAUDRATE 19200\n") << false << 0;
    QTest::newRow("empty") << QByteArray() << false << 0;
    // A line of 100000 characters must not hide the one after it, and the last line counts without
    // a line end.
    QTest::newRow("long line first")
        << QByteArray(100000, 'x') + "\nLINBAUDRATE=19200" << true << 19200;
    QTest::newRow("lone CR ends") << QByteArray("* list\rLINBAUDRATE = 19200\r0x10 8 01") << true << 19200;
    QTest::newRow("mixed ends") << QByteArray("* a\n* b\r\n* c\rLINBAUDRATE=9600\r\n") << true << 9600;
}

void TestChipLoader::baudLineScan()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, found);
    QFETCH(int, rate);
    const ChipTestFile::BaudLine line = ChipTestFile::scanBaudRate(text);
    QCOMPARE(line.found, found);
    QCOMPARE(line.rate, rate);
    // The file the loaders scan reads the same, line for line.
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("test.lin")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Comparing the count makes a short write fail here instead of as a puzzling scan result.
    QCOMPARE(file.write(text), qint64(text.size()));
    // Closing flushes the text to disk. Without it scanBaudRateFile could read an incomplete file.
    file.close();
    const ChipTestFile::BaudLine read = ChipTestFile::scanBaudRateFile(file.fileName());
    QCOMPARE(read.found, found);
    QCOMPARE(read.rate, rate);
    // No column gives an expected value for this member, so the two ways of scanning are checked
    // against each other.
    QCOMPARE(read.line, line.line);
}

void TestChipLoader::indieFraming_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("total");       // framed length
    QTest::addColumn<int>("lengthField"); // L of the header
    QTest::addColumn<QString>("blocks");  // address:size ...
    // Mode 0 puts 8 header bytes in front and pads to whole blocks of 512: 1000 + 8 = 1008 becomes
    // 1024, and L is 1024 - 8 = 1016. With 504 bytes the sum is exactly 512 and nothing is padded.
    QTest::newRow("mode 0, 1000") << 0 << 1000 << 1024 << 1016 << "1C00:512 1E00:512";
    QTest::newRow("mode 0, 504") << 0 << 504 << 512 << 504 << "1C00:512";
    // Mode 1 keeps the length, as its header lies inside the image. Only the last block is rounded
    // up, to a multiple of 16: 1000 - 512 = 488 becomes 496.
    QTest::newRow("mode 1, 1000") << 1 << 1000 << 1000 << 1000 << "1C00:512 1E00:496";
    QTest::newRow("mode 1, 1002") << 1 << 1002 << 1002 << 1002 << "1C00:512 1E00:496";
    QTest::newRow("mode 1, 1024") << 1 << 1024 << 1024 << 1024 << "1C00:512 1E00:512";
}

void TestChipLoader::indieFraming()
{
    QFETCH(int, mode);
    QFETCH(int, size);
    QFETCH(int, total);
    QFETCH(int, lengthField);
    QFETCH(QString, blocks);
    const QByteArray image = seq(size, 3);
    const IndieFraming f = IndieFraming::frame(image, mode);
    QVERIFY(f.ok);
    QCOMPARE(f.total, total);
    // The header stands at the very start in mode 0 and at offset 0xC0 in mode 1.
    const int header = mode == 1 ? 0xC0 : 0;
    QCOMPARE(uint8_t(f.framed.at(header)), uint8_t(0x55));
    QCOMPARE(uint8_t(f.framed.at(header + 1)), uint8_t(0x55));
    // L is stored low byte first: 1016 = 0x03F8 is F8 followed by 03.
    QCOMPARE(uint8_t(f.framed.at(header + 2)) | uint8_t(f.framed.at(header + 3)) << 8, lengthField);
    QStringList got;
    for (const IndieFraming::Block &b : f.blocks)
        got << QStringLiteral("%1:%2").arg(b.address, 0, 16).arg(b.size).toUpper();
    QCOMPARE(got.join(QLatin1Char(' ')), blocks);
    if (mode == 0) {
        // The CRC covers the padded image behind the header.
        QCOMPARE(f.crc, crcOf(f.framed.mid(8, lengthField)));
        QCOMPARE(f.framed.mid(8, size), image);
    } else {
        // In mode 1 the CRC leaves out the 64 bytes from 0xC0 to 0xFF, the area that holds the
        // header.
        QCOMPARE(f.crc, crcOf(image.left(0xC0) + image.mid(0x100)));
        QCOMPARE(f.framed.mid(0x100, size - 0x100), image.mid(0x100));
        // Whatever the framed data has beyond total, such as the rounding of the last block, must
        // be 0xFF.
        QCOMPARE(f.framed.right(f.framed.size() - total), QByteArray(f.framed.size() - total, char(0xFF)));
    }
}

void TestChipLoader::batchPasses()
{
    FakeMember a, b;
    QList<ChipBatchMember *> members{&a, &b};
    int count = 3;
    // The batch asks for members, count and interval through these functions, so the test can
    // change the captured variables between events. The interval is in seconds: 5 is armed as 5000
    // ms.
    TestBatch batch([&] { return members; }, [&] { return count; }, [] { return 5; });
    QList<int> remaining;
    connect(&batch, &ChipBatch::remainingChanged, this, [&](int r) { remaining << r; });

    batch.start();
    QCOMPARE(a.starts, 1);
    QCOMPARE(b.starts, 1);
    QCOMPARE(batch.armed, QList<int>({5000}));
    // start runs the members at once, but a pass only counts when its timer event comes, so the
    // number is still 0.
    QCOMPARE(batch.passes(), 0);
    batch.fire(batch.lastId);
    QCOMPARE(a.starts, 2);
    batch.fire(batch.lastId);
    QCOMPARE(a.starts, 3);
    batch.fire(batch.lastId);
    QCOMPARE(a.starts, 3); // the third pass was the last
    QCOMPARE(batch.passes(), 3);
    // Each event reports count minus passes, here 3 - 1, 3 - 2 and 3 - 3.
    QCOMPARE(remaining, QList<int>({2, 1, 0}));
    QVERIFY(!batch.active());
    // Events of a timer that is no longer the batch's are ignored.
    batch.fire(1);
    QCOMPARE(batch.passes(), 3);

    // Count 1: one pass, nothing started at the first event.
    count = 1;
    batch.start();
    // A new start resets the pass count left at 3 by the batch before.
    QCOMPARE(batch.passes(), 0);
    batch.fire(batch.lastId);
    QCOMPARE(batch.passes(), 1);
    QCOMPARE(a.starts, 4);
    QCOMPARE(remaining.last(), 0);
}

void TestChipLoader::batchWaitsAndEnds()
{
    FakeMember a, b;
    QList<ChipBatchMember *> members{&a, &b};
    TestBatch batch([&] { return members; }, [] { return 3; }, [] { return 20; });
    batch.start();
    b.idle = false; // a run longer than the interval
    batch.fire(batch.lastId);
    // A busy member holds back the whole batch: no pass is counted, nobody is started, not even
    // the idle member, and the batch looks again after the short recheck period.
    QCOMPARE(batch.armed.last(), ChipBatch::kRecheckMs);
    QCOMPARE(batch.passes(), 0);
    QCOMPARE(a.starts, 1);
    b.idle = true;
    batch.fire(batch.lastId);
    QCOMPARE(batch.passes(), 1);
    QCOMPARE(a.starts, 2);
    QCOMPARE(batch.armed.last(), 20000);
    // The forms went away: the pass counts and the batch ends.
    members.clear();
    batch.fire(batch.lastId);
    QCOMPARE(batch.passes(), 2);
    QVERIFY(!batch.active());

    // The end of runs ends only the last pass, once every member is idle.
    TestBatch last([&] { return members; }, [] { return 2; }, [] { return 20; });
    // The list was cleared above and must be filled again before start, since a batch without
    // members does not begin.
    members = {&a, &b};
    last.start();
    last.runsEnded(); // first pass: waits for the interval
    QVERIFY(last.active());
    QCOMPARE(last.passes(), 0);
    // This counts the first pass and starts the second, which is the last one. From here on
    // runsEnded may end the batch without waiting for the interval.
    last.fire(last.lastId);
    QCOMPARE(last.passes(), 1);
    b.idle = false;
    last.runsEnded(); // a run goes on
    QVERIFY(last.active());
    b.idle = true;
    last.runsEnded();
    QVERIFY(!last.active());
    QCOMPARE(last.passes(), 2);
    QCOMPARE(a.starts, 4); // nothing started again
    last.runsEnded(); // an ended batch stays ended
    QCOMPARE(last.passes(), 2);

    // No members: Start All arms nothing and keeps the count.
    TestBatch empty([] { return QList<ChipBatchMember *>(); }, [] { return 3; }, [] { return 20; });
    empty.start();
    QVERIFY(empty.armed.isEmpty());
    QVERIFY(!empty.active());
}

void TestChipLoader::channelLocks()
{
    // One mutex per channel of every device, the upper four LIN channels too.
    QSet<QMutex *> seen;
    for (int ch = 0; ch < 8; ++ch) {
        QMutex *m = ChipChannels::mutex(0x56020303, ch);
        QVERIFY(m);
        QCOMPARE(ChipChannels::mutex(0x56020303, ch), m);
        seen << m;
    }
    seen << ChipChannels::mutex(0x53010203, 0);
    // Eight channels of one device and channel 0 of another give nine different mutexes, so
    // neither channels nor devices share a lock.
    QCOMPARE(seen.size(), 9);
    // Channels run from 0 to 7. Outside that range the result is null, so callers with an
    // unchecked channel have to test the pointer.
    QVERIFY(!ChipChannels::mutex(1, 8));
    QVERIFY(!ChipChannels::mutex(1, -1));

    // Only the addresses of these two variables matter. They serve as tokens that tell the owners
    // apart.
    int ownerA = 0, ownerB = 0;
    QVERIFY(ChipChannels::claim(7, 5, &ownerA));
    QVERIFY(ChipChannels::claim(7, 5, &ownerA));
    QVERIFY(!ChipChannels::claim(7, 5, &ownerB));
    QVERIFY(ChipChannels::claim(7, 4, &ownerB));
    ChipChannels::release(7, 5, &ownerB); // not the holder: nothing changes
    QVERIFY(ChipChannels::claimed(7, 5));
    // One release is enough although ownerA claimed twice: claims are not counted.
    ChipChannels::release(7, 5, &ownerA);
    QVERIFY(!ChipChannels::claimed(7, 5));
    QVERIFY(ChipChannels::claim(7, 5, &ownerB));
    // The claims are kept by ChipChannels and would outlast this test and its local owner
    // variables, so they are given back here.
    ChipChannels::release(7, 5, &ownerB);
    ChipChannels::release(7, 4, &ownerB);
    QVERIFY(!ChipChannels::claim(7, 8, &ownerA));
}

void TestChipLoader::constantsMatchTheSimulatedChips()
{
    const podsim::IndieChipConfig indie;
    // This form of std::equal takes its length from the loader's constant, so the simulated chip's
    // array must be at least that long.
    QVERIFY(std::equal(std::begin(IndieConst::kHandshakePattern), std::end(IndieConst::kHandshakePattern),
                       indie.handshake));
    QVERIFY(std::equal(std::begin(IndieConst::kEnterPattern), std::end(IndieConst::kEnterPattern), indie.enter));
    QVERIFY(std::equal(std::begin(IndieConst::kExitPattern), std::end(IndieConst::kExitPattern), indie.exit));
    const podsim::TinychipChipConfig tiny;
    QVERIFY(std::equal(std::begin(TinychipConst::kExitGuard), std::end(TinychipConst::kExitGuard), tiny.exitGuard));
    for (int m = 0; m < TinychipConst::kModelCount; ++m)
        QCOMPARE(TinychipConst::kStartAddress[m], podsim::tinychipStartAddress(m));
    QCOMPARE(ChipNodeAddress::kMaxNodes, 15);
    // 15 nodes is the maximum and 16 is refused, while a count of 0 is accepted.
    QVERIFY(!ChipNodeAddress::countOk(16));
    QVERIFY(ChipNodeAddress::countOk(0));
}

// The moc output has to be included after this, because the Q_OBJECT class is declared in a source
// file and not in a header.
FERRO_TEST_MAIN(TestChipLoader)
#include "tst_chiploader.moc"
