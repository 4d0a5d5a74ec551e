// The Indie and Tinychip programming stations over the simulated chip bench
// (virtual clock): which channels get forms, the firmware warning, settings,
// Start All with repetitions and the burn log, stopping, device-list changes
// while runs go on, closing, log problems, test files through the LIN list
// sender, and the hub's openers.
#include "appsettings.h"
#include "chipbatch.h"
#include "chipchannelform.h"
#include "chipchannels.h"
#include "chiploader.h"
#include "chiploaderstation.h"
#include "chiprunkeeper.h"
#include "dialogindieflashloader.h"
#include "dialogtinychipflashloader.h"
#include "formtinychipflashloader.h"
#include "hubregistry.h"
#include "scriptedfiledialog.h"
#include "scriptedprompter.h"
#include "simchipbench.h"
#include "testenv.h"
#include "namedchild.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QTimerEvent>
#include <QtTest>

#include <memory>

using namespace podsim;

namespace {

// Forms give their device handle as a plain int, so the bench's handle is converted once for every
// comparison with devHandle() and claimed().
const int kHandle = int(SimChipBench::Handle);

using TestEnv::child;

// A file that cannot be opened gives an empty list, the same as an empty file, so a missing log
// shows up as a wrong line count. The split is on CRLF only: a log written with bare LF would come
// back as one long line.
QStringList readLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
    // A log ends with CRLF, which leaves one empty piece after the split: "a\r\nb\r\n" gives "a",
    // "b" and "". Only that last piece is dropped, so a blank line inside the log would still be
    // counted.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Only the given channels of the bench take part.
void enableOnly(ChipStation *station, const QList<int> &channels)
{
    for (ChipChannelForm *f : station->forms()) {
        auto *box = child<QCheckBox>(f, "checkBox");
        const bool on = channels.contains(f->linIndex());
        box->setChecked(on);
        // setChecked() does not emit clicked(), so the form's click handler is called by hand.
        // Without it the box would show the choice while the form never heard of it.
        f->on_checkBox_clicked(on);
    }
}

// Channels are counted from 0 here and from 1 in titles and logs: formOf(station, 2) is LIN3. The
// result is null when the channel has no form, and the tests use it unchecked, so they ask only
// for channels the bench device offers.
ChipChannelForm *formOf(ChipStation *station, int channel)
{
    for (ChipChannelForm *f : station->forms())
        if (f->devHandle() == kHandle && f->linIndex() == channel)
            return f;
    return nullptr;
}

// Asks the keeper and not the forms, because a run can outlive its form: after the device list
// empties there are no forms left, yet the stopped run still has to end.
bool allIdle(ChipStation *station)
{
    return !station->keeper()->anyRunning();
}

// When a run of `channel` shows `text`, calls `act` in the GUI thread while
// the loader waits.
void onState(ChipStation *station, int channel, const QString &text, std::function<void()> act)
{
    // The flag is shared by every copy of the lambdas, so act runs once per onState() call,
    // however often the text appears and however many runs follow. That lets a test call onState()
    // twice on one station: in the second run the first action is already spent and only the new
    // one fires.
    auto done = std::make_shared<bool>(false);
    QObject::connect(station->keeper(), &ChipRunKeeper::runStarting, station, [=](ChipLoader *loader) {
        if (loader->linIndex() != channel)
            return;
        // The connection is made when the keeper announces the run, early enough to catch its
        // first states. Being direct, the lambda runs in the thread that emits LoaderState, which
        // is what lets it hold the loader at exactly this state.
        QObject::connect(
            loader, &ChipLoader::LoaderState, loader,
            [=](int, const QString &s) {
                if (*done || s != text)
                    return;
                *done = true;
                // Blocks the loader's thread until act has returned in the station's thread, so
                // the run cannot move on while the test clicks or changes devices. The GUI thread
                // must be running its event loop, as the QTRY waits do. The state must come from
                // another thread, since a blocking call into one's own thread deadlocks.
                QMetaObject::invokeMethod(station, act, Qt::BlockingQueuedConnection);
            },
            Qt::DirectConnection);
    });
}

} // namespace

// QtTest runs the private slots in the order they are declared, with init() before and cleanup()
// after each test and each data row. The tests build their own stations, while the temporary
// directory is shared by them all, so each burn log has its own file name.
class TestChipLoaderStations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    // setUp() runs before every test, but the bench is torn down only once, after the last one.
    void cleanupTestCase() { SimChipBench::tearDown(); }

    void channelRulesAndTitles();
    void firmwareWarning();
    void settingsDefaultsAndWriteBacks();
    void startAllRepeatsAndLogs();
    void tinychipStopHalfWayIsLoggedFailed();
    void deviceListChangeKeepsRuns();
    void busyChannelRefusesASecondRun();
    void closingWithRunsAsks();
    void logProblemsAreShownNotFatal();
    void testFilesThroughTheListSender();
    void hubOpensOneStation();
    void keeperStopsRunsWhenDestroyed();
    // QtTest pairs this with storedSettingsOutOfRange() by the _data suffix. Renaming one without
    // the other leaves the test without its rows.
    void storedSettingsOutOfRange_data();
    void storedSettingsOutOfRange();
    void intervalAtLeast20Seconds();
    void speedBoxShowsItsRates();
    void rowStatusKeepsTheWholeText();

