// Channel start and stop through the device dock's buttons, device
// information and the virtual device, on simulated adapters with scripted
// channel dialogs and message boxes.

#include "ldfdecoder.h"
#include "appsettings.h"
#include "dbcdecoder.h"
#include "deviceservice.h"
#include "dialogdevicemanage.h"
#include "dialogdevicesetting.h"
#include "dialoglinsetting.h"
#include "metatypes.h"
#include "podlink_sim.h"
#include "quiet.h"
#include "scriptedfiledialog.h"
#include "scriptedprompter.h"
#include "testenv.h"

#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenu>
#include <QPushButton>
#include <QQueue>
#include <QSignalSpy>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {

constexpr uint32_t kFd = 0x53000101;      // KQV0503: 2 CAN FD, 2 LIN
constexpr uint32_t kClassic = 0x41000201; // KQV0401: 2 classic CAN, 1 LIN
constexpr uint32_t kMulti = 0x53800101;   // KQV0503 in the handle class of multi-protocol CAN ports
// In decimal this handle is 4294967040, the form used in the settings keys of virtualDevice().
constexpr uint32_t kVirtual = 0xFFFFFF00;

using Dialog = DialogDeviceManage::ChannelDialog;
using Result = DialogDeviceManage::ChannelDialogResult;
using Action = std::function<Result(const DEV_STATE &, int)>;

// Stands in for the channel dialogs: records every call and answers with the
// next queued action, or cancels when none is queued.
class ScriptedDialogs
{
public:
    // The handle is copied out of the record because the record is only borrowed for the call; the
    // parent is kept for comparison, never dereferenced.
    struct Call {
        Dialog dialog;
        uint32_t handle;
        int channel;
        QWidget *parent;
    };

    // The runner belongs to the dock's class, not to one dock, and captures this object. It
    // therefore has to be taken out again before the object dies, and two live instances would
    // replace each other's runner.
    ScriptedDialogs()
    {
        DialogDeviceManage::setChannelDialogRunner([this](Dialog d, const DEV_STATE &dev, int channel, QWidget *p) {
            // Recorded before the action runs, so a dialog opened from inside an action would show
            // up as a further call.
            calls.append({d, static_cast<uint32_t>(dev.DevHandle), channel, p});
            // The action leaves the queue before it is run, so a nested dialog would get the next
            // answer and not the same one again.
            return actions.isEmpty() ? Result() : actions.dequeue()(dev, channel);
        });
    }
    ~ScriptedDialogs() { DialogDeviceManage::setChannelDialogRunner({}); }

    QList<Call> calls;
    QQueue<Action> actions;
};

// The confirmation of a dialog for `busType`, with a recognisable edit of
// each channel it covers: CAN 250 kbit/s, LIN 9600 bit/s, other CAN-port
// protocols only chosen.
Result confirmed(const DEV_STATE &dev, int channel, int busType)
{
    // Starts from a full copy of the given record, so channels the dialog does not cover keep
    // their settings. With ALL_CHANNELS and BUS_CAN on a two-CAN device NBT[0] and NBT[1] both
    // become 250000; with channel 1 only NBT[1] does.
    Result r;
    r.accepted = true;
    r.busType = busType;
    r.devState = dev;
    DEV_STATE &d = r.devState;
    if (isCANPortProtocol(busType)) {
        for (int c = 0; c < d.CANChannelNum; ++c) {
            if (channel != ALL_CHANNELS && channel != c)
                continue;
            d.CANBusType[c] = static_cast<uint8_t>(busType);
            // Other protocols leave the bit rate alone; their test looks for the saved bus type
            // instead.
            if (busType == BUS_CAN)
                d.NBT[c] = 250000;
        }
    } else {
        for (int c = 0; c < d.LINChannelNum; ++c) {
            if (channel != ALL_CHANNELS && channel != c)
                continue;
            d.LINChBusType[c] = static_cast<uint8_t>(busType);
            // Unlike on the CAN port, the rate is set whatever the bus type.
            d.LINConfig[c].Baudrate = 9600;
        }
    }
    return r;
}

Action confirm(int busType)
{
    // The bus type is captured by value, since the action runs long after confirm() has returned.
    return [busType](const DEV_STATE &dev, int channel) { return confirmed(dev, channel, busType); };
}

// Has to come before the DockFixture, whose constructor waits for the first scan. The default
// firmware corresponds to v1.8.1, in the form deviceInformation() expects for 0x01080003 (v1.8.3).
// A failed check marks the test as failed but returns from this helper only.
void addDevice(uint32_t handle, const char *product, uint32_t firmware = 0x01080001)
{
    podsim::DeviceSetup desc;
    desc.handle = handle;
    desc.product = product;
    desc.firmware = firmware;
    std::string error;
    QVERIFY2(podsim::createDevice(desc, &error), error.c_str());
}

QPushButton *cellButton(QTreeWidget *tree, QTreeWidgetItem *item, int column)
{
    // Gives null when the cell holds no widget or one that is not a push button.
    return qobject_cast<QPushButton *>(tree->itemWidget(item, column));
}

QVariant iniValue(const QString &key)
{
    // A missing key gives an invalid variant, which reads as 0 or as an empty string and not as an
    // error.
    return openSettings()->value(key);
}

// A dock over the simulated adapters, after its first scan, with every
// announcement recorded in order.
class DockFixture
{
public:
    // The spy is attached after the dock's constructor has finished and still counts the first
    // announcement, so that one has to arrive later, through the event loop.
    DockFixture()
        : dock(QList<DEV_STATE>(), nullptr)
        , spy(&dock, &DialogDeviceManage::DevStateChanged)
    {
        // Both signals write into one list, because two separate spies could not show their order
        // relative to each other.
        QObject::connect(&dock, &DialogDeviceManage::DevStateChanged, &dock,
                         [this](const QList<DEV_STATE> &) { events << QStringLiteral("changed"); });
        QObject::connect(&dock, &DialogDeviceManage::DevStartGetData, &dock, [this](const DEV_STATE &d) {
            events << QStringLiteral("startData");
            startData << d;
        });
        // The announcement after construction and the scan's two hand-overs.
        const bool announced = QTest::qWaitFor([&] { return spy.count() >= 3; }, 5000);
        // Waiting for three announcements alone would miss a fourth one. The quiet period gives it
        // time to arrive, and the exact count below then leaves the fixture not ready.
        expectQuietFor(20); // nothing further comes
        ready = announced && spy.count() == 3;
        // Drops what construction and scan produced, so a test sees only the events of its own
        // actions.
        events.clear();
        spy.clear();
    }

