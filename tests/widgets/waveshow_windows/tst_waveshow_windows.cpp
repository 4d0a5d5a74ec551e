// The display windows: the curve check list, the curve window fed with
// batches (matching, multiplexing, keys, frames too short, time offset,
// pause, settings, CSV recording and import), the settings dialog, the
// lamp, gauge and LCD windows, the generator forms, the scope plot with its
// cursors, and the gauge and lamp widgets.

#include "appsettings.h"
#include "colorchooser.h"
#include "curvewidget.h"
#include "dialogwaveshowsetting.h"
#include "formboolshow.h"
#include "formgaugeshow.h"
#include "formlcdshow.h"
#include "formsigchangeequaldiff.h"
#include "formsigchangerandom.h"
#include "formsigchangesin.h"
#include "formsigchangesquare.h"
#include "formsigchangetrianglewave.h"
#include "formsigchangeuserdata.h"
#include "formwaveshowall.h"
#include "gaugecar.h"
#include "lightbutton.h"
#include "multicheckboxes.h"
#include "multicurvesplot.h"
#include "quiet.h"
#include "scopetraceline.h"
#include "scriptedfiledialog.h"
#include "scriptedprompter.h"
#include "testenv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLCDNumber>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QHeaderView>
#include <QStyle>
#include <QtTest>

#include <cstring>

namespace {

// Handle given to every device built here. Batches sent with it reach a window, and kHandle + 1 or
// 9 stand for some other device.
const qint32 kHandle = 0x53000101;
// Channel start time in milliseconds since the epoch. Divided by 1000 it is the offset of
// 1700000000 s that the wall-clock axis is checked against.
const qint64 kStartMs = 1700000000000;

// Sets only the fields the tests have in common. Multiplexing, value type and a different Max are
// set on the returned copy by the tests that need them. With factor 1 and offset 0 the raw value
// is also the shown value.
DBC_SIGNAL sig(const QString &name, int start, int length, const QString &unit = QString(), double factor = 1,
               double offset = 0)
{
    DBC_SIGNAL s;
    s.Name = name;
    s.StartBit = uint16_t(start);
    s.Length = uint16_t(length);
    s.Factor = factor;
    s.Offset = offset;
    s.Unit = unit;
    s.Min = 0;
    s.Max = 100;
    return s;
}

// The order of signalList matters: curves, check list rows and Signals.at(n) are all addressed by
// position, so the first signal becomes curve 0.
DBC_MESSAGE message(const QString &name, uint32_t id, QList<DBC_SIGNAL> signalList)
{
    DBC_MESSAGE m;
    m.Name = name;
    m.ID = id;
    m.Signals = signalList;
    return m;
}

// Both channels get the same start time, so a test may use channel 0 or 1. canfd decides the bus
// word a window reports, "CAN" or "CANFD", which is also part of the key its settings are stored
// under.
DEV_STATE device(bool canfd = false)
{
    DEV_STATE d;
    d.DevHandle = kHandle;
    d.ModelName = QStringLiteral("KQV0503");
    d.VirtualDevice = 1;
    d.CANFDSupport = canfd ? 1 : 0;
    d.CANChannelNum = 2;
    d.CANStartTime[0] = kStartMs;
    d.CANStartTime[1] = kStartMs;
    return d;
}

// The time is in microseconds and is split over two fields: the low 32 bits and the next 8. So
// 2000000 is stored as 2000000 and 0, and 4294967296 as 0 and 1. Bytes beyond the given data stay
// zero because the struct is cleared first.
CAN_MSG frame(uint32_t id, const QByteArray &data, quint64 timeUs = 0, bool extended = false)
{
    CAN_MSG f = {};
    f.ID = id;
    f.Extended = extended ? 1 : 0;
    f.DataLen = uint8_t(data.size());
    // The classic frame has room for 8 bytes, so the copy stops there.
    std::memcpy(f.Data, data.constData(), size_t(qMin(8, data.size())));
    f.TimeStamp = uint32_t(timeUs);
    f.TimeStampHigh = uint8_t(timeUs >> 32);
    return f;
}

// DLC takes the plain byte count, 12 for 12 bytes. The copy is as long as the data, so callers
// must stay within what Data holds; the longest used here is 12 bytes.
CANFD_MSG fdFrame(uint32_t id, const QByteArray &data, quint64 timeUs = 0)
{
    CANFD_MSG f = {};
    f.ID = id;
    f.DLC = uint8_t(data.size());
    std::memcpy(f.Data, data.constData(), size_t(data.size()));
    f.TimeStamp = uint32_t(timeUs);
    f.TimeStampHigh = uint8_t(timeUs >> 32);
    return f;
}

// Deletes what an earlier run left under the same name, so a file a test expects to be missing
// really is, and a recorded file is a new one. The returned path has no trailing slash.
QString freshFolder(const QString &name)
{
    const QString path = TestEnv::root() + QLatin1Char('/') + name;
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return path;
}

// Opened without the Text flag, so CR, LF and the byte order mark reach the disk exactly as
// written, which the line-end tests need. A failed QVERIFY leaves only this helper: the test is
// marked failed, but its next line still runs. The file is closed when f goes out of scope.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Answers the next modal dialog of type T with `answer` once it is shown.
template <class T>
void answerDialog(std::function<void(T *)> answer)
{
    // The zero timer fires in the next event loop to run, which is the dialog's own once exec()
    // has started. So this must be called before the click that opens the dialog, as that click
    // returns only after the dialog closes. The function is captured by value because the
    // parameter is gone by then. If the active modal widget is not a T, nothing is answered.
    QTimer::singleShot(0, [answer] {
        if (auto *d = qobject_cast<T *>(QApplication::activeModalWidget()))
            answer(d);
    });
}

} // namespace

// Qt Test runs initTestCase first and then the other private slots in the order declared. The
// tests share one settings store, so values saved by one are seen by the next: a test that depends
// on a stored value writes it first, and scopeCursors removes its key again.
class TestWaveshowWindows : public QObject
{
    Q_OBJECT

private slots:
    // Must come before any window is built, since windows read their settings when created and
    // write them when they go.
    void initTestCase() { initConfigDir(); }

    void checkList();
    void curveWindowMatchesAndKeys();
    void curveWindowJ1939AndMultiplexing();
    void curveWindowFrameTooShort();
    void curveWindowTimeOffsetAndPause();
    void curveWindowSettings();
    void curveWindowRecordAndImport();
    void curveWindowImportErrors();
    void settingsDialog();

    void lampStates();
    void gaugeAndShortFrames();
    // Qt Test finds this by the _data suffix and runs lcdSizes once for each row it adds.
    void lcdSizes_data();
    void lcdSizes();
    void lcdKeepsRestoredSize();

    void generatorLimits();
    void generatorCycleAndParams();
    void generatorSequenceFiles();

    void scopeTrimAndFollow();
    void scopeStackedRects();
    void scopeClearHideAndReplace();
    void scopeCursors();

    void widgets();
};

