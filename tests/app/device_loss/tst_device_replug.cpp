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
//    switched on again after the replug.
//  - A start that the adapter refuses after the replug ends the page's
//    work: the page shows it stopped and says why.
// Judged from outside: the simulator's running work and call log, the
// page's own state (workRuns) and its prompts.

#include "dialogcanrelay.h"
#include "dialogpwm.h"
#include "dockwalk.h"
#include "hubregistry.h"
#include "hubwindows.h"
#include "mainwindow.h"
#include "metatypes.h"
#include "podlink_sim.h"
#include "quiet.h"
#include "scriptedprompter.h"
#include "namedchild.h"
#include "sendpagewalk.h"
#include "sendpagewindow.h"
#include "testenv.h"
#include "walkthroughstart.h"

#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QtTest>

#include <memory>

namespace {

using namespace SendPageWalk;
using TestEnv::child;

constexpr quint32 kMulti = 0x55020301;
constexpr quint32 kRelay = 0x53010509; // CAN1 and CAN2 on buses of their own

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
