#include "elmosframes.h"

#include "crc.h"

#include <cstring>

namespace ElmosFrames {

uint8_t pid(uint8_t id)
{
    id &= 0x3F;
    const auto bit = [id](int i) { return (id >> i) & 1; };
    const int p0 = bit(0) ^ bit(1) ^ bit(2) ^ bit(4);
    const int p1 = (bit(1) ^ bit(3) ^ bit(4) ^ bit(5)) ^ 1;
    return uint8_t(id | p0 << 6 | p1 << 7);
}

uint8_t checksum(uint8_t pidByte, const uint8_t *data, int n, bool enhanced)
{
    unsigned sum = enhanced ? pidByte : 0;
    for (int i = 0; i < n; ++i) {
        sum += data[i];
        if (sum > 255)
            sum -= 255;
    }
    return uint8_t(~sum);
}

QByteArray rawFrame(uint8_t id, const uint8_t *data, int n, bool enhanced)
{
    QByteArray f;
    f.reserve(n + 3);
    const uint8_t p = pid(id);
    f.append(char(0x55));
    f.append(char(p));
    f.append(reinterpret_cast<const char *>(data), n);
    f.append(char(checksum(p, data, n, enhanced)));
    return f;
}

namespace {

bool checksumMatches(const uint8_t *pidAndData, int n, uint8_t cs)
{
    return checksum(pidAndData[0], pidAndData + 1, n, true) == cs || checksum(0, pidAndData + 1, n, false) == cs;
}

} // namespace

int completeReply(const uint8_t *buf, int count, int n, uint8_t *dest)
{
    if (!buf || n < 0 || count <= n + 3 || count > kRawCapacity)
        return 0;
    if (!checksumMatches(buf + 2, n, buf[n + 3]))
        return 0;
    if (n > 0)
        std::memcpy(dest, buf + 3, size_t(n));
    return n;
}

int shortReply(const uint8_t *buf, int count, int n, uint8_t *dest)
{
    if (!buf || count <= 4 || count > kRawCapacity || n <= 0)
        return 0;
    const int len = count - 4; // bytes 3 .. count - 2
    if (len > n || !checksumMatches(buf + 2, len, buf[count - 1]))
        return 0;
    std::memcpy(dest, buf + 3, size_t(len));
    return len;
}

uint16_t divisor(uint32_t clockHz, uint32_t rate)
{
    return rate ? uint16_t(clockHz / rate) : 0;
}

uint16_t crcMcrf4xx(const uint8_t *data, int n)
{
    return n > 0 ? crc16Kermit(0xFFFF, data, quint32(n)) : 0xFFFF;
}

uint16_t crcCcittFalse(const uint8_t *data, int n)
{
    static const CrcModel model{QStringLiteral("CRC16_CCITT_FALSE"), 16, 0x1021, 0xFFFF, 0, false, false};
    return n > 0 ? uint16_t(calcCrc(model, data, quint32(n))) : 0xFFFF;
}

Answer statusAnswer(const QByteArray &a)
{
    if (a.size() < 2)
        return Answer::TooShort;
    return uint8_t(a[0]) == 0xFB && a[1] == 0x01 ? Answer::Ok : Answer::Refused;
}

Answer crcAnswer(const QByteArray &a, uint16_t *crc)
{
    if (a.size() < 3)
        return Answer::TooShort;
    if (uint8_t(a[0]) != 0xFB)
        return Answer::Refused;
    if (crc)
        *crc = uint16_t(uint8_t(a[1]) | uint8_t(a[2]) << 8);
    return Answer::Ok;
}

Answer readAnswer(const QByteArray &a, int n, bool exact, QByteArray *data)
{
    if (n < 0 || (exact ? a.size() != n + 1 : a.size() <= n))
        return Answer::TooShort;
    if (uint8_t(a[0]) != 0xFB)
        return Answer::Refused;
    if (data)
        *data = a.mid(1, n);
    return Answer::Ok;
}

bool productId(const QByteArray &frame, bool checkRsid, uint32_t *chipId, uint8_t *nad)
{
    if (frame.size() < 8)
        return false;
    const auto b = [&frame](int i) { return uint32_t(uint8_t(frame[i])); };
    if ((checkRsid && b(2) != 0xF2) || b(3) != 0x23)
        return false;
    if (chipId)
        *chipId = b(6) << 16 | b(5) << 8 | b(7);
    if (nad)
        *nad = uint8_t(b(0));
    return true;
}

} // namespace ElmosFrames
