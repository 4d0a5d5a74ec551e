// Bit fields of key frames and of the frames a bench sends.
#ifndef BUTTONFIELDS_H
#define BUTTONFIELDS_H

#include <cstdint>

namespace ButtonBench {

// How a field that runs past bit 7 of its first byte goes on: Motorola at
// bit 0 of the preceding byte, Intel at bit 0 of the following byte. The
// start bit names the field's least significant bit (byte * 8 + bit).
enum class Order : uint8_t { Motorola, Intel };

// The field's value (width 1..32). Bytes outside 0..length-1 read as 0, so a
// short record never reads past its data.
uint32_t readField(const uint8_t *data, int length, int startBit, int width, Order order);

// Writes the low `width` bits of value into the field; bits outside the
// buffer are dropped.
void placeField(uint8_t *data, int length, int startBit, int width, Order order, uint32_t value);

} // namespace ButtonBench

#endif
