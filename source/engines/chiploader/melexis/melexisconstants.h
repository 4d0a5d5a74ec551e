#ifndef MELEXISCONSTANTS_H
#define MELEXISCONSTANTS_H

// The values the Melexis boot loader expects and the addresses of its
// staged programming.
//
// The keys, RAM blocks and function identifier below are those of the
// simulated Melexis chip (platform/podlink, node "melexisChip"). A real
// chip's boot loader has its own; they go here, and nowhere else, before
// real chips can be programmed.

#include <stdint.h>

namespace MelexisConst {

constexpr uint16_t kFunctionId = 0x0100; // EnterProgMode: B2 33 13 00 id (low byte first)
constexpr uint8_t kKey1[8] = {0x4D, 0x4C, 0x58, 0x4B, 0x45, 0x59, 0x30, 0x31}; // before a stage-4 write
constexpr uint8_t kKey2[8] = {0x4D, 0x4C, 0x58, 0x4B, 0x45, 0x59, 0x30, 0x32}; // after it
constexpr uint8_t kRamBlock4[6] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06};         // at 0x0730, stage 4
constexpr uint8_t kRamBlock5[10] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19}; // at 0x17A8, stage 5
constexpr uint16_t kRamAddr4 = 0x0730;
constexpr uint16_t kRamAddr5 = 0x17A8;

constexpr uint32_t kAppStartLow = 0x4000;
constexpr uint32_t kAppStartHigh = 0x5800;
constexpr uint32_t kLoaderStart = 0x8000;
constexpr int kPage = 128;
constexpr uint32_t kCheckAddr = 0xBF5C;   // read before writing (4 bytes)
constexpr uint32_t kStateWord = 0xBF66;
constexpr uint32_t kTopPage = 0xBF00;
constexpr int kTopOffset = 0x7F00;        // image offset of the top page
constexpr int kTopStateOffset = 0x7F66;
constexpr int kFirstPart = 0x4000;        // the first 16 KiB
constexpr uint32_t kEraseStart = 0x5800;
constexpr int kEraseSectors = 16;
constexpr int kSectorSize = 0x800;
constexpr int kMaxImageBytes = 0x10000;

constexpr int kMaxNodes = 15;             // per channel (frame-identifier table rows)
// Protected identifiers P1, P2, P3 of node n (row n - 1).
constexpr uint8_t kFrameIds[15][3] = {
    {0x50, 0x42, 0x06}, {0x11, 0x42, 0x06}, {0x92, 0x42, 0x06}, {0xD3, 0x03, 0x06}, {0x14, 0x03, 0x06},
    {0x55, 0x03, 0x06}, {0xD6, 0xC4, 0x06}, {0x97, 0xC4, 0x06}, {0xD8, 0xC4, 0x06}, {0x99, 0x85, 0x06},
    {0x1A, 0x85, 0x06}, {0x5B, 0x85, 0x06}, {0x9C, 0x06, 0x00}, {0xDD, 0x06, 0xFF}, {0x5E, 0x06, 0xFF},
};

// Digital pins of the pin-capable adapters (handle top byte 0x54): LIN1/LIN2
// share the first set, LIN3/LIN4 the second.
struct PinSet
{
    uint32_t input, outputs, pass, fail;
};
constexpr PinSet kPins[2] = {{0x40, 0x12, 0x10, 0x02}, {0x100, 0x28, 0x20, 0x08}};
inline const PinSet &pinsOf(int channel) { return kPins[(channel & 3) >= 2 ? 1 : 0]; }
inline bool hasPins(int handle) { return (uint32_t(handle) >> 24) == 0x54; }

} // namespace MelexisConst

#endif // MELEXISCONSTANTS_H