    QTreeWidget *tree() { return dock.findChild<QTreeWidget *>(QStringLiteral("treeWidget")); }
    // Child rows list the CAN channels first, then the LIN ones: on a device with two of each,
    // children 0 and 1 are CAN and 2 and 3 are LIN. Without a child index the device row itself is
    // returned, and null if there is no such device.
    QTreeWidgetItem *row(int device, int child = -1)
    {
        QTreeWidgetItem *top = tree()->topLevelItem(device);
        return child < 0 || !top ? top : top->child(child);
    }
    // Buttons are looked up on each use and not stored, because a rebuilt tree deletes the old
    // ones.
    QPushButton *startButton(int device, int child = -1) { return cellButton(tree(), row(device, child), 1); }
    QPushButton *stopButton(int device, int child = -1) { return cellButton(tree(), row(device, child), 2); }
    // A start button's click, awaited: the initialisation runs in a worker
    // and the device is busy until the start has ended.
    void clickStart(int device, int child = -1)
    {
        // Takes the handle from the row's title before the click, as the row may be replaced while
        // the start runs. "KQV0500-[FFFFFF00]" yields the eight characters after the last bracket,
        // read as hexadecimal 0xFFFFFF00; as an int, the type isDeviceBusy() is asked with here,
        // that is -256.
        const QString text = row(device)->text(0);
        const int handle = int(text.mid(text.lastIndexOf(QLatin1Char('[')) + 1, 8).toUInt(nullptr, 16));
        startButton(device, child)->click();
        awaitStart(handle);
    }
    bool awaitStart(int handle)
    {
        // Waiting this way keeps the event loop running, so the worker's result can be delivered
        // to the dock. The limit is in real time, not on the virtual clock.
        return QTest::qWaitFor([this, handle] { return !dock.isDeviceBusy(handle); }, 15000);
    }
    // Reads the dock's current records by making it announce them and taking the argument from the
    // spy. This relies on emitDevList() announcing before it returns.
    QList<DEV_STATE> announced()
    {
        spy.clear();
        dock.emitDevList();
        // Takes back the "changed" this call caused itself, so reading the state does not disturb
        // the events a test compares.
        events.removeLast();
        return spy.last().at(0).value<QList<DEV_STATE>>();
    }

    // Opens the context menu on the row and picks the entry; returns the
    // entry's enabled state before picking it (disabled entries are not
    // triggered).
    bool pickMenuEntry(QTreeWidgetItem *item, const QString &text)
    {
        // The position comes from the row's on-screen rectangle, so tests show the dock before
        // they use this. The menu has to open without blocking, as the code below still has to
        // find it.
        dock.showTreeRightMenu(tree()->visualItemRect(item).center());
        QMenu *menu = nullptr;
        // The menu is not handed out by the dock, so it is found as the visible top-level QMenu.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *m = qobject_cast<QMenu *>(w); m && m->isVisible())
                menu = m;
        }
        if (!menu)
            return false;
        bool enabled = false;
        for (QAction *a : menu->actions()) {
            if (a->text() == text) {
                enabled = a->isEnabled();
                if (enabled)
                    a->trigger();
            }
        }
        // Closed so that the next search cannot find this menu again. An entry that does not exist
        // gives false, just like a disabled one.
        menu->close();
        return enabled;
    }

    // Declared before the spy, because members are initialised in declaration order and the spy
    // connects to a finished dock.
    DialogDeviceManage dock;
    QSignalSpy spy;
    QStringList events;
    QList<DEV_STATE> startData;
    // A constructor cannot return a result, so each test checks this flag right after building the
    // fixture.
    bool ready = false;
};

// Names come in call order with repeats kept, so comparing the list checks order and number of
// calls at once.
QStringList functionsCalled()
{
    QStringList names;
    for (const podsim::CallRecord &c : podsim::callLog())
        names << QString::fromStdString(c.function);
    return names;
}

// Calls that reach a device: all but the bit-timing calculations, which
// only compute.
QStringList deviceCalls()
{
    QStringList names;
    for (const podsim::CallRecord &c : podsim::callLog()) {
        const QString name = QString::fromStdString(c.function);
        // Matching the end of the name covers the calculation call of each adapter family,
        // whatever its prefix.
        if (!name.endsWith(QLatin1String("_CalcBaudRate")))
            names << name;
    }
    return names;
}

} // namespace

// Each test builds a simulated adapter, then a dock over it, then the scripted answers, clicks the
// dock's real buttons and compares four things: the dialogs asked for, the adapter calls logged,
// the signals in order and the settings saved. init() and cleanup() run around each test and each
// data row, so rows share no adapters or settings.
class TestDeviceChannels : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startAndStopOneChannel_data();
    void startAndStopOneChannel();
    void wholeDeviceStartAndStop();
    void cancelledDialogs();
    void failedStartKeepsSettingsAndAnnouncesNothing();
    void scanEndsWhileDialogOpen_data();
    void scanEndsWhileDialogOpen();
    void recoveryDeferredWhileStarting();
    void deviceInformation();
    void virtualDevice();
    void virtualHandles();
    void databaseFilesKept();
};

void TestDeviceChannels::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("qt.svg.warning=false\ndefault.debug=false"));
    initConfigDir();
    // Done before any dock exists, because signal arguments such as the device list are stored in
    // and read back from QVariant by the spies.
    registerCoreMetaTypes();
}

