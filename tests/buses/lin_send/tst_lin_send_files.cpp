// The LIN send list's files, the offline image and the slave response table:
// list files, raw LIN data, Melexis lines, rows as send requests, offline
// records and their place in the adapter's user flash, slave table records.
#include "linlistfile.h"
#include "linofflineimage.h"
#include "linrecord.h"
#include "linsendtexts.h"
#include "linsimfixture.h"
#include "linslaveidmode.h"
#include "testenv.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace LinSimFixture;

namespace {

QStringList row(const QString &type, const QString &id, const QString &data, const QString &delay = "10",
                const QString &count = "1")
{
    return {"1", type, QStringLiteral("增强校验"), id, data, delay, count, "", QStringLiteral("禁止"), "0"};
}

const LIN_CONFIG kChannel{19200, 1, 1, 13};

QByteArray bytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestLinSendFiles : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void listFileRoundTrip();
    void listFileReadingRules();
    void rowsAsRequests_data();
    void rowsAsRequests();
    void rowsOutOfRangeAreRefused();
    void pageRows_data();
    void pageRows();
    void wordsOfEveryFormFound();
    void mlxLines_data();
    void mlxLines();
    void rawLinDataRoundTrip();
    void rawLinDataImportDelays();
    void offlineRecordBytes_data();
    void offlineRecordBytes();
    void offlineImageSizesAndRead();
    void offlinePartnerErase();
    void slaveTableRecords();

private:
    QTemporaryDir dir;
};

void TestLinSendFiles::init()
{
    podsim::reset();
    podsim::useVirtualClock(true);
}

void TestLinSendFiles::cleanup()
{
    podsim::reset();
}

void TestLinSendFiles::listFileRoundTrip()
{
    const QString path = dir.filePath("list.linlist");
    QList<QStringList> rows{row("主机写", "3C", "01 02"), row("主机读", "21", ""), row("同步间隔", "", "")};
    rows[0][LinListFile::Remark] = QStringLiteral("lamp, left \"front\"\nsecond line");
    QVERIFY(LinListFile::write(path, rows, true));
    const QByteArray b = bytes(path);
    QVERIFY(b.startsWith("\xEF\xBB\xBFQUELLAN LIN List File V1.0\r\n"));
    QVERIFY(b.contains("\r\n1,主机读,增强校验,21,,10,1,,禁止,0\r\n"));
    const LinListFile::List l = LinListFile::read(path);
    QCOMPARE(l.status, ListFile::Status::Ok);
    QCOMPARE(l.rows, rows);
    // Without a byte-order mark it reads alike.
    QVERIFY(LinListFile::write(path, rows, false));
    QCOMPARE(LinListFile::read(path).rows, rows);
}

void TestLinSendFiles::listFileReadingRules()
{
    // Magic and titles only: no rows. Empty lines are skipped; 5-field
    // lines are refused with their lines; 6 to 9 fields take the defaults;
    // a row whose words are of neither language is refused with its line.
    const QByteArray text = "QUELLAN LIN List File V1.0\r\n"
                            "titles\r\n"
                            "\r\n"
                            "1,主机写,增强校验,10,01\r\n"
                            "0,主机写,标准校验,10,01,5\r\n"
                            "1,Master Write?,?,11,02,6,3,note\r\n";
    const LinListFile::List l = LinListFile::fromContent(ListFile::parse(text, LinListFile::magic()));
    QCOMPARE(l.rows.size(), 1);
    QCOMPARE(l.rows[0], (QStringList{"0", "主机写", "标准校验", "10", "01", "5", "1", "", "禁止", "0"}));
    QCOMPARE(l.errors.size(), 2);
    QCOMPARE(l.errors.at(0).line, 4);
    QCOMPARE(l.errors.at(1).line, 6);
    const LinListFile::List empty =
        LinListFile::fromContent(ListFile::parse("QUELLAN LIN List File V1.0\r\ntitles\r\n", LinListFile::magic()));
    QCOMPARE(empty.status, ListFile::Status::Ok);
    QVERIFY(empty.rows.isEmpty());
    QCOMPARE(ListFile::parse("QUELLAN CAN List File V1.0\r\n", LinListFile::magic()).status,
             ListFile::Status::WrongMagic);
    QCOMPARE(LinListFile::read(dir.filePath("missing.linlist")).status, ListFile::Status::CannotOpen);
}