// Signals are addressed as "message/signal". The tree has two levels, but the index is flat and
// counts leaves over all messages: M1/A is 0, M1/B is 1, M2/A is 2. This index is the curve number
// elsewhere.
void TestWaveshowWindows::checkList()
{
    MultiCheckBoxes list;
    QSignalSpy spy(&list, &MultiCheckBoxes::stateChanged);
    list.addSignal(QStringLiteral("M1/A"), QStringLiteral("V"));
    QCOMPARE(spy.size(), 2); // a new message row reports its text and icon
    // A message row is no curve, so it reports index -1. Whoever is connected to stateChanged has
    // to accept -1.
    QCOMPARE(spy.at(0), QVariantList({-1, false}));
    spy.clear();
    list.addSignal(QStringLiteral("M1/B"), QString());
    // The message row exists already, so adding a second leaf below it reports nothing.
    QCOMPARE(spy.size(), 0);
    list.addSignal(QStringLiteral("M2/A"), QString());
    QCOMPARE(list.messageNames(), QStringList({"M1", "M2"}));
    QCOMPARE(list.signalNames("M1"), QStringList({"A", "B"}));
    QCOMPARE(list.signalIndex("M1/A"), 0);
    QCOMPARE(list.signalIndex("M2/A"), 2); // same name, own curve
    QCOMPARE(list.signalIndex("M3/A"), -1);
    QVERIFY(list.containsSignal("M1/A"));
    // A name without a message matches a leaf in any message, while a name with one must match
    // both parts, as the M3/A check shows.
    QVERIFY(list.containsSignal("A"));
    QVERIFY(!list.containsSignal("M3/A"));
    QVERIFY(list.treeWidget()->topLevelItem(0)->isExpanded());
    QCOMPARE(list.signalName(2), QStringLiteral("M2/A"));
    // Three signals take indexes 0 to 2, so 3 is past the end and gives an empty name.
    QCOMPARE(list.signalName(3), QString());

    spy.clear();
    // child(1) of the first message is M1/B, flat index 1. The signal carries that index and the
    // new check state.
    list.treeWidget()->topLevelItem(0)->child(1)->setCheckState(0, Qt::Unchecked);
    QCOMPARE(spy.last(), QVariantList({1, false}));
    QVERIFY(!list.isSignalChecked(1));
    list.treeWidget()->topLevelItem(0)->child(1)->setCheckState(0, Qt::Checked);
    QCOMPARE(spy.last(), QVariantList({1, true}));
    spy.clear();
    // Index 5 does not exist and is ignored. Writing a value changes an item of the tree too, but
    // must not be reported as a change of its check box, so the spy stays empty.
    list.showNewValue(5, "x");
    list.showNewValue(0, "1.5");
    QCOMPARE(list.signalText(0, 1), QStringLiteral("1.5"));
    QCOMPARE(spy.size(), 0);

    // Every name (with its indentation, icon and check box), every form of
    // a value and every unit shows whole, however narrow the list.
    list.addSignal(QStringLiteral("A rather long message name/and an even longer signal name"), QStringLiteral("km/h"));
    list.showNewValue(1, QStringLiteral("-1.23457e-308"));
    list.showNewValue(2, QStringLiteral("-0.000123457"));
    list.resize(200, 300);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QTreeWidget *tree = list.treeWidget();
    // Qt's common style keeps this margin free on both sides of an item's text, so a column
    // exactly as wide as the text would still cut it.
    const int margin = tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 1;
    // Returns the first text that does not fit its cell, or an empty string when all fit. A
    // failing comparison therefore prints the cell that is cut.
    const auto cutCell = [&]() -> QString {
        QModelIndexList rows;
        for (int r = 0; r < tree->model()->rowCount(); ++r) {
            const QModelIndex top = tree->model()->index(r, 0);
            rows << top;
            for (int k = 0; k < tree->model()->rowCount(top); ++k)
                rows << tree->model()->index(k, 0, top);
        }
        for (const QModelIndex &row : qAsConst(rows)) {
            for (int c = 0; c < 3; ++c) {
                const QModelIndex index = row.siblingAtColumn(c);
                const QString text = index.data().toString();
                if (text.isEmpty())
                    continue;
                // Room needed by the text, to which the icon and the check box with their gaps are
                // added where the cell has them. If the view has no icon size of its own, 20
                // pixels are reckoned for icon and gap.
                int needs = tree->fontMetrics().horizontalAdvance(text) + 2 * margin;
                if (!index.data(Qt::DecorationRole).isNull())
                    needs += tree->iconSize().isValid() ? tree->iconSize().width() + 4 : 20;
                if (index.data(Qt::CheckStateRole).isValid())
                    needs += tree->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 4;
                // visualRect already leaves out the indentation in column 0, so a deeper row has
                // less room there than the column width suggests.
                if (tree->visualRect(index).width() < needs)
                    return text;
            }
        }
        return QString();
    };
    // Retried because the column widths may settle only after events have been handled.
    QTRY_COMPARE(cutCell(), QString());
    const QFontMetrics fm(tree->font());
    // Values arrive after the layout, so the column must hold the longest forms even with wide
    // digits. Rows of eights stand for the digits; the forms cover an exponent of three digits and
    // a small negative fraction.
    for (const QString &form : {QStringLiteral("-8.88888e-308"), QStringLiteral("-0.000888888")})
        QVERIFY2(tree->columnWidth(1) >= fm.horizontalAdvance(form) + 2 * margin, qPrintable(form));
    // The unit column takes the rest of a wide list.
    list.resize(1200, 300);
    // The last column starts at its section position, and position plus width must meet the right
    // edge of the viewport, with neither a gap nor a scroll range.
    QTRY_COMPARE(tree->header()->sectionPosition(2) + tree->columnWidth(2), tree->viewport()->width());

    list.clearAll();
    list.addSignal(QStringLiteral("X/Y"), QString());
    // Four signals had been added before clearAll; numbering starts again at 0 rather than going
    // on with 4.
    QCOMPARE(list.signalIndex("X/Y"), 0);
}

// A batch passes three filters: the device handle, the channel and then the frame ID of each
// message. Curves are held per message and signal, so two signals called Speed must not share
// points.
void TestWaveshowWindows::curveWindowMatchesAndKeys()
{
    const DBC_MESSAGE m1 = message("Engine", 0x100, {sig("Speed", 0, 16, "rpm"), sig("Temp", 16, 8, "C")});
    const DBC_MESSAGE m2 = message("Body", 0x200, {sig("Speed", 0, 8)});
    FormWaveShowAll w(device(), 0, QList<DBC_MESSAGE>{m1}, 0, 4, nullptr);
    // The window index 4 is shown counted from 1, hence the 5 in the title.
    QCOMPARE(w.windowTitle(), QStringLiteral("5信号曲线"));
    QCOMPARE(w.busWord(), QStringLiteral("CAN"));
    w.addDBCSignal(m2, m2.Signals.at(0));
    w.addDBCSignal(m2, m2.Signals.at(0)); // already shown
    // Two signals from Engine and one from Body; adding the same Body signal again makes no second
    // curve.
    QCOMPARE(w.curveCount(), 3);
    QCOMPARE(w.plot()->curveCount(), 3);
    QCOMPARE(w.plot()->curve(2).color, FormWaveShowAll::kPalette[2]);
    QCOMPARE(w.messages().size(), 2);

    QList<CAN_MSG> batch;
    // Signals are little-endian: bytes e8 03 are 0x03E8 = 1000, and byte 2, 0x32, is 50. In the
    // third frame d0 07 is 2000. ID 0x300 belongs to no message shown and must leave no point.
    batch << frame(0x100, QByteArray::fromHex("e803320000000000"), 1000000) // Speed 1000, Temp 50
          << frame(0x200, QByteArray::fromHex("07"), 1500000)
          << frame(0x100, QByteArray::fromHex("d007330000000000"), 2000000)
          << frame(0x300, QByteArray::fromHex("01"), 2500000);
    w.on_gotNewData(kHandle, 1, batch); // another channel
    w.on_gotNewData(kHandle + 1, 0, batch); // another device
    // Neither of the two batches above passed the filters, so the counts below come from the next
    // call alone.
    QCOMPARE(w.plot()->curve(0).xs.size(), 0);
    w.on_gotNewData(kHandle, 0, batch);
    QCOMPARE(w.plot()->curve(0).ys.size(), 2);
    QCOMPARE(w.plot()->curve(0).ys[1], 2000.0);
    // x is in seconds from the frame's own time stamp: 2000000 µs gives 2.0.
    QCOMPARE(w.plot()->curve(0).xs[1], 2.0);
    QCOMPARE(w.plot()->curve(1).ys[0], 50.0);
    // Body/Speed has its own curve, not Engine's.
    QCOMPARE(w.plot()->curve(2).ys.size(), 1);
    QCOMPARE(w.plot()->curve(2).ys[0], 7.0);
    // Column 1 holds the latest value, the 2000 of the second Engine frame, and column 2 the unit.
    QCOMPARE(w.checkList()->signalText(0, 1), QStringLiteral("2000"));
    QCOMPARE(w.checkList()->signalText(0, 2), QStringLiteral("rpm"));

    // Unchecking a leaf hides its curve.
    w.checkList()->treeWidget()->topLevelItem(0)->child(0)->setCheckState(0, Qt::Unchecked);
    QVERIFY(!w.plot()->curve(0).visible);

    // A CAN FD device uses the bus word CANFD; the window relays only its own device.
    FormWaveShowAll fd(device(true), 0, m1, m1.Signals.at(1), 0, 0, nullptr);
    QCOMPARE(fd.busWord(), QStringLiteral("CANFD"));
    QCOMPARE(fd.curveCount(), 1);
    // Temp starts at bit 16, so it is byte 2 of the frame, 0xff = 255. Three bytes are just enough
    // to hold it.
    fd.on_gotNewData(kHandle, 0, QList<CANFD_MSG>{fdFrame(0x100, QByteArray::fromHex("0000ff"))});
    QCOMPARE(fd.plot()->curve(0).ys[0], 255.0);
    // A state change of handle 9 must not touch this window. The proof is the next batch: it is
    // still taken and brings the curve to 2 points.
    DEV_STATE other = device(true);
    other.DevHandle = 9;
    fd.on_DevStateChanged(other); // not its device
    fd.on_gotNewData(kHandle, 0, QList<CANFD_MSG>{fdFrame(0x100, QByteArray::fromHex("000001"))});
    QCOMPARE(fd.plot()->curve(0).ys.size(), 2);
}