void TestDeviceChannels::init()
{
    podsim::reset();
    podsim::useVirtualClock(true);
    // A fixed host address makes the result independent of the network interfaces of the machine
    // running the test.
    DialogDeviceManage::setHostAddressProvider([] { return QList<QHostAddress>{QHostAddress("192.0.2.77")}; });
    // The service and the simulator share one virtual clock. Microseconds are divided down to
    // milliseconds, and a sleep only advances the clock, so waits inside the service cost no real
    // time.
    DeviceService::setClock({[] { return podsim::nowUs() / 1000; }, [](int ms) { podsim::advanceMs(ms); }});
}

void TestDeviceChannels::cleanup()
{
    DialogDeviceManage::setHostAddressProvider({});
    DialogDeviceManage::setChannelDialogRunner({});
    DeviceService::resetTimingsAndClock();
    // Without this, a bit rate saved by one row would still be there for the next one and could
    // satisfy its check.
    openSettings()->clear();
    podsim::reset();
}

void TestDeviceChannels::startAndStopOneChannel_data()
{
    QTest::addColumn<uint>("handle");
    QTest::addColumn<QString>("product");
    QTest::addColumn<int>("child");   // row under the device row
    QTest::addColumn<int>("channel"); // index within its port
    QTest::addColumn<int>("dialog");
    QTest::addColumn<int>("busType");
    QTest::addColumn<QString>("initCall");
    QTest::addColumn<QString>("stopCall"); // empty: the protocol has none
    // The placeholder takes the handle in decimal and the channel number counts from 1: for
    // 0x53000101 and channel 0 the key is CANSetting/1392509185/CAN1/NBT.
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("saved");

    QTest::newRow("CAN on a classic device") << uint(kClassic) << "PODLCANB" << 0 << 0 << int(Dialog::DeviceSetting)
                                             << int(BUS_CAN) << "CAN_InitChannel" << "CAN_StopChannel"
                                             << "CANSetting/%1/CAN1/NBT" << 250000;
    QTest::newRow("CAN on a CAN FD device") << uint(kFd) << "PODLCANF" << 1 << 1 << int(Dialog::DeviceSetting)
                                            << int(BUS_CAN) << "CANFD_InitChannel" << "CANFD_StopChannel"
                                            << "CANSetting/%1/CAN2/NBT" << 250000;
    // The same port opens a different dialog on this handle class. The saved value checked is the
    // bus type, because confirmed() changes no bit rate for this protocol.
    QTest::newRow("ELINS on a multi-protocol port") << uint(kMulti) << "PODLCANF" << 0 << 0 << int(Dialog::CANChSetting)
                                                    << int(BUS_ELINS) << "ELINS_InitChannel" << "ELINS_StopChannel"
                                                    << "CANSetting/%1/CAN1/CANBusType" << int(BUS_ELINS);
    // Child 2 comes after the two CAN rows, but it is channel 0 of its own port and therefore LIN1
    // in the settings.
    QTest::newRow("LIN") << uint(kFd) << "PODLCANF" << 2 << 0 << int(Dialog::Init) << int(BUS_LIN) << "LIN_EX_Init"
                         << "" << "LINSetting/%1/LIN1/Baudrate" << 9600;
}

void TestDeviceChannels::startAndStopOneChannel()
{
    QFETCH(uint, handle);
    QFETCH(QString, product);
    QFETCH(int, child);
    QFETCH(int, channel);
    QFETCH(int, dialog);
    QFETCH(int, busType);
    QFETCH(QString, initCall);
    QFETCH(QString, stopCall);
    QFETCH(QString, key);
    QFETCH(int, saved);

    addDevice(handle, product.toLatin1().constData());
    DockFixture f;
    QVERIFY(f.ready);
    ScriptedDialogs dialogs;
    ScriptedPrompter prompter;
    dialogs.actions.enqueue(confirm(busType));
    // Removes the calls made by the scan, so the log below holds only those of the start.
    podsim::clearCallLog();

    f.clickStart(0, child);

    QCOMPARE(dialogs.calls.size(), 1);
    QCOMPARE(int(dialogs.calls.at(0).dialog), dialog);
    QCOMPARE(dialogs.calls.at(0).channel, channel);
    QCOMPARE(dialogs.calls.at(0).handle, handle);
    // The LIN-port dialog belongs to the dock; the CAN-port ones stand alone.
    QCOMPARE(dialogs.calls.at(0).parent, dialog == int(Dialog::Init) ? static_cast<QWidget *>(&f.dock) : nullptr);
    // The first "changed" comes from the initialisation, then the start is announced, then the
    // final list.
    QCOMPARE(f.events, (QStringList{"changed", "startData", "changed"}));
    const auto inits = podsim::callLog(initCall.toStdString());
    QCOMPARE(int(inits.size()), 1);
    QCOMPARE(inits.at(0).channel, channel);
    QCOMPARE(iniValue(key.arg(handle)).toInt(), saved);
    QVERIFY(!f.startButton(0, child)->isEnabled());
    QVERIFY(f.stopButton(0, child)->isEnabled());
    // One running channel is enough to make the device row's stop button available.
    QVERIFY(f.stopButton(0)->isEnabled());
    QVERIFY(prompter.prompts().isEmpty());
    const DEV_STATE started = f.announced().at(0);
    // The port is told from the dialog and not from the bus type, because ELINS is a LIN-like name
    // that runs on a CAN port and is recorded in the CAN arrays.
    const bool canPort = dialog != int(Dialog::Init);
    QVERIFY(canPort ? started.CANChStarted[channel] : started.LINChStarted[channel]);
    QCOMPARE(int(canPort ? started.CANBusType[channel] : started.LINChBusType[channel]), busType);
    QCOMPARE(f.startData.size(), 1);
    QCOMPARE(static_cast<uint32_t>(f.startData.at(0).DevHandle), handle);

    // Stop: only the list is announced.
    podsim::clearCallLog();
    f.events.clear();
    f.stopButton(0, child)->click();
    // Checked without waiting: unlike a start, a stop is complete when the click returns.
    QCOMPARE(f.events, QStringList{"changed"});
    const QStringList stops = functionsCalled().filter(QStringLiteral("_Stop"));
    // For LIN the absence of a stop call is itself the expected result; that the channel ended
    // shows only in the buttons and the record.
    if (stopCall.isEmpty()) {
        QVERIFY2(stops.isEmpty(), qPrintable(stops.join(' ')));
    } else {
        QCOMPARE(stops, QStringList{stopCall});
        QCOMPARE(podsim::callLog(stopCall.toStdString()).at(0).channel, channel);
    }
    QVERIFY(f.startButton(0, child)->isEnabled());
    QVERIFY(!f.stopButton(0, child)->isEnabled());
    QVERIFY(!f.stopButton(0)->isEnabled());
    QVERIFY(f.startButton(0)->isEnabled());
    const DEV_STATE stopped = f.announced().at(0);
    QVERIFY(!(canPort ? stopped.CANChStarted[channel] : stopped.LINChStarted[channel]));
}

