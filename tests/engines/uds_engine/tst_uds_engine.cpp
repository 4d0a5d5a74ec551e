// The diagnostics engine without widgets: the CAN UDS settings record and
// its persistence, PDU texts, the service catalogue, request list files, the
// result log's lines and counters, and seed-to-key libraries.
#include "elfsymbols.h"
#include "appsettings.h"
#include "canudssetting.h"
#include "hexfield.h"
#include "seedkey.h"
#include "testenv.h"
#include "udslistfile.h"
#include "udsresultlog.h"
#include "udsservicecatalogue.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTime>
#include <QtTest>

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

QString keyPath(const char *field)
{
    return QStringLiteral("CANUDSSetting/") + QLatin1String(field);
}

QStringList texts(const QStandardItemModel &m)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r) {
        out << m.item(r)->text();
        for (int c = 0; c < m.item(r)->rowCount(); ++c)
            out << QStringLiteral("  ") + m.item(r)->child(c)->text();
    }
    return out;
}

UdsListFile::Row row(bool sel, const QString &name, const QString &pdu = QStringLiteral("10 03"))
{
    UdsListFile::Row r;
    r.selected = sel;
    r.name = name;
    r.pdu = pdu;
    return r;
}

QString ticks(const QList<UdsListFile::Row> &rows)
{
    QString s;
    for (const auto &r : rows)
        s += r.selected ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

QString names(const QList<UdsListFile::Row> &rows)
{
    QStringList s;
    for (const auto &r : rows)
        s << r.name;
    return s.join(QLatin1Char(','));
}

} // namespace

class TestUdsEngine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void exportLookUpLoadsNothing();

    void settingsDefaultsAndRoundTrip();
    void settingsTolerateBadValues_data();
    void settingsTolerateBadValues();
    void pduTexts_data();
    void pduTexts();
    void addressRecordsAndIsoTpConfig();

    void catalogue_data();
    void catalogue();
    void catalogueFromFile();

    void listFileRoundTrip();
    void listFileReading_data();
    void listFileReading();
    void listFileQuotesWhatWouldSplit();
    void listOperations_data();
    void listOperations();

    void resultLog_data();
    void resultLog();
    void resultLogCounters();

    void seedKeyLibraries_data();
    void seedKeyLibraries();
    void seedKeyNeedsApproval();
};

void TestUdsEngine::initTestCase()
{
    initConfigDir();
}

void TestUdsEngine::settingsDefaultsAndRoundTrip()
{
    QTemporaryDir dir;
    QSettings empty(dir.filePath("empty.ini"), QSettings::IniFormat);
    CAN_UDSSetting s;
    s.PhyAddr = 1; // overwritten by loading
    uint8_t addrType = 9;
    CANUDSSettings::load(empty, &s, &addrType);
    QVERIFY(s == CAN_UDSSetting());
    QCOMPARE(s.ReqMsgType, uint8_t(0));
    QCOMPARE(s.ReqMaxDLC, uint8_t(8));
    QCOMPARE(s.ResMaxDLC, uint8_t(8));
    QCOMPARE(s.PhyAddr, 0x700u);
    QCOMPARE(s.FuncAddr, 0x7DFu);
    QCOMPARE(s.RespAddr, 0x701u);
    QCOMPARE(s.TimeOutMs, 3000u);
    QCOMPARE(s.TesterPresentTimeMs, 1000);
    QCOMPARE(s.UDSFillByte, uint8_t(0xCC));
    QCOMPARE(s.UDSN_Ar, 1000u);
    QVERIFY(s.TesterPresentPara.isEmpty());
    QCOMPARE(addrType, uint8_t(0));

    // Every field other than its default survives a save and a load.
    CAN_UDSSetting t;
    t.ReqMsgType = 0x87;
    t.ReqMaxDLC = 64;
    t.ResMsgType = 0x07;
    t.ResMaxDLC = 12;
    t.AddrFormats = 1;
    t.PhyAddr = 0x18DA10F1;
    t.FuncAddr = 0x18DB33F1;
    t.RespAddr = 0x18DAF110;
    t.AddrExt = 0x55;
    t.TimeOutMs = 8000;
    t.DllFileSetting = QStringLiteral("/opt/keys/lib key,ä.so");
    t.SeedEx = QStringLiteral("opt=1; ü");
    t.TesterPresentEnabled = true;
    t.TesterPresentAddrType = 1;
    t.TesterPresentTimeMs = 2500;
    t.TesterPresentNoResp = true;
    t.TesterPresentPara = hex("3E 80");
    t.UDSSTmin = 20;
    t.UDSBlockSize = 8;
    t.UDSFillByte = 0x00;
    t.UDSN_Bs = 1;
    t.UDSN_Cr = 2;
    t.UDSN_As = 100000;
    t.UDSN_Ar = 0;
    {
        QSettings w(dir.filePath("s.ini"), QSettings::IniFormat);
        w.setIniCodec("UTF-8");
        CANUDSSettings::save(w, t, 1);
        QCOMPARE(w.allKeys().size(), 25);
        QCOMPARE(w.value(keyPath("TesterPresentPara")).toString(), QStringLiteral("3E 80"));
        QCOMPARE(w.value(keyPath("TesterPresentEnabled")).toString(), QStringLiteral("true"));
    }
    QSettings r(dir.filePath("s.ini"), QSettings::IniFormat);
    r.setIniCodec("UTF-8");
    CAN_UDSSetting back;
    CANUDSSettings::load(r, &back, &addrType);
    QVERIFY(back == t);
    QCOMPARE(addrType, uint8_t(1));
}

