// The program-image parsers (Intel HEX and S-records) on arbitrary text, with
// every memory type; the blocks they return must be sorted, disjoint and
// within the 32-bit address space.
#include "imagefile.h"

#include <cstddef>
#include <cstdint>

namespace {

void check(const ImageFile::Result &r, int unit)
{
    quint64 end = 0;
    bool first = true;
    for (const ImageFile::Block &b : r.blocks) {
        if (b.data.isEmpty() || (!first && b.start < end))
            __builtin_trap();
        end = quint64(b.start) + (quint64(b.data.size()) + unit - 1) / unit;
        if (end - 1 > 0xFFFFFFFFull)
            __builtin_trap();
        first = false;
    }
    if (!r.ok() && r.error != ImageFile::Error::Empty && ImageFile::errorText(r).isEmpty())
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const char *text = reinterpret_cast<const char *>(data);
    const int unit = size ? 1 << (data[0] % 3) : 1;
    check(ImageFile::parseHex(text, qint64(size), unit), unit);
    check(ImageFile::parseS19(text, qint64(size), unit), unit);
    FILE_BLOCK blocks[4];
    const int n = FILE_ParseHex(data, int(size), blocks, 4, int8_t(unit));
    if (n > 4)
        __builtin_trap();
    FILE_FreeBlocks(blocks, n > 0 ? n : 0);
    return 0;
}