private:
    QString write(const QString &name, const QByteArray &content);
    // Lives as long as the test object and is deleted with its contents, so files made by one test
    // are still there for the later ones.
    QTemporaryDir m_dir;
};

// Puts a file into the shared temporary directory, replacing one of the same name, and returns its
// full path. An empty string means that it could not be opened.
QString TestChipLoaderStations::write(const QString &name, const QByteArray &content)
{
    const QString path = m_dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    f.write(content);
    return path;
}

void TestChipLoaderStations::initTestCase()
{
    initConfigDir();
}

void TestChipLoaderStations::init()
{
    // When this fails in init(), QtTest skips the test itself, so no station is built on a bench
    // that did not come up.
    QVERIFY(SimChipBench::setUp());
    // Several tests count driver calls, for example exactly one LIN_EX_Init for one run, so the
    // calls of the test before must not be left in the log.
    clearCallLog();
    // Stations save edits to the settings file as they are made. Removing it gives each test and
    // each data row the default values, whatever ran before.
    QFile::remove(configDir + QLatin1String(kMainSettingsFile));
}

void TestChipLoaderStations::cleanup()
{
    // Runs after a failed test as well, so faults set on the bench do not reach the next one.
    clearFaults();
}

void TestChipLoaderStations::channelRulesAndTitles()
{
    DEV_STATE a = SimChipBench::device();
    // Of these four channels two drop out: index 1 runs as a slave and index 2 carries SENT. LIN1
    // and LIN4 remain, which shows that a gap does not renumber the channels after it.
    a.LINChannelNum = 4;
    a.LINChStarted[1] = 1; // a slave
    a.LINConfig[1].MasterMode = 0;
    a.LINChStarted[2] = 1; // SENT
    a.LINChBusType[2] = BUS_SENT;
    DEV_STATE b = SimChipBench::device();
    b.DevHandle = 0x12AB;
    b.LINChannelNum = 3;
    b.LINChStarted[2] = 1; // a master running LIN
    DialogIndieFlashLoader station({a, b});
    QStringList titles;
    for (ChipChannelForm *f : station.forms())
        titles << child<QComboBox>(f, "comboBoxDevAndChannel")->currentText();
    // A title holds the handle as eight upper-case hex digits, so 0x12AB reads 000012AB, and the
    // channel index plus one. LIN3 of the second device is listed although it is already started,
    // since it runs LIN as a master.
    QCOMPARE(titles, QStringList({"KQV0708-[56020303][LIN1]", "KQV0708-[56020303][LIN4]", "KQV0708-[000012AB][LIN1]",
                                  "KQV0708-[000012AB][LIN2]", "KQV0708-[000012AB][LIN3]"}));
    // Each form runs on the device and channel its title names.
    QList<QPair<int, int>> channels;
    // linIndex() is the channel's index on its device, not the row of the form: the second form
    // has 3, not 1.
    for (ChipChannelForm *f : station.forms())
        channels << qMakePair(f->devHandle(), f->linIndex());
    QCOMPARE(channels, (QList<QPair<int, int>>{{0x56020303, 0}, {0x56020303, 3}, {0x12AB, 0}, {0x12AB, 1}, {0x12AB, 2}}));
    // Node address: 1 on Indie forms, 0x7F on Tinychip pages, shown in hexadecimal.
    QCOMPARE(child<QSpinBox>(station.forms().first(), "spinBoxNodeAddr")->value(), 1);
    DialogTinychipFlashLoader tiny({a});
    auto *nad = child<QSpinBox>(tiny.forms().first(), "spinBoxNodeAddr");
    QCOMPARE(nad->value(), 0x7F);
    QCOMPARE(nad->displayIntegerBase(), 16);
    QCOMPARE(nad->maximum(), 0x80);
}

void TestChipLoaderStations::firmwareWarning()
{
    ScriptedPrompter prompter;
    {
        // One of the two devices is one step below the oldest accepted firmware, 0x01060006, which
        // the message spells v1.6.6. The constructor already builds the forms, but the warning
        // waits for show().
        DialogIndieFlashLoader station({SimChipBench::device(0x01060005), SimChipBench::device(0x01060006)});
        QVERIFY(prompter.prompts().isEmpty()); // hidden: kept for the showing
        station.show();
        QTRY_COMPARE(prompter.prompts().size(), 1);
        QVERIFY(prompter.texts().first().contains(QStringLiteral("v1.6.6")));
        // Every build of the forms while shown warns again.
        station.on_DevStateChanged({SimChipBench::device(0x01060005)});
        QCOMPARE(prompter.prompts().size(), 2);
        // With the device at the minimum version the forms are built again without a prompt, so
        // the count stays at 2.
        station.on_DevStateChanged({SimChipBench::device(0x01060006)});
        QCOMPARE(prompter.prompts().size(), 2);
    }
    // The limit itself is accepted: 0x01060005 is too old and 0x01060006 is not.
    QVERIFY(ChipStation::firmwareTooOld(SimChipBench::device(0x01060005)));
    QVERIFY(!ChipStation::firmwareTooOld(SimChipBench::device(0x01060006)));
}

