// The Melexis programming station over the simulated chip bench (virtual
// clock): runs from the window over plain and fast LIN with one and three
// chips per channel, the node count, read-outs into files (and what a failed
// one leaves), closing while programming or reading, auto-programming and
// the pass/fail pins of a pin-capable adapter, and the hub's opener.
#include "quiet.h"
#include "runningwork.h"
#include "appsettings.h"
#include "chipchannelform.h"
#include "chiploader.h"
#include "chiprunkeeper.h"
#include "dialogmlxflashloader.h"
#include "formmlxflashloader.h"
#include "hubregistry.h"
#include "imagefile.h"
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
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

#include <functional>
#include <memory>

using namespace podsim;

namespace {

const uint32_t H = SimChipBench::Handle;
const uint32_t PinHandle = 0x54010203; // an adapter with digital pins

using TestEnv::child;

QByteArray record(int type, int address, const QByteArray &data)
{
    QByteArray bytes;
    bytes.append(char(data.size()));
    bytes.append(char((address >> 8) & 0xFF));
    bytes.append(char(address & 0xFF));
    bytes.append(char(type));
    bytes += data;
    int sum = 0;
    for (char c : bytes)
        sum += uint8_t(c);
    bytes.append(char((0x100 - (sum & 0xFF)) & 0xFF));
    return ":" + bytes.toHex().toUpper() + "\n";
}

QByteArray hexImage(int address, const QByteArray &data)
{
    QByteArray text;
    for (int off = 0; off < data.size(); off += 16)
        text += record(0, (address + off) & 0xFFFF, data.mid(off, 16));
    return text + ":00000001FF\n";
}

QByteArray pattern(int n, int seed)
{
    QByteArray b(n, '\0');
    uint32_t x = uint32_t(seed);
    for (int i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        b[i] = char(x >> 16);
    }
    return b;
}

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

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

FormMLXFlashLoader *formOf(ChipStation *station, int channel, uint32_t handle = H)
{
    for (ChipChannelForm *f : station->forms())
        if (uint32_t(f->devHandle()) == handle && f->linIndex() == channel)
            return qobject_cast<FormMLXFlashLoader *>(f);
    return nullptr;
}

void enableOnly(ChipStation *station, const QList<int> &channels)
{
    for (ChipChannelForm *f : station->forms()) {
        const bool on = uint32_t(f->devHandle()) == H && channels.contains(f->linIndex());
        child<QCheckBox>(f, "checkBox")->setChecked(on);
        f->on_checkBox_clicked(on);
    }
}

// When a loader of `keeper` on `channel` first shows `text`, runs `act` in
// the GUI thread while the loader waits.
void onState(ChipRunKeeper *keeper, QObject *context, int channel, const QString &text, std::function<void()> act)
{
    auto done = std::make_shared<bool>(false);
    QObject::connect(keeper, &ChipRunKeeper::runStarting, context, [=](ChipLoader *loader) {
        if (loader->linIndex() != channel)
            return;
        QObject::connect(
            loader, &ChipLoader::LoaderState, loader,
            [=](int, const QString &s) {
                if (*done || !s.startsWith(text))
                    return;
                *done = true;
                QMetaObject::invokeMethod(context, act, Qt::BlockingQueuedConnection);
            },
            Qt::DirectConnection);
    });
}

ChipRunKeeper *readKeeper(DialogMLXFlashLoader *station)
{
    // The station's second keeper is the read-out's.
    for (ChipRunKeeper *k : station->findChildren<ChipRunKeeper *>(QString(), Qt::FindDirectChildrenOnly))
        if (k != station->keeper())
            return k;
    return nullptr;
}

DEV_STATE pinDevice()
{
    DEV_STATE d = SimChipBench::device();
    d.DevHandle = int(PinHandle);
    d.LINChannelNum = 4;
    return d;
}

} // namespace

