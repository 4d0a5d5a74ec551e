#ifndef RECORDFILE_H
#define RECORDFILE_H

#include <QFile>
#include <QMutex>
#include <QString>
#include <QtGlobal>

#include <type_traits>
#include <vector>

// A headerless file of fixed-size raw records: record n lies at byte
// n * recordSize, and the record count is the file size divided by the record
// size, rounded down (a record still being appended is not counted).
//
// Writing: append() stores a whole batch with one write. A short write (full
// disk) is rolled back to the last whole record, so the file never holds a
// partial record that would shift every later one; the failure is logged
// once per run of failures and reported through lastError().
//
// Reading: read() is a positioned read with a one-record cache, for the one
// thread that formats rows. readRange() and count() keep no state and may be
// called from any thread while another thread appends (positioned reads).
// Reads of records that do not exist (missing, truncated or unreadable file)
// return false and zero-fill the output.
//
// mutex() is the lock the owning view holds around appends and clears of a
// file that a worker thread copies from; the file itself does not take it.
//
// Ownership across processes: open() holds an exclusive advisory lock on
// the file for as long as it is open (the system drops it when the process
// ends, however it ends). A file another running instance holds is never
// opened for writing, emptied or removed; removeStaleRecordFiles() deletes
// the files nobody holds.
class RecordFile
{
public:
    RecordFile();
    ~RecordFile();
    RecordFile(const RecordFile &) = delete;
    RecordFile &operator=(const RecordFile &) = delete;

    // Creates the file, or truncates an existing file of that name, and opens
    // it for reading and writing, unbuffered, holding its lock. False (with a
    // log line) when the file cannot be created, or when another running
    // instance holds it (heldElsewhere(); the file is left as it is); the
    // object then behaves as an empty file.
    bool open(const QString &path, int recordSize);
    bool heldElsewhere() const { return m_heldElsewhere; }
    // Opens an existing file read-only, unbuffered, for a reader that must see
    // every record appended by another handle.
    bool openForRead(const QString &path, int recordSize);
    void close();
    // Closes the file and deletes it from disk. True when it is gone.
    bool remove();

    bool isOpen() const { return m_file.isOpen(); }
    bool isWritable() const { return m_file.isOpen() && m_file.isWritable(); }
    QString fileName() const { return m_path; }
    int recordSize() const { return m_recordSize; }

    // Appends `count` records of recordSize bytes in one write. True when all
    // were written; a count of 0 or less writes nothing and succeeds.
    bool append(const void *records, int count);
    // Number of whole records; 0 when the file is not open.
    qint64 count() const;
    // Record `index` into `out` (recordSize bytes) through the one-record
    // cache. False and zeroes when the record does not exist.
    bool read(qint64 index, void *out);
    // Up to `n` records from `first` into `out` (room for n records). Returns
    // the number of whole records read (0 on failure or past the end).
    qint64 readRange(qint64 first, qint64 n, void *out) const;
    // Cuts the file to 0 bytes and forgets the cache.
    bool clear();
    // Forgets the one-record cache.
    void invalidateCache() { m_cacheIndex = -1; }

    // Number of writes append() has made since the file was opened.
    qint64 appendCalls() const { return m_appendCalls; }

    // Text of the last failure, empty when the last write succeeded.
    QString lastError() const { return m_lastError; }
    bool writeFailed() const { return !m_lastError.isEmpty(); }

    QMutex &mutex() { return m_mutex; }
    QFile *file() { return &m_file; }

private:
    qint64 preadBytes(qint64 offset, char *out, qint64 len) const;

    QFile m_file;
    QString m_path;
    int m_recordSize = 1;
    QMutex m_mutex;
    qint64 m_cacheIndex = -1;
    std::vector<char> m_cache;
    QString m_lastError;
    qint64 m_appendCalls = 0;
    bool m_heldElsewhere = false;
};

// Deletes the temporary record files in `dir` ("<entry>_<n>.dat",
// "<entry>_Filtered_<n>.dat", also with a "-<k>" variant) that no running
// instance holds: those of a process that was killed or crashed. Returns the
// number deleted. Called at start-up, before any view opens its files.
int removeStaleRecordFiles(const QString &dir);

