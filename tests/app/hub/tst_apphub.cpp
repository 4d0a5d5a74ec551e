// The main window as hub: construction, the tool-bar menus, the relays,
// pause routing, receive-thread start and reuse, view docks, held tool
// windows, the settings mirror at close and the language restart.
//
// Views, receive threads and tools of the bus subsystems are stood in for by
// the small doubles below, registered through the hub's tables.

#include "appsettings.h"
#include "dialogcanplayback.h"
#include "dialogdevicemanage.h"
#include "dialogpwm.h"
#include "dialogpwmlistout.h"
#include "dialogpwmsniffer.h"
#include "helpers.h"
#include "hubregistry.h"
#include "mainwindow.h"
#include "podlink_sim.h"
#include "pwmhooks.h"
#include "quiet.h"
#include "receivethread.h"
#include "scriptedprompter.h"
#include "testenv.h"
#include "threadsignalspy.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QDockWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMutex>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>
#include <QtTest>

#include <atomic>

namespace {

// ------------------------------------------------------------ test doubles

// A view: records what the hub delivers and where.
class TestView : public QWidget
{
    Q_OBJECT

public:
    // The device list is dropped and only the mark number kept: viewDocks() checks it against the
    // order of opening, and reportClosed() sends it back to the hub.
    TestView(QList<DEV_STATE>, int markNum, QWidget *parent)
        : QWidget(parent)
        , markNum(markNum)
    {
    }

    int markNum;
    // One entry per delivery, not per frame, so a test can check that batch boundaries survive:
    // three batches of 5000 records must give a size of 3.
    QList<QList<CANFD_MSG>> fdBatches;
    QList<QList<CAN_MSG>> canBatches;
    QList<QList<LIN_EX_MSG>> linBatches;
    // Sticky: a CAN FD delivery outside the GUI thread sets it and nothing clears it, so one check
    // after the last batch covers all of them.
    bool offGuiThread = false;
    // Counts list announcements through the slot; the list handed to the constructor is not
    // counted.
    int devLists = 0;

    // The argument type picks the CAN_MSG overload of the signal. Handle 1 and channel 0 are
    // arbitrary here, since TestTool ignores both.
    void pickFrame(CAN_MSG msg) { emit addMsgToSendList(1, 0, msg); }
    // Emits the signal without closing the widget, so a test sees the hub's reaction to the
    // announcement alone.
    void reportClosed() { emit windowClosed(markNum); }

public slots:
    void on_gotNewData(int, char, QList<CANFD_MSG> list)
    {
        // A queued connection runs this slot in the view's thread, a direct one in the sender's
        // thread; the comparison tells the two apart.
        offGuiThread |= QThread::currentThread() != qApp->thread();
        // Appending shares the list's data instead of copying the records, which the address
        // comparison in relaysDeliverBatchesIntact() depends on.
        fdBatches << list;
    }
    void on_gotNewData(int, char, QList<CAN_MSG> list) { canBatches << list; }
    void on_gotNewData(int, char, QList<LIN_EX_MSG> list) { linBatches << list; }
    void on_DevStateChanged(QList<DEV_STATE>) { ++devLists; }
    void on_DevStateChanged(DEV_STATE) {}

signals:
    void windowClosed(int MarkNum);
    void addMsgToSendList(int DevHandle, char CANIndex, CAN_MSG CANMsg);
    void addMsgToSendList(int DevHandle, char CANIndex, CANFD_MSG CANFDMsg);
    void addMsgToSendList(int DevHandle, char LINIndex, LIN_EX_MSG Msg);
    void showSignalInWaveView(DEV_STATE, int, QString, QString, int, int);
};

// A receive thread: sends `batches` CAN FD batches of `batchSize` records
// with running identifiers, then follows its device state until stopped.
class TestThread : public ReceiveThread
{
    Q_OBJECT

public:
    explicit TestThread(const DEV_STATE &state)
        : ReceiveThread(state)
    {
    }
    // The thread has to end in this destructor: run() uses the mutex, the sent list and the model,
    // which are destroyed before the base class destructor runs. For a thread that was not
    // started, wait() returns at once.
    ~TestThread() override
    {
        stopGetData();
        wait();
    }

    // Set by the GUI thread before a thread starts, read by the thread.
    static std::atomic<int> batches;
    // Static because the hub creates the threads through its factory, so a test has no object to
    // configure beforehand. The values therefore hold for CAN-port and LIN-port threads alike.
    static std::atomic<int> batchSize;

    // Counts entries into run(), which tells a restart (2) from a thread that simply kept running
    // (1). Atomic because the GUI thread reads it while the thread runs.
    std::atomic<int> runs{0};

    // Returns a copy made under the lock. The copy shares its records with the stored batches, so
    // their addresses can be compared with what a view received.
    QList<QList<CANFD_MSG>> sentBatches() const
    {
        QMutexLocker locker(&mutex);
        return sent;
    }
    QString takenModel() const
    {
        QMutexLocker locker(&mutex);
        return model;
    }

signals:
    void gotNewData(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList);
    void gotNewData(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList);
    void gotNewData(int DevHandle, char LINIndex, QList<LIN_EX_MSG> LINMsgList);

protected:
    // Records the model it was started with, sends the configured batches, then polls for a new
    // device state until a stop is requested. The sent list is not cleared, so it grows over
    // restarts of the same object.
    void run() override
    {
        ++runs;
        // Read at each entry, so a restart reports the state set for it: the model "again" shows
        // up in takenModel() without a call of takeDevState().
        DEV_STATE state = devStateSnapshot();
        {
            QMutexLocker locker(&mutex);
            model = state.ModelName;
        }
        // The stop request is checked between batches, so a batch once begun is still sent whole.
        // With batches at 0 the thread goes straight to the polling loop.
        for (int b = 0; b < batches && !stopRequested(); ++b) {
            QList<CANFD_MSG> batch;
            batch.reserve(batchSize);
            for (int i = 0; i < batchSize; ++i) {
                CANFD_MSG msg{};
                // Identifiers run on across batches: with a size of 5000, record 7 of batch 2 gets
                // 10007. A lost, repeated or swapped batch thus shows in the numbers.
                msg.ID = uint32_t(b * batchSize + i);
                msg.DLC = 64;
                // The last of the 64 data bytes is marked, so a payload cut short is noticed. The
                // value wraps at 256: record 300 carries 44.
                msg.Data[63] = uint8_t(i);
                batch.append(msg);
            }
            {
                // Stored before it is emitted, so sentBatches() already holds a batch when a view
                // has received it. The lock ends with this block; a slot that ran directly and
                // called sentBatches() would otherwise block on the same mutex.
                QMutexLocker locker(&mutex);
                sent << batch;
            }
            // The emitted list and the stored one share their records, and neither is changed
            // afterwards, so no detaching copy is made here.
            emit gotNewData(devHandle(), char(0), batch);
        }
        // Keeps the thread running after its last batch; the tests for pausing, reuse and state
        // changes need a live thread that sends nothing.
        while (!stopRequested()) {
            if (takeDevState(state)) {
                QMutexLocker locker(&mutex);
                model = state.ModelName;
            }
            // Limits the polling to one round about every 2 ms, which is also the usual delay
            // before a new state or a stop is noticed.
            msleep(2);
        }
    }

private:
    // Guards the sent list and the model, which the thread writes and the GUI thread reads.
    // Mutable so that the const getters can lock it.
    mutable QMutex mutex;
    QList<QList<CANFD_MSG>> sent;
    QString model;
};

// Zero by default: a thread sends nothing unless a test asks for data.
std::atomic<int> TestThread::batches{0};
std::atomic<int> TestThread::batchSize{0};

// A send-list window.
class TestTool : public QWidget
{
    Q_OBJECT

public:
    // The mode is kept because heldToolWindows() uses it to check which send window was created:
    // "CSM_NORMAL" or "CSM_DBC". The device list is ignored.
    TestTool(QList<DEV_STATE>, QString mode, QWidget *parent)
        : QWidget(parent)
        , mode(mode)
    {
    }

