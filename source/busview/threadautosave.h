#ifndef THREADAUTOSAVE_H
#define THREADAUTOSAVE_H

#include "autosavesetting.h"
#include "tracewriter.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVector>
#include <QWaitCondition>

#include <atomic>
#include <functional>
#include <memory>

// How the records of a view become files: their size and a maker of a
// writer per file format, with the bus's formatter inside. Immutable and
// shared. Two formats with the same key write the same bytes for the same
// records, so a file goes on with the newer one; a format with another key
// starts a new file.
struct AutoSaveFormat
{
    int recordSize = 0;
    QString key;
    std::function<std::unique_ptr<TraceWriter>(TraceFormat)> createWriter;

    // The format of a bus: display lists (".txt" with CRLF, ".csv" with LF,
    // the title line `listTitle`, then the column titles, with a comma after
    // every one unless `titleTrailingComma` is false) from `rows`, the other
    // types from `busWriter`; HTML is no recording format.
    // Only display lists depend on the display settings (`textRows`): for
    // the other types a new formatter of the same model goes on in the same
    // file.
    static std::shared_ptr<const AutoSaveFormat>
    make(std::shared_ptr<const TraceRowFormat> rows, const QString &model, const QString &listTitle, bool textRows,
         std::function<std::unique_ptr<TraceWriter>(TraceFormat)> busWriter, bool titleTrailingComma = true);
    // True for the display-list types ".csv" and ".txt".
    static bool isTextType(const QString &fileType);
};

// Records the frames a bus view accepts into a series of files while the
// view runs, for any bus: the bus's thread (ThreadAutoSaveCAN, ...) takes
// the view's frame lists and hands their records to appendRecords().
//
// Files. Named FileDir + "/" + FileName + "_" + a sequence number (counting
// up from FileSn, skipping numbers whose file exists) or the date and time
// "yyyyMMdd_hhmmsszzz", + FileTypeStr; the folder is autoSaveFolder(FileDir)
// (an empty or relative folder lies in the user's data folder, never the
// working folder), and a missing folder is created. A file is claimed by
// creating it exclusively, so no
// existing file is ever truncated: a serial number whose file exists is
// skipped (a second run goes on after the first one's files), a date-time
// name that exists gets "_2", "_3", ..., and two views or programs writing
// into one folder with the same options never share or truncate a file. A
// file is created empty and gets its head with its first record; it is
// closed with its tail (ASC's closing line, BLF's last container) at every split and at
// the end, so every file is complete.
//
// Splits. SaveType 0: a new file when SaveTime seconds have passed and the
// file holds a record. 1: after SaveMsgMaxNum records. 2 (sampling): every
// SaveTime seconds only the newest queued record is written, the rest
// dropped, and files split after SaveMsgMaxNum records. At the end every
// queued record is written, whatever the type.
//
// Queue. appendRecords() only copies into the queue under the lock; the
// writer cycle (every 100 ms) swaps the queue out under the lock and writes
// outside it, so the view never waits for the disk. The file is flushed once
// kFlushMs has passed or kFlushBytes of records have gathered since the last
// flush, and at every close: a slow bus costs about one write a second. The queue is bounded
// (64 MiB by default): beyond it the oldest records are dropped, counted
// and logged.
//
// Failures. A file that cannot be created or written keeps its records
// queued; each cycle tries a new file. The first failure of an episode is
// reported once by saveFailed(), the first success after it by
// saveResumed(). What could not be written at the end is counted in
// recordsLost().
//
// Threads: the object lives in the GUI thread, where appendRecords,
// setFormat and stopSave are called; run() does all file work. Signals are
// emitted in the writer thread. The destructor stops and waits.
class ThreadAutoSave : public QThread
{
    Q_OBJECT

public:
    ThreadAutoSave(const AUTO_SAVE_SETTING &setting, std::shared_ptr<const AutoSaveFormat> format,
                   QObject *parent = nullptr);
    ~ThreadAutoSave() override;

    // Queues `count` records of the current format's size.
    void appendRecords(const char *records, int count);
    // Later records are written with `format` (see AutoSaveFormat).
    void setFormat(std::shared_ptr<const AutoSaveFormat> format);
    int recordSize() const;
    // Ends the run: the queue is written and the file closed.
    void stopSave();

    // Tunables for tests and benchmarks (before start()).
    void setCycleMs(int ms) { m_cycleMs = ms; }
    void setQueueLimitBytes(qint64 bytes) { m_queueLimit = bytes; }
    // Millisecond clock of the interval tests (default: a monotonic clock).
    void setClock(std::function<qint64()> nowMs) { m_nowMs = std::move(nowMs); }

    // Results; complete once the thread has finished.
    QStringList files() const;
    qint64 recordsWritten() const { return m_written.load(); }
    qint64 recordsDropped() const { return m_dropped.load(); }
    qint64 recordsLost() const { return m_lost.load(); }
    int cycles() const { return m_cycles.load(); }
    bool failing() const { return m_failing.load(); }

signals:
    void saveFailed(QString fileName, QString error);
    void saveResumed(QString fileName);

protected:
    void run() override;

private:
    struct Segment
    {
        std::shared_ptr<const AutoSaveFormat> format;
        QByteArray bytes;
    };

    void cycle(bool last);
    bool writeSegments(QVector<Segment> &segments, bool last);
    bool writeRecords(const char *data, qint64 count);
    bool useFormat(const std::shared_ptr<const AutoSaveFormat> &format);
    bool startNewFile();
    void closeFile();
    QString nextFileName();
    void failed(const QString &file, const QString &error);
    void succeeded();
    void putBack(QVector<Segment> &segments);
    void dropOldestLocked();
    qint64 now() const;

    AUTO_SAVE_SETTING m_setting;
    mutable QMutex m_mutex;
    QWaitCondition m_wake;
    QVector<Segment> m_queue;                        // guarded
    qint64 m_queuedBytes = 0;                        // guarded
    std::shared_ptr<const AutoSaveFormat> m_inFormat; // guarded: format of records being appended
    QStringList m_files;                             // guarded
    std::atomic_bool m_run{true};

    // writer thread only
    std::shared_ptr<const AutoSaveFormat> m_format;
    std::unique_ptr<TraceWriter> m_writer;
    QString m_fileName;
    bool m_haveFile = false;
    qint64 m_fileRecords = 0;
    qint64 m_fileSn = 0;
    qint64 m_timerStart = 0;

    static constexpr qint64 kFlushMs = 1000;
    static constexpr qint64 kFlushBytes = 16 * 1024;
    qint64 m_lastFlush = 0;     // writer thread
    qint64 m_unflushedBytes = 0; // writer thread: records appended since the last flush
    int m_cycleMs = 100;
    qint64 m_queueLimit = qint64(64) << 20;
    std::function<qint64()> m_nowMs;
    std::atomic<qint64> m_written{0};
    std::atomic<qint64> m_dropped{0};
    std::atomic<qint64> m_lost{0};
    std::atomic_int m_cycles{0};
    std::atomic_bool m_failing{false};
    bool m_dropLogged = false; // guarded
};

#endif // THREADAUTOSAVE_H
