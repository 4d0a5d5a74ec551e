// The symbol-table look-up of seed-to-key libraries on arbitrary images.
#include "elfsymbols.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray image = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    ElfSymbols::defines(image, "GenerateKeyEx");
    ElfSymbols::defines(image, "Z");
    return 0;
}