void TestChipLoaderStations::settingsDefaultsAndWriteBacks()
{
    {
        auto s = openSettings();
        // The empty name in the middle is left out when the list is filled, so three stored
        // strings give two rows below.
        s->setValue(QStringLiteral("IndieFlashLoader/TestFiles"), QStringList({"a.lin", "", "b.linlist"}));
        s->sync();
    }
    DialogIndieFlashLoader indie({SimChipBench::device()});
    QCOMPARE(indie.windowTitle(), QStringLiteral("Indie固件升级"));
    QCOMPARE(child<QLineEdit>(&indie, "lineEditAppFileName")->text(), QString());
    QCOMPARE(child<QComboBox>(&indie, "comboBoxChipMode")->currentIndex(), 0);
    QCOMPARE(child<QComboBox>(&indie, "comboBoxChipMode")->count(), 2);
    QCOMPARE(child<QListWidget>(&indie, "listWidgetTestFiles")->count(), 2);
    auto *speed = child<QComboBox>(&indie, "comboBoxFastSpeed");
    QCOMPARE(speed->currentText(), QStringLiteral("20"));
    // On the Indie station the speed box shows a fixed 20 and cannot be changed. In line with
    // that, no SpeedIndex key is written, as checked further down.
    QVERIFY(!speed->isEnabled());
    QCOMPARE(child<QSpinBox>(&indie, "spinBoxPrgCntRemain")->value(), 1);
    QCOMPARE(child<QSpinBox>(&indie, "spinBoxPrgCnt")->value(), 1);
    QCOMPARE(child<QSpinBox>(&indie, "spinBoxTimeInterval")->value(), 100);
    QCOMPARE(indie.forms().size(), 8);

    child<QComboBox>(&indie, "comboBoxChipMode")->setCurrentIndex(1);
    // Setting the repetition count also resets the remaining count, which is why ProgRemainCnt is
    // expected to be 3 as well.
    child<QSpinBox>(&indie, "spinBoxPrgCnt")->setValue(3);
    child<QSpinBox>(&indie, "spinBoxTimeInterval")->setValue(25);
    // The chip model is handed to the forms that already exist, as soon as the box changes. A run
    // started from any row then uses the model shown at the top.
    for (ChipChannelForm *f : indie.forms())
        QCOMPARE(f->chipMode(), 1);
    {
        ScriptedFileDialog dialogs;
        dialogs.cancelNext();
        child<QPushButton>(&indie, "pushButtonOpenAppFile")->click(); // cancelled: the field empties
    }
    auto s = openSettings();
    QCOMPARE(s->value(QStringLiteral("IndieFlashLoader/ChipMode")).toInt(), 1);
    QCOMPARE(s->value(QStringLiteral("IndieFlashLoader/ProgCnt")).toInt(), 3);
    QCOMPARE(s->value(QStringLiteral("IndieFlashLoader/ProgRemainCnt")).toInt(), 3);
    QCOMPARE(s->value(QStringLiteral("IndieFlashLoader/TimeInterval")).toInt(), 25);
    QCOMPARE(s->value(QStringLiteral("IndieFlashLoader/AppFile")).toString(), QString());
    QVERIFY(!s->contains(QStringLiteral("IndieFlashLoader/SpeedIndex")));

    DialogTinychipFlashLoader tiny({SimChipBench::device()});
    QCOMPARE(tiny.windowTitle(), QStringLiteral("泰矽微芯片烧写"));
    auto *tspeed = child<QComboBox>(&tiny, "comboBoxFastSpeed");
    QVERIFY(tspeed->isEnabled());
    QCOMPARE(tspeed->currentText(), QStringLiteral("115200"));
    QCOMPARE(child<QComboBox>(&tiny, "comboBoxChipMode")->itemText(4), QStringLiteral("TCPL08x"));
    auto *page = qobject_cast<FormTinychipFlashLoader *>(tiny.forms().first());
    QCOMPARE(page->speed(), 115200);
    // Moves from the default 115200 to the first rate, and the page must follow at once because it
    // gives the speed to its runs.
    tspeed->setCurrentIndex(0);
    QCOMPARE(page->speed(), 9600);
    // These settings were opened before the second station saved its speed index, so they are
    // synchronised before the value is read.
    s->sync();
    QCOMPARE(s->value(QStringLiteral("TinychipFlashLoader/SpeedIndex")).toInt(), 0);
}

