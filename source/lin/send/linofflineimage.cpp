#include "linofflineimage.h"

#include "helpers.h"
#include "linrecord.h"
#include "linsendtexts.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace LinOffline {

namespace {

void put32(uint8_t *p, uint32_t v)
{
    qToLittleEndian(v, p);
}

uint32_t get32(const uint8_t *p)
{
    return qFromLittleEndian<uint32_t>(p);
}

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

QString firmwareText(uint32_t fw)
{
    return QStringLiteral("v%1.%2.%3").arg(fw >> 24).arg((fw >> 16) & 0xFF).arg(fw & 0xFFFF);
}

QByteArray buildImage(const QList<LIN_SEND_MSG_INFO> &requests, uint32_t baud, int channel, uint8_t key,
                      uint8_t trigger, int *left)
{
    const int n = std::min<int>(requests.size(), kMaxRecords);
    if (left)
        *left = requests.size() - n;
    QByteArray image(kHeadBytes + kRecordBytes * n, '\0');
    auto *p = reinterpret_cast<uint8_t *>(image.data());
    put32(p + 0, kMagic);
    put32(p + 4, kFormat);
    put32(p + 8, uint32_t(40 + kRecordBytes * n));
    if (channelCanHoldImage(channel)) {
        uint8_t *e = p + 12 + 8 * channel;
        put32(e, baud);
        e[4] = 1;
        e[5] = 1;
    }
    p[44] = uint8_t((key & 0x0F) | ((trigger & 0x03) << 4));
    put32(p + 48, uint32_t(n));
    for (int i = 0; i < n; ++i)
        record(p + kHeadBytes + kRecordBytes * i, requests.at(i), channel);
    return image;
}

bool parseImage(const QByteArray &bytes, QList<QStringList> *rows)
{
    if (bytes.size() < kHeadBytes)
        return false;
    const auto *p = reinterpret_cast<const uint8_t *>(bytes.constData());
    if (get32(p) != kMagic || get32(p + 4) != kFormat)
        return false;
    const uint32_t n = get32(p + 48);
    if (n == 0)
        return false;
    const int fit = (bytes.size() - kHeadBytes) / kRecordBytes;
    const int take = int(std::min<uint32_t>(n, uint32_t(std::min(fit, kMaxReadRecords))));
    QList<QStringList> out;
    for (int i = 0; i < take; ++i) {
        const uint8_t *r = p + kHeadBytes + kRecordBytes * i;
        const int type = r[8] & 0x07;
        const int typeIndex = type == 5 ? LinSendText::SyncBreak
                                        : type == 2 ? LinSendText::MasterRead : LinSendText::MasterWrite;
        const int len = (r[8] & 0x80) ? 8 : (r[8] >> 4) & 0x07;
        out << QStringList{QStringLiteral("1"),
                           QString::fromUtf8(LinSendText::kTypes[typeIndex]),
                           QString::fromUtf8(LinSendText::kChecks[(r[8] & 0x08) ? 1 : 0]),
                           QStringLiteral("%1").arg(r[11] & 0x3F, 2, 16, QLatin1Char('0')).toUpper(),
                           bytesToHexText(r + 12, len),
                           QString::number(get32(r)),
                           QString::number(get32(r + 4)),
                           QString()};
    }
    *rows = out;
    return true;
}

} // namespace LinOffline
