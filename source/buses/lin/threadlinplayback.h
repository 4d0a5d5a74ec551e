#ifndef THREADLINPLAYBACK_H
#define THREADLINPLAYBACK_H

#include "devstate.h"
#include "linplaybackinfo.h"
#include "podlink_types.h"
#include "threadplayback.h"

#include <QList>

#include <array>

// Plays one row of the LIN playback window: a playback cache of LIN_EX_MSG
// records whose Timestamp is the gap in ms to the next record, or a delay.
// The pass, steps, holds, seeks and end reports are the shared playback
// engine's (ThreadPlayBack).
//
// Only records whose ID byte is selected are played: in SendIDList as a
// master write (type 1), also in ReadIDList or only there as a master read
// (type 2, header only, data length 8); a sync break (type 5) stays a break.
//
// Bus path (sending on, a real adapter): the channel is master. The adapter's
// backlog is read and dropped first; then the played records go to the
// master schedule (run once) in sub-batches of at most 32 records, or as
// soon as they hold more than 100 ms of gaps, or the step size. Each record
// waits the larger of its gap / SendSpeed and its frame time
// ((11 × DataLen + BreakLen + 30) × 1000 / bit rate ms); the gap of a record
// not played lengthens the wait of the record played before it in the
// sub-batch. The frames the adapter reads back (polled every 1 ms, each
// read asking only for the room left) are reported with dataSended, kind
// (bits 4-7 of ChannelKind) and channel set; the tail gap of a sub-batch is
// waited in 1 ms steps, cut short by stop or pause. A refused schedule start
// or read reconnects the device (up to 20 times in a row); giving up, or a
// channel whose bit rate is 0, ends the pass with dataSendFailed.
//
// View-only path (sending off, or the demonstration device): the played
// records, marked as master writes or reads (ChannelKind = channel | type
// << 4, a break keeps its own), go to dataSended in groups of up to 4096
// every 10 ms, without adapter calls and without timing.
//
// Delay rows: currentProgress with the elapsed ms about every millisecond
// until DataFrameSize ms have passed or the row is stopped, then
// dataSendEnd; pause and start index do not apply.
class ThreadLINPlayBack : public ThreadPlayBack
{
    Q_OBJECT

public:
    ThreadLINPlayBack(DEV_STATE DevState, uint8_t LINIndex, LIN_PLAYBACK_INFO PlayBackInfo);
    // Stops the run and waits for it (run() uses this class's members).
    ~ThreadLINPlayBack() override;

    void setPlayBackInfo(LIN_PLAYBACK_INFO PlayBackInfo);

    // The type an ID byte's records are played as, by ID byte: 1 write,
    // 2 read, 0 not played (a break record stays 5 when played).
    using PlayTable = std::array<uint8_t, 256>;
    static PlayTable playTable(const QList<uint8_t> &sendIDs, const QList<uint8_t> &readIDs);
    // The frame time of a record in ms; 0 for a bit rate of 0.
    static uint32_t frameTimeMs(const LIN_EX_MSG &m, uint32_t breakLen, uint32_t baud);

signals:
    void dataSended(int DevHandle, char LINIndex, QList<LIN_EX_MSG> LINMsgList);

protected:
    void run() override;

private:
    class BusPass;
    static PlaybackRow rowOf(const LIN_PLAYBACK_INFO &info)
    {
        return PlaybackRow::of(info, info.SendSteps, info.ThreadMark);
    }
    void playDelay(int delayMs, int mark);

    LIN_PLAYBACK_INFO PlayBackInfo; // guarded by mutex
    PlayTable table{};              // guarded by mutex
};

#endif // THREADLINPLAYBACK_H
