// "elmosDiagChip" and "elmosBmmChip": the simulated Elmos LIN chips
// (podlink_sim_elmos.h).
//
// Diagnostic service of elmosDiagChip (requests and answers as PDUs, numbers
// low byte first):
//   B2 00 ...               F2 23 00 id[15:8] id[23:16] id[7:0]   product identification
//   B2 01 ...               F2 serial[4]                          serial number
//   BB 80                   (none; broadcast, in the boot window) service entry
//   BB 01                   FB 01 id[3]                           chip information
//   BB 02 key[8]            FB 01                                 set key
//   BB 03 00 rate[3]        FB 01 (then at the new rate)          bit rate
//   BB 04 key[8]            FB 01                                 memory key (memory 4 or 3)
//   BB 23 m start[2] len[2] FB 01                                 erase (EEPROM: four bytes)
//   BB 22 m addr[2] data    FB 01                                 write
//   BB 21 m start[2] len[2] FB crc[2]                             CRC-16/MCRF4XX of the range
//   BB 20 m addr[2] len[2]  FB data                               read
//   BB 70 02 64 00          FB 01                                 leave the service
// A refused command answers FB 00.
//
// BMM protocol of elmosBmmChip: see podlink_sim_elmos.h; in raw mode the
// frames carry the enhanced checksum, numbers are big-endian.
#include "bmm.h"
#include "node_lintp.h"
#include "podlink_sim_elmos.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace podsim {
namespace detail {

namespace {

// Guard values of the simulated chips (the loader's constants file holds the same).
const uint8_t kSetKey[8] = {0x45, 0x4C, 0x4D, 0x4F, 0x53, 0x4B, 0x45, 0x59};
const uint8_t kMemKey4[8] = {0x52, 0x4F, 0x4D, 0x41, 0x52, 0x45, 0x41, 0x34};
const uint8_t kMemKey3[8] = {0x46, 0x4C, 0x41, 0x53, 0x48, 0x4B, 0x59, 0x33};
// Both bytes open the erase (0x80) and the write (0x40) sequence of the BMM chip.
const uint8_t kFlashKey[2] = {0xA5, 0x5A};
// Used whole by the erase command 0x7F, but split by the write sequence: the first byte closes
// 0x40, the second closes 0xBF.
const uint8_t kEraseKey[2] = {0xC3, 0x3C};
const uint8_t kEepromKey = 0x96;
// Compared with bytes 3 to 6 of a LIN command frame in linCommand.
const uint8_t kBootEntry[4] = {0xE1, 0x05, 0xB0, 0x07};

// Size of the OTP, flash and ROM images of the diagnostic chip; the BMM chip sizes its memory by
// chip ID instead.
const size_t kProgramSize = 0x8000;
const size_t kEepromSize = 112;

// Works from the lowest bit up, with 0x8408 as the mirrored form of polynomial 0x1021, start value
// 0xFFFF and no final inversion. An empty range gives 0xFFFF; the ASCII digits 1 to 9 give 0x6F91.
uint16_t crcMcrf4xx(const uint8_t *p, size_t n)
{
    uint16_t crc = 0xFFFF;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int b = 0; b < 8; ++b)
            crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0x8408) : uint16_t(crc >> 1);
    }
    return crc;
}

// Same polynomial and start value as above but from the highest bit down, so the two are not
// interchangeable: the digits 1 to 9 give 0x29B1 here.
uint16_t crcCcittFalse(const uint8_t *p, size_t n)
{
    uint16_t crc = 0xFFFF;
    for (size_t i = 0; i < n; ++i) {
        crc ^= uint16_t(p[i] << 8);
        for (int b = 0; b < 8; ++b)
            crc = (crc & 0x8000) ? uint16_t((crc << 1) ^ 0x1021) : uint16_t(crc << 1);
    }
    return crc;
}

// ------------------------------------------------------- diagnostic chip

class ElmosDiagChip : public LinTpNode
{
public:
    // EEPROM, flash and ROM start with the value an erase leaves in them, 0x00 for the EEPROM and
    // 0xFF for the other two. The OTP starts at 0x00 because its writes can only set bits.
    explicit ElmosDiagChip(std::shared_ptr<LinChannel> a)
        : LinTpNode(std::move(a), 0x01, true)
        , m_otp(kProgramSize, 0x00)
        , m_eeprom(kEepromSize, 0x00)
        , m_flash(kProgramSize, 0xFF)
        , m_rom(kProgramSize, 0xFF)
    {
        m_homeBaud = baud.load();
    }