void TestDeviceChannels::wholeDeviceStartAndStop()
{
    addDevice(kFd, "PODLCANF");
    DockFixture f;
    QVERIFY(f.ready);
    ScriptedDialogs dialogs;
    ScriptedPrompter prompter;
    // The answers must be queued in the order the ports are started, CAN first and then LIN.
    dialogs.actions.enqueue(confirm(BUS_CAN));
    dialogs.actions.enqueue(confirm(BUS_LIN));
    podsim::clearCallLog();

    f.clickStart(0);

    QCOMPARE(dialogs.calls.size(), 2);
    QCOMPARE(dialogs.calls.at(0).dialog, Dialog::DeviceSetting);
    QCOMPARE(dialogs.calls.at(0).channel, int(ALL_CHANNELS));
    QCOMPARE(dialogs.calls.at(1).dialog, Dialog::Init);
    QCOMPARE(dialogs.calls.at(1).channel, int(ALL_CHANNELS));
    // One announcement per port from its initialisation, then the start and
    // the final list.
    QCOMPARE(f.events, (QStringList{"changed", "changed", "startData", "changed"}));
    // The pattern is anchored at the end so that it accepts both "CANFD_InitChannel" and
    // "LIN_EX_Init". It expects one call per channel, with the CAN port finished before the LIN
    // port begins.
    QCOMPARE(functionsCalled().filter(QRegularExpression("_Init(Channel)?$")),
             (QStringList{"CANFD_InitChannel", "CANFD_InitChannel", "LIN_EX_Init", "LIN_EX_Init"}));
    for (int child = 0; child < 4; ++child) {
        QVERIFY(!f.startButton(0, child)->isEnabled());
        QVERIFY(f.stopButton(0, child)->isEnabled());
    }
    QVERIFY(!f.startButton(0)->isEnabled());
    QVERIFY(f.stopButton(0)->isEnabled());
    // Looks at the second LIN channel to show that one confirmation for all channels is saved for
    // more than the first.
    QCOMPARE(iniValue(QStringLiteral("LINSetting/%1/LIN2/Baudrate").arg(kFd)).toInt(), 9600);

    podsim::clearCallLog();
    f.events.clear();
    f.stopButton(0)->click();
    QCOMPARE(f.events, QStringList{"changed"});
    // Four channels stop but only two calls appear, as the LIN channels have no stop call.
    QCOMPARE(functionsCalled().filter(QStringLiteral("_Stop")), (QStringList{"CANFD_StopChannel", "CANFD_StopChannel"}));
    for (int child = 0; child < 4; ++child) {
        QVERIFY(f.startButton(0, child)->isEnabled());
        QVERIFY(!f.stopButton(0, child)->isEnabled());
    }
    QVERIFY(f.startButton(0)->isEnabled());
    QVERIFY(!f.stopButton(0)->isEnabled());
    const DEV_STATE stopped = f.announced().at(0);
    QVERIFY(!stopped.CANChStarted[0] && !stopped.CANChStarted[1] && !stopped.LINChStarted[0] && !stopped.LINChStarted[1]);
}

void TestDeviceChannels::cancelledDialogs()
{
    addDevice(kFd, "PODLCANF");
    DockFixture f;
    QVERIFY(f.ready);
    ScriptedDialogs dialogs; // nothing queued: every dialog is cancelled
    podsim::clearCallLog();

    // One channel: nothing starts; the list is still announced.
    f.clickStart(0, 0);
    QCOMPARE(dialogs.calls.size(), 1);
    QCOMPARE(f.events, QStringList{"changed"});
    QVERIFY(f.startButton(0, 0)->isEnabled());
    QVERIFY(!f.stopButton(0, 0)->isEnabled());

    // The whole device: both dialogs offered, nothing starts, yet the start
    // is announced.
    f.events.clear();
    f.clickStart(0);
    // The list was not cleared: one dialog from the single channel above plus the two for the
    // ports.
    QCOMPARE(dialogs.calls.size(), 3);
    QCOMPARE(f.events, (QStringList{"startData", "changed"}));
    // The filter is a plain substring, so it would catch the initialisation calls of both ports.
    QVERIFY(functionsCalled().filter(QStringLiteral("Init")).isEmpty());
    QVERIFY(!f.announced().at(0).CANChStarted[0]);
}

void TestDeviceChannels::failedStartKeepsSettingsAndAnnouncesNothing()
{
    addDevice(kFd, "PODLCANF");
    DockFixture f;
    QVERIFY(f.ready);
    ScriptedDialogs dialogs;
    ScriptedPrompter prompter;
    // The adapter refuses the settings: no retry, a warning.
    podsim::failCall("CANFD_InitChannel", -4, 1, -1);

    dialogs.actions.enqueue(confirm(BUS_CAN));
    f.clickStart(0, 0);
    QCOMPARE(prompter.texts(), QStringList{"初始化配置CAN1失败！"});
    // Neither the list nor the start is announced, in contrast to a cancelled dialog, which still
    // announces the list.
    QVERIFY(f.events.isEmpty());
    // The confirmed settings were saved before the initialisation.
    QCOMPARE(iniValue(QStringLiteral("CANSetting/%1/CAN1/NBT").arg(kFd)).toInt(), 250000);
    QVERIFY(f.startButton(0, 0)->isEnabled());
    QVERIFY(!f.stopButton(0, 0)->isEnabled());
    QVERIFY(!f.stopButton(0)->isEnabled());
    QVERIFY(!f.announced().at(0).CANChStarted[0]);

    // The whole device: the CAN port fails, the LIN-port dialog is not offered.
    dialogs.calls.clear();
    dialogs.actions.enqueue(confirm(BUS_CAN));
    // Queued although it must not be used: if the LIN dialog were offered, it would be confirmed
    // and the count of one below would fail.
    dialogs.actions.enqueue(confirm(BUS_LIN));
    f.clickStart(0);
    QCOMPARE(dialogs.calls.size(), 1);
    QVERIFY(f.events.isEmpty());
    // A failed start has to release the device as well, since clicks on a busy device are ignored.
    QVERIFY(!f.dock.isDeviceBusy(int(kFd)));
}

