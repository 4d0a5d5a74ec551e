// The node side of the node boot protocol, shared by the CAN and the LIN boot
// nodes. Payloads of 8 bytes: NAD, protocol control byte, service, ...
//   B2 80                 firmware information -> F2 mode version(4)
//   B3 C1 "BOOT"          enter the boot loader (the node resets, no answer)
//   B4 42 size(4)         erase                -> F4 status
//   B4 03 address(4)      address of the block -> F4 status bufferSize(2)
//   B4 C4 data            one block, single frame (PCI = length + 2) or
//                         first frame (PCI 0x1L LL) and consecutive frames
//                         (PCI 0x2n); no answer
//   B4 85 crc(2)          check and write the block -> F4 status
//   B4 06 "APP"           start the application (the node resets, no answer)
// NAD 0x7F reaches the node too, which then never answers.
#include "boot.h"

#include <algorithm>
#include <cstring>

namespace podsim {
namespace detail {

namespace {

const uint8_t kBroadcast = 0x7F;

uint32_t be32(const uint8_t *p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

} // namespace

BootTarget::BootTarget(const BootNodeConfig &cfg)
    : m_config(cfg)
    , m_boot(cfg.bootMode)
    , m_version(cfg.bootMode ? cfg.bootVersion : cfg.version)
    , m_flash(cfg.flashSize, 0xFF)
{
    if (m_config.versionAfterUpdate == 0)
        m_config.versionAfterUpdate = m_config.version + 1;
}

BootTarget::Reply BootTarget::reply(const uint8_t *p, int64_t readyUs) const
{
    Reply r;
    r.any = true;
    std::memcpy(r.payload, p, 8);
    r.readyUs = readyUs;
    return r;
}

uint8_t BootTarget::checkBlockLocked(uint16_t crc)
{
    if (!m_blockComplete || m_blockBroken)
        return 7;
    if (crc16Xmodem(m_block.data(), m_block.size()) != crc)
        return 7;
    if (!m_boot)
        return 4;
    if (!m_offsetSet || m_block.size() > m_config.bufferSize)
        return 6;
    const uint64_t end = uint64_t(m_offset) + m_block.size();
    if (m_offset < m_config.flashStart || end > uint64_t(m_config.flashStart) + m_config.flashSize)
        return 6;
    uint8_t *p = m_flash.data() + (m_offset - m_config.flashStart);
    for (size_t i = 0; i < m_block.size(); ++i)
        if ((p[i] & m_block[i]) != m_block[i])
            return 5;
    for (size_t i = 0; i < m_block.size(); ++i)
        p[i] &= m_block[i];
    if (std::memcmp(p, m_block.data(), m_block.size()) != 0)
        return 8;
    m_offsets.push_back(m_offset);
    ++m_blocks;
    m_bytes += uint32_t(m_block.size());
    m_offset += uint32_t(m_block.size());
    m_block.clear();
    m_blockComplete = false;
    return 0;
}

BootTarget::Reply BootTarget::onRequest(const uint8_t p[8], int64_t nowUs)
{
    std::lock_guard<std::mutex> g(m_m);
    Reply none;
    const uint8_t nad = p[0];
    if (nad != m_config.nad && nad != kBroadcast)
        return none;
    if (nowUs < m_silentUntil)
        return none; // resetting
    const bool answer = nad != kBroadcast;
    const uint8_t pci = p[1];

    // Data of a block: single, first and consecutive frames.
    if ((pci >> 4) == 0x1) {
        const uint32_t total = (uint32_t(pci & 0x0F) << 8) | p[2];
        m_block.clear();
        m_blockBroken = total < 2 || p[3] != 0xB4 || p[4] != 0xC4;
        m_expect = total >= 2 ? total - 2 : 0;
        m_nextSeq = 1;
        m_block.insert(m_block.end(), p + 5, p + 5 + std::min<uint32_t>(3, m_expect));
        m_blockComplete = m_block.size() >= m_expect;
        ++m_commands;
        return none;
    }
    if ((pci >> 4) == 0x2) {
        if (m_blockComplete || (pci & 0x0F) != (m_nextSeq & 0x0F))
            m_blockBroken = true;
        ++m_nextSeq;
        const uint32_t room = m_expect > m_block.size() ? m_expect - uint32_t(m_block.size()) : 0;
        m_block.insert(m_block.end(), p + 2, p + 2 + std::min<uint32_t>(6, room));
        m_blockComplete = m_block.size() >= m_expect;
        return none;
    }
    if (pci >= 2 && pci <= 6 && p[2] == 0xB4 && p[3] == 0xC4) {
        m_block.assign(p + 4, p + 4 + (pci - 2));
        m_expect = pci - 2;
        m_blockBroken = false;
        m_blockComplete = true;
        ++m_commands;
        return none;
    }
    if (pci != 0x06)
        return none;
    ++m_commands;

    const auto injected = [&](uint8_t command, uint8_t *status) {
        for (auto &e : m_injected)
            if (e.command == command && e.count != 0) {
                if (e.count > 0)
                    --e.count;
                *status = e.status;
                return true;
            }
        return false;
    };
    uint8_t out[8] = {nad, 0x06, 0xF4, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    switch (p[2]) {
    case 0xB2:
        if (p[3] != 0x80 || !answer)
            return none;
        out[2] = 0xF2;
        out[3] = m_boot ? 0x55 : 0xAA;
        out[4] = uint8_t(m_version >> 24);
        out[5] = uint8_t(m_version >> 16);
        out[6] = uint8_t(m_version >> 8);
        out[7] = uint8_t(m_version);
        return reply(out, nowUs + 1000);
    case 0xB3:
        if (p[3] == 0xC1 && std::memcmp(p + 4, "BOOT", 4) == 0 && !m_boot) {
            m_boot = true;
            m_version = m_config.bootVersion;
            m_silentUntil = nowUs + int64_t(m_config.resetTimeMs) * 1000;
        }
        return none;
    case 0xB4:
        break;
    default:
        return none;
    }

    int64_t ready = nowUs + 1000;
    switch (p[3]) {
    case 0x42: {
        uint8_t status = 0;
        if (!injected(0x42, &status)) {
            const uint32_t size = be32(p + 4);
            if (!m_boot) {
                status = 2;
            } else if (size > m_config.flashSize) {
                status = 6;
            } else {
                std::fill(m_flash.begin(), m_flash.end(), 0xFF);
                m_erased = true;
                m_erasedSize = size;
                m_blocks = 0;
                m_bytes = 0;
                m_offsets.clear();
                ready = nowUs + int64_t(m_config.eraseTimeMs) * 1000;
            }
        }
        out[3] = status;
        break;
    }
    case 0x03: {
        uint8_t status = 0;
        if (!injected(0x03, &status)) {
            const uint32_t address = be32(p + 4);
            if (!m_boot)
                status = 4;
            else if (address < m_config.flashStart || address >= uint64_t(m_config.flashStart) + m_config.flashSize)
                status = 3;
        }
        out[3] = status;
        if (status == 0) {
            m_offset = be32(p + 4);
            m_offsetSet = true;
            m_block.clear();
            m_blockComplete = false;
            out[4] = uint8_t(m_config.bufferSize >> 8);
            out[5] = uint8_t(m_config.bufferSize);
        }
        break;
    }
    case 0x85: {
        uint8_t status = 0;
        if (!injected(0x85, &status))
            status = checkBlockLocked(uint16_t((p[4] << 8) | p[5]));
        out[3] = status;
        ready = nowUs + 2000;
        break;
    }
    case 0x06:
        if (std::memcmp(p + 4, "APP", 3) == 0 && m_boot && m_blocks > 0) {
            m_boot = false;
            m_version = m_config.versionAfterUpdate;
            m_silentUntil = nowUs + int64_t(m_config.resetTimeMs) * 1000;
        }
        return none;
    default:
        return none;
    }
    if (!answer)
        return none;
    return reply(out, ready);
}

BootNodeState BootTarget::state() const
{
    std::lock_guard<std::mutex> g(m_m);
    BootNodeState st;
    st.exists = true;
    st.bootMode = m_boot;
    st.version = m_version;
    st.erased = m_erased;
    st.erasedSize = m_erasedSize;
    st.blocksWritten = m_blocks;
    st.bytesWritten = m_bytes;
    st.commands = m_commands;
    st.flash = m_flash;
    st.offsets = m_offsets;
    return st;
}

void BootTarget::failCommand(uint8_t command, uint8_t status, int count)
{
    std::lock_guard<std::mutex> g(m_m);
    m_injected.push_back({command, status, count});
}

void BootTarget::setBufferSize(uint32_t size)
{
    std::lock_guard<std::mutex> g(m_m);
    m_config.bufferSize = size;
}

} // namespace detail
} // namespace podsim
