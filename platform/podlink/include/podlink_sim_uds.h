// podlink_sim_uds.h: control interface of the simulated UDS ECU (C++, for
// tests and headless runs). Part of the control API of podlink_sim.h.
//
// The node type "udsEcu" (podsim::addNode or a scenario's "nodes") attaches
// a diagnostic ECU to the bus of a CAN channel: it hears every frame on that
// bus, answers UDS requests on its physical and functional identifiers over
// ISO-TP (single, first, consecutive and flow-control frames, CAN FD frame
// lengths, extended addressing) and keeps a memory image that downloads
// program, so that flashing can be checked byte by byte.
//
// Services (a request with bit 7 of its sub-function set gets no positive
// answer; functional requests get no negative answer 0x11, 0x12, 0x31):
//   10 01/02/03          session (50 xx 00 32 01 F4); a session change locks security access again
//   11 01/02/03          reset (51 xx): default session, locked, download ended; memory kept
//   27 odd / even        seed (67 xx + seedLength bytes; zeros when already unlocked) and key
//                        (67 xx, or 7F 27 35; three wrong keys 7F 27 36, then 7F 27 37 for lockoutMs);
//                        not in the default session (7F 27 7F); key without seed 7F 27 24
//   22 DID...            F190 VIN, F18C serial, F187 part number, F189 software version,
//                        F186 active session, F1A0 a 200-byte record (0, 1, 2, ...), 0100 8 user bytes
//   2E DID data          F190 (17 bytes), 0100 (8 bytes): needs a non-default session and security access
//   31 01 FF00 [fmt addr size]  erase (all regions without parameters; takes eraseTimeMs, answered
//                        pending meanwhile), 31 01 0202 crc32  check the bytes of the last download
//                        (status 00 match, 01 mismatch), 31 01 FF01 / 0203 dependency and precondition
//                        checks (00), 31 03 id  the last result of a routine
//   34 00 fmt addr size  request download into a region (74 lengthFormat maxBlockLength);
//                        programming session and security access needed
//   36 counter data      transfer data (76 counter); counters from 1, wrapping 0xFF -> 0x00;
//                        a repeated counter is answered without writing; flash semantics: bits only go 1 -> 0
//   37                   transfer exit (77)
//   3E 00 / 80           tester present
//   14 FF FF FF, 19 01/02 mask, 28 xx yy, 85 01/02   DTCs and communication / DTC setting
//   87 01 id / 02 rate / 03  link control (C7 xx; not in the default session)
//   anything else        7F sid 11
//
// The key of a seed: key[i] = rotl8(seed[i] ^ "FERR"[(i + level) % 4], 3) + i,
// level being the seed request's sub-function (udsKeyFromSeed).
#ifndef PODLINK_SIM_UDS_H
#define PODLINK_SIM_UDS_H

#include "podlink_sim.h"

#include <cstdint>
#include <string>
#include <vector>

namespace podsim {

struct UdsMemoryRegion
{
    uint32_t start = 0;
    uint32_t size = 0;
};

struct UdsEcuConfig
{
    uint32_t physicalId = 0x700;   // requests to this ECU
    uint32_t functionalId = 0x7DF; // requests to all ECUs
    uint32_t responseId = 0x701;
    bool extendedIds = false;      // 29-bit identifiers
    int addressExtension = -1;     // 0..255: extended addressing with this byte in the ECU's frames
    uint8_t fillByte = 0xAA;
    int responseDelayMs = 5;       // time from the end of a request to the answer
    uint8_t blockSize = 0;         // of the ECU's flow control
    uint8_t stMin = 0;             // of the ECU's flow control (raw byte)
    int seedLength = 4;            // 1..255
    int s3TimeoutMs = 0;           // > 0: a non-default session falls back after this much silence
    int eraseTimeMs = 300;         // duration of the erase routine
    int lockoutMs = 10000;         // delay after three wrong keys
    uint8_t lengthFormat = 0x20;   // 34's answer: high nibble = bytes of maxBlockLength
    uint32_t maxBlockLength = 0x0402; // 34's answer: longest 36 request (SID and counter included)
    std::vector<UdsMemoryRegion> regions = {{0x00000000u, 0x00100000u}, {0x08000000u, 0x00100000u}};
};

// Misbehaviour on demand. Everything off by default.
struct UdsEcuFaults
{
    bool silent = false;           // never answers, sends no flow control
    int pendingCount = 0;          // 7F sid 78 answers before every final answer ...
    int pendingIntervalMs = 100;   // ... this far apart
    uint8_t pendingSid = 0;        // ... only for this service (0 = every service)
    uint8_t forceNrc = 0;          // answer 7F sid forceNrc instead ...
    uint8_t forceNrcSid = 0;       // ... for this service (0 = every service)
    bool answerOtherSid = false;   // answer with the positive response of another service instead
    int wrongSnAtFrame = 0;        // > 0: consecutive frame k of a response gets a wrong sequence number
    int dropFrameAt = 0;           // > 0: consecutive frame k of a response is left out
    int stallAtFrame = 0;          // > 0: a response stops before consecutive frame k
    bool noFlowControl = false;    // first frames of requests get no flow control
    int flowStatus = 0;            // flow status of the ECU's flow control: 0 go, 1 wait, 2 overflow
};

struct UdsEcuState
{
    int session = 1;               // 1 default, 2 programming, 3 extended
    int unlockedLevel = 0;         // seed sub-function that was unlocked, 0 = locked
    std::vector<uint8_t> lastSeed;
    int failedAttempts = 0;
    bool downloading = false;
    uint32_t downloadAddress = 0;
    uint32_t downloadSize = 0;
    uint32_t downloadReceived = 0;
    int resets = 0;
    std::vector<std::vector<uint8_t>> requests;  // the newest 1000 requests, oldest first
    std::vector<std::vector<uint8_t>> responses; // the newest 1000 answers sent
};

// Node names are those addNode returns (type@handle/CANn unless named).
// False for a name that is no UDS ECU.
PODLINK_SIM_API bool setUdsEcuConfig(const std::string &node, const UdsEcuConfig &config);
PODLINK_SIM_API bool udsEcuConfig(const std::string &node, UdsEcuConfig *config);
PODLINK_SIM_API bool setUdsEcuFaults(const std::string &node, const UdsEcuFaults &faults);
PODLINK_SIM_API bool udsEcuState(const std::string &node, UdsEcuState *state);
// Back to the default session, locked, no download, logs emptied; memory kept.
PODLINK_SIM_API bool resetUdsEcu(const std::string &node);

// The memory image: erased bytes read 0xFF. Reads outside the regions give
// an empty result; writes outside them fail.
PODLINK_SIM_API std::vector<uint8_t> udsEcuReadMemory(const std::string &node, uint32_t address, uint32_t length);
PODLINK_SIM_API bool udsEcuWriteMemory(const std::string &node, uint32_t address, const std::vector<uint8_t> &data);
PODLINK_SIM_API bool udsEcuEraseMemory(const std::string &node);

// The ECU's key function: n key bytes for n seed bytes.
PODLINK_SIM_API void udsKeyFromSeed(const uint8_t *seed, int n, uint8_t level, uint8_t *key);

} // namespace podsim

#endif // PODLINK_SIM_UDS_H