void TestDeviceChannels::scanEndsWhileDialogOpen_data()
{
    QTest::addColumn<bool>("deviceDropped");
    QTest::newRow("tree rebuilt") << false;
    QTest::newRow("device dropped") << true;
}

void TestDeviceChannels::scanEndsWhileDialogOpen()
{
    QFETCH(bool, deviceDropped);
    addDevice(kFd, "PODLCANF");
    DockFixture f;
    QVERIFY(f.ready);
    // Taken while no channel runs, so handing it back later looks like the result of an ordinary
    // scan.
    const QList<DEV_STATE> scanned = f.announced();
    ScriptedDialogs dialogs;
    ScriptedPrompter prompter;
    // The guarded pointer turns null when the button is deleted, which is how the test proves that
    // it really went away during the dialog.
    QPointer<QPushButton> clicked = f.startButton(0, 0);
    bool clickedDeleted = false;
    bool busyWhileOpen = false;

    // While the dialog is open a scan phase ends: the tree is rebuilt, and
    // the clicked button and every other old one deleted. Further clicks on
    // the device's new buttons must not start it a second time.
    dialogs.actions.enqueue([&](const DEV_STATE &dev, int channel) {
        f.dock.on_ScanDeviceEnded(deviceDropped ? QList<DEV_STATE>() : scanned);
        // deleteLater() would otherwise wait for a return to the event loop. Forcing it here makes
        // the old buttons disappear while the start still has to continue past the dialog.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        clickedDeleted = clicked.isNull();
        busyWhileOpen = f.dock.isDeviceBusy(int(kFd));
        // With the device dropped there are no rows left, so there would be no button to click.
        if (!deviceDropped) {
            // One click on the other channel and one on the whole device. Both must be swallowed
            // by the busy state, so only one dialog is counted below.
            f.startButton(0, 1)->click();
            f.startButton(0)->click();
        }
        return confirmed(dev, channel, BUS_CAN);
    });
    podsim::clearCallLog();

    clicked->click();
    QVERIFY(f.awaitStart(int(kFd)));

    QVERIFY(clickedDeleted);
    QVERIFY(busyWhileOpen);
    QCOMPARE(dialogs.calls.size(), 1);
    QVERIFY(!f.dock.isDeviceBusy(int(kFd)));
    if (deviceDropped) {
        // Only the scan's announcement; the start ends with a message.
        QCOMPARE(f.events, QStringList{"changed"});
        QCOMPARE(prompter.texts(), QStringList{"打开设备失败！"});
        QCOMPARE(podsim::callCount("CANFD_InitChannel"), 0);
        QCOMPARE(f.tree()->topLevelItemCount(), 0);
        return;
    }
    // The first "changed" belongs to the scan; the other three are the usual sequence of one
    // channel's start.
    QCOMPARE(f.events, (QStringList{"changed", "changed", "startData", "changed"}));
    QVERIFY(prompter.prompts().isEmpty());
    QCOMPARE(podsim::callCount("CANFD_InitChannel"), 1);
    // The rows of the new tree show the running channel.
    QVERIFY(!f.startButton(0, 0)->isEnabled());
    QVERIFY(f.stopButton(0, 0)->isEnabled());
    QVERIFY(f.startButton(0, 1)->isEnabled());
    QVERIFY(f.stopButton(0)->isEnabled());
    const DEV_STATE rec = f.announced().at(0);
    QVERIFY(rec.CANChStarted[0]);
    QVERIFY(!rec.CANChStarted[1]);
    // Records carry pointers to the buttons of their rows. After the rebuild both the list and the
    // announced start must point to the new button, or receivers would be left with one that no
    // longer exists.
    QCOMPARE(rec.pCANStopButton[0].data(), f.stopButton(0, 0));
    QCOMPARE(f.startData.at(0).pCANStopButton[0].data(), f.stopButton(0, 0));

    // The new stop button stops it.
    f.events.clear();
    f.stopButton(0, 0)->click();
    QCOMPARE(f.events, QStringList{"changed"});
    QVERIFY(!f.announced().at(0).CANChStarted[0]);
}

void TestDeviceChannels::recoveryDeferredWhileStarting()
{
    addDevice(kFd, "PODLCANF");
    DockFixture f;
    QVERIFY(f.ready);
    ScriptedDialogs dialogs;
    ScriptedPrompter prompter;
    dialogs.actions.enqueue(confirm(BUS_LIN));
    f.clickStart(0, 2);
    QVERIFY(f.announced().at(0).LINChStarted[0]);

    // A receive thread reconnected the device while the next channel's
    // dialog is open: the running LIN channel is recovered once the start
    // has ended, after its announcements.
    int reconnectsWhileOpen = -1;
    dialogs.actions.enqueue([&](const DEV_STATE &dev, int channel) {
        // Reading the list here is harmless to the event check, because announced() removes its
        // own entry again.
        f.dock.on_RetryInitDev(f.announced().at(0));
        reconnectsWhileOpen = podsim::callCount("DEV_ReconnectUsb");
        return confirmed(dev, channel, BUS_CAN);
    });
    podsim::clearCallLog();
    f.events.clear();
    f.clickStart(0, 0);
    QCOMPARE(reconnectsWhileOpen, 0);
    // The recovery runs after the device has stopped being busy, so clickStart() may return before
    // it is done. Three events belong to the start and the fourth to the recovery.
    QTRY_COMPARE(f.events.size(), 4);
    QCOMPARE(f.events.mid(0, 3), (QStringList{"changed", "startData", "changed"}));
    QCOMPARE(podsim::callCount("DEV_ReconnectUsb"), 1);
    // The log was cleared after the LIN channel's first start, so this single call is the
    // recovery's.
    QCOMPARE(podsim::callCount("LIN_EX_Init"), 1);
    QCOMPARE(podsim::callCount("CANFD_InitChannel"), 2); // the start, then the recovery
    const DEV_STATE rec = f.announced().at(0);
    QVERIFY(rec.LINChStarted[0] && rec.CANChStarted[0]);
}

