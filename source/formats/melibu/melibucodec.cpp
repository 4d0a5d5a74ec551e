/*
 * Converts between the fields of a MeLiBu frame and its header words and records, for both bus
 * versions. In V1.0 the length sits in the header as a six-bit field, built by v1Field and packed
 * by v1Id; in V2.0 it is a table position from lengthCode. buildRecord brings both ways together,
 * and v1Record cuts the V1.0 record out of its result. The functions keep no state between calls.
 */
#include "melibucodec.h"

#include "hexfield.h"
#include "podlink_melibu.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace MelibuCodec {

namespace {

// The position in a table is the code that goes into the V2.0 header, so the order of the entries
// matters.
const int kV2Short[8] = {0, 2, 4, 6, 8, 10, 18, 24};
const int kV2Long[8] = {6, 12, 24, 36, 48, 60, 84, 128};

int lowBits(int n)
{
    return (1 << std::clamp(n, 0, 6)) - 1;
}

// Each round clears the lowest set bit, so the loop runs once per set bit: 5 (binary 101) gives 2.
int popCount(unsigned v)
{
    int n = 0;
    for (; v; v &= v - 1)
        ++n;
    return n;
}

} // namespace

// A channel outside the port's range is taken as V2.0.
int versionOf(const DEV_STATE &dev, int ch)
{
    if (ch < 0 || ch >= CAN_PORT_CHANNELS)
        return 1;
    return dev.ELINSConfig[ch].ELINSVer != 0 ? 1 : 0;
}

QList<int> allowedLengths(int version, int mode, int funSel)
{
    QList<int> out;
    if (version != 0) {
        const int *table = funSel == 1 ? kV2Long : kV2Short;
        for (int i = 0; i < 8; ++i)
            out << table[i];
        return out;
    }
    if (funSel != 1) {
        // With F = 0 the length part has three bits worth six bytes each, hence at most 18.
        out << 0 << 6 << 12 << 18;
    } else if (mode == 1) {
        for (int l = 2; l <= kMaxData; l += 2)
            out << l;
    } else {
        for (int l = 0; l <= 36; l += 6)
            out << l;
    }
    return out;
}

QStringList allowedLengthTexts(int version, int mode, int funSel)
{
    QStringList out;
    for (int v : allowedLengths(version, mode, funSel))
        out << QString::number(v);
    return out;
}

int lengthCode(int funSel, int length)
{
    const int *table = funSel == 1 ? kV2Long : kV2Short;
    for (int i = 0; i < 8; ++i)
        if (table[i] == length)
            return i;
    return 0;
}

int v1Field(int mode, int funSel, int length, int instruction)
{
    if (funSel == 1) {
        // Here the field is a plain number of byte pairs less one: 2 bytes give 0 and 128 bytes
        // give 63, the largest six-bit value.
        if (mode == 1)
            return length >= 2 ? (length / 2 - 1) & 0x3F : 0;
        // Here every six bytes set one more bit: 18 bytes give 7 and 36 bytes give 0x3F.
        return lowBits(length / 6);
    }
    // 12 bytes with instruction 5 give 3 | (5 << 3) = 43.
    return (lowBits(std::min(length / 6, 3)) & 7) | ((instruction & 7) << 3);
}

quint16 v1Id(int address, int rt, int funSel, int field)
{
    return quint16(((address & 0x3F) << 10) | ((rt & 1) << 9) | ((funSel & 1) << 8) | ((field & 0x3F) << 2));
}

V1Fields decodeV1(quint16 id, int mode)
{
    V1Fields f;
    f.address = (id >> 10) & 0x3F;
    f.rt = (id >> 9) & 1;
    f.funSel = (id >> 8) & 1;
    const int field = (id >> 2) & 0x3F;
    if (f.funSel == 1 && mode == 1) {
        f.length = (field + 1) * 2;
    } else if (f.funSel == 0) {
        // Only the number of set bits counts, not their place: 3, 5 and 6 all read as 12 bytes.
        f.length = 6 * popCount(unsigned(field & 7));
        f.instruction = (id >> 5) & 7;
    } else {
        f.length = 6 * popCount(unsigned(field));
    }
    return f;
}