    void setHomeBaud(uint32_t b)
    {
        // The home rate is what a power change returns to, so it is stored besides being made
        // current.
        m_homeBaud = b;
        baud.store(b);
    }

    void setConfig(const ElmosDiagChipConfig &c)
    {
        {
            // The lock covers the configuration alone and ends before setNad is called.
            std::lock_guard<std::mutex> g(m);
            m_cfg = c;
        }
        setNad(c.nad);
    }

    ElmosDiagChipState state()
    {
        // Copies the flags, counters and all four memories under one lock, so the snapshot is
        // consistent in itself.
        std::lock_guard<std::mutex> g(m);
        ElmosDiagChipState s;
        s.exists = true;
        s.powered = isPowered;
        s.bootMode = m_boot;
        s.unlocked = m_unlocked;
        s.baud = baud.load();
        s.entries = m_entries;
        s.writes = m_writes;
        s.exits = m_exits;
        s.otp = m_otp;
        s.eeprom = m_eeprom;
        s.flash = m_flash;
        s.rom = m_rom;
        return s;
    }

protected:
    void powerChanged(bool, int64_t) override
    {
        // Both directions of a power change end the service session: keys, a waiting bit rate and
        // the changed rate are lost. Memories and counters are kept, so what was programmed can be
        // checked after a power cycle.
        m_boot = false;
        m_unlocked = false;
        m_memKey = 0;
        m_pendingBaud = 0;
        baud.store(m_homeBaud);
    }

    void answerSent(const std::vector<uint8_t> &pdu, int64_t) override
    {
        // The rate changes once the positive answer has gone out, because the tester still listens
        // at the old rate for it. A refusal (FB 00) does not switch.
        if (m_pendingBaud && pdu.size() >= 2 && pdu[0] == 0xFB && pdu[1] == 0x01) {
            baud.store(m_pendingBaud);
            m_pendingBaud = 0;
        }
    }

    std::vector<Reply> handleRequest(const LinTpSlave::Request &r, int64_t endUs) override
    {
        const std::vector<uint8_t> &p = r.pdu;
        // A rate whose answer was never sent is dropped by the next request, so a later FB 01 from
        // another command cannot trigger the switch.
        m_pendingBaud = 0;
        if (p.size() < 2)
            return {};
        const int64_t delay = int64_t(m_cfg.answerDelayMs) * 1000;
        // These two identification requests are answered outside the boot mode too, unlike the BB
        // commands below.
        if (p[0] == 0xB2) {
            if (p[1] == 0x00) {
                const uint32_t id = m_cfg.chipId;
                // The identifier is not sent in plain low-to-high order: chip ID 0x52131 goes out
                // as 21 05 31.
                std::vector<uint8_t> a{0xF2, 0x23, 0x00, uint8_t(id >> 8), uint8_t(id >> 16), uint8_t(id)};
                return applyFault(stepFault(int(ElmosDiagStep::ProductId)), 0xB2, {Reply{a, delay}});
            }
            if (p[1] == 0x01) {
                const uint32_t s = m_cfg.serial;
                // Lowest byte first: serial 0x12345678 goes out as 78 56 34 12.
                std::vector<uint8_t> a{0xF2, uint8_t(s), uint8_t(s >> 8), uint8_t(s >> 16), uint8_t(s >> 24)};
                return applyFault(stepFault(int(ElmosDiagStep::Serial)), 0xB2, {Reply{a, delay}});
            }
            return {};
        }
        if (p[0] != 0xBB)
            return {};
        const uint8_t sub = p[1];
        if (sub == 0x80) {
            // The window is measured from power-on to the end of the request and includes its last
            // microsecond. A late entry, or a repeated one in boot mode, changes nothing and is
            // not counted; no case gets an answer.
            if (!m_boot && endUs - poweredAtUs <= int64_t(m_cfg.bootWindowMs) * 1000) {
                m_boot = true;
                ++m_entries;
            }
            return {};
        }
        if (!m_boot)
            return {};
        ElmosDiagStep step;
        // The command takes effect before the fault is looked up. A write with a faulted answer
        // has therefore still changed the memory.
        std::vector<uint8_t> a = command(p, &step);
        if (a.empty())
            return {};
        const ChipFault f = stepFault(int(step));
        // The tester will not see a valid acknowledgement in these cases and stays at the old
        // rate, so the chip must not change over either.
        if (f == ChipFault::Wrong || f == ChipFault::Negative)
            m_pendingBaud = 0;
        return applyFault(f, 0xBB, {Reply{a, delay}});
    }

private:
    // Low byte first: 34 12 reads as 0x1234.
    static uint16_t le16(const uint8_t *q) { return uint16_t(q[0] | q[1] << 8); }

