// The widget-free parts of CAN sending: list files (format, quoting, old
// layouts), raw record files and the one time unit, send records from rows
// and the panel, schedule arguments, the offline image's bytes and its
// transfer into the simulated adapter's flash, and the rebuild of a frame
// from a trace row.

#include "canlistfile.h"
#include "canofflineimage.h"
#include "canrawfile.h"
#include "canformatter.h"
#include "canrowframe.h"
#include "cansendplanner.h"
#include "cansendtexts.h"
#include "hexfield.h"
#include "listfile.h"
#include "simfixture.h"
#include "testenv.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

#include <cstring>

using namespace SimFixture;
using namespace CanSendPlan;

namespace {

// Builds one list row in the field order of the list file's title line: select, ID, length, data,
// frame type, CAN type, frame format, delay, count, comment, E2E, DID. Everything but ID, length
// and data defaults to a selected, standard, classic data frame sent once without delay, so a test
// spells out only what it checks. The length is text of its own and need not match the number of
// data bytes.
QStringList row(const QString &id, const QString &len, const QString &data, const QString &delay = "0",
                const QString &count = "1", const QString &sel = "1")
{
    return {sel, id, len, data, CanSendText::standardFrame(), "CAN", CanSendText::dataFrame(), delay, count,
            QString(), CanSendText::e2eOff(), "0"};
}

// QByteArray::mid shortens the result when the image ends early, so a truncated image fails the
// comparison by its size instead of reading past the end.
QByteArray bytesOf(const QByteArray &image, int offset, int n)
{
    return image.mid(offset, n);
}

// Copies the four bytes instead of casting the pointer, because an offset inside a byte array need
// not be aligned for a 32-bit read. The value comes out in the host's byte order, and the caller
// must make sure that offset + 4 lies within the array.
uint32_t u32(const QByteArray &b, int offset)
{
    uint32_t v;
    std::memcpy(&v, b.constData() + offset, 4);
    return v;
}

} // namespace

// Qt Test runs the private slots in the order declared. A slot with a partner named _data runs
// once for each row that partner adds, and QFETCH picks the columns by name, so a column title and
// the variable fetched from it must stay the same.
class TestCanSendFiles : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init before and cleanup after each test function, and again for each data row,
    // so flash contents, call logs and forced failures in the simulator do not reach the next
    // case.
    void init();
    void cleanup();

    void listFileGoldenBytes();
    void listFileReadsOlderLayouts_data();
    void listFileReadsOlderLayouts();
    void listFileMagicAndQuoting_data();
    void listFileMagicAndQuoting();
    void listFileWriteFailureKeepsOldFile();

    void rawHeadKinds_data();
    void rawHeadKinds();
    void rawExportTimesAndCounts();
    void rawImportRowsAndDelays();
    void rawPartialRecordDropped();
    void fileSendFrames();

    void rowRecords_data();
    void rowRecords();
    void deviceLimitsName_data();
    void deviceLimitsName();
    void panelRecord();
    void frameRows();
    void scheduleArguments_data();
    void scheduleArguments();

    void offlineImageBytes();
    void offlineImageLimitsAndParse();
    void offlineWriteErasesOnlyWhenOccupied();
    void offlineWriteDetectsMismatch();
    void offlineDefaultAreaOnOldFirmware();

    void traceRowToFrame_data();
    void traceRowToFrame();
    void traceRowRefused_data();
    void traceRowRefused();

private:
    // One folder for the whole run, removed when the test object goes. Unlike the simulator it is
    // not reset between tests, so each test needs file names of its own.
    QTemporaryDir dir;
};

void TestCanSendFiles::init()
{
    podsim::reset();
}

void TestCanSendFiles::cleanup()
{
    podsim::reset();
}

// ------------------------------------------------------------ list files

void TestCanSendFiles::listFileGoldenBytes()
{
    CanListFile::ListSettings s;
    s.mode = 1;
    s.failType = 1;
    s.listSendTimes = -1;
    s.loop = true;
    // The comment field holds both a comma and quotes, so the expected bytes further down show
    // both rules at once: the field is put in quotes and each quote inside it is doubled.
    QStringList a = row("00000123", "8", "00 11 22 33 44 55 66 77", "10", "3");
    a[FComment] = QStringLiteral("front, left \"door\"");
    const QString path = dir.filePath("golden.canlist");
    QVERIFY(CanListFile::write(path, s, {a}, true));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The expected text is written out in full rather than built from the writer's own constants,
    // so a change to the magic line, the titles, the field order or the line ends shows up here.
    // The settings line carries mode, failType, listSendTimes and loop in that order, here 1, 1,
    // -1, 1.
    const QByteArray expected = QByteArray("\xEF\xBB\xBF")
                                + "QUELLAN CAN List File V1.0\r\n"
                                  "选择,ID(Hex),数据长度,数据(Hex),帧类型,CAN类型,帧格式,延时(ms),发送次数,备注,E2E,DID(Hex)\r\n"
                                  "设置,1,1,-1,1\r\n"
                                  "1,00000123,8,00 11 22 33 44 55 66 77,标准帧,CAN,数据帧,10,3,\"front, left \"\"door\"\"\",禁止,0\r\n";
    QCOMPARE(f.readAll(), expected);
    // Reading the file back proves that the settings line is not taken for a row: exactly one row
    // returns, equal in all twelve fields.
    const CanListFile::List back = CanListFile::read(path);
    QCOMPARE(back.status, ListFile::Status::Ok);
    QVERIFY(back.hasSettings);
    QCOMPARE(back.settings.listSendTimes, -1);
    QVERIFY(back.settings.loop);
    QCOMPARE(back.rows, QList<QStringList>{a});
}

void TestCanSendFiles::listFileReadsOlderLayouts_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QStringList>("expected");
    const QString off = CanSendText::e2eOff();
    // With nine fields the comment sits where the send count is now. The reader has to put a count
    // of 1 in front of it, then add E2E off and DID 0, so that "old comment" moves from index 8 to
    // index 9.
    QTest::newRow("9 fields: no send count")
        << QByteArray("1,7FF,2,AA BB,扩展帧,CAN,远程帧,5,old comment")
        << QStringList{"1", "7FF", "2", "AA BB", "扩展帧", "CAN", "远程帧", "5", "1", "old comment", off, "0"};
    // Ten fields already have the count, so only the two E2E fields are added at the end. The
    // empty data field must stay an empty field, or everything behind it would shift.
    QTest::newRow("10 fields: no E2E")
        << QByteArray("0,100,8,,标准帧,CANFD,数据帧,0,4,x")
        << QStringList{"0", "100", "8", "", "标准帧", "CANFD", "数据帧", "0", "4", "x", off, "0"};
    // The current layout is taken over as it stands: the DID stays the text "00a1" and is not
    // turned into a number or brought to another case at this stage.
    QTest::newRow("12 fields: E2E on")
        << QByteArray("1,100,8,,标准帧,CAN,数据帧,0,1,,使能,00a1")
        << QStringList{"1", "100", "8", "", "标准帧", "CAN", "数据帧", "0", "1", "", CanSendText::e2eOn(), "00a1"};
    // An E2E word of neither language switches nothing on: the row is refused.
    QTest::newRow("12 fields: unknown E2E word") << QByteArray("1,100,8,,标准帧,CAN,数据帧,0,1,,whatever,00a1")
                                                 << QStringList{};
    QTest::newRow("too short") << QByteArray("1,100,8") << QStringList{};
}

