// "melexisChip": a Melexis LIN chip with its staged boot loader
// (podlink_sim_chips.h).
//
// Plain LIN requests (diagnostic frames, any segmentation) and answers:
//   B2 33 13 00 fid[2]        F2 version[4] state        enter programming mode
//   B4 <command>              F4 <answer>                 boot loader command
//   B5 FF 7F step 02 n        (none)                      position detection
//   B7 00 P1 P2 P3 FF         F7                          frame identifiers
//   B9 index v[4] / B9 FF "save"   (none)                 colour data
//   BA index 02 FF FF FF      FA index v[4]               colour read-back
// Boot loader commands (the same bytes are the fast-LIN frames; the fast
// answers lack the F4):
//   03 speed                  ST granted                  fast mode (plain LIN only)
//   80                        ST [err]                    status (bit 7: error, err follows)
//   92 table FF len[2]        ST bytes                    table 8 byte 0: 1
//   F0|a16 a[2] len[2]        ST bytes                    flash read
//   08 a[2] len[2]            ST bytes                    NVRAM read
//   20|a16 a[2] len[2]        ST count[2] time[2]         flash write header
//   47 a[2] len[2]            ST count[2] time[2]         NVRAM write header
//   0D a[2] len[2]            ST count[2] time[2]         RAM write header
//   D3 bytes                  (none)                      the granted bytes
//   14 key[8]                 (none)                      key
//   D6 F0 00                  ST
//   55 hi 00 00 01            ST                          erase the 2 KiB sector at hi << 8
//   C1 param                  (none)                      restart
// Multi-byte numbers big-endian. In states 4 and 5 flash writes are granted
// only after the unlocking the state asks for (key and RAM block in 4, the
// RAM block in 5).
#include "flin.h"
#include "node_lintp.h"

#include <algorithm>
#include <cstring>

namespace podsim {
namespace detail {

namespace {

// Flash and NVRAM share this size, and addresses are taken modulo it, so 0x18000 refers to the
// same byte as 0x8000.
const uint32_t kMemorySize = 0x10000;
const uint8_t kKey1[8] = {0x4D, 0x4C, 0x58, 0x4B, 0x45, 0x59, 0x30, 0x31};
const uint8_t kKey2[8] = {0x4D, 0x4C, 0x58, 0x4B, 0x45, 0x59, 0x30, 0x32};
// These blocks count as unlocking only when written to their RAM address in one piece; takeData()
// compares them.
const uint8_t kRam4[6] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06};
const uint8_t kRam5[10] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19};
// It is compared low byte first, so on the wire it stands as 00 01.
const uint16_t kFunctionId = 0x0100;

uint32_t be16(const uint8_t *p)
{
    return uint32_t(p[0]) << 8 | p[1];
}

// The chip has two entrances that share command(): handleRequest() for plain LIN and fastFrame()
// for fast LIN. m_fastBaud decides which one is open: while it is 0 only plain requests are heard,
// otherwise only fast frames at exactly that rate. Writing takes two commands, a header that
// leaves a grant in m_write and a data block that uses it up. The loader state advances in
// restart(), depending on what was written to flash. The public methods take m, and the private
// ones expect it to be held.
class MelexisChip : public LinTpNode, public FastLinPeer
{
public:
    MelexisChip(std::shared_ptr<LinChannel> a, int position)
        : LinTpNode(std::move(a), 0x7F, true)
        , m_flash(kMemorySize, 0xFF)
        , m_nvram(kMemorySize, 0xFF)
        , m_ram(0x2000, 0x00)
        , m_colour(24, 0)
    {
        m_cfg.busPosition = position;
    }

    void setConfig(const MelexisChipConfig &c)
    {
        {
            std::lock_guard<std::mutex> g(m);
            m_cfg = c;
            m_cfg.finalState = c.finalState == 5 ? 5 : 4;
            // A block never gets more than 256 bytes; a limit of 0 makes every flash header grant
            // nothing.
            m_cfg.grantLimit = std::max<uint16_t>(0, std::min<uint16_t>(c.grantLimit, 256));
        }
        // setNad() locks m itself, so it has to run after the scope above has released the mutex.
        setNad(c.nad);
    }

