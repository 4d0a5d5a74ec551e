#include "threadcorrectiontimestamp.h"

#include "podlink.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

ThreadCorrectionTimestamp::ThreadCorrectionTimestamp(int DevHandle, QObject *parent)
    : QThread(parent)
    , DevHandle(DevHandle)
{
}

ThreadCorrectionTimestamp::~ThreadCorrectionTimestamp()
{
    stop();
    wait();
}

void ThreadCorrectionTimestamp::setPauseMs(int ms)
{
    m_pauseMs = ms < 0 ? 0 : ms;
}

int ThreadCorrectionTimestamp::pauseMs() const
{
    return m_pauseMs;
}

void ThreadCorrectionTimestamp::startCorrection()
{
    {
        QMutexLocker lock(&m_mutex);
        RunFlag = true;
        // A loop that has not yet seen a stop goes on with the set flag.
        if (isRunning() && !m_loopEnded)
            return;
    }
    // The loop has ended (the thread is finishing) or never ran.
    wait();
    {
        QMutexLocker lock(&m_mutex);
        m_loopEnded = false;
    }
    start(QThread::InheritPriority);
}

void ThreadCorrectionTimestamp::stop()
{
    QMutexLocker lock(&m_mutex);
    RunFlag = false;
    m_wake.wakeAll();
}

void ThreadCorrectionTimestamp::run()
{
    QMutexLocker lock(&m_mutex);
    while (RunFlag) {
        lock.unlock();
        DEV_CorrectTimestamp(DevHandle); // result not used: the next attempt comes after the pause
        lock.relock();
        const QDeadlineTimer pause(m_pauseMs.load());
        while (RunFlag && !pause.hasExpired())
            m_wake.wait(&m_mutex, pause);
    }
    m_loopEnded = true;
}