void TestUdsEngine::settingsTolerateBadValues_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("loaded"); // the field after loading, as text

    QTest::newRow("pdu two bytes") << "TesterPresentPara" << "3E 80" << "3E 80";
    QTest::newRow("pdu empty") << "TesterPresentPara" << "" << "";
    // Read as typed bytes are: runs of blanks separate, a part that is no
    // byte gives no bytes (never a 00 in its place).
    QTest::newRow("pdu two blanks") << "TesterPresentPara" << "3E  00" << "3E 00";
    QTest::newRow("pdu not hex") << "TesterPresentPara" << "ZZ" << "";
    QTest::newRow("byte field keeps low 8 bits") << "ReqMaxDLC" << "264" << "8";
    QTest::newRow("not a number: the default") << "TimeOutMs" << "abc" << "3000";
    QTest::newRow("negative period") << "TesterPresentTimeMs" << "-5" << "-5";
}

void TestUdsEngine::settingsTolerateBadValues()
{
    QFETCH(QString, field);
    QFETCH(QString, stored);
    QFETCH(QString, loaded);
    QTemporaryDir dir;
    QSettings s(dir.filePath("bad.ini"), QSettings::IniFormat);
    s.setValue(keyPath(field.toLatin1().constData()), stored);
    CAN_UDSSetting r;
    CANUDSSettings::load(s, &r, nullptr);
    QString got;
    if (field == "TesterPresentPara")
        got = bytesToHex(r.TesterPresentPara);
    else if (field == "ReqMaxDLC")
        got = QString::number(r.ReqMaxDLC);
    else if (field == "TimeOutMs")
        got = QString::number(r.TimeOutMs);
    else
        got = QString::number(r.TesterPresentTimeMs);
    QCOMPARE(got, loaded);
}

void TestUdsEngine::pduTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("plain") << "10 03" << hex("10 03");
    QTest::newRow("extra blanks") << " 10  03 " << hex("10 03");
    QTest::newRow("lower case, tab") << "3e\t00" << hex("3E 00");
    QTest::newRow("prefixed") << "0x10 0X3" << hex("10 03");
    QTest::newRow("empty") << "   " << QByteArray();
    // A part that is no byte gives no bytes, and the problem names it.
    QTest::newRow("not hex") << "10 1G" << QByteArray();
    QTest::newRow("wider than a byte") << "1FF" << QByteArray();
    QTest::newRow("four digits") << "3E00" << QByteArray();
}

void TestUdsEngine::pduTexts()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QString problem;
    QCOMPARE(hexTextToBytes(text, &problem), bytes);
    QCOMPARE(problem, HexField::problemOf(text));
    QCOMPARE(problem.isEmpty(), !bytes.isEmpty() || text.trimmed().isEmpty());
}

