#include "chiplink.h"

#include "podlink_bmm.h"
#include "podlink_boot.h"
#include "podlink_flin.h"

#include <QVector>

ChipLink::~ChipLink() = default;

int ChipLink::flinInit(uint32_t)
{
    return PODLINK_ERR_UNSUPPORTED;
}

int ChipLink::flinWrite(uint8_t, const QByteArray &)
{
    return PODLINK_ERR_UNSUPPORTED;
}

int ChipLink::flinRead(QByteArray *answer, int)
{
    if (answer)
        answer->clear();
    return PODLINK_ERR_UNSUPPORTED;
}

int ChipLink::writePins(uint32_t, uint32_t)
{
    return PODLINK_ERR_UNSUPPORTED;
}

PodlinkChipLink::PodlinkChipLink(int handle, int channel)
    : m_handle(handle)
    , m_channel(uint8_t(channel))
{
}

int PodlinkChipLink::init(uint32_t baud, bool master)
{
    return LIN_EX_Init(m_handle, m_channel, baud, master ? 1 : 0);
}

int PodlinkChipLink::initEx(uint32_t baud)
{
    return LIN_EX_InitEx(m_handle, m_channel, baud, 1, 0, 100, 10);
}

int PodlinkChipLink::setSupply(int value)
{
    return LIN_EX_SetVbatOut(m_handle, m_channel, uint8_t(value));
}

int PodlinkChipLink::transfer(const LIN_EX_MSG *tx, LIN_EX_MSG *rx, int count)
{
    if (count <= 0)
        return 0;
    return LIN_EX_MasterTransfer(m_handle, m_channel, tx, rx, uint32_t(count));
}

int PodlinkChipLink::udsRequest(const LIN_UDS_ADDR &addr, const QByteArray &request)
{
    return LIN_UDS_Request(m_handle, m_channel, &addr, reinterpret_cast<const uint8_t *>(request.constData()),
                           request.size());
}

int PodlinkChipLink::udsResponse(const LIN_UDS_ADDR &addr, QByteArray *answer, int timeoutMs)
{
    // The call writes at most PODLINK_LINUDS_RESPONSE_MAX bytes.
    QByteArray buffer(PODLINK_LINUDS_RESPONSE_MAX, '\0');
    const int r = LIN_UDS_Response(m_handle, m_channel, &addr, reinterpret_cast<uint8_t *>(buffer.data()), timeoutMs);
    if (r == PODLINK_LINUDS_TIMEOUT) {
        answer->clear();
        return 0; // nothing came in time
    }
    if (r < 0) {
        answer->clear();
        return r;
    }
    *answer = buffer.left(qMin(r, int(PODLINK_LINUDS_PDU_MAX)));
    return answer->size();
}

QList<LIN_EX_MSG> PodlinkChipLink::udsFrames()
{
    QVector<LIN_EX_MSG> buffer(kTraceRecords);
    const int n = LIN_UDS_GetMsg(m_handle, m_channel, buffer.data(), kTraceRecords);
    QList<LIN_EX_MSG> out;
    for (int i = 0; i < n && i < kTraceRecords; ++i)
        out << buffer.at(i);
    return out;
}

int PodlinkChipLink::flinInit(uint32_t baud)
{
    return FLIN_Init(m_handle, m_channel, baud);
}

int PodlinkChipLink::flinWrite(uint8_t flags, const QByteArray &bytes)
{
    return FLIN_WriteData(m_handle, m_channel, flags, reinterpret_cast<const uint8_t *>(bytes.constData()),
                          bytes.size());
}

int PodlinkChipLink::flinRead(QByteArray *answer, int capacity)
{
    capacity = qBound(1, capacity, int(PODLINK_FLIN_FRAME_MAX));
    QByteArray buffer(capacity, '\0');
    const int r = FLIN_ReadData(m_handle, m_channel, reinterpret_cast<uint8_t *>(buffer.data()), capacity);
    *answer = r > 0 ? buffer.left(qMin(r, capacity)) : QByteArray();
    return r;
}