void TestChipLoaderStations::startAllRepeatsAndLogs()
{
    const QString log = m_dir.filePath(QStringLiteral("indie.csv"));
    DialogIndieFlashLoader station({SimChipBench::device()});
    QList<int> relayed;
    // Gathers the channel of every non-empty batch of frames the station passes on, to show later
    // that both running channels were relayed.
    connect(&station, &ChipStation::gotNewData, this, [&](int, char ch, const QList<LIN_EX_MSG> &l) {
        if (!l.isEmpty())
            relayed << int(ch);
    });
    enableOnly(&station, {0, 1});
    child<QLineEdit>(&station, "lineEditAppFileName")->setText(QStringLiteral(FERRO_EXAMPLES "/indie_app.hex"));
    child<QLineEdit>(&station, "lineEditPrgLog")->setText(log);
    child<QSpinBox>(&station, "spinBoxPrgCnt")->setValue(3);
    // The box has a minimum of 20, so 5 is taken as 20 seconds. The test never waits that long,
    // since it delivers the timer event itself.
    child<QSpinBox>(&station, "spinBoxTimeInterval")->setValue(5);
    child<QPushButton>(&station, "pushButtonStartAll")->click();
    for (int pass = 1; pass <= 3; ++pass) {
        QTRY_VERIFY_WITH_TIMEOUT(allIdle(&station), 30000);
        // The log holds one header and one line per channel and pass: 3 lines after the first
        // pass, 5 after the second and 7 after the third.
        QCOMPARE(readLines(log).size(), 1 + 2 * pass);
        if (pass == 3)
            break;
        // The next pass waits for the interval.
        QVERIFY(station.batch()->active());
        // Stands in for the interval running out. The event carries the batch's own timer id, by
        // which a timer event is told apart. sendEvent() returns only when it has been handled, so
        // the next runs must have begun by then; otherwise the loop would find the station idle
        // and the line count two short.
        QTimerEvent tick(station.batch()->timerId());
        QCoreApplication::sendEvent(station.batch(), &tick);
    }
    // The last pass ends the batch with its last run, not after the interval.
    QTRY_VERIFY(!station.batch()->active());
    QVERIFY(!station.hasRunningWork());
    QCOMPARE(child<QSpinBox>(&station, "spinBoxPrgCntRemain")->value(), 0);
    const QStringList lines = readLines(log);
    QCOMPARE(lines.size(), 7);
    QCOMPARE(lines.first(), QStringLiteral("日期时间,设备号,通道号,烧写次数,烧写状态"));
    QStringList tails;
    // Cuts off the date and time, which differ from run to run. The rest is sorted because the two
    // channels run side by side and may finish in either order.
    for (const QString &l : lines.mid(1))
        tails << l.section(QLatin1Char(','), 1);
    tails.sort();
    QCOMPARE(tails, QStringList({"56020303,LIN1,1,SUCCESS", "56020303,LIN1,2,SUCCESS", "56020303,LIN1,3,SUCCESS",
                                 "56020303,LIN2,1,SUCCESS", "56020303,LIN2,2,SUCCESS", "56020303,LIN2,3,SUCCESS"}));
    QCOMPARE(formOf(&station, 0)->getProgCount(), 3);
    // LIN3 was not ticked, so Start All must leave its count at 0.
    QCOMPARE(formOf(&station, 2)->getProgCount(), 0);
    QVERIFY(relayed.contains(0) && relayed.contains(1));
    QCOMPARE(indieChipState("indie1").exits, 3);
    // Only the first six characters are fixed: four of text, the exclamation mark and a space.
    // What follows is left open.
    QCOMPARE(child<QLabel>(formOf(&station, 1), "labelStatus")->text().left(6), QStringLiteral("升级成功! "));
}

void TestChipLoaderStations::tinychipStopHalfWayIsLoggedFailed()
{
    const QString log = m_dir.filePath(QStringLiteral("tiny.txt"));
    DialogTinychipFlashLoader station({SimChipBench::device()});
    enableOnly(&station, {2, 3});
    child<QLineEdit>(&station, "lineEditAppFileName")->setText(QStringLiteral(FERRO_EXAMPLES "/tinychip_app.hex"));
    child<QLineEdit>(&station, "lineEditPrgLog")->setText(log);
    ChipChannelForm *lin3 = formOf(&station, 2);
    auto *button = child<QPushButton>(lin3, "pushButtonStart");
    // Starts as true, the value that fails the check below, so the test also fails if the state
    // never comes and the click never happens.
    bool idleAfterClick = true;
    onState(&station, 2, QStringLiteral("正在升级固件..."), [&] {
        button->click(); // the toggle: stop
        idleAfterClick = lin3->isIdle();
    });
    child<QPushButton>(&station, "pushButtonStartAll")->click();
    // Start All has started the run before click() returns. The stop cannot have happened yet,
    // because onState() needs the event loop, which runs only in the wait below.
    QCOMPARE(button->text(), QStringLiteral("停止"));
    QTRY_VERIFY_WITH_TIMEOUT(allIdle(&station), 30000);
    QVERIFY(!idleAfterClick); // busy until the run has ended
    QCOMPARE(button->text(), QStringLiteral("写入"));
    const QStringList lines = readLines(log);
    QCOMPARE(lines.size(), 3);
    // The .txt name selects the bracketed layout with its own header; the .csv logs of the other
    // tests have comma-separated fields.
    QCOMPARE(lines.first(), QStringLiteral("[日期时间][设备号][通道号][烧写次数]-烧写状态"));
    QVERIFY(lines.filter(QStringLiteral("[56020303][LIN3][1]-FAILED")).size() == 1);
    QVERIFY(lines.filter(QStringLiteral("[56020303][LIN4][1]-SUCCESS")).size() == 1);
    QCOMPARE(child<QLabel>(lin3, "labelStatus")->text(), QStringLiteral("烧写已停止！"));
    // Stopping LIN3 must not touch its neighbour: the chip on LIN4 is finished and the one on LIN3
    // is not.
    QVERIFY(tinychipChipState("tiny4").finished);
    QVERIFY(!tinychipChipState("tiny3").finished);
}

