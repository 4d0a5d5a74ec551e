// The device dock offscreen: scans of the simulated adapters, the device tree,
// removal through the context menu, recovery after a reconnect, and the tree
// being rebuilt while an initialisation waits for its device.

#include "appsettings.h"
#include "devicerecovery.h"
#include "deviceservice.h"
#include "dialogdevicemanage.h"
#include "dockwalk.h"
#include "metatypes.h"
#include "podlink_sim.h"
#include "quiet.h"
#include "scriptedprompter.h"
#include "testenv.h"

#include <QComboBox>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTimer>
#include <QLoggingCategory>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QFontMetrics>
#include <QSignalSpy>
#include <QThread>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

constexpr uint32_t kUsbA = 0x53000101; // KQV0503: 2 CAN FD, 2 LIN
constexpr uint32_t kUsbB = 0x41000201; // KQV0401: 2 classic CAN, 1 LIN
constexpr uint32_t kNet = 0x55000010;  // KQV0505 behind a gateway: 2 CAN FD, 4 LIN
const char *const kGateway = "192.0.2.1";

void addDevice(uint32_t handle, const char *product, const std::string &gateway = std::string())
{
    podsim::DeviceSetup desc;
    desc.handle = handle;
    desc.product = product;
    desc.gateway = gateway;
    std::string error;
    QVERIFY2(podsim::createDevice(desc, &error), error.c_str());
}

QTreeWidget *treeOf(DialogDeviceManage &dock)
{
    return dock.findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
}

QStringList rowTexts(QTreeWidgetItem *item)
{
    QStringList texts;
    for (int i = 0; i < item->childCount(); ++i)
        texts << item->child(i)->text(0);
    return texts;
}

QStringList deviceRows(QTreeWidget *tree)
{
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        texts << tree->topLevelItem(i)->text(0);
    return texts;
}

// The dock's rows for the start-up scenario, from its file: the USB adapters
// in the file's order, then those behind a gateway. `usbCount` receives the
// number of USB adapters.
QStringList defaultScenarioRows(int *usbCount)
{
    QFile file(QString::fromStdString(podsim::scenarioDirectory()) + QStringLiteral("/default.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList usb, net;
    for (const QJsonValue &v : QJsonDocument::fromJson(file.readAll()).object().value("devices").toArray()) {
        const QJsonObject o = v.toObject();
        const uint32_t handle = o.value("handle").toString().toUInt(nullptr, 16);
        const QString row = QStringLiteral("%1-[%2]")
                                .arg(QString::fromStdString(podsim::modelName(handle)))
                                .arg(handle, 8, 16, QLatin1Char('0'))
                                .toUpper();
        (o.value("gateway").toString().isEmpty() ? usb : net) << row;
    }
    *usbCount = usb.size();
    return usb + net;
}

QList<DEV_STATE> lastList(const QSignalSpy &spy)
{
    return spy.isEmpty() ? QList<DEV_STATE>() : spy.last().at(0).value<QList<DEV_STATE>>();
}

// Waits for the given number of announcements (a scan makes two).
bool waitForAnnouncements(QSignalSpy &spy, int count)
{
    const bool announced = QTest::qWaitFor([&] { return spy.count() >= count; }, 5000);
    expectQuietFor(20); // nothing further may come
    return announced && spy.count() == count;
}

QPushButton *cellButton(QTreeWidget *tree, QTreeWidgetItem *item, int column)
{
    return qobject_cast<QPushButton *>(tree->itemWidget(item, column));
}

// Opens the context menu on `item` and picks the entry `text`.
void pickMenuEntry(DialogDeviceManage &dock, QTreeWidgetItem *item, const QString &text)
{
    QTreeWidget *tree = treeOf(dock);
    dock.showTreeRightMenu(tree->visualItemRect(item).center());
    QMenu *menu = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *m = qobject_cast<QMenu *>(w); m && m->isVisible())
            menu = m;
    }
    QVERIFY(menu);
    QAction *entry = nullptr;
    for (QAction *a : menu->actions()) {
        if (a->text() == text)
            entry = a;
    }
    QVERIFY(entry);
    entry->trigger();
    menu->close();
}

