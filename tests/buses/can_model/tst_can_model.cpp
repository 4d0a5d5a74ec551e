/*
 * Checks how raw CAN and CAN FD records become what the user sees: table cells, ASC columns,
 * headers, model rows, colours, stored display settings and channel entries. Small builders make
 * records in memory; tests either hand them straight to CANFormatter and CFileData or write them
 * back to back into a file that CFileData and UserModel read. Expected values are literal texts,
 * so a change in wording, padding or column order shows up here. Data rows carry a record as plain
 * bytes, and its kind is told by its size alone.
 */
#include "appsettings.h"
#include "candisplaysetting.h"
#include "canformatter.h"
#include "canviewentry.h"
#include "cfiledata.h"
#include "devstate.h"
#include "dialogcandisplaysetting.h"
#include "recordfile.h"
#include "testenv.h"
#include "usermodel.h"
#include "viewentry.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QDateTime>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

namespace {
// Default handle, seen as 0x5A000001 in the last cell of most expected rows. Its top bit is clear,
// so the row "handle top bit" passes its own value to cover a negative qint32.
const qint32 kHandle = 0x5A000001;

// Sets just the handle and the CAN FD flag. That flag also decides which record kind a file reader
// expects, so it must match the records written for the test.
DEV_STATE device(bool fd, qint32 handle = kHandle)
{
    DEV_STATE d;
    d.DevHandle = handle;
    d.CANFDSupport = fd ? 1 : 0;
    return d;
}

// The length is stored as given and not checked against the data, so a row can claim 12 bytes
// while the record holds 8. The time in microseconds is split into 32 low bits and 8 high bits:
// 0xFF00000001 becomes TimeStamp 1 and TimeStampHigh 0xFF, and anything above 40 bits is lost.
CAN_MSG can(quint32 id, int len, QByteArray data = {}, quint8 flags = 0, bool ext = false, quint64 t = 0)
{
    CAN_MSG m;
    // Clears the whole struct, not just the named fields, because bytes() later copies all of it.
    // Data bytes that the caller does not give are therefore zero.
    std::memset(&m, 0, sizeof m);
    m.ID = id;
    m.DataLen = quint8(len);
    // The smaller of 8 and the given size bounds the copy on both sides: it neither overruns Data
    // nor reads past a short or empty array.
    std::memcpy(m.Data, data.constData(), size_t(qMin(8, data.size())));
    m.Flags = flags;
    m.Extended = ext ? 1 : 0;
    m.TimeStamp = quint32(t);
    m.TimeStampHigh = quint8(t >> 32);
    return m;
}

// There is no parameter for extended or remote frames, since this kind carries them in the top
// bits of the ID: 0x80000123 is an extended 0x123 and 0x40000100 a remote 0x100. DLC takes a
// length in bytes here, not a DLC code; the row "fd brs" passes 12 and expects 12 in the length
// cell.
CANFD_MSG canfd(quint32 id, int len, QByteArray data = {}, quint8 flags = 0, quint64 t = 0)
{
    CANFD_MSG m;
    std::memset(&m, 0, sizeof m);
    m.ID = id;
    m.DLC = quint8(len);
    std::memcpy(m.Data, data.constData(), size_t(qMin(64, data.size())));
    m.Flags = flags;
    m.TimeStamp = quint32(t);
    m.TimeStampHigh = quint8(t >> 32);
    return m;
}

// Both overloads copy the record, so a temporary can be passed. The two structs must differ in
// size, because cellsOf() and ascColumns() have nothing else to tell them apart by.
QByteArray bytes(const CAN_MSG &m) { return QByteArray(reinterpret_cast<const char *>(&m), sizeof m); }
QByteArray bytes(const CANFD_MSG &m) { return QByteArray(reinterpret_cast<const char *>(&m), sizeof m); }

// The default mask 1023 sets bits 0 to 9, which shows all ten optional columns. Time format 3
// prints the record's own time, so such cells do not depend on other records. The colour indexes
// keep their defaults.
CAN_DISPLAY_SETTING setting(int timeFormat = 3, int dataFormat = 0, uint mask = 1023)
{
    CAN_DISPLAY_SETTING s;
    s.ShowMask = mask;
    s.TimeFormat = timeFormat;
    s.DataShowFormat = dataFormat;
    return s;
}

// Formats one record with all columns and joins the cells with bars. An empty cell stays visible
// as two bars in a row, so a cell that is missing or shifted changes the text.
QString cellsOf(const QByteArray &rec, int dataFormat, qint32 handle = kHandle)
{
    const bool fd = rec.size() == int(sizeof(CANFD_MSG));
    CANFormatter f(device(fd, handle), setting(3, dataFormat));
    if (fd) {
        CANFD_MSG m;
        // The bytes are copied into a real struct instead of casting the buffer, which avoids any
        // alignment trouble.
        std::memcpy(&m, rec.constData(), sizeof m);
        return f.convertMsgToStrList(m, 1023).join('|');
    }
    CAN_MSG m;
    std::memcpy(&m, rec.constData(), sizeof m);
    return f.convertMsgToStrList(m, 1023).join('|');
}

// Replaces the file's content with the records, without header or separator. A failing QVERIFY
// returns from this helper only, so the calling test runs on, though it is still reported as
// failed.
void writeRecords(const QString &path, const QList<QByteArray> &records)
{
    // The file is closed when this object goes out of scope, so the buffered records are written
    // before the caller starts to read.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    for (const QByteArray &r : records)
        f.write(r);
}
} // namespace

