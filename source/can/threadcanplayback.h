#ifndef THREADCANPLAYBACK_H
#define THREADCANPLAYBACK_H

#include "canplaybackinfo.h"
#include "devstate.h"
#include "podlink_types.h"

#include <QFile>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QThread>

#include <atomic>
#include <functional>

// Plays one playback cache (flat CANFD_MSG records whose 40-bit time value
// is the pause to the next frame) onto one CAN channel, or only into the
// views. One thread per row of the playback dialog.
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
//
// Every run that startSend() began ends with dataSendEnd(threadMark), also
// when the cache cannot be opened or is cut short (then dataSendFailed()
// says why first). Operations are for the GUI thread; signals come from the
// playback thread. The destructor stops the run and waits for it.
class ThreadCANPlayBack : public QThread
{
    Q_OBJECT

public:
    ThreadCANPlayBack(DEV_STATE DevState, uint8_t CANIndex, CAN_PLAYBACK_INFO PlayBackInfo);
    ~ThreadCANPlayBack() override;

    void startSend();
    void stopSend();
    void setPauseFlag(bool state) { pauseFlag.store(state); }
    bool getPauseFlag() const { return pauseFlag.load(); }
    void setSendToBusFlag(bool state) { sendToBusFlag.store(state); }
    void setStartIndex(int index);
    void setDevChannel(DEV_STATE DevState, uint8_t CANIndex);
    void setPlayBackInfo(CAN_PLAYBACK_INFO PlayBackInfo);
    int getCurrentIndex() const { return currentIndex.load(); }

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

    // Time source of the bus path: a µs clock and a sleep. Tests pass the
    // simulator's virtual clock; empty functions use the real clock.
    void setClock(std::function<qint64()> nowUs, std::function<void(qint64)> sleepUs);

signals:
    void dataSended(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList);
    void dataSended(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList);
    void RetryInitDev(int DevHandle);
    void currentProgress(int index);
    void dataSendEnd(int threadMark);
    void dataSendPaused(int threadMark);
    // A run ended early or incompletely for a reason the user must know.
    void dataSendFailed(int threadMark, QString reason);

protected:
    void run() override;

private:
    struct Step;
    void realSendMsgWithTime();
    void virtualSendMsg();
    Step takeStep();
    qint64 nowUs() const;
    void sleepUs(qint64 us) const;
    void fail(int mark, const QString &reason);
    // Opens the cache; when it cannot be opened, says so and ends the run.
    bool openCache(QFile &file, int mark);
    // Closes the cache, saying so when it ended before its records did.
    void endOfCache(QFile &file, bool cutShort, const Step &step);

    mutable QMutex mutex;
    DEV_STATE DevState;
    uint8_t CANIndex;
    CAN_PLAYBACK_INFO PlayBackInfo;
    QSet<uint32_t> sendIDSet;
    std::atomic_bool runFlag{true};
    std::atomic_bool pauseFlag{false};
    std::atomic_bool sendToBusFlag{true};
    std::atomic_int currentIndex{0};
    std::atomic_int seeks{0}; // setStartIndex calls, so that a held run drops what it read ahead
    std::atomic_int ALLSendedMsgNum{0}; // where the run started (bus path), plus the frames shown (display path)
    Stats m_stats; // guarded by mutex
    std::function<qint64()> m_nowUs;
    std::function<void(qint64)> m_sleepUs;
};

#endif // THREADCANPLAYBACK_H
