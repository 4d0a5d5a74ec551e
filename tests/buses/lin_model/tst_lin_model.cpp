// The LIN trace rows and what shows them: the formatter's cells per column
// mask and format, the ASC fields, the record reader over temporary files
// (empty, growing, truncated), the table model, the update-table worker's
// fold and fade, and the display-settings and filter dialogs.
#include "appsettings.h"
#include "devstate.h"
#include "dialoglindisplaysetting.h"
#include "dialoglinmsgsoftfilter.h"
#include "linfiledata.h"
#include "linformatter.h"
#include "linframes.h"
#include "linusermodel.h"
#include "recordfile.h"
#include "scriptedprompter.h"
#include "testenv.h"
#include "threadprocesslinshowdata.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

// QTest::addColumn and QFETCH carry values through QVariant, so the record type must be known to
// the meta-type system before cells_data can use it as a column.
Q_DECLARE_METATYPE(LIN_EX_MSG)

using LinFrames::bytes;
using LinFrames::frame;

namespace {

const qint32 kHandle = 0x53010203;

// Builds a two-channel device record. Only channel 0 gets an explicit mode and start time; channel
// 1 keeps the DEV_STATE defaults, which fileData relies on when it expects a break there not to
// count as sent.
DEV_STATE device(bool master0 = false)
{
    DEV_STATE d;
    d.DevHandle = kHandle;
    d.ModelName = QStringLiteral("KQV0503");
    d.LINChannelNum = 2;
    d.LINConfig[0].MasterMode = master0 ? 1 : 0;
    d.LINStartTime[0] = QDateTime(QDate(2024, 3, 18), QTime(8, 30, 0)).toMSecsSinceEpoch();
    return d;
}

// Writes the records as their raw memory image, replacing any earlier content, and returns the
// path so that a call can stand where a path is wanted. extraBytes appends filler that is not a
// whole record, which imitates a file caught in the middle of a write. The local QFile closes on
// return, so a reader sees all the bytes.
QString write(const QString &path, const QList<LIN_EX_MSG> &records, int extraBytes = 0)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    for (const LIN_EX_MSG &m : records)
        f.write(reinterpret_cast<const char *>(&m), sizeof m);
    f.write(QByteArray(extraBytes, '\x7f'));
    return path;
}

