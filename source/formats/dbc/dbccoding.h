#ifndef DBCCODING_H
#define DBCCODING_H

// Bit-level coding of DBC signals, shared by every reader and writer of
// frame data: raw values out of data and back in, raw to physical and back,
// value descriptions, and the layout rules the parser applies.
//
// Data arrays are always the 64 bytes of a DBC_MESSAGE (or a frame's data
// copied into 64 bytes): nothing here reads or writes outside them, whatever
// start bit and length a signal claims. All functions are pure apart from
// those documented to change their argument, and are safe from any thread.

#include "dbcrecords.h"

#include <QString>

#include <stdint.h>

namespace DBCCoding {
constexpr int kDataBytes = 64;
constexpr int kDataBits = kDataBytes * 8;
}

// The raw value of a signal in `data`. byteOrder 1 is Intel, anything else
// Motorola; startBit is the position of the least significant bit. Bits that
// lie outside the 64 bytes read as 0; the result is masked to min(length,
// 64) bits. Length 0 gives 0.
uint64_t extractRawSignal(uint16_t startBit, uint8_t length, const uint8_t *data, int32_t byteOrder);

// Raw value of `sig` in `data` (its own start bit, length and byte order).
uint64_t extractRawSignal(const DBC_SIGNAL &sig, const uint8_t *data);

// All ones in the low min(length, 64) bits; 0 for length 0.
uint64_t rawMask(int length);

// The physical value of `raw` (masked to the signal's length first):
// Offset + Factor * the value the bits hold: the IEEE single or double for
// ValueType 1 and 2, else the unsigned or two's complement integer.
double physicalValue(const DBC_SIGNAL &sig, uint64_t raw);

// physicalValue of the signal's RawValue. A RawValue wider than the signal
// is first masked, and the masked value is stored back into the signal.
double rawToPhysical(DBC_SIGNAL &sig);

// The raw value whose physical value is nearest to `physical`, the inverse
// of physicalValue. Integers: (physical - Offset) / Factor rounded in
// double to the nearest integer, halves upward (-2.5 gives -2, 2.5 gives
// 3), clamped to the signal's raw range (two's complement or unsigned,
// min(Length, 64) bits) and converted through 64-bit integers, never
// through a narrower type; a result that is not a number (or Factor 0)
// gives raw 0.
// ValueType 1 and 2: the bit pattern of the single or double
// (physical - Offset) / Factor (Factor 0: the physical value itself).
uint64_t physicalToRaw(const DBC_SIGNAL &sig, double physical);

// Multiplexing. The switch that selects signal `index` of `msg`: the signal
// its MuxSwitchName names, else the message's first switch (MuxType 2);
// -1 for a signal that is not multiplexed or whose switch is missing.
int muxSwitchOf(const DBC_MESSAGE &msg, int index);
// True when switch value `switchRaw` selects `sig` (one of its MuxRanges,
// or its MuxValue when it has none).
bool muxSelects(const DBC_SIGNAL &sig, uint64_t switchRaw);
// True when signal `index` is in a frame with these 64 data bytes: plain
// signals and switches that are not multiplexed always; a multiplexed
// signal when its switch is present and selects it, along the whole chain
// of switches (extended multiplexing).
bool signalPresent(const DBC_MESSAGE &msg, int index, const uint8_t *data);

// One decoded signal of a frame.
struct DBCSignalValue {
    uint64_t raw = 0;     // masked to the signal's length
    double physical = 0;
    bool present = false; // false for a multiplexed signal its switch does not select
};

// Decodes every signal of `msg` over `data` (64 bytes) into out[0..n-1], n =
// the message's signal count (at most `capacity`; returns n). A multiplexed
// signal is present only when signalPresent says so.
int decodeSignals(const DBC_MESSAGE &msg, const uint8_t *data, DBCSignalValue *out, int capacity);

// Writes the low bits of `raw` into `data` at the signal's positions: Intel
// upwards from StartBit; Motorola from StartBit up to the top of its byte,
// then on from bit 0 of the byte before, stopping after bit 7 of byte 0.
// Only the signal's own bits change; positions beyond 511 are not written;
// bits of `raw` from bit 64 on count as 0.
void insertRawSignal(const DBC_SIGNAL &sig, uint64_t raw, uint8_t *data);

// Writes the RawValue of every signal of `msg` into its Data, in list order
// (a later signal that overlaps an earlier one overwrites it).
void insertRawSignals(DBC_MESSAGE &msg);

// The same for any list of records that are, or begin with, a DBC_SIGNAL.
template <class SignalList>
void insertRawSignals(const SignalList &list, uint8_t *data)
{
    for (const auto &entry : list)
        insertRawSignal(static_cast<const DBC_SIGNAL &>(entry), static_cast<const DBC_SIGNAL &>(entry).RawValue,
                        data);
}

// "%g" of a double: six significant digits, trailing zeros dropped, exponent
// form (at least two exponent digits) below 1e-4 and from 1e6 on. The text
// of value-description values and of the decoded physical values.
QString formatGeneral(double value);

// Index in sig.ValueDescs of the entry describing sig.RawValue, or -1: the
// entry whose text before its first " - " equals formatGeneral of the raw
// value (as an unsigned number). Entries without " - " never match.
int findValueDescIndex(const DBC_SIGNAL &sig);
// The same for a given raw value.
int findValueDescIndex(const DBC_SIGNAL &sig, uint64_t raw);

// The index of bit position p in Motorola order, byte * 8 + (7 - bit): the
// bits of a Motorola signal have consecutive indexes, its most significant
// bit the lowest.
int motorolaIndex(int position);

// StartBit of a Motorola signal written with its most significant bit at
// `msbPosition`: length - 1 steps toward less significant bits, one step
// going from p to p - 1 inside a byte and from bit 0 to bit 7 of the next
// byte (p + 15).
uint16_t motorolaStartBit(uint16_t msbPosition, uint16_t length);

// The default range of a signal whose file gives none ([0|0]): the range of
// its raw values (n = min(Length, 64) bits, two's complement for a signed
// signal; the single or double range for float signals) through Factor and
// Offset, lower end first.
void applyDefaultRange(DBC_SIGNAL &sig);

// True when every bit of the signal lies within the first `bytes` data
// bytes (Motorola bits that would run before byte 0 count as outside).
bool signalFitsFrame(const DBC_SIGNAL &sig, int bytes);

// J1939 parameter group number of a 29-bit identifier word (bit 31 and the
// priority are ignored): PDU1 (format below 240) without its destination
// byte, PDU2 with its group extension.
inline uint32_t j1939PGN(uint32_t id)
{
    return ((id >> 16) & 0xFF) < 240 ? ((id >> 16) & 0x3FF) * 256 : (id >> 8) & 0x3FFFF;
}

#endif // DBCCODING_H
