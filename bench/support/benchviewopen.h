#ifndef BENCHVIEWOPEN_H
#define BENCHVIEWOPEN_H

// Opening a trace into a bus view through its open action, measured: the
// questions answered Yes and the file dialog answered with the trace, then
// the frames per second, the CPU time of all threads and the growth of the
// resident memory printed. The open runs in a worker: the measurement
// awaits its end (the view's trace files idle again and the frames in the
// view), bounded; an open that does not end, or ends with fewer frames than
// the file holds, is a goal missed; so is an open below 2 M frames per CPU
// second (all threads; 1 M for a text trace such as ASC) or one whose resident memory peaks more than 64 MB
// above where it began (the frames go to the view's record files, none
// stays in memory). Header only; the program links the view's bus library.

#include "benchgoal.h"
#include "benchrss.h"
#include "busviewtracefiles.h"
#include "filedialogex.h"
#include "prompter.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

// Writes `frames` generated records through an open trace writer in
// batches of 4096 and closes it; fill(record, k) makes record k.
template <class Rec, class Writer, class Fill>
void writeGeneratedTrace(Writer &writer, qint64 frames, Fill fill)
{
    std::vector<Rec> batch(4096);
    for (qint64 done = 0; done < frames;) {
        const int n = int(qMin<qint64>(qint64(batch.size()), frames - done));
        for (int i = 0; i < n; ++i) {
            std::memset(&batch[size_t(i)], 0, sizeof(Rec));
            fill(batch[size_t(i)], done + i);
        }
        writer.append(reinterpret_cast<const char *>(batch.data()), n);
        done += n;
    }
    writer.close();
}

// CPU time of the whole process (all threads), in seconds: on a busy machine
// the wall-clock rate understates what the open needs.
inline double processCpuSeconds()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Shows `view`, opens `path` through its open action, awaits the end of the
// open and prints what it cost; `loaded()` gives the frames the view holds.
// `expected`: the frames in the file (negative: not known; then the count
// must be above 0 and settled). Returns whether every goal was met.
template <class View, class Loaded>
bool measureViewOpen(View &view, const QString &path, Loaded loaded, qint64 expected, int timeoutMs = 600000)
{
    Prompter::setHook([](const Prompter::Prompt &p) {
        std::printf("  message: %s\n", qPrintable(p.text));
        return QMessageBox::Yes;
    });
    FileDialogEx::setTestHook([path](const FileDialogEx::HookRequest &) {
        FileDialogEx::HookAnswer a;
        a.accepted = true;
        a.files << path;
        return a;
    });
    view.resize(1200, 700);
    view.show();
    QApplication::processEvents();
    BusViewTraceFiles *files = view.template findChild<BusViewTraceFiles *>();
    if (!BenchGoal::check(files != nullptr, "the view has no trace files to open"))
        return false;
    resetPeakRss();
    const double before = procStatusMB("VmRSS:");
    QElapsedTimer clock;
    clock.start();
    const double cpu0 = processCpuSeconds();
    view.ActOpenData_triggered();
    bool ok = BenchGoal::check(files->isBusy() || qint64(loaded()) > 0, "the open did not start");
    ok = ok && BenchGoal::await([&] { return !files->isBusy(); }, timeoutMs, "the open to end");
    if (ok && expected >= 0) {
        ok = BenchGoal::await([&] { return qint64(loaded()) >= expected; }, 60000, "every frame of the file in the view");
    } else if (ok) {
        qint64 last = -1;
        QElapsedTimer still;
        ok = BenchGoal::await(
            [&] {
                const qint64 now = qint64(loaded());
                if (now != last) {
                    last = now;
                    still.start();
                }
                return now > 0 && still.elapsed() >= 200;
            },
            60000, "the frames of the file in the view");
    }
    const double secs = clock.elapsed() / 1000.0;
    const double cpu = processCpuSeconds() - cpu0;
    const long long frames = static_cast<long long>(loaded());
    const double after = procStatusMB("VmRSS:");
    const double peak = procStatusMB("VmHWM:");
    std::printf("opened %lld frames in %.2f s = %.0f frames/s (CPU time of all threads %.2f s)\n", frames, secs,
                secs > 0 ? frames / secs : 0.0, cpu);
    std::printf("resident memory: before %.1f MB, after %.1f MB (growth %.1f MB), peak during the open %.1f MB "
                "(growth %.1f MB)\n",
                before, after, after - before, peak, peak - before);
    std::fflush(stdout);
    const bool text = path.endsWith(QLatin1String(".asc"), Qt::CaseInsensitive)
        || path.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive)
        || path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive);
    ok = BenchGoal::atLeast("frames opened per CPU second", cpu > 0 ? frames / cpu : 0.0, text ? 1e6 : 2e6) && ok;
    ok = BenchGoal::atMost("resident memory growth at the peak of the open, MB", peak - before, 64) && ok;
    if (expected >= 0)
        ok = BenchGoal::check(frames == expected, "%lld frames in the view, the file holds %lld", frames,
                              static_cast<long long>(expected))
            && ok;
    return ok;
}

#endif // BENCHVIEWOPEN_H
