// Every window the main window opens (the hub registry's view kinds and
// tools), closed by each way a user closes it: the close button (a view's
// dock ×), Esc, and the main window's close. Where the window has main work
// that a test can start on the default scenario, it is started first. The
// judge is the adapter: after the close the simulated adapters run nothing
// the window started (their own report of running work, before the open
// against after the close), they hear no more sends within a second, the
// window's threads have ended, a closed view has left the main window, and
// after the main window's close no window is left (the program would exit).
// A window that makes the adapter run work and has no start here fails, so
// no window's work goes unwatched.
//
// The ways are a table by the registry's entries, so a window added to the
// registry is opened and closed every way without editing this test; the
// work it starts is one row of the table of starts below. One more row
// starts every start that can run beside the others and closes the main
// window: nothing may run on any adapter as its devices close, or after.
//
// On the way, for every window: opened and not started, no window reports
// running work (the program's end would ask for nothing that runs); while
// the work of a window on the running-work mechanism runs, its boxes that
// choose where it runs (device and channel, port, schedule table) are
// locked, and it reports that work; the main window's question names it;
// Esc reaches the window from its focused field, dialog or not.

#include "listview.h"
#include "buttonbenches.h"
#include "buttonpanels.h"
#include "quiet.h"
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
#include "dialogcanudsbootloader.h"
#include "dialogcarbnttest.h"
#include "dialogdevicemanage.h"
#include "dialogmlxflashloader.h"
#include "dialogpwm.h"
#include "dialogpwmlistout.h"
#include "dialogpwmsniffer.h"
#include "dialogserialtest.h"
#include "formcanuds.h"
#include "dbcsendframe.h"
#include "formlinsendldf.h"
#include "formlinsendldfchanged.h"
#include "formlinuds.h"
#include "formsendkwpmsg.h"
#include "formsendlinmsg.h"
#include "formsendmelibumsg.h"
#include "formsendncanmsg.h"
#include "formsendsifmsg.h"
#include "dialoglinuds.h"
#include "dialoglinudsbootloader.h"
#include "formsendudslinmsg.h"
#include "listsendpage.h"
#include "sendpage.h"
#include "sendpagewindow.h"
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
#include "namedchild.h"
#include "threadsignalspy.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QDockWidget>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeView>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

constexpr quint32 kMulti = 0x55020301; // the default scenario's multi-protocol adapter
constexpr quint32 kDemo = 0x53010203;  // its CAN FD + LIN adapter with the demo nodes
constexpr quint32 kRelay = 0x53010509; // its relay bench
constexpr quint32 kBench = 0x56020303; // its chip bench
constexpr quint32 kClassic = 0x43010305; // its classic CAN + LIN adapter
constexpr quint32 kNet = 0x55000010;   // its multi-protocol adapter on the network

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

// The requests of the serial test window to its adapter (a separate
// process on a pty, outside the simulator's call log), by simulator clock
// as each went out; the stops are not among them.
QList<long long> g_serialExchanges;
// The replies that came back.
int g_serialReplies = 0;

// The sends logged since `fromUs` (simulator clock), as text.
QStringList sendsSince(long long fromUs)
{
    QStringList sends;
    for (long long at : g_serialExchanges) {
        if (at >= fromUs)
            sends << QStringLiteral("serial exchange");
    }
    for (const podsim::CallRecord &c : podsim::callLog()) {
        // By the moment the call was made: a request that was on the bus
        // before is not a new send because it returns later.
        if (c.startUs >= fromUs && isSend(c)) {
            // With the bytes it sent and when, to tell which work it was.
            const QByteArray bytes(reinterpret_cast<const char *>(c.bytes.data()), int(qMin<size_t>(c.bytes.size(), 8)));
            sends << QStringLiteral("%1(%2, %3) [%4] at +%5 ms")
                         .arg(QString::fromStdString(c.function))
                         .arg(c.handle, 0, 16)
                         .arg(c.channel)
                         .arg(QString::fromLatin1(bytes.toHex(' ')))
                         .arg((c.startUs - fromUs) / 1000);
        }
    }
    return sends;
}

// ------------------------------------------------- what the adapters run

// The simulated serial adapter (a process of its own) keeps the outputs and
// captures it runs in this file, one a line ("PWM output 1").
QString g_serialState;

// Work an adapter runs by itself, as the simulator reports it.
struct AdapterWork
{
    QString key;  // device, port, channel and kind
    QString text; // the simulator's description, with the call that started it
    long long sinceUs = 0; // when that call came; 0 when unknown
    long long handle = -1;
    std::string startedBy;
};

QList<AdapterWork> adapterWork()
{
    QList<AdapterWork> list;
    for (const podsim::RunningWorkEntry &w : podsim::runningWork()) {
        AdapterWork a;
        a.key = QStringLiteral("%1 %2%3 %4")
                    .arg(w.handle, 8, 16, QLatin1Char('0'))
                    .arg(QString::fromStdString(w.port))
                    .arg(w.channel)
                    .arg(QString::fromStdString(w.kind));
        a.text = QString::fromStdString(podsim::describeWork(w));
        a.sinceUs = w.sinceUs;
        a.handle = w.handle;
        a.startedBy = w.startedBy;
        list << a;
    }
    QFile serial(g_serialState);
    if (!g_serialState.isEmpty() && serial.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : serial.readAll().split('\n')) {
            if (line.trimmed().isEmpty())
                continue;
            AdapterWork a;
            a.key = a.text = QStringLiteral("serial adapter ") + QString::fromUtf8(line.trimmed());
            list << a;
        }
    }
    return list;
}

// What runs now that did not run at `before`, or was started again at or
// after `sinceUs`.
QList<AdapterWork> workSince(const QList<AdapterWork> &before, long long sinceUs)
{
    QSet<QString> old;
    for (const AdapterWork &b : before)
        old << b.key;
    QList<AdapterWork> fresh;
    for (const AdapterWork &a : adapterWork()) {
        if (!old.contains(a.key) || (a.sinceUs != 0 && a.sinceUs >= sinceUs))
            fresh << a;
    }
    return fresh;
}

QString describe(const QList<AdapterWork> &work)
{
    QStringList texts;
    for (const AdapterWork &a : work)
        texts << a.text;
    return texts.join(QStringLiteral("; "));
}

// When the row's work was started (simulator clock).
long long g_startUs = 0;

// Whether the adapter `handle` runs work of `kind` started since the row's
// start; handle 0 is the serial adapter (`kind` a part of its state line).
bool adapterRuns(quint32 handle, const char *kind)
{
    const QString wanted = QLatin1String(kind);
    for (const AdapterWork &a : adapterWork()) {
        if (a.key.startsWith(QStringLiteral("serial adapter "))) {
            if (handle == 0 && a.key.contains(wanted))
                return true;
            continue;
        }
        if (handle != 0 && a.key.startsWith(QStringLiteral("%1 ").arg(handle, 8, 16, QLatin1Char('0')))
            && a.key.endsWith(QLatin1Char(' ') + wanted) && a.sinceUs >= g_startUs)
            return true;
    }
    return false;
}

// Whether a send went to an adapter in the last 300 ms: work that the
// program paces itself (request lists, flash flows) runs while it sends.
bool sending()
{
    return !sendsSince(podsim::nowUs() - 300000LL).isEmpty();
}

// ----------------------------------------------------- the work of a window

