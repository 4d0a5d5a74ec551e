/*
 * Writes small trace files byte by byte and checks the CAN or CAN FD records the library reads
 * from them. Content goes through file() into the shared temporary folder, then either through
 * read(), where the dispatcher picks the reader from first line and name, or straight to one
 * format's getter. The flag passed last decides what a record's time means: true keeps the time
 * stamp, false turns it into the delay until the next record, so the last one is 0. Expected
 * values are packed records: ID bits 31 and 30 for extended and remote, the channel index in Flags
 * from bit 5, and bit 7 for sent.
 */
#include "tst_tracefile.h"

#include "binlog.h"
#include "canblf.h"
#include "rawrecordfile.h"

#include <QFile>
#include <QTextCodec>
#include <QtTest>

#include <cstring>

namespace {

// The UTF-8 byte order mark; listFile() and the old list's header put it before the first line, so
// recognition has to see past it.
const QByteArray kBom("\xEF\xBB\xBF");
// Eleven titles. The count matters, because a row with fewer fields than there are titles is
// skipped.
const QByteArray kAllTitles("序号,帧ID(Hex),长度,数据(Hex),时间标识,方向,帧类型,帧格式,CAN类型,通道号,设备号");

// Puts together a display list: byte order mark and title line, column titles, then the rows, each
// ended by eol. The caller can vary the line end and the first line on which recognition depends.
QByteArray listFile(const QByteArray &titles, const QList<QByteArray> &rows, const char *eol = "\r\n",
                    const QByteArray &title = "PODLCANFD&LIN Display List File")
{
    QByteArray out = kBom + title + eol + titles + eol;
    for (const QByteArray &r : rows)
        out += r + eol;
    return out;
}

// Collects the 40-bit record times in µs, so that one comparison covers the number of records as
// well as their time stamps or delays.
QList<quint64> times(const QList<CANFD_MSG> &list)
{
    QList<quint64> out;
    for (const CANFD_MSG &m : list)
        out << t40(m);
    return out;
}

// Gives n bytes counting up from 00, in upper-case hex with one blank between them and none at the
// end: hexBytes(3) is "00 01 02". Each byte equals its index, so a shifted or lost byte shows in a
// comparison.
QByteArray hexBytes(int n)
{
    QByteArray out;
    for (int i = 0; i < n; ++i)
        out += QByteArray::number(i & 0xFF, 16).rightJustified(2, '0').toUpper() + (i + 1 < n ? " " : "");
    return out;
}

} // namespace

void TestTraceFile::displayList()
{
    // The row for an extended data frame, sent as accelerated CAN FD on CAN2; every flag differs
    // from its default, so a column that is not read shows up.
    const QByteArray row1 = "1,0x123,3,01 02 03,1.000000,发送,扩展帧,数据帧,CANFD加速,CAN2,0x5A000001";
    const QByteArray row2 = "2,0x7FF,0,,1.000250,接收,标准帧,远程帧,CAN,CAN4,0x5A000001";
    // The view's save (no comma after the titles), the auto-save (a comma
    // after each title) and the CSV flavour give the same records.
    const QList<CANFD_MSG> a = read(QStringLiteral("a.txt"), listFile(kAllTitles, {row1, row2}), true);
    const QList<CANFD_MSG> b = read(QStringLiteral("b.txt"), listFile(kAllTitles + ",", {row1, row2}), true);
    const QList<CANFD_MSG> c = read(QStringLiteral("c.csv"), listFile(kAllTitles, {row1, row2}, "\n"), true);
    QCOMPARE(a.size(), 2);
    QCOMPARE(asBytes(a.at(0)), asBytes(b.at(0)));
    QCOMPARE(asBytes(a.at(1)), asBytes(c.at(1)));
    // Bit 31 marks the 29-bit ID, so 0x123 becomes 0x80000123. The remote row below gets bit 30
    // instead: 0x7FF becomes 0x400007FF.
    QCOMPARE(a.at(0).ID, 0x80000123u);
    QCOMPARE(int(a.at(0).DLC), 3);
    QCOMPARE(int(a.at(0).Data[2]), 3);
    // 0x80 is sent, 0x20 is channel index 1 (CAN2) shifted left by 5, and 0x05 is CAN FD (0x04)
    // with the bit-rate switch (0x01).
    QCOMPARE(int(a.at(0).Flags), 0x80 | 0x20 | 0x05);
    QCOMPARE(a.at(1).ID, 0x400007FFu);
    QCOMPARE(int(a.at(1).Flags), 0x60); // CAN4: channel index 3
    // Seconds are the time since the start the file counts from: kept.
    QCOMPARE(times(a), QList<quint64>({1000000, 1000250}));

    // Rows: fewer fields than titles are skipped, more are read; an error
    // row whose description names no cause is refused; a 70-byte data cell
    // is refused with its line and the bytes allowed, never cut to 64.
    TraceReadReport r;
    QList<CANFD_MSG> d = read(QStringLiteral("d.txt"),
                              listFile(kAllTitles, {"1,0x1,1,01", row1 + ",extra", "3,,,错误,1.0,接收,,错误帧,,CAN1,0x1",
                                                    "4,0x2,70," + hexBytes(70) + ",1.0,接收,标准帧,数据帧,CAN,CAN1,0x1"}),
                              true, &r);
    // Only the row with the extra field survives. The four-field row, the error row and the
    // 70-byte row make up the three skipped ones.
    QCOMPARE(d.size(), 1);
    QCOMPARE(r.skipped, qint64(3));
    QVERIFY(!r.invalidReasons.isEmpty());
    // Only the end of the text is compared. The reason belongs to the last row, which was the last
    // one refused.
    QVERIFY2(r.invalidReasons.last().endsWith(QStringLiteral("：共70个字节，最多64个")),
             qPrintable(r.invalidReasons.last()));

    // Error-frame rows read back as the error frames of their cause, in
    // either language's words (a comma of the description written as '.'
    // too), on their channel, at their time.
    d = read(QStringLiteral("errors.csv"),
             listFile(kAllTitles, {"1,,,发送显性电平，但监视的总线值为隐性,1.000100,,,错误帧,,CAN2,0x1",
                                   "2,,,Bit error: sent dominant. bus read recessive,1.000200,,,Error Frame,,CAN1,0x1",
                                   "3,,,CRC error,1.000300,,,Error Frame,,CAN1,0x1",
                                   "4,,,无,1.000400,,,错误帧,,CAN1,0x1",
                                   "5,0x10,1,01,1.000500,接收,标准帧,数据帧,CAN,CAN1,0x1"}),
             true, &r);
    QCOMPARE(d.size(), 5);
    QCOMPARE(r.skipped, qint64(0));
    // What each of the first four rows must give: the error word from Data[6] (low byte) and
    // Data[7] (high byte), the code in the upper half of Data[0], and the channel index. The -1
    // stands for no code and is compared as 0, for the row whose description says there is no
    // cause (无).
    const struct {
        quint16 word;
        int code;
        int channel;
    } errors[] = {{0x0101, 4, 1}, {0x0101, 4, 0}, {0x2020, 6, 0}, {0, -1, 0}};
    // Stops before the fifth row, an ordinary data frame that shows reading goes on normally after
    // error rows.
    for (int i = 0; i < 4; ++i) {
        const CANFD_MSG &e = d.at(i);
        QCOMPARE(e.ID, 0xFFFFFFFFu);
        QCOMPARE(int(e.Data[6] | e.Data[7] << 8), int(errors[i].word));
        QCOMPARE(int(e.Data[0] >> 4), errors[i].code < 0 ? 0 : errors[i].code);
        QCOMPARE(int(e.Flags >> 5), errors[i].channel);
    }
    QCOMPARE(times(d), QList<quint64>({1000100, 1000200, 1000300, 1000400, 1000500}));
    QCOMPARE(d.at(4).ID, 0x10u);

    // Without an identifier column the ID is 0; without a time column every
    // time stamp and delay is 0; data in decimal, binary and characters.
    d = read(QStringLiteral("e.txt"), listFile("序号,数据(Dec),方向", {"1,1 2 255 ,发送", "2,,接收"}), false);
    QCOMPARE(d.size(), 2);
    QCOMPARE(d.at(0).ID, 0u);
    QCOMPARE(int(d.at(0).Data[2]), 255);
    QCOMPARE(times(d), QList<quint64>({0, 0}));
    d = read(QStringLiteral("f.txt"), listFile("序号,数据(Bin)", {"1,00000001 10000000 "}), true);
    QCOMPARE(int(d.at(0).Data[1]), 0x80);
    // Each character becomes one byte by its character code, not by its UTF-8 form: é takes two
    // bytes in the file but is read as the single byte 0xE9, so the length is 3 and not 4.
    d = read(QStringLiteral("g.txt"), listFile("序号,数据(Str)", {"1,A<é"}), true);
    QCOMPARE(int(d.at(0).DLC), 3);
    QCOMPARE(int(d.at(0).Data[2]), 0xE9);

    // English titles and words (the fixed forms and the English catalogue's).
    d = read(QStringLiteral("h.csv"),
             listFile("Line Num,Frame ID(Hex),Data(Hex),Timestamp,Direction,Frame Type,Frame Format,CAN Type,Channel",
                      {"1,0x10,AA,0.5,Transmit,Extend,Remote,CANFD Fast,CAN3"}),
             true);
    QCOMPARE(d.size(), 1);
    QCOMPARE(d.at(0).ID, 0xC0000010u);
    // 0x80 for Transmit, 0x40 for CAN3 (index 2 shifted left by 5), and 0x05 for CANFD Fast.
    QCOMPARE(int(d.at(0).Flags), 0x80 | 0x40 | 0x05);

    // A title followed by commas is recognised; without a row-number title no
    // row can be taken and the reader says why.
    d = read(QStringLiteral("i.txt"), listFile(kAllTitles, {row1}, "\r\n", "PODLCANFD&LIN Display List File,,,"), true);
    QCOMPARE(d.size(), 1);
    read(QStringLiteral("j.txt"), listFile("帧ID(Hex),数据(Hex)", {"0x1,01"}), true, &r);
    QCOMPARE(r.status, TraceReadReport::WrongFormat);
}

