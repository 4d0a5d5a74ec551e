// LIN signal displays: LDF decoding in the curve and single-signal windows,
// the LIN user-signal file and dialog, and the LIN signal view manager with
// its layout file.

#include "appsettings.h"
#include "curvewidget.h"
#include "dialoglinaddusersig.h"
#include "formboolshow.h"
#include "formgaugeshow.h"
#include "formlcdshow.h"
#include "formlinshowwave.h"
#include "formwaveshowall.h"
#include "gaugecar.h"
#include "lightbutton.h"
#include "linusersignalfile.h"
#include "mainwindow.h"
#include "metatypes.h"
#include "multicheckboxes.h"
#include "scriptedfiledialog.h"
#include "scriptedprompter.h"
#include "showwindowregistry.h"
#include "signaldecode.h"
#include "signalviewform.h"
#include "signalviewscript.h"
#include "testenv.h"

#include <QBuffer>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLCDNumber>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

#include <cstring>

namespace {

// Builds LIN signals, frames and records by hand or from the demo LDF and pushes them through the
// decoder, the signal windows, the user-signal file and dialog, the view manager and the main
// window. The helpers supply one simulated device and play the user's part: they call the tree
// menu handlers directly and answer modal dialogs from a queued timer, so whatever answers a menu
// or dialog must be set up before the action that opens it. The view tests share a layout file and
// a working copy of the user signals on disk, which are removed before each test. Expected values
// are worked out from raw bytes, so they fix bit order, scaling and the rules for uncovered
// values.
const qint32 kHandle = 0x53000101;
using Frame = LDFDecoder::LIN_FRAME;
using Signal = LDFDecoder::LIN_SIGNAL;

// The offset here is the signal's first bit in the data, while the first number of each range is
// the physical offset added after scaling. A range reads offset, factor, lowest raw, highest raw,
// unit: {5, 1, 200, 255, "A"} turns raw 210 into 5 + 210 * 1 = 215 A. Without ranges the signal
// has no scaling at all.
Signal linSignal(const QString &name, int size, int offset, QList<LDFDecoder::LIN_PHYSICAL_VALUE> ranges = {})
{
    Signal s;
    s.Name = name;
    s.Size = uint32_t(size);
    s.Offset = offset;
    s.PhysicalValues = ranges;
    return s;
}

// The identifier is cut to 8 bits by the cast. Signals are stored by value, so changing the
// caller's list later does not alter the frame.
Frame linFrame(const QString &name, int id, QList<Signal> signalList)
{
    Frame f;
    f.Name = name;
    f.ID = uint8_t(id);
    f.Signals = signalList;
    return f;
}

// The first argument goes into the PID byte as given, parity bits included, so a test can send
// 0x61 or 0xE1 for identifier 0x21. The record starts zeroed, which leaves bytes past a short
// payload at 0, and the copy stops at 8 bytes. The time is in milliseconds.
LIN_EX_MSG record(int pid, const QByteArray &data, quint32 ms = 0)
{
    LIN_EX_MSG m = {};
    m.PID = uint8_t(pid);
    m.DataLen = uint8_t(data.size());
    std::memcpy(m.Data, data.constData(), size_t(qMin(8, data.size())));
    m.Timestamp = ms;
    return m;
}

// Copies the demo LDF into the test root on first use and hands out that same path afterwards. The
// layout test compares the stored LDF path with this one, so both must come from here.
QString ldfPath()
{
    const QString path = TestEnv::root() + QStringLiteral("/demo.ldf");
    if (!QFile::exists(path))
        QFile::copy(QStringLiteral(FERRO_EXAMPLES_DIR "/demo.ldf"), path);
    return path;
}

// Parses the file anew on each call, so two devices made with the default argument hold separate
// decoders of the same path.
QSharedPointer<LDFDecoder> ldf()
{
    return QSharedPointer<LDFDecoder>(new LDFDecoder(ldfPath()));
}

// Three channels are started and all hold the LDF, but the last one runs SENT. It is there to
// prove that a started channel with a database is still not offered as LIN. Only the first channel
// is master, which gives the two LIN channels different labels in the channel box.
DEV_STATE device(const QSharedPointer<LDFDecoder> &db = ldf())
{
    DEV_STATE d;
    d.DevHandle = kHandle;
    d.ModelName = QStringLiteral("KQV0503");
    d.VirtualDevice = 1;
    d.LINChannelNum = 3;
    for (int i = 0; i < 3; ++i) {
        d.LINChStarted[i] = 1;
        d.LINChBusType[i] = BUS_LIN;
        d.pLDFDecoder[i] = db;
    }
    d.LINChBusType[2] = BUS_SENT;
    d.LINConfig[0].MasterMode = 1;
    return d;
}

// Calls the context menu handler at the item's position, as a right click there would. The tree is
// expanded and scrolled first because visualRect() is empty for an item under a collapsed parent,
// and its centre would then miss the row. What gets chosen comes from the MenuScript the caller
// keeps alive.
void menuOn(FormLINShowWave &view, QTreeView *tree, const QModelIndex &index)
{
    tree->expandAll();
    tree->scrollTo(index);
    const QPoint pos = tree->visualRect(index).center();
    if (tree == view.ldfTree())
        view.on_treeViewMsgSigLDF_customContextMenuRequested(pos);
    else
        view.on_treeViewMsgSigUser_customContextMenuRequested(pos);
}

// Must be called before the click that opens the dialog: exec() blocks the caller, and the zero
// timer fires inside the dialog's own event loop. The callback is captured by value because this
// function has returned by then. If another widget or none is modal at that moment, the callback
// does not run.
void answerDialog(std::function<void(DialogLINAddUserSig *)> answer)
{
    QTimer::singleShot(0, [answer] {
        if (auto *d = qobject_cast<DialogLINAddUserSig *>(QApplication::activeModalWidget()))
            answer(d);
    });
}

// Goes through the real button, so the dialog's checks run just as they do for a user and may keep
// it from being accepted.
void clickOk(QDialog *d)
{
    d->findChild<QDialogButtonBox *>("buttonBox")->button(QDialogButtonBox::Ok)->click();
}

// Feeds the parser from memory, without a file on disk. The list starts empty, so an empty result
// alone does not tell a refused header from a valid file without frames; pass ok to tell them
// apart.
QList<Frame> readText(const QByteArray &bytes, bool *ok = nullptr)
{
    QBuffer b;
    b.setData(bytes);
    b.open(QIODevice::ReadOnly);
    QList<Frame> frames;
    const bool r = LINUserSignalFile::read(b, &frames);
    if (ok)
        *ok = r;
    return frames;
}

} // namespace