    QString mode;
    // Identifiers from both overloads of on_addMsgToSendList(), in order of arrival.
    QList<uint32_t> picked;
    // Counts close events rather than visibility, since a held window can be closed and shown
    // again.
    int closes = 0;

public slots:
    void on_DevStateChanged(QList<DEV_STATE>) {}
    void on_addMsgToSendList(int, char, CAN_MSG msg) { picked << msg.ID; }
    void on_addMsgToSendList(int, char, CANFD_MSG msg) { picked << msg.ID; }

signals:
    void gotNewData(int, char, QList<CANFD_MSG>);
    void gotNewData(int, char, QList<CAN_MSG>);
    void setGetDataPauseFlag(int, int, bool);
    void RetryInitDev(DEV_STATE);

protected:
    // Counts the event and leaves the rest to QWidget, which accepts it and hides the window.
    // Without WA_DeleteOnClose the object survives, so the hub can show the same one again.
    void closeEvent(QCloseEvent *event) override
    {
        ++closes;
        QWidget::closeEvent(event);
    }
};

// A PWM output or capture window: serves one device channel, deletes
// itself when closed.
class TestPwmWindow : public QWidget
{
    Q_OBJECT

public:
    // Qt::Window makes it a window of its own despite the parent; the parent is still needed so
    // that findChildren() on the main window finds it.
    TestPwmWindow(QList<DEV_STATE>, QString, QWidget *parent)
        : QWidget(parent, Qt::Window)
    {
        // Deletion after close() is deferred to the event loop, so a test must wait for a QPointer
        // to clear instead of checking at once.
        setAttribute(Qt::WA_DeleteOnClose);
    }

    bool output = false;
    int devHandle = 0;
    // Zero-based. The start value -1 matches no real channel, so a window without an assignment
    // serves none.
    int channel = -1;

public slots:
    void on_DevStateChanged(QList<DEV_STATE>) {}
};

// --------------------------------------------------------------- fixture

using Hub::ThreadFamily;
using Hub::Tool;
using Hub::ViewKind;

// registerDoubles() and clearDoubles() both walk these two lists, so a kind or tool added here is
// registered and removed together.
const QList<ViewKind> kDoubleViews{ViewKind::CAN, ViewKind::LIN, ViewKind::LINWave};
const QList<Tool> kDoubleTools{Tool::SendCANDataNormal, Tool::CANDBCSend, Tool::CANDBCChangedSend};

void registerDoubles()
{
    // The tables belong to the process and not to a window, so what is registered here stays until
    // cleanup() calls clearDoubles().
    for (ViewKind kind : kDoubleViews)
        Hub::setViewFactory(kind, Hub::viewFactory<TestView>());
    // Both families use the same class; a test tells the threads apart by the family it passes to
    // testThread().
    Hub::setThreadFactory(ThreadFamily::CANPort, Hub::threadFactory<TestThread>());
    Hub::setThreadFactory(ThreadFamily::LINPort, Hub::threadFactory<TestThread>());
    for (Tool tool : kDoubleTools)
        Hub::setToolFactory(tool, Hub::toolFactoryWithMode<TestTool>());
}

void registerPwmDoubles()
{
    // Both PWM tools get all three functions replaced together, because serving and assigning cast
    // the window to the class that the creator makes.
    for (Tool tool : {Tool::PWMOut, Tool::PWMSniffer}) {
        // Captured by value below: the lambdas are called long after this loop has ended.
        const bool output = tool == Tool::PWMOut;
        Hub::ToolInfo &info = Hub::mutableToolInfo(tool);
        info.create = [output](const QList<DEV_STATE> &list, const QString &mode, QWidget *parent) {
            auto *w = new TestPwmWindow(list, mode, parent);
            // Both tools share one window class, so this flag is what separates an output window
            // from a capture window.
            w->output = output;
            return w;
        };
        info.serves = [output](QWidget *window, int devHandle, int channel) {
            // The cast gives null for a window of another class, which then counts as not serving.
            // Otherwise direction, device and channel must all match: an output window on channel
            // 0 does not serve channel 1.
            auto *w = qobject_cast<TestPwmWindow *>(window);
            return w && w->output == output && w->devHandle == devHandle && w->channel == channel;
        };
        info.setCurrentDevChannel = [](QWidget *window, const DEV_STATE &dev, int channel, PWM_CONFIG *) {
            // The unchecked cast holds as long as this function gets windows made by the creator
            // above. The PWM configuration is ignored.
            auto *w = static_cast<TestPwmWindow *>(window);
            w->devHandle = dev.DevHandle;
            w->channel = channel;
        };
    }
}

// The PWM windows of the build, as registerBuiltInClasses() registers them.
void registerBuiltInPwm()
{
    // Three entries per tool are written, the same three that registerPwmDoubles() replaces;
    // leaving one out would pair a built-in window with a function meant for the double.
    Hub::setToolFactory(Tool::PWMOut, Hub::toolFactory<DialogPWM>());
    Hub::mutableToolInfo(Tool::PWMOut).serves = PwmHooks::outputServes;
    Hub::mutableToolInfo(Tool::PWMOut).setCurrentDevChannel = PwmHooks::outputAssign;
    Hub::setToolFactory(Tool::PWMSniffer, Hub::toolFactory<DialogPWMSniffer>());
    Hub::mutableToolInfo(Tool::PWMSniffer).serves = PwmHooks::captureServes;
    Hub::mutableToolInfo(Tool::PWMSniffer).setCurrentDevChannel = PwmHooks::captureAssign;
}

void clearDoubles()
{
    // The PWM tools get their built-in windows back, while the other entries are emptied.
    // menuTable() relies on this for the two DBC send entries it expects to be disabled.
    registerBuiltInPwm();
    for (ViewKind kind : kDoubleViews)
        Hub::setViewFactory(kind, {});
    Hub::setThreadFactory(ThreadFamily::CANPort, {});
    Hub::setThreadFactory(ThreadFamily::LINPort, {});
    for (Tool tool : kDoubleTools)
        Hub::setToolFactory(tool, {});
}

void setMainKey(const QString &key, const QVariant &value)
{
    // An invalid QVariant removes the key, which differs from storing an empty value: the language
    // tests need the key to be absent.
    const auto s = openSettings();
    if (value.isValid())
        s->setValue(key, value);
    else
        s->remove(key);
    // Writes the change out at once instead of leaving it to the event loop or the destructor.
    s->sync();
}

// A window whose hub hears nothing of the device dock's own scans, so that
// the tests decide the device list.
std::unique_ptr<MainWindow> makeWindow()
{
    auto w = std::make_unique<MainWindow>();
    // Cuts the connections from the device dock to this window; connections to other receivers
    // stay. construction() builds its window directly because it tests this very link.
    QObject::disconnect(w->deviceManager(), nullptr, w.get(), nullptr);
    return w;
}

// A started device: CAN-port channel 1 with `canCode` when `can1`, LIN-port
// channel 1 as LIN.
DEV_STATE device(int handle, bool can1, int canCode = BUS_CAN)
{
    DEV_STATE d;
    d.DevHandle = handle;
    d.ModelName = QStringLiteral("KQV0503");
    // Two channels per port although only index 0 can be started, so that index 1 is there for
    // tests that address a second channel.
    d.CANChannelNum = 2;
    d.LINChannelNum = 2;
    // Index 0 is the channel shown as CAN1. With can1 false the CAN port has no started channel
    // and the device start concerns the LIN port alone.
    d.CANChStarted[0] = can1;
    d.CANBusType[0] = uint8_t(canCode);
    d.LINChStarted[0] = 1;
    d.LINChBusType[0] = BUS_LIN;
    return d;
}

TestThread *testThread(MainWindow &w, ThreadFamily family, int handle)
{
    // Null when the hub has no thread for this handle or when it is not a TestThread, so callers
    // check the result before using it.
    return qobject_cast<TestThread *>(w.receiveThread(family, handle));
}

QDockWidget *dockOf(MainWindow &w, QWidget *view)
{
    // Matches the widget by identity; null when the view sits in none of the window's docks.
    for (QDockWidget *dock : w.dockList()) {
        if (dock->widget() == view)
            return dock;
    }
    return nullptr;
}

QToolButton *toolButton(MainWindow &w, const QString &text)
{
    for (QToolButton *b : w.findChild<QToolBar *>(QStringLiteral("mainToolBar"))->findChildren<QToolButton *>()) {
        // The action is checked first because a tool bar can hold buttons without a default
        // action, such as Qt's own overflow button.
        if (b->defaultAction() && b->defaultAction()->text() == text)
            return b;
    }
    return nullptr;
}

// Menu entries as "path|text|enabled", separators as "path|-".
void flattenMenu(QMenu *menu, const QString &path, QStringList &out)
{
    // Walks depth first in menu order and appends without clearing, so one list can collect
    // several menus. An entry in a submenu reads like "新增视图/新增CAN视图|新增DBC视图|on".
    for (QAction *a : menu->actions()) {
        if (a->isSeparator()) {
            out << path + "|-";
        } else if (a->menu()) {
            // The submenu becomes part of the path and gets no line of its own; an empty submenu
            // leaves no trace in the result.
            flattenMenu(a->menu(), path + "/" + a->text(), out);
        } else {
            out << QStringLiteral("%1|%2|%3").arg(path, a->text(), a->isEnabled() ? "on" : "off");
        }
    }
}

} // namespace

