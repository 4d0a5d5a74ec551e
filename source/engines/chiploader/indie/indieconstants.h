#ifndef INDIECONSTANTS_H
#define INDIECONSTANTS_H

// The values the Indie boot loader expects and the limits of its protocol.
//
// The guard patterns below are those of the simulated Indie chip
// (podlink_sim_chips.h, IndieChipConfig). A real chip's boot loader has its
// own; they go here, and nowhere else, before real chips can be programmed.

#include <stdint.h>

namespace IndieConst {

constexpr uint8_t kHandshakePattern[4] = {0x49, 0x4E, 0x44, 0x49}; // 20 00 + these
constexpr uint8_t kEnterPattern[2] = {0x50, 0x47};                 // 20 01 + these + 00 1C
constexpr uint8_t kExitPattern[4] = {0x45, 0x58, 0x49, 0x54};      // 20 02 + these

constexpr uint32_t kAppStart = 0x1C00;   // the first block's address
constexpr int kBlockSize = 512;
constexpr int kHeaderSize = 8;           // 55 55 L[2] CRC[4]
constexpr int kMode1HeaderOffset = 0xC0; // chip mode 1: the header block's place
constexpr int kMode1HeaderBlock = 64;
// Addresses are 16 bits: the framed image must end at 0x10000 at most.
constexpr uint32_t kAddressEnd = 0x10000;
constexpr int kMaxImageBytes = int(kAddressEnd - kAppStart);

constexpr int kResponseTimeoutMs = 500;
constexpr int kHandshakeTries = 10;
constexpr int kEnterTries = 5;
constexpr int kBlockStartTries = 5;
constexpr int kImageCheckTries = 3;
constexpr int kPowerOffMs = 500;
constexpr int kHandshakeDelayMs = 20;

} // namespace IndieConst

#endif // INDIECONSTANTS_H
