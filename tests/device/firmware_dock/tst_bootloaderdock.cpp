// The device dock's firmware upgrades: the offer after the first scan for
// an adapter with older firmware or boot firmware, the answers "不更新" and
// "不再提示", the context-menu upgrade with a chosen file, and the progress
// reports of the background thread.

#include "appsettings.h"
#include "deviceservice.h"
#include "dialogdevicemanage.h"
#include "dockwalk.h"
#include "metatypes.h"
#include "podlink_sim.h"
#include "quiet.h"
#include "scriptedfiledialog.h"
#include "scriptedprompter.h"
#include "testenv.h"
#include "waitclock.h"

#include <QLoggingCategory>
#include <QMenu>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QPushButton>
#include <QToolButton>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>

namespace {

// The top byte of each handle equals the model given to writeImage() for a matching image:
// 0x53010203 goes with 0x53, and 0x4600010B with 0x46.
constexpr uint32_t kFd = 0x53010203;      // KQV0503
constexpr uint32_t kFour = 0x4600010B;    // KQV0406

void addAdapter(uint32_t handle, const char *product, uint32_t functions = 0)
{
    podsim::DeviceSetup d;
    d.handle = handle;
    d.product = product;
    // By the layout in which 0x01090003 is shown as v1.9.3, this is v1.8.1. The versions passed to
    // writeImage() are higher, so an offer or an upgrade always has something newer to work with.
    d.firmware = 0x01080001;
    d.functions = functions;
    std::string error;
    QVERIFY2(podsim::createDevice(d, &error), error.c_str());
}

// Writes a simulated firmware file whose content carries the model and version, independent of the
// file name, so callers have to keep the two in step. The folder is created first, and the data is
// flushed when f goes out of scope, before the caller starts an upgrade.
void writeImage(const QString &path, uint8_t model, uint32_t version)
{
    podsim::FirmwareLayout cfg;
    cfg.model = model;
    cfg.version = version;
    const auto bytes = podsim::makeFirmwareFile(cfg);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char *>(bytes.data()), qint64(bytes.size()));
}

// Runs the event loop until at least count prompts were recorded, for at most 5 s. It returns as
// soon as the count is reached, so a test that rules out a further prompt also has to wait quietly
// and compare the exact number.
bool waitForPrompts(const ScriptedPrompter &prompter, int count)
{
    return QTest::qWaitFor([&] { return prompter.prompts().size() >= count; }, 5000);
}

// Opens the context menu on a device row and triggers the entry with the given text. The entry's
// slot runs inside trigger(), so the answers of a scripted file dialog have to be queued before
// this call.
void pickMenuEntry(DialogDeviceManage &dock, int row, const QString &text)
{
    auto *tree = dock.findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
    QTreeWidgetItem *item = tree->topLevelItem(row);
    QVERIFY(item);
    // visualItemRect() gives viewport coordinates. The call has to return with the menu still
    // open, because the menu is then looked up among the visible top-level widgets.
    dock.showTreeRightMenu(tree->visualItemRect(item).center());
    QMenu *menu = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *m = qobject_cast<QMenu *>(w); m && m->isVisible())
            menu = m;
    QVERIFY(menu);
    for (QAction *a : menu->actions())
        if (a->text() == text) {
            // Closed first, so that no popup is open while the slot runs its file dialog or
            // message box. The return then leaves the loop without touching the menu again.
            menu->close();
            a->trigger();
            return;
        }
    QFAIL("no such menu entry");
}

} // namespace

// Each test prepares simulated adapters and image files, builds a dock and lets its scan and
// upgrade thread run while the event loop spins. The outcome is read from three sides: the
// recorded prompts, the label of the progress dialog and the simulator's own boot state and call
// log. init() and cleanup() renew the process-wide state around each test, so no test depends on
// another.
class TestBootloaderDock : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void offersNewerFirmwareAfterScan();
    void answersNoAndNeverAgain();
    void bootFirmwareIsUpgradedAtOnce();
    void contextMenuUpgradeWithWrongFile();
    void progressReports();
    void upgradeRefusedWhileChannelsRunAndLocksTheAdapter();
    void oversizedImageRefusedBeforeTheBootloader();