// Qt Test runs initTestCase() once, then the tests in the order declared here, with cleanup()
// after each test row; a slot ending in _data supplies the rows. Hub tables and stored settings
// outlive a test, so each test sets up what it depends on or relies on cleanup().
class TestAppHub : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void construction();
    void updateCheckOnlyWhenEnabled_data();
    void updateCheckOnlyWhenEnabled();
    void menuTable();
    void toolBarHoverRecolours();
    void relaysDeliverBatchesIntact();
    void canPlaybackReachesViews();
    void pauseRoutedByHandle();
    void receiveThreadsStartReuseRestart();
    void pwmWindowsPerChannel();
    void pwmBuiltInWindows();
    void kwpViewPerStart();
    void viewDocks();
    void heldToolWindows();
    void closeMirrorsDeviceSettings();
    void languageSwitchNoLeavesEverything();
    void languageSwitchRestarts_data();
    void languageSwitchRestarts();
};

void TestAppHub::initTestCase()
{
    podsim::reset(); // no adapters: the device dock finds nothing
    podsim::addGateway("*", 0); // and its network scans end at once
    initConfigDir();
    // Stored before the first window is built, so the tests cause no update requests of their own;
    // updateCheckOnlyWhenEnabled() turns one of these switches on for a single row.
    setMainKey("Ferrolyzer/AutoFullScreen", false);
    setMainKey("Ferrolyzer/AutoSoftwareUpdate", false);
    setMainKey("Ferrolyzer/AutoFirmwareUpdate", false);
    // Tests close their windows, and without this the last one closed could end the event loop
    // that languageSwitchRestarts() runs.
    qApp->setQuitOnLastWindowClosed(false);
    TestThread::batches = 0;
}

void TestAppHub::cleanup()
{
    // Runs after a failed test too. A failed check returns from the test function, so its window
    // and threads are already gone when the tables are emptied.
    clearDoubles();
    TestThread::batches = 0;
}

void TestAppHub::construction()
{
    auto w = std::make_unique<MainWindow>();
    QCOMPARE(w->windowTitle(), QStringLiteral("Ferrolyzer v3.3"));
    QCOMPARE(w->size(), QSize(1414, 815));
    QVERIFY(!w->centralWidget());
    QVERIFY(w->isDockNestingEnabled());

    const QList<QDockWidget *> docks = w->dockList();
    QCOMPARE(docks.size(), 1);
    QDockWidget *dock = docks.first();
    QCOMPARE(dock->objectName(), QStringLiteral("dock0"));
    QCOMPARE(dock->windowTitle(), QStringLiteral("设备管理"));
    // Equal minimum and maximum fix the width while the dock is alone; viewDocks() shows the
    // maximum being lifted once a view stands beside it.
    QCOMPARE(dock->minimumWidth(), 330);
    QCOMPARE(dock->maximumWidth(), 330);
    QCOMPARE(w->dockWidgetArea(dock), Qt::LeftDockWidgetArea);
    // QCOMPARE needs both sides to have the same type, hence the cast to the base class.
    QCOMPARE(dock->widget(), static_cast<QWidget *>(w->deviceManager()));
    QCOMPARE(w->contextMenuPolicy(), Qt::NoContextMenu);

    QToolBar *bar = w->findChild<QToolBar *>(QStringLiteral("mainToolBar"));
    QCOMPARE(bar->iconSize(), QSize(64, 36));
    QCOMPARE(bar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    QVERIFY(w->menuBar()->actions().isEmpty());

    // The dock's announcements reach the hub, which keeps and fans them out.
    QSignalSpy fanOut(w.get(), SIGNAL(DevStateChanged(QList<DEV_STATE>)));
    const QList<DEV_STATE> list{device(0x53000101, true)};
    // Raises the dock's signal by name, as if a scan had ended. Sender and hub live in one thread,
    // so the list has arrived when the next line runs. The QVERIFY fails if no signal of this name
    // and type exists.
    QVERIFY(QMetaObject::invokeMethod(w->deviceManager(), "DevStateChanged", Q_ARG(QList<DEV_STATE>, list)));
    QCOMPARE(w->devStateList().size(), 1);
    QCOMPARE(w->devStateList().first().DevHandle, 0x53000101);
    QCOMPARE(fanOut.size(), 1);
}

void TestAppHub::updateCheckOnlyWhenEnabled_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::newRow("off") << false;
    QTest::newRow("on") << true;
}

void TestAppHub::updateCheckOnlyWhenEnabled()
{
    QFETCH(bool, enabled);
    QTcpServer server;
    // With no port given, the system picks a free one, so the URL can be stored only after this
    // call.
    QVERIFY(server.listen(QHostAddress::LocalHost));
    int requests = 0;
    // Answers every request with an empty document.
    connect(&server, &QTcpServer::newConnection, [&] {
        // One newConnection signal can stand for several waiting connections, hence the loop.
        while (QTcpSocket *s = server.nextPendingConnection()) {
            // Counts connections. The answer closes its connection, so another request has to open
            // a new one and is counted too.
            ++requests;
            connect(s, &QTcpSocket::readyRead, s, [s] {
                s->readAll();
                s->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n"
                         "Connection: close\r\n\r\n{}");
                // Closes after the pending bytes have been written, so the answer is not cut off.
                s->disconnectFromHost();
            });
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        }
    });
    setMainKey("Ferrolyzer/UpdateUrl",
               QStringLiteral("http://127.0.0.1:%1/software_update.json").arg(server.serverPort()));
    // Both keys are in place before the window is built, so the window finds the local address and
    // the switch from the beginning.
    setMainKey("Ferrolyzer/AutoSoftwareUpdate", enabled);

    auto w = makeWindow();
    if (enabled) {
        QTRY_COMPARE_WITH_TIMEOUT(requests, 1, 5000);
    } else {
        expectQuietFor(1500); // no request comes
        QCOMPARE(requests, 0);
    }
    // The window is still alive here, so the wait below also covers a check that would be
    // repeated. This also restores the setting for the tests that follow.
    setMainKey("Ferrolyzer/AutoSoftwareUpdate", false);
    expectQuietFor(200); // switched off: no further request
    QCOMPARE(requests, enabled ? 1 : 0);
}

