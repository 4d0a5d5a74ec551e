// The Elmos programming station over the simulated chip bench (virtual
// clock): the window and its settings, Start All on a flash chip and a BMM
// chip with the example images, read-outs into files and what a failed one
// leaves, and the hub's opener.
#include "appsettings.h"
#include "chipchannelform.h"
#include "chiprunkeeper.h"
#include "dialogelmosflashloader.h"
#include "elmostestkit.h"
#include "englishui.h"
#include "fitcontents.h"
#include "formelmosflashloader.h"
#include "hubregistry.h"
#include "imagefile.h"
#include "scriptedprompter.h"
#include "testenv.h"
#include "namedchild.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QSettings>
#include <QSpinBox>
#include <QtTest>

#include <functional>
#include <memory>

using namespace podsim;
using namespace ElmosTestKit;

namespace {

const uint32_t H = SimChipBench::Handle;

using TestEnv::child;

// Splits a CRLF text file into lines. The line end after the last line would give an empty extra
// entry, which is dropped: "a\r\nb\r\n" yields two lines. A file that can't be opened gives an
// empty list.
QStringList readLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The marker text keeps a file that is gone apart from one that was emptied, as both would
// otherwise compare as an empty array.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Finds the row of one LIN channel, counted from 0, on the bench's adapter. It returns null if
// there is none, and the tests use the result unchecked, so the channel has to exist on the bench.
FormElmosFlashLoader *formOf(ChipStation *station, int channel)
{
    for (ChipChannelForm *f : station->forms())
        if (uint32_t(f->devHandle()) == H && f->linIndex() == channel)
            return qobject_cast<FormElmosFlashLoader *>(f);
    return nullptr;
}

// Loaders running side by side share the virtual clock, and one's sleeps
// move the other's time on by as long as a whole programming run takes
// (several seconds on the virtual clock): boot windows far wider than that.
void wideBootWindows(const std::string &diag, const std::string &bmm)
{
    ElmosDiagChipConfig d;
    d.chipId = 0x52139;
    d.bootWindowMs = 600000;
    setElmosDiagChipConfig(diag, d);
    ElmosBmmChipConfig b;
    b.chipId = 0x52330;
    b.bootWindowMs = 600000;
    setElmosBmmChipConfig(bmm, b);
}

// Sets the box of each row, so rows that are not listed are switched off too. setChecked() doesn't
// emit clicked(), so the slot is called directly; without that the form would not learn of the
// change.
void enableOnly(ChipStation *station, const QList<int> &channels)
{
    for (ChipChannelForm *f : station->forms()) {
        const bool on = channels.contains(f->linIndex());
        child<QCheckBox>(f, "checkBox")->setChecked(on);
        f->on_checkBox_clicked(on);
    }
}

} // namespace

class TestElmosStation : public QObject
{
    Q_OBJECT

private slots:
    // The settings directory is set before a station is built, and the English texts are installed
    // because the tests compare titles and messages in English.
    void initTestCase()
    {
        initConfigDir();
        QVERIFY(EnglishUi::install());
    }
    // A station reads its settings when it is built, so the settings file is removed before each
    // test; otherwise the file paths and the speed left by one test would show up in the next.
    void init()
    {
        QVERIFY(ElmosTestKit::setUp());
        clearCallLog();
        QFile::remove(configDir + QLatin1String(kMainSettingsFile));
    }
    // Runs even after a failed test, so a fault that was set up but not used up doesn't reach the
    // next one.
    void cleanup() { clearFaults(); }
    void cleanupTestCase() { SimChipBench::tearDown(); }

    void windowFormsAndHub();
    void settingsComeBack();
    void startAllWithTheExamples();
    void failedReadOutLeavesTheFile();
    void autoProgrammingAndPins();

private:
    QTemporaryDir m_dir;
};

