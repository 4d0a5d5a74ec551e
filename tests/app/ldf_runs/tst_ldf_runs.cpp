// The LDF frame send window ("LDF发送数据") runs a schedule table cyclically
// on the channel it was started on, whatever the device dock does meanwhile:
// channels started through the dock and the real channel dialog on the
// default scenario, the simulator says whether the schedule plays.
//  - Another channel started in the dock refills the channel box; the tabs
//    stay (the same editors, the user's edited values), the run goes on and
//    the channel box stays locked; Stop ends the schedule in the adapter.
//  - A channel change that reaches the box while the schedule runs (the
//    box is locked, so only a program can make one) ends the run first:
//    the window never shows a stopped run while the adapter plays on.
//  - The channel stopped in the dock ends the window's run.

#include "attrform.h"
#include "dialoglinframe.h"
#include "dockwalk.h"
#include "helpers.h"
#include "hubregistry.h"
#include "hubwindows.h"
#include "mainwindow.h"
#include "metatypes.h"
#include "podlink_sim.h"
#include "scriptedprompter.h"
#include "testenv.h"
#include "walkthroughstart.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {

using DockWalk::Port;

constexpr quint32 kDemo = 0x53010203; // the CAN FD + LIN adapter with the demo nodes

int itemWith(const QComboBox *box, const QString &part)
{
    for (int i = 0; box && i < box->count(); ++i)
        if (box->itemText(i).contains(part))
            return i;
    return -1;
}

bool scheduleOn(int channel)
{
    return podsim::channelState(podsim::BusKind::Lin, kDemo, channel).scheduleRunning;
}

// The adapter's running work on a LIN channel of the demo adapter.
QStringList workOn(int channel)
{
    QStringList work;
    for (const podsim::RunningWorkEntry &e : podsim::runningWork(kDemo))
        if (e.port == "LIN" && e.channel == channel)
            work << QString::fromStdString(podsim::describeWork(e));
    return work;
}

} // namespace

class TestLdfRuns : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<HubWindows::Session> session;
    MainWindow *w = nullptr;
    std::unique_ptr<ScriptedPrompter> prompter;
    QPointer<DialogLINFrame> dialog;
    QPointer<QComboBox> channels;
    QPointer<QPushButton> cycle;

    void startLin(int channel, bool master, const QString &ldf = QString())
    {
        DockWalk::Start s;
        s.handle = kDemo;
        s.port = Port::LIN;
        s.channel = channel;
        s.protocol = BUS_LIN;
        s.fill = [master, ldf](QDialog *d) {
            auto *mode = d->findChild<QComboBox *>(QStringLiteral("comboBoxMasterMode"));
            QVERIFY(mode);
            mode->setCurrentIndex(mode->findText(master ? QStringLiteral("主机") : QStringLiteral("从机")));
            QVERIFY(mode->currentIndex() >= 0);
            if (!ldf.isEmpty())
                d->findChild<QLineEdit *>(QStringLiteral("lineEditLDFFileName"))->setText(ldf);
        };
        QString problem;
        QVERIFY2(session->startChannel(s, &problem), qPrintable(problem));
    }

    void stopLin(int channel)
    {
        DialogDeviceManage *dock = w->deviceManager();
        QTreeWidgetItem *row = DockWalk::channelRow(dock, kDemo, Port::LIN, channel);
        QVERIFY(row);
        auto *tree = dock->findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
        auto *button = qobject_cast<QPushButton *>(tree->itemWidget(row, 2));
        QVERIFY(button && button->isEnabled());
        button->click();
        QTRY_VERIFY(!button->isEnabled());
    }

    void noPrompts()
    {
        QVERIFY2(prompter->prompts().isEmpty(), qPrintable(prompter->texts().join(QLatin1Char('\n'))));
    }

    // LIN1 as master with demo.ldf, the window open on it.
    void openOnLin1()
    {
        session = std::make_unique<HubWindows::Session>();
        w = &session->main();
        QVERIFY(DockWalk::waitForDevice(w->deviceManager(), kDemo));
        startLin(0, true, QStringLiteral(FERRO_EXAMPLES "/demo.ldf"));
        noPrompts();
        w->openTool(Hub::Tool::LDFSend);
        const QList<DialogLINFrame *> open = w->findChildren<DialogLINFrame *>();
        QCOMPARE(open.size(), 1);
        dialog = open.first();
        dialog->show();
        QCOMPARE(dialog->currentDevice().DevHandle, int(kDemo));
        channels = dialog->findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
        cycle = dialog->findChild<QPushButton *>(QStringLiteral("pushButtonCycleExe"));
        QVERIFY(channels && cycle);
        QVERIFY(itemWith(channels, QStringLiteral("[53010203][LIN1]")) >= 0);
        QVERIFY(!dialog->scheduleFrames().isEmpty());
        noPrompts();
    }

    void runCyclically()
    {
        QVERIFY(!dialog->isRunning());
        cycle->click();
        noPrompts();
        QVERIFY(dialog->isRunning());
        QTRY_VERIFY(scheduleOn(0));
        QVERIFY(!channels->isEnabled());
    }

    // The window says it runs exactly when the adapter plays its schedule.
    void runsAsShown(bool running)
    {
        QTRY_COMPARE(dialog->isRunning(), running);
        if (running) {
            QVERIFY2(scheduleOn(0), "the window runs, the adapter does not");
            QVERIFY(!channels->isEnabled());
        } else {
            QTRY_VERIFY2(!scheduleOn(0), qPrintable(workOn(0).join(QStringLiteral(", "))));
            QVERIFY2(workOn(0).isEmpty(), qPrintable(workOn(0).join(QStringLiteral(", "))));
            QVERIFY(channels->isEnabled());
        }
    }

