// The end of the program with work left running, on the default scenario
// with channels started through the device dock:
//  - the main window's close asks once for the work of every window, the
//    UDS windows among them, names those windows, and stops it without
//    their own questions; "No" keeps the program and the work running;
//  - with channels of every kind and their views open and nothing running,
//    it asks nothing;
//  - a window that keeps its work open at the close keeps the program open,
//    asked once;
//  - whatever the adapters still play by themselves (schedules, lists, PWM
//    outputs, a relay its window was told to leave on) is stopped before
//    each device is closed: the simulator's record of every close shows
//    nothing running;
//  - a PWM window the user closed is not opened again by the start of
//    another channel, only by the next start of its own.

#include "listview.h"
#include "appsettings.h"
#include "dialogcanrelay.h"
#include "dialogcanudsbootloader.h"
#include "dialogcanudsbootconfig.h"
#include "dialoglinuds.h"
#include "dialoglinudsbootloader.h"
#include "dialogpwmsniffer.h"
#include "dockwalk.h"
#include "englishui.h"
#include "formlinuds.h"
#include "hubwindows.h"
#include "mainwindow.h"
#include "metatypes.h"
#include "podlink.h"
#include "podlink_elins.h"
#include "podlink_pwm.h"
#include "podlink_sim.h"
#include "prompter.h"
#include "quiet.h"
#include "runningwork.h"
#include "scriptedprompter.h"
#include "testenv.h"
#include "udsflowfile.h"
#include "udssteps.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

namespace {

constexpr quint32 kDemo = 0x53010203;  // CAN FD + LIN, demo ECU and UDS peers
constexpr quint32 kMulti = 0x55020301; // multi-protocol adapter
constexpr quint32 kRelay = 0x53010509; // relay bench

const QString kWorkQuestion = QStringLiteral("Work is still running. Stop all of it and exit?");

std::function<void(QDialog *)> chooseIndex(const char *box, int index)
{
    return [box, index](QDialog *d) {
        auto *b = d->findChild<QComboBox *>(QLatin1String(box));
        QVERIFY2(b && b->count() > index, box);
        b->setCurrentIndex(index);
    };
}

bool startChannel(HubWindows::Session &session, quint32 handle, DockWalk::Port port, int channel, int protocol,
                  std::function<void(QDialog *)> fill = {})
{
    DockWalk::Start s;
    s.handle = handle;
    s.port = port;
    s.channel = channel;
    s.protocol = protocol;
    s.fill = std::move(fill);
    QString problem;
    if (!session.startChannel(s, &problem)) {
        qWarning().noquote() << problem;
        return false;
    }
    return true;
}

bool startLinMaster(HubWindows::Session &session, quint32 handle, int channel)
{
    return startChannel(session, handle, DockWalk::Port::LIN, channel, BUS_LIN, chooseIndex("comboBoxMasterMode", 1));
}

// The main window's record of the device (a default record when none).
DEV_STATE deviceOf(MainWindow &main, quint32 handle)
{
    for (const DEV_STATE &d : main.devStateList())
        if (quint32(d.DevHandle) == handle)
            return d;
    return DEV_STATE();
}

QStringList described(const std::vector<podsim::RunningWorkEntry> &work)
{
    QStringList out;
    for (const podsim::RunningWorkEntry &w : work) {
        // The adapter's own stored image runs once no host has it open.
        if (w.kind != "stored image")
            out << QString::fromStdString(podsim::describeWork(w));
    }
    return out;
}

QList<QPointer<DialogPWMSniffer>> shownCaptureWindows(MainWindow &main)
{
    QList<QPointer<DialogPWMSniffer>> out;
    for (DialogPWMSniffer *w : main.findChildren<DialogPWMSniffer *>())
        if (w->isVisible())
            out << w;
    return out;
}

// A window outside the program's running-work mechanism that asks at its
// close and keeps its work on "Cancel".
class KeepingDialog : public QDialog
{
public:
    using QDialog::QDialog;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        if (Prompter::question(this, QStringLiteral("Note"), QStringLiteral("Keep measuring?"),
                               QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Cancel)
            != QMessageBox::Yes) {
            event->ignore();
            return;
        }
        QDialog::closeEvent(event);
    }
};

} // namespace

class TestProgramEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        registerCoreMetaTypes();
        initConfigDir();
        QVERIFY(EnglishUi::install());
        Hub::registerBuiltInClasses();
    }
    void init() { prompter = std::make_unique<ScriptedPrompter>(QMessageBox::Yes); }
    void cleanup() { prompter.reset(); }

    void asksOnceForTheUdsWindows_data();
    void asksOnceForTheUdsWindows();
    void noQuestionWithNothingRunning();
    void aWindowThatKeepsItsWorkKeepsTheProgram();
    void adaptersStopBeforeTheyClose();
    void closedPwmWindowStaysClosed();
    void noCallOnADeviceAfterItsClose();

private:
    std::unique_ptr<ScriptedPrompter> prompter;
    QTemporaryDir dir;
};

void TestProgramEnd::asksOnceForTheUdsWindows_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("requests");
    QTest::newRow("LIN UDS diagnostics") << "LINUDSSend_triggered" << "LIN_UDS_Request";
    QTest::newRow("CAN UDS flash") << "CANUDSBootloaderAct_triggered" << "CAN_UDS_Request";
    QTest::newRow("LIN UDS flash") << "LINUDSBootloaderAct_triggered" << "LIN_UDS_Request";
}

void TestProgramEnd::asksOnceForTheUdsWindows()
{
    QFETCH(QString, entry);
    QFETCH(QString, requests);
    const std::string counter = requests.toStdString();
    HubWindows::Session session;
    QVERIFY(session.ready());
    MainWindow &main = session.main();
    if (requests.startsWith(QLatin1String("CAN")))
        QVERIFY(startChannel(session, kDemo, DockWalk::Port::CAN, 0, BUS_CAN));
    else
        QVERIFY(startLinMaster(session, kDemo, 0));
    const QString flow = dir.filePath(QStringLiteral("read.tflash"));
    QVERIFY(UdsFlowFile::save({UdsSteps::request("22 F1 90", "62 F1 90")}, flow));

    QPointer<QWidget> window;
    QVERIFY(HubWindows::open(main, HubWindows::entry(entry), [&](const HubWindows::Window &w) {
        window = w.widget;
        if (auto *diag = qobject_cast<DialogLINUDS *>(w.widget)) {
            QTRY_COMPARE(diag->console()->devHandle(), int(kDemo));
            diag->findChild<QSpinBox *>(QStringLiteral("spinBoxNAD"))->setValue(0x01);
            FormLINUDS *console = diag->console();
            ListView::empty(console, "tableWidgetUDSList");
            console->addRowFromV2Fields({"1", "VIN", "22 F1 90", "0", "0 ", "10"});
            auto *times = console->findChild<QSpinBox *>(QStringLiteral("spinBoxSendTimes"));
            times->setValue(times->maximum());
            console->on_pushButtonListSend_clicked();
        } else if (auto *can = qobject_cast<DialogCANUDSBootloader *>(w.widget)) {
            QTRY_COMPARE(int(can->currentDevice().DevHandle), int(kDemo));
            can->findChild<QLineEdit *>(QStringLiteral("lineEditFileName"))->setText(flow);
            QCOMPARE(can->steps().size(), 1);
            auto *times = can->findChild<QSpinBox *>(QStringLiteral("spinBoxExeTimes"));
            times->setValue(times->maximum());
            can->findChild<QPushButton *>(QStringLiteral("pushButtonStart"))->click();
        } else if (auto *lin = qobject_cast<DialogLINUDSBootloader *>(w.widget)) {
            QTRY_COMPARE(int(lin->currentDevice().DevHandle), int(kDemo));
            lin->flowEditor()->UDSBootParaList = {UdsSteps::request("22 F1 90", "62 F1 90")};
            lin->on_ListHaveUpdate();
            auto *times = lin->findChild<QSpinBox *>(QStringLiteral("spinBoxExeTimes"));
            times->setValue(times->maximum());
            lin->findChild<QPushButton *>(QStringLiteral("pushButtonUpgrate"))->click();
        } else {
            QFAIL("not a UDS window");
        }
    }));
    QVERIFY(window);
    QTRY_VERIFY_WITH_TIMEOUT(podsim::callCount(counter) > 3, 20000);

    // "No": nothing stops, nothing closes, the main window takes input.
    prompter->clear();
    prompter->enqueue(QMessageBox::No);
    const QString question = kWorkQuestion + QStringLiteral("\nRunning:\n  ") + window->windowTitle();
    QVERIFY(!main.close());
    QCOMPARE(prompter->texts(), QStringList{question});
    QVERIFY(main.isVisible());
    QVERIFY(main.isEnabled());
    QVERIFY(window && window->isVisible());
    const int before = podsim::callCount(counter);
    QTRY_VERIFY_WITH_TIMEOUT(podsim::callCount(counter) > before + 2, 20000);

    // "Yes": the work stops without the window's own question, then all closes.
    QVERIFY(!main.close());
    QTRY_VERIFY_WITH_TIMEOUT(!main.isVisible(), 15000);
    QCOMPARE(prompter->texts(), QStringList({question, question}));
    QVERIFY(!window || !window->isVisible());
    const int atEnd = podsim::callCount(counter);
    expectQuietFor(500);
    QCOMPARE(podsim::callCount(counter), atEnd);
}

