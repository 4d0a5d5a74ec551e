// ELINS and LUMIBUS sending: the frame builders (ELINS command codes and
// lengths per bus version, LUMIBUS FrameCtrl, data padding, byte 1), the
// list collection (192 rows vs 192 checked), the caption timers (140 ms,
// 64-bit durations in slices), captions against refusals, the stop that
// ends only the schedule, the list files (BOM, 0x1A/0xFF, minimum fields,
// quoted notes, moves and deletes, export without extension) and the tab
// windows, on the simulated adapter with an ELINS and a LUMIBUS slave.
#include "elinslistfile.h"
#include "elinssendframe.h"
#include "formsendelinsmsg.h"
#include "formsendelinsmsgtable.h"
#include "formsendlumibusmsg.h"
#include "formsendlumibusmsgtable.h"
#include "lumibuslistfile.h"
#include "lumibussendframe.h"
#include "metatypes.h"
#include "podlink_elins.h"
#include "podlink_sim.h"
#include "podlink_sim_elins.h"
#include "scriptedfiledialog.h"
#include "scriptedprompter.h"
#include "sendlistmodel.h"
#include "testenv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

namespace {

// The one adapter handle used when the device is created, in each driver call and in DEV_STATE.
// Its hex form is part of the channel captions the pages are checked for, "[55AA0301]", so
// changing it breaks those comparisons.
const quint32 kHandle = 0x55AA0301;

// CAN1 master and CAN2 slave of `bus` on a four-port adapter with one peer
// of that bus (IDs 1 and 2, scripted master off), on the virtual clock.
DEV_STATE startDevice(int bus)
{
    // Switched on before the device exists. From here the tests move the adapter's time with
    // advanceMs, and cleanup() has to switch the clock off again.
    podsim::useVirtualClock(true);
    podsim::DeviceSetup def;
    def.handle = kHandle;
    def.product = "NODLCFLI";
    def.canChannels = 4;
    // qFatal aborts the whole run. QVERIFY cannot be used here because on failure it returns
    // without a value, and this helper returns a DEV_STATE.
    if (!podsim::createDevice(def))
        qFatal("createDevice");
    const std::string type = bus == BUS_ELINS ? "elinsSlave" : "lumibusSlave";
    podsim::addNode(type, kHandle, 1, "slave");
    podsim::setRegBusScriptedMaster("slave", false);
    DEV_OpenUsb(qint32(kHandle));
    DEV_STATE d;
    d.DevHandle = qint32(kHandle);
    d.ModelName = QStringLiteral("KQV0503");
    d.CANChannelNum = 4;
    d.DevOpened = 1;
    for (int ch = 0; ch < 4; ++ch)
        d.ELINSConfig[ch] = defaultELINSConfig();
    // Channel 0 keeps the default master mode and channel 1 becomes the slave, so a page built
    // from this state has a single channel to offer.
    d.ELINSConfig[1].MasterMode = 0;
    for (int ch = 0; ch < 2; ++ch) {
        const ELINS_CONFIG &e = d.ELINSConfig[ch];
        // Both buses take baud rate and master mode from the ELINS configuration. The ELINS call
        // has one more argument, the protocol version, which also decides the lengths the page
        // offers.
        const int r = bus == BUS_ELINS
                          ? ELINS_InitChannel(qint32(kHandle), quint8(ch), e.Baudrate, e.MasterMode, 1, e.ELINSVer)
                          : LUMIBUS_InitChannel(qint32(kHandle), quint8(ch), e.Baudrate, e.MasterMode, 1);
        if (r != 0)
            qFatal("InitChannel");
        // Bus type and started flag are set by hand to match the channel just initialised, because
        // the pages are given this struct. Channels 2 and 3 are neither initialised nor marked as
        // started.
        d.CANBusType[ch] = quint8(bus);
        d.CANChStarted[ch] = 1;
    }
    return d;
}

// Names of the logged driver calls in call order. Receive polling is left out, since a GetMsg call
// at an arbitrary moment would upset tests that compare the whole list.
QStringList callNames()
{
    QStringList out;
    for (const podsim::CallRecord &c : podsim::callLog())
        if (c.function.find("GetMsg") == std::string::npos)
            out << QString::fromStdString(c.function);
    return out;
}

// A file that cannot be opened gives an empty array, so the caller's check on the content fails
// instead of passing by accident.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The check marks of the list from top to bottom, taken from field 0 of each row. Two rows with
// the same mark look alike here, so a test that must tell them apart also reads the note.
QStringList checks(const ScheduleSendPage &page)
{
    QStringList out;
    for (const QStringList &r : page.listRows())
        out << r.first();
    return out;
}

// A valid row in field order: check mark, command index (0 is S_WRITE), device ID, register,
// length, data, period in µs, count, note. Tests that need a bad value replace one field of it, so
// the remaining fields must stay within range.
QStringList elinsRow(const QString &select, const QString &note = QString(), int devId = 1)
{
    return {select, "0", QString::number(devId), "32", "2", "AA BB", "1000", "1", note};
}

} // namespace

