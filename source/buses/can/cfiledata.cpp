#include "cfiledata.h"

#include "devstate.h"
#include "logfile.h"

#include <QDebug>

#include <cstring>

CFileData::CFileData(const QString &fileName, const DEV_STATE &DevState, const CAN_DISPLAY_SETTING &DisplaySetting)
    : m_fmt(DevState, DisplaySetting)
{
    openFile(fileName, m_fmt.recordSize());
    qCDebug(logData) << "Record file" << fileName << "opened with" << getMsgNum() << "records";
}

CFileData::~CFileData() = default;

void CFileData::closeDataFile()
{
    qCDebug(logData) << "Closing the record file" << fileName();
    closeFile();
}

quint64 CFileData::recordTime(const char *record) const
{
    if (m_fmt.canFD()) {
        CANFD_MSG m;
        std::memcpy(&m, record, sizeof m);
        return CANFormatter::timeStamp(m);
    }
    CAN_MSG m;
    std::memcpy(&m, record, sizeof m);
    return CANFormatter::timeStamp(m);
}

QStringList CFileData::formatRecord(const char *record, RecordTimeBases bases) const
{
    const uint mask = m_fmt.setting().ShowMask;
    if (m_fmt.canFD()) {
        CANFD_MSG m;
        std::memcpy(&m, record, sizeof m);
        return m_fmt.convertMsgToStrList(m, mask, bases);
    }
    CAN_MSG m;
    std::memcpy(&m, record, sizeof m);
    return m_fmt.convertMsgToStrList(m, mask, bases);
}

RecordRowKind CFileData::recordKind(const char *record) const
{
    quint32 id;
    std::memcpy(&id, record, 4);
    if (id == 0xFFFFFFFFu)
        return RecordRowKind::Error;
    const quint8 flags = quint8(record[m_fmt.canFD() ? 5 : 8]);
    return (flags & 0x80) ? RecordRowKind::Sent : RecordRowKind::Received;
}

bool CFileData::isErrorMsg(qulonglong n)
{
    if (!cachedRecord(n, m_one))
        return false;
    quint32 id;
    std::memcpy(&id, m_one, 4);
    return id == 0xFFFFFFFFu;
}

bool CFileData::isSendMsg(qulonglong n)
{
    if (!cachedRecord(n, m_one))
        return false;
    return quint8(m_one[m_fmt.canFD() ? 5 : 8]) & 0x80;
}

CAN_MSG CFileData::readCANMsg(qulonglong n)
{
    CAN_MSG m;
    std::memset(&m, 0, sizeof m);
    if (!m_fmt.canFD())
        readRecord(n, &m);
    return m;
}

CANFD_MSG CFileData::readCANFDMsg(qulonglong n)
{
    CANFD_MSG m;
    std::memset(&m, 0, sizeof m);
    if (m_fmt.canFD())
        readRecord(n, &m);
    return m;
}

QStringList CFileData::convertMsgToStrList(const CAN_MSG &msg, uint ShowMask) const
{
    return m_fmt.convertMsgToStrList(msg, ShowMask, timeBases());
}

QStringList CFileData::convertMsgToStrList(const CANFD_MSG &msg, uint ShowMask) const
{
    return m_fmt.convertMsgToStrList(msg, ShowMask, timeBases());
}

QStringList CFileData::getAscRowData(qulonglong n)
{
    if (n >= getMsgNum())
        return {};
    char rec[sizeof(CANFD_MSG)];
    if (!readRecord(n, rec))
        return {};
    if (n == 0)
        setFirstTimeStamp(recordTime(rec));
    if (m_fmt.canFD()) {
        CANFD_MSG m;
        std::memcpy(&m, rec, sizeof m);
        return m_fmt.convertMsgToAscStrList(m);
    }
    CAN_MSG m;
    std::memcpy(&m, rec, sizeof m);
    return m_fmt.convertMsgToAscStrList(m);
}

std::shared_ptr<const CANFormatter> CFileData::snapshot() const
{
    const RecordTimeBases bases = timeBases();
    if (!m_snapshot || m_snapshot->timeBases().first != bases.first || m_snapshot->timeBases().prev != bases.prev)
        m_snapshot = m_fmt.withTimeBases(bases);
    return m_snapshot;
}
