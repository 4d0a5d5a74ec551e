#ifndef ELMOSCONSTANTS_H
#define ELMOSCONSTANTS_H

// The values the Elmos boot loaders expect, the chip IDs, address spaces
// and the pins of the status outputs.
//
// The keys and the boot-entry value below are those of the simulated Elmos
// chips (platform/podlink, nodes "elmosDiagChip" and "elmosBmmChip"). A real
// chip's boot loader has its own; they go here, and nowhere else, before
// real chips can be programmed.

#include <stdint.h>

namespace ElmosConst {

// Diagnostic service (service 0xBB).
constexpr uint8_t kSetKey[8] = {0x45, 0x4C, 0x4D, 0x4F, 0x53, 0x4B, 0x45, 0x59};    // BB 02
constexpr uint8_t kMemoryKey4[8] = {0x52, 0x4F, 0x4D, 0x41, 0x52, 0x45, 0x41, 0x34}; // BB 04, ROM area
constexpr uint8_t kMemoryKey3[8] = {0x46, 0x4C, 0x41, 0x53, 0x48, 0x4B, 0x59, 0x33}; // BB 04, flash

// BMM protocol.
constexpr uint8_t kFlashKey[2] = {0xA5, 0x5A};  // 0x80 and 0x40 frames, bytes 3-4
constexpr uint8_t kEraseKey[2] = {0xC3, 0x3C};  // 0x7F bytes 4-5; 0x40 byte 7 and 0xBF byte 7
constexpr uint8_t kEepromKey = 0x96;            // 0x10 frames, byte 7
constexpr uint8_t kBootEntry[4] = {0xE1, 0x05, 0xB0, 0x07}; // connect frames, bytes 3-6

// Chips.
constexpr uint32_t kOtpChip = 0x52136;
constexpr uint32_t kFlashChip = 0x52139;
constexpr uint32_t kBmmChip = 0x52131;
constexpr uint32_t kBmm330Chip = 0x52330;

// Image buffers (bytes) and address spaces.
constexpr int kProgramBuffer = 102400;  // OTP and BMM program images
constexpr int kEepromBuffer = 1024;
constexpr int kFlashBuffer = 32768;
constexpr uint32_t kOtpBase = 0x8000;   // file address of OTP address 0
constexpr uint32_t kOtpFirst = 0x8200;  // programmed from here (chip 0x0200)
constexpr uint32_t kOtpEnd = 0x10000;   // the chip's CRC covers up to here (chip 0x7FFF)
constexpr uint32_t kEepromStart = 0x0700;
constexpr int kEepromBytes = 112;
constexpr uint32_t kRomStart = 0x1200;
constexpr uint32_t kFlashBase = 0x8000;
constexpr uint32_t kFlashSize = 0x8000;
constexpr uint32_t kBmm131Start = 0x8000;
constexpr uint32_t kBmm131Size = 0x8000;
constexpr uint32_t kBmm330Start = 0xE000;
constexpr uint32_t kBmm330Size = 0x2000;
constexpr uint32_t kBmmEepromMin = 0x0300;
constexpr int kBmmEepromBytes = 64;

// Status outputs of the pin-capable adapters (handle top byte 0x54): LIN1
// and LIN2 share the first set, LIN3 and LIN4 the second.
struct PinSet
{
    uint32_t input, outputs, pass, fail;
};
constexpr PinSet kPins[2] = {{0x40, 0x12, 0x10, 0x02}, {0x100, 0x28, 0x20, 0x08}};
inline const PinSet &pinsOf(int channel) { return kPins[channel >= 2 ? 1 : 0]; }
inline bool hasPins(int handle) { return (uint32_t(handle) >> 24) == 0x54; }

} // namespace ElmosConst

#endif // ELMOSCONSTANTS_H
