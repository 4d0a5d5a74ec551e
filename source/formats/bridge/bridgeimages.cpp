#include "bridgeimages.h"

#include "hexfield.h"

#include "devstate.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cstring>

namespace BridgeImage {

bool checkHead(const QByteArray &bytes, uint32_t type)
{
    if (bytes.size() < kHeadBytes)
        return false;
    OFFLINE_TYPE_HEAD h;
    std::memcpy(&h, bytes.constData(), sizeof h);
    return h.Magic == kMagic && h.TypeTag == type;
}

OFFLINE_TYPE_HEAD headOf(uint32_t type, uint32_t length)
{
    OFFLINE_TYPE_HEAD h;
    h.Magic = kMagic;
    h.TypeTag = type;
    h.DataSize = length;
    return h;
}

OFFLINE_CAN_CONFIG canEntryOf(const DEV_STATE &dev, int channel)
{
    OFFLINE_CAN_CONFIG e = {};
    if (channel < 0 || channel >= CAN_PORT_CHANNELS)
        return e;
    if (dev.CANFDSupport) {
        const CANFD_INIT_CONFIG &c = dev.CANFDConfig[channel];
        e.ISOCRCEnable = c.ISOCRCEnable;
        e.ResEnable = c.ResEnable;
        e.NBT_BRP = c.NBT_BRP;
        e.NBT_SEG1 = c.NBT_SEG1;
        e.NBT_SEG2 = c.NBT_SEG2;
        e.NBT_SJW = c.NBT_SJW;
        e.DBT_BRP = c.DBT_BRP;
        e.DBT_SEG1 = c.DBT_SEG1;
        e.DBT_SEG2 = c.DBT_SEG2;
        e.DBT_SJW = c.DBT_SJW;
        e.TDC = c.TDC;
    } else {
        const CAN_INIT_CONFIG &c = dev.CANConfig[channel];
        e.NBT_BRP = uint16_t(c.NBT_BRP & 0xFFFFu);
        e.NBT_SJW = c.NBT_SJW;
        e.NBT_SEG1 = c.NBT_SEG1;
        e.NBT_SEG2 = c.NBT_SEG2;
        e.ResEnable = (c.ModeFlags & 0x80) ? 1 : 0;
    }
    return e;
}

OFFLINE_LIN_CONFIG linEntryOf(const DEV_STATE &dev, int channel)
{
    OFFLINE_LIN_CONFIG e = {};
    if (channel < 0 || channel >= LIN_PORT_CHANNELS)
        return e;
    e.Baudrate = dev.LINConfig[channel].Baudrate;
    e.MasterMode = dev.LINConfig[channel].MasterMode;
    return e;
}

uint8_t linPid(uint8_t id)
{
    id &= 0x3F;
    auto bit = [id](int n) { return (id >> n) & 1; };
    const uint8_t p0 = uint8_t(bit(0) ^ bit(1) ^ bit(2) ^ bit(4));
    const uint8_t p1 = uint8_t(!(bit(1) ^ bit(3) ^ bit(4) ^ bit(5)));
    return uint8_t(id | (p0 << 6) | (p1 << 7));
}

uint8_t linChecksum(uint8_t pid, const uint8_t *data, int len, bool enhanced)
{
    len = std::clamp(len, 0, 8);
    unsigned sum;
    int i = 0;
    if (enhanced) {
        sum = pid;
    } else {
        if (len == 0)
            return 0xFF;
        sum = data[0];
        i = 1;
    }
    for (; i < len; ++i) {
        sum += data[i];
        if (sum > 255)
            sum -= 255;
    }
    return uint8_t(~sum & 0xFF);
}

QByteArray bytesFromText(const QString &text, int maxBytes, QString *problem)
{
    const HexField::Result r = HexField::parse(text, maxBytes);
    const QString why = !r.ok()            ? HexField::problem(r)
                        : r.more(maxBytes) ? HexField::tooManyBytes(r.parts, maxBytes)
                                           : QString();
    if (problem)
        *problem = why;
    if (!why.isEmpty())
        return QByteArray();
    return QByteArray(reinterpret_cast<const char *>(r.bytes.constData()), r.bytes.size());
}

QString textOfBytes(const uint8_t *data, int len, bool trailingBlank)
{
    QString s;
    for (int i = 0; i < len; ++i) {
        s += QStringLiteral("%1").arg(data[i], 2, 16, QLatin1Char('0')).toUpper();
        if (trailingBlank || i + 1 < len)
            s += QLatin1Char(' ');
    }
    return s;
}

// Puts a record's bytes into an image of its full size at `at` (the image
// keeps its size).
template <class T>
static void putBytes(QByteArray *image, int at, const T &value)
{
    image->replace(at, int(sizeof value), reinterpret_cast<const char *>(&value), int(sizeof value));
}

// ---------------------------------------------------------------- CAN to LIN

QByteArray buildCan2Lin(const CAN2LIN_HEAD &head, const QList<CAN2LIN_DATA> &rules)
{
    CAN2LIN_HEAD h = head;
    h.RuleCount = uint32_t(rules.size());
    const int length = int(sizeof(CAN2LIN_HEAD) + sizeof(CAN2LIN_DATA) * size_t(rules.size()));
    QByteArray image(kHeadBytes + length, '\0');
    putBytes(&image, 0, headOf(kTypeCan2Lin, uint32_t(length)));
    putBytes(&image, kHeadBytes, h);
    for (int i = 0; i < rules.size(); ++i)
        putBytes(&image, kCan2LinBodyStart + int(sizeof(CAN2LIN_DATA)) * i, rules.at(i));
    return image;
}

Parse parseCan2Lin(const QByteArray &bytes, Can2LinImage *image)
{
    if (bytes.size() < kHeadBytes)
        return Parse::Truncated;
    if (!checkHead(bytes, kTypeCan2Lin))
        return Parse::WrongHead;
    if (bytes.size() < kCan2LinBodyStart)
        return Parse::Truncated;
    CAN2LIN_HEAD h;
    std::memcpy(&h, bytes.constData() + kHeadBytes, sizeof h);
    if (h.RuleCount == 0) {
        image->head = h;
        return Parse::NoRules;
    }
    const int whole = (bytes.size() - kCan2LinBodyStart) / int(sizeof(CAN2LIN_DATA));
    const int promised = int(std::min<uint32_t>(h.RuleCount, uint32_t(kMaxRules)));
    const int n = std::min(promised, whole);
    if (n == 0)
        return Parse::Truncated;
    QList<CAN2LIN_DATA> rules;
    rules.reserve(n);
    for (int i = 0; i < n; ++i) {
        CAN2LIN_DATA r;
        std::memcpy(&r, bytes.constData() + kCan2LinBodyStart + int(sizeof r) * i, sizeof r);
        rules << r;
    }
    image->head = h;
    image->rules = rules;
    image->cut = n < promised;
    return Parse::Ok;
}

uint8_t can2LinMessageType(uint8_t mode)
{
    switch (mode) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 4;
    case 3: return 3;
    default: return 0;
    }
}