private:
    QTemporaryDir m_dir;
    // Incremented before use, so the tests run in /run1, /run2 and so on, and an image left by one
    // is not found by the next.
    int m_run = 0;
};

void TestBootloaderDock::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("qt.svg.warning=false"));
    initConfigDir();
    registerCoreMetaTypes();
    QVERIFY(m_dir.isValid());
}

void TestBootloaderDock::init()
{
    podsim::reset();
    podsim::useVirtualClock(true);
    DialogDeviceManage::setHostAddressProvider([] { return QList<QHostAddress>{QHostAddress("192.0.2.77")}; });
    // Time is the simulator's: reading the clock converts microseconds to milliseconds, and a wait
    // advances the simulated time instead of sleeping. The clock comes first here and the wait
    // second; WaitClock::install() takes them the other way round.
    DeviceService::setClock({[] { return podsim::nowUs() / 1000; }, [](int ms) { podsim::advanceMs(ms); }});
    WaitClock::install([](int ms) { podsim::advanceMs(ms); }, [] { return podsim::nowUs() / 1000; });
    // A fresh working folder and settings: the offer reads both.
    const QString folder = m_dir.path() + QStringLiteral("/run%1").arg(++m_run);
    QDir().mkpath(folder);
    // The tests put their images below QDir::currentPath(), so the folder has to be current before
    // a test body runs.
    QDir::setCurrent(folder);
    auto settings = openSettings();
    // Some tests leave AutoFirmwareUpdate at false, which would suppress the offer in a later one.
    settings->clear();
    settings->sync();
}

void TestBootloaderDock::cleanup()
{
    // The hooks are process-wide, so they are taken out after each test, also after a failed one.
    WaitClock::reset();
    DialogDeviceManage::setHostAddressProvider({});
    DeviceService::resetTimingsAndClock();
    podsim::reset();
}

void TestBootloaderDock::offersNewerFirmwareAfterScan()
{
    addAdapter(kFd, "PODLCANF");
    // Adapter and image have to exist before the dock is built, since the offer follows its first
    // scan.
    writeImage(QDir::currentPath() + QStringLiteral("/备用固件/KQV0503_firmware_v1.9.3.bin"), 0x53, 0x01090003);
    ScriptedPrompter prompter(QMessageBox::Yes);
    DialogDeviceManage dock({}, nullptr);
    // The first prompt is the offer, the second the result of the upgrade that the scripted Yes
    // started.
    QVERIFY(waitForPrompts(prompter, 2));
    // The offer names the adapter and both versions.
    const QString offer = prompter.prompts().at(0).text;
    QVERIFY2(offer.startsWith(QStringLiteral("当前设备有新版本的固件，是否进行固件更新？\n设备：")), qPrintable(offer));
    // The handle appears as eight upper-case hexadecimal digits: 0x53010203 gives "-[53010203]".
    QVERIFY2(offer.contains(QStringLiteral("-[%1]").arg(quint32(kFd), 8, 16, QLatin1Char('0')).toUpper()), qPrintable(offer));
    QVERIFY2(offer.contains(QStringLiteral("当前固件：v")), qPrintable(offer));
    QVERIFY2(offer.endsWith(QStringLiteral("新固件：v1.9.3")), qPrintable(offer));
    QCOMPARE(prompter.prompts().at(0).buttonTexts.values(),
             (QList<QString>{QStringLiteral("更新"), QStringLiteral("不更新"), QStringLiteral("不再提示")}));
    QCOMPARE(prompter.prompts().at(1).title, QStringLiteral("消息"));
    QCOMPARE(prompter.prompts().at(1).text, QStringLiteral("固件升级成功！"));
    // The adapter came back with the new version.
    QCOMPARE(podsim::adapterBootState(kFd).firmwareVersion, 0x01090003u);
    auto *progress = dock.findChild<QProgressDialog *>();
    QVERIFY(progress);
    QCOMPARE(progress->labelText(), QStringLiteral("固件升级成功！"));
}

