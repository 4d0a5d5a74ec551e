// LUMIBUS without windows of its own: the formatter's columns by frame type
// (H2S/S2H, W/R, SDWR/BW), events and colours, counting, the model over a
// 60-byte file, the channel settings form (the break list with "0", the
// channel's ELINSVer left alone) and the simulated adapter (acknowledged
// SDWR writes, unacknowledged BW, reads answered by S2H frames, unknown IDs,
// injected ID-check errors).
#include "appsettings.h"
#include "busdisplaysetting.h"
#include "dialoglumibussetting.h"
#include "elinsconfigpanel.h"
#include "lumibuscodec.h"
#include "lumibusdisplaylist.h"
#include "lumibusformatter.h"
#include "lumibustracefiles.h"
#include "lumibususermodel.h"
#include "metatypes.h"
#include "podlink_elins.h"
#include "podlink_sim.h"
#include "podlink_sim_elins.h"
#include "simdrain.h"
#include "scriptedprompter.h"
#include "testenv.h"

#include <QBuffer>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

namespace {

// Shared by device(), drain() and the simulated adapter, which must agree on it for the calls to
// reach the same device.
const quint32 kHandle = 0x55020301;

// Builds a record with recognisable values that the expected cells repeat, such as "12 " for DevID
// and "0BCD" for CheckSum. All 32 data bytes are filled whatever len says, so a test can see
// whether DataLen limits what is shown.
LUMIBUS_MSG rec(quint8 ctrl, quint8 len = 2, quint8 event = 0)
{
    LUMIBUS_MSG m;
    // Fields not set below, Channel among them, start at zero; rec() records thus belong to
    // channel 0 until a test changes that.
    std::memset(&m, 0, sizeof m);
    m.FrameCtrl = ctrl;
    m.DataLen = len;
    m.EventFlag = event;
    m.DevID = 0x12;
    m.RegAddr = 0x34;
    m.CheckSum = 0x0BCD;
    m.Ack = 0x5A;
    for (int i = 0; i < 32; ++i)
        m.Data[i] = quint8(0xA0 + i);
    return m;
}

// Describes four channels, each with the default ELINS settings, so tests alter just the channel
// they look at.
DEV_STATE device()
{
    DEV_STATE d;
    d.DevHandle = qint32(kHandle);
    d.ModelName = QStringLiteral("KQV0505");
    d.CANChannelNum = 4;
    for (int ch = 0; ch < 4; ++ch)
        d.ELINSConfig[ch] = defaultELINSConfig();
    return d;
}

// Takes the waiting messages off one channel's queue. simulatedSlave relies on that: its second
// drain(0) has to begin with the frame sent since the first.
QList<LUMIBUS_MSG> drain(int channel)
{
    const std::vector<LUMIBUS_MSG> all = SimDevice::drain<LUMIBUS_MSG, 64>(
        [channel](LUMIBUS_MSG *buf, int n) { return LUMIBUS_GetMsg(qint32(kHandle), quint8(channel), buf, n); });
    return QList<LUMIBUS_MSG>(all.begin(), all.end());
}

} // namespace

