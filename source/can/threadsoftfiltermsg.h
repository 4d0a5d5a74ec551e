#ifndef THREADSOFTFILTERMSG_H
#define THREADSOFTFILTERMSG_H

#include "filtersetting.h"
#include "msgnum.h"
#include "podlink_types.h"
#include "sentmsg.h"

#include <QObject>
#include <QThread>

#include <atomic>
#include <memory>

class QMutex;
class RecordFile;

// Rebuilds a view's filtered record file from its all-records file: every
// record that passes the view's software filter is copied, in file order, and
// counted. The pass follows the all-records file while the view appends to it
// and ends when it has caught up (or when stopFilter() was called).
//
// Three modes, fixed by the constructor: CAN (20-byte CAN_MSG or 76-byte
// CANFD_MSG records), LIN (LIN_EX_MSG) and SENT (SENT_MSG). The predicates are
// static so that the views apply exactly the same rules to live frames.
//
// One object serves one pass. A view runs its passes through
// SoftFilterControl, which keeps one pass at a time and drops the end
// reports of passes that were stopped.
class ThreadSoftFilterMsg : public QThread
{
    Q_OBJECT
public:
    enum Mode : quint8 { ModeCAN = 0, ModeLIN = 1, ModeSENT = 2 };

    // The files are the view's; they must outlive the pass. The source is
    // only read (positioned reads); the filtered file is cut when the pass
    // starts and written only by the pass while it runs. `mutex` is the
    // view's lock around appends to the source.
    ThreadSoftFilterMsg(RecordFile *filteredFile, RecordFile *sourceFile, CAN_FILTER_SETTING setting,
                        bool canFD, QMutex *mutex);
    ThreadSoftFilterMsg(RecordFile *filteredFile, RecordFile *sourceFile, LIN_FILTER_SETTING setting,
                        QMutex *mutex, bool linMaster);
    ThreadSoftFilterMsg(RecordFile *filteredFile, RecordFile *sourceFile, SENT_FILTER_SETTING setting,
                        QMutex *mutex);
    // Stops the pass and waits for it.
    ~ThreadSoftFilterMsg() override;

    // Asks the pass to end after its current chunk. Any thread.
    void stopFilter() { runFlag.store(false); }

    quint8 mode() const { return filterMode; }
    int recordSize() const;
    RecordFile *filteredFile() const { return pFilteredFile; }
    RecordFile *sourceFile() const { return pSourceFile; }
    QMutex *mutex() const { return pMutex; }

    // After the pass has ended: source records examined, and the counters
    // of the records written.
    qint64 processedCount() const { return processed; }
    MSG_NUM msgCounts() const { return counts; }

    // Copies the passing records of `n` records of this pass's kind from `in`
    // to `out` and counts them into `num`; returns how many it copied.
    int filterRecords(const char *in, int n, char *out, MSG_NUM &num) const;

    // Throttle of the progress reports in milliseconds (default 50; 0 reports
    // every hundredth record).
    void setProgressInterval(int ms) { progressIntervalMs = ms; }

    // Predicates: true when the frame passes.
    static bool filterCANMsg(const CAN_FILTER_SETTING &setting, const CAN_MSG &msg);
    static bool filterCANFDMsg(const CAN_FILTER_SETTING &setting, const CANFD_MSG &msg);
    static bool filterLINMsg(const LIN_FILTER_SETTING &setting, const LIN_EX_MSG &msg);
    static bool filterSENTMsg(const SENT_FILTER_SETTING &setting, const SENT_MSG &msg);

    // Counting rules of the modes.
    static void countCANMsg(const CAN_MSG &msg, MSG_NUM &num);
    static void countCANFDMsg(const CANFD_MSG &msg, MSG_NUM &num);
    static void countLINMsg(const LIN_EX_MSG &msg, MSG_NUM &num, bool linMaster);
    static void countSENTMsg(const SENT_MSG &msg, MSG_NUM &num);

    // The LIN frame kind (0 error, 1 master write, 2 master read, 3 slave
    // write, 4 slave read, 5 sync break) and the SENT frame kind (0 error,
    // 1 fast channel, 2 slow channel) the predicates compare.
    static quint8 linFrameKind(const LIN_EX_MSG &msg);
    static bool linParityOk(quint8 pid);
    static quint8 sentFrameKind(const SENT_MSG &msg);

signals:
    // Records in the filtered file, while the pass runs and once at its end.
    void currentProcess(int process);
    // Once at the end of every pass.
    void filterMsgEnd(int MaxMsgNum, MSG_NUM LIN_MsgNum);

protected:
    void run() override;

private:
    quint8 filterMode = ModeCAN;
    CAN_FILTER_SETTING canSetting;
    LIN_FILTER_SETTING linSetting;
    SENT_FILTER_SETTING sentSetting;
    RecordFile *pFilteredFile = nullptr;
    RecordFile *pSourceFile = nullptr;
    std::atomic<bool> runFlag{true};
    bool canFDFlag = false;
    QMutex *pMutex = nullptr;
    bool linMasterFlag = false;
    int progressIntervalMs = 50;
    qint64 processed = 0;
    MSG_NUM counts;
};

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