void TestLinSendFiles::rowsAsRequests_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<int>("msgType");
    QTest::addColumn<int>("pid");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<qint64>("count");
    QTest::newRow("write") << row("主机写", "3C", "1 2 ff") << 1 << 0x3C << QByteArray("\x01\x02\xFF", 3) << qint64(1);
    QTest::newRow("eight bytes") << row("主机写", "3F", "1 2 3 4 5 6 7 8") << 1 << 0x3F
                                 << QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08", 8) << qint64(1);
    QTest::newRow("read keeps no data") << row("主机读", "21", "01 02") << 2 << 0x21 << QByteArray() << qint64(1);
    QTest::newRow("sync break") << row("同步间隔", "", "") << 5 << 255 << QByteArray() << qint64(1);
    QTest::newRow("count 0") << row("主机写", "10", "", "10", "0") << 1 << 0x10 << QByteArray() << qint64(1);
    QTest::newRow("count -3") << row("主机写", "10", "", "10", "-3") << 1 << 0x10 << QByteArray() << qint64(1);
    QTest::newRow("count 7") << row("主机写", "10", "", "10", "7") << 1 << 0x10 << QByteArray() << qint64(7);
    QTest::newRow("unknown type") << row("?", "10", "05") << 1 << 0x10 << QByteArray("\x05", 1) << qint64(1);
}

void TestLinSendFiles::rowsAsRequests()
{
    QFETCH(QStringList, fields);
    QFETCH(int, msgType);
    QFETCH(int, pid);
    QFETCH(QByteArray, data);
    QFETCH(qint64, count);
    const LIN_SEND_MSG_INFO r = LinListFile::requestOf(fields, kChannel, false);
    QCOMPARE(int(r.Msg.MsgType), msgType);
    QCOMPARE(int(r.Msg.PID), pid);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(r.Msg.Data), r.Msg.DataLen), data);
    QCOMPARE(r.SendMsgNum, count);
    QCOMPARE(r.Msg.TimestampHigh, uint8_t(13));
    QCOMPARE(r.Msg.Timestamp, 10u);
    QCOMPARE(r.Msg.ChannelKind, uint8_t(msgType << 4));
    QCOMPARE(r.SendTimes, 1);
    QCOMPARE(r.E2EEnable, uint8_t(0));
    // E2E only with a library for the channel.
    QStringList on = fields;
    on[LinListFile::E2E] = QStringLiteral("使能");
    on[LinListFile::DID] = QStringLiteral("12ab");
    QCOMPARE(LinListFile::requestOf(on, kChannel, false).E2EEnable, uint8_t(0));
    const LIN_SEND_MSG_INFO e = LinListFile::requestOf(on, kChannel, true);
    QCOMPARE(e.E2EEnable, uint8_t(1));
    QCOMPARE(e.DID, 0x12ABu);
    QCOMPARE(LinListFile::entryOf(e).SendCount, int32_t(count));
}