// Qt Test runs each private slot as a test and feeds it from the slot of the same name ending in
// _data. The tests share the simulated adapter and the two temporary list files, which init()
// resets; pages and windows are locals of each test.
class TestElinsSend : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        registerCoreMetaTypes();
        QDir().mkpath(QDir::homePath() + "/quellan/ferrolyzer");
    }
    void init()
    {
        // Devices, nodes and logged calls of the previous test must be gone before startDevice()
        // creates the same handle again.
        podsim::reset();
        // A new page can start from the temporary list, as windowTabsAndClose shows. A file left
        // by an earlier test would add rows and upset the row counts.
        QFile::remove(ElinsListFile::tempFileName());
        QFile::remove(LumibusListFile::tempFileName());
    }
    void cleanup()
    {
        // Runs after each test or data row, also after a failed one. The pages are locals and
        // already destroyed by then, so none of them still uses the adapter when it is reset.
        podsim::reset();
        podsim::useVirtualClock(false);
    }

    // ---------------------------------------------------------------- builders

    void elinsCommandCodes_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("code");
        // 35 and 36 lie on either side of the switch to the codes for long frames. The S_ codes
        // rise by 4 (2 to 6, 3 to 7), while B_WRITE rises by 1 (4 to 5).
        QTest::newRow("S_WRITE 35") << "S_WRITE" << 35 << 2;
        QTest::newRow("S_WRITE 36") << "S_WRITE" << 36 << 6;
        QTest::newRow("S_READ 35") << "S_READ" << 35 << 3;
        QTest::newRow("S_READ 36") << "S_READ" << 36 << 7;
        QTest::newRow("B_WRITE 35") << "B_WRITE" << 35 << 4;
        QTest::newRow("B_WRITE 64") << "B_WRITE" << 64 << 5;
        QTest::newRow("no command: burst") << "" << 2 << 4;
    }
    void elinsCommandCodes()
    {
        QFETCH(QString, command);
        QFETCH(int, length);
        QFETCH(int, code);
        // The cast gives both sides the same type, which QCOMPARE requires, and makes a failure
        // print numbers.
        QCOMPARE(int(ElinsSendFrame::cmdCode(command, length)), code);
    }

    void elinsLengthsAndFrame()
    {
        QCOMPARE(ElinsSendFrame::lengthsFor(0).size(), 8);
        QCOMPARE(ElinsSendFrame::lengthsFor(0).last(), 32);
        QCOMPARE(ElinsSendFrame::lengthsFor(1).size(), 12);
        QCOMPARE(ElinsSendFrame::lengthsFor(1).last(), 64);
        // The argument of at() is a position, not a byte count: the fifth length offered for
        // version 2 is 8.
        QCOMPARE(ElinsSendFrame::lengthsFor(2).at(4), 8);
        // A row: "01 02" with length 4 pads with zeros; an index outside the
        // command list is a burst write; the channel's sync interval.
        const ELINS_MSG m = ElinsSendFrame::build(
            ElinsSendFrame::fromRow({"1", "7", "31", "2047", "4", "01 02", "20000", "70000", "x"}, 15));
        QCOMPARE(int(m.DataLen), 4);
        // Five bytes are compared though the length is 4, so the byte just past the frame must be
        // zero too. The explicit size is needed because a plain C string would end at the first
        // zero.
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(m.Data), 5), QByteArray("\x01\x02\0\0\0", 5));
        QCOMPARE(int(m.CmdCode), 4);
        QCOMPARE(int(m.DevID), 31);
        QCOMPARE(int(m.RegAddr), 2047);
        QCOMPARE(m.TimeStamp, 20000u);
        // The count field has 16 bits and the builder keeps the low ones: 70000 - 65536 = 4464.
        // List rows do not get this far with such a value, as dataRefusal() turns down counts
        // above 65535.
        QCOMPARE(int(m.MsgSendTimes), 70000 & 0xFFFF);
        QCOMPARE(int(m.BreakLen), 15);
        // Eight fields, everything but the note, is the least a row may have. normalise() adds the
        // empty note to make nine, and refuses a row of seven.
        QStringList shortRow = {"1", "0", "1", "2", "1", "", "", ""};
        QVERIFY(ElinsSendFrame::normalise(&shortRow));
        QCOMPARE(shortRow.size(), 9);
        QStringList tooShort = {"1", "0", "1", "2", "1", "", ""};
        QVERIFY(!ElinsSendFrame::normalise(&tooShort));
    }

    void lumibusFrameCtrl_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("wr");
        QTest::addColumn<int>("bcon");
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("ctrl");
        QTest::addColumn<int>("sentLength");
        // In the Normal rows of 1 and 8 bytes the low bits hold the length less one: 8 gives 7 in
        // 0x87, and 1 gives 0 in 0x80. The top bit is set in the H2S rows and clear in the S2H
        // rows.
        QTest::newRow("H2S W SDWR Normal 8") << 1 << 0 << 0 << 0 << 8 << 0x87 << 8;
        QTest::newRow("S2H R BW Normal 32") << 0 << 1 << 1 << 0 << 32 << 0x70 << 32;
        // Commands other than Normal carry no data. The length of 8 asked for here is dropped and
        // the frame goes out with DataLen 0.
        QTest::newRow("H2S R SDWR Update") << 1 << 1 << 0 << 1 << 8 << 0x98 << 0;
        QTest::newRow("S2H W BW Registers Reset") << 0 << 0 << 1 << 2 << 8 << 0x3E << 0;
        QTest::newRow("H2S W SDWR Normal 1") << 1 << 0 << 0 << 0 << 1 << 0x80 << 1;
    }
    void lumibusFrameCtrl()
    {
        QFETCH(int, type);
        QFETCH(int, wr);
        QFETCH(int, bcon);
        QFETCH(int, command);
        QFETCH(int, length);
        QFETCH(int, ctrl);
        QFETCH(int, sentLength);
        LumibusSendFrame::Fields f;
        f.type = type;
        f.wr = wr;
        f.bcon = bcon;
        f.command = command;
        f.length = length;
        // Two bytes are given whatever the length. Lengths 8 and 32 therefore show the zero
        // padding, and with length 1 the frame still reports a single byte.
        f.data = QByteArray("\x01\x02", 2);
        const LUMIBUS_MSG m = LumibusSendFrame::build(f);
        QCOMPARE(int(m.FrameCtrl), ctrl);
        QCOMPARE(int(m.DataLen), sentLength);
        // Comparing four bytes makes sense just for frames that send at least four, so the
        // one-byte row and the rows without data are passed over.
        if (sentLength >= 4)
            QCOMPARE(QByteArray(reinterpret_cast<const char *>(m.Data), 4), QByteArray("\x01\x02\0\0", 4));
    }

    void lumibusRowIds()
    {
        QCOMPARE(LumibusSendFrame::idText(0x1A), QStringLiteral("0x1A"));
        QCOMPARE(LumibusSendFrame::idText(255), QStringLiteral("0xFF"));
        // parseId() reads hex with either case of prefix and digits, and decimal without a prefix,
        // so "26" and "0x1A" are the same ID. Values above 255 are capped here; the list send
        // refuses them earlier through dataRefusal().
        QCOMPARE(LumibusSendFrame::parseId("0x1A"), 0x1A);
        QCOMPARE(LumibusSendFrame::parseId("0XfF"), 255);
        QCOMPARE(LumibusSendFrame::parseId("26"), 26);
        QCOMPARE(LumibusSendFrame::parseId("999"), 255);
        const LUMIBUS_MSG m = LumibusSendFrame::build(LumibusSendFrame::fromRow(
            {"1", "1", "0", "0", "0", "0x05", "0x10", "2", "11 22", "1000", "1"}, 13));
        QCOMPARE(int(m.Channel), 13); // a list row carries the sync interval at byte 1
        QCOMPARE(int(m.DevID), 5);
        QCOMPARE(int(m.RegAddr), 0x10);
    }

    void durationsDoNotOverflow()
    {
        // Count times period in µs, divided by 1000: 3 × 10000 µs is 30 ms. A count of -1 means
        // endless and gives 0, which the page takes as no timer. The last case multiplies to 10^18
        // µs, which still fits a signed 64-bit value but is far beyond 32 bits.
        QCOMPARE(ScheduleSendPage::durationMs(3, 10000), qint64(30));
        QCOMPARE(ScheduleSendPage::durationMs(2, 70000), qint64(140));
        QCOMPARE(ScheduleSendPage::durationMs(-1, 10000), qint64(0));
        QCOMPARE(ScheduleSendPage::durationMs(1000000000, 1000000000), qint64(1000000000000000));
    }

    // ---------------------------------------------------------------- ELINS page

    void elinsPageSendsAndStops()
    {
        const DEV_STATE d = startDevice(BUS_ELINS);
        FormSendELINSMsg page({d});
        // The adapter has a started master and a started slave channel. One entry means the slave
        // is left out, since a slave cannot start a schedule.
        QCOMPARE(page.devChannelBox()->count(), 1);
        QCOMPARE(page.devChannelBox()->currentText(), QStringLiteral("KQV0503-[55AA0301][ELINS1]-Master"));
        QCOMPARE(page.dlcBox()->count(), 12); // ELINSVer 1
        // S_WRITE once to ID 1, register 0x20.
        page.commandBox()->setCurrentIndex(0);
        page.devIdBox()->setValue(1);
        page.regAddrBox()->setValue(0x20);
        page.dlcBox()->setCurrentText("2");
        // Lower case and uneven spaces are deliberate: the text must still be read as the two
        // bytes 5A and A5 that the slave holds afterwards.
        page.dataEdit()->setText("  5a   a5 ");
        podsim::clearCallLog();
        page.on_pushButtonSend_clicked();
        QCOMPARE(page.sendButton()->text(), QStringLiteral("停止"));
        QCOMPARE(page.sendTimerLeftMs(), qint64(10)); // 1 × 10000 µs
        podsim::advanceMs(20);
        QCOMPARE(podsim::regBusSlaveData("slave", 1, 0x20, 2), std::vector<uint8_t>({0x5A, 0xA5}));
        // Endless: no timer; the second click stops the schedule, never the channel.
        page.sendTimesBox()->setValue(-1);
        // The same button starts and stops, going by its state. Moving the virtual clock by 20 ms
        // did not run the page's own caption timer, so this click counts as a stop and the next
        // one as a start.
        page.on_pushButtonSend_clicked(); // the running caption stops first
        QCOMPARE(page.sendButton()->text(), QStringLiteral("发送"));
        page.on_pushButtonSend_clicked();
        // 0 means that no timer runs. An endless send must keep its stop caption until someone
        // clicks, so nothing may be armed to restore it.
        QCOMPARE(page.sendTimer(), 0);
        podsim::advanceMs(50);
        // 50 ms is well past the 10 ms that a single frame would take, so a schedule still sending
        // here is really repeating.
        QVERIFY(podsim::regBusChannelState(podsim::RegBus::Elins, kHandle, 0).sending);
        podsim::clearCallLog();
        page.stopSend();
        // The whole call list is compared, so any extra driver call made by the stop, such as
        // closing the channel, fails the test.
        QCOMPARE(callNames(), QStringList{"ELINS_MasterStopSch"});
        QVERIFY(!podsim::regBusChannelState(podsim::RegBus::Elins, kHandle, 0).sending);
        QVERIFY(podsim::regBusChannelState(podsim::RegBus::Elins, kHandle, 0).active);
        QCOMPARE(page.sendButton()->text(), QStringLiteral("发送"));
        // Huge counts: the caption waits in slices beyond the timer's range.
        page.sendTimesBox()->setValue(1000000000);
        page.frameTimeBox()->setValue(1000000000);
        page.on_pushButtonSend_clicked();
        // 10^9 frames of 10^9 µs make 10^15 ms. A Qt timer interval is a 32-bit number of
        // milliseconds, about 24.8 days at most, so the time left has to be kept separately from
        // the timer that is armed.
        QCOMPARE(page.sendTimerLeftMs(), qint64(1000000000000000));
        QVERIFY(page.sendTimer() != 0);
        page.stopSend();
    }

    void refusedSendRestoresCaption_data()
    {
        QTest::addColumn<int>("bus");
        QTest::newRow("ELINS") << int(BUS_ELINS);
        QTest::newRow("LUMIBUS") << int(BUS_LUMIBUS);
    }
    void refusedSendRestoresCaption()
    {
        QFETCH(int, bus);
        const DEV_STATE d = startDevice(bus);
        std::unique_ptr<ScheduleSendPage> page;
        if (bus == BUS_ELINS)
            page.reset(new FormSendELINSMsg({d}));
        else
            page.reset(new FormSendLUMIBUSMsg({d}));
        // The refusal is placed at the call that starts sending, which differs by bus: ELINS
        // starts a schedule, LUMIBUS hands over its frames with SendMsg.
        const std::string call = bus == BUS_ELINS ? "ELINS_MasterStartSch" : "LUMIBUS_SendMsg";
        // Must exist before the first click, since it receives the texts of the messages the page
        // would show to the user.
        ScriptedPrompter prompter;
        podsim::failCall(call, -1, 1, 3);
        page->on_pushButtonSend_clicked();
        // If the caption stayed at "停止" after a refusal, the next click would be taken as a stop
        // and the user could not simply try again.
        QCOMPARE(page->sendButton()->text(), QStringLiteral("发送"));
        page->on_pushButtonListSend_clicked();
        QCOMPARE(page->listSendButton()->text(), QStringLiteral("列表发送"));
        QCOMPARE(page->listSendTimer(), 0);
        // One message for each of the two clicks. A second message for the same failure would make
        // the list longer and fail here.
        QCOMPARE(prompter.texts(), (QStringList{"发送数据失败！", "发送数据失败！"}));
        // Without a channel both buttons say what is missing.
        prompter.clear();
        page->on_DevStateChanged({});
        page->devChannelBox()->clear();
        page->on_pushButtonSend_clicked();
        page->on_pushButtonListSend_clicked();
        QCOMPARE(prompter.texts().size(), 2);
        QVERIFY(prompter.texts().at(0).startsWith(QStringLiteral("请先启动")));
    }

    void listCollectionAndTimer()
    {
        const DEV_STATE d = startDevice(BUS_ELINS);
        FormSendELINSMsg elins({d});
        // 140 ms: counts 2, 1, 1, periods 10, 20, 30 ms, two passes.
        elins.addListRow({"1", "0", "1", "1", "1", "", "10000", "2", ""});
        elins.addListRow({"1", "0", "1", "1", "1", "", "20000", "1", ""});
        elins.addListRow({"1", "0", "1", "1", "1", "", "30000", "1", ""});
        elins.listSendTimesBox()->setValue(2);
        elins.on_pushButtonListSend_clicked();
        QCOMPARE(elins.listSendButton()->text(), QStringLiteral("停止发送"));
        // One pass takes 2 × 10 + 1 × 20 + 1 × 30 = 70 ms, and two passes take 140 ms. Leaving out
        // the row counts would give 120 ms.
        QCOMPARE(elins.listTimerLeftMs(), qint64(140));
        elins.stopSend();
        // A list start takes at most 192 frames: a longer list is refused
        // with one message naming the limit, and the list stays.
        ScriptedPrompter prompter;
        QList<QStringList> rows;
        for (int i = 0; i < 300; ++i)
            rows << elinsRow(i >= 250 ? "1" : "0");
        // Just 50 of the 300 rows are checked, yet the list is refused: the limit applies to the
        // rows in the list, not to the checked ones. The three rows added above must survive the
        // refusal.
        QVERIFY(!elins.setListRows(rows));
        QCOMPARE(prompter.texts().size(), 1);
        QVERIFY(prompter.texts().first().contains(QStringLiteral("192")));
        QCOMPARE(elins.listRowCount(), 3);
        // The first 192 rows all came unchecked, so the marks are set anew: rows 142 to 191 are
        // checked, which makes 50.
        rows = rows.mid(0, 192);
        for (int i = 0; i < rows.size(); ++i)
            rows[i][0] = i >= 142 ? "1" : "0";
        QVERIFY(elins.setListRows(rows));
        // Starts at a value that no collection can return, so a call that leaves the count
        // untouched is noticed.
        int count = -1;
        elins.collectListFrames(&count);
        QCOMPARE(count, 50);
        for (QStringList &r : rows)
            r[0] = "1";
        elins.setListRows(rows);
        // With every row checked the returned buffer has a size of 88 for each frame, 192 × 88 =
        // 16896. This is the full list length, so the last row must not be cut off.
        QCOMPARE(elins.collectListFrames(&count).size(), 192 * 88);

        // Built without a device: filling the list and collecting its frames needs no adapter,
        // just the rows.
        FormSendLUMIBUSMsg lumibus({});
        QList<QStringList> lrows;
        for (int i = 0; i < 192; ++i)
            lrows << QStringList{i >= 142 ? "1" : "0", "1", "0", "0", "0", "0x01", "0x02", "1", "AA", "1000", "1", ""};
        lumibus.setListRows(lrows);
        lumibus.collectListFrames(&count);
        QCOMPARE(count, 50);
        for (QStringList &r : lrows)
            r[0] = "1";
        lumibus.setListRows(lrows);
        lumibus.collectListFrames(&count);
        QCOMPARE(count, 192);
        // Still the one message from the 300-row list, so a list of exactly 192 rows is accepted
        // without complaint on both buses.
        QCOMPARE(prompter.texts().size(), 1);
    }

    // A list of 20 with an S_READ the slave answers, through the adapter.
    void elinsListWithRead()
    {
        const DEV_STATE d = startDevice(BUS_ELINS);
        FormSendELINSMsg page({d});
        // Nineteen one-byte writes put 0x00 to 0x12 into registers 0x40 to 0x52. The read that
        // follows fetches four bytes from register 64, which is 0x40, and so expects 00 01 first.
        // The writes must come before it in the list.
        for (int i = 0; i < 19; ++i)
            page.addListRow({"1", "0", "1", QString::number(0x40 + i), "1", QString::number(i, 16), "2000", "1", ""});
        page.addListRow({"1", "1", "1", "64", "4", "", "2000", "1", "read back"});
        podsim::clearCallLog();
        page.on_pushButtonListSend_clicked();
        // Twenty frames of 2 ms take 40 ms, so 100 ms leaves room for the whole pass.
        podsim::advanceMs(100);
        QList<ELINS_MSG> back;
        ELINS_MSG buf[64];
        int n = 0;
        // Reads until the adapter has nothing more. A negative error code ends the loop too, and
        // the frame count below then shows what is missing.
        while ((n = ELINS_GetMsg(qint32(kHandle), 0, buf, 64)) > 0)
            for (int i = 0; i < n; ++i)
                back << buf[i];
        // Sent writes come back from the adapter as well as the answered read: 19 + 1. The number
        // also shows that the list ran for a single pass.
        QCOMPARE(back.size(), 20);
        // The low three bits hold the command code, and 3 is S_READ for a short frame. Masking
        // keeps any higher bits out of the comparison.
        QCOMPARE(int(back.last().CmdCode & 7), 3);
        QCOMPARE(int(back.last().Data[0]), 0x00); // register 0x40 as written by the first row
        QCOMPARE(int(back.last().Data[1]), 0x01);
        QCOMPARE(int(back.last().EventFlag), 0);
    }

    // A list row whose number lies outside its field's range is refused
    // with its row, column and range before anything reaches the adapter,
    // never clamped or masked into it: by its own button and by the list
    // send alike.
    void outOfRangeRowsRefused_data()
    {
        QTest::addColumn<int>("bus");
        QTest::addColumn<QStringList>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("range");
        // The row with everything in range. The lambda copies it and changes one field, so a
        // refusal can come from that field alone.
        const QStringList e = elinsRow("1");
        auto elins = [&e](int field, const QString &value) {
            QStringList r = e;
            r[field] = value;
            return r;
        };
        using EF = ElinsSendFrame::Field;
        QTest::newRow("ELINS device ID") << int(BUS_ELINS) << elins(EF::FDevId, "32") << int(EF::FDevId) << "0～31";
        QTest::newRow("ELINS register") << int(BUS_ELINS) << elins(EF::FRegAddr, "2048") << int(EF::FRegAddr) << "0～2047";
        // Text that is not a number gets the same message and range as a number that is too large,
        // instead of being read as 1 or 0.
        QTest::newRow("ELINS no number") << int(BUS_ELINS) << elins(EF::FDevId, "1G") << int(EF::FDevId) << "0～31";
        QTest::newRow("ELINS length") << int(BUS_ELINS) << elins(EF::FLength, "65") << int(EF::FLength)
                                      << "1～4、8、12、16、25、32、36、37、45、49、54、64";
        QTest::newRow("ELINS period") << int(BUS_ELINS) << elins(EF::FFrameTime, "-5") << int(EF::FFrameTime)
                                      << "0～2147483647";
        // 65536 is one more than the 16-bit count can hold and would be sent as 0 if it were
        // masked. The range starts at -1 because that value stands for endless.
        QTest::newRow("ELINS count") << int(BUS_ELINS) << elins(EF::FSendTimes, "65536") << int(EF::FSendTimes)
                                     << "-1～65535";
        // A LUMIBUS row has twelve fields. The device ID and register at positions 5 and 6 may be
        // hex or decimal, followed by length, data, period, count and note.
        const QStringList l = {"1", "1", "0", "0", "0", "0x01", "0x30", "2", "12 34", "1000", "1", ""};
        auto lumibus = [&l](int field, const QString &value) {
            QStringList r = l;
            r[field] = value;
            return r;
        };
        using LF = LumibusSendFrame::Field;
        // 0x100 is 256, one past the largest ID. parseId() on its own would turn it into 255 and
        // address another device.
        QTest::newRow("LUMIBUS device ID") << int(BUS_LUMIBUS) << lumibus(LF::FDevId, "0x100") << int(LF::FDevId)
                                           << "0～255";
        QTest::newRow("LUMIBUS register") << int(BUS_LUMIBUS) << lumibus(LF::FRegAddr, "256") << int(LF::FRegAddr)
                                          << "0～255";
        QTest::newRow("LUMIBUS type") << int(BUS_LUMIBUS) << lumibus(LF::FType, "2") << int(LF::FType) << "0～1";
        // Lengths are a set and not a span: 17 lies between two allowed values, 16 and 32, and
        // must still be refused.
        QTest::newRow("LUMIBUS length") << int(BUS_LUMIBUS) << lumibus(LF::FLength, "17") << int(LF::FLength)
                                        << "1～16、32";
    }
    void outOfRangeRowsRefused()
    {
        QFETCH(int, bus);
        QFETCH(QStringList, row);
        QFETCH(int, column);
        QFETCH(QString, range);
        const DEV_STATE d = startDevice(bus);
        std::unique_ptr<ScheduleSendPage> page;
        if (bus == BUS_ELINS)
            page.reset(new FormSendELINSMsg({d}));
        else
            page.reset(new FormSendLUMIBUSMsg({d}));
        const QStringList titles = bus == BUS_ELINS ? ElinsListFile::titles() : LumibusListFile::titles();
        // A row that reads, then the cell edited.
        QStringList good = row;
        // Just the cell under test is replaced by its valid value, so the row can be added whole
        // before the bad text is put back through the model.
        good[column] = bus == BUS_ELINS ? elinsRow("1").at(column)
                                        : QStringList{"1", "1", "0", "0", "0", "0x01", "0x30", "2", "12 34", "1000", "1", ""}.at(column);
        page->addListRow(good);
        QCOMPARE(page->listRows().value(0), good);
        page->listModel()->setField(0, column, row.at(column));
        QCOMPARE(page->listRows().value(0), row);
        // The expected text comes from the refusal function itself and is checked in parts below,
        // then compared whole with what the page shows. The row index is 0 in the call and 1 in
        // the text the user reads.
        const QString problem = bus == BUS_ELINS ? ElinsSendFrame::dataRefusal(row, 0)
                                                 : LumibusSendFrame::dataRefusal(row, 0);
        // Both texts go into a single arg() call, so a percent sign inside a title or value cannot
        // be taken for a placeholder.
        QVERIFY2(problem.startsWith(QStringLiteral("第1行：“%1”列的“%2”").arg(titles.at(column), row.at(column))),
                 qPrintable(problem));
        QVERIFY2(problem.endsWith(QStringLiteral("允许的范围为 ") + range), qPrintable(problem));
        ScriptedPrompter prompter;
        podsim::clearCallLog();
        page->listButtonSend(0);
        page->on_pushButtonListSend_clicked();
        // The row button and the list button must report the same problem, once each.
        QCOMPARE(prompter.texts(), (QStringList{problem, problem}));
        // An empty call list shows that the check runs before any driver call, so a list is not
        // partly sent when one row is bad.
        QCOMPARE(callNames(), QStringList());
        QCOMPARE(page->listSendButton()->text(), QStringLiteral("列表发送"));
        // The row as it was typed stays for the user to mend.
        QCOMPARE(page->listRows().value(0), row);
    }

    void lumibusPageSendsFromRow()
    {
        const DEV_STATE d = startDevice(BUS_LUMIBUS);
        FormSendLUMIBUSMsg page({d});
        QCOMPARE(page.devChannelBox()->currentText(), QStringLiteral("KQV0503-[55AA0301][LUMIBUS-1]-Master"));
        page.devIdBox()->setValue(1);
        page.regAddrBox()->setValue(0x30);
        page.dlcBox()->setCurrentText("2");
        page.dataEdit()->setText("12 34");
        QCOMPARE(int(page.editorMsg().Channel), 0);
        // The top bit for H2S plus the length less one: 0x80 + 1 for two bytes. Byte 1 is 0 for a
        // frame from the editor, while the same frame taken from the list below carries 13.
        QCOMPARE(int(page.editorMsg().FrameCtrl), 0x81);
        page.on_pushButtonAddToList_clicked();
        QCOMPARE(int(page.getListRowMsg(0).Channel), 13);
        podsim::clearCallLog();
        page.listButtonSend(0);
        podsim::advanceMs(20);
        // A single row takes one driver call, and the slave's register then proves that the frame
        // really went over the bus.
        QCOMPARE(podsim::callCount("LUMIBUS_SendMsg"), 1);
        QCOMPARE(podsim::regBusSlaveData("slave", 1, 0x30, 2), std::vector<uint8_t>({0x12, 0x34}));
        // Read-back off: the flag goes to the adapter.
        page.readBackBox()->setChecked(false);
        podsim::clearCallLog();
        page.on_pushButtonSend_clicked();
        // The logged arguments end with the read-back flag, so the last character tells whether
        // the unchecked box reached the driver.
        QVERIFY(QString::fromStdString(podsim::callLog("LUMIBUS_SendMsg").at(0).args).endsWith("0"));
        page.stopSend();
        QCOMPARE(podsim::callCount("LUMIBUS_StopSend"), 1);
        QCOMPARE(podsim::callCount("LUMIBUS_StopChannel"), 0);
    }

    // ---------------------------------------------------------------- list files

    void listFileRoundTrip_data()
    {
        QTest::addColumn<int>("bus");
        QTest::newRow("ELINS") << int(BUS_ELINS);
        QTest::newRow("LUMIBUS") << int(BUS_LUMIBUS);
    }
    void listFileRoundTrip()
    {
        QFETCH(int, bus);
        QTemporaryDir dir;
        std::unique_ptr<ScheduleSendPage> page;
        QList<QStringList> rows;
        QString magic;
        if (bus == BUS_ELINS) {
            page.reset(new FormSendELINSMsg({}));
            // A comma and quotation marks in the note would split or end a field if written as
            // they are, so this row comes back intact just when the file quotes and unquotes
            // properly. The second row covers the endless count and an empty note.
            rows << QStringList{"1", "1", "31", "2047", "4", "", "1000", "3", "a,b \"q\""}
                 << QStringList{"0", "2", "0", "0", "1", "FF", "100", "-1", ""};
            magic = ElinsListFile::kMagic;
        } else {
            page.reset(new FormSendLUMIBUSMsg({}));
            rows << QStringList{"1", "1", "1", "1", "2", "0x1A", "0xFF", "32", "01 02", "1000", "2", "a,b"}
                 << QStringList{"0", "0", "0", "0", "0", "0x00", "0x05", "16", "", "100", "-1", ""};
            magic = LumibusListFile::kMagic;
        }
        page->setListRows(rows);
        QCOMPARE(page->listRows(), rows);
        const QString path = dir.filePath("list");
        QVERIFY(page->saveListFile(path));
        const QByteArray bytes = fileBytes(path);
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF" + magic.toLatin1() + "\r\n"));
        // Matches the start of the quoted note for both buses. What follows differs, since the
        // ELINS note also contains quotation marks.
        QVERIFY(bytes.contains("\"a,b"));
        // The table is emptied first, so the rows compared next can come from nowhere but the
        // file.
        page->setListRows({});
        QVERIFY(page->openListFile(path));
        QCOMPARE(page->listRows(), rows);
        // Without the byte-order mark, unquoted, minimum fields; shorter lines
        // are skipped, extra fields dropped.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The second line holds the column titles and is skipped whatever it says. Only the first
        // line decides whether the file is accepted.
        f.write(magic.toLatin1() + "\r\ntitles\r\n");
        if (bus == BUS_ELINS)
            f.write("1,0,1,2,1,AA,10,1\r\n1,0,1,2,1,AA,10\r\n1,0,1,2,1,AA,10,1,n,extra\r\n");
        else
            f.write("1,1,0,0,0,0x1a,0xff,1,AA,10,1\r\n1,1,0,0,0,0x1a,0xff,1,AA,10\r\n");
        f.close();
        QVERIFY(page->openListFile(path));
        if (bus == BUS_ELINS) {
            // Of three lines, the one with 8 fields is kept with an empty note, the one with 7 is
            // skipped, and the one with 10 loses its last field and keeps "n" as the note.
            QCOMPARE(page->listRows().size(), 2);
            QCOMPARE(page->listRows().at(0).last(), QString());
            QCOMPARE(page->listRows().at(1).last(), QStringLiteral("n"));
        } else {
            // For LUMIBUS 11 fields are the minimum, so the line with 10 is skipped. The IDs were
            // written in lower case and come out in the table's own form.
            QCOMPARE(page->listRows().size(), 1);
            QCOMPARE(page->listRows().at(0).at(5), QStringLiteral("0x1A"));
            QCOMPARE(page->listRows().at(0).at(6), QStringLiteral("0xFF"));
        }
        // Another magic: a warning, the table stays.
        ScriptedPrompter prompter;
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("QUELLAN CAN List File V1.0\r\n");
        f.close();
        // Taken after the last good import, so the comparison shows that a refused file neither
        // clears the table nor replaces part of it.
        const QList<QStringList> before = page->listRows();
        QVERIFY(!page->openListFile(path));
        QCOMPARE(page->listRows(), before);
        // The file and why: the first line it has instead of its own.
        QCOMPARE(prompter.texts().size(), 1);
        QVERIFY(prompter.texts().first().startsWith("文件格式错误！"));
        QVERIFY(prompter.texts().first().contains(QDir::toNativeSeparators(path)));
        QVERIFY(prompter.texts().first().contains("第一行是“QUELLAN CAN List File V1.0”"));
    }

    void exportAppendsExtension()
    {
        QTemporaryDir dir;
        FormSendELINSMsg page({});
        page.setListRows({elinsRow("1")});
        ScriptedFileDialog dialogs;
        // Neither the typed name nor the chosen filter supplies a suffix, so the page has to add
        // ".elinslist" itself.
        dialogs.acceptNext({dir.filePath("mylist")}, "Any file (*)");
        page.ActExport_triggered();
        QVERIFY(QFile::exists(dir.filePath("mylist.elinslist")));
        // An upper-case suffix imports.
        QVERIFY(QFile::rename(dir.filePath("mylist.elinslist"), dir.filePath("UP.ELINSLIST")));
        // Emptied so that the single row found at the end must come from the import.
        page.setListRows({});
        dialogs.acceptNext({dir.filePath("UP.ELINSLIST")});
        page.ActImport_triggered();
        QCOMPARE(page.listRows().size(), 1);
    }

    void moveAndDeleteInMemory_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("after");
        // Checked rows move one place as a group: both pass the unchecked row above them, which
        // ends up last.
        QTest::newRow("up 0,1,1") << QStringList{"0", "1", "1"} << "up" << QStringList{"1", "1", "0"};
        // The first row is already at the top and stays there, while the third passes the
        // unchecked one. A checked row does not push another checked row down.
        QTest::newRow("up 1,0,1") << QStringList{"1", "0", "1"} << "up" << QStringList{"1", "1", "0"};
        QTest::newRow("down 1,1,0") << QStringList{"1", "1", "0"} << "down" << QStringList{"0", "1", "1"};
        QTest::newRow("up none") << QStringList{"0", "0"} << "up" << QStringList{"0", "0"};
        QTest::newRow("delete") << QStringList{"1", "0", "1"} << "delete" << QStringList{"0"};
    }
    void moveAndDeleteInMemory()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, action);
        QFETCH(QStringList, after);
        FormSendELINSMsg page({});
        QList<QStringList> rows;
        // The note holds the original position, which tells apart rows whose check marks are equal
        // after a move or delete.
        for (int i = 0; i < before.size(); ++i)
            rows << elinsRow(before.at(i), QString::number(i));
        page.setListRows(rows);
        // Any question the action asks is answered with Yes, so that the delete goes ahead.
        ScriptedPrompter prompter(QMessageBox::Yes);
        // The temporary list file cannot be written (a folder of that name):
        // the rows still move, the failure is shown.
        QDir().mkpath(ElinsListFile::tempFileName());
        if (action == "up")
            page.ActMoveUp_triggered();
        else if (action == "down")
            page.ActMoveDown_triggered();
        else
            page.ActDelete_triggered();
        // Compared before the event loop runs again: the table changes at once and does not wait
        // for the file to be written.
        QCOMPARE(checks(page), after);
        // The list is written once the edits pause.
        QTRY_VERIFY(!prompter.texts().isEmpty()
                    && prompter.texts().last().startsWith(QStringLiteral("列表文件保存失败")));
        // init() deletes the temporary list with QFile::remove, which does not remove a folder, so
        // the folder has to go here before other tests use that name.
        QDir().rmdir(ElinsListFile::tempFileName());
        if (action == "delete")
            QCOMPARE(page.listRows().at(0).last(), QStringLiteral("1"));
    }

    void readCommandLocksRowData()
    {
        FormSendELINSMsg page({});
        page.addListRow(elinsRow("1"));
        QAbstractItemModel *model = page.table()->model();
        const QModelIndex cmd = model->index(0, FormSendELINSMsg::ColCommand);
        const QModelIndex data = model->index(0, FormSendELINSMsg::ColData);
        // Choosing the read command clears the "AA BB" the row started with and locks the cell,
        // since the master sends no data in a read. Going back to a write unlocks the cell.
        QVERIFY(model->setData(cmd, ElinsSendFrame::commandTexts().at(1), Qt::EditRole));
        QCOMPARE(data.data().toString(), QString());
        QVERIFY(!(model->flags(data) & Qt::ItemIsEditable));
        QVERIFY(model->setData(cmd, ElinsSendFrame::commandTexts().at(0), Qt::EditRole));
        QVERIFY(model->flags(data) & Qt::ItemIsEditable);
        // The editor above the list follows the same rule, but through the enabled state of its
        // data field instead of model flags.
        page.commandBox()->setCurrentIndex(1);
        QVERIFY(!page.dataEdit()->isEnabled());
    }

    // ---------------------------------------------------------------- windows

    void windowTabsAndClose_data()
    {
        QTest::addColumn<int>("bus");
        QTest::newRow("ELINS") << int(BUS_ELINS);
        QTest::newRow("LUMIBUS") << int(BUS_LUMIBUS);
    }
    void windowTabsAndClose()
    {
        QFETCH(int, bus);
        const DEV_STATE d = startDevice(bus);
        std::unique_ptr<SendPageWindow> w;
        QString temp;
        if (bus == BUS_ELINS) {
            w.reset(new FormSendELINSMsgTable({d}, FormSendELINSMsgTable::kMode));
            temp = ElinsListFile::tempFileName();
        } else {
            w.reset(new FormSendLUMIBUSMsgTable({d}, FormSendLUMIBUSMsgTable::kMode));
            temp = LumibusListFile::tempFileName();
        }
        QCOMPARE(w->windowTitle(), bus == BUS_ELINS ? QStringLiteral("发送ELINS数据") : QStringLiteral("发送LUMIBUS数据"));
        QCOMPARE(w->tabWidget()->count(), 1);
        w->on_tabWidget_tabCloseRequested(0); // the first tab stays
        QCOMPARE(w->tabWidget()->count(), 1);
        w->tabAddButton_clicked();
        w->tabAddButton_clicked();
        // The tab caption is filled in after the tab has been added, so the test waits for it with
        // the event loop running.
        QTRY_VERIFY(w->tabWidget()->tabText(2).contains(QStringLiteral("-Master")));
        QCOMPARE(w->tabWidget()->tabText(0), w->tabWidget()->tabText(2));
        auto *third = qobject_cast<ScheduleSendPage *>(w->tabWidget()->widget(2));
        // Two rows go into the third tab and none into the others, so finding two records in the
        // file shows whose list was saved.
        third->on_pushButtonAddToList_clicked();
        third->on_pushButtonAddToList_clicked();
        auto *first = qobject_cast<ScheduleSendPage *>(w->tabWidget()->widget(0));
        first->on_pushButtonSend_clicked();
        QCOMPARE(first->sendButton()->text(), QStringLiteral("停止"));
        podsim::clearCallLog();
        // Connected before close(), as a spy does not see signals sent earlier. Exactly one signal
        // is expected for one close.
        QSignalSpy closed(w.get(), SIGNAL(windowClosed()));
        w->close();
        QCOMPARE(closed.count(), 1);
        // Schedules stop, channels keep running; the file holds the last tab's list.
        QVERIFY(!callNames().contains(bus == BUS_ELINS ? "ELINS_StopChannel" : "LUMIBUS_StopChannel"));
        // The send was started in the first tab and the list saved from the third, so closing has
        // to stop every page's sending and not just that of one tab.
        QCOMPARE(first->sendButton()->text(), QStringLiteral("发送"));
        // Read back with the list file's own reader, so the file must also carry a valid first
        // line and not just two rows of text.
        const ListFile::Content c = bus == BUS_ELINS ? ElinsListFile::read(temp) : LumibusListFile::read(temp);
        QCOMPARE(c.records.size(), 2);
        QCOMPARE(w->tabWidget()->count(), 3); // the window hides and keeps its tabs
        // A new page starts from that list.
        w->tabAddButton_clicked();
        QCOMPARE(qobject_cast<ScheduleSendPage *>(w->tabWidget()->widget(3))->listRows().size(), 2);
        // A window of another mode holds no page.
        FormSendELINSMsgTable other({d}, "OTHER");
        QCOMPARE(other.tabWidget()->count(), 0);
    }
};

// The moc file is included below because the class with Q_OBJECT is declared in this source and
// not in a header. Without it the class's meta-object would be missing at link time.
FERRO_TEST_MAIN(TestElinsSend)
#include "tst_elins_send.moc"
