#ifndef THREADSENDLINLISTDATA_H
#define THREADSENDLINLISTDATA_H

#include "devstate.h"
#include "linlistplanner.h"
#include "linmsginfo.h"
#include "sendclock.h"

#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QThread>
#include <QVector>

#include <atomic>
#include <vector>

// The one engine through which every LIN sender puts a list of LIN_MSG_INFO
// entries on a bus as LIN master: it plans the list into schedules for the
// adapter's hardware master schedule (linlistplanner.h), lets the adapter
// time every frame, reads the frames the adapter reports back, attributes
// them to the schedule items by protected identifier and hands them on with
// the progress and the elapsed time.
//
// Send modes:
//   SendTimes N (1 or more), no limit   the list N times
//   SendTimes -1, no limit              cyclic, until stopSend()
//   SendTimes -1, setSendTime(T)        for T ms
//   an empty list                       waits (until stopped, or T ms)
// Each pass initialises the channel (LIN_EX_Init, LIN_EX_SetVbatOut) with the
// channel's settings in the device record, then sends by the plain planner,
// the E2E planner (when the channel's E2E library loads) or as one hardware
// schedule the adapter repeats. A pass that ends while the limit is not yet
// reached, or after syncData/setSendTimes changed the list or the count,
// is followed by another; otherwise the job stops the adapter's schedule and
// ends with dataSendEnd (exactly once per run, last).
//
// Batches (sendLinMsg): the schedule is stopped, the adapter's backlog
// drained, the run count set to 1 and the batch started; the thread sleeps
// until the frames are due (at most 50 ms at a time, so the views get the
// frames in steps), reads them back (into 1024 records at most per read) and
// returns when all have come back and the last slot has ended, when the
// adapter's schedule stopped by itself, on a time-out (the expected time
// plus 50 ms with no frame for the longest slot plus 50 ms), on stopSend or
// when the send-time limit passed. The hardware schedule (hardSendLinMsg) is
// polled every 50 ms until a stop, a list update or the limit, or until it
// stops by itself.
//
// The demonstration device (handle with all upper 24 bits set) gets no
// adapter call: the thread makes its frames up, paced by the items' slots,
// stamped with the time since the channel's start, and hands them on in
// groups of five.
//
// A channel whose bit rate is 0 sends nothing: gotError(ErrNoBitrate), then
// the job ends. An adapter that is gone (a read fails, or a call answers that
// the device is unknown) is reconnected for up to 5 s (cut short by stopSend()); when that fails the
// job ends with gotError(ErrDeviceLost). Any other refused call ends its
// batch, and the next batch follows after a short pause.
//
// Locks: the caller's lock of the channel (one per LIN channel, owned by
// the caller; may be null) is held during every adapter transaction (one
// batch, or the hardware schedule's run); `mutex` guards the list, the
// device record and the channel against syncData and setDevChannel.
//
// Threads: the object lives in the GUI thread, where every public function
// is called, also while run() works. startSend() on a running job does not
// wait: it asks the job to stop and starts it again once it has ended (the
// ended run reports no dataSendEnd, the restarted one does). No busy
// waiting: every wait is a sleep on sendClock(), cut short by stopSend().
// The destructor stops the job and waits for it.
class ThreadSendLINListData : public QThread
{
    Q_OBJECT

public:
    static constexpr int kRxRecords = 1024;
    enum { ErrNoBitrate = -100, ErrDeviceLost = -101 };

    // callerLock: the caller's lock of this channel (may be null; must
    // outlive the thread). LINConfig is accepted for the callers' sake; every
    // pass takes the channel's settings from the device record.
    ThreadSendLINListData(DEV_STATE DevState, char LINIndex, LIN_CONFIG LINConfig, QList<LIN_MSG_INFO> MsgList,
                          int SendTimes, QMutex *callerLock = nullptr);
    ~ThreadSendLINListData() override;

    // Starts the job, or restarts a running one from its beginning.
    void startSend();
    // Clears the run flag; returns at once.
    void stopSend();
    // Replaces the list; a running planner goes on with the new entries from
    // the next one it reads, the next pass sends the new list from its start.
    void syncData(QList<LIN_MSG_INFO> MsgList);
    void setDevChannel(DEV_STATE DevState, int LINIndex);
    bool isSending() const { return isRunning() || restartPending; }

    // getFrameTime of the list frame-time model (linsendcore.h).
    static uint32_t frameTimeMs(const LIN_EX_MSG &entry, uint32_t baudrate);

public slots:
    void setSendTimes(int SendTimes);
    // Send-time limit in ms; all ones (quint64(-1)) = none.
    void setSendTime(quint64 SendTimeMs);

signals:
    void RetryInitDev(int DevHandle);
    void gotError(int err);
    // ret: records the adapter read returned (for a final drain or the
    // demonstration device: the frames handed on); the frames kept, byte 19
    // rewritten (channel, frame kind).
    void dataSended(int ret, int sendTimeMs, int DevHandle, char LINIndex, QList<LIN_EX_MSG> MsgList);
    void dataSended(int DevHandle, char LINIndex, QList<LIN_EX_MSG> MsgList);
    void dataSendEnd(int SendedMsgNum, int sendTimeMs);
    void currentProgress(int process);
    void currentTimeProgress(int process);
    // The channel names an E2E library that cannot be used; the text names
    // the file and the reason. Once per library; frames then go out without
    // E2E. Nothing when the channel names no library.
    void e2eUnavailable(const QString &text);

protected:
    void run() override;

private:
    struct Pass
    {
        int handle = 0;
        uint8_t channel = 0;
        LIN_CONFIG config{};
        int64_t startMs = 0;
        QString e2eFile;
        bool virtualDevice = false;
    };

    Pass takePass();
    void SendMsg();
    void waitEmpty();
    bool sendLinMsg(const LIN_EX_MSG *items, int n);
    bool sendLinMsgVirtual(const LIN_EX_MSG *items, int n);
    bool hardSendLinMsg(const LIN_EX_MSG *items, int n, int32_t runTimes);
    void handOn(int ret, QList<LIN_EX_MSG> &frames);
    bool limitPassed() const;
    uint64_t elapsedMs() const;
    void sleepUntil(qint64 us);
    bool lockChannel();
    // A call failed with `result`: a device that is gone is reconnected
    // (RetryInitDev on success); false when it could not be, which ends the
    // job (gotError(ErrDeviceLost)).
    bool recover(int result);
    void unlockChannel();
    void onFinished();

    QList<LIN_MSG_INFO> MsgList;
    std::atomic<bool> runFlag{true};
    qint64 sendTimerStartUs = 0;
    QMutex mutex; // guards MsgList, DevState and LINIndex
    DEV_STATE DevState;
    int LINIndex;
    int32_t SendedMsgNum = 0;
    LIN_EX_MSG rxBuf[kRxRecords];
    std::atomic<bool> updateData{false};
    std::atomic<int32_t> SendTimes;
    std::atomic<uint64_t> CtrSendTimeMs{LinListPlan::kNoLimit};

    QMutex *callerLock;
    QString e2eReported; // the library e2eUnavailable was given for (worker thread)
    SendWaker waker;
    Pass pass; // the current pass's device, channel and settings (thread only)
    std::atomic<bool> restartPending{false};
    bool endReported = false;
};

#endif // THREADSENDLINLISTDATA_H