void TestUdsEngine::addressRecordsAndIsoTpConfig()
{
    CAN_UDSSetting s;
    s.ReqMsgType = 0x07;
    s.ReqMaxDLC = 64;
    s.ResMsgType = 0x06;
    s.ResMaxDLC = 8;
    s.AddrFormats = 1;
    s.AddrExt = 0x33;
    s.UDSSTmin = 5;
    s.UDSBlockSize = 2;
    s.UDSFillByte = 0xAA;
    s.UDSN_Bs = 0x01020304;
    s.UDSN_Cr = 10;
    s.UDSN_As = 20;
    s.UDSN_Ar = 30;
    const CAN_UDS_ADDR req = CANUDSSettings::requestAddress(s, s.FuncAddr);
    const CAN_UDS_ADDR res = CANUDSSettings::responseAddress(s, s.FuncAddr);
    QCOMPARE(req.ReqID, 0x7DFu);
    QCOMPARE(res.ReqID, 0x7DFu);
    QCOMPARE(req.ResID, 0x701u);
    QCOMPARE(int(req.Flag), 0x07);
    QCOMPARE(int(res.Flag), 0x06);
    QCOMPARE(int(req.MaxDLC), 64);
    QCOMPARE(int(res.MaxDLC), 8);
    QCOMPARE(int(req.AddrFormats), 1);
    QCOMPARE(int(req.AddrExt), 0x33);
    const CAN_UDS_CONFIG c = CANUDSSettings::isoTpConfig(s);
    const QByteArray bytes(reinterpret_cast<const char *>(&c), sizeof c);
    QCOMPARE(bytes.toHex(' '), QByteArray("05 02 aa 00 04 03 02 01 0a 00 00 00 14 00 00 00 1e 00 00 00"));
    QCOMPARE(CANUDSSettings::maxIdentifier(0x07), 0x1FFFFFFFu);
    QCOMPARE(CANUDSSettings::maxIdentifier(0x06), 0x7FFu);
}

void TestUdsEngine::catalogue_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("rows");

    const QString raw = QStringLiteral("原始报文");
    QTest::newRow("second service disabled")
        << QByteArray(R"({"services":[
             {"enable":true,"id":"0x2e","name":"Write","subitems":[{"number":"0xf1","data":"90","desc":"VIN"}]},
             {"enable":false,"id":"0x10","name":"Off","subitems":[{"number":"01","desc":"x"}]},
             {"enable":true,"id":"2E","name":"Third","subitems":[{"number":"01","data":"","desc":"no data"},
                                                                 {"number":"0X01","data":"01 0a","desc":"two"}]}]})")
        << int(UdsServiceCatalogue::Status::Ok)
        << QStringList{raw, "[2E] Write", "  F1 90 - VIN", "[2E] Third", "  01 - no data", "  01 01 0A - two"};
    QTest::newRow("enable as a string") << QByteArray(R"({"services":[{"enable":"true","id":"22","name":"R"}]})")
                                        << int(UdsServiceCatalogue::Status::Ok) << QStringList{raw};
    QTest::newRow("first element not an object")
        << QByteArray(R"({"services":["x",{"enable":true,"id":"22","name":"R"}]})")
        << int(UdsServiceCatalogue::Status::WrongShape) << QStringList{raw};
    QTest::newRow("numbers read as empty texts")
        << QByteArray(R"({"services":[{"enable":true,"id":34,"name":"N","subitems":[{"number":1,"desc":"d"}, 5]}]})")
        << int(UdsServiceCatalogue::Status::Ok) << QStringList{raw, "[] N", "   - d", "   - "};
    QTest::newRow("empty file") << QByteArray() << int(UdsServiceCatalogue::Status::NotJson) << QStringList{raw};
    QTest::newRow("broken json") << QByteArray(R"({"services":[{"enable":true,)")
                                 << int(UdsServiceCatalogue::Status::NotJson) << QStringList{raw};
    QTest::newRow("an array document") << QByteArray("[1,2]") << int(UdsServiceCatalogue::Status::WrongShape)
                                       << QStringList{raw};
    QTest::newRow("text after a zero byte is ignored")
        << QByteArray(R"({"services":[{"enable":true,"id":"3E","name":"TP"}]})" "\0garbage", 55)
        << int(UdsServiceCatalogue::Status::Ok) << QStringList{raw, "[3E] TP"};
}

void TestUdsEngine::catalogue()
{
    QFETCH(QByteArray, json);
    QFETCH(int, status);
    QFETCH(QStringList, rows);
    QTemporaryDir dir;
    const QString path = dir.filePath("uds_service_editor.json");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(json);
    f.close();
    QStandardItemModel model;
    const UdsServiceCatalogue::Result r = UdsServiceCatalogue::readToModel(&model, path);
    QCOMPARE(int(r.status), status);
    QCOMPARE(texts(model), rows);
}

