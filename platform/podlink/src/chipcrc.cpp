/*
 * Advances a reflected CRC register one byte at a time by table lookup; the 256-entry table is
 * built once, on the first call, from eight single-bit steps per byte value.
 */
#include "chipcrc.h"

namespace podsim {
namespace detail {

namespace {

struct Table
{
    uint32_t t[256];
    Table()
    {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
            t[i] = c;
        }
    }
};

} // namespace

uint32_t chipCrc32Update(uint32_t reg, const uint8_t *data, size_t length)
{
    static const Table table;
    for (size_t i = 0; i < length; ++i)
        reg = (reg >> 8) ^ table.t[(reg ^ data[i]) & 0xFF];
    return reg;
}

} // namespace detail
} // namespace podsim
