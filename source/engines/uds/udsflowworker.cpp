#include "udsflowworker.h"

UdsFlowWorker::~UdsFlowWorker()
{
    stopAndWait();
}

void UdsFlowWorker::stopAndWait()
{
    // A pause of no time waits for its click alone: release it too. A
    // response wait under way ends with its adapter call.
    m_runFlag = false;
    m_pauseFlag = false;
    wait();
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
    m_busy = true;
    start(QThread::InheritPriority);
    return true;
}