// Channels of every kind started in the dock, their views open, send
// windows opened and closed, CAN to PWM open and listening: nothing runs on
// the adapters, and the close asks nothing.
void TestProgramEnd::noQuestionWithNothingRunning()
{
    HubWindows::Session session;
    QVERIFY(session.ready());
    MainWindow &main = session.main();
    using P = DockWalk::Port;
    QVERIFY(startLinMaster(session, kDemo, 0));
    QVERIFY(startChannel(session, kDemo, P::CAN, 0, BUS_CAN));
    QVERIFY(startChannel(session, kMulti, P::CAN, 0, BUS_ELINS, chooseIndex("comboBoxMasterMode", 1)));
    QVERIFY(startChannel(session, kMulti, P::LIN, 0, BUS_SENT, chooseIndex("comboBoxMasterMode", 1)));
    QVERIFY(startChannel(session, kMulti, P::LIN, 1, BUS_SIF));
    QVERIFY(startChannel(session, kMulti, P::LIN, 3, BUS_KWP));
    QVERIFY(startChannel(session, kRelay, P::CAN, 0, BUS_CAN));
    QTRY_VERIFY(!main.views(Hub::ViewKind::CAN).isEmpty() && !main.views(Hub::ViewKind::LIN).isEmpty()
                && !main.views(Hub::ViewKind::SENT).isEmpty());
    // Windows opened and closed without a start, held ones kept hidden.
    for (const char *entry : {"SendCANDataNormal_triggered", "SendLINDataNormal_triggered", "SendSentDataNormal_triggered",
                              "LINUDSSend_triggered", "LDFSend_triggered", "LINUDSListSend_triggered"})
        QVERIFY2(HubWindows::open(main, HubWindows::entry(QLatin1String(entry)),
                                  [](const HubWindows::Window &w) { w.widget->close(); }),
                 entry);
    // CAN to PWM left open, listening for its control frames: no output runs.
    QPointer<QWidget> listening;
    QVERIFY(HubWindows::open(main, HubWindows::entry(QStringLiteral("CAN2PWMAct_triggered")),
                             [&](const HubWindows::Window &w) { listening = w.widget; }));
    QVERIFY(listening && listening->isVisible());
    expectQuietFor(); // nothing starts while it listens
    QVERIFY2(described(podsim::runningWork()).isEmpty(),
             qPrintable(described(podsim::runningWork()).join(QStringLiteral("; "))));
    QVERIFY2(RunningWork::running().isEmpty(), qPrintable(RunningWork::runningNames().join(QStringLiteral(", "))));
    prompter->clear();
    QVERIFY(main.close());
    QVERIFY2(prompter->prompts().isEmpty(), qPrintable(prompter->texts().join(QLatin1Char('\n'))));
    QVERIFY(!listening || !listening->isVisible());
}

