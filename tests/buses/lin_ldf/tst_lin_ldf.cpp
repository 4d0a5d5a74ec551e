// The LDF-decoded LIN view, the LDF frame dialog against the simulated
// adapter, and the batch decode dialog.
#include "quiet.h"
#include "runningwork.h"
#include "batchedlogview.h"
#include "dialogdecodelindata.h"
#include "dialoglinframe.h"
#include "linfileconverter.h"
#include "linldfviewform.h"
#include "metatypes.h"
#include "podlink.h"
#include "podlink_sim.h"
#include "scriptedfiledialog.h"
#include "scriptedprompter.h"
#include "testenv.h"
#include "namedchild.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include <cstring>

namespace {

// The value fits a positive 32-bit int, so the int(kHandle) casts below keep it unchanged, and it
// shows as [53010203] in the channel box texts.
constexpr uint32_t kHandle = 0x53010203;

// Parses the demo LDF on the first call and hands the same decoder to each later caller. A test
// that needs a distinct decoder object, as after the LDF was read again, creates its own.
QSharedPointer<LDFDecoder> demoLdf()
{
    static QSharedPointer<LDFDecoder> d = QSharedPointer<LDFDecoder>::create(QStringLiteral(FERRO_EXAMPLES "/demo.ldf"));
    return d;
}

// Builds the device state the forms are constructed with: two started LIN channels that share one
// decoder, the first as master, the second as slave. A test changes a field of the returned copy
// before passing it on to get a stopped channel, a slow bus or a virtual device.
DEV_STATE device(QSharedPointer<LDFDecoder> ldf = demoLdf(), uint32_t handle = kHandle)
{
    DEV_STATE d;
    // DevHandle is signed: the 0xFFFFFF00 used for the virtual device becomes -256 here, while
    // kHandle stays positive.
    d.DevHandle = int32_t(handle);
    d.ModelName = QStringLiteral("KQV0503");
    d.LINChannelNum = 2;
    for (int c = 0; c < 2; ++c) {
        d.LINChStarted[c] = 1;
        d.LINChBusType[c] = BUS_LIN;
        d.LINConfig[c].Baudrate = 19200;
        // Channel 0 becomes the "[LIN1]-Master" entry and channel 1 "[LIN2]-Slave". The same roles
        // are given to the simulated adapter in init().
        d.LINConfig[c].MasterMode = c == 0 ? 1 : 0;
        d.LINConfig[c].VbatOut = 1;
        d.LINConfig[c].BreakLen = 13;
        d.pLDFDecoder[c] = ldf;
        // Frame stamps are milliseconds after this local time: stamp 1020 lands on 03:04:06.020,
        // which the view test expects as "03:04.06.020".
        d.LINStartTime[c] = QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)).toMSecsSinceEpoch();
    }
    return d;
}

// Makes one record as the adapter would report it. DataLen takes the size of data while the buffer
// holds eight bytes, so pass at most eight; an empty array gives a record without data.
LIN_EX_MSG frame(uint8_t pid, const QByteArray &data, uint8_t channel = 0, uint32_t stamp = 0)
{
    LIN_EX_MSG m;
    // Clears the fields that are not set below, such as CheckType, so that records written to
    // files or compared as text hold no leftover stack bytes.
    std::memset(&m, 0, sizeof m);
    m.PID = pid;
    // Type 2 is also what the dialog puts in a schedule for a frame the master reads. Tests that
    // need another type, such as 5 for a break, overwrite it afterwards.
    m.MsgType = 2;
    m.DataLen = uint8_t(data.size());
    std::memcpy(m.Data, data.constData(), size_t(qMin(8, data.size())));
    m.ChannelKind = channel;
    m.Timestamp = stamp;
    return m;
}

using TestEnv::child;

// Cuts the raw bytes logged for a simulated adapter call back into the LIN records that were
// passed to it. The loop takes whole records, so a shorter remainder at the end is dropped and an
// empty payload gives an empty list.
QList<LIN_EX_MSG> records(const podsim::CallRecord &call)
{
    QList<LIN_EX_MSG> list;
    for (size_t i = 0; i + sizeof(LIN_EX_MSG) <= call.bytes.size(); i += sizeof(LIN_EX_MSG)) {
        LIN_EX_MSG m;
        // Copied instead of cast, since nothing in the byte buffer promises the alignment the
        // struct needs.
        std::memcpy(&m, call.bytes.data() + i, sizeof m);
        list << m;
    }
    return list;
}

// Shows DataLen bytes and not the whole buffer, so a record that merely asks for an answer gives
// an empty string.
QString hex(const LIN_EX_MSG &m)
{
    return QByteArray(reinterpret_cast<const char *>(m.Data), m.DataLen).toHex(' ').toUpper();
}

// Folds a record into one line for comparison. "10 t1 c1 2 d20 [20 50]" reads as PID field 0x10,
// message type 1, check type 1, two data bytes, timestamp field 20, then the bytes. In schedule
// records the timestamp field carries the slot's delay in milliseconds.
QString summary(const LIN_EX_MSG &m)
{
    return QStringLiteral("%1 t%2 c%3 %4 d%5 [%6]")
        .arg(m.PID, 2, 16, QLatin1Char('0'))
        .arg(m.MsgType)
        .arg(m.CheckType)
        .arg(m.DataLen)
        .arg(m.Timestamp)
        .arg(hex(m));
}

QStringList summaries(const QList<LIN_EX_MSG> &list)
{
    QStringList out;
    for (const LIN_EX_MSG &m : list)
        out << summary(m);
    return out;
}

// Reads the nine cells of a top-level row. Each column must hold an item, because the pointer is
// used unchecked; cells without a value are expected as a single space, not as an empty string.
QStringList rowTexts(QStandardItemModel *model, int row)
{
    QStringList cells;
    for (int c = 0; c < 9; ++c)
        cells << model->item(row, c)->text();
    return cells;
}

} // namespace

// Qt Test runs the private slots in the order they are declared: initTestCase() once, then init()
// before each test and before each data row of viewSaving(). Thus every test starts with a fresh
// simulated adapter and an empty call log.
class TestLinLdf : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    // View
    void viewUpdateAndTraceModes();
    void viewColoursAndChannelChecks();
    void viewFilterShowsSignalRows();
    void viewColumnWidths();
    void viewSaving_data();
    void viewSaving();
    void viewSaveOpenFailure();
    void viewSavingKeepsItsChannel();
    void viewContextMenu();

    // Dialog
    void dialogTabsFromTheLdf();
    void dialogMasterCyclicAndOnce();
    void dialogImpossibleTimingRefused();
    void dialogSlaveTable();
    void dialogPerSlotDelaysAndFreeFormat();
    void dialogNodeAttributePausesSchedule();
    void dialogVirtualDeviceMakesNoCalls();
    void dialogReceivedValues();
    void dialogMissingLdfAndTeardown();

    // Batch
    void batchDialog();
    void batchCancelAndCloseWhileRunning();
    void batchTypedPathsStopAndDeletedFile();
};

// Registers the types that travel in signals and variants, such as the device list read back from
// a signal spy, before any form is made. The resource macro has to be used outside a namespace, so
// the call stands in a member of a global class.
void TestLinLdf::initTestCase()
{
    registerCoreMetaTypes();
    Q_INIT_RESOURCE(image);
}

// Brings the simulator to the state that device() describes: one adapter, opened, with channel 0
// as master and channel 1 as slave at 19200 baud. The order matters, since a device must exist
// before it is opened and be open before its channels are set up.
void TestLinLdf::init()
{
    podsim::reset();
    podsim::DeviceSetup def;
    def.handle = kHandle;
    def.product = "PODLCANF";
    QVERIFY(podsim::createDevice(def));
    QVERIFY(DEV_OpenUsb(int(kHandle)) > 0);
    QCOMPARE(LIN_EX_Init(int(kHandle), 0, 19200, 1), 0);
    QCOMPARE(LIN_EX_Init(int(kHandle), 1, 19200, 0), 0);
    // The setup calls above are logged too. Dropping them lets the tests count from zero and read
    // front() as the first call the dialog made.
    podsim::clearCallLog();
}

// ------------------------------------------------------------------ view