    // The number from the request selects the image. Numbers without one, such as 2, give null,
    // which inRange turns into a refusal.
    std::vector<uint8_t> *memory(uint8_t m)
    {
        switch (m) {
        case 0: return &m_otp;
        case 1: return &m_eeprom;
        case 3: return &m_flash;
        case 4: return &m_rom;
        default: return nullptr;
        }
    }

    static bool inRange(const std::vector<uint8_t> *mem, size_t start, size_t len)
    {
        // The order of the tests matters: start is checked first so that the subtraction cannot
        // wrap around. In the 112-byte EEPROM, start 100 with length 12 fits and length 13 does
        // not; a length of 0 is accepted up to start 112.
        return mem && start <= mem->size() && len <= mem->size() - start;
    }

    std::vector<uint8_t> command(const std::vector<uint8_t> &p, ElmosDiagStep *step)
    {
        const std::vector<uint8_t> ok{0xFB, 0x01}, refused{0xFB, 0x00};
        switch (p[1]) {
        case 0x01:
            *step = ElmosDiagStep::ChipInfo;
            return {0xFB, 0x01, uint8_t(m_cfg.chipId >> 16), uint8_t(m_cfg.chipId >> 8), uint8_t(m_cfg.chipId)};
        case 0x02:
            *step = ElmosDiagStep::SetKey;
            // A wrong or short key also withdraws an earlier unlock.
            m_unlocked = p.size() >= 10 && std::memcmp(p.data() + 2, kSetKey, 8) == 0;
            return m_unlocked ? ok : refused;
        case 0x03: {
            *step = ElmosDiagStep::SetBaud;
            if (p.size() < 6 || p[2] != 0 || !m_unlocked)
                return refused;
            // Three bytes, lowest first: 20 4E 00 is 20000 bit/s. Rates from 1000 to 200000 are
            // accepted, both ends included, and take effect in answerSent.
            const uint32_t rate = uint32_t(p[3]) | uint32_t(p[4]) << 8 | uint32_t(p[5]) << 16;
            if (rate < 1000 || rate > 200000)
                return refused;
            m_pendingBaud = rate;
            return ok;
        }
        case 0x04:
            *step = ElmosDiagStep::MemoryKey;
            // One memory is open at a time: the key of memory 3 closes memory 4 and the other way
            // round. A key that matches neither is refused and leaves the earlier choice in place.
            if (p.size() >= 10 && std::memcmp(p.data() + 2, kMemKey4, 8) == 0)
                m_memKey = 4;
            else if (p.size() >= 10 && std::memcmp(p.data() + 2, kMemKey3, 8) == 0)
                m_memKey = 3;
            else
                return refused;
            return ok;
        case 0x23: {
            *step = ElmosDiagStep::Erase;
            if (p.size() < 7 || !m_unlocked)
                return refused;
            const uint8_t mem = p[2];
            std::vector<uint8_t> *v = memory(mem);
            const size_t start = le16(&p[3]), len = le16(&p[5]);
            // The OTP cannot be erased at all, memories 3 and 4 need their own memory key, and the
            // EEPROM needs just the set key.
            if (!inRange(v, start, len) || ((mem == 3 || mem == 4) && m_memKey != mem) || mem == 0)
                return refused;
            std::fill(v->begin() + long(start), v->begin() + long(start + len), uint8_t(mem == 1 ? 0x00 : 0xFF));
            return ok;
        }
        case 0x22: {
            // The step is chosen before the length check so that a fault can also be applied to a
            // request that is too short; 0xFF stands in for the absent memory number and selects
            // the plain write step.
            const uint8_t mem = p.size() > 2 ? p[2] : 0xFF;
            *step = mem == 1 ? ElmosDiagStep::EepromWrite : ElmosDiagStep::Write;
            if (p.size() < 6 || !m_unlocked)
                return refused;
            std::vector<uint8_t> *v = memory(mem);
            // The data follow the five bytes of the header. The size check above guarantees at
            // least one of them.
            const size_t addr = le16(&p[3]), len = p.size() - 5;
            if (!inRange(v, addr, len) || ((mem == 3 || mem == 4) && m_memKey != mem))
                return refused;
            // OTP bits can be set but not cleared: 0x0F written over 0xF0 gives 0xFF. The other
            // memories take the new byte as it is, without an erase first.
            for (size_t i = 0; i < len; ++i)
                (*v)[addr + i] = mem == 0 ? uint8_t((*v)[addr + i] | p[5 + i]) : p[5 + i];
            // Counts accepted write commands, not bytes.
            ++m_writes;
            return ok;
        }
        case 0x21: {
            *step = ElmosDiagStep::Crc;
            // Neither the CRC nor the read below asks for a key; boot mode and a valid range are
            // enough.
            if (p.size() < 7)
                return refused;
            std::vector<uint8_t> *v = memory(p[2]);
            const size_t start = le16(&p[3]), len = le16(&p[5]);
            if (!inRange(v, start, len))
                return refused;
            const uint16_t crc = crcMcrf4xx(v->data() + start, len);
            // The CRC goes out low byte first, like the other numbers of this protocol.
            return {0xFB, uint8_t(crc), uint8_t(crc >> 8)};
        }
        case 0x20: {
            *step = ElmosDiagStep::Read;
            if (p.size() < 7)
                return refused;
            std::vector<uint8_t> *v = memory(p[2]);
            const size_t start = le16(&p[3]), len = le16(&p[5]);
            if (!inRange(v, start, len))
                return refused;
            // A length of 0 is valid and gives the single byte FB.
            std::vector<uint8_t> a{0xFB};
            a.insert(a.end(), v->begin() + long(start), v->begin() + long(start + len));
            return a;
        }
        case 0x70:
            *step = ElmosDiagStep::Exit;
            // Any other parameter bytes are refused and the session goes on. On success the answer
            // is still sent, since handleRequest has already passed its boot mode check.
            if (p.size() < 5 || p[2] != 0x02 || p[3] != 0x64 || p[4] != 0x00)
                return refused;
            m_boot = false;
            m_unlocked = false;
            ++m_exits;
            return ok;
        // An unknown command is refused and counts as the ChipInfo step, so a fault set for that
        // step applies to it as well.
        default:
            *step = ElmosDiagStep::ChipInfo;
            return refused;
        }
    }