// With the fourth argument 1, frames are matched by the PGN in the 29-bit ID, not by the whole ID.
// Priority and source address may differ from those in the message.
void TestWaveshowWindows::curveWindowJ1939AndMultiplexing()
{
    // MuxType 2 marks the switch and 1 a signal that is present only when the switch equals its
    // MuxValue. A and B share byte 1, so reading them without looking at the switch would give
    // both curves both values.
    DBC_SIGNAL mux = sig("Mux", 0, 8);
    mux.MuxType = 2;
    DBC_SIGNAL a = sig("A", 8, 8);
    a.MuxType = 1;
    a.MuxValue = 1;
    DBC_SIGNAL b = sig("B", 8, 8);
    b.MuxType = 1;
    b.MuxValue = 2;
    // Bit 31 marks an extended ID in DBC files; without it the ID is 0x18FEF100 and the PGN
    // 0xFEF1. The first two frames carry 0xFEF1 with priorities 3 and 6 and sources 0xAA and 0x33;
    // the third carries 0xFEF2 and is dropped.
    const DBC_MESSAGE info = message("Info", 0x98FEF100u, {mux, a, b});
    FormWaveShowAll w(device(), 0, QList<DBC_MESSAGE>{info}, 1, 0, nullptr);
    QList<CAN_MSG> batch;
    batch << frame(0x0CFEF1AA, QByteArray::fromHex("0111"), 0, true)  // other priority and source
          << frame(0x18FEF133, QByteArray::fromHex("0222"), 10, true)
          << frame(0x18FEF233, QByteArray::fromHex("0133"), 20, true); // other PGN
    w.on_gotNewData(kHandle, 0, batch);
    QCOMPARE(w.plot()->curve(0).ys.size(), 2); // the switch is plotted too
    // Only the first frame has switch value 1, so A gets 0x11 alone; 0x22 goes to B.
    QCOMPARE(w.plot()->curve(1).ys.size(), 1);
    QCOMPARE(w.plot()->curve(1).ys[0], double(0x11));
    QCOMPARE(w.plot()->curve(2).ys[0], double(0x22));
}

// Far begins at bit 64, which is byte 8, while a frame of 8 bytes ends at bit 63. Such a signal
// gets no point rather than a made-up zero, and the other signals of the frame are decoded as
// usual.
void TestWaveshowWindows::curveWindowFrameTooShort()
{
    const DBC_MESSAGE m = message("M", 0x10, {sig("In", 0, 8), sig("Far", 64, 8)});
    FormWaveShowAll w(device(), 0, QList<DBC_MESSAGE>{m}, 0, 0, nullptr);
    // Has to be registered before the batch that triggers the warning, and the test fails if the
    // warning never comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("signal Far of M lies beyond"));
    w.on_gotNewData(kHandle, 0, QList<CAN_MSG>{frame(0x10, QByteArray(8, char(5)))});
    w.on_gotNewData(kHandle, 0, QList<CAN_MSG>{frame(0x10, QByteArray(8, char(6)))}); // logged once
    QCOMPARE(w.plot()->curve(0).ys.size(), 2);
    QCOMPARE(w.plot()->curve(1).ys.size(), 0);
    // The value column says that the signal lies beyond the frame, so an empty curve is not
    // mistaken for a quiet bus.
    QCOMPARE(w.checkList()->signalText(1, 1), QStringLiteral("超出帧数据"));
    QCOMPARE(w.checkList()->signalText(0, 1), QStringLiteral("6"));
    // Frames without data are skipped.
    w.on_gotNewData(kHandle, 0, QList<CAN_MSG>{frame(0x10, QByteArray())});
    // Still 2: a frame of length 0 adds no point, not even for In.
    QCOMPARE(w.plot()->curve(0).ys.size(), 2);
}

void TestWaveshowWindows::curveWindowTimeOffsetAndPause()
{
    WaveShowSetting s;
    s.TimeFormat = 2;
    // Saved before the window is built, under the same bus word, handle and channel that the
    // window will use. TimeFormat 2 selects the wall-clock axis.
    saveWaveSetting(QStringLiteral("CAN"), kHandle, 1, s);
    const DBC_MESSAGE m = message("M", 0x10, {sig("S", 0, 8)});
    {
        FormWaveShowAll w(device(), 1, m, m.Signals.at(0), 0, 0, nullptr);
        QCOMPARE(w.plot()->xTimeMode(), CurveWidget::XTimeSystem);
        w.on_gotNewData(kHandle, 1, QList<CAN_MSG>{frame(0x10, QByteArray(1, 1), 500000)});
        // The points keep times relative to the channel's start, and only the plot's offset turns
        // them into wall-clock time. It comes from the device's start time for this channel.
        QCOMPARE(w.plot()->xTimeOffsetSec(), kStartMs / 1000.0);
        w.plot()->setXTimeOffsetSec(5.0); // set once: later points leave it
        w.on_gotNewData(kHandle, 1, QList<CAN_MSG>{frame(0x10, QByteArray(1, 2), 600000)});
        QCOMPARE(w.plot()->xTimeOffsetSec(), 5.0);

        w.findChild<QPushButton *>("pushButtonPause")->click();
        QVERIFY(!w.isLive());
        QVERIFY(w.plot()->frozen());
        // 30 batches of 1000 frames, 100 µs apart. With the two points from before that makes
        // 30002, more than the plot keeps when it is live.
        for (int i = 0; i < 30000; i += 1000) {
            QList<CAN_MSG> batch;
            for (int j = 0; j < 1000; ++j)
                batch << frame(0x10, QByteArray(1, char(j)), quint64(700000 + (i + j) * 100));
            w.on_gotNewData(kHandle, 1, batch);
        }
        // Frozen: every point is kept, the cap applies on resuming.
        QCOMPARE(w.plot()->curve(0).xs.size(), 30002);
        w.findChild<QPushButton *>("pushButtonPause")->click();
        QVERIFY(w.isLive());
        // Resuming cuts the curve down to the cap by dropping the oldest points. The newest one
        // stays: 700000 + 29999 * 100 = 3699900 µs, or 3.6999 s.
        QCOMPARE(w.plot()->curve(0).xs.size(), w.plot()->maxPoints());
        QCOMPARE(w.plot()->curve(0).xs.last(), (700000 + 29999 * 100) / 1e6);
    }
}

void TestWaveshowWindows::curveWindowSettings()
{
    const DBC_MESSAGE m = message("M", 0x10, {sig("S", 0, 8)});
    {
        FormWaveShowAll w(device(), 0, m, m.Signals.at(0), 0, 0, nullptr);
        QCOMPARE(w.plot()->backgroundColor(), QColor("black"));
        QVERIFY(w.plot()->laneMode());
        // A new window shows the last 10 s, its axis in seconds, and is
        // named from 1 ("1信号曲线" for index 0).
        QCOMPARE(w.plot()->windowSec(), 10.0);
        QCOMPARE(w.plot()->xUnit(), QStringLiteral("时间(s)"));
        QCOMPARE(w.windowTitle(), QStringLiteral("1信号曲线"));
        // Queued ahead of the click on the settings button, since that click blocks until the
        // dialog is closed. The answer ends with OK, so the checks after the click see the new
        // settings applied.
        answerDialog<DialogWaveShowSetting>([](DialogWaveShowSetting *d) {
            d->findChild<QSpinBox *>("spinBoxWaveShowTime")->setValue(20);
            d->findChild<QCheckBox *>("checkBoxAllInOne")->setChecked(true);
            // The combo box lists the names in the order of QColor::colorNames(), so the position
            // in that list is also the combo index.
            d->findChild<QComboBox *>("comboBoxWaveBackColor")->setCurrentIndex(QColor::colorNames().indexOf("navy"));
            d->findChild<QDialogButtonBox *>("buttonBox")->button(QDialogButtonBox::Ok)->click();
        });
        w.findChild<QPushButton *>("pushButtonSetting")->click();
        QCOMPARE(w.waveSetting().ShowTime, 20);
        // All in one is the opposite of lane mode, where each curve has a strip of its own.
        QVERIFY(!w.plot()->laneMode());
        QCOMPARE(w.plot()->backgroundColor(), QColor("navy"));
        // Nothing is stored before the window goes.
        QCOMPARE(loadWaveSetting(QStringLiteral("CAN"), kHandle, 0).ShowTime, 10);
    }
    // The closing brace above destroyed the window, and that stored the settings for this bus
    // word, handle and channel.
    QCOMPARE(loadWaveSetting(QStringLiteral("CAN"), kHandle, 0).ShowTime, 20);
    QCOMPARE(loadWaveSetting(QStringLiteral("CAN"), kHandle, 0).ColorName, QStringLiteral("navy"));

    // Absurd stored values: defaults, and the window says so.
    {
        // The inner scope ends the settings object, so the bad value is written before the window
        // reads the store.
        auto settings = openSettings();
        settings->setValue(waveSettingPrefix("CAN", kHandle, 1) + "ShowTime", "forever");
        settings->sync();
    }
    // Must exist before the window, which may raise its message while or soon after it is built.
    ScriptedPrompter prompter;
    FormWaveShowAll w(device(), 1, m, m.Signals.at(0), 0, 0, nullptr);
    QCOMPARE(w.waveSetting().ShowTime, 10);
    // One bad value gives one message, and its text quotes what was stored. Retried because the
    // message may come only from the event loop.
    QTRY_COMPARE(prompter.prompts().size(), 1);
    QVERIFY(prompter.prompts().at(0).text.contains("forever"));
}