    void setLoaderState(int s)
    {
        std::lock_guard<std::mutex> g(m);
        // The range is what fits into the three state bits of the status byte.
        m_state = std::max(0, std::min(7, s));
    }

    MelexisChipState state()
    {
        // Everything is copied under one lock, so the memories and counters in the snapshot belong
        // to the same moment.
        std::lock_guard<std::mutex> g(m);
        MelexisChipState s;
        s.exists = true;
        s.powered = isPowered;
        s.loaderState = m_state;
        s.nad = tp.nad();
        s.fast = m_fastBaud != 0;
        s.fastBaud = m_fastBaud;
        s.restarts = m_restarts;
        s.pagesWritten = m_pages;
        s.erasedSectors = m_erased;
        s.lastWriteAddress = m_lastWrite;
        s.frameIds = m_frameIds;
        s.flash = m_flash;
        s.nvram = m_nvram;
        s.colour = m_colour;
        s.ram = m_ram;
        return s;
    }

    bool fastFrame(uint32_t baud, uint8_t flags, const uint8_t *data, int count, std::vector<uint8_t> *answer) override
    {
        std::lock_guard<std::mutex> g(m);
        if (!isPowered || m_fastBaud == 0 || m_fastBaud != baud || count <= 0)
            return false;
        // With this flag set the restart is the only command acted on; other frames are accepted
        // and ignored.
        if (flags & 0x40) {
            if (data[0] == 0xC1)
                restart();
            return true;
        }
        bool answers = false;
        // The command takes effect whether or not an answer is wanted; bit 0x80 of the flags only
        // decides whether the answer is passed back.
        std::vector<uint8_t> a = command(data, size_t(count), true, &answers);
        if ((flags & 0x80) && answers && answer)
            *answer = std::move(a);
        return true;
    }

protected:
    std::vector<Reply> handleRequest(const LinTpSlave::Request &r, int64_t) override
    {
        const std::vector<uint8_t> &p = r.pdu;
        // In fast mode plain requests are ignored until a restart or loss of supply clears the
        // rate. The test for an empty request also protects the read of p[0].
        if (p.empty() || m_fastBaud != 0)
            return {};
        const uint8_t sid = p[0];
        if (sid == 0xB2) {
            if (p.size() < 6 || p[1] != 0x33 || p[2] != 0x13 || p[3] != 0x00 || (p[4] | p[5] << 8) != kFunctionId)
                return {};
            std::vector<uint8_t> a{0xF2, uint8_t(m_cfg.swVersion >> 24), uint8_t(m_cfg.swVersion >> 16),
                                   uint8_t(m_cfg.swVersion >> 8), uint8_t(m_cfg.swVersion), uint8_t(m_state)};
            // Entering programming mode withdraws the key, so in state 4 it must be sent again
            // before flash can be written. The RAM unlock is kept.
            m_unlockKey = false;
            return applyFault(stepFault(int(MelexisStep::EnterProg)), sid, {Reply{a, 0}});
        }
        if (sid == 0xB4 && p.size() >= 2) {
            bool answers = false;
            std::vector<uint8_t> a = command(p.data() + 1, p.size() - 1, false, &answers);
            if (!answers)
                return {};
            a.insert(a.begin(), 0xF4);
            // command() has noted the step it belongs to, or -1 for one without a step, which no
            // fault can hit. On plain LIN the fault is taken here, after the command has run, so
            // it changes only the answer; command() leaves it alone so that it is not counted
            // twice.
            const int step = lastStep;
            return applyFault(step >= 0 ? stepFault(step) : ChipFault::None, sid, {Reply{a, 0}});
        }
        if (sid == 0xB5 && p.size() >= 6 && p[1] == 0xFF && p[2] == 0x7F) {
            positionDetection(p[3], p[5]);
            return {};
        }
        // Frame identifiers are accepted only at the chip's own NAD and only once that differs
        // from 0x7F, so one request cannot set several unaddressed chips alike.
        if (sid == 0xB7 && p.size() >= 5 && r.nad == tp.nad() && r.nad != 0x7F) {
            const ChipFault f = stepFault(int(MelexisStep::FrameIds));
            // A silent chip has still stored the identifiers; one that answers wrongly or
            // negatively has not.
            if (works(f))
                m_frameIds = {p[2], p[3], p[4]};
            return applyFault(f, sid, {Reply{{0xF7}, 0}});
        }
        if (sid == 0xB9 && p.size() >= 6) {
            // Values come in pairs at an even index, so the highest index, 22, fills entries 22
            // and 23. They stay pending until the save request.
            if (p[1] < 24 && p[1] % 2 == 0) {
                m_colourPending[p[1]] = uint16_t(be16(&p[2]));
                m_colourPending[p[1] + 1] = uint16_t(be16(&p[4]));
            } else if (p[1] == 0xFF && std::memcmp(&p[2], "save", 4) == 0) {
                // Saving copies all 24 entries, including pairs sent long before.
                m_colour = std::vector<uint16_t>(m_colourPending, m_colourPending + 24);
            }
            return {};
        }
        if (sid == 0xBA && p.size() >= 3 && p[1] < 24 && p[1] % 2 == 0) {
            // The read-back shows the saved values, so a pair that was sent but not saved does not
            // appear here.
            const uint16_t v0 = m_colour[p[1]], v1 = m_colour[p[1] + 1];
            std::vector<uint8_t> a{0xFA, p[1], uint8_t(v0 >> 8), uint8_t(v0), uint8_t(v1 >> 8), uint8_t(v1)};
            return applyFault(stepFault(int(MelexisStep::Colour)), sid, {Reply{a, 0}});
        }
        return {};
    }

