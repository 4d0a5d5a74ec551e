// "tinychipChip": a Tinychip LIN chip with its boot loader (podlink_sim_chips.h).
//
// Requests and positive answers (numbers of the sync big-endian, CRCs of the
// blocks little-endian; CRC = the CRC-32 register without final inversion):
//   11 01 23                      none (asks the chip to stay in its boot loader)
//   10 02                         50 02            in the boot window after power-on
//   87 01 rate (01 9600, 02 19200, 05 115200)     C7 01
//   87 02                         C7 02            the chip talks at that rate from the answer's end
//   27 01                         67 01 seed[4]
//   27 02 key[4]                  67 02            key = seed
//   2E 01 start[4] size[4] crc[4] 6E 01 00 00 00 00 blockSize[2] waitTime[2] blockWait
//   31 02                         71 02            after eraseMs; erases start .. start + size
//   34 01                         74 01            block counter 1, running CRC FFFFFFFF
//   36 counter data crc[4]        none             accepted when the counter is the next one
//                                                  and crc continues the running CRC over data
//   31 01 FF 01                   71 counter       the counter of the last accepted block
//   37 01                         77 01
//   31 01 02 02                   71 01 02 02      when size bytes came and their CRC is the sync's
//   31 01 72 21                   none             ends the programming session
//   20 02 guard[4]                60 02 00
// A request the chip cannot take now is answered 7F sid 22 (conditions),
// a bad argument 7F sid 31, a wrong key 7F 27 35.
#include "chipcrc.h"
#include "node_lintp.h"

#include <algorithm>
#include <cstring>

