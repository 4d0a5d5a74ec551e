// UDS flow files: the written XML, what survives a round trip, the ".zflash"
// maps, the beside-the-flow path look-up, defaults and problem steps; every
// shipped and test flow saved unedited gives its bytes back, and an edit
// changes only its step.

#include "testenv.h"
#include "udsflowfile.h"
#include "udssteptext.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace UdsFlowFile;

namespace {

SubServiceLookup lookup()
{
    return SubServiceLookup({
        {QStringLiteral("[10] DiagnosticSessionControl"),
         {QStringLiteral("01 - defaultSession"), QStringLiteral("02 - programmingSession"),
          QStringLiteral("03 - extendedSession")}},
        {QStringLiteral("[27] SecurityAccess"), {QStringLiteral("01 - requestSeed"), QStringLiteral("02 - sendKey")}},
        {QStringLiteral("[34] RequestDownload"), {QStringLiteral("00 - plain")}},
        {QStringLiteral("[31] RoutineControl"),
         {QStringLiteral("01 FF 00 - Erase memory"), QStringLiteral("01 FF 01 - Check dependencies")}},
        {QStringLiteral("[11] ECUReset"), {}},
    });
}

UDS_BOOT_PARA general(const QByteArray &req, const QByteArray &expected)
{
    UDS_BOOT_PARA s;
    s.ServiceID = uint8_t(req.at(0));
    s.UDSData.ReqData = req;
    s.UDSData.CheckData = expected;
    s.UDSData.CheckResp = true;
    s.UDSData.Name = QStringLiteral("Extended session");
    s.SubService = QStringLiteral("03 - extendedSession");
    return s;
}

UDS_BOOT_PARA download()
{
    UDS_BOOT_PARA s;
    s.ServiceID = 0x34;
    s.UDSData.ReqData = QByteArray::fromHex("3401");
    s.UDSData.Name = QStringLiteral("Program");
    s.SubService = QStringLiteral("01");
    UDSTxFilePara &t = s.TxFilePara;
    t.AppFileName = QStringLiteral("/nowhere/app.hex");
    t.BlockDelay = 5;
    t.AddrSize = 4;
    t.LenSize = 2;
    t.EraseMode = 1;
    t.BlockEnable[0] = t.BlockEnable[2] = t.BlockEnable[127] = 1;
    t.StartAddr = 0xFFFFFFFFu;
    t.Crc = crcModelTable().at(19);
    t.MemType = 2;
    t.CRCCheckEnable = {1, 0, 1};
    t.CRCParaType1 = QByteArray::fromHex("37");
    t.CRCParaType2 = QByteArray::fromHex("3101F1A0");
    t.CRCParaType3 = QByteArray::fromHex("31010202");
    t.ErasePara = QByteArray::fromHex("3101FF0044");
    t.EraseResp = QByteArray::fromHex("7101FF00");
    t.CRCResp = QByteArray::fromHex("7101020200");
    t.EraseTimeoutMs = 30000;
    return s;
}

ReadResult parseText(const QByteArray &xml, const QString &path = QStringLiteral("/tmp/x.tflash"))
{
    return parse(xml, path, lookup());
}

// The flows the program ships and the tests read, each with the variants of
// its layout a flow file may have: name and bytes.
QList<QPair<QString, QByteArray>> knownFlows()
{
    QList<QPair<QString, QByteArray>> flows;
    QStringList paths;
    for (const char *folder : {"/examples", "/fuzz/corpus", "/tests"}) {
        QDirIterator it(QStringLiteral(FERRO_SOURCE_DIR) + QLatin1String(folder), {QStringLiteral("*.tflash")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            paths << it.next();
    }
    for (const QString &path : qAsConst(paths)) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = f.readAll();
        const QString name = QDir(QStringLiteral(FERRO_SOURCE_DIR)).relativeFilePath(path);
        flows << qMakePair(name, bytes);
        QByteArray crlf = bytes;
        crlf.replace("\r\n", "\n").replace("\n", "\r\n");
        flows << qMakePair(name + QStringLiteral(" with CR LF"), crlf);
        flows << qMakePair(name + QStringLiteral(" with a byte-order mark"), QByteArray("\xEF\xBB\xBF") + bytes);
    }
    return flows;
}

// A flow in this program's layout with a step inserted after step `after`
// (0-based) of it.
QByteArray withStepAfter(QByteArray flow, int after, const QByteArray &step)
{
    int at = -1;
    for (int k = 0; k <= after; ++k)
        at = flow.indexOf("</item>", at + 1);
    return flow.insert(at + 7, "\n " + step);
}

SubServiceLookup catalogueLookup()
{
    return SubServiceLookup::fromCatalogueFile(QStringLiteral(FERRO_SOURCE_DIR "/resources/config/uds_service_editor.json"));
}

QByteArray item(const QByteArray &type, const QByteArray &children)
{
    return "<?xml version=\"1.0\"?><flow><item type=\"" + type + "\">" + children + "</item></flow>";
}

} // namespace

class TestUdsFlowFile : public QObject
{
    Q_OBJECT

private slots:
    void emptyFlow();
    void goldenGeneralAndDelays();
    void downloadKeys();
    void roundTrip();
    void savedAsRead_data();
    void savedAsRead();
    void anEditChangesOnlyItsStep();
    void readingRules_data();
    void readingRules();
    void requestStepsKeepTheirKind_data();
    void requestStepsKeepTheirKind();
    void crcTypeAndEraseMaps_data();
    void crcTypeAndEraseMaps();
    void pathsBesideTheFlow();
    void problemSteps();
    void badFieldsRefused_data();
    void badFieldsRefused();
    void stepTextsRefused();
    void unreadableFiles();
};

void TestUdsFlowFile::emptyFlow()
{
    QCOMPARE(serialize({}), QByteArray("<?xml version = \"1.0\" encoding = \"utf-8\"?>\n<flow/>\n"));
    const ReadResult r = parseText(serialize({}));
    QCOMPARE(r.status, Status::Ok);
    QVERIFY(r.steps.isEmpty());
}

void TestUdsFlowFile::goldenGeneralAndDelays()
{
    UDS_BOOT_PARA delay;
    delay.ServiceID = 0xFF;
    delay.UDSData.Name = QStringLiteral("延时");
    delay.UDSData.DelayMs = 100;
    UDS_BOOT_PARA msg;
    msg.ServiceID = 0xFD;
    msg.UDSData.Name = QStringLiteral("a & b");
    msg.SubService = QStringLiteral("/data/trace.asc");
    UDS_BOOT_PARA link = general(QByteArray::fromHex("870113"), QByteArray::fromHex("C7"));
    link.LinkControlBaud = 500000;
    link.UDSData.AddrType = 1;
    link.UDSData.SuppressResp = true;
    link.SubService = QStringLiteral("01");
    const QByteArray expected =
        "<?xml version = \"1.0\" encoding = \"utf-8\"?>\n"
        "<flow>\n"
        " <item type=\"general\">\n"
        "  <desc>Extended session</desc>\n"
        "  <functionaddr>false</functionaddr>\n"
        "  <is_crc_cmd>false</is_crc_cmd>\n"
        "  <sid>10</sid>\n"
        "  <sub_sid>03 - extendedSession</sub_sid>\n"
        "  <data>03</data>\n"
        "  <suppress_response>false</suppress_response>\n"
        "  <need_ckeck_resp>true</need_ckeck_resp>\n"
        "  <expect_resp_data>50 03</expect_resp_data>\n"
        " </item>\n"
        " <item type=\"general\">\n"
        "  <desc>Extended session</desc>\n"
        "  <functionaddr>true</functionaddr>\n"
        "  <is_crc_cmd>false</is_crc_cmd>\n"
        "  <sid>87</sid>\n"
        "  <sub_sid>01</sub_sid>\n"
        "  <data>01 13</data>\n"
        "  <suppress_response>true</suppress_response>\n"
        "  <need_ckeck_resp>true</need_ckeck_resp>\n"
        "  <expect_resp_data>C7</expect_resp_data>\n"
        "  <link_control_baud>500000</link_control_baud>\n"
        " </item>\n"
        " <item type=\"delay\">\n"
        "  <desc>延时</desc>\n"
        "  <value>100</value>\n"
        " </item>\n"
        " <item type=\"send_msg\">\n"
        "  <desc>a &amp; b</desc>\n"
        "  <value>/data/trace.asc</value>\n"
        " </item>\n"
        "</flow>\n";
    QCOMPARE(serialize({general(QByteArray::fromHex("1003"), QByteArray::fromHex("5003")), link, delay, msg}),
             expected);

    // Read back: the sub-function text comes from the catalogue.
    const ReadResult r = parseText(expected);
    QCOMPARE(r.steps.size(), 4);
    QCOMPARE(r.steps[0].SubService, QStringLiteral("03 - extendedSession"));
    QCOMPARE(r.steps[0].SubServiceList.size(), 3);
    QCOMPARE(r.steps[1].LinkControlBaud, 500000);
    QCOMPARE(r.steps[1].SubService, QStringLiteral("01"));  // not in the catalogue: two digits
    QVERIFY(r.steps[1].SubServiceList.contains(QStringLiteral("01")));
    QCOMPARE(r.steps[2].UDSData.DelayMs, 100);
    QCOMPARE(r.steps[3].SubService, QStringLiteral("/data/trace.asc"));
    QCOMPARE(r.steps[3].UDSData.Name, QStringLiteral("a & b"));
}

void TestUdsFlowFile::downloadKeys()
{
    const QByteArray xml = serialize({download()});
    QStringList keys;
    const QList<QByteArray> lines = xml.split('\n');
    for (const QByteArray &line : lines) {
        const QByteArray t = line.trimmed();
        if (t.startsWith("<") && !t.startsWith("<item") && !t.startsWith("</") && !t.startsWith("<?")
            && !t.startsWith("<flow"))
            keys << QString::fromLatin1(t.mid(1, t.indexOf('>') - 1));
    }
    QCOMPARE(keys.join(QLatin1Char(',')),
             QStringLiteral("desc,file,crc_type,crc_width,crc_poly,crc_init,crc_xorout,crc_refin,crc_refout,mem_type,"
                            "sid,sub_sid,addresssize,startaddr,lengthsize,erase_ecu_memory_mode,"
                            "erase_ecu_memory_para,erase_ecu_timeout,ever_file_block_delay,file_blocks_enable,"
                            "expect_erase_resp_data,expect_crc_resp_data,crc_check_enable,crc_para1,crc_para2,"
                            "crc_para3"));
    QVERIFY(xml.contains("<crc_poly>0x04c11db7</crc_poly>"));
    QVERIFY(xml.contains("<crc_refin>1</crc_refin>"));
    QVERIFY(xml.contains("<startaddr>0xffffffff</startaddr>"));
    QVERIFY(xml.contains("<file_blocks_enable>0,1;1,0;2,1;3,0;"));
    QVERIFY(xml.contains(";126,0;127,1</file_blocks_enable>"));
    QVERIFY(xml.contains("<crc_check_enable>true,false,true</crc_check_enable>"));
    QVERIFY(xml.contains("<erase_ecu_memory_para>31 01 FF 00 44</erase_ecu_memory_para>"));
}

void TestUdsFlowFile::roundTrip()
{
    UDS_BOOT_PARA sec;
    sec.ServiceID = 0x27;
    sec.UDSData.ReqData = QByteArray::fromHex("2701");
    sec.UDSData.CheckData = QByteArray::fromHex("67");
    sec.UDSData.SuppressResp = true;  // not stored for security steps
    sec.UDSData.CheckResp = true;
    sec.UDSData.AddrType = 1;
    sec.SubService = QStringLiteral("02 - sendKey");
    sec.SecurityLevel = 3;
    sec.ExSeed = QStringLiteral("FERR");
    UDS_BOOT_PARA dl = download();
    dl.UDSData.AddrType = 1;  // not stored for download steps

    const ReadResult r = parseText(serialize({sec, dl}));
    QCOMPARE(r.steps.size(), 2);
    const UDS_BOOT_PARA &s = r.steps[0];
    // The request is rebuilt from the sub-function text's digits.
    QCOMPARE(s.UDSData.ReqData, QByteArray::fromHex("2702"));
    QCOMPARE(s.SubService, QStringLiteral("02 - sendKey"));
    QVERIFY(!s.UDSData.SuppressResp);
    QVERIFY(s.UDSData.CheckResp);
    QCOMPARE(s.UDSData.AddrType, uint8_t(1));
    QCOMPARE(s.SecurityLevel, 3);
    QCOMPARE(s.ExSeed, QStringLiteral("FERR"));
    QCOMPARE(s.UDSData.CheckData, QByteArray::fromHex("67"));

    const UDS_BOOT_PARA &d = r.steps[1];
    const UDSTxFilePara &a = d.TxFilePara;
    const UDSTxFilePara &b = dl.TxFilePara;
    QCOMPARE(d.UDSData.AddrType, uint8_t(0));
    QCOMPARE(d.UDSData.ReqData, QByteArray::fromHex("3401"));
    QCOMPARE(a.AppFileName, QStringLiteral("/nowhere/app.hex")); // exists nowhere: kept, so that it can be named
    QCOMPARE(a.BlockDelay, b.BlockDelay);
    QCOMPARE(a.AddrSize, b.AddrSize);
    QCOMPARE(a.LenSize, b.LenSize);
    QCOMPARE(a.EraseMode, b.EraseMode);
    QVERIFY(a.BlockEnable == b.BlockEnable);
    QCOMPARE(a.StartAddr, b.StartAddr);
    QCOMPARE(a.Crc.name, b.Crc.name);
    QCOMPARE(a.Crc.poly, b.Crc.poly);
    QCOMPARE(a.Crc.init, b.Crc.init);
    QCOMPARE(a.Crc.xorout, b.Crc.xorout);
    QCOMPARE(a.Crc.refin, b.Crc.refin);
    QCOMPARE(a.Crc.refout, b.Crc.refout);
    QCOMPARE(a.Crc.width, b.Crc.width);
    QCOMPARE(a.MemType, b.MemType);
    QVERIFY(a.CRCCheckEnable == b.CRCCheckEnable);
    QCOMPARE(a.CRCParaType1, b.CRCParaType1);
    QCOMPARE(a.CRCParaType2, b.CRCParaType2);
    QCOMPARE(a.CRCParaType3, b.CRCParaType3);
    QCOMPARE(a.ErasePara, b.ErasePara);
    QCOMPARE(a.EraseResp, b.EraseResp);
    QCOMPARE(a.CRCResp, b.CRCResp);
    QCOMPARE(a.EraseTimeoutMs, b.EraseTimeoutMs);
}

void TestUdsFlowFile::savedAsRead_data()
{
    QTest::addColumn<QByteArray>("flow");
    const QList<QPair<QString, QByteArray>> flows = knownFlows();
    QVERIFY(flows.size() >= 3 * 4);
    for (const auto &f : flows)
        QTest::newRow(qPrintable(f.first)) << f.second;
    // What a file may hold besides steps, and values in other forms than
    // this program writes them.
    QTest::newRow("comments, other elements, foreign forms")
        << QByteArray("<?xml version=\"1.0\"?>\n<!-- made by hand -->\n<flow>\n"
                      "\t<item type=\"general\"><sid>10</sid><data>f1  1FF zz</data>"
                      "<need_ckeck_resp>TRUE</need_ckeck_resp><is_crc_cmd>true</is_crc_cmd><extra/></item>\n"
                      "\t<!-- between -->\n\t<other type=\"strange\"/>\n"
                      "\t<item type=\"download\"><crc_init_value>0x12</crc_init_value><file>../app.hex</file>"
                      "<sub_sid>01 - x</sub_sid></item>\n"
                      "\t<item type=\"delay\"><desc>Delay</desc><value>+10</value></item>\n"
                      "\t<item><desc>no type</desc></item>\n</flow>\n<!-- end -->\n");
}

void TestUdsFlowFile::savedAsRead()
{
    // Opened the way the executors open a flow (the service catalogue's
    // sub-function texts, paths looked up beside the flow) and saved with no
    // edit: the file's bytes come back.
    QFETCH(QByteArray, flow);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("flow.tflash"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(flow);
    f.close();
    const ReadResult r = read(path, catalogueLookup());
    QCOMPARE(r.status, Status::Ok);
    QVERIFY(!r.steps.isEmpty());
    QVERIFY(save(r.steps, path));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), flow);
}

