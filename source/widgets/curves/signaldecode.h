#ifndef SIGNALDECODE_H
#define SIGNALDECODE_H

// Decoding of one signal out of received frames, shared by the curve
// window and the single-signal displays. Free of widgets; the decoders are
// built once from copies of the database records and only read afterwards.
//
// Frames. A CAN frame's key is its identifier with the extended flag in bit
// 31 and bits 29 and 30 clear (DBC message identifiers are stored that
// way). A message matches by that key (protocol 0) or by the J1939
// parameter group number of the identifier (protocol 1; priority, source
// address and, for PDU1 formats, the destination byte play no part); other
// protocols match nothing.
//
// Frame data. Only the data bytes the frame carries count: a signal whose
// bits are not all inside them (a classic frame's 8 bytes, a CAN FD frame's
// DLC, a short frame) is not decoded; the decoder reports it as Outside
// instead of reading beyond the record or taking bytes the frame never had.
// Signals that span nine bytes are extracted without shifts of 64 or more.
//
// LIN frames. A record belongs to a frame when the low six bits of its PID
// equal the frame identifier's; its eight data bytes form one 64-bit word,
// byte 0 lowest, and a signal is Size bits from bit Offset mod 64 (widths of
// 64 and more take the whole word). A record without data carries no frame;
// a signal whose bits lie beyond the record's data length (or beyond bit 63)
// is reported as Outside.
//
// Multiplexing. The first switch signal (MuxType 2) of the message selects
// the multiplexed signals (MuxType 1) whose MuxValue equals its raw value;
// without a switch (or when the switch lies outside the frame) multiplexed
// signals are never decoded. Plain signals and the switch itself always are.

#include "dbccoding.h"
#include "dbcrecords.h"
#include "ldfdecoder.h"
#include "podlink_types.h"

#include <stdint.h>

namespace SignalDecode {

inline uint32_t frameKey(const CANFD_MSG &m)
{
    return m.ID & ~0x60000000u;
}

inline uint32_t frameKey(const CAN_MSG &m)
{
    return (m.ID | (uint32_t(m.Extended & 1) << 31)) & ~0x60000000u;
}

inline int frameBytes(const CANFD_MSG &m)
{
    return m.DLC > 64 ? 64 : m.DLC;
}

inline int frameBytes(const CAN_MSG &m)
{
    return m.DataLen > 8 ? 8 : m.DataLen;
}

// Frame time in milliseconds from the channel start: the 40-bit stamp in µs.
inline double frameTimeMs(const CANFD_MSG &m)
{
    return (double(m.TimeStampHigh) * 4294967296.0 + double(m.TimeStamp)) / 1000.0;
}

inline double frameTimeMs(const CAN_MSG &m)
{
    return (double(m.TimeStampHigh) * 4294967296.0 + double(m.TimeStamp)) / 1000.0;
}

// Whether a frame of that key matches a message identifier.
inline bool messageMatches(uint32_t frameKey, uint32_t messageId, int protocol)
{
    if (protocol == 0)
        return frameKey == messageId;
    if (protocol == 1)
        return j1939PGN(frameKey) == j1939PGN(messageId);
    return false;
}

// The data bytes a frame must carry for every bit of the signal to be in
// it: 0 for a signal of length 0, 65 for a signal no frame holds.
int bytesNeeded(const DBC_SIGNAL &sig);

// The decoding of one DBC signal.
class DBCSignalDecoder
{
public:
    enum Result {
        NoMatch,    // not a frame of the message
        NotDecoded, // a frame of the message, but its switch does not select the signal
        Outside,    // a frame of the message, but the signal lies beyond its data
        Decoded,
    };

    DBCSignalDecoder() = default;
    DBCSignalDecoder(const DBC_MESSAGE &message, const DBC_SIGNAL &sig, int protocol);

    template <class Frame>
    Result decode(const Frame &frame, uint64_t &raw, double &physical) const
    {
        if (!messageMatches(frameKey(frame), m_messageId, m_protocol))
            return NoMatch;
        return decodeData(frame.Data, frameBytes(frame), raw, physical);
    }

    // The same for data of `bytes` bytes already known to belong to the
    // message.
    Result decodeData(const uint8_t *data, int bytes, uint64_t &raw, double &physical) const;

    const DBC_SIGNAL &signal() const { return m_signal; }
    uint32_t messageId() const { return m_messageId; }
    int protocol() const { return m_protocol; }

private:
    DBC_SIGNAL m_signal;
    DBC_SIGNAL m_switch;
    uint32_t m_messageId = 0;
    int m_protocol = 0;
    bool m_hasSwitch = false;
    int m_signalBytes = 0;
    int m_switchBytes = 0;
};

// The decoding of one LDF signal.
class LINSignalDecoder
{
public:
    enum Result { NoMatch, Outside, Decoded };

    LINSignalDecoder() = default;
    LINSignalDecoder(const LDFDecoder::LIN_FRAME &frame, const LDFDecoder::LIN_SIGNAL &sig);

    Result decode(const LIN_EX_MSG &record, uint64_t &raw) const;
    // The same for a record already known to be the frame's.
    Result decodeData(const LIN_EX_MSG &record, uint64_t &raw) const;

    // The value a curve plots: the first physical range that covers the raw
    // value gives raw x scale + offset; without one (or without ranges) the
    // raw value itself.
    static double curveValue(const LDFDecoder::LIN_SIGNAL &sig, uint64_t raw);
    // The value a gauge or LCD shows: the first covering range gives the
    // value and its unit (true); when ranges exist but none covers the raw
    // value the value is 0 and the unit stays (false); without ranges the raw
    // value (false).
    static bool displayValue(const LDFDecoder::LIN_SIGNAL &sig, uint64_t raw, double &value, QString &unit);

    const LDFDecoder::LIN_SIGNAL &signal() const { return m_signal; }
    uint8_t frameId() const { return m_id; }

private:
    LDFDecoder::LIN_SIGNAL m_signal;
    uint8_t m_id = 0;
    int m_shift = 0;
    int m_bits = 0;      // min(Size, 64)
    uint64_t m_mask = 0;
};

// Frame time in milliseconds from the channel start (LIN stamps count ms).
inline double frameTimeMs(const LIN_EX_MSG &m)
{
    return double(m.TimestampHigh) * 4294967296.0 + double(m.Timestamp);
}

} // namespace SignalDecode

#endif // SIGNALDECODE_H