// Records two frames, reads the file back into the same window, then imports files of messages the
// window does not know yet. One button starts and stops the recording.
void TestWaveshowWindows::curveWindowRecordAndImport()
{
    const QString dir = freshFolder("record");
    // The slash cannot be part of a file name, so the file is called Eng_A.csv. The message keeps
    // its real name, or the import further down would add curves instead of finding these two.
    const DBC_MESSAGE m = message("Eng/A", 0x10, {sig("S", 0, 8), sig("T", 8, 8)});
    FormWaveShowAll w(device(), 0, QList<DBC_MESSAGE>{m}, 0, 0, nullptr);
    ScriptedFileDialog dialogs;
    ScriptedPrompter prompter;
    dialogs.acceptNext({dir});
    w.findChild<QPushButton *>("pushButtonSaveToFile")->click();
    QVERIFY(w.isRecording());
    QCOMPARE(dialogs.requests().at(0).operation, FileDialogEx::Operation::ExistingDirectory);
    w.on_gotNewData(kHandle, 0, QList<CAN_MSG>{frame(0x10, QByteArray::fromHex("0102"), 1000000),
                                               frame(0x10, QByteArray::fromHex("0304"), 1250000)});
    // The second click ends the recording; the file is read only after it.
    w.findChild<QPushButton *>("pushButtonSaveToFile")->click();
    QVERIFY(!w.isRecording());
    QCOMPARE(w.saveFolder(), dir);

    const QString file = dir + "/Eng_A.csv";
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().mid(3).split('\n');
    QCOMPARE(QString::fromUtf8(lines.at(2)), QStringLiteral("相对时间(s),S,T"));
    // Times count from the first recorded frame, not from the channel's start: frames at 1.0 s and
    // 1.25 s are written as 0.000000 and 0.250000.
    QCOMPARE(lines.at(3), QByteArray("0.000000,1,2"));
    QCOMPARE(lines.at(4), QByteArray("0.250000,3,4"));
    f.close();

    // Importing the file replaces the points of its curves.
    dialogs.acceptNext({file});
    w.findChild<QPushButton *>("pushButtonOpenFile")->click();
    // Both columns were matched to the curves already there. Their points are the file's, so the
    // second x is now 0.25 rather than 1.25.
    QCOMPARE(w.curveCount(), 2);
    QCOMPARE(w.plot()->curve(1).ys.size(), 2);
    QCOMPARE(w.plot()->curve(1).xs[1], 0.25);
    QVERIFY(prompter.prompts().isEmpty());

    // A file of another message makes new curves; in wall-clock mode the
    // points land at the file's times.
    const QString other = dir + "/other.csv";
    // The form the import expects: message name, start time, headings, then rows of time and
    // values. The third heading line's first field is the time column, and S is the only signal.
    writeFile(other, "\xEF\xBB\xBF消息帧名称,Other\n起始时间,2024-01-02 03:04:05.000\n相对时间(s),S\n0,9\n2,8\n");
    w.plot()->setXTimeMode(CurveWidget::XTimeSystem);
    w.plot()->setXTimeOffsetSec(1000.0);
    dialogs.acceptNext({other});
    w.findChild<QPushButton *>("pushButtonOpenFile")->click();
    QCOMPARE(w.curveCount(), 3);
    const double start = QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)).toMSecsSinceEpoch() / 1000.0;
    // The axis shows x plus the offset. For the row at 2 s to appear at start + 2, x must be start
    // + 2 - 1000. The start is read as local time, as QDateTime does here.
    QCOMPARE(w.plot()->curve(2).xs[1], 2 + start - 1000.0);
    QCOMPARE(w.checkList()->signalName(2), QStringLiteral("Other/S"));
    QCOMPARE(w.checkList()->signalText(2, 1), QStringLiteral("8"));

    // Lines ended by a lone CR are lines as well.
    const QString cr = dir + "/cr.csv";
    // This file also lacks the byte order mark, so the mark is optional. The CR after the last row
    // must not add an empty fourth point.
    writeFile(cr, "消息帧名称,Cr\r起始时间,2024-01-02 03:04:05.000\r相对时间(s),S\r0,7\r1,6\r3,5\r");
    dialogs.acceptNext({cr});
    w.findChild<QPushButton *>("pushButtonOpenFile")->click();
    QVERIFY(prompter.prompts().isEmpty());
    QCOMPARE(w.curveCount(), 4);
    QCOMPARE(w.checkList()->signalName(3), QStringLiteral("Cr/S"));
    QCOMPARE(w.plot()->curve(3).ys.size(), 3);
    QCOMPARE(w.plot()->curve(3).ys[2], 5.0);
}

// An import is checked before anything on screen is replaced: after each refusal the old curve and
// its one point, value 3, are still there.
void TestWaveshowWindows::curveWindowImportErrors()
{
    const QString dir = freshFolder("import");
    const DBC_MESSAGE m = message("M", 0x10, {sig("S", 0, 8)});
    FormWaveShowAll w(device(), 0, m, m.Signals.at(0), 0, 0, nullptr);
    w.on_gotNewData(kHandle, 0, QList<CAN_MSG>{frame(0x10, QByteArray(1, 3))});
    ScriptedFileDialog dialogs;
    ScriptedPrompter prompter;

    // Three kinds of trouble: no message heading at all, headings without a single data row, and a
    // row with two values for one signal column.
    writeFile(dir + "/bad.csv", "time,a\n0,1\n");
    writeFile(dir + "/empty.csv", "消息帧名称,M\n起始时间,x\n相对时间(s),S\n");
    writeFile(dir + "/wide.csv", "消息帧名称,M\n起始时间,x\n相对时间(s),S\n0,1,2\n");
    dialogs.acceptNext({dir + "/bad.csv"});
    dialogs.acceptNext({dir + "/empty.csv"});
    dialogs.acceptNext({dir + "/missing.csv"});
    // Each click takes the next queued file, so the messages come in the order bad, empty,
    // missing.
    for (int i = 0; i < 3; ++i)
        w.findChild<QPushButton *>("pushButtonOpenFile")->click();
    QCOMPARE(prompter.texts(), QStringList({QStringLiteral("文件格式错误或不支持该类型文件"), QStringLiteral("文件中没有数据"),
                                            QStringLiteral("无法打开文件:") + dir + "/missing.csv"}));
    // Nothing on screen was lost.
    QCOMPARE(w.plot()->curve(0).ys.size(), 1);
    QCOMPARE(w.curveCount(), 1);

    prompter.clear();
    dialogs.acceptNext({dir + "/wide.csv"});
    w.findChild<QPushButton *>("pushButtonOpenFile")->click();
    QCOMPARE(prompter.prompts().size(), 1);
    QVERIFY(prompter.texts().at(0).startsWith("1 "));
    QCOMPARE(w.plot()->curve(0).ys.size(), 1); // replaced by the file's one point
    // The file was imported in spite of the surplus field: the first value, 1, was taken and
    // replaced the 3 from the bus.
    QCOMPARE(w.plot()->curve(0).ys[0], 1.0);

    // Recording into a folder that cannot be written is refused with a message.
    prompter.clear();
    // The folder does not exist, so no file can be made in it and the window must not go on as if
    // it were recording.
    dialogs.acceptNext({dir + "/no/such"});
    w.findChild<QPushButton *>("pushButtonSaveToFile")->click();
    QVERIFY(!w.isRecording());
    QCOMPARE(prompter.prompts().size(), 1);
}

