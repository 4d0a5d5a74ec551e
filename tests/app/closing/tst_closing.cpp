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

#include "buttonbenches.h"
#include "buttonpanels.h"
#include "udslistfile.h"
#include "busviewautosave.h"
#include "canlistfile.h"
#include "cansendtexts.h"
#include "dialogcanlistfilesend.h"
#include "busviewcontroller.h"
#include "canviewform.h"
#include "chipchannelform.h"
#include "chipstation.h"
#include "dialogautosavesetting.h"
#include "dialogcan2lin.h"
#include "dialogcan2pwm.h"
#include "dialogcanloadrate.h"
#include "dialogcanplayback.h"
#include "dialogcanrelay.h"
#include "dialogcanstatus.h"
#include "dialogcanuds.h"
#include "dialogcarbnttest.h"
#include "dialogdevicemanage.h"
#include "dialogmlxflashloader.h"
#include "dialogpwm.h"
#include "dialogpwmlistout.h"
#include "dialogpwmsniffer.h"
#include "dialogserialtest.h"
#include "formcanuds.h"
#include "linlistfile.h"
#include "listfilesendwindow.h"
#include "playbackdialog.h"
#include "ptypair.h"
#include "serialexchange.h"
#include "runningwork.h"
#include "workdialog.h"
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
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QDockWidget>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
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
constexpr quint32 kBench = 0x56020303; // its chip bench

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

// The exchanges of the serial test window with its adapter (a separate
// process on a pty, outside the simulator's call log), by simulator clock.
QList<long long> g_serialExchanges;

// The sends logged since `fromUs` (simulator clock), as text.
QStringList sendsSince(long long fromUs)
{
    QStringList sends;
    for (long long at : g_serialExchanges) {
        if (at >= fromUs)
            sends << QStringLiteral("serial exchange");
    }
    for (const podsim::CallRecord &c : podsim::callLog()) {
        if (c.timeUs >= fromUs && isSend(c))
            sends << QStringLiteral("%1(%2, %3)").arg(QString::fromStdString(c.function)).arg(c.handle, 0, 16).arg(c.channel);
    }
    return sends;
}

// ----------------------------------------------------- the work of a window

// How a window's main work is started: what the session needs first (a
// channel started in the device dock), and the start on the open window;
// `running` tells whether the work runs (by default what the window
// reports to the program's end, RunningWork).
struct Work
{
    const char *entry;
    std::function<bool(MainWindow &, QString *problem)> prepare;
    std::function<void(QWidget *window)> start;
    std::function<bool(QWidget *window)> running;
};

// A window that has work of its own (it ends it through WorkDialog or tells
// the program's end about it through RunningWork) has a start below, or is
// listed here with the reason it has none.
struct NoStart
{
    const char *entry;
    const char *reason;
};

const QList<NoStart> &noStarts()
{
    static const QList<NoStart> list = {
        {"CANBootloaderAct_triggered", "the default scenario has no node that answers the boot loader (the bootloader scenario has); flash_nodeboot closes one mid-download"},
        {"LINBootloaderAct_triggered", "the default scenario has no node that answers the boot loader (the bootloader scenario has); flash_nodeboot closes one mid-download"},
    };
    return list;
}

const NoStart *noStartOf(const QString &entry)
{
    for (const NoStart &n : noStarts()) {
        if (entry == QLatin1String(n.entry))
            return &n;
    }
    return nullptr;
}

// Whether the window has work of its own to end.
bool hasWorkToEnd(QWidget *window)
{
    return qobject_cast<WorkDialog *>(window) || dynamic_cast<RunningWork *>(window);
}

bool reportsRunningWork(QWidget *window)
{
    auto *work = dynamic_cast<RunningWork *>(window);
    return work && work->hasRunningWork();
}

ScriptedFileDialog *g_files = nullptr;

bool channelStarted(MainWindow &main, quint32 handle, DockWalk::Port port, int channel)
{
    for (const DEV_STATE &dev : main.devStateList()) {
        if (quint32(dev.DevHandle) == handle)
            return port == DockWalk::Port::CAN ? dev.CANChStarted[channel] : dev.LINChStarted[channel];
    }
    return false;
}

// Starts the channel through the dock unless an earlier row started it.
bool ensureChannel(MainWindow &main, const DockWalk::Start &s, QString *problem)
{
    if (!DockWalk::waitForDevice(main.deviceManager(), s.handle)) {
        *problem = QStringLiteral("adapter %1 is not listed").arg(s.handle, 8, 16, QLatin1Char('0'));
        return false;
    }
    if (channelStarted(main, s.handle, s.port, s.channel))
        return true;
    if (!DockWalk::startChannel(main.deviceManager(), s, problem))
        return false;
    // A start may open the channel's own window; it is not walked here.
    QTest::qWait(100);
    return true;
}