// Qt Test runs the private slots in the order they are declared and calls a slot once per row of
// the slot with the same name plus "_data". The temporary directory is shared by all tests, so
// each test uses a file name of its own.
class TestCANModel : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString path(const QString &n) const { return m_dir.path() + '/' + n; }

private slots:
    void initTestCase() { initConfigDir(); }
    void cells_data();
    void cells();
    void timeFormats();
    void errorTexts();
    void dlcTables();
    void ascColumns_data();
    void ascColumns();
    void headers_data();
    void headers();
    void fileRowsAndTimeBases();
    void unreadableAndEmptyFile();
    void snapshotIsImmutable();
    void modelContractAndRoles();
    void displaySettingsStorage();
    void displaySettingDialog();
    void viewEntries();
};

// The column names and types must match the QFETCH lines in cells(). The expected text holds ten
// cells: ID, length, data, time, direction, frame type, frame format, CAN type, channel and device
// handle.
void TestCANModel::cells_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<int>("dataFormat");
    QTest::addColumn<qint32>("handle");
    QTest::addColumn<QString>("expected");
    const QByteArray d8 = QByteArray::fromHex("0102030405060708");
    QTest::newRow("classic std rx") << bytes(can(0x123, 2, QByteArray::fromHex("1122"), 0, false, 1500000)) << 0 << kHandle
                                    << "0x123|2|11 22|1.500000|接收|标准帧|数据帧|CAN|CAN1|0x5A000001";
    // The length cell repeats the claimed 12, while the data cell stops at the 8 bytes a classic
    // record can hold.
    QTest::newRow("length 12 shows 8 bytes") << bytes(can(0x1, 12, d8)) << 0 << kHandle
                                             << "0x001|12|01 02 03 04 05 06 07 08|0.000000|接收|标准帧|数据帧|CAN|CAN1|0x5A000001";
    // 0xC0 is 0x80 (sent) plus 0x40. Bits 5 and 6 hold the channel counted from zero, here 2,
    // hence CAN3.
    QTest::newRow("extended sent ch3") << bytes(can(0x18FF1234, 0, {}, 0xC0, true)) << 0 << kHandle
                                       << "0x18FF1234|0||0.000000|发送|扩展帧|数据帧|CAN|CAN3|0x5A000001";
    // A standard ID is cut to 11 bits: 0x1234 & 0x7FF = 0x234.
    QTest::newRow("std 0x1234 masked") << bytes(can(0x1234, 0)) << 0 << kHandle
                                       << "0x234|0||0.000000|接收|标准帧|数据帧|CAN|CAN1|0x5A000001";
    QTest::newRow("std 0x7FF") << bytes(can(0x7FF, 0)) << 0 << kHandle
                               << "0x7FF|0||0.000000|接收|标准帧|数据帧|CAN|CAN1|0x5A000001";
    // In a classic record flag bit 0 means remote. The length stays 8, but the data cell is empty
    // even though the record holds bytes.
    QTest::newRow("remote len 8") << bytes(can(0x5, 8, d8, 0x01)) << 0 << kHandle
                                  << "0x005|8||0.000000|接收|标准帧|远程帧|CAN|CAN1|0x5A000001";
    // As a qint32 this handle is negative; the cell must still show eight hex digits and no minus
    // sign.
    QTest::newRow("handle top bit") << bytes(can(0x5, 0)) << 0 << qint32(0x8A0000FF)
                                    << "0x005|0||0.000000|接收|标准帧|数据帧|CAN|CAN1|0x8A0000FF";
    // 0x12 and 0x34 become 18 and 52. Decimal and binary put a space after every byte, also the
    // last, whereas hex has spaces between bytes only.
    QTest::newRow("decimal") << bytes(can(0x5, 2, QByteArray::fromHex("1234"))) << 1 << kHandle
                             << "0x005|2|18 52 |0.000000|接收|标准帧|数据帧|CAN|CAN1|0x5A000001";
    QTest::newRow("binary") << bytes(can(0x5, 1, QByteArray::fromHex("05"))) << 2 << kHandle
                            << "0x005|1|00000101 |0.000000|接收|标准帧|数据帧|CAN|CAN1|0x5A000001";
    QTest::newRow("string") << bytes(can(0x5, 2, "AB")) << 3 << kHandle
                            << "0x005|2|AB|0.000000|接收|标准帧|数据帧|CAN|CAN1|0x5A000001";
    // An unknown data format empties the data cell and leaves the other cells as they are.
    QTest::newRow("bad format") << bytes(can(0x5, 2, "AB")) << 7 << kHandle
                                << "0x005|2||0.000000|接收|标准帧|数据帧|CAN|CAN1|0x5A000001";
    // Without flag 0x04 a CAN FD record holds a classic frame, so the type cell says CAN. 0x20
    // puts it on CAN2.
    QTest::newRow("fd record classic frame") << bytes(canfd(0x123, 1, "\x7f", 0x20)) << 0 << kHandle
                                             << "0x123|1|7F|0.000000|接收|标准帧|数据帧|CAN|CAN2|0x5A000001";
    QTest::newRow("fd brs") << bytes(canfd(0x80000123, 12, QByteArray(12, '\xAA'), 0x05)) << 0 << kHandle
                            << "0x00000123|12|AA AA AA AA AA AA AA AA AA AA AA AA|0.000000|接收|扩展帧|数据帧|CANFD加速|CAN1|0x5A000001";
    // 0x84 is sent (0x80) plus CAN FD (0x04). Flag bit 0 is clear, so the type has no bit-rate
    // switch; remote comes from bit 30 of the ID, not from bit 0 as in a classic record.
    QTest::newRow("fd no brs remote") << bytes(canfd(0x40000100, 64, QByteArray(64, '\1'), 0x84)) << 0 << kHandle
                                      << "0x100|64||0.000000|发送|标准帧|远程帧|CANFD|CAN1|0x5A000001";
    // The length cell keeps the 70, but the data cell ends after 64 bytes: 63 times "01 " and a
    // last "01" without a space.
    QTest::newRow("fd length 70 capped") << bytes(canfd(0x1, 70, QByteArray(64, '\1'), 0x04)) << 0 << kHandle
                                         << "0x001|70|" + QString("01 ").repeated(63) + "01|0.000000|接收|标准帧|数据帧|CANFD|CAN1|0x5A000001";
    // The ID 0xFFFFFFFF marks an error frame, whose ID, length, direction, frame type and CAN type
    // cells are empty. The code sits in the upper half of the first data byte, so 0x70 is code 7,
    // which has no text.
    QTest::newRow("error code 7") << bytes(can(0xFFFFFFFF, 8, "\x70", 0x80)) << 0 << kHandle
                                  << "|||0.000000|||错误帧||CAN1|0x5A000001";
    QTest::newRow("error code 3") << bytes(can(0xFFFFFFFF, 8, "\x30", 0x20)) << 0 << kHandle
                                  << "||发送报文未应答|0.000000|||错误帧||CAN2|0x5A000001";
    // A CAN FD error is a 16-bit word in data bytes 6 and 7, low byte first: 10 01 gives 0x0110.
    // Two bits are set, yet one text is shown.
    QTest::newRow("fd error 0x0110") << bytes(canfd(0xFFFFFFFF, 8, QByteArray::fromHex("0000000000001001"), 0x04)) << 0 << kHandle
                                     << "||发送显性电平，但监视的总线值为隐性|0.000000|||错误帧||CAN1|0x5A000001";
}