void TestBootloaderDock::answersNoAndNeverAgain()
{
    addAdapter(kFour, "PODLCANB");
    addAdapter(kFd, "PODLCANF");
    writeImage(QDir::currentPath() + QStringLiteral("/备用固件/KQV0406_firmware_v1.9.0.bin"), 0x46, 0x01090000);
    writeImage(QDir::currentPath() + QStringLiteral("/备用固件/KQV0503_firmware_v1.9.0.bin"), 0x53, 0x01090000);
    {
        // "不更新" for the first: the second is offered.
        ScriptedPrompter prompter(QMessageBox::No);
        DialogDeviceManage dock({}, nullptr);
        QVERIFY(waitForPrompts(prompter, 2));
        expectQuietFor(50); // no third question
        QCOMPARE(prompter.prompts().size(), 2);
        QCOMPARE(podsim::callCount("BOOT_JumpTo"), 0);
    }
    {
        // "不再提示" for the first: nothing more, and both keys are false.
        ScriptedPrompter prompter(QMessageBox::NoToAll);
        // A new dock scans again and asks about the first adapter again: the "不更新" given above
        // holds only for that dock.
        DialogDeviceManage dock({}, nullptr);
        QVERIFY(waitForPrompts(prompter, 1));
        expectQuietFor(50); // nothing more
        QCOMPARE(prompter.prompts().size(), 1);
        auto settings = openSettings();
        QCOMPARE(settings->value(QStringLiteral("Ferrolyzer/AutoFirmwareUpdate")).toBool(), false);
        // The handle is part of the key in decimal: 0x4600010B gives
        // "Ferrolyzer/1174405387/FirmwareUpgrade".
        QCOMPARE(settings->value(QStringLiteral("Ferrolyzer/%1/FirmwareUpgrade").arg(kFour)).toBool(), false);
    }
    {
        // This block relies on the settings saved by the one before, as init() clears them only
        // between test functions. A question would be answered with Yes and start an upgrade, so
        // silence here comes from the stored keys.
        ScriptedPrompter prompter(QMessageBox::Yes);
        DialogDeviceManage dock({}, nullptr);
        expectQuietFor(100); // no question
        QVERIFY(prompter.prompts().isEmpty());
    }
}

void TestBootloaderDock::bootFirmwareIsUpgradedAtOnce()
{
    // The value 1 for functions makes this the boot firmware case; the other tests leave it at 0.
    addAdapter(kFd, "PODLCANF", 1);
    writeImage(QDir::currentPath() + QStringLiteral("/备用固件/KQV0503_firmware_v1.8.5.bin"), 0x53, 0x01080005);
    // Off for newer images: the boot firmware is upgraded all the same.
    openSettings()->setValue(QStringLiteral("Ferrolyzer/AutoFirmwareUpdate"), false);
    ScriptedPrompter prompter(QMessageBox::Ok);
    DialogDeviceManage dock({}, nullptr);
    QVERIFY(waitForPrompts(prompter, 2));
    QCOMPARE(prompter.prompts().at(0).text, QStringLiteral("当前设备固件为BOOT固件，需要更新固件后才能使用！"));
    QCOMPARE(prompter.prompts().at(1).text, QStringLiteral("固件升级成功！"));
    const podsim::AdapterBootState st = podsim::adapterBootState(kFd);
    QVERIFY(!st.inBootloader);
    QCOMPARE(st.firmwareVersion, 0x01080005u);
}

void TestBootloaderDock::contextMenuUpgradeWithWrongFile()
{
    addAdapter(kFd, "PODLCANF");
    ScriptedPrompter prompter(QMessageBox::Ok);
    DialogDeviceManage dock({}, nullptr);
    auto *tree = dock.findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
    QTRY_COMPARE(tree->topLevelItemCount(), 1);
    const QString wrong = QDir::currentPath() + QStringLiteral("/KQV0403_firmware_v2.0.0.bin");
    // Model 0x43 does not match the adapter's 0x53. The version is higher than the adapter's, so
    // it gives no reason for the refusal.
    writeImage(wrong, 0x43, 0x02000000);
    ScriptedFileDialog files;
    files.acceptNext({wrong});
    // Calls made by the scan are dropped, so the later count covers the chosen upgrade alone.
    podsim::clearCallLog();
    pickMenuEntry(dock, 0, QStringLiteral("升级固件"));
    QTRY_VERIFY(!dock.isFirmwareUpdateRunning());
    auto *progress = dock.findChild<QProgressDialog *>();
    QVERIFY(progress);
    // The refusal shows up in the progress dialog's label, not in a message box.
    QCOMPARE(progress->labelText(), QStringLiteral("当前固件文件跟设备不匹配，请选择正确的文件！"));
    QVERIFY(prompter.prompts().isEmpty()); // no success box
    QCOMPARE(podsim::callCount("BOOT_JumpTo"), 0);
    QCOMPARE(podsim::adapterBootState(kFd).firmwareVersion, 0x01080001u);
}