class TestMelexisStation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup() { clearFaults(); }
    void cleanupTestCase() { SimChipBench::tearDown(); }

    void windowFormsAndHub();
    void runsFromTheWindow();
    void nodeCountBelowTheChips();
    void exampleImages();
    void readOutIntoFiles();
    void failedReadOutLeavesTheFile();
    void closingWhileProgrammingAsks();
    void closingWhileReadingAsks();
    void autoProgrammingAndPins();
    void readOutPartEndsEveryWay();
    void colourFailureIsAFailedRun();
    void nvramNotHexRefusedBeforeTraffic();

private:
    QString write(const QString &name, const QByteArray &content);
    void setImages(DialogMLXFlashLoader &station, bool loader, bool app, bool nvram);
    QTemporaryDir m_dir;
    QString m_loader, m_app, m_nvram;
    QByteArray m_appBytes;
};

QString TestMelexisStation::write(const QString &name, const QByteArray &content)
{
    const QString path = m_dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    f.write(content);
    return path;
}

void TestMelexisStation::setImages(DialogMLXFlashLoader &station, bool loader, bool app, bool nvram)
{
    station.loaderFileEdit()->setText(loader ? m_loader : QString());
    station.appFileEdit()->setText(app ? m_app : QString());
    station.nvramFileEdit()->setText(nvram ? m_nvram : QString());
}

void TestMelexisStation::initTestCase()
{
    initConfigDir();
    m_loader = write(QStringLiteral("loader.hex"), hexImage(0x8000, pattern(200, 1)));
    m_appBytes = pattern(0x8000, 2);
    m_app = write(QStringLiteral("app.hex"), hexImage(0x4000, m_appBytes));
    m_nvram = write(QStringLiteral("nvram.hex"), hexImage(0x1000, pattern(500, 3)));
}

void TestMelexisStation::init()
{
    QVERIFY(SimChipBench::setUp());
    QCOMPARE(addNode("melexisChip", H, 4, "mlx5"), std::string("mlx5"));
    QCOMPARE(addNode("melexisChip", H, 5, "mlx6a"), std::string("mlx6a"));
    QCOMPARE(addNode("melexisChip", H, 5, "mlx6b"), std::string("mlx6b"));
    QCOMPARE(addNode("melexisChip", H, 5, "mlx6c"), std::string("mlx6c"));
    DeviceSetup d;
    d.handle = PinHandle;
    d.product = "PODLLIN4";
    d.linChannels = 4;
    d.canChannels = 0;
    d.wirePairs = false;
    QVERIFY(createDevice(d));
    QVERIFY((DEV_OpenUsb(int(PinHandle)) & 0xFF) != 0);
    QCOMPARE(addNode("melexisChip", PinHandle, 0, "pin1"), std::string("pin1"));
    QCOMPARE(addNode("melexisChip", PinHandle, 2, "pin3"), std::string("pin3"));
    clearCallLog();
    QFile::remove(configDir + QLatin1String(kMainSettingsFile));
}

void TestMelexisStation::windowFormsAndHub()
{
    DialogMLXFlashLoader station({SimChipBench::device(), pinDevice()});
    QCOMPARE(station.windowTitle(), QStringLiteral("MLX芯片烧写"));
    QCOMPARE(station.forms().size(), 12);
    QCOMPARE(station.readChannelBox()->count(), 12);
    FormMLXFlashLoader *bench = formOf(&station, 0);
    auto *nodes = child<QSpinBox>(bench, "spinBoxNodeNum");
    auto *nad = child<QSpinBox>(bench, "spinBoxNodeAddr");
    QCOMPARE(nodes->minimum(), 1);
    QCOMPARE(nodes->maximum(), 15);
    QCOMPARE(nad->value(), 0x7F);
    QCOMPARE(nad->maximum(), 0x7F);
    QVERIFY(nad->isEnabled());
    nodes->setValue(3);
    QVERIFY(!nad->isEnabled()); // several chips: addresses are assigned
    // Pin options only on the pin-capable adapter.
    QVERIFY(child<QCheckBox>(bench, "checkBoxAutoProg")->isHidden());
    QVERIFY(!child<QCheckBox>(formOf(&station, 0, PinHandle), "checkBoxAutoProg")->isHidden());
    // The speed box follows the protocol.
    QVERIFY(!station.speedBox()->isEnabled());
    station.protocolBox()->setCurrentIndex(1);
    QVERIFY(station.speedBox()->isEnabled());
    QVERIFY(formOf(&station, 3)->useFastLIN());

    // The hub holds one station, shown again at the next use, like the other stations.
    const Hub::ToolInfo &info = Hub::toolInfo(Hub::Tool::MLXFlashLoader);
    QCOMPARE(int(info.mode), int(Hub::toolInfo(Hub::Tool::IndieFlashLoader).mode));
    QCOMPARE(int(info.mode), int(Hub::ToolMode::Held));
    QVERIFY(info.create);
    std::unique_ptr<QWidget> w(info.create({SimChipBench::device()}, QString(), nullptr));
    QVERIFY(qobject_cast<DialogMLXFlashLoader *>(w.get()));
    QVERIFY(!w->testAttribute(Qt::WA_QuitOnClose));
}