    void answerSent(const std::vector<uint8_t> &pdu, int64_t) override
    {
        // The fast mode starts once the grant went out.
        if (pdu.size() >= 3 && pdu[0] == 0xF4 && m_pendingFast != 0) {
            // The switch waits until the grant has left, because the answer itself still travels
            // over plain LIN, which handleRequest() ignores from here on. An answer spoiled by a
            // fault no longer begins with F4 and does not trigger the switch.
            m_fastBaud = m_pendingFast;
            m_pendingFast = 0;
        }
    }

    void powerChanged(bool on, int64_t) override
    {
        // Losing the supply ends the session: fast mode, open grant, unlocks and position
        // detection. The memories, the frame identifiers and the loader state survive. Nothing
        // needs doing when the supply returns.
        if (!on) {
            m_fastBaud = 0;
            m_pendingFast = 0;
            m_write = Pending();
            m_unlockKey = m_unlockRam = false;
            m_positionStarted = false;
            // m is already held here, so the NAD is set in tp directly; the node's setNad() would
            // lock it a second time.
            tp.setNad(m_cfg.nad);
        }
    }

private:
    // The one write that a header has granted; count is the number of bytes granted, not the
    // number asked for.
    struct Pending
    {
        int kind = 0; // 0 none, 1 flash, 2 NVRAM, 3 RAM
        uint32_t address = 0;
        uint32_t count = 0;
    };

    // Bits 0 to 2 carry the state; the callers add bit 7 to report an error.
    uint8_t statusByte() const { return uint8_t(m_state & 0x07); }

    void positionDetection(uint8_t step, uint8_t n)
    {
        switch (step) {
        case 1:
            m_positionStarted = true;
            break;
        // A chip takes only the number that matches its place: busPosition 2 reacts to n = 3 and
        // leaves the others alone. Step 1 must have come first, and the NAD stays within 1 to
        // 0x7D.
        case 2:
            if (m_positionStarted && n == m_cfg.busPosition + 1 && n >= 1 && n <= 0x7D)
                tp.setNad(n);
            break;
        default:
            // Step 3 leaves the detection running; any other step ends it, and later numbers are
            // ignored until step 1 comes again.
            m_positionStarted = step == 3 ? m_positionStarted : false;
            break;
        }
    }

