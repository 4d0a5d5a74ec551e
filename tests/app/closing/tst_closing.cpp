// Every window the main window opens (the hub registry's view kinds and
// tools), closed by each way a user closes it: the close button (a view's
// dock ×), Esc, and the main window's close. Where the window has main work
// that a test can start on the default scenario, it is started first. After
// the close the adapter hears no more sends within a second, the window's
// threads have ended, a closed view has left the main window, and after the
// main window's close no window is left (the program would exit).
//
// The ways are a table by the registry's entries, so a window added to the
// registry is opened and closed every way without editing this test; the
// work it starts is one row of the table of starts below.

#include "busviewautosave.h"
#include "busviewcontroller.h"
#include "canviewform.h"
#include "dialogautosavesetting.h"
#include "dialogcanrelay.h"
#include "dialogdevicemanage.h"
#include "dialogpwmlistout.h"
#include "dockwalk.h"
#include "hubwindows.h"
#include "mainwindow.h"
#include "podlink_sim.h"
#include "scriptedfiledialog.h"
#include "scriptedprompter.h"
#include "usermodel.h"
#include "testenv.h"
#include "threadautosave.h"

#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableWidget>
#include <QThread>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

constexpr quint32 kMulti = 0x55020301; // the default scenario's multi-protocol adapter
constexpr quint32 kDemo = 0x53010203;  // its CAN FD + LIN adapter with the demo nodes
constexpr quint32 kRelay = 0x53010509; // its relay bench

enum class Way { CloseButton, Esc, MainWindow };

// Calls that put something on a bus or into the adapter; the stops are
// not among them.
bool isSend(const podsim::CallRecord &c)
{
    static const QRegularExpression send(QStringLiteral(
        "Send|Write|Transfer|Put|Request|Response|SetDuty|SetFrequency|SetPhase|Configure|StartOutput|"
        "StartSch|StartList|StartFastList|Update|SetSlaveRespData|SetPins|SetRelay"));
    const QString name = QString::fromStdString(c.function);
    return !name.contains(QLatin1String("Stop")) && send.match(name).hasMatch();
}

// The sends logged since `fromUs` (simulator clock), as text.
QStringList sendsSince(long long fromUs)
{
    QStringList sends;
    for (const podsim::CallRecord &c : podsim::callLog()) {
        if (c.timeUs >= fromUs && isSend(c))
            sends << QStringLiteral("%1(%2, %3)").arg(QString::fromStdString(c.function)).arg(c.handle, 0, 16).arg(c.channel);
    }
    return sends;
}

// ----------------------------------------------------- the work of a window

// How a window's main work is started: what the session needs first (a
// channel started in the device dock), and the start on the open window;
// `running` tells whether the work runs.
struct Work
{
    const char *entry;
    std::function<bool(MainWindow &, QString *problem)> prepare;
    std::function<void(QWidget *window)> start;
    std::function<bool(QWidget *window)> running;
};

bool startPwmChannel(MainWindow &main, QString *problem)
{
    // LIN3 of the multi-protocol adapter as PWM output, as the walkthrough does.
    DockWalk::Start s;
    s.handle = kMulti;
    s.port = DockWalk::Port::LIN;
    s.channel = 2;
    s.protocol = BUS_PWM;
    s.fill = [](QDialog *d) {
        if (auto *mode = d->findChild<QComboBox *>(QStringLiteral("comboBoxPWMMode")))
            mode->setCurrentIndex(qMax(0, mode->findText(QStringLiteral("输出"))));
    };
    if (!DockWalk::waitForDevice(main.deviceManager(), kMulti)) {
        *problem = QStringLiteral("the multi-protocol adapter is not listed");
        return false;
    }
    for (const DEV_STATE &dev : main.devStateList()) {
        if (quint32(dev.DevHandle) == kMulti && dev.LINChStarted[2])
            return true; // started for an earlier row
    }
    if (!DockWalk::startChannel(main.deviceManager(), s, problem))
        return false;
    // The start opens the channel's own output window; it is not walked here.
    QTest::qWait(100);
    return true;
}