void TestMelexisStation::runsFromTheWindow()
{
    const QString log = m_dir.filePath(QStringLiteral("mlx.csv"));
    QFile::remove(log);
    DialogMLXFlashLoader station({SimChipBench::device()});
    QList<int> relayed;
    connect(&station, &ChipStation::gotNewData, this, [&](int, char ch, const QList<LIN_EX_MSG> &l) {
        if (!l.isEmpty())
            relayed << int(ch);
    });
    enableOnly(&station, {4, 5});
    setImages(station, true, true, true);
    child<QLineEdit>(&station, "lineEditPrgLog")->setText(log);
    formOf(&station, 5)->setNodeNum(3);
    child<QPushButton>(&station, "pushButtonStartAll")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!station.keeper()->anyRunning(), 60000);
    QStringList lines = readLines(log);
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.filter(QStringLiteral(",56020303,LIN5,1,SUCCESS")).size(), 1);
    QCOMPARE(lines.filter(QStringLiteral(",56020303,LIN6,1,SUCCESS")).size(), 1);
    for (const char *n : {"mlx5", "mlx6a", "mlx6b", "mlx6c"}) {
        const MelexisChipState s = melexisChipState(n);
        QCOMPARE(s.loaderState, 4);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(s.flash.data()) + 0x4000, 0x7F00), m_appBytes.left(0x7F00));
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(s.nvram.data()) + 0x1000, 500), pattern(500, 3));
        QVERIFY(!s.fast);
    }
    QCOMPARE(melexisChipState("mlx6c").nad, uint8_t(3));
    QVERIFY(relayed.contains(4) && relayed.contains(5));
    QVERIFY(child<QLabel>(formOf(&station, 4), "labelStatus")->text().startsWith(QStringLiteral("Program NVRAM Success!")));

    // Again over fast LIN at 40 kbit/s, the three chips of LIN6 only; the
    // protocol cannot change under a run.
    station.protocolBox()->setCurrentIndex(1);
    station.speedBox()->setCurrentText(QStringLiteral("40"));
    enableOnly(&station, {5});
    bool switchRefused = false;
    onState(station.keeper(), &station, 5, QStringLiteral("Write App File..."), [&] {
        switchRefused = !formOf(&station, 5)->setUseFastLIN(false);
        station.protocolBox()->setCurrentIndex(0); // the running form keeps fast LIN
    });
    child<QPushButton>(&station, "pushButtonStartAll")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!station.keeper()->anyRunning(), 60000);
    QVERIFY(switchRefused);
    lines = readLines(log);
    QCOMPARE(lines.size(), 4);
    QVERIFY(lines.last().endsWith(QStringLiteral(",56020303,LIN6,2,SUCCESS")));
    QVERIFY(callCount("FLIN_WriteData") > 0);
    QStringList rates;
    for (const CallRecord &c : callLog("FLIN_Init"))
        rates << QString::fromStdString(c.args);
    QVERIFY2(rates.contains(QStringLiteral("40000")), qPrintable(rates.join(' ')));
    QTRY_VERIFY(!formOf(&station, 5)->useFastLIN()); // idle again: the station's protocol
}

