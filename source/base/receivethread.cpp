#include "receivethread.h"

#include <QDebug>
#include <QMutexLocker>

ReceiveThread::ReceiveThread(const DEV_STATE &devState, QObject *parent)
    : QThread(parent)
    , m_devHandle(devState.DevHandle)
    , m_state(devState)
{
}

ReceiveThread::~ReceiveThread()
{
    // The loop may still be inside a read: ask it to end and wait for it, so
    // that the object never goes away under a running loop.
    m_stop.store(true, std::memory_order_release);
    wait();
}

bool ReceiveThread::setDevState(const DEV_STATE &devState)
{
    if (isRunning()) {
        qWarning() << "ReceiveThread::setDevState refused while running, DevHandle" << m_devHandle;
        return false;
    }
    storeState(devState);
    m_stop.store(false, std::memory_order_release);
    m_ending.store(false, std::memory_order_release);
    return true;
}

DEV_STATE ReceiveThread::devState() const
{
    QMutexLocker locker(&m_stateMutex);
    return m_state;
}

void ReceiveThread::stopGetData()
{
    m_stop.store(true, std::memory_order_release);
    stopReception(devState());
}

bool ReceiveThread::stopAndWait(int timeoutMs)
{
    stopGetData();
    return wait(static_cast<unsigned long>(qMax(0, timeoutMs)));
}

bool ReceiveThread::isChannelPaused(int index) const
{
    if (index < 0 || index > 31)
        return false;
    return (m_pauseMask.load(std::memory_order_acquire) >> index) & 1u;
}

void ReceiveThread::on_DevStateChanged(QList<DEV_STATE> DevStateList)
{
    for (const DEV_STATE &dev : qAsConst(DevStateList)) {
        if (dev.DevHandle == m_devHandle) {
            storeState(dev);
            return;
        }
    }
}

void ReceiveThread::pauseFlagStateChanged(int DevHandle, int Index, bool state)
{
    if (DevHandle != m_devHandle || Index < 0 || Index > 31)
        return;
    const quint32 bit = 1u << Index;
    if (state)
        m_pauseMask.fetch_or(bit, std::memory_order_acq_rel);
    else
        m_pauseMask.fetch_and(~bit, std::memory_order_acq_rel);
}

DEV_STATE ReceiveThread::devStateSnapshot()
{
    QMutexLocker locker(&m_stateMutex);
    m_takenSerial = m_stateSerial.load(std::memory_order_relaxed);
    return m_state;
}

bool ReceiveThread::takeDevState(DEV_STATE &state)
{
    // One atomic load per round; the lock is taken only when a new state
    // has arrived.
    if (m_stateSerial.load(std::memory_order_acquire) == m_takenSerial)
        return false;
    QMutexLocker locker(&m_stateMutex);
    m_takenSerial = m_stateSerial.load(std::memory_order_relaxed);
    state = m_state;
    return true;
}

bool ReceiveThread::endUnlessNewState()
{
    // Under the lock that storeState() takes: a state stored after this
    // point finds the thread ending, one stored before keeps it going.
    QMutexLocker locker(&m_stateMutex);
    if (m_stateSerial.load(std::memory_order_relaxed) != m_takenSerial)
        return false;
    m_ending.store(true, std::memory_order_release);
    return true;
}

void ReceiveThread::stopReception(const DEV_STATE &)
{
}

void ReceiveThread::storeState(const DEV_STATE &state)
{
    QMutexLocker locker(&m_stateMutex);
    m_state = state;
    m_stateSerial.fetch_add(1, std::memory_order_release);
}