class TestLumibusCore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        registerCoreMetaTypes();
        initConfigDir();
    }
    void init() { podsim::reset(); }
    // Runs after each test function and data row, also when a check fails midway, so a virtual
    // clock or simulated device cannot leak into the next one.
    void cleanup()
    {
        podsim::reset();
        podsim::useVirtualClock(false);
    }

    void rowsByFrameType_data()
    {
        // FrameCtrl is read in bits: 0x80 marks H2S, 0x40 a read, 0x20 BW, and the low five bits
        // are the command. So 0x8A is an H2S write with SDWR and command 0A, and 0xCA is the same
        // as a read.
        QTest::addColumn<int>("ctrl");
        QTest::addColumn<QStringList>("cells"); // FRM_TYPE .. 应答(Hex)
        QTest::newRow("H2S write 0x8A") << 0x8A
                                        << QStringList{"H2S", "W", "SDWR", "0A ", "12 ", "34 ", "2", "A0 A1", "0BCD", "5A"};
        // The record holds A0 A1, yet the data cell of a read is empty while its length remains.
        QTest::newRow("H2S read 0xCA") << 0xCA << QStringList{"H2S", "R", "SDWR", "0A ", "12 ", "34 ", "2", "", "0BCD", "5A"};
        // The empty last cell shows that a BW row hides the Ack byte, though rec() sets it to
        // 0x5A.
        QTest::newRow("BW 0xA0") << 0xA0 << QStringList{"H2S", "W", "BW", "00 ", "12 ", "34 ", "2", "A0 A1", "0BCD", ""};
        // W/R, BCON and the register address stay empty for S2H, even though RegAddr holds 0x34.
        QTest::newRow("S2H 0x01") << 0x01 << QStringList{"S2H", "", "", "01 ", "12 ", "", "2", "A0 A1", "0BCD", "5A"};
    }
    void rowsByFrameType()
    {
        QFETCH(int, ctrl);
        QFETCH(QStringList, cells);
        const LumibusFormatter f(BUS_DISPLAY_SETTING(), device());
        // The mask picks columns by bit: 0x3FF gives the ten cells from FRM_TYPE to 应答. The row
        // number is not among them, so the register address is cell 5 here but title 6 in
        // headerList().
        QCOMPARE(f.cells(rec(quint8(ctrl)), 0x3FF, 0, 0), cells);
        LUMIBUS_MSG m = rec(0x80);
        // The high four bits carry the channel, counted from 0, and the low four do not show: 0x35
        // is channel 3, displayed as LUMIBUS-4.
        m.Channel = 0x35;
        QCOMPARE(f.cells(m, 1u << LumibusFormatter::ColChannel, 0, 0), QStringList{"LUMIBUS-4"});
        QCOMPARE(f.headerList().size(), 14);
        QCOMPARE(f.headerList().value(6), QStringLiteral("寄存器地址(Hex)"));
    }

    void eventsColoursAndCounting_data()
    {
        QTest::addColumn<int>("ctrl");
        QTest::addColumn<int>("event");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        // Colour, text and counts are checked apart because they follow different rules. An H2S
        // write counts as sent and an H2S read as received, while a frame without 0x80 counts as
        // neither; a nonzero event adds an error in each case.
        QTest::addColumn<QList<int>>("counts"); // sent, received, error
        const int err = int(RecordRowKind::Error), sent = int(RecordRowKind::Sent), rx = int(RecordRowKind::Received);
        QTest::newRow("S2H painted sent, not counted") << 0x01 << 0 << "" << sent << QList<int>{0, 0, 0};
        QTest::newRow("H2S write counted sent, painted received") << 0x80 << 0 << "" << rx << QList<int>{1, 0, 0};
        QTest::newRow("0x21 ID check") << 0x80 << 0x21 << "ID校验错误" << err << QList<int>{1, 0, 1};
        QTest::newRow("0x06 CRC") << 0xC0 << 0x06 << "CRC错误" << err << QList<int>{0, 1, 1};
        QTest::newRow("0x02 read no answer") << 0xC0 << 0x02 << "读数据从机无响应" << err << QList<int>{0, 1, 1};
        // Counted as an error but not painted as one: a missing acknowledgement keeps the colour
        // of a normal H2S frame.
        QTest::newRow("0x01 write no ack") << 0x80 << 0x01 << "写数据从机无应答" << rx << QList<int>{1, 0, 1};
        // The same event on a BW frame has no text, yet it still adds to the error count.
        QTest::newRow("0x01 on BW") << 0xA0 << 0x01 << "" << rx << QList<int>{1, 0, 1};
        QTest::newRow("0x10 length") << 0x40 << 0x10 << "帧长度错误" << err << QList<int>{0, 0, 1};
    }
    void eventsColoursAndCounting()
    {
        QFETCH(int, ctrl);
        QFETCH(int, event);
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(QList<int>, counts);
        const LumibusFormatter f(BUS_DISPLAY_SETTING(), device());
        const LUMIBUS_MSG m = rec(quint8(ctrl), 2, quint8(event));
        QCOMPARE(f.eventText(m), text);
        QCOMPARE(int(f.kindOf(m)), kind);
        MSG_NUM n;
        LumibusCodec::count(m, n);
        QCOMPARE((QList<int>{n.SendMsgNum, n.RevMsgNum, n.ErrMsgNum}), counts);
    }

    void clampAndFiles()
    {
        const LumibusFormatter f(BUS_DISPLAY_SETTING(), device());
        // DataLen claims 99 bytes but Data holds 32, so the text has to stop at 32 or it would
        // read past the array.
        QCOMPARE(f.dataText(rec(0x80, 99)).split(QLatin1Char(' ')).size(), 32);
        QTemporaryDir dir;
        LUMIBUS_MSG r = rec(0x80);
        QByteArray bytes(reinterpret_cast<const char *>(&r), 52);
        QFile file(dir.path() + QStringLiteral("/60.dat"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One whole record of 52 bytes and 8 bytes of a second. The model must count 1, leaving
        // the incomplete tail out.
        file.write(bytes + bytes.left(8));
        // Closing writes out what QFile has buffered; the model opens the file by name and would
        // otherwise find it short.
        file.close();
        LumibusUserModel m(file.fileName(), device(), BUS_DISPLAY_SETTING());
        QCOMPARE(m.getMsgNum(), qint64(1));
        auto fmt = std::make_shared<const LumibusFormatter>(BUS_DISPLAY_SETTING(), device());
        auto w = LumibusTraceFiles::createWriter(TraceFormat::Raw, fmt, QStringLiteral("KQV0505"));
        QVERIFY(w->open(dir.path() + QStringLiteral("/t.lumidat")));
        // The second argument counts records, not bytes: 1 here adds 52 bytes to the file.
        QVERIFY(w->append(bytes.constData(), 1));
        QVERIFY(w->close());
        QFile raw(dir.path() + QStringLiteral("/t.lumidat"));
        QVERIFY(raw.open(QIODevice::ReadOnly));
        const QByteArray all = raw.readAll();
        // A raw file is a 256-byte header followed by the records unchanged. The header begins
        // with the model name given to createWriter() and 22 bytes of text in all, then a zero
        // byte.
        QCOMPARE(all.size(), 256 + 52);
        QVERIFY(all.startsWith(QByteArray("KQV0505_LUMIBUS_DATA\r\n", 22) + '\0'));
        QCOMPARE(all.mid(256), bytes);
    }

    // Records packed by Python's struct ('<BBBxBxHIxBBB32sHBx') read as the view reads them;
    // the system time takes the channel's stored LUMIBUS start time.
    void independentFixtureAndStartTime()
    {
        DEV_STATE d = device();
        // Set for channel 1 alone, so the time of row 2 also shows that the start is looked up by
        // the record's channel.
        d.CANStartTime[1] = QDateTime(QDate(2026, 1, 2), QTime(8, 0, 0, 0)).toMSecsSinceEpoch();
        BUS_DISPLAY_SETTING s;
        s.TimeFormat = 2;
        LumibusUserModel m(QStringLiteral(RECORD_FIXTURES "/lumibus_records/four.dat"), d, s);
        QCOMPARE(m.getMsgNum(), qint64(4));
        // getRowData() puts the row number first, so the ten cells of the formatter begin at index
        // 1 and the data is at index 8.
        QCOMPARE(m.getRowData(0).mid(1, 10),
                 QStringList({"H2S", "W", "SDWR", "03 ", "01 ", "10 ", "4", "01 02 03 04", "1234", "5A"}));
        QCOMPARE(m.getRowData(1).value(8), QString()); // a read shows no data
        QCOMPARE(m.getRowData(2).value(1), QStringLiteral("S2H"));
        // 2500 µs after 08:00 is 2.5 ms, which the display cuts to .002 and does not round up.
        QCOMPARE(m.getRowData(2).value(11), QStringLiteral("08:00.00.002")); // channel 1, 2500 µs
        QCOMPARE(m.getRowData(2).value(12), QStringLiteral("LUMIBUS-2"));
        QCOMPARE(m.getRowData(3).value(13), QStringLiteral("ID校验错误"));
    }

    // The view's CSV/TXT export read back: fields, events, channel and data
    // form from the titles; running times, intervals and times of day; a
    // line that is no row is skipped with its number; no titles, no file.
    void displayListReading()
    {
        const QByteArray titles = "\xEF\xBB\xBF序号,FRM_TYPE,W/R,BCON,CMD(Hex),设备ID(Hex),寄存器地址(Hex),长度,"
                                  "数据(Hex),校验(Hex),应答(Hex),时间标识,通道,事件\r\n";
        // Reads text from memory as if it were a file. QBuffer works on the array it is given, so
        // the copy has to live until read() returns.
        const auto read = [](const QByteArray &text, QList<LUMIBUS_MSG> *out) {
            QByteArray data = text;
            QBuffer in(&data);
            in.open(QIODevice::ReadOnly);
            ListSink<LUMIBUS_MSG> sink(*out);
            TraceProgress progress;
            return LumibusDisplayList::read(in, sink, progress);
        };
        QList<LUMIBUS_MSG> l;
        TraceReadReport r = read(titles + "1,H2S,W,SDWR,01 ,02 ,10 ,2,AA 0B,1234,3C,0.000000,1,\n"
                                          "2,H2S,R,BW,1F ,03 ,11 ,2,,0000,,0.001500,1,CRC错误\n"
                                          "x,not,a,row\n"
                                          "3,S2H,,,01 ,02 ,,2,01 02,00FF,00,0.003000,1,\n"
                                          "4,H2S,W,SDWR,01 ,02 ,10 ,2,AA 0B,1234,3C,0.004000,1,Kaputt\n",
                                 &l);
        QCOMPARE(r.status, TraceReadReport::Ok);
        QCOMPARE(l.size(), 3);
        // A line that is no row, and a row whose event word is of neither
        // catalogue, are refused with their lines and reasons.
        QCOMPARE(r.invalidLines, (QList<qint64>{4, 6}));
        QVERIFY(r.invalidReasons.value(1).contains(QStringLiteral("Kaputt")));
        // FrameCtrl is put together again from the text columns: H2S gives 0x80 and CMD 01 the low
        // bits, while W and SDWR add nothing.
        QCOMPARE(l.at(0).FrameCtrl, quint8(0x81));
        QCOMPARE(l.at(0).DevID, quint8(2));
        QCOMPARE(l.at(0).RegAddr, quint8(0x10));
        QCOMPARE(QByteArray((const char *)l.at(0).Data, l.at(0).DataLen), QByteArray("\xAA\x0B"));
        QCOMPARE(l.at(0).CheckSum, quint16(0x1234));
        QCOMPARE(l.at(0).Ack, quint8(0x3C));
        QCOMPARE(LumibusCodec::channelOf(l.at(0)), 1);
        // Every part contributes here: 0x80 for H2S, 0x40 for R, 0x20 for BW and 0x1F for the
        // command make 0xFF.
        QCOMPARE(l.at(1).FrameCtrl, quint8(0xFF));
        QCOMPARE(l.at(1).DataLen, quint8(2)); // a read: the length without data
        // The word CRC错误 is read as 0x04, while eventText() also gives it for 0x06, so an export
        // read back need not carry the flag it was made from.
        QCOMPARE(l.at(1).EventFlag, quint8(0x04));
        QCOMPARE(l.at(2).FrameCtrl, quint8(0x01));
        QCOMPARE(LumibusCodec::timeOf(l.at(1)), quint64(1500));
        QCOMPARE(LumibusCodec::timeOf(l.at(2)), quint64(3000));

        // A reduced set of titles that is still accepted. With no FRM_TYPE or channel column, the
        // cases below depend on the time column alone, apart from the data bytes in decimal.
        const QByteArray few = "序号,CMD(Hex),设备ID(Hex),数据(Dec),时间标识\r\n";
        // Expected times are in microseconds and start at 0 with the first row: 5.000000 and
        // 5.000002 give 0 and 2, and 23:59.59.900 to 00:00.00.100 gives 200000. As intervals,
        // 0.001000, 0.000500 and 0.000200 add up to 1000, 1500 and 1700.
        const struct {
            const char *name;
            QByteArray rows;
            QList<quint64> times;
            QList<qint64> refused;
        } timed[] = {
            // Seconds going back at two rows and more: intervals.
            {"intervals", "1,01,02,10 20,0.000000\n2,01,02,,0.001000\n3,01,02,,0.000500\n4,01,02,,0.000200\n",
             {0, 1000, 1500, 1700}, {}},
            {"times of day", "1,01,02,,10:00.00.000\n2,01,02,,10:00.00.250\n", {0, 250000}, {}},
            {"running from the first", "1,01,02,,5.000000\n2,01,02,,5.000002\n", {0, 2}, {}},
            // One time going back is that row's own; the others keep theirs.
            {"one time back", "1,01,02,,0.000000\n2,01,02,,0.001000\n3,01,02,,0.000500\n4,01,02,,0.002000\n",
             {0, 1000, 500, 2000}, {}},
            // An export in time of day over midnight runs on.
            {"over midnight", "1,01,02,,23:59.59.900\n2,01,02,,00:00.00.100\n3,01,02,,00:00.00.300\n",
             {0, 200000, 400000}, {}},
            // The last row without its line end (its time cut short) is refused.
            {"last time cut", "1,01,02,,0.000000\n2,01,02,,0.001000\n3,01,02,,0.0", {0, 1000}, {4}}};
        for (const auto &c : timed) {
            l.clear();
            r = read(few + c.rows, &l);
            // A file whose last line was cut short is read up to it.
            QCOMPARE(r.status, c.rows.endsWith('\n') ? TraceReadReport::Ok : TraceReadReport::Truncated);
            QList<quint64> got;
            for (const LUMIBUS_MSG &m : l)
                got << LumibusCodec::timeOf(m);
            // QVERIFY2 prints the case name on failure, which a plain comparison inside the loop
            // would not.
            QVERIFY2(got == c.times, c.name);
            QVERIFY2(r.invalidLines == c.refused, c.name);
        }
        l.clear();
        read(few + "1,01,02,10 20,0\n", &l);
        // The title 数据(Dec) makes the data decimal: "10 20" becomes 0x0A 0x14, where a Hex title
        // would give 0x10 0x20.
        QCOMPARE(QByteArray((const char *)l.at(0).Data, l.at(0).DataLen), QByteArray("\x0A\x14"));

        // Four inputs refused as a whole: nothing at all, a row without titles, titles lacking the
        // needed columns, and good titles with no row after them. The list must stay empty in each
        // case.
        for (const QByteArray &bad : {QByteArray(), QByteArray("1,H2S,W,SDWR,01,02,10,2,AA,0,0,0.1,0,\n"),
                                      QByteArray("序号,时间标识\r\n1,0.1\n"), few}) {
            l.clear();
            QCOMPARE(read(bad, &l).status, TraceReadReport::WrongFormat);
            QVERIFY(l.isEmpty());
        }
    }

    void channelSettingsForm()
    {
        DEV_STATE d = device();
        // Zero is a setting of its own here and must neither be replaced by a default nor be lost
        // when the form is read back.
        d.ELINSConfig[1].BreakLen = 0;
        d.ELINSConfig[1].ELINSVer = 2;
        DialogLUMIBUSSetting form(d, 1);
        ElinsConfigPanel *p = form.panel();
        QCOMPARE(p->comboBoxBreakBits->currentText(), QStringLiteral("0"));
        QCOMPARE(p->comboBoxBreakBits->count(), 18);
        // isHidden() tells whether the box itself was hidden. The form is never shown, so
        // isVisible() would be false for every widget on it.
        QVERIFY(p->comboBoxBusVer->isHidden());
        form.SyncSettings();
        // SyncSettings() writes into the form's own DevState, which is where the results are read;
        // it also sets the channel's bus type to LUMIBUS.
        QCOMPARE(int(form.DevState.CANBusType[1]), int(BUS_LUMIBUS));
        QCOMPARE(int(form.DevState.ELINSConfig[1].BreakLen), 0);
        QCOMPARE(int(form.DevState.ELINSConfig[1].ELINSVer), 2); // not LUMIBUS's to change
        // Unlike 0, a break length of 5 is not kept: the box falls back to 13.
        d.ELINSConfig[1].BreakLen = 5;
        DialogLUMIBUSSetting second(d, 1);
        QCOMPARE(second.panel()->comboBoxBreakBits->currentText(), QStringLiteral("13"));
        // Has to exist before validate() runs, so that the message about the baud rate "12k" is
        // recorded and can be counted.
        ScriptedPrompter prompter;
        second.panel()->comboBoxBaudrate->setEditText(QStringLiteral("12k"));
        QVERIFY(!second.validate());
        QCOMPARE(prompter.texts().size(), 1);
    }

    void simulatedSlave()
    {
        // With the virtual clock, bus time passes through advanceMs(), so the outcome does not
        // depend on the speed of the machine.
        podsim::useVirtualClock(true);
        podsim::DeviceSetup def;
        def.handle = kHandle;
        def.product = "NODLCFLI";
        def.canChannels = 4;
        QVERIFY(podsim::createDevice(def));
        QVERIFY(!podsim::addNode("lumibusSlave", kHandle, 1, "slave").empty());
        // With the node's own master switched off, the frames counted below all come from the list
        // sent on channel 0.
        QVERIFY(podsim::setRegBusScriptedMaster("slave", false));
        DEV_OpenUsb(qint32(kHandle));
        // The fourth argument sets the role: 1 for channel 0, which sends, and 0 for channel 1,
        // which listens and whose own send is refused at the end.
        QCOMPARE(LUMIBUS_InitChannel(qint32(kHandle), 0, 1000000, 1, 1), 0);
        QCOMPARE(LUMIBUS_InitChannel(qint32(kHandle), 1, 1000000, 0, 1), 0);
        // A write, a read and a BW write go to device 1, then a write and a read to device 9, for
        // which no slave answers.
        LUMIBUS_MSG list[5] = {rec(0x81), rec(0xC1), rec(0xA1), rec(0x81), rec(0xC1)};
        for (int i = 0; i < 5; ++i) {
            list[i].DevID = i < 3 ? 1 : 9;
            list[i].RegAddr = 0x20;
            list[i].MsgSendTimes = 1;
            list[i].Channel = 13; // a list row's break length: the adapter sets the channel
        }
        QCOMPARE(LUMIBUS_SendMsg(qint32(kHandle), 0, list, 5, 1, 1), 0);
        podsim::advanceMs(50);
        const QList<LUMIBUS_MSG> back = drain(0);
        // Five frames sent and one answer, in bus order: write, read, its answer, BW, then the two
        // to device 9. The indexes below rely on this order.
        QCOMPARE(back.size(), 6); // the answered read brings its S2H frame
        QCOMPARE(int(back[0].Ack), int(podsim::kLumibusSlaveAck));
        QCOMPARE(int(back[0].EventFlag), 0);
        QCOMPARE(int(back[1].FrameCtrl), 0xC1);
        QCOMPARE(int(back[2].FrameCtrl), 0x01); // S2H answer
        QCOMPARE(int(back[2].Data[0]), 0xA0);
        QCOMPARE(int(back[2].Data[1]), 0xA1);
        // The list row carried Ack 0x5A from rec(), so 0 shows that the adapter overwrites the
        // field and does not hand back what was sent.
        QCOMPARE(int(back[3].Ack), 0); // BW: never acknowledged
        QCOMPARE(int(back[3].EventFlag), 0);
        // The unanswered write reports 0x01 and the unanswered read 0x02, the codes whose texts
        // eventsColoursAndCounting checks.
        QCOMPARE(int(back[4].EventFlag), 0x01);
        QCOMPARE(int(back[5].EventFlag), 0x02);
        // The 13 put into each list row must be gone: channel 0 in the high four bits and nothing
        // in the low ones.
        for (const LUMIBUS_MSG &m : back)
            QCOMPARE(int(m.Channel), 0x00);
        const QList<LUMIBUS_MSG> heard = drain(1);
        QCOMPARE(heard.size(), 6);
        // Channel 1 hears the same six frames, marked with its own number in the high four bits:
        // 0x10.
        QCOMPARE(int(heard[0].Channel), 0x10);
        QVERIFY(podsim::injectRegBusErrors(podsim::RegBus::Lumibus, kHandle, 0, 0x20, 1));
        // Sends just list[0], the write that was acknowledged before, so the event can be put down
        // to the injected error.
        QCOMPARE(LUMIBUS_SendMsg(qint32(kHandle), 0, list, 1, 1, 1), 0);
        podsim::advanceMs(10);
        // value(0) yields an empty record if nothing arrived, so the comparison fails cleanly
        // where indexing an empty list would abort the run.
        QCOMPARE(int(drain(0).value(0).EventFlag), 0x20);
        QVERIFY(LUMIBUS_SendMsg(qint32(kHandle), 1, list, 1, 1, 1) < 0); // a slave channel
    }
};

FERRO_TEST_MAIN(TestLumibusCore)
#include "tst_lumibus_core.moc"
