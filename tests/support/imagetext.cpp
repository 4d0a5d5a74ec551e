/*
 * Builds Intel HEX text from memory blocks, intelHexImage cutting them into records that
 * intelHexRecord frames, beside small byte and file helpers.
 */
#include "imagetext.h"

#include <QFile>

#include <algorithm>
#include <random>

QByteArray hexBytes(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

QByteArray intelHexRecord(int type, quint16 offset, const QByteArray &data)
{
    QByteArray r;
    r.append(char(data.size()));
    r.append(char(offset >> 8));
    r.append(char(offset));
    r.append(char(type));
    r.append(data);
    quint8 sum = 0;
    for (char c : r)
        sum = quint8(sum + quint8(c));
    // The two's complement brings the record's byte sum to 0 mod 256: 02 00 00 04 08 00 adds up to
    // 0E, so F2 follows.
    r.append(char(quint8(-sum)));
    return ':' + r.toHex().toUpper() + '\n';
}

QByteArray intelHexImage(const QList<QPair<quint32, QByteArray>> &blocks, int unit)
{
    QByteArray out;
    // -1 matches no upper half, so even data at address 0 gets an address record first.
    int upper = -1;
    for (const auto &b : blocks) {
        for (int off = 0; off < b.second.size();) {
            const quint32 a = b.first + quint32(off / unit);
            if (int(a >> 16) != upper) {
                upper = int(a >> 16);
                out += intelHexRecord(4, 0, QByteArray::fromHex(QByteArray::number(upper, 16).rightJustified(4, '0')));
            }
            // Offsets have 16 bits, so a record stops at the 64K boundary: 0x1FFF8 with unit 2
            // leaves 16 bytes.
            const int room = int(0x10000 - (a & 0xFFFF)) * unit;
            const int n = std::min({32, b.second.size() - off, room});
            out += intelHexRecord(0, quint16(a & 0xFFFF), b.second.mid(off, n));
            off += n;
        }
    }
    out += ":00000001FF\n";
    return out;
}

QByteArray randomBytes(int n, unsigned seed)
{
    // The standard fixes this engine's sequence, so a seed's bytes agree across platforms.
    std::mt19937 rng(seed);
    QByteArray b(n, '\0');
    for (char &c : b)
        c = char(rng());
    return b;
}

bool writeFileBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}
