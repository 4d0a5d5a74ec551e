#ifndef UDSFLOWWORKER_H
#define UDSFLOWWORKER_H

// What the CAN and the LIN programming executors share about running: the
// run flag (the flow goes on while it is set), the pause flag of a waiting
// pause step, and the "busy" state from startRun until the run's last
// report, during which the parameters may not change and no new run
// starts. Subclasses call stopAndWait() in their destructors, before their
// own members go away.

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

public slots:
    // Releases a waiting pause step.
    void on_PauseClicked() { m_pauseFlag = false; }

protected:
    // Stops the run, releases a pause and waits for the thread to end.
    void stopAndWait();
    // True (after letting a run that has reported its end return) when the
    // parameters may be replaced; false while a run is under way.
    bool mayChangeParameters();
    // Called with the run's last report (Status 0 or 5).
    void runEnds() { m_busy = false; }

    std::atomic<bool> m_runFlag{true};
    std::atomic<bool> m_pauseFlag{false};

private:
    std::atomic<bool> m_busy{false};
};

#endif // UDSFLOWWORKER_H
