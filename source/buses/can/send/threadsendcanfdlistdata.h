#ifndef THREADSENDCANFDLISTDATA_H
#define THREADSENDCANFDLISTDATA_H

// The list-file sender: sends a prepared list of frames on one channel of
// one adapter, each record carrying in its 32-bit time-stamp field the
// delay in ms to keep after it. One sender per row of the list-file send
// window; a sender without frames is a pure wait (the window's delay rows).
//
// A run makes passes over the list: SendTimes passes (compared as unsigned
// 32-bit numbers, so -1 has no limit), ended early once SendTimeMs ms have
// passed since the start (0xFFFFFFFF: no time limit). The records go to the
// adapter in blocks: a block closes with the first record whose delay is
// nonzero, after 128 records or at the end of the list; the next block
// follows the closing delay, counted from the block's first send call.
//
// While a list runs the sender has the channel's receive thread paused
// (setGetDataPauseFlag true at the start, false at the end, exactly once
// each) and reads the channel itself: at least once per block, and during a
// delay until it is over, forwarding what passes the channel's receive ID
// list through gotNewData. Between two empty reads it sleeps 1 ms; every
// wait is a sleep on sendClock() that stopSend() cuts short.
//
// Failures: a failing send or read call reconnects the adapter for up to
// 5 s (RetryInitDev on success and the call is repeated; on failure the run
// stops with gotError). An adapter that keeps refusing part of a block for
// more than 3 s stops the run with gotError too. The demonstration device
// (VirtualDevice) reaches no adapter: its frames count as sent at once and
// nothing is read.
//
// Reported frames (dataSended) are the accepted records stamped as the
// adapter stamps its echoes: µs since the channel's start, the sent bit and
// the channel in the flags byte.
//
// Threads: the object lives in the GUI thread; run() works in its own
// thread; setSendTime may come while it runs. Every run emits dataSendEnd
// exactly once. The destructor stops the run and waits for it.

#include "cansendthread.h"

#include <QList>

#include <atomic>
#include <cstdint>

class ThreadSendCANFDListData : public CanSendThread
{
    Q_OBJECT

public:
    enum SendError {
        Refused = 1, // the adapter kept refusing part of a block for 3 s
        // Negative values: the failing call's result, after the reconnect failed.
    };

    ThreadSendCANFDListData(DEV_STATE DevState, char CANIndex, QList<CANFD_MSG> CANFDMsgList, int SendTimes);
    ThreadSendCANFDListData(DEV_STATE DevState, char CANIndex, QList<CAN_MSG> CANMsgList, int SendTimes);
    ~ThreadSendCANFDListData() override;

    char channelIndex() const { return CANIndex; }
    // Records in the list (0 for a pure wait).
    int recordCount() const { return CANFDMsgList.isEmpty() ? CANMsgList.size() : CANFDMsgList.size(); }

    // The owning window keeps the id of a timer it runs for this sender here.
    int TimerId = 0;

public slots:
    void setSendTimes(int SendTimes);
    void setSendTime(uint32_t SendTimeMs);

signals:
    void currentTimeProgress(int process);

protected:
    void run() override;

private:
    struct Snapshot;
    template <class Msg>
    void runList(const QList<Msg> &list);
    void pureWait();
    template <class Msg>
    int offer(const Snapshot &s, Msg *frames, int count);
    template <class Msg>
    int receive(const Snapshot &s);
    Snapshot snapshot();
    qint64 sendTimerMs() const;
    int timeProgress() const;
    bool timeUp() const;

    QList<CANFD_MSG> CANFDMsgList;
    QList<CAN_MSG> CANMsgList;
    std::atomic<int> SendTimes{-1};
    qint64 sendTimerStartUs = 0;
    char CANIndex = 0;
    std::atomic<uint32_t> SendTimeMs{0xFFFFFFFFu};

    int failure = 0;
    bool failed = false;
};

#endif // THREADSENDCANFDLISTDATA_H
