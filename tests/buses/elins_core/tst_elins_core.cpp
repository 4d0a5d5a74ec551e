// ELINS without windows of its own: the codec's tables, the formatter's
// columns, events, colours and time/data formats, the model over record
// files of 0, 60 and 100 bytes and its row window, the channel settings form
// (defaults, all-channels copy, refused bit rate) and the simulated adapter
// (schedules, read-back, the slave's answers, injected errors, refusals).
#include "appsettings.h"
#include "busdisplaysetting.h"
#include "dialogelinssetting.h"
#include "elinscodec.h"
#include "elinsconfigpanel.h"
#include "elinsformatter.h"
#include "elinstracefiles.h"
#include "elinsusermodel.h"
#include "metatypes.h"
#include "podlink_elins.h"
#include "podlink_sim.h"
#include "podlink_sim_elins.h"
#include "regbusdisplaylist.h"
#include "simdrain.h"
#include "scriptedprompter.h"
#include "testenv.h"

#include <QBuffer>
#include <QFile>
#include <QColor>
#include <QComboBox>
#include <QDateTime>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

namespace {

// The simulated adapter, device() and the direct ELINS_ calls share this handle. It is below
// 0x80000000, so the casts to qint32 leave it positive.
const quint32 kHandle = 0x55020301;

// Builds one record whose payload bytes equal their own index, so an expected data text can be
// read straight off the length. The length does not limit the fill: all 64 bytes are set even for
// DataLen 0 or 200. The time t is in microseconds and keeps its low 40 bits, 32 in TimeStamp and 8
// in TimeStampHigh.
ELINS_MSG rec(quint8 cmd, quint8 len = 0, quint8 event = 0, quint64 t = 0)
{
    ELINS_MSG m;
    // Clears the bytes that the assignments below leave alone. Records are written out and
    // compared as 88 raw bytes, so leftovers from the stack would make those comparisons random.
    std::memset(&m, 0, sizeof m);
    m.CmdCode = cmd;
    m.DataLen = len;
    m.EventFlag = event;
    m.TimeStamp = quint32(t);
    // With t = 0xFF00000000 this gives 0xFF while TimeStamp is 0, which is how the 40-bit row of
    // timeFormats tells the two halves apart.
    m.TimeStampHigh = quint8(t >> 32);
    for (int i = 0; i < 64; ++i)
        m.Data[i] = quint8(i);
    m.Ack = 0x4B;
    return m;
}

// Describes an adapter to the formatter, the model and the form without creating one in the
// simulator. Start times are not set here; a test that shows system time fills in its own.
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

// Asks for a single column by setting one bit of the mask, so the wanted text is the first entry
// returned. value(0) yields an empty string for an empty list, so an expected empty text matches
// both a blank cell and no cell.
QString cell(const ElinsFormatter &f, const ELINS_MSG &m, ElinsFormatter::Column c, quint64 first = 0, quint64 prev = 0)
{
    return f.cells(m, 1u << c, first, prev).value(0);
}

// The QFile closes when it goes out of scope at the return, so the bytes are on disk before the
// caller's model opens the path.
QString writeFile(const QString &dir, const QString &name, const QByteArray &bytes)
{
    QFile f(dir + QLatin1Char('/') + name);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return f.fileName();
}

// Collects what the channel has queued, in blocks of up to 64 records, oldest first. Reading
// removes the records, so a second call returns just what arrived since;
// scriptedMasterPollsASlaveChannel uses that to throw away old frames.
QList<ELINS_MSG> drain(int channel)
{
    const std::vector<ELINS_MSG> all = SimDevice::drain<ELINS_MSG, 64>(
        [channel](ELINS_MSG *buf, int n) { return ELINS_GetMsg(qint32(kHandle), quint8(channel), buf, n); });
    return QList<ELINS_MSG>(all.begin(), all.end());
}

} // namespace