bool v1LengthAgrees(quint16 typed, quint16 built, int funSel)
{
    const unsigned mask = funSel == 1 ? 0x3F : 7;
    return popCount((unsigned(typed) >> 2) & mask) == popCount((unsigned(built) >> 2) & mask);
}

// Address, R/T and F come from the fields even when a header word was typed; only its length part
// can replace the computed one. With F = 0, 12 bytes compute to 3, so a typed 5, also two bits, is
// kept, while the instruction bits stay the computed ones.
quint16 v1IdOf(const SendFields &f)
{
    const int computed = v1Field(f.mode, f.funSel, f.length, f.instruction);
    int field = computed;
    if (f.typedId >= 0) {
        const int typed = (f.typedId >> 2) & 0x3F;
        const int mask = f.funSel == 1 ? 0x3F : 7;
        if (popCount(unsigned(typed & mask)) == popCount(unsigned(computed & mask)))
            field = f.funSel == 1 ? typed : ((typed & 7) | (computed & 0x38));
    }
    return v1Id(f.address, f.rt, f.funSel, field);
}

MELIBU2_MSG buildRecord(const SendFields &f, int version)
{
    MELIBU2_MSG m;
    std::memset(&m, 0, sizeof m);
    const int length = std::clamp(f.length, 0, kMaxData);
    m.DataLen = quint8(length);
    m.BreakBits = f.breakBits;
    m.MsgMode = quint8(f.mode);
    m.MsgSendTimes = f.sendTimes;
    m.FrameTimeUs = f.frameTimeUs;
    // Limited by both the clamped length and the bytes given, so neither buffer is overrun; what
    // is not given stays zero from the memset.
    const int n = std::min(length, int(f.data.size()));
    if (n > 0)
        std::memcpy(m.Data, f.data.constData(), size_t(n));
    if (version != 0) {
        m.Instruction = quint16(f.instruction);
        m.ID = MELIBU_BuildID(quint8(f.address), quint8(f.rt), quint8(f.funSel), quint8(f.instrFlag),
                              quint8(lengthCode(f.funSel, length)));
    } else {
        m.ID = v1IdOf(f);
    }
    return m;
}

MELIBU_MSG v1Record(const MELIBU2_MSG &built)
{
    MELIBU_MSG m;
    std::memcpy(&m, reinterpret_cast<const char *>(&built) + 4, sizeof m);
    return m;
}

// The first factor is widened before the multiplication, as the product of a 16-bit and a 32-bit
// value can exceed 32 bits.
quint64 passDurationUs(const MELIBU2_MSG *records, int count)
{
    quint64 us = 0;
    for (int i = 0; i < count; ++i)
        us += quint64(records[i].MsgSendTimes) * records[i].FrameTimeUs;
    return us;
}

qint64 sendDurationMs(qint64 passes, quint64 passUs)
{
    if (passes < 0)
        return -1;
    // Floating point keeps a huge pass count from overflowing a 64-bit product. Fractions are
    // dropped: 3 passes of 1500 µs give 4 ms.
    const long double ms = (long double)(passes) * (long double)(passUs) / 1000.0L;
    return ms >= (long double)INT_MAX ? qint64(INT_MAX) : qint64(ms);
}

void count(const MELIBU2_MSG &m, int version, MSG_NUM &n)
{
    // An error record is counted here and again below by its direction, so the error count
    // overlaps the other two.
    if (m.ErrorFlags != 0)
        ++n.ErrMsgNum;
    if (isRead(m, version))
        ++n.RevMsgNum;
    else
        ++n.SendMsgNum;
}

QByteArray parseHexBytes(const QString &text, int max)
{
    const QVector<quint8> bytes = HexField::parse(text, std::max(max, 0)).bytes;
    // This constructor copies the bytes, so the result outlives the local vector.
    return QByteArray(reinterpret_cast<const char *>(bytes.constData()), bytes.size());
}

} // namespace MelibuCodec
