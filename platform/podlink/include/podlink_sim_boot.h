// podlink_sim_boot.h: control interface of the simulated bootloaders
// (included by podlink_sim.h): firmware files, the adapters' own
// bootloader, the SENT modules and the CAN and LIN boot nodes.
#ifndef PODLINK_SIM_BOOT_H
#define PODLINK_SIM_BOOT_H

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

enum class BusKind; // podlink_sim.h

// ------------------------------------------------------ firmware files

struct FirmwareLayout
{
    uint8_t model = 0x53;           // FIRMWARE_HEADER.Model and APP_DESCRIPTOR.Model
    uint32_t version = 0x01090000;  // 1.9.0
    std::string firmwareName;       // empty: "PODLINK <model code>"
    std::string buildDate = "2025/01/15 10:30:00";
    size_t imageSize = 12000;       // bytes of the image, descriptor included (at least 64 with a descriptor)
    uint32_t seed = 1;              // the pseudo-random content after the descriptor
    bool header = true;             // false: the headerless form (image and digest only)
    bool descriptor = true;         // false: no APP_DESCRIPTOR at the start of the image
};

// A firmware file of the library's format (see podlink_boot.h).
PODLINK_SIM_API std::vector<uint8_t> makeFirmwareFile(const FirmwareLayout &cfg);
// The image (without digest and header) of a firmware file made above.
PODLINK_SIM_API std::vector<uint8_t> firmwareImageOf(const std::vector<uint8_t> &file);

// Reads firmware-file bytes as BOOT_CheckFirmwareFile and
// BOOT_ReadFirmwareHeader read a file: true when they form a firmware file
// (either form); *hasHeader and *header tell about its header, *imageLength
// the bytes before the digest.
PODLINK_SIM_API bool inspectFirmwareBytes(const uint8_t *data, size_t size, bool *hasHeader, FIRMWARE_HEADER *header,
                                          size_t *imageLength);

// A SENT module file: `plain` encrypted with AES-256-CBC (zero initial
// vector) under `key` (32 bytes) over its whole 16-byte blocks, then its
// digest and, when `header`, a header with Model 0x80, `version`, the
// encrypted flag and the CRC-32 of `plain`.
PODLINK_SIM_API std::vector<uint8_t> makeSentModuleFile(const std::vector<uint8_t> &plain, const uint8_t key[32],
                                                        uint32_t version = 0x01000000, bool header = true);
// A plain SENT module image: an APP_DESCRIPTOR with Model 0x80, then
// pseudo-random bytes, `size` bytes in all.
PODLINK_SIM_API std::vector<uint8_t> makeSentModuleImage(size_t size, uint32_t version = 0x01000000, uint32_t seed = 7);

// --------------------------------------------------- adapter bootloader

struct AdapterBootState
{
    bool exists = false;
    bool inBootloader = false;      // DEV_INFO.Functions bit 0
    bool present = false;
    uint32_t firmwareVersion = 0;
    std::string firmwareName;
    uint32_t appStart = 0;          // start of the application area
    uint32_t written = 0;           // image bytes written since the last erase
    bool digestChecked = false;     // BOOT_CheckMD5 succeeded since the last erase
    int jumps = 0;                  // BOOT_JumpTo commands accepted
};
PODLINK_SIM_API AdapterBootState adapterBootState(uint32_t handle);
// length bytes of the adapter's flash from address (0xFF where erased).
PODLINK_SIM_API std::vector<uint8_t> adapterFlash(uint32_t handle, uint32_t address, uint32_t length);
// How long the adapter stays away after a jump (default 300 ms): to its
// bootloader and to its application; -1 = it never comes back.
PODLINK_SIM_API bool setAdapterBootAbsence(uint32_t handle, int toBootMs, int toAppMs);
// An adapter that ignores the jump to its bootloader: it leaves and comes
// back still running its application (a bootloader that never takes over).
PODLINK_SIM_API bool setAdapterIgnoresBootJump(uint32_t handle, bool ignore);

// ----------------------------------------------------------- SENT modules

struct SentModuleState
{
    bool exists = false;
    bool inBootloader = false;
    uint32_t erasedLength = 0;
    std::vector<uint8_t> flash;     // 64 KiB, 0xFF where erased
    int framesReceived = 0;         // well-formed frames
    int badFrames = 0;              // frames refused for their CRC
};
// Module `index` of the adapter (handle bit 23 set).
PODLINK_SIM_API SentModuleState sentModuleState(uint32_t handle, int index);
// The module stops answering (false) or answers again (true).
PODLINK_SIM_API bool setSentModuleAnswering(uint32_t handle, int index, bool answering);

// ------------------------------------------------------------ boot nodes
//
// "canBootNode" and "linBootNode": target nodes with the maker's boot
// loader. On CAN the node hears requests on requestId (its format given by
// extended) and answers on responseId in the same format; on LIN it hears
// master writes on requestId and answers the master's next header on
// responseId. Both speak the node boot protocol (firmware information,
// boot entry, erase, address offset, segmented data with CRC-16/XMODEM
// check, application start); NAD 0x7F reaches every node, which then does
// not answer.

struct BootNodeConfig
{
    int nad = 1;
    uint32_t requestId = 0x3C;
    uint32_t responseId = 0x3D;
    bool extended = true;           // CAN only
    uint32_t bufferSize = 256;      // reported by the address command (16 bits on the wire)
    uint32_t flashStart = 0;        // first address of the application area
    uint32_t flashSize = 0x10000;
    bool bootMode = false;          // starts in its boot loader
    uint32_t version = 0x01000000;  // application version (bytes major.minor.patch.build)
    uint32_t bootVersion = 0x00010000;
    uint32_t versionAfterUpdate = 0; // version of a newly programmed application; 0 = version + 1
    int eraseTimeMs = 50;
    int resetTimeMs = 100;          // silent time after a boot entry or application start
};

// Adds a boot node on the bus of a CAN (kind Can) or LIN channel; returns
// its name, empty on failure (error says why).
PODLINK_SIM_API std::string addBootNode(BusKind kind, uint32_t handle, int channel, const BootNodeConfig &cfg,
                                        const std::string &name = std::string(), std::string *error = nullptr);

struct BootNodeState
{
    bool exists = false;
    bool bootMode = false;
    uint32_t version = 0;
    bool erased = false;
    uint32_t erasedSize = 0;        // the size the last erase was given
    int blocksWritten = 0;          // blocks accepted since the last erase
    uint32_t bytesWritten = 0;
    int commands = 0;               // well-formed requests addressed to the node (or to all)
    std::vector<uint8_t> flash;     // flashSize bytes from flashStart, 0xFF where erased
    std::vector<uint32_t> offsets;  // the address of every accepted block, in order
};
PODLINK_SIM_API BootNodeState bootNodeState(const std::string &name);
// The node answers the next `count` requests of a command (0x42 erase, 0x03
// address, 0x85 check) with the given status instead of doing the work.
PODLINK_SIM_API bool failBootCommand(const std::string &name, uint8_t command, uint8_t status, int count = 1);
// Changes the buffer size the node reports from now on.
PODLINK_SIM_API bool setBootNodeBufferSize(const std::string &name, uint32_t bufferSize);

} // namespace podsim

#endif // PODLINK_SIM_BOOT_H
