// CPU use of the running program under a real X server (Xvfb, real
// painting): the main window on the default scenario
//   1. idle: no channel started;
//   2. one CAN view following CAN1 of the CAN FD adapter at 20,000 frames/s;
//   3. four CAN views following the same channel;
//   4. the four views with no new frames;
// or, with "buses", every bus of the default scenario running with a view
// each:
//   1. idle, no channel started;
//   2. twelve views: CAN1, CAN2, LIN1 and LIN2 of the CAN FD and of the
//      classic adapter (the demo nodes' traffic, and on each of the four
//      CAN channels the one-view phase's 20,000 frames/s besides), and of
//      the multi-protocol adapter SENT on LIN1, SIF on LIN2, K-line on LIN4
//      and ELINS on CAN1;
// or, with "pwm", the capture window of the multi-protocol adapter's LIN4
// (PWM capture, the window's 10 ms update period):
//   1. idle, no channel started;
//   2. the window open, no capture;
//   3. capturing.
// The frames come from the simulated adapter: a feeder thread of this tool
// ("podlink-feed") puts them into the adapter's receive queue, beside the
// simulator's own scheduler thread ("podlink-sim"). Their CPU time is the
// simulator's share, reported apart and subtracted from the program's.
//
//   bench_app_cpu [seconds per phase] [buses|pwm]
//
// Besides the CPU share each phase reports how often the main thread and
// all of the program's threads were woken (context switches per second).
//
// Without an X display (or on the offscreen platform) it runs itself again
// under xvfb-run -a -s "-screen 0 1600x1000x24". Goals: idle below 0.5 % of
// a core, one view below 3 %, four views below 10 % and the twelve views of
// every bus below 5 % beyond the simulator's share (four CAN channels at
// the one-view phase's rate each); in each phase with frames fed, at least
// 95 % of them relayed to the views. Each such phase also prints the
// program's CPU time per record relayed, a figure to compare machines by. A goal missed (or a
// channel that does not start, a view that does not follow) makes the exit
// code 1.
#include "appsettings.h"
#include "benchgoal.h"
#include "benchhome.h"
#include "dialogdevicemanage.h"
#include "dialogpwmsniffer.h"
#include "helpers.h"
#include "hubregistry.h"
#include "mainwindow.h"
#include "metatypes.h"
#include "podlink.h"
#include "podlink_sim.h"
#include "prompter.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QComboBox>
#include <QTreeWidget>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <unistd.h>
#include <vector>

