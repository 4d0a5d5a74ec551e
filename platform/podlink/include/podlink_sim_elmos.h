// podlink_sim_elmos.h: control interface of the simulated Elmos LIN chips
// (C++, for tests and headless runs). Part of the control API of
// podlink_sim.h; the chips follow their bus's supply as the other chips of
// podlink_sim_chips.h do.
//
// "elmosDiagChip": a chip programmed through the diagnostic service 0xBB in
//   diagnostic frames (requests 0x3C, answers 0x3D). Product identification
//   (B2 00) and serial number (B2 01) are answered whenever it is powered;
//   the service only after the entry request (BB 80, broadcast) reached it
//   within its boot window after power-on. Memories: 0 OTP program memory
//   (32 KiB, blank 0x00, bits only set), 1 EEPROM (112 bytes, blank 0x00),
//   3 flash program memory (32 KiB, blank 0xFF), 4 ROM area (32 KiB, blank
//   0xFF). Chip 0x52136 has memories 0 and 1, chip 0x52139 1, 3 and 4.
//   The bit-rate command (BB 03) switches the chip's rate after its answer.
//
// "elmosBmmChip": a chip with the BMM boot protocol. Connect frames (ID
//   0x38: NAD, sequence, FF, boot-entry value, FF) are taken only within its
//   boot window after power-on and keep it in boot mode; then it answers the
//   status frame (FE, reply on 0x3A: NAD, sequence, FE, 00, FF...), the
//   product identification and serial number (B2 00 / B2 01 single frames),
//   and the fast-mode frame (FC 01 04 divisor), after which it talks raw
//   frames at clock / divisor (48 MHz for 0x52131, 16 MHz for 0x52330):
//   erase, write with CRC-16/CCITT-FALSE, read, EEPROM (0x52330: 64 bytes)
//   and end (F0, back to the application). Program memory 32 KiB (0x52131)
//   or 8 KiB (0x52330), blank 0xFF.
#ifndef PODLINK_SIM_ELMOS_H
#define PODLINK_SIM_ELMOS_H

#include "podlink_sim_chips.h"

namespace podsim {

enum class ElmosDiagStep {
    ProductId, // B2 00
    Serial,    // B2 01
    ChipInfo,  // BB 01
    SetKey,    // BB 02
    SetBaud,   // BB 03
    MemoryKey, // BB 04
    Erase,     // BB 23
    Write,     // BB 22 (program memories)
    Crc,       // BB 21
    Read,      // BB 20
    EepromWrite, // BB 22 01
    Exit,      // BB 70
};

struct ElmosDiagChipConfig
{
    uint32_t chipId = 0x52139;   // 0x52136 (OTP) or 0x52139 (flash); any other ID is reported as it is
    uint8_t nad = 0x01;
    uint32_t serial = 0x20241001;
    int bootWindowMs = 60;       // the entry request is taken this long after power-on
    int answerDelayMs = 1;
};

struct ElmosDiagChipState
{
    bool exists = false;
    bool powered = false;
    bool bootMode = false;       // the service is open
    bool unlocked = false;       // set key taken since the entry
    uint32_t baud = 0;           // the rate the chip talks at
    int entries = 0;             // entries into the service
    int writes = 0;              // write requests taken
    int exits = 0;
    std::vector<uint8_t> otp, eeprom, flash, rom;
};

PODLINK_SIM_API bool setElmosDiagChipConfig(const std::string &node, const ElmosDiagChipConfig &config);
PODLINK_SIM_API ElmosDiagChipState elmosDiagChipState(const std::string &node);
PODLINK_SIM_API bool failElmosDiagStep(const std::string &node, ElmosDiagStep step, ChipFault fault, int count = 1);

enum class ElmosBmmStep {
    Status,      // the status reply (LIN or raw)
    ProductId,   // B2 00 / B2 01 answers
    Erase,       // the erase result reply (83)
    WriteResult, // the write result reply (42)
    Read,        // memory read replies (C4)
};

// What a BMM chip does with a reply: send it, stay silent, cut its last three
// bytes, spoil its checksum, give the classic checksum instead of the
// enhanced one (a valid frame too), or send a wrong one (status byte 0x00,
// the sequence byte changed, or the CRC of the write result changed).
enum class BmmFault { None, Missing, Short, BadChecksum, ClassicChecksum, Wrong };

struct ElmosBmmChipConfig
{
    uint32_t chipId = 0x52330;   // 0x52131 or 0x52330
    uint8_t nad = 0x01;
    uint32_t serial = 0x20241002;
    int bootWindowMs = 40;       // connect frames are taken this long after power-on
};

struct ElmosBmmChipState
{
    bool exists = false;
    bool powered = false;
    bool bootMode = false;
    uint32_t rawBaud = 0;        // 0 until the fast-mode frame
    int connects = 0;            // power cycles that ended in boot mode
    int statusReplies = 0;
    int erases = 0;              // pages (0x52131) or whole erases (0x52330)
    int blocksWritten = 0;
    int ends = 0;
    std::vector<uint8_t> memory; // program memory from BMM address 0
    std::vector<uint8_t> eeprom; // 64 bytes (0x52330)
};

PODLINK_SIM_API bool setElmosBmmChipConfig(const std::string &node, const ElmosBmmChipConfig &config);
PODLINK_SIM_API ElmosBmmChipState elmosBmmChipState(const std::string &node);
PODLINK_SIM_API bool failElmosBmmStep(const std::string &node, ElmosBmmStep step, BmmFault fault, int count = 1);

} // namespace podsim

#endif
