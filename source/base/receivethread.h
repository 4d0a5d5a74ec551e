#ifndef RECEIVETHREAD_H
#define RECEIVETHREAD_H

#include "devstate.h"

#include <QList>
#include <QMutex>
#include <QThread>

#include <atomic>

// Base of the receive threads: one thread per device and port family polls
// the adapter and reports what it read in batches through queued signals.
//
// The thread object lives in the GUI thread; its slots run there, while
// run() runs in the worker thread. The device state is therefore never
// shared between the two:
//  - on_DevStateChanged() and setDevState() store a new state under a mutex
//    and bump a serial number; they never touch the loop's copy;
//  - the loop works on a local copy that it takes with devStateSnapshot() when
//    it begins, and refreshes with takeDevState() at a safe point of its
//    choosing (typically the top of each polling round);
//  - pause flags and the stop request are atomics the loop reads freely.
//
// A subclass implements run() along these lines:
//
//     void ThreadGetXData::run()
//     {
//         DEV_STATE state = devStateSnapshot();
//         while (!stopRequested() && anyChannelRuns(state)) {
//             takeDevState(state);            // safe point
//             for (int ch = 0; ch < n; ++ch) {
//                 if (!runs(state, ch) || isChannelPaused(ch))
//                     continue;
//                 QList<X_MSG> batch;         // reserve(), fill, one emit per batch
//                 ...
//                 emit gotNewData(devHandle(), char(ch), batch);
//             }
//             msleep(...);
//         }
//     }
//
// and declares its own gotNewData overloads (one per record list type). The
// stop-and-wait contract: stopGetData() asks, stopAndWait() asks and waits
// with a bound, and the destructor asks and waits. The base destructor runs
// after the subclass's members are gone, so a subclass whose loop uses
// members of its own stops and waits in its own destructor:
//
//     ThreadGetXData::~ThreadGetXData() { stopGetData(); wait(); }
class ReceiveThread : public QThread
{
    Q_OBJECT

public:
    explicit ReceiveThread(const DEV_STATE &devState, QObject *parent = nullptr);
    ~ReceiveThread() override;

    // The handle of the device the thread serves; fixed for its lifetime.
    int devHandle() const { return m_devHandle; }

    // Replaces the device state for the next start and clears a stop request.
    // Only while the thread is not running: a call while it runs is refused
    // (logged, false) so that a start cannot be mixed with a running loop.
    bool setDevState(const DEV_STATE &devState);

    // The newest device state handed to the thread (a copy).
    DEV_STATE devState() const;

    // Asks the loop to end at its next safe point and lets the subclass stop
    // the adapter's reception (stopReception). Does not wait.
    void stopGetData();
    // stopGetData(), then waits up to timeoutMs for the loop to end. True when
    // the thread is not running afterwards.
    bool stopAndWait(int timeoutMs);

    // Pause flag of one channel (0..31), readable from any thread.
    bool isChannelPaused(int index) const;

    // True once the loop, finding nothing to serve and no newer state, has
    // decided to end (endUnlessNewState): a state handed over now would go
    // unread, so the hub waits for the end and starts the thread again.
    bool isEnding() const { return m_ending.load(std::memory_order_acquire); }

public slots:
    // Takes the entry with the thread's own handle from the list; a list
    // without it changes nothing.
    void on_DevStateChanged(QList<DEV_STATE> DevStateList);
    // Sets or clears the pause flag of channel Index when DevHandle is the
    // thread's device; other handles and indexes outside 0..31 are ignored.
    virtual void pauseFlagStateChanged(int DevHandle, int Index, bool state);

signals:
    // The device was lost and opened again: its channels need initialising.
    void RetryInitDev(int DevHandle);

protected:
    // For the loop: true once a stop was asked (until the next setDevState).
    bool stopRequested() const { return m_stop.load(std::memory_order_acquire); }
    // For the loop: a copy of the newest state, remembered as taken.
    DEV_STATE devStateSnapshot();
    // For the loop, at a safe point: when a state newer than the last one
    // taken has arrived, copies it into `state` and returns true.
    bool takeDevState(DEV_STATE &state);
    // For the loop, when a pass found nothing to serve: true (the loop ends,
    // isEnding()) unless a newer state has arrived meanwhile (false: the
    // loop goes on and takes it at its next safe point). A channel started
    // while the last pass ran is thus never left unread.
    bool endUnlessNewState();
    // Called by stopGetData() in the caller's thread with the newest state:
    // stop the adapter's reception on the family's channels. Default: nothing.
    virtual void stopReception(const DEV_STATE &state);

private:
    void storeState(const DEV_STATE &state);

    const int m_devHandle;
    mutable QMutex m_stateMutex;
    DEV_STATE m_state;                       // guarded by m_stateMutex
    std::atomic<quint64> m_stateSerial{1};   // bumped with every stored state
    quint64 m_takenSerial = 0;               // loop side only
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_ending{false};       // set under m_stateMutex
    std::atomic<quint32> m_pauseMask{0};     // bit n: channel n paused
};

#endif // RECEIVETHREAD_H