// Holds the pauses of the dock's reconnect waits (in their worker) until
// released, then lets them pass on the simulator's clock; a pause that was
// never released goes on after 5 s. Restores the simulator's clock at its end.
class HeldPauses
{
public:
    HeldPauses()
    {
        auto state = m_state;
        DeviceService::setClock({[] { return podsim::nowUs() / 1000; }, [state](int ms) {
                                     ++state->pauses;
                                     QElapsedTimer t;
                                     t.start();
                                     while (state->hold.load() && t.elapsed() < 5000)
                                         QThread::msleep(1);
                                     podsim::advanceMs(ms);
                                 }});
    }
    ~HeldPauses()
    {
        release();
        DeviceService::setClock({[] { return podsim::nowUs() / 1000; }, [](int ms) { podsim::advanceMs(ms); }});
    }
    int pauses() const { return m_state->pauses.load(); }
    void release() { m_state->hold.store(false); }

private:
    struct State
    {
        std::atomic<bool> hold{true};
        std::atomic<int> pauses{0};
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace

class TestDeviceDock : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void gatewayCandidates();
    void storedGatewayNotACandidate();
    void defaultScenarioAndNetworkScan();
    void rescanAndVanishingDevices();
    void twoClicksStartOneScan();
    void removeThroughContextMenu();
    void recoveryAfterReconnect();
    void lostDeviceIsShownWithItsChannelsStopped();
    void treeRebuiltWhileInitialisationWaits();
    void startAfterTheDialogWaitsInAWorker();
    void channelStartedDuringScanIsKept();
    void scanStatusLine();
    void channelDialogTitleNamesDeviceAndChannel();
    void lostDeviceIsWaitedForInAWorker();
    void dockedManagerIgnoresEscAndReturn();
};

void TestDeviceDock::initTestCase()
{
    // The icons come with the resource bundle, which these tests do not link.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.svg.warning=false"));
    initConfigDir();
    registerCoreMetaTypes();
}

void TestDeviceDock::init()
{
    podsim::reset();
    DialogDeviceManage::setHostAddressProvider([] { return QList<QHostAddress>{QHostAddress("192.0.2.77")}; });
    DeviceService::setClock({[] { return podsim::nowUs() / 1000; }, [](int ms) { podsim::advanceMs(ms); }});
}

void TestDeviceDock::cleanup()
{
    DialogDeviceManage::setHostAddressProvider({});
    DeviceService::resetTimingsAndClock();
    DeviceRecovery::forget();
    podsim::reset();
}

void TestDeviceDock::gatewayCandidates()
{
    const QList<QHostAddress> host{QHostAddress("192.168.3.27"), QHostAddress::LocalHost,
                                   QHostAddress("fe80::1"), QHostAddress("10.0.0.5"), QHostAddress("10.0.0.9")};
    QCOMPARE(DialogDeviceManage::gatewayCandidates(host),
             (QStringList{"192.168.3.1", "10.0.0.1", "10.0.0.1"}));
    QVERIFY(DialogDeviceManage::gatewayCandidates({QHostAddress::LocalHost}).isEmpty());
}

void TestDeviceDock::storedGatewayNotACandidate()
{
    openSettings()->setValue(QStringLiteral("Gateway"), QStringLiteral("192.168.1.1"));
    DialogDeviceManage::setHostAddressProvider([] { return QList<QHostAddress>{QHostAddress("10.1.2.5")}; });
    podsim::useVirtualClock(true);

    DialogDeviceManage dock({}, nullptr);

    QCOMPARE(dock.findChild<QComboBox *>(QStringLiteral("comboBoxGateway"))->currentText(), QStringLiteral("10.1.2.1"));
    QCOMPARE(openSettings()->value(QStringLiteral("Gateway")).toString(), QStringLiteral("10.1.2.1"));
}

void TestDeviceDock::defaultScenarioAndNetworkScan()
{
    podsim::loadStartupScenario();
    podsim::useVirtualClock(true);
    DialogDeviceManage dock({}, nullptr);
    QSignalSpy spy(&dock, &DialogDeviceManage::DevStateChanged);
    QTreeWidget *tree = treeOf(dock);

    // The announcement after construction and the two hand-overs of the scan;
    // the scenario's gateway answers at any address, so the network phase
    // finds its adapter, and the USB phase hands over the USB adapters only.
    int usbCount = 0;
    const QStringList rows = defaultScenarioRows(&usbCount);
    QVERIFY(rows.size() > usbCount && usbCount >= 2);
    QCOMPARE(rows.first(), QStringLiteral("KQV0503-[53010203]"));
    QVERIFY(waitForAnnouncements(spy, 3));
    QCOMPARE(deviceRows(tree), rows);
    QVERIFY(std::any_of(spy.cbegin(), spy.cend(), [usbCount](const QList<QVariant> &a) {
        return a.at(0).value<QList<DEV_STATE>>().size() == usbCount;
    }));
    QCOMPARE(rowTexts(tree->topLevelItem(0)),
             (QStringList{"CAN[1]", "CAN[2]", "LIN/SENT/PWM/SIF/KWP[1]", "LIN/SENT/PWM/SIF/KWP[2]"}));
    QCOMPARE(tree->topLevelItem(0)->type(), int(DialogDeviceManage::DeviceRowType));
    QCOMPARE(tree->topLevelItem(0)->child(0)->type(), int(DialogDeviceManage::ChannelRowType));

    // The announced records carry the buttons of the rows; nothing runs yet.
    const QList<DEV_STATE> list = lastList(spy);
    QCOMPARE(list.size(), rows.size());
    QTreeWidgetItem *row = tree->topLevelItem(0);
    QCOMPARE(list.at(0).DevHandle, int32_t(0x53010203));
    QCOMPARE(list.at(0).pStartAllButton.data(), cellButton(tree, row, 1));
    QCOMPARE(list.at(0).pStopAllButton.data(), cellButton(tree, row, 2));
    QCOMPARE(list.at(0).pLINStopButton[1].data(), cellButton(tree, row->child(3), 2));
    QVERIFY(cellButton(tree, row, 1)->isEnabled());
    QVERIFY(!cellButton(tree, row, 2)->isEnabled());
    QVERIFY(cellButton(tree, row->child(1), 1)->isEnabled());
    QVERIFY(!cellButton(tree, row->child(1), 2)->isEnabled());
    QCOMPARE(cellButton(tree, row->child(1), 1)->text(), QStringLiteral("启动"));

    // A network scan through the gateway box finds the same adapters again.
    auto *combo = dock.findChild<QComboBox *>(QStringLiteral("comboBoxGateway"));
    combo->setEditText(QStringLiteral("192.0.2.10"));
    QCOMPARE(openSettings()->value(QStringLiteral("Gateway")).toString(), QStringLiteral("192.0.2.10"));
    spy.clear();
    dock.findChild<QToolButton *>(QStringLiteral("pushButtonScanNetDevice"))->click();
    QVERIFY(waitForAnnouncements(spy, 2));
    QCOMPARE(spy.at(0).at(0).value<QList<DEV_STATE>>().size(), rows.size());
    QCOMPARE(deviceRows(tree), rows);
    QCOMPARE(tree->topLevelItem(usbCount)->text(0), QStringLiteral("KQV0505-[55000010]"));
    QCOMPARE(rowTexts(tree->topLevelItem(usbCount)),
             (QStringList{"CAN/ELINS/MeLiBu/LUMIBUS[1]", "CAN/ELINS/MeLiBu/LUMIBUS[2]", "LIN/SENT/PWM/SIF/KWP[1]",
                          "LIN/SENT/PWM/SIF/KWP[2]", "LIN/SENT/PWM/SIF/KWP[3]", "LIN/SENT/PWM/SIF/KWP[4]"}));
    // Firmware 1.8.4 gets a time-stamp correction thread; the dock's
    // destructor stops and waits for it.
    QTRY_VERIFY(podsim::correctTimestampCount(kNet) >= 1);
    QCOMPARE(podsim::correctTimestampCount(0x53010203), 0);
}

void TestDeviceDock::rescanAndVanishingDevices()
{
    addDevice(kUsbA, "PODLCANF");
    addDevice(kUsbB, "PODLCANB");
    // B vanishes between the search and the opening.
    podsim::failCall("DEV_OpenUsb", 0, 1, -1, kUsbB);
    podsim::useVirtualClock(true);
    DialogDeviceManage dock({}, nullptr);
    QSignalSpy spy(&dock, &DialogDeviceManage::DevStateChanged);
    QTreeWidget *tree = treeOf(dock);
    QVERIFY(waitForAnnouncements(spy, 3));
    QCOMPARE(deviceRows(tree), QStringList{"KQV0503-[53000101]"});

    // B is back; a rescan lists it.
    podsim::clearFaults();
    spy.clear();
    dock.rescanDevices();
    QVERIFY(waitForAnnouncements(spy, 2));
    QCOMPARE(deviceRows(tree), (QStringList{"KQV0503-[53000101]", "KQV0401-[41000201]"}));
    QCOMPARE(rowTexts(tree->topLevelItem(1)), (QStringList{"CAN[1]", "CAN[2]", "LIN/SENT/PWM/SIF/KWP[1]"}));
    // The dock asks for the width its longest name needs beside the button
    // columns, so that no name is cut.
    const QFontMetrics fm(tree->font());
    const int wanted = dock.contentWidth(330);
    QVERIFY(wanted >= 330);
    QVERIFY(wanted - tree->columnWidth(1) - tree->columnWidth(2)
            > fm.horizontalAdvance(QStringLiteral("LIN/SENT/PWM/SIF/KWP[1]")) + 2 * tree->indentation());
    QCOMPARE(dock.contentWidth(2000), 2000);

    // A is unplugged: the next scan cannot re-open it and drops it.
    podsim::unplug(kUsbA);
    spy.clear();
    dock.findChild<QToolButton *>(QStringLiteral("pushButtonScanDevice"))->click();
    QVERIFY(waitForAnnouncements(spy, 2));
    QCOMPARE(deviceRows(tree), QStringList{"KQV0401-[41000201]"});
    QCOMPARE(lastList(spy).size(), 1);
    QCOMPARE(lastList(spy).at(0).DevHandle, int32_t(kUsbB));
}

void TestDeviceDock::twoClicksStartOneScan()
{
    addDevice(kUsbA, "PODLCANF");
    podsim::useVirtualClock(true);
    DialogDeviceManage dock({}, nullptr);
    QSignalSpy spy(&dock, &DialogDeviceManage::DevStateChanged);
    QVERIFY(waitForAnnouncements(spy, 3));

    // A slow search on the real clock keeps the first scan running.
    podsim::useVirtualClock(false);
    podsim::setUsbScanLatency(300);
    podsim::clearCallLog();
    spy.clear();
    auto *scan = dock.findChild<QToolButton *>(QStringLiteral("pushButtonScanDevice"));
    scan->click();
    scan->click();
    QVERIFY(waitForAnnouncements(spy, 2));
    QCOMPARE(podsim::callCount("DEV_ScanUsb"), 1);
}

void TestDeviceDock::removeThroughContextMenu()
{
    addDevice(kUsbA, "PODLCANF");
    addDevice(kNet, "NODLCFLI", kGateway);
    podsim::addGateway(kGateway);
    podsim::useVirtualClock(true);
    DialogDeviceManage dock({}, nullptr);
    dock.show();
    QSignalSpy spy(&dock, &DialogDeviceManage::DevStateChanged);
    QTreeWidget *tree = treeOf(dock);
    QVERIFY(waitForAnnouncements(spy, 3));
    QCOMPARE(deviceRows(tree), (QStringList{"KQV0503-[53000101]", "KQV0505-[55000010]"}));

    // A running channel on the USB device.
    DEV_STATE usb = lastList(spy).at(0);
    usb.CANChEnable[0] = 1;
    QVERIFY(DockWalk::initDev(&dock, &usb, BUS_CAN, 0, true));
    usb.pStopAllButton->setEnabled(true); // as the start path leaves it
    QVERIFY(podsim::channelState(podsim::BusKind::Can, kUsbA, 0).receiving);

    // The network device, picked through one of its channel rows.
    podsim::clearCallLog();
    spy.clear();
    pickMenuEntry(dock, tree->topLevelItem(1)->child(2), QStringLiteral("移除设备"));
    QCOMPARE(deviceRows(tree), QStringList{"KQV0503-[53000101]"});
    QCOMPARE(podsim::callCount("NET_DisconnectDevice"), 1);
    QCOMPARE(podsim::callCount("DEV_CloseUsb"), 0);
    QCOMPARE(spy.count(), 0); // nothing ran, nothing is announced

    // The USB device: its channels are stopped first, through the stop-all
    // button, which announces the stop; the removal itself announces nothing.
    podsim::clearCallLog();
    pickMenuEntry(dock, tree->topLevelItem(0), QStringLiteral("移除设备"));
    QCOMPARE(tree->topLevelItemCount(), 0);
    QCOMPARE(podsim::callCount("CANFD_StopChannel"), 2);
    QCOMPARE(podsim::callCount("DEV_CloseUsb"), 1);
    QCOMPARE(spy.count(), 1);
    QVERIFY(!lastList(spy).at(0).CANChStarted[0]);
    QVERIFY(!podsim::deviceOpen(kUsbA));

    // The dock's list no longer holds either device.
    spy.clear();
    dock.emitDevList();
    QVERIFY(lastList(spy).isEmpty());
}

void TestDeviceDock::recoveryAfterReconnect()
{
    addDevice(kUsbA, "PODLCANF");
    podsim::useVirtualClock(true);
    DialogDeviceManage dock({}, nullptr);
    QSignalSpy spy(&dock, &DialogDeviceManage::DevStateChanged);
    QVERIFY(waitForAnnouncements(spy, 3));

    DEV_STATE dev = lastList(spy).at(0);
    dev.CANBusType[0] = BUS_ELINS;
    dev.CANChEnable[0] = 1;
    dev.LINChEnable[1] = 1;
    QVERIFY(DockWalk::initDev(&dock, &dev, BUS_ELINS, 0, true));
    QVERIFY(DockWalk::initDev(&dock, &dev, BUS_LIN, 1, true));
    const qint64 firstStart = lastList(spy).at(0).CANStartTime[0];

    // A receive thread saw the device go and come back; the main window
    // hands over its copy, which here still shows CAN channel 1 as running
    // although the dock knows better.
    podsim::unplug(kUsbA);
    podsim::advanceMs(2000);
    podsim::replug(kUsbA);
    DEV_STATE stale = dev;
    stale.CANChStarted[1] = 1;
    podsim::clearCallLog();
    spy.clear();
    dock.on_RetryInitDev(stale);
    // The reconnect and the channels' set-up run in a worker: the dock
    // announces the outcome once it has ended.
    QCOMPARE(spy.count(), 0);
    QTRY_COMPARE(spy.count(), 1);

    QCOMPARE(podsim::callCount("ELINS_InitChannel"), 1);
    QCOMPARE(podsim::callCount("LIN_EX_Init"), 1);
    QCOMPARE(podsim::callCount("CANFD_InitChannel"), 0);
    QCOMPARE(podsim::callCount("CAN_InitChannel"), 0);
    QCOMPARE(spy.count(), 1);
    DEV_STATE announced = lastList(spy).at(0);
    QVERIFY(announced.DevOpened);
    // The channels keep their first start times; the receive threads get
    // how far the adapter's new start lies after them.
    const qint64 firstLinStart = dev.LINStartTime[1];
    QCOMPARE(announced.CANStartTime[0], firstStart);
    QCOMPARE(announced.LINStartTime[1], firstLinStart);
    const qint64 canShift = DeviceRecovery::timeShiftMs(int(kUsbA), true, 0, firstStart);
    QVERIFY2(canShift >= 2000, qPrintable(QString::number(canShift)));
    QCOMPARE(DeviceRecovery::timeShiftMs(int(kUsbA), false, 1, firstLinStart),
             podsim::channelState(podsim::BusKind::Lin, kUsbA, 1).startTimeMs - firstLinStart);
    QCOMPARE(DeviceRecovery::timeShiftMs(int(kUsbA), true, 0, firstStart + 1), qint64(0)); // started anew since
    QVERIFY(!announced.CANChStarted[1]);
    QVERIFY(announced.pStopAllButton); // still the buttons of the current tree

    // The device stays away: marked disconnected and announced.
    podsim::unplug(kUsbA);
    podsim::clearCallLog();
    spy.clear();
    dock.on_RetryInitDev(dev);
    QTRY_COMPARE(spy.count(), 1);
    QCOMPARE(podsim::callCount("DEV_ReconnectUsb"), 1);
    QCOMPARE(podsim::callCount("ELINS_InitChannel"), 0);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(lastList(spy).at(0).DevOpened, uint8_t(0));

    // A thread that gave up reconnecting on its own.
    podsim::replug(kUsbA);
    spy.clear();
    dock.on_RetryInitDev(dev);
    QTRY_COMPARE(spy.count(), 1);
    QVERIFY(lastList(spy).at(0).DevOpened);
    spy.clear();
    dock.on_DevConnectLost(static_cast<int>(kUsbA));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(lastList(spy).at(0).DevOpened, uint8_t(0));
}

// A device that stays away: its channels are marked stopped (without calls
// to the adapter), the dock says so in red on its row and below the tree,
// without a box; told again, nothing more; opened again by a start, the
// mark goes.
void TestDeviceDock::lostDeviceIsShownWithItsChannelsStopped()
{
    addDevice(kUsbA, "PODLCANF");
    podsim::useVirtualClock(true);
    ScriptedPrompter prompter;
    DialogDeviceManage dock({}, nullptr);
    QSignalSpy spy(&dock, &DialogDeviceManage::DevStateChanged);
    QVERIFY(waitForAnnouncements(spy, 3));
    DEV_STATE dev = lastList(spy).at(0);
    dev.CANChEnable[0] = 1;
    dev.LINChEnable[1] = 1;
    QVERIFY(DockWalk::initDev(&dock, &dev, BUS_CAN, 0, true));
    QVERIFY(DockWalk::initDev(&dock, &dev, BUS_LIN, 1, true));

    podsim::unplug(kUsbA);
    podsim::clearCallLog();
    spy.clear();
    dock.on_DevConnectLost(static_cast<int>(kUsbA));
    QCOMPARE(spy.count(), 1);
    const DEV_STATE lost = lastList(spy).at(0);
    QCOMPARE(lost.DevOpened, uint8_t(0));
    QVERIFY(!lost.CANChStarted[0] && !lost.LINChStarted[1] && !lost.CANChEnable[0] && !lost.LINChEnable[1]);
    QCOMPARE(int(podsim::callLog().size()), 0);
    QVERIFY(dock.isDeviceLost(static_cast<int>(kUsbA)));
    QVERIFY(DeviceRecovery::isLost(static_cast<int>(kUsbA)));
    auto *status = dock.findChild<QLabel *>(QStringLiteral("labelScanStatus"));
    const QString row = QStringLiteral("KQV0503-[53000101]");
    QVERIFY2(status->isVisibleTo(&dock) && status->text().contains(row), qPrintable(status->text()));
    QTreeWidgetItem *deviceRow = treeOf(dock)->topLevelItem(0);
    QCOMPARE(deviceRow->foreground(0).color(), QColor(Qt::red));
    QVERIFY(deviceRow->toolTip(0).contains(status->text()));
    QVERIFY(!cellButton(treeOf(dock), deviceRow->child(0), 2)->isEnabled());
    QVERIFY(cellButton(treeOf(dock), deviceRow->child(0), 1)->isEnabled());
    QVERIFY(prompter.prompts().isEmpty());

    // Another thread of the device tells too.
    dock.on_DevConnectLost(static_cast<int>(kUsbA));
    QCOMPARE(spy.count(), 1);

    // Back, and a channel started again: no longer lost.
    podsim::replug(kUsbA);
    DEV_STATE again = lastList(spy).at(0);
    again.CANChEnable[0] = 1;
    QVERIFY(DockWalk::initDev(&dock, &again, BUS_CAN, 0, true));
    QVERIFY(!dock.isDeviceLost(static_cast<int>(kUsbA)));
    QVERIFY(!DeviceRecovery::isLost(static_cast<int>(kUsbA)));
    QVERIFY(!status->text().contains(row));
    QCOMPARE(treeOf(dock)->topLevelItem(0)->foreground(0).color(), QBrush().color());
}

void TestDeviceDock::treeRebuiltWhileInitialisationWaits()
{
    addDevice(kUsbA, "PODLCANF");
    podsim::useVirtualClock(true);
    DialogDeviceManage dock({}, nullptr);
    QSignalSpy spy(&dock, &DialogDeviceManage::DevStateChanged);
    QVERIFY(waitForAnnouncements(spy, 3));
    const QList<DEV_STATE> scanned = lastList(spy);

    DEV_STATE dev = scanned.at(0);
    const QPointer<QPushButton> oldStop = dev.pLINStopButton[0];
    dev.DevOpened = 0;
    dev.LINChEnable[0] = 1;
    podsim::setReconnectAfterPolls(kUsbA, 3);

    // The worker's wait for the device is held at its first pause while a
    // scan phase ends and the tree is rebuilt: every button the record
    // pointed to is deleted.
    HeldPauses held;
    ScriptedPrompter prompter;
    auto outcome = std::make_shared<std::pair<bool, DEV_STATE>>();
    bool ended = false;
    dock.startInit(dev, BUS_LIN, 0, false, [outcome, &ended](bool ok, const DEV_STATE &rec) {
        *outcome = {ok, rec};
        ended = true;
    });
    QTRY_VERIFY(held.pauses() > 0);
    QVERIFY(dock.isDeviceBusy(static_cast<int>(kUsbA)));
    dock.on_ScanDeviceEnded(scanned);
    held.release();
    QTRY_VERIFY(ended);
    QVERIFY(outcome->first);
    dev = outcome->second;

    QVERIFY(!dock.isDeviceBusy(static_cast<int>(kUsbA)));
    QVERIFY(dev.pLINStopButton[0]);
    QVERIFY(dev.pLINStopButton[0] != oldStop);
    // The old rows' buttons go once deferred deletions run; the record keeps
    // only the new ones.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(oldStop.isNull());
    QVERIFY(dev.pLINStopButton[0]);
    QTreeWidget *tree = treeOf(dock);
    QCOMPARE(dev.pLINStopButton[0].data(), cellButton(tree, tree->topLevelItem(0)->child(2), 2));
    QVERIFY(lastList(spy).at(0).LINChStarted[0]);
    QCOMPARE(lastList(spy).at(0).pLINStopButton[0], dev.pLINStopButton[0]);

    // The stop button of the new row stops the channel.
    dev.pLINStopButton[0]->setEnabled(true);
    spy.clear();
    dev.pLINStopButton[0]->click();
    QCOMPARE(spy.count(), 1);
    QVERIFY(!lastList(spy).at(0).LINChStarted[0]);
    QVERIFY(prompter.prompts().isEmpty());
}

// The adapter went away while the channel dialog was open and answers again
// only later: the start waits for it in a worker. The GUI thread goes on
// meanwhile (a zero timer fires, the device is busy, the status line names
// it), and the channel runs in the adapter once the device is back.
void TestDeviceDock::startAfterTheDialogWaitsInAWorker()
{
    addDevice(kUsbA, "PODLCANF");
    podsim::useVirtualClock(true);
    DialogDeviceManage::setChannelDialogRunner([](DialogDeviceManage::ChannelDialog, const DEV_STATE &d, int, QWidget *) {
        podsim::unplug(kUsbA, 500); // back half a second later
        DialogDeviceManage::ChannelDialogResult r;
        r.accepted = true;
        r.busType = BUS_LIN;
        r.devState = d;
        return r;
    });
    const auto restoreDialogs = qScopeGuard([] { DialogDeviceManage::setChannelDialogRunner({}); });
    ScriptedPrompter prompter;
    DialogDeviceManage dock({}, nullptr);
    QSignalSpy spy(&dock, &DialogDeviceManage::DevStateChanged);
    QVERIFY(waitForAnnouncements(spy, 3));
    QTreeWidget *tree = treeOf(dock);
    auto *status = dock.findChild<QLabel *>(QStringLiteral("labelScanStatus"));
    QTreeWidgetItem *row = DockWalk::channelRow(&dock, kUsbA, DockWalk::Port::LIN, 0);
    QVERIFY(row);

    HeldPauses held;
    cellButton(tree, row, 1)->click();
    bool fired = false;
    QTimer::singleShot(0, this, [&fired] { fired = true; });
    QTRY_VERIFY(fired);
    QTRY_VERIFY(held.pauses() > 0); // the worker waits for the device
    QVERIFY(dock.isDeviceBusy(static_cast<int>(kUsbA)));
    QVERIFY(!podsim::channelState(podsim::BusKind::Lin, kUsbA, 0).initialised);
    const QString waiting = QStringLiteral("正在等待设备KQV0503-[53000101]响应");
    QTRY_VERIFY2(status->text().contains(waiting), qPrintable(status->text()));

    held.release();
    QTRY_VERIFY(!dock.isDeviceBusy(static_cast<int>(kUsbA)));
    QVERIFY(podsim::channelState(podsim::BusKind::Lin, kUsbA, 0).initialised);
    QVERIFY(lastList(spy).at(0).LINChStarted[0]);
    row = DockWalk::channelRow(&dock, kUsbA, DockWalk::Port::LIN, 0);
    QVERIFY(cellButton(tree, row, 2)->isEnabled());
    QVERIFY(!status->text().contains(waiting));
    QVERIFY2(prompter.prompts().isEmpty(), qPrintable(prompter.texts().join(QLatin1Char('\n'))));
}

// A channel started between a scan's two hand-overs: the second hand-over
// carries the scan's copy from before the start, which must not stop the
// channel in the dock's list (receive threads would skip it while the
// adapter keeps receiving).
void TestDeviceDock::channelStartedDuringScanIsKept()
{
    addDevice(kUsbA, "PODLCANF");
    podsim::useVirtualClock(true);
    DialogDeviceManage dock({}, nullptr);
    QSignalSpy spy(&dock, &DialogDeviceManage::DevStateChanged);
    QTreeWidget *tree = treeOf(dock);
    QVERIFY(waitForAnnouncements(spy, 3));
    const QList<DEV_STATE> scanCopy = lastList(spy);

    DEV_STATE dev = scanCopy.at(0);
    dev.CANChEnable[1] = 1;
    dev.NBT[1] = 250000;
    QVERIFY(DockWalk::initDev(&dock, &dev, BUS_CAN, 1, true));
    const qint64 started = lastList(spy).at(0).CANStartTime[1];
    QVERIFY(started > 0);
    // A virtual device added while the scan runs is not in its copy.
    dock.addVirtualDevice();

    spy.clear();
    dock.on_ScanDeviceEnded(scanCopy);
    QCOMPARE(spy.count(), 1);
    const QList<DEV_STATE> list = lastList(spy);
    QCOMPARE(list.size(), 2);
    const DEV_STATE &kept = list.at(0);
    QCOMPARE(kept.DevHandle, int32_t(kUsbA));
    QCOMPARE(kept.CANChStarted[1], uint8_t(1));
    QCOMPARE(kept.CANChEnable[1], uint8_t(1));
    QCOMPARE(kept.CANStartTime[1], started);
    QCOMPARE(kept.NBT[1], 250000u);
    QCOMPARE(kept.CANChStarted[0], uint8_t(0));
    QVERIFY(kept.DevOpened);
    QCOMPARE(list.at(1).VirtualDevice, uint8_t(1));
    // The rebuilt row shows the channel running.
    QTreeWidgetItem *row = tree->topLevelItem(0);
    QVERIFY(!cellButton(tree, row->child(1), 1)->isEnabled());
    QVERIFY(cellButton(tree, row->child(1), 2)->isEnabled());
    QVERIFY(cellButton(tree, row, 2)->isEnabled());
    QCOMPARE(kept.pCANStopButton[1].data(), cellButton(tree, row->child(1), 2));
    QCOMPARE(deviceRows(tree).size(), 2);
    // Rows cut short by a narrow dock show their whole text as a tool tip.
    QCOMPARE(row->toolTip(0), row->text(0));
    for (int i = 0; i < row->childCount(); ++i)
        QCOMPARE(row->child(i)->toolTip(0), row->child(i)->text(0));
    // A wider dock gives the names the room; the button columns keep theirs.
    dock.resize(330, 400);
    dock.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dock));
    const int narrow = tree->columnWidth(0);
    dock.resize(600, 400);
    QTRY_VERIFY(tree->columnWidth(0) >= narrow + 200);
    QCOMPARE(tree->columnWidth(1), 60);
    QCOMPARE(tree->columnWidth(2), 60);
}

