#include "linfiledata.h"

#include "devstate.h"
#include "linrecord.h"
#include "logfile.h"

#include <QDebug>

#include <cstring>

namespace {
LIN_EX_MSG load(const char *record)
{
    LIN_EX_MSG m;
    std::memcpy(&m, record, sizeof m);
    return m;
}
} // namespace

LINFileData::LINFileData(const QString &fileName, const DEV_STATE &devState, const LIN_DISPLAY_SETTING &setting)
    : m_fmt(devState, setting)
{
    openFile(fileName, int(sizeof(LIN_EX_MSG)));
    qCDebug(logData) << "opened file " << fileName;
}

LINFileData::~LINFileData() = default;

void LINFileData::closeDataFile()
{
    qCDebug(logData) << "closed file " << fileName();
    closeFile();
}

quint64 LINFileData::recordTime(const char *record) const
{
    return LinRecord::timeOf(load(record));
}

QStringList LINFileData::formatRecord(const char *record, RecordTimeBases bases) const
{
    return m_fmt.convertMsgToStrList(load(record), m_fmt.setting().ShowMask, bases);
}

RecordRowKind LINFileData::recordKind(const char *record) const
{
    return m_fmt.rowKind(load(record));
}

bool LINFileData::getMsg(qint64 index, LIN_EX_MSG *out)
{
    if (index < 0 || !readRecord(qulonglong(index), out))
        return false;
    return !LinRecord::isError(*out);
}

bool LINFileData::isErrorMsg(qint64 index)
{
    LIN_EX_MSG m;
    return index >= 0 && cachedRecord(qulonglong(index), &m) && m_fmt.isErrorRow(m);
}

bool LINFileData::isSendMsg(qint64 index)
{
    LIN_EX_MSG m;
    return index >= 0 && cachedRecord(qulonglong(index), &m) && m_fmt.isSendRow(m);
}

QStringList LINFileData::convertMsgToStrList(const LIN_EX_MSG &msg, uint showMask) const
{
    return m_fmt.convertMsgToStrList(msg, showMask, timeBases());
}

QStringList LINFileData::getAscRowData(qint64 index)
{
    LIN_EX_MSG m;
    if (index < 0 || !readRecord(qulonglong(index), &m))
        return {};
    if (index == 0)
        setFirstTimeStamp(LinRecord::timeOf(m));
    return m_fmt.convertMsgToAscStrList(m);
}

std::shared_ptr<const LINFormatter> LINFileData::snapshot() const
{
    const RecordTimeBases bases = timeBases();
    if (!m_snapshot || m_snapshot->timeBases().first != bases.first || m_snapshot->timeBases().prev != bases.prev)
        m_snapshot = m_fmt.withTimeBases(bases);
    return m_snapshot;
}