namespace {

const uint32_t kFd = 0x53010203;
const uint32_t kClassic = 0x43010305;
const int kRate = 20000;

// Threads of this process by id: name and CPU seconds so far.
struct ThreadTime
{
    QString name;
    double seconds = 0;
    qint64 switches = 0; // voluntary and involuntary context switches
};

qint64 contextSwitches(const QString &tid)
{
    QFile f(QStringLiteral("/proc/self/task/%1/status").arg(tid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    qint64 n = 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith("voluntary_ctxt_switches:") || line.startsWith("nonvoluntary_ctxt_switches:"))
            n += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
    }
    return n;
}

QMap<long, ThreadTime> threadTimes()
{
    QMap<long, ThreadTime> out;
    const double tick = double(sysconf(_SC_CLK_TCK));
    for (const QString &tid : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(QStringLiteral("/proc/self/task/%1/stat").arg(tid));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = f.readAll();
        const int open = line.indexOf('(');
        const int close = line.lastIndexOf(')');
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        // utime and stime are fields 14 and 15 of the line, 12 and 13 after the name.
        ThreadTime t;
        t.name = QString::fromLatin1(line.mid(open + 1, close - open - 1));
        t.seconds = (fields.value(11).toDouble() + fields.value(12).toDouble()) / tick;
        t.switches = contextSwitches(tid);
        out.insert(tid.toLong(), t);
    }
    return out;
}

bool isSimulator(const QString &name)
{
    return name.startsWith(QLatin1String("podlink-"));
}

// Runs the event loop for ms milliseconds (sleeping while there is nothing to do).
void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The start button of a channel row of a device in the dock's tree: the
// first row of the port (channelPrefix "CAN" or "LIN"), or with `channel`
// (counted from 1) the row that ends with "[channel]".
QPushButton *startButton(MainWindow &w, const QString &device, const QString &channelPrefix, int channel = 0)
{
    auto *tree = w.deviceManager()->findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
    for (int i = 0; tree && i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *dev = tree->topLevelItem(i);
        if (!dev->text(0).contains(device))
            continue;
        for (int c = 0; c < dev->childCount(); ++c) {
            const QString text = dev->child(c)->text(0);
            if (text.startsWith(channelPrefix) && (channel <= 0 || text.endsWith(QStringLiteral("[%1]").arg(channel))))
                return qobject_cast<QPushButton *>(tree->itemWidget(dev->child(c), 1));
        }
    }
    return nullptr;
}

// Puts frames into the receive queues of CAN channels of the adapters:
// `rate` frames per second on each target in 10 ms steps, CAN FD frames of
// 64 data bytes with bit-rate switch on a CAN FD adapter, classic frames of
// 8 bytes on the others, 64 identifiers. By default CAN1 of the CAN FD
// adapter.
struct Feeder
{
    struct Target
    {
        uint32_t handle;
        int channel; // counted from 0
        bool fd;
    };
    std::atomic<bool> run{true};
    std::atomic<int> rate{0};
    QThread *thread = nullptr;
    std::vector<Target> targets{{kFd, 0, true}};

