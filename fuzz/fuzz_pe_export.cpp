// The export-table test of seed-to-key libraries on arbitrary images.
#include "helpers.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray image = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    const char *why = nullptr;
    quint64 work = 0;
    isStdcallExportInImage(image, "GenerateKeyExOpt", &why, &work);
    isStdcallExportInImage(image, "G", &why, &work);
    // The look-up stays linear in the image, whatever its tables say: per
    // 4-byte table entry at most one look-up in 96 sections and one
    // comparison of the wanted name, plus one pass over the data.
    if (work > 40 * quint64(size) + 4096)
        __builtin_trap();
    return 0;
}