// Feeds the dialog values its widgets cannot show and checks what OK makes of them, then checks
// that Cancel leaves the setting untouched.
void TestWaveshowWindows::settingsDialog()
{
    WaveShowSetting s;
    // Not one of the named colours, so the combo box has no selection. OK must still return this
    // string and not an empty or default one.
    s.ColorName = QStringLiteral("#102030");
    // Below the spin box's minimum, so it is raised to 1 and comes back from OK as 1.
    s.ShowTime = 0;
    // WaveType 6 and TimeFormat 3 have no entry in their combo boxes. The index is then -1, and OK
    // hands -1 back, so whoever uses the result must cope with -1.
    s.WaveType = 6;
    s.TimeFormat = 3;
    s.WaveWidth = 4;
    s.ShowTracer = true;
    s.SamplingType = 2;
    s.SamplingPara = 9;
    {
        DialogWaveShowSetting d(s);
        QCOMPARE(d.windowTitle(), QStringLiteral("波形设置"));
        QCOMPARE(d.findChild<QComboBox *>("comboBoxWaveBackColor")->currentIndex(), -1);
        QCOMPARE(d.findChild<QComboBox *>("comboBoxWaveBackColor")->count(), QColor::colorNames().size());
        QCOMPARE(d.findChild<QSpinBox *>("spinBoxWaveShowTime")->value(), 1);
        QCOMPARE(d.findChild<QComboBox *>("comboBoxLineStyle")->currentIndex(), -1);
        d.findChild<QDialogButtonBox *>("buttonBox")->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.setting.ColorName, QStringLiteral("#102030"));
        QCOMPARE(d.setting.ShowTime, 1);
        QCOMPARE(d.setting.WaveType, -1);
        QCOMPARE(d.setting.TimeFormat, -1);
        QCOMPARE(d.setting.WaveWidth, 4);
        QVERIFY(d.setting.ShowTracer);
        QCOMPARE(d.setting.SamplingPara, 9);
    }
    {
        WaveShowSetting black;
        DialogWaveShowSetting d(black);
        QCOMPARE(QColor::colorNames().at(d.findChild<QComboBox *>("comboBoxWaveBackColor")->currentIndex()),
                 QStringLiteral("black"));
        d.findChild<QSpinBox *>("spinBoxWaveShowTime")->setValue(7);
        d.findChild<QCheckBox *>("checkBoxShowLegend")->setChecked(false);
        d.findChild<QDialogButtonBox *>("buttonBox")->button(QDialogButtonBox::Cancel)->click();
        QCOMPARE(d.result(), int(QDialog::Rejected));
        // Compares the whole setting, so neither the 7 s nor the legend box changed before Cancel
        // may have reached it.
        QVERIFY(d.setting == black);
    }
}

// Frames only set the state; the lamp takes it over at its next tick, hence the retried checks.
void TestWaveshowWindows::lampStates()
{
    const DBC_MESSAGE m = message("Door", 0x300, {sig("Open", 0, 1)});
    FormBoolShow lamp(device(), 0, m, m.Signals.at(0), 0, 2, nullptr);
    QCOMPARE(lamp.windowTitle(), QStringLiteral("Open"));
    QCOMPARE(lamp.lamp()->currentColor(), QColor(150, 150, 150)); // grey until the first tick
    // on, off, on in one batch: on at the tick.
    lamp.on_gotNewData(kHandle, 0, QList<CAN_MSG>{frame(0x300, QByteArray(1, 1)), frame(0x300, QByteArray(1, 0)),
                                                  frame(0x300, QByteArray(1, 1))});
    QTRY_VERIFY(lamp.lamp()->getActivatedState());
    QCOMPARE(lamp.lamp()->currentColor(), lamp.lamp()->getActivatedColor());
    lamp.on_gotNewData(kHandle, 0, QList<CAN_MSG>{frame(0x300, QByteArray(1, 0))});
    QTRY_VERIFY(!lamp.lamp()->getActivatedState());

    // Answers blue only for this dialog title and an invalid colour, meaning cancelled, for
    // others. A changed title would thus make the next colour check fail. The earlier hook is kept
    // so it can be put back.
    auto previous = ColorChooser::setHook([](const QColor &, QWidget *, const QString &title) {
        return title == QStringLiteral("选择新颜色") ? QColor(Qt::blue) : QColor();
    });
    emit lamp.lamp()->clicked();
    QCOMPARE(lamp.lamp()->getActivatedColor(), QColor(Qt::blue));
    ColorChooser::setHook([](const QColor &, QWidget *, const QString &) { return QColor(); });
    emit lamp.lamp()->clicked(); // cancelled: the colour stays
    QCOMPARE(lamp.lamp()->getActivatedColor(), QColor(Qt::blue));
    // The hook is global, so leaving it in place would change the colour choice for whatever runs
    // later.
    ColorChooser::setHook(previous);

    QSignalSpy closed(&lamp, &FormSignalShow::windowClosed);
    lamp.close();
    // windowClosed carries the window index given to the constructor, 2. value() yields an empty
    // value when nothing was emitted, so a missing signal fails the comparison instead of ending
    // the run.
    QCOMPARE(closed.value(0).value(0).toInt(), 2);
}

void TestWaveshowWindows::gaugeAndShortFrames()
{
    // With 16 bits and a factor of 0.01 the largest value is 65535 * 0.01 = 655.35, which is set
    // as Max and becomes the end of the dial.
    DBC_SIGNAL speed = sig("VehicleSpeed", 0, 16, "km/h", 0.01);
    speed.Max = 655.35;
    const DBC_MESSAGE m = message("Vehicle", 0x200, {speed, sig("Far", 64, 8)});
    FormGaugeShow g(device(), 0, m, speed, 0, 0, nullptr);
    QCOMPARE(g.gauge()->getMaxValue(), 655.35);
    QCOMPARE(g.gauge()->getUnitStr(), QStringLiteral("km/h"));
    QCOMPARE(g.gauge()->getPrecision(), 2);
    // Bytes 39 30 are 0x3039 = 12345, times 0.01 gives 123.45. Two bytes suffice, as the gauge
    // reads its own signal only and Far plays no part.
    g.on_gotNewData(kHandle, 0, QList<CAN_MSG>{frame(0x200, QByteArray::fromHex("3930"))}); // 12345
    QTRY_COMPARE(g.gauge()->getValue(), 123.45);
    QCOMPARE(g.gauge()->valueText(), QStringLiteral("123.45 km/h"));

    FormLCDShow lcd(device(), 0, m, m.Signals.at(1), 0, 1, nullptr);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("signal Far of Vehicle lies beyond"));
    lcd.on_gotNewData(kHandle, 0, QList<CAN_MSG>{frame(0x200, QByteArray(8, char(1)))});
    QVERIFY(lcd.signalOutside());
    QVERIFY(lcd.windowTitle().contains(QStringLiteral("信号超出帧数据")));
    // Byte 8 exists in a frame of 12 bytes, so Far can be read again. The mark and the title text
    // must go away by themselves once a long enough frame arrives.
    lcd.on_gotNewData(kHandle, 0, QList<CANFD_MSG>{fdFrame(0x200, QByteArray(12, char(4)))});
    QVERIFY(!lcd.signalOutside());
    QCOMPARE(lcd.windowTitle(), QStringLiteral("Far"));
    QCOMPARE(lcd.value(), 4.0);
}

void TestWaveshowWindows::lcdSizes_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("digits");
    QTest::addColumn<QSize>("size");
    // Without a unit both widths are 48 per digit plus 24: 5 * 48 + 24 = 264 and 11 * 48 + 24 =
    // 552.
    QTest::newRow("12.5") << 12.5 << QString() << 5 << QSize(264, 73);
    QTest::newRow("1234567") << 1234567.0 << QString() << 11 << QSize(552, 140);
}