void TestElmosStation::windowFormsAndHub()
{
    DialogElmosFlashLoader station({SimChipBench::device()});
    QCOMPARE(station.windowTitle(), QStringLiteral("Elmos Chip Programming"));
    QCOMPARE(station.forms().size(), 8);
    QCOMPARE(station.readChannelBox()->count(), 8);
    auto *nad = child<QSpinBox>(formOf(&station, 0), "spinBoxNodeAddr");
    QCOMPARE(nad->minimum(), 1);
    QCOMPARE(nad->maximum(), 0x80);
    QCOMPARE(nad->value(), 1);
    QCOMPARE(nad->displayIntegerBase(), 16);
    // isHidden() tells whether the box was hidden explicitly. isVisible() would be false for every
    // widget here, as the window is never shown.
    QVERIFY(child<QCheckBox>(formOf(&station, 0), "checkBoxAutoProg")->isHidden());
    QStringList speeds;
    for (int i = 0; i < station.speedBox()->count(); ++i)
        speeds << station.speedBox()->itemText(i);
    QCOMPARE(speeds, QStringList({"12", "24", "48", "60"}));
    // The list shows kbit/s and the form works in bit/s: the first entry, 12, becomes 12000.
    QCOMPARE(formOf(&station, 0)->speedValue(), 12000);
    QCOMPARE(station.userStartBox()->value(), 0x8000);
    QCOMPARE(station.userSizeBox()->value(), 0x8000);

    const Hub::ToolInfo &info = Hub::toolInfo(Hub::Tool::ElmosFlashLoader);
    QCOMPARE(int(info.mode), int(Hub::ToolMode::Held));
    QVERIFY(info.create);
    // Builds the window through the hub's own creator. It gets no parent, so the unique_ptr has to
    // delete it.
    std::unique_ptr<QWidget> w(info.create({SimChipBench::device()}, QString(), nullptr));
    QVERIFY(qobject_cast<DialogElmosFlashLoader *>(w.get()));
}

// The first station lives in a scope of its own, so it is gone before the second one reads the
// settings. Index 2 is the entry 48, which the forms hold as 48000.
void TestElmosStation::settingsComeBack()
{
    {
        DialogElmosFlashLoader station({SimChipBench::device()});
        station.speedBox()->setCurrentIndex(2);
        station.appFileEdit()->setText(QStringLiteral("/tmp/a.a43"));
        station.eepromFileEdit()->setText(QStringLiteral("/tmp/e.hex"));
        QCOMPARE(formOf(&station, 3)->speedValue(), 48000);
        QCOMPARE(formOf(&station, 3)->eepromFile(), QStringLiteral("/tmp/e.hex"));
    }
    DialogElmosFlashLoader again({SimChipBench::device()});
    QCOMPARE(again.speedBox()->currentIndex(), 2);
    QCOMPARE(again.appFileEdit()->text(), QStringLiteral("/tmp/a.a43"));
    // Forms built after a device-list change carry the files at once.
    again.on_DevStateChanged({SimChipBench::device()});
    QCOMPARE(formOf(&again, 6)->eepromFile(), QStringLiteral("/tmp/e.hex"));
    QCOMPARE(formOf(&again, 6)->appFile(), QStringLiteral("/tmp/a.a43"));
}