void TestAppHub::menuTable()
{
    // The CAN and LIN view kinds and the CSM_NORMAL send window (registered
    // here) and what the build registers (SENT, SIF, PWM, K-line, MeLiBu, the chip
    // stations) exist; the entries of everything else are there, disabled.
    Hub::setViewFactory(ViewKind::CAN, Hub::viewFactory<TestView>());
    Hub::setViewFactory(ViewKind::LIN, Hub::viewFactory<TestView>());
    Hub::setViewFactory(ViewKind::LINWave, Hub::viewFactory<TestView>()); // cleared by other tests' clean-up
    Hub::setToolFactory(Tool::SendCANDataNormal, Hub::toolFactoryWithMode<TestTool>());
    auto w = makeWindow();
    QToolBar *bar = w->findChild<QToolBar *>(QStringLiteral("mainToolBar"));

    QStringList buttons;
    // The action's data holds the path of its icon, so text, icon, order and separators are
    // compared in one list.
    for (QAction *a : bar->actions())
        buttons << (a->isSeparator() ? QStringLiteral("-") : a->text() + "|" + a->data().toString());
    const QStringList expectedButtons{
        "工程管理|:/image/device.svg",     "视图管理|:/image/view_manage1.svg", "-",
        "新增视图|:/image/new_view2.svg",  "发送数据|:/image/send.svg",         "高级功能|:/image/advance1.svg",
        "工具集合|:/image/setting_blue.svg", "-",                              "帮助|:/image/help_blue.svg",
        // No language stored: English (the tests' C locale), so the switch offers Chinese.
        "关于|:/image/about.svg",          "简体中文|:/image/language_switch.svg", "设置|:/image/setting.svg",
    };
    QCOMPARE(buttons, expectedButtons);

    QStringList entries;
    // Buttons without a menu are skipped here, and "视图管理" contributes nothing because no view is
    // open yet.
    for (QAction *a : bar->actions()) {
        if (a->menu())
            flattenMenu(a->menu(), a->text(), entries);
    }
    const QStringList expectedEntries{
        "工程管理|设备列表|on",
        "工程管理|打开工程|on",
        "工程管理|保存工程|on",
        "新增视图/新增CAN视图|新增CAN视图|on",
        "新增视图/新增CAN视图|新增DBC视图|on",
        "新增视图/新增CAN视图|新增CAN曲线视图|on",
        "新增视图/新增CAN视图|新增GBT27930视图|on",
        "新增视图/新增LIN视图|新增LIN视图|on",
        "新增视图/新增LIN视图|新增LDF视图|on",
        "新增视图/新增LIN视图|新增LIN曲线视图|on",
        "新增视图/新增SENT视图|新增SENT视图|on",
        "新增视图/新增SIF视图|新增SIF视图|on",
        "新增视图/新增ELINS视图|新增ELINS视图|on",
        "新增视图/新增MeLiBu视图|新增MeLiBu视图|on",
        "新增视图/新增LUMIBUS视图|新增LUMIBUS视图|on",
        "新增视图/新增UCAN视图|新增UCAN视图|on",
        "新增视图/新增EUCAN视图|新增EUCAN视图|on",
        "新增视图/新增NCAN视图|新增NCAN视图|on",
        "发送数据/发送CAN数据|普通发送|on",
        "发送数据/发送CAN数据|DBC发送|off",
        "发送数据/发送CAN数据|DBC发送(信号变化)|off",
        "发送数据/发送CAN数据|数据回放|on",
        "发送数据/发送CAN数据|发送列表文件|on",
        "发送数据/发送CAN数据|CAN UDS诊断|on",
        "发送数据/发送LIN数据|普通发送|on",
        "发送数据/发送LIN数据|LDF发送数据|on",
        "发送数据/发送LIN数据|LDF列表发送|on",
        "发送数据/发送LIN数据|LDF列表发送(信号变化)|on",
        "发送数据/发送LIN数据|LIN UDS诊断|on",
        "发送数据/发送LIN数据|LIN UDS列表发送|on",
        "发送数据/发送LIN数据|数据回放|on",
        "发送数据/发送LIN数据|发送列表文件|on",
        "发送数据/发送LIN数据|设置从机响应数据|on",
        "发送数据/发送SENT数据|普通发送|on",
        "发送数据/发送SIF数据|普通发送|on",
        "发送数据/发送ELINS数据|普通发送|on",
        "发送数据/发送ELINS数据|数据回放|on",
        "发送数据/发送MeLiBu数据|普通发送|on",
        "发送数据/发送LUMIBUS数据|普通发送|on",
        "发送数据/发送EUCAN数据|普通发送|on",
        "发送数据/发送NCAN数据|普通发送|on",
        "发送数据/发送UCAN数据|普通发送|on",
        "发送数据/发送KWP2000数据|普通发送|on",
        "高级功能|CAN总线状态|on",
        "高级功能|CAN过滤器设置|on",
        "高级功能|CAN中继|on",
        "高级功能|CAN固件升级(自定义协议)|on",
        "高级功能|CAN UDS固件升级|on",
        "高级功能|总线利用率|on",
        "高级功能|-",
        "高级功能|LIN固件升级(自定义协议)|on",
        "高级功能|LIN UDS固件升级|on",
        "高级功能|MLX芯片烧写|on",
        "高级功能|Indie固件升级|on",
        "高级功能|Elmos芯片读写|on",
        "高级功能|泰矽微芯片烧写|on",
        "高级功能|-",
        "高级功能|CAN&&LIN互转|on",
        "高级功能|CAN转PWM|on",
        "高级功能|-",
        "高级功能|PWM输出|on",
        "高级功能|PWM监控|on",
        "高级功能|PWM列表输出|on",
        "工具集合|固件升级|on",
        "工具集合|LIN串口控制配置|on",
        "工具集合|CAN串口控制配置|on",
        "工具集合|按键功能配置|on",
        "工具集合|LIN数据批量解析转换|on",
        "工具集合|CAN/LIN串行调试|on",
        "工具集合|IP地址配置|on",
        "工具集合/按键测试|按键测试|on",
        "工具集合/按键测试|按键测试(R362)|on",
        "工具集合/按键测试|按键测试(TW4K)|on",
        "工具集合/按键测试|按键测试(BH7R)|on",
        "工具集合/按键测试|按键测试(BH7R_KB)|on",
        "工具集合/按键测试|按键测试(BH7R_P)|on",
        "工具集合/按键测试|按键测试(UMAT)|on",
        "工具集合/按键测试|按键测试(PAVO)|on",
        "工具集合/按键测试|按键测试(JD9S)|on",
        "工具集合/按键测试|按键测试(GL6Y)|on",
        "工具集合/按键测试|按键测试(QZ8W)|on",
    };
    QCOMPARE(entries, expectedEntries);

    // Every entry and menu carries its icon; the device dock's entry is the
    // only checkable one, and "视图管理" starts empty.
    for (QAction *a : bar->actions()) {
        if (a->isSeparator())
            continue;
        QVERIFY2(!a->icon().isNull(), qPrintable(a->text()));
        QMenu *menu = a->menu();
        if (!menu)
            continue;
        // The search is recursive, so submenus at any depth are included. Submenus are entries of
        // their parent menu as well, which brings their own icons under the check.
        QList<QMenu *> menus{menu};
        menus += menu->findChildren<QMenu *>();
        for (QMenu *m : menus) {
            for (QAction *entry : m->actions()) {
                if (entry->isSeparator() || entry->text() == QStringLiteral("设备列表"))
                    continue;
                QVERIFY2(!entry->icon().isNull(), qPrintable(entry->text()));
                QVERIFY(!entry->isCheckable());
            }
        }
    }
    QVERIFY(w->dockList().first()->toggleViewAction()->isCheckable());
    // Index 1 is "视图管理". Separators count as actions, so the separator at index 2 puts "新增视图" at
    // index 3.
    QCOMPARE(bar->actions().at(1)->menu()->actions().size(), 0);

    // An enabled entry opens its view.
    bar->actions().at(3)->menu()->actions().first()->menu()->actions().first()->trigger();
    QCOMPARE(w->views(ViewKind::CAN).size(), 1);
    // Opening the view also added its entry to "视图管理", which was empty two steps before.
    QCOMPARE(bar->actions().at(1)->menu()->actions().size(), 1);
}

void TestAppHub::toolBarHoverRecolours()
{
    auto w = makeWindow();
    w->show();
    QToolButton *button = toolButton(*w, QStringLiteral("帮助"));
    QVERIFY(button);
    // A point inside the circle drawn in "#1296db", away from the glyph.
    const auto colourAt = [&] { return button->defaultAction()->icon().pixmap(256, 256).toImage().pixelColor(40, 128); };
    // The helper renders the action's current icon at every call, so it sees an icon that hovering
    // has replaced.
    QCOMPARE(colourAt(), QColor("#1296db"));
    // Sent directly, so the test needs no real mouse pointer; sendEvent() returns after the button
    // has handled the event.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(button, &enter);
    QCOMPARE(colourAt(), QColor("#ff0000"));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(button, &leave);
    QCOMPARE(colourAt(), QColor("#1296db"));
    QCOMPARE(MainWindow::loadSvgIcon(QStringLiteral(":/image/missing.svg"), true).isNull(), true);
}