// What the user learns from the dock itself: a scenario the simulated
// adapters could not use, and a scan that found nothing.
void TestDeviceDock::scanStatusLine()
{
    podsim::useVirtualClock(true);
    {
        DialogDeviceManage dock({}, nullptr);
        QSignalSpy spy(&dock, &DialogDeviceManage::DevStateChanged);
        QVERIFY(waitForAnnouncements(spy, 3));
        auto *status = dock.findChild<QLabel *>(QStringLiteral("labelScanStatus"));
        QVERIFY(status);
        QTRY_VERIFY(!status->isHidden());
        QCOMPARE(status->text(), QStringLiteral("未找到设备，请检查适配器的连接后重新扫描。"));

        // The adapter is plugged in: the next scan clears the line.
        addDevice(kUsbA, "PODLCANF");
        spy.clear();
        dock.findChild<QToolButton *>(QStringLiteral("pushButtonScanDevice"))->click();
        QVERIFY(waitForAnnouncements(spy, 2));
        QTRY_VERIFY(status->isHidden());
    }

    std::string error;
    QVERIFY(!podsim::loadScenarioJson("{\"devices\": [{\"handle\": 1e300}]}", &error, "broken.json"));
    podsim::useVirtualClock(true);
    DialogDeviceManage dock({}, nullptr);
    QSignalSpy spy(&dock, &DialogDeviceManage::DevStateChanged);
    QVERIFY(waitForAnnouncements(spy, 3));
    auto *status = dock.findChild<QLabel *>(QStringLiteral("labelScanStatus"));
    QVERIFY(!status->isHidden());
    QVERIFY2(status->text().startsWith(QStringLiteral("模拟适配器场景有误：")), qPrintable(status->text()));
    QVERIFY2(status->text().contains(QStringLiteral("broken.json")), qPrintable(status->text()));
    QVERIFY(!lastList(spy).isEmpty()); // the default scenario's adapters

    // A scenario with a peer on a channel its adapter's model does not
    // offer loads, and the dock says which peer no channel reaches.
    QVERIFY2(podsim::loadScenarioJson(R"({"devices":[{"handle":"0x53000101","product":"PODLCANF"}],
        "nodes":[{"type":"sifNode","device":"0x53000101","channel":0},
                 {"type":"demoEcu","device":"0x53000101","channel":0}]})",
                                      &error, "reach.json"),
             error.c_str());
    QVERIFY(podsim::scenarioWarnings().empty());
    podsim::reset();
    QVERIFY(podsim::loadScenarioJson(R"({"devices":[{"handle":"0x53000101","product":"PODLCANF","linChannels":4}],
        "nodes":[{"type":"kwpEcu","device":"0x53000101","channel":3}]})",
                                     &error, "reach.json"));
    podsim::useVirtualClock(true);
    DialogDeviceManage warned({}, nullptr);
    QSignalSpy warnedSpy(&warned, &DialogDeviceManage::DevStateChanged);
    QVERIFY(waitForAnnouncements(warnedSpy, 3));
    auto *line = warned.findChild<QLabel *>(QStringLiteral("labelScanStatus"));
    QVERIFY(!line->isHidden());
    const QStringList lines = line->text().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines.at(0).startsWith(QStringLiteral("模拟适配器场景警告：device 0x53000101 claims 4 LIN-port")),
             qPrintable(lines.at(0)));
    QVERIFY2(lines.at(1).contains(QStringLiteral("sits on LIN4 of 0x53000101")), qPrintable(lines.at(1)));
    // The adapter is listed all the same, with the channels of its model.
    QCOMPARE(lastList(warnedSpy).size(), 1);
    QCOMPARE(int(lastList(warnedSpy).first().LINChannelNum), 2);
}

