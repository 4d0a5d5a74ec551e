#ifndef TINYCHIPCONSTANTS_H
#define TINYCHIPCONSTANTS_H

// The values the Tinychip boot loader expects and the limits of the loader.
//
// The exit guard below is that of the simulated Tinychip chip
// (podlink_sim_chips.h, TinychipChipConfig); a real chip's goes here before
// real chips can be left through ExitProgramMode. The chip-model table is
// the loader's: the application start each model's sync announces.

#include <stdint.h>

namespace TinychipConst {

constexpr uint8_t kExitGuard[4] = {0x54, 0x43, 0x45, 0x58}; // 20 02 + these

constexpr int kModelCount = 5;
// TCPL01x, TCAEx2, TCM33x, TCPL03x, TCPL08x
constexpr uint32_t kStartAddress[kModelCount] = {0x3000, 0x3000, 0x2800, 0x2000, 0x4000};
constexpr int kModelTCM33x = 2;

constexpr int kPadBlock = 512;            // the image is padded to whole 512-byte blocks
constexpr int kMaxImageBytes = 0x40000;   // what the loader reads into memory at most
constexpr int kMaxBlockSize = 4089;       // a block request is block size + 6 bytes of one PDU

constexpr int kConnectTries = 3;
constexpr int kPowerOffMs = 300;
constexpr int kHandshakeDelayMs = 20;
constexpr int kConnectTimeoutMs = 50;
constexpr int kAnswerTimeoutMs = 500;
constexpr int kEraseTries = 6;
constexpr int kEraseTimeoutMs = 100;
constexpr int kEraseWaitMs = 800;
constexpr int kEraseWaitTCM33xMs = 1500;
constexpr int kRetries = 11;              // request download, blocks, transfer exit, verification
constexpr int kRetryWaitMs = 250;
constexpr int kMinBaud = 9600;            // channels below are used at 19200

} // namespace TinychipConst

#endif // TINYCHIPCONSTANTS_H
