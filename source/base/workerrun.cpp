/*
 * Runs a job in a thread of its own and brings callbacks to an object's thread through Qt's event
 * queue.
 */
#include "workerrun.h"

#include <QPointer>
#include <QThread>

WorkerJob::WorkerJob(QObject *owner) : QObject(owner) {}

WorkerJob::~WorkerJob()
{
    // A running QThread must not be destroyed, hence the wait. `done` no longer runs then, as its
    // receiver is going.
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

bool WorkerJob::start(std::function<void()> job, std::function<void()> done)
{
    if (m_thread)
        return false;
    m_thread = QThread::create(std::move(job));
    connect(m_thread, &QThread::finished, this, [this, done] {
        QThread *t = m_thread;
        // Cleared before `done` runs, so that `done` may start the next job.
        m_thread = nullptr;
        t->wait(); // has finished: returns at once
        delete t;
        if (done)
            done();
    }, Qt::QueuedConnection);
    m_thread->start();
    return true;
}

namespace WorkerRun {

void post(QObject *context, std::function<void()> fn)
{
    if (!context)
        return;
    QMetaObject::invokeMethod(context, std::move(fn), Qt::QueuedConnection);
}

void call(QObject *context, const std::function<void()> &fn)
{
    if (!context)
        return;
    // A blocking queued call to the own thread would deadlock.
    if (QThread::currentThread() == context->thread()) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(context, fn, Qt::BlockingQueuedConnection);
}

} // namespace WorkerRun
