#ifndef THREADPLAYBACK_H
#define THREADPLAYBACK_H

#include "devstate.h"

#include <QFile>
#include <QMutex>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>
#include <vector>

// The playback engine every bus's playback thread shares (one thread per row
// of a playback window). A row plays a playback cache: a flat file of
// fixed-size records whose time field holds the pause to the next record.
// The bus thread says how records go onto its bus and how a record is
// selected and marked for the views; this class runs the pass around it.
//
// A pass (startSend) plays from the current index to the end of the cache,
// or until stopSend. The pass holds while the pause flag is set (sleeping in
// 1 ms steps, the cache stays open) and goes on from the current index when
// it is cleared; setStartIndex while held moves it. With SendStep > 0 the
// pass holds itself after each step (currentProgress, then dataSendPaused),
// so the last step's dataSendPaused precedes dataSendEnd.
//
// Every pass ends with exactly one dataSendEnd(ThreadMark, pass), last,
// whatever ends it: the end of the cache, stopSend, a bus that gave up, or a
// cache that cannot be opened or is shorter than the row says
// (dataSendFailed says why first). A row is therefore never left playing.
// `pass` is the number startSend returned for the pass, so that an owner
// tells the late report of an earlier pass from the end of the current one.
//
// View-only playback (playToViews) reads the selected records in groups and
// hands each group over, then sleeps a tick, so a cache of any size reaches
// the views as a bounded number of signals per second.
//
// Threads: the operations are for the owner's (GUI) thread; the flags and
// the index are atomic; the row figures and whatever a bus thread keeps of
// its row description are swapped under `mutex` (setRow and the bus's own
// setters), and the pass takes a consistent copy before every step. Signals
// come from the playback thread. The destructor stops the pass and waits;
// a bus thread's own destructor does so first, since run() is its own.
struct PlaybackRow
{
    // The figures of a bus's row description.
    template <class Info>
    static PlaybackRow of(const Info &info, int sendStep, int threadMark)
    {
        return {info.DataFileName, info.DataFrameSize, sendStep, threadMark, info.SendSpeed};
    }

    QString DataFileName;    // the cache
    int DataFrameSize = 0;   // records to play
    int SendStep = -1;       // records per step; below 1: no steps
    int ThreadMark = 0;      // the row, handed back in the end and pause reports
    double SendSpeed = 1.0;  // pauses are divided by it
};

// Reads records of a cache by index through a window of records.
class PlaybackCacheWindow
{
public:
    PlaybackCacheWindow(QFile &file, int recordSize, int windowRecords = 4096);
    // Record `index`; null when the file has no such record.
    const char *at(qint64 index);
    // The record at `index`, which moves on by one; null once `size`
    // records are read, or when the file ends before that (cutShort).
    const char *next(std::atomic_int &index, int size);
    bool cutShort = false;

private:
    QFile &m_file;
    const int m_record;
    const int m_window;
    std::vector<char> m_buf;
    qint64 m_first = 0;
    qint64 m_count = 0;
};

class ThreadPlayBack : public QThread
{
    Q_OBJECT

public:
    ~ThreadPlayBack() override;

    // Starts a pass and returns its number (counting from 1); 0 when the
    // thread still runs (an earlier pass is ending) and nothing started.
    int startSend();
    void stopSend();
    void setPauseFlag(bool state) { pauseFlag.store(state); }
    bool getPauseFlag() const { return pauseFlag.load(); }
    void setSendToBusFlag(bool state) { sendToBusFlag.store(state); }
    void setStartIndex(int index);
    int getCurrentIndex() const { return currentIndex.load(); }
    // A pass was started whose dataSendEnd is still to come (an end report
    // that arrives while this holds belongs to an earlier pass).
    bool passRunning() const { return m_started.load() != m_ended.load(); }
    // A pass runs and was not told to stop (it plays, or holds while the
    // pause flag is set).
    bool passActive() const { return passRunning() && runFlag.load(); }
    PlaybackRow row() const;
    // The device and the 0-based channel the next step plays on.
    void setDevChannel(DEV_STATE DevState, uint8_t channel);