private slots:
    void initTestCase()
    {
        Walkthrough::prepareStart();
    }

    void init()
    {
        qunsetenv("PODLINK_SCENARIO");
        QVERIFY(podsim::loadScenarioFile("default"));
        prompter = std::make_unique<ScriptedPrompter>(QMessageBox::Ok);
    }

    void cleanup()
    {
        session.reset();
        w = nullptr;
        prompter.reset();
    }

    void fanOutKeepsTheTabsAndTheRun()
    {
        openOnLin1();
        auto *tabs = dialog->findChild<QTabWidget *>(QStringLiteral("tabWidget"));
        QVERIFY(tabs && tabs->count() > 0);
        const QPointer<QWidget> firstTab = tabs->widget(0);
        const LDFDecoder::LIN_FRAME &command = dialog->scheduleFrames().at(0).at(0);
        QCOMPARE(command.Name, QStringLiteral("BCM_Command"));
        const QPointer<QGroupBox> commandBox = command.GroupBox;
        const QPointer<QComboBox> wiper = qobject_cast<QComboBox *>(command.Signals.at(0).Editors[0]);
        QVERIFY(wiper && commandBox);
        const int high = itemWith(wiper, QStringLiteral("High"));
        QVERIFY(high > 0);
        wiper->setCurrentIndex(high);
        runCyclically();
        runsAsShown(true);

        // LIN2 started in the dock: every window hears the new device state
        // and the channel box gets a second entry.
        startLin(1, false);
        QTRY_VERIFY(itemWith(channels, QStringLiteral("[53010203][LIN2]")) >= 0);
        QVERIFY2(firstTab && commandBox && wiper, "the tabs were rebuilt");
        QCOMPARE(wiper->currentIndex(), high);
        QCOMPARE(channels->currentIndex(), itemWith(channels, QStringLiteral("[53010203][LIN1]")));
        runsAsShown(true);

        // The box is locked: keys and clicks do not reach it.
        QTest::keyClick(channels, Qt::Key_Down);
        QTest::mouseClick(channels, Qt::LeftButton);
        QCOMPARE(channels->currentIndex(), itemWith(channels, QStringLiteral("[53010203][LIN1]")));
        runsAsShown(true);

        // Stop ends the schedule in the adapter; the editors are still the same.
        cycle->click();
        runsAsShown(false);
        QVERIFY2(firstTab && commandBox && wiper, "the tabs were rebuilt");
        QCOMPARE(wiper->currentIndex(), high);

        // Fan-outs while idle leave them too: LIN2 stopped, started again.
        stopLin(1);
        QTRY_VERIFY(itemWith(channels, QStringLiteral("[53010203][LIN2]")) < 0);
        QVERIFY2(firstTab && commandBox && wiper, "the tabs were rebuilt");
        startLin(1, false);
        QTRY_VERIFY(itemWith(channels, QStringLiteral("[53010203][LIN2]")) >= 0);
        QVERIFY2(firstTab && commandBox && wiper, "the tabs were rebuilt");
        QCOMPARE(wiper->currentIndex(), high);
        dialog->close();
        noPrompts();
        QTRY_VERIFY(workOn(0).isEmpty());
    }

    void channelChangeDuringTheRunEndsItFirst()
    {
        openOnLin1();
        startLin(1, false);
        QTRY_VERIFY(itemWith(channels, QStringLiteral("[53010203][LIN2]")) >= 0);
        QCOMPARE(channels->currentIndex(), itemWith(channels, QStringLiteral("[53010203][LIN1]")));
        runCyclically();
        runsAsShown(true);
        channels->setCurrentIndex(itemWith(channels, QStringLiteral("[53010203][LIN2]")));
        runsAsShown(false);
        QCOMPARE(dialog->currentDevice().DevHandle, int(kDemo));
        QCOMPARE(cycle->text(), QStringLiteral("循环执行"));
        dialog->close();
        noPrompts();
        QTRY_VERIFY(workOn(0).isEmpty());
    }

    // A node attribute's frames sent during the cyclic run: the schedule
    // pauses for them and plays on afterwards; the box stays locked.
    void attributeRunPausesTheSchedule()
    {
        openOnLin1();
        runCyclically();
        AttrForm *wiperNode = nullptr;
        for (AttrForm *form : dialog->findChildren<AttrForm *>())
            if (form->attrIndex() == 0)
                wiperNode = form;
        QVERIFY(wiperNode);
        const int startsBefore = podsim::callCount("LIN_EX_MasterStartSch");
        const int stopsBefore = podsim::callCount("LIN_EX_MasterStopSch");
        wiperNode->findChild<QPushButton *>(QStringLiteral("pushButtonExe"))->click();
        noPrompts();
        QVERIFY(!channels->isEnabled());
        // The schedule stopped, the attribute frames went out, the schedule
        // started again.
        QTRY_VERIFY(podsim::callCount("LIN_EX_MasterStopSch") > stopsBefore);
        QTRY_VERIFY(podsim::callCount("LIN_EX_MasterStartSch") >= startsBefore + 2);
        QTRY_VERIFY(scheduleOn(0));
        runsAsShown(true);
        cycle->click();
        runsAsShown(false);
        dialog->close();
        noPrompts();
    }

    void channelStoppedInTheDockEndsTheRun()
    {
        openOnLin1();
        runCyclically();
        runsAsShown(true);
        stopLin(0);
        QTRY_VERIFY(!dialog->isRunning());
        // The send thread stops the adapter's schedule as it ends.
        QTRY_VERIFY(!scheduleOn(0));
        QTRY_VERIFY2(workOn(0).isEmpty(), qPrintable(workOn(0).join(QStringLiteral(", "))));
        QCOMPARE(cycle->text(), QStringLiteral("循环执行"));
        dialog->close();
    }
};

FERRO_TEST_MAIN(TestLdfRuns)
#include "tst_ldf_runs.moc"