void TestUdsFlowFile::anEditChangesOnlyItsStep()
{
    const QString examples = QStringLiteral(FERRO_SOURCE_DIR "/examples/");
    QFile f(examples + QStringLiteral("demo_flash.tflash"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray original = f.readAll();
    const ReadResult r = read(f.fileName(), catalogueLookup());
    QCOMPARE(r.status, Status::Ok);
    QList<UDS_BOOT_PARA> steps = r.steps;
    QCOMPARE(steps.at(2).ServiceID, uint8_t(UdsStep::Security));

    // A delay step added: it is the only difference.
    UDS_BOOT_PARA delay;
    delay.ServiceID = UdsStep::Delay;
    delay.UDSData.Name = QStringLiteral("延时");
    delay.UDSData.DelayMs = 250;
    steps.insert(3, delay);
    QCOMPARE(serialize(steps),
             withStepAfter(original, 2, "<item type=\"delay\">\n  <desc>延时</desc>\n  <value>250</value>\n </item>"));

    // The security step edited (its level): its other values stay as the
    // file wrote them: the relative library path, the response check, the
    // sub-function text.
    steps.removeAt(3);
    QVERIFY(steps[2].UDSData.CheckResp);
    steps[2].SecurityLevel = 3;
    QByteArray expected = original;
    const int level = expected.indexOf("<level>1</level>");
    QVERIFY(level > 0);
    expected.replace(level, 16, "<level>3</level>");
    QCOMPARE(serialize(steps), expected);

    // A step whose library was chosen anew writes the new path.
    steps[2].GenerateKeyFile = QStringLiteral("/keys/other.so");
    QVERIFY(serialize(steps).contains("<dll>/keys/other.so</dll>"));
    QVERIFY(serialize(steps).contains("<sub_sid>01 - requestSeed</sub_sid>"));
}

void TestUdsFlowFile::readingRules_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("subService");

    // The request begins with its service identifier, whatever the order
    // of the keys; a second one replaces the first.
    QTest::newRow("data before sid") << item("general", "<data>03</data><sid>10</sid>") << "1003"
                                     << "03 - extendedSession";
    QTest::newRow("sid twice") << item("general", "<sid>10</sid><data>03</data><sid>11</sid>") << "1103" << "03";
    QTest::newRow("service id alone") << item("general", "<sid>11</sid><data></data>") << "11" << "";
    QTest::newRow("byte list tokens") << item("general", "<sid>22</sid><data>f1  0xFF\t3</data>") << "22f1ff03"
                                      << "F1";
    QTest::newRow("byte list twice") << item("general", "<sid>2E</sid><data>01</data><data>02</data>") << "2e0102"
                                     << "01";
    QTest::newRow("download catalogue sub_sid") << item("download", "<sub_sid>01 - x</sub_sid>") << "3401" << "01";
    QTest::newRow("download digits sub_sid") << item("download", "<sub_sid>01</sub_sid>") << "3401" << "01";
    QTest::newRow("catalogue entry with bytes") << item("general", "<sid>31</sid><data>01 FF 01</data>") << "3101ff01"
                                                << "01 FF 01 - Check dependencies";
    QTest::newRow("security sub_sid digits") << item("security", "<sub_sid>05 - x</sub_sid>") << "2705" << "05";
    QTest::newRow("security sub_sid twice") << item("security", "<sub_sid>01</sub_sid><sub_sid>02</sub_sid>")
                                            << "2702" << "02 - sendKey";
    QTest::newRow("download sub_sid twice") << item("download", "<sub_sid>01</sub_sid><sub_sid>00</sub_sid>")
                                            << "3400" << "00 - plain";
}

void TestUdsFlowFile::readingRules()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, request);
    QFETCH(QString, subService);
    const ReadResult r = parseText(xml);
    QCOMPARE(r.steps.size(), 1);
    QCOMPARE(QString::fromLatin1(r.steps[0].UDSData.ReqData.toHex()), request);
    QCOMPARE(r.steps[0].SubService, subService);
    QVERIFY(r.steps[0].SubServiceList.contains(subService));
}

