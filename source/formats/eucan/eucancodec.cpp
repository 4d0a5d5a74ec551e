#include "eucancodec.h"

#include "crc.h"

namespace EucanCodec {

namespace {

// The two polynomials in Koopman notation; the normal form is the Koopman
// value shifted left by one with the lowest bit set.
const quint32 kKoopmanShort = 0x97; // 0x2F, up to 13 bytes
const quint32 kKoopmanLong = 0xA6;  // 0x4D, from 14 bytes
const quint32 kKoopman6 = 0x2C;     // 0x19

CrcModel model(quint8 width, quint32 koopman, quint32 init)
{
    CrcModel m;
    m.width = width;
    m.poly = ((koopman << 1) | 1) & ((1u << width) - 1);
    m.init = init;
    m.refin = true;
    m.refout = true;
    return m;
}

} // namespace

int writeDataBytes(int length)
{
    return (length * 10 + 7) / 8;
}

quint8 crc8(const quint8 *data, int n)
{
    static const CrcModel shortModel = model(8, kKoopmanShort, 0xFF);
    static const CrcModel longModel = model(8, kKoopmanLong, 0xFF);
    if (n <= 0)
        return 0xFF;
    return quint8(calcCrc(n <= 13 ? shortModel : longModel, data, quint32(n)));
}

quint8 crc6(quint8 b1, quint8 b2, quint8 b3)
{
    static const CrcModel m = model(6, kKoopman6, 0x3F);
    const quint8 bytes[3] = {b1, b2, quint8(b3 & 0x03)};
    return quint8(calcCrc(m, bytes, 3));
}

bool ackOkay(quint8 ack)
{
    int zeros = 0;
    for (int i = 0; i < 8; ++i)
        zeros += ((ack >> i) & 1) ? 0 : 1;
    return zeros <= 4;
}

QString ackText(quint8 ack)
{
    return QString::asprintf(ackOkay(ack) ? "OKAY[%02X]" : "ERROR[%02X]", ack);
}

Frame decode(const UCAN_RAW_MSG &m)
{
    Frame f;
    const quint8 *d = m.Data;
    const int len = UcanRecord::dataLength(m);
    f.memAddr = d[1];
    f.devAddr = d[2] & 0x1F;
    f.write = (d[2] & 0x20) != 0;
    const int code = ((d[3] & 0x03) << 2) | (d[2] >> 6);
    f.length = code + 1;
    const quint8 c8 = crc8(d + 1, 3);
    if (c8 == d[4]) {
        f.header = Header::HD4;
        f.headerCheck = c8;
        f.counter = d[3] >> 2;
        f.ackAt = 5;
    } else if (crc6(d[1], d[2], d[3]) == (d[3] >> 2)) {
        f.header = Header::HD3;
        f.headerCheck = d[3] >> 2;
        f.ackAt = 4;
    } else {
        f.event = Event::HeaderCheck;
        return f;
    }
    if (len <= f.ackAt)
        return f;
    f.hasHeaderAck = true;
    f.headerAck = d[f.ackAt];
    const int first = f.ackAt + 1;
    const int rem = len - first;
    const int expected = writeDataBytes(f.length);
    int count;
    if (f.write && rem - 2 >= expected) {
        count = rem - 2;
        f.hasDataAck = true;
        f.dataAck = d[len - 1];
        f.dataCheck = d[len - 2];
    } else {
        count = rem - 1;
        f.dataCheck = count > 0 ? d[len - 1] : 0;
    }
    if (count <= 0) {
        f.hasDataAck = false;
        return f;
    }
    f.dataAt = first;
    f.dataCount = count;
    f.hasDataCheck = true;
    if (crc8(d + first, count) != f.dataCheck)
        f.event = Event::DataCheck;
    return f;
}

} // namespace EucanCodec
