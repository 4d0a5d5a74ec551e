// The SENT vocabulary and how a SENT view turns records into texts: the
// description tables and their look-ups, the fast-channel decoder of the 32
// data formats (against the simulated sensor's encoder), the row formatter's
// columns and time formats, the slow-channel table, the display settings
// (their dialog and the values a hand-edited file may hold) and the filter
// dialog's status list.
#include "testenv.h"

#include "appsettings.h"
#include "dialogsentdisplaysetting.h"
#include "dialogsentmsgsoftfilter.h"
#include "devstate.h"
#include "podlink_sim.h"
#include "scriptedprompter.h"
#include "sentdecode.h"
#include "sentdisplaysetting.h"
#include "sentformatter.h"
#include "sentslowtable.h"
#include "senttables.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QSettings>
#include <QtTest>

#include <cstring>

namespace {

// Builds a fast-channel record: the channel sits above the type in MsgType, and Nibbles holds the
// count in its high half and the status in its low half. For example, fast({10, 5, 0}, 5, 2) gives
// MsgType 0x21 and Nibbles 0x35. At most eight nibbles are copied.
SENT_MSG fast(const QList<int> &nibbles, quint8 status = 0, int channel = 0, quint64 timeUs = 0)
{
    SENT_MSG m;
    // Clears the CRC and trigger times too, so a test that does not set them gets a frame without
    // a CRC error.
    std::memset(&m, 0, sizeof m);
    m.MsgType = quint8(0x01 | (channel << 4));
    m.Nibbles = quint8((nibbles.size() << 4) | status);
    for (int i = 0; i < nibbles.size() && i < 8; ++i)
        m.Data[i] = quint8(nibbles.at(i));
    SentRecord::setTimeUs(m, timeUs);
    return m;
}

// Builds a serial record from raw payload bytes. How b7, b8 and b9 split into identifier and value
// depends on the type, as the serial checks in formatterColumns() show. Types outside 2 to 4 are
// accepted on purpose, to build error frames and unused types.
SENT_MSG serial(quint8 type, quint8 b7, quint8 b8, quint8 b9 = 0, int channel = 0)
{
    SENT_MSG m;
    std::memset(&m, 0, sizeof m);
    m.MsgType = quint8(type | (channel << 4));
    m.Data[0] = b7;
    m.Data[1] = b8;
    m.Data[2] = b9;
    return m;
}

// Gives all eight channels the same data format and start time, so a test may put its record on
// any channel without changing the expected text.
DEV_STATE device(int format = 1, qint64 startMs = 0)
{
    DEV_STATE d;
    d.DevHandle = 0x55020301;
    d.ModelName = QStringLiteral("KQV0505");
    d.SENTChannelNum = 8;
    d.LINChannelNum = 8;
    for (int ch = 0; ch < 8; ++ch) {
        d.SentConfig[ch].DataFormat = quint8(format);
        // The SENT formatter takes its system time from this LIN field; timeFormats() relies on it
        // for the "hh:mm:ss.zzz" text.
        d.LINStartTime[ch] = startMs;
    }
    return d;
}

// Cell of a column (by its bit) in a full-mask row.
QString cell(const SentFormatter &f, const SENT_MSG &m, int column, RecordTimeBases bases = {})
{
    // A mask with one bit set yields a list with that one column's text, so value(0) is the wanted
    // cell. value() also returns an empty string for an empty list instead of asserting.
    return f.convertMsgToStrList(m, 1u << column, bases).value(0);
}

} // namespace