DockWalk::Start pwmStart(int channel, const QString &mode)
{
    DockWalk::Start s;
    s.handle = kMulti;
    s.port = DockWalk::Port::LIN;
    s.channel = channel;
    s.protocol = BUS_PWM;
    s.fill = [mode](QDialog *d) {
        if (auto *box = d->findChild<QComboBox *>(QStringLiteral("comboBoxPWMMode")))
            box->setCurrentIndex(qMax(0, box->findText(mode)));
    };
    return s;
}

bool startPwmChannel(MainWindow &main, QString *problem)
{
    // LIN3 of the multi-protocol adapter as PWM output, as the walkthrough does.
    return ensureChannel(main, pwmStart(2, QStringLiteral("输出")), problem);
}

bool startCaptureChannel(MainWindow &main, QString *problem)
{
    // LIN4 of the multi-protocol adapter as PWM capture.
    return ensureChannel(main, pwmStart(3, QStringLiteral("探测")), problem);
}

bool startDemoCan(MainWindow &main, QString *problem)
{
    // CAN1 of the demo adapter, where the demo ECU and the key module answer.
    DockWalk::Start s;
    s.handle = kDemo;
    s.port = DockWalk::Port::CAN;
    s.channel = 0;
    s.protocol = BUS_CAN;
    return ensureChannel(main, s, problem);
}

bool startDemoLin(MainWindow &main, QString *problem)
{
    // LIN1 of the demo adapter as master with the demo LDF.
    DockWalk::Start s;
    s.handle = kDemo;
    s.port = DockWalk::Port::LIN;
    s.channel = 0;
    s.protocol = BUS_LIN;
    s.fill = [](QDialog *d) {
        if (auto *mode = d->findChild<QComboBox *>(QStringLiteral("comboBoxMasterMode")))
            mode->setCurrentIndex(qMax(0, mode->findText(QStringLiteral("主机"))));
        if (auto *ldf = d->findChild<QLineEdit *>(QStringLiteral("lineEditLDFFileName")))
            ldf->setText(QStringLiteral(FERRO_EXAMPLES "/demo.ldf"));
    };
    return ensureChannel(main, s, problem);
}

bool startDemoCanAndLin(MainWindow &main, QString *problem)
{
    return startDemoCan(main, problem) && startDemoLin(main, problem);
}

bool startDemoCanAndPwm(MainWindow &main, QString *problem)
{
    return startDemoCan(main, problem) && startPwmChannel(main, problem);
}

bool startRelayChannels(MainWindow &main, QString *problem)
{
    // CAN1 (with the demo ECU) and CAN2 of the relay bench.
    for (int ch = 0; ch < 2; ++ch) {
        DockWalk::Start s;
        s.handle = kRelay;
        s.port = DockWalk::Port::CAN;
        s.channel = ch;
        s.protocol = BUS_CAN;
        if (!ensureChannel(main, s, problem))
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

// A child of the window by name; null (and the test failed) when missing.
template <class T>
T *child(QWidget *window, const char *name)
{
    T *c = window->findChild<T *>(QLatin1String(name));
    if (!c)
        QTest::qFail(qPrintable(QStringLiteral("no %1 in the window").arg(QLatin1String(name))), __FILE__, __LINE__);
    return c;
}

void selectAndClick(QWidget *window, const char *box, const QString &channel, const char *button)
{
    auto *b = child<QComboBox>(window, box);
    QVERIFY(b);
    QTRY_VERIFY2(chooseChannel(b, channel), qPrintable(channel));
    auto *p = child<QPushButton>(window, button);
    QVERIFY(p);
    p->click();
}

// A CAN trace of `frames` frames a millisecond apart.
QString writeTrace(const QString &path, int frames)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    QByteArray text = "date Wed Dec 16 04:58:04.250 am 2026\r\nbase hex timestamps absolute\r\n"
                      "Begin TriggerBlock Wed Dec 16 04:58:04.250 am 2026\r\n";
    for (int i = 0; i < frames; ++i)
        text += QByteArray::number(0.001 * i, 'f', 6) + " 1 " + QByteArray::number(0x300 + i % 2, 16)
                + " Rx d 2 01 02\r\n";
    text += "End TriggerBlock\r\n";
    f.write(text);
    return path;
}

// A LIN trace of `frames` frames 20 ms apart.
QString writeLinTrace(const QString &path, int frames)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    QByteArray text = "date Thu Dec 17 07:00:00.000 am 2026\nbase hex  timestamps absolute\n";
    for (int i = 0; i < frames; ++i)
        text += QByteArray::number(0.02 * i, 'f', 6) + " L1 " + QByteArray::number(0x20 + i % 3, 16) + " Rx 2 01 02\n";
    f.write(text);
    return path;
}

