#ifndef RECORDREADER_H
#define RECORDREADER_H

#include "recordfile.h"
#include "recordrow.h"
#include "recordtablemodel.h"

#include <QStringList>
#include <QVariant>

#include <atomic>
#include <vector>

// The reading half of a trace table, shared by every bus: opens the view's
// record file read-only, counts whole records, builds row n from records
// n-1 and n with one positioned read, keeps the last row (all of its cells
// are asked for in turn) and answers the colour question for a record
// through the file's one-record cache. A bus supplies the record's time
// stamp, its cells and its kind.
//
// Runs in the GUI thread. The time bases are atomics, so a worker that
// formats with timeBases() sees whole values.
class RecordReader
{
public:
    RecordReader() = default;
    virtual ~RecordReader() = default;
    RecordReader(const RecordReader &) = delete;
    RecordReader &operator=(const RecordReader &) = delete;

    // Opens the file; an unopenable file reads as empty. Sets the time bases
    // from record 0 when there is one.
    void openFile(const QString &fileName, int recordSize);
    void closeFile();
    bool isOpen() const { return m_file.isOpen(); }
    QString fileName() const { return m_file.fileName(); }
    qulonglong recordCount() const { return qulonglong(m_file.count()); }

    // Running number n+1 followed by the record's cells; empty past the end.
    QStringList rowData(qulonglong n);
    // One cell through the row cache; an empty string when there is none.
    QVariant cellData(qulonglong n, int column);
    // Kind of record n; Received for a record that does not exist.
    RecordRowKind kindOf(qulonglong n);
    // Raw record n into out (recordSize bytes); false and zeroes past the end.
    bool readRecord(qulonglong n, void *out);
    // Record n through the one-record cache (repeated questions about the
    // same row do not touch the file); false and zeroes past the end.
    bool cachedRecord(qulonglong n, void *out);

    RecordTimeBases timeBases() const;
    // Time bases to 0 and both caches forgotten (the view emptied its file).
    void resetTimeBase();

protected:
    virtual quint64 recordTime(const char *record) const = 0;
    virtual QStringList formatRecord(const char *record, RecordTimeBases bases) const = 0;
    virtual RecordRowKind recordKind(const char *record) const = 0;
    void setFirstTimeStamp(quint64 t) { m_first.store(t, std::memory_order_relaxed); }

private:
    RecordFile m_file;
    qint64 m_rowIndex = -1;
    QStringList m_row;
    std::vector<char> m_buf = std::vector<char>(2);
    std::atomic<quint64> m_first{0};
    std::atomic<quint64> m_prev{0};
};

#endif // RECORDREADER_H