// Qt Test runs the private slots in the order declared, with initTestCase() once at the start and
// init() before each of the tests.
class TestLINShowWave : public QObject
{
    Q_OBJECT

private slots:
    // The configuration directory has to be known before init() builds paths from it, and the meta
    // types must be registered before records travel through signals.
    void initTestCase()
    {
        initConfigDir();
        registerCoreMetaTypes();
    }
    // A view restores windows from the layout file and user signals from the working copy when it
    // is created. Leftovers of an earlier test would change the window and frame counts that the
    // next one expects.
    void init()
    {
        QFile::remove(configDir + QLatin1String(FormLINShowWave::kLayoutFile));
        QFile::remove(FormLINShowWave::workingCopyPath());
    }

    void decodeRules();
    void curveWindow();
    void singleWindows();
    void userSignalFile();
    void userSignalQuotedCells();
    void dialog();
    void channelsAndNumbering();
    void showRequests();
    void userSignals();
    void layoutRoundTrip();
    void damagedLayoutFile();
    void ldfViewRoute();
};

void TestLINShowWave::decodeRules()
{
    using SignalDecode::LINSignalDecoder;
    // The two ranges leave a gap from raw 101 to 199, which the checks below use with 150. At bit
    // 60 only 4 of the 8 bits fit into the 64 data bits.
    const Signal s = linSignal("S", 8, 60, {{0, 2, 0, 100, "V"}, {5, 1, 200, 255, "A"}});
    const LINSignalDecoder d(linFrame("F", 0x21, {s}), s);
    uint64_t raw = 0;
    QByteArray data(8, '\0');
    data[7] = char(0x50); // bits 60..63 = 5; 64.. are lost
    QCOMPARE(d.decode(record(0x61, data), raw), LINSignalDecoder::Outside); // 60 + 8 > 64
    // A signal over all 64 bits shows the byte order: the first data byte ends up lowest in the
    // raw value.
    const Signal word = linSignal("W", 64, 0);
    const LINSignalDecoder whole(linFrame("F", 0x21, {word}), word);
    // Only the lower six bits of the PID count: 0xE1 & 0x3F = 0x21 matches the frame, while 0x22
    // does not.
    QCOMPARE(whole.decode(record(0xE1, QByteArray::fromHex("0102030405060708")), raw), LINSignalDecoder::Decoded);
    QCOMPARE(raw, quint64(0x0807060504030201ULL));
    QCOMPARE(whole.decode(record(0x22, QByteArray(8, 'x')), raw), LINSignalDecoder::NoMatch);
    // Four bytes hold 32 bits, too few for a 64-bit signal. The record is for the right frame, so
    // the result is Outside and not NoMatch.
    QCOMPARE(whole.decode(record(0x21, QByteArray(4, 'x')), raw), LINSignalDecoder::Outside);
    QCOMPARE(whole.decode(record(0x21, QByteArray()), raw), LINSignalDecoder::NoMatch); // no data

    // Curves: first covering range, else the raw value.
    QCOMPARE(LINSignalDecoder::curveValue(s, 10), 20.0);
    QCOMPARE(LINSignalDecoder::curveValue(s, 210), 215.0);
    QCOMPARE(LINSignalDecoder::curveValue(s, 150), 150.0);
    // Gauges and LCDs: outside every range 0 with the unit kept.
    double value = -1;
    QString unit = "old";
    QVERIFY(!LINSignalDecoder::displayValue(s, 150, value, unit));
    QCOMPARE(value, 0.0);
    QCOMPARE(unit, QStringLiteral("old"));
    QVERIFY(LINSignalDecoder::displayValue(s, 210, value, unit));
    QCOMPARE(unit, QStringLiteral("A"));
    // A signal without any ranges differs from a value outside its ranges: the call still returns
    // false, but the raw 77 is shown instead of 0.
    QVERIFY(!LINSignalDecoder::displayValue(word, 77, value, unit));
    QCOMPARE(value, 77.0);
}

