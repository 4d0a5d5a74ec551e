// The SIF record and what works on it without a view: the formatter's cells
// and colour classes, the record store and the windowed model, the display
// settings and their dialog, the entry texts, the list file and the play
// time, the signal codec as the send form and the decode panel use it, and
// the hexadecimal data text.
#include "appsettings.h"
#include "dbccoding.h"
#include "dbcdecoder.h"
#include "devstate.h"
#include "dialogsifdisplaysetting.h"
#include "helpers.h"
#include "scrollbarmapper.h"
#include "sifdisplaysetting.h"
#include "siffiledata.h"
#include "sifformatter.h"
#include "englishui.h"
#include "siflistfile.h"
#include "sifrecord.h"
#include "sifsignals.h"
#include "sifusermodel.h"
#include "sifviewentry.h"
#include "testenv.h"
#include "viewchannel.h"
#include "viewentry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

namespace {

// entries() expects this value as hexadecimal text, "[55020301]", in the entry texts built from
// device().
const qint32 kHandle = 0x55020301;

// Builds a record from a short byte list. The list must fit the 20 bytes of Data. A dataLen of 0
// or more overrides the length taken from the list, so a row can place a check byte behind the
// data: {1, 2, 3, 0x0A} with dataLen 3 stores four bytes but declares three.
SIF_MSG rec(std::initializer_list<int> data, quint8 flags = 0, quint64 stamp = 0, int dataLen = -1)
{
    SIF_MSG m;
    // Clears everything first, because the tests use the record as 28 raw bytes and the check cell
    // reads the byte after the data. rec({1}) shows the check "00" only because Data[1] is zero
    // here.
    std::memset(&m, 0, sizeof m);
    int i = 0;
    for (int b : data)
        m.Data[i++] = quint8(b);
    m.DataLen = quint8(dataLen < 0 ? int(data.size()) : dataLen);
    m.Flags = flags;
    // The stamp has 40 bits split over TimeStamp and TimeStampHigh, so it goes through the setter
    // and not into one field.
    SifRecord::setTimeStamp(m, stamp);
    return m;
}

// A device whose eight channels all run as SIF on the LIN channel arrays. No channel is marked as
// started here; entries() does that for the ones it needs.
DEV_STATE device()
{
    DEV_STATE d;
    d.DevHandle = kHandle;
    d.ModelName = QStringLiteral("KQV0505");
    d.SIFChannelNum = 8;
    d.LINChannelNum = 8;
    for (int ch = 0; ch < 8; ++ch) {
        d.LINChBusType[ch] = BUS_SIF;
        d.SIFConfig[ch] = defaultSIFConfig();
        // Start times lie one second apart, so an absolute time cell reveals which channel's start
        // time was used.
        d.LINStartTime[ch] = 1700000000000LL + ch * 1000;
    }
    return d;
}

// Writes the records back to back, 28 bytes each and without a header, replacing what the file
// held. True means that the full byte count was accepted; the file is closed on return, so a store
// opened afterwards sees all of it.
bool writeRecords(const QString &path, const QVector<SIF_MSG> &records)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(reinterpret_cast<const char *>(records.constData()), records.size() * 28) == records.size() * 28;
}

// Describes one signal for the codec. Order 1 is Intel and 0 is Motorola, where start is the
// position of the signal's lowest bit; valueType 1 reads the raw bits as a 32-bit float. The
// defaults leave the value unscaled and unsigned.
DBC_SIGNAL sig(const char *name, int order, int start, int length, bool isSigned = false, double factor = 1,
               double offset = 0, int valueType = 0)
{
    DBC_SIGNAL s;
    s.Name = QString::fromLatin1(name);
    s.ByteOrder = order;
    s.StartBit = quint16(start);
    s.Length = quint16(length);
    s.IsSigned = isSigned;
    s.Factor = factor;
    s.Offset = offset;
    s.ValueType = valueType;
    return s;
}

} // namespace