void TestUdsFlowFile::requestStepsKeepTheirKind_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("expected");
    for (const char *file : {"f.tflash", "f.zflash"}) {
        const QByteArray name = file;
        QTest::newRow(name + " request download") << file << QByteArray::fromHex("3400440800000000010000")
                                                  << QByteArray::fromHex("74200FFF");
        QTest::newRow(name + " security access") << file << QByteArray::fromHex("2711") << QByteArray::fromHex("6711");
        QTest::newRow(name + " service FF") << file << QByteArray::fromHex("FF01") << QByteArray();
        QTest::newRow(name + " service FD alone") << file << QByteArray::fromHex("FD") << QByteArray();
    }
}

void TestUdsFlowFile::requestStepsKeepTheirKind()
{
    // A general item whose service names a kind of its own is a request
    // step with its own bytes, read, edited, saved and read again; a
    // ".zflash" file's steps are written from their records at once.
    QFETCH(QString, file);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, expected);
    const QByteArray children = "<desc>Raw</desc><sid>" + request.left(1).toHex().toUpper() + "</sid><data>"
                                + request.mid(1).toHex(' ').toUpper() + "</data><need_ckeck_resp>true</need_ckeck_resp>"
                                + "<expect_resp_data>" + expected.toHex(' ') + "</expect_resp_data>";
    const auto check = [&](const ReadResult &r, const QString &name) {
        QCOMPARE(r.status, Status::Ok);
        QCOMPARE(r.steps.size(), 1);
        const UDS_BOOT_PARA &s = r.steps.at(0);
        QVERIFY(s.Problem.isEmpty());
        QCOMPARE(UdsStep::kindOf(s), UdsStep::PlainRequest);
        QCOMPARE(s.ServiceID, uint8_t(request.at(0)));
        QCOMPARE(s.UDSData.ReqData, request);
        QCOMPARE(s.UDSData.CheckData, expected);
        QVERIFY(s.UDSData.CheckResp);
        QCOMPARE(s.UDSData.Name, name);
        // No download or security values came in.
        QVERIFY(s.TxFilePara.ErasePara.isEmpty());
        QVERIFY(s.TxFilePara.CRCParaType1.isEmpty());
        QCOMPARE(s.TxFilePara.MemType, uint8_t(0));
        QVERIFY(s.GenerateKeyFile.isEmpty());
    };
    const ReadResult r = parseText(item("general", children), QStringLiteral("/tmp/") + file);
    check(r, QStringLiteral("Raw"));

    QList<UDS_BOOT_PARA> steps = r.steps;
    steps[0].UDSData.Name = QStringLiteral("Raw, edited");
    const QByteArray written = serialize(steps);
    QVERIFY(written.contains("<item type=\"general\">"));
    const ReadResult back = parseText(written, QStringLiteral("/tmp/saved.tflash"));
    check(back, QStringLiteral("Raw, edited"));
    // Read again and saved unedited, it is the same file.
    QCOMPARE(serialize(back.steps), written);
}

