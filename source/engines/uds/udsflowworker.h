#ifndef UDSFLOWWORKER_H
#define UDSFLOWWORKER_H

// What the CAN and the LIN programming executors share about running: the
// run flag (the flow goes on while it is set), the pause flag of a waiting
// pause step, the abort, and the "busy" state from startRun until the run's
// last report, during which the parameters may not change and no new run
// starts. Subclasses call stopAndWait() in their destructors, before their
// own members go away.
//
// Two ways to stop: stopRun (the Stop button) lets the step under way run to
// its end; abortRun (the window goes away, the program ends) ends the run at
// once: every wait, delay and pause ends (UdsStop), nothing more reaches the
// adapter, a failure the cut makes is not reported, and the run reports its
// end as a stopped one (Status 5, ServiceIndex = the step it cut).

#include "udsstop.h"

#include <QThread>

#include <atomic>

class UdsFlowWorker : public QThread
{
    Q_OBJECT

public:
    explicit UdsFlowWorker(QObject *parent = nullptr) : QThread(parent) {}
    ~UdsFlowWorker() override;

    // Sets the run flag and starts a run; false while the previous run is
    // still under way.
    bool startRun();
    // The flow ends after the step under way; returns at once.
    void stopRun() { m_runFlag = false; }
    // The flow ends now; returns at once (the thread ends within moments).
    void abortRun();

public slots:
    // Releases a waiting pause step.
    void on_PauseClicked() { m_pauseFlag = false; }

protected:
    // Aborts the run and waits for the thread to end.
    void stopAndWait();
    // True (after letting a run that has reported its end return) when the
    // parameters may be replaced; false while a run is under way.
    bool mayChangeParameters();
    // Called with every report of the run before it goes out; false when it
    // must not: a failure after an abort. Status 0 and 5 end the run.
    bool admitReport(int status);
    // True once the run's last report went out.
    bool runEnded() const { return m_ended; }
    bool aborted() const { return m_abort.requested(); }
    // A sleep on UdsFlashClock that the abort ends; false when it did.
    bool sleepMs(int ms) const;

    std::atomic<bool> m_runFlag{true};
    std::atomic<bool> m_pauseFlag{false};
    UdsStop m_abort;

private:
    std::atomic<bool> m_busy{false};
    bool m_ended = false; // the worker's thread only, and startRun before it starts
};

#endif // UDSFLOWWORKER_H
