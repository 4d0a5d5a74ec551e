#ifndef UCANMSG_H
#define UCANMSG_H

// The raw UART frame of the three UART buses of the CAN-port channels
// (UART-CAN, EUCAN, NCAN): UCAN_RAW_MSG of the adapter library
// (podlink_ucan.h), 136 bytes, little-endian, packed, stored unchanged in the
// views' record files and raw ".ucandat" files. It crosses threads in queued
// signals as "UCAN_RAW_MSG" and "QList<UCAN_RAW_MSG>" (registered by
// registerCoreMetaTypes()).

#include "podlink_ucan.h"

#include <QList>
#include <QMetaType>

#include <cstddef>
#include <cstdint>

static_assert(sizeof(UCAN_RAW_MSG) == 136, "UCAN_RAW_MSG is 136 bytes");
static_assert(offsetof(UCAN_RAW_MSG, TimeStamp) == 0, "UCAN_RAW_MSG.TimeStamp");
static_assert(offsetof(UCAN_RAW_MSG, TimeStampHigh) == 4, "UCAN_RAW_MSG.TimeStampHigh");
static_assert(offsetof(UCAN_RAW_MSG, BreakBits) == 5, "UCAN_RAW_MSG.BreakBits");
static_assert(offsetof(UCAN_RAW_MSG, DataLen) == 6, "UCAN_RAW_MSG.DataLen");
static_assert(offsetof(UCAN_RAW_MSG, Flags) == 7, "UCAN_RAW_MSG.Flags");
static_assert(offsetof(UCAN_RAW_MSG, Data) == 8, "UCAN_RAW_MSG.Data");
static_assert(sizeof(UCAN_CONFIG) == 20, "UCAN_CONFIG is 20 bytes");
static_assert(offsetof(UCAN_CONFIG, RxTimeOutUs) == 4, "UCAN_CONFIG.RxTimeOutUs");
static_assert(offsetof(UCAN_CONFIG, MasterMode) == 13, "UCAN_CONFIG.MasterMode");
static_assert(offsetof(UCAN_CONFIG, BreakBits) == 14, "UCAN_CONFIG.BreakBits");
static_assert(offsetof(UCAN_CONFIG, VbatOut) == 15, "UCAN_CONFIG.VbatOut");
static_assert(sizeof(NCAN_CONFIG) == 12, "NCAN_CONFIG is 12 bytes");
static_assert(offsetof(NCAN_CONFIG, MasterMode) == 9, "NCAN_CONFIG.MasterMode");
static_assert(offsetof(NCAN_CONFIG, BreakBits) == 10, "NCAN_CONFIG.BreakBits");
static_assert(offsetof(NCAN_CONFIG, VbatOut) == 11, "NCAN_CONFIG.VbatOut");

namespace UcanRecord {

constexpr int kRecordSize = int(sizeof(UCAN_RAW_MSG));
constexpr int kMaxData = 128;
constexpr quint8 kSentFlag = 0x80;

// The 40-bit time stamp of a received record, µs.
inline quint64 stampUs(const UCAN_RAW_MSG &m)
{
    return quint64(m.TimeStamp) | (quint64(m.TimeStampHigh) << 32);
}
// The valid data bytes: DataLen held to the 128 bytes the record has.
inline int dataLength(const UCAN_RAW_MSG &m)
{
    return m.DataLen > kMaxData ? kMaxData : int(m.DataLen);
}
inline bool isSent(const UCAN_RAW_MSG &m)
{
    return (m.Flags & kSentFlag) != 0;
}
// The 0-based CAN-port channel the record came from.
inline int channelOf(const UCAN_RAW_MSG &m)
{
    return m.Flags & 0x03;
}

} // namespace UcanRecord

Q_DECLARE_METATYPE(UCAN_RAW_MSG)

#endif // UCANMSG_H
