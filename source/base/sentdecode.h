#ifndef SENTDECODE_H
#define SENTDECODE_H

// Reading SENT_MSG records: their fields, the values of serial messages and
// the one decoder of fast-channel values by data format (senttables.h),
// which the SENT views' rows and the curve window's SENT curves share.
// Pure functions; any thread.

#include "podlink_types.h"

#include <QtGlobal>

namespace SentRecord {

// Frame types (MsgType bits 0..2).
enum FrameType : quint8 {
    ErrorFrame = 0,
    FastFrame = 1,
    ShortSerial = 2,
    EnhancedSerial = 3,    // 8-bit identifier, 12-bit data
    EnhancedSerial16 = 4,  // 4-bit identifier, 16-bit data
};

inline quint8 frameType(const SENT_MSG &m) { return m.MsgType & 0x07; }
inline quint8 channelOf(const SENT_MSG &m) { return (m.MsgType >> 4) & 0x07; }
inline bool isSent(const SENT_MSG &m) { return (m.MsgType & 0x80) != 0; }
inline bool hasTriggerTimes(const SENT_MSG &m) { return (m.MsgType & 0x08) != 0; }
inline bool crcError(const SENT_MSG &m) { return (m.CRC & 0x80) != 0; }
inline bool isSerial(const SENT_MSG &m)
{
    const quint8 t = frameType(m);
    return t >= ShortSerial && t <= EnhancedSerial16;
}
// The 40-bit time stamp (µs from the channel's start).
inline quint64 timeUs(const SENT_MSG &m) { return quint64(m.TimeStamp) | (quint64(m.TimeStampHigh) << 32); }
inline void setTimeUs(SENT_MSG &m, quint64 t)
{
    m.TimeStamp = quint32(t);
    m.TimeStampHigh = quint8(t >> 32);
}
// Data nibbles of a fast-channel frame; counts above 8 are 8.
inline int nibbleCount(const SENT_MSG &m) { return qMin(m.Nibbles >> 4, 8); }
inline quint8 statusNibble(const SENT_MSG &m) { return m.Nibbles & 0x0F; }
// Nibble D1..D8 (index 0..7): the low four bits of its data byte.
inline quint8 nibble(const SENT_MSG &m, int index) { return m.Data[index] & 0x0F; }
// The data of a serial message: 8 bits (type 2), 12 (type 3) or 16 (type 4).
quint16 serialData(const SENT_MSG &m);
// The received CRC: 6 bits for enhanced serial messages, 4 otherwise.
quint8 crcValue(const SENT_MSG &m);

} // namespace SentRecord

// The fast-channel values of a fast-channel frame in a data format: raw
// unsigned values, no scaling. The F formats (8..31) carry a multiplex
// number (the "FC" nibble D1); F1 to F3 (8..22) multiplex their curves by
// it, F4 (23..31) carries no values.
struct SentFastValues
{
    bool hasCh1 = false;
    bool hasCh2 = false;
    quint32 ch1 = 0;
    quint32 ch2 = 0;
    bool hasMux = false; // formats 8..31: mux holds D1
    quint8 mux = 0;
};

namespace SentDecode {

// The values of the record's nibbles in `format` (0..31; other formats have
// none). The frame type and CRC flag are the caller's to check.
SentFastValues fastValues(const SENT_MSG &m, int format);
// Bits of fast channel 1 or 2 (channel 1 or 2) in `format`; 0 when the
// format has no such channel.
int channelWidth(int format, int channel);
// True for formats whose curves are multiplexed by D1 (8..22).
inline bool curvesMultiplexed(int format) { return format >= 8 && format <= 22; }

} // namespace SentDecode

#endif // SENTDECODE_H