// How a window's main work is started: what the session needs first (a
// channel started in the device dock), and the start on the open window;
// `running` tells whether the work runs (by default what the window
// reports to the program's end, RunningWork); the adapter's own report is
// the evidence wherever the work runs on an adapter. Starts that `hold` the
// same thing (a channel in a protocol of its own, the one schedule of a LIN
// master, the key module) take turns: the row of every start at once takes
// the first of them.
struct Work
{
    const char *entry;
    std::function<bool(MainWindow &, QString *problem)> prepare;
    std::function<void(QWidget *window)> start;
    std::function<bool(QWidget *window)> running;
    const char *holds = nullptr;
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
        {"DecodeLINDataFileAct_triggered", "a decode needs a folder of LIN files of seconds' work; lin_ldf closes one mid-run by its close button and by Esc"},
        {"BootloaderAct_triggered", "its jobs (an upgrade, a read, an erase) cannot be cut short and keep the window open; the bootloader test refuses its close mid-upgrade"},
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

// What this test last started on each channel of the current main window
// ("55020301 CAN1" -> "ELINS master"): a start that wants the channel in
// another protocol or mode stops it in the dock first.
QMap<QString, QString> g_channelUses;

QString channelName(const DockWalk::Start &s)
{
    return QStringLiteral("%1 %2%3")
        .arg(s.handle, 8, 16, QLatin1Char('0'))
        .arg(s.port == DockWalk::Port::CAN ? QStringLiteral("CAN") : QStringLiteral("LIN"))
        .arg(s.channel + 1);
}

// The dock's stop button of a channel row.
bool stopChannel(MainWindow &main, const DockWalk::Start &s, QString *problem)
{
    DialogDeviceManage *dock = main.deviceManager();
    QTreeWidgetItem *row = DockWalk::channelRow(dock, s.handle, s.port, s.channel);
    auto *tree = dock->findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
    auto *button = row && tree ? qobject_cast<QPushButton *>(tree->itemWidget(row, 2)) : nullptr;
    if (!button || !button->isEnabled()) {
        *problem = QStringLiteral("the dock offers no stop for %1").arg(channelName(s));
        return false;
    }
    button->click();
    if (!QTest::qWaitFor([&] { return !channelStarted(main, s.handle, s.port, s.channel); }, 5000)) {
        *problem = QStringLiteral("%1 did not stop").arg(channelName(s));
        return false;
    }
    return true;
}

// Starts the channel through the dock as `use` unless an earlier row left it
// running so.
bool ensureChannel(MainWindow &main, const DockWalk::Start &s, const QString &use, QString *problem)
{
    if (!DockWalk::waitForDevice(main.deviceManager(), s.handle)) {
        *problem = QStringLiteral("adapter %1 is not listed").arg(s.handle, 8, 16, QLatin1Char('0'));
        return false;
    }
    const QString name = channelName(s);
    if (channelStarted(main, s.handle, s.port, s.channel)) {
        if (g_channelUses.value(name) == use)
            return true;
        if (!stopChannel(main, s, problem))
            return false;
    }
    if (!DockWalk::startChannel(main.deviceManager(), s, problem))
        return false;
    g_channelUses.insert(name, use);
    return true;
}

bool ensureChannel(MainWindow &main, const DockWalk::Start &s, QString *problem)
{
    return ensureChannel(main, s, QStringLiteral("protocol %1").arg(s.protocol), problem);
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
    return ensureChannel(main, pwmStart(2, QStringLiteral("输出")), QStringLiteral("PWM output"), problem);
}

bool startCaptureChannel(MainWindow &main, QString *problem)
{
    // LIN4 of the multi-protocol adapter as PWM capture.
    return ensureChannel(main, pwmStart(3, QStringLiteral("探测")), QStringLiteral("PWM capture"), problem);
}

bool startDemoCan(MainWindow &main, QString *problem)
{
    // CAN1 of the demo adapter with the demo DBC, where the demo ECU and the
    // key module answer.
    DockWalk::Start s;
    s.handle = kDemo;
    s.port = DockWalk::Port::CAN;
    s.channel = 0;
    s.protocol = BUS_CAN;
    s.fill = [](QDialog *d) {
        if (auto *dbc = d->findChild<QLineEdit *>(QStringLiteral("lineEditDBCFileName")))
            dbc->setText(QStringLiteral(FERRO_EXAMPLES "/demo.dbc"));
    };
    return ensureChannel(main, s, QStringLiteral("CAN, demo.dbc"), problem);
}

// Sets a box of a channel dialog to the entry of that text.
void chooseIn(QDialog *d, const char *box, const QString &text)
{
    if (auto *b = d->findChild<QComboBox *>(QLatin1String(box)))
        b->setCurrentIndex(qMax(0, b->findText(text)));
}

// A channel started as `use` with the protocol and the form's choices.
bool startOn(MainWindow &main, quint32 handle, DockWalk::Port port, int channel, int protocol, const QString &use,
             std::function<void(QDialog *)> fill, QString *problem)
{
    DockWalk::Start s;
    s.handle = handle;
    s.port = port;
    s.channel = channel;
    s.protocol = protocol;
    s.fill = std::move(fill);
    return ensureChannel(main, s, use, problem);
}

// LIN1 of an adapter as master with the demo LDF.
bool startLinMaster(MainWindow &main, quint32 handle, QString *problem)
{
    return startOn(main, handle, DockWalk::Port::LIN, 0, BUS_LIN, QStringLiteral("LIN master, demo.ldf"),
                   [](QDialog *d) {
                       chooseIn(d, "comboBoxMasterMode", QStringLiteral("主机"));
                       if (auto *ldf = d->findChild<QLineEdit *>(QStringLiteral("lineEditLDFFileName")))
                           ldf->setText(QStringLiteral(FERRO_EXAMPLES "/demo.ldf"));
                   },
                   problem);
}

bool startDemoLin(MainWindow &main, QString *problem)
{
    // LIN1 of the demo adapter, its slaves (and the LIN UDS slave) on LIN2.
    return startLinMaster(main, kDemo, problem);
}

bool startClassicLin(MainWindow &main, QString *problem)
{
    // LIN1 of the classic adapter, its slaves on LIN2.
    return startLinMaster(main, kClassic, problem);
}

// The further buses of the multi-protocol adapters, each channel a master:
// SENT on LIN1 and SIF on LIN2 (the sensor's and the SIF peer's wire), K-line
// on LIN4 (the ECU's wire), ELINS on CAN1 and LUMIBUS or EUCAN on CAN2; the
// adapter on the network takes NCAN or UART-CAN on its CAN1 and MeLiBu on
// its CAN2.
bool startSentMaster(MainWindow &main, QString *problem)
{
    return startOn(main, kMulti, DockWalk::Port::LIN, 0, BUS_SENT, QStringLiteral("SENT master"),
                   [](QDialog *d) { chooseIn(d, "comboBoxMasterMode", QStringLiteral("SENT-主机")); }, problem);
}

bool startSifMaster(MainWindow &main, QString *problem)
{
    return startOn(main, kMulti, DockWalk::Port::LIN, 1, BUS_SIF, QStringLiteral("SIF master"),
                   [](QDialog *d) { chooseIn(d, "comboBoxMode", QStringLiteral("主机")); }, problem);
}

bool startKwp(MainWindow &main, QString *problem)
{
    return startOn(main, kMulti, DockWalk::Port::LIN, 3, BUS_KWP, QStringLiteral("K-line"), {}, problem);
}

bool startMaster(MainWindow &main, quint32 handle, int channel, int protocol, const QString &use, QString *problem,
                 std::function<void(QDialog *)> more = {})
{
    return startOn(main, handle, DockWalk::Port::CAN, channel, protocol, use,
                   [more](QDialog *d) {
                       chooseIn(d, "comboBoxMasterMode", QStringLiteral("主机"));
                       if (more)
                           more(d);
                   },
                   problem);
}

bool startLumibus(MainWindow &main, QString *problem)
{
    return startMaster(main, kMulti, 1, BUS_LUMIBUS, QStringLiteral("LUMIBUS master"), problem);
}

bool startEucan(MainWindow &main, QString *problem)
{
    return startMaster(main, kMulti, 1, BUS_EUCAN, QStringLiteral("EUCAN master"), problem,
                       [](QDialog *d) { chooseIn(d, "comboBoxBusProtocol", QStringLiteral("ELMOS")); });
}

bool startNcan(MainWindow &main, QString *problem)
{
    return startMaster(main, kNet, 0, BUS_NCAN, QStringLiteral("NCAN master"), problem);
}

bool startUcan(MainWindow &main, QString *problem)
{
    return startMaster(main, kNet, 0, BUS_UARTCAN, QStringLiteral("UART-CAN master"), problem);
}

bool startMelibu(MainWindow &main, QString *problem)
{
    return startMaster(main, kNet, 1, BUS_MELIBU, QStringLiteral("MeLiBu master"), problem,
                       [](QDialog *d) { chooseIn(d, "comboBoxBusVer", QStringLiteral("V2.0")); });
}

bool startDemoCanAndLin(MainWindow &main, QString *problem)
{
    return startDemoCan(main, problem) && startDemoLin(main, problem);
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

QString itemsOf(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; box && i < box->count(); ++i)
        items << box->itemText(i);
    return items.join(QStringLiteral(", "));
}

// A child of the window by name; null (and the test failed) when missing.
using TestEnv::child;

// The window's own child by name, not one of the windows it holds (a
// settings dialog with widgets of the same names).
template <class T>
T *own(QWidget *window, const char *name)
{
    for (T *c : window->findChildren<T *>(QLatin1String(name))) {
        if (c->window() == window)
            return c;
    }
    QTest::qFail(qPrintable(QStringLiteral("no %1 of the window's own").arg(QLatin1String(name))), __FILE__, __LINE__);
    return nullptr;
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
    ThreadSignalSpy added(w, &PlaybackDialog::filesAdded);
    w->convertFiles({trace});
    QVERIFY(added.wait(30000));
    QCOMPARE(w->rowCount(), 1);
    w->pressRowButton(0);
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
    return startMaster(main, kMulti, 0, BUS_ELINS, QStringLiteral("ELINS master"), problem);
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
    const QString state = pty->dir.filePath(QStringLiteral("running"));
    if (!pty->start(QStringLiteral(FERRO_SERIALDEVICE),
                    {QStringLiteral("--capture"), QStringLiteral("300,100"), QStringLiteral("--state"), state})) {
        *problem = QStringLiteral("the simulated serial adapter did not start: ") + QString::fromLocal8Bit(pty->output);
        return false;
    }
    g_serialAdapter = std::move(pty);
    g_serialState = state;
    return true;
}

// The first page of a send window, of the class the window holds.
template <class Page>
Page *firstPage(QWidget *window)
{
    auto *pages = window->findChild<QTabWidget *>();
    Page *page = nullptr;
    for (int i = 0; pages && i < pages->count() && !page; ++i)
        page = qobject_cast<Page *>(pages->widget(i)) ? qobject_cast<Page *>(pages->widget(i))
                                                       : pages->widget(i)->findChild<Page *>();
    if (!page)
        page = window->findChild<Page *>();
    if (!page)
        QTest::qFail("the send window has no page", __FILE__, __LINE__);
    return page;
}

// A list send page's single send, repeated until stopped, on the entry of
// the box that names the channel.
void sendUntilStopped(QWidget *window, const QString &channel)
{
    auto *page = firstPage<ListSendPage>(window);
    QVERIFY(page);
    QTRY_VERIFY2(chooseChannel(page->devChannelBox(), channel),
                 qPrintable(channel + QStringLiteral(" not in: ") + itemsOf(page->devChannelBox())));
    page->sendTimesBox()->setValue(-1);
    page->sendButton()->click();
}

// A flash flow of `steps` session requests 100 ms apart (no key library,
// no image): a run that lasts while the test closes its window.
QString writeFlow(const QString &path, int steps)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    QByteArray text = "<?xml version = \"1.0\" encoding = \"utf-8\"?>\n<flow>\n";
    for (int i = 0; i < steps; ++i) {
        text += " <item type=\"general\">\n  <desc>Extended session</desc>\n  <functionaddr>false</functionaddr>\n"
                "  <is_crc_cmd>false</is_crc_cmd>\n  <sid>10</sid>\n  <sub_sid>03 - extendedSession</sub_sid>\n"
                "  <data>03</data>\n  <suppress_response>false</suppress_response>\n"
                "  <need_ckeck_resp>false</need_ckeck_resp>\n  <expect_resp_data></expect_resp_data>\n </item>\n"
                " <item type=\"delay\">\n  <desc>Wait</desc>\n  <value>100</value>\n </item>\n";
    }
    text += "</flow>\n";
    f.write(text);
    return path;
}