void TestProgramEnd::aWindowThatKeepsItsWorkKeepsTheProgram()
{
    HubWindows::Session session;
    QVERIFY(session.ready());
    MainWindow &main = session.main();
    QVERIFY(startChannel(session, kDemo, DockWalk::Port::CAN, 0, BUS_CAN));
    auto *keeping = new KeepingDialog(&main);
    keeping->show();
    prompter->clear();
    prompter->enqueue(QMessageBox::Cancel);
    QVERIFY(!main.close());
    QCOMPARE(prompter->texts(), QStringList{QStringLiteral("Keep measuring?")});
    QVERIFY(main.isVisible());
    QVERIFY(main.isEnabled());
    QVERIFY(keeping->isVisible());
    // Reception goes on: the receive threads still read the adapter.
    const int reads = podsim::callCount("CANFD_GetMsg");
    QTRY_VERIFY_WITH_TIMEOUT(podsim::callCount("CANFD_GetMsg") > reads + 5, 5000);
    QVERIFY(podsim::deviceCloses().empty());
    // The next close asks again, once.
    QVERIFY(main.close());
    QCOMPARE(prompter->prompts().size(), 2);
    QVERIFY(!main.isVisible());
}

void TestProgramEnd::adaptersStopBeforeTheyClose()
{
    HubWindows::Session session;
    QVERIFY(session.ready());
    MainWindow &main = session.main();
    using P = DockWalk::Port;
    QVERIFY(startLinMaster(session, kDemo, 0));
    QVERIFY(startChannel(session, kDemo, P::CAN, 0, BUS_CAN));
    QVERIFY(startChannel(session, kMulti, P::CAN, 0, BUS_ELINS, chooseIndex("comboBoxMasterMode", 1)));
    QVERIFY(startChannel(session, kMulti, P::LIN, 0, BUS_SENT, chooseIndex("comboBoxMasterMode", 1)));
    QVERIFY(startChannel(session, kRelay, P::CAN, 0, BUS_CAN));
    QVERIFY(startChannel(session, kRelay, P::CAN, 1, BUS_CAN));

    // Work the adapters play by themselves, started as a window that forgot
    // its stop would leave it.
    LIN_EX_MSG item = {};
    item.PID = 0x10;
    item.MsgType = 1;
    item.DataLen = 2;
    item.Timestamp = 10;
    QCOMPARE(LIN_EX_MasterSetSchRunTimes(int(kDemo), 0, -1), 0);
    QCOMPARE(LIN_EX_MasterStartSch(int(kDemo), 0, &item, 1), 0);
    CANFD_MSG frame = {};
    frame.ID = 0x201;
    frame.DLC = 8;
    frame.TimeStamp = 5;
    frame.TimeStampHigh = 1;
    uint8_t frames = 1;
    uint16_t endless = 0xFFFF;
    QCOMPARE(CANFD_SetSch(int(kDemo), 0, &frame, &frames, &endless, 1), 0);
    QCOMPARE(CANFD_StartSch(int(kDemo), 0, 0, 1, 1), 0);
    ELINS_MSG write = {};
    write.CmdCode = 0x02;
    write.DataLen = 1;
    write.DevID = 1;
    write.MsgSendTimes = 1;
    write.TimeStamp = 1000;
    QCOMPARE(ELINS_MasterStartSch(int(kMulti), 0, &write, 1, -1, 0), 0);
    SENT_MSG entry = {};
    entry.TimeStamp = 10;
    entry.TimeStampHigh = 1;
    entry.MsgType = 0x81;
    entry.Nibbles = 0x60;
    QCOMPARE(SENT_StartFastList(int(kMulti), 0, &entry, 1, -1), 0);
    PWM_OUTPUT_CONFIG pwm = {};
    pwm.Prescaler[1] = 320;
    pwm.Precision[1] = 1000;
    pwm.Pulse[1] = 500;
    pwm.ChannelMask = 0x02; // LIN2, not started as a channel
    QCOMPARE(PWM_Configure(int(kMulti), &pwm), 0);
    QCOMPARE(PWM_StartOutput(int(kMulti), 0x02, 0), 0);
    // The relay window closed with "No" to switching the adapter's relay off.
    DialogCanRelay::setChooser([](unsigned char, unsigned char *type, unsigned char *tran) {
        *type = 0x11;
        *tran = 0;
        return true;
    });
    QVERIFY(HubWindows::open(main, HubWindows::entry(QStringLiteral("CANRelayAct_triggered")),
                             [&](const HubWindows::Window &w) {
                                 auto *relay = qobject_cast<DialogCanRelay *>(w.widget);
                                 QVERIFY(relay);
                                 auto *box = relay->findChild<QComboBox *>(QStringLiteral("comboBoxCANDevAndChannel"));
                                 QTRY_VERIFY(box->currentText().contains(QLatin1String("53010509")));
                                 relay->on_pushButtonConvertOnline_clicked();
                                 QVERIFY(relay->running());
                                 prompter->enqueue(QMessageBox::No);
                                 QVERIFY(relay->close());
                             }));
    DialogCanRelay::setChooser({});
    prompter->clear();
    const QStringList running = described(podsim::runningWork());
    for (const char *kind : {"LIN schedule", "CAN schedule", "ELINS schedule", "SENT fast list", "PWM output", "relay"})
        QVERIFY2(running.filter(QLatin1String(kind)).size() == 1, qPrintable(running.join(QStringLiteral("; "))));

    podsim::clearDeviceCloses();
    QVERIFY(main.close()); // no window's work: no question
    QVERIFY(prompter->prompts().isEmpty());
    const std::vector<podsim::DeviceCloseRecord> closes = podsim::deviceCloses();
    for (quint32 handle : {kDemo, kMulti, kRelay}) {
        const auto close = std::find_if(closes.cbegin(), closes.cend(),
                                        [handle](const podsim::DeviceCloseRecord &r) { return r.handle == handle; });
        QVERIFY2(close != closes.cend(), qPrintable(QStringLiteral("%1 was not closed").arg(handle, 8, 16)));
        QVERIFY2(described(close->work).isEmpty(), qPrintable(described(close->work).join(QStringLiteral("; "))));
    }
    QVERIFY2(described(podsim::runningWork()).isEmpty(),
             qPrintable(described(podsim::runningWork()).join(QStringLiteral("; "))));
}

