/*
 * Turns the raw bytes of a SENT_MSG into numbers: serial data and CRC by frame type, fast-channel
 * values by data format. channelWidth() and fastValues() use the same format numbers, so a change
 * to one format has to be made in both.
 */
#include "sentdecode.h"

namespace SentRecord {

quint16 serialData(const SENT_MSG &m)
{
    // Data[0] is not part of the value. With Data[1] = 0xAB and Data[2] = 0xCD the result is 0xAB
    // for type 2, 0xBCD for type 3 and 0xABCD for type 4.
    switch (frameType(m)) {
    case ShortSerial: return m.Data[1];
    case EnhancedSerial: return quint16(((m.Data[1] & 0x0F) << 8) | m.Data[2]);
    case EnhancedSerial16: return quint16((m.Data[1] << 8) | m.Data[2]);
    default: return 0;
    }
}

quint8 crcValue(const SENT_MSG &m)
{
    const quint8 t = frameType(m);
    // Either mask also drops bit 7, the CRC-error flag that shares this byte.
    return (t == EnhancedSerial || t == EnhancedSerial16) ? quint8(m.CRC & 0x3F) : quint8(m.CRC & 0x0F);
}

} // namespace SentRecord

namespace SentDecode {

namespace {

// Widths of fast channel 1 and 2 by format (0: none).
const quint8 kWidths[32][2] = {
    {0, 0},   {12, 12}, {12, 0},  {12, 0},  {12, 8},  {12, 0},  {14, 10}, {16, 8},  // H0..H7
    {12, 0},  {12, 0},  {12, 0},  {12, 0},  {12, 0},  {12, 0},                       // F1_1..F1_6
    {16, 0},  {16, 0},  {16, 0},  {16, 0},                                           // F2_1..F2_4
    {12, 8},  {10, 10}, {16, 12}, {14, 14}, {12, 12},                                // F3_1..F3_5
    {0, 0},   {0, 0},   {0, 0},   {0, 0},   {0, 0},   {0, 0},   {0, 0},   {0, 0}, {0, 0}, // F4_1..F4_9
};

} // namespace

int channelWidth(int format, int channel)
{
    if (format < 0 || format > 31 || channel < 1 || channel > 2)
        return 0;
    return kWidths[format][channel - 1];
}

SentFastValues fastValues(const SENT_MSG &m, int format)
{
    using SentRecord::nibble;
    // All eight nibbles are read whatever count the record gives; the format alone decides which
    // of them are used.
    const quint32 d1 = nibble(m, 0), d2 = nibble(m, 1), d3 = nibble(m, 2), d4 = nibble(m, 3);
    const quint32 d5 = nibble(m, 4), d6 = nibble(m, 5), d7 = nibble(m, 6), d8 = nibble(m, 7);
    SentFastValues v;
    const auto one = [&v](quint32 a) {
        v.hasCh1 = true;
        v.ch1 = a;
    };
    const auto two = [&v](quint32 a, quint32 b) {
        v.hasCh1 = v.hasCh2 = true;
        v.ch1 = a;
        v.ch2 = b;
    };
    if (format >= 8 && format <= 31) {
        v.hasMux = true;
        v.mux = quint8(d1);
    }
    // Channel 1 has its most significant nibble first. Channel 2 runs the other way, from the last
    // nibble back, except in format 4, where d4 is the high nibble.
    switch (format) {
    case 1: two((d1 << 8) + (d2 << 4) + d3, (d6 << 8) + (d5 << 4) + d4); break;
    case 2: one((d1 << 8) + (d2 << 4) + d3); break;
    // Each nibble carries three bits here, so four of them make 12 bits: 7, 7, 7, 7 gives 4095.
    case 3: one((d1 << 9) + (d2 << 6) + (d3 << 3) + d4); break;
    case 4: two((d1 << 8) + (d2 << 4) + d3, (d4 << 4) + d5); break;
    case 5: one((d1 << 8) + (d2 << 4) + d3); break;
    // d4 is shared: its upper two bits end channel 1 and its lower two end channel 2. Nibbles 1,
    // 2, 3, 0xB, 5, 6 give 0x48E and 0x197. Formats 19 and 21 split a nibble in the same way.
    case 6: two((d1 << 10) + (d2 << 6) + (d3 << 2) + (d4 >> 2), (d6 << 6) + (d5 << 2) + (d4 & 3)); break;
    case 7: two((d1 << 12) + (d2 << 8) + (d3 << 4) + d4, (d6 << 4) + d5); break;
    case 8:
    case 9:
    case 10: one((d2 << 8) + (d3 << 4) + d4); break;
    case 11:
    case 12:
    case 13: one((d3 << 8) + (d4 << 4) + d5); break;
    case 14:
    case 15:
    case 16: one((d2 << 12) + (d3 << 8) + (d4 << 4) + d5); break;
    case 17: one((d3 << 12) + (d4 << 8) + (d5 << 4) + d6); break;
    case 18: two((d2 << 8) + (d3 << 4) + d4, (d6 << 4) + d5); break;
    case 19: two((d2 << 6) + (d3 << 2) + (d4 >> 2), (d6 << 6) + (d5 << 2) + (d4 & 3)); break;
    case 20: two((d2 << 12) + (d3 << 8) + (d4 << 4) + d5, (d8 << 8) + (d7 << 4) + d6); break;
    case 21: two((d2 << 10) + (d3 << 6) + (d4 << 2) + (d5 >> 2), (d8 << 10) + (d7 << 6) + (d6 << 2) + (d5 & 3)); break;
    case 22: two((d3 << 8) + (d4 << 4) + d5, (d8 << 8) + (d7 << 4) + d6); break;
    default: break; // H0 and F4: no values
    }
    return v;
}

} // namespace SentDecode