bool startRelayChannels(MainWindow &main, QString *problem)
{
    // CAN1 (with the demo ECU) and CAN2 of the relay bench.
    if (!DockWalk::waitForDevice(main.deviceManager(), kRelay)) {
        *problem = QStringLiteral("the relay bench is not listed");
        return false;
    }
    for (int ch = 0; ch < 2; ++ch) {
        bool started = false;
        for (const DEV_STATE &dev : main.devStateList())
            started |= quint32(dev.DevHandle) == kRelay && dev.CANChStarted[ch];
        if (started)
            continue;
        DockWalk::Start s;
        s.handle = kRelay;
        s.port = DockWalk::Port::CAN;
        s.channel = ch;
        s.protocol = BUS_CAN;
        if (!DockWalk::startChannel(main.deviceManager(), s, problem))
            return false;
    }
    return true;
}

// Picks the first entry of the box that names a channel of the adapter.
bool chooseChannel(QComboBox *box, const QString &handleText)
{
    for (int i = 0; i < box->count(); ++i) {
        if (box->itemText(i).contains(handleText)) {
            box->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

const QList<Work> &works()
{
    static const QList<Work> list = {
        // The relay run by the program: 0x100 heard on CAN1 is sent as 0x200 on CAN2.
        {"CANRelayAct_triggered", startRelayChannels,
         [](QWidget *window) {
             auto *relay = qobject_cast<DialogCanRelay *>(window);
             QVERIFY(relay);
             auto *box = relay->findChild<QComboBox *>(QStringLiteral("comboBoxCANDevAndChannel"));
             QVERIFY(box);
             QTRY_VERIFY(chooseChannel(box, QStringLiteral("53010509")));
             relay->on_pushButtonClear_clicked();
             relay->on_pushButtonAddNew_clicked();
             QCOMPARE(relay->table()->rowCount(), 1);
             qobject_cast<QSpinBox *>(relay->table()->cellWidget(0, 1))->setValue(0x100);
             qobject_cast<QSpinBox *>(relay->table()->cellWidget(0, 9))->setValue(0x200);
             DialogCanRelay::setChooser([](unsigned char, unsigned char *type, unsigned char *tran) {
                 *type = 0x88;
                 *tran = 1;
                 return true;
             });
             relay->on_pushButtonConvertOnline_clicked();
         },
         [](QWidget *window) {
             auto *relay = qobject_cast<DialogCanRelay *>(window);
             return relay && relay->running();
         }},
        {"PWMListOutLAct_triggered", startPwmChannel,
         [](QWidget *window) {
             auto *w = qobject_cast<DialogPWMListOut *>(window);
             QVERIFY(w);
             auto *box = w->findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
             QVERIFY(box);
             QTRY_VERIFY(chooseChannel(box, QStringLiteral("55020301][LIN3]")));
             PwmListFile::Row a;
             a.frequency = 1000;
             a.duty = 25;
             a.time = QStringLiteral("20");
             PwmListFile::Row b = a;
             b.frequency = 2000;
             b.duty = 50;
             w->setRows({a, b});
             w->findChild<QSpinBox *>(QStringLiteral("spinBoxLoopCount"))->setValue(
                 w->findChild<QSpinBox *>(QStringLiteral("spinBoxLoopCount"))->maximum());
             w->findChild<QPushButton *>(QStringLiteral("pushButtonStart"))->click();
         },
         [](QWidget *window) {
             auto *w = qobject_cast<DialogPWMListOut *>(window);
             return w && w->isRunning();
         }},
    };
    return list;
}

const Work *workOf(const QString &entry)
{
    for (const Work &w : works()) {
        if (entry == QLatin1String(w.entry))
            return &w;
    }
    return nullptr;
}

// The threads a window owns now.
QList<QPointer<QThread>> threadsOf(QWidget *window)
{
    QList<QPointer<QThread>> list;
    for (QThread *t : window->findChildren<QThread *>())
        list << t;
    return list;
}

QStringList runningThreads(const QList<QPointer<QThread>> &threads)
{
    QStringList names;
    for (const QPointer<QThread> &t : threads) {
        if (t && t->isRunning())
            names << QString::fromLatin1(t->metaObject()->className());
    }
    return names;
}

// The windows shown now, by class.
QStringList shownWindows()
{
    QStringList names;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible())
            names << QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->windowTitle();
    }
    return names;
}

} // namespace

