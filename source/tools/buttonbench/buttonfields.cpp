/*
 * Reads and writes bit fields one bit at a time through locate, which maps bit i of the value to a
 * byte and bit, so both directions agree in either bit order.
 */
#include "buttonfields.h"

namespace ButtonBench {

namespace {

// Byte and bit of the field's i-th bit.
bool locate(int startBit, int i, Order order, int *byte, int *bit)
{
    if (startBit < 0)
        return false;
    int b = startBit / 8;
    int pos = startBit % 8 + i;
    const int step = pos / 8;
    pos %= 8;
    // Start 23, width 2: bit 1 of the value gives pos 8, which lands at bit 0 of byte 1 for
    // Motorola and of byte 3 for Intel.
    b += order == Order::Motorola ? -step : step;
    *byte = b;
    *bit = pos;
    return true;
}

} // namespace

uint32_t readField(const uint8_t *data, int length, int startBit, int width, Order order)
{
    if (!data || width <= 0 || width > 32)
        return 0;
    uint32_t v = 0;
    for (int i = 0; i < width; ++i) {
        int byte = 0, bit = 0;
        if (!locate(startBit, i, order, &byte, &bit) || byte < 0 || byte >= length)
            continue;
        if ((data[byte] >> bit) & 1u)
            v |= 1u << i;
    }
    return v;
}

void placeField(uint8_t *data, int length, int startBit, int width, Order order, uint32_t value)
{
    if (!data || width <= 0 || width > 32)
        return;
    for (int i = 0; i < width; ++i) {
        int byte = 0, bit = 0;
        if (!locate(startBit, i, order, &byte, &bit) || byte < 0 || byte >= length)
            continue;
        // Zero bits are cleared as well, so nothing of an older value stays.
        if ((value >> i) & 1u)
            data[byte] = uint8_t(data[byte] | (1u << bit));
        else
            data[byte] = uint8_t(data[byte] & ~(1u << bit));
    }
}

} // namespace ButtonBench