namespace podsim {
namespace detail {

namespace {

// Answers a loader's requests as a chip in its boot loader would, on a flash held in memory.
// handleRequest() matches each request by its bytes and returns the answers with their delays, an
// empty list meaning silence. Flags put the steps in order: a session opened in the boot window,
// the key, the sync, the erase, the download, then the check. takeBlock() alone writes received
// data, carrying one CRC across all blocks. The steps ask stepFault() for a planned fault and pass
// their answer through applyFault(), and the functions at the end reach a chip by its name.
uint32_t be32(const uint8_t *p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

uint32_t le32(const uint8_t *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The length is compared first, so std::equal does not run past the end of a short request. length
// must be at least the size of head.
bool is(const std::vector<uint8_t> &q, std::initializer_list<uint8_t> head, size_t length)
{
    return q.size() == length && std::equal(head.begin(), head.end(), q.begin());
}

class TinychipChip : public LinTpNode
{
public:
    // The base class is built before m_cfg exists, so its address comes from a fresh default
    // config. The flash starts out as erased, all 0xFF.
    explicit TinychipChip(std::shared_ptr<LinChannel> a)
        : LinTpNode(std::move(a), TinychipChipConfig().nad, true)
    {
        m_flash.assign(m_cfg.flashSize, 0xFF);
        m_seed = m_cfg.seed;
    }

    void setConfig(const TinychipChipConfig &c)
    {
        {
            std::lock_guard<std::mutex> g(m);
            TinychipChipConfig n = c;
            // A block request has six bytes besides its data (36, counter, CRC), so 4089 data
            // bytes make a request of 4095 bytes.
            n.blockSize = uint16_t(std::min<int>(c.blockSize, 4089));
            n.flashSize = std::min<uint32_t>(std::max<uint32_t>(c.flashSize, 0x1000), 0x1000000);
            n.bootWindowMs = std::max(0, c.bootWindowMs);
            n.answerDelayMs = std::max(0, c.answerDelayMs);
            n.eraseMs = std::max(0, c.eraseMs);
            // The content survives a config change unless the size changes; then the flash is
            // blank again.
            if (n.flashSize != m_flash.size())
                m_flash.assign(n.flashSize, 0xFF);
            // Starts the seed sequence over, so the same config leads to the same seeds after it.
            m_seed = n.seed;
            m_cfg = n;
        }
        setNad(c.nad);
    }

    TinychipChipConfig config()
    {
        std::lock_guard<std::mutex> g(m);
        return m_cfg;
    }

    // A snapshot taken under the lock. It copies the whole flash, which may be up to 16 MiB, so
    // polling it often is costly.
    TinychipChipState state()
    {
        std::lock_guard<std::mutex> g(m);
        TinychipChipState s;
        s.exists = true;
        s.powered = isPowered;
        s.session = m_session;
        s.unlocked = m_unlocked;
        s.baud = baud.load();
        s.syncStart = m_syncStart;
        s.syncSize = m_syncSize;
        s.syncCrc = m_syncCrc;
        s.erased = m_erased;
        s.blocksAccepted = m_blocks;
        s.bytesWritten = m_written;
        s.verified = m_verified;
        s.finished = m_finished;
        s.connects = m_connects;
        s.flash = m_flash;
        return s;
    }

    // The rate the chip was created with (the bus's); a power cycle returns to it.
    void setHomeBaud(uint32_t b) { m_homeBaud = b; }

protected:
    // Runs the same way for power on and power off. The flash and the results in state(), such as
    // blocks, verified and finished, outlast it, so a loaded program can be inspected after a
    // power cycle.
    void powerChanged(bool on, int64_t) override
    {
        (void)on;
        m_session = false;
        m_unlocked = false;
        m_synced = false;
        m_erased = false;
        m_downloading = false;
        m_pendingBaud = 0;
        if (m_homeBaud)
            baud.store(m_homeBaud);
    }

    // The rate changes once C7 02 has gone out, so that answer still travels at the old rate. If
    // other bytes were sent in its place, the rate stays as it was.
    void answerSent(const std::vector<uint8_t> &pdu, int64_t) override
    {
        if (pdu.size() >= 2 && pdu[0] == 0xC7 && pdu[1] == 0x02 && m_pendingBaud) {
            baud.store(m_pendingBaud);
            m_pendingBaud = 0;
        }
    }

    // The order of the tests carries the access rules: without a session only 10 02 can get an
    // answer, and all that stands below the m_unlocked test needs the key first. A new request
    // belongs on the proper side of these two lines.
    std::vector<Reply> handleRequest(const LinTpSlave::Request &r, int64_t endUs) override
    {
        const std::vector<uint8_t> &q = r.pdu;
        const int64_t after = int64_t(m_cfg.answerDelayMs) * 1000;
        auto answer = [&](std::vector<uint8_t> bytes, int64_t afterUs) {
            return std::vector<Reply>{Reply{std::move(bytes), afterUs}};
        };
        auto negative = [&](uint8_t sid, uint8_t code) { return answer({0x7F, sid, code}, after); };

        if (is(q, {0x11, 0x01, 0x23}, 3))
            return {};
        if (is(q, {0x10, 0x02}, 2)) {
            // Counted from power-on to the end of the request, limit included: with a window of 50
            // ms, a request ending after 50000 us still gets in. Once a session is open, 10 02 is
            // answered at any time and is not counted as another connect.
            const bool inWindow = endUs - poweredAtUs <= int64_t(m_cfg.bootWindowMs) * 1000;
            if (!m_session && !inWindow)
                return {}; // the application runs: nobody answers
            const ChipFault f = stepFault(int(TinychipStep::Connect));
            if (works(f) && !m_session) {
                m_session = true;
                ++m_connects;
            }
            return applyFault(f, 0x10, answer({0x50, 0x02}, after));
        }
        if (!m_session)
            return {};
        if (q.size() == 3 && q[0] == 0x87 && q[1] == 0x01) {
            const ChipFault f = stepFault(int(TinychipStep::BaudSelect));
            const uint32_t rate = q[2] == 0x01 ? 9600 : q[2] == 0x02 ? 19200 : q[2] == 0x05 ? 115200 : 0;
            if (!rate)
                return applyFault(f, 0x87, negative(0x87, 0x31));
            // Only noted here; the chip goes on at the present rate until 87 02 has been answered.
            // An unknown rate code leaves an earlier choice in place.
            m_pendingBaud = rate;
            return applyFault(f, 0x87, answer({0xC7, 0x01}, after));
        }
        if (is(q, {0x87, 0x02}, 2)) {
            const ChipFault f = stepFault(int(TinychipStep::BaudSwitch));
            if (!m_pendingBaud)
                return applyFault(f, 0x87, negative(0x87, 0x22));
            // A failed step forgets the rate, so answerSent() has nothing to switch to.
            if (!works(f))
                m_pendingBaud = 0;
            return applyFault(f, 0x87, answer({0xC7, 0x02}, after));
        }
        if (is(q, {0x27, 0x01}, 2)) {
            const ChipFault f = stepFault(int(TinychipStep::Seed));
            // Moves on with each request, modulo 2^32, so the next request gets another seed: from
            // 0 it becomes 12345, sent as 67 01 00 00 30 39.
            m_seed = m_seed * 1103515245u + 12345u;
            m_seedGiven = true;
            return applyFault(f, 0x27,
                              answer({0x67, 0x01, uint8_t(m_seed >> 24), uint8_t(m_seed >> 16), uint8_t(m_seed >> 8),
                                      uint8_t(m_seed)},
                                     after));
        }
        if (q.size() == 6 && q[0] == 0x27 && q[1] == 0x02) {
            const ChipFault f = stepFault(int(TinychipStep::Key));
            if (!m_seedGiven)
                return applyFault(f, 0x27, negative(0x27, 0x24));
            // Cleared before the comparison, so a seed is good for one try: after a wrong key the
            // loader has to ask for a new seed, and a second key without one gets code 24.
            m_seedGiven = false;
            if (be32(&q[2]) != m_seed)
                return applyFault(f, 0x27, negative(0x27, 0x35));
            if (works(f))
                m_unlocked = true;
            return applyFault(f, 0x27, answer({0x67, 0x02}, after));
        }
        if (q.size() == 6 && q[0] == 0x20 && q[1] == 0x02) {
            const ChipFault f = stepFault(int(TinychipStep::ExitProgramMode));
            // A wrong guard is answered with a last byte of 01 and the session stays open. This
            // works without the key, since it comes before the unlock test.
            if (std::memcmp(&q[2], m_cfg.exitGuard, 4) != 0)
                return applyFault(f, 0x20, answer({0x60, 0x02, 0x01}, after));
            m_session = false;
            return applyFault(f, 0x20, answer({0x60, 0x02, 0x00}, after));
        }
        if (!m_unlocked)
            return q.empty() ? std::vector<Reply>() : negative(q[0], 0x33);
        if (q.size() == 14 && q[0] == 0x2E && q[1] == 0x01) {
            const ChipFault f = stepFault(int(TinychipStep::Sync));
            const uint32_t start = be32(&q[2]);
            const uint32_t size = be32(&q[6]);
            // Testing start first keeps the subtraction from wrapping, and subtracting avoids the
            // overflow that start + size could have. With a flash of 0x10000 and a start of
            // 0x3000, the largest size is 0xD000. takeBlock() and the erase rely on this range.
            if (start != tinychipStartAddress(m_cfg.model) || size == 0 || start >= m_flash.size()
                || size > m_flash.size() - start)
                return applyFault(f, 0x2E, negative(0x2E, 0x31));
            // A new sync voids the erase and the download, so 31 02 and 34 01 must both follow
            // again before blocks are taken.
            m_synced = true;
            m_erased = false;
            m_downloading = false;
            m_verified = false;
            m_syncStart = start;
            m_syncSize = size;
            m_syncCrc = be32(&q[10]);
            return applyFault(f, 0x2E,
                              answer({0x6E, 0x01, 0x00, 0x00, 0x00, 0x00, uint8_t(m_cfg.blockSize >> 8),
                                      uint8_t(m_cfg.blockSize), uint8_t(m_cfg.waitTime >> 8), uint8_t(m_cfg.waitTime),
                                      m_cfg.blockWaitMs},
                                     after));
        }
        if (is(q, {0x31, 0x02}, 2)) {
            const ChipFault f = stepFault(int(TinychipStep::Erase));
            if (!m_synced)
                return applyFault(f, 0x31, negative(0x31, 0x22));
            // Clears exactly the synced range and at once; only the answer waits for eraseMs.
            std::fill(m_flash.begin() + m_syncStart, m_flash.begin() + m_syncStart + m_syncSize, 0xFF);
            m_erased = true;
            return applyFault(f, 0x31, answer({0x71, 0x02}, int64_t(m_cfg.eraseMs) * 1000));
        }
        if (is(q, {0x34, 0x01}, 2)) {
            const ChipFault f = stepFault(int(TinychipStep::RequestDownload));
            if (!m_erased)
                return applyFault(f, 0x34, negative(0x34, 0x22));
            // Starts the transfer from scratch: the first block must have counter 1 and goes to
            // the start of the synced range.
            m_downloading = true;
            m_verified = false;
            m_finished = false;
            m_expected = 1;
            m_lastAccepted = 0;
            m_running = 0xFFFFFFFFu;
            m_offset = 0;
            m_blocks = 0;
            m_written = 0;
            return applyFault(f, 0x34, answer({0x74, 0x01}, after));
        }
        // Seven bytes is the shortest block, with one byte of data; anything shorter ends in code
        // 11 below. The block gets no answer, so the loader learns its fate from 31 01 FF 01.
        if (q.size() >= 7 && q[0] == 0x36) {
            takeBlock(q);
            return {};
        }
        if (is(q, {0x31, 0x01, 0xFF, 0x01}, 4)) {
            const ChipFault f = stepFault(int(TinychipStep::BlockCheck));
            if (!m_downloading)
                return applyFault(f, 0x31, negative(0x31, 0x24));
            // Answered at once: the loader reads it with the next header.
            return applyFault(f, 0x31, answer({0x71, m_lastAccepted}, 0));
        }
        if (is(q, {0x37, 0x01}, 2)) {
            const ChipFault f = stepFault(int(TinychipStep::TransferExit));
            if (!m_downloading)
                return applyFault(f, 0x37, negative(0x37, 0x24));
            m_downloading = false;
            return applyFault(f, 0x37, answer({0x77, 0x01}, after));
        }
        if (is(q, {0x31, 0x01, 0x02, 0x02}, 4)) {
            const ChipFault f = stepFault(int(TinychipStep::Verify));
            // Reads the flash back instead of trusting the running CRC. m_synced comes first, so
            // that an unset range is not looked at, and the count must fill the whole range.
            m_verified = m_synced && m_offset == m_syncSize
                         && chipCrc32Update(0xFFFFFFFFu, &m_flash[m_syncStart], m_syncSize) == m_syncCrc;
            if (!m_verified)
                return applyFault(f, 0x31, negative(0x31, 0x72));
            return applyFault(f, 0x31, answer({0x71, 0x01, 0x02, 0x02}, after));
        }
        if (is(q, {0x31, 0x01, 0x72, 0x21}, 4)) {
            // Finished means ended after a good check; leaving without one clears it. Silence
            // follows until 10 02 opens a session in a boot window again.
            m_finished = m_verified;
            m_session = false;
            m_unlocked = false;
            return {};
        }
        return q.empty() ? std::vector<Reply>() : negative(q[0], 0x11);
    }

private:
    // A refused block changes nothing, so the loader can repeat it with the same counter and CRC.
    void takeBlock(const std::vector<uint8_t> &q)
    {
        if (!m_downloading)
            return;
        const uint8_t counter = q[1];
        const size_t n = q.size() - 6;
        // The caller's minimum of seven bytes keeps the subtraction above from wrapping. The last
        // test holds the copy inside the synced range, which was checked against the flash size.
        if (counter != m_expected || n == 0 || n > m_cfg.blockSize || m_offset + n > m_syncSize)
            return; // a block sent again, or one out of order: not taken
        const uint8_t *data = &q[2];
        const uint32_t reg = chipCrc32Update(m_running, data, n);
        // The CRC covers all data since 34 01, not this block alone: block 2 must carry the
        // register after blocks 1 and 2. The running value is replaced only after the match.
        if (le32(&q[2 + n]) != reg)
            return;
        std::memcpy(&m_flash[m_syncStart + m_offset], data, n);
        m_running = reg;
        m_offset += uint32_t(n);
        m_written += uint32_t(n);
        m_lastAccepted = counter;
        // Wraps in eight bits: block 255 has counter FF and the next one 00.
        m_expected = uint8_t(counter + 1);
        ++m_blocks;
    }

    TinychipChipConfig m_cfg;
    std::vector<uint8_t> m_flash;
    // 0 means no rate was set, and a power cycle then leaves the present one.
    uint32_t m_homeBaud = 0;
    uint32_t m_seed = 0;
    bool m_seedGiven = false;
    // Each step sets its flag and tests that of the step before, so a new step needs its place in
    // this chain and in the resets of the sync and of powerChanged().
    bool m_session = false, m_unlocked = false, m_synced = false, m_erased = false, m_downloading = false;
    bool m_verified = false, m_finished = false;
    uint32_t m_pendingBaud = 0;
    uint32_t m_syncStart = 0, m_syncSize = 0, m_syncCrc = 0;
    uint8_t m_expected = 1, m_lastAccepted = 0;
    // m_offset counts from m_syncStart, not from the start of the flash.
    uint32_t m_running = 0xFFFFFFFFu, m_offset = 0, m_written = 0;
    int m_blocks = 0, m_connects = 0;
};

std::shared_ptr<TinychipChip> tinychip(const std::string &name)
{
    return findNode<TinychipChip>(name);
}

} // namespace

// homeBaud is only what a power cycle goes back to; the present rate is not set here.
std::shared_ptr<LinNode> makeTinychipChip(std::shared_ptr<LinChannel> anchor, uint32_t homeBaud)
{
    auto c = std::make_shared<TinychipChip>(std::move(anchor));
    c->setHomeBaud(homeBaud);
    return c;
}

} // namespace detail

using namespace detail;

// model is an index from 0 to 4; any other gives 0. The sync accepts no start address but this
// one.
uint32_t tinychipStartAddress(int model)
{
    static const uint32_t starts[] = {0x3000, 0x3000, 0x2800, 0x2000, 0x4000};
    return model >= 0 && model < 5 ? starts[model] : 0;
}

bool setTinychipChipConfig(const std::string &node, const TinychipChipConfig &config)
{
    auto c = tinychip(node);
    if (c)
        c->setConfig(config);
    return bool(c);
}

// config may be null, when only the chip's existence is asked for; it is left untouched if there
// is no such chip.
bool tinychipChipConfig(const std::string &node, TinychipChipConfig *config)
{
    auto c = tinychip(node);
    if (c && config)
        *config = c->config();
    return bool(c);
}

TinychipChipState tinychipChipState(const std::string &node)
{
    auto c = tinychip(node);
    return c ? c->state() : TinychipChipState();
}

bool failTinychipStep(const std::string &node, TinychipStep step, ChipFault fault, int count)
{
    auto c = tinychip(node);
    // The step is stored under the same number that handleRequest() passes to stepFault(), which
    // is how the fault meets its request.
    if (c)
        c->failStep(int(step), fault, count);
    return bool(c);
}

} // namespace podsim