void TestLINShowWave::curveWindow()
{
    // A is scaled by 0.5 for raw 0 to 100 and B has no ranges, so one batch covers scaled,
    // uncovered and plain raw values.
    const Signal a = linSignal("A", 8, 0, {{0, 0.5, 0, 100, "%"}});
    const Signal b = linSignal("B", 4, 8);
    const Frame f = linFrame("Status", 0x20, {a, b});
    // The same signal name in another frame, to prove that curves are told apart by frame as well
    // as by signal.
    const Frame g = linFrame("Other", 0x21, {linSignal("A", 8, 0)});
    // The window starts with one curve for each of the frame's two signals. Form index 2 appears
    // in the title as 3, since titles count from one.
    FormWaveShowAll w(device(), 1, QList<Frame>{f}, 2, nullptr);
    QCOMPARE(w.busWord(), QStringLiteral("LIN"));
    QCOMPARE(w.windowTitle(), QStringLiteral("3信号曲线"));
    w.addLDFSignal(g, g.Signals.first());
    QCOMPARE(w.curveCount(), 3);
    QCOMPARE(w.checkList()->signalText(0, 2), QStringLiteral("%"));
    // Of the three records for frame 0x20 the last has no data and adds no point, which leaves two
    // points per curve. The record for 0x21 feeds only the curve of the other frame.
    QList<LIN_EX_MSG> batch{record(0x20, QByteArray::fromHex("c80f"), 1500), record(0x21, QByteArray::fromHex("07"), 1600),
                            record(0x20, QByteArray::fromHex("0a05"), 1700), record(0x20, QByteArray(), 1800)};
    w.on_gotNewData(kHandle, 0, batch); // another channel
    QCOMPARE(w.plot()->curve(0).ys.size(), 0);
    w.on_gotNewData(kHandle, 1, batch);
    QCOMPARE(w.plot()->curve(0).ys.size(), 2);
    QCOMPARE(w.plot()->curve(0).ys[0], 200.0); // 200 is outside 0..100: the raw value
    // The second record's first byte is 0x0a, so 10 * 0.5 = 5. Its time of 1700 ms is plotted as
    // 1.7 seconds.
    QCOMPARE(w.plot()->curve(0).ys[1], 5.0);
    QCOMPARE(w.plot()->curve(0).xs[1], 1.7);
    // B takes the low four bits of the second byte, and 0x0f gives 15.
    QCOMPARE(w.plot()->curve(1).ys[0], 15.0);
    QCOMPARE(w.plot()->curve(2).ys[0], 7.0); // Other/A has its own curve
}

void TestLINShowWave::singleWindows()
{
    // Raw 201 to 249 belongs to neither range. The unit shown at the start is that of the first
    // range, before any record has come in.
    const Signal s = linSignal("Temp", 8, 0, {{-40, 1, 0, 200, "degC"}, {0, 1, 250, 254, "err"}});
    const Frame f = linFrame("Sensor", 0x21, {s});
    FormLCDShow lcd(device(), 0, f, s, 0, nullptr);
    QCOMPARE(lcd.unitText(), QStringLiteral("degC"));
    QCOMPARE(lcd.windowTitle(), QStringLiteral("Temp"));
    // 100 * 1 - 40 = 60, from the first range.
    lcd.on_gotNewData(kHandle, 0, QList<LIN_EX_MSG>{record(0x21, QByteArray(1, char(100)))});
    QCOMPARE(lcd.value(), 60.0);
    // The second range has another unit, so the display has to change its unit together with the
    // value: 251 is shown as is, in "err".
    lcd.on_gotNewData(kHandle, 0, QList<LIN_EX_MSG>{record(0x21, QByteArray(1, char(251)))});
    QCOMPARE(lcd.value(), 251.0);
    QCOMPARE(lcd.unitText(), QStringLiteral("err"));
    lcd.on_gotNewData(kHandle, 0, QList<LIN_EX_MSG>{record(0x21, QByteArray(1, char(220)))});
    QCOMPARE(lcd.value(), 0.0); // outside all ranges: 0, the unit stays
    QCOMPARE(lcd.unitText(), QStringLiteral("err"));

    FormGaugeShow gauge(device(), 0, f, s, 0, nullptr);
    gauge.on_gotNewData(kHandle, 0, QList<LIN_EX_MSG>{record(0x21, QByteArray(1, char(252)))});
    QCOMPARE(gauge.gauge()->getUnitStr(), QStringLiteral("err"));
    // A CAN batch does not reach an LDF window.
    gauge.on_gotNewData(kHandle, 0, QList<CAN_MSG>{});

    FormBoolShow lamp(device(), 0, f, s, 0, nullptr);
    // Raw 220 is in no range and would show as 0 on an LCD, yet the lamp must light. The check
    // waits because the lamp's state need not change within the call.
    lamp.on_gotNewData(kHandle, 0, QList<LIN_EX_MSG>{record(0x21, QByteArray(1, char(220)))});
    QTRY_VERIFY(lamp.lamp()->getActivatedState()); // the lamp follows the raw value
}