void TestAppHub::relaysDeliverBatchesIntact()
{
    registerDoubles();
    Hub::setViewFactory(ViewKind::LIN, {}); // only CAN views consume here
    // Set before the start below, because the thread reads both values as it runs. The LIN-port
    // thread reads the same ones, which is why no LIN view is wanted here.
    TestThread::batches = 3;
    TestThread::batchSize = 5000;
    auto w = makeWindow();
    // Two views, so that delivery to each of them is tested. Both are open before the start, so
    // they are there for the first batch.
    w->openView(Hub::ViewKind::CAN);
    w->openView(Hub::ViewKind::CAN);
    w->on_DevStartGetData(device(0x53000101, true));
    QCOMPARE(w->views(ViewKind::CAN).size(), 2); // no third: a CAN view was open

    TestThread *thread = testThread(*w, ThreadFamily::CANPort, 0x53000101);
    QVERIFY(thread);
    for (QWidget *widget : w->views(ViewKind::CAN)) {
        auto *view = static_cast<TestView *>(widget);
        // The waiting runs the event loop, which is what delivers the batches queued by the
        // receive thread.
        QTRY_COMPARE_WITH_TIMEOUT(view->fdBatches.size(), 3, 10000);
        const QList<QList<CANFD_MSG>> sent = thread->sentBatches();
        for (int b = 0; b < 3; ++b) {
            const QList<CANFD_MSG> &got = view->fdBatches.at(b);
            QCOMPARE(got.size(), 5000);
            // Plain comparisons, since this covers 15000 records per view; the failure text is
            // built only for a record that does not match.
            for (int i = 0; i < got.size(); ++i) {
                if (got.at(i).ID != uint32_t(b * 5000 + i) || got.at(i).Data[63] != uint8_t(i))
                    QFAIL(qPrintable(QStringLiteral("batch %1 record %2 out of order or damaged").arg(b).arg(i)));
            }
            // Shared with what the thread sent: no copy on the way.
            QCOMPARE(&got.at(0), &sent.at(b).at(0));
        }
        QVERIFY(!view->offGuiThread);
        QVERIFY(view->canBatches.isEmpty());
        QVERIFY(view->linBatches.isEmpty());
    }
    QVERIFY(thread->stopAndWait(5000));
}

void TestAppHub::canPlaybackReachesViews()
{
    // "数据回放" opens the playback dialog with the started CAN channels; a
    // trace played with "发送到总线" off reaches every CAN view.
    registerDoubles();
    auto w = makeWindow();
    w->openView(Hub::ViewKind::CAN);
    // Announced before the dialog is opened, so that the channel is there to be offered. No
    // receive thread is started, so the playback is the only source of frames.
    w->on_DevStateChanged(QList<DEV_STATE>{device(0x53000101, true)});
    w->openTool(Hub::Tool::CANPlayBack);
    // Guarded pointer, because the dialog deletes itself after closing and the last check waits
    // for that.
    QPointer<DialogCANPlayback> dialog = w->findChild<DialogCANPlayback *>();
    QVERIFY(dialog);
    QCOMPARE(dialog->findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"))->currentText(),
             QStringLiteral("KQV0503-[53000101][CAN1]"));
    // With sending switched off no adapter is needed; the frames go to the views alone.
    dialog->findChild<QCheckBox *>(QStringLiteral("checkBoxSendToBus"))->setChecked(false);
    QTemporaryDir dir;
    QFile asc(dir.filePath(QStringLiteral("t.asc")));
    QVERIFY(asc.open(QIODevice::WriteOnly));
    // Two frames on channel 1, one millisecond apart. The header sets base hex, so the second
    // identifier is 0x124, as checked below.
    asc.write("date Wed Dec 16 04:58:04.250 am 2026\r\nbase hex timestamps absolute\r\n"
              "Begin TriggerBlock Wed Dec 16 04:58:04.250 am 2026\r\n"
              "0.001000 1 123 Rx d 2 01 02\r\n0.002000 1 124 Rx d 2 01 02\r\nEnd TriggerBlock\r\n");
    // Flushes and closes the file before the dialog reads it.
    asc.close();
    // Created before the conversion starts, so a signal that comes before wait() is not missed.
    ThreadSignalSpy added(dialog.data(), &DialogCANPlayback::filesAdded);
    dialog->convertFiles({asc.fileName()});
    QVERIFY(added.wait(10000));
    dialog->pressRowButton(0);
    auto *view = static_cast<TestView *>(w->views(ViewKind::CAN).first());
    // Both frames are expected together, as one batch of two and not as two batches.
    QTRY_COMPARE_WITH_TIMEOUT(view->canBatches.size(), 1, 10000);
    QCOMPARE(view->canBatches.first().size(), 2);
    QCOMPARE(view->canBatches.first().at(1).ID, 0x124u);
    dialog->close();
    QTRY_VERIFY_WITH_TIMEOUT(dialog.isNull(), 10000);
}

void TestAppHub::pauseRoutedByHandle()
{
    registerDoubles();
    auto w = makeWindow();
    const int a = 0x53000101;
    const int b = 0x53000202;
    w->on_DevStartGetData(device(a, true));
    w->on_DevStartGetData(device(b, true));
    TestThread *canA = testThread(*w, ThreadFamily::CANPort, a);
    TestThread *canB = testThread(*w, ThreadFamily::CANPort, b);
    TestThread *linA = testThread(*w, ThreadFamily::LINPort, a);
    TestThread *linB = testThread(*w, ThreadFamily::LINPort, b);
    QVERIFY(canA && canB && linA && linB);

    // The two requests differ in family, device and channel, so a mix-up of any of them sets a
    // flag that one of the checks below expects to be clear.
    w->on_setCANGetDataPauseFlag(b, 1, true);
    w->on_setLINGetDataPauseFlag(a, 0, true);
    w->on_setCANGetDataPauseFlag(0x12345678, 0, true); // no thread has it
    QVERIFY(canB->isChannelPaused(1));
    QVERIFY(!canB->isChannelPaused(0));
    QVERIFY(!canA->isChannelPaused(1));
    QVERIFY(linA->isChannelPaused(0));
    QVERIFY(!canA->isChannelPaused(0)); // a LIN request never reaches a CAN-port thread
    QVERIFY(!linB->isChannelPaused(0));
    QVERIFY(!canA->isChannelPaused(0) && !linB->isChannelPaused(1));

    // Clearing takes the same route as setting and is again aimed at one channel.
    w->on_setCANGetDataPauseFlag(b, 1, false);
    QVERIFY(!canB->isChannelPaused(1));
}

void TestAppHub::receiveThreadsStartReuseRestart()
{
    registerDoubles();
    auto w = makeWindow();
    const int a = 0x53000101;
    const int b = 0x53000202;

    w->on_DevStartGetData(device(a, true));
    TestThread *canA = testThread(*w, ThreadFamily::CANPort, a);
    QVERIFY(canA);
    QCOMPARE(w->receiveThreadCount(ThreadFamily::CANPort), 1);
    QCOMPARE(w->receiveThreadCount(ThreadFamily::LINPort), 1);
    QCOMPARE(w->views(ViewKind::CAN).size(), 1);
    QCOMPARE(w->views(ViewKind::LIN).size(), 1);
    // The counter is raised in the new thread, so the test has to wait for it.
    QTRY_COMPARE(canA->runs.load(), 1);

    // Started again while running: nothing new.
    w->on_DevStartGetData(device(a, true));
    QCOMPARE(w->receiveThreadCount(ThreadFamily::CANPort), 1);
    QCOMPARE(w->views(ViewKind::CAN).size(), 1);
    QCOMPARE(canA->runs.load(), 1);

    // A device whose CAN-port channels are stopped: LIN-port thread only.
    w->on_DevStartGetData(device(b, false));
    QCOMPARE(w->receiveThreadCount(ThreadFamily::CANPort), 1);
    QCOMPARE(w->receiveThreadCount(ThreadFamily::LINPort), 2);
    QVERIFY(!w->receiveThread(ThreadFamily::CANPort, b));

    // The state for a start is handed over only while the thread is not running.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("setDevState refused while running"));
    // The refusal shows twice: as a false result and as the warning announced above. Qt Test fails
    // the test if that warning does not come.
    QVERIFY(!canA->setDevState(device(a, true)));

    // A running thread takes a new device state at its next safe point.
    DEV_STATE renamed = device(a, true);
    renamed.ModelName = QStringLiteral("renamed");
    // The renamed device stands second in the list, so the thread can get its state only by handle
    // and not by position.
    w->on_DevStateChanged(QList<DEV_STATE>{device(b, false), renamed});
    QTRY_COMPARE(canA->takenModel(), QStringLiteral("renamed"));

    // After its loop ended, the same thread object starts again with the
    // new state, and its data still reaches the views.
    QVERIFY(canA->stopAndWait(5000));
    // Changed while the thread is stopped. The first run sent nothing, so the batch expected in
    // the view below can come only from the second run.
    TestThread::batches = 1;
    TestThread::batchSize = 10;
    DEV_STATE again = device(a, true);
    again.ModelName = QStringLiteral("again");
    w->on_DevStartGetData(again);
    // The same object is expected, not merely an equal count: a replaced thread would leave canA
    // pointing at the old one.
    QCOMPARE(testThread(*w, ThreadFamily::CANPort, a), canA);
    QCOMPARE(w->receiveThreadCount(ThreadFamily::CANPort), 1);
    QTRY_COMPARE(canA->runs.load(), 2);
    QTRY_COMPARE(canA->takenModel(), QStringLiteral("again"));
    auto *view = static_cast<TestView *>(w->views(ViewKind::CAN).first());
    QTRY_COMPARE(view->fdBatches.size(), 1);
}