void TestCANModel::cells()
{
    QFETCH(QByteArray, record);
    QFETCH(int, dataFormat);
    QFETCH(qint32, handle);
    QFETCH(QString, expected);
    QCOMPARE(cellsOf(record, dataFormat, handle), expected);
}

// Runs one record of 5.0025 s through every time format, with reference times chosen so that a
// plain unsigned subtraction would wrap around.
void TestCANModel::timeFormats()
{
    DEV_STATE dev = device(false);
    // Start times are kept per channel in milliseconds. Index 1 belongs to CAN2, where flag 0x20
    // puts the record; taking index 0 would give a different wall-clock time.
    dev.CANStartTime[1] = 1700000000123LL;
    const CAN_MSG m = can(0x1, 0, {}, 0x20, false, 5002500); // channel 2, 5.0025 s
    CANTimeBases tb;
    tb.first = 6000000; // record earlier than record 0
    tb.prev = 7002500;  // later than this record: delta is the distance
    // Mask 0x8 leaves the time as the only cell, so value(0) is the time. tb is captured by
    // reference, so the later change of tb.first takes effect in the next call.
    auto timeCell = [&](int format) {
        CANFormatter f(dev, setting(format, 0, 0x8));
        return f.convertMsgToStrList(m, 0x8, tb).value(0);
    };
    // Format 0 counts from the first record. 5.0025 s lies before 6 s, and the result is held at
    // zero instead of wrapping.
    QCOMPARE(timeCell(0), QString("0.000000"));
    // Format 1 gives the distance to the previous record, whichever is later: 7.0025 - 5.0025 = 2
    // s.
    QCOMPARE(timeCell(1), QString("2.000000"));
    QCOMPARE(timeCell(3), QString("5.002500"));
    QCOMPARE(timeCell(9), QString());
    // Wall-clock time adds whole milliseconds to the start time: 5002500 µs counts as 5002 ms. The
    // expected text uses local time as well, so the test passes in any time zone.
    const QString expected =
        QDateTime::fromMSecsSinceEpoch(1700000000123LL + 5002).toLocalTime().toString("hh:mm.ss.zzz");
    QCOMPARE(timeCell(2), expected);
    tb.first = 1000000;
    QCOMPARE(timeCell(0), QString("4.002500"));
    // 40-bit stamp
    const CAN_MSG big = can(0x1, 0, {}, 0, false, 0xFF00000001ULL);
    CANFormatter raw(dev, setting(3, 0, 0x8));
    // 0xFF00000001 is 1095216660481 µs. If the high byte were dropped, this would read 0.000001.
    QCOMPARE(raw.convertMsgToStrList(big, 0x8).value(0), QString("1095216.660481"));
}