void TestLinLdf::viewUpdateAndTraceModes()
{
    LINLDFViewForm view({device()}, 3, nullptr);
    QCOMPARE(view.getMarkNum(), 3);
    auto *tree = child<QTreeView>(&view, "treeView");
    // The tree shows a filter proxy. Most checks read the source model behind it, so that row
    // numbers do not depend on filtering or sorting.
    auto *proxy = qobject_cast<QSortFilterProxyModel *>(tree->model());
    auto *model = qobject_cast<QStandardItemModel *>(proxy->sourceModel());
    QCOMPARE(child<QComboBox>(&view, "comboBoxDevAndChannel")->count(), 2);
    QCOMPARE(child<QComboBox>(&view, "comboBoxDevAndChannel")->currentText(), QString("KQV0503-[53010203][LIN1]-Master"));

    // BCM_Command (PID 0x50), then again with other data, a parity variant
    // of the same ID, a break record and a diagnostic response.
    LIN_EX_MSG brk = frame(0, {});
    // The break record must not show up as a row in either display mode, although its PID is 0.
    brk.MsgType = 5;
    view.on_gotNewData(int(kHandle), 0,
                       {frame(0x50, QByteArray::fromHex("2150"), 0, 1000), brk, frame(0x50, QByteArray::fromHex("2350"), 0, 1020),
                        frame(0x10, QByteArray::fromHex("2150")), frame(0x7D, QByteArray::fromHex("0206F24200010100"))});
    // Five records give three rows: both 0x50 frames share one, the break gets none, and 0x10 and
    // 0x7D have their own. Rows are keyed by the PID with its parity bits, so 0x10 and 0x50 stay
    // apart although both carry ID 0x10.
    QCOMPARE(model->rowCount(), 3);
    // The shared row holds the second 0x50 frame: its time comes from stamp 1020 and its bytes are
    // 23 50. The ID column gives the ID and, in brackets, the PID: 0x10 with parity bit 0x40 is
    // 0x50.
    QCOMPARE(rowTexts(model, 0),
             (QStringList{"1", "03:04.06.020", "BCM", "BCM_Command", " ", " ", " ", "10 [50]", "23 50"}));
    QCOMPARE(model->item(0)->rowCount(), 4);
    // The low bits of the first byte select the mode: 0x23 gives 3, where the earlier 0x21 would
    // give 1. This shows that the children were refreshed along with the frame row.
    QCOMPARE(model->item(0)->child(0, 5)->text(), QString("3 - High"));
    QCOMPARE(model->item(0)->child(2, 5)->text(), QString("2.6"));
    QCOMPARE(model->item(0)->child(2, 6)->text(), QString("s"));
    QCOMPARE(model->item(1, 7)->text(), QString("10 [10]"));
    QCOMPARE(model->item(2, 3)->text(), QString("Diagnostic_frames"));
    // Nine rows stand for eight data bytes, so F2, the third byte, appears in child 3 and not in
    // child 2. By the LIN standard a response carries the request's service plus 0x40, and 0xB2 +
    // 0x40 = 0xF2 is Read by Identifier.
    QCOMPARE(model->item(2)->rowCount(), 9);
    QCOMPARE(model->item(2)->child(3, 5)->text(), QString("Read by Identifier"));
    // Another channel or device: ignored.
    view.on_gotNewData(int(kHandle), 1, {frame(0x20, QByteArray::fromHex("0001"), 1)});
    // PID 0x20 has not been seen in this view before, so accepting either this or the call above
    // would add a fourth row.
    view.on_gotNewData(0x12345678, 0, {frame(0x20, QByteArray::fromHex("0001"))});
    QCOMPARE(model->rowCount(), 3);

    // Trace mode: switching empties the tree; every frame appends a row.
    child<QPushButton>(&view, "pushButtonUpdateDisplay")->click();
    QCOMPARE(model->rowCount(), 0);
    // Two identical frames now give two rows instead of one updated row, and the break still gives
    // none.
    view.on_gotNewData(int(kHandle), 0, {frame(0x50, QByteArray::fromHex("2150")), frame(0x50, QByteArray::fromHex("2150")), brk});
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(model->item(1, 0)->text(), QString("2"));
    child<QPushButton>(&view, "pushButtonClearData")->click();
    QCOMPARE(model->rowCount(), 0);

    // Paused: nothing shown, no activity.
    LINLDFViewForm paused({device()}, 4, nullptr);
    // Pausing before the data arrives matters: the view must drop the batch and not just delay it,
    // which the wait below would reveal.
    child<QPushButton>(&paused, "pushButtonPause")->click();
    paused.on_gotNewData(int(kHandle), 0, {frame(0x50, QByteArray::fromHex("2150"))});
    expectQuietFor(250);
    auto *pausedProxy = qobject_cast<QSortFilterProxyModel *>(child<QTreeView>(&paused, "treeView")->model());
    QCOMPARE(pausedProxy->rowCount(), 0);
    // The two lamps are independent. The message lamp stays gray because the batch was ignored,
    // while the bus lamp is green because the channel is started.
    QCOMPARE(child<QLabel>(&paused, "labelMsgActive")->property("lamp").toString(), QString("gray"));
    QCOMPARE(child<QLabel>(&paused, "labelBusActive")->property("lamp").toString(), QString("green"));
}

void TestLinLdf::viewColoursAndChannelChecks()
{
    LINLDFViewForm view({device()}, 1, nullptr);
    auto *proxy = qobject_cast<QSortFilterProxyModel *>(child<QTreeView>(&view, "treeView")->model());
    auto *model = qobject_cast<QStandardItemModel *>(proxy->sourceModel());
    view.on_gotNewData(int(kHandle), 0, {frame(0x20, QByteArray::fromHex("4001"))});
    // A value shown for the first time does not count as changed, so it is brown at once.
    QCOMPARE(model->item(0)->child(0, 5)->foreground().color(), QColor(83, 38, 31));
    // The first byte goes from 0x40 to 0x80 and the second stays 0x01. Hence signal 0 changes and
    // signal 1 does not.
    view.on_gotNewData(int(kHandle), 0, {frame(0x20, QByteArray::fromHex("8001"))});
    // The changed value is blue until the next tick, the unchanged brown.
    QCOMPARE(model->item(0)->child(0, 5)->foreground().color(), QColor(0, 0, 255));
    QCOMPARE(model->item(0)->child(1, 5)->foreground().color(), QColor(83, 38, 31));
    QTRY_COMPARE(model->item(0)->child(0, 5)->foreground().color(), QColor(83, 38, 31));
    QCOMPARE(child<QLabel>(&view, "labelMsgActive")->property("lamp").toString(), QString("blue"));

    // A device list without the channel: the combo empties, the rows stay.
    DEV_STATE stopped = device();
    // Both channels have to be stopped. With one still running the box would move on to it, as
    // viewSavingKeepsItsChannel() shows.
    stopped.LINChStarted[0] = stopped.LINChStarted[1] = 0;
    view.on_DevStateChanged({stopped});
    QCOMPARE(child<QComboBox>(&view, "comboBoxDevAndChannel")->count(), 0);
    QCOMPARE(child<QLabel>(&view, "labelBusActive")->property("lamp").toString(), QString("gray"));
    QCOMPARE(model->rowCount(), 1);
}

void TestLinLdf::viewFilterShowsSignalRows()
{
    LINLDFViewForm view({device()}, 1, nullptr);
    auto *tree = child<QTreeView>(&view, "treeView");
    auto *proxy = qobject_cast<QSortFilterProxyModel *>(tree->model());
    view.on_gotNewData(int(kHandle), 0, {frame(0x50, QByteArray::fromHex("2150")), frame(0x20, QByteArray::fromHex("0001"))});
    // The match ignores case and looks at the frame name: "wiper_S" is found in Wiper_Status but
    // not in BCM_Command.
    child<QLineEdit>(&view, "lineEditMsgFilter")->setText("wiper_S");
    QCOMPARE(proxy->rowCount(), 1);
    QCOMPARE(proxy->index(0, 3).data().toString(), QString("Wiper_Status"));
    // The matching frame keeps all three signal rows, including those such as WiperPosition that
    // do not contain the filter text themselves.
    QCOMPARE(proxy->rowCount(proxy->index(0, 0)), 3);
    child<QComboBox>(&view, "comboBoxMsgFilter")->setCurrentIndex(1);
    // The text is taken literally and not as a pattern. As a regular expression "[50]" would mean
    // "a 5 or a 0" and would also match the other frame's "20 [20]"; literally it occurs only in
    // "10 [50]".
    child<QLineEdit>(&view, "lineEditMsgFilter")->setText("[50]");
    QCOMPARE(proxy->rowCount(), 1);
    QCOMPARE(proxy->index(0, 3).data().toString(), QString("BCM_Command"));
}