void TestUdsEngine::catalogueFromFile()
{
    // Missing file: the raw-message row only.
    QStandardItemModel none;
    QCOMPARE(int(UdsServiceCatalogue::readToModel(&none, QStringLiteral("/nonexistent/x.json")).status),
             int(UdsServiceCatalogue::Status::Unreadable));
    QCOMPARE(none.rowCount(), 1);
    // The shipped catalogue beside the program parses and offers the services
    // the simulated ECU answers.
    QStandardItemModel shipped;
    const UdsServiceCatalogue::Result r = UdsServiceCatalogue::readToModel(&shipped);
    QCOMPARE(int(r.status), int(UdsServiceCatalogue::Status::Ok));
    const QStringList rows = texts(shipped);
    QVERIFY(rows.contains(QStringLiteral("[22] ReadDataByIdentifier")));
    QVERIFY(rows.contains(QStringLiteral("  F1 90 - VIN")));
    QVERIFY(rows.contains(QStringLiteral("[27] SecurityAccess")));
    // Its seed requests bring the checked answer of their key steps (what
    // arms the console's key step); the key entries bring nothing of theirs.
    const struct
    {
        const char *entry;
        const char *request;
        const char *response;
        bool check;
    } seeds[] = {{"01 - Request seed", "27 01", "67 02", true},
                 {"11 - Request seed (programming)", "27 11", "67 12", true},
                 {"02 - Send key", "27 02", "67", false}};
    const QList<QStandardItem *> security = shipped.findItems(QStringLiteral("[27] SecurityAccess"));
    QCOMPARE(security.size(), 1);
    for (const auto &s : seeds) {
        QModelIndex entry;
        for (int i = 0; i < security.first()->rowCount(); ++i)
            if (security.first()->child(i)->text() == QLatin1String(s.entry))
                entry = security.first()->child(i)->index();
        QVERIFY2(entry.isValid(), s.entry);
        const UdsServiceCatalogue::TreeChoice c = UdsServiceCatalogue::choiceOf(entry);
        QCOMPARE(c.request, QString::fromLatin1(s.request));
        QCOMPARE(c.response, QString::fromLatin1(s.response));
        QCOMPARE(c.check, s.check);
    }
    // "check" counts only as the JSON value true; the answer is read as hex text.
    const UdsServiceCatalogue::Result own = UdsServiceCatalogue::parse(
        R"({"services":[{"enable":true,"id":"27","name":"S","subitems":[
            {"number":"01","desc":"a","response":"67  02 ","check":"true"},{"number":"03","desc":"b","response":"67 04","check":true}]}]})");
    QCOMPARE(own.services.first().subItems.at(0).response, QStringLiteral("67 02"));
    QVERIFY(!own.services.first().subItems.at(0).check);
    QVERIFY(own.services.first().subItems.at(1).check);
}

void TestUdsEngine::listFileRoundTrip()
{
    QList<UdsListFile::Row> rows;
    UdsListFile::Row a = row(true, QStringLiteral("reset"), QStringLiteral("11 01"));
    a.check = true;
    a.expected = QStringLiteral("51 01");
    UdsListFile::Row b = row(false, QStringLiteral("tester present"), QStringLiteral("3E 00"));
    b.addrType = 1;
    b.suppress = true;
    b.delay = QStringLiteral("250");
    UdsListFile::Row c = row(true, QString(), QString());
    c.check = true; // ticked with no expected bytes: "1 "
    rows << a << b << c;

    const QByteArray bytes = UdsListFile::encode(rows);
    QVERIFY(bytes.startsWith("\xEF\xBB\xBFQUELLAN CAN UDS List File V1.0\n"));
    const QList<QByteArray> lines = bytes.split('\n');
    QCOMPARE(lines.size(), 6); // magic, header, three rows, nothing after the last line feed
    QCOMPARE(QString::fromUtf8(lines.at(2)), QStringLiteral("1,reset,11 01,物理地址,0,1 51 01,10"));
    QCOMPARE(QString::fromUtf8(lines.at(3)), QStringLiteral("0,tester present,3E 00,功能地址,1,0 ,250"));
    QCOMPARE(QString::fromUtf8(lines.at(4)), QStringLiteral("1,,,物理地址,0,1 ,10"));

    QTemporaryDir dir;
    const QString path = dir.filePath("list.qcul");
    QVERIFY(UdsListFile::save(path, rows));
    const UdsListFile::ReadResult r = UdsListFile::load(path);
    QCOMPARE(int(r.status), int(UdsListFile::ReadStatus::Ok));
    QCOMPARE(r.rows, rows);
    QVERIFY(!UdsListFile::save(dir.filePath("no/such/folder/x.qcul"), rows));
}

