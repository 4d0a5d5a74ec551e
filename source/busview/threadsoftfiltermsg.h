#ifndef THREADSOFTFILTERMSG_H
#define THREADSOFTFILTERMSG_H

#include "msgnum.h"

#include <QObject>
#include <QThread>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>

class QMutex;
class RecordFile;

// Rebuilds a view's filtered record file from its all-records file: every
// record that passes the view's software filter is copied, in file order, and
// counted. The pass follows the all-records file while the view appends to it
// and ends when it has caught up (or when stopFilter() was called).
//
// The pass knows nothing of a bus: the bus hands it a RecordFilter that
// copies the passing records of a chunk and counts them (recordFilterOf()
// builds one from the bus's predicate and counting rule, so that the view
// applies exactly the same rules to live frames).
//
// One object serves one pass. A view runs its passes through
// SoftFilterControl, which keeps one pass at a time and drops the end
// reports of passes that were stopped.
class ThreadSoftFilterMsg : public QThread
{
    Q_OBJECT
public:
    // Copies the passing records of `n` records at `in` to `out` (room for
    // n records) and counts them into `num`; returns how many it copied.
    // Called from the pass thread and, at the hand-over, from the view's;
    // it must not touch anything the view changes (capture settings by value).
    using RecordFilter = std::function<int(const char *in, int n, char *out, MSG_NUM &num)>;

    // The files are the view's; they must outlive the pass. The source is
    // only read (positioned reads); the filtered file is cut when the pass
    // starts and written only by the pass while it runs. `mutex` is the
    // view's lock around appends to the source.
    ThreadSoftFilterMsg(RecordFile *filteredFile, RecordFile *sourceFile, QMutex *mutex, int recordSize,
                        RecordFilter filter);
    // Stops the pass and waits for it.
    ~ThreadSoftFilterMsg() override;

    // Asks the pass to end after its current chunk. Any thread.
    void stopFilter() { runFlag.store(false); }

    int recordSize() const { return recSize; }
    RecordFile *filteredFile() const { return pFilteredFile; }
    RecordFile *sourceFile() const { return pSourceFile; }
    QMutex *mutex() const { return pMutex; }

    // After the pass has ended: source records examined, and the counters
    // of the records written.
    qint64 processedCount() const { return processed; }
    MSG_NUM msgCounts() const { return counts; }

    int filterRecords(const char *in, int n, char *out, MSG_NUM &num) const { return filter(in, n, out, num); }

    // Throttle of the progress reports in milliseconds (default 50; 0 reports
    // every hundredth record).
    void setProgressInterval(int ms) { progressIntervalMs = ms; }

signals:
    // Records in the filtered file, while the pass runs and once at its end.
    void currentProcess(int process);
    // Once at the end of every pass.
    void filterMsgEnd(int MaxMsgNum, MSG_NUM LIN_MsgNum);

protected:
    void run() override;

private:
    RecordFile *pFilteredFile = nullptr;
    RecordFile *pSourceFile = nullptr;
    std::atomic<bool> runFlag{true};
    QMutex *pMutex = nullptr;
    int recSize = 1;
    RecordFilter filter;
    int progressIntervalMs = 50;
    qint64 processed = 0;
    MSG_NUM counts;
};

// A RecordFilter for records of type Rec from a predicate `pass(const Rec&)`
// and a counting rule `count(const Rec&, MSG_NUM&)`, both copied into it.
template <class Rec, class Pass, class Count>
ThreadSoftFilterMsg::RecordFilter recordFilterOf(Pass pass, Count count)
{
    return [pass, count](const char *in, int n, char *out, MSG_NUM &num) {
        int kept = 0;
        for (int i = 0; i < n; ++i) {
            const char *src = in + size_t(i) * sizeof(Rec);
            Rec rec;
            std::memcpy(&rec, src, sizeof(Rec));
            if (pass(rec)) {
                count(rec, num);
                std::memcpy(out + size_t(kept) * sizeof(Rec), src, sizeof(Rec));
                ++kept;
            }
        }
        return kept;
    };
}

// Runs a view's filter passes one at a time. start() stops and waits for the
// running pass before the new one touches the filtered file; stop() does the
// same for switching the filter off, clearing and closing. Each pass carries
// a generation number: reports of a pass that was stopped never arrive.
//
// When a pass ends, the records the view appended after the pass's last size
// reading are filtered here, in the view's thread, before filterMsgEnd is
// emitted; the view, which writes the filtered file itself from then on,
// therefore loses and repeats no record.
class SoftFilterControl : public QObject
{
    Q_OBJECT
public:
    explicit SoftFilterControl(QObject *parent = nullptr);
    ~SoftFilterControl() override;

    // Takes ownership of `pass` (constructed, not started).
    void start(ThreadSoftFilterMsg *pass);
    // Stops and waits for the running pass; nothing of it is reported.
    void stop();
    // A pass was started and its end not yet reported.
    bool isRunning() const { return pass != nullptr; }
    quint64 generation() const { return passGeneration; }

signals:
    void currentProcess(int process);
    void filterMsgEnd(int MaxMsgNum, MSG_NUM msgNum);

private:
    void passEnded(quint64 generation);

    std::unique_ptr<ThreadSoftFilterMsg> pass;
    quint64 passGeneration = 0;
};

#endif // THREADSOFTFILTERMSG_H
