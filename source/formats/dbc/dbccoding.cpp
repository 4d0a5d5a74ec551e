/*
 * Converts DBC signals between bits in a 64-byte frame, raw integers and physical values. Decoding
 * first finds which multiplexed signals the frame carries, then gathers each one's bits and scales
 * them; encoding scales back, clamps and writes the bits in place. Both directions share rawMask
 * for the width limit and take StartBit as the least significant bit in either byte order. Nothing
 * is kept between calls, so results depend on the arguments alone.
 */
#include "dbccoding.h"

#include <cmath>
#include <cstring>
#include <limits>

uint64_t rawMask(int length)
{
    if (length <= 0)
        return 0;
    // Handled apart because shifting a 64-bit value by 64 is undefined in C++.
    if (length >= 64)
        return ~uint64_t(0);
    return (uint64_t(1) << length) - 1;
}

uint64_t extractRawSignal(uint16_t startBit, uint8_t length, const uint8_t *data, int32_t byteOrder)
{
    if (length == 0)
        return 0;
    const int first = startBit / 8;
    const int shift = startBit % 8;
    if (first >= DBCCoding::kDataBytes)
        return 0;
    // The first byte supplies the lowest bits, and each further byte lands above those gathered.
    // Intel start bit 12, length 8: data[1] >> 4 gives four bits, data[2] << 4 adds eight, and the
    // mask cuts the twelve down to eight.
    uint64_t value = uint64_t(data[first]) >> shift;
    int gathered = 8 - shift;
    const int step = byteOrder == 1 ? 1 : -1;
    // Motorola walks toward lower bytes, since its more significant bits lie there. The gathered <
    // 64 test keeps the shift defined; an unaligned 64-bit signal still reaches a ninth byte.
    for (int j = first + step; gathered < length && gathered < 64 && j >= 0 && j < DBCCoding::kDataBytes;
         j += step) {
        value |= uint64_t(data[j]) << gathered;
        gathered += 8;
    }
    return value & rawMask(length);
}

uint64_t extractRawSignal(const DBC_SIGNAL &sig, const uint8_t *data)
{
    return extractRawSignal(sig.StartBit, uint8_t(sig.Length), data, sig.ByteOrder);
}

double physicalValue(const DBC_SIGNAL &sig, uint64_t raw)
{
    const int n = qMin<int>(sig.Length, 64);
    const uint64_t mask = rawMask(n);
    raw &= mask;
    if (sig.ValueType == 1) {
        const uint32_t bits = uint32_t(raw);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return sig.Offset + sig.Factor * double(f);
    }
    if (sig.ValueType == 2) {
        double d;
        std::memcpy(&d, &raw, sizeof d);
        return sig.Offset + sig.Factor * d;
    }
    double v;
    // The magnitude of a negative number is its inverted low bits plus one. For 8 bits, raw 0xFF
    // gives 0 + 1, so -1, and 0x80 gives 127 + 1, so -128. Working unsigned keeps the 64-bit
    // minimum from overflowing.
    if (sig.IsSigned && n > 0 && ((raw >> (n - 1)) & 1))
        v = -double(((~raw) & (mask >> 1)) + 1);
    else
        v = double(raw);
    return sig.Offset + sig.Factor * v;
}

double rawToPhysical(DBC_SIGNAL &sig)
{
    const uint64_t mask = rawMask(qMin<int>(sig.Length, 64));
    if (sig.RawValue > mask)
        sig.RawValue &= mask;
    return physicalValue(sig, sig.RawValue);
}

uint64_t physicalToRaw(const DBC_SIGNAL &sig, double physical)
{
    if ((sig.ValueType == 1 || sig.ValueType == 2) && sig.Factor != 0.0)
        physical = (physical - sig.Offset) / sig.Factor;
    if (sig.ValueType == 1) {
        const float f = float(physical);
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        return bits & rawMask(qMin<int>(sig.Length, 64));
    }
    if (sig.ValueType == 2) {
        uint64_t bits;
        std::memcpy(&bits, &physical, sizeof bits);
        return bits & rawMask(qMin<int>(sig.Length, 64));
    }
    const int n = qMin<int>(sig.Length, 64);
    if (n == 0 || sig.Factor == 0.0)
        return 0;
    // The nearest integer, halves upward (-2.5 gives -2, 2.5 gives 3).
    const double e = (physical - sig.Offset) / sig.Factor;
    double r = std::floor(e);
    if (e - r >= 0.5)
        r += 1.0;
    // This must precede the clamps: NaN fails every comparison and would reach the integer cast,
    // which is undefined for it. Infinities pass through and are clamped.
    if (std::isnan(r))
        return 0;
    const uint64_t mask = rawMask(n);
    if (sig.IsSigned) {
        // [-2^(n-1), 2^(n-1) - 1]; both limits are exact in double, and the
        // upper one is compared with < 2^(n-1) so that n = 64 never converts
        // 2^63 to int64_t.
        const double half = std::ldexp(1.0, n - 1);
        int64_t v;
        // For n = 8, half is 128: 200 is stored as 127, and -200 as -128, which the mask turns
        // into 0x80.
        if (r < -half)
            v = n == 64 ? std::numeric_limits<int64_t>::min() : -int64_t(uint64_t(1) << (n - 1));
        else if (r >= half)
            v = n == 64 ? std::numeric_limits<int64_t>::max() : int64_t((uint64_t(1) << (n - 1)) - 1);
        else
            v = int64_t(r);
        return uint64_t(v) & mask;
    }
    // Negative values must stop here, as converting one below -1 to an unsigned integer is
    // undefined.
    if (r <= 0.0)
        return 0;
    if (r >= std::ldexp(1.0, n)) // 2^n is exact; anything at or above it clamps
        return mask;
    return uint64_t(r) & mask;
}

