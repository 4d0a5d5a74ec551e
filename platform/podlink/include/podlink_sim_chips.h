// podlink_sim_chips.h: control interface of the simulated LIN chips with
// boot loaders (C++, for tests and headless runs), the peers of the chip
// flash loaders. Part of the control API of podlink_sim.h.
//
// Every chip is a node on the LIN bus of a channel, speaking diagnostic
// frames (requests on 0x3C, answers on 0x3D) through the library's LIN
// transport slave. Chips follow the bus's supply: LIN_EX_SetVbatOut of a
// channel on their bus with 0 switches them off (they go silent and forget
// their session), with 1 or 2 on, which opens their boot window. A chip is
// powered, with its window long closed, when it is created. Its memory keeps
// what was programmed through power cycles.
//
// Node types (podsim::addNode, or a scenario's "nodes"):
//  "indieChip":    an Indie boot loader: handshake in the boot window,
//                  programming mode, block start and block data with CRC-32,
//                  image check of the framed image (chip mode 0 or 1: where
//                  the image header lies), exit. 64 KiB memory.
//  "tinychipChip": a Tinychip LIN boot loader: session in the boot window,
//                  bit-rate switch (0x87, the node talks at the new rate from
//                  the end of its answer), seed and key, upgrade-information
//                  sync (block size, wait time, block wait), erase, download
//                  blocks with a running CRC-32 and a check request, transfer
//                  exit, verification and the final routine. Five models.
#ifndef PODLINK_SIM_CHIPS_H
#define PODLINK_SIM_CHIPS_H

#include "podlink.h"

#include <cstdint>
#include <string>
#include <vector>

#ifndef PODLINK_SIM_API
#  if defined(_WIN32)
#    define PODLINK_SIM_API __declspec(dllexport)
#  else
#    define PODLINK_SIM_API __attribute__((visibility("default")))
#  endif
#endif

namespace podsim {

// What a chip does with the answer of a step: answer as it should, stay
// silent (it did the work, the answer is lost), answer wrongly (the answer's
// first byte changed; the work is not done), or answer negatively (7F, the
// request's service byte, 22; not done).
enum class ChipFault { None, NoAnswer, Wrong, Negative };

// ------------------------------------------------------------------ Indie

enum class IndieStep { Handshake, Enter, BlockStart, BlockData, ImageCheck, Exit };

struct IndieChipConfig
{
    uint8_t nad = 0x01;
    int mode = 0;                // 0: header at the image start; 1: header block at offset 0xC0
    int bootWindowMs = 100;      // after power-on the handshake is taken this long
    int answerDelayMs = 1;       // after a request's last frame
    // Guard values the boot loader expects (the simulated chip's; see the
    // loader's constants file).
    uint8_t handshake[4] = {0x49, 0x4E, 0x44, 0x49};
    uint8_t enter[2] = {0x50, 0x47};
    uint8_t exit[4] = {0x45, 0x58, 0x49, 0x54};
};

struct IndieChipState
{
    bool exists = false;
    bool powered = false;
    int session = 0;             // 0 application, 1 handshake done, 2 programming mode
    int handshakes = 0;          // handshakes answered positively
    int blocksWritten = 0;       // blocks whose data and CRC were accepted
    bool imageChecked = false;   // the last image check passed
    int exits = 0;
    std::vector<uint8_t> memory; // 64 KiB from address 0, 0xFF where never written
};

PODLINK_SIM_API bool setIndieChipConfig(const std::string &node, const IndieChipConfig &config);
PODLINK_SIM_API bool indieChipConfig(const std::string &node, IndieChipConfig *config);
PODLINK_SIM_API IndieChipState indieChipState(const std::string &node);
// The next `count` answers of the step (count -1: all of them) as `fault`.
PODLINK_SIM_API bool failIndieStep(const std::string &node, IndieStep step, ChipFault fault, int count = 1);

// --------------------------------------------------------------- Tinychip

enum class TinychipStep {
    Connect,         // 10 02 in the boot window
    BaudSelect,      // 87 01 rate
    BaudSwitch,      // 87 02
    Seed,            // 27 01
    Key,             // 27 02 key
    Sync,            // 2E 01 start size crc
    Erase,           // 31 02
    RequestDownload, // 34 01
    BlockCheck,      // 31 01 FF 01 (the answer to a block)
    TransferExit,    // 37 01
    Verify,          // 31 01 02 02
    ExitProgramMode, // 20 02 guard
};

struct TinychipChipConfig
{
    uint8_t nad = 0x7F;
    int model = 0;               // 0 TCPL01x 0x3000, 1 TCAEx2 0x3000, 2 TCM33x 0x2800, 3 TCPL03x 0x2000, 4 TCPL08x 0x4000
    int bootWindowMs = 100;
    int answerDelayMs = 1;
    int eraseMs = 20;            // the erase answer comes this long after the request
    uint16_t blockSize = 1024;   // announced in the sync answer (0..4089; 0 takes no block)
    uint16_t waitTime = 0;       // announced, not used by the chip
    uint8_t blockWaitMs = 0;     // announced
    uint32_t flashSize = 0x40000; // addresses 0 .. flashSize - 1
    uint32_t seed = 0x1A2B3C4D;  // first seed; each seed request gives the next
    uint8_t exitGuard[4] = {0x54, 0x43, 0x45, 0x58};
};

struct TinychipChipState
{
    bool exists = false;
    bool powered = false;
    bool session = false;        // in the programming session
    bool unlocked = false;
    uint32_t baud = 0;           // the rate the chip talks at now
    uint32_t syncStart = 0, syncSize = 0, syncCrc = 0;
    bool erased = false;
    int blocksAccepted = 0;      // since the last download request
    uint32_t bytesWritten = 0;
    bool verified = false;       // the last verification passed
    bool finished = false;       // the final routine came after a passed verification
    int connects = 0;            // sessions opened
    std::vector<uint8_t> flash;  // flashSize bytes from address 0, 0xFF where erased
};

PODLINK_SIM_API bool setTinychipChipConfig(const std::string &node, const TinychipChipConfig &config);
PODLINK_SIM_API bool tinychipChipConfig(const std::string &node, TinychipChipConfig *config);
PODLINK_SIM_API TinychipChipState tinychipChipState(const std::string &node);
PODLINK_SIM_API bool failTinychipStep(const std::string &node, TinychipStep step, ChipFault fault, int count = 1);

// The first address of a model's application (0 for an unknown model).
PODLINK_SIM_API uint32_t tinychipStartAddress(int model);

} // namespace podsim

#endif // PODLINK_SIM_CHIPS_H