void TestCanSendFiles::listFileReadsOlderLayouts()
{
    QFETCH(QByteArray, line);
    QFETCH(QStringList, expected);
    const QByteArray file = "QUELLAN CAN List File V1.0\r\ntitles\r\n\r\n" + line + "\r\n";
    const CanListFile::List l = CanListFile::fromContent(ListFile::parse(file, CanListFile::magic()));
    // The status tells about the file as a whole. It stays Ok when a row is refused, so a caller
    // has to look at the errors as well to learn that rows are missing.
    QCOMPARE(l.status, ListFile::Status::Ok);
    QCOMPARE(l.rows.size(), expected.isEmpty() ? 0 : 1);
    if (!expected.isEmpty())
        QCOMPARE(l.rows.first(), expected);
    // The refused row (an unknown word, too few fields) is reported with its
    // line (the fourth).
    const bool refused = expected.isEmpty();
    QCOMPARE(l.errors.size(), refused ? 1 : 0);
    if (refused)
        QCOMPARE(l.errors.first().line, 4);
}

void TestCanSendFiles::listFileMagicAndQuoting_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<bool>("ok");
    QTest::newRow("with byte-order mark") << QByteArray("\xEF\xBB\xBFQUELLAN CAN List File V1.0") << true;
    QTest::newRow("without") << QByteArray("QUELLAN CAN List File V1.0") << true;
    // A zero byte refuses its line: the magic line, and so the file.
    QTest::newRow("zero byte in the line") << QByteArray("QUELLAN CAN List File V1.0\0junk", 31) << false;
    QTest::newRow("trailing blank") << QByteArray("QUELLAN CAN List File V1.0 ") << false;
    QTest::newRow("other case") << QByteArray("quellan can list file v1.0") << false;
    QTest::newRow("LIN magic") << QByteArray("QUELLAN LIN List File V1.0") << false;
}

void TestCanSendFiles::listFileMagicAndQuoting()
{
    QFETCH(QByteArray, first);
    QFETCH(bool, ok);
    // The record has a comma and a line feed inside quotes, and ends with a quoted empty field.
    // Splitting at each comma or at each line end would give more fields or a second record
    // instead of the five fields expected.
    const ListFile::Content c = ListFile::parse(first + "\r\ntitles\r\n1,2,\"a,b\",\"x\ny\",\"\"\r\n", CanListFile::magic());
    QCOMPARE(c.status, ok ? ListFile::Status::Ok : ListFile::Status::WrongMagic);
    if (ok)
        QCOMPARE(c.records, (QList<QStringList>{{"1", "2", "a,b", "x\ny", ""}}));
    else
        QVERIFY(c.reason.contains(CanListFile::magic())); // what the first line should be
    // Every field survives a write and a read.
    const QStringList odd{"a,b", "\"q\"", "line\r\nbreak", "", ","};
    QCOMPARE(ListFile::splitRecord(ListFile::joinRecord(odd)), odd);
}

void TestCanSendFiles::listFileWriteFailureKeepsOldFile()
{
    // A folder that cannot exist (below a regular file) and a write that
    // fails half-way (a file-size limit, which binds root as well): false,
    // a reason, and the old file as it was.
    QString missing;
    QVERIFY(!CanListFile::write(dir.filePath("no/such/folder.canlist"), {}, {}, true, &missing));
    QVERIFY(!missing.isEmpty());
    // A regular file stands where the next path needs a folder. Even code that creates missing
    // folders cannot get past that, and root cannot either.
    const QString regular = dir.filePath("regular");
    QVERIFY(CanListFile::write(regular, {}, {}, true));
    QString below;
    QVERIFY(!CanListFile::write(regular + "/x.canlist", {}, {}, true, &below));
    QVERIFY(!below.isEmpty());

    const QString path = dir.filePath("keep.canlist");
    QVERIFY(CanListFile::write(path, {}, {row("1", "1", "00")}, true));
    // The lambda closes the file before the next write starts, so no open handle of the test plays
    // a part in how the old file is replaced.
    const QByteArray before = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // 200 rows of more than 40 bytes each come to many times the 512 bytes allowed below, so the
    // write is sure to meet the limit after it has started.
    QList<QStringList> many;
    for (int i = 0; i < 200; ++i)
        many << row(QString::number(i), "1", "00 11 22 33 44 55 66 77");
    struct rlimit old;
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Going over the file-size limit raises SIGXFSZ, whose default action ends the process. With
    // the signal ignored, the write call returns an error instead, which is the path under test.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered. The hard limit stays, so an ordinary user can raise the soft
    // one again afterwards.
    small.rlim_cur = 512;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error;
    const bool written = CanListFile::write(path, {}, many, true, &error);
    // The limit and the signal handler are put back before the result is checked, because a
    // failing QVERIFY leaves the function at once and the small limit would then break the writes
    // of later tests.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    QVERIFY(!written);
    QVERIFY(!error.isEmpty());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
    QCOMPARE(CanListFile::read(path).rows.size(), 1);
    // No temporary file is left beside it.
    QCOMPARE(QDir(dir.path()).entryList({"keep.canlist*"}, QDir::Files), QStringList{"keep.canlist"});
}

// --------------------------------------------------------------- raw files

void TestCanSendFiles::rawHeadKinds_data()
{
    QTest::addColumn<QString>("line");
    // The kind is stored as an int, which Qt Test can hold in a column and print without the enum
    // being registered as a meta type.
    QTest::addColumn<int>("kind");
    using K = CanRawFile::RecordKind;
    QTest::newRow("product, CAN FD") << "PODLCANFD&LIN_CAN_DATA" << int(K::CANFD);
    QTest::newRow("product, CAN") << "PODLCAN&LIN_CAN_DATA" << int(K::CAN);
    QTest::newRow("old product") << "PODLINK_CAN_DATA" << int(K::CAN);
    // This line keeps its CR LF, as it would when taken straight from a file. The line end must
    // not hide the kind.
    QTest::newRow("CAN FD model") << "KQV0503_CAN_DATA\r\n" << int(K::CANFD);
    QTest::newRow("classic model") << "KQV0403_CAN_DATA" << int(K::CAN);
    QTest::newRow("LIN file") << "KQV0503_LIN_DATA" << int(K::None);
}

