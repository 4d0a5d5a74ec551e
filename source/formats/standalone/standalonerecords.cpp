#include "standalonerecords.h"

#include "hexfield.h"

#include <QStringList>

#include <algorithm>
#include <cstring>

namespace Standalone {

namespace {

void putLe32(QByteArray &b, int at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

uint32_t le32(const char *p)
{
    return uint32_t(uint8_t(p[0])) | uint32_t(uint8_t(p[1])) << 8 | uint32_t(uint8_t(p[2])) << 16
        | uint32_t(uint8_t(p[3])) << 24;
}

} // namespace

QByteArray encodeSerial(const SerialRecord &r)
{
    QByteArray b(kSerialRecordSize, '\0');
    putLe32(b, 0, r.baudRate);
    b[4] = char(r.stopBits);
    b[5] = char(r.controlMode);
    b[6] = char(r.address);
    b[7] = char(r.resistor);
    return b;
}

bool decodeSerial(const QByteArray &block, SerialRecord *r)
{
    if (block.size() != kSerialRecordSize)
        return false;
    const char *p = block.constData();
    r->baudRate = le32(p);
    r->stopBits = uint8_t(p[4]);
    r->controlMode = uint8_t(p[5]);
    r->address = uint8_t(p[6]);
    r->resistor = uint8_t(p[7]);
    return true;
}

QByteArray encodeCanChannel(const CanChannelRecord &r)
{
    QByteArray b(kCanChannelRecordSize, '\0');
    putLe32(b, 0, r.brp);
    b[4] = char(uint8_t(r.sjw - 1));
    b[5] = char(uint8_t(r.seg1 - 1));
    b[6] = char(uint8_t(r.seg2 - 1));
    b[7] = char((r.mode & 0x7F) | (r.resistor ? 0x80 : 0));
    b[8] = 1;
    b[11] = 1;
    return b;
}

bool decodeCanChannel(const QByteArray &block, CanChannelRecord *r)
{
    if (block.size() != kCanChannelRecordSize)
        return false;
    const char *p = block.constData();
    r->brp = le32(p);
    r->sjw = uint8_t(uint8_t(p[4]) + 1);
    r->seg1 = uint8_t(uint8_t(p[5]) + 1);
    r->seg2 = uint8_t(uint8_t(p[6]) + 1);
    r->mode = uint8_t(p[7]) & 0x7F;
    r->resistor = uint8_t(p[7]) >> 7;
    return true;
}

QByteArray encodeCanSendEntry(const CanEntry &e)
{
    QByteArray b(kEntrySize, '\0');
    putLe32(b, 0, e.id);
    putLe32(b, 4, uint32_t(std::max(0, std::min(e.period, int32_t(kPeriodMax)))));
    b[8] = char(e.remote);
    b[9] = char(e.extended);
    const int n = std::min<int>(e.dataLen, 8);
    b[10] = char(n);
    std::memcpy(b.data() + 11, e.data, 8);
    return b;
}

QByteArray encodeCanRecvEntry(const CanEntry &e)
{
    QByteArray b(kEntrySize, '\0');
    putLe32(b, 0, e.id);
    b[8] = char(e.remote);
    b[9] = char(e.extended);
    return b;
}

CanEntry decodeCanEntry(const char *p)
{
    CanEntry e;
    e.id = le32(p);
    e.period = int32_t(le32(p + 4));
    e.remote = uint8_t(p[8]);
    e.extended = uint8_t(p[9]);
    e.dataLen = std::min<uint8_t>(uint8_t(p[10]), 8);
    std::memcpy(e.data, p + 11, 8);
    return e;
}

QByteArray encodeLinSettings(const LinSettings &s)
{
    QByteArray b(kLinSettingsSize, '\0');
    putLe32(b, 0, s.baudRate);
    b[5] = char(s.master);
    b[6] = char(s.vbat);
    b[7] = char(s.breakBits);
    return b;
}

bool decodeLinSettings(const QByteArray &block, LinSettings *s)
{
    if (block.size() != kLinSettingsSize)
        return false;
    const char *p = block.constData();
    s->baudRate = le32(p);
    s->master = uint8_t(p[5]);
    s->vbat = uint8_t(p[6]);
    s->breakBits = uint8_t(p[7]);
    return true;
}

uint8_t linPid(uint8_t id)
{
    id &= 0x3F;
    const auto bit = [id](int n) { return (id >> n) & 1; };
    const int p0 = bit(0) ^ bit(1) ^ bit(2) ^ bit(4);
    const int p1 = !(bit(1) ^ bit(3) ^ bit(4) ^ bit(5));
    return uint8_t(id | p0 << 6 | p1 << 7);
}

uint8_t linChecksum(uint8_t pid, const uint8_t *data, int n, bool enhanced)
{
    unsigned sum = enhanced ? pid : 0;
    for (int i = 0; i < n; ++i) {
        sum += data[i];
        if (sum > 255)
            sum -= 255;
    }
    return uint8_t(~sum);
}

LinEntry makeLinEntry(uint8_t id, const QByteArray &data, uint8_t checkType, uint8_t msgType, uint32_t timestamp,
                      uint8_t breakBits)
{
    LinEntry e;
    e.timestamp = timestamp;
    e.msgType = msgType;
    e.checkType = checkType;
    e.pid = linPid(id);
    e.dataLen = uint8_t(std::min(data.size(), 8));
    std::memcpy(e.data, data.constData(), e.dataLen);
    e.check = linChecksum(e.pid, e.data, e.dataLen, checkType == 1);
    if (e.dataLen < 8)
        e.data[e.dataLen] = e.check;
    e.breakBits = breakBits;
    return e;
}

QByteArray encodeLinEntry(const LinEntry &e)
{
    QByteArray b(kEntrySize, '\0');
    putLe32(b, 0, e.timestamp);
    b[4] = char(e.msgType);
    b[5] = char(e.checkType);
    b[6] = char(e.dataLen);
    b[7] = char(0x55);
    b[8] = char(e.pid);
    std::memcpy(b.data() + 9, e.data, 8);
    b[17] = char(e.check);
    b[18] = char(e.breakBits);
    return b;
}

LinEntry decodeLinEntry(const char *p)
{
    LinEntry e;
    e.timestamp = le32(p);
    e.msgType = uint8_t(p[4]);
    e.checkType = uint8_t(p[5]);
    e.dataLen = std::min<uint8_t>(uint8_t(p[6]), 8);
    e.pid = uint8_t(p[8]);
    std::memcpy(e.data, p + 9, 8);
    e.check = uint8_t(p[17]);
    e.breakBits = uint8_t(p[18]);
    return e;
}

CellValue readId(const QString &text, uint32_t maxId)
{
    CellValue c;
    const HexField::Number n = HexField::parseNumberUpTo(text, maxId);
    if (n.ok())
        c.value = uint32_t(n.value);
    else
        c.problem = HexField::problem(n);
    return c;
}

CellValue readDecimal(const QString &text, uint32_t min, uint32_t max)
{
    CellValue c;
    const NumberField::Integer n = NumberField::parseInteger(text, min, max);
    if (n.ok())
        c.value = uint32_t(n.value);
    else
        c.problem = NumberField::problem(n, text);
    return c;
}

CellValue readPeriod(const QString &text)
{
    return readDecimal(text, 0, kPeriodMax);
}

DataValue readData(const QString &text)
{
    DataValue d;
    const HexField::Result r = HexField::parse(text, 8);
    if (!r.ok())
        d.problem = HexField::problem(r);
    else if (r.more(8))
        d.problem = HexField::tooManyBytes(r.parts, 8);
    else if (r.parts == 0)
        d.bytes = QByteArray(1, '\0');
    else
        for (quint8 b : r.bytes)
            d.bytes.append(char(b));
    return d;
}

int scheduleEntries(int count, int maxEntries)
{
    if (count < 0 || count > maxEntries * kEntrySize)
        return -1;
    return count / kEntrySize;
}

} // namespace Standalone
