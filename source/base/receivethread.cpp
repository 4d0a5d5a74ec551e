#include "receivethread.h"

#include "logfile.h"

#include <QDebug>
#include <QMutexLocker>

ReceiveThread::ReceiveThread(const DEV_STATE &devState, QObject *parent)
    : QThread(parent)
    , m_devHandle(devState.DevHandle)
    , m_state(devState)
{
    connect(this, &QThread::finished, this, &ReceiveThread::restartIfWanted, Qt::QueuedConnection);
}

ReceiveThread::~ReceiveThread()
{
    // The loop may still be inside a read: ask it to end and wait for it, so
    // that the object never goes away under a running loop.
    m_stop.store(true, std::memory_order_release);
    wakeLoop();
    wait();
}

bool ReceiveThread::setDevState(const DEV_STATE &devState)
{
    if (isRunning()) {
        qCWarning(logReceive) << "ReceiveThread::setDevState refused while running, DevHandle" << m_devHandle;
        return false;
    }
    storeState(devState);
    {
        QMutexLocker locker(&m_stateMutex);
        m_ending = false;
        m_restart = false;
    }
    m_stop.store(false, std::memory_order_release);
    m_pauseMs = 0;
    m_passRecords = 0;
    m_passFull = false;
    return true;
}

void ReceiveThread::wakeLoop()
{
    QMutexLocker locker(&m_wakeMutex);
    ++m_wakes;
    m_wakeCondition.wakeAll();
}

bool ReceiveThread::sleepUnlessWoken(unsigned long ms)
{
    QMutexLocker locker(&m_wakeMutex);
    if (m_wakes == m_wakesSeen && !stopRequested())
        m_wakeCondition.wait(&m_wakeMutex, ms);
    const bool woken = m_wakes != m_wakesSeen || stopRequested();
    m_wakesSeen = m_wakes;
    return woken;
}

void ReceiveThread::pauseAfterPass(unsigned long shortMs, bool backOff)
{
    const int records = m_passRecords;
    const bool full = m_passFull;
    m_passRecords = 0;
    m_passFull = false;
    shortMs = qMax(1ul, shortMs);
    if (full) {
        // More is waiting in the adapter: read on at once.
        m_pauseMs = shortMs;
        m_lastPause.store(0, std::memory_order_relaxed);
        sleepUnlessWoken(0);
        return;
    }
    if (!backOff || records < 0 || records >= kBatchRecords || m_pauseMs == 0)
        m_pauseMs = shortMs;
    else
        m_pauseMs = qMax(shortMs, qMin(m_pauseMs * 2, m_longestPause));
    m_lastPause.store(m_pauseMs, std::memory_order_relaxed);
    // Something changed: the next pass looks at once and soon again.
    if (sleepUnlessWoken(m_pauseMs))
        m_pauseMs = shortMs;
}

bool ReceiveThread::mayEnd()
{
    QMutexLocker locker(&m_stateMutex);
    if (m_stateSerial.load(std::memory_order_relaxed) != m_takenSerial)
        return false;
    m_ending = true;
    return true;
}

void ReceiveThread::restartIfWanted()
{
    {
        QMutexLocker locker(&m_stateMutex);
        if (!m_restart)
            return;
    }
    if (stopRequested() || !wait(1000))
        return;
    // Not running now: the newest state is the one to start with.
    setDevState(devState());
    qCDebug(logReceive) << "ReceiveThread: a state came as the loop ended, starting again, DevHandle" << m_devHandle;
    start(QThread::InheritPriority);
}

DEV_STATE ReceiveThread::devState() const
{
    QMutexLocker locker(&m_stateMutex);
    return m_state;
}

void ReceiveThread::stopGetData()
{
    m_stop.store(true, std::memory_order_release);
    wakeLoop();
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
    const quint32 was = state ? m_pauseMask.fetch_or(bit, std::memory_order_acq_rel)
                              : m_pauseMask.fetch_and(~bit, std::memory_order_acq_rel);
    if (((was & bit) != 0) != state)
        wakeLoop();
}

DEV_STATE ReceiveThread::devStateSnapshot()
{
    QMutexLocker locker(&m_stateMutex);
    m_takenSerial = m_stateSerial.load(std::memory_order_relaxed);
    m_ending = false;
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

void ReceiveThread::stopReception(const DEV_STATE &)
{
}

void ReceiveThread::storeState(const DEV_STATE &state)
{
    QMutexLocker locker(&m_stateMutex);
    m_state = state;
    m_stateSerial.fetch_add(1, std::memory_order_release);
    if (m_ending)
        m_restart = true;
    locker.unlock();
    wakeLoop();
}