void TestCanSendFiles::rawHeadKinds()
{
    QFETCH(QString, line);
    QFETCH(int, kind);
    QCOMPARE(int(CanRawFile::kindOfHeadLine(line)), kind);
}

void TestCanSendFiles::rawExportTimesAndCounts()
{
    // Only two of the five rows reach the file: the first three times and the second once. Counts
    // of 0 and -1 give no record, and neither does the row with select "0", which makes 3 + 1 = 4
    // records.
    const QList<QStringList> rows{row("100", "8", "01 02", "5", "3"), row("200", "2", "AA  BB", "0", "1"),
                                  row("300", "1", "CC", "7", "0"), row("400", "1", "DD", "9", "-1"),
                                  row("500", "1", "EE", "0", "1", "0")};
    const QVector<CANFD_MSG> fd = rawFdFromRows(rows);
    QCOMPARE(fd.size(), 4);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(CanRawFile::timeUs(fd[i]), quint64(5000)); // three copies, one time
    // A row's delay is added to the running time before its record is stamped. This row has delay
    // 0, so it keeps the 5000 µs reached by the row before it.
    QCOMPARE(CanRawFile::timeUs(fd[3]), quint64(5000));
    QCOMPARE(int(fd[3].Data[0]), 0xAA);
    QCOMPARE(int(fd[3].Data[1]), 0xBB); // blanks never make bytes
    // Rows with delays 5, 0 and 7: 5000, 5000 and 12000 µs.
    const QVector<CAN_MSG> can = rawCanFromRows({row("1", "1", "00", "5"), row("2", "1", "00", "0"), row("3", "1", "00", "7")});
    QCOMPARE(CanRawFile::timeUs(can[0]), quint64(5000));
    QCOMPARE(CanRawFile::timeUs(can[1]), quint64(5000));
    QCOMPARE(CanRawFile::timeUs(can[2]), quint64(12000));

    const QString path = dir.filePath("empty.cdat");
    // Without records the file is just its head: a fixed block of 256 bytes with 18 bytes of text
    // and line end, and zeros for the rest.
    QVERIFY(CanRawFile::write(path, "KQV0503", QVector<CANFD_MSG>()));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QCOMPARE(bytes.size(), 256);
    QVERIFY(bytes.startsWith("KQV0503_CAN_DATA\r\n\0"));
    QCOMPARE(bytes.count('\0'), 256 - 18);
}

