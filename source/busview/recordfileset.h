#ifndef RECORDFILESET_H
#define RECORDFILESET_H

#include "recordfile.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>

// The temporary files of one view: a pair (all records, filtered records)
// per device-and-channel entry the view has listed, in the data-cache
// folder, named after the entry text (as it read when the pair was created)
// and the view's number. Pairs are
// created (truncating leftovers of an earlier run) the first time an entry
// appears and live until removeAll() or the set's destruction, which close
// and delete every file.
class RecordFileSet
{
public:
    RecordFileSet(const QString &dir, int markNum);
    ~RecordFileSet();
    RecordFileSet(const RecordFileSet &) = delete;
    RecordFileSet &operator=(const RecordFileSet &) = delete;

    // The pair of the entry, created when missing. A pair whose files could
    // not be created is still returned; its files read as empty and refuse
    // writes.
    RecordFilePair *ensure(const QString &entryText, int recordSize) { return ensure(entryText, entryText, recordSize); }
    // The pair kept under `key` (a view keys its pairs by the entry's
    // channel), its files named after `entryText` when it is created.
    RecordFilePair *ensure(const QString &key, const QString &entryText, int recordSize);
    // The pair of the entry (or key), or null when it was never listed (or
    // the set was emptied).
    RecordFilePair *find(const QString &key) const;
    // Closes and deletes every file; the set is empty afterwards.
    void removeAll();
    QStringList fileNames() const;
    int markNum() const { return m_markNum; }

private:
    QString m_dir;
    int m_markNum;
    std::map<QString, std::unique_ptr<RecordFilePair>> m_pairs;
};

#endif // RECORDFILESET_H