    // Each restart moves the loader on by at most one state. From state 0, bytes 01 00 at 0xBF66
    // lead to 1, a programmed byte at 0x8000 then leads to 2, 03 at 0xBF66 to 3, and 00 00 there
    // to the configured final state. If the flash does not fit, the state stays. States 4 and
    // above are never left here. Unlike loss of supply, a restart keeps the NAD.
    void restart()
    {
        ++m_restarts;
        m_fastBaud = 0;
        m_pendingFast = 0;
        m_write = Pending();
        m_unlockKey = m_unlockRam = false;
        const uint8_t lo = m_flash[0xBF66], hi = m_flash[0xBF67];
        if (m_state == 0 && lo == 0x01 && hi == 0x00)
            m_state = 1;
        else if (m_state == 1 && m_flash[0x8000] != 0xFF)
            m_state = 2;
        else if (m_state == 2 && lo == 0x03)
            m_state = 3;
        else if (m_state == 3 && lo == 0x00 && hi == 0x00)
            m_state = m_cfg.finalState;
    }

    // States 0 to 3 need no unlocking, 4 needs key and RAM block, 5 the RAM block alone; 6 and 7
    // never allow a flash write.
    bool flashWritable() const
    {
        if (m_state == 4)
            return m_unlockKey && m_unlockRam;
        if (m_state == 5)
            return m_unlockRam;
        return m_state >= 0 && m_state <= 3;
    }

    std::vector<uint8_t> writeGrant(int kind, uint32_t address, uint32_t len)
    {
        // The configured limit applies to flash only. An NVRAM header asking for 0x0200 bytes is
        // granted 256, sent as 01 00.
        uint32_t grant = std::min<uint32_t>(len, kind == 1 ? m_cfg.grantLimit : 256u);
        // A locked flash still answers the header; the refusal shows as a count of 0.
        if (kind == 1 && !flashWritable())
            grant = 0;
        // A new header replaces a grant that was not used yet.
        m_write = Pending{kind, address, grant};
        return {statusByte(), uint8_t(grant >> 8), uint8_t(grant), uint8_t(m_cfg.progTimeMs >> 8),
                uint8_t(m_cfg.progTimeMs)};
    }

    void takeData(const uint8_t *d, size_t n)
    {
        // Bytes beyond the grant are dropped, and a shorter block writes just what it brought.
        const uint32_t count = std::min<uint32_t>(uint32_t(n), m_write.count);
        switch (m_write.kind) {
        case 1:
            for (uint32_t i = 0; i < count; ++i)
                m_flash[(m_write.address + i) % kMemorySize] = d[i];
            ++m_pages;
            m_lastWrite = m_write.address;
            break;
        case 2:
            for (uint32_t i = 0; i < count; ++i)
                m_nvram[(m_write.address + i) % kMemorySize] = d[i];
            break;
        case 3:
            for (uint32_t i = 0; i < count; ++i)
                m_ram[(m_write.address + i) % m_ram.size()] = d[i];
            // The block must arrive whole, with exactly this address and length. Sent in another
            // state it clears the unlock instead of setting it.
            if (m_write.address == 0x0730 && count == 6 && std::memcmp(&m_ram[0x0730], kRam4, 6) == 0)
                m_unlockRam = m_state == 4;
            if (m_write.address == 0x17A8 && count == 10 && std::memcmp(&m_ram[0x17A8], kRam5, 10) == 0)
                m_unlockRam = m_state == 5;
            break;
        default:
            break;
        }
        // The grant is spent after one block, even a short one, so each data command needs its own
        // header.
        m_write = Pending();
    }