void TestCanSendFiles::rawImportRowsAndDelays()
{
    QVector<CANFD_MSG> recs;
    for (int i = 0; i < 1500; ++i) {
        CANFD_MSG m{};
        m.ID = 0x80000000u | uint32_t(i);
        m.DLC = 12;
        // The first three records cover the flag combinations: 0x05 has the FD bit 0x04 and the
        // switch bit 0x01, 0x01 has the switch alone, and 0x00 has neither.
        m.Flags = i == 0 ? 0x05 : (i == 1 ? 0x01 : 0x00);
        m.Data[0] = uint8_t(i);
        CanRawFile::setTimeUs(m, quint64(i) * 9'900 + 100); // 9.9 ms apart
        recs << m;
    }
    const QString path = dir.filePath("many.cdat");
    QVERIFY(CanRawFile::write(path, "KQV0503", recs));
    // 1500 records are on disk but the read is given the import's row limit, so the rows stop at
    // 1000.
    const QList<QStringList> rows = rowsFromRaw(CanRawFile::read(path, kRawImportMaxRows));
    QCOMPARE(rows.size(), 1000);
    QCOMPARE(rows[0][FId], QStringLiteral("00000000"));
    QCOMPARE(rows[0][FFrameType], CanSendText::extendedFrame());
    QCOMPARE(rows[0][FCanType], CanSendText::canfdBrs());
    // In a raw CAN FD file the switch bit alone is enough to make the row CAN FD. rowFromFrame
    // reads the same flags as a classic frame, see frameRows, so the two conversions cannot be
    // swapped for each other.
    QCOMPARE(rows[1][FCanType], CanSendText::canfd()); // bit-rate switch without the FD bit
    QCOMPARE(rows[2][FCanType], CanSendText::can());
    QCOMPARE(rows[0][FData].split(' ').size(), 12);
    // Delays in whole ms that never drift: their sum is the time span.
    int sum = 0;
    for (const QStringList &r : rows)
        sum += r[FDelay].toInt();
    // An imported row's delay is the gap to the record before it, so the first row has 0.
    QCOMPARE(rows[0][FDelay], QStringLiteral("0"));
    // Record 999 lies at 999 × 9900 + 100 = 9,890,200 µs, so the sum must be 9890 ms. Rounding
    // each 9.9 ms gap by itself would give 999 × 10 = 9990, and cutting each one would give 8991.
    QCOMPARE(sum, int((999 * 9'900 + 100) / 1000));
}

void TestCanSendFiles::rawPartialRecordDropped()
{
    QByteArray bytes = CanRawFile::head("KQV0403");
    // Classic records take 20 bytes, so 47 bytes hold two of them and 7 bytes of a third. The rest
    // is dropped without failing the file, and totalRecords counts whole records only.
    bytes += QByteArray(20 * 2 + 7, '\1');
    const CanRawFile::Content c = CanRawFile::parse(bytes);
    QVERIFY(c.ok);
    QCOMPARE(c.can.size(), 2);
    QCOMPARE(c.totalRecords, qint64(2));
}

void TestCanSendFiles::fileSendFrames()
{
    // List file rows: send count copies, each followed by its delay; unselected
    // rows skipped, an empty select field counts as selected, older 9-field
    // rows go out once.
    const QList<QStringList> records{row("10", "8", "01", "10", "3"), row("11", "8", "02", "0", "1", "0"),
                                     row("12", "8", "03", "4", "1", ""),
                                     QStringList{"1", "13", "1", "04", "标准帧", "CAN", "数据帧", "2", "comment"}};
    const QList<CANFD_MSG> fd = fdFramesFromRows(records);
    QCOMPARE(fd.size(), 5);
    QCOMPARE(fd[0].TimeStamp, 10u);
    QCOMPARE(fd[2].ID, 0x10u);
    QCOMPARE(fd[3].ID, 0x12u);
    QCOMPARE(fd[4].TimeStamp, 2u);
    // Raw records: the delay to the next record in ms, 0 for the last; CAN FD
    // records become classic ones for a classic device.
    CanRawFile::Content raw;
    raw.ok = true;
    raw.kind = CanRawFile::RecordKind::CANFD;
    // The gaps are 10.5 and 19.5 ms, but 10 and 20 are expected: whole milliseconds are taken from
    // the time reached so far (10, then 30), so the half left over from the first gap goes into
    // the second. Cutting each gap by itself would give 10 and 19.
    for (quint64 t : {1'000'000ull, 1'010'500ull, 1'030'000ull}) {
        CANFD_MSG m{};
        m.ID = 0xC0000123u;
        m.DLC = 20;
        m.Flags = 0xA5; // sent on channel 1 in the recording
        CanRawFile::setTimeUs(m, t);
        raw.canfd << m;
    }
    const QList<CANFD_MSG> asFd = fdFramesFromRaw(raw);
    QCOMPARE((QList<uint32_t>{asFd[0].TimeStamp, asFd[1].TimeStamp, asFd[2].TimeStamp}), (QList<uint32_t>{10, 20, 0}));
    // Only the low flag bits for FD and switch go out. The upper bits of 0xA5 belong to the
    // recording and must not be sent along.
    QCOMPARE(int(asFd[0].Flags), 0x05);
    const QList<CAN_MSG> asCan = canFramesFromRaw(raw);
    // A classic frame keeps the extended mark in a field of its own, so bit 31 leaves the ID and
    // only 0x123 remains. The length of 20 is held to the 8 bytes a classic frame can carry.
    QCOMPARE(asCan[0].ID, 0x123u);
    QCOMPARE(int(asCan[0].Extended), 1);
    QCOMPARE(int(asCan[0].Flags), 1);
    QCOMPARE(int(asCan[0].DataLen), 8);
}

// ------------------------------------------------------------------ records

void TestCanSendFiles::rowRecords_data()
{
    QTest::addColumn<bool>("canfd");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<bool>("e2eAllowed");
    QTest::addColumn<uint32_t>("id");
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("countLow");
    QTest::addColumn<int>("countHigh");
    QTest::addColumn<bool>("e2e");
    // The count of 300 is larger than one byte, so the same row shows how each device type stores
    // a count that needs more than 8 bits.
    QStringList extRemote = row("1234567", "8", "01 02", "20", "300");
    extRemote[FFrameType] = CanSendText::extendedFrame();
    extRemote[FFrameFormat] = CanSendText::remoteFrame();
    // A count below 1 still gives a record with count 1. Here the length of 64 also tests the
    // largest CAN FD frame.
    QStringList brs = row("7FF", "64", "FF", "0", "-5");
    brs[FCanType] = CanSendText::canfdBrs();
    brs[FFrameFormat] = CanSendText::remoteFrame(); // no remote CAN FD frames
    brs[FE2E] = CanSendText::e2eOn();
    brs[FDid] = "a1";
    // A count past the classic schedule's 8-bit field is not cut into it:
    // the field stays 0 and a schedule send refuses the row (deviceLimits).
    QTest::newRow("classic extended remote") << false << extRemote << true << 0x1234567u << 1 << 8 << 0 << 0 << false;
    // For CAN FD the frame marks travel inside the ID: 0x80000000 for extended plus 0x40000000 for
    // remote plus 0x01234567 gives 0xC1234567. The count is split over two bytes, 300 = 1 × 256 +
    // 44, with 44 in TimeStampHigh and 1 in Reserved.
    QTest::newRow("CAN FD extended remote") << true << extRemote << true << 0xC1234567u << 0 << 8 << (300 & 0xFF)
                                            << (300 >> 8) << false;
    QTest::newRow("CAN FD with switch, E2E on") << true << brs << true << 0x7FFu << 5 << 64 << 1 << 0 << true;
    // The same row as before, with E2E not allowed by the caller. Only the E2E switch changes, and
    // the frame itself must come out the same.
    QTest::newRow("E2E off in hardware mode") << true << brs << false << 0x7FFu << 5 << 64 << 1 << 0 << false;
}

void TestCanSendFiles::rowRecords()
{
    QFETCH(bool, canfd);
    QFETCH(QStringList, fields);
    QFETCH(bool, e2eAllowed);
    QFETCH(uint32_t, id);
    QFETCH(int, flags);
    QFETCH(int, length);
    QFETCH(int, countLow);
    QFETCH(int, countHigh);
    QFETCH(bool, e2e);
    DEV_STATE d;
    d.ModelName = canfd ? "KQV0503" : "KQV0403";
    d.CANFDSupport = canfd;
    const CAN_SEND_MSG r = recordFromRow(fields, d, e2eAllowed);
    QCOMPARE(int(r.E2EEnable), int(e2e));
    // The row's own count goes into the frame's count fields. SendTimes, the record's repetition
    // number, stays 1 whatever the row says.
    QCOMPARE(r.SendTimes, 1);
    if (canfd) {
        QCOMPARE(r.CANFDMsg.ID, id);
        QCOMPARE(int(r.CANFDMsg.Flags), flags);
        QCOMPARE(int(r.CANFDMsg.DLC), length);
        QCOMPARE(int(r.CANFDMsg.TimeStampHigh), countLow);
        QCOMPARE(int(r.CANFDMsg.Reserved), countHigh);
        if (e2e)
            QCOMPARE(r.DID, 0xA1u);
    } else {
        QCOMPARE(r.CANMsg.ID, id);
        QCOMPARE(int(r.CANMsg.Extended), 1);
        QCOMPARE(int(r.CANMsg.Flags), flags);
        QCOMPARE(int(r.CANMsg.TimeStampHigh), countLow);
        QCOMPARE(r.CANMsg.TimeStamp, 20u);
    }
}

void TestCanSendFiles::deviceLimitsName_data()
{
    QTest::addColumn<bool>("canfd");
    QTest::addColumn<int>("use");
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QStringList>("lacks");
    QStringList fd = row("123", "12", "00 01 02 03 04 05 06 07 08 09 0A 0B");
    fd[FCanType] = CanSendText::canfd();
    QStringList brs8 = row("124", "8", "01");
    brs8[FCanType] = CanSendText::canfdBrs();
    const QStringList classic = row("125", "8", "01", "0", "300");
    // Its count of 70000 is beyond what either device can take in a schedule. No expected list
    // names it, which shows that unselected rows are not checked.
    const QStringList unselected = row("126", "8", "01", "0", "70000", "0");
    const QList<QStringList> list{classic, fd, unselected, brs8};
    const int engine = int(Use::Engine);
    const int schedule = int(Use::Schedule);
    // The engine use has no count limit, so the row with 300 sends passes here and is refused only
    // in the schedule case below. Unselected rows still take a number, which is why the last one
    // is row 4 and not row 3.
    QTest::newRow("classic device, engine") << false << engine << list
                                            << QStringList{"第2行：设备不支持CAN FD", "第4行：设备不支持CAN FD"};
    // Row 2 is CAN FD and also longer than 8 bytes, yet it is named once: the missing CAN FD
    // support is the lack reported, with no second entry for the length.
    QTest::newRow("classic device, schedule")
        << false << schedule << list
        << QStringList{"第1行：设备每帧最多计255次发送，此处为300次", "第2行：设备不支持CAN FD", "第4行：设备不支持CAN FD"};
    QStringList many = row("127", "8", "01", "0", "65536");
    // The CAN FD schedule has 16 bits for the count, so 300 passes, 65535 is the largest allowed
    // and 65536 is the first to be refused.
    QTest::newRow("CAN FD device, schedule") << true << schedule << QList<QStringList>{classic, fd, many}
                                             << QStringList{"第3行：设备每帧最多计65535次发送，此处为65536次"};
    // The length field decides here, not the data: the row has a single byte of data but asks for
    // 12.
    QStringList long8 = row("128", "12", "01");
    QTest::newRow("classic length") << false << int(Use::Offline) << QList<QStringList>{long8}
                                    << QStringList{"第1行：设备每帧最多发送8个数据字节，此处为12个"};
    QTest::newRow("CAN FD device, engine") << true << engine << list << QStringList();
}

void TestCanSendFiles::deviceLimitsName()
{
    // Every selected row the device cannot send as written, by its number,
    // with what the device lacks; the rows' records keep their values.
    QFETCH(bool, canfd);
    QFETCH(int, use);
    QFETCH(QList<QStringList>, rows);
    QFETCH(QStringList, lacks);
    DEV_STATE d;
    d.CANFDSupport = canfd;
    const DeviceLimits::Report report = deviceLimits(rows, d, Use(use));
    QStringList named;
    for (const DeviceLimits::Lack &l : report.lacks())
        named << l.place + QStringLiteral("：") + l.what;
    QCOMPARE(named, lacks);
    // The text shown to the user must reach as far as the last lack, not only name the first one.
    if (!lacks.isEmpty())
        QVERIFY(report.text().contains(lacks.last()));
    // Nothing of a row is cut into the classic frame.
    for (const QStringList &r : rows) {
        // Converting a row does not check it against the device: a length of 12 stays 12 in a
        // classic record. Callers therefore have to ask deviceLimits before they send, as
        // recordFromRow will not stop them.
        const CAN_SEND_MSG rec = recordFromRow(r, d, false);
        QCOMPARE(int(canfd ? rec.CANFDMsg.DLC : rec.CANMsg.DataLen), r.at(FLength).toInt());
    }
}

void TestCanSendFiles::panelRecord()
{
    DEV_STATE d;
    d.ModelName = "KQV0503";
    d.CANFDSupport = 1;
    Panel p;
    p.id = 0x123;
    // The panel hands over list positions, not words: frame type 1 sets the extended bit
    // 0x80000000 in the ID, and CAN type 2 sets the FD and switch bits, which make flags 5.
    p.frameTypeIndex = 1;
    p.canTypeIndex = 2;
    p.lengthText = "12";
    // Has blanks in front, doubled and at the end, which are harmless, and two parts that are no
    // byte: "zz" and "1FF". The refusal names the first of them, so "zz" is byte 3.
    p.dataText = "  01 02  zz 1FF ";
    p.periodMs = 10;
    p.sendTimes = 0;
    p.msgNum = 10;
    const CAN_SEND_MSG r = recordFromPanel(p, d);
    QCOMPARE(r.CANFDMsg.ID, 0x80000123u);
    QCOMPARE(int(r.CANFDMsg.Flags), 5);
    QCOMPARE(int(r.CANFDMsg.DLC), 12);
    // A part that is no byte: no data at all, and the page's refusal names
    // the part and its place before anything is sent.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(r.CANFDMsg.Data), 4), QByteArray(4, '\0'));
    QVERIFY(HexField::refusal(p.dataText).contains(QStringLiteral("第3个字节“zz”")));
    // Only the panel's text changes. The record r was made from the earlier text, and the last two
    // checks still look at that one.
    p.dataText = "  01 02  00 FF ";
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(recordFromPanel(p, d).CANFDMsg.Data), 4),
             QByteArray::fromHex("010200FF"));
    QCOMPARE(r.SendTimes, 1); // at least one repetition
    QCOMPARE(r.SendMsgNum, qint64(10));
}

void TestCanSendFiles::frameRows()
{
    CANFD_MSG f{};
    f.ID = 0xC0000456u;
    f.DLC = 3;
    // Bit 0x04 decides between classic and CAN FD here, so flags 0x01 give the type "CAN". Bits 31
    // and 30 of the ID become the words for extended and remote, and the ID text keeps the
    // remaining 0x456.
    f.Flags = 0x01; // bit-rate switch without the FD bit: a classic frame
    f.Data[0] = 0xAB;
    const QStringList r = rowFromFrame(f, true);
    QCOMPARE(r, (QStringList{"1", "00000456", "3", "AB 00 00", CanSendText::extendedFrame(), "CAN",
                             CanSendText::remoteFrame(), "0", "1", "", CanSendText::e2eOff(), "0"}));
    CAN_MSG c{};
    c.ID = 0x7;
    // The second argument chooses the layout: true gives twelve fields with E2E and DID at the
    // end, false stops after the comment with ten. A frame of length 0 has an empty data field.
    QCOMPARE(rowFromFrame(c, false).size(), 10);
    QCOMPARE(rowFromFrame(c, false)[FData], QString());
}

void TestCanSendFiles::scheduleArguments_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("times");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("repeat");
    QTest::addColumn<int>("left");
    // A schedule takes 64 frames at most, so 70 rows leave 6 over, and the caller learns of them
    // through left. The repeat value 0xFFFF stands for an endless loop, asked for with -1.
    QTest::newRow("70 rows, loop") << 70 << -1 << 64 << 0xFFFF << 6;
    QTest::newRow("3 rows, 5 times") << 3 << 5 << 3 << 5 << 0;
    // 100000 does not fit into 16 bits. It is held at 0xFFFE, one below the endless mark, so that
    // a large but limited count does not turn into an endless loop.
    QTest::newRow("large count") << 1 << 100000 << 1 << 0xFFFE << 0;
}

void TestCanSendFiles::scheduleArguments()
{
    QFETCH(int, rows);
    QFETCH(int, times);
    QFETCH(int, count);
    QFETCH(int, repeat);
    QFETCH(int, left);
    DEV_STATE d;
    d.ModelName = "KQV0503";
    d.CANFDSupport = 1;
    QList<QStringList> list;
    for (int i = 0; i < rows; ++i)
        list << row(QString::number(i, 16), "8", "", "10", "2");
    const Schedule s = schedule(selectedRecords(list, d, false), times, true);
    QCOMPARE(int(s.count), count);
    QCOMPARE(int(s.repeat), repeat);
    QCOMPARE(s.left, left);
    QCOMPARE(s.canfd.size(), count);
    // In a schedule frame TimeStamp carries the row's delay of 10 ms and TimeStampHigh the low
    // byte of its send count, as recordFromRow fills them.
    QCOMPARE(s.canfd.last().TimeStamp, 10u);
    QCOMPARE(int(s.canfd.last().TimeStampHigh), 2);
}

// ------------------------------------------------------------------ offline

void TestCanSendFiles::offlineImageBytes()
{
    DEV_STATE classic;
    classic.ModelName = "KQV0403";
    // The value is wider than 16 bits on purpose. The image keeps only its low half, which appears
    // as the bytes 45 23 in the channel entry.
    classic.CANConfig[0].NBT_BRP = 0x12345;
    classic.CANConfig[0].NBT_SJW = 1;
    classic.CANConfig[0].NBT_SEG1 = 13;
    classic.CANConfig[0].NBT_SEG2 = 2;
    classic.CANConfig[0].ModeFlags = 0x80;
    QStringList r = row("1234567", "2", "11 22", "20", "7");
    r[FFrameType] = CanSendText::extendedFrame();
    r[FFrameFormat] = CanSendText::remoteFrame();
    const QByteArray image = CanOffline::buildImage(selectedRecords({r}, classic, false), classic, 0, 3, 2);
    // 140 bytes are a fixed part of 60 plus one record of 80. The length word at offset 8 counts
    // what follows its own 12-byte head: 48 + 80 = 128.
    QCOMPARE(image.size(), 140);
    QCOMPARE(u32(image, 0), 0x7BB0F5C0u);
    QCOMPARE(u32(image, 4), 0x00030001u);
    QCOMPARE(u32(image, 8), 48u + 80u);
    // Each channel has an entry of 20 bytes, CAN1 at offset 12 and CAN2 at 32. The image is built
    // for channel 0, so the second entry has to stay all zero.
    QCOMPARE(bytesOf(image, 12, 20), QByteArray::fromHex("01000d0002004523000000000000000000010100"));
    QCOMPARE(bytesOf(image, 32, 20), QByteArray(20, '\0'));
    // The last two numbers given to buildImage share one byte: 3 in the low half and 2 in the high
    // half, together 0x23.
    QCOMPARE(int(quint8(image[52])), 3 | (2 << 4));
    // The record count is at offset 56 and the first record follows at 60: ID, delay and send
    // count as 32-bit words, then flags at 12, length at 15 and 64 data bytes from 16 on, which
    // ends at 140.
    QCOMPARE(u32(image, 56), 1u);
    QCOMPARE(u32(image, 60), 0xC1234567u);
    QCOMPARE(u32(image, 64), 20u);
    QCOMPARE(u32(image, 68), 7u);
    QCOMPARE(int(image[72]), 0);
    QCOMPARE(int(image[75]), 2);
    // The third byte lies beyond the row's two and must be zero, not whatever was in memory.
    QCOMPARE(bytesOf(image, 76, 3), QByteArray::fromHex("112200"));

    DEV_STATE fd;
    fd.ModelName = "KQV0503";
    fd.CANFDSupport = 1;
    QStringList b = row("10", "64", "01", "0", "1");
    b[FCanType] = CanSendText::canfdBrs();
    const QByteArray fdImage = CanOffline::buildImage(selectedRecords({b}, fd, false), fd, 1, 0, 0);
    // The offset is written as record start plus place in the record: 60 + 12 is the flags byte
    // that was 0 for the classic frame above.
    QCOMPARE(int(quint8(fdImage[60 + 12])), 0x0D);
    QCOMPARE(int(quint8(fdImage[32 + 18])), 1); // CAN2's entry is the one in use
}

void TestCanSendFiles::offlineImageLimitsAndParse()
{
    DEV_STATE fd;
    fd.ModelName = "KQV0503";
    fd.CANFDSupport = 1;
    QList<QStringList> rows;
    for (int i = 0; i < 600; ++i)
        rows << row(QString::number(i, 16), "8", "01 02 03", QString::number(i), "1");
    rows[1][FCanType] = CanSendText::canfd();
    int left = 0;
    // An image holds 512 records, so 600 rows leave 88 over and the size is 60 + 512 × 80 = 41020
    // bytes.
    const QByteArray image = CanOffline::buildImage(selectedRecords(rows, fd, false), fd, 0, 0, 0, &left);
    QCOMPARE(image.size(), 41020);
    QCOMPARE(left, 88);
    QList<QStringList> back;
    QVERIFY(CanOffline::parseImage(image, &back));
    QCOMPARE(back.size(), 512);
    QCOMPARE(back[1][FCanType], CanSendText::canfd());
    // Parsed rows have ten fields, as the image holds no E2E data. The three data bytes come back
    // as eight, because a record stores the length and zeros but not how many bytes were typed.
    QCOMPARE(back[5], (QStringList{"1", "00000005", "8", "01 02 03 00 00 00 00 00", CanSendText::standardFrame(), "CAN",
                                   CanSendText::dataFrame(), "5", "1", ""}));
    // No image, an empty one, and a count beyond what was read.
    QVERIFY(!CanOffline::parseImage(QByteArray(65536, '\xFF'), &back));
    QVERIFY(!CanOffline::parseImage(CanOffline::buildImage({}, fd, 0, 0, 0), &back));
    QByteArray huge = image;
    const uint32_t n = 0xFFFFFFFFu;
    // The count comes from the device's flash and may be anything. The parser has to bound it by
    // the bytes at hand, (41020 - 60) / 80 = 512, or it would read far past the end of the array.
    std::memcpy(huge.data() + 56, &n, 4);
    QVERIFY(CanOffline::parseImage(huge, &back));
    QCOMPARE(back.size(), 512); // only the records the bytes hold
}

void TestCanSendFiles::offlineWriteErasesOnlyWhenOccupied()
{
    const DEV_STATE d = device(kFdHandle, true, 0x01080004);
    DEV_STATE dev = d;
    QList<QStringList> rows;
    for (int i = 0; i < 600; ++i)
        rows << row("1", "8", "", "1", "1");
    const QByteArray image = CanOffline::buildImage(selectedRecords(rows, dev, false), dev, 0, 0, 0);
    // CAN2 holds a list; CAN1's area is erased: CAN1 is written without an
    // erase and CAN2's list survives.
    const QByteArray partner = CanOffline::buildImage(selectedRecords({row("2", "1", "", "1", "1")}, dev, false), dev, 1, 0, 0);
    QVERIFY(UserFlash::writeImage(d.DevHandle, {true, CanOffline::areaAddress(1)}, false, partner) == UserFlash::Result::Ok);
    // Starts as the opposite of the expected answer, so a call that succeeds without setting the
    // flag would be noticed.
    bool occupied = true;
    QVERIFY(UserFlash::areaOccupied(d.DevHandle, CanOffline::areaAddress(0), &occupied));
    QVERIFY(!occupied);
    // Clears the log after the writing of CAN2's list, so that the erase counts and chunk sizes
    // below belong to CAN1's writes alone.
    podsim::clearCallLog();
    QList<int> progress;
    QVERIFY(UserFlash::writeImage(d.DevHandle, {true, CanOffline::areaAddress(0)}, occupied, image, [&](int done, int) { progress << done; })
            == UserFlash::Result::Ok);
    QCOMPARE(podsim::callCount("DEV_EraseUserData"), 0);
    // The simulator logs a call's arguments as text. What follows the first comma is the length,
    // and stoi stops at the first character that is no digit.
    QList<int> chunks;
    for (const podsim::CallRecord &c : podsim::callLog("DEV_WriteUserData"))
        chunks << std::stoi(c.args.substr(c.args.find(", ") + 2));
    // The magic word goes last, once the rest is written and verified.
    QCOMPARE(chunks, (QList<int>{5120, 5120, 5120, 5120, 5120, 5120, 5120, 5120, 60, 4}));
    // Progress counts bytes of the image, not bytes sent, so it ends at 41020 although the
    // separate magic word brings the writes to 41024.
    QCOMPARE(progress.last(), 41020);
    QByteArray back;
    QVERIFY(UserFlash::readImage(d.DevHandle, {true, CanOffline::areaAddress(1)}, CanOffline::kReadChunk, &back) == UserFlash::Result::Ok);
    QList<QStringList> partnerRows;
    QVERIFY(CanOffline::parseImage(back, &partnerRows));
    QCOMPARE(partnerRows.size(), 1);
    // Now CAN1 is occupied: writing it again erases the unit first.
    QVERIFY(UserFlash::areaOccupied(d.DevHandle, CanOffline::areaAddress(0), &occupied));
    QVERIFY(occupied);
    QVERIFY(UserFlash::writeImage(d.DevHandle, {true, CanOffline::areaAddress(0)}, occupied, image) == UserFlash::Result::Ok);
    // The log was not cleared in between, so this counts both writes of CAN1: none for the first
    // and one for the second.
    QCOMPARE(podsim::callCount("DEV_EraseUserData"), 1);
}

void TestCanSendFiles::offlineWriteDetectsMismatch()
{
    const DEV_STATE d = device(kFdHandle, true, 0x01080004);
    // Leftovers behind an erased first word: flash programming cannot set
    // bits back to 1, so the read-back differs.
    const uint8_t junk[4] = {0, 0, 0, 0};
    // Offset 76 is the first data byte of the first record, 60 + 16. The image wants 0xFF there,
    // but the bits are already 0, so the flash keeps 0 and the comparison after writing has to
    // fail. The first word stays erased, so the area does not look occupied.
    QVERIFY(DEV_WriteUserData(d.DevHandle, CanOffline::areaAddress(0) + 76, junk, 4) & 0xFF);
    DEV_STATE dev = d;
    const QByteArray image = CanOffline::buildImage(selectedRecords({row("1", "8", "FF FF FF FF FF FF FF FF")}, dev, false),
                                                    dev, 0, 0, 0);
    QVERIFY(UserFlash::writeImage(d.DevHandle, {true, CanOffline::areaAddress(0)}, false, image) == UserFlash::Result::Mismatch);
    // Makes a single device call fail. The write goes to CAN2's area, which is still erased, so
    // that the result is WriteFailed and not another Mismatch from the leftovers in CAN1's area.
    podsim::failNext("DEV_WriteUserData", 1, 0);
    QVERIFY(UserFlash::writeImage(d.DevHandle, {true, CanOffline::areaAddress(1)}, false, image) == UserFlash::Result::WriteFailed);
    podsim::failNext("DEV_ReadUserData", 1, 0);
    QByteArray out;
    QVERIFY(UserFlash::readImage(d.DevHandle, {true, CanOffline::areaAddress(0)}, CanOffline::kReadChunk, &out) == UserFlash::Result::ReadFailed);
}

void TestCanSendFiles::offlineDefaultAreaOnOldFirmware()
{
    const DEV_STATE d = device(kClassicHandle, false, 0x01060007);
    DEV_STATE dev = d;
    QVERIFY(!CanOffline::usesChannelAreas(dev));
    const QByteArray image = CanOffline::buildImage(selectedRecords({row("123", "8", "01")}, dev, false), dev, 0, 0, 0);
    // The first member of the target is false here: this device has no area per channel, so the
    // default user data area is written and no address is needed.
    QVERIFY(UserFlash::writeImage(d.DevHandle, {false, 0}, false, image) == UserFlash::Result::Ok);
    // The default area is erased although the occupied argument was false. That flag spares an
    // erase only where each channel has an area of its own.
    QCOMPARE(podsim::callCount("DEV_EraseDefaultUserData"), 1);
    QByteArray back;
    QVERIFY(UserFlash::readImage(d.DevHandle, {false, 0}, CanOffline::kReadBytes, &back) == UserFlash::Result::Ok);
    // The read asks for a fixed number of bytes, as the size of a stored image is not known
    // beforehand, so only the front part is compared.
    QCOMPARE(back.left(image.size()), image);
}

// ---------------------------------------------------------- trace rows

void TestCanSendFiles::traceRowToFrame_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<uint>("mask");
    QTest::addColumn<int>("format");
    QTest::addColumn<uint32_t>("id");
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("length");
    QTest::addColumn<QByteArray>("data");
    // One bit per column behind the row number, ten in all. A row with the full mask therefore has
    // eleven cells.
    const uint all = 0x3FF;
    // Taken through the translation, as the trace page's own words are, so that the cell matches
    // what the conversion looks for in the language in use.
    const QString ext = QCoreApplication::translate("QObject", "扩展帧");
    const QString brs = QCoreApplication::translate("QObject", "CANFD加速");
    // Format 1 means decimal data, so "255" is one byte, 0xFF. The blank at the end must not add a
    // fourth. Flags 4 is CAN FD without the switch.
    QTest::newRow("decimal data") << QStringList{"5", "00000123", "3", "1 2 255 ", "0.1", "接收", "标准帧", "数据帧", "CANFD", "CAN1", "dev"}
                                  << all << 1 << 0x123u << 4 << 3 << QByteArray::fromHex("0102FF");
    // The extended word sets bit 31, so 0x18FF1021 becomes 0x98FF1021. The length 8 is kept
    // although only one byte is shown.
    QTest::newRow("extended with switch") << QStringList{"1", "18FF1021", "8", "AA", "", "", ext, "数据帧", brs, "", ""}
                                          << all << 0 << 0x98FF1021u << 5 << 8 << QByteArray::fromHex("AA");
    // ID, data and CAN type shown; the length column hidden.
    QTest::newRow("length hidden") << QStringList{"1", "10", "01 02", "CAN"} << uint(0x1 | 0x4 | 0x80) << 0 << 0x10u << 0 << 0
                                   << QByteArray::fromHex("0102");
    // Format 3 is text, one byte per character. A character that does not fit into a byte gives 0
    // and keeps its place, so "A" and the Chinese character make 41 00.
    QTest::newRow("text data") << QStringList{"1", "1", "2", "A\u4E2D"} << uint(0x7) << 3 << 0x1u << 0 << 2
                               << QByteArray("A\0", 2);
    // An error frame has a description in the data column and no ID. This is not a refusal: the
    // text must not be parsed as bytes, and the result is an empty frame.
    QTest::newRow("error frame") << QStringList{"1", "", "", "位填充错误", "0.1", "", "", "错误帧", "", "CAN1", ""} << all << 0
                                 << 0u << 0 << 0 << QByteArray();
}