void TestCANModel::errorTexts()
{
    const char *classic[8] = {"无错误", "位填充错误", "接收报文的固定格式部分格式错误", "发送报文未应答",
                              "发送显性电平，但监视的总线值为隐性", "发送隐性电平，但监视的总线值为显性", "CRC错误", ""};
    // The 0x8F sets bit 7 and the lower half of the byte as noise; only bits 4 to 6 may count. For
    // code 3 the byte is 0xBF, and (0xBF >> 4) & 7 is 3 again.
    for (int code = 0; code < 8; ++code)
        QCOMPARE(CFileData::getCANErrorText(can(0xFFFFFFFF, 8, QByteArray(1, char(code << 4 | 0x8F)))),
                 QString::fromUtf8(classic[code]));
    // Each word has at most one bit set. 0x0040 has no text of its own and falls back to the same
    // text as zero.
    const struct {
        quint16 w;
        const char *text;
    } fd[] = {{0x0200, "发送隐性电平，但监视的总线值为显性"}, {0x0004, "发送报文未应答"}, {0x0800, "接收报文的固定格式部分格式错误"},
              {0x0020, "CRC错误"}, {0x1000, "位填充错误"}, {0x0080, "器件进入离线状态（且自动恢复）"},
              {0x4000, "接收的CAN FD报文的ESI标志置1"}, {0x8000, "DLC不匹配"}, {0x0000, "无"}, {0x0040, "无"}};
    for (const auto &row : fd) {
        QByteArray d(8, 0);
        d[6] = char(row.w & 0xFF);
        d[7] = char(row.w >> 8);
        QCOMPARE(CFileData::getCANFDErrorText(canfd(0xFFFFFFFF, 8, d)), QString::fromUtf8(row.text));
    }
}

// Over the 16 valid codes the two functions must undo each other; the rest covers input outside
// the table.
void TestCANModel::dlcTables()
{
    const int lens[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 12, 16, 20, 24, 32, 48, 64};
    for (int code = 0; code < 16; ++code) {
        QCOMPARE(CFileData::getDataLenFromDLC(char(code)), lens[code]);
        QCOMPARE(CFileData::getDLCFromDataLen(lens[code]), code);
    }
    QCOMPARE(CFileData::getDataLenFromDLC(char(16)), 0);
    // char may be signed, so -1 can arrive as a negative index and must be turned down like 16.
    QCOMPARE(CFileData::getDataLenFromDLC(char(-1)), 0);
    // A length between two steps goes up to the next one, so that the data fits: 9 bytes need code
    // 9 (12 bytes), 13 need code 10 (16 bytes). Above 64 the code stays at 15.
    const int between[][2] = {{9, 9}, {13, 10}, {17, 11}, {21, 12}, {25, 13}, {33, 14}, {49, 15}, {200, 15}};
    for (const auto &p : between)
        QCOMPARE(CFileData::getDLCFromDataLen(p[0]), p[1]);
}

// ASC columns are padded: the time to 11 characters and the ID to 8, with an "x" after the number
// of an extended ID. IDs are in lower case here, unlike in the table cells.
void TestCANModel::ascColumns_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("expected");
    QTest::newRow("classic data") << bytes(can(0x123, 2, QByteArray::fromHex("1122"), 0, false, 1500000))
                                  << "   1.500000|1|     123|Rx|d|2|11 22";
    // A remote frame ends after its length and has no data column. The next row differs: a data
    // frame of length 0 keeps an empty one, hence its trailing bar.
    QTest::newRow("classic remote ext tx") << bytes(can(0x18FF1234, 8, {}, 0x81, true, 0))
                                           << "   0.000000|1|18ff1234x|Tx|r|8";
    QTest::newRow("classic length 0") << bytes(can(0x1, 0)) << "   0.000000|1|       1|Rx|d|0|";
    // 0x27 is 0x20 (second channel) plus 0x04, 0x02 and 0x01. A CAN FD line names the channel
    // after "CANFD", and gives the DLC code 9 ahead of the byte length 12.
    QTest::newRow("fd brs esi") << bytes(canfd(0x80000100, 12, QByteArray(12, '\x0F'), 0x27, 2000001))
                                << "   2.000001|CANFD|2|Rx|     100x|1|1|9|12|0F 0F 0F 0F 0F 0F 0F 0F 0F 0F 0F 0F|0|0|7000|0|0|0|0|0";
    QTest::newRow("fd record classic frame") << bytes(canfd(0x123, 1, "\x01", 0x80)) << "   0.000000|1|     123|Tx|d|1|01";
    QTest::newRow("fd record classic remote") << bytes(canfd(0x40000123, 1, "\x01", 0x00)) << "   0.000000|1|     123|Rx|r|1";
    // An error frame stops after three columns, whatever its length field says.
    QTest::newRow("error") << bytes(can(0xFFFFFFFF, 8)) << "   0.000000|1|ErrorFrame";
    QTest::newRow("fd error") << bytes(canfd(0xFFFFFFFF, 8, {}, 4)) << "   0.000000|1|ErrorFrame";
}

void TestCANModel::ascColumns()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, expected);
    const bool fd = record.size() == int(sizeof(CANFD_MSG));
    CANFormatter f(device(fd), setting());
    QStringList cols;
    if (fd) {
        CANFD_MSG m;
        std::memcpy(&m, record.constData(), sizeof m);
        cols = f.convertMsgToAscStrList(m);
    } else {
        CAN_MSG m;
        std::memcpy(&m, record.constData(), sizeof m);
        cols = f.convertMsgToAscStrList(m);
    }
    QCOMPARE(cols.join('|'), expected);
}

