#ifndef THREADSENDCANCHANGED_H
#define THREADSENDCANCHANGED_H

// The sending thread of the signal-change send page: sends its list of
// DBC_CHG_MESSAGE entries on one CAN channel of one adapter, one entry after
// another, each at its CycleTime; before each send the entry's changing
// signals move one step along their patterns (DbcChange::stepEntry) and
// their raw values go into the frame. The page starts one thread for the
// whole list, sequentially or in parallel.
//
// Sequential: a run makes sendTimes passes over the list (-1: until
// stopped; 0: none), each entry followed by its CycleTime. Parallel
// (setParallel): every entry has its own timeline, sent sendTimes times
// every CycleTime ms, all in this one thread, which sleeps until the
// earliest due entry.
// stopSend() or a stopped channel (on_DevStateChanged) ends the run once
// the current pass is through (the rest of the pass goes out without
// waiting). A frame the adapter does not take ends the run (failure type 0)
// or is offered again (type 1); a failing call reconnects the adapter for
// up to 5 s (RetryInitDev on success, the end of the run on failure).
// Every run emits dataSendEnd exactly once, last.
//
// The thread keeps its own copy of the list; syncData hands it the page's
// new one (DbcChange::mergeRunning keeps the running state of signals whose
// pattern did not change). The lock guards the list and the count only: it
// is never held across a send, a reconnect or a sleep. The values a thread
// computes stay in its own list.
//
// Frames sent are reported through dataSended at most every 50 ms and at the
// end, stamped as the adapter stamps its echoes (µs since the channel's
// start). Waits are sleeps until deadlines on sendClock(), cut short by a
// stop. The destructor stops the run and waits for it.

#include "dbcchange.h"
#include "devstate.h"
#include "metatypes.h"
#include "sendclock.h"

#include <QList>
#include <QMutex>
#include <QRandomGenerator>
#include <QThread>

#include <atomic>

class ThreadSendCANChanged : public QThread
{
    Q_OBJECT

public:
    // Reasons of sendFailed: a frame the adapter did not take (failure type
    // 0), or the failing call's negative result after the reconnect failed.
    enum FailReason { NotTaken = 1 };

    ThreadSendCANChanged(DEV_STATE devState, char CANIndex, QList<DBC_CHG_MESSAGE> msgList, int sendTimes);
    ~ThreadSendCANChanged() override;

    void stopSend();
    void setSendTimes(int times);
    void syncData(QList<DBC_CHG_MESSAGE> list);
    // Before the start.
    void setParallel(bool on);
    // 0: a frame not taken ends the run; 1: it is offered again.
    void setFailType(int type);

    int devHandle() const { return m_handle; }
    int channelIndex() const { return m_channel; }
    bool stopRequested() const { return !runFlag.load(); }
    // The run has reported its end (it may still be returning).
    bool hasEnded() const { return ended.load(); }
    // The thread's list as it stands (its own computed values).
    QList<DBC_CHG_MESSAGE> currentList() const;

signals:
    void dataSended(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList);
    void dataSended(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList);
    void dataSendEnd(int SendedMsgNum, int sendTimeMs);
    void RetryInitDev(int DevHandle);
    void sendFailed(int reason);

public slots:
    void on_DevStateChanged(QList<DEV_STATE> DevStateList);

protected:
    void run() override;

private:
    enum class Sent { Ok, Skipped, Stop };
    void runParallel();
    static void buildFrame(const DBC_CHG_MESSAGE &entry, CANFD_MSG &frame);
    static void buildFrame(const DBC_CHG_MESSAGE &entry, CAN_MSG &frame);
    template <class Msg>
    Sent offerFrame(Msg &frame);
    void flush(bool force);
    int elapsedMs() const;

    mutable QMutex lock; // msgList, sendTimes
    std::atomic<bool> runFlag{true};
    std::atomic<int> failType{0};
    std::atomic<bool> ended{false};
    bool parallel = false;
    int sendTimes = 1;
    QList<DBC_CHG_MESSAGE> msgList;
    const DEV_STATE devState;
    const int m_handle;
    const uint8_t m_channel;

    // Run state (thread only).
    SendWaker waker;
    QRandomGenerator random;
    qint64 runStartUs = 0;
    qint64 lastReportUs = 0;
    int sentCount = 0;
    CANFD_MSG fdFrame;
    CAN_MSG canFrame;
    QList<CANFD_MSG> sentFd;
    QList<CAN_MSG> sentCan;
};

#endif // THREADSENDCANCHANGED_H
