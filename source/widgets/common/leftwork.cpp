#include "leftwork.h"

#include "logfile.h"

#include <QDebug>

namespace {

// The thread has sent finished() by the time this record goes: what is
// left of its run is Qt's own end of the thread.
constexpr unsigned long kEndWaitMs = 2000;

} // namespace

void LeftWork::take(QThread *thread, const QString &name, std::function<void()> stop)
{
    if (!thread)
        return;
    thread->setParent(nullptr);
    auto *left = new LeftWork(thread, name, std::move(stop));
    // Connected before the look at the thread: an end in between is heard.
    connect(thread, &QThread::finished, left, &QObject::deleteLater);
    if (!thread->isRunning())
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
    if (!m_thread)
        return;
    if (m_thread->wait(kEndWaitMs))
        delete m_thread.data();
    else
        qCWarning(logWindow) << "a worker left by" << m_name << "did not end; it is left as it is";
}

void LeftWork::stopRunningWork()
{
    if (m_stop)
        m_stop();
}
