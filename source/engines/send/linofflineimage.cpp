#include "linofflineimage.h"

#include "helpers.h"
#include "linrecord.h"
#include "linsendtexts.h"

#include <algorithm>
#include <cstring>

namespace LinOffline {

namespace {

using OfflineImage::get32;
using OfflineImage::put32;

void record(uint8_t *r, const LIN_SEND_MSG_INFO &info, int channel)
{
    const LIN_EX_MSG &m = info.Msg;
    const int len = std::min<int>(m.DataLen, 8);
    put32(r + 0, m.Timestamp);
    put32(r + 4, uint32_t(uint64_t(info.SendMsgNum) & 0xFFFFFFFFu));
    r[8] = uint8_t((m.MsgType & 0x07) | ((m.CheckType & 1) << 3) | ((len & 0x0F) << 4));
    r[9] = uint8_t(channel & 0x0F);
    r[10] = m.Reserved;
    const uint8_t pid = LinRecord::pidOf(m.PID & 0x3F);
    r[11] = pid;
    std::memcpy(r + 12, m.Data, 8);
    const uint8_t check = LinRecord::checksum(pid, m.Data, len, (m.CheckType & 1) != 0);
    if (len < 8)
        r[12 + len] = check;
    r[20] = check;
}

} // namespace

QByteArray buildImage(const QList<LIN_SEND_MSG_INFO> &requests, uint32_t baud, int channel, uint8_t key,
                      uint8_t trigger, int *left)
{
    QByteArray image = OfflineImage::build(kLayout, requests, key, trigger, left,
                                           [channel](uint8_t *r, const LIN_SEND_MSG_INFO &info) {
                                               record(r, info, channel);
                                           });
    if (channelCanHoldImage(channel)) {
        uint8_t *e = reinterpret_cast<uint8_t *>(image.data()) + 12 + 8 * channel;
        put32(e, baud);
        e[4] = 1;
        e[5] = 1;
    }
    return image;
}

bool parseImage(const QByteArray &bytes, QList<QStringList> *rows)
{
    return OfflineImage::parse(kLayout, bytes, rows, [](const uint8_t *r) {
        const int type = r[8] & 0x07;
        const int typeIndex = type == 5 ? LinSendText::SyncBreak
                                        : type == 2 ? LinSendText::MasterRead : LinSendText::MasterWrite;
        const int len = (r[8] & 0x80) ? 8 : (r[8] >> 4) & 0x07;
        return QStringList{QStringLiteral("1"),
                           QString::fromUtf8(LinSendText::kTypes[typeIndex]),
                           QString::fromUtf8(LinSendText::kChecks[(r[8] & 0x08) ? 1 : 0]),
                           QStringLiteral("%1").arg(r[11] & 0x3F, 2, 16, QLatin1Char('0')).toUpper(),
                           bytesToHexText(r + 12, len),
                           QString::number(get32(r)),
                           QString::number(get32(r + 4)),
                           QString()};
    });
}

} // namespace LinOffline