// A row the page would send changed (an identifier past 3F, a ninth data
// byte, a negative delay) is refused before any request is made of it,
// naming the row, the field and the range; a sync break has no identifier.
void TestLinSendFiles::rowsOutOfRangeAreRefused()
{
    const struct
    {
        QStringList row;
        const char *range;
    } refused[] = {{row("主机写", "40", ""), "0～3F"},
                   {row("主机写", "7F", ""), "0～3F"},
                   {row("主机写", "10", "1 2 3 4 5 6 7 8 9"), "0～8"},
                   {row("主机写", "10", "", "-3"), "0～4294967295"},
                   {row("主机读", "10", "", "10", "-1"), "0～2147483647"}};
    for (const auto &r : refused) {
        const QString text = LinListFile::rowDataRefusal({row("主机写", "3F", "1 2 3 4 5 6 7 8"), r.row});
        QVERIFY2(text.contains(QStringLiteral("第2行")) && text.contains(QString::fromUtf8(r.range)), qPrintable(text));
    }
    QCOMPARE(LinListFile::rowDataRefusal({row("同步间隔", "", ""), row("主机写", "0", "", "0", "0")}), QString());

    // A DID that goes to the adapter (E2E on) and does not read is refused
    // with its row and column, never sent as 0; with E2E off it is not used.
    const auto withDid = [](const QString &did, const char *e2e) {
        QStringList r = row("主机写", "10", "1 2");
        r[LinListFile::E2E] = QString::fromUtf8(e2e);
        r[LinListFile::DID] = did;
        return r;
    };
    for (const char *did : {"zz", "1G", "123456789", "0x"}) {
        const QString text = LinListFile::rowDataRefusal({withDid("12ab", "使能"), withDid(did, "使能")});
        QVERIFY2(text.contains(QStringLiteral("第2行")) && text.contains(QStringLiteral("DID(Hex)"))
                     && text.contains(QString::fromLatin1(did)),
                 qPrintable(text));
        QCOMPARE(LinListFile::rowDataRefusal({withDid(did, "禁止")}), QString());
    }
    QCOMPARE(LinListFile::rowDataRefusal({withDid("FFFFFFFF", "使能"), withDid("", "使能")}), QString());
}

void TestLinSendFiles::pageRows_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("kept");
    const QStringList write = row("主机写", "3C", "01 02");
    QTest::newRow("kept as it is") << write << write;
    QTest::newRow("select empty, other")
        << QStringList{"", "主机写", "标准校验", "10", "01", "5", "2", "x", "使能", "1"}
        << QStringList{"0", "主机写", "标准校验", "10", "01", "5", "2", "x", "使能", "1"};
    QTest::newRow("select any other text ticks") << QStringList{"yes", "主机写", "增强校验", "10", "01", "5"}
                                                 << QStringList{"1", "主机写", "增强校验", "10", "01", "5", "1", "",
                                                                "禁止", "0"};
    QTest::newRow("English words, blanks")
        << QStringList{"1", " Master read ", "Classic checksum", "21", "01 02", "10", "1", "", "禁止", "0"}
        << QStringList{"1", "主机读", "标准校验", "21", "", "10", "1", "", "禁止", "0"};
    QTest::newRow("unknown words") << QStringList{"1", "?", "?", "10", "05", "10", "1", "", "?", "0"}
                                   << QStringList{"1", "主机写", "增强校验", "10", "05", "10", "1", "", "使能", "0"};
    QTest::newRow("sync break: no ID, no data") << row("同步间隔", "3C", "01") << row("同步间隔", "", "");
    QTest::newRow("line breaks leave the data") << row("主机写", "10", "01\r\n02\n") << row("主机写", "10", "0102");
    QTest::newRow("five fields: no row") << QStringList{"1", "主机写", "增强校验", "10", "01"} << QStringList();
}

// A row as the page keeps it, whatever language or tool wrote its words; a
// second pass keeps it as it is.
void TestLinSendFiles::pageRows()
{
    QFETCH(QStringList, fields);
    QFETCH(QStringList, kept);
    const QStringList page = LinListFile::pageRow(fields);
    QCOMPARE(page, kept);
    QCOMPARE(LinListFile::pageRow(page), page);
}

// Every form each vocabulary knows (source word, catalogue translations,
// older tools' words) names its meaning through the look-ups rows use, and
// a word of one vocabulary is none of another's.
void TestLinSendFiles::wordsOfEveryFormFound()
{
    struct Vocabulary
    {
        FileWords words;
        int (*index)(const QString &);
        int stored;
    };
    FileWords::setCatalogueFolder(QString::fromUtf8(FERRO_QM_DIR));
    QVERIFY(FileWords::cataloguesLoaded());
    const Vocabulary vocabularies[] = {{ListWords::linType(), LinSendText::typeIndex, 3},
                                       {ListWords::linCheck(), LinSendText::checkIndex, 2},
                                       {ListWords::linE2E(), LinSendText::e2eIndex, 2}};
    for (const Vocabulary &v : vocabularies) {
        QCOMPARE(v.words.count(), v.stored);
        for (int m = 0; m < v.words.count(); ++m) {
            QVERIFY(v.words.forms(m).size() >= 2);
            for (const QString &form : v.words.forms(m)) {
                QCOMPARE(v.index(form), m);
                QCOMPARE(v.index(QLatin1Char(' ') + form + QLatin1Char(' ')), m);
            }
        }
        for (const Vocabulary &other : vocabularies) {
            if (&other == &v)
                continue;
            for (int m = 0; m < other.words.count(); ++m)
                QCOMPARE(v.index(other.words.stored(m)), -1);
        }
    }
}