void TestChipLoaderStations::deviceListChangeKeepsRuns()
{
    const QString log = m_dir.filePath(QStringLiteral("keep.csv"));
    DialogIndieFlashLoader station({SimChipBench::device()});
    enableOnly(&station, {0});
    child<QLineEdit>(&station, "lineEditAppFileName")->setText(QStringLiteral(FERRO_EXAMPLES "/indie_app.hex"));
    child<QLineEdit>(&station, "lineEditPrgLog")->setText(log);
    bool keptBusy = false;
    bool keptForm = false;
    QString keptButton;
    // Becomes null if the form is deleted. A new form that happened to get the same address would
    // then still not pass for the old one.
    const QPointer<ChipChannelForm> first = formOf(&station, 0);
    onState(&station, 0, QStringLiteral("正在升级固件..."), [&] {
        // The device list changes under the run and keeps the channels: the
        // forms stay as they are, the run goes on and its form shows it.
        station.on_DevStateChanged({SimChipBench::device()});
        ChipChannelForm *f = formOf(&station, 0);
        keptForm = f == first.data();
        keptBusy = !f->isIdle();
        keptButton = child<QPushButton>(f, "pushButtonStart")->text();
        f->on_pushButtonStart_clicked(); // busy: nothing happens
    });
    child<QPushButton>(&station, "pushButtonStartAll")->click();
    QTRY_VERIFY_WITH_TIMEOUT(allIdle(&station), 30000);
    QVERIFY(keptForm);
    QVERIFY(keptBusy);
    QCOMPARE(keptButton, QStringLiteral("停止"));
    QCOMPARE(callCount("LIN_EX_Init"), 1); // one run only
    QStringList lines = readLines(log);
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines.last().endsWith(QStringLiteral(",56020303,LIN1,1,SUCCESS")));
    QCOMPARE(formOf(&station, 0)->getProgCount(), 1);

    // The device goes away during a run: the run is stopped as its stop
    // button stops it, and its end is logged all the same.
    enableOnly(&station, {0});
    // Takes all forms away while the loader is held in the middle of its run. From here on only
    // the keeper knows of the run, and allIdle() waits for it there.
    onState(&station, 0, QStringLiteral("正在升级固件..."), [&] { station.on_DevStateChanged({}); });
    child<QPushButton>(&station, "pushButtonStartAll")->click();
    QTRY_VERIFY_WITH_TIMEOUT(allIdle(&station), 30000);
    QVERIFY(station.forms().isEmpty());
    lines = readLines(log);
    QCOMPARE(lines.size(), 3);
    // The channel's count carries on from the run before, so this is burn 2, and it is added to
    // the same log: the header and two lines.
    QVERIFY2(lines.last().endsWith(QStringLiteral(",56020303,LIN1,2,FAILED")), qPrintable(lines.last()));
}

void TestChipLoaderStations::busyChannelRefusesASecondRun()
{
    // Two stations on one bench: a channel one of them programs is refused by the other.
    DialogIndieFlashLoader indie({SimChipBench::device()});
    // This station has neither an image nor test files, yet the refusal below names the busy
    // channel.
    DialogTinychipFlashLoader tiny({SimChipBench::device()});
    enableOnly(&indie, {0});
    enableOnly(&tiny, {0});
    child<QLineEdit>(&indie, "lineEditAppFileName")->setText(QStringLiteral(FERRO_EXAMPLES "/indie_app.hex"));
    QString refused;
    onState(&indie, 0, QStringLiteral("正在升级固件..."), [&] {
        ChipChannelForm *other = formOf(&tiny, 0);
        other->on_pushButtonStart_clicked();
        refused = child<QLabel>(other, "labelStatus")->text();
        // A QVERIFY inside a lambda records the failure but leaves only the lambda, so the test
        // function goes on after it.
        QVERIFY(other->isIdle());
    });
    // Each station has its own keeper, so neither keeper knows the other's runs. The refusal
    // therefore shows that claims on channels are shared between stations.
    formOf(&indie, 0)->on_pushButtonStart_clicked();
    QTRY_VERIFY_WITH_TIMEOUT(allIdle(&indie), 30000);
    QCOMPARE(refused, QStringLiteral("该通道正在使用中！"));
    QVERIFY(!tiny.keeper()->anyRunning());
}