// Each case lists the time cells of consecutive rows and the delay in µs expected for each record.
// A cell's form selects the rule: clock time, seconds with decimals, or a whole number.
void TestTraceFile::displayListTimes_data()
{
    QTest::addColumn<QList<QByteArray>>("cells");
    QTest::addColumn<QList<quint64>>("delays");
    QTest::addColumn<bool>("warns");
    // The clock goes from 23:59:59.900 back to 00:00:00.100. A step back gives 0; no day is added
    // to make it 200 ms.
    QTest::newRow("midnight") << QList<QByteArray>{"23:59.59.900", "00:00.00.100"} << QList<quint64>{0, 0} << false;
    // Between clock times a gap above 5 s becomes 0: 4.999 s is kept as 4999000 µs, while the
    // 5.001 s that follow are dropped, without a warning.
    QTest::newRow("5 s rule") << QList<QByteArray>{"10:00.00.000", "10:00.04.999", "10:00.10.000"}
                              << QList<quint64>{4999000, 0, 0} << false;
    // Seconds follow the 10 s rule instead: 13.5 - 1.0 = 12.5 s is beyond it, so the delay becomes
    // 1 ms (1000 µs) and a warning is given.
    QTest::newRow("relative, clamped") << QList<QByteArray>{"1.000000", "13.500000"} << QList<quint64>{1000, 0} << true;
    // A list saved with gaps: the gaps are read as times since a start.
    QTest::newRow("gaps") << QList<QByteArray>{"0.000000", "0.500000", "0.200000"} << QList<quint64>{500000, 0, 0}
                          << false;
    // Whole numbers are gaps in ms, not points in time. The 7 of the second row is the delay of
    // the first record, 7000 µs and not (7 - 5) ms; the 5 has no record before it to go to.
    QTest::newRow("milliseconds") << QList<QByteArray>{"5", "7"} << QList<quint64>{7000, 0} << false;
}

void TestTraceFile::displayListTimes()
{
    QFETCH(QList<QByteArray>, cells);
    QFETCH(QList<quint64>, delays);
    QFETCH(bool, warns);
    QList<QByteArray> rows;
    for (int i = 0; i < cells.size(); ++i)
        rows << QByteArray::number(i + 1) + ",0x1," + cells.at(i);
    // ignoreMessage() is a check too: Qt Test fails the test if the announced warning never comes.
    // It has to be set up before the read that causes the warning.
    if (warns)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("abnormal frame interval"));
    QCOMPARE(times(read(QStringLiteral("t.txt"), listFile("序号,帧ID(Hex),时间标识", rows), false)), delays);
}