    std::vector<uint8_t> readBytes(const std::vector<uint8_t> &mem, uint32_t address, uint32_t len)
    {
        std::vector<uint8_t> a{statusByte()};
        // The length is capped rather than refused, so a longer request gets 1024 bytes after the
        // status. Reading runs on from the end of the memory to its start: two bytes from 0xFFFF
        // are those at 0xFFFF and 0x0000.
        len = std::min<uint32_t>(len, 1024);
        for (uint32_t i = 0; i < len; ++i)
            a.push_back(mem[(address + i) % mem.size()]);
        return a;
    }

    // One boot loader command (without B4). *answers: whether it answers.
    std::vector<uint8_t> command(const uint8_t *c, size_t n, bool fast, bool *answers)
    {
        // Cleared first so that a command without a step does not inherit the previous one's. The
        // caller guarantees at least one byte at c.
        lastStep = -1;
        *answers = true;
        const uint8_t op = c[0];
        if (op == 0x03 && n >= 2 && !fast) {
            lastStep = int(MelexisStep::EnterFast);
            // The smaller of wish and maximum wins: a wish of 200 against a maximum of 150 grants
            // 150, that is 150000 baud. The rate is only pending until answerSent() sees the grant
            // go out.
            const int granted = std::min<int>(c[1], m_cfg.maxFastKbps);
            if (m_cfg.refuseFast)
                return {uint8_t(statusByte() | 0x80), 0};
            if (granted > 0)
                m_pendingFast = uint32_t(granted) * 1000;
            return {statusByte(), uint8_t(granted)};
        }
        if (op == 0x80) {
            lastStep = int(MelexisStep::Status);
            // Fast frames bypass the fault handling in handleRequest(), so the fault is applied
            // here. Wrong and Negative both turn into an error status.
            if (fast) {
                const ChipFault f = stepFault(lastStep);
                if (f == ChipFault::NoAnswer) {
                    *answers = false;
                    return {};
                }
                if (f != ChipFault::None)
                    return {uint8_t(0x80 | statusByte()), 0x1A};
            }
            if (m_cfg.errorCode)
                return {uint8_t(0x80 | statusByte()), m_cfg.errorCode};
            return {statusByte()};
        }
        if (op == 0x92 && n >= 5) {
            lastStep = int(MelexisStep::Read);
            std::vector<uint8_t> a{statusByte()};
            const uint32_t len = std::min<uint32_t>(be16(&c[3]), 16);
            for (uint32_t i = 0; i < len; ++i)
                a.push_back(c[1] == 8 && i == 0 ? 0x01 : 0x00);
            return a;
        }
        // The low four bits of the opcode are address bits 16 to 19: F1 80 00 addresses 0x18000,
        // which readBytes() wraps to 0x8000.
        if ((op & 0xF0) == 0xF0 && n >= 5) {
            lastStep = int(MelexisStep::Read);
            // The order of the test matters: on plain LIN fastWorks() is not called, which leaves
            // the fault to handleRequest().
            if (fast && !fastWorks(answers))
                return {};
            return readBytes(m_flash, uint32_t(op & 0x0F) << 16 | be16(&c[1]), be16(&c[3]));
        }
        if (op == 0x08 && n >= 5) {
            lastStep = int(MelexisStep::Read);
            if (fast && !fastWorks(answers))
                return {};
            return readBytes(m_nvram, be16(&c[1]), be16(&c[3]));
        }
        if (((op & 0xF0) == 0x20 || op == 0x47 || op == 0x0D) && n >= 5) {
            lastStep = int(MelexisStep::WriteHeader);
            if (fast && !fastWorks(answers))
                return {};
            const int kind = (op & 0xF0) == 0x20 ? 1 : op == 0x47 ? 2 : 3;
            const uint32_t address = kind == 1 ? (uint32_t(op & 0x0F) << 16 | be16(&c[1])) : be16(&c[1]);
            return writeGrant(kind, address, be16(&c[3]));
        }
        if (op == 0xD3) {
            *answers = false;
            takeData(c + 1, n - 1);
            return {};
        }
        if (op == 0x14 && n >= 9) {
            *answers = false;
            // The first key unlocks only in state 4 and clears the flag in any other; the second
            // always clears it. An unknown key changes nothing, and none of them is answered.
            if (std::memcmp(c + 1, kKey1, 8) == 0)
                m_unlockKey = m_state == 4;
            else if (std::memcmp(c + 1, kKey2, 8) == 0)
                m_unlockKey = false;
            return {};
        }
        if (op == 0xD6)
            return {statusByte()};
        if (op == 0x55 && n >= 2) {
            lastStep = int(MelexisStep::Erase);
            if (fast && !fastWorks(answers))
                return {};
            // Without the unlocking the command still answers with the status but erases nothing,
            // so only the flash or the sector counter shows the difference.
            if (m_state == 5 && m_unlockRam) {
                const uint32_t base = uint32_t(c[1]) << 8;
                // The range is cut at the end of the memory and does not wrap: hi 0x80 clears
                // 0x8000 to 0x87FF, hi 0xFF only 0xFF00 to 0xFFFF.
                std::fill(m_flash.begin() + std::min(base, kMemorySize),
                          m_flash.begin() + std::min(base + 0x800, kMemorySize), 0xFF);
                ++m_erased;
            }
            return {statusByte()};
        }
        if (op == 0xC1) {
            *answers = false;
            restart();
            return {};
        }
        *answers = false;
        // Unknown opcodes and commands that are too short end here without an answer, as does a
        // request for fast mode on fast LIN.
        return {};
    }