class TestClosing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyWorkIsAnEntry();
    void deviceDockKeepsItsManager();
    void closingAViewsDockEndsTheView();
    void closeEveryWindow_data();
    void closeEveryWindow();
    void closeTheMainWindow_data();
    void closeTheMainWindow();

private:
    HubWindows::Session &shared();
    // Opens the entry on `main`, starts its work and closes it `way`
    // (close button or Esc; the main-window close is the caller's).
    void openStartClose(MainWindow &main, const HubWindows::Entry &e, Way way, bool *opened);
    // After a close at `closedUs`: the sends have ended within a second
    // (sooner when the window had sent nothing while open), and the threads
    // have ended.
    void checkEnded(long long closedUs, bool hadWork, const QList<QPointer<QThread>> &threads);

    std::unique_ptr<HubWindows::Session> m_shared;
    std::unique_ptr<ScriptedPrompter> prompter;
    std::unique_ptr<ScriptedFileDialog> files;
};

void TestClosing::initTestCase()
{
    // Every question is answered as a user who wants the window gone
    // ("停止并关闭", "是"); no file is chosen.
    prompter = std::make_unique<ScriptedPrompter>(QMessageBox::Yes);
    files = std::make_unique<ScriptedFileDialog>();
}

void TestClosing::cleanupTestCase()
{
    m_shared.reset();
    files.reset();
    prompter.reset();
}

HubWindows::Session &TestClosing::shared()
{
    if (!m_shared) {
        m_shared = std::make_unique<HubWindows::Session>();
        m_shared->ready();
    }
    return *m_shared;
}

void TestClosing::everyWorkIsAnEntry()
{
    // A start for a window the registry no longer has would walk nothing.
    for (const Work &w : works())
        QVERIFY2(!HubWindows::entry(QLatin1String(w.entry)).name.isEmpty(), w.entry);
}

void TestClosing::deviceDockKeepsItsManager()
{
    HubWindows::Session &session = shared();
    QVERIFY(session.ready());
    DialogDeviceManage *manager = session.main().deviceManager();
    QDockWidget *dock = session.main().dockList().value(0);
    QVERIFY(manager && dock && dock->widget() == manager);
    auto *tree = manager->findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
    QVERIFY(tree);
    tree->setFocus();
    tree->setCurrentItem(tree->topLevelItem(0));
    prompter->clear();
    podsim::clearCallLog();
    const QStringList before = shownWindows();
    // Esc and Return on the tree, and the dialog's own reject and accept:
    // the manager stays in its dock, nothing is started or stopped, no
    // window opens.
    for (int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        QTest::keyClick(tree, Qt::Key(key));
        QTest::keyClick(manager, Qt::Key(key));
    }
    manager->reject();
    manager->accept();
    QTest::qWait(200);
    QVERIFY(manager->isVisible());
    QCOMPARE(dock->widget(), manager);
    QCOMPARE(manager->result(), 0);
    QCOMPARE(shownWindows(), before);
    QVERIFY2(prompter->prompts().isEmpty(), qPrintable(prompter->texts().join(QLatin1Char('\n'))));
    QVERIFY2(sendsSince(0).isEmpty(), qPrintable(sendsSince(0).join(QLatin1Char(' '))));
    for (const podsim::CallRecord &c : podsim::callLog())
        QVERIFY2(c.function.find("Stop") == std::string::npos, c.function.c_str());
}

