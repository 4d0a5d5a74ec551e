#include "cansendthread.h"

#include <QMutexLocker>

CanSendThread::CanSendThread(DEV_STATE state, QObject *parent)
    : QThread(parent)
    , DevState(std::move(state))
{
}

void CanSendThread::startSend()
{
    runFlag.store(true);
    waker.reset();
    start();
}

void CanSendThread::stopSend()
{
    runFlag.store(false);
    waker.wake();
}

void CanSendThread::setDevState(DEV_STATE state)
{
    QMutexLocker g(&mutex);
    DevState = std::move(state);
}

int CanSendThread::devHandle() const
{
    QMutexLocker g(&mutex);
    return DevState.DevHandle;
}