int PodlinkChipLink::writePins(uint32_t mask, uint32_t level)
{
    return IO_WritePins(m_handle, mask, level);
}

int ChipLink::masterWrite(uint8_t, const uint8_t *, int, int)
{
    return PODLINK_ERR_UNSUPPORTED;
}

int ChipLink::masterRead(uint8_t, QByteArray *data)
{
    if (data)
        data->clear();
    return PODLINK_ERR_UNSUPPORTED;
}

int ChipLink::transferList(const LIN_EX_MSG *, LIN_EX_MSG *, int)
{
    return PODLINK_ERR_UNSUPPORTED;
}

int ChipLink::setScheduleRuns(int)
{
    return PODLINK_ERR_UNSUPPORTED;
}

int ChipLink::startSchedule(const LIN_EX_MSG *, int)
{
    return PODLINK_ERR_UNSUPPORTED;
}

int ChipLink::busFrames(LIN_EX_MSG *, int)
{
    return PODLINK_ERR_UNSUPPORTED;
}

int ChipLink::rawSetBaud(uint32_t)
{
    return PODLINK_ERR_UNSUPPORTED;
}

int ChipLink::rawWrite(const QByteArray &)
{
    return PODLINK_ERR_UNSUPPORTED;
}

int ChipLink::rawWait(int, int)
{
    return PODLINK_ERR_UNSUPPORTED;
}

int ChipLink::rawRead(uint8_t *, int)
{
    return PODLINK_ERR_UNSUPPORTED;
}

int PodlinkChipLink::masterWrite(uint8_t id, const uint8_t *data, int length, int checkType)
{
    if (!data || length <= 0 || length > 8)
        return PODLINK_ERR_PARAM;
    return LIN_EX_MasterWrite(m_handle, m_channel, id, data, uint8_t(length), uint8_t(checkType));
}

int PodlinkChipLink::masterRead(uint8_t id, QByteArray *data)
{
    uint8_t buf[8] = {};
    const int n = LIN_EX_MasterRead(m_handle, m_channel, id, buf);
    if (data)
        *data = n > 0 ? QByteArray(reinterpret_cast<const char *>(buf), qMin(n, 8)) : QByteArray();
    return n > 8 ? 8 : n;
}

int PodlinkChipLink::transferList(const LIN_EX_MSG *tx, LIN_EX_MSG *rx, int count)
{
    if (count <= 0)
        return 0;
    const int n = LIN_EX_MasterTransferList(m_handle, m_channel, tx, rx, uint32_t(count));
    return n > count ? count : n;
}

int PodlinkChipLink::setScheduleRuns(int runs)
{
    return LIN_EX_MasterSetSchRunTimes(m_handle, m_channel, runs);
}

int PodlinkChipLink::startSchedule(const LIN_EX_MSG *msgs, int count)
{
    return LIN_EX_MasterStartSch(m_handle, m_channel, msgs, uint32_t(qMax(0, count)));
}

int PodlinkChipLink::busFrames(LIN_EX_MSG *msgs, int capacity)
{
    const int n = LIN_EX_SlaveGetDataEx(m_handle, m_channel, msgs, capacity);
    return n > capacity ? capacity : n;
}

int PodlinkChipLink::rawSetBaud(uint32_t baud)
{
    return BMM_LIN_SetBaudRate(m_handle, m_channel, baud);
}

int PodlinkChipLink::rawWrite(const QByteArray &bytes)
{
    return BMM_LIN_WriteData(m_handle, m_channel, reinterpret_cast<const uint8_t *>(bytes.constData()), bytes.size());
}

int PodlinkChipLink::rawWait(int count, int timeoutMs)
{
    return BMM_LIN_WaitDataNum(m_handle, m_channel, count, timeoutMs);
}

int PodlinkChipLink::rawRead(uint8_t *buffer, int capacity)
{
    const int n = BMM_LIN_ReadData(m_handle, m_channel, buffer, capacity);
    return n > capacity ? capacity : n;
}