void TestUdsFlowFile::crcTypeAndEraseMaps_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("children");
    QTest::addColumn<QString>("model");
    QTest::addColumn<quint32>("poly");
    QTest::addColumn<int>("erase");

    QTest::newRow("name only") << "f.tflash" << QByteArray("<crc_type>CRC16_MODBUS</crc_type>") << "CRC16_MODBUS"
                               << 0u << 0;
    QTest::newRow("table row") << "f.tflash" << QByteArray("<crc_type>13</crc_type>") << "CRC16_MODBUS" << 0x8005u
                               << 0;
    QTest::newRow("beyond the table") << "f.tflash" << QByteArray("<crc_type>40</crc_type>") << "CRC32"
                                      << 0x04C11DB7u << 0;
    QTest::newRow("later keys override")
        << "f.tflash" << QByteArray("<crc_type>19</crc_type><crc_poly>0x1EDC6F41</crc_poly>") << "CRC32"
        << 0x1EDC6F41u << 0;
    QTest::newRow("zflash 1 and mode 0")
        << "f.zflash" << QByteArray("<crc_type>1</crc_type><erase_ecu_memory_mode>0</erase_ecu_memory_mode>")
        << "CRC16_CCITT" << 0x1021u << 2;
    QTest::newRow("zflash 2 and mode 6")
        << "f.zflash" << QByteArray("<crc_type>2</crc_type><erase_ecu_memory_mode>6</erase_ecu_memory_mode>")
        << "CRC8" << 0x07u << 3;
    QTest::newRow("zflash name") << "f.zflash" << QByteArray("<crc_type>CRC8</crc_type>") << "CRC32" << 0x04C11DB7u
                                 << 0;
    QTest::newRow("ZFLASH in capitals is tflash")
        << "f.ZFLASH" << QByteArray("<crc_type>1</crc_type><erase_ecu_memory_mode>0</erase_ecu_memory_mode>")
        << "CRC5_EPC" << 0x09u << 0;
}

