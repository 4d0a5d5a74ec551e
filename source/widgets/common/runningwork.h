#ifndef RUNNINGWORK_H
#define RUNNINGWORK_H

// A window whose work goes on without the user watching it (runs on the
// adapter, worker threads) says so to the program's end: closing the main
// window asks once for all such windows, names them, stops the work of each
// without a question of its own, and waits for the ends within one bound
// before the program exits. A window takes part by deriving from RunningWork
// as well as from its widget class. GUI thread only.
//
// While its work runs, a window's boxes that choose where it runs (device
// and channel, schedule table) are locked, so that the window always shows
// what it runs on: the window names them once (lockWhileRunning) and calls
// updateWorkLock() whenever its work starts or ends; it enables or disables
// none of them itself.

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <initializer_list>

class QWidget;

class RunningWork
{
public:
    virtual ~RunningWork() = default;

    virtual bool hasRunningWork() const = 0;
    // Stops the work without asking; it may end later (hasRunningWork turns
    // false then).
    virtual void stopRunningWork() = 0;
    // What runs, for the program's end to name ("" for the window's title).
    virtual QString runningWorkName() const { return QString(); }

    // The windows of the application whose work is running, then the work
    // listed by keepListed that still runs.
    static QList<RunningWork *> running();
    // Work that outlives its window: a worker the window closed and no
    // longer waits for (LeftWork). Listed until unlist(); the program's end
    // sees it and waits for it as for a window's.
    static void keepListed(RunningWork *work);
    static void unlist(RunningWork *work);
    // The name of one work: runningWorkName(), else its window's title.
    static QString nameOf(const RunningWork *work);
    // Their names, each once, in the order of running().
    static QStringList runningNames();

    // The boxes this window locks while its work runs (lockWhileRunning).
    QList<QWidget *> lockedBoxes() const;

protected:
    // The boxes locked while the work runs (added to those named before).
    // A window with works of its own that run apart (an output and a
    // capture) names each one's boxes under a number of its own (`part`).
    void lockWhileRunning(std::initializer_list<QWidget *> boxes, int part = 0);
    // Locks the boxes of `part` while `running`, unlocks them otherwise.
    void updateWorkLock(bool running, int part = 0);
    // The boxes of part 0 as hasRunningWork() says now.
    void updateWorkLock() { updateWorkLock(hasRunningWork()); }

private:
    static QList<RunningWork *> &listedWork();

    struct LockedBox
    {
        QPointer<QWidget> box;
        int part = 0;
    };
    QList<LockedBox> m_lockedBoxes;
};

#endif // RUNNINGWORK_H
