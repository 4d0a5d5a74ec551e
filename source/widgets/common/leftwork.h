#ifndef LEFTWORK_H
#define LEFTWORK_H

#include "runningwork.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>

#include <functional>

// A worker thread its window has closed and does not wait for: the window
// goes (or goes idle) at once, and the thread makes its last calls (setting
// back what it changed) and ends by itself. Until it has ended it is listed
// as running work under the window's name (RunningWork::keepListed), so the
// program's end sees it and waits for it, within its bound, before the
// adapters are closed; then the thread and this record are deleted. The
// thread's signals should no longer reach the window. GUI thread only.
class LeftWork : public QObject, public RunningWork
{
    Q_OBJECT

public:
    // Takes the thread (its parent, if any, is dropped): deleted once it
    // has ended, soon when it has ended already or never ran. `stop` asks
    // it again to end quickly (the program's end); may be empty.
    static void take(QThread *thread, const QString &name, std::function<void()> stop = {});

    bool hasRunningWork() const override { return m_thread && m_thread->isRunning(); }
    void stopRunningWork() override;
    QString runningWorkName() const override { return m_name; }

private:
    LeftWork(QThread *thread, const QString &name, std::function<void()> stop);
    ~LeftWork() override;

    QPointer<QThread> m_thread;
    const QString m_name;
    const std::function<void()> m_stop;
};

#endif // LEFTWORK_H