void TestUdsFlowFile::crcTypeAndEraseMaps()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, children);
    QFETCH(QString, model);
    QFETCH(quint32, poly);
    QFETCH(int, erase);
    const ReadResult r = parseText(item("download", children), QStringLiteral("/tmp/") + file);
    QCOMPARE(r.steps.size(), 1);
    const UDSTxFilePara &t = r.steps[0].TxFilePara;
    QCOMPARE(t.Crc.name, model);
    QCOMPARE(t.Crc.poly, poly);
    QCOMPARE(int(t.EraseMode), erase);
    // Defaults of a download item.
    QCOMPARE(t.MemType, uint8_t(1));
    QCOMPARE(t.EraseTimeoutMs, 10000);
    QCOMPARE(t.ErasePara, QByteArray::fromHex("3101FF00"));
    QCOMPARE(t.CRCParaType1, QByteArray::fromHex("37"));
    QCOMPARE(t.CRCParaType2, QByteArray::fromHex("3101F1A0"));
    QCOMPARE(t.CRCParaType3, QByteArray::fromHex("31010202"));
    // Saved (always as this program's format), the step means the same.
    const ReadResult back = parseText(serialize(r.steps), QStringLiteral("/tmp/saved.tflash"));
    QCOMPARE(back.steps.size(), 1);
    QCOMPARE(back.steps[0].TxFilePara.Crc.name, model);
    QCOMPARE(back.steps[0].TxFilePara.Crc.poly, poly);
    QCOMPARE(int(back.steps[0].TxFilePara.EraseMode), erase);

    // Aliases count in any file, mem_type 0 reads as 1.
    const ReadResult a = parseText(item("download", "<crc_init_value>0x12</crc_init_value><crc_xor_value>34</crc_xor_value>"
                                                    "<crc_in_reverse>TRUE</crc_in_reverse><crc_out_reverse>false</crc_out_reverse>"
                                                    "<mem_type>0</mem_type><file_blocks_enable>0,1;1;2,1;;</file_blocks_enable>"
                                                    "<crc_check_enable>true,true,false,true</crc_check_enable>"),
                                   QStringLiteral("/tmp/") + file);
    const UDSTxFilePara &b = a.steps[0].TxFilePara;
    QCOMPARE(b.Crc.init, 0x12u);
    QCOMPARE(b.Crc.xorout, 0x34u);
    QVERIFY(b.Crc.refin);
    QVERIFY(!b.Crc.refout);
    QCOMPARE(b.MemType, uint8_t(1));
    QCOMPARE(int(b.BlockEnable[0]) * 100 + int(b.BlockEnable[1]) * 10 + int(b.BlockEnable[2]), 101);
    QVERIFY(b.CRCCheckEnable[0] && b.CRCCheckEnable[1] && !b.CRCCheckEnable[2]);
}

