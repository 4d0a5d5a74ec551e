#include "chiplink.h"

#include <QVector>

ChipLink::~ChipLink() = default;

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
