// Diagnostic services of the simulated ECU (see uds_server.h and the service
// list in podlink_sim_uds.h).
#include "uds_server.h"

#include <algorithm>
#include <cstring>

namespace podsim {

// Each byte is XORed with a mask byte picked by index and level, rotated left by 3, then raised by
// its index. With level 1, seed 12 34 (hex): 12^45=57, rotated BA, plus 0 is BA; 34^52=66, rotated
// 33, plus 1 is 34. The key buffer must hold n bytes.
void udsKeyFromSeed(const uint8_t *seed, int n, uint8_t level, uint8_t *key)
{
    static const uint8_t mask[4] = {'F', 'E', 'R', 'R'};
    for (int i = 0; i < n; ++i) {
        const uint8_t x = uint8_t(seed[i] ^ mask[(i + level) & 3]);
        key[i] = uint8_t(uint8_t((x << 3) | (x >> 5)) + i);
    }
}

namespace detail {

namespace {

// The keys of m_pages are address / kPage, and every stored page holds exactly this many bytes.
const uint32_t kPage = 4096;
const size_t kLogMax = 1000;

// Negative response codes.
enum : uint8_t {
    NRC_SERVICE_NOT_SUPPORTED = 0x11,
    NRC_SUBFUNCTION_NOT_SUPPORTED = 0x12,
    NRC_LENGTH = 0x13,
    NRC_CONDITIONS = 0x22,
    NRC_SEQUENCE = 0x24,
    NRC_OUT_OF_RANGE = 0x31,
    NRC_SECURITY_DENIED = 0x33,
    NRC_INVALID_KEY = 0x35,
    NRC_EXCEEDED_ATTEMPTS = 0x36,
    NRC_DELAY_NOT_EXPIRED = 0x37,
    NRC_TRANSFER_SUSPENDED = 0x71,
    NRC_WRONG_COUNTER = 0x73,
    NRC_PENDING = 0x78,
    NRC_NOT_IN_SESSION = 0x7F,
};

// handle() recognises a refusal by the 0x7F in front and reads the code at index 2, so the
// three-byte shape must stay.
std::vector<uint8_t> neg(uint8_t sid, uint8_t nrc)
{
    return {0x7F, sid, nrc};
}

// Services whose second byte is a sub-function with the suppress bit.
bool hasSuppressBit(uint8_t sid)
{
    // For other services the second byte is data. Reading identifier 0xF190 has 0xF1 there, whose
    // top bit would otherwise silence the answer.
    switch (sid) {
    case 0x10:
    case 0x11:
    case 0x27:
    case 0x28:
    case 0x31:
    case 0x3E:
    case 0x85:
    case 0x87:
        return true;
    default:
        return false;
    }
}

// Reflected CRC-32. The term 0u - (c & 1u) is all ones when the low bit is set and 0 otherwise, so
// the polynomial is applied without a branch. Empty input gives 0.
uint32_t crc32(const uint8_t *p, size_t n)
{
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
}

// Big-endian, for n up to 4; with more bytes the first ones would be shifted out.
uint32_t readBe(const uint8_t *p, int n)
{
    uint32_t v = 0;
    for (int i = 0; i < n; ++i)
        v = (v << 8) | p[i];
    return v;
}

void appendText(std::vector<uint8_t> &out, const char *text)
{
    out.insert(out.end(), text, text + std::strlen(text));
}

// Once the log is full the oldest PDU is dropped, so the newest kLogMax entries remain in order.
void remember(std::vector<std::vector<uint8_t>> &log, std::vector<uint8_t> pdu)
{
    if (log.size() >= kLogMax)
        log.erase(log.begin());
    log.push_back(std::move(pdu));
}

// Only the low 24 bits of code are sent; status is matched against the mask in the request.
struct Dtc
{
    uint32_t code;
    uint8_t status;
};
const Dtc kDtcs[] = {{0x012345u, 0x09}, {0xC07300u, 0x08}};

} // namespace

// The lengths set here are binding: writeDataById accepts only data of the current size, 17 bytes
// for the VIN and 8 for the user data.
UdsServer::UdsServer()
{
    appendText(m_vin, "FRZDEMO0123456789");
    m_userData.assign(8, 0x00);
}

// Drops the unlock and any seed waiting for its key. The failure count and the lockout time stay,
// so a session change does not clear them.
void UdsServer::endSecurity()
{
    m_unlockedLevel = 0;
    m_seedLevel = 0;
}

std::vector<UdsServer::Answer> UdsServer::handle(const uint8_t *req, size_t n, bool functional, int64_t nowUs)
{
    std::vector<Answer> out;
    if (n == 0)
        return out;
    // Logged before the silence check, so state() shows what a silent ECU received.
    remember(m_requests, Bytes(req, req + n));
    if (m_faults.silent)
        return out;

    // S3: a non-default session ends after a silence.
    if (m_config.s3TimeoutMs > 0 && m_session != 1 && m_lastRequestUs != 0
        && nowUs - m_lastRequestUs > int64_t(m_config.s3TimeoutMs) * 1000) {
        // This runs before the dispatch, so the late request itself is already served in the
        // default session, locked and without a download. A last request time of 0 means none has
        // come yet.
        m_session = 1;
        endSecurity();
        m_downloading = false;
    }
    m_lastRequestUs = nowUs;

    const uint8_t sid = req[0];
    const bool suppress = n >= 2 && hasSuppressBit(sid) && (req[1] & 0x80);
    int64_t busyUs = 0;
    Bytes answer;
    // A forced code skips dispatch, so the request changes no session, security or memory state. A
    // forceNrcSid of 0 matches every service.
    if (m_faults.forceNrc && (m_faults.forceNrcSid == 0 || m_faults.forceNrcSid == sid))
        answer = neg(sid, m_faults.forceNrc);
    else
        answer = dispatch(req, n, nowUs, &busyUs);

    if (answer.empty())
        return out;
    const bool negative = answer[0] == 0x7F;
    if (!negative && suppress)
        return out;
    // On the functional identifier, refusals that only mean "not for this ECU" are swallowed;
    // others, such as a wrong length, are still sent.
    if (negative && functional
        && (answer[2] == NRC_SERVICE_NOT_SUPPORTED || answer[2] == NRC_SUBFUNCTION_NOT_SUPPORTED
            || answer[2] == NRC_OUT_OF_RANGE || answer[2] == NRC_NOT_IN_SESSION || answer[2] == 0x7E))
        return out;
    if (!negative && m_faults.answerOtherSid) {
        // The positive answer of a neighbouring service.
        answer[0] = uint8_t(((sid ^ 0x01) + 0x40) & 0xFF);
    }

    int64_t t = int64_t(std::max(0, m_config.responseDelayMs)) * 1000;
    const int64_t interval = int64_t(std::max(1, m_faults.pendingIntervalMs)) * 1000;
    int pending = (m_faults.pendingSid == 0 || m_faults.pendingSid == sid) ? m_faults.pendingCount : 0;
    // With a 10 ms delay, a count of 2 and a 100 ms interval, pending answers go out at 10 and 110
    // ms and the final one at 210 ms.
    for (int i = 0; i < pending; ++i) {
        out.push_back(Answer{neg(sid, NRC_PENDING), t});
        t += interval;
    }
    // Slow work: pending answers every second until it is done.
    if (busyUs > t) {
        // For work of 2.5 s and no delay, pending answers fall at 0, 1 and 2 s and the final
        // answer at 2.5 s. The work itself is already done; only the answer is late.
        out.push_back(Answer{neg(sid, NRC_PENDING), t});
        for (int64_t p = t + 1000000; p < busyUs; p += 1000000)
            out.push_back(Answer{neg(sid, NRC_PENDING), p});
        t = busyUs;
    }
    out.push_back(Answer{answer, t});
    // Only answers that will be sent reach this log; suppressed ones returned earlier.
    for (const Answer &a : out)
        remember(m_responses, a.pdu);
    return out;
}

// Handlers get the request unchanged, so each masks the suppress bit out of its sub-function
// itself. Those that depend on session or unlock check it on their own.
UdsServer::Bytes UdsServer::dispatch(const uint8_t *req, size_t n, int64_t nowUs, int64_t *busyUs)
{
    const uint8_t sid = req[0];
    switch (sid) {
    case 0x10:
        return sessionControl(req, n);
    case 0x11:
        return ecuReset(req, n);
    case 0x27:
        return securityAccess(req, n, nowUs);
    case 0x22:
        return readDataById(req, n);
    case 0x2E:
        return writeDataById(req, n);
    case 0x31:
        return routineControl(req, n, busyUs);
    case 0x34:
        return requestDownload(req, n);
    case 0x36:
        return transferData(req, n);
    case 0x37:
        return transferExit(req, n);
    case 0x3E:
        if (n != 2)
            return neg(sid, NRC_LENGTH);
        if ((req[1] & 0x7F) != 0)
            return neg(sid, NRC_SUBFUNCTION_NOT_SUPPORTED);
        // Nothing to do here: handle() has already refreshed the time that keeps the session
        // alive.
        return {0x7E, uint8_t(req[1] & 0x7F)};
    case 0x14:
        if (n != 4)
            return neg(sid, NRC_LENGTH);
        // The three group bytes are not looked at; any group hides all the records from readDtc.
        m_dtcsCleared = true;
        return {0x54};
    case 0x19:
        return readDtc(req, n);
    case 0x28:
        if (n != 3)
            return neg(sid, NRC_LENGTH);
        if ((req[1] & 0x7F) > 3)
            return neg(sid, NRC_SUBFUNCTION_NOT_SUPPORTED);
        return {0x68, uint8_t(req[1] & 0x7F)};
    case 0x85:
        if (n < 2)
            return neg(sid, NRC_LENGTH);
        if ((req[1] & 0x7F) != 1 && (req[1] & 0x7F) != 2)
            return neg(sid, NRC_SUBFUNCTION_NOT_SUPPORTED);
        return {0xC5, uint8_t(req[1] & 0x7F)};
    case 0x87: {
        // Link control: verify a fixed (01 id) or a given (02 rate) bit
        // rate, then the transition (03). The ECU itself keeps listening.
        if (n < 2)
            return neg(sid, NRC_LENGTH);
        const uint8_t f = req[1] & 0x7F;
        // Sub-function 0 or one above 3 passes this length test and is refused by the next one.
        if ((f == 1 && n != 3) || (f == 2 && n != 5) || (f == 3 && n != 2))
            return neg(sid, NRC_LENGTH);
        if (f < 1 || f > 3)
            return neg(sid, NRC_SUBFUNCTION_NOT_SUPPORTED);
        if (m_session == 1)
            return neg(sid, NRC_NOT_IN_SESSION);
        return {0xC7, f};
    }
    default:
        return neg(sid, NRC_SERVICE_NOT_SUPPORTED);
    }
}

UdsServer::Bytes UdsServer::sessionControl(const uint8_t *req, size_t n)
{
    if (n != 2)
        return neg(0x10, NRC_LENGTH);
    const uint8_t s = req[1] & 0x7F;
    if (s < 1 || s > 3)
        return neg(0x10, NRC_SUBFUNCTION_NOT_SUPPORTED);
    // Asking again for the running session keeps the unlock; a real change drops it.
    if (s != m_session)
        endSecurity();
    if (s == 1)
        m_downloading = false;
    m_session = s;
    // P2 50 ms, P2* 5000 ms (in units of 10 ms).
    return {0x50, s, 0x00, 0x32, 0x01, 0xF4};
}

UdsServer::Bytes UdsServer::ecuReset(const uint8_t *req, size_t n)
{
    if (n != 2)
        return neg(0x11, NRC_LENGTH);
    const uint8_t r = req[1] & 0x7F;
    if (r < 1 || r > 3)
        return neg(0x11, NRC_SUBFUNCTION_NOT_SUPPORTED);
    m_session = 1;
    endSecurity();
    m_downloading = false;
    // Counts only resets requested over the protocol, and reset() does not clear it.
    ++m_resets;
    return {0x51, r};
}

// An odd sub-function asks for a seed and the next even one brings its key: 0x01 then 0x02. Both
// need a non-default session.
UdsServer::Bytes UdsServer::securityAccess(const uint8_t *req, size_t n, int64_t nowUs)
{
    if (n < 2)
        return neg(0x27, NRC_LENGTH);
    const uint8_t sub = req[1] & 0x7F;
    if (sub == 0 || sub > 0x7E)
        return neg(0x27, NRC_SUBFUNCTION_NOT_SUPPORTED);
    if (m_session == 1)
        return neg(0x27, NRC_NOT_IN_SESSION);
    const int seedLength = std::max(1, std::min(255, m_config.seedLength));
    if (sub & 1) {
        if (n != 2)
            return neg(0x27, NRC_LENGTH);
        // Only seed requests need this check. A key sent during the lockout has no open seed and
        // fails as a sequence error.
        if (nowUs < m_lockoutUntilUs)
            return neg(0x27, NRC_DELAY_NOT_EXPIRED);
        Bytes out = {0x67, sub};
        // An all-zero seed tells the tester that this level is already open. No key is expected
        // after it.
        if (m_unlockedLevel == sub) {
            out.insert(out.end(), size_t(seedLength), 0x00);
            m_seedLevel = 0;
            return out;
        }
        m_lastSeed.clear();
        for (int i = 0; i < seedLength; ++i) {
            // xorshift32; a seed byte is never 0, so a seed never reads as "unlocked".
            m_seedState ^= m_seedState << 13;
            // The state must never be 0, or the generator would stay there; xorshift keeps a
            // non-zero start value non-zero. reset() does not rewind it, so later seeds continue
            // the sequence.
            m_seedState ^= m_seedState >> 17;
            m_seedState ^= m_seedState << 5;
            uint8_t b = uint8_t(m_seedState >> 11);
            m_lastSeed.push_back(b ? b : 0x5A);
        }
        out.insert(out.end(), m_lastSeed.begin(), m_lastSeed.end());
        m_seedLevel = sub;
        return out;
    }
    if (m_seedLevel == 0 || m_seedLevel + 1 != sub)
        return neg(0x27, NRC_SEQUENCE);
    const int level = m_seedLevel;
    // Cleared before the comparison, so each seed allows one try and a wrong key needs a new seed.
    m_seedLevel = 0;
    Bytes expected(m_lastSeed.size());
    udsKeyFromSeed(m_lastSeed.data(), int(m_lastSeed.size()), uint8_t(level), expected.data());
    // The length is compared first, which keeps std::equal from reading beyond the request.
    if (n - 2 == expected.size() && std::equal(expected.begin(), expected.end(), req + 2)) {
        m_unlockedLevel = level;
        m_failedAttempts = 0;
        return {0x67, sub};
    }
    // The third wrong key starts the lockout and a fresh count. Failures add up across seeds and
    // levels until a right key or reset().
    if (++m_failedAttempts >= 3) {
        m_failedAttempts = 0;
        m_lockoutUntilUs = nowUs + int64_t(m_config.lockoutMs) * 1000;
        return neg(0x27, NRC_EXCEEDED_ATTEMPTS);
    }
    return neg(0x27, NRC_INVALID_KEY);
}

// Appends the value to out and returns true; for an unknown identifier out is left untouched.
bool UdsServer::readDid(uint16_t did, Bytes *out) const
{
    switch (did) {
    case 0xF190:
        out->insert(out->end(), m_vin.begin(), m_vin.end());
        return true;
    case 0xF18C:
        appendText(*out, "SN-00000001");
        return true;
    case 0xF187:
        appendText(*out, "FRZ-ECU-0001");
        return true;
    case 0xF189:
        appendText(*out, "1.0.0");
        return true;
    case 0xF186:
        out->push_back(uint8_t(m_session));
        return true;
    case 0xF1A0:
        // Bytes 0 to 199, which makes a single-identifier answer of 203 bytes.
        for (int i = 0; i < 200; ++i)
            out->push_back(uint8_t(i));
        return true;
    case 0x0100:
        out->insert(out->end(), m_userData.begin(), m_userData.end());
        return true;
    default:
        return false;
    }
}

UdsServer::Bytes UdsServer::readDataById(const uint8_t *req, size_t n)
{
    if (n < 3 || (n - 1) % 2 != 0)
        return neg(0x22, NRC_LENGTH);
    Bytes out = {0x62};
    bool any = false;
    for (size_t i = 1; i + 1 < n; i += 2) {
        const uint16_t did = uint16_t((req[i] << 8) | req[i + 1]);
        Bytes data;
        // Unknown identifiers are left out of the answer; the request is refused only if none is
        // known.
        if (!readDid(did, &data))
            continue;
        any = true;
        out.push_back(req[i]);
        out.push_back(req[i + 1]);
        out.insert(out.end(), data.begin(), data.end());
    }
    if (!any)
        return neg(0x22, NRC_OUT_OF_RANGE);
    // Twenty copies of 0xF1A0 give 1 + 20 * 202 = 4041 bytes and pass; twenty-one give 4243 and
    // are refused.
    if (out.size() > 4095)
        return neg(0x22, 0x14); // responseTooLong
    return out;
}

UdsServer::Bytes UdsServer::writeDataById(const uint8_t *req, size_t n)
{
    if (n < 4)
        return neg(0x2E, NRC_LENGTH);
    const uint16_t did = uint16_t((req[1] << 8) | req[2]);
    Bytes *target = did == 0xF190 ? &m_vin : did == 0x0100 ? &m_userData : nullptr;
    if (!target)
        return neg(0x2E, NRC_OUT_OF_RANGE);
    // Data must replace the old value byte for byte, so the stored sizes never change.
    if (n - 3 != target->size())
        return neg(0x2E, NRC_LENGTH);
    if (m_session == 1)
        return neg(0x2E, NRC_CONDITIONS);
    // Any unlocked level is enough here, as for erase and download.
    if (m_unlockedLevel == 0)
        return neg(0x2E, NRC_SECURITY_DENIED);
    target->assign(req + 3, req + n);
    return {0x6E, req[1], req[2]};
}

bool UdsServer::inRegion(uint32_t address, uint32_t length) const
{
    for (const UdsMemoryRegion &r : m_config.regions) {
        // The sum is 64 bits wide: 0xFFFFFFF0 + 0x20 would wrap to 0x10 in 32 bits and seem to
        // fit. The range must lie within one region; two adjacent ones do not combine.
        if (address >= r.start && uint64_t(address) + length <= uint64_t(r.start) + r.size)
            return true;
    }
    return false;
}

UdsServer::Bytes UdsServer::routineControl(const uint8_t *req, size_t n, int64_t *busyUs)
{
    if (n < 4)
        return neg(0x31, NRC_LENGTH);
    const uint8_t type = req[1] & 0x7F;
    const uint16_t id = uint16_t((req[2] << 8) | req[3]);
    if (id != 0xFF00 && id != 0x0202 && id != 0xFF01 && id != 0x0203)
        return neg(0x31, NRC_OUT_OF_RANGE);
    if (type == 3) {
        // Results can be read in any session. They last until reset() clears them, and a routine
        // not yet started gives a sequence error.
        auto it = m_routineResults.find(id);
        if (it == m_routineResults.end())
            return neg(0x31, NRC_SEQUENCE);
        return {0x71, 0x03, req[2], req[3], it->second};
    }
    if (type != 1)
        return neg(0x31, NRC_SUBFUNCTION_NOT_SUPPORTED);
    uint8_t status = 0;
    if (id == 0xFF00) {
        if (m_session != 2)
            return neg(0x31, NRC_CONDITIONS);
        if (m_unlockedLevel == 0)
            return neg(0x31, NRC_SECURITY_DENIED);
        if (n == 4) {
            eraseAll();
        } else {
            // The high nibble is the size width, the low nibble the address width. For 44 08 00 00
            // 00 00 00 10 00 that is 4 and 4, n is 13, and 0x1000 bytes at 0x08000000 are erased.
            const int sizeBytes = req[4] >> 4, addrBytes = req[4] & 0x0F;
            if (addrBytes < 1 || addrBytes > 4 || sizeBytes < 1 || sizeBytes > 4 || n != size_t(5 + addrBytes + sizeBytes))
                return neg(0x31, NRC_LENGTH);
            const uint32_t address = readBe(req + 5, addrBytes);
            const uint32_t size = readBe(req + 5 + addrBytes, sizeBytes);
            if (size == 0 || !inRegion(address, size))
                return neg(0x31, NRC_OUT_OF_RANGE);
            std::vector<uint8_t> ff(size, 0xFF);
            // Plain overwrite is needed, because flash semantics can only clear bits and would
            // never bring a byte back to 0xFF.
            writeMemory(address, ff.data(), ff.size(), false);
        }
        *busyUs = int64_t(std::max(0, m_config.eraseTimeMs)) * 1000;
    } else if (id == 0x0202) {
        if (n == 8) {
            const uint32_t expected = readBe(req + 4, 4);
            if (!m_haveLastDownload) {
                status = 1;
            } else {
                // Covers the whole size announced in the last accepted download request; bytes
                // never written count as 0xFF.
                const Bytes data = readMemory(m_lastDlAddress, m_lastDlSize);
                status = crc32(data.data(), data.size()) == expected ? 0 : 1;
            }
        } else if (n != 4) {
            return neg(0x31, NRC_LENGTH);
        }
    }
    // Reached only by routines that were accepted, since refusals return earlier. 0xFF01 and
    // 0x0203 do no work and store 0.
    m_routineResults[id] = status;
    return {0x71, 0x01, req[2], req[3], status};
}

UdsServer::Bytes UdsServer::requestDownload(const uint8_t *req, size_t n)
{
    if (n < 5)
        return neg(0x34, NRC_LENGTH);
    // Same width nibbles as in the erase routine, here counted from the third request byte.
    const int sizeBytes = req[2] >> 4, addrBytes = req[2] & 0x0F;
    if (addrBytes < 1 || addrBytes > 4 || sizeBytes < 1 || sizeBytes > 4)
        return neg(0x34, NRC_OUT_OF_RANGE);
    if (n != size_t(3 + addrBytes + sizeBytes))
        return neg(0x34, NRC_LENGTH);
    if (m_session != 2)
        return neg(0x34, NRC_CONDITIONS);
    if (m_unlockedLevel == 0)
        return neg(0x34, NRC_SECURITY_DENIED);
    if (req[1] != 0x00)
        return neg(0x34, NRC_OUT_OF_RANGE); // no compression or encryption
    // One download at a time: the open one must end by transfer exit, a return to the default
    // session or a reset.
    if (m_downloading)
        return neg(0x34, NRC_CONDITIONS);
    const uint32_t address = readBe(req + 3, addrBytes);
    const uint32_t size = readBe(req + 3 + addrBytes, sizeBytes);
    if (size == 0 || !inRegion(address, size))
        return neg(0x34, NRC_OUT_OF_RANGE);
    m_downloading = true;
    m_dlAddress = address;
    m_dlSize = size;
    m_dlReceived = 0;
    m_dlCounter = 1;
    m_haveLastDownload = true;
    m_lastDlAddress = address;
    m_lastDlSize = size;
    // The high nibble of lengthFormat, held to 1 to 4, is the number of length bytes. With 0x20
    // and a block length of 0x0402 the answer is 74 20 04 02.
    int lengthBytes = std::max(1, std::min(4, m_config.lengthFormat >> 4));
    Bytes out = {0x74, uint8_t(lengthBytes << 4)};
    for (int i = lengthBytes - 1; i >= 0; --i)
        out.push_back(uint8_t(m_config.maxBlockLength >> (8 * i)));
    return out;
}

UdsServer::Bytes UdsServer::transferData(const uint8_t *req, size_t n)
{
    if (n < 2)
        return neg(0x36, NRC_LENGTH);
    if (!m_downloading)
        return neg(0x36, NRC_SEQUENCE);
    // The limit includes the service and counter bytes, so 0x0402 (1026) allows 1024 data bytes
    // per block.
    if (n > m_config.maxBlockLength)
        return neg(0x36, NRC_LENGTH);
    const uint8_t counter = req[1];
    // The cast handles the wrap: when the counter has gone to 0, the previous block is 0xFF.
    // Without the received test, a first block numbered 0 would pass as a repeat.
    if (counter == uint8_t(m_dlCounter - 1) && m_dlReceived > 0)
        return {0x76, counter}; // a repeated block: answered, not written again
    if (counter != m_dlCounter)
        return neg(0x36, NRC_WRONG_COUNTER);
    const uint32_t length = uint32_t(n - 2);
    // Checked before writing, so an oversized block changes neither the memory nor the counter.
    if (uint64_t(m_dlReceived) + length > m_dlSize)
        return neg(0x36, NRC_TRANSFER_SUSPENDED);
    writeMemory(m_dlAddress + m_dlReceived, req + 2, length, true);
    m_dlReceived += length;
    // Advances only after an accepted block and wraps from 0xFF to 0x00.
    ++m_dlCounter;
    return {0x76, counter};
}

UdsServer::Bytes UdsServer::transferExit(const uint8_t *req, size_t n)
{
    (void)req;
    if (!m_downloading)
        return neg(0x37, NRC_SEQUENCE);
    (void)n;
    // Address, size and received count stay, so state() still reports the finished download.
    m_downloading = false;
    return {0x77};
}

UdsServer::Bytes UdsServer::readDtc(const uint8_t *req, size_t n)
{
    if (n < 2)
        return neg(0x19, NRC_LENGTH);
    const uint8_t sub = req[1] & 0x7F;
    if (sub != 1 && sub != 2)
        return neg(0x19, NRC_SUBFUNCTION_NOT_SUPPORTED);
    if (n != 3)
        return neg(0x19, NRC_LENGTH);
    const uint8_t mask = req[2];
    Bytes out = {0x59, sub};
    int count = 0;
    Bytes records;
    if (!m_dtcsCleared) {
        for (const Dtc &d : kDtcs) {
            // A record counts when it shares a status bit with the mask: 0x08 selects both
            // entries, 0x01 only the first.
            if (!(d.status & mask))
                continue;
            ++count;
            records.push_back(uint8_t(d.code >> 16));
            records.push_back(uint8_t(d.code >> 8));
            records.push_back(uint8_t(d.code));
            records.push_back(d.status);
        }
    }
    out.push_back(0xFF); // status availability mask
    // Sub-function 1 reports the number only, so mask 0x08 gives 59 01 FF 01 00 02. Sub-function 2
    // lists the records, the first as 01 23 45 09.
    if (sub == 1) {
        out.push_back(0x01); // ISO 14229-1 DTC format
        out.push_back(uint8_t(count >> 8));
        out.push_back(uint8_t(count));
    } else {
        out.insert(out.end(), records.begin(), records.end());
    }
    return out;
}

// A copy, logs included, so later requests do not alter it.
UdsEcuState UdsServer::state() const
{
    UdsEcuState s;
    s.session = m_session;
    s.unlockedLevel = m_unlockedLevel;
    s.lastSeed = m_lastSeed;
    s.failedAttempts = m_failedAttempts;
    s.downloading = m_downloading;
    s.downloadAddress = m_dlAddress;
    s.downloadSize = m_dlSize;
    s.downloadReceived = m_dlReceived;
    s.resets = m_resets;
    s.requests = m_requests;
    s.responses = m_responses;
    return s;
}

// Written identifiers, cleared trouble codes, the reset count, the configuration and the faults
// are kept as well as the memory.
void UdsServer::reset()
{
    m_session = 1;
    endSecurity();
    m_lastSeed.clear();
    m_failedAttempts = 0;
    m_lockoutUntilUs = 0;
    m_downloading = false;
    // Back to "no request yet", so the next request cannot trip the session timeout.
    m_lastRequestUs = 0;
    m_routineResults.clear();
    m_requests.clear();
    m_responses.clear();
}

std::vector<uint8_t> UdsServer::readMemory(uint32_t address, uint32_t length) const
{
    // An empty result means the range is not inside a region, or that length is 0.
    if (!inRegion(address, length))
        return {};
    std::vector<uint8_t> out(length, 0xFF);
    for (uint32_t done = 0; done < length;) {
        const uint32_t a = address + done;
        const uint32_t page = a / kPage, off = a % kPage;
        // Stops at the page end: 0x20 bytes from 0x0FF0 are read as 16 from page 0 and 16 from
        // page 1.
        const uint32_t take = std::min(kPage - off, length - done);
        // find() creates no page, so a missing one simply leaves the 0xFF fill.
        auto it = m_pages.find(page);
        if (it != m_pages.end())
            std::memcpy(out.data() + done, it->second.data() + off, take);
        done += take;
    }
    return out;
}

bool UdsServer::writeMemory(uint32_t address, const uint8_t *data, size_t length, bool flashSemantics)
{
    // The size test comes before the cast, which would otherwise cut a large length down to one
    // that fits. Nothing is written on failure.
    if (length > 0xFFFFFFFFu || !inRegion(address, uint32_t(length)))
        return false;
    for (size_t done = 0; done < length;) {
        const uint32_t a = address + uint32_t(done);
        const uint32_t page = a / kPage, off = a % kPage;
        const size_t take = std::min<size_t>(kPage - off, length - done);
        Bytes &p = m_pages[page];
        // A new page starts erased, so a partial write leaves the rest at 0xFF and the AND below
        // has set bits to clear.
        if (p.empty())
            p.assign(kPage, 0xFF);
        // Flash semantics can only turn bits off: writing 0xF0 over 0x3C leaves 0x30, so old data
        // must be erased first.
        for (size_t i = 0; i < take; ++i)
            p[off + i] = flashSemantics ? uint8_t(p[off + i] & data[done + i]) : data[done + i];
        done += take;
    }
    return true;
}

void UdsServer::eraseAll()
{
    // Dropping the pages is a full erase, because readMemory gives 0xFF where no page exists.
    m_pages.clear();
}

} // namespace detail
} // namespace podsim
