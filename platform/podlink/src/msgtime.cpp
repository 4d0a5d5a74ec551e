// Bus time of a frame (CAN_CalcMsgTime, CANFD_CalcMsgTime): the frame's bit
// stream is built and stuffed as it goes on the wire. The rules are stated
// in podlink_cantools.h.
#include "api.h"

#include <cmath>

namespace podsim {
namespace detail {

namespace {

const uint8_t kFdLengths[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 12, 16, 20, 24, 32, 48, 64};

// A frame's bits up to where dynamic stuffing ends, with the index of the
// first bit of the data phase (the bit after BRS; -1 when none).
struct BitStream
{
    uint8_t bits[16 + 64 * 8 + 32];
    int n = 0;
    void put(uint32_t value, int width)
    {
        for (int i = width - 1; i >= 0; --i)
            bits[n++] = uint8_t((value >> i) & 1);
    }
};

uint16_t crc15(const BitStream &s)
{
    uint16_t crc = 0;
    for (int i = 0; i < s.n; ++i) {
        const bool next = s.bits[i] ^ ((crc >> 14) & 1);
        crc = uint16_t((crc << 1) & 0x7FFF);
        if (next)
            crc ^= 0x4599;
    }
    return crc;
}

// Stuff bits the bus inserts into s; *afterSplit counts those inserted
// after bit index split (data phase) when split >= 0.
int stuffBits(const BitStream &s, int split, int *afterSplit)
{
    int count = 0, run = 0, late = 0;
    uint8_t last = 2;
    for (int i = 0; i < s.n; ++i) {
        if (s.bits[i] == last) {
            ++run;
        } else {
            last = s.bits[i];
            run = 1;
        }
        if (run == 5) {
            ++count;
            if (split >= 0 && i >= split)
                ++late;
            last = uint8_t(!last); // the stuff bit starts a run of its own
            run = 1;
        }
    }
    if (afterSplit)
        *afterSplit = late;
    return count;
}

// Arbitration field: SOF, identifier, the bit after the identifier (RTR, or
// RRS in CAN FD) and IDE (with SRR and the extended bits).
void putArbitration(BitStream &s, uint32_t id, bool ext, bool remoteBit)
{
    s.put(0, 1); // SOF
    if (ext) {
        s.put((id >> 18) & 0x7FF, 11);
        s.put(1, 1); // SRR
        s.put(1, 1); // IDE
        s.put(id & 0x3FFFF, 18);
        s.put(remoteBit ? 1 : 0, 1);
    } else {
        s.put(id & 0x7FF, 11);
        s.put(remoteBit ? 1 : 0, 1);
        s.put(0, 1); // IDE
    }
}

const int kTailBits = 1 + 2 + 7 + 3; // CRC delimiter, ACK slot and delimiter, EOF, intermission
const int kErrorRecordBits = 17;      // error flag, delimiter, intermission

int classicBits(uint32_t id, bool ext, bool remote, int dlc, const uint8_t *data)
{
    BitStream s;
    putArbitration(s, id, ext, remote);
    if (ext)
        s.put(0, 1); // r1
    s.put(0, 1);     // r0
    s.put(uint32_t(dlc), 4);
    const int bytes = remote ? 0 : std::min(dlc, 8);
    for (int i = 0; i < bytes; ++i)
        s.put(data[i], 8);
    s.put(crc15(s), 15);
    return s.n + stuffBits(s, -1, nullptr) + kTailBits;
}

int roundUs(double us)
{
    if (!(us > 0) || us > 2e9)
        return 0;
    return int(std::llround(us));
}

} // namespace

int classicFrameUs(const CAN_MSG &m, int bitrate)
{
    if (bitrate <= 0)
        return 0;
    if (m.ID == 0xFFFFFFFFu)
        return roundUs(kErrorRecordBits * 1e6 / bitrate);
    const bool ext = m.Extended & 1;
    const int bits = classicBits(m.ID & (ext ? 0x1FFFFFFFu : 0x7FFu), ext, m.Flags & 1, std::min<int>(m.DataLen, 8), m.Data);
    return roundUs(bits * 1e6 / bitrate);
}

int fdFrameUs(const CANFD_MSG &m, int nominal, int dataRate, bool iso)
{
    if (nominal <= 0)
        return 0;
    if (dataRate <= 0)
        dataRate = nominal;
    if (m.ID == 0xFFFFFFFFu)
        return roundUs(kErrorRecordBits * 1e6 / nominal);
    const bool ext = m.ID & 0x80000000u;
    const uint32_t id = m.ID & (ext ? 0x1FFFFFFFu : 0x7FFu);
    if (!(m.Flags & 0x04)) {
        const bool remote = m.ID & 0x40000000u;
        return roundUs(classicBits(id, ext, remote, std::min<int>(m.DLC, 8), m.Data) * 1e6 / nominal);
    }
    const bool brs = m.Flags & 0x01;
    int code = 0;
    while (code < 15 && kFdLengths[code] < std::min<int>(m.DLC, 64))
        ++code;
    const int bytes = kFdLengths[code];

    BitStream s;
    putArbitration(s, id, ext, false); // RRS is dominant
    s.put(1, 1);                       // FDF
    s.put(0, 1);                       // res
    s.put(brs ? 1 : 0, 1);             // BRS
    const int split = s.n;             // ESI is the first bit of the data phase
    s.put((m.Flags & 0x02) ? 1 : 0, 1); // ESI
    s.put(uint32_t(code), 4);
    for (int i = 0; i < bytes; ++i)
        s.put(m.Data[i], 8);
    int lateStuff = 0;
    const int stuff = stuffBits(s, split, &lateStuff);

    const int crcLen = bytes <= 16 ? 17 : 21;
    const int field = crcLen + (iso ? 4 : 0);
    const int fixedStuff = 1 + field / 4;
    const int dataBits = (s.n - split) + lateStuff + field + fixedStuff;
    const int nominalBits = split + (stuff - lateStuff) + kTailBits;
    const double us = nominalBits * 1e6 / nominal + dataBits * 1e6 / (brs ? dataRate : nominal);
    return roundUs(us);
}

} // namespace detail
} // namespace podsim

using namespace podsim;
using namespace podsim::detail;

extern "C" {

int CAN_CalcMsgTime(const CAN_MSG *msg, int bitrate)
{
    // A pure computation, called for every frame a load meter sees: not logged.
    Call c("CAN_CalcMsgTime", -1, -1);
    c.skipLog();
    if (c.faulted())
        return c.injected<int>();
    return msg ? classicFrameUs(*msg, bitrate) : 0;
}

int CANFD_CalcMsgTime(const CANFD_MSG *msg, int nominalBitrate, int dataBitrate, uint8_t isoCrc)
{
    Call c("CANFD_CalcMsgTime", -1, -1);
    c.skipLog();
    if (c.faulted())
        return c.injected<int>();
    return msg ? fdFrameUs(*msg, nominalBitrate, dataBitrate, isoCrc != 0) : 0;
}

} // extern "C"
