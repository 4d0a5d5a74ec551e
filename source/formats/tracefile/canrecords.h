#ifndef CANRECORDS_H
#define CANRECORDS_H

#include "podlink_types.h"

#include <QList>
#include <QtGlobal>

// The two CAN frame records (CAN_MSG, 20 bytes, and CANFD_MSG, 76 bytes,
// laid out in podlink_types.h) as trace files use them: their conversions
// into each other, their 40-bit microsecond time stamps, and the CAN FD
// length codes. Plain functions without state, callable from any thread.

// Classic to FD: ID with bit 30 for a remote and bit 31 for an extended
// frame; at most 8 data bytes; channel and direction bits kept; a classic
// frame (no FD flag); Reserved 0; time stamp copied.
CANFD_MSG toCANFDMsg(CAN_MSG msg);
// FD to classic: ID AND 0x1FFFFFFF; remote and extended flags from bits 30
// and 31; channel and direction kept; at most 8 data bytes; BRS, ESI, the
// FD flag, Reserved and data bytes 9..64 dropped. Error frames (ID
// 0xFFFFFFFF) stay error frames both ways, with their first 8 data bytes.
CAN_MSG toCANMsg(CANFD_MSG msg);
QList<CAN_MSG> toCANMsgList(const QList<CANFD_MSG> &list);

inline quint64 recordTime(const CAN_MSG &m)
{
    return (quint64(m.TimeStampHigh) << 32) | m.TimeStamp;
}
inline quint64 recordTime(const CANFD_MSG &m)
{
    return (quint64(m.TimeStampHigh) << 32) | m.TimeStamp;
}
// Time stamp (or delay) in µs; bits above 40 are cut off.
inline void setRecordTime(CAN_MSG &m, quint64 us)
{
    m.TimeStamp = quint32(us);
    m.TimeStampHigh = quint8(us >> 32);
}
inline void setRecordTime(CANFD_MSG &m, quint64 us)
{
    m.TimeStamp = quint32(us);
    m.TimeStampHigh = quint8(us >> 32);
}
void setRecordDelayMs(CAN_MSG &m, double ms);
void setRecordDelayMs(CANFD_MSG &m, double ms);

// CAN FD length code to byte count: codes up to 8 as they are, 9..15 give
// 12, 16, 20, 24, 32, 48, 64; anything else (negative codes too) 0.
int getDataLenFromDLC(qint8 dlc);
// Byte count to the smallest code that holds it (9..12 -> 9, ..., > 48 -> 15).
int getDLCFromDataLen(int len);

// The identifier word's marker of an error frame in both records.
const quint32 kCanErrorId = 0xFFFFFFFFu;

#endif // CANRECORDS_H