void TestAppHub::pwmWindowsPerChannel()
{
    registerPwmDoubles();
    auto w = makeWindow();
    DEV_STATE dev = device(0x53000101, false);
    // device() sets two LIN channels; the third is needed for the mode that is neither output nor
    // capture.
    dev.LINChannelNum = 3;
    for (int ch : {0, 1, 2}) {
        dev.LINChStarted[ch] = 1;
        dev.LINChBusType[ch] = BUS_PWM;
    }
    dev.PWMConfig[0].Mode = 1; // output
    dev.PWMConfig[1].Mode = 0; // capture
    dev.PWMConfig[2].Mode = 7; // neither
    // Searches anew at every call, because windows are deleted and created during the test.
    const auto windows = [&] { return w->findChildren<TestPwmWindow *>(); };

    w->on_DevStartGetData(dev);
    // Three started channels give two windows, as the channel with mode 7 gets none.
    QCOMPARE(windows().size(), 2);
    w->on_DevStartGetData(dev);
    QCOMPARE(windows().size(), 2);
    // Chosen by its flag, so the test does not depend on the order in which the windows were
    // created.
    TestPwmWindow *output = windows().at(0)->output ? windows().at(0) : windows().at(1);
    QVERIFY(output->output && output->devHandle == dev.DevHandle && output->channel == 0);
    QVERIFY(output->isVisible());

    // A closed window is gone and stays closed while its channel runs (a
    // start of another channel announces the device again); the next start
    // of its own channel, after a stop, opens a new one.
    QPointer<TestPwmWindow> closed = output;
    output->close();
    QTRY_VERIFY(!closed);
    QCOMPARE(windows().size(), 1);
    w->on_DevStartGetData(dev);
    QCOMPARE(windows().size(), 1);
    DEV_STATE stopped = dev;
    stopped.LINChStarted[0] = 0;
    // The stop must be announced before the running state: the hub has to see channel 0 go off and
    // on again before a start reopens its window.
    w->on_DevStateChanged(QList<DEV_STATE>{stopped});
    w->on_DevStateChanged(QList<DEV_STATE>{dev});
    w->on_DevStartGetData(dev);
    // The capture window that stayed open plus the new output window.
    QCOMPARE(windows().size(), 2);
}

// A device start with a K-line channel opens one KWP view; the next start
// adds none.
void TestAppHub::kwpViewPerStart()
{
    // No double is registered in this test, so the view is the build's own; this check reports a
    // missing registration before the start is tried.
    QVERIFY(Hub::viewKind(ViewKind::KWP).create);
    auto w = makeWindow();
    DEV_STATE dev = device(0x55020301, false);
    // Makes index 7 a valid channel, as device() sets only two.
    dev.LINChannelNum = 8;
    dev.LINChStarted[7] = 1;
    dev.LINChBusType[7] = BUS_KWP;
    w->on_DevStartGetData(dev);
    QCOMPARE(w->views(ViewKind::KWP).size(), 1);
    w->on_DevStartGetData(dev);
    QCOMPARE(w->views(ViewKind::KWP).size(), 1);
}

// The PWM windows themselves: a device start opens an output and a capture
// window for its started PWM channels, once each; the openers make a new
// window on every trigger.
void TestAppHub::pwmBuiltInWindows()
{
    registerBuiltInPwm();
    auto w = makeWindow();
    DEV_STATE dev = device(0x55020301, false);
    dev.ModelName = QStringLiteral("KQV0505");
    dev.LINChannelNum = 4;
    dev.PWMChannelNum = 6;
    // Zero-based: channels 2 and 3 appear as LIN3 and LIN4 in the dialogs' channel boxes below.
    for (int ch : {2, 3}) {
        dev.LINChStarted[ch] = 1;
        dev.LINChBusType[ch] = BUS_PWM;
        dev.PWMConfig[ch] = defaultPWMConfig();
    }
    // The default configuration makes an output window; mode 0 turns channel 3 into a capture
    // channel.
    dev.PWMConfig[3].Mode = 0;
    // Announced before the start, so the dialogs find the channels they are to select.
    w->on_DevStateChanged(QList<DEV_STATE>{dev});
    w->on_DevStartGetData(dev);
    w->on_DevStartGetData(dev);
    const QList<DialogPWM *> outputs = w->findChildren<DialogPWM *>();
    const QList<DialogPWMSniffer *> captures = w->findChildren<DialogPWMSniffer *>();
    QCOMPARE(outputs.size(), 1);
    QCOMPARE(captures.size(), 1);
    QCOMPARE(outputs.first()->AssignedChannel, 2);
    QCOMPARE(captures.first()->AssignedChannel, 3);
    QCOMPARE(outputs.first()->findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"))->currentText(),
             QStringLiteral("KQV0505-[55020301][LIN3]"));
    QCOMPARE(captures.first()->findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"))->currentText(),
             QStringLiteral("KQV0505-[55020301][LIN4]"));
    w->openTool(Hub::Tool::PWMOut);
    w->openTool(Hub::Tool::PWMSniffer);
    w->openTool(Hub::Tool::PWMListOut);
    w->openTool(Hub::Tool::PWMListOut);
    // The start opened one window of each kind and the opener adds another, even though the first
    // still serves its channel. The list output is opened twice by hand and gives two.
    QCOMPARE(w->findChildren<DialogPWM *>().size(), 2);
    QCOMPARE(w->findChildren<DialogPWMSniffer *>().size(), 2);
    QCOMPARE(w->findChildren<DialogPWMListOut *>().size(), 2);
    // The list is taken before the first close, so windows that vanish on the way do not disturb
    // the loop.
    for (QWidget *d : w->findChildren<QDialog *>())
        d->close();
}