int muxSwitchOf(const DBC_MESSAGE &msg, int index)
{
    const DBC_SIGNAL &sig = msg.Signals.at(index);
    if (sig.MuxType != 1)
        return -1;
    for (int i = 0; i < msg.Signals.size(); ++i) {
        const DBC_SIGNAL &s = msg.Signals.at(i);
        if (i == index)
            continue;
        // Without a switch name the first MuxType 2 signal in the list wins. A named switch may
        // itself be multiplexed, hence the MuxIsSwitch alternative.
        if (sig.MuxSwitchName.isEmpty() ? s.MuxType == 2 : (s.Name == sig.MuxSwitchName && (s.MuxType == 2 || s.MuxIsSwitch)))
            return i;
    }
    return -1;
}

bool muxSelects(const DBC_SIGNAL &sig, uint64_t switchRaw)
{
    if (sig.MuxRanges.isEmpty())
        return switchRaw == uint64_t(sig.MuxValue);
    for (const auto &r : sig.MuxRanges) {
        if (switchRaw >= r.first && switchRaw <= r.second)
            return true;
    }
    return false;
}

bool signalPresent(const DBC_MESSAGE &msg, int index, const uint8_t *data)
{
    // Up the chain of switches; a chain longer than the message has
    // signals is a loop in the file and selects nothing.
    int at = index;
    // Each pass moves from a signal to its switch, and a signal that is not multiplexed ends the
    // climb with success. Two signals that switch each other and are both selected run three
    // passes, then give false.
    for (int depth = 0; depth <= msg.Signals.size(); ++depth) {
        const DBC_SIGNAL &s = msg.Signals.at(at);
        if (s.MuxType != 1)
            return true;
        const int sw = muxSwitchOf(msg, at);
        if (sw < 0 || !muxSelects(s, extractRawSignal(msg.Signals.at(sw), data)))
            return false;
        at = sw;
    }
    return false;
}

int decodeSignals(const DBC_MESSAGE &msg, const uint8_t *data, DBCSignalValue *out, int capacity)
{
    const int n = qMin(msg.Signals.size(), capacity);
    // The plain case at the speed it had: one switch, values by MuxValue.
    bool extended = false;
    int top = -1;
    // Scans all signals, not just the first n, so that a switch beyond the capacity still governs
    // the signals that are decoded.
    for (int i = 0; i < msg.Signals.size(); ++i) {
        const DBC_SIGNAL &s = msg.Signals.at(i);
        if (s.MuxIsSwitch || !s.MuxSwitchName.isEmpty() || !s.MuxRanges.isEmpty())
            extended = true;
        if (top < 0 && s.MuxType == 2)
            top = i;
    }
    const uint64_t selector = top >= 0 ? extractRawSignal(msg.Signals.at(top), data) : 0;
    for (int i = 0; i < n; ++i) {
        const DBC_SIGNAL &s = msg.Signals.at(i);
        DBCSignalValue &v = out[i];
        if (extended)
            v.present = signalPresent(msg, i, data);
        else
            v.present = s.MuxType != 1 || (top >= 0 && uint64_t(s.MuxValue) == selector);
        // An absent signal's raw and physical keep what the caller's array held before, so check
        // present before using them.
        if (!v.present)
            continue;
        v.raw = extractRawSignal(s, data);
        v.physical = physicalValue(s, v.raw);
    }
    return n;
}