void TestLinSendFiles::mlxLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("row"); // empty: no row
    QTest::newRow("example") << "Lamp: M2S, $3C, $01, $02, CK20;"
                             << QStringList{"1", "主机写", "增强校验", "3C", "01 02", "20", "1", "Lamp", "禁止", "0"};
    QTest::newRow("read, classic") << "  Door  :  s2m ,$21,CK13 ;"
                                   << QStringList{"1", "主机读", "标准校验", "21", "", "20", "1", "Door", "禁止", "0"};
    QTest::newRow("ID without $") << "x: M2S, 3C, $FF, CK13"
                                  << QStringList{"1", "主机写", "标准校验", "C", "FF", "20", "1", "x", "禁止", "0"};
    QTest::newRow("comment") << "* Lamp: M2S, $3C, CK20;" << QStringList{};
    QTest::newRow("no colon") << "M2S, $3C, CK20;" << QStringList{};
    QTest::newRow("other direction") << "a: S2S, $3C, CK20;" << QStringList{};
    QTest::newRow("no checksum word") << "a: M2S, $3C, $01;" << QStringList{};
    QTest::newRow("too few fields") << "a: M2S, CK20;" << QStringList{};
    QTest::newRow("empty") << "   " << QStringList{};
}

void TestLinSendFiles::mlxLines()
{
    QFETCH(QString, line);
    QFETCH(QStringList, row);
    QStringList got;
    QCOMPARE(LinListFile::parseMlxLine(line, &got), !row.isEmpty());
    if (!row.isEmpty())
        QCOMPARE(got, row);
}

void TestLinSendFiles::rawLinDataRoundTrip()
{
    QList<LIN_SEND_MSG_INFO> reqs;
    reqs << LinListFile::requestOf(row("主机写", "3C", "01 02", "10"), kChannel, false)
         << LinListFile::requestOf(row("主机读", "21", "", "25"), kChannel, false)
         << LinListFile::requestOf(row("同步间隔", "", "", "7"), kChannel, false);
    const QVector<LIN_EX_MSG> recs = LinListFile::exportRecords(reqs);
    QCOMPARE(recs[0].Timestamp, 0u);
    QCOMPARE(recs[1].Timestamp, 10u);
    QCOMPARE(recs[2].Timestamp, 35u);
    QCOMPARE(recs[0].PID, LinRecord::pidOf(0x3C));
    QVERIFY(LinRecord::checksumOk(recs[0]));
    const QString path = dir.filePath("out.ldat");
    QVERIFY(LinListFile::writeRaw(path, "KQV0503", recs));
    const QByteArray b = bytes(path);
    QCOMPARE(b.size(), 256 + 3 * 20);
    QVERIFY(b.startsWith("KQV0503_LIN_DATA\r\n"));
    // No row selected: a head of 256 bytes only.
    QVERIFY(LinListFile::writeRaw(dir.filePath("empty.ldat"), "KQV0503", {}));
    QCOMPARE(bytes(dir.filePath("empty.ldat")).size(), 256);

    LinListFile::Raw raw = LinListFile::readRaw(path);
    QVERIFY(raw.ok);
    LinListFile::toDelays(raw.records);
    const QList<QStringList> rows = LinListFile::rowsOfRecords(raw.records);
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0], (QStringList{"1", "主机写", "增强校验", "3C", "01 02", "10", "1", "", "禁止", "0"}));
    QCOMPARE(rows[1][LinListFile::Type], QStringLiteral("主机读"));
    QCOMPARE(rows[1][LinListFile::Delay], QStringLiteral("25"));
    QCOMPARE(rows[2][LinListFile::Type], QStringLiteral("同步间隔"));
    QCOMPARE(rows[2][LinListFile::Delay], QStringLiteral("0")); // the last record
    // Frames for the flash loaders.
    QCOMPARE(LinListFile::getLINMsgFromFile(path).size(), 3);
    QVERIFY(LinListFile::getLINMsgFromFile(dir.filePath("missing.ldat")).isEmpty());
}