// The tables, formatter, model, form and file tests work on values and temporary files alone. The
// last two tests create a simulated adapter and must advance its virtual clock themselves for a
// schedule to make progress.
class TestElinsCore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        registerCoreMetaTypes();
        initConfigDir();
    }
    void init() { podsim::reset(); }
    // Qt Test runs this after a failed check too, so neither an adapter nor the virtual clock
    // leaks from a test that returned early into the next one.
    void cleanup()
    {
        podsim::reset();
        podsim::useVirtualClock(false);
    }

    // rec() leaves DataLen at 0 in these rows, so the length shown has to come from the command
    // byte itself: 0x22 gives 12 and 0x13 gives 3. The sent column is kept apart from read because
    // reserved commands are neither.
    void commandAndLengthTables_data()
    {
        QTest::addColumn<int>("cmd");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("read");
        QTest::addColumn<bool>("sent");
        QTest::newRow("0x22") << 0x22 << "S_WRITE" << 12 << false << true;
        QTest::newRow("0x3E") << 0x3E << "S_WRITE" << 64 << false << true;
        QTest::newRow("0x07") << 0x07 << "S_READ" << 36 << true << false;
        QTest::newRow("0x13") << 0x13 << "S_READ" << 3 << true << false;
        QTest::newRow("0x00") << 0x00 << "Reserved" << 1 << false << false;
        QTest::newRow("0x39") << 0x39 << "Reserved" << 32 << false << false;
        QTest::newRow("0x04") << 0x04 << "B_WRITE" << 1 << false << true;
        QTest::newRow("0x0D") << 0x0D << "B_WRITE" << 45 << false << true;
        QTest::newRow("0xDF") << 0xDF << "S_READ" << 64 << true << false; // bits 6-7 ignored
    }
    void commandAndLengthTables()
    {
        QFETCH(int, cmd);
        QFETCH(QString, name);
        QFETCH(int, length);
        QFETCH(bool, read);
        QFETCH(bool, sent);
        const ElinsFormatter f(BUS_DISPLAY_SETTING(), device());
        const ELINS_MSG m = rec(quint8(cmd));
        QCOMPARE(cell(f, m, ElinsFormatter::ColCommand), name);
        QCOMPARE(cell(f, m, ElinsFormatter::ColLength).toInt(), length);
        // The direction column knows two texts, so a reserved command such as 0x00 shows 发送 here
        // although isSend() on the next check is false for it.
        QCOMPARE(cell(f, m, ElinsFormatter::ColDirection), read ? QStringLiteral("接收") : QStringLiteral("发送"));
        QCOMPARE(ElinsCodec::isSend(m), sent);
    }

    // The raw values carry bits beyond the field widths to prove the masking: device 0x25 loses
    // bit 5 and shows 05, address 0x0FFF is cut to 11 bits and shows 7FF, and channel 0xFE keeps
    // its low two bits, 2, which counted from 1 is ELINS3.
    void fieldCells()
    {
        const ElinsFormatter f(BUS_DISPLAY_SETTING(), device());
        ELINS_MSG m = rec(0x02, 3);
        m.DevID = 0x25;
        m.RegAddr = 0x0FFF;
        m.CheckSum = 0x00AB;
        m.Channel = 0xFE;
        QCOMPARE(cell(f, m, ElinsFormatter::ColDevId), QStringLiteral("05"));
        QCOMPARE(cell(f, m, ElinsFormatter::ColAddress), QStringLiteral("7FF"));
        QCOMPARE(cell(f, m, ElinsFormatter::ColCheckSum), QStringLiteral("00AB"));
        QCOMPARE(cell(f, m, ElinsFormatter::ColChannel), QStringLiteral("ELINS3"));
        QCOMPARE(cell(f, m, ElinsFormatter::ColAck), QStringLiteral("4B"));
        QCOMPARE(cell(f, rec(0x03, 3), ElinsFormatter::ColAck), QString()); // a read
        QCOMPARE(cell(f, rec(0x02, 3, 0x01), ElinsFormatter::ColAck), QString()); // not acknowledged
        // Every column in bit order; bits above 10 add nothing.
        BUS_DISPLAY_SETTING s;
        // The default mask has all 32 bits set and yields twelve titles: the row number plus one
        // for each of bits 0 to 10.
        QCOMPARE(ElinsFormatter(s, device()).headerList(),
                 QStringList({"序号", "命令", "设备ID(Hex)", "地址(Hex)", "长度", "数据(Hex)", "校验(Hex)", "应答(Hex)",
                              "时间标识", "方向", "通道", "事件"}));
        // The row number does not belong to the mask, so it remains when no bit is set.
        s.ShowMask = 0;
        QCOMPARE(ElinsFormatter(s, device()).headerList(), QStringList({"序号"}));
        // Bit 4 is the data column, counting 命令 as bit 0.
        s.ShowMask = 0x10;
        // The title of the data column follows the format, and a negative value outside the known
        // formats gets the Dec title.
        s.DataShowFormat = -3;
        QCOMPARE(ElinsFormatter(s, device()).headerList(), QStringList({"序号", "数据(Dec)"}));
    }

    // The text and the row kind are decided separately. Bit 0, a write without an answer, has a
    // text but does not make an error row; bit 1 makes an error row without a text. Bit 4 reads
    // differently by direction: no response for reads, a wrong frame length for writes. When
    // several bits are set one text is chosen, so 0x05 gives the missing answer first and the CRC
    // error only if the acknowledge column is hidden.
    void eventsAndRowKinds_data()
    {
        QTest::addColumn<int>("cmd");
        QTest::addColumn<int>("event");
        QTest::addColumn<bool>("ackShown");
        QTest::addColumn<bool>("showErr");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        const int err = int(RecordRowKind::Error), sent = int(RecordRowKind::Sent), rx = int(RecordRowKind::Received);
        QTest::newRow("none") << 2 << 0x00 << true << true << "" << sent;
        QTest::newRow("0x05 ack shown") << 2 << 0x05 << true << true << "写数据从机无应答" << err;
        QTest::newRow("0x05 ack hidden") << 2 << 0x05 << false << true << "CRC错误" << err;
        QTest::newRow("0x01 no error row") << 2 << 0x01 << true << true << "写数据从机无应答" << sent;
        QTest::newRow("0x01 ack hidden") << 2 << 0x01 << false << true << "" << sent;
        QTest::newRow("0x10 read") << 3 << 0x10 << true << true << "读数据从机无响应" << err;
        QTest::newRow("0x10 read long") << 7 << 0x10 << true << true << "读数据从机无响应" << err;
        QTest::newRow("0x10 write") << 4 << 0x10 << true << true << "帧长度错误" << err;
        QTest::newRow("0x02 no text") << 3 << 0x02 << true << true << "" << err;
        // Hiding error frames changes the kind but not the text: 0x14 on a read is shown as
        // received and still says CRC错误, which wins over the read's missing response from bit 4.
        QTest::newRow("errors hidden") << 3 << 0x14 << true << false << "CRC错误" << rx;
    }
    void eventsAndRowKinds()
    {
        QFETCH(int, cmd);
        QFETCH(int, event);
        QFETCH(bool, ackShown);
        QFETCH(bool, showErr);
        QFETCH(QString, text);
        QFETCH(int, kind);
        BUS_DISPLAY_SETTING s;
        // Clears a single bit and leaves the other columns on. The mask matters here although no
        // cell is built, because eventText() suppresses the missing-answer text when the
        // acknowledge column is hidden.
        if (!ackShown)
            s.ShowMask &= ~(1u << ElinsFormatter::ColAck);
        s.ShowErrFrame = showErr;
        const ElinsFormatter f(s, device());
        const ELINS_MSG m = rec(quint8(cmd), 1, quint8(event));
        QCOMPARE(f.eventText(m), text);
        QCOMPARE(int(f.kindOf(m)), kind);
    }

    // An error frame adds to the error count and also to its direction, so the three records below
    // give a sum of four: one error, one sent and two received. Event bit 0 by itself adds no
    // error, and a reserved command falls on the received side because isSend() is false for it.
    void countingCountsErrorsTwice()
    {
        MSG_NUM n;
        ElinsCodec::count(rec(0x02, 1, 0x04), n); // error write
        ElinsCodec::count(rec(0x03, 1, 0x01), n); // bit 0 only: no error
        ElinsCodec::count(rec(0x00, 1), n);       // reserved: received
        QCOMPARE(n.ErrMsgNum, 1);
        QCOMPARE(n.SendMsgNum, 1);
        QCOMPARE(n.RevMsgNum, 2);
    }

    // Formats 0 and 1 never go below zero, whereas format 3 keeps its sign: a record at 1.5 s
    // against a first one at 2 s shows -0.500000. An unknown format gives an empty cell instead of
    // falling back to another one.
    void timeFormats_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<quint64>("t");
        QTest::addColumn<QString>("text");
        // first = 2 s, prev = 3 s
        QTest::newRow("relative") << 0 << quint64(3500000) << "1.500000";
        QTest::newRow("relative before first") << 0 << quint64(1000000) << "0.000000";
        QTest::newRow("delta") << 1 << quint64(3500000) << "0.500000";
        QTest::newRow("delta before prev") << 1 << quint64(2500000) << "0.000000";
        QTest::newRow("raw") << 3 << quint64(3500000) << "1.500000";
        QTest::newRow("raw before first") << 3 << quint64(1500000) << "-0.500000";
        // The expected text is 1095214.660480. Were the high byte dropped, the low 32 bits would
        // be 0 and the cell would read -2.000000.
        QTest::newRow("40-bit") << 3 << quint64(0xFF00000000ull) << QString::asprintf("%.6f", (double(0xFF00000000ull) - 2000000) / 1e6);
        QTest::newRow("other") << 9 << quint64(3500000) << "";
    }
    void timeFormats()
    {
        QFETCH(int, format);
        QFETCH(quint64, t);
        QFETCH(QString, text);
        BUS_DISPLAY_SETTING s;
        s.TimeFormat = format;
        const ElinsFormatter f(s, device());
        QCOMPARE(cell(f, rec(2, 1, 0, t), ElinsFormatter::ColTime, 2000000, 3000000), text);
    }

    // The start time is taken from the record's own channel, here 1, and the record's time is
    // added to it: 10:20:30.400 plus 61.250 s is 10:21:31.650. Minutes and seconds are separated
    // by a dot in this format. The start is built as local time, so the expected text does not
    // depend on the machine's time zone.
    void systemTimeUsesStoredStart()
    {
        DEV_STATE d = device();
        d.CANStartTime[1] = QDateTime(QDate(2026, 1, 2), QTime(10, 20, 30, 400)).toMSecsSinceEpoch();
        BUS_DISPLAY_SETTING s;
        s.TimeFormat = 2;
        const ElinsFormatter f(s, d);
        ELINS_MSG m = rec(2, 1, 0, 61250000); // 61.25 s after the start
        m.Channel = 1;
        QCOMPARE(cell(f, m, ElinsFormatter::ColTime), QStringLiteral("10:21.31.650"));
    }

    // Hex bytes are joined by blanks, while decimal and binary leave a blank after each byte, the
    // last one included. The expected texts keep that trailing blank because the comparison is
    // exact.
    void dataFormatsAndClamp_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("len");
        QTest::addColumn<QString>("text");
        QTest::newRow("hex") << 0 << 3 << "00 01 02";
        QTest::newRow("dec") << 1 << 3 << "0 1 2 ";
        QTest::newRow("bin") << 2 << 2 << "00000000 00000001 ";
        QTest::newRow("str shows nothing") << 3 << 3 << "";
        QTest::newRow("none") << 0 << 0 << "";
    }
    void dataFormatsAndClamp()
    {
        QFETCH(int, format);
        QFETCH(int, len);
        QFETCH(QString, text);
        BUS_DISPLAY_SETTING s;
        s.DataShowFormat = format;
        const ElinsFormatter f(s, device());
        QCOMPARE(f.dataText(rec(2, quint8(len))), text);
        // A length past Data shows the 64 bytes there are.
        s.DataShowFormat = 0;
        const ELINS_MSG big = rec(2, 200);
        QCOMPARE(ElinsFormatter(s, device()).dataText(big).split(QLatin1Char(' ')).size(), 64);
        // The clamp applies to the data text alone; the length column still reports the 200 that
        // was recorded.
        QCOMPARE(cell(ElinsFormatter(s, device()), big, ElinsFormatter::ColLength), QStringLiteral("200"));
    }

    // The number of records is the file size divided by 88, rounded down, so an incomplete record
    // at the end is ignored: 60 bytes give 0 and 100 bytes give 1. An empty file still has its
    // twelve headers, and asking it for a row returns an empty list.
    void modelOverFiles()
    {
        QTemporaryDir dir;
        // The temporary record lives until the end of this statement, long enough for QByteArray
        // to copy its 88 bytes.
        const QByteArray one(reinterpret_cast<const char *>(&static_cast<const ELINS_MSG &>(rec(2, 1))), 88);
        const BUS_DISPLAY_SETTING s;
        {
            ElinsUserModel empty(writeFile(dir.path(), "0.dat", QByteArray()), device(), s);
            QCOMPARE(empty.getMsgNum(), qint64(0));
            QCOMPARE(empty.getHeaderList().size(), 12);
            QVERIFY(empty.getRowData(0).isEmpty());
        }
        for (const int size : {60, 100}) {
            ElinsUserModel m(writeFile(dir.path(), QStringLiteral("%1.dat").arg(size), (one + one).left(size)), device(), s);
            QCOMPARE(m.getMsgNum(), qint64(size / 88));
        }
        QByteArray many;
        for (int i = 0; i < 600; ++i) {
            ELINS_MSG r = rec(3, 1, 0, quint64(i) * 1000);
            many.append(reinterpret_cast<const char *>(&r), 88);
        }
        ElinsUserModel m(writeFile(dir.path(), "600.dat", many), device(), s);
        m.setRowCount(10);
        // The model shows a window of 10 rows starting at record index 500. View row 0 is
        // therefore the 501st record, and getShowRowData() counts from the window too, unlike
        // getRowData(), which takes the index in the file.
        m.setRowOffset(500);
        QCOMPARE(m.data(m.index(0, 0)).toString(), QStringLiteral("501"));
        QCOMPARE(m.getShowRowData(0).value(0), QStringLiteral("501"));
        // Entry 44 of Qt's colour names is dodgerblue, the default for received frames that
        // colourDefaultsPinned checks. The records are reads, hence that colour.
        QCOMPARE(m.data(m.index(0, 0), Qt::ForegroundRole).value<QColor>(), QColor(QColor::colorNames().at(44)));
    }

    // A channel cell of a saved display list: the view's name ("ELINS2",
    // also for LUMIBUS), or the index from 0 that earlier files hold.
    void channelCells_data()
    {
        // A name counts from 1 and a bare number from 0, so "ELINS1" gives channel 0 while "2"
        // gives channel 2. Text that fits neither form gives -1.
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<int>("channel");
        QTest::newRow("name") << "ELINS1" << "ELINS" << 0;
        QTest::newRow("name, any case, blanks") << " elins4 " << "ELINS" << 3;
        QTest::newRow("earlier index") << "2" << "ELINS" << 2;
        QTest::newRow("LUMIBUS") << "LUMIBUS-8" << "LUMIBUS-" << 7;
        QTest::newRow("channel 0 named") << "ELINS0" << "ELINS" << -1;
        QTest::newRow("no number") << "ELINSx" << "ELINS" << -1;
        QTest::newRow("another bus") << "LIN1" << "ELINS" << -1;
        // The -1 expected here is the refusal value, not the number in the cell taken over as an
        // index.
        QTest::newRow("negative") << "-1" << "ELINS" << -1;
        QTest::newRow("empty") << "" << "ELINS" << -1;
    }
    void channelCells()
    {
        QFETCH(QString, cell);
        QFETCH(QString, prefix);
        QFETCH(int, channel);
        // QLatin1String only points at the bytes, so this array has to stay alive until
        // channelCell() has returned.
        const QByteArray p = prefix.toLatin1();
        QCOMPARE(RegbusDisplayList::channelCell(cell, QLatin1String(p.constData())), channel);
    }

    // Records packed by Python's struct ('<BBBBBBHIBBHH64sB5x') read as the view reads them.
    void independentFixture()
    {
        // The format string adds up to the 88 bytes of a record, and its packing owes nothing to
        // the C++ struct. A moved or resized field therefore shows up here, whereas records made
        // by rec() would change along with it.
        ElinsUserModel m(QStringLiteral(RECORD_FIXTURES "/elins_records/three.dat"), device(), BUS_DISPLAY_SETTING());
        QCOMPARE(m.getMsgNum(), qint64(3));
        QCOMPARE(m.getRowData(0), QStringList({"1", "S_WRITE", "01", "010", "4", "01 02 03 04", "1234", "A5", "0.000000",
                                               "发送", "ELINS1", ""}));
        const QStringList last = m.getRowData(2);
        QCOMPARE(last.value(1), QStringLiteral("S_WRITE"));
        QCOMPARE(last.value(2), QStringLiteral("09"));
        QCOMPARE(last.value(3), QStringLiteral("7FF"));
        QCOMPARE(last.value(4), QStringLiteral("64"));
        QCOMPARE(last.value(7), QString()); // EventFlag bit 0: no acknowledge shown
        // The default time format counts seconds from the first record of the file, so this is a
        // stamp 2000 µs after it.
        QCOMPARE(last.value(8), QStringLiteral("0.002000"));
        QCOMPARE(last.value(11), QStringLiteral("写数据从机无应答"));
    }

    // The settings hold positions in QColor::colorNames(), not colours. A changed default or a
    // different order of that list would recolour the rows without any error, so the names are
    // compared.
    void colourDefaultsPinned()
    {
        const QStringList names = QColor::colorNames();
        const BUS_DISPLAY_SETTING s;
        QCOMPARE(names.at(s.GetMsgColorIndex), QStringLiteral("dodgerblue"));
        QCOMPARE(names.at(s.SendMsgColorIndex), QStringLiteral("darkgreen"));
        QCOMPARE(names.at(s.ErrorMsgColorIndex), QStringLiteral("red"));
        QCOMPARE(names.at(s.GetMsgBackColorIndex), QStringLiteral("transparent"));
        QCOMPARE(s.TimeFormat, 3);
        QCOMPARE(s.ShowMask, 0xFFFFFFFFu);
    }

    void channelSettingsForm()
    {
        DEV_STATE d = device();
        d.ELINSConfig[0].Baudrate = 100000;
        d.ELINSConfig[0].BreakLen = 5; // out of range: shows 13
        d.ELINSConfig[0].ELINSVer = 2;
        // Opened with 255, the form shows channel 0's values, and SyncSettings() then writes them
        // to the four channels alike.
        DialogELINSSetting form(d, 255);
        ElinsConfigPanel *p = form.panel();
        QCOMPARE(p->comboBoxBaudrate->currentText(), QStringLiteral("100000"));
        QCOMPARE(p->comboBoxBreakBits->currentText(), QStringLiteral("13"));
        QCOMPARE(p->comboBoxBusVer->currentText(), QStringLiteral("iND83010"));
        QCOMPARE(p->comboBoxBaudrate->count(), 7);
        // Copies what the boxes show into form.DevState. The 13 shown in place of the invalid 5 is
        // thus what gets stored, for channel 0 as well.
        form.SyncSettings();
        for (int ch = 0; ch < 4; ++ch) {
            QCOMPARE(int(form.DevState.CANBusType[ch]), int(BUS_ELINS));
            QCOMPARE(int(form.DevState.ELINSConfig[ch].BreakLen), 13);
            QCOMPARE(int(form.DevState.ELINSConfig[ch].ELINSVer), 2);
        }
        // A typed bit rate that is no number is refused, not stored as 0.
        ScriptedPrompter prompter;
        p->comboBoxBaudrate->setEditText(QStringLiteral("fast"));
        QVERIFY(!form.validate());
        QCOMPARE(prompter.texts().size(), 1);
        ChannelForms::Form cf = DialogELINSSetting::channelForm();
        // The channel form reaches the same check through a callback and has to pass the refusal
        // on.
        QVERIFY(!cf.validate(&form));
    }

    void traceFilesCsvAndRaw()
    {
        const BUS_DISPLAY_SETTING s;
        auto fmt = std::make_shared<const ElinsFormatter>(s, device());
        QByteArray records;
        for (int i = 0; i < 2; ++i) {
            ELINS_MSG r = rec(2, 2, 0, quint64(i) * 1000);
            records.append(reinterpret_cast<const char *>(&r), 88);
        }
        QTemporaryDir dir;
        const QString csvName = dir.path() + QStringLiteral("/t.csv");
        auto w = ElinsTraceFiles::createWriter(TraceFormat::Csv, fmt, QStringLiteral("KQV0505"));
        QVERIFY(w->open(csvName));
        QVERIFY(w->append(records.constData(), 2));
        QVERIFY(w->close());
        QFile csv(csvName);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QByteArray text = csv.readAll();
        QVERIFY(text.startsWith("\xEF\xBB\xBF序号,命令,"));
        // Three line ends stand for the header and two records, and just one of them has a
        // carriage return. A change to uniform line ends in either direction breaks one of these
        // two counts.
        QCOMPARE(text.count("\r\n"), 1);
        QCOMPARE(text.count('\n'), 3);
        QVERIFY(text.contains("\n1,S_WRITE,00,000,2,00 01,"));

        const QString rawName = dir.path() + QStringLiteral("/t.elinsdat");
        auto rw = ElinsTraceFiles::createWriter(TraceFormat::Raw, fmt, QStringLiteral("KQV0505"));
        QVERIFY(rw->open(rawName));
        QVERIFY(rw->append(records.constData(), 2));
        QVERIFY(rw->close());
        QFile raw(rawName);
        QVERIFY(raw.open(QIODevice::ReadOnly));
        // A raw file is a 256-byte header followed by the bare records, 432 bytes for two.
        QCOMPARE(raw.size(), qint64(256 + 2 * 88));
        // The marker text is 20 bytes long and a zero byte follows it. peek() leaves the read
        // position at the start, where readRaw() expects to find the header.
        QVERIFY(raw.peek(21) == QByteArray("KQV0505_ELINS_DATA\r\n", 20) + QByteArray(1, '\0'));
        QByteArray back;
        // The callback gets a count of records, not of bytes, hence the factor of 88.
        const TraceReadReport r = ElinsTraceFiles::readRaw(raw, [&](const char *p, int n) {
            back.append(p, n * 88);
            return true;
        });
        QCOMPARE(int(r.status), int(TraceReadReport::Ok));
        QCOMPARE(back, records);
        // A file of another bus is refused before any record is read.
        QBuffer foreign;
        // The body is one complete 88-byte record, so the size gives no reason to refuse; the bus
        // name in the header has to.
        foreign.setData(QByteArray("KQV0505_LUMIBUS_DATA\r\n").leftJustified(256, '\0') + QByteArray(88, '\1'));
        foreign.open(QIODevice::ReadOnly);
        int delivered = 0;
        const TraceReadReport bad = ElinsTraceFiles::readRaw(foreign, [&](const char *, int n) {
            delivered += n;
            return true;
        });
        QVERIFY(bad.status != TraceReadReport::Ok);
        QCOMPARE(delivered, 0);
    }

    void simulatedSlaveAndSchedule()
    {
        podsim::useVirtualClock(true);
        podsim::DeviceSetup def;
        def.handle = kHandle;
        def.product = "NODLCFLI";
        def.canChannels = 4;
        QVERIFY(podsim::createDevice(def));
        QVERIFY(!podsim::addNode("elinsSlave", kHandle, 1, "slave").empty());
        // Leaves the bus to the schedules of this test. The scripted master is shown at work in
        // the next test and would add frames to the counts below.
        QVERIFY(podsim::setRegBusScriptedMaster("slave", false));
        DEV_OpenUsb(qint32(kHandle));
        // The fourth argument makes channel 0 the master and, on the next line, 0 makes channel 1
        // a slave.
        QCOMPARE(ELINS_InitChannel(qint32(kHandle), 0, 1000000, 1, 1, 0), 0);
        QCOMPARE(ELINS_InitChannel(qint32(kHandle), 1, 1000000, 0, 1, 0), 0);
        // A slave channel may not schedule.
        ELINS_MSG w = rec(0x02, 2);
        w.DevID = 1;
        w.RegAddr = 0x20;
        w.Data[0] = 0xAA;
        w.Data[1] = 0xBB;
        w.MsgSendTimes = 1;
        w.TimeStamp = 1000;
        QVERIFY(ELINS_MasterStartSch(qint32(kHandle), 1, &w, 1, 1, 1) < 0);
        ELINS_MSG list[4] = {w, rec(0x03, 2), rec(0x02, 1), rec(0x03, 1)};
        list[1].DevID = 1;
        // Reads the two bytes that the write before it stored at the same address, so the answer
        // must be AA BB. The last two entries address device 9, which nobody answers.
        list[1].RegAddr = 0x20;
        list[2].DevID = 9; // nobody
        list[3].DevID = 9;
        for (ELINS_MSG &m : list) {
            m.MsgSendTimes = 1;
            m.TimeStamp = 1000;
        }
        // Four records in two rounds give the eight frames expected back.
        QCOMPARE(ELINS_MasterStartSch(qint32(kHandle), 0, list, 4, 2, 1), 0);
        podsim::advanceMs(50);
        const QList<ELINS_MSG> back = drain(0);
        QCOMPARE(back.size(), 8);
        QCOMPARE(int(back[0].Ack), int(podsim::kElinsSlaveAck));
        QCOMPARE(int(back[0].EventFlag), 0);
        QCOMPARE(int(back[1].Data[0]), 0xAA);
        QCOMPARE(int(back[1].Data[1]), 0xBB);
        // The missing answers carry the event bits the formatter has texts for: bit 0 on the write
        // and bit 4 on the read.
        QCOMPARE(int(back[2].EventFlag), 0x01);
        QCOMPARE(int(back[3].EventFlag), 0x10);
        for (const ELINS_MSG &m : back) {
            QCOMPARE(int(m.Channel & 3), 0);
            QCOMPARE(int(m.MsgSendTimes), 0);
        }
        QVERIFY(ElinsCodec::timeOf(back[1]) > ElinsCodec::timeOf(back[0]));
        // The slave channel hears every frame, stamped with its number.
        const QList<ELINS_MSG> heard = drain(1);
        QCOMPARE(heard.size(), 8);
        QCOMPARE(int(heard[0].Channel & 3), 1);
        // Asks the slave for its stored bytes directly, so the write is confirmed without relying
        // on a read over the bus.
        QCOMPARE(podsim::regBusSlaveData("slave", 1, 0x20, 2), std::vector<uint8_t>({0xAA, 0xBB}));
        // Injected CRC error; the demonstration handle reads nothing.
        QVERIFY(podsim::injectRegBusErrors(podsim::RegBus::Elins, kHandle, 0, 0x04, 1));
        QCOMPARE(ELINS_MasterStartSch(qint32(kHandle), 0, list, 1, 1, 1), 0);
        podsim::advanceMs(10);
        QCOMPARE(int(drain(0).value(0).EventFlag), 0x04);
        ELINS_MSG buf[4];
        QCOMPARE(ELINS_GetMsg(qint32(0xFFFFFF00u), 0, buf, 4), 0);
        // A schedule runs until stopped; a pulled cable refuses the next.
        QCOMPARE(ELINS_MasterStartSch(qint32(kHandle), 0, list, 1, -1, 0), 0);
        podsim::advanceMs(5);
        QVERIFY(podsim::regBusChannelState(podsim::RegBus::Elins, kHandle, 0).sending);
        QCOMPARE(ELINS_MasterStopSch(qint32(kHandle), 0), 0);
        QVERIFY(!podsim::regBusChannelState(podsim::RegBus::Elins, kHandle, 0).sending);
        QVERIFY(podsim::unplug(kHandle));
        QVERIFY(ELINS_MasterStartSch(qint32(kHandle), 0, list, 1, 1, 1) < 0);
    }

    void scriptedMasterPollsASlaveChannel()
    {
        podsim::useVirtualClock(true);
        podsim::DeviceSetup def;
        def.handle = kHandle;
        def.product = "NODLCFLI";
        def.canChannels = 4;
        QVERIFY(podsim::createDevice(def));
        QVERIFY(!podsim::addNode("elinsSlave", kHandle, 1, "slave").empty());
        DEV_OpenUsb(qint32(kHandle));
        QCOMPARE(ELINS_InitChannel(qint32(kHandle), 1, 1000000, 0, 1, 0), 0);
        podsim::advanceMs(1000);
        const QList<ELINS_MSG> heard = drain(1);
        // The script puts about 20 frames on the bus in one second, alternating a write and a read
        // of the same four bytes. The margin of two on either side avoids pinning its exact phase.
        QVERIFY2(heard.size() >= 18 && heard.size() <= 22, qPrintable(QString::number(heard.size())));
        QCOMPARE(ElinsCodec::commandName(heard[0].CmdCode), QStringLiteral("S_WRITE"));
        QCOMPARE(int(heard[0].Ack), int(podsim::kElinsSlaveAck));
        QCOMPARE(ElinsCodec::commandName(heard[1].CmdCode), QStringLiteral("S_READ"));
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(heard[1].Data), 4),
                 QByteArray(reinterpret_cast<const char *>(heard[0].Data), 4));
        // A master on the bus silences the script.
        QCOMPARE(ELINS_InitChannel(qint32(kHandle), 0, 1000000, 1, 1, 0), 0);
        podsim::advanceMs(5); // a poll already on the wire ends
        // Discards what has been heard so far, so the zero below covers the following 500 ms
        // alone.
        drain(1);
        podsim::advanceMs(500);
        QCOMPARE(drain(1).size(), 0);
    }
};

FERRO_TEST_MAIN(TestElinsCore)
#include "tst_elins_core.moc"
