// Offline LIN schedules read back from an adapter's user flash.
#include "linofflineimage.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    QList<QStringList> rows;
    LinOffline::parseImage(bytes, &rows);
    return 0;
}