// Programs two different chips in one go, compares their memory with the image file, and then
// reads one of them back into a file.
void TestElmosStation::startAllWithTheExamples()
{
    const QString log = m_dir.filePath(QStringLiteral("elmos.csv"));
    DialogElmosFlashLoader station({SimChipBench::device()});
    wideBootWindows("e39", "e330");
    // Channels count from 0 and the log from 1, so 5 and 7 appear as LIN6 and LIN8.
    enableOnly(&station, {5, 7});
    station.appFileEdit()->setText(QStringLiteral(FERRO_EXAMPLES "/elmos_app.hex"));
    station.eepromFileEdit()->setText(QStringLiteral(FERRO_EXAMPLES "/elmos_eeprom.hex"));
    station.speedBox()->setCurrentIndex(1);
    child<QLineEdit>(&station, "lineEditPrgLog")->setText(log);
    QList<int> relayed;
    connect(&station, &ChipStation::gotNewData, this, [&](int, char ch, const QList<LIN_EX_MSG> &l) {
        if (!l.isEmpty())
            relayed << int(ch);
    });
    child<QPushButton>(&station, "pushButtonStartAll")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!station.keeper()->anyRunning(), 120000);
    const QStringList lines = readLines(log);
    QCOMPARE(lines.size(), 3); // the title line and one line per run
    QCOMPARE(lines.filter(QStringLiteral(",56020303,LIN6,1,SUCCESS")).size(), 1);
    QCOMPARE(lines.filter(QStringLiteral(",56020303,LIN8,1,SUCCESS")).size(), 1);
    QVERIFY(relayed.contains(5) && relayed.contains(7));
    const ImageFile::Result app = ImageFile::readImage(QStringLiteral(FERRO_EXAMPLES "/elmos_app.hex"), 1, 0);
    QVERIFY(app.ok());
    // Gaps between the blocks of the image are filled with 0xFF, which turns it into one run of
    // bytes that can be compared with the chip's memory.
    const QByteArray code = ImageFile::flatten(app.blocks, char(0xFF));
    const ElmosDiagChipState d = elmosDiagChipState("e39");
    // The two chips hold the same code at different offsets: 0x6000 into the flash of the first,
    // and the start of the memory of the second.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(d.flash.data()) + 0x6000, code.size()), code);
    const ElmosBmmChipState b = elmosBmmChipState("e330");
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(b.memory.data()), code.size()), code);

    // LIN6's program memory (0x8000 bytes from 0x8000) into a HEX file.
    const QString hex = m_dir.filePath(QStringLiteral("lin6.hex"));
    station.readChannelBox()->setCurrentIndex(5);
    QCOMPARE(station.readChannelBox()->currentText(), QStringLiteral("KQV0708-[56020303][LIN6]"));
    station.readAppFileEdit()->setText(hex);
    child<QPushButton>(&station, "pushButtonReadUser")->click();
    // The read-out runs on after the click returns, and the button is disabled meanwhile, which
    // keeps a second one from starting.
    QVERIFY(station.readRunning());
    QVERIFY(!child<QPushButton>(&station, "pushButtonReadUser")->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!station.readRunning(), 120000);
    const ImageFile::Result back = ImageFile::readImage(hex, 1, 0);
    QVERIFY2(back.ok(), qPrintable(station.readStatusLabel()->text()));
    const QByteArray flat = ImageFile::flatten(back.blocks, char(0xFF));
    // Flattening starts at the first block, 0x8000, so offset 0x6000 in the result is address
    // 0xE000, where the code begins. The size shows that the whole area was written to the file.
    QCOMPARE(back.blocks.first().start, 0x8000u);
    QCOMPARE(flat.size(), 0x8000);
    QCOMPARE(flat.mid(0x6000, code.size()), code);
    // Reading doesn't count as programming: the one run from Start All is still the only one.
    QCOMPARE(formOf(&station, 5)->getProgCount(), 1);
}

// Makes a read-out fail in three ways and checks each time that the target file, which exists
// beforehand, keeps its contents and that the status names it.
void TestElmosStation::failedReadOutLeavesTheFile()
{
    // Answers the message boxes with OK and records their texts, so that no open box holds up the
    // test.
    ScriptedPrompter prompter(QMessageBox::Ok);
    DialogElmosFlashLoader station({SimChipBench::device()});
    station.readChannelBox()->setCurrentIndex(7);
    station.userStartBox()->setValue(0xE000);
    station.userSizeBox()->setValue(0x400);
    const QString kept = writeFile(m_dir, QStringLiteral("kept.hex"), "earlier contents\n");
    station.readAppFileEdit()->setText(kept);
    // The first fault hits one read step, the second lasts until clearFaults(), and the third
    // takes the whole adapter away. They run in turn against the same file, so damage done by one
    // would also show in the rounds after it.
    const QList<std::function<void()>> faults = {
        [] { failElmosBmmStep("e330", ElmosBmmStep::Read, BmmFault::Missing, 1); },
        [] { failElmosBmmStep("e330", ElmosBmmStep::ProductId, BmmFault::Missing, -1); },
        [] { unplug(H); },
    };
    for (int i = 0; i < faults.size(); ++i) {
        faults.at(i)();
        child<QPushButton>(&station, "pushButtonReadUser")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!station.readRunning(), 120000);
        QCOMPARE(fileBytes(kept), QByteArray("earlier contents\n"));
        QVERIFY2(station.readStatusLabel()->text().contains(kept), qPrintable(station.readStatusLabel()->text()));
        clearFaults();
    }
    // No channel text, no path: a warning each, nothing read.
    station.readAppFileEdit()->setText(QStringLiteral("a.h"));
    child<QPushButton>(&station, "pushButtonReadUser")->click();
    QVERIFY(!station.readRunning());
    QCOMPARE(prompter.texts().last(), QStringLiteral("Choose the file to save the data to first!"));
}

