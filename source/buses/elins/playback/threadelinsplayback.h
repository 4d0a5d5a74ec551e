#ifndef THREADELINSPLAYBACK_H
#define THREADELINSPLAYBACK_H

#include "devstate.h"
#include "elinsplaybackfile.h"
#include "threadplayback.h"

#include <QList>
#include <QWaitCondition>

// Plays one row of the ELINS playback window: a cache of ELINS_MSG records
// whose TimeStamp is the delay before the record (ElinsPlaybackFile). The
// pass, holds, steps, seeks and end reports are the shared engine's
// (ThreadPlayBack).
//
// Only records whose device ID is selected are played (reads by
// SendReadDevIDList, writes by SendWriteDevIDList); the delays of the others
// add to the next played record, across batch boundaries too. Every delay is
// divided by SendSpeed.
//
// Bus path (sending on, a real adapter): the played records go to the
// master schedule (ELINS_MasterStartSch, one pass, read-back on) in batches
// of at most 64, or of the step size; the adapter times them inside the
// batch (each record's slot is the delay before the next one). The thread
// counts what comes back on the channel (addRecvMsgNum, fed by the window
// from the hub) and starts the next batch T + 20 ms after the batch started
// once all came back, or T + 1020 ms after it when fewer did (the missing
// ones then count as done), and not before the first record's own delay
// has passed since the previous batch's last record (since the pass start
// or a resume for the first batch after them): the recorded gap at a batch
// boundary is kept whenever it is longer than those waits. A refused batch reconnects the device (up to 20
// times in a row, each followed by RetryInitDev); giving up ends the pass
// with dataSendFailed. The progress moves by the frames counted back and by
// the records the filter skipped, so a resume never sends a record twice.
//
// View-only path (sending off, or the demonstration device): the thread
// waits each played record's delay and hands the records to dataSended in
// batches, each stamped with its replay time (the scaled delays since the
// pass started, 40 bits of µs) on the row's channel.
//
// The row description and the device may be replaced while a pass runs;
// each batch takes a consistent copy under the mutex.
class ThreadELINSPlayBack : public ThreadPlayBack
{
    Q_OBJECT

public:
    ThreadELINSPlayBack(DEV_STATE DevState, int ChIndex, ELINS_PLAYBACK_INFO PlayBackInfo);
    // Stops the run and waits for it (run() uses this class's members).
    ~ThreadELINSPlayBack() override;

    void setPlayBackInfo(ELINS_PLAYBACK_INFO PlayBackInfo);
    // Counts ELINS records the hub delivered for (handle, channel) while a
    // bus pass waits for its batch.
    void addRecvMsgNum(int DevHandle, char ChIndex, int count);
    int progress() const;

    // SendSteps 1..63, else 64.
    static int batchLimit(int sendSteps);
    static quint64 scaledDelay(quint32 delayUs, double speed);
    static bool isDemoHandle(int handle) { return (quint32(handle) & 0xFFFFFF00u) == 0xFFFFFF00u; }

    static constexpr int kMaxFailures = 20;
    static constexpr qint64 kSettleUs = 20000;     // after a complete read-back
    static constexpr qint64 kShortfallUs = 1020000; // when frames are missing

signals:
    void dataSended(int DevHandle, char ChIndex, QList<ELINS_MSG> ELINSMsgList);

protected:
    void run() override;
    void stopRequested() override;

private:
    class BusPass;
    class ViewPass;
    static PlaybackRow rowOf(const ELINS_PLAYBACK_INFO &info)
    {
        return PlaybackRow::of(info, info.SendSteps, info.ThreadMark);
    }

    ELINS_PLAYBACK_INFO PlayBackInfo; // guarded by mutex
    QWaitCondition m_wake;
    int m_recv = 0;        // guarded by mutex
    int m_sent = 0;        // guarded by mutex
    int m_progress = 0;    // guarded by mutex
    bool m_busWait = false; // guarded by mutex: a bus batch waits for its read-back
};

#endif // THREADELINSPLAYBACK_H