// The first value sizes the window to its digits, once. Until then the window keeps the size it
// was given.
void TestWaveshowWindows::lcdSizes()
{
    QFETCH(double, value);
    QFETCH(QString, unit);
    QFETCH(int, digits);
    QFETCH(QSize, size);
    DBC_SIGNAL s = sig("S", 0, 32, unit);
    // Makes the 32 bits an IEEE single float, so the four bytes copied from f below are read back
    // as the same number.
    s.ValueType = 1;
    const DBC_MESSAGE m = message("M", 0x10, {s});
    QMdiArea area;
    auto *lcd = new FormLCDShow(device(), 0, m, s, 0, 0, nullptr);
    // The area takes over the sub-window and with it the display, so neither is deleted here.
    QMdiSubWindow *sub = area.addSubWindow(lcd);
    sub->resize(310, 110);
    area.show();
    // Gives a resize that comes from a timer the chance to show itself before the size is checked.
    expectQuietFor(150);
    QCOMPARE(sub->size(), QSize(310, 110)); // no value yet: no resize
    const float f = float(value);
    QByteArray data(4, '\0');
    std::memcpy(data.data(), &f, 4);
    lcd->on_gotNewData(kHandle, 0, QList<CAN_MSG>{frame(0x10, data)});
    QTRY_VERIFY(lcd->sizeAdjusted);
    QCOMPARE(lcd->lcd()->digitCount(), digits);
    // The sizes in the rows are those of the content. The sub-window is 23 pixels higher and no
    // wider.
    QCOMPARE(sub->size(), QSize(size.width(), size.height() + 23));
    QVERIFY(!lcd->unitLabel()->isVisible());
    // With a unit the width is 48 per digit plus the unit's width plus 40: 48 + 20 + 40 = 108 for
    // one digit, and 5 * 48 + 20 + 40 = 300 for five.
    QCOMPARE(FormLCDShow::autoSize(1, true, 20), QSize(48 + 20 + 40, 30));
    QCOMPARE(FormLCDShow::autoSize(5, true, 20), QSize(300, 84));
}

void TestWaveshowWindows::lcdKeepsRestoredSize()
{
    const DBC_MESSAGE m = message("M", 0x10, {sig("S", 0, 8, "V")});
    FormLCDShow lcd(device(), 0, m, m.Signals.at(0), 0, 0, nullptr);
    lcd.resize(400, 99);
    // Set by hand as for a window whose size was restored. The first value then must not resize
    // it, so this has to come before the first frame.
    lcd.sizeAdjusted = true;
    lcd.show();
    QCOMPARE(lcd.unitLabel()->text(), QStringLiteral("V"));
    lcd.on_gotNewData(kHandle, 0, QList<CAN_MSG>{frame(0x10, QByteArray(1, 7))});
    QTRY_COMPARE(lcd.lcd()->value(), 7.0);
    QCOMPARE(lcd.size(), QSize(400, 99));
}

// The constructor's limits bound both boxes, and inside them the minimum may never exceed the
// maximum.
void TestWaveshowWindows::generatorLimits()
{
    FormSigChangeEqualDiff d(0, 255);
    QSignalSpy changed(&d, &SigChangeForm::valueChanged);
    QCOMPARE(d.maxValue, 255.0);
    QCOMPARE(d.minValue, 0.0);
    QCOMPARE(d.getDescription(false), QStringLiteral("在上下限值之间循环变化"));
    QCOMPARE(d.getDescription(true), QStringLiteral("d=1,t=10"));
    d.minBox()->setValue(100);
    // Cleared so that the count covers only the next edit.
    changed.clear();
    // The new maximum becomes the minimum box's upper bound, which pulls 100 down to 50. That is
    // one valueChanged for each box. The maximum box keeps its own bound of 255, so it can be
    // raised again.
    d.maxBox()->setValue(50); // below the minimum: the minimum follows
    QCOMPARE(changed.size(), 2);
    QCOMPARE(d.minValue, 50.0);
    QCOMPARE(d.minBox()->maximum(), 50.0);
    QCOMPARE(d.maxBox()->maximum(), 255.0);

    FormSigChangeRandom r(3, 3); // min = max: both boxes hold only that value
    QCOMPARE(r.minBox()->minimum(), 3.0);
    QCOMPARE(r.maxBox()->maximum(), 3.0);
    // Clamped by the box, whose whole range is 3 to 3.
    r.maxBox()->setValue(10);
    QCOMPARE(r.maxValue, 3.0);
    QCOMPARE(r.getDescription(true), QStringLiteral("范围内的随机数"));
    QCOMPARE(r.parameters().type, int(SigGen::Random));

    FormSigChangeSin s(0, 10);
    // Derived from the limits 0 and 10: amplitude (10 - 0) / 2 = 5 and offset (10 + 0) / 2 = 5, so
    // the wave just touches both.
    QCOMPARE(s.amplitude, 5.0);
    QCOMPARE(s.offset, 5.0);
    QCOMPARE(s.parameters().angularSpeed, 0.01);

    FormSigChangeSquare q(0, 100);
    // The default cycle is 10 steps with a duty of 0.5: steps 0 to 4 give 100 and steps 5 to 9
    // give 0.
    QCOMPARE(q.getDescription(true), QStringLiteral("N%10<0.5*10?100:0"));
    q.maxBox()->setValue(80);
    // The high level follows the maximum box, and parameters() reports the same value as the
    // field.
    QCOMPARE(q.valueA, 80.0);
    QCOMPARE(q.parameters().valueA, 80.0);
    // A type number without a form gives nullptr, so callers that read the type from a file must
    // check the result.
    QVERIFY(SigChangeForm::create(8, 0, 1) == nullptr);
    std::unique_ptr<SigChangeForm> made(SigChangeForm::create(SigGen::Triangle, 0, 1));
    QCOMPARE(made->objectName(), QStringLiteral("FormSigChangeTriangleWave"));
}

void TestWaveshowWindows::generatorCycleAndParams()
{
    FormSigChangeTriangleWave t(0, 10);
    QSignalSpy changed(&t, &SigChangeForm::valueChanged);
    // A cycle of 0 would leave nothing to divide by, so it is raised to 1, and the change is still
    // announced.
    t.setCycle(0);
    QCOMPARE(t.cycle, 1);
    QVERIFY(!changed.isEmpty());
    FormSigChangeSquare q(0, 10);
    q.setCycle(25);
    QCOMPARE(q.cycle, 25.0);

    // Stored parameters: one entry per spin box and text editor.
    FormSigChangeEqualDiff d(-5, 5);
    d.findChild<QDoubleSpinBox *>("doubleSpinBoxDiff")->setValue(0.25);
    d.findChild<QSpinBox *>("spinBoxChangeTime")->setValue(40);
    const QStringList stored = d.saveParams();
    // Each entry is the widget's object name, "=" and the value. The names are therefore part of
    // the stored format: renaming a box in the form would lose the values saved under the old
    // name.
    QCOMPARE(stored, QStringList({"doubleSpinBoxDiff=0.25", "doubleSpinBoxMax=5", "doubleSpinBoxMin=-5",
                                  "spinBoxChangeTime=40"}));
    FormSigChangeEqualDiff back(-5, 5);
    QSignalSpy restored(&back, &SigChangeForm::valueChanged);
    // Entries without a name, without "=" or for an unknown widget are skipped, and the good ones
    // around them still apply.
    back.restoreParams(stored + QStringList{"=x", "nothing", "unknownBox=3"});
    QCOMPARE(back.diffValue, 0.25);
    QCOMPARE(back.changeTimeMs, 40);
    QVERIFY(!restored.isEmpty());

    FormSigChangeUserData u(0, 100);
    u.findChild<QTextEdit *>("textEditValueList")->setPlainText("1\n2");
    // A line feed is stored as "|" so the entry stays on one line, and restoreParams turns it
    // back. Editors come after the spin boxes, which is why last() finds it.
    QCOMPARE(u.saveParams().last(), QStringLiteral("textEditValueList=1|2"));
    FormSigChangeUserData u2(0, 100);
    u2.restoreParams({QStringLiteral("textEditValueList=5,6|7")});
    QCOMPARE(u2.findChild<QTextEdit *>("textEditValueList")->toPlainText(), QStringLiteral("5,6\n7"));
    // The text is cut at commas: "5" is a number, while "6", a line feed and "7" form one entry
    // that is no number and counts as 0.
    QCOMPARE(u2.valueList, QVector<double>({5, 0}));
    // A snapshot is a copy: later edits do not reach it.
    const SigGen::Params snap = u2.parameters();
    u2.findChild<QTextEdit *>("textEditValueList")->setPlainText("9");
    QCOMPARE(snap.valueList, QVector<double>({5, 0}));
}

