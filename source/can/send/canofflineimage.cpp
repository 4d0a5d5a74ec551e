#include "canofflineimage.h"

#include "cansendplanner.h"
#include "cansendtexts.h"
#include "podlink.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace CanOffline {

namespace {

void put16(uint8_t *p, uint16_t v)
{
    qToLittleEndian(v, p);
}

void put32(uint8_t *p, uint32_t v)
{
    qToLittleEndian(v, p);
}

uint32_t get32(const uint8_t *p)
{
    return qFromLittleEndian<uint32_t>(p);
}

void channelEntry(uint8_t *e, const DEV_STATE &dev, int ch)
{
    if (dev.CANFDSupport) {
        const CANFD_INIT_CONFIG &c = dev.CANFDConfig[ch];
        put16(e + 0, c.NBT_SJW);
        put16(e + 2, c.NBT_SEG1);
        put16(e + 4, c.NBT_SEG2);
        put16(e + 6, c.NBT_BRP);
        put16(e + 8, c.DBT_SJW);
        put16(e + 10, c.DBT_SEG1);
        put16(e + 12, c.DBT_SEG2);
        put16(e + 14, c.DBT_BRP);
        e[16] = c.ISOCRCEnable;
        e[17] = c.ResEnable;
        e[18] = 1;
        e[19] = c.TDC;
    } else {
        const CAN_INIT_CONFIG &c = dev.CANConfig[ch];
        put16(e + 0, c.NBT_SJW);
        put16(e + 2, c.NBT_SEG1);
        put16(e + 4, c.NBT_SEG2);
        put16(e + 6, uint16_t(c.NBT_BRP & 0xFFFF));
        e[17] = (c.ModeFlags >> 7) & 1;
        e[18] = 1;
    }
}

void frameRecord(uint8_t *r, const CAN_SEND_MSG &m, bool canfd, int ch)
{
    if (canfd) {
        const CANFD_MSG &f = m.CANFDMsg;
        put32(r + 0, f.ID & ~(1u << 29));
        put32(r + 4, f.TimeStamp);
        r[12] = uint8_t((f.Flags & 7) | ((ch & 3) << 3));
        r[15] = f.DLC;
        std::memcpy(r + 16, f.Data, 64);
    } else {
        const CAN_MSG &c = m.CANMsg;
        put32(r + 0, (c.ID & 0x1FFFFFFFu) | (uint32_t(c.Extended & 1) << 31) | (uint32_t(c.Flags & 1) << 30));
        put32(r + 4, c.TimeStamp);
        r[12] = uint8_t((ch & 3) << 3);
        r[15] = c.DataLen;
        std::memcpy(r + 16, c.Data, 8);
    }
    put32(r + 8, uint32_t(m.SendMsgNum & 0xFFFFFFFF));
}

} // namespace

QByteArray buildImage(const QList<CAN_SEND_MSG> &records, const DEV_STATE &dev, int channel, uint8_t key,
                      uint8_t trigger, int *left)
{
    const int n = std::min<int>(records.size(), kMaxRecords);
    if (left)
        *left = records.size() - n;
    QByteArray image(kHeadBytes + kRecordBytes * n, '\0');
    auto *p = reinterpret_cast<uint8_t *>(image.data());
    put32(p + 0, kMagic);
    put32(p + 4, kImageType);
    put32(p + 8, uint32_t(48 + kRecordBytes * n));
    if (channel >= 0 && channel <= 1)
        channelEntry(p + 12 + 20 * channel, dev, channel);
    p[52] = uint8_t((key & 0x0F) | ((trigger & 0x03) << 4));
    put32(p + 56, uint32_t(n));
    for (int i = 0; i < n; ++i)
        frameRecord(p + kHeadBytes + kRecordBytes * i, records.at(i), dev.CANFDSupport, channel);
    return image;
}

bool parseImage(const QByteArray &bytes, QList<QStringList> *rows)
{
    if (bytes.size() < kHeadBytes)
        return false;
    const auto *p = reinterpret_cast<const uint8_t *>(bytes.constData());
    if (get32(p) != kMagic || get32(p + 4) != kImageType)
        return false;
    const uint32_t n = get32(p + 56);
    if (n == 0)
        return false;
    const int fit = (bytes.size() - kHeadBytes) / kRecordBytes;
    const int take = int(std::min<uint32_t>(n, uint32_t(std::min(fit, kMaxReadRecords))));
    QList<QStringList> out;
    for (int i = 0; i < take; ++i) {
        const uint8_t *r = p + kHeadBytes + kRecordBytes * i;
        const uint32_t id = get32(r);
        const uint8_t flags = r[12];
        const int len = r[15];
        QString canType;
        if ((flags & 0x04) && (flags & 0x01))
            canType = CanSendText::canfdBrs();
        else if (flags & 0x04)
            canType = CanSendText::canfd();
        else
            canType = CanSendText::can();
        out << QStringList{QStringLiteral("1"),
                           QStringLiteral("%1").arg(id & 0x1FFFFFFFu, 8, 16, QLatin1Char('0')).toUpper(),
                           QString::number(len),
                           CanSendPlan::hexBytes(r + 16, std::min(len, 64)),
                           (id & 0x80000000u) ? CanSendText::extendedFrame() : CanSendText::standardFrame(),
                           canType,
                           (id & 0x40000000u) ? CanSendText::remoteFrame() : CanSendText::dataFrame(),
                           QString::number(get32(r + 4)),
                           QString::number(get32(r + 8)),
                           QString()};
    }
    *rows = out;
    return true;
}

} // namespace CanOffline