void TestLINShowWave::userSignalFile()
{
    const QString path = TestEnv::root() + "/lin_signals.txt";
    // The arguments after the name are size, start bit, factor, physical offset and unit.
    // makeSignal() derives the range limits and the encoding name from them, and the file does not
    // store those.
    Frame door = linFrame("Door", 12, {LINUserSignalFile::makeSignal("Open", 1, 0, 1, 0, "")});
    door.Signals << LINUserSignalFile::makeSignal("Temp", 8, 8, 0.5, -40, "degC");
    const Frame lone = linFrame("Lone", 3, {});
    QVERIFY(LINUserSignalFile::write(path, {door, lone}));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Fixes the file byte for byte: CRLF line ends, a trailing comma for an empty unit, and a
    // frame line even for a frame without signals. The last is dropped on reading, not on writing.
    QCOMPARE(file.readAll(), QByteArray("LIN User Signal File V1.0\r\nFrame,Door,12\r\nSignal,Open,1,0,1,0,\r\n"
                                        "Signal,Temp,8,8,0.5,-40,degC\r\nFrame,Lone,3\r\n"));
    QList<Frame> back;
    QVERIFY(LINUserSignalFile::read(path, &back));
    QCOMPARE(back.size(), 1); // a frame without signals is dropped
    const Signal t = back.at(0).Signals.at(1);
    // Eight bits allow raw values up to 255, so the physical range runs from -40 to 255 * 0.5 - 40
    // = 87.5.
    QCOMPARE(t.PhysicalValues.at(0).Max, 255u);
    QCOMPARE(t.MinValue, -40.0);
    QCOMPARE(t.MaxValue, 87.5);
    QCOMPARE(t.EncodingName, QStringLiteral("Temp_coding"));
    QCOMPARE(t.PhysicalValues.at(0).Unit, QStringLiteral("degC"));

    bool ok = false;
    // Each line tests one rule. Orphan comes before any frame and is dropped, Short has five
    // fields and is dropped, and NoUnit with six is still accepted. Empty has no signals and
    // vanishes, which leaves two frames. A size that is no number reads as 0 and does not discard
    // the signal.
    QList<Frame> frames = readText("LIN User Signal File V1.0\nSignal,Orphan,8,0,1,0,x\nFrame,Door,300\n"
                                   "Signal,Wide,40,0,1,0,u\nSignal,NoUnit,8,0,1,0\nSignal,Short,8,0,1\n"
                                   "Frame,Empty,1\nFrame,Next,2\nSignal,N,bad,0,1,0,u\n",
                                   &ok);
    QVERIFY(ok);
    QCOMPARE(frames.size(), 2);
    QCOMPARE(frames.at(0).ID, uint8_t(44)); // 300 cut to 8 bits
    QCOMPARE(frames.at(0).Signals.size(), 2);
    // A 40-bit signal exceeds the 32-bit limit field, so its highest raw value stops at
    // 4294967295.
    QCOMPARE(frames.at(0).Signals.at(0).PhysicalValues.at(0).Max, 4294967295u);
    QCOMPARE(frames.at(0).Signals.at(1).PhysicalValues.at(0).Unit, QString()); // six fields: no unit
    QCOMPARE(frames.at(1).Signals.at(0).Size, 0u);

    // The header alone is a valid file with no frames, so reading succeeds with an empty list.
    QVERIFY(readText("LIN User Signal File V1.0\r\n", &ok).isEmpty());
    QVERIFY(ok);
    // The list is filled first so that the check can show a failed read leaves the caller's frames
    // alone. The byte order mark makes the first line differ from the expected header.
    frames = {door};
    QBuffer bom;
    bom.setData("\xEF\xBB\xBFLIN User Signal File V1.0\nFrame,A,1\nSignal,S,8,0,1,0,u\n");
    bom.open(QIODevice::ReadOnly);
    QVERIFY(!LINUserSignalFile::read(bom, &frames));
    QCOMPARE(frames.size(), 1); // untouched
    QVERIFY(!LINUserSignalFile::read(TestEnv::root() + "/missing.txt", &frames));
    readText("LIN User Signal File V1.1\n", &ok);
    QVERIFY(!ok);
}

void TestLINShowWave::userSignalQuotedCells()
{
    // Names and units holding the separator, a quote or a line break come
    // back as they were; an older file's quotes stay text.
    const QString path = TestEnv::root() + "/lin_quoted.txt";
    // Covers a comma in the frame name, quotes in a signal name and a comma in a unit. The third
    // signal's unit mixes CRLF, a lone CR and a lone LF, so a reader that splits lines before
    // looking at quotes would break it apart.
    Frame frame = linFrame("Seat, left", 7, {LINUserSignalFile::makeSignal("Pos \"x\"", 8, 0, 1, 0, "mm,cm")});
    frame.Signals << LINUserSignalFile::makeSignal("Temp", 8, 8, 0.5, -40, QString::fromUtf8("摄氏度"))
                  << LINUserSignalFile::makeSignal("Note", 4, 16, 1, 0, "a\r\nb\rc\nd");
    QVERIFY(LINUserSignalFile::write(path, {frame}));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Only cells that need it are quoted, and a quote inside is doubled. Plain cells stay bare,
    // and the line breaks inside the quoted unit are written unchanged, not turned into CRLF.
    QCOMPARE(file.readAll(), QByteArray("LIN User Signal File V1.0\r\nFrame,\"Seat, left\",7\r\n"
                                        "Signal,\"Pos \"\"x\"\"\",8,0,1,0,\"mm,cm\"\r\nSignal,Temp,8,8,0.5,-40,")
                                 + QString::fromUtf8("摄氏度").toUtf8()
                                 + "\r\nSignal,Note,4,16,1,0,\"a\r\nb\rc\nd\"\r\n");
    QList<Frame> back;
    QVERIFY(LINUserSignalFile::read(path, &back));
    QCOMPARE(back.size(), 1);
    QCOMPARE(back.at(0).Name, frame.Name);
    QCOMPARE(back.at(0).Signals.size(), 3);
    // Names and units are compared cell by cell with what was written, so a shifted field would
    // show up here.
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(back.at(0).Signals.at(i).Name, frame.Signals.at(i).Name);
        QCOMPARE(back.at(0).Signals.at(i).PhysicalValues.at(0).Unit, frame.Signals.at(i).PhysicalValues.at(0).Unit);
    }

    bool ok = false;
    // Quotes around a cell that needs none are kept as text, so "F" keeps its quotes as a name.
    // The quote before v is never closed; it must not swallow the next line, and signal C still
    // has to appear.
    const QList<Frame> old = readText("LIN User Signal File V1.0\r\nFrame,\"F\",1\r\nSignal,A,8,0,1,0,\"u\"\r\n"
                                      "Signal,B,8,8,1,0,\"v\r\nSignal,C,8,16,1,0,w\r\n",
                                      &ok);
    QVERIFY(ok);
    QCOMPARE(old.size(), 1);
    QCOMPARE(old.at(0).Name, QStringLiteral("\"F\""));
    QCOMPARE(old.at(0).Signals.size(), 3);
    QCOMPARE(old.at(0).Signals.at(0).PhysicalValues.at(0).Unit, QStringLiteral("\"u\""));
    QCOMPARE(old.at(0).Signals.at(1).PhysicalValues.at(0).Unit, QStringLiteral("\"v"));
    QCOMPARE(old.at(0).Signals.at(2).Name, QStringLiteral("C"));
}