void TestUdsEngine::listFileReading_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("rows"); // name|pdu|addr|check|expected per row, ";" between rows
    QTest::addColumn<int>("skipped");
    QTest::addColumn<QList<int>>("refused"); // the lines refused, in order

    const QByteArray head = "QUELLAN CAN UDS List File V1.0\nheader\n";
    QTest::newRow("no byte-order mark") << head + "1,a,10 01,物理地址,0,0 ,10\n" << 0 << "a|10 01|0|0|" << 0
                                        << QList<int>();
    QTest::newRow("CR LF") << QByteArray("\xEF\xBB\xBFQUELLAN CAN UDS List File V1.0\r\nh\r\n1,a,10 01,功能地址,0,1 50 01,10\r\n")
                           << 0 << "a|10 01|1|1|50 01" << 0 << QList<int>();
    // A row of six fields is refused with its line, not only counted.
    QTest::newRow("six fields refused, eight take seven")
        << head + "1,a,10 01,物理地址,0,0 \n1,b,22 F1 90,物理地址,0,0 62,5,extra\n" << 0 << "b|22 F1 90|0|0|62" << 1
        << QList<int>{3};
    QTest::newRow("check field without expected bytes") << head + "1,a,10,物理地址,0,1 ,10\n" << 0 << "a|10|0|1|" << 0
                                                        << QList<int>();
    QTest::newRow("English address text") << head + "1,a,10,Functional address,0,0 ,10\n" << 0 << "a|10|1|0|" << 0
                                          << QList<int>();
    // An address text of neither language is no physical request: the row is refused with its line.
    QTest::newRow("unknown address text") << head + "1,a,10,Adresse,0,0 ,10\n1,b,11,物理地址,0,0 ,10\n" << 0
                                          << "b|11|0|0|" << 0 << QList<int>{3};
    QTest::newRow("not a list file") << QByteArray("QUELLAN LIN List File V1.0\nx\n1,a,10,a,0,0 ,10\n") << 2 << ""
                                     << 0 << QList<int>();
    QTest::newRow("empty") << QByteArray() << 2 << "" << 0 << QList<int>();
    // A zero byte refuses its line and no other; the last row cut short
    // (no line end: its delay "1" may have been "10") is refused too.
    QTest::newRow("zero byte refuses its line")
        << head + QByteArray("1,a,10,物理地址,0,0 ,10") + '\0' + QByteArray("junk\n1,b,11,物理地址,0,0 ,10\n")
        << 0 << "b|11|0|0|" << 0 << QList<int>{3};
    QTest::newRow("last row cut short") << head + "1,a,10,物理地址,0,0 ,10\n1,b,11,物理地址,0,0 ,1" << 0
                                        << "a|10|0|0|" << 0 << QList<int>{4};
    QTest::newRow("bytes that are no UTF-8") << head + "1,\xC3\x28,10,物理地址,0,0 ,10\n1,b,11,物理地址,0,0 ,10\n" << 0
                                             << "b|11|0|0|" << 0 << QList<int>{3};
}

void TestUdsEngine::listFileReading()
{
    QFETCH(QByteArray, file);
    QFETCH(int, status);
    QFETCH(QString, rows);
    QFETCH(int, skipped);
    QFETCH(QList<int>, refused);
    const UdsListFile::ReadResult r = UdsListFile::decode(file);
    QCOMPARE(int(r.status), status);
    QStringList got;
    for (const UdsListFile::Row &x : r.rows)
        got << QStringLiteral("%1|%2|%3|%4|%5").arg(x.name, x.pdu).arg(x.addrType).arg(int(x.check)).arg(x.expected);
    QCOMPARE(got.join(QLatin1Char(';')), rows);
    QCOMPARE(r.skippedLines, skipped);
    QList<int> lines;
    for (const FileLineError &e : r.errors) {
        lines << e.line;
        QVERIFY(!e.message.isEmpty());
    }
    QCOMPARE(lines, refused);
    // A refused file says why.
    QCOMPARE(r.reason.isEmpty(), status == 0);
}