void insertRawSignal(const DBC_SIGNAL &sig, uint64_t raw, uint8_t *data)
{
    const auto put = [data](int pos, bool bit) {
        if (pos < 0 || pos >= DBCCoding::kDataBits)
            return;
        const uint8_t m = uint8_t(1u << (pos % 8));
        if (bit)
            data[pos / 8] |= m;
        else
            data[pos / 8] &= uint8_t(~m);
    };
    const int length = sig.Length;
    if (sig.ByteOrder == 1) {
        for (int j = 0; j < length; ++j) {
            const int pos = sig.StartBit + j;
            if (pos >= DBCCoding::kDataBits)
                break; // every later position lies further out
            // The j < 64 test comes first because a shift by 64 or more is undefined; longer
            // signals get zeros there.
            put(pos, j < 64 && ((raw >> j) & 1));
        }
        return;
    }
    // Motorola: in the order q = byte * 8 + (7 - bit) the signal's bits run
    // from its least significant bit at q(StartBit) down by one per bit,
    // ending after q = 0 (bit 7 of byte 0). Bits at q of 512 and more lie
    // beyond the data and are skipped at once.
    int q = motorolaIndex(sig.StartBit);
    int j = 0;
    if (q >= DBCCoding::kDataBits) {
        // Skipped positions still use up bits of raw. StartBit 520 has index 527, so j starts at
        // 16 and bit 16 is the first one written, at position 504.
        j = q - (DBCCoding::kDataBits - 1);
        q = DBCCoding::kDataBits - 1;
    }
    for (; j < length && q >= 0; ++j, --q)
        put((q / 8) * 8 + 7 - q % 8, j < 64 && ((raw >> j) & 1));
}

void insertRawSignals(DBC_MESSAGE &msg)
{
    insertRawSignals(msg.Signals, msg.Data);
}

QString formatGeneral(double value)
{
    return QString::asprintf("%g", value);
}

int findValueDescIndex(const DBC_SIGNAL &sig, uint64_t raw)
{
    if (sig.ValueDescs.isEmpty())
        return -1;
    // The number is compared as %g text, so raw 1000000 is looked up as "1e+06". The first
    // matching entry wins.
    const QString text = formatGeneral(double(raw));
    static const QString separator = QStringLiteral(" - ");
    for (int i = 0; i < sig.ValueDescs.size(); ++i) {
        const QString &entry = sig.ValueDescs.at(i);
        const int at = entry.indexOf(separator);
        if (at >= 0 && QStringRef(&entry, 0, at) == text)
            return i;
    }
    return -1;
}

int findValueDescIndex(const DBC_SIGNAL &sig)
{
    return findValueDescIndex(sig, sig.RawValue);
}

int motorolaIndex(int position)
{
    // The mapping is its own inverse: 8 gives 15 and 15 gives 8.
    return (position / 8) * 8 + 7 - position % 8;
}

uint16_t motorolaStartBit(uint16_t msbPosition, uint16_t length)
{
    // Each step toward less significant bits adds one to the Motorola index
    // (bit 0 of a byte is followed by bit 7 of the next byte).
    if (length == 0)
        return msbPosition;
    // With the top bit at position 7 and length 12, the index runs from 0 to 11, which is position
    // 12: all of byte 0 and the upper half of byte 1.
    const int q = motorolaIndex(msbPosition) + length - 1;
    return uint16_t((q / 8) * 8 + 7 - q % 8);
}

void applyDefaultRange(DBC_SIGNAL &sig)
{
    const int n = qMin<int>(sig.Length, 64);
    double lo = 0.0, hi = 0.0;
    if (sig.ValueType == 1) {
        lo = -double(std::numeric_limits<float>::max());
        hi = double(std::numeric_limits<float>::max());
    } else if (sig.ValueType == 2) {
        lo = -std::numeric_limits<double>::max();
        hi = std::numeric_limits<double>::max();
    } else if (n > 0 && sig.IsSigned) {
        lo = -std::ldexp(1.0, n - 1);
        hi = std::ldexp(1.0, n - 1) - 1.0;
    } else if (n > 0) {
        hi = std::ldexp(1.0, n) - 1.0;
    }
    const double a = sig.Offset + sig.Factor * lo;
    const double b = sig.Offset + sig.Factor * hi;
    // A negative Factor reverses the ends: unsigned 8 bits with Factor -1 and Offset 0 give 0 and
    // -255, so they are sorted. Length 0 on an integer signal leaves both at Offset.
    sig.Min = qMin(a, b);
    sig.Max = qMax(a, b);
}

bool signalFitsFrame(const DBC_SIGNAL &sig, int bytes)
{
    const int limit = qBound(0, bytes, int(DBCCoding::kDataBytes)) * 8;
    if (sig.Length == 0)
        return true;
    if (sig.ByteOrder == 1)
        return int(sig.StartBit) + int(sig.Length) <= limit;
    // Motorola: the bits run from the least significant one (in the last
    // byte they touch) toward bit 7 of earlier bytes; none may run before
    // byte 0.
    return sig.StartBit / 8 < limit / 8 && motorolaIndex(sig.StartBit) - (int(sig.Length) - 1) >= 0;
}
