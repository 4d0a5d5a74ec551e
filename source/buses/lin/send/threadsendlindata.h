#ifndef THREADSENDLINDATA_H
#define THREADSENDLINDATA_H

// Sends one LIN send request (LIN_SEND_MSG_INFO) as LIN master on one
// channel: SendTimes rounds (negative: until stopped) of SendMsgNum frames
// each, all from the request's template, with the optional ID counter,
// little-endian data counter and E2E protection through the channel's E2E
// library (one state cell for the whole run). The send page starts one per
// single send and per row send; each object runs once.
//
// Timing is the adapter's: frames go to the master schedule in batches of at
// most 32, each frame carrying its slot (the larger of its frame time and
// its period; 0 for the last frame of a batch, run once). The thread reads
// the channel back, keeps the frames whose protected identifier belongs to
// the batch (and breaks), reports them with dataSended and the progress with
// currentProgress, and starts the next batch when the last frame's slot has
// ended. Every batch, from the schedule start to the end of its read-back,
// holds the adapter's channel lock (DEV_LockChannel).
//
// The read-back area holds 256 records and is filled from the first free
// place on; a read asks for the room left only. A channel whose bit rate is
// 0 is refused before anything is sent (gotError(ErrNoBitrate)).
//
// The demonstration device (handle with all upper 24 bits set) gets no
// adapter call at all: the thread makes its answers up, one per frame, paced
// by the frames' slots.
//
// Failures: a failed read of the adapter's backlog asks for a re-initialise
// (RetryInitDev) and goes on; a refused run count, schedule start or read
// reconnects the device (up to 5 s, cut short by stopSend()): on success 100 ms later RetryInitDev and
// the step again, on failure the run ends with gotError(ErrDeviceLost).
//
// No busy waiting: every wait is a sleep on sendClock(), cut short by
// stopSend(). Every run ends with exactly one dataSendEnd, last.
//
// Threads: the object lives in the GUI thread, where the constructor,
// stopSend and the destructor run; run() works in the thread. Signals reach
// the GUI thread queued. The destructor stops the run and waits for it.

#include "devstate.h"
#include "linsendmsg.h"
#include "sendclock.h"

#include <QList>
#include <QMutex>
#include <QThread>

#include <atomic>

class ThreadSendLINData : public QThread
{
    Q_OBJECT

public:
    static constexpr int kBatchFrames = 32;
    static constexpr int kReadBackRecords = 256;
    // gotError codes.
    enum { ErrNoBitrate = -100, ErrDeviceLost = -101 };

    ThreadSendLINData(DEV_STATE devState, char LINIndex, LIN_CONFIG linConfig, LIN_SEND_MSG_INFO sendMsgInfo);
    ~ThreadSendLINData() override;

    // Clears the run flag; the run ends at its next check through dataSendEnd.
    void stopSend();
    bool isSending() const { return runFlag.load(); }

signals:
    void RetryInitDev(int DevHandle);
    // The run was refused (ErrNoBitrate) or ended because the adapter could
    // not be reconnected (ErrDeviceLost); dataSendEnd follows.
    void gotError(int err);
    // ret: frames read back so far in the current batch; the list: the
    // frames of this read that belong to the batch, ChannelKind rewritten.
    void dataSended(int ret, int sendTimeMs, int DevHandle, char LINIndex, QList<LIN_EX_MSG> LINMsgList);
    void dataSendEnd(int SendedMsgNum, int sendTimeMs);
    // Frames reported so far (in endless mode counted afresh every round).
    void currentProgress(int process);

public slots:
    // Takes over the new state of its own device (matched by handle) for the
    // next reconnect report.
    void on_DevStateChanged(QList<DEV_STATE> DevStateList);

protected:
    void run() override;

private:
    void protect(LIN_EX_MSG &frame);
    void stepCounters();
    // Builds the next batch of up to `count` frames.
    int buildBatch(LIN_EX_MSG *batch, int count, qint64 *slotsUs);
    // Hands the batch to the adapter and reads it back; false when the run
    // must end (a reconnect failed).
    bool sendBatch(LIN_EX_MSG *batch, int n);
    void sendBatchVirtual(LIN_EX_MSG *batch, int n);
    void report(int ret, QList<LIN_EX_MSG> &frames);
    bool reconnect();
    void sleepUs(qint64 us);
    int elapsedMs() const;

    QMutex devMutex; // guards DevState (on_DevStateChanged runs in the GUI thread)
    DEV_STATE DevState;
    const uint8_t LINIndex;
    const LIN_CONFIG LINConfig;
    const LIN_SEND_MSG_INFO SendMsgInfo;
    const int32_t DevHandle;
    std::atomic<bool> runFlag{true};
    std::atomic<bool> devReinitialised{false};
    SendWaker waker;
    qint64 runStartUs = 0;

    // Run state (thread only).
    uint8_t curId = 0;
    uint8_t curDataLen = 0;
    uint8_t curData[8] = {};
    bool counterActive = false;
    uint32_t counterFirst = 0;
    void *e2eFn = nullptr;
    uint32_t e2eState = 0;
    int progress = 0;
    LIN_EX_MSG drainArea[kReadBackRecords];
    LIN_EX_MSG readBack[kReadBackRecords];
};

#endif // THREADSENDLINDATA_H
