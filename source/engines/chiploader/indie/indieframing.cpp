#include "indieframing.h"

#include "chipcrc32.h"
#include "indieconstants.h"

namespace {

void putLe16(QByteArray &b, int at, uint32_t v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
}

void putLe32(QByteArray &b, int at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

} // namespace

IndieFraming IndieFraming::frame(const QByteArray &imageIn, int chipMode)
{
    using namespace IndieConst;
    IndieFraming f;
    QByteArray image = imageIn;
    if (image.size() > kMaxImageBytes) {
        f.reason = tr("程序过大：从0x1C00起最多%1字节").arg(kMaxImageBytes);
        return f;
    }
    if (chipMode == 1) {
        if (image.size() < kMode1HeaderOffset) {
            f.reason = tr("程序过短：至少%1字节").arg(kMode1HeaderOffset);
            return f;
        }
        image.remove(kMode1HeaderOffset, kMode1HeaderBlock);
        f.crc = ChipCrc32::standard(reinterpret_cast<const quint8 *>(image.constData()), image.size());
        QByteArray header(kMode1HeaderBlock, '\0');
        header[0] = char(0x55);
        header[1] = char(0x55);
        putLe16(header, 2, uint32_t(image.size() + kMode1HeaderBlock));
        putLe32(header, 4, f.crc);
        image.insert(kMode1HeaderOffset, header);
    } else {
        const int pad = (kBlockSize - (image.size() + kHeaderSize) % kBlockSize) % kBlockSize;
        image.append(QByteArray(pad, char(0xFF)));
        f.crc = ChipCrc32::standard(reinterpret_cast<const quint8 *>(image.constData()), image.size());
        QByteArray header(kHeaderSize, '\0');
        header[0] = char(0x55);
        header[1] = char(0x55);
        putLe16(header, 2, uint32_t(image.size()));
        putLe32(header, 4, f.crc);
        image.prepend(header);
    }
    f.total = image.size();

    // The blocks; in mode 1 the last one grows to a multiple of 8.
    int offset = 0;
    uint32_t address = kAppStart;
    while (offset < image.size()) {
        int size = kBlockSize;
        if (offset + kBlockSize > image.size()) {
            size = image.size() % kBlockSize;
            if (chipMode == 1) {
                const int ext = 8 - size % 8;
                image.append(QByteArray(ext, char(0xFF)));
                size += ext;
            }
        }
        Block b;
        b.offset = offset;
        b.size = size;
        b.address = uint16_t(address);
        f.blocks << b;
        address += uint32_t(size);
        offset += size;
    }
    if (kAppStart + uint32_t(image.size()) > kAddressEnd) {
        f.blocks.clear();
        f.reason = tr("程序过大：从0x1C00起最多%1字节").arg(kMaxImageBytes);
        return f;
    }
    f.framed = image;
    f.ok = true;
    return f;
}