    ElmosDiagChipConfig m_cfg;
    std::vector<uint8_t> m_otp, m_eeprom, m_flash, m_rom;
    bool m_boot = false, m_unlocked = false;
    // 0 for none, otherwise the number of the memory that is open, 3 or 4.
    int m_memKey = 0;
    uint32_t m_homeBaud = 19200, m_pendingBaud = 0;
    int m_entries = 0, m_writes = 0, m_exits = 0;
};

// ---------------------------------------------------------------- BMM chip

class ElmosBmmChip : public LinTpNode, public RawLinPeer
{
public:
    explicit ElmosBmmChip(std::shared_ptr<LinChannel> a)
        : LinTpNode(std::move(a), 0x01, true)
        , m_eeprom(64, 0xFF)
    {
        // The chip ID of the default configuration decides the memory size until setConfig
        // replaces it.
        resize();
    }

    void setConfig(const ElmosBmmChipConfig &c)
    {
        {
            std::lock_guard<std::mutex> g(m);
            m_cfg = c;
            // Refills the program memory with 0xFF, so a new configuration discards what was
            // programmed; the EEPROM keeps its contents.
            resize();
        }
        setNad(c.nad);
    }

    void fail(ElmosBmmStep step, BmmFault fault, int count)
    {
        std::lock_guard<std::mutex> g(m);
        // Replaces an earlier fault of the same step. A count of 0 disables it and a negative one
        // makes it permanent, see take().
        m_faults[int(step)] = {fault, count};
    }

    ElmosBmmChipState state()
    {
        std::lock_guard<std::mutex> g(m);
        ElmosBmmChipState s;
        s.exists = true;
        s.powered = isPowered;
        s.bootMode = m_boot;
        s.rawBaud = m_rawBaud;
        s.connects = m_connects;
        s.statusReplies = m_statusReplies;
        s.erases = m_erases;
        s.blocksWritten = m_blocks;
        s.ends = m_ends;
        s.memory = m_memory;
        s.eeprom = m_eeprom;
        return s;
    }

    void onFrameAt(uint8_t id, const uint8_t *data, uint8_t length, int64_t endUs) override
    {
        // Command frames are handled here under m, and only while the chip still speaks normal
        // LIN; after the switch to raw mode they arrive through rawFrame. Other identifiers go to
        // the transport layer of the base class without m being held.
        if (id == 0x38) {
            std::lock_guard<std::mutex> g(m);
            if (isPowered && length == 8 && !m_rawBaud)
                linCommand(data, endUs);
            return;
        }
        LinTpNode::onFrameAt(id, data, length, endUs);
    }