// A row whose cells do not make the frame is refused with the column, the
// cell and the range, and gives an all-zero frame: never a masked
// identifier, a cut length or a byte read as 0.
void TestCanSendFiles::traceRowRefused_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("classicOnly");
    QTest::addColumn<QString>("problem");
    // Hides the file's own row() in this function, because a trace row has other columns than a
    // list row: it starts with a number and goes on to time, direction, channel and device.
    const auto row = [](const char *id, const char *len, const char *data) {
        return QStringList{"1", id, len, data, "0.1", "接收", "标准帧", "数据帧", "CAN", "CAN1", "dev"};
    };
    const QString id = CANFormatter::columnTitle(CANFormatter::ColId, 0);
    const QString len = CANFormatter::columnTitle(CANFormatter::ColLen, 0);
    // The title of the data column depends on the format, so the hexadecimal and the decimal cases
    // need different titles in the expected message.
    const QString hex = CANFormatter::columnTitle(CANFormatter::ColData, 0);
    const QString dec = CANFormatter::columnTitle(CANFormatter::ColData, 1);
    QTest::newRow("id not hex") << row("1G", "1", "01") << 0 << false
                                << QStringLiteral("“%1”列的“1G”：第2个字符“G”不是十六进制数字").arg(id);
    // 0x20000000 is the first value above the 29-bit maximum 1FFFFFFF. Masking it would give ID 0,
    // a valid but wrong frame.
    QTest::newRow("id past 29 bits") << row("20000000", "1", "01") << 0 << false
                                     << QStringLiteral("“%1”列的“20000000”：20000000超出范围（0～1FFFFFFF）").arg(id);
    QTest::newRow("byte not hex") << row("123", "3", "11 2G 33") << 0 << false
                                  << QStringLiteral("“%1”列的“11 2G 33”：第2个字节“2G”不是十六进制数（00～FF）").arg(hex);
    QTest::newRow("byte too wide") << row("123", "3", "11 1FF 33") << 0 << false
                                   << QStringLiteral("“%1”列的“11 1FF 33”：第2个字节“1FF”不是十六进制数（00～FF）").arg(hex);
    QTest::newRow("decimal past 255") << row("123", "2", "1 256") << 1 << false
                                      << QStringLiteral("“%1”列的“1 256”：256超出范围（0～255）").arg(dec);
    // The length cell says 8, which is allowed. The refusal comes from the ten bytes in the data
    // cell, which a classic frame cannot hold and a CAN FD frame can.
    QTest::newRow("ten bytes classic") << row("123", "8", "1 2 3 4 5 6 7 8 9 10") << 0 << true
                                       << QStringLiteral("“%1”列的“1 2 3 4 5 6 7 8 9 10”：共10个字节，最多8个").arg(hex);
    QTest::newRow("length past classic") << row("123", "12", "") << 0 << true
                                         << QStringLiteral("“%1”列的“12”：12超出范围（0～8）").arg(len);
}