// The running number has no bit in the mask, so even mask 0 gives one title.
void TestCANModel::headers_data()
{
    QTest::addColumn<uint>("mask");
    QTest::addColumn<int>("dataFormat");
    QTest::addColumn<QString>("expected");
    QTest::newRow("all hex") << 1023u << 0
                             << "序号|帧ID(Hex)|长度|数据(Hex)|时间标识|方向|帧类型|帧格式|CAN类型|通道号|设备号";
    QTest::newRow("none") << 0u << 0 << "序号";
    QTest::newRow("binary") << 0x4u << 2 << "序号|数据(Bin)";
    // 0x104 is bits 2 and 8: the data and channel columns.
    QTest::newRow("dec str") << 0x104u << 1 << "序号|数据(Dec)|通道号";
    QTest::newRow("bad format") << 0x4u << 9 << "序号|数据";
    // 0xC01 is bits 0, 10 and 11. Bits from 10 up name no column and are passed over.
    QTest::newRow("high bits ignored") << 0xC01u << 0 << "序号|帧ID(Hex)";
}

// Ties titles, cells and columnIndex() to the same mask. If they drifted apart, values would
// appear under the wrong title.
void TestCANModel::headers()
{
    QFETCH(uint, mask);
    QFETCH(int, dataFormat);
    QFETCH(QString, expected);
    CANFormatter f(device(false), setting(3, dataFormat, mask));
    QCOMPARE(f.headerList().join('|'), expected);
    // Cells follow the same mask: the running number plus one per title.
    QCOMPARE(f.convertMsgToStrList(can(1, 1, "\1"), mask).size() + 1, f.headerList().size());
    // Each column is found at the place of its own title; hidden ones at -1.
    QCOMPARE(CANFormatter::columnIndex(mask, CANFormatter::ColLineNum), 0);
    for (int c = CANFormatter::ColId; c < CANFormatter::ColumnCount; ++c) {
        // A column's index is its place among the visible ones, not its bit number: with mask
        // 0x104 the data column is at 1 and the channel, bit 8, at 2.
        const int i = CANFormatter::columnIndex(mask, c);
        if (!(mask & (1u << c))) {
            QCOMPARE(i, -1);
            continue;
        }
        QVERIFY(i > 0 && i < f.headerList().size());
        QCOMPARE(f.headerList().at(i), CANFormatter::columnTitle(c, dataFormat));
    }
    QCOMPARE(CANFormatter::columnIndex(mask, CANFormatter::ColumnCount), -1);
}

// Reads a file that grows after the reader was built, ends in a partial record and is later
// emptied and filled again. The reader must follow each of these states.
void TestCANModel::fileRowsAndTimeBases()
{
    const QString file = path("rows.dat");
    writeRecords(file, {});
    CFileData data(file, device(false), setting(1, 0, 0x9)); // ID + time, delta
    QCOMPARE(data.getMsgNum(), 0ull);
    // Mask 0x9 is bits 0 and 3, so with the running number there are three columns; the time is at
    // index 2.
    QCOMPARE(data.getColumnNum(), 3);
    QVERIFY(data.getRowData(0).isEmpty());

    // Records arrive after the reader was built; times run backwards at 2.
    writeRecords(file, {bytes(can(0x1, 0, {}, 0, false, 1000000)), bytes(can(0x2, 0, {}, 0x80, false, 3000000)),
                        bytes(can(0x3, 0, {}, 0, false, 2000000)), bytes(can(0xFFFFFFFF, 8, {}, 0x80, false, 2500000))});
    {
        // The block closes the file, which writes the 7 bytes out before the count is taken. They
        // are less than a record, so the count stays at 4.
        QFile f(file);
        QVERIFY(f.open(QIODevice::Append));
        f.write(QByteArray(7, '\0')); // a record still being appended
    }
    QCOMPARE(data.getMsgNum(), 4ull);
    QCOMPARE(data.getRowData(0).join('|'), QString("1|0x001|0.000000"));
    // Record 2 is at 2 s and record 1 at 3 s; the difference is shown as a distance, 1 s. Row 0
    // has no record before it and shows zero.
    QCOMPARE(data.getRowData(2).join('|'), QString("3|0x003|1.000000"));
    QCOMPARE(data.getCellData(1, 2).toString(), QString("2.000000"));
    QCOMPARE(data.getCellData(1, 0).toString(), QString("2"));
    QCOMPARE(data.getCellData(1, 7).toString(), QString());
    QCOMPARE(data.getCellData(4, 0).toString(), QString());
    QVERIFY(data.getRowData(4).isEmpty());
    QVERIFY(!data.isErrorMsg(0));
    QVERIFY(!data.isSendMsg(0));
    QVERIFY(data.isSendMsg(1));
    QVERIFY(data.isErrorMsg(3));
    // An error frame can be a sent one too; the two questions are answered independently.
    QVERIFY(data.isSendMsg(3));
    QVERIFY(!data.isErrorMsg(4));
    QCOMPARE(data.readCANMsg(2).ID, 3u);
    // Reading past the end gives a record with ID 0 instead of failing.
    QCOMPARE(data.readCANMsg(9).ID, 0u);
    QCOMPARE(data.readCANFDMsg(0).ID, 0u); // wrong kind for this device
    // ASC rows print the record's own time, 3 s, although this reader's cells show time
    // differences.
    QCOMPARE(data.getAscRowData(1).join('|'), QString("   3.000000|1|       2|Tx|d|0|"));
    QCOMPARE(data.getAscRowData(3).join('|'), QString("   2.500000|1|ErrorFrame"));
    QVERIFY(data.getAscRowData(4).isEmpty());

    // The view empties its file and new records take the old indexes: the
    // reset time base and caches make row 0 show the new record.
    QVERIFY(QFile::resize(file, 0));
    // The order matters: empty the file, reset, then write. Without the reset the time base and
    // cached answers of the old records would still apply, and record 3 would still count as an
    // error.
    data.resetTimeBase();
    writeRecords(file, {bytes(can(0x9, 0, {}, 0, false, 9000000))});
    QCOMPARE(data.getCellData(0, 1).toString(), QString("0x009"));
    QVERIFY(!data.isErrorMsg(3));
}