void TestLinSendFiles::rawLinDataImportDelays()
{
    // Records out of order give 0, a head of another bus is refused, a
    // trailing part record is dropped.
    QByteArray b = QByteArray("KQV0403_LIN_DATA\r\n").leftJustified(256, '\0');
    for (uint32_t t : {100u, 130u, 120u}) {
        LIN_EX_MSG m;
        std::memset(&m, 0, sizeof m);
        m.Timestamp = t;
        m.ChannelKind = 0x10;
        b.append(reinterpret_cast<const char *>(&m), sizeof m);
    }
    b.append("xyz");
    LinListFile::Raw raw = LinListFile::parseRaw(b);
    QVERIFY(raw.ok);
    QCOMPARE(raw.records.size(), 3);
    LinListFile::toDelays(raw.records);
    QCOMPARE(raw.records[0].Timestamp, 30u);
    QCOMPARE(raw.records[1].Timestamp, 0u);
    QCOMPARE(raw.records[2].Timestamp, 0u);
    QVERIFY(!LinListFile::parseRaw(QByteArray("KQV0503_CAN_DATA\r\n").leftJustified(300, '\0')).ok);
    QVERIFY(!LinListFile::parseRaw(QByteArray()).ok);
}

void TestLinSendFiles::offlineRecordBytes_data()
{
    QTest::addColumn<QString>("check");
    QTest::addColumn<int>("byte8");
    QTest::addColumn<int>("checksum");
    QTest::newRow("classic") << "标准校验" << 0x21 << 0xFC;
    QTest::newRow("enhanced") << "增强校验" << 0x29 << 0xC0;
}

void TestLinSendFiles::offlineRecordBytes()
{
    QFETCH(QString, check);
    QFETCH(int, byte8);
    QFETCH(int, checksum);
    QStringList r = row("主机写", "3C", "01 02", "15", "4");
    r[LinListFile::Check] = check;
    const QByteArray image =
        LinOffline::buildImage({LinListFile::requestOf(r, kChannel, false)}, 19200, 1, 0, 0);
    const auto *p = reinterpret_cast<const uint8_t *>(image.constData());
    const uint8_t *rec = p + 52;
    QCOMPARE(qFromLittleEndian<uint32_t>(rec), 15u);
    QCOMPARE(qFromLittleEndian<uint32_t>(rec + 4), 4u);
    QCOMPARE(int(rec[8]), byte8);
    QCOMPARE(int(rec[9]), 1);
    QCOMPARE(int(rec[11]), 0x3C);
    QCOMPARE(int(rec[12]), 1);
    QCOMPARE(int(rec[13]), 2);
    QCOMPARE(int(rec[14]), checksum);
    QCOMPARE(int(rec[20]), checksum);
    // LIN2's channel entry: bit rate, master, supply.
    QCOMPARE(qFromLittleEndian<uint32_t>(p + 12 + 8), 19200u);
    QCOMPARE(int(p[12 + 8 + 4]), 1);
    QCOMPARE(int(p[12 + 8 + 5]), 1);
    QCOMPARE(qFromLittleEndian<uint32_t>(p + 12), 0u);
    // A sync break: PID 0xBF; eight data bytes: length 0x80.
    const QByteArray b2 = LinOffline::buildImage({LinListFile::requestOf(row("同步间隔", "", ""), kChannel, false),
                                                  LinListFile::requestOf(row("主机写", "10", "1 2 3 4 5 6 7 8"),
                                                                         kChannel, false)},
                                                 19200, 0, 2, 1);
    QCOMPARE(uint8_t(b2[52 + 11]), uint8_t(0xBF));
    QCOMPARE(uint8_t(b2[52 + 8]) & 0x07, 5);
    QCOMPARE(uint8_t(b2[52 + 24 + 8]) & 0xF0, 0x80);
    QCOMPARE(uint8_t(b2[44]), uint8_t(0x12)); // key 2, rising edge
}