void TestTraceFile::displayListOld()
{
    const QByteArray head = kBom + "PODLCAN&LIN Display List File\r\n序号,通道,x,类型,格式,ID,x,数据,x,时间\r\n";
    // Rows 3 and 4 must be dropped: the time 1:2:3 has no fraction, and the last row has neither
    // an ID nor a clock time. The double blank in the first row's data must not count as an empty
    // byte.
    const QByteArray body = "1,CAN1,x,标准帧,数据帧,123,x,01  02,x,12:30:45.5\r\n"
                            "2,CAN2,x,扩展帧,远程帧,1FFFFFFF,x,,x,12:30:45.10\r\n"
                            "3,CAN1,x,标准帧,数据帧,1,x,,x,1:2:3\r\n"
                            "4,CAN1,x,标准帧,数据帧,,x,,x,1.5\r\n";
    const QList<CAN_MSG> list = CANFileConverter::getQuellanListFileCAN(file(QStringLiteral("old.txt"), head + body), false);
    QCOMPARE(list.size(), 2);
    QCOMPARE(list.at(0).ID, 0x123u);
    QCOMPARE(int(list.at(0).DataLen), 2);
    QCOMPARE(int(list.at(0).Data[1]), 2);
    QCOMPARE(int(list.at(0).Flags), 0);
    QCOMPARE(int(list.at(1).Extended), 1);
    // In a classic record bit 0 means remote, and 0x20 is CAN2.
    QCOMPARE(int(list.at(1).Flags), 0x21);
    // 12:30:45.5 is 45 045 005 ms; .10 is 5 ms later.
    QCOMPARE(recordTime(list.at(0)), quint64(5000));
    // The same file through the dispatcher, with time stamps kept.
    const QList<CANFD_MSG> kept = read(QStringLiteral("old2.txt"), head + body, true);
    // Kept clock times are counted from the first record, which therefore gets 0 rather than the
    // time of day.
    QCOMPARE(times(kept), QList<quint64>({0, 5000}));
    // Another first line: nothing.
    QVERIFY(CANFileConverter::getQuellanListFileCAN(file(QStringLiteral("old3.txt"), "other\r\n" + body), false).isEmpty());
}

void TestTraceFile::foreignCsv()
{
    // Layout A: formula-wrapped clock times, the "x| " data prefix.
    QByteArray a = "序号,系统时间,时间标识,CAN通道,传输方向,ID号,帧类型,帧格式,长度,数据\n"
                   "1,=\"10:00:00.100\",x,ch1,发送,0x123,标准帧,数据帧,3,x| 01 02 03\n"
                   "2,=\"10:00:00.350\",x,ch2,接收,0x124,远程帧,扩展帧,0,\n";
    QList<CANFD_MSG> d = read(QStringLiteral("a.csv"), a, false);
    QCOMPARE(d.size(), 2);
    QCOMPARE(t40(d.at(0)), quint64(250000));
    QCOMPARE(int(d.at(0).DLC), 3);
    QCOMPARE(int(d.at(0).Data[2]), 3);
    QCOMPARE(int(d.at(0).Flags), 0x80);
    QCOMPARE(d.at(1).ID, 0xC0000124u);
    QCOMPARE(int(d.at(1).Flags), 0x20);

    // Layout C (with a trailing comma on its title): the length field rules.
    QByteArray c = "序号,传输方向,时间戳,ID,帧格式,帧类型,长度,数据,\n"
                   "1,接收,0.0,0x100,扩展帧,数据帧,3,01 02 03 04\n"
                   "2,接收,0.0,0x100,标准帧,数据帧,5,01 02\n";
    d = read(QStringLiteral("c.csv"), c, true);
    QCOMPARE(d.size(), 2);
    QCOMPARE(d.at(0).ID, 0x80000100u);
    QCOMPARE(int(d.at(0).DLC), 3);
    QCOMPARE(int(d.at(1).DLC), 5);
    // Data starts at byte 12 of the record. The explicit size 5 is needed because the expected
    // bytes contain zeros, at which a plain string literal would end.
    QCOMPARE(asBytes(d.at(1)).mid(12, 5), QByteArray("\x01\x02\0\0\0", 5));

    // Layout D: seconds; kept time stamps are the times themselves.
    QByteArray dd = "序号,方向,时间标识,帧格式,帧类型,帧ID,数据长度,数据\n"
                    "1,接收,1.5,数据帧,标准帧,0x10,1,AA\n"
                    "2,接收,1.75,数据帧,标准帧,0x10,1,AA\n";
    QCOMPARE(times(read(QStringLiteral("d.csv"), dd, false)), QList<quint64>({250000, 0}));
    // Unlike clock times, times in seconds are kept as they stand and not counted from the first
    // record: 1.5 s stays 1500000.
    QCOMPARE(times(read(QStringLiteral("d2.csv"), dd, true)), QList<quint64>({1500000, 1750000}));

    // Layout E: channel numbers; a fifth time part counts microseconds; a
    // channel beyond the record's room leaves the direction alone.
    QByteArray e = "序号,传输方向,第几路CAN,时间标识,增量时间,帧 ID,帧类型,帧格式,数据长度,数据\n"
                   "1,接收,1,10:00:00.100.5,0,0x10,标准帧,数据帧,1,AA\n"
                   "2,接收,4,10:00:00.200.7,0,0x10,标准帧,数据帧,1,AA\n";
    d = read(QStringLiteral("e.csv"), e, true);
    QCOMPARE(d.size(), 2);
    QCOMPARE(int(d.at(0).Flags), 0x20);
    QCOMPARE(int(d.at(1).Flags), 0);
    // From 100 ms and 5 units to 200 ms and 7 units is 100 ms plus 2 µs, hence 100002.
    QCOMPARE(times(d), QList<quint64>({0, 100002}));

    // Layout F (any other first line): clock times in microseconds; without
    // a title line the first row is taken as titles.
    QByteArray f = "1,发送,10:00:00.100,0x7,数据帧,标准帧,x,01 02\n"
                   "2,接收,10:00:00.300,0x8,数据帧,标准帧,x,03\n";
    d = read(QStringLiteral("f.txt"), f, true);
    // The first row went as the title line, so only ID 0x8 is left, and the times count from it.
    QCOMPARE(d.size(), 1);
    QCOMPARE(d.at(0).ID, 0x8u);
    QCOMPARE(times(d), QList<quint64>({0}));
    // With a title line in front both rows are read, and their 200 ms apart show in the kept
    // times.
    d = read(QStringLiteral("f2.txt"), "titles\n" + f, true);
    QCOMPARE(times(d), QList<quint64>({0, 200000}));
    QCOMPARE(int(d.at(0).Flags), 0x80);
}