void TestUdsEngine::listFileQuotesWhatWouldSplit()
{
    // A service name with a comma, quotes and a line break: written quoted,
    // read back as one field; the row's later fields stay in place.
    UdsListFile::Row a = row(true, QStringLiteral("Read, \"VIN\"\nline two"), QStringLiteral("22 F1 90"));
    a.delay = QStringLiteral("7");
    // A byte-order mark at the start of a continued line is text too.
    UdsListFile::Row b = row(false, QStringLiteral("plain\n") + QChar(0xFEFF) + QStringLiteral("x"));
    const QByteArray bytes = UdsListFile::encode({a, b});
    QVERIFY(bytes.contains("1,\"Read, \"\"VIN\"\"\nline two\",22 F1 90,"));
    const UdsListFile::ReadResult r = UdsListFile::decode(bytes);
    QCOMPARE(r.rows.size(), 2);
    QCOMPARE(r.rows.at(0), a);
    QCOMPARE(r.rows.at(1), b);
    QCOMPARE(UdsListFile::splitLine(QStringLiteral("a,\"b,c\",,\"d\"\"e\"")),
             (QStringList{"a", "b,c", "", "d\"e"}));
    // An old file's unquoted field with a quote inside reads as written.
    QCOMPARE(UdsListFile::splitLine(QStringLiteral("1,say \"hi\",x")), (QStringList{"1", "say \"hi\"", "x"}));
}

void TestUdsEngine::listOperations_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("after"); // ticks
    QTest::addColumn<QString>("order"); // names

    QTest::newRow("up: a block moves") << "0110" << "up" << "1100" << "b,c,a,d";
    QTest::newRow("down") << "1010" << "down" << "0101" << "b,a,d,c";
    QTest::newRow("ticked first stays up") << "1001" << "up" << "1010" << "a,b,d,c";
    QTest::newRow("ticked last stays down") << "1001" << "down" << "0101" << "b,a,c,d";
    QTest::newRow("delete ticked") << "1010" << "delete" << "00" << "b,d";
    QTest::newRow("delete none") << "0000" << "delete" << "0000" << "a,b,c,d";
}

void TestUdsEngine::listOperations()
{
    QFETCH(QString, before);
    QFETCH(QString, operation);
    QFETCH(QString, after);
    QFETCH(QString, order);
    QList<UdsListFile::Row> rows;
    for (int i = 0; i < before.size(); ++i)
        rows << row(before.at(i) == QLatin1Char('1'), QString(QChar('a' + i)));
    if (operation == "up")
        UdsListFile::moveSelectedUp(rows);
    else if (operation == "down")
        UdsListFile::moveSelectedDown(rows);
    else
        UdsListFile::removeSelected(rows);
    QCOMPARE(ticks(rows), after);
    QCOMPARE(names(rows), order);
}

void TestUdsEngine::resultLog_data()
{
    QTest::addColumn<int>("req");
    QTest::addColumn<int>("res");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<bool>("suppress");
    QTest::addColumn<bool>("showStr");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("dataColors"); // colour of the last piece of each line: r, g

    const QString t = QStringLiteral("[09:15:02.318]");
    QTest::newRow("exchange") << 0 << 4 << hex("22 F1 90") << hex("62 F1 90 31") << false << false
                              << QStringList{t + "请求：SID =22 DATA=F1 90", t + "响应：RSID=62 DATA=F1 90 31"} << "gg";
    QTest::newRow("suppressed") << 0 << 0 << hex("3E 80") << QByteArray() << true << false
                                << QStringList{t + "请求：SID =3E DATA=80"} << "g";
    QTest::newRow("not sent") << -100 << 0 << hex("10 03") << QByteArray() << false << false
                              << QStringList{t + "请求：Time Out"} << "r";
    QTest::newRow("no answer") << 0 << 0 << hex("10 03") << QByteArray() << false << false
                               << QStringList{t + "请求：SID =10 DATA=03", t + "响应：No Error"} << "gr";
    QTest::newRow("unknown status") << 0 << -7 << hex("10 03") << QByteArray() << false << false
                                    << QStringList{t + "请求：SID =10 DATA=03", t + "响应："} << "gr";
    QTest::newRow("one byte request") << 0 << 1 << hex("37") << hex("77") << false << false
                                      << QStringList{t + "请求：SID =37 DATA=", t + "响应：RSID=77 DATA="} << "gg";
    QTest::newRow("as text") << 0 << 6 << hex("22 F1 90") << hex("62 F1 90 41 42 0A") << false << true
                             << QStringList{t + "请求：SID =22 DATA=F1 90[  ]",
                                            t + "响应：RSID=62 DATA=F1 90 41 42 0A[  AB ]"}
                             << "gg";
}