// --------------------------------------------------------------------- relay

QByteArray buildRelay(const CAN_RELAY_HEAD &head, const QList<CAN_RELAY_DATA> &rules)
{
    CAN_RELAY_HEAD h = head;
    h.RuleCount = uint32_t(rules.size());
    const int length = int(sizeof(CAN_RELAY_HEAD) + sizeof(CAN_RELAY_DATA) * size_t(rules.size()));
    QByteArray image(kHeadBytes + length, '\0');
    putBytes(&image, 0, headOf(kTypeRelay, uint32_t(length)));
    putBytes(&image, kHeadBytes, h);
    for (int i = 0; i < rules.size(); ++i)
        putBytes(&image, kRelayBodyStart + int(sizeof(CAN_RELAY_DATA)) * i, rules.at(i));
    return image;
}

Parse parseRelay(const QByteArray &bytes, RelayImage *image)
{
    if (bytes.size() < kHeadBytes)
        return Parse::Truncated;
    if (!checkHead(bytes, kTypeRelay))
        return Parse::WrongHead;
    if (bytes.size() < kRelayBodyStart)
        return Parse::Truncated;
    CAN_RELAY_HEAD h;
    std::memcpy(&h, bytes.constData() + kHeadBytes, sizeof h);
    if (h.RuleCount == 0) {
        image->head = h;
        return Parse::NoRules;
    }
    const int whole = (bytes.size() - kRelayBodyStart) / int(sizeof(CAN_RELAY_DATA));
    const int promised = int(std::min<uint32_t>(h.RuleCount, uint32_t(kMaxRules)));
    const int n = std::min(promised, whole);
    if (n == 0)
        return Parse::Truncated;
    QList<CAN_RELAY_DATA> rules;
    rules.reserve(n);
    for (int i = 0; i < n; ++i) {
        CAN_RELAY_DATA r;
        std::memcpy(&r, bytes.constData() + kRelayBodyStart + int(sizeof r) * i, sizeof r);
        r.CAN1.DataLen = std::min<uint8_t>(r.CAN1.DataLen, 64);
        r.CAN2.DataLen = std::min<uint8_t>(r.CAN2.DataLen, 64);
        rules << r;
    }
    image->head = h;
    image->rules = rules;
    image->cut = n < promised;
    return Parse::Ok;
}

// ---------------------------------------------------------------- CAN to PWM

QByteArray buildCan2Pwm(const OFFLINE_CAN_CONFIG &can1, const OFFLINE_CAN_CONFIG &can2, uint32_t canId,
                        uint8_t frameType)
{
    CAN2PWM_IMAGE img = {};
    img.Head = headOf(kTypeCan2Pwm, uint32_t(kCan2PwmBytes - kHeadBytes));
    img.CANConfig[0] = can1;
    img.CANConfig[1] = can2;
    img.CANID = canId;
    img.FrameType = frameType;
    return QByteArray(reinterpret_cast<const char *>(&img), sizeof img);
}

bool parseCan2Pwm(const QByteArray &bytes, CAN2PWM_IMAGE *image)
{
    if (!checkHead(bytes, kTypeCan2Pwm) || bytes.size() < kCan2PwmBytes)
        return false;
    std::memcpy(image, bytes.constData(), sizeof *image);
    return true;
}

} // namespace BridgeImage