void TestLINShowWave::dialog()
{
    ScriptedPrompter prompter(QMessageBox::Yes);
    // Two signals in one frame, so the cases below can see what happens to the one that is not
    // being edited.
    Frame frame = linFrame("Door", 5, {LINUserSignalFile::makeSignal("A", 8, 0, 1, 0, "u"),
                                       LINUserSignalFile::makeSignal("B", 8, 8, 1, 0, "u")});
    {
        DialogLINAddUserSig d(frame, frame.Signals.at(0));
        QCOMPARE(d.windowTitle(), QStringLiteral("编辑信号"));
        // The length limit follows the start bit: 64 - 60 = 4. The start has to go back to 0
        // before a length of 40 is set, or the spin box would clamp it.
        d.findChild<QSpinBox *>("spinBoxSigIndex")->setValue(60);
        QCOMPARE(d.findChild<QSpinBox *>("spinBoxSigLen")->maximum(), 4);
        d.findChild<QSpinBox *>("spinBoxSigIndex")->setValue(0);
        d.findChild<QSpinBox *>("spinBoxSigLen")->setValue(40);
        // With a negative factor the highest raw value gives the lowest physical one, and the
        // limits are kept in raw order, so MinValue ends up above MaxValue.
        d.findChild<QDoubleSpinBox *>("doubleSpinBoxSigScale")->setValue(-2);
        clickOk(&d);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(prompter.prompts().size(), 1); // "A" exists: overwrite?
        QCOMPARE(d.UserFrame.Signals.size(), 2);
        QCOMPARE(d.UserFrame.Signals.last().Name, QStringLiteral("A")); // moved to the end
        QCOMPARE(d.UserSignal.PhysicalValues.at(0).Max, 4294967295u);
        QVERIFY(d.UserSignal.MinValue > d.UserSignal.MaxValue);
    }
    {
        prompter.clear();
        // A new frame name means a different frame, so the result holds just the edited signal and
        // there is nothing to overwrite or ask about.
        DialogLINAddUserSig d(frame, frame.Signals.at(0));
        d.findChild<QLineEdit *>("lineEditFrameName")->setText("Renamed");
        clickOk(&d);
        QCOMPARE(d.UserFrame.Signals.size(), 1); // the other signals stay behind
        QCOMPARE(prompter.prompts().size(), 0);
    }
    // An empty signal name and a comma in the unit are each refused with one message. The dialog
    // is never executed here, so its result stays Rejected unless OK accepts it. The comma is
    // refused even though the file format could quote it.
    for (const char *field : {"lineEditSigName", "lineEditSigUnits"}) {
        prompter.clear();
        DialogLINAddUserSig d(frame, frame.Signals.at(0));
        d.findChild<QLineEdit *>(field)->setText(field == QLatin1String("lineEditSigName") ? "" : "a,b");
        clickOk(&d);
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QCOMPARE(prompter.prompts().size(), 1);
    }
}