    bool respond(uint8_t id, uint8_t *data, uint8_t *length, bool *enhanced, int64_t atUs) override
    {
        if (id == 0x3A) {
            std::lock_guard<std::mutex> g(m);
            if (!isPowered || !m_boot || m_rawBaud || !m_statusPending)
                return false;
            // Each status request is good for one answer. The flag is cleared before the fault is
            // looked at, so a suppressed answer is used up and the tester has to ask again.
            m_statusPending = false;
            const BmmFault f = take(ElmosBmmStep::Status);
            // A LIN answer is handed over as data, length and checksum type, with no checksum byte
            // to spoil, so a bad checksum is played as no answer.
            if (f == BmmFault::Missing || f == BmmFault::BadChecksum)
                return false;
            // Wrong alters both the echoed sequence number and the result byte; the sequence
            // number wraps from 0xFF to 0.
            const uint8_t r[8] = {tp.nad(), uint8_t(f == BmmFault::Wrong ? m_seq + 1 : m_seq), 0xFE,
                                  uint8_t(f == BmmFault::Wrong ? 0x01 : 0x00), 0xFF, 0xFF, 0xFF, 0xFF};
            std::memcpy(data, r, 8);
            *length = f == BmmFault::Short ? 5 : 8;
            *enhanced = f != BmmFault::ClassicChecksum;
            ++m_statusReplies;
            return true;
        }
        return LinTpNode::respond(id, data, length, enhanced, atUs);
    }

    void rawFrame(uint32_t rate, const uint8_t *bytes, int count) override
    {
        std::lock_guard<std::mutex> g(m);
        // A raw frame is sync byte, protected identifier, data and checksum, so 4 bytes hold a
        // single data byte. Frames whose rate is outside the tolerance of 0.03 are ignored, as if
        // the chip could not read them.
        if (!isPowered || !m_rawBaud || !ratesMatch(rate, m_rawBaud, 0.03) || count < 4 || bytes[0] != 0x55)
            return;
        const uint8_t pid = bytes[1];
        const uint8_t id = pid & 0x3F;
        const int n = count - 3;
        if (pidOf(id) != pid || linChecksumOf(pid, bytes + 2, n, true) != bytes[count - 1])
            return;
        // Commands carry 8 data bytes, 11 on the wire; data blocks carry 3 header bytes and 64
        // data bytes, 70 on the wire. Other lengths are ignored.
        if (id == 0x38 && n == 8)
            rawCommand(bytes + 2);
        else if (id == 0x39 && n == 67)
            rawData(bytes + 2);
    }

    bool rawHeader(uint32_t rate, uint8_t pid, std::vector<uint8_t> *answer) override
    {
        std::lock_guard<std::mutex> g(m);
        if (!isPowered || !m_rawBaud || !ratesMatch(rate, m_rawBaud, 0.03) || m_pending.empty())
            return false;
        const uint8_t id = pid & 0x3F;
        // The header has to fit the waiting answer: 0x3A fetches the 8-byte ones and 0x3B the
        // longer read answer. A header that does not fit leaves the answer waiting.
        if (pidOf(id) != pid || (id == 0x3A) != (m_pending.size() == 8) || (id != 0x3A && id != 0x3B))
            return false;
        std::vector<uint8_t> d;
        // Taking the answer out makes it a one-time fetch, also when the fault then withholds it.
        d.swap(m_pending);
        const BmmFault f = take(m_pendingStep);
        if (f == BmmFault::Missing)
            return false;
        if (f == BmmFault::Wrong) {
            // Each step is spoiled where its result lies: the high CRC byte of a write result, the
            // sequence number of a status, the result byte of the others.
            if (m_pendingStep == ElmosBmmStep::WriteResult)
                d[3] ^= 0xFF;
            else if (m_pendingStep == ElmosBmmStep::Status)
                d[1] ^= 0x01;
            else
                d[2] = 0x00;
        }
        // Computed after the change above, so a wrong answer still has a valid checksum and
        // reaches the tester's check of the contents.
        uint8_t cs = linChecksumOf(pid, d.data(), int(d.size()), f != BmmFault::ClassicChecksum);
        if (f == BmmFault::BadChecksum)
            cs ^= 0x5A;
        d.push_back(cs);
        // Cuts the checksum and the last two data bytes: an 8-byte answer leaves with 6 bytes.
        if (f == BmmFault::Short)
            d.resize(d.size() - 3);
        *answer = std::move(d);
        return true;
    }

protected:
    void powerChanged(bool, int64_t) override
    {
        // Ends the session and disarms each half-done erase or write sequence. Memories, counters
        // and the faults that were set stay.
        m_boot = false;
        m_rawBaud = 0;
        m_statusPending = false;
        m_eraseArmed = false;
        m_eraseOk = false;
        m_writeArmed = 0;
        m_eepromMode = 0;
        m_pending.clear();
    }