    // A fault of the current step on a fast frame; false: no answer.
    bool fastWorks(bool *answers)
    {
        // Any fault, not just NoAnswer, silences a fast command, and the caller returns before
        // doing its work.
        const ChipFault f = stepFault(lastStep);
        lastStep = -1;
        if (f == ChipFault::None)
            return true;
        *answers = false;
        return false;
    }

    MelexisChipConfig m_cfg;
    std::vector<uint8_t> m_flash, m_nvram, m_ram;
    std::vector<uint16_t> m_colour;
    // Colour values as received; m_colour holds the saved ones that are read back.
    uint16_t m_colourPending[24] = {};
    std::vector<uint8_t> m_frameIds;
    int m_state = 0;
    // A rate of 0 means plain LIN; m_pendingFast holds a granted rate until its answer has been
    // sent.
    uint32_t m_fastBaud = 0, m_pendingFast = 0;
    Pending m_write;
    bool m_unlockKey = false, m_unlockRam = false;
    bool m_positionStarted = false;
    int m_restarts = 0, m_pages = 0, m_erased = 0;
    uint32_t m_lastWrite = 0;
    int lastStep = -1;
};

std::shared_ptr<MelexisChip> melexisChip(const std::string &name)
{
    return findNode<MelexisChip>(name);
}

} // namespace

std::shared_ptr<LinNode> makeMelexisChip(std::shared_ptr<LinChannel> anchor, int position)
{
    return std::make_shared<MelexisChip>(std::move(anchor), position);
}

} // namespace detail

using namespace detail;

bool setMelexisChipConfig(const std::string &node, const MelexisChipConfig &config)
{
    auto c = melexisChip(node);
    if (c)
        c->setConfig(config);
    // The result tells whether the node was found; out-of-range settings are adjusted, not
    // reported.
    return bool(c);
}

MelexisChipState melexisChipState(const std::string &node)
{
    auto c = melexisChip(node);
    return c ? c->state() : MelexisChipState();
}

bool setMelexisLoaderState(const std::string &node, int state)
{
    auto c = melexisChip(node);
    if (c)
        c->setLoaderState(state);
    return bool(c);
}

bool failMelexisStep(const std::string &node, MelexisStep step, ChipFault fault, int count)
{
    auto c = melexisChip(node);
    if (c)
        c->failStep(int(step), fault, count);
    return bool(c);
}

} // namespace podsim