void TestLINShowWave::channelsAndNumbering()
{
    // The SENT channel is left out of the box, so two of the three started channels are listed.
    // Labels count channels from one, while currentChannel() counts from zero.
    FormLINShowWave view({device()}, 2, nullptr);
    QCOMPARE(view.deviceChannelBox()->count(), 2);
    QCOMPARE(view.deviceChannelBox()->itemText(0), QStringLiteral("KQV0503-[53000101][LIN1]-Master"));
    QCOMPARE(view.deviceChannelBox()->itemText(1), QStringLiteral("KQV0503-[53000101][LIN2]-Slave"));
    QCOMPARE(view.currentChannel(), 0);
    // The LDF tree lists the frames of the Frames section only.
    QCOMPARE(view.ldfTree()->model()->rowCount(), 3);
    QCOMPARE(view.ldfTree()->objectName(), QStringLiteral("treeViewMsgSigLDF"));
    QCOMPARE(view.objectName(), QStringLiteral("FormLINShowWave"));

    MenuScript menu;
    QTreeView *tree = view.ldfTree();
    const QModelIndex rain = itemIndex(tree, "Light_Sensor", "RainIntensity");
    // Opens a gauge, an LCD, a lamp, another LCD and then three curve windows for one signal. The
    // indices checked below show that the LCDs and the lamp share one count (0, 1, 2), while the
    // gauge has its own.
    for (const char *kind : {"表盘显示", "数值显示", "布尔量显示", "数值显示", "曲线显示", "曲线显示", "曲线显示"}) {
        menu.choice = QString::fromUtf8(kind);
        menuOn(view, tree, rain);
    }
    QCOMPARE(view.gaugeWindows().at(0)->formIndex, 0);
    QCOMPARE(view.lcdWindows().at(0)->formIndex, 0);
    QCOMPARE(view.boolWindows().at(0)->formIndex, 1);
    QCOMPARE(view.lcdWindows().at(1)->formIndex, 2);
    QCOMPARE(view.waveWindows().at(0)->parentWidget()->size(), QSize(720, 380));
    // Closing the middle curve window leaves indices 0 and 2, so the menu must offer windows 1 and
    // 3. With no choice set, the menu is only recorded and nothing is opened.
    view.waveWindows().at(1)->parentWidget()->close();
    menu.choice.clear();
    menuOn(view, tree, rain);
    QCOMPARE(menu.seen.mid(0, 3), QStringList({"添加曲线到/1信号曲线", "添加曲线到/3信号曲线", "曲线显示"}));
    // Showing a whole frame opens one larger window with a curve per signal. It gets index 3: the
    // gap left by the closed window is not filled.
    menu.choice = QStringLiteral("曲线显示所有信号");
    menuOn(view, tree, itemIndex(tree, "Wiper_Status"));
    QCOMPARE(view.waveWindows().last()->getFormIndex(), 3);
    QCOMPARE(view.waveWindows().last()->curveCount(), 3);
    QCOMPARE(view.waveWindows().last()->parentWidget()->size(), QSize(980, 450));
    QCOMPARE(view.getShowWindows().size(), 3);

    // Adding a signal a window shows already changes nothing.
    menu.choice = QStringLiteral("添加曲线到/1信号曲线");
    menuOn(view, tree, rain);
    QCOMPARE(view.waveWindows().first()->curveCount(), 1);
    // The registry must agree with the window: the signal is still recorded once, as frame and
    // signal name joined by a bar.
    for (const SHOW_WINDOW_INFO &r : view.registry()->records()) {
        if (r.Type == 0 && r.FormIndex == 0)
            QCOMPARE(r.Signals, QStringList{"Light_Sensor|RainIntensity"});
    }

    // The relay reaches the windows.
    view.on_gotNewData(kHandle, 0, QList<LIN_EX_MSG>{record(0x21, QByteArray::fromHex("00001400"))});
    QCOMPARE(view.waveWindows().first()->plot()->curve(0).ys.size(), 1);
    QCOMPARE(view.waveWindows().first()->plot()->curve(0).ys[0], 10.0);

    // No started LIN channel: nothing selected.
    DEV_STATE none = device();
    none.LINChStarted[0] = none.LINChStarted[1] = 0;
    view.on_DevStateChanged({none});
    QCOMPARE(view.deviceChannelBox()->count(), 0);
    QCOMPARE(view.currentChannel(), -1);
}

void TestLINShowWave::showRequests()
{
    FormLINShowWave view({device()}, 0, nullptr);
    // A second device with no started LIN channel, so the view does not list it on its own.
    DEV_STATE other = device();
    other.DevHandle = 0x53000202;
    other.LINChStarted[0] = other.LINChStarted[1] = 0;
    // The last two numbers pick the window kind, with 0 for a curve and 1 for a gauge, and the
    // curve window to add to, with -1 asking for a new one. Channel 8 is beyond the device's
    // channels, so the request is dropped.
    view.showLDFSignal(device(), 8, "Light_Sensor", "RainIntensity", 1, -1);
    QVERIFY(view.gaugeWindows().isEmpty());
    view.showLDFSignal(other, 1, "Light_Sensor", "RainIntensity", 1, -1); // not listed, still opened
    QCOMPARE(view.gaugeWindows().size(), 1);
    QCOMPARE(view.currentDevice().DevHandle, other.DevHandle);
    view.showLDFSignal(device(), 1, "Light_Sensor", "RainIntensity", 2, -1);
    QCOMPARE(view.deviceChannelBox()->currentIndex(), 1);
    view.showLDFSignal(device(), 1, "Light_Sensor", "RainIntensity", 3, -1);
    // Naming a curve window that does not exist opens no new one in its place.
    view.showLDFSignal(device(), 1, "Light_Sensor", "RainIntensity", 0, 2); // no curve 2
    QVERIFY(view.waveWindows().isEmpty());
    view.showLDFSignal(device(), 1, "Light_Sensor", "RainIntensity", 0, -1);
    QCOMPARE(view.waveWindows().first()->parentWidget()->size(), QSize(720, 380));
    // Window 0 exists now, so the signal joins it and no second window is opened.
    view.showLDFSignal(device(), 1, "Light_Sensor", "AmbientLight", 0, 0);
    QCOMPARE(view.waveWindows().first()->curveCount(), 2);
    // A signal missing from the LDF opens nothing.
    view.showLDFSignal(device(), 1, "Light_Sensor", "NoSuchSignal", 2, -1);
    QCOMPARE(view.boolWindows().size(), 1);
}