    std::vector<Reply> handleRequest(const LinTpSlave::Request &r, int64_t) override
    {
        const std::vector<uint8_t> &p = r.pdu;
        // Identification works in boot mode and on normal LIN; in raw mode the chip answers
        // through rawHeader instead.
        if (!m_boot || m_rawBaud || p.size() < 2 || p[0] != 0xB2)
            return {};
        std::vector<uint8_t> a;
        if (p[1] == 0x00) {
            const uint32_t id = m_cfg.chipId;
            a = {0xF2, 0x23, 0x00, uint8_t(id >> 8), uint8_t(id >> 16), uint8_t(id)};
        } else if (p[1] == 0x01) {
            const uint32_t s = m_cfg.serial;
            a = {0xF2, uint8_t(s), uint8_t(s >> 8), uint8_t(s >> 16), uint8_t(s >> 24)};
        } else {
            return {};
        }
        const BmmFault f = take(ElmosBmmStep::ProductId);
        if (f == BmmFault::Missing || f == BmmFault::BadChecksum)
            return {};
        // Spoils the second byte, while the positive response byte stays valid.
        if (f == BmmFault::Wrong)
            a[1] ^= 0xFF;
        if (f == BmmFault::Short)
            a.resize(2);
        return {Reply{a, 0}};
    }

private:
    bool is52131() const { return m_cfg.chipId == 0x52131; }
    // Base clock of the raw bit rate: linCommand divides it by the divisor from the tester.
    uint32_t clockHz() const { return is52131() ? 48000000u : 16000000u; }

    void resize()
    {
        // 0x8000 bytes are 64 pages of 512, 0x2000 bytes are 8 KiB.
        m_memory.assign(is52131() ? 0x8000 : 0x2000, 0xFF);
    }

    BmmFault take(ElmosBmmStep step)
    {
        auto it = m_faults.find(int(step));
        if (it == m_faults.end() || it->second.second == 0)
            return BmmFault::None;
        // A positive count is used up call by call: with 2, two calls return the fault and the
        // third returns None. A negative count is left alone and so lasts.
        if (it->second.second > 0)
            --it->second.second;
        return it->second.first;
    }

    void linCommand(const uint8_t *d, int64_t endUs)
    {
        // The boot entry is recognised without looking at the address in byte 0, so it comes
        // before the address check below. It works once per session and inside the boot window.
        if (d[2] == 0xFF && std::memcmp(d + 3, kBootEntry, 4) == 0 && d[7] == 0xFF) {
            if (!m_boot && endUs - poweredAtUs <= int64_t(m_cfg.bootWindowMs) * 1000) {
                m_boot = true;
                ++m_connects;
            }
            return;
        }
        if (!m_boot || (d[0] != tp.nad() && d[0] != 0x7F))
            return;
        if (d[2] == 0xFE) {
            m_seq = d[1];
            m_statusPending = true;
        } else if (d[2] == 0xFC && d[3] == 0x01 && d[4] == 0x04) {
            // High byte first: 01 E0 is 480, which gives 48000000 / 480 = 100000 bit/s on the
            // 52131; the other chips need 160 for the same rate. A divisor of 0 is ignored, which
            // avoids the division and keeps normal LIN.
            const uint32_t divisor = uint32_t(d[5]) << 8 | d[6];
            if (divisor)
                m_rawBaud = clockHz() / divisor;
        }
    }

    void reply(ElmosBmmStep step, std::vector<uint8_t> bytes)
    {
        // One answer is held at a time, so a new one replaces an answer nobody has fetched.
        m_pending = std::move(bytes);
        m_pendingStep = step;
    }