// Clicks the real OK button instead of calling accept(), so the dialog's own validation and
// copying of fields run. The dialog must have a button box named buttonBox.
void pressOk(QDialog &dlg)
{
    dlg.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok)->click();
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for the slot of the same name. The tests share only the temporary directory
// and the stored settings, so each uses its own file names and displaySettings clears its group
// before and after.
class TestLinModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A failure in initTestCase keeps the other tests from running, so none of them works with
        // paths in a directory that was never created.
        QVERIFY(tmp.isValid());
        initConfigDir();
    }

    // The record number column is fixed; each of the mask bits 0 to 7 adds one more. The full mask
    // therefore gives 1 + 8 = 9 headers, and a mask of 0 leaves the number alone.
    void headers()
    {
        LIN_DISPLAY_SETTING s;
        const QStringList all = LINFormatter(device(), s).headerList();
        QCOMPARE(all, (QStringList{"序号", "ID[PID]", "数据(Hex)", "校验(Hex)", "校验模式", "数据类型", "时间标识",
                                   "通道号", "事件"}));
        s.ShowMask = 0;
        QCOMPARE(LINFormatter(device(), s).headerList(), QStringList{"序号"});
        // Bit 1 is the data column, whose title names the number format; being the only bit set,
        // it is the last header.
        s.ShowMask = 0x02;
        s.DataShowFormat = 2;
        QCOMPARE(LINFormatter(device(), s).headerList().last(), QStringLiteral("数据(Bin)"));
        s.DataShowFormat = 6; // taken modulo 4
        QCOMPARE(LINFormatter(device(), s).headerList().last(), QStringLiteral("数据(Bin)"));
    }

    // The cells of one record, column by column (mask bit -> text).
    void cells_data()
    {
        QTest::addColumn<LIN_EX_MSG>("msg");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("showErrors");
        QTest::addColumn<QString>("text");
        using F = LINFormatter;
        const QByteArray d2 = bytes({0x11, 0x22});
        // The second and third arguments of frame() are two type values. Equal values make a
        // consistent frame: 1 is a master write, 2 a master read, 4 a slave read, 5 a break. The
        // fifth argument is the check type, the sixth the channel counted from 0, the seventh the
        // time in milliseconds.
        const LIN_EX_MSG mw = frame(0x10, 1, 1, d2);
        // The bracket holds the protected identifier, the ID with its two parity bits on top. For
        // ID 0x10 only bit 4 is set, so P0 is 1 and the inverted P1 is 0: 0x10 + 0x40 = 0x50.
        QTest::newRow("id") << mw << int(F::ColId) << 0 << true << "10 [50]";
        QTest::newRow("id of a break") << frame(0x10, 5, 5, {}) << int(F::ColId) << 0 << true << "";
        QTest::newRow("id of type 0") << frame(0x10, 0, 0, d2) << int(F::ColId) << 0 << true << "";
        QTest::newRow("hex") << mw << int(F::ColData) << 0 << true << "11 22";
        // Decimal and binary cells end in a blank while the hex cell does not. The comparison is
        // exact, so the trailing blank is part of the expected text.
        QTest::newRow("dec") << mw << int(F::ColData) << 1 << true << "17 34 ";
        QTest::newRow("bin") << mw << int(F::ColData) << 2 << true << "00010001 00100010 ";
        QTest::newRow("str") << frame(0x10, 1, 1, "Ab") << int(F::ColData) << 3 << true << "Ab";
        // The cell does not fold the format modulo 4 as the header does: 7 gives an empty cell,
        // not the text form that 7 % 4 = 3 would select.
        QTest::newRow("other format") << mw << int(F::ColData) << 7 << true << "";
        LIN_EX_MSG len12 = frame(0x10, 1, 1, QByteArray(8, 1));
        // The length is overwritten after frame() has built the record, so it claims more than the
        // 8 payload bytes. The formatter has to cap it at 8 instead of reading past the array.
        len12.DataLen = 12;
        QTest::newRow("length 12 shows 8") << len12 << int(F::ColData) << 0 << true << "01 01 01 01 01 01 01 01";
        // The expected text comes from the record's own Check byte, so this row tests the
        // two-digit upper-case formatting and not the checksum arithmetic.
        QTest::newRow("check") << mw << int(F::ColCheck) << 0 << true << QStringLiteral("%1").arg(mw.Check, 2, 16, QLatin1Char('0')).toUpper();
        QTest::newRow("check, none") << frame(0x10, 1, 1, d2, 3) << int(F::ColCheck) << 0 << true << "";
        QTest::newRow("check, no data") << frame(0x10, 2, 2, {}) << int(F::ColCheck) << 0 << true << "";
        QTest::newRow("check type enhanced") << mw << int(F::ColCheckType) << 0 << true << "增强";
        QTest::newRow("check type classic") << frame(0x10, 4, 4, d2, 0) << int(F::ColCheckType) << 0 << true << "标准";
        QTest::newRow("check type, error") << frame(0x10, 4, 4, d2, 4) << int(F::ColCheckType) << 0 << true << "";
        QTest::newRow("check type, break") << frame(0x10, 5, 5, d2) << int(F::ColCheckType) << 0 << true << "";
        // With type values 1 and 2 the frame contradicts itself, so no check type is shown; the
        // type column reports such a record as an error frame and the event column as a frame type
        // error.
        QTest::newRow("check type, inconsistent") << frame(0x10, 1, 2, d2) << int(F::ColCheckType) << 0 << true << "";
        QTest::newRow("type master write") << mw << int(F::ColDataType) << 0 << true << "主机写";
        // A first type value of 9 states no direction, so it does not clash with the 4 beside it
        // and the frame is named after the 4.
        QTest::newRow("type undirected slave read") << frame(0x10, 9, 4, d2) << int(F::ColDataType) << 0 << true << "从机读";
        QTest::newRow("type break") << frame(0x10, 5, 5, {}) << int(F::ColDataType) << 0 << true << "同步间隔";
        QTest::newRow("type error frame") << frame(0x10, 1, 2, d2) << int(F::ColDataType) << 0 << true << "错误帧";
        QTest::newRow("type error frame, hidden") << frame(0x10, 1, 2, d2) << int(F::ColDataType) << 0 << false << "";
        QTest::newRow("channel") << frame(0x10, 1, 1, d2, 1, 2) << int(F::ColChannel) << 0 << true << "LIN3";
        QTest::newRow("event frame type") << frame(0x10, 1, 2, d2) << int(F::ColEvent) << 0 << true << "帧类型错误";
        LIN_EX_MSG pid = frame(0x10, 9, 4, d2);
        // This is the bare ID without parity bits; the right value for ID 0x10 is 0x50. The
        // undirected type 9 keeps a frame type error from being the reported event.
        pid.PID = 0x10;
        QTest::newRow("event PID") << pid << int(F::ColEvent) << 0 << true << "PID错误";
        QTest::newRow("event no response") << frame(0x10, 4, 4, {}) << int(F::ColEvent) << 0 << true << "从机未响应";
        QTest::newRow("event check type") << frame(0x10, 4, 4, d2, 4) << int(F::ColEvent) << 0 << true << "CHECK ERROR";
        LIN_EX_MSG sum = mw;
        // XOR with a nonzero constant changes the byte whatever its value, so the checksum is
        // wrong for certain.
        sum.Check ^= 0x33;
        QTest::newRow("event checksum") << sum << int(F::ColEvent) << 0 << true << "CHECK ERROR";
        QTest::newRow("event, errors hidden") << sum << int(F::ColEvent) << 0 << false << "";
        QTest::newRow("event, good frame") << mw << int(F::ColEvent) << 0 << true << "";
    }
    void cells()
    {
        QFETCH(LIN_EX_MSG, msg);
        QFETCH(int, column);
        QFETCH(int, format);
        QFETCH(bool, showErrors);
        QFETCH(QString, text);
        LIN_DISPLAY_SETTING s;
        s.DataShowFormat = format;
        s.ShowErrFrame = showErrors;
        const LINFormatter f(device(), s);
        // A mask with a single bit yields exactly one cell. Unlike headerList, convertMsgToStrList
        // does not put the record number in front, which is why the full row has 8 cells against 9
        // headers.
        QCOMPARE(f.convertMsgToStrList(msg, 1u << column), QStringList{text});
        // The full row has one cell per column bit.
        QCOMPARE(f.convertMsgToStrList(msg, 0xFFFFFFFFu).size(), 8);
    }

    // Format 0 counts from the first record, 1 from the previous one, 2 shows the clock time and 3
    // the recorded time. The third record is older than the second, which separates the first two:
    // format 0 gives 1100 - 1000 = 0.100, while format 1 would give 1100 - 1250 = -150 ms and
    // shows 0.000.
    void timeFormats()
    {
        // Records at 1.000 s, 1.250 s, then one older than its predecessor.
        const QString path = write(tmp.filePath("times.dat"),
                                   {frame(1, 4, 4, bytes({1}), 1, 0, 1000), frame(1, 4, 4, bytes({1}), 1, 0, 1250),
                                    frame(1, 4, 4, bytes({1}), 1, 0, 1100)});
        // The index counts the leading number column too: time is mask bit 5, so it sits at
        // position 6 of a full row.
        const int time = LINFormatter::columnIndex(0xFFFFFFFFu, LINFormatter::ColTime);
        const auto texts = [&](int format) {
            LIN_DISPLAY_SETTING s;
            s.TimeFormat = format;
            // Each format gets a new reader, so no time base is carried over from the format
            // before.
            LINFileData f(path, device(), s);
            QStringList out;
            for (qint64 i = 0; i < 3; ++i)
                out << f.getRowData(i).value(time);
            return out;
        };
        QCOMPARE(texts(0), (QStringList{"0.000", "0.250", "0.100"}));
        QCOMPARE(texts(1), (QStringList{"0.000", "0.250", "0.000"}));
        QCOMPARE(texts(3), (QStringList{"1.000", "1.250", "1.100"}));
        // The channel's start time from the device record plus t.
        const QStringList clock = texts(2);
        // The start time is 08:30:00 and the first record lies 1000 ms later, so the cell reads
        // 08:30.01.000.
        QCOMPARE(clock.first(),
                 QDateTime::fromMSecsSinceEpoch(device().LINStartTime[0] + 1000).toString("hh:mm.ss.zzz"));
        // An unknown time format leaves the cell empty; it is not folded back onto a known one.
        QCOMPARE(texts(9), (QStringList{"", "", ""}));
        // 40-bit times.
        LIN_DISPLAY_SETTING raw;
        // The time is 4294967301 ms, just over what 32 bits hold. Cut to 32 bits it would be 5 ms
        // and read 0.005. Mask 0x20 selects the time cell alone.
        QCOMPARE(LINFormatter(device(), raw).convertMsgToStrList(frame(1, 4, 4, {}, 1, 0, 0x0100000000ull + 5), 0x20),
                 QStringList{"4294967.301"});
    }

    // Fields for an ASC log line. The time is in seconds with six decimals, padded to 11
    // characters, and channels count from L1. A break and a frame without data each have a short
    // form of their own; a frame with data has the long form with checksum and bit times.
    void ascFields()
    {
        const LINFormatter f(device(), LIN_DISPLAY_SETTING());
        QCOMPARE(f.convertMsgToAscStrList(frame(0, 5, 5, {}, 1, 1, 2500)),
                 (QStringList{"   2.500000", "L2", "WakeupFrame", "Rx", "00"}));
        // Both full times expected in this test fit 34 header bits plus 11 for each data byte and
        // for the checksum: no data gives 34 + 11 = 45, two bytes give 34 + 33 = 67.
        QCOMPARE(f.convertMsgToAscStrList(frame(0x3D, 2, 2, {}, 1, 0, 1000)),
                 (QStringList{"   1.000000", "L1", "3D", "TransmErr", "header time = 34,", "full time = 45,"}));
        const LIN_EX_MSG m = frame(0x21, 1, 1, bytes({0xAB, 0x01}), 1, 0, 2000);
        const QStringList a = f.convertMsgToAscStrList(m);
        QCOMPARE(a.mid(0, 5), (QStringList{"   2.000000", "L1", "21", "Tx", "2"}));
        QCOMPARE(a.at(5), QStringLiteral("AB 01 "));
        // The checksum is lower-case hex without padding, whereas the data bytes are upper case
        // with two digits.
        QCOMPARE(a.at(6), QStringLiteral("checksum = %1").arg(QString::number(m.Check, 16)));
        QCOMPARE(a.at(8), QStringLiteral("full time = 67,"));
        // 2.0 s less 67 bit times of 100 µs.
        QCOMPARE(a.at(9), QStringLiteral("start of frame =    1.993300,"));
        QCOMPARE(a.last(), QStringLiteral("sync delimiter = 100 us (1 bits)"));
        QCOMPARE(f.convertMsgToAscStrList(frame(0x21, 4, 4, bytes({1}))).at(3), QStringLiteral("Rx"));
    }

    // One reader is kept while its file goes from empty to five records, as when a trace is shown
    // during recording. Indexes past the end must give empty lists or false at both stages.
    void fileData()
    {
        const QString path = tmp.filePath("grow.dat");
        write(path, {});
        // Channel 0 is a master here. That decides whether the break in record 2 counts as sent.
        LINFileData f(path, device(true), LIN_DISPLAY_SETTING());
        QCOMPARE(f.getMsgNum(), 0);
        QCOMPARE(f.getRowData(0), QStringList());
        LIN_EX_MSG out;
        QVERIFY(!f.getMsg(0, &out));
        QVERIFY(!f.isErrorMsg(0));
        QVERIFY(!f.isSendMsg(0));
        QCOMPARE(f.getAscRowData(0), QStringList());

        // The file grows behind the reader; the first-record time is taken
        // once record 0 is there. A partial last record does not count.
        const QList<LIN_EX_MSG> recs{frame(0x10, 1, 1, bytes({1}), 1, 0, 500),   // master write: sent
                                     frame(0x20, 2, 2, bytes({2}), 4, 0, 600),   // checksum error
                                     frame(0, 5, 5, {}, 1, 0, 700),              // break on master channel 0
                                     frame(0, 5, 5, {}, 1, 1, 800),              // break on slave channel 1
                                     frame(0x30, 7, 4, {}, 1, 1, 900)};          // undirected, no data
        // The file is now 5 * 20 + 7 = 107 bytes long, which holds five whole records; the last 7
        // bytes are left out of the count.
        write(path, recs, 7);
        QCOMPARE(f.getMsgNum(), 5);
        // Column 0 is the record number, counted from 1, so index 1 shows 2. A column beyond the
        // row, as in the next check, gives an empty string.
        QCOMPARE(f.getCellData(1, 0).toString(), QStringLiteral("2"));
        QCOMPARE(f.getCellData(1, 99).toString(), QString());
        QCOMPARE(f.getCellData(0, 6).toString(), QStringLiteral("0.500"));
        QCOMPARE(f.timeBases().first, quint64(500));
        QVERIFY(f.getMsg(0, &out));
        QCOMPARE(out.PID, recs.at(0).PID);
        // A false result does not mean that the record is absent: getMsg also refuses records with
        // an error, though their rows can still be displayed.
        QVERIFY(!f.getMsg(1, &out));   // error condition
        QVERIFY(f.getMsg(2, &out));    // a break is always valid
        QVERIFY(!f.getMsg(4, &out));   // MsgType 7 without data
        QVERIFY(f.isSendMsg(0));
        QVERIFY(f.isErrorMsg(1));
        // A break has no direction of its own. It counts as sent on a channel the device runs as
        // master and as received otherwise, so the same record type gives the opposite answer for
        // record 3.
        QVERIFY(f.isSendMsg(2) && !f.isErrorMsg(2));
        QVERIFY(!f.isSendMsg(3));
        QVERIFY(f.isErrorMsg(4));
        QVERIFY(!f.getMsg(5, &out)); // past the end (the partial record)
        QCOMPARE(f.getRowData(5), QStringList());
        QCOMPARE(f.getAscRowData(4).value(3), QStringLiteral("TransmErr"));

        // Errors not shown: no error rows, the same valid flags.
        LINFileData quiet(path, device(true), [] {
            LIN_DISPLAY_SETTING s;
            s.ShowErrFrame = false;
            return s;
        }());
        QVERIFY(!quiet.isErrorMsg(1));
        QVERIFY(!quiet.getMsg(1, &out));
        f.resetTimeBase();
        QCOMPARE(f.timeBases().first, quint64(0));

        // A file that cannot be opened reads as empty.
        LINFileData missing(tmp.filePath("none/none.dat"), device(), LIN_DISPLAY_SETTING());
        QCOMPARE(missing.getMsgNum(), 0);
        QCOMPARE(missing.getCellData(0, 0).toString(), QString());
    }

    void modelContractColoursAndOffsets()
    {
        // A sparse file of 3,000,000,010 records whose last ten are real.
        const QString path = tmp.filePath("model.dat");
        // The count exceeds the largest signed 32-bit value, 2147483647, so any record index or
        // offset squeezed into an int would show up as a wrong row below.
        const qint64 records = 3000000010LL;
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // 20 is the size of a stored record. The product, about 60 GB, is computed in qint64;
            // on a file system with sparse files the gap takes almost no disk space.
            QVERIFY(f.resize(records * 20));
            f.seek((records - 10) * 20);
            for (int i = 0; i < 10; ++i) {
                // Even rows are master writes with ID 0x10, odd rows master reads with ID 0x20.
                // Row 3 alone has the check type that marks an error.
                const LIN_EX_MSG m = i % 2 ? frame(0x20, 2, 2, bytes({1}), i == 3 ? 4 : 1) : frame(0x10, 1, 1, bytes({2}));
                f.write(reinterpret_cast<const char *>(&m), sizeof m);
            }
        }
        LIN_DISPLAY_SETTING s;
        s.ShowMask = 0x41; // ID and channel
        LINUserModel model(path, device(), s);
        // The tester listens to the model's signals and turns any breach of the item model
        // contract into a test failure, so it is created before the first row is inserted.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The rows are a window onto the file: rowCount stays 0 until setRowCount, while getMsgNum
        // reports the whole file.
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.columnCount(), 3);
        QCOMPARE(model.getMsgNum(), records);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        model.setRowCount(10);
        // Setting the same count again must insert nothing, hence a single rowsInserted signal.
        model.setRowCount(10);
        QCOMPARE(inserted.count(), 1);
        model.setRowOffset(qulonglong(records - 10));
        model.refreshVisibleRows();
        // Row 0 shows index 3000000000, and numbers count from 1, so the cell reads 3000000001.
        QCOMPARE(model.data(model.index(0, 0)).toString(), QString::number(records - 9));
        QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("10 [50]"));
        QCOMPARE(model.getShownRowData(1).value(1), QStringLiteral("20 [20]"));
        // Every other record is shaded by its index, wherever the window is.
        QCOMPARE(model.data(model.index(0, 0), RecordTableModel::RecordParityRole).toInt(), int((records - 10) & 1));
        QCOMPARE(model.data(model.index(1, 0), RecordTableModel::RecordParityRole).toInt(), int((records - 9) & 1));
        // Master write: sent colours; master read: received; with a
        // checksum error: error colours, or received ones without error display.
        QCOMPARE(model.data(model.index(0, 1), Qt::ForegroundRole).value<QColor>(), QColor("darkgreen"));
        QCOMPARE(model.data(model.index(1, 1), Qt::ForegroundRole).value<QColor>(), QColor("dodgerblue"));
        QCOMPARE(model.data(model.index(3, 1), Qt::ForegroundRole).value<QColor>(), QColor("red"));
        QCOMPARE(model.data(model.index(3, 1), Qt::BackgroundRole).value<QColor>(), QColor(Qt::transparent));
        s.ShowErrFrame = false;
        LINUserModel quiet(path, device(), s);
        quiet.setRowCount(10);
        quiet.setRowOffset(qulonglong(records - 10));
        // Row 3 is a master read, so with error display off it falls back to the received colour.
        QCOMPARE(quiet.data(quiet.index(3, 1), Qt::ForegroundRole).value<QColor>(), QColor("dodgerblue"));
        QVERIFY(!model.headerData(0, Qt::Vertical).isValid());
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("ID[PID]"));
        // Mask 0x41 leaves the data column out, and -1 stands for a column that is not shown.
        QCOMPARE(model.dataColumn(), -1);
        LIN_EX_MSG shown;
        QVERIFY(model.getShownMsg(0, &shown));
        // The row is visible, but its check error makes the message invalid, as in
        // LINFileData::getMsg.
        QVERIFY(!model.getShownMsg(3, &shown));
        QCOMPARE(model.sampleRow().size(), model.columnCount());
        QFile::remove(path);
    }

    // The table keeps one row for each pair of channel and ID and folds later frames into it.
    // Merging happens on a worker thread, so results are awaited with QTRY_COMPARE until the
    // worker is stopped near the end; after that mergePending is called directly.
    void updateTableFoldAndFade()
    {
        ThreadProcessLINShowData show;
        LIN_DISPLAY_SETTING s;
        s.TimeFormat = 1; // delta: the period replaces the time
        auto f = std::make_shared<LINFormatter>(device(), s);
        const int time = LINFormatter::columnIndex(s.ShowMask, LINFormatter::ColTime);

        show.addShowMsg(f, {frame(0x21, 4, 4, bytes({1, 2, 3, 4}), 1, 0, 1000)});
        QTRY_COMPARE(show.getShowMsgNum(), 1);
        LIN_SHOW_MSG row = show.getShowMsgList().first();
        QCOMPARE(row.ID, quint8(0x21));
        QCOMPARE(row.Count, 1);
        // The first cell is the row number by arrival, the last one the count of frames folded
        // into the row.
        QCOMPARE(row.TextList.first(), QStringLiteral("1"));
        QCOMPARE(row.TextList.last(), QStringLiteral("1"));
        QCOMPARE(row.ByteColor[0], QColor(0, 0, 0));

        // Byte 2 changes; 4 bytes after 2 would mark 2 and 3.
        show.addShowMsg(f, {frame(0x21, 4, 4, bytes({1, 2, 9, 4}), 1, 0, 1050)});
        QTRY_COMPARE(show.getShowMsgList().first().Count, 2);
        row = show.getShowMsgList().first();
        QCOMPARE(row.ChangeLevel[2], 240);
        QCOMPARE(row.ByteColor[2], QColor(255, 0, 0));
        QCOMPARE(row.ChangeLevel[1], 0);
        // The period is 1050 - 1000 = 50, in whole milliseconds and not in seconds as in the
        // trace.
        QCOMPARE(row.TextList.at(time), QStringLiteral("50"));
        QCOMPARE(row.PrevMsg.Timestamp, 1000u);
        QCOMPARE(row.CurMsg.Timestamp, 1050u);
        // An older frame: a negative period.
        show.addShowMsg(f, {frame(0x21, 4, 4, bytes({1, 2, 9, 4}), 1, 0, 1040)});
        QTRY_COMPARE(show.getShowMsgList().first().Count, 3);
        // 1040 - 1050 = -10. The table keeps the sign, where the trace's delta format stops at
        // 0.000.
        QCOMPARE(show.getShowMsgList().first().TextList.at(time), QStringLiteral("-10"));

        // Other channel, other IDs: rows by ID, numbered by arrival.
        show.addShowMsg(f, {frame(0x30, 4, 4, bytes({1}), 1, 0), frame(0x10, 4, 4, bytes({1}), 1, 0),
                            frame(0x21, 4, 4, bytes({1}), 1, 1)});
        QTRY_COMPARE(show.getShowMsgNum(), 4);
        const QList<LIN_SHOW_MSG> rows = show.getShowMsgList();
        QCOMPARE(rows.at(0).ID, quint8(0x10));
        QCOMPARE(rows.at(0).TextList.first(), QStringLiteral("3"));
        QCOMPARE(rows.at(3).ID, quint8(0x30));
        // Both middle rows have ID 0x21; the check asks only that their channels differ, not which
        // comes first.
        QCOMPARE(rows.at(1).Channel == rows.at(2).Channel, false);

        // Fading: 21 steps to grey, then settled.
        show.clearRowsOnly();
        show.addShowMsg(f, {frame(0x05, 4, 4, bytes({1, 2}))});
        QTRY_COMPARE(show.getShowMsgNum(), 1);
        int steps = 0;
        while (show.fadeStep())
            QVERIFY(++steps < 100);
        // fadeStep returned true 21 times before it reported nothing left to fade. The limit of
        // 100 turns a fade that never settles into a failure instead of an endless loop.
        QCOMPARE(steps, 21);
        row = show.getShowMsgList().first();
        QCOMPARE(row.Age, 200);
        // All eight colours fade although the frame has only two data bytes, so no byte position
        // keeps an old colour if a longer frame arrives later.
        for (int i = 0; i < 8; ++i)
            QCOMPARE(row.ByteColor[i], QColor(200, 200, 200));
        QCOMPARE(show.latestRows().first().byteColors.size(), 8);

        // A null model queues nothing; clearing keeps queued frames queued.
        show.addShowMsg(static_cast<LINUserModel *>(nullptr), s, {frame(0x06, 4, 4, bytes({1}))});
        show.stopProcess();
        // The worker has to be finished before the next frame is queued. Otherwise it could merge
        // the frame before or after clearRowsOnly, and the counts below would depend on timing.
        // The limit makes a stuck thread fail the test.
        QVERIFY(show.wait(5000));
        show.addShowMsg(f, {frame(0x07, 4, 4, bytes({1}))});
        show.clearRowsOnly();
        QCOMPARE(show.getShowMsgNum(), 0);
        QVERIFY(show.mergePending());
        // One row and not two: a frame 0x06 still in the queue from the null-model call would have
        // been merged here as well.
        QCOMPARE(show.getShowMsgNum(), 1);
        QCOMPARE(show.getShowMsgList().first().ID, quint8(0x07));
    }

    void displaySettings()
    {
        auto settings = openSettings();
        // Removing the group takes all its keys with it, so the next read yields the built-in
        // defaults whatever an earlier run stored.
        settings->remove(QStringLiteral("LINSetting"));
        LIN_DISPLAY_SETTING d = readLINDisplaySetting(*settings);
        QCOMPARE(d.ShowMask, 0xFFFFFFFFu);
        QCOMPARE(d.GetMsgColorIndex, 44);
        QCOMPARE(d.SendMsgColorIndex, 25);
        QCOMPARE(d.ErrorMsgColorIndex, 119);
        QCOMPARE(d.GetMsgBackColorIndex, 140);
        QCOMPARE(d.TimeFormat, 3);
        QCOMPARE(d.DataShowFormat, 0);
        QVERIFY(d.ShowErrFrame);

        // Every column box cleared: bits 8..31 stay; binary data.
        DialogLINDisplaySetting dialog(d, nullptr);
        dialog.initUI();
        // The loop takes every check box in the dialog as a column box except the error one, so a
        // new box with another purpose needs an exception here.
        for (QCheckBox *box : dialog.findChildren<QCheckBox *>()) {
            if (box->objectName() != QLatin1String("checkBoxShowErrFrame"))
                box->setChecked(false);
        }
        dialog.findChild<QComboBox *>(QStringLiteral("comboBoxDataShowFormat"))->setCurrentIndex(2);
        dialog.findChild<QCheckBox *>(QStringLiteral("checkBoxShowErrFrame"))->setChecked(false);
        dialog.findChild<QComboBox *>(QStringLiteral("comboBoxErrorMsgColor"))->setCurrentIndex(3);
        pressOk(dialog);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // 4294967040 is 0xFFFFFF00: the eight column bits are cleared and the 24 above them are
        // kept.
        QCOMPARE(dialog.DisplaySetting.ShowMask, 4294967040u);
        QCOMPARE(dialog.DisplaySetting.DataShowFormat, 2);
        QCOMPARE(dialog.DisplaySetting.ErrorMsgColorIndex, 3);
        QVERIFY(!dialog.DisplaySetting.ShowErrFrame);
        writeLINDisplaySetting(*settings, dialog.DisplaySetting);
        const LIN_DISPLAY_SETTING back = readLINDisplaySetting(*settings);
        QCOMPARE(back.ShowMask, 4294967040u);
        QCOMPARE(back.DataShowFormat, 2);
        QVERIFY(!back.ShowErrFrame);
        // Reads the key directly, because a matching change in both the read and write functions
        // would hide a moved key. The value is beyond the signed 32-bit range, hence toUInt.
        QCOMPARE(settings->value(QStringLiteral("LINSetting/DisplaySetting/ShowMask")).toUInt(), 4294967040u);

        // Cancel changes nothing.
        DialogLINDisplaySetting cancelled(back, nullptr);
        cancelled.initUI();
        cancelled.findChild<QComboBox *>(QStringLiteral("comboBoxTimestampFormat"))->setCurrentIndex(0);
        cancelled.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
        // The widget was changed, but DisplaySetting is updated only on OK, so a caller may read
        // it after either outcome.
        QCOMPARE(cancelled.DisplaySetting.TimeFormat, back.TimeFormat);
        settings->remove(QStringLiteral("LINSetting"));
    }

    void filterDialog()
    {
        LIN_FILTER_SETTING fresh;
        {
            DialogLINMsgSoftFilter d(fresh, nullptr);
            QCOMPARE(d.windowTitle(), QStringLiteral("数据过滤"));
            QCOMPARE(d.findChild<QComboBox *>("comboBoxType")->currentText(), QStringLiteral("不比对"));
            QCOMPARE(d.findChild<QComboBox *>("comboBoxDLC")->currentIndex(), 9);
            QCOMPARE(d.findChild<QComboBox *>("comboBoxFilterType")->currentIndex(), 1);
            pressOk(d);
            // Confirming an untouched dialog must return an equal record, so the way from record
            // to widgets and back loses nothing for the defaults.
            QCOMPARE(d.FilterSetting, fresh);
        }
        // A range becomes the list of its identifiers; reopened in list
        // mode, the list field stays empty.
        LIN_FILTER_SETTING range;
        {
            DialogLINMsgSoftFilter d(fresh, nullptr);
            // Index 1 selects the range fields, index 0 the list field.
            d.findChild<QComboBox *>("comboBoxIDType")->setCurrentIndex(1);
            d.findChild<QSpinBox *>("spinBoxMinID")->setValue(0x20);
            d.findChild<QSpinBox *>("spinBoxMaxID")->setValue(0x22);
            // The lower bound becomes the minimum of the upper one, so the range cannot be entered
            // upside down.
            QCOMPARE(d.findChild<QSpinBox *>("spinBoxMaxID")->minimum(), 0x20);
            d.findChild<QComboBox *>("comboBoxType")->setCurrentIndex(3);
            d.findChild<QComboBox *>("comboBoxDLC")->setCurrentIndex(2);
            pressOk(d);
            range = d.FilterSetting;
            // Both ends belong to the range: 0x20 to 0x22 gives three identifiers.
            QCOMPARE(range.IDList, bytes({0x20, 0x21, 0x22}));
            QCOMPARE(range.FrameType, quint8(3));
            QCOMPARE(range.DLC, quint8(2));
        }
        {
            DialogLINMsgSoftFilter d(range, nullptr);
            // isVisibleTo tells whether the field would show if the dialog did; isVisible would be
            // false here because the dialog itself is never shown.
            QVERIFY(d.findChild<QSpinBox *>("spinBoxMinID")->isVisibleTo(&d));
            d.findChild<QComboBox *>("comboBoxIDType")->setCurrentIndex(0);
            QCOMPARE(d.findChild<QLineEdit *>("lineEditIDList")->text(), QString());
        }
        // A list typed with double blanks and lower case; shown again in
        // upper case with one blank.
        LIN_FILTER_SETTING list;
        {
            DialogLINMsgSoftFilter d(fresh, nullptr);
            d.findChild<QLineEdit *>("lineEditIDList")->setText("1f  20");
            d.findChild<QLineEdit *>("lineEditData")->setText("12 13 1f");
            pressOk(d);
            list = d.FilterSetting;
            QCOMPARE(list.IDList, bytes({0x1F, 0x20}));
            QCOMPARE(list.DataPattern, bytes({0x12, 0x13, 0x1F}));
        }
        {
            DialogLINMsgSoftFilter d(list, nullptr);
            QCOMPARE(d.findChild<QLineEdit *>("lineEditIDList")->text(), QStringLiteral("1F 20"));
            QCOMPARE(d.findChild<QLineEdit *>("lineEditData")->text(), QStringLiteral("12 13 1F"));
        }
    }

    // Entries that are not hexadecimal identifiers (0..3F) or bytes, and
    // patterns longer than 8 bytes, are refused with a message: the dialog
    // stays open and the record keeps its values.
    void filterDialogRefusesBadEntries_data()
    {
        QTest::addColumn<QString>("ids");
        QTest::addColumn<QString>("data");
        QTest::newRow("not hex") << "10 G1" << "";
        // 0x40 is the first value past the six-bit identifier range. Each row fills one field
        // only, and the empty one is accepted, so the single message comes from the entry under
        // test.
        QTest::newRow("ID above 3F") << "40" << "";
        QTest::newRow("byte above FF") << "" << "100";
        // Every entry is a valid byte, so only their number, ten against the limit of eight, can
        // cause the refusal.
        QTest::newRow("ten bytes") << "" << "1 2 3 4 5 6 7 8 9 A";
    }
    void filterDialogRefusesBadEntries()
    {
        QFETCH(QString, ids);
        QFETCH(QString, data);
        // Set up before the click, so that the warning is answered and recorded here instead of
        // waiting for a user.
        ScriptedPrompter prompter(QMessageBox::Ok);
        DialogLINMsgSoftFilter d(LIN_FILTER_SETTING(), nullptr);
        d.findChild<QLineEdit *>("lineEditIDList")->setText(ids);
        d.findChild<QLineEdit *>("lineEditData")->setText(data);
        pressOk(d);
        QCOMPARE(prompter.prompts().size(), 1);
        QCOMPARE(prompter.prompts().at(0).kind, Prompter::Kind::Warning);
        // 0 is the result a QDialog starts with and also the value of Rejected, so this shows that
        // OK did not accept the entries.
        QCOMPARE(d.result(), 0);
        QCOMPARE(d.FilterSetting, LIN_FILTER_SETTING());
    }

private:
    // The directory and its content are deleted with the test object.
    QTemporaryDir tmp;
};

// The class with Q_OBJECT is defined in a source file, so the .moc include below has to come after
// the class for its slots to be found.
FERRO_TEST_MAIN(TestLinModel)
#include "tst_lin_model.moc"
