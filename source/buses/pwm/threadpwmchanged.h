#ifndef THREADPWMCHANGED_H
#define THREADPWMCHANGED_H

// Plays a duty-cycle pattern on running PWM outputs: one PWM_SetDuty per step
// interval, the values of one period over and over, until it is stopped or
// the adapter refuses a value.
//
// Pacing: step k is due k intervals after the first, on the send clock
// (sendclock.h), whatever the calls cost; the thread sleeps on a condition
// in between, and stopChange() wakes it at once. A step that comes due while
// the previous call was still running is made at once; after a delay of
// more than one interval the count starts afresh from then.
//
// Threads: the constructor, setValueList, setTimeInterval, startChange and
// stopChange belong to the owner's thread; run() works on copies, the value
// list swapped under a lock, the precision read at every step. Every value
// sent is reported by currentValue; a refused call ends the run with
// changeFailed. While the adapter is away (PODLINK_ERR_HANDLE: pulled; then,
// until a value is taken again, PODLINK_ERR_STATE: back, its output not yet
// set up again) the values due are left out and the run goes on. The owner
// stops the thread and waits for it before the thread object goes.

#include "devstate.h"
#include "sendclock.h"

#include <QMutex>
#include <QThread>
#include <QVector>

#include <atomic>

class ThreadPWMChanged : public QThread
{
    Q_OBJECT

public:
    ThreadPWMChanged(const DEV_STATE &devState, ushort channelMask, const QVector<double> &values, int precision,
                     QObject *parent = nullptr);
    ~ThreadPWMChanged() override;

    // Takes effect from the next value on (from the first value of the
    // list).
    void setValueList(const QVector<double> &values);
    // Before the start; a running thread keeps its interval.
    void setTimeInterval(int ms);
    // The outputs' timer precision now in force (after a live frequency
    // change); the next value is sent with it. Any thread.
    void setPrecision(int precision);
    int precision() const { return m_precision.load(); }
    // Sets the run flag and starts the thread unless it runs.
    void startChange();
    // Clears the run flag and wakes the thread.
    void stopChange();

    bool runFlag() const { return m_run.load(); }
    int devHandle() const { return m_handle; }
    ushort channelMask() const { return m_mask; }

signals:
    void currentValue(int DevHandle, ushort PWMMask, double value);
    // PWM_SetDuty answered `result` (negative): the run ended.
    void changeFailed(int result);

protected:
    void run() override;

private:
    const int m_handle;
    const ushort m_mask;
    std::atomic<int> m_precision;
    int m_intervalMs = 10;
    std::atomic<bool> m_run{true};
    QMutex m_listLock;
    QVector<double> m_values;
    bool m_valuesChanged = false;
    SendWaker m_waker;
};

#endif // THREADPWMCHANGED_H
