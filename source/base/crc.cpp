/*
 * Computes checksums in two ways: from a parameter record of 1 to 32 bits, and with two fixed
 * 16-bit functions whose tables are worked out at compile time. For a record, calcCrc has
 * buildCrcTable fill a table on its stack and then runs one of four loops, chosen by bit order and
 * by whether the width exceeds 8. Table and loop must agree on where the register sits, so a
 * change to one branch needs the same change in the other.
 */
#include "crc.h"

#include <array>

namespace {

// A 32-bit value may not be shifted by 32, so the full width is a case of its own. Width 5 gives
// 0x1F.
quint32 widthMask(quint8 width)
{
    return width >= 32 ? 0xFFFFFFFFu : ((1u << width) - 1u);
}

// Checked before widthMask and the shifts by width - 1 or width - 8, which are undefined for
// amounts out of range.
bool validWidth(quint8 width)
{
    return width >= 1 && width <= 32;
}

// The reflected table of 0x1021 (reversed form 0x8408): entry i is what eight
// reflected steps make of i.
constexpr std::array<quint16, 256> makeKermitTable()
{
    std::array<quint16, 256> t{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1u) ? (c >> 1) ^ 0x8408u : (c >> 1);
        t[i] = static_cast<quint16>(c);
    }
    return t;
}

constexpr std::array<quint16, 256> kKermitTable = makeKermitTable();
// Entry 128 shows the polynomial itself: seven steps shift 128 down to 1, and the eighth drops
// that bit and XORs in 0x8408.
static_assert(kKermitTable[1] == 0x1189 && kKermitTable[2] == 0x2312, "CRC-16 table");
static_assert(kKermitTable[128] == 0x8408 && kKermitTable[255] == 0x0F78, "CRC-16 table");

// CRC-16/XMODEM: polynomial 0x1021, most significant bit first.
constexpr std::array<quint16, 256> makeXmodemTable()
{
    std::array<quint16, 256> t{};
    for (int i = 0; i < 256; ++i) {
        // The byte enters at the top of the register. For i = 1, 0x0100 reaches 0x8000 after seven
        // shifts, and the eighth leaves 0x1021.
        quint16 c = static_cast<quint16>(i << 8);
        for (int b = 0; b < 8; ++b)
            c = (c & 0x8000u) ? static_cast<quint16>((c << 1) ^ 0x1021u) : static_cast<quint16>(c << 1);
        t[static_cast<size_t>(i)] = c;
    }
    return t;
}

constexpr std::array<quint16, 256> kXmodemTable = makeXmodemTable();
static_assert(kXmodemTable[1] == 0x1021 && kXmodemTable[255] == 0x1EF0, "CRC-16/XMODEM table");

// One flag sets both refin and refout, so calcCrc never has to reverse the result of a model built
// here.
CrcModel row(const char *name, quint8 width, quint32 poly, quint32 init, quint32 xorout, bool reflected)
{
    CrcModel m;
    m.name = QLatin1String(name);
    m.width = width;
    m.poly = poly;
    m.init = init;
    m.xorout = xorout;
    m.refin = reflected;
    m.refout = reflected;
    return m;
}

} // namespace

const QVector<CrcModel> &crcModelTable()
{
    // Built on the first call; C++ makes that initialisation safe when several threads arrive
    // together. Polynomials and start values stand in normal form for reflected models too, as the
    // code below reverses them itself.
    static const QVector<CrcModel> table = {
        row("CRC4_ITU", 4, 0x3, 0x0, 0x0, true),
        row("CRC5_EPC", 5, 0x09, 0x09, 0x00, false),
        row("CRC5_ITU", 5, 0x15, 0x00, 0x00, true),
        row("CRC5_USB", 5, 0x05, 0x1F, 0x1F, true),
        row("CRC6_ITU", 6, 0x03, 0x00, 0x00, true),
        row("CRC7_MMC", 7, 0x09, 0x00, 0x00, false),
        row("CRC8", 8, 0x07, 0x00, 0x00, false),
        row("CRC8_ITU", 8, 0x07, 0x00, 0x55, false),
        row("CRC8_ROHC", 8, 0x07, 0xFF, 0x00, true),
        row("CRC8_MAXIM", 8, 0x31, 0x00, 0x00, true),
        row("CRC16_IBM", 16, 0x8005, 0x0000, 0x0000, true),
        row("CRC16_MAXIM", 16, 0x8005, 0x0000, 0xFFFF, true),
        row("CRC16_USB", 16, 0x8005, 0xFFFF, 0xFFFF, true),
        row("CRC16_MODBUS", 16, 0x8005, 0xFFFF, 0x0000, true),
        row("CRC16_CCITT", 16, 0x1021, 0x0000, 0x0000, true),
        row("CRC16_CCITT_FALSE", 16, 0x1021, 0xFFFF, 0x0000, false),
        row("CRC16_X25", 16, 0x1021, 0xFFFF, 0xFFFF, true),
        row("CRC16_XMODEM", 16, 0x1021, 0x0000, 0x0000, false),
        row("CRC16_DNP", 16, 0x3D65, 0x0000, 0xFFFF, true),
        row("CRC32", 32, 0x04C11DB7, 0xFFFFFFFF, 0xFFFFFFFF, true),
        row("CRC32_MPEG2", 32, 0x04C11DB7, 0xFFFFFFFF, 0x00000000, false),
        row("CRC32_Brenk", 32, 0x04C11DB7, 0xFFFFFFFF, 0xFFFFFFFF, false),
        row("CRC32_OEM1", 32, 0x04C11DB7, 0x638433EA, 0xFFFFFFFF, true),
    };
    Q_ASSERT(table.size() == kCrcModelCount);
    return table;
}