void TestTraceFile::vehicleSpy()
{
    const QByteArray content = "Vehicle Spy 3 Bus Traffic File,,,,\r\n"
                               "Line,Time,x,x,x,x,x,x,x,ID,Remote,Ext,B1\r\n"
                               "1,0.5,a,b,c,d,e,f,g,123,F,F,01,02,03,04,05,06,07\r\n"
                               "2,0.75,a,b,c,d,e,f,g,18FF50E5,,T,01,,03,,,,\r\n"
                               "3,5000,a,b,c,d,e,f,g,1,F,F,,,,,,,\r\n";
    const QString path = file(QStringLiteral("vs.txt"), content);
    // Expected for the delay of row 2: from 0.75 s to 5000 s is far beyond 10 s. The later reads
    // keep the time stamps and set up no such expectation.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("abnormal frame interval"));
    QList<CAN_MSG> list = CANFileConverter::getVehicleFileCAN(path, false);
    QCOMPARE(list.size(), 3);
    QCOMPARE(int(list.at(0).DataLen), 7);
    QCOMPARE(recordTime(list.at(0)), quint64(250000));
    // The Remote field of this row is empty, and the frame still counts as remote; only the rows
    // with F there are data frames.
    QCOMPARE(int(list.at(1).Flags), 0x01);
    QCOMPARE(int(list.at(1).Extended), 1);
    // Data ends at the first empty byte cell, so the 03 after the gap is not taken and the length
    // is 1.
    QCOMPARE(int(list.at(1).DataLen), 1);
    list = CANFileConverter::getVehicleFileCAN(path, true);
    QCOMPARE(recordTime(list.at(0)), quint64(500000));
    QCOMPARE(recordTime(list.at(1)), quint64(750000));
    // 5000 s are 5000000000 µs. Taking off 2^32 = 4294967296 leaves 705032704 for the low word and
    // 1 for the high byte.
    QCOMPARE(int(list.at(2).TimeStampHigh), 1); // 5000 s is beyond 2^32 µs
    QCOMPARE(CANFileConverter::getVehicleFileCANFD(path, true).at(1).ID, 0xC0000000u | 0x18FF50E5u);
    // The first line decides alone; the valid heading on the second line does not help.
    QVERIFY(CANFileConverter::getVehicleFileCAN(file(QStringLiteral("vs2.txt"), "Vehicle Spy 2\r\n" + content), true).isEmpty());
}

void TestTraceFile::peakTrc()
{
    // 1.3 lines (bus column, reserved dash), 1.1 lines (none), an extended
    // ID, a length above 8, comments and empty lines.
    const QByteArray v13 = ";$FILEVERSION=1.3\r\n; comment\r\n\r\n"
                           "     1)      1841.0 1  Rx        0300 -  8    00 01 02 03 04 05 06 07\r\n"
                           "     2)      1842.5 1  Tx    18FF50E5 -  2    AA BB\r\n"
                           "     3)      1843.0 1  Rx        0100 -  4    RTR\r\n";
    QList<CANFD_MSG> d = read(QStringLiteral("a.trc"), v13, true);
    QCOMPARE(d.size(), 3);
    QCOMPARE(d.at(0).ID, 0x300u);
    QCOMPARE(int(d.at(0).DLC), 8);
    QCOMPARE(int(d.at(0).Data[7]), 7);
    // The file counts in ms with decimals: 1841.0 becomes 1841000 µs.
    QCOMPARE(t40(d.at(0)), quint64(1841000));
    QCOMPARE(d.at(1).ID, 0x98FF50E5u);
    QCOMPARE(t40(d.at(1)), quint64(1842500));
    QCOMPARE(d.at(2).ID, 0x40000100u);
    // There is no version line here, yet the row is read in the 1.x layout. The classic record
    // holds 8 bytes, so the length 12 becomes 8.
    const QByteArray v11 = "     1)      1841.0  Rx         0300  12  00 01 02 03 04 05 06 07 08 09 0A 0B\r\n";
    const QList<CAN_MSG> c = CANFileConverter::getTrcFileCAN(file(QStringLiteral("b.trc"), v11), true);
    QCOMPARE(c.size(), 1);
    QCOMPARE(c.at(0).ID, 0x300u);
    QCOMPARE(int(c.at(0).DataLen), 8);
    // Version 1.0 has no direction column: its ID and length are where they
    // are. A bus status line (ID FFFFFFFF) is no data frame: counted.
    TraceReadReport r10;
    d = read(QStringLiteral("c.trc"), ";##########\r\n     1)      1841  0300  2  01 02\r\n"
                                      "     2)      1842  FFFFFFFF  4  00 00 00 08\r\n     3)      1843  0010  0\r\n",
             true, &r10);
    QCOMPARE(d.size(), 2);
    QCOMPARE(d.at(0).ID, 0x300u);
    QCOMPARE(int(d.at(0).DLC), 2);
    QCOMPARE(d.at(1).ID, 0x10u);
    QCOMPARE(r10.skippedBy[TraceReadReport::SkipStatus], qint64(1));

    // 2.1 as PEAK and python-can write it, CAN FD and remote and error frames;
    // 2.0 with its default columns.
    const QByteArray v21 = ";$FILEVERSION=2.1\n;$STARTTIME=45000.5\n;$COLUMNS=N,O,T,B,I,d,R,L,D\n;\n"
                           "      1         0.000 DT  1      0300 Rx -  8    01 02 03 04 05 06 07 08\n"
                           "      2         1.500 FB  2  18FF50E5 Tx - 13    " + hexBytes(32) + "\n"
                           "      3         2.000 RR  1      0123 Rx -  4\n"
                           "      4         2.500 ST  1         - Rx -  4    00 00 00 01\n"
                           "      5         3.000 ER  3         - Rx -  0\n"
                           "      6         3.500 DT  7      0001 Rx -  1    01\n";
    TraceReadReport r;
    d = read(QStringLiteral("d.trc"), v21, true, &r);
    QCOMPARE(d.size(), 5);
    QCOMPARE(r.skipped, qint64(1)); // the status line
    QCOMPARE(r.skippedBy[TraceReadReport::SkipStatus], qint64(1));
    // Buses 1, 2 and 3 already hold their own channels by then, so CAN4 (index 3, 0x60) is the one
    // left.
    QCOMPARE(int(d.at(4).Flags), 0x60); // bus 7 takes the free CAN4
    // Sent, bus 2 as index 1, and for type FB a CAN FD frame with bit-rate switch.
    QCOMPARE(int(d.at(1).Flags), 0x80 | 0x20 | 0x05);
    QCOMPARE(int(d.at(1).DLC), 32);
    QCOMPARE(d.at(1).ID, 0x98FF50E5u);
    QCOMPARE(t40(d.at(1)), quint64(1500));
    QCOMPARE(d.at(2).ID, 0x40000123u);
    // A remote frame carries no data, but its requested length of 4 is kept.
    QCOMPARE(int(d.at(2).DLC), 4);
    QCOMPARE(d.at(3).ID, kCanErrorId);
    QCOMPARE(int(d.at(3).Flags), 0x40);
    // Without a $COLUMNS line the default columns of 2.0 apply; they have neither a bus nor a
    // reserved column.
    d = read(QStringLiteral("e.trc"), ";$FILEVERSION=2.0\n  1  0.250 DT  0300 Rx 3  01 02 03\n", false);
    QCOMPARE(d.size(), 1);
    QCOMPARE(int(d.at(0).DLC), 3);

    // What cannot be read is refused, never guessed.
    read(QStringLiteral("f.trc"), ";$FILEVERSION=3.0\n  1  0.250 DT  0300 Rx 3  01 02 03\n", true, &r);
    QCOMPARE(r.status, TraceReadReport::Unsupported);
    // Rows in the 2.1 layout without a version line. Rows of the 1.x layout are read without one,
    // as b.trc above shows, but these are refused.
    read(QStringLiteral("g.trc"), "      1         0.000 DT  1      0300 Rx -  8    01 02 03 04 05 06 07 08\n", true, &r);
    QCOMPARE(r.status, TraceReadReport::Unsupported);
    // The column list has no ID, so the file is refused on its header alone, before any row.
    read(QStringLiteral("h.trc"), ";$FILEVERSION=2.1\n;$COLUMNS=N,T,D\n", true, &r);
    QCOMPARE(r.status, TraceReadReport::Unsupported);
}

