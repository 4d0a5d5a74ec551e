#include "nodebootprotocol.h"

#include <cstring>

namespace NodeBoot {

namespace {

Payload command(uint8_t nad, uint8_t service, uint8_t sub)
{
    Payload p;
    p.fill(0xFF);
    p[0] = nad;
    p[1] = 0x06;
    p[2] = service;
    p[3] = sub;
    return p;
}

void put32(Payload &p, int at, uint32_t v)
{
    p[size_t(at)] = uint8_t(v >> 24);
    p[size_t(at) + 1] = uint8_t(v >> 16);
    p[size_t(at) + 2] = uint8_t(v >> 8);
    p[size_t(at) + 3] = uint8_t(v);
}

} // namespace

Payload infoRequest(uint8_t nad)
{
    return command(nad, 0xB2, 0x80);
}

Payload enterBootRequest(uint8_t nad)
{
    Payload p = command(nad, 0xB3, 0xC1);
    std::memcpy(p.data() + 4, "BOOT", 4);
    return p;
}

Payload eraseRequest(uint8_t nad, uint32_t size)
{
    Payload p = command(nad, 0xB4, 0x42);
    put32(p, 4, size);
    return p;
}

Payload addressRequest(uint8_t nad, uint32_t address)
{
    Payload p = command(nad, 0xB4, 0x03);
    put32(p, 4, address);
    return p;
}

Payload checkRequest(uint8_t nad, uint16_t crc)
{
    Payload p = command(nad, 0xB4, 0x85);
    p[4] = uint8_t(crc >> 8);
    p[5] = uint8_t(crc);
    return p;
}

Payload executeRequest(uint8_t nad)
{
    Payload p = command(nad, 0xB4, 0x06);
    std::memcpy(p.data() + 4, "APP", 3);
    return p;
}

QVector<Payload> dataFrames(uint8_t nad, const uint8_t *data, int length)
{
    QVector<Payload> frames;
    Payload p;
    p.fill(0xFF);
    p[0] = nad;
    if (length <= 4) {
        p[1] = uint8_t(length + 2);
        p[2] = 0xB4;
        p[3] = 0xC4;
        if (length > 0)
            std::memcpy(p.data() + 4, data, size_t(length));
        frames.append(p);
        return frames;
    }
    const int total = length + 2;
    frames.reserve(1 + (length - 3 + 5) / 6);
    p[1] = uint8_t(0x10 | ((total >> 8) & 0x0F));
    p[2] = uint8_t(total & 0xFF);
    p[3] = 0xB4;
    p[4] = 0xC4;
    std::memcpy(p.data() + 5, data, 3);
    frames.append(p);
    int sequence = 1;
    for (int at = 3; at < length; at += 6, ++sequence) {
        Payload c;
        c.fill(0xFF);
        c[0] = nad;
        c[1] = uint8_t(0x20 | (sequence & 0x0F));
        std::memcpy(c.data() + 2, data + at, size_t(std::min(6, length - at)));
        frames.append(c);
    }
    return frames;
}

bool isAnswer(const uint8_t *data, int length, uint8_t nad, uint8_t service)
{
    return length == 8 && data[0] == nad && data[1] == 0x06 && data[2] == service;
}

uint32_t be32(const uint8_t *p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

QString versionText(uint32_t version)
{
    return QString::asprintf("v%d.%d.%d.%d", int(version >> 24), int((version >> 16) & 0xFF), int((version >> 8) & 0xFF),
                             int(version & 0xFF));
}

QString modeText(uint8_t mode)
{
    return mode == ModeBoot ? QStringLiteral("BOOT") : QStringLiteral("APP");
}

QString Texts::errorText(int code)
{
    QString message;
    switch (code) {
    case 0: message = tr("成功"); break;
    case 1: message = tr("固件擦除出错"); break;
    case 2: message = tr("当前模式为APP，不能擦除固件"); break;
    case 3: message = tr("当前地址超出了正常的地址范围"); break;
    case 4: message = tr("当前模式不能写入固件数据"); break;
    case 5: message = tr("数据写入程序存储器出错"); break;
    case 6: message = tr("数据长度超出了程序存储器范围"); break;
    case 7: message = tr("数据传输CRC校验出错"); break;
    case 8: message = tr("数据写入芯片CRC校验出错"); break;
    // What went wrong on the host's side, so that a node or adapter that
    // vanished is told apart from a node's refusal.
    case FilterRefused: message = tr("设置CAN验收滤波器失败"); break;
    case NotSent: message = tr("请求发送失败(总线或设备异常)"); break;
    case NoAnswer: message = tr("节点无应答"); break;
    case BufferSizeRefused: message = tr("节点数据缓冲区大小无效"); break;
    case BlockTooLong: message = tr("数据块长度超过4093字节"); break;
    default: message = code < 0 ? tr("读取设备数据失败") : tr("未知错误"); break;
    }
    return QStringLiteral("[%1]").arg(code) + message;
}

} // namespace NodeBoot
