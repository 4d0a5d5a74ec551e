/*
 * Gives the general record reader its SIF meaning. The base class locates and reads raw records;
 * the overrides here supply a record's time, cells and colour class, after copying its bytes into
 * a SIF_MSG. Cells and colours come from one formatter built with the reader, and snapshot derives
 * fixed copies of it.
 */
#include "siffiledata.h"

#include "devstate.h"
#include "logfile.h"
#include "sifrecord.h"

#include <QDebug>

#include <cstring>

namespace {
SIF_MSG load(const char *record)
{
    SIF_MSG m;
    // A record may start at any address in a read buffer, so it is copied instead of accessed
    // through a cast pointer.
    std::memcpy(&m, record, sizeof m);
    return m;
}
} // namespace

SifFileData::SifFileData(const QString &fileName, const DEV_STATE &devState, const SIF_DISPLAY_SETTING &setting)
    : m_fmt(devState, setting)
{
    openFile(fileName, int(sizeof(SIF_MSG)));
    qCDebug(logData) << "opened file " << fileName;
}

SifFileData::~SifFileData() = default;

void SifFileData::closeDataFile()
{
    qCDebug(logData) << "closed file " << fileName();
    closeFile();
}

quint64 SifFileData::recordTime(const char *record) const
{
    return SifRecord::timeStamp(load(record));
}

QStringList SifFileData::formatRecord(const char *record, RecordTimeBases bases) const
{
    return m_fmt.convertMsgToStrList(load(record), m_fmt.setting().ShowMask, bases);
}

RecordRowKind SifFileData::recordKind(const char *record) const
{
    return m_fmt.rowKind(load(record));
}

bool SifFileData::getMsg(qint64 index, SIF_MSG *out)
{
    // Negative indexes must be refused before the cast: -1 would turn into 18446744073709551615.
    return index >= 0 && readRecord(qulonglong(index), out);
}

bool SifFileData::isErrorMsg(qint64 index)
{
    SIF_MSG m;
    return index >= 0 && cachedRecord(qulonglong(index), &m) && m_fmt.rowKind(m) == RecordRowKind::Error;
}

bool SifFileData::isSendMsg(qint64 index)
{
    SIF_MSG m;
    return index >= 0 && cachedRecord(qulonglong(index), &m) && SifRecord::isSent(m);
}

QStringList SifFileData::convertMsgToStrList(const SIF_MSG &msg, uint showMask) const
{
    return m_fmt.convertMsgToStrList(msg, showMask, timeBases());
}

std::shared_ptr<const SifFormatter> SifFileData::snapshot() const
{
    const RecordTimeBases bases = timeBases();
    // A new copy is made only when a time base has moved. Whoever still holds the old one keeps it
    // alive through the shared pointer.
    if (!m_snapshot || m_snapshot->timeBases().first != bases.first || m_snapshot->timeBases().prev != bases.prev)
        m_snapshot = m_fmt.withTimeBases(bases);
    return m_snapshot;
}