void TestTraceFile::eucleia()
{
    // The IDs are read by their prefix, as parseAutoBase() does: 0x1FF is hex and 0777 octal, both
    // 511, while 777 is decimal.
    const QByteArray rows = "Eucleia CAN Data\r\n"
                            "1 x 10:00:00.100 x 0x1FF x 数据帧 标准帧 2 01 02\r\n"
                            "2 x 10:00:00.350 x 0777 x 远程帧 扩展帧 0\r\n"
                            "3 x 10:00:01.000 x 777 x 数据帧 标准帧 12 01 02 03 04 05 06 07 08 09\r\n";
    QList<CAN_MSG> list = CANFileConverter::getEucleiaFileCAN(file(QStringLiteral("e.txt"), rows), false);
    QCOMPARE(list.size(), 3);
    QCOMPARE(list.at(0).ID, 511u);
    QCOMPARE(recordTime(list.at(0)), quint64(250000));
    QCOMPARE(list.at(1).ID, 511u);
    QCOMPARE(int(list.at(1).Flags), 1);
    QCOMPARE(int(list.at(1).Extended), 1);
    QCOMPARE(list.at(2).ID, 777u);
    // The classic getter hands on the length field as written, even beyond 8. A user of the record
    // must limit it before indexing Data; toCANFDMsg() does so.
    QCOMPARE(int(list.at(2).DataLen), 12);
    // The comma-separated flavour has the same fields; other names give nothing.
    QByteArray csv = rows;
    csv.replace(' ', ',');
    QCOMPARE(CANFileConverter::getEucleiaFileCAN(file(QStringLiteral("e.csv"), csv), true).size(), 3);
    QVERIFY(CANFileConverter::getEucleiaFileCAN(file(QStringLiteral("trace.log"), rows), true).isEmpty());
}

// Each case is one line and the exact record it must give. The record is compared whole, so bytes
// beyond the data and the reserved field have to be 0 as well.
void TestTraceFile::asc_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("record"); // expected CANFD_MSG; empty: no frame
    QTest::newRow("own padded classic") << QByteArray("   1.000001 2      123 Tx d 3 01 02 03")
                                        << asBytes(fdMsg(0x123, "\x01\x02\x03", 0xA0, 1000001));
    QTest::newRow("single spaces, short data") << QByteArray("1.000001 2 123 Tx d 3 1 2 3")
                                               << asBytes(fdMsg(0x123, "\x01\x02\x03", 0xA0, 1000001));
    // The x after the ID marks 29 bits and the r a remote frame, together 0xC0000000. With no DLC
    // on the line the length is 0.
    QTest::newRow("extended remote") << QByteArray("1.0 1 123x Rx r") << asBytes(fdMsg(0xC0000123, {}, 0, 1000000));
    QTest::newRow("remote with its DLC") << QByteArray("1.0 1 18FF50E5x Tx r 8")
                                         << asBytes(fdMsg(0xD8FF50E5, QByteArray(8, '\0'), 0x80, 1000000));
    // Lines that cannot be a valid frame are counted, not guessed.
    QTest::newRow("DLC 8, three bytes") << QByteArray("1.0 1 10 Rx d 8 01 02 03") << QByteArray();
    QTest::newRow("data ends at non-hex") << QByteArray("1.0 1 10 Rx d 3 01 G1 03") << QByteArray();
    // The DLC is a hex digit: a is 10, which on a classic line still means 8 data bytes.
    QTest::newRow("DLC in hex") << QByteArray("1.0 1 10 Rx d a 01 02 03 04 05 06 07 08")
                                << asBytes(fdMsg(0x10, QByteArray::fromHex("0102030405060708"), 0, 1000000));
    // After the ID come bit-rate switch 1, error state 0, length code f and byte count 64. Flags
    // 0x45 is channel 3 (0x40), CAN FD (0x04) and the switch (0x01); the numbers after the 64
    // bytes must not be taken as data.
    QTest::newRow("vector fd") << QByteArray("2.5 CANFD 3 Rx 18ff50e5x 1 0 f 64 " + hexBytes(64) + " 0 0 3000 0 0 0 0 0")
                               << [] {
                                      QByteArray d;
                                      for (int i = 0; i < 64; ++i)
                                          d += char(i);
                                      return asBytes(fdMsg(0x98FF50E5, d, 0x45, 2500000));
                                  }();
    // A word between ID and flags is passed over. Here the switch is 0 and the error state 1, so
    // the low flag bits are 0x04 | 0x02, and Tx adds 0x80.
    QTest::newRow("vector fd with a name") << QByteArray("2.5 CANFD 1 Tx 1ab EngineData 0 1 2 2 AA BB")
                                           << asBytes(fdMsg(0x1AB, "\xAA\xBB", 0x86, 2500000));
    // Here the ID stands before the direction, the reverse of the other CANFD lines; both orders
    // must be read.
    QTest::newRow("own older fd layout") << QByteArray("2.5 CANFD 1 1ab Tx 1 1 d 9 12 " + hexBytes(12))
                                         << asBytes(fdMsg(0x1AB, QByteArray::fromHex(hexBytes(12).replace(' ', "")), 0x87, 2500000));
    // CANFD lines: more than 8 bytes make a CAN FD frame whatever the flags
    // say; up to 8 with EDL clear are a classic frame; a length no CAN FD
    // frame has cannot be one.
    QTest::newRow("fd of 12 bytes, EDL clear") << QByteArray("1.0 CANFD 1 Rx 1a1 1 0 9 12 " + hexBytes(12) + " 0 0 0 0 0 0 0 0")
                                              << asBytes(fdMsg(0x1A1, QByteArray::fromHex(hexBytes(12).replace(' ', "")), 0x05, 1000000));
    // Expected Flags are 0xA0 without 0x04: sent on channel 2, as a classic frame.
    QTest::newRow("fd of 8 bytes, EDL clear") << QByteArray("1.0 CANFD 2 Tx 1a1 0 0 8 8 " + hexBytes(8) + " 0 0 0 0 0 0 0 0")
                                             << asBytes(fdMsg(0x1A1, QByteArray::fromHex(hexBytes(8).replace(' ', "")), 0xA0, 1000000));
    QTest::newRow("fd of 13 bytes") << QByteArray("1.0 CANFD 1 Rx 1a1 1 0 9 13 " + hexBytes(13) + " 0 0 1000 0 0 0 0 0")
                                    << QByteArray();
    QTest::newRow("fd, fewer bytes than its length") << QByteArray("1.0 CANFD 1 Rx 1a1 1 0 9 12 01 02 03") << QByteArray();
    // The length code is 8 but the byte count 0. In the flags field 1010, 0x1000 is the CAN FD bit
    // and 0x10 the remote bit, so the record gets ID bit 30 and keeps the length 8 with zero data.
    QTest::newRow("fd remote") << QByteArray("1.0 CANFD 1 Rx 55 0 0 8 0 0 0 1010 0 0 0 0 0")
                               << asBytes(fdMsg(0x40000055, QByteArray(8, '\0'), 0x04, 1000000));
    QTest::newRow("error frame") << QByteArray("   3.000000 4 ErrorFrame") << asBytes(fdMsg(kCanErrorId, {}, 0x60, 3000000));
    QTest::newRow("fd error frame") << QByteArray("3.0 CANFD 2 Rx ErrorFrame 0 0 0") << asBytes(fdMsg(kCanErrorId, {}, 0x20, 3000000));
    // No other channel has been seen, so channel 5 gets the first view channel and Flags stay 0.
    QTest::newRow("channel 5 takes a free view channel") << QByteArray("1.0 5 123 Rx d 1 01")
                                                         << asBytes(fdMsg(0x123, "\x01", 0, 1000000));
    QTest::newRow("channel 0") << QByteArray("1.0 CANFD 0 Rx 1 0 0 1 1 01") << QByteArray();
    QTest::newRow("statistics line") << QByteArray("1.0 1 Statistic: D 0 R 0 XD 0") << QByteArray();
    QTest::newRow("ID beyond 29 bits") << QByteArray("1.0 1 FFFFFFFFx Rx d 0") << QByteArray();
    QTest::newRow("header") << QByteArray("Begin TriggerBlock Wed Dec 16 04:58:04 am 2026") << QByteArray();
}

