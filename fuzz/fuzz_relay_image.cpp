// Relay images read back from an adapter or opened as ".crf" files: an
// image that parses builds again into the bytes of its rules.
#include "bridgeimages.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    BridgeImage::RelayImage image;
    if (BridgeImage::parseRelay(bytes, &image) != BridgeImage::Parse::Ok)
        return 0;
    // An image that parses holds at least one whole rule, at most 64.
    if (image.rules.isEmpty() || image.rules.size() > BridgeImage::kMaxRules)
        abort();
    for (const CAN_RELAY_DATA &r : image.rules)
        if (r.CAN1.DataLen > 64 || r.CAN2.DataLen > 64)
            abort();
    const QByteArray rebuilt = BridgeImage::buildRelay(image.head, image.rules);
    if (rebuilt.size() != 60 + 168 * image.rules.size())
        abort();
    return 0;
}