    void start()
    {
        thread = QThread::create([this] {
            pthread_setname_np(pthread_self(), "podlink-feed");
            std::vector<CANFD_MSG> frames(1000);
            std::vector<CAN_MSG> classic(1000);
            quint64 n = 0;
            QElapsedTimer clock;
            clock.start();
            qint64 sent = 0;
            int lastRate = 0;
            while (run) {
                const int r = rate.load();
                if (r != lastRate) { // a new rate counts from now
                    lastRate = r;
                    clock.restart();
                    sent = 0;
                }
                const qint64 due = clock.elapsed() * r / 1000;
                const int k = int(qMin<qint64>(due - sent, qint64(frames.size())));
                for (const Target &t : targets) {
                    for (int i = 0; i < k; ++i) {
                        const quint64 id = n + quint64(i);
                        if (t.fd) {
                            CANFD_MSG &m = frames[size_t(i)];
                            std::memset(&m, 0, sizeof m);
                            m.ID = 0x600u + quint32(id % 64);
                            m.DLC = 64;
                            m.Flags = 0x05;
                            for (int b = 0; b < 64; ++b)
                                m.Data[b] = quint8(id + b);
                        } else {
                            CAN_MSG &m = classic[size_t(i)];
                            std::memset(&m, 0, sizeof m);
                            m.ID = 0x600u + quint32(id % 64);
                            m.DataLen = 8;
                            for (int b = 0; b < 8; ++b)
                                m.Data[b] = quint8(id + b);
                        }
                    }
                    if (k > 0 && t.fd)
                        podsim::injectCanFd(t.handle, t.channel, frames.data(), k);
                    else if (k > 0)
                        podsim::injectCan(t.handle, t.channel, classic.data(), k);
                }
                n += quint64(qMax(k, 0));
                sent += qMax(k, 0);
                QThread::msleep(10);
            }
        });
        thread->start();
    }
    void stop()
    {
        run = false;
        thread->wait();
        delete thread;
    }
};

// The protocol the next channel start chooses (-1: the port's own).
int g_protocol = -1;
int g_dialogs = 0; // channel dialogs answered

struct Goal
{
    const char *label;
    double limit; // % of a core beyond the simulator's share; 0: none
    double fedPerSecond = 0; // frames fed per second: at least 95 % of them reach the views
};

// Records the hub relays to the views since the last reset.
qint64 g_relayed = 0;

void countRelayed(MainWindow &w)
{
    const auto count = [](int, char, const auto &list) { g_relayed += list.size(); };
    QObject::connect(&w, qOverload<int, char, const QList<CANFD_MSG> &>(&MainWindow::gotNewData), count);
    QObject::connect(&w, qOverload<int, char, const QList<CAN_MSG> &>(&MainWindow::gotNewData), count);
    QObject::connect(&w, qOverload<int, char, const QList<LIN_EX_MSG> &>(&MainWindow::gotNewData), count);
    QObject::connect(&w, qOverload<int, char, const QList<SENT_MSG> &>(&MainWindow::gotNewData), count);
    QObject::connect(&w, qOverload<int, char, const QList<SIF_MSG> &>(&MainWindow::gotNewData), count);
    QObject::connect(&w, qOverload<int, char, const QList<KWP_MSG> &>(&MainWindow::gotNewData), count);
    QObject::connect(&w, qOverload<int, char, const QList<ELINS_MSG> &>(&MainWindow::gotNewData), count);
}

bool measure(const Goal &goal, int seconds)
{
    runFor(2500); // settle (the activity light turns grey after 2 s)
    g_relayed = 0;
    const QMap<long, ThreadTime> before = threadTimes();
    QElapsedTimer wall;
    wall.start();
    runFor(seconds * 1000);
    const double elapsed = wall.elapsed() / 1000.0;
    const QMap<long, ThreadTime> after = threadTimes();
    double program = 0, simulator = 0;
    qint64 programWakes = 0, mainWakes = 0;
    double mainUsed = 0;
    QMap<QString, double> byName;
    QMap<QString, qint64> wakesByName;
    const long mainTid = long(getpid());
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        const double used = it->seconds - before.value(it.key()).seconds;
        const qint64 wakes = it->switches - before.value(it.key()).switches;
        (isSimulator(it->name) ? simulator : program) += used;
        byName[it->name] += used;
        wakesByName[it->name] += wakes;
        if (!isSimulator(it->name))
            programWakes += wakes;
        if (it.key() == mainTid) {
            mainWakes = wakes;
            mainUsed = used;
        }
    }
    const double pct = 100.0 * program / elapsed;
    const bool met = BenchGoal::check(goal.limit <= 0 || pct < goal.limit, "%s: %.2f %% of a core, goal < %.1f %%",
                                     goal.label, pct, goal.limit);
    std::printf("%-46s %6.2f %% of a core beyond the simulator's %5.2f %%", goal.label, pct,
                100.0 * simulator / elapsed);
    if (goal.limit > 0)
        std::printf("  (goal < %.1f %%: %s)", goal.limit, met ? "met" : "MISSED");
    std::printf("\n    main thread %.2f %%; wake-ups/s: main thread %.0f, all threads of the program %.0f\n",
                100.0 * mainUsed / elapsed, mainWakes / elapsed, programWakes / elapsed);
    const qint64 relayed = g_relayed;
    if (relayed > 0)
        std::printf("    %.0f records/s relayed to the views; program CPU %.2f us a record (main thread %.2f us)\n",
                    relayed / elapsed, 1e6 * program / double(relayed),
                    1e6 * mainUsed / double(relayed));
    bool ok = met;
    if (goal.fedPerSecond > 0)
        ok &= BenchGoal::atLeast(qPrintable(QStringLiteral("%1: records/s relayed to the views")
                                                .arg(QLatin1String(goal.label))),
                                 relayed / elapsed, 0.95 * goal.fedPerSecond);
    // The busiest threads of the program, for finding what costs.
    QList<QPair<double, QString>> top;
    for (auto it = byName.cbegin(); it != byName.cend(); ++it)
        if (!isSimulator(it.key()) && it.value() > 0)
            top << qMakePair(it.value(), it.key());
    std::sort(top.begin(), top.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    for (int i = 0; i < top.size() && i < 6; ++i)
        std::printf("    %-20s %6.2f %%  %6.0f wake-ups/s\n", qPrintable(top.at(i).second),
                    100.0 * top.at(i).first / elapsed, wakesByName.value(top.at(i).second) / elapsed);
    std::fflush(stdout);
    return ok;
}

// Runs this program again under xvfb-run when there is no X display.
void ensureXServer(int argc, char **argv)
{
    const bool offscreen = qgetenv("QT_QPA_PLATFORM") == "offscreen";
    if ((!qEnvironmentVariableIsEmpty("DISPLAY") && !offscreen) || qEnvironmentVariableIsSet("FERRO_BENCH_UNDER_XVFB"))
        return;
    qputenv("FERRO_BENCH_UNDER_XVFB", "1");
    qputenv("QT_QPA_PLATFORM", "xcb");
    std::vector<char *> args{const_cast<char *>("xvfb-run"), const_cast<char *>("-a"), const_cast<char *>("-s"),
                             const_cast<char *>("-screen 0 1600x1000x24")};
    for (int i = 0; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    execvp("xvfb-run", args.data());
    std::perror("xvfb-run (Debian xvfb)");
    std::exit(2);
}

// Starts a channel from its row's start button with a protocol.
bool startChannel(MainWindow &w, const char *device, const char *port, int channel, int protocol)
{
    QPushButton *button = nullptr;
    if (!BenchGoal::await([&] { return (button = startButton(w, QLatin1String(device), QLatin1String(port), channel)); },
                          15000, "the channel's row in the device dock")) {
        std::fprintf(stderr, "no row %s%d of %s in the device dock\n", port, channel, device);
        return false;
    }
    // The dock may run the dialog after the click returns: the runner takes
    // the protocol when it runs.
    g_protocol = protocol;
    g_dialogs = 0;
    button->click();
    const bool asked = BenchGoal::await([] { return g_dialogs > 0; }, 10000, "the channel dialog of a start");
    g_protocol = -1;
    runFor(300);
    return asked;
}

// The views of a kind each follow an entry of their own: view k the k-th
// entry its list offers.
void spreadEntries(MainWindow &w, Hub::ViewKind kind)
{
    const QList<QWidget *> views = w.views(kind);
    for (int k = 0; k < views.size(); ++k) {
        auto *box = views.at(k)->findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
        if (box && box->count() > 0)
            box->setCurrentIndex(k % box->count());
    }
}

bool runAllBuses(MainWindow &w, int seconds)
{
    bool ok = measure({"idle, no channel started", 0.5}, seconds);
    // Each CAN channel carries the one-view phase's traffic besides the
    // demo nodes', so that each of its views is a busy one.
    Feeder feeder;
    feeder.targets = {{kFd, 0, true}, {kFd, 1, true}, {kClassic, 0, false}, {kClassic, 1, false}};
    feeder.start();
    struct Channel
    {
        const char *device;
        const char *port;
        int channel;
        int protocol;
    };
    const Channel channels[] = {
        {"53010203", "CAN", 1, BUS_CAN}, {"53010203", "CAN", 2, BUS_CAN}, {"53010203", "LIN", 1, BUS_LIN},
        {"53010203", "LIN", 2, BUS_LIN}, {"43010305", "CAN", 1, BUS_CAN}, {"43010305", "CAN", 2, BUS_CAN},
        {"43010305", "LIN", 1, BUS_LIN}, {"43010305", "LIN", 2, BUS_LIN}, {"55020301", "LIN", 1, BUS_SENT},
        {"55020301", "LIN", 2, BUS_SIF}, {"55020301", "LIN", 4, BUS_KWP}, {"55020301", "CAN", 1, BUS_ELINS},
    };
    for (const Channel &c : channels)
        ok &= startChannel(w, c.device, c.port, c.channel, c.protocol);
    // Starting a channel opens a view of its bus when there is none; the
    // rest are opened here: four CAN, four LIN and one view of each further bus.
    runFor(1000);
    using K = Hub::ViewKind;
    const struct
    {
        K kind;
        int count;
    } wanted[] = {{K::CAN, 4}, {K::LIN, 4}, {K::SENT, 1}, {K::SIF, 1}, {K::KWP, 1}, {K::ELINS, 1}};
    int views = 0;
    for (const auto &v : wanted) {
        while (w.views(v.kind).size() < v.count)
            w.openView(v.kind);
        views += w.views(v.kind).size();
    }
    std::printf("    %d views\n", views);
    runFor(500);
    spreadEntries(w, Hub::ViewKind::CAN);
    spreadEntries(w, Hub::ViewKind::LIN);
    feeder.rate = kRate;
    runFor(2500);
    ok &= measure({"all buses, twelve views, each CAN channel at 20000 frames/s", 5.0,
                   double(kRate) * double(feeder.targets.size())},
                  seconds);
    feeder.rate = 0;
    feeder.stop();
    return ok;
}

bool runPwmCapture(MainWindow &w, int seconds)
{
    measure({"idle, no channel started", 0.5}, seconds);
    if (!startChannel(w, "55020301", "LIN", 4, BUS_PWM))
        return false;
    // Starting the channel opens its capture window.
    DialogPWMSniffer *capture = nullptr;
    BenchGoal::await(
        [&] {
            for (DialogPWMSniffer *d : w.findChildren<DialogPWMSniffer *>())
                if (d->captureIndex() == 3)
                    capture = d;
            return capture != nullptr;
        },
        10000, "the capture window of LIN4");
    if (!capture) {
        for (const DEV_STATE &d : w.devStateList())
            if (d.DevHandle == int(0x55020301))
                std::fprintf(stderr, "LIN4: started %d, bus type %d, mode %d\n", int(d.LINChStarted[3]),
                             int(d.LINChBusType[3]), int(d.PWMConfig[3].Mode));
        std::fprintf(stderr, "no capture window for LIN4 of 55020301\n");
        return false;
    }
    measure({"PWM capture window open, no capture", 0}, seconds);
    capture->findChild<QPushButton *>(QStringLiteral("pushButtonPWMCap"))->click();
    const bool ok = BenchGoal::check(capture->isCapturing(), "the capture did not start");
    measure({"PWM capture window capturing (10 ms updates)", 0}, seconds);
    capture->close();
    runFor(500);
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    ensureXServer(argc, argv);
    BenchHome home("bench_app_cpu");
    QApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) { if (qEnvironmentVariableIsSet("BENCH_LOG")) std::fprintf(stderr, "%s\n", qPrintable(m)); });
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    initConfigDir();
    {
        auto s = openSettings();
        for (const char *key : {"Ferrolyzer/AutoFullScreen", "Ferrolyzer/AutoSoftwareUpdate",
                                "Ferrolyzer/AutoFirmwareUpdate"})
            s->setValue(QLatin1String(key), false);
        s->sync();
    }
    registerCoreMetaTypes();
    // Message boxes are answered and reported instead of waiting for a user.
    Prompter::setHook([](const Prompter::Prompt &p) {
        std::fprintf(stderr, "message: %s\n", qPrintable(p.text));
        return QMessageBox::Ok;
    });
    // The channel dialogs a start opens are confirmed with their settings.
    // The protocol a channel dialog chooses: CAN on the CAN ports, LIN on the
    // LIN ports, unless a start below asks for another (g_protocol).
    DialogDeviceManage::setChannelDialogRunner(
        [](DialogDeviceManage::ChannelDialog which, const DEV_STATE &dev, int channel, QWidget *) {
            DialogDeviceManage::ChannelDialogResult r;
            ++g_dialogs;
            r.accepted = true;
            r.devState = dev;
            r.busType = which == DialogDeviceManage::ChannelDialog::Init ? int(BUS_LIN) : int(BUS_CAN);
            if (g_protocol >= 0 && which != DialogDeviceManage::ChannelDialog::DeviceSetting) {
                // As the protocol's settings dialog records its choice.
                r.busType = g_protocol;
                if (which == DialogDeviceManage::ChannelDialog::Init && channel >= 0 && channel < LIN_PORT_CHANNELS)
                    r.devState.LINChBusType[channel] = uint8_t(g_protocol);
                if (which == DialogDeviceManage::ChannelDialog::CANChSetting && channel >= 0
                    && channel < CAN_PORT_CHANNELS)
                    r.devState.CANBusType[channel] = uint8_t(g_protocol);
            }
            if (channel >= 0 && channel < LIN_PORT_CHANNELS && r.busType == BUS_SENT)
                r.devState.SentConfig[channel].MasterMode = 0x01;
            if (channel >= 0 && channel < LIN_PORT_CHANNELS && r.busType == BUS_PWM)
                r.devState.PWMConfig[channel].Mode = 0; // capture
            if (channel >= 0 && channel < CAN_PORT_CHANNELS && r.busType == BUS_ELINS)
                r.devState.ELINSConfig[channel].MasterMode = 1;
            return r;
        });