// The index of the first item of `model` (all levels) that reads `text`.
QModelIndex findItem(const QAbstractItemModel *model, const QString &text, const QModelIndex &parent = QModelIndex())
{
    for (int r = 0; model && r < model->rowCount(parent); ++r) {
        const QModelIndex i = model->index(r, 0, parent);
        if (i.data().toString() == text)
            return i;
        const QModelIndex below = findItem(model, text, i);
        if (below.isValid())
            return below;
    }
    return QModelIndex();
}

// A DBC send page: the demo DBC's EngineData sent on CAN1 of the demo
// adapter until stopped.
void startDbcSend(QWidget *window)
{
    auto *page = firstPage<DbcSendFrame>(window);
    QVERIFY(page);
    QTRY_VERIFY2(chooseChannel(page->devChannelBox(), QStringLiteral("53010203][CAN1]")), qPrintable(itemsOf(page->devChannelBox())));
    QModelIndex engine;
    QTRY_VERIFY((engine = findItem(page->messageProxy(), QStringLiteral("EngineData"))).isValid());
    page->messageView()->setCurrentIndex(engine);
    emit page->messageView()->doubleClicked(engine);
    child<QSpinBox>(page, "spinBoxListSendTimes")->setValue(-1);
    child<QPushButton>(page, "pushButtonListSend")->click();
}

