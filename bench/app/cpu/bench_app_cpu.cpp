// CPU use of the running program while a trace view follows a saturated
// CAN FD channel (20,000 frames/s), while it idles (no new frames), and
// while a LIN view follows the demo schedule. The program is the real main
// window on the default scenario; channels are started with the device
// dock's own buttons. A thread of this tool feeds the extra CAN FD frames
// into the adapter's receive queue; its CPU time is not counted.
//
//   xvfb-run -a -s '-screen 0 1600x1000x24' bench_app_cpu [seconds per phase]
//
// The source builds against trees without the LIN view too (that phase is
// then left out), so figures before and after a change come from one tool.
#include "appsettings.h"
#include "dialogdevicemanage.h"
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
#include <QTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTreeWidget>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <sys/syscall.h>

namespace {

const uint32_t kFd = 0x53010203;

// CPU seconds of one thread of this process, or of all threads but one.
double threadSeconds(const QString &tid)
{
    QFile f(QStringLiteral("/proc/self/task/%1/stat").arg(tid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = f.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    // utime and stime are fields 14 and 15 of the line; 12 and 13 after the name.
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
}

double processSecondsExcept(long excludedTid)
{
    double sum = 0;
    for (const QString &tid : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (tid.toLong() != excludedTid)
            sum += threadSeconds(tid);
    }
    return sum;
}

// Runs the event loop for ms milliseconds (sleeping while there is nothing to do).
void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The start button of a channel row of a device in the dock's tree.
QPushButton *startButton(MainWindow &w, const QString &device, const QString &channelPrefix)
{
    auto *tree = w.deviceManager()->findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
    for (int i = 0; tree && i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *dev = tree->topLevelItem(i);
        if (!dev->text(0).contains(device))
            continue;
        for (int c = 0; c < dev->childCount(); ++c) {
            if (dev->child(c)->text(0).startsWith(channelPrefix))
                return qobject_cast<QPushButton *>(tree->itemWidget(dev->child(c), 1));
        }
    }
    return nullptr;
}

// Feeds CAN FD frames into CAN1 of the adapter: `rate` frames per second in
// 10 ms steps, 64 data bytes with bit-rate switch, 64 identifiers.
struct Flood
{
    std::atomic<bool> run{true};
    std::atomic<long> tid{0};
    std::atomic<int> rate{0};
    QThread *thread = nullptr;

    void start()
    {
        thread = QThread::create([this] {
            tid = long(syscall(SYS_gettid));
            std::vector<CANFD_MSG> frames(1000);
            quint64 n = 0;
            QElapsedTimer clock;
            clock.start();
            qint64 sent = 0;
            while (run) {
                const qint64 due = clock.elapsed() * rate.load() / 1000;
                int k = int(qMin<qint64>(due - sent, qint64(frames.size())));
                for (int i = 0; i < k; ++i, ++n) {
                    CANFD_MSG &m = frames[size_t(i)];
                    std::memset(&m, 0, sizeof m);
                    m.ID = 0x600u + quint32(n % 64);
                    m.DLC = 64;
                    m.Flags = 0x05;
                    for (int b = 0; b < 64; ++b)
                        m.Data[b] = quint8(n + b);
                }
                if (k > 0)
                    podsim::injectCanFd(kFd, 0, frames.data(), k);
                sent += qMax(k, 0);
                QThread::msleep(10);
            }
        });
        thread->start();
        while (!tid)
            QThread::msleep(1);
    }
    void stop()
    {
        run = false;
        thread->wait();
        delete thread;
    }
};

void measure(const char *label, int seconds, long excludedTid, long guiTid)
{
    runFor(2000); // settle
    const double before = processSecondsExcept(excludedTid);
    const double guiBefore = threadSeconds(QString::number(guiTid));
    QElapsedTimer wall;
    wall.start();
    runFor(seconds * 1000);
    const double elapsed = wall.elapsed() / 1000.0;
    const double used = processSecondsExcept(excludedTid) - before;
    const double gui = threadSeconds(QString::number(guiTid)) - guiBefore;
    std::printf("%-58s %6.2f %% of a core (GUI thread %5.2f %%) over %.0f s\n", label, 100.0 * used / elapsed,
                100.0 * gui / elapsed, elapsed);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/bench_app_cpu-XXXXXX"));
    const QByteArray homePath = home.path().toLocal8Bit();
    qputenv("HOME", homePath);
    qputenv("XDG_DATA_HOME", homePath + "/.local/share");
    qputenv("XDG_CONFIG_HOME", homePath + "/.config");
    QApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 20;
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
    const long guiTid = long(syscall(SYS_gettid));
    // The channel dialogs a start opens are confirmed with their settings.
    DialogDeviceManage::setChannelDialogRunner(
        [](DialogDeviceManage::ChannelDialog which, const DEV_STATE &dev, int, QWidget *) {
            DialogDeviceManage::ChannelDialogResult r;
            r.accepted = true;
            r.devState = dev;
            r.busType = which == DialogDeviceManage::ChannelDialog::Init ? int(BUS_LIN) : int(BUS_CAN);
            return r;
        });

    MainWindow w;
    w.resize(1600, 1000);
    w.show();
    QElapsedTimer t;
    t.start();
    QPushButton *can1 = nullptr;
    while (t.elapsed() < 15000 && !(can1 = startButton(w, QStringLiteral("53010203"), QStringLiteral("CAN"))))
        runFor(100);
    if (!can1) {
        std::fprintf(stderr, "the device dock shows no adapter 53010203\n");
        return 1;
    }
    std::printf("program: main window 1600x1000, default scenario, CAN1 of KQV0503 started (CAN FD 500k/2M)\n");
    can1->click();
    runFor(1000);

    Flood flood;
    flood.start();
    flood.rate = 20000;
    measure("CAN view following CAN FD at 20000 frames/s + demo traffic", seconds, flood.tid, guiTid);
    flood.rate = 0;
    measure("CAN view following the demo traffic only", seconds, flood.tid, guiTid);
    podsim::setNodesEnabled(false);
    runFor(2500); // the activity light turns grey after 2 s
    measure("CAN view, no new frames", seconds, flood.tid, guiTid);
    flood.stop();

#if __has_include("linviewform.h")
    QPushButton *lin1 = startButton(w, QStringLiteral("53010203"), QStringLiteral("LIN"));
    if (lin1) {
        // The LIN nodes only: the CAN view stays idle.
        for (const std::string &node : podsim::nodeNames()) {
            if (node.rfind("lin", 0) == 0)
                podsim::setNodeEnabled(node, true);
        }
        lin1->click();
        runFor(1000);
        measure("LIN view following the demo schedule (CAN view idle)", seconds, 0, guiTid);
        podsim::setNodesEnabled(false);
        runFor(2500);
        measure("CAN view and LIN view, no new frames", seconds, 0, guiTid);
    }
#endif
    w.close();
    runFor(500);
    return 0;
}