void TestMelexisStation::nodeCountBelowTheChips()
{
    // One chip on LIN7 and a node count of 2: the addressing finds one chip
    // too few and the run fails with a text before any page is written.
    const QString log = m_dir.filePath(QStringLiteral("count.csv"));
    QFile::remove(log);
    QCOMPARE(addNode("melexisChip", H, 6, "mlx7"), std::string("mlx7"));
    DialogMLXFlashLoader station({SimChipBench::device()});
    enableOnly(&station, {6});
    setImages(station, true, true, false);
    child<QLineEdit>(&station, "lineEditPrgLog")->setText(log);
    formOf(&station, 6)->setNodeNum(2);
    formOf(&station, 6)->on_pushButtonStart_clicked();
    QTRY_VERIFY_WITH_TIMEOUT(!station.keeper()->anyRunning(), 60000);
    const QStringList lines = readLines(log);
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines.last().endsWith(QStringLiteral(",56020303,LIN7,1,FAILED")));
    const QString status = child<QLabel>(formOf(&station, 6), "labelStatus")->text();
    QCOMPARE(status, QStringLiteral("[2]自动分配NAD出错！"));
    QCOMPARE(melexisChipState("mlx7").pagesWritten, 0);

    formOf(&station, 6)->setNodeNum(1);
    formOf(&station, 6)->on_pushButtonStart_clicked();
    QTRY_VERIFY_WITH_TIMEOUT(!station.keeper()->anyRunning(), 60000);
    QVERIFY(readLines(log).last().endsWith(QStringLiteral(",56020303,LIN7,2,SUCCESS")));
    QCOMPARE(melexisChipState("mlx7").loaderState, 4);
}

void TestMelexisStation::exampleImages()
{
    // The images in examples/ program a fresh chip; a gap in the application
    // is written with the application fill byte.
    DialogMLXFlashLoader station({SimChipBench::device()});
    enableOnly(&station, {4});
    station.loaderFileEdit()->setText(QStringLiteral(FERRO_EXAMPLES "/mlx_loader.hex"));
    station.appFileEdit()->setText(QStringLiteral(FERRO_EXAMPLES "/mlx_app.hex"));
    station.nvramFileEdit()->setText(QStringLiteral(FERRO_EXAMPLES "/mlx_nvram.hex"));
    formOf(&station, 4)->on_pushButtonStart_clicked();
    QTRY_VERIFY_WITH_TIMEOUT(!station.keeper()->anyRunning(), 60000);
    const QString status = child<QLabel>(formOf(&station, 4), "labelStatus")->text();
    QVERIFY2(status.startsWith(QStringLiteral("Program NVRAM Success!")), qPrintable(status));
    const MelexisChipState s = melexisChipState("mlx5");
    QCOMPARE(s.loaderState, 4);
    const ImageFile::Result app = ImageFile::readImage(QStringLiteral(FERRO_EXAMPLES "/mlx_app.hex"), 1, 0);
    QVERIFY(app.ok());
    const ImageFile::Block &code = app.blocks.first(); // the top page carries the chip's state word
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(s.flash.data()) + code.start, code.data.size()), code.data);
    QCOMPARE(s.flash.at(0x5000), uint8_t(0xCA)); // the application fill
}

