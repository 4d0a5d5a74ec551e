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
// A pulled adapter (a step's call fails with PODLINK_ERR_HANDLE) is
// reconnected the shared way (DeviceService::reconnectAndAsk); one that does
// not answer is lost and ends the run with sendFailed(kReconnectCall, 0,
// step). One that answers has lost the output: the list goes on in time
// without adapter calls until adapterBack() (the device dock set the adapter
// up again, AdapterBack::channelsBack, told by the window) sets the output up
// again with the step being played, at once, also in the middle of a hold;
// a set-up that fails ends the run with resumeFailed(). Without that word
// within kBackWaitMs the thread sets the output up by itself.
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
    // The adapter came back after a pull: the output goes back onto it with
    // the step being played. Any thread.
    void adapterBack();
    static constexpr int kBackWaitMs = 5000;
    bool runFlag() const { return m_run.load(); }

signals:
    void currentPWMIndex(int index, int loopCnt);
    void PWMSendEnded();
    // function: the adapter call that failed; step: 0-based, -1 for the set-up.
    void sendFailed(const QString &function, int result, int step);
    // The output could not be set up again after the adapter came back:
    // the call that failed and its result. The run ends.
    void resumeFailed(const QString &function, int result);

protected:
    void run() override;

private:
    bool sleepUntil(qint64 deadlineUs);
    // Supply, configuration and start of the output for step `s`; 0, or the
    // failed call's result with its name in *failedCall.
    int setUp(const PWM_LIST_STEP &s, const char **failedCall);
    void takeBack();
    // After a step's call failed with `result`: true when the adapter was
    // away (reconnected, or lost and the run ended), false for a refusal.
    bool awayAfter(int result);

    int m_handle = 0;
    QString m_model;
    QList<PWM_LIST_STEP> m_steps;
    int m_loopCount = 0;
    std::atomic<bool> m_run{true};
    std::atomic<bool> m_back{false};
    // The run's thread only:
    int m_current = 0;        // the step being played
    uint8_t m_stopMask = 0;   // the outputs the end stops
    bool m_away = false;      // the adapter lost the output, not yet set up again
    bool m_lost = false;      // the adapter did not come back
    qint64 m_awaySinceUs = 0;
    quint64 m_setUpComeback = 0; // DeviceRecovery::comebackSerial at the last set-up
    SendWaker m_waker;
};

#endif // THREADSENDPWMLIST_H