void TestUdsEngine::resultLog()
{
    QFETCH(int, req);
    QFETCH(int, res);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, response);
    QFETCH(bool, suppress);
    QFETCH(bool, showStr);
    QFETCH(QStringList, lines);
    QFETCH(QString, dataColors);
    UdsResultLog log;
    UDS_DATA d;
    d.ReqData = request;
    d.ResData = response;
    d.SuppressResp = suppress;
    const QList<UdsResultLog::Line> got = log.add(req, res, d, showStr, QTime(9, 15, 2, 318));
    QStringList text;
    QString colors;
    for (const UdsResultLog::Line &l : got) {
        text << UdsResultLog::text(l);
        colors += l.last().color == UdsResultLog::Red ? QLatin1Char('r') : QLatin1Char('g');
        QCOMPARE(l.first().color, UdsResultLog::Black);
    }
    QCOMPARE(text, lines);
    QCOMPARE(colors, dataColors);
    QCOMPARE(log.counters().tests, 1);
}

void TestUdsEngine::resultLogCounters()
{
    UdsResultLog log;
    UDS_DATA d;
    d.ReqData = hex("22 F1 90");
    d.CheckResp = true;
    d.CheckData = hex("62 F1 90");
    d.ResData = hex("62 F1 90");
    log.add(0, 3, d, false, QTime::currentTime()); // passed
    d.ResData = hex("62 F1 90 00");
    const auto lines = log.add(0, 4, d, false, QTime::currentTime()); // lengths differ: not passed
    QCOMPARE(lines.at(1).last().color, UdsResultLog::Red);
    d.CheckResp = false;
    log.add(0, 4, d, false, QTime::currentTime()); // unchecked
    log.add(0, -101, d, false, QTime::currentTime()); // no response: not passed
    d.SuppressResp = true;
    log.add(0, 0, d, false, QTime::currentTime()); // only tests
    QCOMPARE(log.counters().tests, 5);
    QCOMPARE(log.counters().passed, 1);
    QCOMPARE(log.counters().notPassed, 2);
    QCOMPARE(log.counters().unchecked, 1);
    log.resetCounters();
    QCOMPARE(log.counters().tests, 0);
    QCOMPARE(UdsResultLog::statusText(-107), QStringLiteral("Buffer Overflow Error"));
    QCOMPARE(UdsResultLog::statusText(-102), QStringLiteral("Time Out"));
}

void TestUdsEngine::seedKeyLibraries_data()
{
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("seedEx");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("exportName");
    QTest::addColumn<int>("keySize");
    QTest::addColumn<int>("result");

    QTest::newRow("GenerateKeyEx") << FERRO_TEST_SEEDKEY << "" << int(SeedKey::Outcome::Key) << "GenerateKeyEx" << 4 << 0;
    QTest::newRow("ZEVKey only") << FERRO_TEST_SEEDKEY_ZEV << "" << int(SeedKey::Outcome::Key) << "ZEVKey" << 4 << 0;
    QTest::newRow("-1000 counts as absent") << FERRO_TEST_SEEDKEY_DECLINES << "" << int(SeedKey::Outcome::Key)
                                            << "ZEVKey" << 4 << 0;
    QTest::newRow("options reach GenerateKeyExOpt") << FERRO_TEST_SEEDKEY_OPT << "FERR" << int(SeedKey::Outcome::Key)
                                                    << "GenerateKeyExOpt" << 4 << 0;
    QTest::newRow("empty options string") << FERRO_TEST_SEEDKEY_OPT << "" << int(SeedKey::Outcome::NoKey)
                                          << "GenerateKeyExOpt" << 0 << -1;
    QTest::newRow("no key reported") << FERRO_TEST_SEEDKEY_NOKEY << "" << int(SeedKey::Outcome::NoKey)
                                     << "GenerateKeyEx" << 0 << 0;
    QTest::newRow("oversized key cut to 62") << FERRO_TEST_SEEDKEY_OVERSIZE << "" << int(SeedKey::Outcome::Key)
                                             << "GenerateKeyEx" << 62 << 5;
    QTest::newRow("none of the exports") << FERRO_TEST_SEEDKEY_NOEXPORT << "" << int(SeedKey::Outcome::NoExport) << ""
                                         << 0 << -1000;
    QTest::newRow("not a library") << TestEnv::plainTextFile() << "" << int(SeedKey::Outcome::NoExport)
                                   << "" << 0 << -1000;
    QTest::newRow("missing file") << "/nonexistent/libkey.so" << "" << int(SeedKey::Outcome::NoFile) << "" << 0 << -1000;
}