// The PWM output of CAN to PWM on LIN1 of the relay bench, which the frames
// 0x123 heard on CAN1 of the demo adapter set.
void startCanToPwm(QWidget *window)
{
    auto *w = qobject_cast<DialogCAN2PWM *>(window);
    QVERIFY(w);
    QTRY_VERIFY(chooseChannel(child<QComboBox>(window, "comboBoxDevAndChannelCAN"), QStringLiteral("53010203][CAN1]")));
    auto *pwm = child<QComboBox>(window, "comboBoxDevAndChannelPWM");
    QVERIFY(pwm);
    QTRY_VERIFY2(chooseChannel(pwm, QStringLiteral("53010509][LIN1]")), qPrintable(itemsOf(pwm)));
    child<QSpinBox>(window, "spinBoxCANID")->setValue(0x123);
    QTRY_VERIFY(w->ready() && w->listening());
    // The control frame comes from a node on the bus: 22 kHz at 50 %.
    CANFD_MSG frame{};
    frame.ID = 0x123;
    frame.DLC = 8;
    const uint8_t data[8] = {0x64, 0x10, 0x64, 0x10, 0x32, 0x00, 0x00, 0x00};
    std::memcpy(frame.Data, data, sizeof data);
    QVERIFY(podsim::transmitOnBus(kDemo, 0, frame) > 0);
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
                 QCOMPARE(ListView::rows(relay->table()), 1);
                 QVERIFY(ListView::edit(relay->table(), 0, 1, 0x100));
                 QVERIFY(ListView::edit(relay->table(), 0, 9, 0x200));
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
             },
             "55020301 LIN3 PWM output"},
            // PWM output on LIN3.
            {"PWMOutAct_triggered", startPwmChannel,
             [](QWidget *window) {
                 QVERIFY(qobject_cast<DialogPWM *>(window));
                 selectAndClick(window, "comboBoxDevAndChannel", QStringLiteral("55020301][LIN3]"), "pushButtonStart");
             },
             {}, "55020301 LIN3 PWM output"},
            // PWM capture on LIN4.
            {"PWMSnifferAct_triggered", startCaptureChannel,
             [](QWidget *window) {
                 QVERIFY(qobject_cast<DialogPWMSniffer *>(window));
                 selectAndClick(window, "comboBoxDevAndChannel", QStringLiteral("55020301][LIN4]"), "pushButtonPWMCap");
             },
             {}, "55020301 LIN4"},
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
            // CAN frames on CAN1 drive a PWM output: a matching frame starts it.
            {"CAN2PWMAct_triggered", startDemoCan, startCanToPwm,
             [](QWidget *) { return adapterRuns(kRelay, "PWM output"); }},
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
             {}, "53010203 LIN1 schedule"},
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
             {}, "53010203 LIN1 schedule"},
            // The LIN button test on LIN1 of the demo adapter.
            {"on_ButtonTestAct", startDemoLin,
             [](QWidget *window) {
                 auto *w = qobject_cast<ButtonBench::DialogCarBntTest *>(window);
                 QVERIFY(w);
                 QTRY_VERIFY(chooseChannel(w->channelBox(), QStringLiteral("53010203][LIN1]")));
                 child<QPushButton>(window, "pushButtonStart")->click();
             },
             {}, "53010203 LIN1 schedule"},
            // A CAN trace of a minute, played on CAN1 of the demo adapter in a loop.
            {"CANPlayBack_triggered", startDemoCan,
             [](QWidget *window) {
                 auto *w = qobject_cast<DialogCANPlayback *>(window);
                 QVERIFY(w);
                 QTRY_VERIFY(chooseChannel(child<QComboBox>(window, "comboBoxDevAndChannel"), QStringLiteral("53010203][CAN1]")));
                 child<QCheckBox>(window, "checkBoxSendToBus")->setChecked(true);
                 child<QCheckBox>(window, "checkBoxRepeatSend")->setChecked(true);
                 ThreadSignalSpy added(w, &DialogCANPlayback::filesAdded);
                 const QString trace = writeTrace(TestEnv::root() + QStringLiteral("/closing-trace.asc"), 60000);
                 QVERIFY(!trace.isEmpty());
                 w->convertFiles({trace});
                 QVERIFY(added.wait(30000));
                 QCOMPARE(w->rowCount(), 1);
                 child<QPushButton>(window, "pushButtonListSend")->click();
             },
             {}},
            // The PWM output of the serial test and its capture, polling every
            // 100 ms.
            {"SerialTestAct_triggered", startSerialAdapter,
             [](QWidget *window) {
                 auto *w = qobject_cast<DialogSerialTest *>(window);
                 QVERIFY(w);
                 QVERIFY(g_serialAdapter);
                 g_serialExchanges.clear();
                 g_serialReplies = 0;
                 QObject::connect(w->exchange(), &SerialExchange::started, w, [](int tag) {
                     if (tag != DialogSerialTest::PwmStop && tag != DialogSerialTest::CapStop)
                         g_serialExchanges << podsim::nowUs();
                 });
                 QObject::connect(w->exchange(), &SerialExchange::finished, w,
                                  [](int, const QByteArray &) { ++g_serialReplies; });
                 child<QComboBox>(window, "comboBoxSerialPort")->setCurrentText(g_serialAdapter->port);
                 child<QPushButton>(window, "pushButtonPWMOutStart")->click();
                 QTRY_VERIFY_WITH_TIMEOUT(adapterRuns(0, "PWM output") && w->isOutputRunning(), 5000);
                 child<QSpinBox>(window, "spinBoxPWMSnifferUpdateTime")->setValue(100);
                 child<QPushButton>(window, "pushButtonPWMCap")->click();
             },
             [](QWidget *window) {
                 auto *w = qobject_cast<DialogSerialTest *>(window);
                 // Polling, and the adapter has answered.
                 return w && w->isCaptureRunning() && g_serialReplies > 0 && adapterRuns(0, "PWM output");
             }},
            // A list of S_WRITEs a minute long, played on the ELINS master.
            {"ELINSPlayBack_triggered", startElinsChannel,
             [](QWidget *window) {
                 playTrace(window, QStringLiteral("55020301]"),
                           writeElinsTrace(TestEnv::root() + QStringLiteral("/closing-elins.csv"), 3000));
             },
             {}, "55020301 ELINS1 schedule"},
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
             {}, "53010203 LIN1 schedule"},
            // A SENT fast list of one frame every 10 ms on SENT1, endlessly.
            {"SendSentDataNormal_triggered", startSentMaster,
             [](QWidget *window) {
                 QWidget *page = firstPage<QWidget>(window);
                 QVERIFY(page);
                 QTRY_VERIFY(chooseChannel(child<QComboBox>(page, "comboBoxDevAndChannel"), QStringLiteral("55020301][SENT1]")));
                 child<QPushButton>(page, "pushButtonFastChAddToList")->click();
                 child<QCheckBox>(page, "checkBoxFastChCycleSendList")->setChecked(true);
                 child<QPushButton>(page, "pushButtonFastChListSend")->click();
             },
             [](QWidget *) { return adapterRuns(kMulti, "SENT fast list"); }, "55020301 SENT1 fast list"},
            // A SIF list on SIF2, endlessly.
            {"SendSifDataNormal_triggered", startSifMaster,
             [](QWidget *window) {
                 auto *page = firstPage<FormSendSifMsg>(window);
                 QVERIFY(page);
                 QTRY_VERIFY(chooseChannel(child<QComboBox>(page, "comboBoxDevAndChannel"), QStringLiteral("55020301][SIF2]")));
                 page->setRows({{"1", "E8 03 90 81", "300", "1", "", ""}});
                 child<QCheckBox>(page, "checkBoxCycleSendList")->setChecked(true);
                 child<QPushButton>(page, "pushButtonListSend")->click();
             },
             [](QWidget *) { return adapterRuns(kMulti, "SIF list"); }, "55020301 SIF2 list"},
            // The K-line list of the examples on KWP4, endlessly (the
            // program paces it).
            {"SendKWPDataNormal_triggered", startKwp,
             [](QWidget *window) {
                 auto *page = firstPage<FormSendKWPMsg>(window);
                 QVERIFY(page);
                 QTRY_VERIFY(chooseChannel(page->devChannelBox(), QStringLiteral("55020301][KWP4]")));
                 QVERIFY(page->openListFile(QStringLiteral(FERRO_EXAMPLES "/kwp-demo.kwplist")));
                 page->sendTimesBox()->setValue(-1);
                 page->listSendButton()->click();
             },
             [](QWidget *) { return sending(); }, "55020301 LIN4"},
            // ELINS and LUMIBUS: the editor's frame played by the adapter until stopped.
            {"SendELINSDataNormal_triggered", startElinsChannel,
             [](QWidget *window) { sendUntilStopped(window, QStringLiteral("55020301][ELINS1]")); },
             [](QWidget *) { return adapterRuns(kMulti, "ELINS schedule"); }, "55020301 ELINS1 schedule"},
            {"SendLUMIBUSDataNormal_triggered", startLumibus,
             [](QWidget *window) { sendUntilStopped(window, QStringLiteral("55020301][LUMIBUS-2]")); },
             [](QWidget *) { return adapterRuns(kMulti, "LUMIBUS list"); }, "55020301 CAN2"},
            // EUCAN and UART-CAN: the editor's frame sent by the adapter until stopped.
            {"SendEUCANDataNormal_triggered", startEucan,
             [](QWidget *window) { sendUntilStopped(window, QStringLiteral("55020301][EUCAN2]")); },
             [](QWidget *) { return adapterRuns(kMulti, "EUCAN list"); }, "55020301 CAN2"},
            {"SendUCANDataNormal_triggered", startUcan,
             [](QWidget *window) { sendUntilStopped(window, QStringLiteral("55000010][UCAN1]")); },
             [](QWidget *) { return adapterRuns(kNet, "UART-CAN list"); }, "55000010 CAN1"},
            // An NCAN list of a write and a read, endlessly.
            {"SendNCANDataNormal_triggered", startNcan,
             [](QWidget *window) {
                 auto *page = firstPage<FormSendNCANMsg>(window);
                 QVERIFY(page);
                 QTRY_VERIFY(chooseChannel(page->devChannelBox(), QStringLiteral("55000010][NCAN1]")));
                 QVERIFY(page->setListRows({{"1", "写数据", "18", "5", "0", "4", "01 02 03 04", "20000", "1", ""},
                                            {"1", "读数据", "18", "5", "0", "4", "", "20000", "1", ""}}));
                 page->cycleBox()->click();
                 page->listSendButton()->click();
             },
             [](QWidget *) { return adapterRuns(kNet, "NCAN list"); }, "55000010 CAN1"},
            // The MeLiBu list of the examples, endlessly.
            {"SendMeLiBuDataNormal_triggered", startMelibu,
             [](QWidget *window) {
                 auto *page = firstPage<FormSendMeLiBuMsg>(window);
                 QVERIFY(page);
                 QTRY_VERIFY(chooseChannel(page->devChannelBox(), QStringLiteral("55000010][MeLiBu2]")));
                 QVERIFY(page->openListFile(QStringLiteral(FERRO_EXAMPLES "/melibu-demo.melibulist")));
                 page->cycleBox()->click();
                 page->listSendButton()->click();
             },
             [](QWidget *) { return adapterRuns(kNet, "MeLiBu list"); }, "55000010 MeLiBu2 list"},
            // The LIN send page: a master write and a read of 0x01 in a loop on
            // LIN1 of the classic adapter.
            {"SendLINDataNormal_triggered", startClassicLin,
             [](QWidget *window) {
                 auto *page = firstPage<FormSendLINMsg>(window);
                 QVERIFY(page);
                 QTRY_VERIFY(chooseChannel(child<QComboBox>(page, "comboBoxDevAndChannel"), QStringLiteral("43010305][LIN1]")));
                 page->setRows({{"1", "主机写", "增强校验", "3C", "01 02 03 04 05 06 07 08", "20", "1", "", "禁止", "0"},
                                {"1", "主机读", "增强校验", "01", "", "20", "1", "", "禁止", "0"}});
                 child<QCheckBox>(page, "checkBoxCycleSendList")->setChecked(true);
                 child<QPushButton>(page, "pushButtonListSend")->click();
             },
             [](QWidget *) { return adapterRuns(kClassic, "LIN schedule") || sending(); }, "43010305 LIN1 schedule"},
            // The LDF list send: the demo LDF's NormalTable in a loop on LIN1 of
            // the classic adapter.
            {"LDFListSend_triggered", startClassicLin,
             [](QWidget *window) {
                 auto *page = firstPage<FormLINSendLDF>(window);
                 QVERIFY(page);
                 QTRY_VERIFY(chooseChannel(child<QComboBox>(page, "comboBoxDevAndChannel"), QStringLiteral("43010305][LIN1]")));
                 auto *proxy = qobject_cast<QSortFilterProxyModel *>(page->frameTree()->model());
                 QVERIFY(proxy);
                 const QAbstractItemModel *tree = proxy->sourceModel();
                 QModelIndex normal;
                 for (int top = 0; top < tree->rowCount() && !normal.isValid(); ++top)
                     for (int k = 0; k < tree->rowCount(tree->index(top, 0)); ++k)
                         if (tree->index(k, 0, tree->index(top, 0)).data().toString() == QStringLiteral("NormalTable"))
                             normal = tree->index(k, 0, tree->index(top, 0));
                 QVERIFY(normal.isValid());
                 page->addTreeItem(normal);
                 if (!page->cycleBox()->isChecked())
                     page->cycleBox()->click();
                 page->listSendButton()->click();
             },
             [](QWidget *) { return adapterRuns(kClassic, "LIN schedule") || sending(); }, "43010305 LIN1 schedule"},
            // The DBC send pages: EngineData on CAN1 until stopped.
            {"CANDBCSend_triggered", startDemoCan, startDbcSend,
             [](QWidget *) { return adapterRuns(kDemo, "timed send") || adapterRuns(kDemo, "CAN schedule") || sending(); }},
            {"CANDBCChangedSend_triggered", startDemoCan, startDbcSend,
             [](QWidget *) { return adapterRuns(kDemo, "timed send") || adapterRuns(kDemo, "CAN schedule") || sending(); }},
            // The LDF signal-change send: the demo LDF's NormalTable in a loop
            // on LIN1 of the classic adapter.
            {"LDFListSendChanged_triggered", startClassicLin,
             [](QWidget *window) {
                 auto *page = firstPage<FormLINSendLDFChanged>(window);
                 QVERIFY(page);
                 QTRY_VERIFY(chooseChannel(page->channelBox(), QStringLiteral("43010305][LIN1]")));
                 auto *proxy = qobject_cast<QSortFilterProxyModel *>(page->frameTree()->model());
                 QVERIFY(proxy);
                 const QModelIndex frame = findItem(proxy->sourceModel(), QStringLiteral("NormalTable"));
                 QVERIFY(frame.isValid());
                 page->addTreeItem(frame);
                 QVERIFY(!page->sendList().isEmpty());
                 if (!page->cycleBox()->isChecked())
                     page->cycleBox()->click();
                 page->listSendButton()->click();
             },
             [](QWidget *) { return adapterRuns(kClassic, "LIN schedule") || sending(); }, "43010305 LIN1 schedule"},
            // LIN UDS diagnostics: a hundred session requests to the slave on
            // LIN2 of the demo adapter, 100 ms apart.
            {"LINUDSSend_triggered", startDemoLin,
             [](QWidget *window) {
                 auto *w = qobject_cast<DialogLINUDS *>(window);
                 QVERIFY(w);
                 QTRY_VERIFY(chooseChannel(child<QComboBox>(window, "comboBoxDevAndChannel"), QStringLiteral("53010203][LIN1]")));
                 child<QSpinBox>(window, "spinBoxNAD")->setValue(0x01);
                 QVERIFY(ListView::empty(w->console(), "tableWidgetUDSList"));
                 for (int i = 0; i < 100; ++i)
                     w->console()->addRowFromV2Fields({"1", "Session", "10 03", "0", "0 ", "100"});
                 child<QPushButton>(w->console(), "pushButtonListSend")->click();
             },
             [](QWidget *window) {
                 auto *w = qobject_cast<DialogLINUDS *>(window);
                 return w && w->console()->isSending();
             },
             "53010203 LIN1 schedule"},
            // LIN UDS request lists: a session request to NAD 01, a thousand times.
            {"LINUDSListSend_triggered", startDemoLin,
             [](QWidget *window) {
                 auto *page = firstPage<FormSendUDSLINMsg>(window);
                 QVERIFY(page);
                 QTRY_VERIFY(chooseChannel(child<QComboBox>(page, "comboBoxDevAndChannel"), QStringLiteral("53010203][LIN1]")));
                 QVERIFY(ListView::empty(page, "tableWidget"));
                 page->addRowFromFields({"1", "0x3C", "0x3D", "1", "0x10", "03", "0", "1", "10", "100", "0"});
                 child<QSpinBox>(page, "spinBoxListSendTimes")->setValue(1000);
                 child<QPushButton>(page, "pushButtonListSend")->click();
             },
             [](QWidget *) { return sending(); }, "53010203 LIN1 schedule"},
            // CAN UDS flash: a flow of a hundred session requests to the ECU
            // behind CAN1 of the demo adapter.
            {"CANUDSBootloaderAct_triggered", startDemoCan,
             [](QWidget *window) {
                 QVERIFY(qobject_cast<DialogCANUDSBootloader *>(window));
                 QTRY_VERIFY(chooseChannel(child<QComboBox>(window, "comboBoxDevChannel"), QStringLiteral("53010203][CAN1]")));
                 const QString flow = writeFlow(TestEnv::root() + QStringLiteral("/closing-can.tflash"), 100);
                 QVERIFY(!flow.isEmpty());
                 g_files->acceptNext({flow});
                 own<QToolButton>(window, "toolButtonOpenFile")->click();
                 QVERIFY(!qobject_cast<DialogCANUDSBootloader *>(window)->steps().isEmpty());
                 child<QPushButton>(window, "pushButtonStart")->click();
             },
             [](QWidget *) { return sending(); }},
            // LIN UDS flash: the same flow to the slave on LIN2 of the demo adapter.
            {"LINUDSBootloaderAct_triggered", startDemoLin,
             [](QWidget *window) {
                 QVERIFY(qobject_cast<DialogLINUDSBootloader *>(window));
                 QTRY_VERIFY(chooseChannel(child<QComboBox>(window, "comboBoxDevAndChannel"), QStringLiteral("53010203][LIN1]")));
                 const QString flow = writeFlow(TestEnv::root() + QStringLiteral("/closing-lin.tflash"), 100);
                 QVERIFY(!flow.isEmpty());
                 g_files->acceptNext({flow});
                 own<QAbstractButton>(window, "pushButtonOpenFile")->click();
                 QVERIFY(!qobject_cast<DialogLINUDSBootloader *>(window)->steps().isEmpty());
                 child<QPushButton>(window, "pushButtonUpgrate")->click();
             },
             [](QWidget *) { return sending(); }, "53010203 LIN1 schedule"},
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
            l.append({bench, QLatin1String(bench) == QLatin1String("on_CarButtonTestActBH7R_P") ? startDemoCanAndLin : startDemoCan,
                      startButtonBench, {}, "key module"});
        return l;
    }();
    return list;
}