void TestCANModel::unreadableAndEmptyFile()
{
    // Must come before the model is built, since the warning is raised while the model is in use.
    // The test also fails if the warning does not come.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("record file cannot be opened"));
    UserModel model(path("missing.dat"), device(true), setting());
    QCOMPARE(model.getMsgNum(), 0ull);
    QCOMPARE(model.getColumnNum(), 11);
    QCOMPARE(model.getFileData()->getCellData(0, 0).toString(), QString());
    // The row count is set from outside and does not depend on the file, so rows without a record
    // exist and must answer with empty text and the received colour.
    model.setRowCount(3);
    QCOMPARE(model.data(model.index(2, 1)).toString(), QString());
    QCOMPARE(model.data(model.index(2, 1), Qt::ForegroundRole).value<QColor>(), QColor("dodgerblue"));
    QVERIFY(model.getRowData(0).isEmpty());
    QVERIFY(model.getAscRowData(0).isEmpty());
}

// A snapshot keeps the time base it was taken with. The record at 6 s reads 5 s against the first
// record at 1 s; after the model's reset it reads 6 s there, while the snapshot still says 5 s.
void TestCANModel::snapshotIsImmutable()
{
    const QString file = path("snap.dat");
    writeRecords(file, {bytes(canfd(0x1, 0, {}, 0, 1000000)), bytes(canfd(0x2, 0, {}, 0, 4000000))});
    UserModel model(file, device(true), setting(0, 0, 0x8));
    std::shared_ptr<const CANFormatter> snap = model.formatterSnapshot();
    const CANFD_MSG later = canfd(0x3, 0, {}, 0, 6000000);
    QCOMPARE(snap->convertMsgToStrList(later, 0x8).value(0), QString("5.000000"));
    model.resetTimeBase();
    QCOMPARE(model.convertMsgToStrList(later, 0x8).value(0), QString("6.000000"));
    QCOMPARE(snap->convertMsgToStrList(later, 0x8).value(0), QString("5.000000"));
    QCOMPARE(snap->timeBases().first, 1000000ull);
}

