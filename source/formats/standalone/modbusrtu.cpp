#include "modbusrtu.h"

#include <algorithm>
#include <array>

namespace ModbusRtu {

namespace {

// The high- and low-byte tables of the RTU CRC, built once from the
// reflected polynomial 0xA001.
struct CrcTables
{
    std::array<uint8_t, 256> hi{}, lo{};
    CrcTables()
    {
        for (int i = 0; i < 256; ++i) {
            uint16_t c = uint16_t(i);
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? uint16_t((c >> 1) ^ 0xA001) : uint16_t(c >> 1);
            lo[i] = uint8_t(c & 0xFF);
            hi[i] = uint8_t(c >> 8);
        }
    }
};

const CrcTables &tables()
{
    static const CrcTables t;
    return t;
}

void putBe32(QByteArray &b, uint32_t v)
{
    b.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
}

void putBe16(QByteArray &b, uint16_t v)
{
    b.append(char(v >> 8)).append(char(v));
}

// node, 0x10, register, quantity, byte count, payload (padded to whole registers).
QByteArray writeRequest(uint8_t node, uint8_t regHi, uint8_t regLo, QByteArray payload)
{
    if (payload.size() & 1)
        payload.append(char(0xFF));
    QByteArray f;
    f.append(char(node)).append(char(0x10)).append(char(regHi)).append(char(regLo));
    putBe16(f, uint16_t(payload.size() / 2));
    f.append(char(payload.size()));
    f.append(payload);
    return withCrc(f);
}

QByteArray readRequest(uint8_t node, uint8_t regHi, uint8_t regLo, uint16_t quantity)
{
    QByteArray f;
    f.append(char(node)).append(char(0x03)).append(char(regHi)).append(char(regLo));
    putBe16(f, quantity);
    return withCrc(f);
}

uint8_t u8(const QByteArray &b, int i)
{
    return uint8_t(b.at(i));
}

} // namespace

uint16_t crc16(const uint8_t *data, int n)
{
    const CrcTables &t = tables();
    uint8_t crcLo = 0xFF, crcHi = 0xFF;
    for (int i = 0; i < n; ++i) {
        const uint8_t idx = crcLo ^ data[i];
        crcLo = uint8_t(crcHi ^ t.lo[idx]);
        crcHi = t.hi[idx];
    }
    return uint16_t(crcHi << 8 | crcLo);
}

uint16_t crc16(const QByteArray &data)
{
    return crc16(reinterpret_cast<const uint8_t *>(data.constData()), data.size());
}

QByteArray withCrc(QByteArray frame)
{
    const uint16_t c = crc16(frame);
    frame.append(char(c & 0xFF)).append(char(c >> 8));
    return frame;
}

QByteArray linWrite(uint8_t node, int channel, uint8_t id, uint8_t checkType, const QByteArray &data)
{
    QByteArray p;
    const QByteArray d = data.left(8);
    p.append(char(checkType)).append(char(d.size())).append(d);
    return writeRequest(node, uint8_t(0x80 + channel), id, p);
}

QByteArray linRead(uint8_t node, int channel, uint8_t id)
{
    return readRequest(node, uint8_t(0x80 + channel), id, 5);
}

QByteArray canWrite(uint8_t node, int channel, uint8_t index, uint32_t id, bool extended, bool remote,
                    const QByteArray &data)
{
    QByteArray p;
    if (index == 0x80)
        putBe32(p, (id & 0x1FFFFFFF) | (extended ? 0x80000000u : 0) | (remote ? 0x40000000u : 0));
    const QByteArray d = data.left(8);
    p.append(char(0)).append(char(d.size())).append(d);
    return writeRequest(node, uint8_t(0x88 + channel), index, p);
}

QByteArray canRead(uint8_t node, int channel, uint8_t index)
{
    return readRequest(node, uint8_t(0x88 + channel), index, 7);
}

QByteArray pwmOutput(uint8_t node, int channel, uint32_t frequency, uint16_t resolution, uint16_t pulse,
                     uint8_t polarity, uint8_t voltage)
{
    QByteArray p;
    putBe32(p, frequency);
    putBe16(p, resolution);
    putBe16(p, pulse);
    p.append(char(polarity)).append(char(voltage));
    return writeRequest(node, uint8_t(0x58 + channel), 0x00, p);
}

QByteArray pwmOutputStop(uint8_t node, int channel)
{
    return writeRequest(node, uint8_t(0x58 + channel), 0x01, QByteArray(2, '\0'));
}

QByteArray captureStart(uint8_t node, int channel, uint8_t precisionUs, uint8_t voltage)
{
    QByteArray p;
    p.append(char(precisionUs)).append(char(voltage));
    return writeRequest(node, uint8_t(0x50 + channel), 0x00, p);
}

QByteArray captureStop(uint8_t node, int channel)
{
    return writeRequest(node, uint8_t(0x50 + channel), 0x01, QByteArray(2, '\0'));
}

QByteArray captureRead(uint8_t node, int channel)
{
    return readRequest(node, uint8_t(0x50 + channel), 0x00, 2);
}

uint16_t pwmResolution(uint32_t frequency)
{
    if (frequency >= 10000)
        return 100;
    if (frequency <= 100)
        return 10000;
    return 1000;
}

uint16_t pwmPulse(uint16_t resolution, double duty)
{
    const double p = resolution / 100 * duty;
    if (p <= 0)
        return 0;
    return uint16_t(std::min(p, 65535.0));
}

CheckResult checkReply(const QByteArray &reply)
{
    CheckResult r;
    const int m = reply.size();
    if (m <= 4)
        return r;
    const uint16_t c = crc16(reinterpret_cast<const uint8_t *>(reply.constData()), m - 2);
    if (u8(reply, m - 2) != (c & 0xFF) || u8(reply, m - 1) != (c >> 8)) {
        r.check = Check::Crc;
        return r;
    }
    if (u8(reply, 1) & 0x80) {
        r.check = Check::Exception;
        r.exceptionCode = u8(reply, 2);
        return r;
    }
    r.check = Check::Ok;
    return r;
}

const char *exceptionText(uint8_t code)
{
    switch (code) {
    case 0x03:
        return "数据异常";
    case 0x11:
        return "该通道未配置";
    case 0x13:
        return "发送数据出错";
    default:
        return "未知错误";
    }
}

bool readLin(const QByteArray &reply, LinBlock *out)
{
    // address, function, count, type, length, data..., CRC
    if (reply.size() < 7)
        return false;
    out->checkType = u8(reply, 3);
    const int avail = reply.size() - 2 - 5;
    const int n = std::min<int>({u8(reply, 4), 8, avail});
    out->data = reply.mid(5, n);
    return true;
}

bool readCan(const QByteArray &reply, CanBlock *out)
{
    // address, function, count, ID word (4), reserved, length, data..., CRC
    if (reply.size() < 11)
        return false;
    const uint32_t w = uint32_t(u8(reply, 3)) << 24 | uint32_t(u8(reply, 4)) << 16 | uint32_t(u8(reply, 5)) << 8
        | u8(reply, 6);
    out->id = w & 0x1FFFFFFF;
    out->extended = w & 0x80000000u;
    out->remote = w & 0x40000000u;
    const int avail = reply.size() - 2 - 9;
    const int n = std::min<int>({u8(reply, 8), 8, avail});
    out->data = reply.mid(9, n);
    return true;
}

bool readCapture(const QByteArray &reply, uint16_t *lowTime, uint16_t *highTime)
{
    if (reply.size() < 9)
        return false;
    *lowTime = uint16_t(u8(reply, 3) << 8 | u8(reply, 4));
    *highTime = uint16_t(u8(reply, 5) << 8 | u8(reply, 6));
    return true;
}

} // namespace ModbusRtu