void TestMelexisStation::readOutIntoFiles()
{
    DialogMLXFlashLoader station({SimChipBench::device()});
    enableOnly(&station, {4});
    setImages(station, true, true, false);
    formOf(&station, 4)->on_pushButtonStart_clicked();
    QTRY_VERIFY_WITH_TIMEOUT(!station.keeper()->anyRunning(), 60000);
    QCOMPARE(melexisChipState("mlx5").loaderState, 4);

    station.readChannelBox()->setCurrentIndex(4);
    QCOMPARE(station.readChannelBox()->currentText(), QStringLiteral("KQV0708-[56020303][LIN5]"));
    station.userStartBox()->setValue(0x4000);
    station.userSizeBox()->setValue(200);
    // Raw bytes for a .bin name, Intel HEX at the start address otherwise.
    const QString bin = m_dir.filePath(QStringLiteral("flash.bin"));
    const QString hex = m_dir.filePath(QStringLiteral("flash.hex"));
    for (const QString &path : {bin, hex}) {
        QFile::remove(path);
        station.readAppFileEdit()->setText(path);
        child<QPushButton>(&station, "pushButtonReadUser")->click();
        QVERIFY(station.readRunning());
        QTRY_VERIFY_WITH_TIMEOUT(!station.readRunning(), 60000);
    }
    QCOMPARE(fileBytes(bin), m_appBytes.left(200));
    const ImageFile::Result image = ImageFile::readImage(hex, 1, 0);
    QVERIFY(image.ok());
    QCOMPARE(image.blocks.size(), 1);
    QCOMPARE(image.blocks.first().start, 0x4000u);
    QCOMPARE(image.blocks.first().data, m_appBytes.left(200));
    // Read-outs are not programming runs: nothing counted.
    QCOMPARE(formOf(&station, 4)->getProgCount(), 1);

    // A range past 64 KiB is refused before any traffic.
    clearCallLog();
    station.userStartBox()->setValue(0xFF00);
    station.userSizeBox()->setValue(0x200);
    child<QPushButton>(&station, "pushButtonReadUser")->click();
    QVERIFY(!station.readRunning());
    QCOMPARE(station.readStatusLabel()->text(), QStringLiteral("起始地址与读字节数超出范围！"));
    QCOMPARE(callCount("LIN_EX_Init"), 0);

    // A channel a form programs is refused, and a read-out holds its channel against the forms.
    station.userStartBox()->setValue(0x4000);
    station.userSizeBox()->setValue(200);
    QString refused;
    onState(station.keeper(), &station, 4, QStringLiteral("Write App File..."), [&] {
        child<QPushButton>(&station, "pushButtonReadUser")->click();
        refused = station.readStatusLabel()->text();
    });
    formOf(&station, 4)->on_pushButtonStart_clicked();
    QTRY_VERIFY_WITH_TIMEOUT(!station.keeper()->anyRunning(), 60000);
    QCOMPARE(refused, QStringLiteral("该通道正在使用中！"));
    QString formRefused;
    onState(readKeeper(&station), &station, 4, QStringLiteral("Read Flash To File..."), [&] {
        formOf(&station, 4)->on_pushButtonStart_clicked();
        formRefused = child<QLabel>(formOf(&station, 4), "labelStatus")->text();
    });
    child<QPushButton>(&station, "pushButtonReadUser")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!station.readRunning(), 60000);
    QCOMPARE(formRefused, QStringLiteral("该通道正在使用中！"));
}

void TestMelexisStation::failedReadOutLeavesTheFile()
{
    DialogMLXFlashLoader station({SimChipBench::device()});
    station.readChannelBox()->setCurrentIndex(4);
    station.userStartBox()->setValue(0x4000);
    station.userSizeBox()->setValue(0x100);
    const QString kept = write(QStringLiteral("kept.hex"), "earlier contents\n");
    station.readAppFileEdit()->setText(kept);

    // A silent chip, a chip that stops answering half-way, an unplugged adapter.
    const QList<std::function<void()>> faults = {
        [] { failMelexisStep("mlx5", MelexisStep::EnterProg, ChipFault::NoAnswer, -1); },
        [] { failMelexisStep("mlx5", MelexisStep::Read, ChipFault::NoAnswer, -1); },
        [] { unplug(H); },
    };
    for (int i = 0; i < faults.size(); ++i) {
        faults.at(i)();
        child<QPushButton>(&station, "pushButtonReadUser")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!station.readRunning(), 60000);
        QCOMPARE(fileBytes(kept), QByteArray("earlier contents\n"));
        QVERIFY2(station.readStatusLabel()->text().contains(kept) || i == 2, qPrintable(station.readStatusLabel()->text()));
        QVERIFY2(!station.readStatusLabel()->text().isEmpty(), qPrintable(QString::number(i)));
        clearFaults();
    }
}

