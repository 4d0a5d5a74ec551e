/*
 * Turns the raw records of a SENT file into texts, row kinds and messages by copying their bytes
 * into a SENT_MSG and handing that to one formatter. The record functions work on bytes already
 * read, while the row functions turn away negative rows before the cast to unsigned, where -1
 * would become a huge row number. The kind of the row asked last is remembered, so it must be
 * dropped whenever the file or its content changes.
 */
#include "sentfiledata.h"

#include "devstate.h"
#include "logfile.h"
#include "sentdecode.h"

#include <QDebug>

#include <cstring>

namespace {
SENT_MSG load(const char *record)
{
    SENT_MSG m;
    std::memcpy(&m, record, sizeof m);
    return m;
}
} // namespace

SentFileData::SentFileData(const QString &fileName, const DEV_STATE &devState, const SENT_DISPLAY_SETTING &setting)
    : m_fmt(devState, setting)
{
    openFile(fileName, int(sizeof(SENT_MSG)));
    qCDebug(logData) << "opened file " << fileName;
}

SentFileData::~SentFileData() = default;

void SentFileData::closeDataFile()
{
    qCDebug(logData) << "closed file " << fileName();
    closeFile();
    m_kindRow = -1;
}

quint64 SentFileData::recordTime(const char *record) const
{
    return SentRecord::timeUs(load(record));
}

QStringList SentFileData::formatRecord(const char *record, RecordTimeBases bases) const
{
    return m_fmt.convertMsgToStrList(load(record), m_fmt.setting().ShowMask, bases);
}

RecordRowKind SentFileData::recordKind(const char *record) const
{
    return m_fmt.rowKind(load(record));
}

bool SentFileData::readMsg(qint64 row, SENT_MSG *out)
{
    SENT_MSG m;
    if (row < 0 || !readRecord(qulonglong(row), &m))
        return false;
    *out = m;
    // A good record gives false just as a failed read does; only the failed read leaves out
    // untouched.
    return SentRecord::crcError(m);
}

RecordRowKind SentFileData::rowKindOf(qint64 row)
{
    if (row < 0)
        return RecordRowKind::Received;
    // Every cell of a row asks; the record is read once.
    if (row != m_kindRow) {
        // A row past the end is not remembered, so it gets its real kind once the file has grown
        // that far.
        if (qulonglong(row) >= recordCount())
            return RecordRowKind::Received;
        m_kind = kindOf(qulonglong(row));
        m_kindRow = row;
    }
    return m_kind;
}

bool SentFileData::isErrorMsg(qint64 row)
{
    return rowKindOf(row) == RecordRowKind::Error;
}

bool SentFileData::isSendMsg(qint64 row)
{
    SENT_MSG m;
    return row >= 0 && cachedRecord(qulonglong(row), &m) && SentRecord::isSent(m);
}

QStringList SentFileData::convertMsgToStrList(const SENT_MSG &msg, uint showMask) const
{
    return m_fmt.convertMsgToStrList(msg, showMask, timeBases());
}

void SentFileData::clearTimeBase()
{
    resetTimeBase();
    m_kindRow = -1;
}

std::shared_ptr<const SentFormatter> SentFileData::snapshot() const
{
    const RecordTimeBases bases = timeBases();
    // A new formatter is made only when a time base has changed; a holder of the old one keeps it
    // alive through its shared pointer.
    if (!m_snapshot || m_snapshot->timeBases().first != bases.first || m_snapshot->timeBases().prev != bases.prev)
        m_snapshot = m_fmt.withTimeBases(bases);
    return m_snapshot;
}