// The real channel dialogs say which device and channel they edit.
void TestDeviceDock::channelDialogTitleNamesDeviceAndChannel()
{
    addDevice(kUsbA, "PODLCANF");
    podsim::useVirtualClock(true);
    DialogDeviceManage dock({}, nullptr);
    QSignalSpy spy(&dock, &DialogDeviceManage::DevStateChanged);
    QVERIFY(waitForAnnouncements(spy, 3));
    QTreeWidget *tree = treeOf(dock);

    QStringList titles;
    const auto closeNextDialog = [&titles] {
        QTimer::singleShot(50, [&titles] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                titles << modal->windowTitle();
                if (auto *dialog = qobject_cast<QDialog *>(modal))
                    dialog->reject();
            }
        });
    };
    closeNextDialog();
    cellButton(tree, tree->topLevelItem(0)->child(3), 1)->click();
    closeNextDialog();
    cellButton(tree, tree->topLevelItem(0)->child(0), 1)->click();
    QCOMPARE(titles, (QStringList{QStringLiteral("设备设置 - KQV0503-[53000101] LIN2"),
                                  QStringLiteral("设备设置 - KQV0503-[53000101] CAN1")}));

    DEV_STATE dev = lastList(spy).at(0);
    QCOMPARE(DialogDeviceManage::channelDialogTitle(QStringLiteral("T"), dev, true, ALL_CHANNELS),
             QStringLiteral("T - KQV0503-[53000101] 全部CAN通道"));
}