void TestUdsFlowFile::pathsBesideTheFlow()
{
    QTemporaryDir dir;
    QFile lib(dir.filePath(QStringLiteral("ecu_key.so")));
    QVERIFY(lib.open(QIODevice::WriteOnly));
    lib.close();
    QFile image(dir.filePath(QStringLiteral("app.hex")));
    QVERIFY(image.open(QIODevice::WriteOnly));
    image.close();
    const QString flow = dir.filePath(QStringLiteral("flow.tflash"));
    const ReadResult r = parse(
        "<flow><item type=\"security\"><dll>C:\\keys\\ecu_key.so</dll></item>"
        "<item type=\"download\"><file>/elsewhere/app.hex</file></item>"
        "<item type=\"download\"><file>/elsewhere/missing.hex</file></item></flow>",
        flow, lookup());
    QCOMPARE(r.steps.size(), 3);
    QCOMPARE(r.steps[0].GenerateKeyFile, dir.filePath(QStringLiteral("ecu_key.so")));
    QCOMPARE(r.steps[1].TxFilePara.AppFileName, dir.filePath(QStringLiteral("app.hex")));
    QCOMPARE(r.steps[2].TxFilePara.AppFileName, QStringLiteral("/elsewhere/missing.hex"));
    // A path that exists is kept as written.
    const ReadResult same = parse("<flow><item type=\"download\"><file>" + image.fileName().toUtf8()
                                      + "</file></item></flow>",
                                  QStringLiteral("/tmp/other.tflash"), lookup());
    QCOMPARE(same.steps[0].TxFilePara.AppFileName, image.fileName());

    // A relative path counts from the flow's folder, whatever the working
    // folder; one that names no file is kept (resolved) for the message.
    QDir().mkpath(dir.filePath(QStringLiteral("keys")));
    QDir().mkpath(dir.filePath(QStringLiteral("flows")));
    QFile key(dir.filePath(QStringLiteral("keys/k.so")));
    QVERIFY(key.open(QIODevice::WriteOnly));
    key.close();
    const QString previous = QDir::currentPath();
    QDir::setCurrent(QDir::tempPath());
    const ReadResult rel = parse("<flow><item type=\"security\"><dll>../keys/k.so</dll></item>"
                                 "<item type=\"security\"><dll>../keys/gone.so</dll></item></flow>",
                                 dir.filePath(QStringLiteral("flows/f.tflash")), lookup());
    QDir::setCurrent(previous);
    QCOMPARE(rel.steps[0].GenerateKeyFile, dir.filePath(QStringLiteral("keys/k.so")));
    QCOMPARE(rel.steps[1].GenerateKeyFile, dir.filePath(QStringLiteral("keys/gone.so")));
}

