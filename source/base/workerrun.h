#ifndef WORKERRUN_H
#define WORKERRUN_H

// Long adapter operations of the tool windows (firmware upgrades, node
// scans and downloads, firmware listings) run in a worker thread while the
// window's thread goes on with its own event loop: no local event loop
// runs, the job's end is a callback in the window's thread, and the window
// disables what must not be used meanwhile.
//
//     m_job.start([=] { *ok = upgrade.run(handle, file, false); },
//                 [=] { finish(*ok); });
//
// The job gets copies of what it needs and talks back to the window with
// post() (queued, in order); it never waits for the window's thread.

#include <QObject>

class QThread;

#include <functional>

// One job at a time in its own thread, owned by a window (or any object of
// the GUI thread). Deleting it while its job runs waits for the job's end:
// the owner tells the job to stop first (or lets a job run out that must
// not be cut off).
class WorkerJob : public QObject
{
    Q_OBJECT

public:
    explicit WorkerJob(QObject *owner);
    ~WorkerJob() override;

    // Starts `job` in a new thread; `done` runs in this object's thread once
    // the job has ended (after everything the job posted to this object).
    // False when a job runs.
    bool start(std::function<void()> job, std::function<void()> done);
    bool isRunning() const { return m_thread != nullptr; }

private:
    QThread *m_thread = nullptr;
};

namespace WorkerRun {

// Runs fn in the thread of context, later (queued). From that thread itself
// it is queued too. Nothing happens when context is gone by then.
void post(QObject *context, std::function<void()> fn);

// Runs fn in the thread of context and returns when it has run (at once
// when called from that thread). Never from a job whose owner may wait for
// it.
void call(QObject *context, const std::function<void()> &fn);

} // namespace WorkerRun

#endif // WORKERRUN_H