// A pin-capable adapter: the start input starts LIN1's runs, the outputs
// show each run's result (fail pin before the end report), ticking the
// boxes configures the pins.
void TestElmosStation::autoProgrammingAndPins()
{
    const uint32_t pin = 0x54010203;
    DeviceSetup d;
    d.handle = pin;
    d.product = "PODLLIN4";
    d.linChannels = 4;
    d.canChannels = 0;
    d.wirePairs = false;
    QVERIFY(createDevice(d));
    QVERIFY((DEV_OpenUsb(int(pin)) & 0xFF) != 0);
    QCOMPARE(addNode("elmosDiagChip", pin, 0, "p1"), std::string("p1"));
    DEV_STATE dev = SimChipBench::device();
    dev.DevHandle = int(pin);
    dev.LINChannelNum = 4;
    ScriptedPrompter prompter(QMessageBox::Ok);
    DialogElmosFlashLoader station({dev});
    station.appFileEdit()->setText(QStringLiteral(FERRO_EXAMPLES "/elmos_app.hex"));
    const QString log = m_dir.filePath(QStringLiteral("pins.csv"));
    child<QLineEdit>(&station, "lineEditPrgLog")->setText(log);
    ChipChannelForm *lin1 = nullptr;
    for (ChipChannelForm *f : station.forms())
        if (f->linIndex() == 0)
            lin1 = f;
    QVERIFY(lin1);
    // click() emits clicked() as a user's click does, so the slots run without the direct call
    // that enableOnly needs.
    child<QCheckBox>(lin1, "checkBox")->click(); // the row takes part
    QVERIFY(!child<QCheckBox>(lin1, "checkBoxOutState")->isHidden());
    child<QCheckBox>(lin1, "checkBoxOutState")->click();
    child<QCheckBox>(lin1, "checkBoxAutoProg")->click();
    QCOMPARE(prompter.prompts().size(), 2);
    QVERIFY(prompter.texts().at(1).contains(QStringLiteral("DI0")));
    QCOMPARE(callCount("IO_ConfigOutputs"), 1);
    QCOMPARE(callCount("IO_ConfigInputs"), 1);

    // The input stays active until a run has been counted and is then taken back, so that no
    // further run starts. The wait after it lets a run already under way finish before the pins
    // are read.
    setDigitalInputs(pin, 0x40);
    QTRY_VERIFY_WITH_TIMEOUT(lin1->getProgCount() >= 1, 60000);
    setDigitalInputs(pin, 0);
    QTRY_VERIFY_WITH_TIMEOUT(!station.keeper()->anyRunning(), 60000);
    // 0x12 covers the two result pins: 0x10 for success and 0x02 for failure. Exactly one of them
    // may be set after a run.
    QCOMPARE(digitalOutputs(pin) & 0x12, 0x10u);
    QStringList writes;
    for (const CallRecord &c : callLog("IO_WritePins"))
        writes << QString::fromStdString(c.args);
    // Arguments are the mask, then the value. The first write clears both pins, so the last result
    // is gone when a run starts; the second sets the pin 0x10 alone, since the mask limits the
    // value 0xFFFF.
    QCOMPARE(writes.mid(0, 2), QStringList({"0x00000012, 0x00000000", "0x00000010, 0x0000FFFF"}));
    // A failing run: the fail pin.
    const int runs = lin1->getProgCount();
    failElmosDiagStep("p1", ElmosDiagStep::ProductId, ChipFault::NoAnswer, -1);
    setDigitalInputs(pin, 0x40);
    QTRY_VERIFY_WITH_TIMEOUT(lin1->getProgCount() > runs, 60000);
    setDigitalInputs(pin, 0);
    QTRY_VERIFY_WITH_TIMEOUT(!station.keeper()->anyRunning(), 60000);
    QCOMPARE(digitalOutputs(pin) & 0x12, 0x02u);
    QVERIFY(readLines(log).last().endsWith(QStringLiteral("FAILED")));
}

QTEST_MAIN(TestElmosStation)
#include "tst_chiploader_elmos_station.moc"