void TestDeviceChannels::deviceInformation()
{
    podsim::DeviceSetup desc;
    desc.handle = 0x53A01234;
    desc.product = "PODLCANF";
    // Expected below as v1.8.3: 0x01, then 0x08, then the low part 0x0003.
    desc.firmware = 0x01080003;
    desc.firmwareName = "PODL-CANFD";
    desc.buildDate = "Mar 18 2024";
    desc.functionText = "CANFD*2 LIN*2";
    QVERIFY(podsim::createDevice(desc));
    DockFixture f;
    QVERIFY(f.ready);
    // Shown so that the rows have a position for the context menu.
    f.dock.show();
    ScriptedPrompter prompter;
    podsim::clearCallLog();

    // Picked on a channel row on purpose: the information is still that of the device the row
    // belongs to.
    QVERIFY(f.pickMenuEntry(f.row(0, 2), QStringLiteral("设备信息")));
    QCOMPARE(prompter.prompts().size(), 1);
    QCOMPARE(prompter.prompts().at(0).kind, Prompter::Kind::Information);
    QCOMPARE(prompter.prompts().at(0).title, QStringLiteral("设备信息"));
    QCOMPARE(prompter.prompts().at(0).text,
             QStringLiteral("设备序号:53A01234\n固件名称:PODL-CANFD\n编译日期:Mar 18 2024\n固件版本:v1.8.3\n"
                            "固件功能:CANFD*2 LIN*2"));
    QCOMPARE(podsim::callLog("DEV_GetDeviceInfo").at(0).handle, 0x53A01234LL);

    prompter.clear();
    // From here on the query fails, and the same entry must give a warning in place of the
    // information.
    podsim::failCall("DEV_GetDeviceInfo", 0);
    QVERIFY(f.pickMenuEntry(f.row(0), QStringLiteral("设备信息")));
    QCOMPARE(prompter.prompts().size(), 1);
    QCOMPARE(prompter.prompts().at(0).kind, Prompter::Kind::Warning);
    QCOMPARE(prompter.prompts().at(0).title, QStringLiteral("警告"));
    QCOMPARE(prompter.prompts().at(0).text, QStringLiteral("获取设备信息失败！"));
    QCOMPARE(prompter.prompts().at(0).buttonTexts.value(QMessageBox::Ok), QStringLiteral("确定"));

    // "升级固件" asks for an image file; cancelled, nothing happens.
    ScriptedFileDialog files;
    podsim::clearCallLog();
    QVERIFY(f.pickMenuEntry(f.row(0), QStringLiteral("升级固件")));
    QCOMPARE(files.requests().size(), 1);
    QCOMPARE(files.requests().at(0).filter, QStringLiteral("Binary Files (*.bin);;All Files (*.*)"));
    QCOMPARE(podsim::callCount("BOOT_CheckFirmwareFile"), 0);
    QVERIFY(f.events.isEmpty());
}