void TestLINShowWave::userSignals()
{
    ScriptedPrompter prompter(QMessageBox::Yes);
    ScriptedFileDialog dialogs;
    FormLINShowWave view({device()}, 0, nullptr);
    // The first dialog is accepted with its placeholder texts, which become the real names. That
    // is why the later steps look for a frame called "Frame Name".
    answerDialog([](DialogLINAddUserSig *d) {
        QCOMPARE(d->findChild<QLineEdit *>("lineEditFrameName")->text(), QStringLiteral("Frame Name"));
        QCOMPARE(d->findChild<QLineEdit *>("lineEditSigUnits")->text(), QStringLiteral("Unit String"));
        clickOk(d);
    });
    view.findChild<QPushButton *>("pushButtonAddNewSig")->click();
    QCOMPARE(view.userFrames().size(), 1);
    QVERIFY(QFile::exists(FormLINShowWave::workingCopyPath()));

    // A second signal in that frame keeps the frame's identifier.
    view.userTree()->setCurrentIndex(itemIndex(view.userTree(), "Frame Name"));
    answerDialog([](DialogLINAddUserSig *d) {
        d->findChild<QLineEdit *>("lineEditSigName")->setText("Second");
        d->findChild<QSpinBox *>("spinBoxFrameID")->setValue(9);
        clickOk(d);
    });
    view.findChild<QPushButton *>("pushButtonAddNewSig")->click();
    QCOMPARE(view.userFrames().at(0).Signals.size(), 2);
    QCOMPARE(view.userFrames().at(0).ID, uint8_t(1));

    // Editing with a new frame name moves the signal; the frame keeps the other.
    MenuScript menu;
    menu.choice = QStringLiteral("编辑信号");
    // The dialog opens from inside the menu handler, so its answer has to be queued before
    // menuOn().
    answerDialog([](DialogLINAddUserSig *d) {
        d->findChild<QLineEdit *>("lineEditFrameName")->setText("Moved");
        clickOk(d);
    });
    menuOn(view, view.userTree(), itemIndex(view.userTree(), "Frame Name", "Second"));
    QCOMPARE(view.userFrames().size(), 2);
    QCOMPARE(view.userFrames().at(0).Signals.size(), 1);
    QCOMPARE(view.userFrames().at(1).Name, QStringLiteral("Moved"));

    // A user signal opens a window; deleting the last signal drops its frame.
    menu.choice = QStringLiteral("数值显示");
    menuOn(view, view.userTree(), itemIndex(view.userTree(), "Moved", "Second"));
    QCOMPARE(view.lcdWindows().size(), 1);
    menu.choice = QStringLiteral("删除信号");
    // Moved holds only this signal, so the whole frame goes and the first frame remains.
    menuOn(view, view.userTree(), itemIndex(view.userTree(), "Moved", "Second"));
    QCOMPARE(view.userFrames().size(), 1);

    // Imports that yield nothing keep the list; a failed export says so.
    const QString empty = TestEnv::root() + "/empty_lin.txt";
    // A valid file without frames and a missing file fail in different ways, yet both must leave
    // the current list in place.
    QVERIFY(LINUserSignalFile::write(empty, {}));
    dialogs.acceptNext({empty});
    view.findChild<QPushButton *>("pushButtonOpenUserSigFile")->click();
    dialogs.acceptNext({TestEnv::root() + "/missing_lin.txt"});
    view.findChild<QPushButton *>("pushButtonOpenUserSigFile")->click();
    QCOMPARE(view.userFrames().size(), 1);
    dialogs.acceptNext({TestEnv::root() + "/no/such/lin.txt"});
    view.findChild<QPushButton *>("pushButtonSaveUserSigFile")->click();
    // One message for each import and one for the export. The total also shows that adding,
    // editing and deleting above raised no message.
    QCOMPARE(prompter.prompts().size(), 3);

    // A new view loads the working copy that the first one kept up to date, with no export
    // involved.
    FormLINShowWave again({device()}, 1, nullptr);
    QCOMPARE(again.userFrames().size(), 1);
}

