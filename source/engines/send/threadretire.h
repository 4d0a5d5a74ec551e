#ifndef THREADRETIRE_H
#define THREADRETIRE_H

// Dropping a send thread whose run may still be finishing: it is told to
// stop and deleted once its thread has ended (at once when it is not
// running). `retired` holds it meanwhile; the owner deletes what is left
// there in its destructor (each thread's destructor waits for its run).
// GUI thread only.

#include <QObject>
#include <QSet>
#include <QThread>

template <class T>
void retireThread(T *thread, QSet<T *> &retired, QObject *owner)
{
    if (!thread)
        return;
    thread->stopSend();
    if (!thread->isRunning()) {
        delete thread;
        return;
    }
    retired.insert(thread);
    QObject::connect(thread, &QThread::finished, owner, [&retired, thread] {
        if (retired.remove(thread))
            thread->deleteLater();
    });
    // It may have ended between the question and the connection, its
    // finished() then gone unheard.
    if (thread->isFinished() && retired.remove(thread))
        thread->deleteLater();
}

template <class T>
void deleteRetired(QSet<T *> &retired)
{
    const QSet<T *> left = retired;
    retired.clear();
    for (T *t : left)
        delete t;
}

#endif // THREADRETIRE_H