void TestUdsFlowFile::problemSteps()
{
    const QByteArray xml = "<flow><item type=\"general\"><sid>10</sid><data>03</data></item>"
                           "<item type=\"flash_all\"><desc>From a newer tool</desc><x>1</x></item>"
                           "<item type=\"general\"><desc>No service</desc><data>03</data></item>"
                           "<item>no type</item><other type=\"strange\"/><!-- comment --></flow>";
    const ReadResult r = parseText(xml);
    QCOMPARE(r.status, Status::Ok);
    // An item of an unknown or no type, and a general step without its
    // service identifier, are steps that cannot run; other elements are no steps.
    QCOMPARE(r.steps.size(), 4);
    QCOMPARE(r.problemSteps, 3);
    QVERIFY(r.steps[0].Problem.isEmpty());
    QVERIFY(r.steps[1].Problem.contains(QLatin1String("flash_all")));
    QCOMPARE(r.steps[1].UDSData.Name, QStringLiteral("From a newer tool"));
    QVERIFY(r.steps[2].Problem.contains(QLatin1String("sid")));
    QVERIFY(!r.steps[3].Problem.isEmpty());

    // Saving keeps the items it could not read exactly as they were.
    const ReadResult again = parseText(serialize(r.steps));
    QCOMPARE(again.problemSteps, 3);
    QVERIFY(serialize(r.steps).contains("<item type=\"flash_all\">"));
    QVERIFY(serialize(r.steps).contains("<x>1</x>"));
}

void TestUdsFlowFile::badFieldsRefused_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("why");
    QTest::newRow("sid no hex") << QByteArray("general") << QByteArray("sid") << QByteArray("1G") << "“G”";
    QTest::newRow("sid past a byte") << QByteArray("general") << QByteArray("sid") << QByteArray("1FF") << "0～FF";
    QTest::newRow("sid empty") << QByteArray("general") << QByteArray("sid") << QByteArray("") << "是空的";
    QTest::newRow("data past a byte") << QByteArray("general") << QByteArray("data") << QByteArray("f1 1FF") << "“1FF”";
    QTest::newRow("reply no hex") << QByteArray("general") << QByteArray("expect_resp_data") << QByteArray("50 zz")
                                  << "“zz”";
    QTest::newRow("security sub_sid") << QByteArray("security") << QByteArray("sub_sid") << QByteArray("zz - x")
                                      << "“z”";
    QTest::newRow("download sub_sid") << QByteArray("download") << QByteArray("sub_sid") << QByteArray("zz")
                                      << "“z”";
    QTest::newRow("crc poly") << QByteArray("download") << QByteArray("crc_poly") << QByteArray("0x04C11DBG") << "“G”";
    QTest::newRow("start address past 32 bits") << QByteArray("download") << QByteArray("startaddr")
                                                << QByteArray("0x100000000") << "0～FFFFFFFF";
    QTest::newRow("erase parameters") << QByteArray("download") << QByteArray("erase_ecu_memory_para")
                                      << QByteArray("31 01 FF0") << "“FF0”";
}