    void rawCommand(const uint8_t *d)
    {
        // Accepts the chip's own address and the LIN broadcast address 0x7F.
        if (d[0] != tp.nad() && d[0] != 0x7F)
            return;
        const uint8_t nad = tp.nad(), seq = d[1];
        switch (d[2]) {
        case 0xFE:
            reply(ElmosBmmStep::Status, {nad, seq, 0xFE, 0x00, 0xFF, 0xFF, 0xFF, 0xFF});
            ++m_statusReplies;
            break;
        case 0x80:
            // First half of the erase: the command 0x7F has an effect just after this one has
            // matched. A wrong key here disarms.
            m_eraseArmed = d[3] == kFlashKey[0] && d[4] == kFlashKey[1];
            break;
        case 0x7F:
            if (m_eraseArmed && d[4] == kEraseKey[0] && d[5] == kEraseKey[1]) {
                if (is52131() && d[3] == 0x00) {
                    // Page number, high byte first: page 2 covers bytes 1024 to 1535. The bound
                    // lets page 63 of the 32 KiB memory through and stops page 64.
                    const size_t page = size_t(d[6]) << 8 | d[7];
                    if ((page + 1) * 512 <= m_memory.size()) {
                        std::fill(m_memory.begin() + long(page * 512), m_memory.begin() + long(page * 512 + 512), 0xFF);
                        m_eraseOk = true;
                        ++m_erases;
                    }
                } else if (!is52131() && d[3] == 0x03) {
                    // The other chip type has no page erase here; its whole program memory goes at
                    // once.
                    std::fill(m_memory.begin(), m_memory.end(), 0xFF);
                    m_eraseOk = true;
                    ++m_erases;
                }
            }
            // Disarmed whether or not the erase worked, so each erase needs its own 0x80 before
            // it.
            m_eraseArmed = false;
            break;
        case 0x83:
            // Reports the erase and resets the result, so asking twice gives a failure the second
            // time unless another erase came between.
            reply(ElmosBmmStep::Erase, {nad, seq, uint8_t(m_eraseOk ? 0xFF : 0x00), 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
            m_eraseOk = false;
            break;
        case 0x40:
            // Writing takes three steps: 0x40 arms (1), 0xBF sets the length and opens the data
            // phase (2), 0x42 asks for the result. A mismatch in either of the first two falls
            // back to 0.
            if (d[3] == kFlashKey[0] && d[4] == kFlashKey[1] && d[7] == kEraseKey[0]) {
                m_writeCrc = uint16_t(d[5] << 8 | d[6]);
                m_writeArmed = 1;
            } else {
                m_writeArmed = 0;
            }
            break;
        case 0xBF:
            if (m_writeArmed == 1 && d[7] == kEraseKey[1]) {
                m_writeLen = size_t(d[3]) << 8 | d[4];
                // Emptied here because rawData derives the write position from the number of bytes
                // received so far.
                m_received.clear();
                m_writeArmed = 2;
            } else {
                m_writeArmed = 0;
            }
            break;
        case 0x42: {
            // The blocks may hold more than was announced: for a length of 100, two blocks bring
            // 128 bytes and the CRC covers the first 100. It is taken over the received bytes, not
            // over the memory, so data written to cells that were not erased does not show in it.
            const bool ok = m_writeArmed == 2 && m_received.size() >= m_writeLen && m_writeLen <= m_memory.size();
            const uint16_t crc = ok ? crcCcittFalse(m_received.data(), m_writeLen) : 0;
            reply(ElmosBmmStep::WriteResult,
                  {nad, seq, uint8_t(ok ? 0xFF : 0x00), uint8_t(crc >> 8), uint8_t(crc), 0xFF, 0xFF, 0xFF});
            m_writeArmed = 0;
            break;
        }
        case 0xC4: {
            const size_t addr = size_t(d[3]) << 8 | d[4];
            const std::vector<uint8_t> &mem = d[6] == 0x01 ? m_eeprom : m_memory;
            std::vector<uint8_t> r{nad, seq, 0xFF};
            // Bytes past the end of the memory read as 0xFF, so the answer has its full 67 bytes,
            // even when the request is refused below through the result byte.
            for (size_t i = 0; i < 64; ++i)
                r.push_back(addr + i < mem.size() ? mem[addr + i] : 0xFF);
            if (d[5] != 0x40 || (d[6] != 0x01 && d[6] != 0x02))
                r[2] = 0x00;
            reply(ElmosBmmStep::Read, std::move(r));
            break;
        }
        case 0x10:
            // Prepares the next 0xEF data frame: mode 1 erases the EEPROM, mode 2 writes it if the
            // block matches the CRC given here. Anything else cancels.
            if (d[7] == kEepromKey && d[3] == 0x81)
                m_eepromMode = 1;
            else if (d[7] == kEepromKey && d[3] == 0x40) {
                m_eepromMode = 2;
                m_eepromCrc = uint16_t(d[5] << 8 | d[6]);
            } else {
                m_eepromMode = 0;
            }
            break;
        case 0xF0:
            // Back to normal LIN and out of boot mode without an answer; a new session needs the
            // boot entry again inside the window.
            m_boot = false;
            m_rawBaud = 0;
            ++m_ends;
            break;
        default:
            break;
        }
    }

    void rawData(const uint8_t *d)
    {
        if (d[0] != tp.nad() && d[0] != 0x7F)
            return;
        if (d[2] == 0xBC && m_writeArmed == 2) {
            // Blocks carry no address, so they have to arrive in order: the first goes to byte 0,
            // the second to byte 64.
            const size_t at = m_received.size();
            for (size_t i = 0; i < 64; ++i)
                if (at + i < m_memory.size() && at + i < m_writeLen)
                    m_memory[at + i] &= d[3 + i]; // flash bits only clear
            m_received.insert(m_received.end(), d + 3, d + 67);
            ++m_blocks;
        } else if (d[2] == 0xEF && !is52131()) {
            if (m_eepromMode == 1)
                std::fill(m_eeprom.begin(), m_eeprom.end(), 0xFF);
            else if (m_eepromMode == 2 && crcCcittFalse(d + 3, 64) == m_eepromCrc)
                std::memcpy(m_eeprom.data(), d + 3, 64);
            // Each data frame needs its own 0x10 command before it.
            m_eepromMode = 0;
        }
    }

    ElmosBmmChipConfig m_cfg;
    std::vector<uint8_t> m_memory, m_eeprom, m_received, m_pending;
    ElmosBmmStep m_pendingStep = ElmosBmmStep::Status;
    // By step number: the fault and how many more times it applies.
    std::map<int, std::pair<BmmFault, int>> m_faults;
    bool m_boot = false, m_statusPending = false, m_eraseArmed = false, m_eraseOk = false;
    uint8_t m_seq = 0;
    // 0 means normal LIN; any other value is the raw bit rate and marks raw mode.
    uint32_t m_rawBaud = 0;
    int m_writeArmed = 0, m_eepromMode = 0;
    uint16_t m_writeCrc = 0, m_eepromCrc = 0;
    size_t m_writeLen = 0;
    int m_connects = 0, m_statusReplies = 0, m_erases = 0, m_blocks = 0, m_ends = 0;
};

} // namespace

std::shared_ptr<LinNode> makeElmosDiagChip(std::shared_ptr<LinChannel> anchor)
{
    return std::make_shared<ElmosDiagChip>(std::move(anchor));
}

std::shared_ptr<LinNode> makeElmosBmmChip(std::shared_ptr<LinChannel> anchor)
{
    return std::make_shared<ElmosBmmChip>(std::move(anchor));
}

} // namespace detail

