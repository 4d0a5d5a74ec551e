#ifndef THREADCORRECTIONTIMESTAMP_H
#define THREADCORRECTIONTIMESTAMP_H

#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <atomic>

// Keeps one adapter's time base corrected: asks the adapter library to
// correct the device's time stamps at once and then after every pause
// (60 s by default) for as long as it runs.
//
// stop() ends the current pause at once, so the thread finishes promptly
// without a further correction; startCorrection() starts it again. A stop
// followed by a start before the thread has noticed the stop lets the
// running loop go on: the next correction comes at the end of the pause.
//
// The owner stops the thread and waits for it before deleting it; the
// destructor does both.
class ThreadCorrectionTimestamp : public QThread
{
    Q_OBJECT

public:
    static constexpr int DefaultPauseMs = 60000;

    explicit ThreadCorrectionTimestamp(int DevHandle, QObject *parent = nullptr);
    ~ThreadCorrectionTimestamp() override;

    // Sets the run flag and starts the thread (priority inherited from the
    // caller); when the loop still runs, it simply goes on.
    void startCorrection();
    // Clears the run flag and wakes the thread from its pause; returns at
    // once. Follow with wait() to be sure the thread has ended.
    void stop();

    // The pause between two corrections, in ms. Set it before starting.
    void setPauseMs(int ms);
    int pauseMs() const;

    int devHandle() const { return DevHandle; }
    bool isCorrecting() const { return RunFlag.load(); }

protected:
    void run() override;

private:
    const int DevHandle;
    std::atomic<bool> RunFlag{true};
    std::atomic<int> m_pauseMs{DefaultPauseMs};
    // Guards the pause and the hand-over between a finishing loop and a new
    // start.
    QMutex m_mutex;
    QWaitCondition m_wake;
    bool m_loopEnded = false;
};

#endif // THREADCORRECTIONTIMESTAMP_H