    MainWindow w;
    w.resize(1600, 1000);
    w.show();
    countRelayed(w);
    QPushButton *can1 = nullptr;
    if (!BenchGoal::await([&] { return (can1 = startButton(w, QStringLiteral("53010203"), QStringLiteral("CAN"))); },
                          15000, "adapter 53010203 in the device dock")) {
        std::fprintf(stderr, "the device dock shows no adapter 53010203\n");
        return BenchGoal::exitCode();
    }
    std::printf("main window 1600x1000 under %s, default scenario, %d s per phase\n",
                qPrintable(QGuiApplication::platformName()), seconds);
    if (argc > 2 && (std::strcmp(argv[2], "buses") == 0 || std::strcmp(argv[2], "pwm") == 0)) {
        const bool ok = std::strcmp(argv[2], "buses") == 0 ? runAllBuses(w, seconds) : runPwmCapture(w, seconds);
        std::printf("%s\n", ok ? "every goal met" : "a goal was missed");
        w.close();
        runFor(500);
        return BenchGoal::exitCode();
    }
    Feeder feeder;
    feeder.start();
    bool ok = measure({"idle, no channel started", 0.5}, seconds);

    // Only the feeder's frames: the demo nodes would add their own.
    podsim::setNodesEnabled(false);
    // The dock may have rebuilt its rows meanwhile: the button is looked up
    // again rather than kept across the events of the idle phase.
    can1 = startButton(w, QStringLiteral("53010203"), QStringLiteral("CAN"));
    if (!BenchGoal::check(can1 != nullptr, "the start button of CAN1 went away")) {
        feeder.stop();
        return BenchGoal::exitCode();
    }
    can1->click();
    BenchGoal::await([&] { return !w.views(Hub::ViewKind::CAN).isEmpty(); }, 10000, "the CAN view of CAN1's start");
    runFor(1000);
    feeder.rate = kRate;
    ok &= measure({"one CAN view, CAN1 at 20000 frames/s", 3.0, double(kRate)}, seconds);
    // BENCH_APP_SHOT=<file.png>: the window as it looked while following.
    if (qEnvironmentVariableIsSet("BENCH_APP_SHOT"))
        w.grab().save(qEnvironmentVariable("BENCH_APP_SHOT"));
    for (int i = 0; i < 3; ++i)
        w.openView(Hub::ViewKind::CAN);
    ok &= measure({"four CAN views, CAN1 at 20000 frames/s", 10.0, double(kRate)}, seconds);
    feeder.rate = 0;
    measure({"four CAN views, no new frames", 0}, seconds);
    feeder.stop();
    std::printf("%s\n", ok ? "every goal met" : "a goal was missed");
    w.close();
    runFor(500);
    return BenchGoal::exitCode();
}
