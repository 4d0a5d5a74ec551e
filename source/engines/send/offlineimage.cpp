#include "offlineimage.h"

namespace OfflineImage {

QByteArray newImage(const Layout &layout, int records, uint8_t key, uint8_t trigger)
{
    QByteArray image(layout.headBytes + layout.recordBytes * records, '\0');
    auto *p = reinterpret_cast<uint8_t *>(image.data());
    put32(p + 0, kMagic);
    put32(p + 4, layout.type);
    put32(p + 8, uint32_t(image.size() - 12));
    p[layout.startOffset] = uint8_t((key & 0x0F) | ((trigger & 0x03) << 4));
    put32(p + layout.countOffset, uint32_t(records));
    return image;
}

int recordsToRead(const Layout &layout, const QByteArray &bytes)
{
    if (bytes.size() < layout.headBytes)
        return -1;
    const auto *p = reinterpret_cast<const uint8_t *>(bytes.constData());
    if (get32(p) != kMagic || get32(p + 4) != layout.type)
        return -1;
    const uint32_t n = get32(p + layout.countOffset);
    if (n == 0)
        return -1;
    const int fit = (bytes.size() - layout.headBytes) / layout.recordBytes;
    return int(std::min<uint32_t>(n, uint32_t(std::min(fit, layout.maxReadRecords()))));
}

QString firmwareText(uint32_t fw)
{
    return QStringLiteral("v%1.%2.%3").arg(fw >> 24).arg((fw >> 16) & 0xFF).arg(fw & 0xFFFF);
}

} // namespace OfflineImage