// Qt Test runs the private slots in the order of their declaration, and formatterCells() once per
// row of its _data slot. The slots build their own records, devices and temporary files. What
// outlives a slot is the stored settings, which displaySettings() clears at both ends, and the
// English interface, which listFile() takes down again after one write.
class TestSifRecord : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this slot by its name once before the first test, so the configuration
    // directory is set up before displaySettings() opens the settings.
    void initTestCase()
    {
        initConfigDir();
    }

    // Records are written to and read from files as plain memory, so a moved field or changed
    // padding would make existing files unreadable. Data starts at byte 8 of 28, which leaves room
    // for 20 bytes.
    void recordLayout()
    {
        QCOMPARE(sizeof(SIF_MSG), size_t(28));
        QCOMPARE(offsetof(SIF_MSG, TimeStampHigh), size_t(4));
        QCOMPARE(offsetof(SIF_MSG, Flags), size_t(5));
        QCOMPARE(offsetof(SIF_MSG, DataLen), size_t(7));
        QCOMPARE(offsetof(SIF_MSG, Data), size_t(8));
        QCOMPARE(sizeof(SIF_CONFIG), size_t(18));
        QCOMPARE(offsetof(SIF_CONFIG, MasterMode), size_t(12));
        // The 40-bit stamp splits into 0x12 for TimeStampHigh and 0x345678AB for the low 32 bits.
        SIF_MSG m = rec({}, 0x80, 0x12345678ABull);
        QCOMPARE(SifRecord::timeStamp(m), 0x12345678ABull);
        QCOMPARE(int(m.TimeStampHigh), 0x12);
        QVERIFY(SifRecord::isSent(m));
        QCOMPARE(SifRecord::channelOf(m), 0);
        // The channel sits in bits 4 to 6, counted from 0, beside the sent bit 7: 0x80 | (5 << 4)
        // = 0xD0. Marking must keep the sent bit.
        SifRecord::markChannel(m, 5);
        QCOMPARE(int(m.Flags), 0xD0);
        MSG_NUM n;
        SifRecord::count(rec({1}, 0x84), n); // a sent check error counts twice
        SifRecord::count(rec({1}, 0x01), n); // other error bits are not counted as errors
        QCOMPARE(n.ErrMsgNum, 1);
        QCOMPARE(n.SendMsgNum, 1);
        QCOMPARE(n.RevMsgNum, 1);
    }

    // One row per record: the expected cells are length, data, check, time, direction, channel and
    // event. The row number is not among them, since the formatter does not supply it. kind is 0
    // for received, 1 for sent and 2 for an error.
    void formatterCells_data()
    {
        QTest::addColumn<QByteArray>("record"); // 28 bytes
        QTest::addColumn<int>("dataFormat");
        QTest::addColumn<bool>("showErr");
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<int>("kind");
        // The record travels as a QByteArray, a type that Qt's test tables already know;
        // formatterCells() copies it back into a SIF_MSG.
        const auto add = [](const char *name, const SIF_MSG &m, int format, bool showErr, QStringList cells, int kind) {
            QTest::newRow(name) << QByteArray(reinterpret_cast<const char *>(&m), 28) << format << showErr << cells
                                << kind;
        };
        const QString rx = QStringLiteral("接收"), tx = QStringLiteral("发送"), t0 = QStringLiteral("0.000000");
        // With a length of 0 the check cell stays blank as well, although Data[0] holds a zero.
        add("no data", rec({}, 0, 0), 0, true, {"0", "", "", t0, rx, "SIF1", ""}, 0);
        // The check byte is the one right after the data, Data[DataLen], here Data[3] = 0x0A.
        add("3 bytes, check 0A", rec({1, 2, 3, 0x0A}, 0, 0, 3), 0, true, {"3", "01 02 03", "0A", t0, rx, "SIF1", ""}, 0);
        // Twenty bytes fill Data completely, so no byte is left that could be the check and its
        // cell is blank.
        SIF_MSG full = rec({}, 0, 0, 20);
        std::memset(full.Data, 0x11, 20);
        add("20 bytes, no check byte", full, 0, true,
            {"20", QStringLiteral("11 ").repeated(19) + "11", "", t0, rx, "SIF1", ""}, 0);
        // The length cell shows the stored 25, but the data cell must stop at the 20 bytes that
        // exist, and reading Data[25] for the check would leave the record.
        SIF_MSG damaged = full;
        damaged.DataLen = 25;
        add("DataLen 25 of a damaged file", damaged, 0, true,
            {"25", QStringLiteral("11 ").repeated(19) + "11", "", t0, rx, "SIF1", ""}, 0);
        // Decimal and binary cells end in a blank, unlike hexadecimal ones. The check cell stays
        // hexadecimal in every format tested here.
        add("decimal", rec({0x12, 0xAB, 0x00}), 1, true, {"3", "18 171 0 ", "00", t0, rx, "SIF1", ""}, 0);
        // Binary values are padded to four digits only: 0x05 gives 0101, while 0x10 gives the five
        // digits 10000 and not eight.
        add("binary", rec({0x05, 0xA5, 0x10}), 2, true, {"3", "0101 10100101 10000 ", "00", t0, rx, "SIF1", ""}, 0);
        // A byte without a printable character, here 0x01, appears as a dot.
        add("text", rec({'S', 'I', 0x01}), 3, true, {"3", "SI.", "00", t0, rx, "SIF1", ""}, 0);
        // The format number is taken modulo 4: 6 becomes 2. The blank after the digits is part of
        // the binary cell.
        add("format 6 wraps to binary", rec({0x05}), 6, true, {"1", "0101 ", "00", t0, rx, "SIF1", ""}, 0);
        // Bit 2 (0x04) is the check error, the error bit that also fills the event cell in these
        // rows.
        add("check error shown", rec({1}, 0x04), 0, true, {"1", "01", "00", t0, rx, "SIF1", "校验错误"}, 2);
        // Hiding errors changes the presentation only: the record keeps its cells, loses the event
        // text and is coloured as an ordinary received one.
        add("check error hidden", rec({1}, 0x04), 0, false, {"1", "01", "00", t0, rx, "SIF1", ""}, 0);
        // Bits 0 and 3 colour the row as an error but give no event text.
        add("error bit 0", rec({1}, 0x01), 0, true, {"1", "01", "00", t0, rx, "SIF1", ""}, 2);
        add("error bit 3", rec({1}, 0x08), 0, true, {"1", "01", "00", t0, rx, "SIF1", ""}, 2);
        add("sent on SIF1", rec({1}, 0x80), 0, true, {"1", "01", "00", t0, tx, "SIF1", ""}, 1);
        // The error outranks the direction for the row's kind, though the direction cell still
        // says sent. With errors hidden, the next row falls back to the sent kind.
        add("sent check error", rec({1}, 0x84), 0, true, {"1", "01", "00", t0, tx, "SIF1", "校验错误"}, 2);
        add("sent check error, errors hidden", rec({1}, 0x84), 0, false, {"1", "01", "00", t0, tx, "SIF1", ""}, 1);
        // 0x30 holds channel index 3, which is displayed counting from 1.
        add("channel 4", rec({1}, 0x30), 0, true, {"1", "01", "00", t0, rx, "SIF4", ""}, 0);
    }

    // Rebuilds the row's record and compares both outputs of the formatter. The default ShowMask
    // is left in place, so all seven cells appear.
    void formatterCells()
    {
        QFETCH(QByteArray, record);
        QFETCH(int, dataFormat);
        QFETCH(bool, showErr);
        QFETCH(QStringList, cells);
        QFETCH(int, kind);
        SIF_MSG m;
        std::memcpy(&m, record.constData(), 28);
        SIF_DISPLAY_SETTING s;
        s.DataShowFormat = dataFormat;
        s.ShowErrFrame = showErr;
        SifFormatter f(device(), s);
        QCOMPARE(f.convertMsgToStrList(m, s.ShowMask), cells);
        QCOMPARE(int(f.rowKind(m)), kind);
    }

    // Stamps count milliseconds and are printed as seconds with six decimals. The first base is
    // the stamp that formats 0 and 3 measure from, the second is the previous record's stamp for
    // format 1.
    void timeCells()
    {
        SIF_DISPLAY_SETTING s;
        const RecordTimeBases bases{1000, 1200};
        for (int format : {0, 3}) {
            s.TimeFormat = format;
            SifFormatter f(device(), s);
            // 1234 - 1000 = 234 ms.
            QCOMPARE(f.timeText(1234, 0, bases), QStringLiteral("0.234000"));
            // A stamp before its base gives zero; an unsigned subtraction without that check would
            // wrap to a huge time.
            QCOMPARE(f.timeText(999, 0, bases), QStringLiteral("0.000000"));
            // The largest 40-bit stamp must pass through without being cut to 32 bits.
            QCOMPARE(f.timeText(0xFFFFFFFFFFull, 0, {0, 0}), QStringLiteral("1099511627.775000"));
        }
        s.TimeFormat = 1;
        // 1234 - 1200 = 34 ms since the previous record; the next line has 1100 before 1200 and
        // gives zero again.
        QCOMPARE(SifFormatter(device(), s).timeText(1234, 0, bases), QStringLiteral("0.034000"));
        QCOMPARE(SifFormatter(device(), s).timeText(1100, 0, bases), QStringLiteral("0.000000"));
        s.TimeFormat = 2; // the channel's start time from the device record plus the stamp
        const QString expect = QDateTime::fromMSecsSinceEpoch(1700000000000LL + 2000 + 1500)
                                   .toString(QStringLiteral("hh:mm.ss.zzz"));
        QCOMPARE(SifFormatter(device(), s).timeText(1500, 2, bases), expect);
        // An unknown time format yields an empty cell and does not wrap around as the data format
        // does.
        s.TimeFormat = 7;
        QCOMPARE(SifFormatter(device(), s).timeText(1500, 2, bases), QString());
    }

    // Bit n of ShowMask switches the n-th formatter column, from the length at bit 0 to the event
    // at bit 6. The row number in front belongs to no bit.
    void headersAndMask()
    {
        SIF_DISPLAY_SETTING s;
        SifFormatter all(device(), s);
        QCOMPARE(all.headerList(), (QStringList{"序号", "数据长度", "数据(Hex)", "校验(Hex)", "时间标识", "方向", "通道",
                                                "事件"}));
        s.ShowMask = 0;
        // With mask 0 the header still has the row number, while the cell list is empty. A caller
        // that joins the two must add the number itself.
        QCOMPARE(SifFormatter(device(), s).headerList(), QStringList{"序号"});
        QCOMPARE(SifFormatter(device(), s).convertMsgToStrList(rec({1}), 0), QStringList());
        s.ShowMask = 1;
        QCOMPARE(SifFormatter(device(), s).headerList(), (QStringList{"序号", "数据长度"}));
        s.ShowMask = 0xFFFFFFFF & ~0x2u & ~0x40u; // no data, no event
        s.DataShowFormat = 2;
        QCOMPARE(SifFormatter(device(), s).headerList(),
                 (QStringList{"序号", "数据长度", "校验(Hex)", "时间标识", "方向", "通道"}));
        // The title wraps the format like the cells do: 5 modulo 4 is 1, decimal.
        QCOMPARE(SifFormatter::columnTitle(SifFormatter::ColData, 5), QStringLiteral("数据(Dec)"));
        // The index counts visible columns with the row number as 0. With all bits set the data is
        // column 2; with 0x5 (length and check) the check moves up to 2, and the hidden data gives
        // -1.
        QCOMPARE(SifFormatter::columnIndex(0xFF, SifFormatter::ColData), 2);
        QCOMPARE(SifFormatter::columnIndex(0x5, SifFormatter::ColCheck), 2);
        QCOMPARE(SifFormatter::columnIndex(0x5, SifFormatter::ColData), -1);
    }

    // Follows one file through the store and the model: the exposed window, the addressing by
    // window row or record, the colours, the time base and an incomplete end. The row window
    // calculation of the view is checked last.
    void storeAndModel()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("records.dat"));
        QVector<SIF_MSG> records;
        // Even records are received and odd ones sent, except 150, a sent check error. Stamps rise
        // by 10 ms from 1000, and the first data byte is the record's index, so a cell tells which
        // record it came from.
        for (int i = 0; i < 200; ++i)
            records << rec({i & 0xFF, 1}, i == 150 ? 0x84 : (i % 2 ? 0x80 : 0x00), 1000 + quint64(i) * 10);
        QVERIFY(writeRecords(path, records));

        SIF_DISPLAY_SETTING s;
        s.TimeFormat = 1;
        SifUserModel model(path, device(), s);
        QCOMPARE(model.getMsgNum(), 200);
        QCOMPARE(model.rowCount(), 0); // nothing exposed before the view sets its window
        model.setRowCount(10);
        // Model rows are relative to this offset: row 0 is now record 100, whose displayed number
        // counts from 1 and is therefore 101.
        model.setRowOffset(100);
        QCOMPARE(model.rowCount(), 10);
        QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("101"));
        QCOMPARE(model.data(model.index(0, 2)).toString(), QStringLiteral("64 01")); // record 100
        QCOMPARE(model.data(model.index(0, 4)).toString(), QStringLiteral("0.010000")); // delta to record 99
        // getShowRowData() takes a row of the window, so 1 means record 101, while getRowData()
        // takes the record's index in the whole file.
        QCOMPARE(model.getShowRowData(1).value(0), QStringLiteral("102"));
        // Record 0 has no predecessor, so its difference is zero. Index 200 is one past the end
        // and returns an empty list.
        QCOMPARE(model.getRowData(0).value(4), QStringLiteral("0.000000"));
        QCOMPARE(model.getRowData(200), QStringList());
        QVERIFY(!model.headerData(0, Qt::Vertical).isValid());
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("数据长度"));

        // Colours: error before sent before received; a sent check error
        // takes the send colours once errors are not shown.
        model.setRowOffset(150);
        // At offset 150 the first three rows are the error, a sent and a received record, one for
        // each colour.
        const QColor red(QStringLiteral("red")), green(QStringLiteral("darkgreen")), blue(QStringLiteral("dodgerblue"));
        QCOMPARE(model.data(model.index(0, 1), Qt::ForegroundRole).value<QColor>(), red);
        QCOMPARE(model.data(model.index(1, 1), Qt::ForegroundRole).value<QColor>(), green);
        QCOMPARE(model.data(model.index(2, 1), Qt::ForegroundRole).value<QColor>(), blue);
        s.ShowErrFrame = false;
        s.ErrorMsgColorIndex = 500; // outside the colour names: no colour
        // Record 152 is received, so this index without a colour leaves its foreground unset.
        // Record 150 never reaches the error index 500, because hidden errors make it count as
        // sent.
        s.GetMsgColorIndex = -1;
        SifUserModel quiet(path, device(), s);
        quiet.setRowCount(3);
        quiet.setRowOffset(150);
        QCOMPARE(quiet.data(quiet.index(0, 1), Qt::ForegroundRole).value<QColor>(), green);
        QVERIFY(!quiet.data(quiet.index(2, 1), Qt::ForegroundRole).isValid());

        // Emptied and refilled: the time base follows the new record 0.
        QVERIFY(writeRecords(path, {rec({1}, 0, 5000), rec({2}, 0, 5100), rec({3}, 0, 5250)}));
        s.TimeFormat = 0;
        SifUserModel fresh(path, device(), s);
        QVERIFY(writeRecords(path, {rec({1}, 0, 9000), rec({2}, 0, 9100), rec({3}, 0, 9250)}));
        // The model was created while record 0 had the stamp 5000. The base must be taken anew
        // after the refill: 9250 - 9000 gives 0.250000, whereas the earlier base would give
        // 4.250000.
        fresh.resetTimeBase();
        QCOMPARE(fresh.getRowData(2).value(4), QStringLiteral("0.250000"));

        // A partial record at the end is never read.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // 57 bytes are two whole records of 28 and one byte over.
        f.write(QByteArray(57, '\0'));
        f.close();
        SifFileData store(path, device(), s);
        QCOMPARE(store.getMsgNum(), 2);

        // The window of a 400-pixel tree: (400 - 36) / 18 rows.
        QCOMPARE(visibleRowCount(400 - 36, 18), 20);
        // With fewer records than visible rows, the window shrinks to the 10 records and starts at
        // 0.
        const RowWindow few = computeRowWindow(10, 20, 0);
        QCOMPARE(few.rowCount, 10);
        QCOMPARE(few.offset, 0);
        // The wanted offset 95 would leave only five rows, so it is pulled back to 100 - 20 = 80
        // and the last page stays full.
        const RowWindow many = computeRowWindow(100, 20, 95);
        QCOMPARE(many.rowCount, 20);
        QCOMPARE(many.offset, 80);
    }

    // Checks the defaults, the stored key and the dialog's way of editing the mask. The group is
    // removed first, because values left by an earlier run would hide the defaults.
    void displaySettings()
    {
        auto settings = openSettings();
        settings->remove(QStringLiteral("SifSetting"));
        SIF_DISPLAY_SETTING d = readSifDisplaySetting(*settings);
        QCOMPARE(d.ShowMask, 0xFFFFFFFFu);
        QCOMPARE(d.GetMsgColorIndex, 44);
        QCOMPARE(d.SendMsgColorIndex, 25);
        QCOMPARE(d.ErrorMsgColorIndex, 119);
        QCOMPARE(d.GetMsgBackColorIndex, 140);
        QCOMPARE(QColor::colorNames().at(140), QStringLiteral("transparent"));
        QCOMPARE(d.TimeFormat, 3);
        QVERIFY(d.ShowErrFrame);
        QCOMPARE(d.DataShowFormat, 0);

        // Only bit 0 is set. It has no check box in the dialog, so all mask boxes must come up
        // unchecked.
        d.ShowMask = 1;
        QVERIFY(writeSifDisplaySetting(*settings, d));
        QCOMPARE(settings->value(QStringLiteral("SifSetting/DisplaySetting/ShowMask")).toUInt(), 1u);
        DialogSifDisplaySetting dialog(readSifDisplaySetting(*settings));
        dialog.resize(495, 174);
        dialog.initUI();
        const QList<QCheckBox *> boxes = dialog.findChildren<QCheckBox *>();
        for (QCheckBox *b : boxes) {
            // This box stands for ShowErrFrame, which is still true, and not for a bit of the
            // mask.
            if (b->objectName() != QLatin1String("checkBoxShowErrFrame"))
                QVERIFY2(!b->isChecked(), qPrintable(b->objectName()));
        }
        QCOMPARE(dialog.findChild<QComboBox *>(QStringLiteral("comboBoxGetMsgColor"))->count(), 148);
        QCOMPARE(dialog.findChild<QComboBox *>(QStringLiteral("comboBoxDataShowFormat"))->count(), 3);
        dialog.findChild<QCheckBox *>(QStringLiteral("checkBoxEvent"))->setChecked(true);
        // Calls the accept slot directly, so the dialog need not be shown; the result is then read
        // from DisplaySetting.
        dialog.on_buttonBox_accepted();
        // Bit 0 (no box) stays, bit 6 is the event box.
        QCOMPARE(dialog.DisplaySetting.ShowMask, 0x41u);
        settings->remove(QStringLiteral("SifSetting"));
    }

    // Only started SIF channels get an entry, so of the eight channels two appear. The text and
    // the identity are checked apart, since the identity and not the text tells which channel an
    // entry stands for.
    void entries()
    {
        DEV_STATE d = device();
        d.LINChStarted[4] = d.LINChStarted[5] = 1;
        d.SIFConfig[4].MasterMode = 1;
        QCOMPARE(SifViewEntry::channelEntry(d, 4), QStringLiteral("KQV0505-[55020301][SIF5]-Master"));
        const ChannelEntries view = SifViewEntry::viewEntries({d});
        QCOMPARE(ViewEntry::textsOf(view),
                 (QStringList{"KQV0505-[55020301][SIF5]-Master", "KQV0505-[55020301][SIF6]-Slave",
                              "KQV0505-[55020301][SIF-ALL]"}));
        // Each entry is made with its channel; in a view its mode is an
        // entry of its own, on a send page the entry is the channel.
        QCOMPARE(view.at(0).identity, viewChannel(0x55020301u, "SIF", 4, "-Master"));
        QCOMPARE(view.at(1).identity, viewChannel(0x55020301u, "SIF", 5, "-Slave"));
        QCOMPARE(view.at(2).identity, viewChannel(0x55020301u, "SIF", ChannelIdentity::kAllChannels));
        // Channel 5 is a slave and drops out. The identity carries no mode suffix here, unlike
        // that of the view entry with the same text.
        const ChannelEntries masters = SifViewEntry::masterEntries({d});
        QCOMPARE(ViewEntry::textsOf(masters), QStringList{"KQV0505-[55020301][SIF5]-Master"});
        QCOMPARE(masters.at(0).identity, viewChannel(0x55020301u, "SIF", 4));
        // With one SIF channel left, the entry for all channels disappears too.
        d.LINChBusType[5] = BUS_LIN; // a LIN channel is no SIF entry
        QCOMPARE(ViewEntry::textsOf(SifViewEntry::viewEntries({d})), QStringList{"KQV0505-[55020301][SIF5]-Master"});
    }

    // Covers the list file from one row's text over the file and its older forms to the record
    // that is sent.
    void listFile()
    {
        // A row with two fields is rejected as an empty list, while four fields are enough and are
        // padded to six. The send count is limited to 0 to 255, and text that is no number becomes
        // 0.
        QCOMPARE(SifListFile::normalizedRow({"1", "01 02"}), QStringList());
        QCOMPARE(SifListFile::normalizedRow({"1", "01 02", "100", "5"}), (QStringList{"1", "01 02", "100", "5", "", ""}));
        QCOMPARE(SifListFile::normalizedRow({"1", "", "", "300"}).at(3), QStringLiteral("255"));
        QCOMPARE(SifListFile::normalizedRow({"1", "", "", "-5"}).at(3), QStringLiteral("0"));
        QCOMPARE(SifListFile::normalizedRow({"1", "", "", "x"}).at(3), QStringLiteral("0"));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.siflist"));
        // The comma in the second remark would split the field unless writing and reading agree on
        // quoting it.
        const QList<QStringList> rows{{"1", "01 02 03", "100", "5", "", "A"},
                                      {"0", "FF", "0", "1", "", "remark, with a comma"}};
        QVERIFY(SifListFile::write(path, rows, true));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        f.close();
        QVERIFY(bytes.startsWith("\xEF\xBB\xBFQUELLAN SIF List File V1.0\r\n"));
        // One title per field, each naming what its column holds (the fifth
        // field, the row's button, holds nothing).
        QCOMPARE(QString::fromUtf8(bytes.split('\n').value(1)),
                 QStringLiteral("选择,数据(Hex),帧周期(ms),发送次数,未用,备注\r"));
        QVERIFY(bytes.contains("\r\n1,01 02 03,100,5,,A\r\n"));
        const SifListFile::List back = SifListFile::read(path);
        QCOMPARE(int(back.status), int(ListFile::Status::Ok));
        QCOMPARE(back.rows, rows);

        // Without the byte-order mark it reads the same; a magic line with a
        // trailing blank is refused.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Drops the three bytes of the UTF-8 byte-order mark.
        f.write(bytes.mid(3));
        f.close();
        QCOMPARE(SifListFile::read(path).rows, rows);
        // Files written with the older four titles, in either language, read alike.
        for (const QByteArray &titles : {QByteArray("选择,数据,发送次数,备注"), QByteArray("Use,Data,Send count,Remark")}) {
            QByteArray older = bytes;
            older.replace(bytes.split('\n').value(1), titles + "\r");
            QCOMPARE(SifListFile::fromContent(ListFile::parse(older, SifListFile::magic())).rows, rows);
        }
        // In English the titles are the page's English column titles.
        QVERIFY(EnglishUi::install());
        QVERIFY(SifListFile::write(path, rows, false));
        // Must follow the write at once: the interface language applies to the whole process, and
        // later checks expect the Chinese texts.
        EnglishUi::uninstall();
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray english = f.readAll();
        f.close();
        QCOMPARE(english.split('\n').value(1), QByteArray("Select,Data(Hex),Period(ms),Send count,Unused,Remark\r"));
        QCOMPARE(SifListFile::read(path).rows, rows);
        QByteArray bad = bytes;
        bad.replace("V1.0\r\n", "V1.0 \r\n");
        QCOMPARE(int(SifListFile::fromContent(ListFile::parse(bad, SifListFile::magic())).status),
                 int(ListFile::Status::WrongMagic));

        SIF_MSG m;
        QString badPart;
        // The first part that is no byte is reported; the single digit 2 before it is accepted.
        QVERIFY(!SifListFile::rowRecord({"1", "01 2 zz", "100", "1"}, &m, &badPart));
        QCOMPARE(badPart, QStringLiteral("zz"));
        QVERIFY(!SifListFile::rowRecord({"1", "01 2 1FF", "abc", "3"}, &m, &badPart));
        QCOMPARE(badPart, QStringLiteral("1FF"));
        // In a list row's record the stamp fields have another use: TimeStamp holds the period and
        // TimeStampHigh the send count. The period "abc" becomes 0 without failing the row, and
        // the one-byte field explains the limit of 255 for the count.
        QVERIFY(SifListFile::rowRecord({"1", "01 2 FF", "abc", "3"}, &m));
        QCOMPARE(int(m.DataLen), 3);
        QCOMPARE(int(m.Data[2]), 0xFF);
        QCOMPARE(m.TimeStamp, 0u);
        QCOMPARE(int(m.TimeStampHigh), 3);
    }

    // One frame is the sync time plus 8 bits per data byte: 1000 us + 40 * 200 us = 9 ms.
    void playTime()
    {
        SIF_CONFIG c{};
        c.SyncLowTimeUs = 1000;
        c.SyncHighTimeUs = 0;
        c.Data0HighTimeUs = 100;
        c.Data0LowTimeUs = 100;
        SIF_MSG a, b;
        QVERIFY(SifListFile::rowRecord({"1", "01 02 03 04 05", "100", "2"}, &a));
        QVERIFY(SifListFile::rowRecord({"1", "01 02 03 04 05", "0", "3"}, &b));
        QCOMPARE(SifListFile::frameTimeMs(a, c), 9u);
        // Each sending takes the longer of period and frame time. Row a needs 2 * 100 ms; row b
        // has period 0 and needs 3 * 9 ms, together 227 ms. The last argument multiplies the whole
        // list.
        QCOMPARE(SifListFile::playTimeMs({a, b}, c, 1), 227u);
        QCOMPARE(SifListFile::playTimeMs({a, b}, c, 2), 454u);
        QCOMPARE(SifListFile::playTimeMs({a, b}, c, 0), 0u);
    }

    // Parsing either delivers bytes or names the first bad part and leaves the list empty. Runs of
    // blanks and tabs separate parts, and one or two digits in either case make a byte.
    void hexText()
    {
        QVector<quint8> bytes;
        QString bad;
        bool more = false;
        QVERIFY(!SifRecord::parseHexBytes(QStringLiteral("01 2 zz"), 20, &bytes, &bad));
        QCOMPARE(bad, QStringLiteral("zz"));
        QVERIFY(bytes.isEmpty());
        QVERIFY(SifRecord::parseHexBytes(QStringLiteral(" 01   2\tff "), 20, &bytes));
        QCOMPARE(bytes, (QVector<quint8>{0x01, 0x02, 0xFF}));
        // A part of three digits is no byte.
        QVERIFY(!SifRecord::parseHexBytes(QStringLiteral("01 1ff"), 20, &bytes, &bad));
        QCOMPARE(bad, QStringLiteral("1ff"));
        // Parts beyond the limit are no error: the first 20 of 25 are kept and more reports that
        // others followed.
        QVERIFY(SifRecord::parseHexBytes(QStringLiteral("00 ").repeated(25), 20, &bytes, nullptr, &more));
        QCOMPARE(bytes.size(), 20);
        QVERIFY(more);
        QCOMPARE(SifRecord::hexText(bytes.constData(), 3), QStringLiteral("00 00 00"));
        QCOMPARE(SifRecord::hexText(nullptr, 0), QString());
    }

    void signalCodec()
    {
        quint8 data[64] = {0x34, 0x12};
        // Read as little-endian the bytes are 0x1234; skipping 4 bits leaves 0x123 = 291, and 291
        // * 0.5 + 10 = 155.5.
        QList<DBC_SIGNAL> list{sig("intel", 1, 4, 12, false, 0.5, 10)};
        SifSignals::decode(list, data, 2);
        QCOMPARE(list.at(0).RawValue, quint64(0x123));
        QCOMPARE(SifSignals::rawText(list.at(0).RawValue), QStringLiteral("123"));
        QCOMPARE(SifSignals::physicalText(list.at(0), list.at(0).RawValue), QStringLiteral("155.5"));

        const quint8 moto[2] = {0x12, 0x34};
        // A Motorola signal starts at its lowest bit and continues into the byte before. moto16
        // starts at bit 0 of byte 1, takes 0x34 as its low half and then 0x12 from byte 0.
        list = {sig("moto16", 0, 8, 16), sig("len0", 1, 0, 0), sig("nibbles", 0, 12, 8), sig("edge", 0, 4, 8)};
        SifSignals::decode(list, moto, 2);
        QCOMPARE(list.at(0).RawValue, quint64(0x1234));
        QCOMPARE(list.at(1).RawValue, quint64(0));
        QCOMPARE(list.at(2).RawValue, quint64(0x23)); // bits 4-7 of byte 1 low, bits 0-3 of byte 0 high
        QCOMPARE(list.at(3).RawValue, quint64(0x1)); // only bits 4-7 of byte 0: byte 0 has no predecessor

        // Placing the bits back where they came from.
        quint8 out[64] = {};
        insertRawSignal(list.at(2), 0x23, out);
        QCOMPARE(int(out[0]), 0x02);
        QCOMPARE(int(out[1]), 0x30);

        // The sign depends on the signal, not on the raw value: 0xFF is -1 here and 255 for u8
        // below. On the way back -1 must be cut to the signal's 8 bits.
        DBC_SIGNAL s8 = sig("s8", 1, 0, 8, true);
        QCOMPARE(SifSignals::physicalText(s8, 0xFF), QStringLiteral("-1"));
        QCOMPARE(physicalToRaw(s8, -1), quint64(0xFF));
        DBC_SIGNAL u8 = sig("u8", 1, 0, 8);
        QCOMPARE(SifSignals::physicalText(u8, 0xFF), QStringLiteral("255"));
        // 0x3F800000 is the bit pattern of the float 1.0; taken as an integer it would print as
        // 1065353216.
        DBC_SIGNAL f32 = sig("f32", 1, 0, 32, false, 1, 0, 1);
        QCOMPARE(SifSignals::physicalText(f32, 0x3F800000), QStringLiteral("1"));

        // Every message's signals, by start bit; equal start bits keep the
        // file's order.
        const DBCDecoder db = DBCDecoder::fromData(
            "BO_ 1 A: 8 X\n SG_ b : 8|8@1+ (1,0) [0|0] \"\" X\n SG_ a1 : 0|8@1+ (1,0) [0|0] \"\" X\n"
            "BO_ 2 B: 8 X\n SG_ a2 : 0|4@1+ (1,0) [0|0] \"\" X\n");
        QStringList names;
        for (const DBC_SIGNAL &s : SifSignals::ordered(db))
            names << s.Name;
        // b comes first in the text but starts at bit 8. a1 and a2 both start at bit 0 and keep
        // their order, although they belong to different messages.
        QCOMPARE(names, (QStringList{"a1", "a2", "b"}));
    }
};

// The class with Q_OBJECT is defined in this .cpp file, so the moc output has to be included here
// as well for the program to link.
FERRO_TEST_MAIN(TestSifRecord)
#include "tst_sif_record.moc"
