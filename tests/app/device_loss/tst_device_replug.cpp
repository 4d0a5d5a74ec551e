// Work of the send and tool windows across a replug, on the default
// scenario's multi-protocol adapter with its channels started through the
// device dock: the adapter is pulled for 2 s (back within the retry time).
//  - Every send page kind of the registry, its endless run going: after the
//    replug the page still runs it, the adapter plays it again (the
//    simulator's running work), and its adapter calls reach the channel
//    again (the call log after the replug). The page's stop then ends it.
//  - The PWM output window: the output runs again after the replug, on the
//    same output (a LIN channel receives beside it and notices the pull).
//  - The CAN relay window running the adapter's own relay: the relay is
//    switched on again after the replug; so is the DBC send page's
//    hardware table.
//  - The PWM windows and the CAN-to-PWM bridge on an adapter whose channels
//    no thread reads: the output, list or capture runs again after the
//    replug, started once, on the same output.
//  - Scans while the adapter is away do not take it for gone, and two
//    requests to set it up again after one replug restart each work once.
//  - Every window of the registry with work of its own is walked here or
//    named with the reason it is not.
//  - A start that the adapter refuses after the replug ends the page's
//    work: the page shows it stopped and says why.
// Judged from outside: the simulator's running work and call log, the
// page's own state (workRuns) and its prompts.

#include "dbclistsender.h"
#include "dialogcan2pwm.h"
#include "dialogcanrelay.h"
#include "dialogdevicemanage.h"
#include "dialogpwm.h"
#include "dialogpwmlistout.h"
#include "dialogpwmsniffer.h"
#include "dockwalk.h"
#include "formcansenddbc.h"
#include "hubregistry.h"
#include "hubwindows.h"
#include "mainwindow.h"
#include "metatypes.h"
#include "podlink_sim.h"
#include "pwmlistfile.h"
#include "quiet.h"
#include "runningwork.h"
#include "scriptedprompter.h"
#include "namedchild.h"
#include "sendpagewalk.h"
#include "sendpagewindow.h"
#include "testenv.h"
#include "walkthroughstart.h"
#include "workdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QSpinBox>
#include <QToolButton>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

using namespace SendPageWalk;
using TestEnv::child;

constexpr quint32 kMulti = 0x55020301;
constexpr quint32 kRelay = 0x53010509; // CAN1 and CAN2 on buses of their own
constexpr quint32 kDemo = 0x53010203;  // CAN1 with the demo nodes

int callsOn(const QStringList &functions, int channel)
{
    int n = 0;
    for (const QString &f : functions)
        for (const podsim::CallRecord &c : podsim::callLog(f.toLatin1().constData()))
            n += c.handle == qint64(kMulti) && c.channel == channel;
    return n;
}

// Calls of `functions` on the adapter (on `channel`, any when -2) made after
// it answered its first reconnect since the call log was cleared: what the
// program asked of it once it was back.
int callsAfterReplug(const QStringList &functions, int channel, quint32 handle = kMulti)
{
    long long backUs = -1;
    for (const podsim::CallRecord &c : podsim::callLog("DEV_ReconnectUsb"))
        if (c.handle == qint64(handle) && (c.result & 0xFF) != 0) {
            backUs = c.timeUs;
            break;
        }
    if (backUs < 0)
        return 0;
    int n = 0;
    for (const QString &f : functions)
        for (const podsim::CallRecord &c : podsim::callLog(f.toLatin1().constData()))
            n += c.handle == qint64(handle) && (channel == -2 || c.channel == channel) && c.timeUs > backUs;
    return n;
}

// The entry of channel `channel` (0-based) of the adapter.
int entryOn(QComboBox *box, int channel)
{
    const QRegularExpression tail(QStringLiteral("\\[55020301\\]\\[[A-Za-z-]*%1\\]").arg(channel + 1));
    for (int i = 0; i < box->count(); ++i)
        if (tail.match(box->itemText(i)).hasMatch())
            return i;
    return -1;
}

// What the adapter plays, as text ("55020301 LIN1 SENT fast list (...)").
QStringList work(quint32 handle = kMulti)
{
    QStringList out;
    for (const podsim::RunningWorkEntry &e : podsim::runningWork(handle))
        out << QString::fromStdString(podsim::describeWork(e));
    return out;
}

bool plays(const QString &what, quint32 handle = kMulti)
{
    return work(handle).join(QLatin1Char('\n')).contains(what);
}

