#ifndef CLOSINGWALK_H
#define CLOSINGWALK_H

// What the closing walk shares: the default scenario's adapters, what the
// adapters report running and sending, the table of starts (one per window
// with work) and the boxes each window locks while its work runs.

#include "listview.h"
#include "buttonbenches.h"
#include "buttonpanels.h"
#include "quiet.h"
#include "udslistfile.h"
#include "busviewautosave.h"
#include "canlistfile.h"
#include "cansendtexts.h"
#include "dialogcanlinkey.h"
#include "dialogcanlistfilesend.h"
#include "keylistframes.h"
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

namespace ClosingWalk {

constexpr quint32 kMulti = 0x55020301; // the default scenario's multi-protocol adapter
constexpr quint32 kDemo = 0x53010203;  // its CAN FD + LIN adapter with the demo nodes
constexpr quint32 kRelay = 0x53010509; // its relay bench
constexpr quint32 kBench = 0x56020303; // its chip bench
constexpr quint32 kClassic = 0x43010305; // its classic CAN + LIN adapter
constexpr quint32 kNet = 0x55000010;   // its multi-protocol adapter on the network

enum class Way { CloseButton, Esc, MainWindow };

// Work an adapter runs by itself, as the simulator reports it.
struct AdapterWork
{
    QString key;  // device, port, channel and kind
    QString text; // the simulator's description, with the call that started it
    long long sinceUs = 0; // when that call came; 0 when unknown
    long long handle = -1;
    std::string startedBy;
};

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

// A child of the window by name; null (and the test failed) when missing.
using TestEnv::child;

// A chip station with one row of the chip bench ticked and its images set.
struct StationRun
{
    int channel;          // the bench's LIN channel that carries the station's chips
    const char *speed;    // the fast speed to choose, or null
    bool eeprom;          // the Elmos EEPROM image
};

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

// Boxes of that name that choose where another work of the window runs
// than the one its start starts, each with the reason.
struct OtherWorkBox
{
    const char *entry;
    const char *box;
    const char *reason;
};

// The requests of the serial test window to its adapter (a separate
// process on a pty, outside the simulator's call log), by simulator clock
// as each went out; the stops are not among them.
extern QList<long long> g_serialExchanges;

// The replies that came back.
extern int g_serialReplies;

// ------------------------------------------------- what the adapters run

// The simulated serial adapter (a process of its own) keeps the outputs and
// captures it runs in this file, one a line ("PWM output 1").
extern QString g_serialState;

// When the row's work was started (simulator clock).
extern long long g_startUs;

extern ScriptedFileDialog *g_files;

// What this test last started on each channel of the current main window
// ("55020301 CAN1" -> "ELINS master"): a start that wants the channel in
// another protocol or mode stops it in the dock first.
extern QMap<QString, QString> g_channelUses;

// The simulated stand-alone adapter on a pty pair, capturing a 250 Hz
// signal; started once and kept for the rest of the run.
extern std::unique_ptr<PtyPair> g_serialAdapter;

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

// Calls that put something on a bus or into the adapter; the stops are
// not among them.
bool isSend(const podsim::CallRecord &c);

// The sends logged since `fromUs` (simulator clock), as text.
QStringList sendsSince(long long fromUs);

QList<AdapterWork> adapterWork();

// What runs now that did not run at `before`, or was started again at or
// after `sinceUs`.
QList<AdapterWork> workSince(const QList<AdapterWork> &before, long long sinceUs);

QString describe(const QList<AdapterWork> &work);

// Whether the adapter `handle` runs work of `kind` started since the row's
// start; handle 0 is the serial adapter (`kind` a part of its state line).
bool adapterRuns(quint32 handle, const char *kind);

// Whether a send went to an adapter in the last 300 ms: work that the
// program paces itself (request lists, flash flows) runs while it sends.
bool sending();

const QList<NoStart> &noStarts();

const NoStart *noStartOf(const QString &entry);

// Whether the window has work of its own to end.
bool hasWorkToEnd(QWidget *window);

bool reportsRunningWork(QWidget *window);

bool channelStarted(MainWindow &main, quint32 handle, DockWalk::Port port, int channel);

QString channelName(const DockWalk::Start &s);

// The dock's stop button of a channel row.
bool stopChannel(MainWindow &main, const DockWalk::Start &s, QString *problem);

// Starts the channel through the dock as `use` unless an earlier row left it
// running so.
bool ensureChannel(MainWindow &main, const DockWalk::Start &s, const QString &use, QString *problem);

bool ensureChannel(MainWindow &main, const DockWalk::Start &s, QString *problem);

DockWalk::Start pwmStart(int channel, const QString &mode);

bool startPwmChannel(MainWindow &main, QString *problem);

bool startCaptureChannel(MainWindow &main, QString *problem);

bool startDemoCan(MainWindow &main, QString *problem);

// Sets a box of a channel dialog to the entry of that text.
void chooseIn(QDialog *d, const char *box, const QString &text);

// A channel started as `use` with the protocol and the form's choices.
bool startOn(MainWindow &main, quint32 handle, DockWalk::Port port, int channel, int protocol, const QString &use,
             std::function<void(QDialog *)> fill, QString *problem);

// LIN1 of an adapter as master with the demo LDF.
bool startLinMaster(MainWindow &main, quint32 handle, QString *problem);

bool startDemoLin(MainWindow &main, QString *problem);

bool startClassicLin(MainWindow &main, QString *problem);

// The further buses of the multi-protocol adapters, each channel a master:
// SENT on LIN1 and SIF on LIN2 (the sensor's and the SIF peer's wire), K-line
// on LIN4 (the ECU's wire), ELINS on CAN1 and LUMIBUS or EUCAN on CAN2; the
// adapter on the network takes NCAN or UART-CAN on its CAN1 and MeLiBu on
// its CAN2.
bool startSentMaster(MainWindow &main, QString *problem);

bool startSifMaster(MainWindow &main, QString *problem);

bool startKwp(MainWindow &main, QString *problem);

bool startMaster(MainWindow &main, quint32 handle, int channel, int protocol, const QString &use, QString *problem,
                 std::function<void(QDialog *)> more = {});

bool startLumibus(MainWindow &main, QString *problem);

bool startEucan(MainWindow &main, QString *problem);

bool startNcan(MainWindow &main, QString *problem);

bool startUcan(MainWindow &main, QString *problem);

bool startMelibu(MainWindow &main, QString *problem);

bool startDemoCanAndLin(MainWindow &main, QString *problem);

bool startRelayChannels(MainWindow &main, QString *problem);

// Picks the first entry of the box that names a channel of the adapter.
bool chooseChannel(QComboBox *box, const QString &handleText);

QString itemsOf(const QComboBox *box);

void selectAndClick(QWidget *window, const char *box, const QString &channel, const char *button);

// A CAN trace of `frames` frames a millisecond apart.
QString writeTrace(const QString &path, int frames);

// A LIN trace of `frames` frames 20 ms apart.
QString writeLinTrace(const QString &path, int frames);

// Plays the first row of the trace on the channel.
void playTrace(QWidget *window, const QString &channel, const QString &trace);

void startButtonBench(QWidget *window);

bool startElinsChannel(MainWindow &main, QString *problem);

// An ELINS trace of `frames` writes 20 ms apart.
QString writeElinsTrace(const QString &path, int frames);

void startStation(QWidget *window, const StationRun &run);

bool startSerialAdapter(MainWindow &, QString *problem);

// A list send page's single send, repeated until stopped, on the entry of
// the box that names the channel.
void sendUntilStopped(QWidget *window, const QString &channel);

// A flash flow of `steps` session requests 100 ms apart (no key library,
// no image): a run that lasts while the test closes its window.
QString writeFlow(const QString &path, int steps);

// The index of the first item of `model` (all levels) that reads `text`.
QModelIndex findItem(const QAbstractItemModel *model, const QString &text, const QModelIndex &parent = QModelIndex());

// A DBC send page: the demo DBC's EngineData sent on CAN1 of the demo
// adapter until stopped.
void startDbcSend(QWidget *window);

// The PWM output of CAN to PWM on LIN1 of the relay bench, which the frames
// 0x123 heard on CAN1 of the demo adapter set.
void startCanToPwm(QWidget *window);

const QList<Work> &works();

bool startLinMasterOn(MainWindow &main, quint32 handle, int channel, QString *problem);

std::function<void(QWidget *)> pressNamed(const char *button);

void pressSend(QWidget *window);

void pressListSend(QWidget *window);

const QList<Switch> &switches();

const Work *workOf(const QString &entry);

bool workRunning(const Work &work, QWidget *window);

// The boxes of a window that choose where its work runs (the device and
// channel or serial port, the schedule table) or how a started run plays,
// by their object names. Only the window's own, not those of a dialog it
// holds.
QList<QWidget *> choiceBoxes(QWidget *window);

// What a box shows, for a message.
QString shownValue(QWidget *box);

const QList<OtherWorkBox> &otherWorkBoxes();

// Those still open to a change while the window's work runs, however
// many entries they offer now (a channel started later joins them). A chip
// station's row form names only its own channel: it has none to switch to.
QStringList unlockedChoices(const QString &entry, QWidget *window);

// Those of `boxes` that a start locked (enabled before it, not now) by
// hand, beside the window's shared lock (RunningWork::lockWhileRunning) or
// its send pages' (SendPage::updateEntryLock).
QStringList lockedBesideTheSharedLock(QWidget *window, const QList<QPointer<QWidget>> &boxes);

// The threads of the process (id and name), whoever started them: Qt names
// a QThread's system thread after its class or object name.
QMap<int, QString> processThreads();

// The threads running now that were not running at `before`; the workers
// of Qt's global pool idle on for a while after their task and are no
// window's.
QStringList threadsSince(const QMap<int, QString> &before);

// The windows shown now, by class.
QStringList shownWindows();

} // namespace ClosingWalk

#endif // CLOSINGWALK_H