void TestChipLoaderStations::closingWithRunsAsks()
{
    const QString log = m_dir.filePath(QStringLiteral("close.csv"));
    ScriptedPrompter prompter(QMessageBox::No);
    DialogIndieFlashLoader station({SimChipBench::device()});
    station.show();
    enableOnly(&station, {0, 1});
    child<QLineEdit>(&station, "lineEditAppFileName")->setText(QStringLiteral(FERRO_EXAMPLES "/indie_app.hex"));
    child<QLineEdit>(&station, "lineEditPrgLog")->setText(log);
    bool keptOpen = false;
    // Both close() calls happen while the run on LIN1 is held, so it cannot finish by itself
    // between the two questions.
    onState(&station, 0, QStringLiteral("正在升级固件..."), [&] {
        station.close(); // "no": it stays
        keptOpen = station.isVisible();
        prompter.setDefaultAnswer(QMessageBox::Yes);
        station.close(); // "yes": the batch ends, the runs stop
    });
    child<QPushButton>(&station, "pushButtonStartAll")->click();
    QTRY_VERIFY_WITH_TIMEOUT(allIdle(&station), 30000);
    QVERIFY(keptOpen);
    QCOMPARE(prompter.prompts().size(), 2);
    // Idle runs and a hidden window need not come in the same moment, so the hiding is waited for
    // separately.
    QTRY_VERIFY(!station.isVisible());
    QVERIFY(!station.batch()->active());
    const QStringList lines = readLines(log);
    QCOMPARE(lines.size(), 3);
    // Only LIN1 was held at a known state and must be logged as failed. LIN2 may have been at any
    // point when the window was closed, so for it only the line itself is counted.
    QCOMPARE(lines.filter(QStringLiteral("LIN1,1,FAILED")).size(), 1);

    // Idle: closing hides at once, without a question.
    station.show();
    station.close();
    QVERIFY(!station.isVisible());
    QCOMPARE(prompter.prompts().size(), 2);
}

void TestChipLoaderStations::logProblemsAreShownNotFatal()
{
    DialogIndieFlashLoader station({SimChipBench::device()});
    enableOnly(&station, {0});
    child<QLineEdit>(&station, "lineEditAppFileName")->setText(QStringLiteral(FERRO_EXAMPLES "/indie_app.hex"));
    auto *label = station.findChild<QLabel *>(QStringLiteral("labelLogProblem"));
    QVERIFY(label);
    // A typed name that is neither .csv nor .txt: said at once, nothing written.
    const QString other = m_dir.filePath(QStringLiteral("burn.log"));
    child<QLineEdit>(&station, "lineEditPrgLog")->setText(other);
    // The station is never shown in this test, so isVisible() would be false for every label.
    // isHidden() tells whether the label itself was hidden.
    QVERIFY(!label->isHidden());
    QVERIFY(label->text().contains(QStringLiteral("burn.log")));
    formOf(&station, 0)->on_pushButtonStart_clicked();
    QTRY_VERIFY_WITH_TIMEOUT(allIdle(&station), 30000);
    QVERIFY(!QFile::exists(other));
    // A log that cannot be written: the run is unaffected, the problem shown.
    const QString bad = m_dir.filePath(QStringLiteral("none/burn.csv"));
    child<QLineEdit>(&station, "lineEditPrgLog")->setText(bad);
    // A new name clears the old message. That its directory does not exist is noticed only when
    // the run's result is written.
    QVERIFY(label->isHidden());
    formOf(&station, 0)->on_pushButtonStart_clicked();
    QTRY_VERIFY_WITH_TIMEOUT(allIdle(&station), 30000);
    // Both runs went through to the chip's exit, the one with the refused log name and the one
    // with the log that cannot be written.
    QCOMPARE(indieChipState("indie1").exits, 2);
    QVERIFY(!label->isHidden());
    QVERIFY(label->text().contains(QStringLiteral("burn.csv")));
    QCOMPARE(station.logProblem(), label->text());
    // The picker offers .csv and .txt only.
    ScriptedFileDialog dialogs;
    dialogs.acceptNext({m_dir.filePath(QStringLiteral("picked.csv"))}, QStringLiteral("Comma separated value(*.csv)"));
    child<QPushButton>(&station, "pushButtonSelectLogFile")->click();
    QCOMPARE(dialogs.requests().first().filter, QStringLiteral("Comma separated value(*.csv);;Text (*.txt)"));
    QCOMPARE(child<QLineEdit>(&station, "lineEditPrgLog")->text(), m_dir.filePath(QStringLiteral("picked.csv")));
    QVERIFY(label->isHidden());
}

void TestChipLoaderStations::testFilesThroughTheListSender()
{
    const QString lin = write(QStringLiteral("test.lin"),
                              "* test frames\nLINBAUDRATE = 10417\nReq: M2S, $3C, $01, $02, CK20;\n"
                              "Resp: S2M, $3D, CK13;\n");
    DialogTinychipFlashLoader station({SimChipBench::device()});
    enableOnly(&station, {3});
    {
        ScriptedFileDialog dialogs;
        dialogs.acceptNext({lin});
        child<QPushButton>(&station, "pushButtonAddFile")->click();
    }
    // Files added at the station reach the channel forms at once, without a restart or a new
    // selection.
    QCOMPARE(formOf(&station, 3)->testFiles(), QStringList({lin}));
    formOf(&station, 3)->on_pushButtonStart_clicked(); // no image: the test files only
    QTRY_VERIFY_WITH_TIMEOUT(allIdle(&station), 30000);
    QCOMPARE(child<QLabel>(formOf(&station, 3), "labelStatus")->text(),
             QStringLiteral("第1个测试文件数据发送完毕！"));
    // The channel went to the file's rate, and the sender used it.
    bool at10417 = false;
    // Looks through all the init calls, because a channel may be set up more than once. The
    // arguments are one text, and rfind() with position 0 tests whether it begins with the rate.
    for (const CallRecord &c : callLog("LIN_EX_Init"))
        if (c.channel == 3 && c.args.rfind("10417", 0) == 0)
            at10417 = true;
    QVERIFY(at10417);
    QCOMPARE(channelState(BusKind::Lin, SimChipBench::Handle, 3).bitrate, 10417u);
    QVERIFY(callCount("LIN_EX_MasterStartSch") >= 1);
}