void TestMelexisStation::closingWhileProgrammingAsks()
{
    const QString log = m_dir.filePath(QStringLiteral("close.csv"));
    QFile::remove(log);
    ScriptedPrompter prompter(QMessageBox::No);
    DialogMLXFlashLoader station({SimChipBench::device()});
    station.show();
    enableOnly(&station, {4, 5});
    setImages(station, true, true, false);
    child<QLineEdit>(&station, "lineEditPrgLog")->setText(log);
    bool keptOpen = false;
    onState(station.keeper(), &station, 4, QStringLiteral("Write App File..."), [&] {
        station.close(); // "no": stays, the runs go on
        keptOpen = station.isVisible();
        prompter.setDefaultAnswer(QMessageBox::Yes);
        station.close(); // "yes": the runs stop; hidden once they ended
    });
    child<QPushButton>(&station, "pushButtonStartAll")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!station.keeper()->anyRunning(), 60000);
    QVERIFY(keptOpen);
    QCOMPARE(prompter.prompts().size(), 2);
    QTRY_VERIFY(!station.isVisible());
    QVERIFY(!station.batch()->active());
    QCOMPARE(readLines(log).filter(QStringLiteral("LIN5,1,FAILED")).size(), 1);
    QVERIFY(melexisChipState("mlx5").loaderState != 4);
}

void TestMelexisStation::closingWhileReadingAsks()
{
    ScriptedPrompter prompter(QMessageBox::No);
    DialogMLXFlashLoader station({SimChipBench::device()});
    station.show();
    station.readChannelBox()->setCurrentIndex(4);
    station.userStartBox()->setValue(0x4000);
    station.userSizeBox()->setValue(0x1000);
    const QString kept = write(QStringLiteral("reading.bin"), "before");
    station.readAppFileEdit()->setText(kept);
    bool keptOpen = false, stillReading = false;
    onState(readKeeper(&station), &station, 4, QStringLiteral("Read Flash To File..."), [&] {
        station.close();
        keptOpen = station.isVisible();
        stillReading = station.readRunning();
        prompter.setDefaultAnswer(QMessageBox::Yes);
        station.close();
    });
    child<QPushButton>(&station, "pushButtonReadUser")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!station.readRunning(), 60000);
    QVERIFY(keptOpen && stillReading);
    QCOMPARE(prompter.prompts().size(), 2);
    QTRY_VERIFY(!station.isVisible());
    QCOMPARE(fileBytes(kept), QByteArray("before")); // stopped: not written

    // Idle: closing hides at once, without a question.
    station.show();
    station.close();
    QVERIFY(!station.isVisible());
    QCOMPARE(prompter.prompts().size(), 2);
}