class TestSentFormat : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the other slots, so it precedes the openSettings() call in
    // displaySettingsFromAFile().
    void initTestCase() { initConfigDir(); }

    // ---------------------------------------------------------- tables

    void tablesHaveTheirRows()
    {
        const SENT_DATA_FORMAT_INFO *f = SentTables::dataFormats();
        // Each row's Format must equal its index, because tests and look-ups use the format number
        // as the position in the table.
        for (int i = 0; i < kSentDataFormatCount; ++i)
            QCOMPARE(int(f[i].Format), i);
        QCOMPARE(QString::fromLatin1(f[0].Name), QStringLiteral("H0-Unknown"));
        QCOMPARE(QString::fromLatin1(f[1].Name), QStringLiteral("H1-Two 12-bit fast channels"));
        QCOMPARE(QString::fromLatin1(f[31].Name), QStringLiteral("F4_9-FC&DCC&3-byte free to use"));
        QCOMPARE(int(f[3].NibbleNum), 4);
        QCOMPARE(int(f[20].NibbleNum), 8);
        QCOMPARE(int(f[18].FastChNum), 2);
        QVERIFY(!SentTables::dataFormat(32));

        QCOMPARE(SentTables::serialMsgIds().count, 49);
        QCOMPARE(SentTables::shortSerialIds().count, 8);
        QCOMPARE(SentTables::enhancedWordIds().count, 6);
        QCOMPARE(SentTables::errorCodes().count, 43);
        QCOMPARE(SentTables::revisions().count, 5);
        // Every range table ascends without gaps or overlaps from 0.
        for (const SentCodeTable &t : {SentTables::serialMsgIds(), SentTables::shortSerialIds(),
                                       SentTables::enhancedWordIds(), SentTables::errorCodes(), SentTables::revisions()}) {
            // Holds the first code not yet covered. If a row ends at 3, the next must start at 4:
            // a larger Min would be a gap, a smaller one an overlap.
            quint32 next = 0;
            for (int i = 0; i < t.count; ++i) {
                QCOMPARE(t.rows[i].Min, next);
                QVERIFY(t.rows[i].Max >= t.rows[i].Min);
                next = t.rows[i].Max + 1;
            }
        }
        const SENT_SENSOR_TYPE_INFO *s = SentTables::sensorTypes();
        for (int i = 0; i < SentTables::kSensorTypeCount; ++i) {
            // As with the formats, the sensor code is the row index, so a row inserted in the
            // middle would shift the meaning of all codes after it.
            QCOMPARE(int(s[i].Code), i);
            QVERIFY(s[i].Name && *s[i].Name);
        }
        QCOMPARE(QString::fromLatin1(s[0x02].Name), QStringLiteral("Pressure"));
        QCOMPARE(int(s[0x02].DataFormat), 5);
        QCOMPARE(int(s[0x70].DataFormat), 0); // "Relative Position": no format of its own
        QCOMPARE(QString::fromLatin1(s[0x25].Name), QStringLiteral("reserved for MAF Sensors"));
        QVERIFY(!SentTables::sensorType(0xC0));
    }

    void rangeLookups_data()
    {
        // This number is an index into the tables array in rangeLookups(): 0 error codes, 1 serial
        // identifiers, 2 short identifiers, 3 enhanced words, 4 revisions. Change the order in
        // both places or the rows test the wrong table.
        QTest::addColumn<int>("table");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("error 0x100 in the first Reserved") << 0 << 0x100 << "Reserved";
        QTest::newRow("error 0x400 in the second Reserved") << 0 << 0x400 << "Reserved";
        QTest::newRow("error 0x101") << 0 << 0x101 << "Fast Channel Error and Status with Fast Channel Multiplexing";
        QTest::newRow("error 0x418") << 0 << 0x418 << "Supplementary Data Channel #4,2 signal initialization error";
        QTest::newRow("error 0xFFF") << 0 << 0xFFF << "To be defined by OEM / supplier";
        // One past the end of the last error range, 0xFFF. An empty expected text means that the
        // look-up must fail.
        QTest::newRow("no error code 0x1000") << 0 << 0x1000 << QString();
        QTest::newRow("serial 0x03") << 1 << 0x03 << "Channel 1 / 2 Sensor type";
        QTest::newRow("serial 0x1F") << 1 << 0x1F << "Reserved";
        QTest::newRow("serial 0x93") << 1 << 0x93 << "ASCII character OEM codes";
        QTest::newRow("short 0x9") << 2 << 0x9 << "Reserved";
        QTest::newRow("word 0xA") << 3 << 0xA << "Undefined";
        QTest::newRow("revision 5 has none") << 4 << 5 << QString();
    }
    void rangeLookups()
    {
        QFETCH(int, table);
        QFETCH(int, code);
        QFETCH(QString, text);
        const SentCodeTable tables[] = {SentTables::errorCodes(), SentTables::serialMsgIds(),
                                        SentTables::shortSerialIds(), SentTables::enhancedWordIds(),
                                        SentTables::revisions()};
        QString found;
        // The return value and the text are checked separately: a miss must return false and also
        // leave the string empty.
        QCOMPARE(SentTables::rangeText(tables[table], quint32(code), &found), !text.isEmpty());
        QCOMPARE(found, text);
    }

    // ---------------------------------------------------------- decoder

    void fastChannelsOfEveryFormat_data()
    {
        QTest::addColumn<int>("format");
        for (int f = 0; f < kSentDataFormatCount; ++f)
            QTest::newRow(SentTables::dataFormat(f)->Name) << f;
    }
    void fastChannelsOfEveryFormat()
    {
        // The simulated sensor encodes the largest values of each channel's
        // width, and a middle pattern; the view's decoder reads them back.
        QFETCH(int, format);
        // The widths come from the decoder's own table, so a new format is covered without new
        // expected values. A width of 0 means that the format lacks the channel.
        const int w1 = SentDecode::channelWidth(format, 1);
        const int w2 = SentDecode::channelWidth(format, 2);
        for (quint32 pattern : {0xFFFFFFFFu, 0xA5A5A5A5u, 0x12345678u}) {
            // Cuts the pattern to the channel's width, so the encoder gets a value that fits. With
            // 12 bits, 0xA5A5A5A5 becomes 0x5A5. The shift needs a width below 32.
            const quint32 c1 = w1 ? (pattern & ((1u << w1) - 1)) : 0;
            // The shift by 3 gives channel 2 another value than channel 1, so swapped channels
            // would show. For 0x12345678 and two 12-bit channels, channel 1 gets 0x678 and channel
            // 2 gets 0xACF. The all-ones pattern stays all ones.
            const quint32 c2 = w2 ? ((pattern >> 3) & ((1u << w2) - 1)) : 0;
            quint8 nib[8];
            podsim::sentEncodeNibbles(format, c1, c2, 3, nib);
            // All eight nibbles are passed whatever the format uses, so the frame's nibble count
            // is 8 in every case and does not limit the decoder.
            SENT_MSG m = fast({nib[0], nib[1], nib[2], nib[3], nib[4], nib[5], nib[6], nib[7]});
            const SentFastValues v = SentDecode::fastValues(m, format);
            QCOMPARE(v.hasCh1, w1 != 0);
            // H5 is the exception: the decoder must report no second channel there, whatever width
            // the table gives.
            QCOMPARE(v.hasCh2, w2 != 0 && format != SENT_FORMAT_H5);
            if (v.hasCh1)
                QCOMPARE(v.ch1, c1);
            if (v.hasCh2)
                QCOMPARE(v.ch2, c2);
            // Formats from 8 up carry a multiplexer nibble, which must come back as the 3 given to
            // the encoder. Lower formats must report none.
            QCOMPARE(v.hasMux, format >= 8);
            if (format >= 8)
                QCOMPARE(int(v.mux), 3);
        }
        // H3 carries three bits per nibble.
        if (format == SENT_FORMAT_H3)
            QCOMPARE(SentDecode::fastValues(fast({7, 7, 7, 7}), format).ch1, 0xFFFu);
    }

    void h1ExampleAndWidths()
    {
        // Nibbles 1..6 in H1: fast channel 1 0x123 = 291, fast channel 2 from
        // 6, 5, 4 = 0x654 = 1620.
        const SENT_MSG m = fast({1, 2, 3, 4, 5, 6});
        const SentFastValues v = SentDecode::fastValues(m, SENT_FORMAT_H1);
        QCOMPARE(v.ch1, 291u);
        QCOMPARE(v.ch2, 1620u);
        SENT_DISPLAY_SETTING hex;
        SentFormatter f(device(1), hex);
        // Fast channel 1 is padded to four hex digits here although H1 gives it 12 bits, while
        // channel 2 gets three. The difference is expected, not a slip in the test.
        QCOMPARE(cell(f, m, SentFormatter::ColFast1), QStringLiteral("0123"));
        QCOMPARE(cell(f, m, SentFormatter::ColFast2), QStringLiteral("654"));
        SENT_DISPLAY_SETTING dec;
        dec.DataShowFormat = 1;
        SentFormatter fd(device(1), dec);
        QCOMPARE(cell(fd, m, SentFormatter::ColFast1), QStringLiteral("291"));
        QCOMPARE(cell(fd, m, SentFormatter::ColFast2), QStringLiteral("1620"));
        SENT_DISPLAY_SETTING bin;
        bin.DataShowFormat = 2;
        SentFormatter fb(device(1), bin);
        // Binary cells follow the channel's real width instead: 0x123 takes 12 digits, without the
        // extra zero that the hex cell has.
        QCOMPARE(cell(fb, m, SentFormatter::ColFast1), QStringLiteral("000100100011"));
        // Widths of binary cells by format; H4 and H7 fast channel 2 in two hex digits.
        SentFormatter h7(device(7), bin);
        QCOMPARE(cell(h7, fast({0, 0, 0, 1, 2, 0}), SentFormatter::ColFast1).size(), 16);
        // Channel 2 of H7 has its low nibble first: index 4 holds 2 and index 5 holds 0, giving
        // 0x02. The other order would show 0x20, "00100000".
        QCOMPARE(cell(h7, fast({0, 0, 0, 1, 2, 0}), SentFormatter::ColFast2), QStringLiteral("00000010"));
        SentFormatter h4(device(4), hex);
        // H4 takes channel 2 with the high nibble first, so 0xA then 0xB reads AB, the reverse of
        // the order in H7.
        QCOMPARE(cell(h4, fast({0, 0, 0, 0xA, 0xB, 0}), SentFormatter::ColFast2), QStringLiteral("AB"));
        SentFormatter f31(device(18), hex);
        // Here the low nibble comes first again: 1 at index 4 is the last digit and 2 at index 5
        // the one before it, which gives 021.
        QCOMPARE(cell(f31, fast({0, 0, 0, 0, 1, 2, 0, 0}), SentFormatter::ColFast2), QStringLiteral("021"));
        SentFormatter f34(device(21), bin);
        QCOMPARE(cell(f34, fast({0, 0, 0, 0, 0, 0, 0, 1}), SentFormatter::ColFast2).size(), 14);
        // H0 and F4 show no fast channels; F formats show the FC nibble.
        SentFormatter h0(device(0), hex);
        QCOMPARE(cell(h0, m, SentFormatter::ColFast1), QString());
        QCOMPARE(cell(h0, m, SentFormatter::ColFc), QString());
        SentFormatter f4(device(25), hex);
        QCOMPARE(cell(f4, m, SentFormatter::ColFast1), QString());
        QCOMPARE(cell(f4, fast({9, 1, 1, 1, 1, 1, 1, 1}), SentFormatter::ColFc), QStringLiteral("9"));
    }

    // ---------------------------------------------------------- formatter

    void formatterColumns()
    {
        SENT_DISPLAY_SETTING s;
        SentFormatter f(device(1), s);
        // The default mask shows the 14 columns after the row number. The row number itself does
        // not depend on the mask: with ShowMask 0 it is the one title left.
        QCOMPARE(f.headerList(),
                 (QStringList{"序号", "状态", "数据类型", "ID", "数据(Hex)", "校验(Hex)", "触发总时间", "触发低时间",
                              "快速通道1", "快速通道2", "FC", "时间标识", "方向", "通道", "事件"}));
        SENT_DISPLAY_SETTING none;
        none.ShowMask = 0;
        QCOMPARE(SentFormatter(device(1), none).headerList(), QStringList{"序号"});
        SENT_DISPLAY_SETTING str;
        // In the string format the title changes, but SENT nibbles have no text form, so the data
        // and fast-channel cells stay empty.
        str.DataShowFormat = 3;
        SentFormatter fs(device(1), str);
        QVERIFY(fs.headerList().contains(QStringLiteral("数据(Str)")));
        QCOMPARE(cell(fs, fast({1, 2, 3}), SentFormatter::ColData), QString());
        QCOMPARE(cell(fs, fast({1, 2, 3, 4, 5, 6}), SentFormatter::ColFast1), QString());

        // Fast frames: status in binary, data nibbles, CRC, channel, direction.
        SENT_MSG m = fast({10, 5, 0}, 5, 2);
        m.CRC = 0x0A;
        QCOMPARE(cell(f, m, SentFormatter::ColStatus), QStringLiteral("0101"));
        QCOMPARE(cell(f, m, SentFormatter::ColType), QStringLiteral("快速通道帧"));
        QCOMPARE(cell(f, m, SentFormatter::ColId), QString());
        QCOMPARE(cell(f, m, SentFormatter::ColData), QStringLiteral("A 5 0"));
        QCOMPARE(cell(f, m, SentFormatter::ColCrc), QStringLiteral("0A"));
        QCOMPARE(cell(f, m, SentFormatter::ColChannel), QStringLiteral("SENT3"));
        QCOMPARE(cell(f, m, SentFormatter::ColDirection), QStringLiteral("接收"));
        QCOMPARE(cell(f, m, SentFormatter::ColTrigTotal), QString());
        // Sets the sent bit and the 0x08 flag together, making MsgType 0xA9. The channel bits in
        // between stay as they were, and the trigger cells, empty until now, show their numbers.
        m.MsgType |= 0x80 | 0x08;
        m.TrigTotalTime = 90;
        m.TrigLowTime = 12;
        QCOMPARE(cell(f, m, SentFormatter::ColDirection), QStringLiteral("发送"));
        QCOMPARE(cell(f, m, SentFormatter::ColTrigTotal), QStringLiteral("90"));
        QCOMPARE(cell(f, m, SentFormatter::ColTrigLow), QStringLiteral("12"));
        SENT_DISPLAY_SETTING dec;
        dec.DataShowFormat = 1;
        // The decimal and binary texts end with a blank, the hex text does not. These comparisons
        // are exact, so trimming the cells would fail here.
        QCOMPARE(cell(SentFormatter(device(1), dec), m, SentFormatter::ColData), QStringLiteral("10 5 0 "));
        SENT_DISPLAY_SETTING bin;
        bin.DataShowFormat = 2;
        QCOMPARE(cell(SentFormatter(device(1), bin), m, SentFormatter::ColData), QStringLiteral("1010 0101 0000 "));
        // A nibble count of 12 shows eight nibbles; none shows nothing.
        SENT_MSG twelve = fast({1, 2, 3, 4, 5, 6, 7, 8});
        twelve.Nibbles = 0xC0;
        QCOMPARE(cell(f, twelve, SentFormatter::ColData), QStringLiteral("1 2 3 4 5 6 7 8"));
        QCOMPARE(cell(f, fast({}), SentFormatter::ColData), QString());

        // A CRC error makes an error frame and, with ShowErrFrame, the event.
        SENT_MSG bad = fast({1, 2, 3});
        // Bit 7 is the error flag and is left out of the CRC cell: 0x85 shows as 05 while the
        // frame type turns into an error frame.
        bad.CRC = 0x85;
        QCOMPARE(cell(f, bad, SentFormatter::ColType), QStringLiteral("错误帧"));
        QCOMPARE(cell(f, bad, SentFormatter::ColEvent), QStringLiteral("校验错误"));
        QCOMPARE(cell(f, bad, SentFormatter::ColCrc), QStringLiteral("05"));
        QCOMPARE(f.rowKind(bad), RecordRowKind::Error);
        SENT_DISPLAY_SETTING quiet;
        // This switch changes the event text and the row kind, not the frame type. With it off, a
        // bad frame is coloured by its direction: received here, sent once bit 7 of MsgType is set
        // below.
        quiet.ShowErrFrame = false;
        SentFormatter fq(device(1), quiet);
        QCOMPARE(cell(fq, bad, SentFormatter::ColType), QStringLiteral("错误帧"));
        QCOMPARE(cell(fq, bad, SentFormatter::ColEvent), QString());
        QCOMPARE(fq.rowKind(bad), RecordRowKind::Received);
        bad.MsgType |= 0x80;
        QCOMPARE(fq.rowKind(bad), RecordRowKind::Sent);

        // Serial frames.
        QCOMPARE(cell(f, serial(2, 0x05, 0x3C), SentFormatter::ColId), QStringLiteral("5"));
        QCOMPARE(cell(f, serial(2, 0x05, 0x3C), SentFormatter::ColData), QStringLiteral("3C"));
        QCOMPARE(cell(f, serial(2, 0x05, 0x3C), SentFormatter::ColType), QStringLiteral("简短串行帧"));
        // Type 3 shows a two-digit identifier and a 12-bit value: the low nibble of the second
        // byte, then the third byte, so 0x0A and 0xBC give ABC.
        QCOMPARE(cell(f, serial(3, 0x01, 0x0A, 0xBC), SentFormatter::ColId), QStringLiteral("01"));
        QCOMPARE(cell(f, serial(3, 0x01, 0x0A, 0xBC), SentFormatter::ColData), QStringLiteral("ABC"));
        // Type 4 has a one-digit identifier again, followed by a 16-bit value with the high byte
        // first.
        QCOMPARE(cell(f, serial(4, 0x02, 0x12, 0x34), SentFormatter::ColId), QStringLiteral("2"));
        QCOMPARE(cell(f, serial(4, 0x02, 0x12, 0x34), SentFormatter::ColData), QStringLiteral("1234"));
        QCOMPARE(cell(f, serial(4, 0x02, 0x12, 0x34), SentFormatter::ColType), QStringLiteral("增强串行帧"));
        SENT_MSG enh = serial(3, 0x06, 0, 4);
        enh.CRC = 0x2B;
        QCOMPARE(cell(f, enh, SentFormatter::ColCrc), QStringLiteral("2B"));
        QCOMPARE(cell(f, serial(2, 0, 0), SentFormatter::ColStatus), QString());
        // Frame types 5..7: no type, ID, data or CRC text.
        for (quint8 t = 5; t <= 7; ++t) {
            // Mask 0x1F selects the five columns from status to CRC. The row must keep all five
            // entries even when they are empty, or later cells would move to the wrong column.
            const QStringList row = f.convertMsgToStrList(serial(t, 1, 2, 3), 0x1F);
            QCOMPARE(row, (QStringList{QString(), QString(), QString(), QString(), QString()}));
        }
    }

    void timeFormats()
    {
        SENT_DISPLAY_SETTING s;
        RecordTimeBases bases;
        // Times are in microseconds. The record at 3.25 s lies 1.25 s after the first record and
        // 0.75 s after the previous one, so each time format gives a different text.
        bases.first = 2000000;
        bases.prev = 2500000;
        const SENT_MSG m = fast({1}, 0, 1, 3250000);
        const SENT_MSG older = fast({1}, 0, 1, 1000000);
        s.TimeFormat = 0;
        QCOMPARE(cell(SentFormatter(device(), s), m, SentFormatter::ColTime, bases), QStringLiteral("1.250000"));
        // Relative to the first record, an older stamp is held at zero, while the difference to
        // the previous record below keeps its sign: 1.0 - 2.5 = -1.5.
        QCOMPARE(cell(SentFormatter(device(), s), older, SentFormatter::ColTime, bases), QStringLiteral("0.000000"));
        s.TimeFormat = 1;
        QCOMPARE(cell(SentFormatter(device(), s), m, SentFormatter::ColTime, bases), QStringLiteral("0.750000"));
        // A record older than the one before it: the signed difference, not
        // a value near 2^64 µs.
        QCOMPARE(cell(SentFormatter(device(), s), older, SentFormatter::ColTime, bases), QStringLiteral("-1.500000"));
        s.TimeFormat = 3;
        QCOMPARE(cell(SentFormatter(device(), s), m, SentFormatter::ColTime, bases), QStringLiteral("3.250000"));
        SENT_MSG big = m;
        // The largest 40-bit stamp, 1099511627775 µs, must survive both the split storage in the
        // record and the conversion to seconds without losing a digit.
        SentRecord::setTimeUs(big, 0xFFFFFFFFFFull);
        QCOMPARE(cell(SentFormatter(device(), s), big, SentFormatter::ColTime), QStringLiteral("1099511.627775"));
        // System time: the channel's start time plus the stamp, "hh:mm:ss.zzz".
        s.TimeFormat = 2;
        // The start is 13:45:02.071 local time. Adding the 3.250 s stamp gives 13:45:05.321, so
        // milliseconds must carry into the seconds.
        const qint64 start = QDateTime(QDate(2024, 1, 5), QTime(13, 45, 2, 71)).toMSecsSinceEpoch();
        QCOMPARE(cell(SentFormatter(device(1, start), s), m, SentFormatter::ColTime), QStringLiteral("13:45:05.321"));
        // An unknown time format passes through checkedSENTDisplaySetting() first, which replaces
        // 9 with the default 3, the raw time.
        s.TimeFormat = 9;
        QCOMPARE(cell(SentFormatter(device(), checkedSENTDisplaySetting(s)), m, SentFormatter::ColTime),
                 QStringLiteral("3.250000"));
    }

    // ---------------------------------------------------------- slow table

    void slowTableRowsAndTexts()
    {
        QCOMPARE(SentSlowChannelTable::idText(serial(2, 0x03, 0x5A)),
                 QStringLiteral("[3]-Relative Humidity (low byte)"));
        // Short and enhanced-word values have no text table here, so the part after the dash stays
        // empty.
        QCOMPARE(SentSlowChannelTable::dataText(serial(2, 0x03, 0x5A)), QStringLiteral("[5A]-"));
        QCOMPARE(SentSlowChannelTable::idText(serial(3, 0x06, 0, 2)), QStringLiteral("[06]-Protocol standard revision"));
        QCOMPARE(SentSlowChannelTable::dataText(serial(3, 0x06, 0, 2)), QStringLiteral("[002]-J2716 FEB2008"));
        // The identifier picks the table for the value. 0x03 uses the sensor types, which end
        // before 0xC0, so the text falls back to the decimal number. Revision 5 below does the
        // same.
        QCOMPARE(SentSlowChannelTable::dataText(serial(3, 0x03, 0, 0xC0)), QStringLiteral("[0C0]-192"));
        QCOMPARE(SentSlowChannelTable::dataText(serial(3, 0x03, 0, 0x02)), QStringLiteral("[002]-Pressure"));
        QCOMPARE(SentSlowChannelTable::dataText(serial(3, 0x06, 0, 5)), QStringLiteral("[005]-5"));
        // The value 0x405 is joined from 0x04 and 0x05 before the error-code look-up, which
        // identifier 0x01 selects.
        QCOMPARE(SentSlowChannelTable::dataText(serial(3, 0x01, 0x04, 0x05)),
                 QStringLiteral("[405]-Supplementary Data Channel #2,1 signal out of range low"));
        QCOMPARE(SentSlowChannelTable::dataText(serial(3, 0x10, 0x0F, 0xFF)), QStringLiteral("[FFF]-4095"));
        QCOMPARE(SentSlowChannelTable::idText(serial(4, 0x02, 0x12, 0x34)), QStringLiteral("[2]-Humidity (word)"));
        QCOMPARE(SentSlowChannelTable::dataText(serial(4, 0x02, 0x12, 0x34)), QStringLiteral("[1234]-"));

        // The table takes frames in asynchronously, so each addMsgs() is followed by a QTRY check.
        // Reading the rows at once could still see the old state.
        SentSlowChannelTable table;
        // Identifiers 0x05 then 0x03: rows in identifier order, numbered 1 and 2.
        table.addMsgs({serial(3, 0x05, 0, 1)});
        QTRY_COMPARE(table.rowCount(), 1);
        QCOMPARE(table.rowsWithTexts().first().texts, (QStringList{"1", "[05]-Manufacturer code", "[001]-1", "1"}));
        table.addMsgs({serial(3, 0x03, 0, 2), serial(3, 0x05, 0, 7)});
        QTRY_COMPARE(table.rowCount(), 2);
        // The row count already reaches 2 with the new identifier 0x03, so waiting for it alone
        // would not prove that the second 0x05 frame was counted.
        QTRY_COMPARE(table.rowsWithTexts().at(1).count, 2u);
        QVector<LatestPerKeyWorker::Row> rows = table.rowsWithTexts();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).texts, (QStringList{"1", "[03]-Channel 1 / 2 Sensor type", "[002]-Pressure", "1"}));
        // Identifier 0x05 moves from row 1 to row 2 because 0x03 sorts before it. Its row keeps
        // the latest value, 7, and counts both frames.
        QCOMPARE(rows.at(1).texts, (QStringList{"2", "[05]-Manufacturer code", "[007]-7", "2"}));
        // A short and an enhanced message with identifier byte 3 make two
        // rows; CRC errors, fast and error frames make none.
        SENT_MSG crc = serial(3, 0x40, 0, 1);
        crc.CRC = 0x80;
        // Of these five frames, just the short one adds a row. It sorts ahead of both type 3 rows,
        // so the frame type ranks before the identifier.
        table.addMsgs({serial(2, 0x03, 0x11), crc, fast({1, 2, 3}), serial(0, 0, 0), serial(6, 0x41, 0)});
        QTRY_COMPARE(table.rowCount(), 3);
        rows = table.rowsWithTexts();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0).texts.value(1), QStringLiteral("[3]-Relative Humidity (low byte)"));

        // At most 128 kinds: further identifiers are not shown (and counted).
        table.clearAll();
        QList<SENT_MSG> many;
        for (int id = 0; id < 256; ++id)
            many << serial(3, quint8(id), 0, 1);
        // Adds a 257th kind, since type 4 is keyed apart from type 3. With 128 rows kept, 257 -
        // 128 = 129 frames are dropped.
        many << serial(4, 0x01, 0, 1);
        table.addMsgs(many);
        QTRY_COMPARE(table.droppedKeyFrames(), qint64(129));
        QCOMPARE(table.rowCount(), SentSlowChannelTable::kMaxRows);
        QCOMPARE(table.rowsWithTexts().last().texts.first(), QStringLiteral("128"));
    }

    // ---------------------------------------------------------- settings

    void displaySettingsFromAFile()
    {
        // The group is removed before the test, so that the defaults are really read, and again at
        // the end, so that the bad values do not stay behind in the settings.
        auto s = openSettings();
        s->remove(QStringLiteral("SentSetting"));
        // Defaults: every column, the named colours, raw time, hex.
        SENT_DISPLAY_SETTING d = readSENTDisplaySetting(*s);
        QCOMPARE(d.ShowMask, 0xFFFFFFFFu);
        const QStringList names = QColor::colorNames();
        QCOMPARE(names.at(d.GetMsgColorIndex), QStringLiteral("dodgerblue"));
        QCOMPARE(names.at(d.SendMsgColorIndex), QStringLiteral("darkgreen"));
        QCOMPARE(names.at(d.ErrorMsgColorIndex), QStringLiteral("red"));
        QCOMPARE(names.at(d.GetMsgBackColorIndex), QStringLiteral("transparent"));
        QCOMPARE(d.TimeFormat, 3);
        QVERIFY(d.ShowErrFrame);
        // Values a hand-edited file may hold: defaults, each one reported.
        s->setValue(QStringLiteral("SentSetting/DisplaySetting/GetMsgColorIndex"), 500);
        s->setValue(QStringLiteral("SentSetting/DisplaySetting/ErrorMsgBackColorIndex"), -1);
        s->setValue(QStringLiteral("SentSetting/DisplaySetting/TimeFormat"), 7);
        s->setValue(QStringLiteral("SentSetting/DisplaySetting/DataShowFormat"), -3);
        // ShowMask is the fifth value written but no problem: any bit pattern is accepted, so four
        // problems are reported and the mask comes back as 0x1234.
        s->setValue(QStringLiteral("SentSetting/DisplaySetting/ShowMask"), 0x1234u);
        QStringList problems;
        d = readSENTDisplaySetting(*s, &problems);
        QCOMPARE(problems.size(), 4);
        QCOMPARE(d.GetMsgColorIndex, 44);
        QCOMPARE(d.ErrorMsgBackColorIndex, 140);
        QCOMPARE(d.TimeFormat, 3);
        QCOMPARE(d.DataShowFormat, 0);
        QCOMPARE(d.ShowMask, 0x1234u);
        // A negative format never indexes the title list.
        QCOMPARE(SentFormatter::columnTitle(SentFormatter::ColData, -3), QStringLiteral("数据(Dec)"));
        s->remove(QStringLiteral("SentSetting"));
    }

    void displayDialogKeepsUneditedBits()
    {
        SENT_DISPLAY_SETTING d;
        // Bit 20 stands for no column in the dialog, and bit 9 (FC) has no check box: its place in
        // maskBoxes() is null. Both must leave the dialog as they came in, one set and one clear.
        d.ShowMask = (1u << 20) | 0x3FFFu;
        d.ShowMask &= ~(1u << 9);
        DialogSENTDisplaySetting dialog(d);
        dialog.initUI();
        QCOMPARE(dialog.maskBoxes().size(), 14);
        QVERIFY(!dialog.maskBoxes().at(9));
        dialog.findChild<QCheckBox *>(QStringLiteral("checkBoxTimestamp"))->setChecked(false);
        dialog.findChild<QCheckBox *>(QStringLiteral("checkBoxEvent"))->setChecked(false);
        dialog.findChild<QCheckBox *>(QStringLiteral("checkBoxMsgStatus"))->setChecked(false);
        dialog.on_buttonBox_accepted();
        QCOMPARE(dialog.DisplaySetting.ShowMask & (1u << 20), 1u << 20);
        QCOMPARE(dialog.DisplaySetting.ShowMask & (1u << 9), 0u);
        // Beyond bit 9, the three unchecked boxes clear bits 10, 13 and 0, which leaves 0x19FE of
        // the lower 14 bits.
        QCOMPARE(dialog.DisplaySetting.ShowMask & 0x3FFFu, 0x3FFFu & ~((1u << 9) | (1u << 10) | (1u << 13) | 1u));
        // A colour index outside the list selects nothing; OK keeps the value.
        SENT_DISPLAY_SETTING odd;
        odd.SendMsgColorIndex = 200;
        DialogSENTDisplaySetting second(odd);
        second.initUI();
        QCOMPARE(second.findChild<QComboBox *>(QStringLiteral("comboBoxSendMsgColor"))->currentIndex(), -1);
        second.on_buttonBox_accepted();
        QCOMPARE(second.DisplaySetting.SendMsgColorIndex, 200);
        // The dialog leaves 200 alone and does not store the combo box's -1. The range check is a
        // separate step, and that is where the default 25 comes in.
        QVERIFY(checkedSENTDisplaySetting(second.DisplaySetting).SendMsgColorIndex == 25);
    }

    void filterDialogStatusList_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVector<quint8>>("list");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("refused"); // the part a refusal names; empty: none
        QTest::newRow("1 5 A F") << "1 5 A F" << QVector<quint8>{1, 5, 10, 15} << "1 5 A F" << "";
        QTest::newRow("lower case and blanks") << "   a   b  " << QVector<quint8>{10, 11} << "A B" << "";
        // A part that is no byte: refused with its place, nothing kept.
        QTest::newRow("G 1F 100") << "G 1F 100" << QVector<quint8>{} << "" << "G";
        // 1F fits in a byte, so the refusal names 100 as the first part that does not. One bad
        // part refuses the whole text, and 1F is not kept either.
        QTest::newRow("1F 100") << "1F 100" << QVector<quint8>{} << "" << "100";
        QTest::newRow("empty") << "" << QVector<quint8>{} << "" << "";
        QString twenty;
        QVector<quint8> sixteen;
        // The values 16 to 19 wrap to the digits 0 to 3 again, so the expected list holds each of
        // the 16 digits once. The text also ends with a blank, which must not count as a part.
        for (int i = 0; i < 20; ++i) {
            twenty += QString::number(i % 16, 16) + QLatin1Char(' ');
            if (i < 16)
                sixteen << quint8(i % 16);
        }
        QTest::newRow("twenty values") << twenty << sixteen << "0 1 2 3 4 5 6 7 8 9 A B C D E F" << "";
    }
    void filterDialogStatusList()
    {
        QFETCH(QString, text);
        QFETCH(QVector<quint8>, list);
        QFETCH(QString, shown);
        QFETCH(QString, refused);
        // The prompter has to exist before OK is pressed, because the test later reads from it
        // what the dialog asked or reported.
        ScriptedPrompter prompter;
        SENT_FILTER_SETTING s;
        DialogSENTMsgSoftFilter dialog(&s);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("数据过滤"));
        dialog.findChild<QLineEdit *>(QStringLiteral("lineEditData"))->setText(text);
        // Entry 3 stands for no frame type and is stored as 255. In the refused rows this choice
        // must not reach the setting either, which shows that OK takes over all fields or none.
        dialog.findChild<QComboBox *>(QStringLiteral("comboBoxType"))->setCurrentIndex(3);
        dialog.on_buttonBox_accepted();
        QCOMPARE(dialog.FilterSetting.StatusList, list);
        if (!refused.isEmpty()) {
            QCOMPARE(prompter.prompts().size(), 1);
            QVERIFY2(prompter.texts().first().contains(refused), qPrintable(prompter.texts().first()));
            QCOMPARE(dialog.result(), 0);
            QCOMPARE(int(dialog.FilterSetting.FrameType), int(s.FrameType)); // the record as it came
            return;
        }
        QVERIFY(prompter.prompts().isEmpty());
        QCOMPARE(int(dialog.FilterSetting.FrameType), 255);
        QCOMPARE(int(dialog.FilterSetting.FilterType), 1);
        // Opens a second dialog on the accepted setting to check the way back: 255 must select
        // entry 3 again, and the list must appear as upper-case hex digits with single blanks.
        DialogSENTMsgSoftFilter again(&dialog.FilterSetting);
        QCOMPARE(again.findChild<QLineEdit *>(QStringLiteral("lineEditData"))->text(), shown);
        QCOMPARE(again.findChild<QComboBox *>(QStringLiteral("comboBoxType"))->currentIndex(), 3);
        // Cancel keeps the record as given.
        again.findChild<QComboBox *>(QStringLiteral("comboBoxFilterType"))->setCurrentIndex(0);
        again.on_buttonBox_rejected();
        QCOMPARE(int(again.FilterSetting.FilterType), 1);
    }
};

FERRO_TEST_MAIN(TestSentFormat)
#include "tst_sent_format.moc"