// Makes adapter-supplied text safe as one file-name component: path
// separators, characters Windows forbids in names, and control characters
// become '_'; every run of two or more dots becomes '_'; leading and trailing
// blanks and dots are dropped. An empty result becomes "_".
QString sanitizeFileComponent(const QString &text);

// The two temporary files of one device-and-channel entry of a view:
// dir + T + "_<mark>.dat" (all records) and dir + T + "_Filtered_<mark>.dat"
// (records passing the view's filter), T being the sanitised entry text.
class RecordFilePair
{
public:
    // `variant` > 0 names the variant "<n>-<variant>" that a view takes when
    // another running instance holds the usual names.
    static QString allRecordsName(const QString &dir, const QString &entryText, int markNum, int variant = 0);
    static QString filteredName(const QString &dir, const QString &entryText, int markNum, int variant = 0);

    // Creates (truncating) both files, under the first names no other
    // running instance holds. False when either failed; the failed one stays
    // closed and behaves as an empty file.
    bool open(const QString &dir, const QString &entryText, int markNum, int recordSize);
    // Closes and deletes both files.
    void remove();

    RecordFile &all() { return m_all; }
    RecordFile &filtered() { return m_filtered; }

    // The record path of one received batch: every record is counted by
    // countAll; when filterLive is set, each record for which pass() holds is
    // counted by countFiltered and collected, and the collected records go to
    // the filtered file with one write; then the whole batch goes to the
    // all-records file with one write under its mutex. No allocation once the
    // scratch buffer has grown to the largest batch. Returns false when a
    // write failed (the failure is in the files' lastError()).
    template <class Rec, class Pass, class CountAll, class CountFiltered>
    bool appendBatch(const Rec *records, int n, bool filterLive, Pass pass, CountAll countAll,
                     CountFiltered countFiltered)
    {
        static_assert(std::is_trivially_copyable<Rec>::value, "records are raw bytes");
        if (n <= 0)
            return true;
        bool ok = true;
        if (filterLive) {
            if (m_scratch.size() < size_t(n) * sizeof(Rec))
                m_scratch.resize(size_t(n) * sizeof(Rec));
            Rec *out = reinterpret_cast<Rec *>(m_scratch.data());
            int kept = 0;
            for (int i = 0; i < n; ++i) {
                countAll(records[i]);
                if (pass(records[i])) {
                    countFiltered(records[i]);
                    out[kept++] = records[i];
                }
            }
            ok = m_filtered.append(out, kept);
        } else {
            for (int i = 0; i < n; ++i)
                countAll(records[i]);
        }
        QMutexLocker lock(&m_all.mutex());
        return m_all.append(records, n) && ok;
    }

    // The same for a batch held in a container that does not store its
    // records back to back (QList of large records): the records are first
    // gathered into a reused buffer, so the batch still costs one write, or
    // one per `chunk` records when chunk is positive.
    template <class Container, class Pass, class CountAll, class CountFiltered>
    bool appendBatchList(const Container &batch, bool filterLive, Pass pass, CountAll countAll,
                         CountFiltered countFiltered, int chunk = 0)
    {
        using Rec = typename Container::value_type;
        const int n = int(batch.size());
        if (m_gather.size() < size_t(n) * sizeof(Rec))
            m_gather.resize(size_t(n) * sizeof(Rec));
        Rec *out = reinterpret_cast<Rec *>(m_gather.data());
        int i = 0;
        for (const Rec &r : batch)
            out[i++] = r;
        return appendBatchChunks(out, n, filterLive, pass, countAll, countFiltered, chunk);
    }

    // appendBatch() for records back to back, one write per `chunk` records
    // when chunk is positive.
    template <class Rec, class Pass, class CountAll, class CountFiltered>
    bool appendBatchChunks(const Rec *records, int n, bool filterLive, Pass pass, CountAll countAll,
                           CountFiltered countFiltered, int chunk = 0)
    {
        if (chunk <= 0 || n <= chunk)
            return appendBatch(records, n, filterLive, pass, countAll, countFiltered);
        bool ok = true;
        for (int at = 0; at < n; at += chunk)
            ok = appendBatch(records + at, qMin(chunk, n - at), filterLive, pass, countAll, countFiltered) && ok;
        return ok;
    }

private:
    RecordFile m_all;
    RecordFile m_filtered;
    std::vector<char> m_scratch;
    std::vector<char> m_gather;
};

#endif // RECORDFILE_H