// A send page's run with its device box switched to another channel of
// the bus while it runs (where the box lets the user): the page's stop (its
// start button again) stops the channel the run is on, and closing the
// window leaves nothing running either.
struct Switch
{
    const char *entry;
    std::function<bool(MainWindow &, QString *problem)> prepareOther; // the other channel
    const char *otherEntry;                                           // its entry in the box
    std::function<void(QWidget *window)> press;                       // the start button again
};

bool startLinMasterOn(MainWindow &main, quint32 handle, int channel, QString *problem)
{
    return startOn(main, handle, DockWalk::Port::LIN, channel, BUS_LIN, QStringLiteral("LIN master, demo.ldf"),
                   [](QDialog *d) {
                       chooseIn(d, "comboBoxMasterMode", QStringLiteral("主机"));
                       if (auto *ldf = d->findChild<QLineEdit *>(QStringLiteral("lineEditLDFFileName")))
                           ldf->setText(QStringLiteral(FERRO_EXAMPLES "/demo.ldf"));
                   },
                   problem);
}

std::function<void(QWidget *)> pressNamed(const char *button)
{
    return [button](QWidget *window) {
        auto *b = child<QPushButton>(firstPage<QWidget>(window), button);
        QVERIFY(b);
        b->click();
    };
}

void pressSend(QWidget *window)
{
    auto *page = firstPage<ListSendPage>(window);
    QVERIFY(page);
    page->sendButton()->click();
}

void pressListSend(QWidget *window)
{
    auto *page = firstPage<ListSendPage>(window);
    QVERIFY(page);
    page->listSendButton()->click();
}