// A field that does not read, or lies outside its range, makes its item a
// step that cannot run, named by its key and why (never read with 0
// in its place); saving writes the item back as it was.
void TestUdsFlowFile::badFieldsRefused()
{
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    QFETCH(QString, why);
    const QByteArray field = "<" + key + ">" + value + "</" + key + ">";
    const QByteArray xml = "<?xml version=\"1.0\"?>\n<flow>\n<item type=\"general\"><sid>10</sid><data>03</data></item>\n"
                           "<item type=\"" + type + "\"><desc>d</desc>\n"
                           + (type == "general" && key != "sid" ? QByteArray("<sid>22</sid>") : QByteArray()) + field
                           + "</item>\n</flow>\n";
    const ReadResult r = parseText(xml);
    QCOMPARE(r.status, Status::Ok);
    QCOMPARE(r.steps.size(), 2);
    QCOMPARE(r.problemSteps, 1);
    QVERIFY(r.steps[0].Problem.isEmpty());
    const QString problem = r.steps[1].Problem;
    QVERIFY2(problem.contains(QStringLiteral("“%1”").arg(QString::fromLatin1(key))) && problem.contains(why),
             qPrintable(problem));
    QVERIFY(serialize(r.steps).contains(field));
    const ReadResult again = parseText(serialize(r.steps));
    QCOMPARE(again.problemSteps, 1);
    QCOMPARE(again.steps.value(1).Problem, problem);
}

// A request page's data and sub-function texts: read by the shared parser,
// refused (no bytes, a problem naming the part and why) rather than sent
// with 0 in a part's place.
void TestUdsFlowFile::stepTextsRefused()
{
    const struct { const char *text, *bytes, *why; } data[] = {
        {"01 F190 a", "01f1900a", ""}, {" 10\t02 ", "1002", ""}, {"", "", ""},
        {"01 zz", "", "第2部分“zz”"}, {"12345", "", "多于4位"}, {"1 2 G", "", "“G”"}};
    for (const auto &d : data) {
        QString problem = QStringLiteral("left over");
        const QByteArray bytes = UdsStepText::dataTextToBytes(QString::fromUtf8(d.text), &problem);
        QCOMPARE(bytes.toHex(), QByteArray(d.bytes));
        if (*d.why)
            QVERIFY2(problem.contains(QString::fromUtf8(d.why)), qPrintable(problem));
        else
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
    const struct { const char *text; int value; const char *why; } subs[] = {
        {"01 - requestSeed", 1, ""}, {"0x7F", 0x7F, ""}, {"01 FF 00 - Erase memory", 1, ""},
        {"1FF", 0, "0～FF"}, {"zz - x", 0, "“z”"}, {"", 0, "是空的"}};
    for (const auto &s : subs) {
        QString problem;
        QCOMPARE(int(UdsStepText::subServiceByte(QString::fromUtf8(s.text), &problem)), s.value);
        if (*s.why)
            QVERIFY2(problem.contains(QString::fromUtf8(s.why)), qPrintable(problem));
        else
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
    QCOMPARE(int(UdsStepText::serviceId(QStringLiteral("[27] SecurityAccess"))), 0x27);
    QCOMPARE(int(UdsStepText::serviceId(QStringLiteral("[G7] x"))), 0);
}

void TestUdsFlowFile::unreadableFiles()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.tflash"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("<flow><item type=\"general\"><sid>10</sid></item>");  // truncated
    f.close();
    const ReadResult bad = read(path, lookup());
    QCOMPARE(bad.status, Status::NotXml);
    QVERIFY(bad.steps.isEmpty());
    QVERIFY(!errorText(bad, path).isEmpty());
    const ReadResult missing = read(dir.filePath(QStringLiteral("none.tflash")), lookup());
    QCOMPARE(missing.status, Status::Unreadable);
    QVERIFY(!save({}, dir.filePath(QStringLiteral("no/such/folder/x.tflash"))));
    QVERIFY(save({general(QByteArray::fromHex("1003"), QByteArray())}, dir.filePath(QStringLiteral("ok.tflash"))));
    QCOMPARE(read(dir.filePath(QStringLiteral("ok.tflash")), lookup()).steps.size(), 1);
}

FERRO_TEST_MAIN(TestUdsFlowFile)
#include "tst_uds_flowfile.moc"