void TestLinSendFiles::offlineImageSizesAndRead()
{
    QList<LIN_SEND_MSG_INFO> three;
    for (int i = 0; i < 3; ++i)
        three << LinListFile::requestOf(row("主机写", "10", "01"), kChannel, false);
    const QByteArray image = LinOffline::buildImage(three, 19200, 0, 0, 0);
    QCOMPARE(image.size(), 124);
    QCOMPARE(qFromLittleEndian<uint32_t>(reinterpret_cast<const uint8_t *>(image.constData()) + 8), 112u);
    QList<LIN_SEND_MSG_INFO> many;
    for (int i = 0; i < 600; ++i)
        many << three.first();
    int left = 0;
    QCOMPARE(LinOffline::buildImage(many, 19200, 0, 0, 0, &left).size(), 52 + 24 * 512);
    QCOMPARE(left, 88);

    QList<QStringList> rows;
    QVERIFY(LinOffline::parseImage(image, &rows));
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0], (QStringList{"1", "主机写", "增强校验", "10", "01", "10", "1", ""}));
    // Erased flash, a wrong format word, no records: no image.
    QVERIFY(!LinOffline::parseImage(QByteArray(65536, '\xFF'), &rows));
    QByteArray wrong = image;
    wrong[4] = 0x02;
    QVERIFY(!LinOffline::parseImage(wrong, &rows));
    QVERIFY(!LinOffline::parseImage(LinOffline::buildImage({}, 19200, 0, 0, 0), &rows));
    // A record count beyond the bytes is not followed.
    QByteArray big = image;
    qToLittleEndian<uint32_t>(100000u, reinterpret_cast<uint8_t *>(big.data()) + 48);
    QVERIFY(LinOffline::parseImage(big, &rows));
    QCOMPARE(rows.size(), 3);
    QCOMPARE(LinOffline::firmwareText(0x01080001), QStringLiteral("v1.8.1"));
}

void TestLinSendFiles::offlinePartnerErase()
{
    const DEV_STATE d = device(kHandle, 0x01080001);
    QList<LIN_SEND_MSG_INFO> reqs;
    for (int i = 0; i < 214; ++i)
        reqs << LinListFile::requestOf(row("主机写", "10", "01"), kChannel, false);
    const QByteArray image = LinOffline::buildImage(reqs, 19200, 1, 0, 0);
    QCOMPARE(image.size(), 5188);
    // LIN1 holds an image; LIN2's area is erased: written without erasing,
    // in pieces of 5120 and 68 bytes, and LIN1's image survives.
    const QByteArray partner = LinOffline::buildImage(reqs.mid(0, 1), 19200, 0, 0, 0);
    QVERIFY(UserFlash::writeImage(d.DevHandle, LinOffline::placeOf(d, 0), false, partner) == UserFlash::Result::Ok);
    bool occupied = true;
    QVERIFY(UserFlash::areaOccupied(d.DevHandle, LinOffline::areaAddress(1), &occupied));
    QVERIFY(!occupied);
    podsim::clearCallLog();
    QVERIFY(UserFlash::writeImage(d.DevHandle, LinOffline::placeOf(d, 1), occupied, image) == UserFlash::Result::Ok);
    QCOMPARE(podsim::callCount("DEV_EraseUserData"), 0);
    QList<int> pieces;
    for (const podsim::CallRecord &c : podsim::callLog("DEV_WriteUserData"))
        pieces << std::stoi(c.args.substr(c.args.find(", ") + 2));
    // The image with its magic word still erased, then the word itself.
    QCOMPARE(pieces, (QList<int>{5120, 68, 4}));
    QCOMPARE(podsim::callCount("DEV_ReadUserData"), 3);
    QByteArray back;
    QVERIFY(UserFlash::readImage(d.DevHandle, LinOffline::placeOf(d, 0), LinOffline::kAreaReadChunk, &back)
            == UserFlash::Result::Ok);
    QList<QStringList> rows;
    QVERIFY(LinOffline::parseImage(back, &rows));
    QCOMPARE(rows.size(), 1);
    // LIN1 is occupied: writing it erases the shared unit, LIN2 included.
    QVERIFY(UserFlash::areaOccupied(d.DevHandle, LinOffline::areaAddress(0), &occupied));
    QVERIFY(occupied);
    QVERIFY(UserFlash::writeImage(d.DevHandle, LinOffline::placeOf(d, 0), true, partner) == UserFlash::Result::Ok);
    QCOMPARE(podsim::callCount("DEV_EraseUserData"), 1);
    QVERIFY(UserFlash::readImage(d.DevHandle, LinOffline::placeOf(d, 1), LinOffline::kAreaReadChunk, &back)
            == UserFlash::Result::Ok);
    QVERIFY(!LinOffline::parseImage(back, &rows));
    QCOMPARE(LinOffline::areaAddress(3), 0x080F0000u);
}