const QList<Switch> &switches()
{
    using P = DockWalk::Port;
    static const QList<Switch> list = {
        {"SendCANDataNormal_triggered", startRelayChannels, "53010509][CAN1]", pressNamed("pushButtonSend")},
        {"SendSentDataNormal_triggered",
         [](MainWindow &m, QString *p) {
             return startOn(m, kRelay, P::LIN, 1, BUS_SENT, QStringLiteral("SENT master"),
                            [](QDialog *d) { chooseIn(d, "comboBoxMasterMode", QStringLiteral("SENT-主机")); }, p);
         },
         "53010509][SENT2]", pressNamed("pushButtonFastChListSend")},
        {"SendSifDataNormal_triggered",
         [](MainWindow &m, QString *p) {
             return startOn(m, kClassic, P::LIN, 1, BUS_SIF, QStringLiteral("SIF master"),
                            [](QDialog *d) { chooseIn(d, "comboBoxMode", QStringLiteral("主机")); }, p);
         },
         "43010305][SIF2]", pressNamed("pushButtonListSend")},
        {"SendKWPDataNormal_triggered",
         [](MainWindow &m, QString *p) { return startOn(m, kNet, P::LIN, 2, BUS_KWP, QStringLiteral("K-line"), {}, p); },
         "55000010][KWP3]", pressNamed("pushButtonListSend")},
        {"SendELINSDataNormal_triggered",
         [](MainWindow &m, QString *p) { return startMaster(m, kNet, 0, BUS_ELINS, QStringLiteral("ELINS master"), p); },
         "55000010][ELINS1]", pressSend},
        {"SendLUMIBUSDataNormal_triggered",
         [](MainWindow &m, QString *p) { return startMaster(m, kNet, 1, BUS_LUMIBUS, QStringLiteral("LUMIBUS master"), p); },
         "55000010][LUMIBUS-2]", pressSend},
        {"SendEUCANDataNormal_triggered",
         [](MainWindow &m, QString *p) {
             return startMaster(m, kNet, 1, BUS_EUCAN, QStringLiteral("EUCAN master"), p,
                                [](QDialog *d) { chooseIn(d, "comboBoxBusProtocol", QStringLiteral("ELMOS")); });
         },
         "55000010][EUCAN2]", pressSend},
        {"SendUCANDataNormal_triggered",
         [](MainWindow &m, QString *p) { return startMaster(m, kMulti, 0, BUS_UARTCAN, QStringLiteral("UART-CAN master"), p); },
         "55020301][UCAN1]", pressSend},
        {"SendNCANDataNormal_triggered",
         [](MainWindow &m, QString *p) { return startMaster(m, kMulti, 1, BUS_NCAN, QStringLiteral("NCAN master"), p); },
         "55020301][NCAN2]", pressListSend},
        {"SendMeLiBuDataNormal_triggered",
         [](MainWindow &m, QString *p) {
             return startMaster(m, kMulti, 0, BUS_MELIBU, QStringLiteral("MeLiBu master"), p,
                                [](QDialog *d) { chooseIn(d, "comboBoxBusVer", QStringLiteral("V2.0")); });
         },
         "55020301][MeLiBu1]", pressListSend},
        {"SendLINDataNormal_triggered", [](MainWindow &m, QString *p) { return startLinMasterOn(m, kRelay, 1, p); },
         "53010509][LIN2]", pressNamed("pushButtonListSend")},
        {"LDFListSend_triggered", [](MainWindow &m, QString *p) { return startLinMasterOn(m, kRelay, 1, p); },
         "53010509][LIN2]",
         [](QWidget *window) {
             auto *page = firstPage<FormLINSendLDF>(window);
             QVERIFY(page);
             page->listSendButton()->click();
         }},
        {"LINUDSListSend_triggered", [](MainWindow &m, QString *p) { return startLinMasterOn(m, kRelay, 1, p); },
         "53010509][LIN2]", pressNamed("pushButtonListSend")},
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

bool workRunning(const Work &work, QWidget *window)
{
    return work.running ? work.running(window) : reportsRunningWork(window);
}

// The boxes of a window that choose where its work runs (the device and
// channel or serial port, the schedule table) or how a started run plays,
// by their object names. Only the window's own, not those of a dialog it
// holds.
QList<QWidget *> choiceBoxes(QWidget *window)
{
    // Where the work runs, and how a started run plays: the send mode of a
    // list, a bench's cycle mode and level, the addressing of a UDS send.
    static const QRegularExpression choice(QStringLiteral(
        "^(comboBox(.*(Dev|Channel|SerialPort).*|Sch|SendMode|ListSendMode|BakState|LigthLevel|RequestAddressType)"
        "|spinBox(Physical|Function|Response)Address|spinBoxRe[qs]ID|horizontalSliderAutoBrightSta)$"));
    QList<QWidget *> boxes;
    for (QWidget *box : window->findChildren<QWidget *>()) {
        const bool input = qobject_cast<QComboBox *>(box) || qobject_cast<QAbstractSpinBox *>(box)
                           || qobject_cast<QAbstractSlider *>(box);
        if (input && box->window() == window && box->isVisibleTo(window) && choice.match(box->objectName()).hasMatch())
            boxes << box;
    }
    return boxes;
}

// What a box shows, for a message.
QString shownValue(QWidget *box)
{
    if (auto *combo = qobject_cast<QComboBox *>(box))
        return combo->currentText();
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(box))
        return spin->text();
    if (auto *slider = qobject_cast<QAbstractSlider *>(box))
        return QString::number(slider->value());
    return QString();
}

// Boxes of that name that choose where another work of the window runs
// than the one its start starts, each with the reason.
struct OtherWorkBox
{
    const char *entry;
    const char *box;
    const char *reason;
};

const QList<OtherWorkBox> &otherWorkBoxes()
{
    static const QList<OtherWorkBox> list = {
        {"ElmosFlashLoaderAct_triggered", "comboBoxDevAndChannel",
         "the read-out's channel; \"Program All\" runs on the ticked rows, each on the one channel of its form"},
        {"MLXFlashLoaderAct_triggered", "comboBoxDevAndChannel",
         "the read-out's channel; \"Program All\" runs on the ticked rows, each on the one channel of its form"},
    };
    return list;
}

// Those still open to a change while the window's work runs, however
// many entries they offer now (a channel started later joins them). A chip
// station's row form names only its own channel: it has none to switch to.
QStringList unlockedChoices(const QString &entry, QWidget *window)
{
    QStringList names;
    for (QWidget *box : choiceBoxes(window)) {
        const bool other = std::any_of(otherWorkBoxes().cbegin(), otherWorkBoxes().cend(), [&](const OtherWorkBox &o) {
            return entry == QLatin1String(o.entry) && box->objectName() == QLatin1String(o.box);
        });
        bool rowForm = false;
        for (QWidget *p = box->parentWidget(); p && p != window && !rowForm; p = p->parentWidget())
            rowForm = qobject_cast<ChipChannelForm *>(p) != nullptr;
        if (!other && !rowForm && box->isEnabled())
            names << QStringLiteral("%1 (%2)").arg(box->objectName(), shownValue(box));
    }
    return names;
}

// Those of `boxes` that a start locked (enabled before it, not now) by
// hand, beside the window's shared lock (RunningWork::lockWhileRunning) or
// its send pages' (SendPage::updateEntryLock).
QStringList lockedBesideTheSharedLock(QWidget *window, const QList<QPointer<QWidget>> &boxes)
{
    QStringList names;
    auto *work = dynamic_cast<RunningWork *>(window);
    const QList<QWidget *> shared = work ? work->lockedBoxes() : QList<QWidget *>();
    for (const QPointer<QWidget> &box : boxes) {
        if (!box || box->isEnabled() || shared.contains(box.data()))
            continue;
        SendPage *page = nullptr;
        for (QWidget *p = box->parentWidget(); p && p != window && !page; p = p->parentWidget())
            page = qobject_cast<SendPage *>(p);
        if (!page || !page->lockedBoxes().contains(box.data()))
            names << box->objectName();
    }
    return names;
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
    void cleanup();
    void cleanupTestCase();
    void everyWorkIsAnEntry();
    void deviceDockKeepsItsManager();
    void closingAViewsDockEndsTheView();
    void closeEveryWindow_data();
    void closeEveryWindow();
    void switchingTheBoxKeepsTheStop_data();
    void switchingTheBoxKeepsTheStop();
    void closeTheMainWindow_data();
    void closeTheMainWindow();
    void closeWithEveryStart();
    void channelDialogWorkEndsWithIt_data();
    void channelDialogWorkEndsWithIt();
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
    // A send window closed: hidden with its tabs, none of them running, and
    // shown again by its menu entry.
    void checkFrameKept(MainWindow &main, const HubWindows::Entry &e, QPointer<SendPageWindow> frame, int tabs);
    // The sends part of checkEnded.
    void checkQuiet(long long closedUs, bool hadWork);
    // What the adapters run that did not run at `before` (or was started
    // again since `openedUs`, when the window opened) ends within moments.
    void checkAdapterEnded(const QString &window, const QList<AdapterWork> &before, long long openedUs);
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

void TestClosing::cleanup()
{
    // A failed row may leave its window open and its work running: the next
    // row starts on a fresh main window and scenario.
    if (QTest::currentTestFailed())
        m_shared.reset();
}

void TestClosing::cleanupTestCase()
{
    m_shared.reset();
    g_serialAdapter.reset();
    g_serialState.clear();
    g_files = nullptr;
    files.reset();
    prompter.reset();
}

HubWindows::Session &TestClosing::shared()
{
    if (!m_shared) {
        g_channelUses.clear();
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
    for (const OtherWorkBox &o : otherWorkBoxes())
        QVERIFY2(workOf(QLatin1String(o.entry)), o.entry);
    // A box switch runs on a window's start.
    for (const Switch &sw : switches())
        QVERIFY2(workOf(QLatin1String(sw.entry)), sw.entry);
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
    expectQuietFor(200);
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
        main.openView(Hub::ViewKind::CAN);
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
    expectQuietFor(500);
    QCOMPARE(QFileInfo(saved.first().absoluteFilePath()).size(), size);
    QCOMPARE(QDir(folder).entryInfoList(QDir::Files).size(), 1);

    // The next new view is a new one, listed alone.
    main.openView(Hub::ViewKind::CAN);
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
    g_startUs = podsim::nowUs();
    work->start(w.widget);
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY2_WITH_TIMEOUT(workRunning(*work, w.widget),
                              qPrintable(QStringLiteral("the work of %1 did not start").arg(w.entry.name)), 10000);
    // A step of it after the start: the adapter is called again (or the
    // serial adapter answers).
    const long long runningUs = podsim::nowUs();
    const int replies = g_serialReplies;
    (void)QTest::qWaitFor([&] {
        const std::vector<podsim::CallRecord> log = podsim::callLog();
        return (!log.empty() && log.back().timeUs > runningUs) || g_serialReplies > replies;
    }, 1000);
}

// Where the call that started running work came from, for the message:
// its arguments from the call log and when it came.
QString origin(const AdapterWork &w, long long openedUs)
{
    if (w.sinceUs == 0)
        return w.text;
    QString call;
    for (const podsim::CallRecord &c : podsim::callLog(w.startedBy)) {
        if (c.handle == w.handle && c.timeUs == w.sinceUs)
            call = QStringLiteral(" [%1(%2, %3%4)]")
                       .arg(QString::fromStdString(c.function))
                       .arg(c.handle, 8, 16, QLatin1Char('0'))
                       .arg(c.channel)
                       .arg(c.args.empty() ? QString() : QStringLiteral(", ") + QString::fromStdString(c.args));
    }
    return QStringLiteral("%1%2, started %3 ms after the window opened").arg(w.text, call).arg((w.sinceUs - openedUs) / 1000);
}

QString origins(const QList<AdapterWork> &work, long long openedUs)
{
    QStringList texts;
    for (const AdapterWork &w : work)
        texts << origin(w, openedUs);
    return texts.join(QStringLiteral("; "));
}

void TestClosing::checkAdapterEnded(const QString &window, const QList<AdapterWork> &before, long long openedUs)
{
    // What the window started on the adapters ends with it (a stop may take
    // a moment to reach the adapter).
    QTRY_VERIFY2_WITH_TIMEOUT(workSince(before, openedUs).isEmpty(),
                              qPrintable(QStringLiteral("the adapter still runs what %1 started: %2")
                                             .arg(window, origins(workSince(before, openedUs), openedUs))),
                              3000);
}

void TestClosing::openStartClose(MainWindow &main, const HubWindows::Entry &e, Way way, bool *opened)
{
    const Work *work = workOf(e.name);
    if (work && work->prepare) {
        QString problem;
        QVERIFY2(work->prepare(main, &problem), qPrintable(problem));
    }
    prompter->clear();
    podsim::clearCallLog();
    const QMap<int, QString> threadsBefore = processThreads();
    // What the adapters run before the window opens.
    const QList<AdapterWork> workBefore = adapterWork();
    const long long openedUs = podsim::nowUs();
    QString problem;
    const bool ok = HubWindows::open(main, e, [&](const HubWindows::Window &w) {
        QPointer<QWidget> window = w.widget;
        QPointer<QDockWidget> dock = w.dock;
        // Opened, nothing started: no window reports running work (the
        // program's end would ask for nothing that runs).
        QVERIFY2(RunningWork::running().isEmpty(),
                 qPrintable(QStringLiteral("running work reported before any start: ")
                            + RunningWork::runningNames().join(QStringLiteral(", "))));
        // A window of send pages is on the one send-window frame, which
        // closes it on Esc, reports its pages' work and keeps their tabs.
        QPointer<SendPageWindow> frame = qobject_cast<SendPageWindow *>(window.data());
        QVERIFY2(frame || window->findChildren<SendPage *>().isEmpty(),
                 qPrintable(QStringLiteral("%1 (%2) holds send pages beside the send-window frame")
                                .arg(e.name, QString::fromLatin1(window->metaObject()->className()))));
        const int tabs = frame ? frame->tabWidget()->count() : 0;
        QList<QPointer<QWidget>> openBoxes;
        for (QWidget *box : choiceBoxes(window))
            if (box->isEnabled())
                openBoxes << box;
        startWork(w, work);
        if (QTest::currentTestFailed())
            return;
        if (frame && work && workRunning(*work, window)) {
            QVERIFY2(frame->hasRunningWork(), qPrintable(e.name + QStringLiteral(": the frame reports no running work")));
            QVERIFY(RunningWork::running().contains(static_cast<RunningWork *>(frame.data())));
        }
        // While the work it ends or reports runs on an adapter, what it
        // runs on cannot be switched (a window that only shows, such as a
        // status poll, follows its box).
        if (work && hasWorkToEnd(window) && workRunning(*work, window)
            && (reportsRunningWork(window) || !workSince(workBefore, openedUs).isEmpty() || sending())) {
            const QStringList unlocked = unlockedChoices(e.name, window);
            QVERIFY2(unlocked.isEmpty(), qPrintable(QStringLiteral("%1: boxes open while the work runs: %2")
                                                        .arg(e.name, unlocked.join(QStringLiteral(", ")))));
            // Locked through the one lock, which follows every start and end.
            const QStringList byHand = lockedBesideTheSharedLock(window, openBoxes);
            QVERIFY2(byHand.isEmpty(), qPrintable(QStringLiteral("%1: boxes locked beside the shared lock: %2")
                                                      .arg(e.name, byHand.join(QStringLiteral(", ")))));
        }
        // A window that makes an adapter run work has a start here (or a
        // reason for none), so that its close is judged by that work.
        const QList<AdapterWork> started = workSince(workBefore, openedUs);
        QVERIFY2(work || noStartOf(e.name) || started.isEmpty(),
                 qPrintable(QStringLiteral("%1 (%2) makes the adapter run work and has no start in this test: %3")
                                .arg(e.name, QString::fromLatin1(w.widget->metaObject()->className()),
                                     origins(started, openedUs))));
        const bool sent = !sendsSince(openedUs).isEmpty();
        const long long closedUs = podsim::nowUs();
        if (way == Way::CloseButton) {
            if (dock)
                dock->close();
            else
                window->close();
        } else {
            // The key goes where a user's key goes: to the window's focused
            // field, and from there up to the window.
            QWidget *focus = window->focusWidget();
            QTest::keyClick(focus ? focus : window.data(), Qt::Key_Escape);
        }
        // Gone or hidden; a window that ends a running job first closes
        // once it has.
        QTRY_VERIFY2_WITH_TIMEOUT(!window || !window->isVisible(), "the window is still shown", 5000);
        if (w.entry.isView()) {
            QTRY_VERIFY2(!dock, "the view's dock is still there");
            QVERIFY2(!window || !main.views(w.entry.view).contains(window.data()), "the closed view is still listed");
            QVERIFY(!main.dockList().contains(dock.data()));
        }
        checkAdapterEnded(e.name, workBefore, openedUs);
        // A stop may end a moment later (a send thread finishes its slot).
        if (work)
            QTRY_VERIFY2_WITH_TIMEOUT(!window || !workRunning(*work, window), "the work still runs in the closed window",
                                      5000);
        checkEnded(closedUs, work || sent, threadsBefore);
        if (frame)
            checkFrameKept(main, e, frame, tabs);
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

void TestClosing::checkFrameKept(MainWindow &main, const HubWindows::Entry &e, QPointer<SendPageWindow> frame, int tabs)
{
    // A closed send window only hides: no page of it runs or is reported,
    // and its menu entry shows the same window with the same tabs again.
    QVERIFY2(frame, qPrintable(e.name + QStringLiteral(": the closed send window is gone")));
    QVERIFY(!frame->isVisible());
    QVERIFY(!frame->hasRunningWork());
    QVERIFY(!RunningWork::running().contains(static_cast<RunningWork *>(frame.data())));
    for (SendPage *page : frame->findChildren<SendPage *>())
        QVERIFY2(!page->workRuns(), qPrintable(e.name + QStringLiteral(": a page of the closed window runs")));
    QCOMPARE(frame->tabWidget()->count(), tabs);
    main.openTool(e.tool);
    QTRY_VERIFY(frame && frame->isVisible());
    QCOMPARE(main.heldWindow(e.tool), frame.data());
    QCOMPARE(frame->tabWidget()->count(), tabs);
    QTest::keyClick(frame.data(), Qt::Key_Escape);
    QTRY_VERIFY(!frame || !frame->isVisible());
}

void TestClosing::checkEnded(long long closedUs, bool hadWork, const QMap<int, QString> &threadsBefore)
{
    checkQuiet(closedUs, hadWork);
    if (QTest::currentTestFailed())
        return;
    // Every thread started since the window opened has ended, whoever
    // owns it.
    QTRY_VERIFY2_WITH_TIMEOUT(threadsSince(threadsBefore).isEmpty(),
                              qPrintable(QStringLiteral("threads left: ") + threadsSince(threadsBefore).join(QLatin1Char(' '))),
                              10000);
}

void TestClosing::checkQuiet(long long closedUs, bool hadWork)
{
    // A window that sent while open may go on sending for a second after
    // its close, and not after; once it has been quiet for 300 ms, the next
    // 300 ms are quiet too. One that sent nothing sends nothing in the
    // 300 ms after its close.
    constexpr long long quietUs = 300000;
    const long long graceEndUs = closedUs + (hadWork ? 1000000 : 0);
    const auto sends = [](long long sinceUs) {
        return QStringLiteral("sends after the close: ") + sendsSince(sinceUs).mid(0, 10).join(QLatin1Char(' '));
    };
    const auto quiet = [&] {
        const long long now = podsim::nowUs();
        return now >= closedUs + quietUs && sendsSince(now - quietUs).isEmpty();
    };
    const int waitMs = int(qMax(0LL, graceEndUs + quietUs - podsim::nowUs()) / 1000) + 50;
    QTRY_VERIFY2_WITH_TIMEOUT(quiet(), qPrintable(sends(graceEndUs)), waitMs);
    QVERIFY2(sendsSince(graceEndUs).isEmpty(), qPrintable(sends(graceEndUs)));
    if (!hadWork)
        return;
    const long long quietFromUs = podsim::nowUs();
    QTest::qWait(int(quietUs / 1000));
    QVERIFY2(sendsSince(quietFromUs).isEmpty(), qPrintable(sends(quietFromUs)));
}

void TestClosing::switchingTheBoxKeepsTheStop_data()
{
    QTest::addColumn<QString>("entry");
    for (const Switch &sw : switches())
        QTest::newRow(sw.entry) << QString::fromLatin1(sw.entry);
}

void TestClosing::switchingTheBoxKeepsTheStop()
{
    QFETCH(QString, entry);
    HubWindows::Session &session = shared();
    QVERIFY2(session.ready(), "the device dock did not list the scenario's adapters");
    MainWindow &main = session.main();
    const HubWindows::Entry e = HubWindows::entry(entry);
    const Work *work = workOf(entry);
    const Switch *sw = nullptr;
    for (const Switch &s : switches())
        sw = QLatin1String(s.entry) == entry ? &s : sw;
    QVERIFY(work && sw);
    QString problem;
    QVERIFY2(!work->prepare || work->prepare(main, &problem), qPrintable(problem));
    QVERIFY2(sw->prepareOther(main, &problem), qPrintable(problem));
    prompter->clear();
    podsim::clearCallLog();
    const QList<AdapterWork> workBefore = adapterWork();
    const long long openedUs = podsim::nowUs();
    QVERIFY2(HubWindows::open(main, e, [&](const HubWindows::Window &w) {
        QPointer<QWidget> window = w.widget;
        startWork(w, work);
        if (QTest::currentTestFailed())
            return;
        const QList<AdapterWork> started = workSince(workBefore, openedUs);
        // The box while the run goes on: locked, or switched as a user would.
        auto *box = child<QComboBox>(firstPage<QWidget>(window), "comboBoxDevAndChannel");
        QVERIFY(box);
        const QString other = QLatin1String(sw->otherEntry);
        if (box->isEnabled()) {
            QTRY_VERIFY2(chooseChannel(box, other), qPrintable(other + QStringLiteral(" not in: ") + itemsOf(box)));
        }
        const QString shown = box->currentText();
        const long long stoppedUs = podsim::nowUs();
        sw->press(window);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY2_WITH_TIMEOUT(workSince(workBefore, openedUs).isEmpty(),
                                  qPrintable(QStringLiteral("ran %1; the stop with the box on %2 left: %3")
                                                 .arg(origins(started, openedUs), shown,
                                                      origins(workSince(workBefore, openedUs), openedUs))),
                                  3000);
        checkQuiet(stoppedUs, true);
        if (window)
            window->close();
        QTRY_VERIFY2_WITH_TIMEOUT(!window || !window->isVisible(), "the window is still shown", 5000);
        checkAdapterEnded(e.name, workBefore, openedUs);
    }, &problem), qPrintable(problem));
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

// The work the adapters ran as a device closed after `sinceUs` that is not
// in `before`, by device close.
QStringList workAtCloses(const QList<AdapterWork> &before, long long sinceUs)
{
    QSet<QString> old;
    for (const AdapterWork &b : before)
        old << b.text;
    QStringList found;
    for (const podsim::DeviceCloseRecord &close : podsim::deviceCloses()) {
        if (close.timeUs < sinceUs)
            continue;
        QStringList left;
        for (const podsim::RunningWorkEntry &w : close.work) {
            const QString text = QString::fromStdString(podsim::describeWork(w));
            if (!old.contains(text) || w.sinceUs >= sinceUs)
                left << text;
        }
        if (!left.isEmpty())
            found << QStringLiteral("%1 of %2: %3")
                         .arg(QString::fromStdString(close.function))
                         .arg(close.handle, 8, 16, QLatin1Char('0'))
                         .arg(left.join(QStringLiteral(", ")));
    }
    return found;
}

void TestClosing::closeTheMainWindow()
{
    QFETCH(QString, entry);
    m_shared.reset(); // one main window at a time
    g_channelUses.clear();
    HubWindows::Session session;
    QVERIFY2(session.ready(), "the device dock did not list the scenario's adapters");
    const HubWindows::Entry e = HubWindows::entry(entry);
    const Work *work = workOf(e.name);
    if (work && work->prepare) {
        QString problem;
        QVERIFY2(work->prepare(session.main(), &problem), qPrintable(problem));
    }
    podsim::clearCallLog();
    const QMap<int, QString> threadsBefore = processThreads();
    const QList<AdapterWork> workBefore = adapterWork();
    const long long openedUs = podsim::nowUs();
    QPointer<QWidget> window;
    bool sent = false;
    bool reported = false;
    QString title;
    QString problem;
    const bool ok = HubWindows::open(session.main(), e, [&](const HubWindows::Window &w) {
        window = w.widget;
        startWork(w, work);
        sent = !sendsSince(openedUs).isEmpty();
        reported = reportsRunningWork(w.widget);
        title = w.widget->windowTitle();
        // A window on the program's running-work mechanism reports the
        // work it runs on an adapter: the end asks for it and stops it (a
        // status poll is no such work).
        if (work && hasWorkToEnd(w.widget) && workRunning(*work, w.widget)
            && (!workSince(workBefore, openedUs).isEmpty() || sending()))
            QVERIFY2(reported, qPrintable(QStringLiteral("%1 runs its work without reporting it").arg(e.name)));
    }, &problem);
    QVERIFY2(ok, qPrintable(problem));
    if (QTest::currentTestFailed())
        return;
    prompter->clear();
    const long long closedUs = podsim::nowUs();
    // With work running the close asks once for all of it, stops it and
    // closes once it has ended; without, it closes at once.
    const bool closedAtOnce = session.main().close();
    const int asked = prompter->prompts().size();
    // Nothing is left on the screen: the program ends with its last window.
    QTRY_VERIFY2_WITH_TIMEOUT(shownWindows().isEmpty(), qPrintable(shownWindows().join(QStringLiteral(", "))), 15000);
    // Nothing the window started ran as its devices closed, or runs now.
    const QStringList atCloses = workAtCloses(workBefore, openedUs);
    QVERIFY2(atCloses.isEmpty(), qPrintable(QStringLiteral("still running as the device closed: ") + atCloses.join(QStringLiteral("; "))));
    checkAdapterEnded(e.name, workBefore, openedUs);
    checkEnded(closedUs, work || sent, threadsBefore);
    QCOMPARE(closedAtOnce, !reported);
    QCOMPARE(asked, reported ? 1 : 0);
    QCOMPARE(prompter->prompts().size(), reported ? 1 : 0);
    // The question says what runs: the window by its title.
    if (reported)
        QVERIFY2(prompter->texts().first().contains(title),
                 qPrintable(prompter->texts().first() + QStringLiteral(" does not name ") + title));
    if (work && window)
        QVERIFY2(!workRunning(*work, window), "the work still runs after the main window closed");
    session.end();
}

void TestClosing::closeWithEveryStart()
{
    // Every start that can run beside the others, at once; then the main
    // window's close. It asks once, and every adapter has stopped all of it
    // by the time its device closes: nothing runs then, or after.
    m_shared.reset();
    g_channelUses.clear();
    HubWindows::Session session;
    QVERIFY2(session.ready(), "the device dock did not list the scenario's adapters");
    MainWindow &main = session.main();
    const QMap<int, QString> threadsBefore = processThreads();
    const QList<AdapterWork> idle = adapterWork();
    const long long startedUs = podsim::nowUs();
    QSet<QString> held;
    QStringList started;
    for (const Work &work : works()) {
        const HubWindows::Entry e = HubWindows::entry(QLatin1String(work.entry));
        if (e.isModal() || (work.holds && held.contains(QLatin1String(work.holds))))
            continue;
        if (work.prepare) {
            QString problem;
            QVERIFY2(work.prepare(main, &problem), qPrintable(e.name + QStringLiteral(": ") + problem));
        }
        QString problem;
        QVERIFY2(HubWindows::open(main, e, [&](const HubWindows::Window &w) { startWork(w, &work); }, &problem),
                 qPrintable(e.name + QStringLiteral(": ") + problem));
        if (QTest::currentTestFailed())
            return;
        if (work.holds)
            held << QLatin1String(work.holds);
        started << e.name;
    }
    qInfo().noquote() << "running at once:" << started.join(QStringLiteral(", "));
    qInfo().noquote() << "the adapters run:" << describe(adapterWork());
    if (!idle.isEmpty())
        qInfo().noquote() << "before any window opened:" << describe(idle);
    prompter->clear();
    podsim::clearCallLog();
    const long long closedUs = podsim::nowUs();
    const bool reported = !RunningWork::running().isEmpty();
    const bool closedAtOnce = main.close();
    QTRY_VERIFY2_WITH_TIMEOUT(shownWindows().isEmpty(), qPrintable(shownWindows().join(QStringLiteral(", "))), 30000);
    // Work left over from earlier rows on the serial adapter (a process of
    // its own) is not this row's.
    const QStringList atCloses = workAtCloses(idle, startedUs);
    QVERIFY2(atCloses.isEmpty(), qPrintable(QStringLiteral("still running as the device closed: ") + atCloses.join(QStringLiteral("; "))));
    checkAdapterEnded(QStringLiteral("the windows"), idle, startedUs);
    checkEnded(closedUs, true, threadsBefore);
    QCOMPARE(closedAtOnce, !reported);
    QVERIFY2(prompter->prompts().size() == (reported ? 1 : 0), qPrintable(prompter->texts().join(QLatin1Char('\n'))));
    session.end();
}

// The windows with work of their own that the channel dialogs of the
// device dock open (they are no entry of the registry): the button of the
// channel dialog that opens one, the button that starts its work there,
// and the adapter calls that work makes.
struct ChannelDialogWork
{
    const char *name;
    quint32 handle;
    DockWalk::Port port;
    int protocol;
    const char *opener;
    const char *start;
    QStringList calls;
};

const QList<ChannelDialogWork> &channelDialogWorks()
{
    static const QList<ChannelDialogWork> list = {
        {"LIN bit-rate sweep", kDemo, DockWalk::Port::LIN, BUS_LIN, "pushButtonAutoBaudRate", "pushButtonStart",
         {"LIN_EX_Init", "LIN_EX_SendBreak", "LIN_EX_MasterRead", "UART_Init", "UART_Read"}},
        {"CAN bit-timing detection", kDemo, DockWalk::Port::CAN, BUS_CAN, "pushButtonDetectBaud", "pushButtonFastDetect",
         {"CAN_InitChannel", "CANFD_InitChannel", "CAN_SendMsg", "CANFD_SendMsg", "CAN_GetMsgWithSize", "CANFD_GetMsg"}},
    };
    return list;
}

void TestClosing::channelDialogWorkEndsWithIt_data()
{
    QTest::addColumn<int>("work");
    QTest::addColumn<int>("way");
    for (int i = 0; i < channelDialogWorks().size(); ++i) {
        const QString name = QLatin1String(channelDialogWorks().at(i).name);
        QTest::newRow(qPrintable(name + QStringLiteral(" by close button"))) << i << int(Way::CloseButton);
        QTest::newRow(qPrintable(name + QStringLiteral(" by Esc"))) << i << int(Way::Esc);
    }
}

void TestClosing::channelDialogWorkEndsWithIt()
{
    // The channel dialog of a dock row opens the window, which starts its
    // work on the adapter and is closed while it runs: the work ends with
    // it, the adapter hears none of its calls afterwards, no thread of it
    // is left, and the closed window is gone; the channel dialog is then
    // cancelled.
    QFETCH(int, work);
    QFETCH(int, way);
    const ChannelDialogWork &w = channelDialogWorks().at(work);
    m_shared.reset(); // the row's channel not started by an earlier row
    HubWindows::Session &session = shared();
    QVERIFY(session.ready());
    DialogDeviceManage *dock = session.main().deviceManager();
    QTreeWidgetItem *row = DockWalk::channelRow(dock, w.handle, w.port, 0);
    QVERIFY(row);
    auto *tree = dock->findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
    auto *startChannel = qobject_cast<QPushButton *>(tree->itemWidget(row, 1));
    QVERIFY(startChannel && startChannel->isEnabled());

    const auto sweepCallsSince = [&w](long long sinceUs) {
        QStringList calls;
        for (const podsim::CallRecord &c : podsim::callLog()) {
            if (c.startUs >= sinceUs && quint32(c.handle) == w.handle && w.calls.contains(QString::fromStdString(c.function)))
                calls << QStringLiteral("%1(%2) at +%3 ms")
                             .arg(QString::fromStdString(c.function))
                             .arg(c.channel)
                             .arg((c.startUs - sinceUs) / 1000);
        }
        return calls;
    };

    prompter->clear();
    podsim::clearCallLog();
    const QMap<int, QString> threadsBefore = processThreads();
    const QList<AdapterWork> workBefore = adapterWork();
    const long long openedUs = podsim::nowUs();
    QStringList problems;
    QPointer<QDialog> channelDialog;
    QPointer<QDialog> workWindow;
    bool visited = false;
    bool cancelled = false;
    // The dialogs run their own event loops: each step acts from a timer
    // once its dialog is the active modal window.
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!modal)
            return;
        if (!channelDialog) {
            channelDialog = modal;
            if (auto *radio = modal->findChild<QRadioButton *>(DockWalk::radioButtonName(w.protocol))) {
                if (!radio->isChecked())
                    radio->click();
            }
            auto *opener = modal->findChild<QPushButton *>(QLatin1String(w.opener));
            if (!opener || !opener->isEnabled()) {
                problems << QStringLiteral("the channel dialog \"%1\" offers no %2").arg(modal->windowTitle(), w.opener);
                visited = true;
                return;
            }
            QTimer::singleShot(0, opener, &QPushButton::click);
            return;
        }
        if (modal == channelDialog) {
            if (visited && !cancelled) {
                // Back in the channel dialog: the closed window has gone.
                if (workWindow)
                    problems << QStringLiteral("%1 (%2) is left behind after its close")
                                    .arg(w.name, QString::fromLatin1(workWindow->metaObject()->className()));
                cancelled = true;
                channelDialog->reject();
            }
            return;
        }
        if (workWindow || visited)
            return;
        // The window of the work, opened by the channel dialog.
        workWindow = modal;
        poll.stop();
        visited = true;
        auto *work = dynamic_cast<RunningWork *>(modal);
        if (!work || !qobject_cast<WorkDialog *>(modal)) {
            problems << QStringLiteral("%1 (%2) is no window of the running-work mechanism")
                            .arg(w.name, QString::fromLatin1(modal->metaObject()->className()));
        }
        if (!RunningWork::running().isEmpty())
            problems << QStringLiteral("running work reported before the start: ") + RunningWork::runningNames().join(QStringLiteral(", "));
        // The shortest listening period: a sweep that outlived its window
        // would call the adapter many times within the watch below.
        if (auto *delay = modal->findChild<QComboBox *>(QStringLiteral("comboBoxCheckDelay")))
            delay->setCurrentIndex(0);
        auto *start = modal->findChild<QPushButton *>(QLatin1String(w.start));
        if (!start || !start->isEnabled()) {
            problems << QStringLiteral("%1: no enabled %2").arg(w.name, w.start);
        } else {
            const long long startUs = podsim::nowUs();
            start->click();
            if (!QTest::qWaitFor([&] { return !sweepCallsSince(startUs).isEmpty(); }, 10000))
                problems << QStringLiteral("%1 made no call on the adapter").arg(w.name);
            if (!work || !RunningWork::running().contains(work))
                problems << QStringLiteral("%1 does not report its work while it runs").arg(w.name);
        }
        const long long closedUs = podsim::nowUs();
        if (Way(way) == Way::CloseButton) {
            modal->close();
        } else {
            QWidget *focus = modal->focusWidget();
            QTest::keyClick(focus ? focus : modal, Qt::Key_Escape);
        }
        if (!QTest::qWaitFor([&] { return !workWindow || !workWindow->isVisible(); }, 5000))
            problems << QStringLiteral("%1 is still shown").arg(w.name);
        // Ended by the close: once it is hidden the adapter hears no call of
        // its work, and the work it left (its worker setting the channel back)
        // is reported only until that has ended.
        const long long hiddenUs = podsim::nowUs();
        if (!QTest::qWaitFor([] { return RunningWork::running().isEmpty(); }, 5000))
            problems << QStringLiteral("still reported after the close: ") + RunningWork::runningNames().join(QStringLiteral(", "));
        expectQuietFor();
        const QStringList late = sweepCallsSince(hiddenUs);
        if (!late.isEmpty())
            problems << QStringLiteral("%1 called the adapter after its close (%2 ms after the close began): %3")
                            .arg(w.name)
                            .arg((hiddenUs - closedUs) / 1000)
                            .arg(late.join(QStringLiteral(", ")));
        poll.start();
    });
    poll.start();
    startChannel->click(); // returns when the channel dialog has ended
    poll.stop();
    for (const QString &p : qAsConst(problems))
        qWarning().noquote() << p;
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    QVERIFY2(visited, "the window of the work did not open");
    QVERIFY(cancelled);
    // The channel stayed stopped.
    QVERIFY(!channelStarted(session.main(), w.handle, w.port, 0));
    checkAdapterEnded(QLatin1String(w.name), workBefore, openedUs);
    QTRY_VERIFY2_WITH_TIMEOUT(threadsSince(threadsBefore).isEmpty(),
                              qPrintable(threadsSince(threadsBefore).join(QStringLiteral(", "))), 5000);
    QVERIFY(RunningWork::running().isEmpty());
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
        expectQuietFor(); // nothing stops, nothing restarts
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
    checkQuiet(askedUs, true);
    session.end();
}

FERRO_TEST_MAIN(TestClosing)
#include "tst_closing.moc"