void TestCANModel::modelContractAndRoles()
{
    const QString file = path("model.dat");
    QList<QByteArray> recs;
    // Record i has ID 0x100 + i, and odd records are sent ones, so a wrong row offset shows in
    // both the text and the colour.
    for (int i = 0; i < 50; ++i)
        recs << bytes(canfd(0x100 + i, 0, {}, i % 2 ? 0x80 : 0, i * 1000));
    recs[10] = bytes(canfd(0xFFFFFFFF, 8, {}, 0x80, 10000)); // an error frame the adapter sent
    writeRecords(file, recs);

    CAN_DISPLAY_SETTING s = setting(3, 0, 0x1);
    s.SendMsgBackColorIndex = 2; // aqua
    s.ErrorMsgBackColorIndex = 500; // names no colour
    UserModel model(file, device(true), s);
    // Built before the first change so that it watches every later insert, removal and data change
    // for breaches of the model rules.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.columnCount(), 2);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.setRowCount(20);
    QCOMPARE(inserted.count(), 1);
    // Setting the same count again must not announce rows.
    model.setRowCount(20);
    QCOMPARE(inserted.count(), 1);
    QVERIFY(!model.index(20, 0).isValid());
    QVERIFY(!model.index(0, 2).isValid());
    QVERIFY(!model.index(-1, 0).isValid());
    QVERIFY(!model.index(0, 0, model.index(0, 0)).isValid());
    QCOMPARE(model.rowCount(model.index(0, 0)), 0);

    // After the offset changes, one dataChanged has to span all visible cells, from (0, 0) to (19,
    // 1) for 20 rows and 2 columns.
    model.setRowOffset(5);
    model.refreshVisibleRows();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex(), model.index(0, 0));
    QCOMPARE(changed.at(0).at(1).toModelIndex(), model.index(19, 1));

    // Row 0 shows record 5 (sent), row 1 record 6 (received), row 5 record 10
    // (error, sent: error wins).
    QCOMPARE(model.data(model.index(0, 0)).toString(), QString("6"));
    QCOMPARE(model.data(model.index(0, 1)).toString(), QString("0x105"));
    QCOMPARE(model.getShowRowData(1).value(1), QString("0x106"));
    QCOMPARE(model.data(model.index(0, 1), Qt::ForegroundRole).value<QColor>(), QColor("darkgreen"));
    QCOMPARE(model.data(model.index(0, 1), Qt::BackgroundRole).value<QColor>(), QColor("aqua"));
    QCOMPARE(model.data(model.index(1, 1), Qt::ForegroundRole).value<QColor>(), QColor("dodgerblue"));
    QCOMPARE(model.data(model.index(1, 1), Qt::BackgroundRole).value<QColor>(), QColor(Qt::transparent));
    QCOMPARE(model.data(model.index(5, 1), Qt::ForegroundRole).value<QColor>(), QColor("red"));
    // Colour index 500 names no colour, so the background is an invalid variant. That differs from
    // the default background, which is a valid transparent colour.
    QVERIFY(!model.data(model.index(5, 1), Qt::BackgroundRole).isValid());
    // Rows are 18 pixels high, or taller when the cell font needs it.
    QCOMPARE(model.data(model.index(0, 0), Qt::SizeHintRole).toSize(), QSize(16, model.rowHeight()));
    QVERIFY(model.rowHeight() >= 18);
    QVERIFY(model.rowHeight() >= QFontMetrics(model.cellFont()).height());
    QFont nine = model.cellFont();
    nine.setPointSize(9);
    model.setCellFont(nine);
    // 18 pixels unless the font found for "Monospace" on this machine is taller.
    QCOMPARE(model.data(model.index(0, 0), Qt::SizeHintRole).toSize(),
             QSize(16, qMax(18, QFontMetrics(model.cellFont()).height() + 1)));
    QCOMPARE(model.data(model.index(0, 0), Qt::FontRole).value<QFont>().family(), QString("Monospace"));
    QVERIFY(!model.data(model.index(0, 0), Qt::TextAlignmentRole).isValid());
    QVERIFY(!model.data(QModelIndex()).isValid());

    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QString("帧ID(Hex)"));
    QCOMPARE(model.headerData(2, Qt::Horizontal), QVariant(QString()));
    QVERIFY(!model.headerData(0, Qt::Vertical).isValid());
    QVERIFY(!model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());

    // Rows past the end of the file: empty cells in received colours.
    model.setRowOffset(40);
    // Offset 40 plus row 15 is record 55, past the 50 in the file.
    QCOMPARE(model.data(model.index(15, 1)).toString(), QString());
    QCOMPARE(model.data(model.index(15, 1), Qt::ForegroundRole).value<QColor>(), QColor("dodgerblue"));

    model.setRowCount(3);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(model.rowCount(), 3);
    model.setRowCount(0);
    model.refreshVisibleRows(); // nothing to announce
    // The count is still the 1 from the first refresh: moving the offset to 40 and refreshing an
    // empty model raised no dataChanged.
    QCOMPARE(changed.count(), 1);
}

void TestCANModel::displaySettingsStorage()
{
    {
        // The stored group is removed and synced first, so the values read next are the defaults,
        // not leftovers.
        auto s = openSettings();
        s->remove("CANSetting");
        s->sync();
    }
    const CAN_DISPLAY_SETTING d = readCANDisplaySetting();
    QCOMPARE(d.ShowMask, 1023u);
    QCOMPARE(d.GetMsgColorIndex, 44);
    QCOMPARE(d.SendMsgColorIndex, 25);
    QCOMPARE(d.GetMsgBackColorIndex, 140);
    QCOMPARE(d.SendMsgBackColorIndex, 140);
    QCOMPARE(d.ErrorMsgColorIndex, 119);
    QCOMPARE(d.ErrorMsgBackColorIndex, 140);
    QCOMPARE(d.TimeFormat, 3);
    QCOMPARE(d.DataShowFormat, 0);
    QCOMPARE(UserModel::colorAt(44), QColor("dodgerblue"));
    QCOMPARE(UserModel::colorAt(25), QColor("darkgreen"));
    QCOMPARE(UserModel::colorAt(119), QColor("red"));
    QCOMPARE(UserModel::colorAt(140), QColor(Qt::transparent));
    // Valid colour indexes run from 0 to 147; both neighbours outside give an invalid colour.
    QVERIFY(!UserModel::colorAt(148).isValid());
    QVERIFY(!UserModel::colorAt(-1).isValid());

    {
        auto s = openSettings();
        // 0x1C05 & 1023 = 0x5: reading drops bits 10 to 12. The text that is no number must give
        // the default 3, not the 0 a failed conversion returns, which is a time format of its own.
        s->setValue("CANSetting/DisplaySetting/ShowMask", 0x1C05);
        s->setValue("CANSetting/DisplaySetting/TimeFormat", "junk");
        s->sync();
    }
    CAN_DISPLAY_SETTING r = readCANDisplaySetting();
    QCOMPARE(r.ShowMask, 0x5u);
    QCOMPARE(r.TimeFormat, 3);

    r.DataShowFormat = 2;
    r.ErrorMsgColorIndex = 7;
    writeCANDisplaySetting(r);
    const CAN_DISPLAY_SETTING back = readCANDisplaySetting();
    QCOMPARE(back.ShowMask, 0x5u);
    QCOMPARE(back.DataShowFormat, 2);
    QCOMPARE(back.ErrorMsgColorIndex, 7);
    auto s = openSettings();
    QCOMPARE(s->value("CANSetting/DisplaySetting/ShowMask").toUInt(), 5u);
}