void TestClosing::closingAViewsDockEndsTheView()
{
    HubWindows::Session &session = shared();
    QVERIFY(session.ready());
    MainWindow &main = session.main();
    // CAN1 of the demo adapter, started in the dock, shows the demo ECU.
    DockWalk::Start s;
    s.handle = kDemo;
    s.port = DockWalk::Port::CAN;
    s.channel = 0;
    s.protocol = BUS_CAN;
    QString problem;
    QVERIFY2(DockWalk::startChannel(main.deviceManager(), s, &problem), qPrintable(problem));
    // The start opens the channel's view.
    if (!QTest::qWaitFor([&] { return !main.views(Hub::ViewKind::CAN).isEmpty(); }, 3000))
        main.NewCANView_triggered();
    QCOMPARE(main.views(Hub::ViewKind::CAN).size(), 1);
    QPointer<CANViewForm> view = qobject_cast<CANViewForm *>(main.views(Hub::ViewKind::CAN).first());
    QVERIFY(view);
    QDockWidget *dockFound = nullptr;
    for (QDockWidget *d : main.dockList()) {
        if (d->widget() == view)
            dockFound = d;
    }
    QPointer<QDockWidget> dock = dockFound;
    QVERIFY(dock);

    // Auto-save into a folder of its own, one file for everything.
    const QString folder = TestEnv::root() + QStringLiteral("/viewdock-autosave");
    QDir(folder).removeRecursively();
    QVERIFY(QDir().mkpath(folder));
    BusViewController::setDialogHook([folder](QDialog *d) {
        if (auto *a = qobject_cast<DialogAutoSaveSetting *>(d)) {
            a->AutoSaveSetting = AUTO_SAVE_SETTING();
            a->AutoSaveSetting.AutoSaveFlag = true;
            a->AutoSaveSetting.FileDir = folder;
            a->AutoSaveSetting.FileSuffix = 1;
            a->AutoSaveSetting.SaveMsgMaxNum = 1000000;
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    });
    BusViewAutoSave *autoSave = view->controller()->autoSave();
    QVERIFY(autoSave);
    autoSave->ActAutoSave_toggled(true);
    BusViewController::setDialogHook({});
    QVERIFY(autoSave->isSaving());
    QPointer<QThread> saver = autoSave->thread();
    QTRY_VERIFY_WITH_TIMEOUT(view->model() && view->model()->getMsgNum() > 20, 10000);
    const QStringList temps = view->controller()->tempFileNames();
    QVERIFY(!temps.isEmpty());
    for (const QString &f : temps)
        QVERIFY2(QFile::exists(f), qPrintable(f));

    // The dock's ×.
    dock->close();
    QTRY_VERIFY(!dock);
    QVERIFY(!view);
    QVERIFY(main.views(Hub::ViewKind::CAN).isEmpty());
    QTRY_VERIFY(!saver || !saver->isRunning());
    for (const QString &f : temps)
        QVERIFY2(!QFile::exists(f), qPrintable(f + QStringLiteral(" is left")));
    // The recording is complete and closed: one file that no longer grows.
    const QFileInfoList saved = QDir(folder).entryInfoList(QDir::Files);
    QCOMPARE(saved.size(), 1);
    const qint64 size = saved.first().size();
    QVERIFY(size > 0);
    QTest::qWait(500);
    QCOMPARE(QFileInfo(saved.first().absoluteFilePath()).size(), size);
    QCOMPARE(QDir(folder).entryInfoList(QDir::Files).size(), 1);

    // The next new view is a new one, listed alone.
    main.NewCANView_triggered();
    QCOMPARE(main.views(Hub::ViewKind::CAN).size(), 1);
    QVERIFY(main.views(Hub::ViewKind::CAN).first() != nullptr);
}

void TestClosing::closeEveryWindow_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("way");
    for (const HubWindows::Entry &e : HubWindows::entries()) {
        QTest::newRow(qPrintable(e.name + QStringLiteral(" by close button"))) << e.name << int(Way::CloseButton);
        // A view is a dock of the main window: Esc is no way of closing it.
        if (!e.isView())
            QTest::newRow(qPrintable(e.name + QStringLiteral(" by Esc"))) << e.name << int(Way::Esc);
    }
}

void TestClosing::closeEveryWindow()
{
    QFETCH(QString, entry);
    QFETCH(int, way);
    HubWindows::Session &session = shared();
    QVERIFY2(session.ready(), "the device dock did not list the scenario's adapters");
    const HubWindows::Entry e = HubWindows::entry(entry);
    bool opened = false;
    openStartClose(session.main(), e, Way(way), &opened);
    QVERIFY(opened);
}