void TestCanSendFiles::traceRowRefused()
{
    QFETCH(QStringList, cells);
    QFETCH(int, format);
    QFETCH(bool, classicOnly);
    QFETCH(QString, problem);
    const uint all = 0x3FF;
    QString why;
    const CAN_MSG c = CANRowFrame::toCan(cells, all, format, &why);
    QCOMPARE(why, problem);
    QCOMPARE(c.ID, 0u);
    QCOMPARE(int(c.DataLen), 0);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(c.Data), 8), QByteArray(8, '\0'));
    // Cleared so that the text from the classic conversion is not mistaken for an answer of the
    // CAN FD one, which must leave it empty when it accepts the row.
    why.clear();
    const CANFD_MSG f = CANRowFrame::toCanFd(cells, all, format, &why);
    // These rows break only the limit of 8 bytes, so toCanFd must accept them without a message.
    // There is no problem text or zero frame to check after that.
    if (classicOnly) {
        QCOMPARE(why, QString());
        return;
    }
    QCOMPARE(why, problem);
    QCOMPARE(f.ID, 0u);
    QCOMPARE(int(f.DLC), 0);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(f.Data), 64), QByteArray(64, '\0'));
}

void TestCanSendFiles::traceRowToFrame()
{
    QFETCH(QStringList, cells);
    QFETCH(uint, mask);
    QFETCH(int, format);
    QFETCH(uint32_t, id);
    QFETCH(int, flags);
    QFETCH(int, length);
    QFETCH(QByteArray, data);
    const CANFD_MSG f = CANRowFrame::toCanFd(cells, mask, format);
    QCOMPARE(f.ID, id);
    QCOMPARE(int(f.Flags), flags);
    QCOMPARE(int(f.DLC), length);
    // Compares only as many bytes as the case names, so the hidden-length row can check its two
    // bytes although its DLC is 0.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(f.Data), data.size()), data);
    // The time shown in the trace is not carried over: a rebuilt frame starts with time 0, even
    // for a row whose time cell says 0.1.
    QCOMPARE(CanRawFile::timeUs(f), quint64(0));
    const CAN_MSG c = CANRowFrame::toCan(cells, mask, format);
    // The classic frame must tell the same as the CAN FD one with the marks taken apart: the ID
    // without its top three bits, and bit 31 in Extended.
    QCOMPARE(c.ID, id & 0x1FFFFFFFu);
    QCOMPARE(int(c.Extended), (id >> 31) & 1);
}

// The class with Q_OBJECT is declared in this source file and not in a header, so the moc output
// has to be included below it, or the meta-object code would be missing at link time.
FERRO_TEST_MAIN(TestCanSendFiles)
#include "tst_can_send_files.moc"
