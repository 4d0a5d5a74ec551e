// CAN-to-LIN images read back from an adapter or opened as ".clf" files: an
// image that parses builds again into the bytes of its head and rules.
#include "bridgeimages.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    BridgeImage::Can2LinImage image;
    if (BridgeImage::parseCan2Lin(bytes, &image) != BridgeImage::Parse::Ok)
        return 0;
    // An image that parses holds at least one whole rule, at most 64.
    if (image.rules.isEmpty() || image.rules.size() > BridgeImage::kMaxRules)
        abort();
    const QByteArray rebuilt = BridgeImage::buildCan2Lin(image.head, image.rules);
    // Head (count rewritten) and rules equal what was read.
    if (rebuilt.mid(12 + 76) != bytes.mid(12 + 76, rebuilt.size() - 12 - 76))
        abort();
    return 0;
}