void TestClosing::openStartClose(MainWindow &main, const HubWindows::Entry &e, Way way, bool *opened)
{
    const Work *work = workOf(e.name);
    if (work && work->prepare) {
        QString problem;
        QVERIFY2(work->prepare(main, &problem), qPrintable(problem));
    }
    QString problem;
    const bool ok = HubWindows::open(main, e, [&](const HubWindows::Window &w) {
        QPointer<QWidget> window = w.widget;
        QPointer<QDockWidget> dock = w.dock;
        const long long openedUs = podsim::nowUs();
        if (work) {
            work->start(w.widget);
            if (QTest::currentTestFailed())
                return;
            QTRY_VERIFY2(work->running(w.widget), "the work did not start");
            QTest::qWait(200); // a few of its steps
        }
        const bool sent = !sendsSince(openedUs).isEmpty();
        const QList<QPointer<QThread>> threads = threadsOf(w.widget);
        const bool isDialog = qobject_cast<QDialog *>(w.widget) != nullptr;
        const long long closedUs = podsim::nowUs();
        if (way == Way::CloseButton) {
            if (dock)
                dock->close();
            else
                window->close();
        } else {
            QTest::keyClick(window, Qt::Key_Escape);
        }
        if (way == Way::Esc && !isDialog && window && window->isVisible()) {
            // Esc is no way of closing a window that is no dialog: its
            // close button closes it.
            window->close();
        }
        // Gone or hidden; a window that ends a running job first closes
        // once it has.
        QTRY_VERIFY2_WITH_TIMEOUT(!window || !window->isVisible(), "the window is still shown", 5000);
        if (w.entry.isView()) {
            QTRY_VERIFY2(!dock, "the view's dock is still there");
            QVERIFY2(!window || !main.views(w.entry.view).contains(window.data()), "the closed view is still listed");
            QVERIFY(!main.dockList().contains(dock.data()));
        }
        checkEnded(closedUs, work || sent, threads);
        if (work && window)
            QVERIFY2(!work->running(window), "the work still runs in the closed window");
    }, &problem);
    QVERIFY2(ok, qPrintable(problem));
    *opened = ok;
}

void TestClosing::checkEnded(long long closedUs, bool hadWork, const QList<QPointer<QThread>> &threads)
{
    // A window that sent while open may take up to a second to end its
    // sends; the next 300 ms must then be quiet.
    const int graceMs = hadWork ? 1000 : 0;
    QTest::qWait(graceMs + 300);
    const QStringList late = sendsSince(closedUs + graceMs * 1000LL);
    QVERIFY2(late.isEmpty(), qPrintable(QStringLiteral("sends after the close: ") + late.mid(0, 10).join(QLatin1Char(' '))));
    QTRY_VERIFY2(runningThreads(threads).isEmpty(), qPrintable(runningThreads(threads).join(QLatin1Char(' '))));
}

void TestClosing::closeTheMainWindow_data()
{
    QTest::addColumn<QString>("entry");
    for (const HubWindows::Entry &e : HubWindows::entries()) {
        // A modal window blocks the main window until it is closed.
        if (!e.isModal())
            QTest::newRow(qPrintable(e.name)) << e.name;
    }
}

void TestClosing::closeTheMainWindow()
{
    QFETCH(QString, entry);
    m_shared.reset(); // one main window at a time
    HubWindows::Session session;
    QVERIFY2(session.ready(), "the device dock did not list the scenario's adapters");
    const HubWindows::Entry e = HubWindows::entry(entry);
    const Work *work = workOf(e.name);
    if (work && work->prepare) {
        QString problem;
        QVERIFY2(work->prepare(session.main(), &problem), qPrintable(problem));
    }
    QPointer<QWidget> window;
    QList<QPointer<QThread>> threads;
    bool sent = false;
    QString problem;
    const bool ok = HubWindows::open(session.main(), e, [&](const HubWindows::Window &w) {
        window = w.widget;
        const long long openedUs = podsim::nowUs();
        if (work) {
            work->start(w.widget);
            if (QTest::currentTestFailed())
                return;
            QTRY_VERIFY2(work->running(w.widget), "the work did not start");
            QTest::qWait(200);
        }
        sent = !sendsSince(openedUs).isEmpty();
        threads = threadsOf(w.widget);
    }, &problem);
    QVERIFY2(ok, qPrintable(problem));
    if (QTest::currentTestFailed())
        return;
    const long long closedUs = podsim::nowUs();
    QVERIFY(session.main().close());
    // Nothing is left on the screen: the program ends with its last window.
    QTRY_VERIFY2(shownWindows().isEmpty(), qPrintable(shownWindows().join(QStringLiteral(", "))));
    checkEnded(closedUs, work || sent, threads);
    if (work && window)
        QVERIFY2(!work->running(window), "the work still runs after the main window closed");
    session.end();
}

FERRO_TEST_MAIN(TestClosing)
#include "tst_closing.moc"
