/*
 * Turns received frame bytes into raw and physical signal values. The constructors work out once
 * what each signal needs (byte counts, shift, mask, the multiplex switch), so that decoding a
 * frame comes down to a few comparisons and one extraction. Length is checked before bits are
 * taken, and a signal reaching past the received data is reported as Outside instead of getting a
 * value.
 */
#include "signaldecode.h"

namespace SignalDecode {

// The smallest data length that holds the whole signal, found by trying each length in turn. A
// signal that fits none gets one more than the maximum, so it compares as too long for every
// permitted length.
int bytesNeeded(const DBC_SIGNAL &sig)
{
    if (sig.Length == 0)
        return 0;
    for (int n = 1; n <= DBCCoding::kDataBytes; ++n) {
        if (signalFitsFrame(sig, n))
            return n;
    }
    return DBCCoding::kDataBytes + 1;
}

DBCSignalDecoder::DBCSignalDecoder(const DBC_MESSAGE &message, const DBC_SIGNAL &sig, int protocol)
    : m_signal(sig)
    , m_messageId(message.ID)
    , m_protocol(protocol)
    , m_signalBytes(bytesNeeded(sig))
{
    // The first signal with MuxType 2 serves as the switch; later ones are ignored.
    for (const DBC_SIGNAL &s : message.Signals) {
        if (s.MuxType == 2) {
            m_switch = s;
            m_hasSwitch = true;
            m_switchBytes = bytesNeeded(s);
            break;
        }
    }
}

// The outputs are written only when the result is Decoded. For a multiplexed signal the switch is
// examined first, so a frame carrying another multiplex value gives NotDecoded even if it is too
// short for this signal.
DBCSignalDecoder::Result DBCSignalDecoder::decodeData(const uint8_t *data, int bytes, uint64_t &raw,
                                                      double &physical) const
{
    switch (m_signal.MuxType) {
    case 0:
    case 2:
        break;
    case 1:
        if (!m_hasSwitch)
            return NotDecoded;
        if (m_switchBytes > bytes)
            return Outside;
        if (extractRawSignal(m_switch, data) != uint64_t(m_signal.MuxValue))
            return NotDecoded;
        break;
    default:
        return NotDecoded;
    }
    if (m_signalBytes > bytes)
        return Outside;
    raw = extractRawSignal(m_signal, data);
    physical = physicalValue(m_signal, raw);
    return Decoded;
}

// The double modulo brings any offset into 0 to 63, negative ones too: 70 becomes 6 and -3 becomes
// 61. The mask is built from m_bits, so m_bits has to be initialised before it.
LINSignalDecoder::LINSignalDecoder(const LDFDecoder::LIN_FRAME &frame, const LDFDecoder::LIN_SIGNAL &sig)
    : m_signal(sig)
    , m_id(frame.ID & 0x3F)
    , m_shift(((sig.Offset % 64) + 64) % 64)
    , m_bits(sig.Size >= 64 ? 64 : int(sig.Size))
    , m_mask(rawMask(m_bits))
{
}

LINSignalDecoder::Result LINSignalDecoder::decode(const LIN_EX_MSG &record, uint64_t &raw) const
{
    // The low six bits of a LIN protected identifier are the frame ID; the two above are parity
    // and are left out of the match.
    if ((record.PID & 0x3F) != m_id || record.DataLen == 0)
        return NoMatch;
    return decodeData(record, raw);
}

LINSignalDecoder::Result LINSignalDecoder::decodeData(const LIN_EX_MSG &record, uint64_t &raw) const
{
    const int bytes = record.DataLen > 8 ? 8 : record.DataLen;
    // Shift 12 with 8 bits ends at bit 20, so two data bytes (16 bits) give Outside and three are
    // enough.
    if (m_shift + m_bits > bytes * 8)
        return Outside;
    uint64_t word = 0;
    // Byte 0 becomes the lowest byte: 0x34, 0x12 gives 0x1234, and a shift of 4 with an 8-bit mask
    // yields 0x23. Bytes past the received length are loaded too, but the check above keeps them
    // out of the result.
    for (int i = 0; i < 8; ++i)
        word |= uint64_t(record.Data[i]) << (8 * i);
    raw = (word >> m_shift) & m_mask;
    return Decoded;
}

// The first range containing the raw value, both ends included, sets scale and offset; outside all
// ranges the raw value itself is plotted.
double LINSignalDecoder::curveValue(const LDFDecoder::LIN_SIGNAL &sig, uint64_t raw)
{
    for (const LDFDecoder::LIN_PHYSICAL_VALUE &r : sig.PhysicalValues) {
        if (uint64_t(r.Min) <= raw && raw <= uint64_t(r.Max))
            return double(raw) * r.Scale + r.Offset;
    }
    return double(raw);
}

// False covers two cases: without any conversion the value is the raw number, while a raw value
// outside every range gives 0.0, unlike curveValue. The unit is set only on true.
bool LINSignalDecoder::displayValue(const LDFDecoder::LIN_SIGNAL &sig, uint64_t raw, double &value, QString &unit)
{
    if (sig.PhysicalValues.isEmpty()) {
        value = double(raw);
        return false;
    }
    for (const LDFDecoder::LIN_PHYSICAL_VALUE &r : sig.PhysicalValues) {
        if (uint64_t(r.Min) <= raw && raw <= uint64_t(r.Max)) {
            value = r.Offset + r.Scale * double(raw);
            unit = r.Unit;
            return true;
        }
    }
    value = 0.0;
    return false;
}

} // namespace SignalDecode