// Plays the first row of the trace on the channel.
void playTrace(QWidget *window, const QString &channel, const QString &trace)
{
    auto *w = qobject_cast<PlaybackDialog *>(window);
    QVERIFY(w);
    QVERIFY(!trace.isEmpty());
    QTRY_VERIFY(chooseChannel(child<QComboBox>(window, "comboBoxDevAndChannel"), channel));
    QSignalSpy added(w, &PlaybackDialog::filesAdded);
    w->convertFiles({trace});
    QVERIFY(added.wait(30000));
    QCOMPARE(w->rowCount(), 1);
    w->rowButton(0)->click();
}

void startButtonBench(QWidget *window)
{
    auto *bench = qobject_cast<ButtonBench::ButtonBenchDialog *>(window);
    QVERIFY(bench);
    bool onDemo = false;
    for (int i = 0; i < 6; ++i)
        onDemo |= bench->panel(i) && bench->panel(i)->engine()->devState().DevHandle == int(kDemo);
    QVERIFY2(onDemo, "no panel on the demo adapter");
    auto *start = child<QPushButton>(window, "pushButtonStart");
    QVERIFY(start);
    if (!bench->engine()->running())
        start->click();
}

bool startElinsChannel(MainWindow &main, QString *problem)
{
    // CAN1 of the multi-protocol adapter as ELINS master.
    DockWalk::Start s;
    s.handle = kMulti;
    s.port = DockWalk::Port::CAN;
    s.channel = 0;
    s.protocol = BUS_ELINS;
    s.fill = [](QDialog *d) {
        if (auto *mode = d->findChild<QComboBox *>(QStringLiteral("comboBoxMasterMode")))
            mode->setCurrentIndex(qMax(0, mode->findText(QStringLiteral("主机"))));
    };
    return ensureChannel(main, s, problem);
}

// An ELINS trace of `frames` writes 20 ms apart.
QString writeElinsTrace(const QString &path, int frames)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    QByteArray text = "\xEF\xBB\xBFLine Num,Command,Device ID(Hex),Address (hex),Length,Data(Hex),Checksum(Hex),"
                      "Acknowledge (hex),Timestamp,Direction,Channel,Event\r\n";
    for (int i = 0; i < frames; ++i)
        text += QByteArray::number(i + 1) + ",S_WRITE,0A,010,2,01 02,0000,00," + QByteArray::number(0.02 * i, 'f', 6)
                + ",Send,0,\r\n";
    f.write(text);
    return path;
}

// A chip station with one row of the chip bench ticked and its images set.
struct StationRun
{
    int channel;          // the bench's LIN channel that carries the station's chips
    const char *speed;    // the fast speed to choose, or null
    bool eeprom;          // the Elmos EEPROM image
};

void startStation(QWidget *window, const StationRun &run)
{
    auto *station = qobject_cast<ChipStation *>(window);
    QVERIFY(station);
    ChipChannelForm *row = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((row = [&]() -> ChipChannelForm * {
                                 for (ChipChannelForm *f : station->forms())
                                     if (quint32(f->devHandle()) == kBench && f->linIndex() == run.channel)
                                         return f;
                                 return nullptr;
                             }()) != nullptr,
                             10000);
    for (ChipChannelForm *f : station->forms())
        f->setChannelEnabled(f == row);
    if (auto *mlx = qobject_cast<DialogMLXFlashLoader *>(window)) {
        mlx->loaderFileEdit()->setText(QStringLiteral(FERRO_EXAMPLES "/mlx_loader.hex"));
        mlx->appFileEdit()->setText(QStringLiteral(FERRO_EXAMPLES "/mlx_app.hex"));
        mlx->nvramFileEdit()->setText(QStringLiteral(FERRO_EXAMPLES "/mlx_nvram.hex"));
    } else {
        const QString family = QString::fromLatin1(window->metaObject()->className())
                                   .remove(QStringLiteral("Dialog"))
                                   .remove(QStringLiteral("FlashLoader"))
                                   .toLower();
        child<QLineEdit>(window, "lineEditAppFileName")->setText(QStringLiteral(FERRO_EXAMPLES "/%1_app.hex").arg(family));
        if (run.eeprom)
            child<QLineEdit>(window, "lineEditEEPROMFileName")->setText(QStringLiteral(FERRO_EXAMPLES "/elmos_eeprom.hex"));
    }
    if (run.speed) {
        auto *speed = child<QComboBox>(window, "comboBoxFastSpeed");
        QVERIFY(speed);
        const int at = speed->findText(QLatin1String(run.speed));
        QVERIFY2(at >= 0, run.speed);
        speed->setCurrentIndex(at);
    }
    child<QSpinBox>(window, "spinBoxPrgCnt")->setValue(1);
    station->on_pushButtonStartAll_clicked();
}