void TestProgramEnd::closedPwmWindowStaysClosed()
{
    HubWindows::Session session;
    QVERIFY(session.ready());
    MainWindow &main = session.main();
    using P = DockWalk::Port;
    // LIN4 of the multi-protocol adapter as PWM capture: its window opens.
    QVERIFY(startChannel(session, kMulti, P::LIN, 3, BUS_PWM, chooseIndex("comboBoxPWMMode", 0)));
    QTRY_COMPARE(shownCaptureWindows(main).size(), 1);
    QPointer<DialogPWMSniffer> capture = shownCaptureWindows(main).first();
    capture->close();
    QTRY_VERIFY(!capture || !capture->isVisible());

    // Another channel's start on the same adapter leaves it closed.
    QVERIFY(startLinMaster(session, kMulti, 0));
    expectQuietFor(); // no window opens
    QCOMPARE(shownCaptureWindows(main).size(), 0);

    // The next start of its own channel opens it again, once.
    DialogDeviceManage *dock = main.deviceManager();
    QTreeWidgetItem *row = DockWalk::channelRow(dock, kMulti, P::LIN, 3);
    QVERIFY(row);
    auto *stop = qobject_cast<QPushButton *>(dock->findChild<QTreeWidget *>(QStringLiteral("treeWidget"))->itemWidget(row, 2));
    QVERIFY(stop && stop->isEnabled());
    stop->click();
    QTRY_VERIFY(!deviceOf(main, kMulti).LINChStarted[3]);
    QVERIFY(startChannel(session, kMulti, P::LIN, 3, BUS_PWM, chooseIndex("comboBoxPWMMode", 0)));
    QTRY_COMPARE(shownCaptureWindows(main).size(), 1);
    QVERIFY(startLinMaster(session, kMulti, 1));
    expectQuietFor(); // no second window opens
    QCOMPARE(shownCaptureWindows(main).size(), 1);
}