void TestTraceFile::asc()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, record);
    // The tested line stands alone below a normal header, so any record that is read can only come
    // from it.
    const QByteArray content = "date Wed Dec 16 04:58:04.250 am 2026\r\nbase hex timestamps absolute\r\n" + line + "\r\n";
    const QList<CANFD_MSG> d = read(QStringLiteral("t.asc"), content, true);
    if (record.isEmpty()) {
        QVERIFY(d.isEmpty());
        return;
    }
    QCOMPARE(d.size(), 1);
    // Compared as hex text, so that a failure shows the bytes that differ.
    QCOMPARE(asBytes(d.at(0)).toHex(' '), record.toHex(' '));
}

void TestTraceFile::ascTimes()
{
    const QByteArray content = "date\r\n1.0 1 1 Rx d 0\r\n1.0005 1 1 Rx d 0\r\n3.0 1 1 Rx d 0\r\n";
    // The gaps are 0.5 ms and 1.9995 s. The upper-case ending must be accepted as well.
    QCOMPARE(times(read(QStringLiteral("a.ASC"), content, false)), QList<quint64>({500, 1999500, 0}));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("abnormal frame interval"));
    // The gap is 10.5 s, beyond the limit of 10 s, so the delay is 1 ms.
    QCOMPARE(times(read(QStringLiteral("b.asc"), "date\r\n1.0 1 1 Rx d 0\r\n11.5 1 1 Rx d 0\r\n", false)),
             QList<quint64>({1000, 0}));
    // The same content under another name is not read.
    TraceReadReport r;
    QVERIFY(CANFileConverter::getAscFileCANFD(file(QStringLiteral("c.txt"), content), true).isEmpty());
    QCOMPARE(CANFileConverter::getAscFileCAN(file(QStringLiteral("d.asc"), content), true).size(), 3);
}

void TestTraceFile::raw()
{
    // Puts the records directly behind the 256-byte header. The tag in it names the record size,
    // so it has to match the kind of records passed in, except where a test wants a mismatch.
    auto rawFile = [](const char *tag, const QList<QByteArray> &records) {
        QByteArray out = RawRecordFile::header(QString::fromLatin1(tag), "_CAN_DATA");
        for (const QByteArray &r : records)
            out += r;
        return out;
    };
    // Header only; one record; classic delays in µs, CAN FD in whole ms;
    // time going back gives 0.
    QVERIFY(CANFileConverter::getQuellanRawFileCAN(file(QStringLiteral("e.cdat"), rawFile("KQV0401", {})), false).isEmpty());
    QList<CAN_MSG> c = CANFileConverter::getQuellanRawFileCAN(
        file(QStringLiteral("c.cdat"), rawFile("KQV0401", {asBytes(canMsg(1, "\x01", 0, false, 1000)),
                                                            asBytes(canMsg(2, "\x02", 0, false, 2500)),
                                                            asBytes(canMsg(3, "\x03", 0, false, 2000))})),
        false);
    QCOMPARE(c.size(), 3);
    // 2500 - 1000 = 1500 µs. The step from 2500 back to 2000 then gives 0, and the last record has
    // no follower.
    QCOMPARE(recordTime(c.at(0)), quint64(1500));
    QCOMPARE(recordTime(c.at(1)), quint64(0));
    QCOMPARE(recordTime(c.at(2)), quint64(0));
    QList<CANFD_MSG> fd = CANFileConverter::getQuellanRawFileCANFD(
        file(QStringLiteral("f.cdat"), rawFile("KQV0503", {asBytes(fdMsg(1, {}, 4, 1999)), asBytes(fdMsg(2, {}, 4, 3000))})),
        false);
    // Each time is cut to whole ms before subtracting: 1999 µs counts as 1 ms and 3000 µs as 3 ms,
    // so the delay is 2000 µs and not 1001.
    QCOMPARE(times(fd), QList<quint64>({2000, 0}));
    QCOMPARE(CANFileConverter::getQuellanRawFileCANFD(file(QStringLiteral("g.cdat"), rawFile("KQV0503", {asBytes(fdMsg(1, {}, 4, 5))})), false).size(), 1);

    // The tag decides the reader: KQV0503 CAN FD only, KQV0401 CAN only,
    // KQV0302 neither; commas and CR in the header do not matter, nor bytes
    // after its line.
    const QByteArray one = asBytes(fdMsg(1, "\x01", 4, 5));
    QVERIFY(CANFileConverter::getQuellanRawFileCAN(file(QStringLiteral("h.cdat"), rawFile("KQV0503", {one})), true).isEmpty());
    QVERIFY(CANFileConverter::getQuellanRawFileCANFD(file(QStringLiteral("i.cdat"), rawFile("KQV0401", {asBytes(canMsg(1, {}))})), true).isEmpty());
    QVERIFY(CANFileConverter::getQuellanRawFileCANFD(file(QStringLiteral("j.cdat"), rawFile("KQV0302", {one})), true).isEmpty());
    // Without the comma and the CR the tag reads KQV0503. Byte 100 lies in the padding after the
    // header line, so changing it must have no effect.
    QByteArray odd = rawFile("KQ,V05\r03", {one});
    odd[100] = 'Z';
    QCOMPARE(CANFileConverter::getQuellanRawFileCANFD(file(QStringLiteral("k.cdat"), odd), true).size(), 1);

    // A fragment at the end is dropped and reported, never read as a record.
    TraceReadReport r;
    fd = read(QStringLiteral("l.cdat"), rawFile("PODLCANFD&LIN", {one, one}) + QByteArray(30, '\x7F'), true, &r);
    QCOMPARE(fd.size(), 2);
    QCOMPARE(r.status, TraceReadReport::Truncated);

    // Writers pick a tag readers take for the right record size.
    QCOMPARE(canRawTag(QStringLiteral("KQV0503"), true), QStringLiteral("KQV0503"));
    QCOMPARE(canRawTag(QStringLiteral("KQV0603"), true), QStringLiteral("PODLCANFD&LIN"));
    QCOMPARE(canRawTag(QStringLiteral("KQV0503"), false), QStringLiteral("PODLCAN&LIN"));
    // The records start at a fixed offset, so a tag of 300 characters must not make the header
    // longer than 256 bytes.
    QCOMPARE(RawRecordFile::header(QString(300, QLatin1Char('A')), "_CAN_DATA").size(), 256);
}

