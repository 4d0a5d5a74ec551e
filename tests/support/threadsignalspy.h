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

#include <QMutex>
#include <QMutexLocker>
#include <QSignalSpy>

class ThreadSignalSpy : public QSignalSpy
{
public:
    template <typename Func>
    ThreadSignalSpy(const typename QtPrivate::FunctionPointer<Func>::Object *obj, Func signal)
        : QSignalSpy(obj, signal)
    {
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
        return QSignalSpy::takeFirst();
    }
    void clear()
    {
        QMutexLocker lock(&m_lock);
        QSignalSpy::clear();
    }
    // A copy of everything recorded so far.
    QList<QList<QVariant>> snapshot() const
    {
        QMutexLocker lock(&m_lock);
        return *this;
    }

private:
    mutable QMutex m_lock;
};