void TestMelexisStation::autoProgrammingAndPins()
{
    ScriptedPrompter prompter(QMessageBox::Ok);
    DialogMLXFlashLoader station({pinDevice()});
    station.show();
    setImages(station, true, true, false);
    const QString log = m_dir.filePath(QStringLiteral("auto.csv"));
    QFile::remove(log);
    child<QLineEdit>(&station, "lineEditPrgLog")->setText(log);
    FormMLXFlashLoader *lin1 = formOf(&station, 0, PinHandle);
    FormMLXFlashLoader *lin3 = formOf(&station, 2, PinHandle);
    QVERIFY(lin1 && lin3);
    for (FormMLXFlashLoader *row : {lin1, lin3})
        child<QCheckBox>(row, "checkBox")->click(); // the rows take part
    // Pin masks per channel pair: DI0/DO0/DO1 for LIN1-2, DI2/DO2/DO3 for LIN3-4.
    child<QCheckBox>(lin1, "checkBoxOutState")->click();
    child<QCheckBox>(lin1, "checkBoxAutoProg")->click();
    child<QCheckBox>(lin3, "checkBoxAutoProg")->click();
    QCOMPARE(prompter.prompts().size(), 3);
    QVERIFY(prompter.texts().at(1).contains(QStringLiteral("DI0")));
    QVERIFY(prompter.texts().at(2).contains(QStringLiteral("DI2")));
    QStringList configured;
    for (const CallRecord &c : callLog("IO_ConfigInputs"))
        configured << QString::fromStdString(c.args);
    QCOMPARE(configured, QStringList({"0x00000040, 2", "0x00000100, 2"}));
    QCOMPARE(callCount("IO_ConfigOutputs"), 1);

    // DI0 high: LIN1 programs, back to back while the level stays high; LIN3 waits for DI2.
    setDigitalInputs(PinHandle, 0x40);
    QTRY_VERIFY_WITH_TIMEOUT(readLines(log).size() >= 3, 60000);
    setDigitalInputs(PinHandle, 0);
    QTRY_VERIFY_WITH_TIMEOUT(!station.keeper()->anyRunning(), 60000);
    const QStringList lines = readLines(log);
    QCOMPARE(lines.filter(QStringLiteral("LIN1,")).size(), lines.size() - 1);
    QCOMPARE(lines.filter(QStringLiteral("SUCCESS")).size(), lines.size() - 1);
    QCOMPARE(melexisChipState("pin3").pagesWritten, 0);
    QCOMPARE(digitalOutputs(PinHandle) & 0x12, 0x10u); // pass high, fail low
    // A failing run drives the fail pin.
    failMelexisStep("pin1", MelexisStep::EnterProg, ChipFault::NoAnswer, -1);
    setDigitalInputs(PinHandle, 0x40);
    QTRY_VERIFY_WITH_TIMEOUT(lin1->getProgCount() > lines.size() - 1, 60000);
    setDigitalInputs(PinHandle, 0);
    QTRY_VERIFY_WITH_TIMEOUT(!station.keeper()->anyRunning(), 60000);
    QCOMPARE(digitalOutputs(PinHandle) & 0x12, 0x02u);
    clearFaults();

    // Closing the idle station switches auto-programming off: a hidden
    // station starts nothing.
    station.close();
    QVERIFY(!station.isVisible());
    QVERIFY(!lin1->autoProg() && !lin3->autoProg());
    QVERIFY(!child<QCheckBox>(lin1, "checkBoxAutoProg")->isChecked());
    const int runs = lin1->getProgCount();
    setDigitalInputs(PinHandle, 0x140);
    expectQuietFor(200); // the start input starts nothing
    QVERIFY(!station.keeper()->anyRunning());
    QCOMPARE(lin1->getProgCount(), runs);
    QCOMPARE(lin3->getProgCount(), 0);
}

void TestMelexisStation::colourFailureIsAFailedRun()
{
    // One chip on LIN1 of the pin adapter and a colour file as its only
    // step: the colour read-back fails, so the run fails everywhere.
    const QString colour = write(QStringLiteral("leds.color"),
                                 "1,2,3\n4,5,6\n7,8,9\n10,11,12\n13,14,15\n16,17,18\n19,20,21\n22,23,24\n");
    const QString log = m_dir.filePath(QStringLiteral("colour.csv"));
    QFile::remove(log);
    ScriptedPrompter prompter(QMessageBox::Ok);
    DialogMLXFlashLoader station({pinDevice()});
    setImages(station, false, false, false);
    child<QLineEdit>(&station, "lineEditPrgLog")->setText(log);
    {
        ScriptedFileDialog dialogs;
        dialogs.acceptNext({colour});
        child<QPushButton>(&station, "pushButtonAddFile")->click();
    }
    QCOMPARE(child<QListWidget>(&station, "listWidgetTestFiles")->count(), 1);
    FormMLXFlashLoader *lin1 = formOf(&station, 0, PinHandle);
    for (ChipChannelForm *f : station.forms()) {
        const bool on = f == lin1;
        child<QCheckBox>(f, "checkBox")->setChecked(on);
        f->on_checkBox_clicked(on);
    }
    child<QCheckBox>(lin1, "checkBoxOutState")->click();
    failMelexisStep("pin1", MelexisStep::Colour, ChipFault::Wrong, -1);
    child<QPushButton>(&station, "pushButtonStartAll")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!station.keeper()->anyRunning(), 60000);
    QCOMPARE(child<QLabel>(lin1, "labelStatus")->text(), QStringLiteral("[1]读取颜色数据出错！"));
    const QStringList lines = readLines(log);
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines.last().endsWith(QStringLiteral(",54010203,LIN1,1,FAILED")), qPrintable(lines.last()));
    QCOMPARE(digitalOutputs(PinHandle) & 0x12, 0x02u); // fail high, pass low
}

