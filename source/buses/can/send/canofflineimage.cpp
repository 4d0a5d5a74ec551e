#include "canofflineimage.h"

#include "cansendplanner.h"
#include "cansendtexts.h"
#include "podlink.h"

#include <algorithm>
#include <cstring>

namespace CanOffline {

namespace {

using OfflineImage::get32;
using OfflineImage::put16;
using OfflineImage::put32;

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
    QByteArray image = OfflineImage::build(kLayout, records, key, trigger, left, [&](uint8_t *r, const CAN_SEND_MSG &m) {
        frameRecord(r, m, dev.CANFDSupport, channel);
    });
    if (channelCanHoldImage(channel))
        channelEntry(reinterpret_cast<uint8_t *>(image.data()) + 12 + 20 * channel, dev, channel);
    return image;
}

bool parseImage(const QByteArray &bytes, QList<QStringList> *rows)
{
    return OfflineImage::parse(kLayout, bytes, rows, [](const uint8_t *r) {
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
        return QStringList{QStringLiteral("1"),
                           QStringLiteral("%1").arg(id & 0x1FFFFFFFu, 8, 16, QLatin1Char('0')).toUpper(),
                           QString::number(len),
                           CanSendPlan::hexBytes(r + 16, std::min(len, 64)),
                           (id & 0x80000000u) ? CanSendText::extendedFrame() : CanSendText::standardFrame(),
                           canType,
                           (id & 0x40000000u) ? CanSendText::remoteFrame() : CanSendText::dataFrame(),
                           QString::number(get32(r + 4)),
                           QString::number(get32(r + 8)),
                           QString()};
    });
}

} // namespace CanOffline