// The simulated stand-alone adapter on a pty pair, capturing a 250 Hz
// signal; started once and kept for the rest of the run.
std::unique_ptr<PtyPair> g_serialAdapter;

bool startSerialAdapter(MainWindow &, QString *problem)
{
    if (g_serialAdapter)
        return true;
    if (!PtyPair::haveSocat()) {
        *problem = QStringLiteral("socat is not installed");
        return false;
    }
    auto pty = std::make_unique<PtyPair>();
    if (!pty->start(QStringLiteral(FERRO_SERIALDEVICE), {QStringLiteral("--capture"), QStringLiteral("300,100")})) {
        *problem = QStringLiteral("the simulated serial adapter did not start: ") + QString::fromLocal8Bit(pty->output);
        return false;
    }
    g_serialAdapter = std::move(pty);
    return true;
}

const QList<Work> &works()
{
    static const QList<Work> list = [] {
        QList<Work> l = {
            // The relay run by the program: 0x100 heard on CAN1 is sent as 0x200 on CAN2.
            {"CANRelayAct_triggered", startRelayChannels,
             [](QWidget *window) {
                 auto *relay = qobject_cast<DialogCanRelay *>(window);
                 QVERIFY(relay);
                 auto *box = child<QComboBox>(window, "comboBoxCANDevAndChannel");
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
            // An endless list of two steps on LIN3 as PWM output.
            {"PWMListOutLAct_triggered", startPwmChannel,
             [](QWidget *window) {
                 auto *w = qobject_cast<DialogPWMListOut *>(window);
                 QVERIFY(w);
                 auto *box = child<QComboBox>(window, "comboBoxDevAndChannel");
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
                 auto *loops = child<QSpinBox>(window, "spinBoxLoopCount");
                 QVERIFY(loops);
                 loops->setValue(loops->maximum());
                 child<QPushButton>(window, "pushButtonStart")->click();
             },
             [](QWidget *window) {
                 auto *w = qobject_cast<DialogPWMListOut *>(window);
                 return w && w->isRunning();
             }},
            // PWM output on LIN3.
            {"PWMOutAct_triggered", startPwmChannel,
             [](QWidget *window) {
                 QVERIFY(qobject_cast<DialogPWM *>(window));
                 selectAndClick(window, "comboBoxDevAndChannel", QStringLiteral("55020301][LIN3]"), "pushButtonStart");
             },
             {}},
            // PWM capture on LIN4.
            {"PWMSnifferAct_triggered", startCaptureChannel,
             [](QWidget *window) {
                 QVERIFY(qobject_cast<DialogPWMSniffer *>(window));
                 selectAndClick(window, "comboBoxDevAndChannel", QStringLiteral("55020301][LIN4]"), "pushButtonPWMCap");
             },
             {}},
            // The online conversion of one rule, CAN1 to LIN1 of the demo adapter.
            {"CAN2LINAct_triggered", startDemoCanAndLin,
             [](QWidget *window) {
                 auto *w = qobject_cast<DialogCAN2LIN *>(window);
                 QVERIFY(w);
                 auto *can = child<QComboBox>(window, "comboBoxCANDevAndChannel");
                 QVERIFY(can);
                 QTRY_VERIFY(chooseChannel(can, QStringLiteral("53010203][CAN1]")));
                 w->on_pushButtonClear_clicked();
                 w->on_pushButtonAddNew_clicked();
                 w->on_pushButtonConvertOnline_clicked();
             },
             {}},
            // CAN frames on CAN1 drive the PWM output on LIN3 from the open.
            {"CAN2PWMAct_triggered", startDemoCanAndPwm, [](QWidget *window) { QVERIFY(qobject_cast<DialogCAN2PWM *>(window)); },
             [](QWidget *window) {
                 auto *w = qobject_cast<DialogCAN2PWM *>(window);
                 return w && w->listening();
             }},
            // The status of CAN1 is polled from the open.
            {"CANStatusAct_triggered", startDemoCan, [](QWidget *window) { QVERIFY(qobject_cast<DialogCANStatus *>(window)); },
             [](QWidget *window) {
                 auto *w = qobject_cast<DialogCANStatus *>(window);
                 return w && w->polling();
             }},
            // The bus load of CAN1 saved to a file as it is measured.
            {"CANBusLoadRate_triggered", startDemoCan,
             [](QWidget *window) {
                 QVERIFY(qobject_cast<DialogCANLoadRate *>(window));
                 const QString file = TestEnv::root() + QStringLiteral("/busload.csv");
                 QFile::remove(file);
                 g_files->acceptNext({file}, QStringLiteral("Comma separated value(*.csv)"));
                 child<QPushButton>(window, "pushButtonSaveToFile")->click();
             },
             {}},
            // A list of requests to the demo ECU, half a second apart.
            {"CANBusUDS_triggered", startDemoCan,
             [](QWidget *window) {
                 auto *w = qobject_cast<DialogCANUDS *>(window);
                 QVERIFY(w);
                 QTRY_COMPARE(w->servedHandle(), int(kDemo));
                 QList<UdsListFile::Row> rows;
                 for (int i = 0; i < 40; ++i) {
                     UdsListFile::Row r;
                     r.name = QStringLiteral("session %1").arg(i);
                     r.pdu = QStringLiteral("10 03");
                     r.check = false;
                     r.delay = QStringLiteral("500");
                     rows << r;
                 }
                 w->console()->setTableRows(rows);
                 child<QPushButton>(w->console(), "pushButtonListSend")->click();
             },
             {}},
            // The demo LDF's schedule run in a loop on LIN1 of the demo adapter.
            {"LDFSend_triggered", startDemoLin,
             [](QWidget *window) {
                 selectAndClick(window, "comboBoxDevAndChannel", QStringLiteral("53010203][LIN1]"), "pushButtonCycleExe");
             },
             {}},
            // A list file of one frame every 10 ms, sent on CAN1 of the demo adapter.
            {"CANListFileSend_triggered", startDemoCan,
             [](QWidget *window) {
                 auto *w = qobject_cast<DialogCANListFileSend *>(window);
                 QVERIFY(w);
                 const QString file = TestEnv::root() + QStringLiteral("/closing.canlist");
                 const QStringList row = {QStringLiteral("1"), QStringLiteral("123"), QStringLiteral("8"), QStringLiteral("01 02"),
                                          CanSendText::standardFrame(), CanSendText::can(), CanSendText::dataFrame(),
                                          QStringLiteral("10"), QStringLiteral("100000"), QString(), CanSendText::e2eOff(),
                                          QStringLiteral("0")};
                 QVERIFY(CanListFile::write(file, {}, {row}, true));
                 QTRY_VERIFY(chooseChannel(child<QComboBox>(window, "comboBoxDevAndChannel"), QStringLiteral("53010203][CAN1]")));
                 w->addFileToTable(file, 600000);
                 QCOMPARE(w->rows().size(), 1);
                 child<QPushButton>(window, "pushButtonListSend")->click();
             },
             {}},
            // The CAN send page: one frame every 10 ms on CAN1, endlessly.
            {"SendCANDataNormal_triggered", startDemoCan,
             [](QWidget *window) {
                 auto *box = child<QComboBox>(window, "comboBoxDevAndChannel");
                 QVERIFY(box);
                 QTRY_VERIFY(chooseChannel(box, QStringLiteral("53010203][CAN1]")));
                 child<QSpinBox>(window, "spinBoxSendTimes")->setValue(0);
                 child<QSpinBox>(window, "spinBoxMsgPeriod")->setValue(10);
                 child<QSpinBox>(window, "spinBoxSendMsgNum")->setValue(1);
                 child<QPushButton>(window, "pushButtonSend")->click();
             },
             [](QWidget *window) {
                 auto *send = window->findChild<QPushButton *>(QStringLiteral("pushButtonSend"));
                 return send && send->text() == CanSendText::stop();
             }},
            // A LIN trace of a minute played on LIN1 of the demo adapter.
            {"LINPlayBack_triggered", startDemoLin,
             [](QWidget *window) {
                 playTrace(window, QStringLiteral("53010203][LIN1]"),
                           writeLinTrace(TestEnv::root() + QStringLiteral("/closing-lin.asc"), 3000));
             },
             {}},
            // The LIN button test on LIN1 of the demo adapter.
            {"on_ButtonTestAct", startDemoLin,
             [](QWidget *window) {
                 auto *w = qobject_cast<ButtonBench::DialogCarBntTest *>(window);
                 QVERIFY(w);
                 QTRY_VERIFY(chooseChannel(w->channelBox(), QStringLiteral("53010203][LIN1]")));
                 child<QPushButton>(window, "pushButtonStart")->click();
             },
             {}},
            // A CAN trace of a minute, played on CAN1 of the demo adapter in a loop.
            {"CANPlayBack_triggered", startDemoCan,
             [](QWidget *window) {
                 auto *w = qobject_cast<DialogCANPlayback *>(window);
                 QVERIFY(w);
                 QTRY_VERIFY(chooseChannel(child<QComboBox>(window, "comboBoxDevAndChannel"), QStringLiteral("53010203][CAN1]")));
                 child<QCheckBox>(window, "checkBoxSendToBus")->setChecked(true);
                 child<QCheckBox>(window, "checkBoxRepeatSend")->setChecked(true);
                 QSignalSpy added(w, &DialogCANPlayback::filesAdded);
                 const QString trace = writeTrace(TestEnv::root() + QStringLiteral("/closing-trace.asc"), 60000);
                 QVERIFY(!trace.isEmpty());
                 w->convertFiles({trace});
                 QVERIFY(added.wait(30000));
                 QCOMPARE(w->rowCount(), 1);
                 child<QPushButton>(window, "pushButtonListSend")->click();
             },
             {}},
            // The PWM capture of the serial test, polling every 100 ms.
            {"SerialTestAct_triggered", startSerialAdapter,
             [](QWidget *window) {
                 auto *w = qobject_cast<DialogSerialTest *>(window);
                 QVERIFY(w);
                 QVERIFY(g_serialAdapter);
                 g_serialExchanges.clear();
                 QObject::connect(w->exchange(), &SerialExchange::finished, w,
                                  [](int, const QByteArray &) { g_serialExchanges << podsim::nowUs(); });
                 child<QComboBox>(window, "comboBoxSerialPort")->setCurrentText(g_serialAdapter->port);
                 child<QSpinBox>(window, "spinBoxPWMSnifferUpdateTime")->setValue(100);
                 child<QPushButton>(window, "pushButtonPWMCap")->click();
             },
             [](QWidget *window) {
                 auto *w = qobject_cast<DialogSerialTest *>(window);
                 // Polling, and the adapter has answered.
                 return w && w->isCaptureRunning() && !g_serialExchanges.isEmpty();
             }},
            // A list of S_WRITEs a minute long, played on the ELINS master.
            {"ELINSPlayBack_triggered", startElinsChannel,
             [](QWidget *window) {
                 playTrace(window, QStringLiteral("55020301]"),
                           writeElinsTrace(TestEnv::root() + QStringLiteral("/closing-elins.csv"), 3000));
             },
             {}},
            // A LIN list file of one frame every 10 ms, sent on LIN1 of the demo adapter.
            {"LINListFileSend_triggered", startDemoLin,
             [](QWidget *window) {
                 auto *w = qobject_cast<ListFileSendWindow *>(window);
                 QVERIFY(w);
                 const QString file = TestEnv::root() + QStringLiteral("/closing.linlist");
                 const QStringList row = {QStringLiteral("1"), QStringLiteral("主机写"), QStringLiteral("增强校验"),
                                          QStringLiteral("10"), QStringLiteral("01 02"), QStringLiteral("10"),
                                          QStringLiteral("100000"), QString(), QStringLiteral("禁止"), QStringLiteral("0")};
                 QVERIFY(LinListFile::write(file, {row}, true));
                 QTRY_VERIFY(chooseChannel(child<QComboBox>(window, "comboBoxDevAndChannel"), QStringLiteral("53010203][LIN1]")));
                 w->addFileToTable(file, 600000);
                 QCOMPARE(w->rows().size(), 1);
                 child<QPushButton>(window, "pushButtonListSend")->click();
             },
             {}},
        };
        // The chip stations: "Program All" of one row of the chip bench.
        const QList<QPair<const char *, StationRun>> stations = {
            {"IndieFlashLoaderAct_triggered", {0, nullptr, false}},
            {"TinychipFlashLoaderAct_triggered", {2, "19200", false}},
            {"MLXFlashLoaderAct_triggered", {4, nullptr, false}},
            {"ElmosFlashLoaderAct_triggered", {6, "24", true}},
        };
        for (const auto &st : stations) {
            const StationRun run = st.second;
            l.append({st.first, {}, [run](QWidget *window) { startStation(window, run); },
                      [](QWidget *window) {
                          // A run under way, not only the batch armed.
                          auto *station = qobject_cast<ChipStation *>(window);
                          return station && station->keeper()->anyRunning();
                      }});
        }
        // The button test benches: the key module on CAN1 of the demo adapter.
        for (const char *bench :
             {"on_CarButtonTestAct", "on_CarButtonTestActUMAT", "on_CarButtonTestActPAVO", "on_CarButtonTestActGL6Y",
              "on_CarButtonTestActTW4K", "on_CarButtonTestActJD9S", "on_CarButtonTestActBH7R",
              "on_CarButtonTestActBH7R_KB", "on_CarButtonTestActBH7R_P", "on_CarButtonTestActR362"})
            l.append({bench, startDemoCan, startButtonBench, {}});
        return l;
    }();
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

bool workRunning(const Work &work, QWidget *window)
{
    return work.running ? work.running(window) : reportsRunningWork(window);
}

// The threads of the process (id and name), whoever started them: Qt names
// a QThread's system thread after its class or object name.
QMap<int, QString> processThreads()
{
    QMap<int, QString> threads;
    const QStringList ids = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &id : ids) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(id));
        if (comm.open(QIODevice::ReadOnly))
            threads.insert(id.toInt(), QString::fromUtf8(comm.readAll()).trimmed());
    }
    return threads;
}