void TestMelexisStation::nvramNotHexRefusedBeforeTraffic()
{
    // A 512-byte binary NVRAM file: refused with its text, nothing written,
    // not even the application.
    const QString bin = write(QStringLiteral("nvram.bin"), pattern(512, 9));
    const QString log = m_dir.filePath(QStringLiteral("nvram.csv"));
    QFile::remove(log);
    ScriptedPrompter prompter(QMessageBox::Ok);
    DialogMLXFlashLoader station({SimChipBench::device()});
    enableOnly(&station, {4});
    setImages(station, true, true, false);
    station.nvramFileEdit()->setText(bin);
    child<QLineEdit>(&station, "lineEditPrgLog")->setText(log);
    clearCallLog();
    child<QPushButton>(&station, "pushButtonStartAll")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!station.keeper()->anyRunning(), 60000);
    QVERIFY(child<QLabel>(formOf(&station, 4), "labelStatus")->text().startsWith(QStringLiteral("NVRAM文件错误")));
    QVERIFY(readLines(log).last().endsWith(QStringLiteral(",LIN5,1,FAILED")));
    QCOMPARE(callCount("LIN_EX_MasterTransfer"), 0);
    QCOMPARE(callCount("LIN_UDS_Request"), 0);
    const MelexisChipState s = melexisChipState("mlx5");
    QCOMPARE(s.pagesWritten, 0);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(s.nvram.data()), 512), QByteArray(512, char(0xFF)));
}

// The read-out part of the stations (ChipReadStation) and their end
// through WorkDialog: the group locked while a read-out runs, the program's
// end told of it, Esc asking as the close button does, "yes" stopping the
// read-out (no file written) and the rows' auto-programming.
void TestMelexisStation::readOutPartEndsEveryWay()
{
    ScriptedPrompter prompter(QMessageBox::No);
    DialogMLXFlashLoader station({SimChipBench::device(), pinDevice()});
    station.show();
    FormMLXFlashLoader *pinRow = formOf(&station, 0, PinHandle);
    QVERIFY(pinRow);
    pinRow->setAutoProg(true);
    station.readChannelBox()->setCurrentIndex(4);
    QCOMPARE(station.readChannelBox()->currentText(), QStringLiteral("KQV0708-[56020303][LIN5]"));
    station.userStartBox()->setValue(0x4000);
    station.userSizeBox()->setValue(0x1000);
    const QString kept = write(QStringLiteral("esc.bin"), "before");
    station.readAppFileEdit()->setText(kept);
    const QList<QWidget *> group{station.readChannelBox(), child<QPushButton>(&station, "pushButtonReadUser"),
                                 child<QPushButton>(&station, "pushButtonReadNVRAM")};
    bool locked = false, reported = false, keptOpen = false, stillReading = false;
    onState(readKeeper(&station), &station, 4, QStringLiteral("Read Flash To File..."), [&] {
        locked = std::none_of(group.begin(), group.end(), [](QWidget *w) { return w->isEnabled(); });
        reported = RunningWork::running().contains(&station);
        QTest::keyClick(&station, Qt::Key_Escape); // "no": it stays, the read-out goes on
        keptOpen = station.isVisible();
        stillReading = station.readRunning();
        prompter.setDefaultAnswer(QMessageBox::Yes);
        QTest::keyClick(&station, Qt::Key_Escape); // "yes": stopped, hidden once it ended
    });
    child<QPushButton>(&station, "pushButtonReadUser")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!station.readRunning(), 60000);
    QVERIFY(locked);
    QVERIFY(reported);
    QVERIFY(keptOpen && stillReading);
    QCOMPARE(prompter.prompts().size(), 2);
    QTRY_VERIFY(!station.isVisible());
    QVERIFY(!station.hasRunningWork());
    QCOMPARE(fileBytes(kept), QByteArray("before"));
    for (QWidget *w : group)
        QVERIFY(w->isEnabled());
    // The start input of the pin adapter is polled no more.
    QVERIFY(!pinRow->autoProg());
    clearCallLog();
    expectQuietFor(200); // nothing may happen
    QCOMPARE(callCount("IO_ReadPins"), 0);
}

FERRO_TEST_MAIN(TestMelexisStation)
#include "tst_chiploader_melexis_station.moc"
