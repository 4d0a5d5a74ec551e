// Start-up of the program as a user meets it: the program's own entry
// (qMain: settings, style, fonts, log, catalogues, main window, device scan)
// in a fresh home on the offscreen platform, from main() until the main
// window is shown and its device dock lists the default scenario's adapters
// (the row count settled for 300 ms). Each run is a process of its own, so
// that every run starts cold in the program and warm in the system's caches.
//
//   bench_startup [runs]        (default 5)
//
// Goals: every run shows the window with the adapters within 10 s (else the
// run is a goal missed); the median start-up is at most 1 s and the slowest
// at most 2 s.
#include "benchgoal.h"
#include "benchhome.h"
#include "dialogdevicemanage.h"
#include "mainwindow.h"
#include "startup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

std::chrono::steady_clock::time_point g_start;

MainWindow *shownMainWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *m = qobject_cast<MainWindow *>(w); m && m->isVisible())
            return m;
    }
    return nullptr;
}

int dockRows(MainWindow *w)
{
    auto *tree = w && w->deviceManager() ? w->deviceManager()->findChild<QTreeWidget *>(QStringLiteral("treeWidget"))
                                         : nullptr;
    if (!tree)
        return 0;
    bool known = false;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        known = known || tree->topLevelItem(i)->text(0).contains(QLatin1String("53010203"));
    return known ? tree->topLevelItemCount() : 0;
}

// Runs inside the child once the application object exists: polls for the
// window and its adapters, prints the time since main() and ends the
// program.
void watchStart()
{
    auto *poll = new QTimer(qApp);
    auto rows = std::make_shared<int>(0);
    auto settled = std::make_shared<QElapsedTimer>();
    auto doneAt = std::make_shared<double>(0);
    QObject::connect(poll, &QTimer::timeout, qApp, [=] {
        const double since = std::chrono::duration<double>(std::chrono::steady_clock::now() - g_start).count();
        const int now = dockRows(shownMainWindow());
        if (now != *rows) {
            *rows = now;
            *doneAt = since;
            settled->start();
        }
        if (*rows > 0 && settled->elapsed() >= 300) {
            std::printf("started %.3f %d\n", *doneAt, *rows);
            std::fflush(stdout);
            std::_Exit(0); // what is measured ends here; the program's end is not
        } else if (since > 10.0) {
            std::printf("timeout %.3f %d\n", since, *rows);
            std::fflush(stdout);
            std::_Exit(3);
        }
    });
    poll->start(5);
}

int child(int argc, char **argv)
{
    g_start = std::chrono::steady_clock::now();
    qAddPreRoutine(watchStart);
    return qMain(argc, argv);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0) {
        BenchHome home("bench_startup");
        char *args[] = {argv[0], nullptr};
        return child(1, args);
    }
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? qMax(1, std::atoi(argv[1])) : 5;
    std::vector<double> times;
    for (int r = 0; r < runs; ++r) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child")});
        if (!p.waitForFinished(30000)) {
            p.kill();
            p.waitForFinished(5000);
            BenchGoal::miss("run %d: the program did not end within 30 s", r + 1);
            continue;
        }
        const QList<QByteArray> out = p.readAllStandardOutput().split('\n');
        bool seen = false;
        for (const QByteArray &line : out) {
            const QList<QByteArray> f = line.trimmed().split(' ');
            if (f.value(0) == "started") {
                times.push_back(f.value(1).toDouble());
                std::printf("run %d: main window with %s adapters in the dock after %.3f s\n", r + 1,
                            f.value(2).constData(), times.back());
                seen = true;
            }
        }
        BenchGoal::check(seen, "run %d: no main window with the adapters within 10 s (exit %d)", r + 1, p.exitCode());
    }
    if (!times.empty()) {
        std::sort(times.begin(), times.end());
        const double median = times[times.size() / 2];
        std::printf("start-up: median %.3f s, slowest %.3f s over %zu runs\n", median, times.back(), times.size());
        BenchGoal::atMost("median start-up, s", median, 1.0);
        BenchGoal::atMost("slowest start-up, s", times.back(), 2.0);
    }
    return BenchGoal::exitCode();
}
