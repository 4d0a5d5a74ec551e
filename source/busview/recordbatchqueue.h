#ifndef RECORDBATCHQUEUE_H
#define RECORDBATCHQUEUE_H

#include <QMutex>
#include <QMutexLocker>
#include <QVector>
#include <QWaitCondition>

// Hand-over of received batches from the GUI thread to a worker (auto-save,
// show-data): push() appends a batch under the lock; the worker's take()
// swaps the whole queue out under the lock and processes it outside, so the
// GUI thread never waits for formatting or file writes.
template <class Rec>
class RecordBatchQueue
{
public:
    template <class Container>
    void push(const Container &batch)
    {
        if (batch.isEmpty())
            return;
        QMutexLocker lock(&m_mutex);
        m_pending.reserve(m_pending.size() + int(batch.size()));
        for (const Rec &r : batch)
            m_pending.append(r);
        m_ready.wakeOne();
    }

    // Waits up to timeoutMs for records (0: no wait), then moves every queued
    // record into `out` (emptied first). Returns the number taken.
    int take(QVector<Rec> &out, unsigned long timeoutMs = 0)
    {
        out.clear();
        QMutexLocker lock(&m_mutex);
        if (m_pending.isEmpty() && timeoutMs > 0 && !m_woken)
            m_ready.wait(&m_mutex, timeoutMs);
        m_woken = false;
        out.swap(m_pending);
        return out.size();
    }

    // Wakes a waiting take() (for stopping the worker).
    void wake()
    {
        QMutexLocker lock(&m_mutex);
        m_woken = true;
        m_ready.wakeAll();
    }

    void clear()
    {
        QMutexLocker lock(&m_mutex);
        m_pending.clear();
    }

    int size() const
    {
        QMutexLocker lock(&m_mutex);
        return m_pending.size();
    }

private:
    mutable QMutex m_mutex;
    QWaitCondition m_ready;
    QVector<Rec> m_pending;
    bool m_woken = false;
};

#endif // RECORDBATCHQUEUE_H