void TestAppHub::viewDocks()
{
    registerDoubles();
    auto w = makeWindow();
    // Docks get real sizes only in a shown window, and the width checks below need them.
    w->show();
    QMenu *viewMenu = w->findChild<QToolBar *>(QStringLiteral("mainToolBar"))->actions().at(1)->menu();

    // Opened as CAN, LIN, CAN so that the two numberings drift apart: dock names count over all
    // kinds, titles within one kind. The third view is "CANView_dock3" but "CAN视图2".
    w->openView(Hub::ViewKind::CAN);
    w->openView(Hub::ViewKind::LIN);
    w->openView(Hub::ViewKind::CAN);
    // Index 0 is the device dock, so the views begin at 1. The mark numbers start at 0 and are one
    // less than the number in the dock name.
    const QList<QDockWidget *> docks = w->dockList();
    QCOMPARE(docks.size(), 4);
    const QStringList names{docks.at(1)->objectName(), docks.at(2)->objectName(), docks.at(3)->objectName()};
    QCOMPARE(names, (QStringList{"CANView_dock1", "LINView_dock2", "CANView_dock3"}));
    QCOMPARE(docks.at(1)->windowTitle(), QStringLiteral("CAN视图1"));
    QCOMPARE(docks.at(2)->windowTitle(), QStringLiteral("LIN视图1"));
    QCOMPARE(docks.at(3)->windowTitle(), QStringLiteral("CAN视图2"));
    QCOMPARE(static_cast<TestView *>(docks.at(1)->widget())->markNum, 0);
    QCOMPARE(static_cast<TestView *>(docks.at(2)->widget())->markNum, 1);
    QCOMPARE(static_cast<TestView *>(docks.at(3)->widget())->markNum, 2);
    QCOMPARE(w->viewDockNames(), names);
    QCOMPARE(viewMenu->actions().size(), 3);
    QCOMPARE(docks.at(1)->styleSheet(), QStringLiteral("QDockWidget::title { background:#23A7EC;padding-top: 2px;}"));

    // The first view sits beside the device dock; later ones tab with it.
    QCOMPARE(w->dockWidgetArea(docks.at(1)), Qt::LeftDockWidgetArea);
    QVERIFY(!w->tabifiedDockWidgets(docks.at(1)).contains(docks.at(0)));
    const QList<QDockWidget *> tabbed = w->tabifiedDockWidgets(docks.at(1));
    QVERIFY(tabbed.contains(docks.at(2)) && tabbed.contains(docks.at(3)));

    // Beside the views the device dock keeps its 330 px and may be widened
    // by the user (a drag of the splitter resizes the docks like this).
    QTRY_COMPARE(docks.at(0)->width(), 330);
    QCOMPARE(docks.at(0)->maximumWidth(), QWIDGETSIZE_MAX);
    w->resizeDocks({docks.at(0)}, {480}, Qt::Horizontal);
    // The limit is looser than the 480 requested, because the layout may not grant the exact
    // width.
    QTRY_VERIFY(docks.at(0)->width() > 400);

    // A closing view is forgotten; numbers keep growing, titles count.
    static_cast<TestView *>(docks.at(1)->widget())->reportClosed();
    QCOMPARE(w->views(ViewKind::CAN).size(), 1);
    w->subWindowClosed(99); // in no list
    QCOMPARE(w->views(ViewKind::CAN).size(), 1);
    w->openView(Hub::ViewKind::CAN);
    // The name continues with 4 although number 1 is no longer in use; the title is the one
    // remaining CAN view plus one.
    QCOMPARE(w->dockList().last()->objectName(), QStringLiteral("CANView_dock4"));
    QCOMPARE(w->dockList().last()->windowTitle(), QStringLiteral("CAN视图2"));
    QCOMPARE(static_cast<TestView *>(w->dockList().last()->widget())->markNum, 3);

    // Every view follows the device list.
    w->on_DevStateChanged(QList<DEV_STATE>{});
    for (QWidget *v : w->views(ViewKind::CAN) + w->views(ViewKind::LIN))
        QCOMPARE(static_cast<TestView *>(v)->devLists, 1);

    // Restore by dock name; curve views of a project wait for the devices.
    w->closeAllViews();
    // The device dock is the only one left. From here on only index 0 of the earlier list is used,
    // because the view docks in it have been closed.
    QCOMPARE(w->dockList().size(), 1);
    QCOMPARE(docks.at(0)->maximumWidth(), 330); // alone it would span the window
    QCOMPARE(viewMenu->actions().size(), 0);
    QVERIFY(w->views(ViewKind::CAN).isEmpty());
    w->restoreViews({"LINView_dock7", "Unknown_dock3", "CANView_dock2", "CANDBCView_dock5"});
    // The order of the saved names is kept, the unknown kind is skipped, and numbering starts
    // over: "LINView_dock7" comes back as "LINView_dock1".
    QCOMPARE(w->viewDockNames(), (QStringList{"LINView_dock1", "CANView_dock2", "CANDBCView_dock3"}));
    w->setPendingViews({"LINWaveView_dock9"}, QByteArray());
    QVERIFY(w->views(ViewKind::LINWave).isEmpty());
    // An announcement opens the waiting views even when the device list is empty.
    w->on_DevStateChanged(QList<DEV_STATE>{});
    QCOMPARE(w->views(ViewKind::LINWave).size(), 1);
    QVERIFY(w->pendingViews().isEmpty());
    QCOMPARE(w->dockList().last()->objectName(), QStringLiteral("LINWaveView_dock4"));
    QCOMPARE(dockOf(*w, w->views(ViewKind::LINWave).first())->windowTitle(), QStringLiteral("LIN曲线视图1"));
}

void TestAppHub::heldToolWindows()
{
    registerDoubles();
    auto w = makeWindow();
    w->openTool(Hub::Tool::SendCANDataNormal);
    auto *normal = qobject_cast<TestTool *>(w->heldWindow(Tool::SendCANDataNormal));
    QVERIFY(normal);
    QCOMPARE(normal->mode, QStringLiteral("CSM_NORMAL"));
    // Without a Qt parent the window is kept by the hub and would not be found by findChildren()
    // on the main window.
    QVERIFY(!normal->parent());
    QVERIFY(normal->isVisible());
    // Like the tool windows the main window parents (playback, UDS), it
    // stays above the main window: the main window is its transient parent.
    QVERIFY(normal->windowHandle());
    // This test does not show the main window itself, yet a native handle must exist for it to
    // serve as transient parent.
    QVERIFY(w->windowHandle());
    QCOMPARE(normal->windowHandle()->transientParent(), w->windowHandle());
    w->openTool(Hub::Tool::CANPlayBack);
    QWidget *playback = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        // The held send window has no parent, so this condition leaves it out and finds the
        // playback dialog.
        if (top->parentWidget() == w.get() && top->isWindow() && top->isVisible())
            playback = top;
    }
    QVERIFY(playback && playback->windowHandle());
    QCOMPARE(playback->windowHandle()->transientParent(), normal->windowHandle()->transientParent());
    playback->close();

    normal->showMinimized();
    w->openTool(Hub::Tool::SendCANDataNormal);
    // The second opening restores the minimised window instead of creating another.
    QCOMPARE(w->heldWindow(Tool::SendCANDataNormal), static_cast<QWidget *>(normal));
    QVERIFY(!normal->isMinimized());
    normal->close();
    QVERIFY(!normal->isVisible());
    w->openTool(Hub::Tool::SendCANDataNormal);
    // Closing only hid the window, so opening it again shows the same object.
    QCOMPARE(w->heldWindow(Tool::SendCANDataNormal), static_cast<QWidget *>(normal));
    QVERIFY(normal->isVisible());

    w->openTool(Hub::Tool::CANDBCSend);
    auto *dbc = qobject_cast<TestTool *>(w->heldWindow(Tool::CANDBCSend));
    // Both tools use the same class here, so the pointers must differ to show that a window is
    // held per tool.
    QVERIFY(dbc && dbc != normal);
    QCOMPARE(dbc->mode, QStringLiteral("CSM_DBC"));

    // A frame picked in a view reaches the CSM_NORMAL window only.
    w->openView(Hub::ViewKind::CAN);
    CAN_MSG msg{};
    msg.ID = 0x123;
    static_cast<TestView *>(w->views(ViewKind::CAN).first())->pickFrame(msg);
    QCOMPARE(normal->picked, QList<uint32_t>{0x123});
    QVERIFY(dbc->picked.isEmpty());
}