void TestBootloaderDock::progressReports()
{
    ScriptedPrompter prompter(QMessageBox::Ok);
    DialogDeviceManage dock({}, nullptr);
    // Without a progress dialog the reports go nowhere.
    dock.on_bootStatus(1, QStringLiteral("x"), 100, true);
    QVERIFY(prompter.prompts().isEmpty());

    addAdapter(kFd, "PODLCANF");
    QTRY_COMPARE(dock.findChild<QTreeWidget *>(QStringLiteral("treeWidget"))->topLevelItemCount(), 1);
    ScriptedFileDialog files;
    files.cancelNext();
    pickMenuEntry(dock, 0, QStringLiteral("升级固件")); // cancelled: nothing
    // The progress dialog is created only once a file has been chosen.
    QVERIFY(!dock.findChild<QProgressDialog *>());

    const QString good = QDir::currentPath() + QStringLiteral("/KQV0503_firmware_v1.9.0.bin");
    writeImage(good, 0x53, 0x01090000);
    files.acceptNext({good});
    pickMenuEntry(dock, 0, QStringLiteral("升级固件"));
    QTRY_VERIFY(!dock.isFirmwareUpdateRunning());
    auto *progress = dock.findChild<QProgressDialog *>();
    QVERIFY(progress);
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("固件升级成功！")});
    dock.on_bootStatus(int(kFd), QStringLiteral("busy"), -1, false);
    // A progress of -1 sets the maximum to 0, which Qt shows as a busy bar. The next report with a
    // real percentage has to bring the range back to 100.
    QCOMPARE(progress->maximum(), 0);
    dock.on_bootStatus(int(kFd), QStringLiteral("half"), 50, false);
    QCOMPARE(progress->maximum(), 100);
    QCOMPARE(progress->value(), 50);
    dock.on_bootStatus(int(kFd), QStringLiteral("done"), 100, false);
    QCOMPARE(prompter.prompts().size(), 1); // 100 without success: no box
}