void TestLINShowWave::layoutRoundTrip()
{
    // Entries of another LDF survive every save, ahead of the view's own.
    {
        // Puts a foreign entry into the layout file before any view exists. Its LDF path and
        // device handle match nothing in the view, so it can only survive if saving keeps what it
        // does not own.
        auto s = openSettings(QLatin1String(FormLINShowWave::kLayoutFile));
        ShowWindowEntry other;
        other.Type = 1;
        other.File = QStringLiteral("/elsewhere/other.ldf");
        other.DevHandle = 7;
        other.Signals = QStringList{QStringLiteral("X|Y")};
        ShowWindowLayout::save(*s, FormLINShowWave::layoutKeys(), {{other.File, 7u, 0}}, {other});
    }
    const QRect geometry(30, 40, 600, 300);
    {
        // The view lives in its own block so that it is gone before the next one is created; that
        // one can then get its windows only from the file.
        FormLINShowWave view({device()}, 0, nullptr);
        view.resize(1300, 800);
        view.show();
        MenuScript menu;
        menu.choice = QStringLiteral("曲线显示");
        menuOn(view, view.ldfTree(), itemIndex(view.ldfTree(), "Light_Sensor", "RainIntensity"));
        menu.choice = QStringLiteral("数值显示");
        menuOn(view, view.ldfTree(), itemIndex(view.ldfTree(), "Wiper_Status", "WiperPosition"));
        view.waveWindows().first()->parentWidget()->setGeometry(geometry);
        view.lcdWindows().first()->parentWidget()->setGeometry(QRect(700, 10, 250, 90));
        // A channel whose protocol is not LIN holds no LDF: its windows are
        // not written (no restore could find them).
        view.saveShowWindowsToFile();
        view.saveShowWindowsToFile();
        view.close();
    }
    auto settings = openSettings(QLatin1String(FormLINShowWave::kLayoutFile));
    QList<ShowWindowEntry> entries = ShowWindowLayout::readEntries(*settings, FormLINShowWave::layoutKeys());
    QCOMPARE(entries.size(), 3);
    QCOMPARE(entries.at(0).File, QStringLiteral("/elsewhere/other.ldf"));
    QCOMPARE(entries.at(1).Signals, QStringList{"Light_Sensor|RainIntensity"});
    QCOMPARE(entries.at(1).Geometry, geometry);
    // QSettings numbers array entries from 1, so Windows/2 is entries.at(1), the first of the
    // view's own. The path is stored with forward slashes.
    QCOMPARE(settings->value("Windows/2/LDFFile").toString(), QDir::fromNativeSeparators(ldfPath()));
    QCOMPARE(settings->value("Windows/2/LINIndex").toInt(), 0);
    QVERIFY(!settings->contains("Windows/2/Protocol"));
    {
        FormLINShowWave view({device()}, 0, nullptr);
        view.resize(1300, 800);
        view.show();
        QCOMPARE(view.waveWindows().size(), 1);
        QCOMPARE(view.waveWindows().first()->parentWidget()->size(), geometry.size());
        QCOMPARE(view.lcdWindows().size(), 1);
        QVERIFY(view.lcdWindows().first()->sizeAdjusted);
        // Without a record of which LDF, device and channel has been restored, each state change
        // would open the saved windows once more.
        view.on_DevStateChanged({device()}); // same key: not restored again
        QCOMPARE(view.waveWindows().size(), 1);
        // The same LDF on the second channel brings its windows there too.
        view.deviceChannelBox()->setCurrentIndex(1);
        QCOMPARE(view.waveWindows().size(), 2);
        view.saveShowWindowsToFile();
    }
    // This settings object was opened before the second view saved, so it has to reload what is on
    // disk. The count is 1 foreign + 2 windows * 2 channels = 5.
    settings->sync();
    entries = ShowWindowLayout::readEntries(*settings, FormLINShowWave::layoutKeys());
    QCOMPARE(entries.size(), 5); // other + two per channel, never more
}

void TestLINShowWave::damagedLayoutFile()
{
    const QString path = configDir + QLatin1String(FormLINShowWave::kLayoutFile);
    // The section header lacks its closing bracket, so the file cannot be read as settings. It
    // must be neither used nor overwritten.
    const QByteArray damaged("[Windows\n1\\Type=0\nsize=1\n");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(damaged);
    }
    ScriptedPrompter prompter;
    {
        FormLINShowWave view({device()}, 0, nullptr);
        MenuScript menu;
        menu.choice = QStringLiteral("曲线显示");
        // Opening and saving windows still runs after the failed read. The user is told once over
        // the whole life of the view, and the bytes on disk must not change.
        menuOn(view, view.ldfTree(), itemIndex(view.ldfTree(), "Light_Sensor", "RainIntensity"));
        QCOMPARE(view.waveWindows().size(), 1); // the view works on
        view.saveShowWindowsToFile();
        view.close();
    }
    QCOMPARE(prompter.prompts().size(), 1); // said once
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), damaged); // left as it was
}

void TestLINShowWave::ldfViewRoute()
{
    {
        // Stored before the main window is created, in a block of its own so the settings object
        // is gone by then.
        auto s = openSettings();
        s->setValue(QStringLiteral("Ferrolyzer/AutoFullScreen"), false);
        s->sync();
    }
    MainWindow w;
    QVERIFY(w.getLINWaveWindows().isEmpty());
    // The request itself must create the LIN view, as none exists beforehand, and open the curve
    // in it. Asking again for the views must then find exactly one.
    w.onShowSignalInWaveView(device(), 0, QStringLiteral("Light_Sensor"), QStringLiteral("RainIntensity"), 0, -1);
    QCOMPARE(w.views(Hub::ViewKind::LINWave).size(), 1);
    QCOMPARE(w.getLINWaveWindows().size(), 1);
    // Emits the main window's own signal, so the record passes through its connection to the view
    // and on to the curve. The third byte is 0x0a, and 10 * 0.5 = 5.
    emit w.gotNewData(kHandle, char(0), QList<LIN_EX_MSG>{record(0x21, QByteArray::fromHex("00000a00"))});
    auto *view = qobject_cast<FormLINShowWave *>(w.views(Hub::ViewKind::LINWave).first());
    QVERIFY(view);
    QCOMPARE(view->waveWindows().first()->plot()->curve(0).ys.size(), 1);
    QCOMPARE(view->waveWindows().first()->plot()->curve(0).ys[0], 5.0);
}

FERRO_TEST_MAIN(TestLINShowWave)
#include "tst_lin_showwave.moc"
