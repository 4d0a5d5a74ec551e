#ifndef RUNNINGWORK_H
#define RUNNINGWORK_H

// A window whose work goes on without the user watching it (runs on the
// adapter, worker threads) says so to the program's end: closing the main
// window asks once for all such windows, stops the work of each without a
// question of its own, and waits for the ends within one bound before the
// program exits. A window takes part by deriving from RunningWork as well
// as from its widget class. GUI thread only.

#include <QList>

class RunningWork
{
public:
    virtual ~RunningWork() = default;

    virtual bool hasRunningWork() const = 0;
    // Stops the work without asking; it may end later (hasRunningWork turns
    // false then).
    virtual void stopRunningWork() = 0;

    // The windows of the application whose work is running.
    static QList<RunningWork *> running();
};

#endif // RUNNINGWORK_H
