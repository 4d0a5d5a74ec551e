// The firmware catalogue's reading of image file names (version after the
// first "_v", the model prefixes) and the flat working image of the LIN
// node download, built from blocks whose addresses and sizes come from the
// input.
#include "firmwarecatalog.h"
#include "nodeimage.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString name = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    uint32_t version = 0;
    FirmwareCatalog::versionFromFileName(name, &version);
    for (const char *model : {"KQV0401", "KQV0403", "KQV0503", "KQV0504"})
        FirmwareCatalog::nameFitsModel(name, QString::fromLatin1(model));

    // Up to 8 blocks of (address, length) pairs from the input.
    QVector<NodeBootEngine::Block> blocks;
    for (size_t at = 0; at + 6 <= size && blocks.size() < 8; at += 6) {
        NodeBootEngine::Block b;
        b.start = uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 | uint32_t(data[at + 2]) << 8 | data[at + 3];
        b.data = QByteArray(int((data[at + 4] << 8 | data[at + 5]) & 0x0FFF), '\x11');
        blocks.append(b);
    }
    QByteArray flat;
    for (int width : {1, 2}) {
        const qint64 limit = 1 << 20;
        if (NodeImage::flatten(blocks, width, limit, &flat) && flat.size() > limit)
            __builtin_trap();
    }
    return 0;
}