// An adapter with a started channel is not upgraded (the message names the
// channel); during an upgrade the adapter is locked against starts and
// scans, and a dock closed meanwhile lets the upgrade finish: the adapter is
// not left in its bootloader.
void TestBootloaderDock::upgradeRefusedWhileChannelsRunAndLocksTheAdapter()
{
    addAdapter(kFd, "PODLCANF");
    openSettings()->setValue(QStringLiteral("Ferrolyzer/AutoFirmwareUpdate"), false);
    ScriptedPrompter prompter(QMessageBox::Ok);
    // On the heap, because the test destroys the dock in the middle of an upgrade.
    auto *dock = new DialogDeviceManage({}, nullptr);
    QSignalSpy spy(dock, &DialogDeviceManage::DevStateChanged);
    auto *tree = dock->findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
    QTRY_COMPARE(tree->topLevelItemCount(), 1);
    QTRY_VERIFY(!spy.isEmpty());
    DEV_STATE dev = spy.last().at(0).value<QList<DEV_STATE>>().at(0);
    // Channel indices count from 0, so index 1 is the "CAN2" expected in the refusal message.
    dev.CANChEnable[1] = 1;
    QVERIFY(DockWalk::initDev(dock, &dev, BUS_CAN, 1, true));
    dev.pStopAllButton->setEnabled(true); // as the start path leaves it

    const QString good = QDir::currentPath() + QStringLiteral("/KQV0503_firmware_v1.9.0.bin");
    writeImage(good, 0x53, 0x01090000);
    ScriptedFileDialog files;
    files.acceptNext({good});
    podsim::clearCallLog();
    pickMenuEntry(*dock, 0, QStringLiteral("升级固件"));
    // Checked without waiting: the refusal happens within the menu entry's slot, before any
    // upgrade starts.
    QVERIFY(!dock->isFirmwareUpdateRunning());
    QCOMPARE(prompter.prompts().size(), 1);
    QVERIFY2(prompter.texts().first().contains(QStringLiteral("CAN2")), qPrintable(prompter.texts().first()));
    QCOMPARE(podsim::callCount("BOOT_JumpTo"), 0);

    // Stopped: the upgrade runs, and the adapter is locked meanwhile.
    const QList<DEV_STATE> now = spy.last().at(0).value<QList<DEV_STATE>>();
    DEV_STATE stopped = now.at(0);
    dock->stopAllChannel(stopped);
    // The stop is complete only when the dock reports the channel as not started; an upgrade
    // chosen earlier could be refused again.
    QTRY_VERIFY(!spy.last().at(0).value<QList<DEV_STATE>>().at(0).CANChStarted[1]);
    prompter.clear();
    files.acceptNext({good});
    pickMenuEntry(*dock, 0, QStringLiteral("升级固件"));
    // No event loop runs between the menu entry and the lock checks below, which need the upgrade
    // still under way.
    QVERIFY(dock->isFirmwareUpdateRunning());
    DEV_STATE again = spy.last().at(0).value<QList<DEV_STATE>>().at(0);
    again.CANChEnable[0] = 1;
    // Channel 0 was never started, so its refusal shows that the lock covers the whole adapter and
    // not just the channel used before.
    QVERIFY(!DockWalk::initDev(dock, &again, BUS_CAN, 0, true));
    QVERIFY(!dock->findChild<QToolButton *>(QStringLiteral("pushButtonScanDevice"))->isEnabled());
    // Closing the dock in the middle: the upgrade ends first.
    delete dock;
    // Read at once, without a retry: the destructor may return only after the upgrade has ended.
    const podsim::AdapterBootState st = podsim::adapterBootState(kFd);
    QVERIFY(!st.inBootloader);
    QCOMPARE(st.firmwareVersion, 0x01090000u);
}

// An image that would end beyond the application area is refused before
// the adapter is switched into its bootloader.
void TestBootloaderDock::oversizedImageRefusedBeforeTheBootloader()
{
    addAdapter(kFd, "PODLCANF");
    ScriptedPrompter prompter(QMessageBox::Ok);
    DialogDeviceManage dock({}, nullptr);
    QTRY_COMPARE(dock.findChild<QTreeWidget *>(QStringLiteral("treeWidget"))->topLevelItemCount(), 1);
    podsim::FirmwareLayout cfg;
    // The model matches the adapter, so the size is what the refusal has to rest on.
    cfg.model = 0x53;
    cfg.imageSize = PODLINK_APP_FLASH_END - 0x08020000u; // the digest does not fit any more
    const auto bytes = podsim::makeFirmwareFile(cfg);
    const QString big = QDir::currentPath() + QStringLiteral("/KQV0503_firmware_v1.9.0.bin");
    QFile f(big);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char *>(bytes.data()), qint64(bytes.size()));
    // f lives until the end of the test, so it is closed here to get the whole image on disk
    // before the dock reads it.
    f.close();
    ScriptedFileDialog files;
    files.acceptNext({big});
    podsim::clearCallLog();
    pickMenuEntry(dock, 0, QStringLiteral("升级固件"));
    QTRY_VERIFY(!dock.isFirmwareUpdateRunning());
    auto *progress = dock.findChild<QProgressDialog *>();
    QVERIFY(progress);
    QCOMPARE(progress->labelText(), QStringLiteral("固件文件过大，超出设备的程序存储区！"));
    QCOMPARE(podsim::callCount("BOOT_JumpTo"), 0);
    QVERIFY(!podsim::adapterBootState(kFd).inBootloader);
}

// The class with Q_OBJECT is declared in this .cpp, so its moc output has to be included at the
// end.
FERRO_TEST_MAIN(TestBootloaderDock)
#include "tst_bootloaderdock.moc"
