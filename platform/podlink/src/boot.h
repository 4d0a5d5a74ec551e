// Internal model of the simulated bootloaders: firmware-file helpers, the
// adapter's own bootloader and its SENT modules (state kept per device), and
// the node-side boot protocol shared by the CAN and LIN boot nodes.
//
// Locking: BootData::m is a leaf lock, taken after Device::m is released.
#ifndef PODLINK_BOOT_INTERNAL_H
#define PODLINK_BOOT_INTERNAL_H

#include "core.h"
#include "podlink_boot.h"

#include <array>
#include <deque>
#include <mutex>
#include <vector>

namespace podsim {
namespace detail {

// ----------------------------------------------------------- file helpers

uint32_t crc32Of(const uint8_t *data, size_t n);
std::array<uint8_t, 16> md5Of(const uint8_t *data, size_t n);
uint16_t crc16Xmodem(const uint8_t *data, size_t n);

// What a firmware file holds (see podlink_boot.h).
struct FirmwareFile
{
    bool valid = false;       // either form with sizes and digest right
    bool hasHeader = false;
    FIRMWARE_HEADER header{};
    size_t imageLength = 0;
};
FirmwareFile inspectFirmwareFile(const std::vector<uint8_t> &bytes);
// Reads a whole file up to PODLINK_FIRMWARE_FILE_MAX bytes; false when it
// cannot be read, is no regular file or is larger.
bool readFileBytes(const char *path, std::vector<uint8_t> *out);
// A valid APP_DESCRIPTOR for `model` at the start of image (model 0 = any).
bool descriptorOf(const uint8_t *image, size_t n, APP_DESCRIPTOR *out);

// ------------------------------------------------------------ per device

struct SentModule
{
    bool inBoot = false;
    bool answering = true;
    uint32_t erasedLength = 0;
    std::vector<uint8_t> flash = std::vector<uint8_t>(0x10000, 0xFF);
    int frames = 0, badFrames = 0;
    std::vector<uint8_t> rxLine;                 // bytes heard, not yet a whole frame
    std::deque<std::pair<int64_t, uint8_t>> tx;  // answer bytes with their arrival time (µs)
    bool linkOpen = false;                       // UART_Init at the module rate
};

struct BootData
{
    std::mutex m;
    // adapter bootloader
    std::vector<uint8_t> flash;      // PODLINK_BOOT_ADDRESS .. PODLINK_APP_FLASH_END, lazily allocated
    uint32_t written = 0;
    std::array<uint8_t, 16> digest{};
    bool digestWritten = false;
    bool checked = false;
    uint32_t checkedLength = 0;
    int toBootMs = 300, toAppMs = 300;
    bool ignoreBootJump = false;
    int jumps = 0;
    // SENT modules
    std::vector<SentModule> modules;
    uint32_t pinMode = 0;
};

// The device's boot data (created on first use).
std::shared_ptr<BootData> bootDataOf(Device &d);
// Number of SENT modules of a device: 0 unless handle bit 23 is set.
int sentModuleCount(uint32_t handle);
uint32_t appStartOf(uint32_t handle);

// SENT module links (node_sentmodule.cpp); the caller holds nothing.
// True when channel is a module link of the device (UART_Init at the module rate).
bool sentLinkInit(Device &d, int channel, uint32_t baud, bool *handled);
int sentLinkWrite(Device &d, int channel, const uint8_t *data, int length, int64_t nowUs);
// -1 when the channel is no open module link.
int sentLinkRead(Device &d, int channel, uint8_t *buffer, int capacity, int64_t nowUs);
bool sentLinkFlush(Device &d, int channel);

// ----------------------------------------------------- node boot target
//
// The node side of the boot protocol, without the bus: requests go in as
// 8-byte payloads, answers come out as 8-byte payloads with the time they
// are ready.
class BootTarget
{
public:
    explicit BootTarget(const BootNodeConfig &cfg);

    struct Reply
    {
        bool any = false;
        uint8_t payload[8];
        int64_t readyUs = 0;
    };
    // A request heard at nowUs. Holds nothing; locks itself.
    Reply onRequest(const uint8_t payload[8], int64_t nowUs);

    BootNodeState state() const;
    void failCommand(uint8_t command, uint8_t status, int count);
    void setBufferSize(uint32_t size);
    const BootNodeConfig &config() const { return m_config; }

private:
    uint8_t checkBlockLocked(uint16_t crc);
    Reply reply(const uint8_t *p, int64_t readyUs) const;

    mutable std::mutex m_m;
    BootNodeConfig m_config;
    bool m_boot = false;
    uint32_t m_version = 0;
    int64_t m_silentUntil = 0;     // resetting: hears nothing
    bool m_erased = false;
    uint32_t m_erasedSize = 0;
    uint32_t m_offset = 0;
    bool m_offsetSet = false;
    std::vector<uint8_t> m_flash;
    int m_blocks = 0;
    uint32_t m_bytes = 0;
    int m_commands = 0;
    std::vector<uint32_t> m_offsets;
    // segmented block being received
    std::vector<uint8_t> m_block;
    uint32_t m_expect = 0;
    uint8_t m_nextSeq = 1;
    bool m_blockBroken = false;
    bool m_blockComplete = false;
    struct Injected { uint8_t command; uint8_t status; int count; };
    std::vector<Injected> m_injected;
};

// Boot nodes (node_canboot.cpp, node_linboot.cpp).
std::shared_ptr<Node> makeCanBootNode(std::shared_ptr<CanChannel> anchor, const BootNodeConfig &cfg);
std::shared_ptr<LinNode> makeLinBootNode(std::shared_ptr<LinChannel> anchor, const BootNodeConfig &cfg);
BootTarget *bootTargetOf(Node &node); // null for other nodes

} // namespace detail
} // namespace podsim

#endif
