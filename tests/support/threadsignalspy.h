#pragma once

// A QSignalSpy for signals emitted from worker threads.
//
// QSignalSpy records through a direct connection: a signal emitted in a
// worker appends to the spy's list in that worker while the test thread
// polls count() or at() — a data race that shows as a use-after-free once
// the list grows. This spy takes one lock around every append and every
// read the tests make while the worker runs. Reads return copies.
//
// After the worker has been joined, the spy may be read as a plain list.
//
// Its wait() cannot miss a signal: QSignalSpy::wait() waits for a signal
// after its own start, so one that a worker sent between the worker's start
// and the wait is lost and the test fails under load. Here a wait counts
// from the spy's creation, its last successful wait or its last take: it
// returns at once when such a signal is already recorded.

#include <QMutex>
#include <QMutexLocker>
#include <QSignalSpy>
#include <QTest>

class ThreadSignalSpy : public QSignalSpy
{
public:
    template <typename Func>
    ThreadSignalSpy(const typename QtPrivate::FunctionPointer<Func>::Object *obj, Func signal)
        : QSignalSpy(obj, signal)
    {
    }
    ThreadSignalSpy(const QObject *obj, const char *signal)
        : QSignalSpy(obj, signal)
    {
    }

    // True once a signal arrived that no earlier wait or take accounted
    // for, also one sent before this call; false after `timeoutMs`.
    bool wait(int timeoutMs = 5000)
    {
        int seen;
        {
            QMutexLocker lock(&m_lock);
            seen = m_seen;
        }
        if (!waitForCount(seen + 1, timeoutMs))
            return false;
        QMutexLocker lock(&m_lock);
        m_seen = QSignalSpy::count();
        return true;
    }
    // True once `n` signals are recorded (counted from the creation or the
    // last clear); false after `timeoutMs`.
    bool waitForCount(int n, int timeoutMs = 5000)
    {
        return QTest::qWaitFor([&] { return count() >= n; }, timeoutMs);
    }

    int qt_metacall(QMetaObject::Call call, int methodId, void **a) override
    {
        QMutexLocker lock(&m_lock);
        return QSignalSpy::qt_metacall(call, methodId, a);
    }

    int count() const
    {
        QMutexLocker lock(&m_lock);
        return QSignalSpy::count();
    }
    int size() const { return count(); }
    bool isEmpty() const { return count() == 0; }

    QList<QVariant> at(int i) const
    {
        QMutexLocker lock(&m_lock);
        return QSignalSpy::at(i);
    }
    QList<QVariant> first() const { return at(0); }
    QList<QVariant> last() const
    {
        QMutexLocker lock(&m_lock);
        return QSignalSpy::last();
    }
    QList<QVariant> takeFirst()
    {
        QMutexLocker lock(&m_lock);
        m_seen = qMax(0, m_seen - 1);
        return QSignalSpy::takeFirst();
    }
    QList<QVariant> takeLast()
    {
        QMutexLocker lock(&m_lock);
        m_seen = qMax(0, m_seen - 1);
        return QSignalSpy::takeLast();
    }
    void clear()
    {
        QMutexLocker lock(&m_lock);
        QSignalSpy::clear();
        m_seen = 0;
    }
    // A copy of everything recorded so far.
    QList<QList<QVariant>> snapshot() const
    {
        QMutexLocker lock(&m_lock);
        return *this;
    }

private:
    mutable QMutex m_lock;
    int m_seen = 0; // signals a wait or a take has accounted for
};