// Example: value 0x3 with width 4 gives 0xC, as bits 0 and 1 move to 3 and 2.
quint32 reflectBits(quint32 value, quint8 width)
{
    if (width > 32)
        width = 32;
    quint32 r = 0;
    for (quint8 i = 0; i < width; ++i) {
        if (value & (1u << i))
            r |= 1u << (width - 1 - i);
    }
    return r;
}

void buildCrcTable(const CrcModel &model, CrcTable &table)
{
    const quint8 width = model.width;
    if (!validWidth(width)) {
        for (quint32 &e : table)
            e = 0;
        return;
    }
    const quint32 m = widthMask(width);
    const quint32 poly = model.poly & m;

    if (model.refin) {
        // The reflected register shifts right, so it needs the reversed polynomial: 0x8005 becomes
        // 0xA001 at width 16. The byte enters at bit 0 whatever the width, so one loop serves
        // narrow and wide models.
        const quint32 r = reflectBits(poly, width);
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1u) ? (c >> 1) ^ r : (c >> 1);
            table[i] = c & m;
        }
    } else if (width <= 8) {
        // Narrow registers run at the top of a byte.
        const quint32 p = poly << (8 - width);
        for (quint32 i = 0; i < 256; ++i) {
            quint32 d = i;
            for (int k = 0; k < 8; ++k)
                d = (d & 0x80u) ? (d << 1) ^ p : (d << 1);
            // The shifts let bits pile up above bit 7; the loop tests bit 7 alone, so cutting them
            // off once here is enough. For CRC7_MMC the shifted polynomial is 0x12, which is also
            // entry 1.
            table[i] = d & 0xFFu;
        }
    } else {
        const quint32 t = 1u << (width - 1);
        for (quint32 i = 0; i < 256; ++i) {
            // Lines the byte up with the register's top eight bits; the width is at least 9 here.
            quint32 d = i << (width - 8);
            for (int k = 0; k < 8; ++k)
                d = (d & t) ? (d << 1) ^ poly : (d << 1);
            table[i] = d & m;
        }
    }
}

quint32 calcCrc(const CrcModel &model, const quint8 *data, quint32 length)
{
    const quint8 width = model.width;
    if (!validWidth(width))
        return 0;
    // Null data counts as an empty message, which still yields the start value put through the
    // final steps: 0xFFFF for CRC16_MODBUS.
    if (!data)
        length = 0;

    CrcTable tab;
    buildCrcTable(model, tab);
    const quint32 m = widthMask(width);

    quint32 h;
    if (model.refin) {
        // The start value must be reversed to match the register. In the model table this changes
        // only CRC32_OEM1, from 0x638433EA to 0x57CC21C6; the other reflected models start with
        // all zeros or all ones.
        h = reflectBits(model.init & m, width);
        if (width > 8) {
            for (quint32 i = 0; i < length; ++i)
                h = (h >> 8) ^ tab[(h ^ data[i]) & 0xFFu];
        } else {
            // h stays below 2^width, so h ^ byte stays below 256.
            for (quint32 i = 0; i < length; ++i)
                h = tab[h ^ data[i]];
        }
    } else if (width > 8) {
        // Below width 32 the left shift leaves old bits above the register. The 0xFF mask keeps
        // them out of the index, and the last line strips them from the result.
        const quint8 shift = width - 8;
        h = model.init & m;
        for (quint32 i = 0; i < length; ++i)
            h = (h << 8) ^ tab[((h >> shift) ^ data[i]) & 0xFFu];
    } else {
        const quint8 shift = 8 - width;
        // Start value and table entries both sit at the top of a byte, so the index stays below
        // 256. CRC5_EPC starts at 0x09 << 3 = 0x48, and the shift after the loop moves the result
        // back down.
        h = (model.init & m) << shift;
        for (quint32 i = 0; i < length; ++i)
            h = tab[h ^ data[i]];
        h >>= shift;
    }

    // A reflected model's register already ends in reversed order, so a reversal is due only where
    // refin and refout differ.
    const quint32 x = model.refin == model.refout ? h : reflectBits(h, width);
    return (x ^ model.xorout) & m;
}

// With no final XOR, a result can be passed as start for the next block, giving the same value as
// one call over both blocks. Null data returns the low 16 bits of start.
quint16 crc16Kermit(quint32 start, const quint8 *data, quint32 length)
{
    quint32 h = start & 0xFFFFu;
    if (data) {
        for (quint32 i = 0; i < length; ++i)
            h = (h >> 8) ^ kKermitTable[(h ^ data[i]) & 0xFFu];
    }
    return static_cast<quint16>(h);
}

quint16 crc16Xmodem(const quint8 *data, quint32 length)
{
    quint16 h = 0;
    if (data) {
        // The byte is combined with the high half of h, and the cast drops what the shift pushes
        // past bit 15. A single byte 0x01 gives 0x1021.
        for (quint32 i = 0; i < length; ++i)
            h = static_cast<quint16>((h << 8) ^ kXmodemTable[((h >> 8) ^ data[i]) & 0xFFu]);
    }
    return h;
}