void TestChipLoaderStations::hubOpensOneStation()
{
    const Hub::ToolInfo &indie = Hub::toolInfo(Hub::Tool::IndieFlashLoader);
    const Hub::ToolInfo &tiny = Hub::toolInfo(Hub::Tool::TinychipFlashLoader);
    QCOMPARE(int(indie.mode), int(Hub::ToolMode::Held));
    QCOMPARE(int(tiny.mode), int(Hub::ToolMode::Held));
    QVERIFY(indie.create && tiny.create);
    std::unique_ptr<QWidget> w(indie.create({SimChipBench::device()}, QString(), nullptr));
    QVERIFY(qobject_cast<DialogIndieFlashLoader *>(w.get()));
    // With this attribute off, Qt does not count the window when it decides whether closing the
    // last one ends the program.
    QVERIFY(!w->testAttribute(Qt::WA_QuitOnClose));
    std::unique_ptr<QWidget> t(tiny.create({SimChipBench::device()}, QString(), nullptr));
    QCOMPARE(t->windowTitle(), QStringLiteral("泰矽微芯片烧写"));
}

void TestChipLoaderStations::keeperStopsRunsWhenDestroyed()
{
    // A run that goes on until it is stopped: the keeper's end (program
    // exit) stops it, waits for it and frees its channel.
    class Endless : public ChipLoader
    {
    public:
        using ChipLoader::ChipLoader;

    protected:
        // Reports success without touching the bench, so the run goes straight on to program().
        bool initChannel() override { return true; }
        bool program() override
        {
            // pause() returns true until the run is told to stop, so this loop ends only through a
            // stop. If the keeper did not ask for one, its destructor would wait forever.
            while (pause(50)) {
            }
            return false;
        }
    };
    auto *keeper = new ChipRunKeeper;
    ChipRun r;
    r.dev = SimChipBench::device();
    r.channel = 5;
    // The tracking pointer shows who owns the loader: the test never deletes it, and after the
    // keeper's end it must be null.
    QPointer<ChipLoader> loader(new Endless(r));
    QVERIFY(keeper->start(loader.data()));
    // start() claims the channel itself, so the claim is checked before the thread has been seen
    // running.
    QVERIFY(ChipChannels::claimed(kHandle, 5));
    QTRY_VERIFY(loader && loader->isRunning());
    delete keeper;
    QVERIFY(!loader);
    QVERIFY(!ChipChannels::claimed(kHandle, 5));
}

void TestChipLoaderStations::storedSettingsOutOfRange_data()
{
    QTest::addColumn<bool>("tinychip");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("mode");
    // The Indie station has two models, so 7 is brought down to the last index, 1. A negative
    // value also ends on the last model and not on the first: -1 becomes 1.
    QTest::newRow("Indie 7") << false << 7 << 1;
    QTest::newRow("Indie -1") << false << -1 << 1; // stored as a signed int once
    // Index 4 is the highest this station accepts, so a stored 9 becomes 4. The row after it has a
    // valid 3, which must pass without a warning, a note or a rewrite.
    QTest::newRow("Tinychip 9") << true << 9 << 4;
    QTest::newRow("Tinychip in range") << true << 3 << 3;
}

void TestChipLoaderStations::storedSettingsOutOfRange()
{
    QFETCH(bool, tinychip);
    QFETCH(int, stored);
    QFETCH(int, mode);
    const QString group = tinychip ? QStringLiteral("TinychipFlashLoader") : QStringLiteral("IndieFlashLoader");
    {
        auto s = openSettings();
        s->setValue(group + QStringLiteral("/ChipMode"), stored);
        // The interval is stored below its minimum of 20 in every row, including the one whose
        // chip model is valid.
        s->setValue(group + QStringLiteral("/TimeInterval"), 1);
        s->sync();
    }
    // Has to come before the station is built, because the constructor gives the warning. QtTest
    // also fails the test if an announced message never arrives, so this checks that the warning
    // is really given.
    if (stored != mode)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("stored chip model.*is out of range")));
    std::unique_ptr<ChipLoaderStation> station;
    if (tinychip)
        station.reset(new DialogTinychipFlashLoader({SimChipBench::device()}));
    else
        station.reset(new DialogIndieFlashLoader({SimChipBench::device()}));
    auto *box = child<QComboBox>(station.get(), "comboBoxChipMode");
    QCOMPARE(box->currentIndex(), mode);
    QVERIFY(!box->currentText().isEmpty());
    for (ChipChannelForm *f : station->forms())
        QCOMPARE(f->chipMode(), mode); // what the runs program with
    auto *note = child<QLabel>(station.get(), "labelSettingsProblem");
    QVERIFY(note);
    QCOMPARE(!note->isHidden(), stored != mode);
    if (stored != mode) {
        // The note must name both the number that was stored and the model used in its place.
        QVERIFY2(note->text().contains(QString::number(stored)) && note->text().contains(box->currentText()),
                 qPrintable(note->text()));
        auto s = openSettings();
        // The corrected index is written back to the file, not just shown in the box.
        QCOMPARE(s->value(group + QStringLiteral("/ChipMode")).toInt(), mode);
    }
    // The stored interval below the range is taken as its lowest value.
    QCOMPARE(child<QSpinBox>(station.get(), "spinBoxTimeInterval")->value(), 20);
}

