#include "leftwork.h"

void LeftWork::take(QThread *thread, const QString &name, std::function<void()> stop)
{
    if (!thread)
        return;
    thread->setParent(nullptr);
    auto *left = new LeftWork(thread, name, std::move(stop));
    // Connected before the look at isFinished: an end in between is seen.
    connect(thread, &QThread::finished, left, [left] { left->deleteLater(); });
    if (thread->isFinished())
        left->deleteLater();
}

LeftWork::LeftWork(QThread *thread, const QString &name, std::function<void()> stop)
    : m_thread(thread)
    , m_name(name)
    , m_stop(std::move(stop))
{
    RunningWork::keepListed(this);
}

LeftWork::~LeftWork()
{
    RunningWork::unlist(this);
    // Ended by now (finished, or never started): a wait that returns at once.
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}
