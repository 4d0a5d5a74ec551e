// "indieChip": an Indie LIN chip with its boot loader (podlink_sim_chips.h).
//
// Requests (multi-byte numbers little-endian) and positive answers:
//   20 00 handshake[4]            60 00 00   (only in the boot window after power-on)
//   20 01 enter[2] 00 1C          60 01 00
//   20 E0 size[2] address[2]      60 E0 00
//   21 size[2] address[2] crc[4] data    61 00   (61 01: CRC or place wrong)
//   20 E1 crc[4]                  60 E1 00   (60 E1 01: the image does not check)
//   20 02 exit[4]                 60 02 00
// A wrong guard value gets the positive service byte with status 01.
//
// The image check reads the header the loader framed into the image at
// 0x1C00 (mode 0) or 0x1CC0 (mode 1): 55 55, the length L and the CRC-32;
// the image the CRC covers is the L bytes after the header (mode 0), or the
// framed bytes without the 64-byte header block (mode 1).
#include "chipcrc.h"
#include "node_lintp.h"

#include <algorithm>
#include <cstring>

namespace podsim {
namespace detail {

namespace {

// One past the highest address a 16-bit request field can name, so a start address from a request
// always indexes the memory and the range checks only have to look at the end.
const uint32_t kMemorySize = 0x10000;
const uint32_t kAppStart = 0x1C00;

uint32_t le16(const uint8_t *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}

uint32_t le32(const uint8_t *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Plays the boot loader as a request handler: handleRequest picks a branch by length and leading
// bytes, and a request that matches none, or comes at too low a session level, gets no reply. A
// download runs handshake, enter, block start and block data in turns, then image check and exit.
class IndieChip : public LinTpNode
{
public:
    explicit IndieChip(std::shared_ptr<LinChannel> a)
        : LinTpNode(std::move(a), IndieChipConfig().nad, true)
        , m_memory(kMemorySize, 0xFF)
    {
    }

    void setConfig(const IndieChipConfig &c)
    {
        {
            std::lock_guard<std::mutex> g(m);
            m_cfg = c;
            // Folds each value other than 1 into mode 0, so the later tests for the two modes
            // cover whatever was passed in.
            m_cfg.mode = c.mode == 1 ? 1 : 0;
            m_cfg.bootWindowMs = std::max(0, c.bootWindowMs);
            m_cfg.answerDelayMs = std::max(0, c.answerDelayMs);
        }
        setNad(c.nad);
    }

    IndieChipConfig config()
    {
        std::lock_guard<std::mutex> g(m);
        return m_cfg;
    }

    IndieChipState state()
    {
        std::lock_guard<std::mutex> g(m);
        IndieChipState s;
        s.exists = true;
        s.powered = isPowered;
        s.session = m_session;
        s.handshakes = m_handshakes;
        s.blocksWritten = m_blocks;
        s.imageChecked = m_checked;
        s.exits = m_exits;
        s.memory = m_memory;
        return s;
    }

protected:
    // Both power edges drop the session and any open block. Memory, counters and the last check
    // result stay, so a written image survives a power cycle.
    void powerChanged(bool on, int64_t) override
    {
        (void)on;
        m_session = 0;
        m_blockOpen = false;
    }

    std::vector<Reply> handleRequest(const LinTpSlave::Request &r, int64_t endUs) override
    {
        const std::vector<uint8_t> &q = r.pdu;
        const int64_t after = int64_t(m_cfg.answerDelayMs) * 1000;
        auto answer = [&](std::initializer_list<uint8_t> bytes) { return std::vector<Reply>{Reply{bytes, after}}; };
        if (q.size() == 6 && q[0] == 0x20 && q[1] == 0x00) {
            // The limit itself counts as inside: with a 50 ms window a difference of 50000 us
            // passes and 50001 does not.
            const bool inWindow = endUs - poweredAtUs <= int64_t(m_cfg.bootWindowMs) * 1000;
            // The window matters only while no session is open; after that a repeated handshake is
            // taken at any time.
            if (m_session == 0 && !inWindow)
                return {}; // the application runs: no boot loader listens
            // Asked before the guard check, here and in the branches below, so a request with a
            // wrong guard also passes through stepFault.
            const ChipFault f = stepFault(int(IndieStep::Handshake));
            if (std::memcmp(&q[2], m_cfg.handshake, 4) != 0)
                return applyFault(f, 0x20, answer({0x60, 0x00, 0x01}));
            // works(f) gates the state change alone; the success answer is built either way and
            // goes to applyFault with the fault.
            if (works(f)) {
                // The maximum keeps a repeated handshake from lowering an entered session from 2
                // to 1.
                m_session = std::max(m_session, 1);
                ++m_handshakes;
            }
            return applyFault(f, 0x20, answer({0x60, 0x00, 0x00}));
        }
        if (m_session == 0)
            return {};
        if (q.size() == 6 && q[0] == 0x20 && q[1] == 0x01) {
            const ChipFault f = stepFault(int(IndieStep::Enter));
            if (std::memcmp(&q[2], m_cfg.enter, 2) != 0 || le16(&q[4]) != kAppStart)
                return applyFault(f, 0x20, answer({0x60, 0x01, 0x01}));
            if (works(f))
                m_session = 2;
            return applyFault(f, 0x20, answer({0x60, 0x01, 0x00}));
        }
        // Placed ahead of the level 2 test below, so exit also works right after a handshake.
        if (q.size() == 6 && q[0] == 0x20 && q[1] == 0x02) {
            const ChipFault f = stepFault(int(IndieStep::Exit));
            if (std::memcmp(&q[2], m_cfg.exit, 4) != 0)
                return applyFault(f, 0x20, answer({0x60, 0x02, 0x01}));
            if (works(f)) {
                m_session = 0;
                ++m_exits;
            }
            return applyFault(f, 0x20, answer({0x60, 0x02, 0x00}));
        }
        if (m_session < 2)
            return {};
        if (q.size() == 6 && q[0] == 0x20 && q[1] == 0xE0) {
            const ChipFault f = stepFault(int(IndieStep::BlockStart));
            const uint32_t size = le16(&q[2]);
            const uint32_t address = le16(&q[4]);
            // The 32-bit sum cannot wrap: address 0xFFF0 with size 0x10 gives 0x10000 and fits,
            // size 0x11 is refused. A refusal leaves an earlier open block as it was.
            if (size == 0 || address + size > kMemorySize)
                return applyFault(f, 0x20, answer({0x60, 0xE0, 0x01}));
            m_blockOpen = true;
            m_blockSize = size;
            m_blockAddress = address;
            return applyFault(f, 0x20, answer({0x60, 0xE0, 0x00}));
        }
        if (q.size() >= 9 && q[0] == 0x21) {
            const ChipFault f = stepFault(int(IndieStep::BlockData));
            const uint32_t size = le16(&q[1]);
            const uint32_t address = le16(&q[3]);
            const uint32_t crc = le32(&q[5]);
            // Data must repeat the open block's size and address and carry exactly size bytes
            // after the 9-byte head, so size 16 needs 25 bytes. This is settled before the CRC
            // runs, because that reads size bytes from q[9].
            const bool fits = m_blockOpen && size == m_blockSize && address == m_blockAddress && q.size() == size + 9
                              && address + size <= kMemorySize;
            if (!fits || chipCrc32(&q[9], size) != crc)
                return applyFault(f, 0x21, answer({0x61, 0x01}));
            if (works(f)) {
                // Storing closes the block, so the next data needs its own block start; after a
                // CRC error the block stays open and the data can be sent again.
                std::memcpy(&m_memory[address], &q[9], size);
                ++m_blocks;
                m_blockOpen = false;
            }
            return applyFault(f, 0x21, answer({0x61, 0x00}));
        }
        if (q.size() == 6 && q[0] == 0x20 && q[1] == 0xE1) {
            const ChipFault f = stepFault(int(IndieStep::ImageCheck));
            m_checked = imageChecks(le32(&q[2]));
            return applyFault(f, 0x20, answer({0x60, 0xE1, uint8_t(m_checked ? 0x00 : 0x01)}));
        }
        return {};
    }

private:
    bool imageChecks(uint32_t crc) const
    {
        const uint32_t header = m_cfg.mode == 1 ? kAppStart + 0xC0 : kAppStart;
        const uint8_t *h = &m_memory[header];
        // The requested CRC must equal the stored one here and the computed one below; a matching
        // header alone does not pass.
        if (h[0] != 0x55 || h[1] != 0x55 || le32(h + 4) != crc)
            return false;
        const uint32_t length = le16(h + 2);
        if (m_cfg.mode == 0) {
            if (kAppStart + 8 + length > kMemorySize)
                return false;
            return chipCrc32(&m_memory[kAppStart + 8], length) == crc;
        }
        // Mode 1: the framed image is L bytes from 0x1C00 with the header
        // block at 0xC0; the CRC covers the rest.
        if (length < 0x100 || kAppStart + length > kMemorySize)
            return false;
        // Joins the parts on either side of the header block. A length of 0x400 gives 0xC0 + 0x300
        // = 0x3C0 bytes; the minimum of 0x100 keeps the second range from running backwards.
        std::vector<uint8_t> image(m_memory.begin() + kAppStart, m_memory.begin() + kAppStart + 0xC0);
        image.insert(image.end(), m_memory.begin() + kAppStart + 0x100, m_memory.begin() + kAppStart + length);
        return chipCrc32(image.data(), image.size()) == crc;
    }

    IndieChipConfig m_cfg;
    std::vector<uint8_t> m_memory;
    // 0: no session, 1: handshake done, 2: entered, which the block and image check requests need.
    int m_session = 0;
    bool m_blockOpen = false;
    uint32_t m_blockSize = 0, m_blockAddress = 0;
    int m_handshakes = 0, m_blocks = 0, m_exits = 0;
    bool m_checked = false;
};

std::shared_ptr<IndieChip> indieChip(const std::string &name)
{
    return findNode<IndieChip>(name);
}

} // namespace

std::shared_ptr<LinNode> makeIndieChip(std::shared_ptr<LinChannel> anchor)
{
    return std::make_shared<IndieChip>(std::move(anchor));
}

} // namespace detail

using namespace detail;

bool setIndieChipConfig(const std::string &node, const IndieChipConfig &config)
{
    auto c = indieChip(node);
    if (c)
        c->setConfig(config);
    return bool(c);
}

bool indieChipConfig(const std::string &node, IndieChipConfig *config)
{
    auto c = indieChip(node);
    // A null config turns the call into a plain test for the node.
    if (c && config)
        *config = c->config();
    return bool(c);
}

IndieChipState indieChipState(const std::string &node)
{
    auto c = indieChip(node);
    return c ? c->state() : IndieChipState();
}

bool failIndieStep(const std::string &node, IndieStep step, ChipFault fault, int count)
{
    auto c = indieChip(node);
    // The step number is the same key that handleRequest passes to stepFault.
    if (c)
        c->failStep(int(step), fault, count);
    return bool(c);
}

} // namespace podsim