void TestUdsEngine::seedKeyLibraries()
{
    QFETCH(QString, library);
    QFETCH(QString, seedEx);
    QFETCH(int, outcome);
    QFETCH(QString, exportName);
    QFETCH(int, keySize);
    QFETCH(int, result);
    SeedKey::approve(library);
    const QByteArray seed = hex("11 22 33 44");
    const SeedKey::Result r = SeedKey::computeKey(library, seed, 0x01, seedEx);
    QCOMPARE(int(r.outcome), outcome);
    QCOMPARE(r.exportName, exportName);
    QCOMPARE(r.key.size(), keySize);
    QCOMPARE(r.libraryResult, result);
    if (keySize == 4) {
        // The simulated ECU's key function (see podlink_sim_uds.h).
        static const uint8_t mask[4] = {'F', 'E', 'R', 'R'};
        for (int i = 0; i < 4; ++i) {
            const uint8_t x = uint8_t(uint8_t(seed.at(i)) ^ mask[(i + 1) & 3]);
            QCOMPARE(uint8_t(r.key.at(i)), uint8_t(uint8_t((x << 3) | (x >> 5)) + i));
        }
    }
}

void TestUdsEngine::seedKeyNeedsApproval()
{
    SeedKey::forgetApprovals();
    const QString lib = QStringLiteral(FERRO_TEST_SEEDKEY);
    QVERIFY(!SeedKey::isApproved(lib));
    QCOMPARE(int(SeedKey::computeKey(lib, hex("01 02"), 1, QString()).outcome), int(SeedKey::Outcome::NotApproved));
    // A link to an approved file is the same file; a copy is not.
    SeedKey::approve(lib);
    QTemporaryDir dir;
    const QString link = dir.filePath("link.so");
    QVERIFY(QFile::link(lib, link));
    QVERIFY(SeedKey::isApproved(link));
    const QString copy = dir.filePath("copy.so");
    QVERIFY(QFile::copy(lib, copy));
    QVERIFY(!SeedKey::isApproved(copy));
    QVERIFY(SeedKey::hasKeyExport(lib));
    QVERIFY(!SeedKey::hasKeyExport(QStringLiteral(FERRO_TEST_SEEDKEY_NOEXPORT)));
}

// Looking for an export in a library the user has not approved reads its
// symbol table and loads nothing (no code of it runs).
void TestUdsEngine::exportLookUpLoadsNothing()
{
    SeedKey::forgetApprovals();
    const QString lib = QStringLiteral(FERRO_TEST_SEEDKEY_ZEV);
    const auto loaded = [&] {
        QFile maps(QStringLiteral("/proc/self/maps"));
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(QFileInfo(lib).canonicalFilePath().toUtf8());
    };
    QVERIFY(!loaded());
    QVERIFY(SeedKey::hasExport(lib, "ZEVKey"));
    QVERIFY(!SeedKey::hasExport(lib, "GenerateKeyEx"));
    QVERIFY(SeedKey::hasKeyExport(lib));
    QVERIFY(SeedKey::hasExport(QStringLiteral(FERRO_TEST_SEEDKEY_OPT), "GenerateKeyExOpt"));
    QVERIFY(!SeedKey::hasKeyExport(QStringLiteral(FERRO_TEST_SEEDKEY_NOEXPORT)));
    QVERIFY(!loaded());
    // Not a library: no export, nothing loaded.
    QVERIFY(!SeedKey::hasExport(TestEnv::plainTextFile(), "ZEVKey"));
    // Cut short or garbled files are read safely.
    QFile f(lib);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray image = f.readAll();
    QCOMPARE(ElfSymbols::defines(image, "ZEVKey"), ElfSymbols::Answer::Defined);
    for (int cut : {4, 60, 64, 200, image.size() / 2, image.size() - 1})
        ElfSymbols::defines(image.left(cut), "ZEVKey");
    QByteArray garbled = image;
    for (int i = 16; i < 64 && i < garbled.size(); ++i)
        garbled[i] = char(0xFF);
    QCOMPARE(ElfSymbols::defines(garbled, "ZEVKey"), ElfSymbols::Answer::Missing);
    QCOMPARE(ElfSymbols::defines("MZ not elf", "ZEVKey"), ElfSymbols::Answer::NotElf);
}

FERRO_TEST_MAIN(TestUdsEngine)
#include "tst_uds_engine.moc"