void TestLinSendFiles::slaveTableRecords()
{
    // The default table: 64 slave-read records, classic, no data.
    QList<LinSlaveIdMode::Row> rows;
    for (int i = 0; i < 64; ++i)
        rows << LinSlaveIdMode::Row();
    LinSlaveIdMode::Build b = LinSlaveIdMode::build(rows);
    QCOMPARE(b.records.size(), 64);
    for (int i = 0; i < 64; ++i) {
        QCOMPARE(b.records[i].MsgType, uint8_t(4));
        QCOMPARE(b.records[i].PID, uint8_t(i));
        QCOMPARE(b.records[i].DataLen, uint8_t(0));
        QCOMPARE(b.records[i].CheckType, uint8_t(0));
    }
    // Slave writes: three bytes with length 8 give a record of 3; with
    // length 2 a stream of 3 that repeats; once gives 0x83; unchecked rows
    // give nothing; a stream over 255 bytes is refused.
    rows[1].slaveWrite = true;
    rows[1].data = "01 02 03";
    rows[2].slaveWrite = true;
    rows[2].data = "01 02 03";
    rows[2].length = 2;
    rows[3].slaveWrite = true;
    rows[3].once = true;
    rows[3].data = "AA";
    rows[3].checkType = 1;
    rows[4].checked = false;
    rows[5].slaveWrite = true;
    rows[5].length = 8;
    QStringList longData;
    for (int i = 0; i < 256; ++i)
        longData << "5A";
    rows[5].data = longData.join(' ');
    rows[6].data = "01 02"; // a slave read keeps no data
    b = LinSlaveIdMode::build(rows);
    QCOMPARE(b.records.size(), 64 - 3);
    QCOMPARE(b.records[1].DataLen, uint8_t(3));
    QCOMPARE(b.records[1].MsgType, uint8_t(3));
    QCOMPARE(b.records[2].PID, uint8_t(3));
    QCOMPARE(b.records[2].MsgType, uint8_t(0x83));
    QCOMPARE(b.records[2].CheckType, uint8_t(1));
    QCOMPARE(b.streams.size(), 1);
    QCOMPARE(b.streams[0].id, uint8_t(2));
    QCOMPARE(b.streams[0].frameLength, uint8_t(2));
    QCOMPARE(b.streams[0].bytes, QByteArray("\x01\x02\x03", 3));
    QCOMPARE(b.streams[0].times, -1);
    QCOMPARE(b.refused, QList<int>{5});
    QVERIFY(!b.valid[4]);
    QVERIFY(b.valid[2]); // the stream row's record is kept in the device record
    QCOMPARE(b.records[4].DataLen, uint8_t(0)); // ID 6
    // Back into a row.
    const LinSlaveIdMode::Row back = LinSlaveIdMode::rowOf(b.records[2], LinSlaveIdMode::Row());
    QVERIFY(back.slaveWrite);
    QVERIFY(back.once);
    QCOMPARE(back.data, QStringLiteral("AA"));
    QCOMPARE(back.length, 1);
    QCOMPARE(LinSlaveIdMode::rowOf(b.records[0], LinSlaveIdMode::Row()).length, 8);
}

FERRO_TEST_MAIN(TestLinSendFiles)
#include "tst_lin_send_files.moc"
