#include "udsflowworker.h"

#include "udsflashclock.h"

UdsFlowWorker::~UdsFlowWorker()
{
    stopAndWait();
}

void UdsFlowWorker::abortRun()
{
    m_runFlag = false;
    m_pauseFlag = false;
    m_abort.request();
}

void UdsFlowWorker::stopAndWait()
{
    abortRun();
    wait();
}

bool UdsFlowWorker::sleepMs(int ms) const
{
    return m_abort.sleepMs(ms, UdsFlashClock::current());
}

bool UdsFlowWorker::admitReport(int status)
{
    if (status == 0 && aborted())
        return false;
    if (status == 0 || status == 5) {
        m_ended = true;
        m_busy = false;
    }
    return true;
}

bool UdsFlowWorker::mayChangeParameters()
{
    if (m_busy)
        return false;
    wait();  // a run that has reported its end returns within moments
    return true;
}

bool UdsFlowWorker::startRun()
{
    if (!mayChangeParameters())
        return false;
    m_runFlag = true;
    m_abort.reset();
    m_ended = false;
    m_busy = true;
    start(QThread::InheritPriority);
    return true;
}
