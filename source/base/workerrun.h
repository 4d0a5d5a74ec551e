#ifndef WORKERRUN_H
#define WORKERRUN_H

// Long adapter operations of the tool windows (firmware upgrades, node
// scans and downloads) run in a worker thread while the window's thread
// keeps processing its events, so that the window repaints, shows progress
// and takes a Cancel click while a block is being written.
//
//     WorkerRun::run([&] { ok = upgrade.run(handle, file, false); });
//
// run() returns once the job has finished; meanwhile a local event loop
// runs in the calling thread (user input included: callers disable what
// must not be used meanwhile). The job talks back to the window with
// post() (queued, in order) and call() (waits until the window's thread
// has run the function, e.g. a question to the user).

#include <QObject>

#include <functional>

namespace WorkerRun {

// Runs job in a new thread and returns after it finished; the calling
// thread's events are processed meanwhile.
void run(const std::function<void()> &job);

// Runs fn in the thread of context, later (queued). From that thread itself
// it is queued too. Nothing happens when context is gone by then.
void post(QObject *context, std::function<void()> fn);

// Runs fn in the thread of context and returns when it has run (at once
// when called from that thread).
void call(QObject *context, const std::function<void()> &fn);

} // namespace WorkerRun

#endif // WORKERRUN_H