// Channels of every port kind running on a USB adapter and on the network
// adapter, the program closed and its window gone: in the simulator's call
// log nothing is called on a device after its close, and the CAN channels'
// reception ended before it.
void TestProgramEnd::noCallOnADeviceAfterItsClose()
{
    constexpr quint32 kNetwork = 0x55000010;
    auto session = std::make_unique<HubWindows::Session>();
    QVERIFY(session->ready());
    MainWindow &main = session->main();
    using P = DockWalk::Port;
    QVERIFY(startLinMaster(*session, kDemo, 0));
    QVERIFY(startChannel(*session, kDemo, P::CAN, 0, BUS_CAN));
    QVERIFY(startChannel(*session, kDemo, P::CAN, 1, BUS_CAN));
    QVERIFY(startChannel(*session, kRelay, P::CAN, 0, BUS_CAN));
    QVERIFY(startChannel(*session, kRelay, P::CAN, 1, BUS_CAN));
    QVERIFY(startChannel(*session, kMulti, P::CAN, 0, BUS_ELINS, chooseIndex("comboBoxMasterMode", 1)));
    QVERIFY(startChannel(*session, kMulti, P::LIN, 0, BUS_SENT, chooseIndex("comboBoxMasterMode", 1)));
    QVERIFY(startChannel(*session, kNetwork, P::CAN, 0, BUS_CAN));
    QTRY_VERIFY(main.receiveThreadCount(Hub::ThreadFamily::CANPort) >= 3);

    podsim::clearCallLog();
    QVERIFY(main.close());
    session.reset(); // the main window and the device dock go
    expectQuietFor(300);
    const std::vector<podsim::CallRecord> log = podsim::callLog();
    for (quint32 handle : {kDemo, kRelay, kMulti, kNetwork}) {
        int closedAt = -1;
        for (int i = 0; i < int(log.size()); ++i)
            if (log[i].handle == qint64(handle) && (log[i].function == "DEV_CloseUsb" || log[i].function == "NET_DisconnectDevice"))
                closedAt = i;
        QVERIFY2(closedAt >= 0, qPrintable(QStringLiteral("%1 was not closed").arg(handle, 8, 16)));
        QStringList after;
        for (int i = closedAt + 1; i < int(log.size()); ++i)
            if (log[i].handle == qint64(handle))
                after << QStringLiteral("%1 ch %2 -> %3")
                             .arg(QString::fromStdString(log[i].function))
                             .arg(log[i].channel)
                             .arg(log[i].result);
        QVERIFY2(after.isEmpty(), qPrintable(QStringLiteral("%1 after its close: %2").arg(handle, 8, 16).arg(after.join(QStringLiteral("; ")))));
        // Reception ended before the close, on every channel that received.
        for (int ch : {0, 1}) {
            if (handle == kMulti || (handle == kNetwork && ch == 1))
                continue;
            const bool stopped = std::any_of(log.cbegin(), log.cbegin() + closedAt, [&](const podsim::CallRecord &c) {
                return c.handle == qint64(handle) && c.channel == ch
                    && (c.function == "CAN_StopReceive" || c.function == "CANFD_StopReceive");
            });
            QVERIFY2(stopped, qPrintable(QStringLiteral("%1 CAN%2 still received at its close").arg(handle, 8, 16).arg(ch + 1)));
        }
    }
}

FERRO_TEST_MAIN(TestProgramEnd)
#include "tst_program_end.moc"