using namespace detail;

bool setElmosDiagChipConfig(const std::string &node, const ElmosDiagChipConfig &config)
{
    // A missing node and a node of another type both give null, hence false.
    auto c = findNode<ElmosDiagChip>(node);
    if (c)
        c->setConfig(config);
    return bool(c);
}

ElmosDiagChipState elmosDiagChipState(const std::string &node)
{
    auto c = findNode<ElmosDiagChip>(node);
    // For a missing node the caller gets a default state; state() is what sets exists.
    return c ? c->state() : ElmosDiagChipState();
}

bool failElmosDiagStep(const std::string &node, ElmosDiagStep step, ChipFault fault, int count)
{
    auto c = findNode<ElmosDiagChip>(node);
    if (c)
        c->failStep(int(step), fault, count);
    return bool(c);
}

bool setElmosBmmChipConfig(const std::string &node, const ElmosBmmChipConfig &config)
{
    auto c = findNode<ElmosBmmChip>(node);
    if (c)
        c->setConfig(config);
    return bool(c);
}

ElmosBmmChipState elmosBmmChipState(const std::string &node)
{
    auto c = findNode<ElmosBmmChip>(node);
    return c ? c->state() : ElmosBmmChipState();
}

// The count follows take(): positive for that many answers, negative until it is replaced.
bool failElmosBmmStep(const std::string &node, ElmosBmmStep step, BmmFault fault, int count)
{
    auto c = findNode<ElmosBmmChip>(node);
    if (c)
        c->fail(step, fault, count);
    return bool(c);
}

} // namespace podsim
