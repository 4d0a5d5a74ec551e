// CRC-32 of the simulated chips: the standard CRC-32 (reflected polynomial
// 0xEDB88320, start 0xFFFFFFFF, final inversion; "123456789" gives
// 0xCBF43926) and its running register without the final inversion.
#ifndef PODLINK_CHIPCRC_H
#define PODLINK_CHIPCRC_H

#include <cstddef>
#include <cstdint>

namespace podsim {
namespace detail {

// Continues the register `reg` over the bytes (no inversion at either end).
uint32_t chipCrc32Update(uint32_t reg, const uint8_t *data, size_t length);
// The standard CRC-32 of the bytes (0 for none).
inline uint32_t chipCrc32(const uint8_t *data, size_t length)
{
    return length ? ~chipCrc32Update(0xFFFFFFFFu, data, length) : 0;
}

} // namespace detail
} // namespace podsim

#endif