void TestDeviceChannels::virtualDevice()
{
    // No adapter is created here, so the tree starts out empty.
    DockFixture f;
    QVERIFY(f.ready);
    auto *add = f.dock.findChild<QToolButton *>(QStringLiteral("pushButtonAddVirtualDevice"));
    QVERIFY(add);
    // 4294967040 is 0xFFFFFF00, the handle the first virtual device will get. The values have to
    // be stored before the button is clicked, since adding the device is what reads them.
    openSettings()->setValue(QStringLiteral("CANSetting/4294967040/CAN2/NBT"), 250000);
    // Deliberately not a number, to show that an unusable value falls back to the default.
    openSettings()->setValue(QStringLiteral("LINSetting/4294967040/LIN1/Baudrate"), QStringLiteral("fast"));
    openSettings()->setValue(QStringLiteral("LINSetting/4294967040/LIN2/LDFFileName"),
                             QStringLiteral(FERRO_EXAMPLES_DIR "/demo.ldf"));
    openSettings()->setValue(QStringLiteral("LINSetting/4294967040/LIN1/LDFFileName"), QStringLiteral("/no/such.ldf"));

    // "No": nothing happens.
    ScriptedPrompter prompter(QMessageBox::No);
    add->click();
    QCOMPARE(prompter.prompts().size(), 1);
    QCOMPARE(prompter.prompts().at(0).kind, Prompter::Kind::Warning);
    QCOMPARE(prompter.prompts().at(0).buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(prompter.prompts().at(0).text,
             QStringLiteral("虚拟设备仅用于软件功能演示或者数据查看，不能进行真实总线通信，是否继续？"));
    QCOMPARE(f.tree()->topLevelItemCount(), 0);
    QVERIFY(f.events.isEmpty());

    prompter.setDefaultAnswer(QMessageBox::Yes);
    add->click();
    QCOMPARE(f.events, QStringList{"changed"});
    QCOMPARE(f.row(0)->text(0), QStringLiteral("KQV0500-[FFFFFF00]"));
    QStringList children;
    for (int i = 0; i < f.row(0)->childCount(); ++i)
        children << f.row(0)->child(i)->text(0);
    QCOMPARE(children, (QStringList{"CAN[1]", "CAN[2]", "LIN/PWM/KWP[1]", "LIN/PWM/KWP[2]"}));
    const DEV_STATE v = f.announced().at(0);
    QCOMPARE(static_cast<uint32_t>(v.DevHandle), kVirtual);
    QVERIFY(v.VirtualDevice && v.DevOpened && v.CANFDSupport);
    QCOMPARE(v.ModelName, QStringLiteral("KQV0500"));
    QCOMPARE(v.PWMChannelNum, 2);
    // Channel 1 has no stored rate and shows the default; channel 2 shows the 250000 stored above.
    QCOMPARE(v.NBT[0], 500000u);
    QCOMPARE(v.NBT[1], 250000u);
    QCOMPARE(v.DBT[0], 2000000u);
    // None of the remaining values were stored, so these checks pin down the defaults of a new
    // virtual device.
    QCOMPARE(v.CANConfig[0].NBT_BRP, 4u);
    QCOMPARE(int(v.CANConfig[0].NBT_SEG1), 16);
    QCOMPARE(int(v.CANConfig[0].NBT_SEG2), 4);
    QCOMPARE(int(v.CANConfig[0].NBT_SJW), 1);
    QCOMPARE(int(v.CANConfig[0].ModeFlags), 128);
    QCOMPARE(v.LINConfig[0].Baudrate, 19200u); // not a number: the default
    QCOMPARE(int(v.LINConfig[1].MasterMode), 0);
    QCOMPARE(int(v.LINConfig[1].VbatOut), 1);
    QCOMPARE(int(v.LINConfig[1].BreakLen), 13);
    QCOMPARE(int(v.LINIDTable[1][5].MsgType), 4);
    QCOMPARE(v.DeviceInfo.FirmwareVersion, 0u);
    // An LDF file that exists gives the channel a decoder, a missing one none.
    QVERIFY(v.pLDFDecoder[0].isNull());
    QVERIFY(!v.pLDFDecoder[1].isNull());
    QVERIFY(v.pLDFDecoder[1]->valid);
    QCOMPARE(v.pLDFDecoder[1]->UnconditionalFrames.size(), 3);

    // The first device is still listed, so the second one gets the next handle.
    add->click();
    QCOMPARE(f.row(1)->text(0), QStringLiteral("KQV0500-[FFFFFF01]"));

    // Starting makes no adapter call and takes the PC's time.
    ScriptedDialogs dialogs;
    dialogs.actions.enqueue(confirm(BUS_CAN));
    podsim::clearCallLog();
    f.events.clear();
    // Real time is read on both sides of the start, because the start time must come from the PC
    // and not from the virtual clock; it has to lie between the two readings.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    f.clickStart(0, 0);
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    QCOMPARE(dialogs.calls.at(0).dialog, Dialog::DeviceSetting);
    // The filtered list is needed here, as a bit-timing calculation may still be logged although
    // no device is reached.
    QCOMPARE(deviceCalls(), QStringList());
    QCOMPARE(f.events, (QStringList{"changed", "startData", "changed"}));
    const DEV_STATE running = f.announced().at(0);
    QVERIFY(running.CANChStarted[0]);
    QVERIFY(running.CANStartTime[0] >= before && running.CANStartTime[0] <= after);
    QVERIFY(f.stopButton(0, 0)->isEnabled());

    // Stopping makes its stop call with the virtual handle; the result does
    // not matter.
    f.stopButton(0, 0)->click();
    QCOMPARE(deviceCalls(), QStringList{"CANFD_StopChannel"});
    QCOMPARE(static_cast<uint32_t>(podsim::callLog("CANFD_StopChannel").at(0).handle), kVirtual);
    QVERIFY(!f.announced().at(0).CANChStarted[0]);

    // Removal closes it like a USB device.
    podsim::clearCallLog();
    f.dock.show();
    QVERIFY(f.pickMenuEntry(f.row(0), QStringLiteral("移除设备")));
    QCOMPARE(f.tree()->topLevelItemCount(), 1);
    // The second device moves up to row 0 and keeps its handle.
    QCOMPARE(f.row(0)->text(0), QStringLiteral("KQV0500-[FFFFFF01]"));
    QCOMPARE(static_cast<uint32_t>(podsim::callLog("DEV_CloseUsb").at(0).handle), kVirtual);

    // The freed handle is taken again first.
    add->click();
    // The new row is appended at the end although its handle is the lower one.
    QCOMPARE(f.row(1)->text(0), QStringLiteral("KQV0500-[FFFFFF00]"));
}

void TestDeviceChannels::virtualHandles()
{
    QList<DEV_STATE> list;
    // Two virtual handles with a gap between them and one real handle. The real one lies outside
    // the virtual range and must not influence the choice, so the gap 0xFFFFFF01 is the answer.
    for (uint32_t h : {0xFFFFFF00u, 0xFFFFFF02u, 0x53000101u}) {
        DEV_STATE d;
        d.DevHandle = static_cast<int32_t>(h);
        list << d;
    }
    int32_t handle = 0;
    QVERIFY(DeviceService::freeVirtualHandle(list, &handle));
    QCOMPARE(static_cast<uint32_t>(handle), 0xFFFFFF01u);

    list.clear();
    // Fills the whole range, 255 handles from 0xFFFFFF00 to 0xFFFFFFFE, after which the search has
    // to report failure. 0xFFFFFFFF is not handed out; as a signed handle it would be -1.
    for (uint32_t h = 0xFFFFFF00u; h <= 0xFFFFFFFEu; ++h) {
        DEV_STATE d;
        d.DevHandle = static_cast<int32_t>(h);
        list << d;
    }
    QVERIFY(!DeviceService::freeVirtualHandle(list, &handle));
}

FERRO_TEST_MAIN(TestDeviceChannels)
#include "tst_devicechannels.moc"

// The DBC file (with coding and protocol) and the LDF file chosen in the real
// channel dialogs reach the settings file under the channels' keys, come
// back as the channels' decoder and file name, and are shown again when the
// dialogs reopen.
void TestDeviceChannels::databaseFilesKept()
{
    const QString dbc = TestEnv::root() + "/demo.dbc";
    const QString ldf = TestEnv::root() + "/body.ldf";
    // QFile::copy() does not overwrite, so a copy left by an earlier run has to go first. Removing
    // a file that is not there does no harm.
    QFile::remove(dbc);
    QVERIFY(QFile::copy(QStringLiteral(FERRO_EXAMPLES_DIR "/demo.dbc"), dbc));
    {
        // The inner scope closes the file, so its content is on disk before a dialog reads it.
        QFile f(ldf);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("LIN_description_file;\nLIN_speed = 19.2 kbps;\n");
    }
    addDevice(kFd, "PODLCANF");
    DockFixture f;
    QVERIFY(f.ready);
    ScriptedDialogs dialogs;
    ScriptedPrompter prompter;

    // Holds what the last opened dialog displayed before it was edited. The default of -1 differs
    // from any real combo box index chosen here.
    struct Shown {
        QString dbc, coding, ldf;
        int protocol = -1;
        bool decoder = false;
    } shown;
    const auto canDialog = [&](const QString &file) {
        // The file name is captured by value because it is a parameter of the outer lambda, gone
        // by the time the action runs. The rest are locals of the test and can be captured by
        // reference.
        return [&, file](const DEV_STATE &dev, int channel) {
            DialogDeviceSetting dlg(dev, uint8_t(channel));
            // Read before anything is changed, so these are the values the dialog restored from
            // the channel's record.
            shown.dbc = dlg.findChild<QLineEdit *>("lineEditDBCFileName")->text();
            shown.coding = dlg.findChild<QComboBox *>("comboBoxFileCoding")->currentText();
            shown.protocol = dlg.findChild<QComboBox *>("comboBoxProtocol")->currentIndex();
            shown.decoder = !dev.pDBCDecoder[channel].isNull();
            // A null string means "leave the dialog as it is". An empty but non-null string counts
            // as an edit, which linDialog uses to clear its line.
            if (!file.isNull()) {
                dlg.findChild<QLineEdit *>("lineEditDBCFileName")->setText(file);
                dlg.findChild<QComboBox *>("comboBoxFileCoding")->setCurrentIndex(1);
                dlg.findChild<QComboBox *>("comboBoxProtocol")->setCurrentIndex(1);
            }
            // The dialog is never executed, so this call does what OK would: it moves the widgets'
            // contents into DevState, which is returned below.
            dlg.SyncSettings();
            Result r;
            r.accepted = true;
            r.busType = BUS_CAN;
            r.devState = dlg.DevState;
            return r;
        };
    };
    const auto linDialog = [&](const QString &file) {
        return [&, file](const DEV_STATE &dev, int channel) {
            DialogLINSetting dlg(dev, uint8_t(channel));
            auto *line = dlg.findChild<QLineEdit *>("lineEditLDFFileName");
            shown.ldf = line->text();
            if (!file.isNull())
                line->setText(file); // typed: taken when OK comes before the settle time
            dlg.SyncSettings();
            Result r;
            r.accepted = true;
            r.busType = BUS_LIN;
            r.devState = dlg.DevState;
            return r;
        };
    };

    dialogs.actions.enqueue(canDialog(dbc));
    f.clickStart(0, 0);
    QCOMPARE(shown.dbc, QString());
    QCOMPARE(iniValue(QStringLiteral("CANSetting/%1/CAN1/DBCFileName").arg(kFd)).toString(), dbc);
    QCOMPARE(iniValue(QStringLiteral("CANSetting/%1/CAN1/DBCFileCodeIndex").arg(kFd)).toInt(), 1);
    QCOMPARE(iniValue(QStringLiteral("CANSetting/%1/CAN1/DBCProtocolIndex").arg(kFd)).toInt(), 1);
    DEV_STATE running = f.announced().at(0);
    QVERIFY(running.pDBCDecoder[0]);
    QCOMPARE(running.pDBCDecoder[0]->Messages.size(), 6);
    QCOMPARE(running.pDBCDecoder[0]->Protocol, 1);
    // The coding chosen by index 1 in the combo box.
    QCOMPARE(running.pDBCDecoder[0]->CodecName, QStringLiteral("UTF8"));
    QVERIFY(prompter.prompts().isEmpty());

    dialogs.actions.enqueue(linDialog(ldf));
    f.clickStart(0, 2);
    QCOMPARE(iniValue(QStringLiteral("LINSetting/%1/LIN1/LDFFileName").arg(kFd)).toString(), ldf);
    QCOMPARE(f.announced().at(0).LDFFileName[0], ldf);

    // Stopped and started again: the dialogs show the choices; clearing the
    // LDF line keeps the channel's file.
    f.stopButton(0, 0)->click();
    f.stopButton(0, 2)->click();
    dialogs.actions.enqueue(canDialog(QString()));
    f.clickStart(0, 0);
    QCOMPARE(shown.dbc, dbc);
    QCOMPARE(shown.coding, QStringLiteral("UTF8"));
    QCOMPARE(shown.protocol, 1);
    QVERIFY(shown.decoder);
    // Empty but not null, so the line really is cleared before the settings are taken.
    dialogs.actions.enqueue(linDialog(QStringLiteral("")));
    f.clickStart(0, 2);
    QCOMPARE(shown.ldf, ldf);
    QCOMPARE(iniValue(QStringLiteral("LINSetting/%1/LIN1/LDFFileName").arg(kFd)).toString(), ldf);

    // A DBC file with unreadable parts is loaded and reported by file and line.
    const QString bad = TestEnv::root() + "/bad.dbc";
    {
        QFile b(bad);
        QVERIFY(b.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // S occupies bits 0 to 7 and fits. T starts at bit 60 with 8 bits and would end at bit 67,
        // beyond the 64 bits of an 8-byte message. T stands on the third line, the number the
        // report must give.
        b.write("BO_ 1 M: 8 X\n SG_ S : 0|8@1+ (1,0) [0|255] \"\" Y\n SG_ T : 60|8@1+ (1,0) [0|255] \"\" Y\n");
    }
    f.stopButton(0, 0)->click();
    dialogs.actions.enqueue(canDialog(bad));
    f.clickStart(0, 0);
    QCOMPARE(prompter.prompts().size(), 1);
    QVERIFY(prompter.prompts().at(0).text.contains(bad));
    QVERIFY2(prompter.prompts().at(0).text.contains(QString::fromUtf8("第3行：信号T超出报文M")),
             qPrintable(prompter.prompts().at(0).text));
    // The signal that was reported is kept, so both S and T are present.
    QCOMPARE(f.announced().at(0).pDBCDecoder[0]->Messages.first().Signals.size(), 2);
}