void TestChipLoaderStations::intervalAtLeast20Seconds()
{
    DialogIndieFlashLoader indie({SimChipBench::device()});
    DialogTinychipFlashLoader tiny({SimChipBench::device()});
    // The casts give the two station types one common pointer type, which the braced list needs to
    // be deduced.
    for (ChipStation *station : {static_cast<ChipStation *>(&indie), static_cast<ChipStation *>(&tiny)}) {
        auto *interval = child<QSpinBox>(station, "spinBoxTimeInterval");
        QCOMPARE(interval->minimum(), 20);
        QCOMPARE(interval->maximum(), 1000);
        interval->setValue(1);
        QCOMPARE(interval->value(), 20);
    }
    auto s = openSettings();
    // What is saved is the value the box settled on, 20, and not the 1 that was asked for.
    QCOMPARE(s->value(QStringLiteral("IndieFlashLoader/TimeInterval")).toInt(), 20);
}

void TestChipLoaderStations::speedBoxShowsItsRates()
{
    DialogTinychipFlashLoader tiny({SimChipBench::device()});
    tiny.resize(200, 300); // as narrow as the layout lets it be
    tiny.show();
    // The layout gives the box its real width only once the window is shown, so measuring earlier
    // would prove nothing.
    QVERIFY(QTest::qWaitForWindowExposed(&tiny));
    auto *speed = child<QComboBox>(&tiny, "comboBoxFastSpeed");
    for (int i = 0; i < speed->count(); ++i) {
        speed->setCurrentIndex(i);
        QStyleOptionComboBox opt;
        opt.initFrom(speed);
        opt.editable = speed->isEditable();
        opt.currentText = speed->currentText();
        // Asks the style for the part of the box that holds the text, without arrow and frame. The
        // whole width would let a rate pass that is partly covered by the arrow.
        const QRect field = speed->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, speed);
        QVERIFY2(field.width() >= speed->fontMetrics().horizontalAdvance(speed->currentText()),
                 qPrintable(QStringLiteral("%1: %2 px").arg(speed->currentText()).arg(field.width())));
    }
    // The loop leaves the box on its last entry, so this also shows that it ran through to the
    // longest rate.
    QCOMPARE(speed->currentText(), QStringLiteral("115200"));
}

void TestChipLoaderStations::rowStatusKeepsTheWholeText()
{
    // A refusal with a long reason: the row shows all of it (wrapped) and
    // as its tooltip.
    const QString app = write(QStringLiteral("a_rather_long_application_image_name_for_the_row.hex"), ":10000000ZZ\n");
    DialogIndieFlashLoader station({SimChipBench::device()});
    station.resize(400, 500);
    station.show();
    QVERIFY(QTest::qWaitForWindowExposed(&station));
    enableOnly(&station, {0});
    child<QLineEdit>(&station, "lineEditAppFileName")->setText(app);
    QString last;
    // The loader exists only from the start of its run, so its state signal is connected from
    // runStarting. The last text received is the one the row has to keep.
    connect(station.keeper(), &ChipRunKeeper::runStarting, this, [&](ChipLoader *loader) {
        connect(loader, &ChipLoader::LoaderState, this, [&](int, const QString &s) { last = s; });
    });
    formOf(&station, 0)->on_pushButtonStart_clicked();
    QTRY_VERIFY_WITH_TIMEOUT(allIdle(&station), 30000);
    // The prefix alone is 8 characters long, so a size above 12 means that a reason really follows
    // it.
    QVERIFY2(last.startsWith(QStringLiteral("App文件错误：")) && last.size() > 12, qPrintable(last));
    auto *label = child<QLabel>(formOf(&station, 0), "labelStatus");
    QCOMPARE(label->text(), last);
    QCOMPARE(label->toolTip(), last);
    QVERIFY(label->wordWrap());
    // heightForWidth() gives the height the wrapped text needs at the current width. The layout
    // makes room for the extra lines a little later, hence the repeated check.
    QTRY_VERIFY(label->height() >= label->heightForWidth(label->width()));
}

// The class uses Q_OBJECT inside a .cpp file, so the moc output has to be included after it, as
// the last line does.
FERRO_TEST_MAIN(TestChipLoaderStations)
#include "tst_chiploader_stations.moc"
