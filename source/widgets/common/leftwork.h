#ifndef LEFTWORK_H
#define LEFTWORK_H

#include "runningwork.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>

#include <functional>

// A worker thread that a window told to stop and no longer waits for: the
// window goes (or goes idle) at once, the thread ends its last slice by
// itself. Until it has ended it is listed as running work under the
// window's name (RunningWork::keepListed), so that the program's end asks
// it to stop again and waits for it before the adapters are closed; then
// the thread and this record are deleted. GUI thread.
class LeftWork : public QObject, public RunningWork
{
    Q_OBJECT

public:
    // Takes a thread that was told to stop (whose signals no longer reach
    // the window): deleted once it has ended, at once when it has already.
    // `stop` asks it to stop again (the program's end).
    static void take(QThread *thread, const QString &name, std::function<void()> stop);

    bool hasRunningWork() const override { return m_thread && !m_thread->isFinished(); }
    void stopRunningWork() override
    {
        if (m_stop)
            m_stop();
    }
    QString runningWorkName() const override { return m_name; }

private:
    LeftWork(QThread *thread, const QString &name, std::function<void()> stop);
    ~LeftWork() override;

    QPointer<QThread> m_thread;
    const QString m_name;
    const std::function<void()> m_stop;
};

#endif // LEFTWORK_H