// Export and import pass the list through a file, where line ends take the place of commas.
void TestWaveshowWindows::generatorSequenceFiles()
{
    const QString dir = freshFolder("sequence");
    FormSigChangeUserData u(0, 100);
    u.findChild<QTextEdit *>("textEditValueList")->setPlainText("1,2,3");
    ScriptedFileDialog dialogs;
    ScriptedPrompter prompter;
    // Neither the upper-case suffix nor the unspecific filter changes the result: one value per
    // line, with no line end after the last.
    dialogs.acceptNext({dir + "/seq.CSV"}, "Any file (*)");
    u.findChild<QPushButton *>("pushButtonExport")->click();
    QFile f(dir + "/seq.CSV");
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("1\n2\n3"));
    f.close();

    writeFile(dir + "/crlf.csv", "4\r\n5\r\n6\r\n");
    dialogs.acceptNext({dir + "/crlf.csv"});
    u.findChild<QPushButton *>("pushButtonImport")->click();
    // Every CRLF became a single comma, including the last, so the text ends in one. The empty
    // entry behind it is not counted, or the list would hold a fourth value.
    QCOMPARE(u.findChild<QTextEdit *>("textEditValueList")->toPlainText(), QStringLiteral("4,5,6,"));
    QCOMPARE(u.valueList, QVector<double>({4, 5, 6}));
    QCOMPARE(u.getDescription(true), QStringLiteral("4,5,6"));
    // A lone CR ends an entry as well.
    writeFile(dir + "/cr.csv", "7\r8\r9");
    dialogs.acceptNext({dir + "/cr.csv"});
    u.findChild<QPushButton *>("pushButtonImport")->click();
    QCOMPARE(u.valueList, QVector<double>({7, 8, 9}));
    QVERIFY(prompter.prompts().isEmpty());

    // A file that cannot be read or written leaves the text and says so.
    dialogs.acceptNext({dir + "/missing.txt"});
    u.findChild<QPushButton *>("pushButtonImport")->click();
    dialogs.acceptNext({dir + "/no/such/dir.txt"}, "Text (*.txt)");
    u.findChild<QPushButton *>("pushButtonExport")->click();
    // One message for the failed import and one for the failed export.
    QCOMPARE(prompter.prompts().size(), 2);
    QCOMPARE(u.valueList, QVector<double>({7, 8, 9}));
}

void TestWaveshowWindows::scopeTrimAndFollow()
{
    MultiCurvesPlot plot;
    plot.resize(600, 400);
    plot.addNewGraph(QStringLiteral("充电电压"), "V", 0, 800);
    plot.addNewGraph(QStringLiteral("充电电压"), "V", 0, 800); // names are unique
    QCOMPARE(plot.graphCount(), 1);
    QCOMPARE(plot.showTime(), 10);
    QCOMPARE(plot.colorName(), QStringLiteral("dimgray"));
    // TimeFormat 0: the new rect shows now - 10 s .. now in whole seconds.
    const QCPRange r = plot.axisRect(0)->axis(QCPAxis::atBottom)->range();
    QCOMPARE(r.size(), 10.0);
    // upper equals its own floor, so the range ends on a whole second.
    QCOMPARE(r.upper, std::floor(r.upper));
    // 21 points with keys 0 to 20. The plot keeps the last 10 s, so keys below 10 are dropped and
    // 10 to 20 remain, which makes 11.
    for (int k = 0; k <= 20; ++k)
        plot.addGraphData(0, k, k * 2);
    // Only graph 0 exists; the points for -1 and 1 must be ignored without touching it.
    plot.addGraphData(-1, 0, 0);
    plot.addGraphData(1, 0, 0);
    QCOMPARE(plot.graph(0)->data()->size(), 11);
    QCOMPARE(plot.graph(0)->data()->constBegin()->key, 10.0);
    // The follow step ends every time axis at the newest key, keeping its width.
    plot.axisRect(0)->axis(QCPAxis::atBottom)->setRange(0, 4);
    // The follow step runs on a timer, hence the retry. The range 0 to 4 becomes 16 to 20.
    QTRY_COMPARE(plot.axisRect(0)->axis(QCPAxis::atBottom)->range().upper, 20.0);
    QCOMPARE(plot.axisRect(0)->axis(QCPAxis::atBottom)->range().size(), 4.0);
    // With following off the point at key 30 is stored, but the view must stay where the user left
    // it.
    plot.followLatest = false;
    plot.addGraphData(0, 30, 1);
    expectQuietFor(150);
    QCOMPARE(plot.axisRect(0)->axis(QCPAxis::atBottom)->range().upper, 20.0);
}

void TestWaveshowWindows::scopeStackedRects()
{
    MultiCurvesPlot plot;
    plot.addNewGraph("a", "", 0, 1);
    plot.addNewGraph("b", "", 0, 1);
    plot.addNewGraph("c", "", 0, 1);
    QCOMPARE(plot.axisRectCount(), 3);
    // The rects stand above one another, so only the lowest one labels its time axis.
    QVERIFY(!plot.axisRect(0)->axis(QCPAxis::atBottom)->tickLabels());
    QVERIFY(plot.axisRect(2)->axis(QCPAxis::atBottom)->tickLabels());
    // Margins are left, top, right, bottom. The upper rect has no bottom margin and the lowest no
    // top margin, so the stack has space only at its outer edges.
    QCOMPARE(plot.axisRect(0)->minimumMargins(), QMargins(5, 10, 10, 0));
    QCOMPARE(plot.axisRect(2)->minimumMargins(), QMargins(5, 0, 10, 5));
    QCOMPARE(plot.legendOf(plot.graph(1))->itemCount(), 1);
    // 全显 fits each value axis to its own graph.
    plot.addGraphData(0, 1, 5);
    plot.addGraphData(0, 2, 7);
    plot.addGraphData(2, 1, -3);
    plot.addGraphData(2, 2, -1);
    plot.showAllGraph();
    // Each value axis gets exactly the lowest and highest value of its graph, without padding.
    // Graph b has no points and must not disturb the others.
    QCOMPARE(plot.axisRect(0)->axis(QCPAxis::atLeft)->range(), QCPRange(5, 7));
    QCOMPARE(plot.axisRect(2)->axis(QCPAxis::atLeft)->range(), QCPRange(-3, -1));
    // All on one: one rect with every graph, the data starts afresh.
    plot.updateShowMode(true);
    QCOMPARE(plot.axisRectCount(), 1);
    QCOMPARE(plot.graphCount(), 3);
    QCOMPARE(plot.axisRect(0)->graphs().size(), 3);
    QCOMPARE(plot.graph(0)->data()->size(), 0);
    plot.setWaveWidth(3);
    const QColor c = plot.graph(1)->pen().color();
    plot.setWaveWidth(2);
    QCOMPARE(plot.graph(1)->pen().width(), 2);
    // The colour is assigned when the graph is made; setting a width must alter the pen and not
    // replace it with a fresh one.
    QCOMPARE(plot.graph(1)->pen().color(), c);
    // Draws the rebuilt layout once, which would touch anything still pointing to a removed rect.
    plot.replot();
}