// The threads running now that were not running at `before`; the workers
// of Qt's global pool idle on for a while after their task and are no
// window's.
QStringList threadsSince(const QMap<int, QString> &before)
{
    QStringList names;
    const QMap<int, QString> now = processThreads();
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        if (!before.contains(it.key()) && !it.value().startsWith(QLatin1String("Thread (pooled)")))
            names << QStringLiteral("%1 (%2)").arg(it.value()).arg(it.key());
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
    void languageRestartAsksOnceAndStops_data();
    void languageRestartAsksOnceAndStops();

private:
    HubWindows::Session &shared();
    // Opens the entry on `main`, starts its work and closes it `way`
    // (close button or Esc; the main-window close is the caller's).
    void openStartClose(MainWindow &main, const HubWindows::Entry &e, Way way, bool *opened);
    // After a close at `closedUs`: the sends have ended within a second
    // (sooner when the window had sent nothing while open), and the threads
    // have ended.
    void checkEnded(long long closedUs, bool hadWork, const QMap<int, QString> &threadsBefore);
    // Starts the work of the open window where the table has a start; a
    // window with work of its own and no start fails the row.
    void startWork(const HubWindows::Window &w, const Work *work);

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
    g_files = files.get();
}

void TestClosing::cleanupTestCase()
{
    m_shared.reset();
    g_serialAdapter.reset();
    g_files = nullptr;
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
    // A start (or a reason for none) for a window the registry no longer
    // has would walk nothing.
    for (const Work &w : works()) {
        QVERIFY2(!HubWindows::entry(QLatin1String(w.entry)).name.isEmpty(), w.entry);
        QVERIFY2(!noStartOf(QLatin1String(w.entry)), w.entry);
    }
    for (const NoStart &n : noStarts())
        QVERIFY2(!HubWindows::entry(QLatin1String(n.entry)).name.isEmpty(), n.entry);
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

void TestClosing::startWork(const HubWindows::Window &w, const Work *work)
{
    if (!work) {
        QVERIFY2(!hasWorkToEnd(w.widget) || noStartOf(w.entry.name),
                 qPrintable(QStringLiteral("%1 (%2) has work of its own and no start in this test")
                                .arg(w.entry.name, QString::fromLatin1(w.widget->metaObject()->className()))));
        return;
    }
    work->start(w.widget);
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY2_WITH_TIMEOUT(workRunning(*work, w.widget), "the work did not start", 10000);
    QTest::qWait(200); // a few of its steps
}

void TestClosing::openStartClose(MainWindow &main, const HubWindows::Entry &e, Way way, bool *opened)
{
    const Work *work = workOf(e.name);
    if (work && work->prepare) {
        QString problem;
        QVERIFY2(work->prepare(main, &problem), qPrintable(problem));
    }
    prompter->clear();
    const QMap<int, QString> threadsBefore = processThreads();
    QString problem;
    const bool ok = HubWindows::open(main, e, [&](const HubWindows::Window &w) {
        QPointer<QWidget> window = w.widget;
        QPointer<QDockWidget> dock = w.dock;
        const long long openedUs = podsim::nowUs();
        startWork(w, work);
        if (QTest::currentTestFailed())
            return;
        const bool sent = !sendsSince(openedUs).isEmpty();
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
        // A stop may end a moment later (a send thread finishes its slot).
        if (work)
            QTRY_VERIFY2_WITH_TIMEOUT(!window || !workRunning(*work, window), "the work still runs in the closed window",
                                      5000);
        checkEnded(closedUs, work || sent, threadsBefore);
        if (w.entry.mode == Hub::ToolMode::PerTrigger && !w.entry.isView()) {
            // A window opened per click is gone once closed; the next click
            // opens a fresh one.
            QTRY_VERIFY2_WITH_TIMEOUT(!window, "the closed window is kept hidden", 10000);
        }
    }, &problem);
    QVERIFY2(ok, qPrintable(problem));
    *opened = ok;
    // The close stops what the window's own stop path stops: no question
    // beyond the window's own (a software relay or a measurement asks none).
    if (work)
        QVERIFY2(prompter->prompts().size() <= 1, qPrintable(prompter->texts().join(QLatin1Char('\n'))));
}

void TestClosing::checkEnded(long long closedUs, bool hadWork, const QMap<int, QString> &threadsBefore)
{
    // A window that sent while open may take up to a second to end its
    // sends; the next 300 ms must then be quiet.
    const int graceMs = hadWork ? 1000 : 0;
    QTest::qWait(graceMs + 300);
    const QStringList late = sendsSince(closedUs + graceMs * 1000LL);
    QVERIFY2(late.isEmpty(), qPrintable(QStringLiteral("sends after the close: ") + late.mid(0, 10).join(QLatin1Char(' '))));
    // Every thread started since the window opened has ended, whoever
    // owns it.
    QTRY_VERIFY2_WITH_TIMEOUT(threadsSince(threadsBefore).isEmpty(),
                              qPrintable(QStringLiteral("threads left: ") + threadsSince(threadsBefore).join(QLatin1Char(' '))),
                              10000);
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
    const QMap<int, QString> threadsBefore = processThreads();
    QPointer<QWidget> window;
    bool sent = false;
    bool reported = false;
    QString problem;
    const bool ok = HubWindows::open(session.main(), e, [&](const HubWindows::Window &w) {
        window = w.widget;
        const long long openedUs = podsim::nowUs();
        startWork(w, work);
        sent = !sendsSince(openedUs).isEmpty();
        reported = reportsRunningWork(w.widget);
    }, &problem);
    QVERIFY2(ok, qPrintable(problem));
    if (QTest::currentTestFailed())
        return;
    prompter->clear();
    const long long closedUs = podsim::nowUs();
    // With work running the close asks once for all of it, stops it and
    // closes once it has ended; without, it closes at once.
    const bool closedAtOnce = session.main().close();
    QCOMPARE(closedAtOnce, !reported);
    QCOMPARE(prompter->prompts().size(), reported ? 1 : 0);
    // Nothing is left on the screen: the program ends with its last window.
    QTRY_VERIFY2_WITH_TIMEOUT(shownWindows().isEmpty(), qPrintable(shownWindows().join(QStringLiteral(", "))), 15000);
    QCOMPARE(prompter->prompts().size(), reported ? 1 : 0);
    checkEnded(closedUs, work || sent, threadsBefore);
    if (work && window)
        QVERIFY2(!workRunning(*work, window), "the work still runs after the main window closed");
    session.end();
}

void TestClosing::languageRestartAsksOnceAndStops_data()
{
    QTest::addColumn<bool>("restart");
    // The restart ends the event loops (QCoreApplication::exit): no modal
    // dialog runs in this process after it, so it comes last.
    QTest::newRow("refused") << false;
    QTest::newRow("restart") << true;
}

void TestClosing::languageRestartAsksOnceAndStops()
{
    // The PWM list output runs; the language button asks one question that
    // names the running work. "Yes" stops the work before the restart and
    // closes the windows; "No" keeps everything running.
    QFETCH(bool, restart);
    m_shared.reset();
    HubWindows::Session session;
    QVERIFY(session.ready());
    const HubWindows::Entry e = HubWindows::entry(QStringLiteral("PWMListOutLAct_triggered"));
    const Work *work = workOf(e.name);
    QVERIFY(work);
    QString problem;
    QVERIFY2(work->prepare(session.main(), &problem), qPrintable(problem));
    QPointer<QWidget> window;
    QVERIFY(HubWindows::open(session.main(), e, [&](const HubWindows::Window &w) {
        window = w.widget;
        startWork(w, work);
    }));
    QVERIFY(window && reportsRunningWork(window));

    prompter->clear();
    prompter->setDefaultAnswer(restart ? QMessageBox::Yes : QMessageBox::No);
    const long long askedUs = podsim::nowUs();
    session.main().on_LangSwitch();
    prompter->setDefaultAnswer(QMessageBox::Yes);
    QCOMPARE(prompter->prompts().size(), 1);
    QVERIFY2(prompter->texts().first().contains(QStringLiteral("有任务正在运行")), qPrintable(prompter->texts().first()));
    if (!restart) {
        QTest::qWait(300);
        QVERIFY(window && window->isVisible());
        QVERIFY(workRunning(*work, window));
        QVERIFY(session.main().isEnabled());
        const long long since = podsim::nowUs();
        QTRY_VERIFY2(!sendsSince(since).isEmpty(), "the refused restart stopped the list");
        QCOMPARE(prompter->prompts().size(), 1);
        return;
    }
    // The work ends, then the windows close; no second question.
    QTRY_VERIFY2_WITH_TIMEOUT(!window || !window->isVisible(), "the window is still shown", 15000);
    QVERIFY(!window || !workRunning(*work, window));
    QCOMPARE(prompter->prompts().size(), 1);
    QTest::qWait(1300);
    const QStringList late = sendsSince(askedUs + 1000000LL);
    QVERIFY2(late.isEmpty(), qPrintable(late.mid(0, 10).join(QLatin1Char(' '))));
    session.end();
}

FERRO_TEST_MAIN(TestClosing)
#include "tst_closing.moc"
