// Firmware files: the adapter library's reading of the trailer (header,
// digest, headerless form) and the SENT module upgrade's reading of an image
// with its key check, on arbitrary bytes.
#include "podlink_sim.h"
#include "sentmoduleupgrade.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    bool hasHeader = false;
    FIRMWARE_HEADER header{};
    size_t imageLength = 0;
    const bool valid = podsim::inspectFirmwareBytes(data, size, &hasHeader, &header, &imageLength);
    if (valid && imageLength + 16 > size)
        __builtin_trap();

    // The upgrade's reading, with the library's header, with whatever the
    // last 32 bytes say (as a library with another check might pass them),
    // and without header.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    FIRMWARE_HEADER tail{};
    if (size >= sizeof tail)
        memcpy(&tail, data + size - sizeof tail, sizeof tail);
    for (const FIRMWARE_HEADER *h : {hasHeader ? &header : nullptr, size >= sizeof tail ? &tail : nullptr}) {
        SentModuleUpgrade::Loaded loaded;
        if (SentModuleUpgrade::fromBytes(bytes, h, &loaded) != SentModuleUpgrade::LoadError::None)
            continue;
        if (loaded.image.size() > SentModuleUpgrade::MaxFileSize || loaded.image.size() > bytes.size())
            __builtin_trap();
        static const QByteArray key(32, '\x5A');
        SentModuleUpgrade::keyFits(loaded, key);
    }
    return 0;
}