// Starting a channel of a device that is not open waits for it in a worker:
// the dock goes on meanwhile (the device is busy), the start follows when
// the device answers, a dock closed during the wait cuts it short, and a
// device that never answers is reported.
void TestDeviceDock::lostDeviceIsWaitedForInAWorker()
{
    addDevice(kUsbA, "PODLCANF");
    podsim::useVirtualClock(true);
    int dialogs = 0;
    DialogDeviceManage::setChannelDialogRunner([&](DialogDeviceManage::ChannelDialog, const DEV_STATE &d, int, QWidget *) {
        ++dialogs;
        DialogDeviceManage::ChannelDialogResult r;
        r.accepted = false; // the start goes as far as its dialog
        r.devState = d;
        return r;
    });
    ScriptedPrompter prompter;
    for (int round = 0; round < 3; ++round) {
        auto *dock = new DialogDeviceManage({}, nullptr);
        QSignalSpy spy(dock, &DialogDeviceManage::DevStateChanged);
        QVERIFY(waitForAnnouncements(spy, 3));
        QTreeWidget *tree = treeOf(*dock);
        dock->on_DevConnectLost(static_cast<int>(kUsbA));
        // Real time for the wait: it takes a while unless the device answers.
        DeviceService::resetTimingsAndClock();
        podsim::setReconnectAfterPolls(kUsbA, round == 0 ? 3 : 1000000);
        if (round == 2) {
            DeviceService::Timings fast;
            fast.pollIntervalMs = 5;
            fast.initReconnectWindowMs = 100;
            DeviceService::setTimings(fast);
        }
        dialogs = 0;
        prompter.clear();
        const int polls = podsim::callCount("DEV_ReconnectUsb");
        cellButton(tree, tree->topLevelItem(0)->child(0), 1)->click();
        QVERIFY(dock->isDeviceBusy(static_cast<int>(kUsbA)));
        QCOMPARE(dialogs, 0);
        if (round == 0) {
            QTRY_COMPARE_WITH_TIMEOUT(dialogs, 1, 10000); // answered: the start goes on
            QVERIFY(prompter.prompts().isEmpty());
        } else if (round == 1) {
            QTRY_VERIFY(podsim::callCount("DEV_ReconnectUsb") > polls); // the wait polls the device
            delete dock; // in the middle of the wait
            dock = nullptr;
            QCOMPARE(dialogs, 0);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(!dock->isDeviceBusy(static_cast<int>(kUsbA)), 10000);
            QCOMPARE(prompter.texts(), QStringList{QStringLiteral("打开设备失败！")});
            QCOMPARE(dialogs, 0);
        }
        delete dock;
        DeviceService::setClock({[] { return podsim::nowUs() / 1000; }, [](int ms) { podsim::advanceMs(ms); }});
        podsim::setReconnectAfterPolls(kUsbA, 0);
    }
    DialogDeviceManage::setChannelDialogRunner({});
}