    // What a bus plays in one pass; the engine calls it from the playback
    // thread. `size`, `sendStep` and `mark` are the row's figures of the
    // current step, filled before each step by takeStep.
    class Pass
    {
    public:
        virtual ~Pass() = default;
        // Copies what the step needs of the row (the thread's mutex is held).
        virtual void takeStep() {}
        // Plays the next step: at most sendStep selected records with steps
        // on, else as many as keep a pause asked for short. False when the
        // bus gave up (the pass ends).
        virtual bool playStep() = 0;
        // Records left to play.
        virtual bool more() const;
        // Where the pass stands (a held pass goes on from there).
        virtual int position() const;
        virtual void held() {}
        virtual void seekedWhileHeld() {}
        virtual void resumed() {}
        // The pass ends (before the cache closes and dataSendEnd).
        virtual void finished() {}

        ThreadPlayBack *thread = nullptr;
        PlaybackCacheWindow *window = nullptr;
        int size = 0;
        int sendStep = -1;
        int mark = 0;
    };

    // Time source of the bus path: a µs clock and a sleep. Tests pass the
    // simulator's virtual clock; empty functions use the real clock.
    void setClock(std::function<qint64()> nowUs, std::function<void(qint64)> sleepUs);

signals:
    void RetryInitDev(int DevHandle);
    void currentProgress(int process);
    void dataSendEnd(int threadMark, int pass);
    void dataSendPaused(int threadMark);
    // A pass ended early or incompletely for a reason the user must know.
    void dataSendFailed(int threadMark, QString reason);

protected:
    ThreadPlayBack(int recordSize, const PlaybackRow &row, DEV_STATE DevState, uint8_t channel);

    // Runs one pass over the cache with `pass`.
    void playCache(Pass &pass);
    // View-only playback: the records `select` keeps (it may mark them) go
    // to `deliver` in groups of up to `group`, one group per tick of `tickMs`.
    // `takeStep` copies what select and deliver use of the row before each
    // step (the thread's mutex is held).
    void playToViews(const std::function<void()> &takeStep, const std::function<bool(char *record)> &select,
                     const std::function<void(const std::vector<char> &records, int count)> &deliver, int group,
                     int tickMs = 10);
    // The next record of the pass (null at its end).
    const char *nextRecord(Pass &pass) { return pass.window->next(currentIndex, pass.size); }

    qint64 nowUs() const;
    void sleepUs(qint64 us) const;
    // A clock was set with setClock (waits then sleep on it instead of
    // waiting on a condition).
    bool customClock() const { return bool(m_sleepUs); }
    void fail(int mark, const QString &reason);
    // Ends the pass: dataSendEnd(mark, pass), always the pass's last signal.
    void endPass(int mark);
    // stopSend was called (GUI thread): a bus thread that waits on its own
    // condition wakes it here.
    virtual void stopRequested() {}
    // Replaces the row figures; the caller holds `mutex`.
    void setRowLocked(const PlaybackRow &r) { m_row = r; }

    const int recordSize;
    mutable QMutex mutex;
    DEV_STATE DevState;  // guarded by mutex
    uint8_t channel = 0; // guarded by mutex
    std::atomic_bool runFlag{true};
    std::atomic_bool pauseFlag{false};
    std::atomic_bool sendToBusFlag{true};
    std::atomic_int currentIndex{0};
    std::atomic_int seeks{0}; // setStartIndex calls, so that a held pass drops what it read ahead
    std::atomic_int startedAt{0};

private:
    PlaybackRow m_row; // guarded by mutex
    std::atomic_int m_started{0};
    std::atomic_int m_ended{0};
    std::function<qint64()> m_nowUs;
    std::function<void(qint64)> m_sleepUs;
};

#endif // THREADPLAYBACK_H