void TestLinLdf::viewColumnWidths()
{
    LINLDFViewForm view({device()}, 1, nullptr);
    auto *tree = child<QTreeView>(&view, "treeView");
    view.resize(150, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The columns keep their widths whatever the window's (a narrow one
    // scrolls sideways), each at least its title.
    const QFontMetrics titles(tree->header()->font());
    QList<int> narrow;
    // Columns 0 to 7 are measured here and compared again below. The ninth column takes no part in
    // this rule.
    for (int c = 0; c < 8; ++c) {
        narrow << tree->columnWidth(c);
        const QString title = tree->model()->headerData(c, Qt::Horizontal).toString();
        QVERIFY2(tree->columnWidth(c) >= titles.horizontalAdvance(title), qPrintable(title));
    }
    view.resize(1300, 600);
    // Waits until the wider window has reached the tree. Comparing right after resize() could pass
    // merely because the layout had not been redone yet.
    QTRY_VERIFY(tree->width() >= 200);
    for (int c = 0; c < 8; ++c)
        QCOMPARE(tree->columnWidth(c), narrow.at(c));
}

// Each row gives the save interval in milliseconds and the number of frame lines expected in the
// file. Two batches of three and two frames are sent: interval 0 keeps one frame of each, 2 lines;
// interval 150 keeps the whole first batch, 3 lines.
void TestLinLdf::viewSaving_data()
{
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("frameLines");
    QTest::newRow("interval 0: each batch's last record") << 0 << 2;
    QTest::newRow("interval: one whole batch per interval") << 150 << 3;
}

// Saves through the real button and file dialog, then reads the CSV back. The path has to be
// scripted before the click, because the click is what asks for it, and the interval is set before
// the run starts.
void TestLinLdf::viewSaving()
{
    QFETCH(int, interval);
    QFETCH(int, frameLines);
    QTemporaryDir dir;
    ScriptedFileDialog dialogs;
    const QString path = dir.filePath("saved.csv");
    dialogs.acceptNext({path});
    LINLDFViewForm view({device()}, 1, nullptr);
    child<QSpinBox>(&view, "spinBoxSaveTime")->setValue(interval);
    auto *save = child<QPushButton>(&view, "pushButtonSaveDataToFile");
    save->click();
    // The one button both starts and stops, so its text tells which state the view is in.
    QCOMPARE(save->text(), QString("停止保存"));
    QVERIFY(!child<QLineEdit>(&view, "lineEditSaveFileName")->isEnabled());
    if (interval > 0) {
        // Before the interval has passed nothing is written.
        view.on_gotNewData(int(kHandle), 0, {frame(0x50, QByteArray::fromHex("2150"))});
        // Lets 250 ms pass for the 150 ms interval, a margin that makes the next batch fall due
        // however the timers are rounded.
        letRealTimePass(interval + 100);
    }
    // Two batches: with interval 0 the last record of each; otherwise the
    // first whole batch only, the second falls in the next interval.
    view.on_gotNewData(int(kHandle), 0,
                       {frame(0x50, QByteArray::fromHex("2150")), frame(0x61, QByteArray::fromHex("D0072800")),
                        frame(0x20, QByteArray::fromHex("4001"))});
    // With interval 0 the last record counts, so 0x7D is written and 0x11 is not. With interval
    // 150 this batch follows the first at once and is left out whole.
    view.on_gotNewData(int(kHandle), 0,
                       {frame(0x11, QByteArray::fromHex("0102")), frame(0x7D, QByteArray::fromHex("0206F24200010100"))});
    // Stopping ends the file; it is read only after this, when the contents are complete.
    save->click();
    QCOMPARE(save->text(), QString("保存数据"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray all = file.readAll();
    // The file opens with the UTF-8 byte order mark, followed by the header line and a CRLF
    // ending.
    QVERIFY(all.startsWith("\xEF\xBB\xBF"
                           "行号,时间戳,信号发布者,帧名称,信号名称,信号值,单位,ID[PID],原始数据(Hex)\r\n"));
    QStringList frames;
    // mid(1) drops the header. Signal lines begin with a number such as "1[0]", so a bracket in
    // the first field tells them from frame lines, which begin with a plain "1"; the piece after
    // the last line break is empty.
    for (const QByteArray &line : all.split('\n').mid(1)) {
        if (!line.isEmpty() && !line.split(',').at(0).contains('['))
            frames << QString::fromUtf8(line);
    }
    QCOMPARE(frames.size(), frameLines);
    if (interval == 0) {
        QVERIFY(frames.at(0).startsWith("1,") && frames.at(0).contains("Wiper_Status"));
        QVERIFY(all.contains("\r\n1[0], , , ,WiperPosition,45.1776,deg, ,0x40\r\n"));
        QVERIFY(frames.at(1).startsWith("2,") && frames.at(1).contains("SlaveResp,Diagnostic_frames"));
        QVERIFY(all.contains("\r\n2[3], , , ,RSID,Read by Identifier, , ,F2\r\n"));
    } else {
        // The first written line comes from the batch sent after the wait. All three of its frames
        // are there in their order of arrival: 0x50, 0x61, 0x20.
        QVERIFY(frames.at(0).startsWith("1,") && frames.at(0).contains("BCM_Command"));
        QVERIFY(frames.at(2).startsWith("3,") && frames.at(2).contains("Wiper_Status"));
    }
    // A new run asks again and numbers from 1.
    const QString second = dir.filePath("again.csv");
    dialogs.acceptNext({second});
    child<QSpinBox>(&view, "spinBoxSaveTime")->setValue(0);
    // The third click on the same button begins a second run, which must take the newly scripted
    // path and not go on with the first file.
    save->click();
    view.on_gotNewData(int(kHandle), 0, {frame(0x50, QByteArray::fromHex("2150"))});
    save->click();
    QFile again(second);
    QVERIFY(again.open(QIODevice::ReadOnly));
    // The text looks for number 1 directly after the header's line ending; a counter carried over
    // from the first run would give 3 or 4.
    QVERIFY(again.readAll().contains("\r\n1,"));
}

// A file being saved holds one channel's frames: the channel box is locked;
// a device-state change that keeps the channel (its LDF read again) goes on
// saving; one that drops the channel ends the file, complete.
void TestLinLdf::viewSavingKeepsItsChannel()
{
    QTemporaryDir dir;
    ScriptedFileDialog dialogs;
    const QString path = dir.filePath("kept.csv");
    dialogs.acceptNext({path});
    LINLDFViewForm view({device()}, 1, nullptr);
    auto *box = child<QComboBox>(&view, "comboBoxDevAndChannel");
    auto *save = child<QPushButton>(&view, "pushButtonSaveDataToFile");
    child<QSpinBox>(&view, "spinBoxSaveTime")->setValue(0);
    save->click();
    QVERIFY(!box->isEnabled());
    view.on_gotNewData(int(kHandle), 0, {frame(0x20, QByteArray::fromHex("4001"))});

    // A new decoder object for the same file makes the state differ from the one in use while the
    // channel stays the same. The view has to take it over without closing the file.
    view.on_DevStateChanged({device(QSharedPointer<LDFDecoder>::create(QStringLiteral(FERRO_EXAMPLES "/demo.ldf")))});
    QCOMPARE(box->currentText(), QString("KQV0503-[53010203][LIN1]-Master"));
    QVERIFY(!box->isEnabled());
    view.on_gotNewData(int(kHandle), 0, {frame(0x50, QByteArray::fromHex("2150"))});

    DEV_STATE stopped = device();
    // Only channel 0 is stopped, so the box has LIN2 left to fall back on. The saving must end
    // with the switch, or frames of two channels would land in one file.
    stopped.LINChStarted[0] = 0;
    view.on_DevStateChanged({stopped});
    QCOMPARE(box->currentText(), QString("KQV0503-[53010203][LIN2]-Slave"));
    QVERIFY(box->isEnabled());
    QCOMPARE(save->text(), QString("保存数据"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray all = file.readAll();
    // One frame came before the decoder was replaced and one after. Finding both shows that the
    // file was neither restarted nor cut off at the change.
    QVERIFY(all.contains("Wiper_Status"));
    QVERIFY(all.contains("BCM_Command"));
}

// The scripted path lies in a folder that does not exist, so opening fails after the dialog was
// accepted. The view has to report it once and stay in the idle state.
void TestLinLdf::viewSaveOpenFailure()
{
    ScriptedPrompter prompter;
    ScriptedFileDialog dialogs;
    dialogs.acceptNext({QStringLiteral("/no/such/folder/x.csv")});
    LINLDFViewForm view({device()}, 1, nullptr);
    child<QPushButton>(&view, "pushButtonSaveDataToFile")->click();
    QCOMPARE(prompter.texts(), QStringList{"打开文件出错！"});
    QCOMPARE(child<QPushButton>(&view, "pushButtonSaveDataToFile")->text(), QString("保存数据"));
}

void TestLinLdf::viewContextMenu()
{
    LINLDFViewForm view({device()}, 1, nullptr);
    view.resize(1200, 500);
    view.show();
    // The window must be on screen first: the row rectangles used below as click positions come
    // from a finished layout.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    auto *tree = child<QTreeView>(&view, "treeView");
    view.on_gotNewData(int(kHandle), 0, {frame(0x20, QByteArray::fromHex("4001"))});
    // Signal rows are children of the frame row and have no visible rectangle until it is
    // expanded.
    tree->expandAll();
    QSignalSpy shown(&view, &LINLDFViewForm::showSignalInWaveView);
    // On the frame row: no menu.
    QMetaObject::invokeMethod(tree, "customContextMenuRequested", Q_ARG(QPoint, tree->visualRect(tree->model()->index(0, 0)).center()));
    // Checked right after the request, because a menu opened by mistake would be the active popup
    // now.
    QVERIFY(!QApplication::activePopupWidget());
    // On a signal row: the menu; "表盘显示" asks for a gauge.
    QTimer::singleShot(100, [] {
        // The timer is set before the menu is requested, so it fires even if the request does not
        // return until the menu closes.
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        // On failure this leaves only the lambda. The test then still ends, as the wait for the
        // signal below runs out.
        QVERIFY(menu);
        QStringList texts;
        for (QAction *a : menu->actions())
            texts << a->text();
        QCOMPARE(texts, (QStringList{"曲线显示", "表盘显示", "布尔量显示", "数值显示"}));
        // Nothing is selected when the menu opens: the first Down reaches "曲线显示", the second
        // "表盘显示", and Return triggers that one.
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    // Second child of the first frame row, in the signal name column. That is the WiperParked
    // named in the signal's arguments.
    const QModelIndex signalRow = tree->model()->index(1, 4, tree->model()->index(0, 0));
    QMetaObject::invokeMethod(tree, "customContextMenuRequested", Q_ARG(QPoint, tree->visualRect(signalRow).center()));
    QTRY_COMPARE(shown.count(), 1);
    const QList<QVariant> args = shown.first();
    QCOMPARE(args.at(1).toInt(), 0);
    QCOMPARE(args.at(2).toString(), QString("Wiper_Status"));
    QCOMPARE(args.at(3).toString(), QString("WiperParked"));
    QCOMPARE(args.at(4).toInt(), 1);
    QCOMPARE(args.at(5).toInt(), -1);
}

// ---------------------------------------------------------------- dialog

void TestLinLdf::dialogTabsFromTheLdf()
{
    DialogLINFrame dialog({device()}, nullptr);
    auto *tabs = child<QTabWidget>(&dialog, "tabWidget");
    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i)
        titles << tabs->tabText(i);
    // The schedule tables come first, then one attribute tab for each slave node. Other tests rely
    // on this order when they fetch tab 2 as WiperCtrl.
    QCOMPARE(titles, (QStringList{"NormalTable", "DiagTable", "Node Attribute-WiperCtrl", "Node Attribute-LightSensor"}));
    auto *sch = child<QComboBox>(&dialog, "comboBoxSch");
    // Two tables plus the "All Schedule" entry, which is therefore index 2 wherever the tests
    // select it.
    QCOMPARE(sch->count(), 3);
    QCOMPARE(sch->itemText(2), QString("All Schedule"));
    QCOMPARE(dialog.scheduleFrames().at(0).size(), 3);
    // The box title gives the frame's ID without parity in hex and decimal: 0x10 is 16, and 0x3C
    // below is 60.
    QCOMPARE(dialog.scheduleFrames().at(0).at(0).GroupBox->title(), QString("BCM_Command[0x10(16)]"));
    QCOMPARE(dialog.scheduleFrames().at(1).at(0).GroupBox->title(), QString("MasterReq[0x3C(60)]"));
    // On the master channel the master's frame is editable, the slaves' not.
    QVERIFY(dialog.scheduleFrames().at(0).at(0).Signals.at(0).Editors[0]->isEnabled());
    // Slots keep the order of the table: slot 0 is the master's BCM_Command, slot 1 the slave's
    // Wiper_Status. The slave channel turns this around, see dialogSlaveTable().
    QVERIFY(!dialog.scheduleFrames().at(0).at(1).Signals.at(0).Editors[0]->isEnabled());
    tabs->setCurrentIndex(1);
    QCOMPARE(sch->currentIndex(), 1);
    tabs->setCurrentIndex(3);
    // Tab 3 is an attribute tab without a table of its own, so the selection stays on the table
    // chosen last.
    QCOMPARE(sch->currentIndex(), 1);
}

void TestLinLdf::dialogMasterCyclicAndOnce()
{
    // The demo slaves answer on the bus of LIN1 and LIN2.
    QVERIFY(!podsim::addNode("linSlave", kHandle, 1).empty());
    // Follows one master channel through a cyclic run, an update during the run, a stop and a
    // single pass. The schedule is run by a thread, so its effects are awaited with QTRY macros,
    // while button states that change in the click itself are checked directly.
    DialogLINFrame dialog({device()}, nullptr);
    auto *cycle = child<QPushButton>(&dialog, "pushButtonCycleExe");
    auto *once = child<QPushButton>(&dialog, "pushButtonOnceExe");
    cycle->click();
    QCOMPARE(cycle->text(), QString("停止执行"));
    QVERIFY(!once->isEnabled());
    QTRY_COMPARE(podsim::callCount("LIN_EX_MasterStartSch"), 1);
    const auto start = podsim::callLog("LIN_EX_MasterStartSch").front();
    QCOMPARE(start.channel, 0);
    // The master's own frame goes out as type 1 with its data; the two slave frames are type 2
    // with length 0, since their data comes from the bus. Each slot has a 20 ms delay, and the IDs
    // carry no parity bits.
    QCOMPARE(summaries(records(start)),
             (QStringList{"10 t1 c1 2 d20 [20 50]", "20 t2 c1 0 d20 []", "21 t2 c1 0 d20 []"}));
    // -1 repeats the schedule until it is stopped; the single pass further down sets 1.
    QCOMPARE(podsim::callLog("LIN_EX_MasterSetSchRunTimes").back().args, std::string("-1"));
    QCOMPARE(podsim::callLog("LIN_EX_Init").back().args, std::string("19200, 1"));
    // The frames seen on the master channel are read back and reported: the
    // light sensor's answer shows in its editors.
    auto *light = qobject_cast<QComboBox *>(dialog.scheduleFrames().at(0).at(2).Signals.at(0).Editors[0]);
    QVERIFY(light);
    QCOMPARE(light->currentText(), QString("0"));
    QTRY_VERIFY(light->currentText() != QString("0"));
    QCOMPARE(dialog.scheduleFrames().at(0).at(2).Signals.at(0).UnitLabel->text(), QString("lx"));

    // "更新数据" during the run: the thread reloads the new values.
    auto *mode = qobject_cast<QComboBox *>(dialog.scheduleFrames().at(0).at(0).Signals.at(0).Editors[0]);
    // Mode index 3 fills the low bits of the first byte, turning 0x20 into the 0x23 expected after
    // the reload.
    mode->setCurrentIndex(3);
    child<QPushButton>(&dialog, "pushButtonUpdate")->click();
    // The second start is counted from the beginning of the test; the log has not been cleared
    // since the first.
    QTRY_COMPARE(podsim::callCount("LIN_EX_MasterStartSch"), 2);
    QCOMPARE(hex(records(podsim::callLog("LIN_EX_MasterStartSch").back()).at(0)), QString("23 50"));

    cycle->click();
    QCOMPARE(cycle->text(), QString("循环执行"));
    // The adapter's schedule is stopped (the list-send engine also stops it
    // before each load).
    QTRY_VERIFY(!podsim::channelState(podsim::BusKind::Lin, kHandle, 0).scheduleRunning);
    QTRY_COMPARE(podsim::callLog().back().function, std::string("LIN_EX_MasterStopSch"));
    QVERIFY(once->isEnabled());

    // Once: all tables, one pass, E2E off.
    child<QComboBox>(&dialog, "comboBoxSch")->setCurrentIndex(2);
    // Cleared so that front() below finds the calls of the single pass and not those of the cyclic
    // run.
    podsim::clearCallLog();
    once->click();
    QVERIFY(!once->isEnabled());
    QTRY_VERIFY(once->isEnabled());
    QCOMPARE(podsim::callLog("LIN_EX_MasterSetSchRunTimes").front().args, std::string("1"));
    // Three frames of NormalTable followed by two of DiagTable. The run sends both tables as one
    // list.
    QCOMPARE(records(podsim::callLog("LIN_EX_MasterStartSch").front()).size(), 5);
    QCOMPARE(dialog.scheduleRecords().size(), 5);
    // The diagnostic frames go with the classic checksum.
    QCOMPARE(summary(dialog.scheduleRecords().at(3)), QString("3c t1 c0 8 d20 [00 00 00 00 00 00 00 00]"));
    QCOMPARE(summary(dialog.scheduleRecords().at(4)), QString("3d t2 c0 0 d20 []"));
    QTRY_COMPARE(podsim::callLog().back().function, std::string("LIN_EX_MasterStopSch"));
}

void TestLinLdf::dialogImpossibleTimingRefused()
{
    ScriptedPrompter prompter;
    DEV_STATE slow = device();
    slow.LINConfig[0].Baudrate = 1000; // a 2-byte frame needs 63 ms, the slots are 20 ms
    DialogLINFrame dialog({slow}, nullptr);
    child<QPushButton>(&dialog, "pushButtonCycleExe")->click();
    // Start is refused before the button changes its state, so no run has to be undone.
    QCOMPARE(child<QPushButton>(&dialog, "pushButtonCycleExe")->text(), QString("循环执行"));
    QCOMPARE(prompter.prompts().size(), 1);
    // The message names table and frame, so that the slot that is too short can be found. At 1000
    // baud one bit lasts 1 ms, which is why even two data bytes outlast a 20 ms slot.
    QVERIFY2(prompter.texts().first().contains("NormalTable / BCM_Command"), qPrintable(prompter.texts().first()));
    expectQuietFor(50); // no schedule starts
    QCOMPARE(podsim::callCount("LIN_EX_MasterStartSch"), 0);
}

// On a slave channel nothing is scheduled: the dialog loads a table that tells the adapter for
// each ID whether to answer or to listen, and the master's polling does the rest.
void TestLinLdf::dialogSlaveTable()
{
    DialogLINFrame dialog({device()}, nullptr);
    QSignalSpy announced(&dialog, &DialogLINFrame::DevStateChanged);
    child<QComboBox>(&dialog, "comboBoxDevAndChannel")->setCurrentIndex(1);
    QCOMPARE(dialog.currentDevice().LINConfig[1].MasterMode, uint8_t(0));
    // On the slave channel the slaves' frames are editable.
    QVERIFY(dialog.scheduleFrames().at(0).at(1).Signals.at(0).Editors[0]->isEnabled());
    child<QComboBox>(&dialog, "comboBoxSch")->setCurrentIndex(2);
    child<QPushButton>(&dialog, "pushButtonOnceExe")->click();
    // The collecting step and the run each load the table.
    QCOMPARE(podsim::callCount("LIN_EX_SlaveSetIDMode"), 2);
    const auto load = podsim::callLog("LIN_EX_SlaveSetIDMode").front();
    QCOMPARE(load.channel, 1);
    // The types mirror the master's side: type 3 marks the frames this side answers, with their
    // data, and type 4 those it only receives, with length 0. So 0x10, which the master sent as
    // type 1, is type 4 here.
    QCOMPARE(summaries(records(load)),
             (QStringList{"10 t4 c1 0 d20 []", "20 t3 c1 2 d20 [00 01]", "21 t3 c1 4 d20 [00 00 00 00]",
                          "3c t4 c0 0 d20 []", "3d t3 c0 8 d20 [00 00 00 00 00 00 00 00]"}));
    QCOMPARE(podsim::callCount("LIN_EX_SlaveReadIDMode"), 1);
    QVERIFY(announced.count() >= 1);
    // The device list goes out with the table filled in, so that other windows can follow. The
    // last announcement counts, as there may be several.
    const QList<DEV_STATE> list = announced.last().at(0).value<QList<DEV_STATE>>();
    // The table is indexed by channel and then by ID: entry 0x20 of channel 1 is an answering one.
    QCOMPARE(int(list.at(0).LINIDTable[1][0x20].MsgType), 3);

    // A refused table: a warning, and the cyclic start stays idle.
    ScriptedPrompter prompter;
    podsim::failCall("LIN_EX_SlaveSetIDMode", -3, 1, 10);
    child<QPushButton>(&dialog, "pushButtonCycleExe")->click();
    // Two messages match the two loads seen above, the collecting step and the run, each of which
    // is refused.
    QCOMPARE(prompter.texts(), (QStringList{"配置从机ID模式失败！", "配置从机ID模式失败！"}));
    QCOMPARE(child<QPushButton>(&dialog, "pushButtonCycleExe")->text(), QString("循环执行"));
    QCOMPARE(child<QLabel>(&dialog, "labelStatus")->property("lamp").toString(), QString("gray"));
    podsim::clearFaults();
}

void TestLinLdf::dialogPerSlotDelaysAndFreeFormat()
{
    // A frame in two tables keeps each table's delay; a free-format slot
    // carries its bytes and its own delay.
    const QString text = QStringLiteral(
        "LIN_description_file;LIN_protocol_version=\"2.1\";LIN_speed=19.2kbps;"
        "Nodes{Master:M,5ms,0.1ms;Slaves:S1;}"
        "Signals{A:8,1,M,S1;}"
        "Diagnostic_signals{B0:8,0;B1:8,0;B2:8,0;B3:8,0;B4:8,0;B5:8,0;B6:8,0;B7:8,0;}"
        "Frames{F1:0x01,M,1{A,0;}}"
        "Diagnostic_frames{MasterReq:0x3c{B0,0;B1,8;B2,16;B3,24;B4,32;B5,40;B6,48;B7,56;}}"
        "Schedule_tables{Fast{F1 delay 10 ms;}Slow{F1 delay 30 ms;FreeFormat{0x20,0x06,0xB2,0x00,0xFF,0x7F,0xFF,0xFF}delay 25 ms;"
        "AssignNAD{S1}delay 10 ms;}}");
    // The decoder is given the LDF text itself here, where the demo is given a file path.
    DialogLINFrame dialog({device(QSharedPointer<LDFDecoder>::create(text))}, nullptr);
    QCOMPARE(dialog.scheduleFrames().at(1).size(), 2); // F1 and the free-format box; no box for AssignNAD
    child<QComboBox>(&dialog, "comboBoxSch")->setCurrentIndex(2);
    child<QPushButton>(&dialog, "pushButtonOnceExe")->click();
    // F1 appears twice, with 10 ms from Fast and 30 ms from Slow, so the delay belongs to the slot
    // and not to the frame. The free-format slot becomes a master request, ID 0x3C, with the
    // classic check type 0. AssignNAD adds no record.
    QCOMPARE(summaries(dialog.scheduleRecords()),
             (QStringList{"01 t1 c1 1 d10 [01]", "01 t1 c1 1 d30 [01]", "3c t1 c0 8 d25 [20 06 B2 00 FF 7F FF FF]"}));
    QTRY_VERIFY(child<QPushButton>(&dialog, "pushButtonOnceExe")->isEnabled());
}

// Sends a node's attribute frames while the cyclic schedule runs. Each execution adds two schedule
// starts to the log, one for the attribute frames and one for the resumed cycle, so the count goes
// 1, 3, 5.
void TestLinLdf::dialogNodeAttributePausesSchedule()
{
    DialogLINFrame dialog({device()}, nullptr);
    child<QPushButton>(&dialog, "pushButtonCycleExe")->click();
    QTRY_COMPARE(podsim::callCount("LIN_EX_MasterStartSch"), 1);
    auto *tabs = child<QTabWidget>(&dialog, "tabWidget");
    QWidget *wiper = tabs->widget(2);
    // Only the slave's frame checked: a master-read record; then both.
    const QList<QGroupBox *> boxes = wiper->findChildren<QGroupBox *>();
    QCOMPARE(boxes.size(), 2);
    // The first box belongs to BCM_Command, which the node receives, and the second to
    // Wiper_Status, which it sends. Unchecking the first leaves the single read record for 0x20.
    boxes.at(0)->setChecked(false);
    child<QPushButton>(wiper, "pushButtonExe")->click();
    QCOMPARE(summaries(dialog.attributeRecords()), QStringList{"20 t2 c1 0 d10 []"});
    // The schedule stopped for the attribute frames and started again.
    QTRY_COMPARE(podsim::callCount("LIN_EX_MasterStartSch"), 3);
    // Entry 0 is the cyclic start and entry 1 the attribute run with its one record; the resumed
    // cycle is entry 2.
    QCOMPARE(records(podsim::callLog("LIN_EX_MasterStartSch").at(1)).size(), 1);
    QCOMPARE(podsim::callLog("LIN_EX_MasterSetSchRunTimes").back().args, std::string("-1"));
    boxes.at(0)->setChecked(true);
    child<QPushButton>(wiper, "pushButtonExe")->click();
    // Bits no signal covers are 1: bit 3 of BCM_Command's first byte.
    QCOMPARE(summaries(dialog.attributeRecords()), (QStringList{"10 t1 c1 2 d10 [28 50]", "20 t2 c1 0 d10 []"}));
    // The three starts so far plus the attribute run and the resumed cycle.
    QTRY_COMPARE(podsim::callCount("LIN_EX_MasterStartSch"), 5);
    QTRY_COMPARE(podsim::callLog("LIN_EX_MasterSetSchRunTimes").back().args, std::string("-1"));
    // The run counts as still on throughout: the pause for the attribute frames does not end it,
    // and the button below stops it.
    QVERIFY(dialog.isRunning());
    child<QPushButton>(&dialog, "pushButtonCycleExe")->click();
}

// Runs both modes on both channels of a virtual device and expects an empty call log at the end.
// The device is told apart by its flag; its handle is one the simulator has not created, so a call
// made by mistake is logged with it.
void TestLinLdf::dialogVirtualDeviceMakesNoCalls()
{
    DEV_STATE v = device(demoLdf(), 0xFFFFFF00);
    v.VirtualDevice = 1;
    DialogLINFrame dialog({v}, nullptr);
    // Whatever building the dialog logged is dropped, so the check covers the runs alone.
    podsim::clearCallLog();
    auto *cycle = child<QPushButton>(&dialog, "pushButtonCycleExe");
    cycle->click();
    expectQuietFor(100); // a cyclic run of the demonstration device calls nothing
    cycle->click();
    child<QPushButton>(&dialog, "pushButtonOnceExe")->click();
    QTRY_VERIFY(child<QPushButton>(&dialog, "pushButtonOnceExe")->isEnabled());
    child<QComboBox>(&dialog, "comboBoxDevAndChannel")->setCurrentIndex(1);
    child<QPushButton>(&dialog, "pushButtonOnceExe")->click();
    cycle->click();
    cycle->click();
    // Collects the names and handles of any calls, so that a failure says what was called and not
    // just that the log was not empty.
    std::string calls;
    for (const auto &c : podsim::callLog())
        calls += c.function + "(" + std::to_string(c.handle) + ") ";
    QVERIFY2(podsim::callLog().empty(), calls.c_str());
    // The ID table is still filled in without an adapter: entry 0x20 is an answering one, just as
    // on a real slave channel.
    QCOMPARE(int(dialog.currentDevice().LINIDTable[1][0x20].MsgType), 3);
}

void TestLinLdf::dialogReceivedValues()
{
    DialogLINFrame dialog({device()}, nullptr);
    // Wiper_Status received on the master channel shows in its editors.
    const LDFDecoder::LIN_FRAME &wiper = dialog.scheduleFrames().at(0).at(1);
    // WiperPosition is edited in a spin box with decimals, so the decoded physical value can be
    // compared directly: 0x80 = 128, and 128 x 0.7059 = 90.3552.
    auto *position = qobject_cast<QDoubleSpinBox *>(wiper.Signals.at(0).Editors[0]);
    QVERIFY(position);
    dialog.on_gotNewData(int(kHandle), 0, {frame(0x20, QByteArray::fromHex("8001"))});
    QTRY_COMPARE(position->value(), 90.3552);
    QCOMPARE(wiper.Signals.at(0).UnitLabel->text(), QString("deg"));
    // A frame the adapter sends itself, and an empty record, change nothing.
    auto *mode = qobject_cast<QComboBox *>(dialog.scheduleFrames().at(0).at(0).Signals.at(0).Editors[0]);
    // 0x03 in the first byte would select mode 3 if the master's own frame were taken over. The
    // 0x20 record has no bytes, so using it would reset the position.
    dialog.on_gotNewData(int(kHandle), 0, {frame(0x50, QByteArray::fromHex("0350")), frame(0x20, QByteArray())});
    // Waits long enough for a delayed refresh to have shown the values, since the update above was
    // not immediate either.
    expectQuietFor(250);
    QCOMPARE(mode->currentIndex(), 0);
    QCOMPARE(position->value(), 90.3552);
}

void TestLinLdf::dialogMissingLdfAndTeardown()
{
    ScriptedPrompter prompter;
    // An explicit null decoder is needed, because leaving out the argument would give the demo
    // LDF.
    DEV_STATE none = device(QSharedPointer<LDFDecoder>());
    {
        DialogLINFrame dialog({none}, nullptr);
        dialog.show();
        // The message comes up after the window is shown, hence the wait.
        QTRY_COMPARE(prompter.prompts().size(), 1);
        QVERIFY(prompter.texts().first().startsWith("没有检测到已导入的LDF协议文件"));
        QCOMPARE(child<QTabWidget>(&dialog, "tabWidget")->count(), 0);
        QVERIFY(!child<QPushButton>(&dialog, "pushButtonCycleExe")->isEnabled());
        // The same state again must not repeat the message, or each device update would interrupt
        // the user.
        dialog.on_DevStateChanged({none});
        expectQuietFor(50); // no second message
        QCOMPARE(prompter.prompts().size(), 1); // once per channel text
    }
    // Destroyed while a cyclic run is on: the thread is stopped and waited for.
    {
        // Made on the heap so that the test picks the moment of destruction, in the middle of the
        // run.
        auto *dialog = new DialogLINFrame({device()}, nullptr);
        child<QPushButton>(dialog, "pushButtonCycleExe")->click();
        QTRY_COMPARE(podsim::callCount("LIN_EX_MasterStartSch"), 1);
        delete dialog;
        // Checked at once and not awaited: when delete returns, the thread must already have
        // stopped the adapter's schedule.
        QVERIFY(!podsim::channelState(podsim::BusKind::Lin, kHandle, 0).scheduleRunning);
        QVERIFY(podsim::callCount("LIN_EX_MasterStopSch") >= 1);
    }
    // A device list without the channel stops the run.
    {
        DialogLINFrame dialog({device()}, nullptr);
        child<QPushButton>(&dialog, "pushButtonCycleExe")->click();
        // The log still holds the start from the block above, so this run's start is the second.
        QTRY_COMPARE(podsim::callCount("LIN_EX_MasterStartSch"), 2);
        DEV_STATE stopped = device();
        stopped.LINChStarted[0] = 0;
        dialog.on_DevStateChanged({stopped});
        QTRY_VERIFY(!dialog.isRunning());
        // The run's thread stops the adapter's schedule on its way out.
        QTRY_VERIFY(!podsim::channelState(podsim::BusKind::Lin, kHandle, 0).scheduleRunning);
    }
}

// ----------------------------------------------------------------- batch

void TestLinLdf::batchDialog()
{
    QTemporaryDir dir;
    const QString data = dir.filePath("data");
    QDir().mkpath(data);
    // A raw record file and an ASC trace with the same base name.
    {
        // The raw format is a 256-byte head that begins with the signature, followed by the
        // records as they lie in memory.
        QFile raw(data + "/trace.ldat");
        QVERIFY(raw.open(QIODevice::WriteOnly));
        QByteArray head("KQV0503_LIN_DATA\r\n");
        head.resize(256);
        raw.write(head);
        // The second record's stamp is 0, earlier than 1500. Subtracted as unsigned 32-bit values
        // that would give 4294965796 ms, about 49 days, which the delay check below rules out.
        for (const LIN_EX_MSG &m : {frame(0x20, QByteArray::fromHex("4001"), 0, 1500), frame(0x3F, QByteArray::fromHex("00"))})
            raw.write(reinterpret_cast<const char *>(&m), sizeof m);
        // Both files are closed at the end of this block, which writes out any buffered bytes
        // before the converter reads them.
        QFile asc(data + "/trace.asc");
        QVERIFY(asc.open(QIODevice::WriteOnly));
        asc.write("date Tue Jan 2 03:04:05 2024\nbase hex timestamps absolute\n"
                  "   1.250000 L1 10 Tx 2 21 50 checksum = 8D\n   1.270000 L1 21 Rx 4 D0 07 28 00 checksum = 00\n");
    }
    // With 1 as second argument the file is read as it is, including 0x3F, which the LDF does not
    // know; leaving that out is up to the decoding later.
    QCOMPARE(LINFileConverter::getLINMsg(data + "/trace.ldat", 1).size(), 2);
    // The second frame is earlier than the first: the delay is 0, not a
    // wrapped-around 49 days.
    QCOMPARE(LINFileConverter::getLINMsg(data + "/trace.ldat", 0).at(0).Timestamp, 0u);

    ScriptedPrompter prompter;
    ScriptedFileDialog dialogs;
    DialogDecodeLINData dialog;
    // Start with empty paths: the first empty box is named.
    child<QPushButton>(&dialog, "pushButtonStart")->click();
    // No LDF is loaded yet, so its box is the first empty one and no worker starts.
    QCOMPARE(prompter.texts().last(), QString("请选择数据解析协议文件(.ldf)！"));

    dialogs.acceptNext({QStringLiteral(FERRO_EXAMPLES "/demo.ldf")});
    child<QPushButton>(&dialog, "pushButtonOpenLDFFile")->click();
    QCOMPARE(dialog.frames().size(), 5);
    // A file that is no LDF: a warning, and the box names the LDF in use.
    const QString bad = dir.filePath("bad.ldf");
    {
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("nothing here");
    }
    dialogs.acceptNext({bad});
    child<QPushButton>(&dialog, "pushButtonOpenLDFFile")->click();
    QCOMPARE(prompter.texts().last(), QString("当前文件不是合法的ldf文件，请重新选择正确的文件！"));
    QCOMPARE(child<QLineEdit>(&dialog, "lineEditLDFFile")->text(), QStringLiteral(FERRO_EXAMPLES "/demo.ldf"));
    // The refused file must not clear what was loaded: the five frames of the demo are still there
    // for the run.
    QCOMPARE(dialog.frames().size(), 5);

    dialogs.acceptNext({data});
    child<QPushButton>(&dialog, "pushButtonSelLINDataDir")->click();
    dialogs.acceptNext({data}); // the output folder is the data folder
    child<QPushButton>(&dialog, "pushButtonSelDecodeLINDataDir")->click();
    // Drops the messages about paths and the bad file, so that the end message is the single text
    // left.
    prompter.clear();
    child<QPushButton>(&dialog, "pushButtonStart")->click();
    // The worker decodes; the choosers wait meanwhile.
    QVERIFY(dialog.isRunning());
    // The folders must not change while the worker reads from them.
    QVERIFY(!child<QPushButton>(&dialog, "pushButtonSelLINDataDir")->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isRunning(), 20000);
    QCOMPARE(prompter.texts().size(), 1);
    QVERIFY2(prompter.texts().first().startsWith("数据文件解析完毕！\n已解析2个文件（共2个）：\n“trace.asc” → “trace.csv”："),
             qPrintable(prompter.texts().first()));
    QVERIFY(child<QPushButton>(&dialog, "pushButtonSelLINDataDir")->isEnabled());
    // The log names each file as it is called, quoted like the program's
    // other messages.
    const QString log = child<BatchedLogView>(&dialog, "textBrowser")->logText();
    QVERIFY2(log.contains("  从“trace.asc”文件中获取LIN数据...\n"), qPrintable(log));
    QVERIFY2(log.contains("  正在解析数据并写入“trace.csv”文件...\n"), qPrintable(log));
    QVERIFY2(!log.contains('{') && !log.contains('}'), qPrintable(log));
    // Files are taken by name, so trace.asc gets trace.csv first and trace.ldat has to move to
    // trace_2.csv. The output lands in the data folder itself and yet does not count as input: the
    // message speaks of two files.
    QCOMPARE(QDir(data).entryList(QDir::Files), (QStringList{"trace.asc", "trace.csv", "trace.ldat", "trace_2.csv"}));
    QFile asc(data + "/trace.csv");
    QVERIFY(asc.open(QIODevice::ReadOnly));
    const QByteArray ascOut = asc.readAll();
    // ID 10 from the trace is looked up and shown with its PID 50, and 1.250000 s is cut to three
    // decimals. The first byte 0x21 gives mode 1. Signal lines are numbered "[1]0" here, unlike
    // the "1[0]" of the view's file.
    QVERIFY(ascOut.contains("\r\n1,1.250,BCM,BCM_Command, , , ,10 [50],21 50\r\n[1]0, , , ,WiperMode,1 - Interval, , ,0x1\r\n"));
    QVERIFY(ascOut.contains("\r\n2,1.270,LightSensor,Light_Sensor, , , ,21 [61],D0 07 28 00\r\n"));
    QFile raw(data + "/trace_2.csv");
    QVERIFY(raw.open(QIODevice::ReadOnly));
    const QByteArray rawOut = raw.readAll();
    // The unknown identifier 0x3F is left out.
    QCOMPARE(rawOut.count("\r\n"), 1 + 1 + 3);
    // Stamp 1500 in milliseconds becomes 1.500 seconds.
    QVERIFY(rawOut.contains("\r\n1,1.500,WiperCtrl,Wiper_Status"));
}

// A large trace decoded in the worker: the start button cancels it, and
// closing the window (close button, Esc) stops it; the window closes only
// when the worker has ended, and the program's end sees the run, and neither run leaves a decoded file under the output name (an
// older file of that name stays as it was).
void TestLinLdf::batchCancelAndCloseWhileRunning()
{
    QTemporaryDir dir;
    const QString data = dir.filePath("data");
    const QString out = dir.filePath("out");
    QDir().mkpath(data);
    QDir().mkpath(out);
    {
        QFile raw(data + "/big.ldat");
        QVERIFY(raw.open(QIODevice::WriteOnly));
        QByteArray head("KQV0503_LIN_DATA\r\n");
        head.resize(256);
        raw.write(head);
        QByteArray block;
        // One record repeated, as only the amount of work matters: 20,000 per block and 50 blocks
        // make 1,000,000 frames.
        const LIN_EX_MSG m = frame(0x20, QByteArray::fromHex("4001"), 0, 1500);
        for (int i = 0; i < 20000; ++i)
            block.append(reinterpret_cast<const char *>(&m), sizeof m);
        for (int i = 0; i < 50; ++i) // 1 M frames
            raw.write(block);
        // Stands under the name the decoder would use. It must survive each round, which is
        // possible only if the decoded data does not go straight into that file.
        QFile old(out + "/big.csv");
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("older file");
    }
    ScriptedPrompter prompter;
    ScriptedFileDialog dialogs;
    // Round 0 cancels with the button, round 1 calls close(), round 2 presses Esc. Each round has
    // its own dialog but shares the folders, so something left behind by one round would show in
    // the next.
    for (int round = 0; round < 3; ++round) {
        auto *dialog = new DialogDecodeLINData;
        dialog->show();
        dialogs.acceptNext({QStringLiteral(FERRO_EXAMPLES "/demo.ldf")});
        child<QPushButton>(dialog, "pushButtonOpenLDFFile")->click();
        dialogs.acceptNext({data});
        child<QPushButton>(dialog, "pushButtonSelLINDataDir")->click();
        dialogs.acceptNext({out});
        child<QPushButton>(dialog, "pushButtonSelDecodeLINDataDir")->click();
        prompter.clear();
        QPushButton *start = child<QPushButton>(dialog, "pushButtonStart");
        start->click();
        QVERIFY(dialog->isRunning());
        QCOMPARE(start->text(), QString("取消"));
        // It does not end by itself so soon: a million frames take seconds.
        expectQuietFor(100);
        QVERIFY(dialog->isRunning());
        // The run is listed while it lasts and taken off again at its end, which the closing
        // rounds check below.
        QVERIFY(RunningWork::running().contains(dialog));
        if (round == 0) {
            start->click(); // cancel
            QTRY_VERIFY_WITH_TIMEOUT(!dialog->isRunning(), 20000);
            // Cancelling ends the run but not the dialog: the window stays open and ready for
            // another start.
            QVERIFY(dialog->isVisible());
            QCOMPARE(start->text(), QString("开始转换"));
            // The end names what became of the file.
            QCOMPARE(prompter.texts(), QStringList{"已解析0个文件（共1个）：\n未解析的文件：\n“big.ldat”：已取消"});
        } else {
            if (round == 1)
                QVERIFY(!dialog->close()); // refused while the worker stops
            else
                QTest::keyClick(dialog, Qt::Key_Escape);
            // The window must outlive its worker, so closing is put off; it hides by itself once
            // the worker has ended.
            QVERIFY(dialog->isVisible());
            // The button is locked, so the stop already asked for cannot be mixed up with a new
            // start.
            QVERIFY(!start->isEnabled());
            QTRY_VERIFY_WITH_TIMEOUT(!dialog->isVisible(), 20000);
            QVERIFY(!dialog->isRunning());
            QVERIFY(!RunningWork::running().contains(dialog));
        }
        delete dialog;
        QFile old(out + "/big.csv");
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("older file"));
        // The folder holds the old file and nothing else, so a temporary or half-written output
        // would be noticed as well.
        QCOMPARE(QDir(out).entryList(QDir::Files), QStringList{"big.csv"});
    }
}

namespace {

// Writes a small trace of two frames, 0x10 and 0x21, both known to the demo LDF. A failed QVERIFY
// leaves only this helper; the test is marked as failed but goes on.
void writeAsc(const QString &path)
{
    QFile asc(path);
    QVERIFY(asc.open(QIODevice::WriteOnly));
    asc.write("date Tue Jan 2 03:04:05 2024\nbase hex timestamps absolute\n"
              "   1.250000 L1 10 Tx 2 21 50 checksum = 8D\n   1.270000 L1 21 Rx 4 D0 07 28 00 checksum = 00\n");
}

// Writes a raw record file of equal frames. Pass at most 20,000 frames or a multiple of it,
// because the count is made up of whole blocks: 3 gives one block of 3, and 1,000,000 gives 50
// blocks of 20,000.
void writeRaw(const QString &path, int frames)
{
    QFile raw(path);
    QVERIFY(raw.open(QIODevice::WriteOnly));
    QByteArray head("KQV0503_LIN_DATA\r\n");
    head.resize(256);
    raw.write(head);
    const LIN_EX_MSG m = frame(0x20, QByteArray::fromHex("4001"), 0, 1500);
    QByteArray block;
    for (int i = 0; i < qMin(frames, 20000); ++i)
        block.append(reinterpret_cast<const char *>(&m), sizeof m);
    for (int done = 0; done < frames; done += 20000)
        raw.write(block);
}

// Enters the text key by key, as a user would, so that the dialog sees the edits which setText()
// would not report as typed. The final comparison makes sure that nothing changed or completed the
// text on the way.
void typeInto(QWidget *dialog, const char *name, const QString &text)
{
    auto *line = dialog->findChild<QLineEdit *>(QLatin1String(name));
    QVERIFY2(line, name);
    line->clear();
    QTest::keyClicks(line, text);
    QCOMPARE(line->text(), text);
}

} // namespace

// Paths typed into the fields are decoded as chosen ones; the end message
// names every file of the run: decoded (into which file, how many frames),
// or not and why. The files of the folder are those it holds at the start:
// one deleted after the folder was chosen is no part of the run.
void TestLinLdf::batchTypedPathsStopAndDeletedFile()
{
    QTemporaryDir dir;
    const QString data = dir.filePath("data");
    const QString out = dir.filePath("out");
    QDir().mkpath(data);
    QDir().mkpath(out);
    writeAsc(data + "/a.asc");
    writeAsc(data + "/c.asc");
    ScriptedPrompter prompter;
    ScriptedFileDialog dialogs;
    {
        DialogDecodeLINData dialog;
        dialog.show();
        typeInto(&dialog, "lineEditLDFFile", QStringLiteral(FERRO_EXAMPLES "/demo.ldf"));
        typeInto(&dialog, "lineEditLINDataFileDir", data);
        typeInto(&dialog, "lineEditDecodeDataDir", out);
        // The half-typed paths on the way there do not exist, and still no message may come up
        // before the start.
        QVERIFY(prompter.texts().isEmpty());
        child<QPushButton>(&dialog, "pushButtonStart")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.isRunning(), 20000);
        QCOMPARE(QDir(out).entryList(QDir::Files), (QStringList{"a.csv", "c.csv"}));
        QCOMPARE(prompter.prompts().size(), 1);
        // A complete run is reported as information; the stopped one further down is a warning.
        QCOMPARE(prompter.prompts().first().kind, Prompter::Kind::Information);
        // Each file's line gives source, output and the number of frames, 2 for the two trace
        // lines written by writeAsc().
        QCOMPARE(prompter.texts().first(), QString("数据文件解析完毕！\n已解析2个文件（共2个）：\n"
                                                  "“a.asc” → “a.csv”：2帧\n“c.asc” → “c.csv”：2帧"));

        // A folder typed that does not exist is named, and nothing runs.
        prompter.clear();
        // The dialog is used again after its first run, with the LDF and the output folder left as
        // they are.
        typeInto(&dialog, "lineEditLINDataFileDir", dir.filePath("nowhere"));
        child<QPushButton>(&dialog, "pushButtonStart")->click();
        QVERIFY(!dialog.isRunning());
        QCOMPARE(prompter.texts(), QStringList{"LIN数据文件目录不存在：" + QDir::toNativeSeparators(dir.filePath("nowhere"))});
    }

    // Four files, the second a long one; a fifth chosen with the folder and
    // deleted before the start.
    const QString data2 = dir.filePath("data2");
    const QString out2 = dir.filePath("out2");
    QDir().mkpath(data2);
    QDir().mkpath(out2);
    // Files are taken in name order: the short one is finished quickly, the million frames of the
    // next leave time to stop, and the last two are not reached.
    writeRaw(data2 + "/a.ldat", 3);
    writeRaw(data2 + "/b.ldat", 1000000);
    writeAsc(data2 + "/c.asc");
    writeAsc(data2 + "/d.asc");
    writeAsc(data2 + "/e.asc");
    prompter.clear();
    DialogDecodeLINData dialog;
    dialog.show();
    dialogs.acceptNext({QStringLiteral(FERRO_EXAMPLES "/demo.ldf")});
    child<QPushButton>(&dialog, "pushButtonOpenLDFFile")->click();
    dialogs.acceptNext({data2});
    child<QPushButton>(&dialog, "pushButtonSelLINDataDir")->click();
    dialogs.acceptNext({out2});
    child<QPushButton>(&dialog, "pushButtonSelDecodeLINDataDir")->click();
    // The folder was chosen while e.asc was still there. A file list kept from that moment would
    // make the end message count five files.
    QVERIFY(QFile::remove(data2 + "/e.asc"));
    QPushButton *start = child<QPushButton>(&dialog, "pushButtonStart");
    start->click();
    QVERIFY(dialog.isRunning());
    // Stopped while the second file is decoded.
    QTRY_VERIFY_WITH_TIMEOUT(child<BatchedLogView>(&dialog, "textBrowser")->logText().contains("“b.csv”"), 20000);
    // By now the log names b.csv, so a.ldat is done and b.ldat is being worked on.
    start->click();
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isRunning(), 20000);
    // The finished output stays after the stop, while the partly decoded b.csv is not left behind.
    QCOMPARE(QDir(out2).entryList(QDir::Files), QStringList{"a.csv"});
    QCOMPARE(prompter.prompts().size(), 1);
    QCOMPARE(prompter.prompts().first().kind, Prompter::Kind::Warning);
    // Three outcomes are told apart: a decoded with its 3 frames, b cancelled on the way, c and d
    // not begun. The total is 4, as e.asc was gone at the start.
    QCOMPARE(prompter.texts().first(), QString("已解析1个文件（共4个）：\n“a.ldat” → “a.csv”：3帧\n未解析的文件：\n"
                                              "“b.ldat”：已取消\n“c.asc”：转换已取消，未开始\n“d.asc”：转换已取消，未开始"));
}

// The Q_OBJECT class is defined in this source and not in a header, so its generated moc code is
// included here, below the full definition.
FERRO_TEST_MAIN(TestLinLdf)
#include "tst_lin_ldf.moc"
