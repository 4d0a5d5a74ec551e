#ifndef THREADCANPLAYBACK_H
#define THREADCANPLAYBACK_H

#include "canplaybackinfo.h"
#include "devstate.h"
#include "podlink_types.h"
#include "threadplayback.h"

#include <QList>
#include <QSet>

// Plays one playback cache (flat CANFD_MSG records whose 40-bit time value
// is the pause to the next frame) onto one CAN channel, or only into the
// views. One thread per row of the playback dialog; the pass, its steps,
// holds, seeks and end reports are the shared playback engine's
// (ThreadPlayBack).
//
// Bus path (sending on, a real adapter): batches of at most 500 frames or
// about 100 ms of pauses go to CAN(FD)_SendMsgWithTime with each frame's
// pause, and the adapter spaces them itself; the thread waits for no pause.
// It only keeps itself at most about 150 ms ahead of the bus, so that the
// adapter's FIFO stays short and stop, pause and new ID selections act
// quickly. When it falls behind (the FIFO ran dry), the lag is taken off
// the next pauses, so the played time line keeps to the recorded one.
// Pauses are divided by SendSpeed (0: no pauses, as fast as the bus takes
// the frames; negative or not a number: 1); a scaled pause above 10 s
// becomes 50 ms (counted as abnormal). The pause of a record that is not
// selected lengthens the pause of the selected frame before it.
// A partly accepted batch is offered again (1 ms apart) for up to 3 s; a
// negative result reconnects the device (up to 20 times in a row) and
// offers the frames again; giving up ends the run with dataSendFailed().
//
// Display path (sending off, or the demonstration device): the selected
// records are emitted through dataSended in groups of up to 1000 every
// 10 ms, as they are stored (CAN_MSG on classic adapters).
//
// Steps: with SendStep > 0 the run holds (pause flag set, dataSendPaused)
// after every SendStep selected frames (at most 500 on the bus path);
// otherwise a pause asked for takes effect after 128 (CAN FD) or 500 frames
// on the bus path, 1000 on the display path.
class ThreadCANPlayBack : public ThreadPlayBack
{
    Q_OBJECT

public:
    ThreadCANPlayBack(DEV_STATE DevState, uint8_t CANIndex, CAN_PLAYBACK_INFO PlayBackInfo);
    // Stops the run and waits for it (run() uses this class's members).
    ~ThreadCANPlayBack() override;

    void setPlayBackInfo(CAN_PLAYBACK_INFO PlayBackInfo);

    // Figures of the last bus-path run (complete once the run has ended).
    struct Stats
    {
        quint64 frames = 0;        // records read
        quint64 sent = 0;          // frames accepted by the adapter
        quint64 batchNum = 0;
        quint64 rawDataTime = 0;   // scaled pauses, µs
        quint64 sendTime = 0;      // pauses handed over after compensation, µs
        quint64 aheadWait = 0;     // time slept to stay near the bus, µs
        quint64 abnormalFrame = 0; // pauses above 10 s replaced
        quint64 overhead = 0;      // time the thread fell behind the bus, µs
        qint64 uncompensated = 0;  // lag not yet taken off later pauses, µs
        int reconnects = 0;
        int reofferCalls = 0;      // calls that re-offered a partly accepted batch
    };
    Stats stats() const;

signals:
    void dataSended(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList);
    void dataSended(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList);

protected:
    void run() override;

private:
    class BusPass;
    static PlaybackRow rowOf(const CAN_PLAYBACK_INFO &info)
    {
        return PlaybackRow::of(info, info.SendStep, info.threadMark);
    }

    CAN_PLAYBACK_INFO PlayBackInfo; // guarded by mutex
    QSet<uint32_t> sendIDSet;   // guarded by mutex
    Stats m_stats;              // guarded by mutex
};

#endif // THREADCANPLAYBACK_H
