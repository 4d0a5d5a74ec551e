/*
 * Keeps a view's record-file pairs in a map that owns them, so the raw pointers that ensure() and
 * find() give out hold only until removeAll() or destruction.
 */
#include "recordfileset.h"

#include "logfile.h"

#include <QDebug>

RecordFileSet::RecordFileSet(const QString &dir, int markNum)
    : m_dir(dir)
    , m_markNum(markNum)
{
}

RecordFileSet::~RecordFileSet()
{
    removeAll();
}

RecordFilePair *RecordFileSet::ensure(const QString &key, const QString &entryText, int recordSize)
{
    auto it = m_pairs.find(key);
    // For a known key, entryText and recordSize are ignored: the pair keeps the names and record
    // size of its first call.
    if (it != m_pairs.end())
        return it->second.get();
    std::unique_ptr<RecordFilePair> pair(new RecordFilePair);
    pair->open(m_dir, entryText, m_markNum, recordSize);
    // Taken before the move below, which leaves pair null.
    RecordFilePair *raw = pair.get();
    m_pairs.emplace(key, std::move(pair));
    return raw;
}

RecordFilePair *RecordFileSet::find(const QString &key) const
{
    auto it = m_pairs.find(key);
    return it == m_pairs.end() ? nullptr : it->second.get();
}

void RecordFileSet::removeAll()
{
    for (auto &entry : m_pairs) {
        RecordFilePair &pair = *entry.second;
        qCDebug(logData) << "Deleting the record file" << pair.all().fileName();
        qCDebug(logData) << "Deleting the record file" << pair.filtered().fileName();
        pair.remove();
    }
    m_pairs.clear();
}

QStringList RecordFileSet::fileNames() const
{
    QStringList names;
    // Names come in key order, the all-records file before the filtered one.
    for (const auto &entry : m_pairs)
        names << entry.second->all().fileName() << entry.second->filtered().fileName();
    return names;
}