void TestTraceFile::zev()
{
    // The record form: 3 records and a fragment.
    QByteArray recs = QByteArray("Zhiyuan CAN Data\r\n\0\0", 20);
    for (int i = 0; i < 3; ++i) {
        // One 24-byte record: ID from byte 0, time from byte 4, remote at 10, extended at 11,
        // length at 12 and data from 13. Each record sets a different one of the special values,
        // so mixed-up bytes are noticed.
        QByteArray r(24, '\0');
        r[0] = char(0x10 + i);
        r[4] = char(10 + 2 * i); // time values 10, 12, 14 (ms)
        r[9] = i == 0 ? char(0xFF) : char(0);
        r[10] = i == 1 ? 1 : 0;
        r[11] = i == 2 ? 1 : 0;
        r[12] = i == 0 ? 12 : 2;
        for (int k = 0; k < 8; ++k)
            r[13 + k] = char(k + 1);
        recs += r;
    }
    // Less than one record of 24 bytes; it must give no frame but set the status to Truncated.
    recs += QByteArray(10, '\x55');
    const QString path = file(QStringLiteral("z.can"), recs);
    QList<CAN_MSG> list = CANFileConverter::getCanFileCAN(path, false);
    QCOMPARE(list.size(), 3);
    QCOMPARE(int(list.at(0).DataLen), 12);
    QCOMPARE(recordTime(list.at(0)), quint64(2000));
    QCOMPARE(int(list.at(1).Flags), 1);
    QCOMPARE(int(list.at(2).Extended & 1), 1);
    list = CANFileConverter::getCanFileCAN(path, true);
    QCOMPARE(recordTime(list.at(1)), quint64(12000)); // milliseconds as microseconds
    TraceReadReport r;
    const QList<CANFD_MSG> viaCache = read(QStringLiteral("z2.can"), recs, true, &r);
    // The classic getter returned the 12 unchanged; the CAN FD form clips it to 8.
    QCOMPARE(int(viaCache.at(0).DLC), 8);
    QCOMPARE(r.status, TraceReadReport::Truncated);

    // The text form.
    const QByteArray text = "7.501.000,0,0,123,01  02\r\n"
                            "7.500.000,1,1,18FF50E5,\r\n"
                            "7.5,0,0,1,01\r\n"
                            "10.000.000,0,0,7FF,FF\r\n";
    list = CANFileConverter::getCanFileCAN(file(QStringLiteral("t.CAN"), text), true);
    QCOMPARE(list.size(), 3);
    QCOMPARE(recordTime(list.at(0)), quint64(8000));
    QCOMPARE(recordTime(list.at(1)), quint64(7000));
    QCOMPARE(int(list.at(0).DataLen), 2);
    QCOMPARE(int(list.at(1).Extended), 1);
    QCOMPARE(int(list.at(1).Flags), 1);
    list = CANFileConverter::getCanFileCAN(file(QStringLiteral("t2.can"), text), false);
    QCOMPARE(recordTime(list.at(0)), quint64(0)); // 8 -> 7 goes back
    QCOMPARE(recordTime(list.at(1)), quint64(3000));
    QCOMPARE(CANFileConverter::getCanFileCANFD(file(QStringLiteral("t3.can"), text), true).size(), 3);
}

namespace {

// A BLF file built object by object.
class BlfBuilder
{
public:
    explicit BlfBuilder(const QString &path)
    {
        h = BLCreateFile(QFile::encodeName(path).constData(), BL_GENERIC_WRITE);
        // Compression level 6 of the range the library passes on to zlib.
        BLSetWriteOptions(h, 6, 0);
    }
    ~BlfBuilder() { BLCloseHandle(h); }
    void add(const BLObjectHeaderBase *o) { BLWriteObject(h, o); }
    // canBlfObject() first makes a valid classic object with its sizes and type from an empty
    // record; then the fields under test are overwritten, so values no writer here would give can
    // be stored too. Data is always 1 to 8, whatever the DLC. The time t counts in the unit that
    // timeFlags names, by default ns.
    void can(quint16 ch, quint32 id, quint8 flags, quint8 dlc, quint64 t, quint32 timeFlags = BL_OBJ_FLAG_TIME_ONE_NANS)
    {
        CanBlfObject o;
        canBlfObject(canMsg(0, {}), t, o);
        o.can.Header.ObjectFlags = timeFlags;
        o.can.Channel = ch;
        o.can.Id = id;
        o.can.Flags = flags;
        o.can.Dlc = dlc;
        for (int i = 0; i < 8; ++i)
            o.can.Data[i] = quint8(i + 1);
        add(&o.base);
    }
    BLHANDLE h;
};

} // namespace

