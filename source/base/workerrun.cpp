#include "workerrun.h"

#include <QEventLoop>
#include <QPointer>
#include <QThread>

namespace WorkerRun {

void run(const std::function<void()> &job)
{
    QEventLoop loop;
    QThread *thread = QThread::create([&job] { job(); });
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    thread->start();
    // The thread may have finished before the loop runs: the queued quit
    // still arrives.
    loop.exec();
    thread->wait();
    delete thread;
}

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
    if (QThread::currentThread() == context->thread()) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(context, fn, Qt::BlockingQueuedConnection);
}

} // namespace WorkerRun
