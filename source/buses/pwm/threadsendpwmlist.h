#ifndef THREADSENDPWMLIST_H
#define THREADSENDPWMLIST_H

// Plays a PWM list on the outputs of one adapter, timed in software: the
// outputs are set up and started with the first step (supply, PWM_Configure,
// PWM_StartOutput), then every step's frequency and duty are applied
// (PWM_SetFrequency, PWM_SetDuty under the step's mask) and held for its
// output time, the list as many passes as asked (-1: 4294967295, practically
// without end; 0: none), and the outputs stop at the end.
//
// Pacing: each step begins its hold time after the step before began, on
// the send clock (sendclock.h), so the calls and the report do not stretch
// the list; a step whose start was missed by more than its hold begins at
// once and the count goes on from there. The thread sleeps on a condition;
// stopSend() wakes it at once.
//
// A run begins with the shared reconnect of the adapter
// (DeviceService::reconnectBeforeWork): one that does not answer is shown
// lost by the device dock and ends the run with
// sendFailed(DeviceService::kReconnectCall, 0, -1).
//
// Every run that run() begins ends with exactly one PWMSendEnded(); a run
// ended by an adapter call that failed first emits sendFailed() with the
// call's name, its result and the step. currentPWMIndex(index, pass) follows
// each applied step (index 0-based, pass from 1).
//
// Threads: the setters and startSend() belong to the owner's thread and may
// be called only while the thread does not run; stopSend() from any thread.

#include "devstate.h"
#include "podlink_pwm.h"
#include "sendclock.h"

#include <QList>
#include <QString>
#include <QThread>

#include <atomic>

class ThreadSendPWMList : public QThread
{
    Q_OBJECT

public:
    ThreadSendPWMList(const DEV_STATE &devState, const QList<PWM_LIST_STEP> &steps, int loopCount,
                      QObject *parent = nullptr);
    ~ThreadSendPWMList() override;

    void setDevState(const DEV_STATE &devState);
    // Sets the run flag and starts the thread (nothing more while it runs).
    void startSend();
    // Clears the run flag and wakes the thread.
    void stopSend();
    bool runFlag() const { return m_run.load(); }

signals:
    void currentPWMIndex(int index, int loopCnt);
    void PWMSendEnded();
    // function: the adapter call that failed; step: 0-based, -1 for the set-up.
    void sendFailed(const QString &function, int result, int step);

protected:
    void run() override;

private:
    bool sleepUntil(qint64 deadlineUs);

    int m_handle = 0;
    QString m_model;
    QList<PWM_LIST_STEP> m_steps;
    int m_loopCount = 0;
    std::atomic<bool> m_run{true};
    SendWaker m_waker;
};

#endif // THREADSENDPWMLIST_H