void TestAppHub::closeMirrorsDeviceSettings()
{
    const quint32 h = 0x53A01234; // 1402999348, model tag "M53A"
    // A second handle of the same model: both yield the tag "M53A", so their entries must end up
    // in one group.
    const quint32 h2 = 0x53A014C0;
    const QString tag = modelTag(h);
    QCOMPARE(tag, QStringLiteral("M53A"));
    // The main settings use the handle in decimal, here "CANSetting/1402999348/...", while the
    // send list names it in hexadecimal.
    setMainKey(QStringLiteral("CANSetting/%1/CAN1/DBCFileName").arg(h), QStringLiteral("/data/demo.dbc"));
    {
        // The enclosing block ends before the window is built, so these settings objects have
        // written their data by then.
        const auto sendList = openSettings(QStringLiteral("CANSendList.ini"));
        sendList->setValue(QStringLiteral("Dev_53A01234/Count"), 7);
        const auto waves = openSettings(QStringLiteral("CANShowWaveWindow.ini"));
        waves->beginWriteArray(QStringLiteral("Windows"), 2);
        waves->setArrayIndex(0);
        waves->setValue(QStringLiteral("DevHandle"), h);
        // The types 1 and 2 serve as marks that identify the two entries after they have been
        // mirrored.
        waves->setValue(QStringLiteral("Type"), 1);
        waves->setArrayIndex(1);
        waves->setValue(QStringLiteral("DevHandle"), h2);
        waves->setValue(QStringLiteral("Type"), 2);
        waves->endArray();
        // A group for a model that no entry of "Windows" belongs to; it must be gone after the
        // close.
        waves->beginWriteArray(QStringLiteral("Windows_M999"), 1);
        waves->setArrayIndex(0);
        waves->setValue(QStringLiteral("DevHandle"), QStringLiteral("M999"));
        waves->endArray();
        // This file holds a per-model group but no "Windows" list, the empty case checked at the
        // end.
        const auto linWaves = openSettings(QStringLiteral("LINShowWaveWindow.ini"));
        linWaves->beginWriteArray(QStringLiteral("Windows_M777"), 1);
        linWaves->setArrayIndex(0);
        linWaves->setValue(QStringLiteral("DevHandle"), QStringLiteral("M777"));
        linWaves->endArray();
    }

    auto w = makeWindow();
    DEV_STATE dev = device(int(h), false);
    DEV_STATE dev2 = device(int(h2), false);
    w->on_DevStateChanged(QList<DEV_STATE>{dev, dev2});
    w->show();
    // True means the window accepted the close. The files are read right afterwards, so the
    // mirroring must be finished by then.
    QVERIFY(w->close());

    const auto main = openSettings();
    QCOMPARE(main->value(QStringLiteral("CANSetting/M53A/CAN1/DBCFileName")).toString(),
             QStringLiteral("/data/demo.dbc"));
    const auto sendList = openSettings(QStringLiteral("CANSendList.ini"));
    QCOMPARE(sendList->value(QStringLiteral("Dev_M53A/Count")).toInt(), 7);

    const auto waves = openSettings(QStringLiteral("CANShowWaveWindow.ini"));
    QVERIFY(!waves->childGroups().contains(QStringLiteral("Windows_M999")));
    // Returns the stored number of entries: both handles were merged into the group of their
    // model.
    QCOMPARE(waves->beginReadArray(QStringLiteral("Windows_M53A")), 2);
    waves->setArrayIndex(0);
    // The copy carries the model tag in place of the handle.
    QCOMPARE(waves->value(QStringLiteral("DevHandle")).toString(), tag);
    QCOMPARE(waves->value(QStringLiteral("Type")).toInt(), 1);
    waves->setArrayIndex(1);
    QCOMPARE(waves->value(QStringLiteral("Type")).toInt(), 2);
    waves->endArray();
    // An empty "Windows" list leaves no per-model groups.
    const auto linWaves = openSettings(QStringLiteral("LINShowWaveWindow.ini"));
    QVERIFY(!linWaves->childGroups().contains(QStringLiteral("Windows_M777")));
}

void TestAppHub::languageSwitchNoLeavesEverything()
{
    registerDoubles();
    // Removes the key, so that its absence at the end shows that answering No stored nothing.
    setMainKey("language", QVariant());
    auto w = makeWindow();
    // Nothing open: the question names only the restart.
    {
        ScriptedPrompter quiet(QMessageBox::No);
        w->on_LangSwitch();
        QCOMPARE(quiet.texts(), QStringList{QStringLiteral("切换语言会重启应用，是否继续？")});
    }
    // The device start opens views of its own in addition to the one opened by hand, which gives
    // the question something to report.
    w->on_DevStateChanged(QList<DEV_STATE>{device(0x53000101, true)});
    w->on_DevStartGetData(device(0x53000101, true));
    w->openView(Hub::ViewKind::CAN);
    ScriptedPrompter prompter(QMessageBox::No);
    w->on_LangSwitch();
    QCOMPARE(prompter.prompts().size(), 1);
    QCOMPARE(prompter.prompts().first().title, QStringLiteral("提示"));
    // It says what the restart ends (the open views, the running CAN1 and
    // LIN1), with the program's own button texts, No the default.
    const QString text = prompter.prompts().first().text;
    // The counts of both, as the README says.
    QVERIFY2(text.startsWith(QStringLiteral("打开的 ")), qPrintable(text));
    // The number of views is not pinned, but the number of channels is: CAN1 and LIN1 make 2.
    QVERIFY2(text.contains(QStringLiteral("个视图将关闭，其中的数据不会保留；正在运行的 2 个通道将停止。")), qPrintable(text));
    QVERIFY(text.endsWith(QStringLiteral("\n切换语言会重启应用，是否继续？")));
    QCOMPARE(prompter.prompts().first().buttons, QMessageBox::StandardButtons(QMessageBox::Yes | QMessageBox::No));
    QCOMPARE(prompter.prompts().first().buttonTexts.value(QMessageBox::Yes), QStringLiteral("是"));
    QCOMPARE(prompter.prompts().first().buttonTexts.value(QMessageBox::No), QStringLiteral("否"));
    QCOMPARE(prompter.prompts().first().defaultButton, QMessageBox::No);
    QVERIFY(!openSettings()->contains(QStringLiteral("language")));
    // Answering No must also leave the receiving side alone, not just the settings.
    QVERIFY(w->receiveThread(ThreadFamily::CANPort, 0x53000101)->isRunning());
}

void TestAppHub::languageSwitchRestarts_data()
{
    // A QVariant column, because an invalid value can stand for the key being absent. The strings
    // are compared exactly as they are stored, including the spelling "Chinses".
    QTest::addColumn<QVariant>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("buttonText");
    // Nothing stored: the system's language (English under the tests' C locale).
    QTest::newRow("absent") << QVariant() << "Chinses" << QStringLiteral("简体中文");
    QTest::newRow("English") << QVariant("English") << "Chinses" << QStringLiteral("简体中文");
    // The button names the language it switches to, so it shows "English" while Chinese is in use.
    QTest::newRow("Chinses") << QVariant("Chinses") << "English" << "English";
}

void TestAppHub::languageSwitchRestarts()
{
    QFETCH(QVariant, before);
    QFETCH(QString, after);
    QFETCH(QString, buttonText);
    registerDoubles();
    // Stored before the window is built, since the button text checked below depends on it.
    setMainKey("language", before);
    // Written under the decimal handle; finding it under "M53B" at the end proves that the
    // settings were mirrored on the way out.
    setMainKey(QStringLiteral("CANSetting/%1/CAN2/DBCFileName").arg(0x53B00001), QStringLiteral("b.dbc"));

    auto w = makeWindow();
    QVERIFY(toolButton(*w, buttonText));
    w->on_DevStateChanged(QList<DEV_STATE>{device(0x53B00001, true)});
    w->on_DevStartGetData(device(0x53B00001, true));
    // The close handling deletes the threads it has seen end.
    QPointer<ReceiveThread> can = w->receiveThread(ThreadFamily::CANPort, 0x53B00001);
    QPointer<ReceiveThread> lin = w->receiveThread(ThreadFamily::LINPort, 0x53B00001);
    // Both threads must be seen running first, or the later check that they have ended would also
    // pass for threads that had not started.
    QTRY_VERIFY(can->isRunning() && lin->isRunning());
    w->openTool(Hub::Tool::SendCANDataNormal);
    auto *held = qobject_cast<TestTool *>(w->heldWindow(Tool::SendCANDataNormal));

    // The application's event loop, as start-up runs it.
    ScriptedPrompter prompter(QMessageBox::Yes);
    // The zero timer fires once exec() is running. Called directly, the switch would ask for the
    // exit before there was a loop to leave.
    QTimer::singleShot(0, w.get(), &MainWindow::on_LangSwitch);
    QTimer guard;
    guard.setSingleShot(true);
    // Ends the loop after ten seconds if the switch does not. The code -2 differs from 773, so a
    // hang fails the comparison below instead of blocking the run.
    connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(-2); });
    guard.start(10000);
    const int exitCode = QCoreApplication::exec();
    guard.stop();
    QCOMPARE(exitCode, 773);
    QCOMPARE(prompter.prompts().size(), 1);

    QCOMPARE(openSettings()->value(QStringLiteral("language")).toString(), after);
    // The ordinary close path ran first.
    QVERIFY(!can || !can->isRunning());
    // A null pointer means the thread was deleted after it ended, which counts as stopped.
    QVERIFY(!lin || !lin->isRunning());
    // The window only hides on closing, so the object can still be read. One close event is
    // expected, not one per step of the shutdown.
    QCOMPARE(held->closes, 1);
    QVERIFY(!held->isVisible());
    QCOMPARE(openSettings()->value(QStringLiteral("CANSetting/M53B/CAN2/DBCFileName")).toString(),
             QStringLiteral("b.dbc"));
}

// The include below must follow the classes: it holds the generated meta-object code for the
// Q_OBJECT classes defined in this source file.
FERRO_TEST_MAIN(TestAppHub)
#include "tst_apphub.moc"