// Shows that OK hands over the edits and Cancel hands back the input. Widgets are found by object
// name, so renaming one in the form breaks this test.
void TestCANModel::displaySettingDialog()
{
    CAN_DISPLAY_SETTING in;
    in.ShowMask = 0x1C05; // bits 10..12 are left as found
    in.SendMsgColorIndex = 300; // names no entry: kept on OK
    {
        DialogCANDisplaySetting dlg(in);
        dlg.initUI();
        auto *id = dlg.findChild<QCheckBox *>("checkBoxMsgID");
        auto *data = dlg.findChild<QCheckBox *>("checkBoxData");
        auto *dev = dlg.findChild<QCheckBox *>("checkBoxDevHandle");
        auto *fmt = dlg.findChild<QComboBox *>("comboBoxDataShowFormat");
        auto *get = dlg.findChild<QComboBox *>("comboBoxGetMsgColor");
        QVERIFY(id && data && dev && fmt && get);
        QVERIFY(id->isChecked());
        QVERIFY(data->isChecked());
        QVERIFY(!dev->isChecked());
        // One entry per colour index, 0 to 147, so the box's current index can be stored as the
        // colour index directly.
        QCOMPARE(get->count(), 148);
        QCOMPARE(get->currentIndex(), 44);
        QCOMPARE(dlg.findChild<QComboBox *>("comboBoxTimestampFormat")->currentIndex(), 3);
        id->setChecked(false);
        dev->setChecked(true);
        fmt->setCurrentIndex(2);
        get->setCurrentIndex(3);
        dlg.findChild<QDialogButtonBox *>("buttonBox")->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        const CAN_DISPLAY_SETTING out = dlg.displaySetting();
        // Bit 0 is cleared and bit 9 set: 0x1C05 becomes 0x1C04 and then 0x1E04. Unlike
        // readCANDisplaySetting(), the dialog keeps bits 10 to 12.
        QCOMPARE(out.ShowMask, 0x1C04u | 0x200u);
        QCOMPARE(out.DataShowFormat, 2);
        QCOMPARE(out.GetMsgColorIndex, 3);
        QCOMPARE(out.SendMsgColorIndex, 300);
        CANFormatter f(device(false), out);
        QCOMPARE(f.headerList().join('|'), QString("序号|数据(Bin)|设备号"));
    }
    {
        DialogCANDisplaySetting dlg(in);
        dlg.initUI();
        dlg.findChild<QCheckBox *>("checkBoxMsgID")->setChecked(false);
        dlg.findChild<QDialogButtonBox *>("buttonBox")->button(QDialogButtonBox::Cancel)->click();
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QCOMPARE(dlg.displaySetting().ShowMask, 0x1C05u);
    }
}

void TestCANModel::viewEntries()
{
    DEV_STATE one = device(true, 0x0A00BEEF);
    one.ModelName = "KQV0503";
    one.CANChannelNum = 1;
    one.CANChStarted[0] = 1;
    one.CANBusType[0] = BUS_CAN;
    // The handle has its top bit set and is negative as an int; the entry's text and identity must
    // both give it back as 8A000001.
    DEV_STATE two = device(false, int(0x8A000001));
    two.ModelName = "kqv0201";
    two.CANChannelNum = 2;
    two.CANChStarted[1] = 1;
    two.CANBusType[1] = BUS_CAN;
    // A copy of the finished second device, so the changed bus type is what keeps its started
    // channel out of the list.
    DEV_STATE other = two;
    other.DevHandle = 3;
    other.CANBusType[1] = BUS_ELINS; // not a plain CAN channel
    const ChannelEntries entries = canViewEntries({one, two, other});
    QCOMPARE(ViewEntry::textsOf(entries).join('|'),
             QString("KQV0503-[0A00BEEF][CAN1]|KQV0503-[0A00BEEF][CAN-ALL]|kqv0201-[8A000001][CAN2]"));
    QVERIFY(canViewEntries({}).isEmpty());
    // Each entry is made with its channel: the box keeps it as the item's
    // data, nothing reads it back from the text.
    const struct
    {
        quint32 handle;
        int channel;
    } channels[] = {{0x0A00BEEFu, 0}, {0x0A00BEEFu, ChannelIdentity::kAllChannels}, {0x8A000001u, 1}};
    // The text comparison above has already fixed the number of entries at three, so channels[i]
    // stays in range.
    for (int i = 0; i < entries.size(); ++i) {
        const ChannelIdentity &id = entries.at(i).identity;
        QCOMPARE(id.bus, QStringLiteral("CAN"));
        QCOMPARE(id.handle, channels[i].handle);
        QCOMPARE(id.channel, channels[i].channel);
        QVERIFY(id.text.isEmpty());
    }

    MSG_NUM n;
    // The sent flag is set as well, but an error frame counts as an error alone: SendMsgNum ends
    // at 1, from the next record.
    countCANRecord(can(0xFFFFFFFF, 0, {}, 0x80), n);
    countCANRecord(can(0x1, 0, {}, 0x80), n);
    countCANRecord(canfd(0x1, 0, {}, 0x00), n);
    QCOMPARE(n.ErrMsgNum, 1);
    QCOMPARE(n.SendMsgNum, 1);
    QCOMPARE(n.RevMsgNum, 1);
}

FERRO_TEST_MAIN(TestCANModel)
#include "tst_can_model.moc"