void TestWaveshowWindows::scopeClearHideAndReplace()
{
    MultiCurvesPlot plot;
    plot.resize(500, 400);
    plot.addNewGraph("u", "", 0, 1);
    plot.addNewGraph("i", "", 0, 1);
    plot.addGraphData(0, 1, 1);
    {
        ScriptedPrompter prompter(QMessageBox::No);
        plot.clearAllData();
        QCOMPARE(plot.graph(0)->data()->size(), 1);
        // The same call now goes through. Clearing empties the graphs but keeps them with their
        // names, so indexes held elsewhere stay valid.
        prompter.setDefaultAnswer(QMessageBox::Yes);
        plot.clearAllData();
        QCOMPARE(plot.graph(0)->data()->size(), 0);
        QCOMPARE(prompter.prompts().at(0).title, QStringLiteral("请再次确认"));
        QCOMPARE(plot.graphName(0), QStringLiteral("u"));
    }
    // Hiding takes a rect out of the layout; showing puts it back; the
    // graph keeps its index and data.
    plot.addGraphData(1, 5, 2);
    plot.graphShowStatedChanged(0, false);
    QCOMPARE(plot.axisRectCount(), 1);
    QCOMPARE(plot.graphCount(), 2);
    // Draws while one rect is outside the layout but its graph is still registered.
    plot.replot();
    plot.graphShowStatedChanged(0, true);
    QCOMPARE(plot.axisRectCount(), 2);
    // The rect returns to its old place at the top, not to the end of the stack.
    QCOMPARE(plot.axisRect(0)->graphs().first()->name(), QStringLiteral("u"));
    QCOMPARE(plot.graph(1)->data()->size(), 1);
    // -1 is what the check list reports for a message row, so both bad indexes must do nothing.
    plot.graphShowStatedChanged(-1, false);
    plot.graphShowStatedChanged(7, false);

    // A graph that takes another's place leaves no stale registration.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("passed graph is zero"));
    QVERIFY(!plot.replaceGraph(0, nullptr));
    // An index equal to the count is one past the end and is refused.
    QVERIFY(!plot.replaceGraph(plot.graphCount(), plot.graph(0)));
    QCPGraph *fresh = plot.addGraph(plot.axisRect(1)->axis(QCPAxis::atBottom), plot.axisRect(1)->axis(QCPAxis::atLeft));
    // The new graph was appended as number 2. It moves to place 1, the graph there is removed, and
    // its one point passes to the new one. The library lists a graph both as graph and as
    // plottable, so both counts must fall back to 2.
    QVERIFY(plot.replaceGraph(1, fresh));
    QCOMPARE(plot.graphCount(), 2);
    QCOMPARE(plot.plottableCount(), 2);
    QCOMPARE(plot.graph(1), fresh);
    QCOMPARE(fresh->data()->size(), 1);
    plot.replot();
    plot.clearAllGraphs();
    QCOMPARE(plot.graphCount(), 0);
    QCOMPARE(plot.plottableCount(), 0);
    plot.replot();
}

// Clicks set two cursors, a third click removes them, and the readout covers the points between
// them. The plot has to be shown and drawn first, as the pixel positions come from its laid-out
// axes.
void TestWaveshowWindows::scopeCursors()
{
    {
        auto settings = openSettings();
        // Must be stored before the plot is built. The end of the test removes it again so that
        // later plots start with the default.
        settings->setValue("Ferrolyzer/WaveSetting/TimeFormat", 1);
        settings->sync();
    }
    MultiCurvesPlot plot;
    plot.resize(600, 400);
    plot.addNewGraph("g", "", 0, 200);
    plot.initTracers();
    plot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plot));
    plot.replot();
    for (auto p : {QPointF(1, 10), QPointF(2, 20), QPointF(3, 5), QPointF(5, 7), QPointF(6, 100)})
        plot.addGraphData(0, p.x(), p.y());
    // Otherwise the follow step would shift the range between computing a click's pixel and using
    // it.
    plot.followLatest = false;
    QCPAxis *x = plot.axisRect(0)->axis(QCPAxis::atBottom);
    QCPAxis *y = plot.axisRect(0)->axis(QCPAxis::atLeft);
    // Whole pixels per unit, so that clicks land on exact keys.
    x->setRange(0, plot.axisRect(0)->width() / 50.0);
    // The time axis has 50 pixels per unit and the value axis one, so key 2.5 is 125 pixels from
    // the left edge and rounding to whole pixels loses nothing.
    y->setRange(0, plot.axisRect(0)->height());
    plot.replot();
    auto click = [&](double key, double value, Qt::MouseButton b) {
        const QPoint at(int(std::lround(x->coordToPixel(key))), int(std::lround(y->coordToPixel(value))));
        QTest::mousePress(&plot, b, Qt::NoModifier, at);
        QTest::mouseRelease(&plot, b, Qt::NoModifier, at);
    };
    // Off: clicks only do the library's handling.
    click(2, 50, Qt::LeftButton);
    QCOMPARE(plot.cursorState(), 0);
    plot.setTracerEnabled(true);
    click(5, 50, Qt::LeftButton);
    click(2, 50, Qt::LeftButton); // cursor 2 left of cursor 1
    QCOMPARE(plot.cursorState(), 2);
    // The cursors were set at 5 and then 2, yet the difference is a positive 3: the readout orders
    // them first.
    QCOMPARE(plot.readoutLines().at(0), QStringLiteral("X2―X1：3.000000"));
    // Points at keys 2, 3 and 5 count, both ends included: (20 + 5 + 7) / 3 = 10.666667. Key 1
    // with 10 and key 6 with 100 lie outside.
    QCOMPARE(plot.readoutLines().at(2), QStringLiteral("平均值：10.666667"));
    QCOMPARE(plot.readoutLines().at(3), QStringLiteral("最大值：20.000000"));
    QCOMPARE(plot.readoutLines().at(4), QStringLiteral("最小值：5.000000"));
    click(8, 50, Qt::LeftButton); // a third click hides both
    QCOMPARE(plot.cursorState(), 0);
    QVERIFY(!plot.cursor(0)->isVisible());

    // No point between the cursors: no average, maximum or minimum (none
    // left over from the cursors before).
    click(7, 50, Qt::LeftButton);
    click(9, 50, Qt::LeftButton);
    QCOMPARE(plot.readoutLines().mid(2, 3), (QStringList{"平均值：-", "最大值：-", "最小值：-"}));

    // The live cursor follows the mouse.
    const QPoint at(int(std::lround(x->coordToPixel(2.5))), int(std::lround(y->coordToPixel(125))));
    QTest::mouseMove(&plot, at);
    QTRY_VERIFY(plot.cursor(2)->isVisible());
    QCOMPARE(plot.readoutLines().at(5), QStringLiteral("游标值：2.500000，125.000000"));
    // A right click takes the live cursor away again.
    click(1, 1, Qt::RightButton);
    QVERIFY(!plot.cursor(2)->isVisible());
    plot.setTracerEnabled(false);
    QVERIFY(!plot.readoutText()->visible());
    {
        auto settings = openSettings();
        settings->remove("Ferrolyzer/WaveSetting/TimeFormat");
        settings->sync();
    }
}

void TestWaveshowWindows::widgets()
{
    GaugeCar gauge;
    gauge.setRange(100, 0); // reversed: swapped
    QCOMPARE(gauge.getMinValue(), 0.0);
    gauge.setRange(5, 5); // empty: widened
    QCOMPARE(gauge.getMaxValue(), 6.0);
    gauge.setRange(0, 200);
    gauge.setValue(300); // kept; the needle stops at the end
    QCOMPARE(gauge.getValue(), 300.0);
    // 270 degrees is the end of the dial. The needle is drawn for 200, while getValue still
    // reports 300.
    QCOMPARE(gauge.needleAngle(), 270.0);
    gauge.setValue(qQNaN());
    // NaN cannot be placed on the dial, so it is ignored and the last value stays.
    QCOMPARE(gauge.getValue(), 300.0);
    gauge.setPrecision(1);
    gauge.setUnitStr("rpm");
    QCOMPARE(gauge.valueText(), QStringLiteral("300.0 rpm"));
    // With one decimal -0.01 rounds to zero, and its sign must go as well.
    gauge.setValue(-0.01);
    QCOMPARE(gauge.valueText(), QStringLiteral("0.0 rpm")); // no negative zero
    // Paints once very small and once large, as sizes derived from the side length could reach
    // zero or below at 40 pixels.
    for (int side : {40, 300}) {
        gauge.resize(side, side);
        QImage img = gauge.grab().toImage();
        QVERIFY(!img.isNull());
    }

    LightButton lamp;
    lamp.resize(60, 60);
    QSignalSpy clicked(&lamp, &LightButton::clicked);
    QTest::mouseClick(&lamp, Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
    // The centre is (30, 30) and the radius at most 30. This corner point is about 41 pixels away,
    // inside the widget's square but off the lamp.
    QTest::mouseClick(&lamp, Qt::LeftButton, Qt::NoModifier, QPoint(59, 1)); // outside the circle
    QCOMPARE(clicked.size(), 1);
    // An invalid colour, as a cancelled dialog returns, must not replace the one in use.
    lamp.setActivatedColor(QColor());
    QVERIFY(lamp.getActivatedColor().isValid());
    lamp.setActivatedState(false);
    QCOMPARE(lamp.currentColor(), lamp.getNormalColor());
    lamp.setRed();
    QCOMPARE(lamp.currentColor(), QColor(230, 40, 40));
    QVERIFY(!lamp.grab().toImage().isNull());
}

// The test class is declared in a .cpp file, so the moc output has to be included at the end,
// after the class definition it refers to.
FERRO_TEST_MAIN(TestWaveshowWindows)
#include "tst_waveshow_windows.moc"
