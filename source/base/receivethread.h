#ifndef RECEIVETHREAD_H
#define RECEIVETHREAD_H

#include "devstate.h"

#include <QList>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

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
//         for (;;) {
//             takeDevState(state);            // safe point
//             for (int ch = 0; ch < n; ++ch) {
//                 if (!runs(state, ch) || isChannelPaused(ch))
//                     continue;
//                 QList<X_MSG> batch;         // reserve(), fill, one emit per batch
//                 ...
//                 emit gotNewData(devHandle(), char(ch), batch);
//             }
//             pauseAfterPass(kPassSleepMs);   // after countPassRecords(n) per read
//             if (stopRequested() || (!anyChannelRuns(state) && mayEnd()))
//                 break;
//         }
//     }
//
// Pacing: pauseAfterPass() sleeps the pass's own pause after a pass that read
// a batch's worth (kBatchRecords or more), and twice as long after each pass
// that read fewer, up to kLongestPauseMs (the views' refresh period): a quiet
// channel costs a few wake-ups a second, and a slow one delivers a few batches
// a second of several records each instead of one record per pass. Traffic
// ends the back-off. The pause is a wait that a stop, a new device state or a
// pause flag ends at once (the loop then takes what changed at its safe point
// without sleeping on).
//
// A loop that ends because it serves no channel asks mayEnd() first: a
// state handed over since the loop took its last one keeps it going (the
// state may have started a channel), and one handed over after mayEnd()
// said yes starts the thread again once it has ended (in the GUI thread),
// so that a channel started just as the loop was ending is served.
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

    // The longest pause between two passes that read little or nothing.
    static constexpr unsigned long kLongestPauseMs = 200;
    // Records a pass reads for the next pause to be the short one.
    static constexpr int kBatchRecords = 32;
    // The pause the loop took after its last pass, for tests (0: none yet).
    unsigned long lastPauseMs() const { return m_lastPause.load(std::memory_order_relaxed); }
    // Another longest pause, for tests that need a long one (before start()).
    void setLongestPauseMs(unsigned long ms) { m_longestPause = qMax(1ul, ms); }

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
    // For the loop, where it would end because it serves no channel: false
    // when a state newer than the last one taken has arrived (the loop goes
    // on and takes it at its safe point), else true; from then on a state
    // handed over makes the thread start again once it has ended.
    bool mayEnd();
    // For the loop: a copy of the newest state, remembered as taken.
    DEV_STATE devStateSnapshot();
    // For the loop, at a safe point: when a state newer than the last one
    // taken has arrived, copies it into `state` and returns true.
    bool takeDevState(DEV_STATE &state);
    // For the loop, after each read: its result (records read, negative for
    // a failure), tallied for the pass. A read that filled its buffer
    // (`capacity` records) may have left more in the adapter: the next pass
    // follows without a pause.
    void countPassRecords(int result, int capacity = 0)
    {
        if (result < 0)
            m_passRecords = -1;
        else if (m_passRecords >= 0)
            m_passRecords += result;
        if (capacity > 0 && result >= capacity)
            m_passFull = true;
    }
    // For the loop, after a pass: waits `shortMs` when the pass read
    // kBatchRecords records or more (or met a failure), else the last pause
    // doubled, at most the longest pause (and never less than shortMs); no
    // pause at all after a read that filled its buffer. The tally starts
    // again. Ends at once when a stop
    // is asked, a state is handed over or a pause flag changes; such a wake
    // also ends the back-off. A wake that came during the pass ends the pause
    // before it begins.
    // With `backOff` false the pause is `shortMs` whatever the pass read (for
    // channels whose peers answer the program's own requests).
    void pauseAfterPass(unsigned long shortMs, bool backOff = true);
    // Waits up to ms like pauseAfterPass, without touching the back-off.
    // True when woken before the time was up.
    bool sleepUnlessWoken(unsigned long ms);
    // Called by stopGetData() in the caller's thread with the newest state:
    // stop the adapter's reception on the family's channels. Default: nothing.
    virtual void stopReception(const DEV_STATE &state);

private:
    void storeState(const DEV_STATE &state);
    // Ends the loop's pause (any thread).
    void wakeLoop();
    // GUI thread, after run() ended: starts again when a state came after
    // mayEnd() and no stop was asked.
    void restartIfWanted();

    const int m_devHandle;
    mutable QMutex m_stateMutex;
    DEV_STATE m_state;                       // guarded by m_stateMutex
    std::atomic<quint64> m_stateSerial{1};   // bumped with every stored state
    quint64 m_takenSerial = 0;               // written by the loop under m_stateMutex
    bool m_ending = false;                   // guarded by m_stateMutex: mayEnd() said yes
    bool m_restart = false;                  // guarded by m_stateMutex: a state came after that
    std::atomic<bool> m_stop{false};
    std::atomic<quint32> m_pauseMask{0};     // bit n: channel n paused
    QMutex m_wakeMutex;
    QWaitCondition m_wakeCondition;
    quint64 m_wakes = 0;                     // guarded by m_wakeMutex: wakes asked
    quint64 m_wakesSeen = 0;                 // guarded by m_wakeMutex: wakes the loop has seen
    unsigned long m_pauseMs = 0;             // loop only: the last pause
    int m_passRecords = 0;                   // loop only: the pass's tally
    bool m_passFull = false;                 // loop only: a read of the pass filled its buffer
    unsigned long m_longestPause = kLongestPauseMs;
    std::atomic<unsigned long> m_lastPause{0};
};

#endif // RECEIVETHREAD_H