void TestDeviceDock::dockedManagerIgnoresEscAndReturn()
{
    // In its dock the manager is the only way to the running channels: Esc
    // must not reject it (the dock would stay empty) and Return must not
    // press a start or stop button.
    podsim::loadStartupScenario();
    podsim::useVirtualClock(true);
    ScriptedPrompter prompter(QMessageBox::Cancel);
    QDockWidget holder;
    auto *dock = new DialogDeviceManage({}, nullptr);
    QSignalSpy spy(dock, &DialogDeviceManage::DevStateChanged);
    holder.setWidget(dock);
    holder.show();
    QVERIFY(QTest::qWaitForWindowExposed(&holder));
    QVERIFY(waitForAnnouncements(spy, 3));
    QTreeWidget *tree = treeOf(*dock);
    QVERIFY(tree->topLevelItemCount() > 0);
    int clicks = 0;
    for (QPushButton *b : tree->findChildren<QPushButton *>()) {
        QVERIFY(!b->autoDefault() && !b->isDefault());
        connect(b, &QPushButton::clicked, this, [&clicks] { ++clicks; });
    }
    // A channel dialog that opened after all would be closed again here.
    QTimer closer;
    connect(&closer, &QTimer::timeout, this, [] {
        if (auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            modal->reject();
    });
    closer.start(20);
    tree->setFocus();
    tree->setCurrentItem(tree->topLevelItem(0));
    podsim::clearCallLog();
    for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QTest::keyClick(tree, Qt::Key(key));
        QTest::keyClick(dock, Qt::Key(key));
    }
    dock->reject();
    dock->accept();
    expectQuietFor(100);
    QCOMPARE(clicks, 0);
    QVERIFY(dock->isVisible());
    QCOMPARE(holder.widget(), dock);
    QCOMPARE(dock->result(), 0);
    QVERIFY(prompter.prompts().isEmpty());
    for (const podsim::CallRecord &c : podsim::callLog())
        QVERIFY2(c.function.find("Init") == std::string::npos && c.function.find("Stop") == std::string::npos,
                 c.function.c_str());

    // Standing alone it is a dialog like any other.
    DialogDeviceManage alone({}, nullptr);
    alone.show();
    QTest::keyClick(&alone, Qt::Key_Escape);
    QVERIFY(!alone.isVisible());
}

FERRO_TEST_MAIN(TestDeviceDock)
#include "tst_devicedock.moc"