// Selects the first entry whose caption holds `text`.
bool choose(QComboBox *box, const QString &text)
{
    for (int i = 0; box && i < box->count(); ++i) {
        if (box->itemText(i).contains(text)) {
            box->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

// A LIN-port channel of the multi-protocol adapter in PWM mode ("输出" or
// "探测").
DockWalk::Start pwmChannel(int channel, const QString &mode)
{
    DockWalk::Start s;
    s.handle = kMulti;
    s.port = Port::LIN;
    s.channel = channel;
    s.protocol = BUS_PWM;
    s.fill = [mode](QDialog *d) {
        if (auto *box = d->findChild<QComboBox *>(QStringLiteral("comboBoxPWMMode")))
            box->setCurrentIndex(qMax(0, box->findText(mode)));
    };
    return s;
}

// A tool window whose work the adapter plays by itself, on an adapter whose
// channels no thread of the program reads: how it is reached, started and
// stopped, where its work runs, and the call that puts it on the adapter.
struct ToolCase
{
    const char *entry;
    QList<DockWalk::Start> channels; // started through the dock first
    quint32 handle;                  // the adapter that plays the work (and is pulled)
    const char *work;                // as runningWork describes it
    const char *startCall;
    std::function<void(QWidget *)> start;
    std::function<bool(QWidget *)> running;
    std::function<void(QWidget *)> stop;
};

const QList<ToolCase> &toolCases()
{
    static const QList<ToolCase> cases = [] {
        QList<ToolCase> l;
        // "PWM输出" on LIN3, endless.
        l << ToolCase{"PWMOutAct_triggered", {pwmChannel(2, QStringLiteral("输出"))}, kMulti, "LIN3 PWM output",
                      "PWM_StartOutput",
                      [](QWidget *w) {
                          QTRY_VERIFY(choose(child<QComboBox>(w, "comboBoxDevAndChannel"), QStringLiteral("55020301][LIN3]")));
                          child<QPushButton>(w, "pushButtonStart")->click();
                      },
                      [](QWidget *w) { return qobject_cast<DialogPWM *>(w)->isRunning(); },
                      [](QWidget *w) { child<QPushButton>(w, "pushButtonStart")->click(); }};
        // "PWM列表输出" on LIN3: two steps of 3 s, the pull falls into a hold.
        l << ToolCase{"PWMListOutLAct_triggered", {pwmChannel(2, QStringLiteral("输出"))}, kMulti, "LIN3 PWM output",
                      "PWM_StartOutput",
                      [](QWidget *w) {
                          auto *list = qobject_cast<DialogPWMListOut *>(w);
                          QVERIFY(list);
                          QTRY_VERIFY(choose(child<QComboBox>(w, "comboBoxDevAndChannel"), QStringLiteral("55020301][LIN3]")));
                          PwmListFile::Row a;
                          a.frequency = 1000;
                          a.duty = 25;
                          a.time = QStringLiteral("3000");
                          PwmListFile::Row b = a;
                          b.frequency = 2000;
                          b.duty = 50;
                          list->setRows({a, b});
                          auto *loops = child<QSpinBox>(w, "spinBoxLoopCount");
                          loops->setValue(loops->maximum());
                          child<QPushButton>(w, "pushButtonStart")->click();
                      },
                      [](QWidget *w) { return qobject_cast<DialogPWMListOut *>(w)->isRunning(); },
                      [](QWidget *w) { child<QPushButton>(w, "pushButtonStart")->click(); }};
        // "PWM监控" on LIN4.
        l << ToolCase{"PWMSnifferAct_triggered", {pwmChannel(3, QStringLiteral("探测"))}, kMulti, "LIN4 PWM capture",
                      "PWM_StartCapture",
                      [](QWidget *w) {
                          QTRY_VERIFY(choose(child<QComboBox>(w, "comboBoxDevAndChannel"), QStringLiteral("55020301][LIN4]")));
                          child<QPushButton>(w, "pushButtonPWMCap")->click();
                      },
                      [](QWidget *w) { return qobject_cast<DialogPWMSniffer *>(w)->isCapturing(); },
                      [](QWidget *w) { child<QPushButton>(w, "pushButtonPWMCap")->click(); }};
        // CAN to PWM: a control frame heard on CAN1 of the demo adapter
        // starts 22 kHz at 50 % on LIN1 of the relay bench, where no channel
        // is started.
        DockWalk::Start can;
        can.handle = kDemo;
        can.port = Port::CAN;
        can.channel = 0;
        can.protocol = BUS_CAN;
        l << ToolCase{"CAN2PWMAct_triggered", {can}, kRelay, "LIN1 PWM output", "PWM_StartOutput",
                      [](QWidget *w) {
                          auto *bridge = qobject_cast<DialogCAN2PWM *>(w);
                          QVERIFY(bridge);
                          QTRY_VERIFY(choose(child<QComboBox>(w, "comboBoxDevAndChannelCAN"), QStringLiteral("53010203][CAN1]")));
                          QTRY_VERIFY(choose(child<QComboBox>(w, "comboBoxDevAndChannelPWM"), QStringLiteral("53010509][LIN1]")));
                          child<QSpinBox>(w, "spinBoxCANID")->setValue(0x123);
                          QTRY_VERIFY(bridge->ready() && bridge->listening());
                          CANFD_MSG frame{};
                          frame.ID = 0x123;
                          frame.DLC = 8;
                          const uint8_t data[8] = {0x64, 0x10, 0x64, 0x10, 0x32, 0x00, 0x00, 0x00};
                          std::memcpy(frame.Data, data, sizeof data);
                          QVERIFY(podsim::transmitOnBus(kDemo, 0, frame) > 0);
                      },
                      [](QWidget *w) { return qobject_cast<DialogCAN2PWM *>(w)->hasRunningWork(); },
                      [](QWidget *w) {
                          // The same frame without its run bit (byte 3, 0x10).
                          CANFD_MSG frame{};
                          frame.ID = 0x123;
                          frame.DLC = 8;
                          const uint8_t data[8] = {0x64, 0x10, 0x64, 0x00, 0x32, 0x00, 0x00, 0x00};
                          std::memcpy(frame.Data, data, sizeof data);
                          QVERIFY(podsim::transmitOnBus(kDemo, 0, frame) > 0);
                          QTRY_VERIFY(!qobject_cast<DialogCAN2PWM *>(w)->hasRunningWork());
                      }};
        return l;
    }();
    return cases;
}

// Windows of the registry with work of their own that the walk does not
// pull an adapter under, and why.
struct NotWalked
{
    const char *entry;
    const char *reason;
};

const QList<NotWalked> &notWalked()
{
    static const char *const host = "the program's threads drive the work from the host; they reconnect the adapter "
                                    "the shared way and go on (device_loss, send_runs)";
    static const char *const chips = "a chip run or node download in steps, each a request of the program that a "
                                     "pull fails; its station ends the run and says why";
    static const char *const bench = "the bench's receive thread reconnects the adapter the shared way and starts "
                                     "its schedule again itself (buttonbench)";
    static const QList<NotWalked> list = {
        {"on_ButtonTestAct", bench},
        {"on_CarButtonTestAct", bench},
        {"on_CarButtonTestActBH7R", bench},
        {"on_CarButtonTestActBH7R_KB", bench},
        {"on_CarButtonTestActBH7R_P", bench},
        {"on_CarButtonTestActGL6Y", bench},
        {"on_CarButtonTestActJD9S", bench},
        {"on_CarButtonTestActPAVO", bench},
        {"on_CarButtonTestActR362", bench},
        {"on_CarButtonTestActTW4K", bench},
        {"on_CarButtonTestActUMAT", bench},
        {"ElmosFlashLoaderAct_triggered", chips},
        {"TinychipFlashLoaderAct_triggered", chips},
        {"MLXFlashLoaderAct_triggered", chips},
        {"IndieFlashLoaderAct_triggered", chips},
        {"CANBootloaderAct_triggered", chips},
        {"CANUDSBootloaderAct_triggered", chips},
        {"LINBootloaderAct_triggered", chips},
        {"LINUDSBootloaderAct_triggered", chips},
        {"BootloaderAct_triggered", "the firmware window's jobs cannot be cut short; a pull in an upgrade is the "
                                    "flash suites' business"},
        {"DecodeLINDataFileAct_triggered", "decodes files; no adapter"},
        {"SerialTestAct_triggered", "talks to a serial port, not to an adapter"},
        {"CANLINKeyConfigAct_triggered", "stores and reads the key images in user-flash requests of the program "
                                         "that a pull fails; the window says so and starts nothing after it"},
        {"CAN2LINAct_triggered", host},
        {"CANStatusAct_triggered", host},
        {"CANBusLoadRate_triggered", host},
        {"CANBusUDS_triggered", host},
        {"LINUDSSend_triggered", host},
        {"LINUDSListSend_triggered", host},
        {"CANDBCChangedSend_triggered", host},
        {"LDFSend_triggered", host},
        {"LDFListSend_triggered", host},
        {"LDFListSendChanged_triggered", host},
        {"CANListFileSend_triggered", host},
        {"LINListFileSend_triggered", host},
        {"CANPlayBack_triggered", host},
        {"LINPlayBack_triggered", host},
        {"ELINSPlayBack_triggered", host},
    };
    return list;
}

const NotWalked *notWalkedOf(const QString &entry)
{
    for (const NotWalked &n : notWalked()) {
        if (entry == QLatin1String(n.entry))
            return &n;
    }
    return nullptr;
}

} // namespace

class TestDeviceReplug : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<HubWindows::Session> session;
    std::unique_ptr<ScriptedPrompter> prompter;

    void start(Port port, int channel, int protocol, std::function<void(QDialog *)> fill, quint32 handle = kMulti)
    {
        DockWalk::Start s;
        s.handle = handle;
        s.port = port;
        s.channel = channel;
        s.protocol = protocol;
        s.fill = std::move(fill);
        QString problem;
        QVERIFY2(session->startChannel(s, &problem), qPrintable(problem));
    }

    QWidget *openPage(const PageKind &k, SendPageWindow **window)
    {
        MainWindow &main = session->main();
        main.openTool(k.tool);
        *window = qobject_cast<SendPageWindow *>(main.heldWindow(k.tool));
        if (!*window)
            return nullptr;
        (*window)->show();
        // The page has named its tab: its start-up is over.
        QTabWidget *tabs = (*window)->tabWidget();
        if (!QTest::qWaitFor([tabs] { return !tabs->tabText(0).isEmpty(); }, 5000))
            return nullptr;
        return tabs->widget(0);
    }

    // Pulls the adapter for 2 s; returns once it is plugged in again.
    void pullFor2s(quint32 handle = kMulti)
    {
        QVERIFY(podsim::unplug(handle, 2000));
        QVERIFY(!podsim::devicePresent(handle));
        QTRY_VERIFY_WITH_TIMEOUT(podsim::devicePresent(handle), 10000);
    }

    QString prompts() const { return prompter->texts().join(QLatin1Char('\n')); }

private slots:
    void initTestCase() { Walkthrough::prepareStart(); }

    void init()
    {
        QVERIFY(podsim::loadScenarioFile("default"));
        prompter = std::make_unique<ScriptedPrompter>(QMessageBox::Ok);
        session = std::make_unique<HubWindows::Session>();
        QVERIFY(DockWalk::waitForDevice(session->main().deviceManager(), kMulti));
        // The dock's scan of the network adapters ends a moment later: its
        // device list must not land in the middle of a pull.
        QVERIFY(DockWalk::waitForDevice(session->main().deviceManager(), 0x55000010));
    }

    void cleanup()
    {
        session.reset();
        prompter.reset();
    }

    void sendWorkResumesAfterAReplug_data()
    {
        QTest::addColumn<int>("kind");
        const QList<PageKind> kinds = pageKinds();
        for (int i = 0; i < kinds.size(); ++i) {
            QString name = QLatin1String(kinds.at(i).opener);
            name.remove(QStringLiteral("_triggered")).remove(QStringLiteral("DataNormal")).remove(0, 4);
            QTest::newRow(qPrintable(name)) << i;
        }
    }

    void sendWorkResumesAfterAReplug()
    {
        QFETCH(int, kind);
        const PageKind k = pageKinds().at(kind);
        start(k.port, k.first, k.protocol, chooseMaster);
        SendPageWindow *window = nullptr;
        QPointer<QWidget> page = openPage(k, &window);
        QVERIFY(page);
        auto *sendPage = qobject_cast<SendPage *>(page.data());
        QVERIFY(sendPage);
        auto *box = child<QComboBox>(page, "comboBoxDevAndChannel");
        QVERIFY(box);
        QTRY_VERIFY(entryOn(box, k.first) >= 0);
        box->setCurrentIndex(entryOn(box, k.first));
        k.start(page);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(callsOn(k.sendCalls, k.first) > 0, 5000);
        const QString running =
            QStringLiteral("%1%2 %3").arg(QLatin1String(portName(k.port))).arg(k.first + 1).arg(QLatin1String(k.work));
        if (*k.work)
            QTRY_VERIFY2(plays(running), qPrintable(work().join(QStringLiteral("; "))));
        QPushButton *button = k.runButton(page);
        QVERIFY(button);
        const QString stopCaption = button->text();

        podsim::clearCallLog();
        pullFor2s();
        if (QTest::currentTestFailed())
            return;
        // Back: the page's work runs on the adapter again, as it was.
        QTRY_VERIFY2_WITH_TIMEOUT(callsAfterReplug(k.sendCalls, k.first) > 0,
                                  qPrintable(QStringLiteral("no %1 after the replug").arg(k.sendCalls.join(QLatin1Char('/')))),
                                  15000);
        if (*k.work)
            QTRY_VERIFY2_WITH_TIMEOUT(plays(running), qPrintable(work().join(QStringLiteral("; "))), 10000);
        QVERIFY(sendPage->workRuns());
        QCOMPARE(button->text(), stopCaption);
        QVERIFY2(prompter->prompts().isEmpty(), qPrintable(prompts()));

        // The page's own stop still ends it.
        button->click();
        QTRY_VERIFY_WITH_TIMEOUT(!sendPage->workRuns(), 5000);
        if (*k.work)
            QTRY_VERIFY2(!plays(running), qPrintable(work().join(QStringLiteral("; "))));
        window->close();
    }

    // The adapter refuses the start again after the replug (the SENT
    // channel lost its master mode meanwhile): the page ends its list,
    // shows it stopped and says why.
    void refusedResumeEndsTheWork()
    {
        const PageKind k = pageKinds().at(2);
        QCOMPARE(QLatin1String(k.work), QLatin1String("SENT fast list"));
        start(k.port, k.first, k.protocol, chooseMaster);
        SendPageWindow *window = nullptr;
        QPointer<QWidget> page = openPage(k, &window);
        QVERIFY(page);
        auto *sendPage = qobject_cast<SendPage *>(page.data());
        auto *box = child<QComboBox>(page, "comboBoxDevAndChannel");
        QTRY_VERIFY(entryOn(box, k.first) >= 0);
        box->setCurrentIndex(entryOn(box, k.first));
        k.start(page);
        QTRY_VERIFY(plays(QStringLiteral("LIN1 SENT fast list")));
        QPushButton *button = k.runButton(page);
        const QString stopCaption = button->text();

        podsim::failNext("SENT_StartFastList", 1, -5, kMulti);
        pullFor2s();
        QTRY_VERIFY_WITH_TIMEOUT(!sendPage->workRuns(), 15000);
        QVERIFY(button->text() != stopCaption);
        QTRY_VERIFY(!prompter->prompts().isEmpty());
        QVERIFY2(prompts().contains(QStringLiteral("-5")), qPrintable(prompts()));
        QVERIFY2(!plays(QStringLiteral("LIN1 SENT fast list")), qPrintable(work().join(QStringLiteral("; "))));
        QVERIFY(box->isEnabled());
        window->close();
    }

    // "PWM output" on LIN3, LIN1 receiving beside it (its receive thread
    // notices the pull): the output runs again after the replug.
    void pwmOutputResumesAfterAReplug()
    {
        // As a slave (an earlier run may have left it a master): its thread
        // reads the adapter all the time.
        start(Port::LIN, 0, BUS_LIN, [](QDialog *d) {
            auto *mode = d->findChild<QComboBox *>(QStringLiteral("comboBoxMasterMode"));
            QVERIFY(mode);
            const int slave = mode->findText(QStringLiteral("从机"), Qt::MatchContains);
            QVERIFY(slave >= 0);
            mode->setCurrentIndex(slave);
        });
        start(Port::LIN, 2, BUS_PWM, [](QDialog *d) {
            if (auto *box = d->findChild<QComboBox *>(QStringLiteral("comboBoxPWMMode")))
                box->setCurrentIndex(qMax(0, box->findText(QStringLiteral("输出"))));
        });
        QString problem;
        const bool opened = HubWindows::open(
            session->main(), HubWindows::entry(QStringLiteral("PWMOutAct_triggered")),
            [&](const HubWindows::Window &w) {
                auto *pwm = qobject_cast<DialogPWM *>(w.widget);
                QVERIFY(pwm);
                auto *box = child<QComboBox>(pwm, "comboBoxDevAndChannel");
                QTRY_VERIFY(entryOn(box, 2) >= 0);
                box->setCurrentIndex(entryOn(box, 2));
                auto *button = child<QPushButton>(pwm, "pushButtonStart");
                button->click();
                QVERIFY(pwm->isRunning());
                QTRY_VERIFY2(plays(QStringLiteral("LIN3 PWM output")), qPrintable(work().join(QStringLiteral("; "))));
                const QString stopCaption = button->text();

                podsim::clearCallLog();
                pullFor2s();
                if (QTest::currentTestFailed())
                    return;
                QTRY_VERIFY_WITH_TIMEOUT(callsAfterReplug({QStringLiteral("PWM_StartOutput")}, -2) > 0, 15000);
                QTRY_VERIFY2_WITH_TIMEOUT(plays(QStringLiteral("LIN3 PWM output")),
                                          qPrintable(work().join(QStringLiteral("; "))), 10000);
                QVERIFY(pwm->isRunning());
                QCOMPARE(button->text(), stopCaption);
                QVERIFY2(prompter->prompts().isEmpty(), qPrintable(prompts()));
                button->click();
                QVERIFY(!pwm->isRunning());
                QTRY_VERIFY(!plays(QStringLiteral("LIN3 PWM output")));
                pwm->close();
            },
            &problem);
        QVERIFY2(opened, qPrintable(problem));
    }

    void toolWorkResumesAfterAReplug_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < toolCases().size(); ++i)
            QTest::newRow(toolCases().at(i).entry) << i;
    }

    // A PWM window or the CAN-to-PWM bridge on an adapter that no thread
    // reads: the pull is noticed all the same, and after the replug the
    // work runs again, started once, on the same output.
    void toolWorkResumesAfterAReplug()
    {
        QFETCH(int, index);
        const ToolCase c = toolCases().at(index);
        for (const DockWalk::Start &s : c.channels) {
            QString problem;
            QVERIFY2(session->startChannel(s, &problem), qPrintable(problem));
        }
        QString problem;
        const bool opened = HubWindows::open(
            session->main(), HubWindows::entry(QLatin1String(c.entry)),
            [&](const HubWindows::Window &w) {
                QPointer<QWidget> window = w.widget;
                c.start(window);
                if (QTest::currentTestFailed())
                    return;
                QTRY_VERIFY(c.running(window));
                QTRY_VERIFY2(plays(QLatin1String(c.work), c.handle), qPrintable(work(c.handle).join(QStringLiteral("; "))));

                podsim::clearCallLog();
                pullFor2s(c.handle);
                if (QTest::currentTestFailed())
                    return;
                QTRY_VERIFY2_WITH_TIMEOUT(callsAfterReplug({QLatin1String(c.startCall)}, -2, c.handle) > 0,
                                          qPrintable(QStringLiteral("no %1 after the replug").arg(QLatin1String(c.startCall))),
                                          15000);
                QTRY_VERIFY2_WITH_TIMEOUT(plays(QLatin1String(c.work), c.handle),
                                          qPrintable(work(c.handle).join(QStringLiteral("; "))), 10000);
                // Once: no second start follows.
                expectQuietFor();
                QCOMPARE(callsAfterReplug({QLatin1String(c.startCall)}, -2, c.handle), 1);
                QVERIFY(window && c.running(window));
                QVERIFY2(prompter->prompts().isEmpty(), qPrintable(prompts()));

                // Its own stop still ends it.
                c.stop(window);
                QTRY_VERIFY(!c.running(window));
                QTRY_VERIFY2(!plays(QLatin1String(c.work), c.handle), qPrintable(work(c.handle).join(QStringLiteral("; "))));
                window->close();
            },
            &problem);
        QVERIFY2(opened, qPrintable(problem));
    }

    void toolWorkRefusedAfterAReplugEnds_data() { toolWorkResumesAfterAReplug_data(); }

    // The adapter refuses the start again after the replug: the window ends
    // its work, shows it stopped and says why (the bridge in its status
    // line, the others in a message), and the adapter plays none of it.
    void toolWorkRefusedAfterAReplugEnds()
    {
        QFETCH(int, index);
        const ToolCase c = toolCases().at(index);
        for (const DockWalk::Start &s : c.channels) {
            QString problem;
            QVERIFY2(session->startChannel(s, &problem), qPrintable(problem));
        }
        QString problem;
        const bool opened = HubWindows::open(
            session->main(), HubWindows::entry(QLatin1String(c.entry)),
            [&](const HubWindows::Window &w) {
                QPointer<QWidget> window = w.widget;
                c.start(window);
                if (QTest::currentTestFailed())
                    return;
                QTRY_VERIFY(c.running(window));
                QTRY_VERIFY(plays(QLatin1String(c.work), c.handle));

                podsim::failNext(c.startCall, 1, -5, c.handle);
                pullFor2s(c.handle);
                if (QTest::currentTestFailed())
                    return;
                QTRY_VERIFY_WITH_TIMEOUT(!c.running(window), 15000);
                const auto *bridge = qobject_cast<DialogCAN2PWM *>(window.data());
                const QString said = bridge ? bridge->statusText() : prompts();
                QVERIFY2(said.contains(QStringLiteral("-5")), qPrintable(said));
                QVERIFY2(!plays(QLatin1String(c.work), c.handle), qPrintable(work(c.handle).join(QStringLiteral("; "))));
                auto *work = dynamic_cast<RunningWork *>(window.data());
                QVERIFY(work && !work->hasRunningWork());
                window->close();
            },
            &problem);
        podsim::clearFaults();
        QVERIFY2(opened, qPrintable(problem));
    }

    void toolWorkEndsWithALostAdapter_data() { toolWorkResumesAfterAReplug_data(); }

    // The adapter stays away: the dock marks it lost, and the window ends
    // its work without a box of its own (the dock shows the loss).
    void toolWorkEndsWithALostAdapter()
    {
        QFETCH(int, index);
        const ToolCase c = toolCases().at(index);
        for (const DockWalk::Start &s : c.channels) {
            QString problem;
            QVERIFY2(session->startChannel(s, &problem), qPrintable(problem));
        }
        QString problem;
        const bool opened = HubWindows::open(
            session->main(), HubWindows::entry(QLatin1String(c.entry)),
            [&](const HubWindows::Window &w) {
                QPointer<QWidget> window = w.widget;
                c.start(window);
                if (QTest::currentTestFailed())
                    return;
                QTRY_VERIFY(c.running(window));
                QVERIFY(podsim::unplug(c.handle));
                QTRY_VERIFY_WITH_TIMEOUT(session->main().deviceManager()->isDeviceLost(int(c.handle)), 15000);
                QTRY_VERIFY_WITH_TIMEOUT(!c.running(window), 5000);
                QVERIFY2(prompter->prompts().isEmpty(), qPrintable(prompts()));
                window->close();
            },
            &problem);
        QVERIFY2(opened, qPrintable(problem));
    }

    // The DBC send page's hardware table (EngineData of the demo DBC, in a
    // loop) on CAN1 of the demo adapter: the adapter plays it again after
    // the replug, started once; the page's stop ends it.
    void dbcTableResumesAfterAReplug()
    {
        DockWalk::Start can;
        can.handle = kDemo;
        can.port = Port::CAN;
        can.channel = 0;
        can.protocol = BUS_CAN;
        can.fill = [](QDialog *d) {
            if (auto *dbc = d->findChild<QLineEdit *>(QStringLiteral("lineEditDBCFileName")))
                dbc->setText(QStringLiteral(FERRO_EXAMPLES "/demo.dbc"));
        };
        QString problem;
        QVERIFY2(session->startChannel(can, &problem), qPrintable(problem));
        const bool opened = HubWindows::open(
            session->main(), HubWindows::entry(QStringLiteral("CANDBCSend_triggered")),
            [&](const HubWindows::Window &w) {
                QPointer<FormCANSendDBC> page = w.widget->findChild<FormCANSendDBC *>();
                QVERIFY(page);
                QTRY_VERIFY(choose(page->devChannelBox(), QStringLiteral("53010203][CAN1]")));
                QModelIndex engine;
                QTRY_VERIFY(page->messageProxy()->rowCount() > 0);
                for (int r = 0; r < page->messageProxy()->rowCount() && !engine.isValid(); ++r) {
                    const QModelIndex i = page->messageProxy()->index(r, 0);
                    if (i.data().toString() == QLatin1String("EngineData"))
                        engine = i;
                }
                QVERIFY(engine.isValid());
                page->messageView()->setCurrentIndex(engine);
                emit page->messageView()->doubleClicked(engine);
                child<QComboBox>(page, "comboBoxListSendMode")->setCurrentIndex(DbcListSender::HardwareSequential);
                auto *loop = child<QCheckBox>(page, "checkBoxLoop");
                if (!loop->isChecked())
                    loop->click();
                child<QPushButton>(page, "pushButtonListSend")->click();
                QTRY_VERIFY2(plays(QStringLiteral("CAN1 CAN schedule"), kDemo), qPrintable(work(kDemo).join(QStringLiteral("; "))));

                podsim::clearCallLog();
                pullFor2s(kDemo);
                if (QTest::currentTestFailed())
                    return;
                const QStringList starts = {QStringLiteral("CAN_StartSch"), QStringLiteral("CANFD_StartSch")};
                QTRY_VERIFY_WITH_TIMEOUT(callsAfterReplug(starts, 0, kDemo) > 0, 15000);
                QTRY_VERIFY2_WITH_TIMEOUT(plays(QStringLiteral("CAN1 CAN schedule"), kDemo),
                                          qPrintable(work(kDemo).join(QStringLiteral("; "))), 10000);
                expectQuietFor();
                QCOMPARE(callsAfterReplug(starts, 0, kDemo), 1);
                QVERIFY(page->workRuns());
                QVERIFY2(prompter->prompts().isEmpty(), qPrintable(prompts()));
                child<QPushButton>(page, "pushButtonListSend")->click();
                QTRY_VERIFY(!page->workRuns());
                QTRY_VERIFY(!plays(QStringLiteral("CAN1 CAN schedule"), kDemo));
                w.widget->close();
            },
            &problem);
        QVERIFY2(opened, qPrintable(problem));
    }

    // Scans while the adapter is away (the USB one and the network one) do
    // not take it for gone: the SENT list and the PWM output it played run
    // again after the replug, and each was started once.
    void scansWhileAwayKeepTheWork()
    {
        const PageKind k = pageKinds().at(2);
        QCOMPARE(QLatin1String(k.work), QLatin1String("SENT fast list"));
        start(k.port, k.first, k.protocol, chooseMaster);
        QString problem;
        QVERIFY2(session->startChannel(pwmChannel(2, QStringLiteral("输出")), &problem), qPrintable(problem));
        SendPageWindow *window = nullptr;
        QPointer<QWidget> page = openPage(k, &window);
        QVERIFY(page);
        auto *sendPage = qobject_cast<SendPage *>(page.data());
        auto *box = child<QComboBox>(page, "comboBoxDevAndChannel");
        QTRY_VERIFY(entryOn(box, k.first) >= 0);
        box->setCurrentIndex(entryOn(box, k.first));
        k.start(page);
        QTRY_VERIFY(plays(QStringLiteral("LIN1 SENT fast list")));

        const bool opened = HubWindows::open(
            session->main(), HubWindows::entry(QStringLiteral("PWMOutAct_triggered")),
            [&](const HubWindows::Window &w) {
                auto *pwm = qobject_cast<DialogPWM *>(w.widget);
                QVERIFY(pwm);
                QTRY_VERIFY(choose(child<QComboBox>(pwm, "comboBoxDevAndChannel"), QStringLiteral("55020301][LIN3]")));
                child<QPushButton>(pwm, "pushButtonStart")->click();
                QTRY_VERIFY(plays(QStringLiteral("LIN3 PWM output")));

                DialogDeviceManage *dock = session->main().deviceManager();
                podsim::clearCallLog();
                QVERIFY(podsim::unplug(kMulti, 2000));
                for (const char *button : {"pushButtonScanDevice", "pushButtonScanNetDevice"}) {
                    QTRY_VERIFY(!dock->scanRunning());
                    child<QToolButton>(dock, button)->click();
                    QVERIFY(dock->scanRunning());
                    QTRY_VERIFY_WITH_TIMEOUT(!dock->scanRunning(), 10000);
                    QVERIFY(!podsim::devicePresent(kMulti)); // the scan ended while the adapter was away
                    // The windows still have their work.
                    QVERIFY(sendPage->workRuns());
                    QVERIFY(pwm->isRunning());
                }
                QTRY_VERIFY_WITH_TIMEOUT(podsim::devicePresent(kMulti), 10000);
                QTRY_VERIFY_WITH_TIMEOUT(plays(QStringLiteral("LIN1 SENT fast list")) && plays(QStringLiteral("LIN3 PWM output")),
                                         15000);
                expectQuietFor();
                QCOMPARE(callsAfterReplug(k.sendCalls, k.first), 1);
                QCOMPARE(callsAfterReplug({QStringLiteral("PWM_StartOutput")}, -2), 1);
                QVERIFY(sendPage->workRuns());
                QVERIFY(pwm->isRunning());
                QVERIFY2(prompter->prompts().isEmpty(), qPrintable(prompts()));
                child<QPushButton>(pwm, "pushButtonStart")->click();
                QTRY_VERIFY(!plays(QStringLiteral("LIN3 PWM output")));
                pwm->close();
            },
            &problem);
        QVERIFY2(opened, qPrintable(problem));
        k.runButton(page)->click();
        QTRY_VERIFY(!plays(QStringLiteral("LIN1 SENT fast list")));
        window->close();
    }

    // One replug, and a second request to set the adapter up again (as a
    // further thread of the adapter sends it once it reconnected): the CAN
    // schedule and the PWM output are started once each, the adapter plays
    // each once.
    void oneReplugRestartsEachWorkOnce()
    {
        const PageKind k = pageKinds().at(0);
        QCOMPARE(QLatin1String(k.work), QLatin1String("CAN schedule"));
        start(k.port, k.first, k.protocol, chooseMaster);
        QString problem;
        QVERIFY2(session->startChannel(pwmChannel(2, QStringLiteral("输出")), &problem), qPrintable(problem));
        SendPageWindow *window = nullptr;
        QPointer<QWidget> page = openPage(k, &window);
        QVERIFY(page);
        auto *box = child<QComboBox>(page, "comboBoxDevAndChannel");
        QTRY_VERIFY(entryOn(box, k.first) >= 0);
        box->setCurrentIndex(entryOn(box, k.first));
        k.start(page);
        QTRY_VERIFY(plays(QStringLiteral("CAN1 CAN schedule")));

        const bool opened = HubWindows::open(
            session->main(), HubWindows::entry(QStringLiteral("PWMOutAct_triggered")),
            [&](const HubWindows::Window &w) {
                auto *pwm = qobject_cast<DialogPWM *>(w.widget);
                QVERIFY(pwm);
                QTRY_VERIFY(choose(child<QComboBox>(pwm, "comboBoxDevAndChannel"), QStringLiteral("55020301][LIN3]")));
                child<QPushButton>(pwm, "pushButtonStart")->click();
                QTRY_VERIFY(plays(QStringLiteral("LIN3 PWM output")));

                podsim::clearCallLog();
                pullFor2s();
                if (QTest::currentTestFailed())
                    return;
                QTRY_VERIFY_WITH_TIMEOUT(callsAfterReplug(k.sendCalls, k.first) > 0
                                             && callsAfterReplug({QStringLiteral("PWM_StartOutput")}, -2) > 0,
                                         15000);
                // Another thread of the adapter that reconnected it asks too.
                QVERIFY(QMetaObject::invokeMethod(&session->main(), "on_RetryInitDev", Q_ARG(int, int(kMulti))));
                expectQuietFor(1000);
                QCOMPARE(callsAfterReplug(k.sendCalls, k.first), 1);
                QCOMPARE(callsAfterReplug({QStringLiteral("PWM_StartOutput")}, -2), 1);
                const QStringList running = work();
                QCOMPARE(running.filter(QStringLiteral("CAN1 CAN schedule")).size(), 1);
                QCOMPARE(running.filter(QStringLiteral("LIN3 PWM output")).size(), 1);
                QVERIFY(pwm->isRunning());
                QVERIFY2(prompter->prompts().isEmpty(), qPrintable(prompts()));
                child<QPushButton>(pwm, "pushButtonStart")->click();
                pwm->close();
            },
            &problem);
        QVERIFY2(opened, qPrintable(problem));
        k.runButton(page)->click();
        QTRY_VERIFY(!plays(QStringLiteral("CAN1 CAN schedule")));
        window->close();
    }

    // Every window of the registry with work of its own is walked above
    // (the send page kinds, the tool cases, the adapter's relay) or named
    // in notWalked() with its reason.
    void everyWindowWithWorkIsWalked()
    {
        QStringList walked;
        for (const PageKind &k : pageKinds())
            walked << QLatin1String(k.opener);
        for (const ToolCase &c : toolCases())
            walked << QLatin1String(c.entry);
        walked << QStringLiteral("CANRelayAct_triggered") << QStringLiteral("CANDBCSend_triggered");
        for (const QString &name : walked)
            QVERIFY2(!HubWindows::entry(name).name.isEmpty(), qPrintable(name));
        for (const NotWalked &n : notWalked()) {
            QVERIFY2(!HubWindows::entry(QLatin1String(n.entry)).name.isEmpty(), n.entry);
            QVERIFY2(!walked.contains(QLatin1String(n.entry)), n.entry);
        }
        for (const HubWindows::Entry &e : HubWindows::entries()) {
            if (e.isView() || walked.contains(e.name))
                continue;
            QString problem;
            const bool opened = HubWindows::open(
                session->main(), e,
                [&](const HubWindows::Window &w) {
                    const bool hasWork = qobject_cast<WorkDialog *>(w.widget) || dynamic_cast<RunningWork *>(w.widget)
                                         || qobject_cast<SendPageWindow *>(w.widget);
                    const QString name =
                        QStringLiteral("%1 (%2)").arg(e.name, QLatin1String(w.widget->metaObject()->className()));
                    if (notWalkedOf(e.name))
                        QVERIFY2(hasWork, qPrintable(name + QStringLiteral(" has no work of its own: no reason needed")));
                    else
                        QVERIFY2(!hasWork, qPrintable(name + QStringLiteral(" has work of its own and is not walked")));
                    if (!w.modal)
                        w.widget->close();
                },
                &problem);
            QVERIFY2(opened, qPrintable(problem));
            if (QTest::currentTestFailed())
                return;
        }
    }

    // The adapter's own relay between CAN1 and CAN2: switched on again
    // after the replug.
    void adapterRelayResumesAfterAReplug()
    {
        start(Port::CAN, 0, BUS_CAN, nullptr, kRelay);
        start(Port::CAN, 1, BUS_CAN, nullptr, kRelay);
        DialogCanRelay::setChooser([](unsigned char, unsigned char *type, unsigned char *tran) {
            *type = 0x11;
            *tran = 0;
            return true;
        });
        QString problem;
        const bool opened = HubWindows::open(
            session->main(), HubWindows::entry(QStringLiteral("CANRelayAct_triggered")),
            [&](const HubWindows::Window &w) {
                auto *relay = qobject_cast<DialogCanRelay *>(w.widget);
                QVERIFY(relay);
                auto *box = child<QComboBox>(relay, "comboBoxCANDevAndChannel");
                QTRY_VERIFY(box->currentText().contains(QLatin1String("53010509")));
                relay->on_pushButtonConvertOnline_clicked();
                QVERIFY(relay->running());
                QTRY_VERIFY2(plays(QStringLiteral("relay"), kRelay), qPrintable(work(kRelay).join(QStringLiteral("; "))));

                podsim::clearCallLog();
                pullFor2s(kRelay);
                if (QTest::currentTestFailed())
                    return;
                QTRY_VERIFY_WITH_TIMEOUT(
                    callsAfterReplug({QStringLiteral("CANFD_SetRelay"), QStringLiteral("CAN_SetRelay")}, -2, kRelay) > 0,
                    15000);
                QTRY_VERIFY2_WITH_TIMEOUT(plays(QStringLiteral("relay"), kRelay),
                                          qPrintable(work(kRelay).join(QStringLiteral("; "))), 10000);
                QVERIFY(relay->running());
                QVERIFY2(prompter->prompts().isEmpty(), qPrintable(prompts()));
                relay->on_pushButtonConvertOnline_clicked();
                QVERIFY(!relay->running());
                QTRY_VERIFY(!plays(QStringLiteral("relay"), kRelay));
                relay->close();
            },
            &problem);
        DialogCanRelay::setChooser({});
        QVERIFY2(opened, qPrintable(problem));
    }
};

FERRO_TEST_MAIN(TestDeviceReplug)
#include "tst_device_replug.moc"
