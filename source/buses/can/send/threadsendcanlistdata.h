#ifndef THREADSENDCANLISTDATA_H
#define THREADSENDCANLISTDATA_H

// The CAN send engine: sends CAN_SEND_MSG records on one channel of one
// adapter with software timing. Used by the send page for the single-send
// panel, list sends and row sends, and by the DBC send pages.
//
// A run makes passes over the record list (SendTimes passes; 0 counts as 1,
// negative = until stopped). In a pass each selected record with at least
// one repetition is sent: SendTimes repetitions of SendMsgNum frames, in
// blocks (one frame per block when the frame period is positive, else 256
// CAN FD or 250 classic frames), each block followed by the frame period
// (the frame's time-stamp field, ms, counted from the block's start) and
// each repetition by IntervalTimeMs. Identifier and data counters step
// after every frame; the channel's E2E plug-in protects every frame of a
// record whose E2EEnable is set, with one counter cell per record that
// lives for the whole run.
//
// Sequential mode (default) sends the records one after another. Parallel
// mode (setParallel) gives every record its own timeline: each record makes
// its own passes (SendTimes of the engine) with its own periods, and all of
// them run in this one thread, which sleeps until the earliest due block.
//
// Sending: CAN FD records (model text with "KQV05") go out by CANFD_SendMsg,
// classic ones by CAN_SendMsgEx on firmware above 1.8.0, else CAN_SendMsg.
// Records of the demonstration device (model "KQV0500") reach no adapter:
// they count as sent at once. A partial acceptance stops the run
// (setSendMode(0)) or offers the rest again (setSendMode(1)); a failing call
// reconnects the adapter for up to 5 s (RetryInitDev on success, a stop with
// gotError on failure).
//
// Reporting: frames sent are reported through dataSended at most every
// 50 ms and at the end, stamped as the adapter stamps its echoes: time in µs
// since the channel's start, the sent bit and the channel in the flags byte
// (the frame's own FD, BRS and remote bits stay). Classic frames are not
// reported on firmware above 1.8.1, whose adapters echo them themselves.
// Every run emits dataSendEnd exactly once, last.
//
// No busy waiting: every wait is a sleep until a deadline on sendClock(),
// cut short by stopSend(), as is a reconnect.
//
// Threads: the object lives in the GUI thread, where every public function
// is called, also while run() works in the engine's thread. Signals reach
// the GUI thread queued. The destructor stops the run and waits for it.

#include "cansendmsg.h"
#include "cansendthread.h"

#include <QList>
#include <QVector>

class ThreadSendCANListData : public CanSendThread
{
    Q_OBJECT

public:
    // Reasons of gotError.
    enum SendError {
        PartlyAccepted = 1, // the adapter took only part of a block (stop on failure)
        // Negative values: the failing send call's result, after the
        // reconnect failed.
    };

    ThreadSendCANListData(DEV_STATE DevState, uint8_t CANIndex, QList<CAN_SEND_MSG> list, int SendTimes,
                          QObject *parent = nullptr);
    ~ThreadSendCANListData() override;

    // 0: stop when the adapter accepts only part of a block; 1: offer the
    // rest again. Before the start.
    void setSendMode(int mode);
    // Parallel timelines (see above). Before the start.
    void setParallel(bool on);
    void setSendTimes(int times);
    // New records for the running engine: the next record (sequential) or
    // each record's next pass (parallel) is taken from this list.
    void syncData(QList<CAN_SEND_MSG> list);
    void setDevChannel(DEV_STATE DevState, uint8_t CANIndex);

    uint8_t channelIndex() const;

protected:
    void run() override;

private:
    struct Runner;
    struct Snapshot
    {
        int handle = 0;
        uint32_t firmware = 0;
        qint64 startMs = 0;
        uint8_t channel = 0;
    };
    enum class BlockResult { Sent, Stop };

    Snapshot snapshot();
    bool takeRecord(int index, CAN_SEND_MSG *out);
    bool recordE2E(int index);
    int readSendTimes();
    void beginRecord(Runner &r, const CAN_SEND_MSG &rec);
    // One step of a runner whose time has come.
    void step(Runner &r);
    BlockResult sendBlock(Runner &r, int count);
    template <class Msg>
    int offer(const Snapshot &s, bool demo, Msg *frames, int count);
    template <class Msg>
    void noteSent(const Snapshot &s, const Msg *frames, int count, bool report);
    void report(int ret, int passProgress, bool force);
    void flushSent(const Snapshot &s);
    uint32_t *counterCell(int index);
    qint64 elapsedMs();

    // SendMsgList, SendTimes and CANIndex are read and written under the
    // mutex, like the device record.
    QList<CAN_SEND_MSG> SendMsgList;
    qint64 sendTimerStartUs = 0; // SendTimer: restarted when a record's repetitions begin
    int SendTimes = 1;
    int FailedType = 0;
    bool parallel = false;
    uint8_t CANIndex = 0;

    // State of one run (engine thread only).
    QVector<uint32_t> counters;
    QList<CANFD_MSG> sentFd;
    QList<CAN_MSG> sentCan;
    qint64 lastReportUs = 0;
    qint64 sentInRun = 0;
    bool failed = false;
    int failure = 0;
    void *e2eFn = nullptr;
};

#endif // THREADSENDCANLISTDATA_H