void TestTraceFile::blfMapping()
{
    const QString path = m_dir.filePath(QStringLiteral("m.blf"));
    {
        BlfBuilder b(path);
        // Bit 31 of the ID marks 29 bits and flag 0x80 a remote frame. The time is 1 s in ns.
        b.can(1, 0x80000123, 0x80, 12, 1000000000); // extended remote, DLC 12
        BLObjectHeader text;
        std::memset(&text, 0, sizeof text);
        // Signature, header size, header version, object size and type. Both sizes are 32, so this
        // object is a bare header with no text behind it.
        text.Base = {BL_OBJ_SIGNATURE, 32, 1, 32, BL_OBJ_TYPE_APP_TEXT};
        b.add(&text.Base);
        b.can(2, 0x10, 0x01, 2, 1000500000); // sent
        b.can(4, 0x11, 0x22, 1, 1000600000); // flags 0x22: received (bit 0 alone is the direction)
        b.can(3, 0x12, 0, 1, 100070, BL_OBJ_FLAG_TIME_TEN_MICS); // 10 µs units: 1000.7 ms
        CanBlfObject fd;
        CANFD_MSG m = fdMsg(0x20, QByteArray(32, '\x33'), 0x27, 0);
        canBlfObject(m, 1000800000, fd);
        // The object's DLC is a code: 13 means 32 bytes, and the 15 set below means 64. The same
        // object is written twice with only code and time changed, so the length must come from
        // the code.
        fd.fd.Dlc = 13;
        b.add(&fd.base);
        fd.fd.Dlc = 15;
        fd.fd.Header.ObjectTimeStamp = 1000900000;
        b.add(&fd.base);
        BLCanFdMessage64 f64;
        std::memset(&f64, 0, sizeof f64);
        // The object size is the 72 bytes before the data plus the 12 valid bytes, not the size of
        // the whole structure, which has room for more.
        f64.Header.Base = {BL_OBJ_SIGNATURE, 32, 1, 72 + 12, BL_OBJ_TYPE_CAN_FD_MESSAGE_64};
        f64.Header.ObjectFlags = BL_OBJ_FLAG_TIME_ONE_NANS;
        f64.Header.ObjectTimeStamp = 1001000000;
        f64.Channel = 4;
        f64.Dlc = 9;
        f64.Id = 0x1FF;
        // 0x1000 marks CAN FD and 0x4000 the error state; the bit-rate switch is left out. The
        // record therefore gets 0x06, to which Dir adds 0x80 and channel 4 adds 0x60.
        f64.Flags = 0x1000 | 0x4000;
        f64.ValidDataBytes = 12;
        f64.Dir = 1;
        std::memset(f64.Data, 0x44, 12);
        b.add(&f64.Header.Base);
        CanBlfObject err;
        CANFD_MSG e = fdMsg(kCanErrorId, QByteArray(8, '\0'), 0x20, 0);
        e.Data[6] = 0x20;
        canBlfObject(e, 1001100000, err);
        b.add(&err.base);
    }
    QList<CANFD_MSG> d = CANFileConverter::getBlfFileCANFD(path, true);
    // Four classic frames, two CAN FD, one CAN FD 64 and the error frame; the text object gives no
    // record.
    QCOMPARE(d.size(), 8);
    QCOMPARE(d.at(0).ID, 0xC0000123u); // remote carried into the FD form
    QCOMPARE(int(d.at(0).DLC), 8);     // a classic frame carries 8 bytes whatever its DLC
    QCOMPARE(int(d.at(1).Flags), 0xA0);
    QCOMPARE(int(d.at(2).Flags), 0x60); // received
    // Object times are kept (from the measurement start), in µs.
    QCOMPARE(times(d), QList<quint64>({1000000, 1000500, 1000600, 1000700, 1000800, 1000900, 1001000, 1001100}));
    QCOMPARE(int(d.at(3).Flags), 0x40);
    QCOMPARE(int(d.at(4).DLC), 32);
    QCOMPARE(int(d.at(4).Flags), 0x27);
    QCOMPARE(int(d.at(5).DLC), 64);
    QCOMPARE(int(d.at(6).DLC), 12);
    QCOMPARE(int(d.at(6).Flags), 0x80 | 0x60 | 0x06);
    QCOMPARE(int(d.at(6).Data[11]), 0x44);
    QCOMPARE(d.at(7).ID, kCanErrorId);
    QCOMPARE(int(d.at(7).Data[6]), 0x20);
    // Delays: the application text between frames changes nothing.
    QCOMPARE(times(CANFileConverter::getBlfFileCANFD(path, false)).mid(0, 2), QList<quint64>({500, 100}));
    // The classic form: 29-bit ID with the extended flag, remote flag.
    const QList<CAN_MSG> c = CANFileConverter::getBlfFileCAN(path, true);
    // A classic record keeps the plain ID and has extended in a field and remote in Flags bit 0,
    // where the CAN FD record holds both in the upper ID bits.
    QCOMPARE(c.at(0).ID, 0x123u);
    QCOMPARE(int(c.at(0).Extended), 1);
    QCOMPARE(int(c.at(0).Flags), 1);
    QCOMPARE(c.at(7).ID, kCanErrorId);
}

void TestTraceFile::blfBroken()
{
    TraceReadReport r;
    // The .blf name alone selects the reader; an empty file and one that starts with text must
    // then both be refused by content.
    read(QStringLiteral("a.blf"), QByteArray(), true, &r);
    QCOMPARE(r.status, TraceReadReport::WrongFormat);
    read(QStringLiteral("b.blf"), "date Wed Dec 16\r\n", true, &r);
    QCOMPARE(r.status, TraceReadReport::WrongFormat);

    const QString path = m_dir.filePath(QStringLiteral("c.blf"));
    {
        BlfBuilder b(path);
        // Each ID is the frame's index, so after the cut the last ID must be the number of frames
        // less one; a frame lost on the way would break that. Times are 1 µs apart.
        for (int i = 0; i < 3000; ++i)
            b.can(1, quint32(i), 0, 8, quint64(i) * 1000);
    }
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray whole = f.readAll();
    // Cut inside the last container: the frames before the cut, reported.
    const QList<CANFD_MSG> d = read(QStringLiteral("d.blf"), whole.left(whole.size() - 200), true, &r);
    QVERIFY(d.size() > 1000 && d.size() < 3000);
    QCOMPARE(r.status, TraceReadReport::Truncated);
    QCOMPARE(d.last().ID, quint32(d.size() - 1));
    // A header that claims a 2 GiB object.
    QByteArray bad = whole;
    // The first object follows the 144-byte file header, and its size is the little-endian number
    // at byte 8 of the object. Setting its lowest and highest bytes makes a positive size just
    // under 2 GiB, far more than the file holds.
    bad[144 + 8] = char(0xF0);
    bad[144 + 11] = char(0x7F);
    read(QStringLiteral("e.blf"), bad, true, &r);
    QCOMPARE(r.status, TraceReadReport::Corrupt);
}
