#ifndef SIFRECORD_H
#define SIFRECORD_H

// The SIF frame record (SIF_MSG, podlink_types.h): 28 bytes, little-endian,
// the same bytes in the adapter library, the views' record files and
// ".sifdat" files. These helpers read its fields; none of them reads past
// the record, whatever DataLen a damaged file gives.
//
// Flags: bits 0-3 error flags (bit 2: check error), bits 4-6 the LIN-port
// channel (the receive thread writes it), bit 7 sent by the adapter.
// Time stamps count ms from the channel's start (40 bits). A received frame
// keeps its check byte in Data[DataLen] while DataLen is at most 19.

#include "msgnum.h"
#include "sifmsg.h"

#include <QString>
#include <QVector>
#include <QtGlobal>

namespace SifRecord {

constexpr int kMaxData = 20;

inline quint64 timeStamp(const SIF_MSG &m)
{
    return quint64(m.TimeStamp) | (quint64(m.TimeStampHigh) << 32);
}
inline void setTimeStamp(SIF_MSG &m, quint64 ms)
{
    m.TimeStamp = quint32(ms);
    m.TimeStampHigh = quint8(ms >> 32);
}
inline int channelOf(const SIF_MSG &m) { return (m.Flags >> 4) & 7; }
inline bool isSent(const SIF_MSG &m) { return m.Flags & 0x80; }
inline bool isError(const SIF_MSG &m) { return m.Flags & 0x0F; }
inline bool isCheckError(const SIF_MSG &m) { return m.Flags & 0x04; }
// Data bytes the record holds: DataLen, at most 20.
inline int dataLength(const SIF_MSG &m) { return m.DataLen < kMaxData ? m.DataLen : kMaxData; }
// The record holds a check byte (Data[DataLen]) when DataLen is 1 to 19.
inline bool hasCheckByte(const SIF_MSG &m) { return m.DataLen >= 1 && m.DataLen < kMaxData; }
// ORs the channel index into Flags bits 4-6.
inline void markChannel(SIF_MSG &m, int channel) { m.Flags = quint8(m.Flags | ((channel << 4) & 0x70)); }

// The counting rule of the views: a check error counts as an error, and
// every record as sent or received.
inline void count(const SIF_MSG &m, MSG_NUM &n)
{
    if (isCheckError(m))
        ++n.ErrMsgNum;
    if (isSent(m))
        ++n.SendMsgNum;
    else
        ++n.RevMsgNum;
}

// The bytes of a hexadecimal data text, read by the program's one reader of
// such fields (HexField): runs of blanks separate the parts, each part one
// byte. At most `maxBytes` parts are taken (*more set when there were
// further parts). False when a part is no byte (*bad receives it); the
// bytes are then empty.
bool parseHexBytes(const QString &text, int maxBytes, QVector<quint8> *bytes, QString *bad = nullptr,
                   bool *more = nullptr);
// "01 AB 00": two upper-case digits per byte, one blank between them.
QString hexText(const quint8 *bytes, int count);

// A record to send: all bytes 0, the bytes (at most 20) as data, the period
// in TimeStamp and the send count in TimeStampHigh.
SIF_MSG sendRecord(const QVector<quint8> &bytes, quint32 periodMs, quint8 sendCount);

} // namespace SifRecord

#endif // SIFRECORD_H
