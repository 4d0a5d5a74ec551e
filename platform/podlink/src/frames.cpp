// Frame conversions, bus timing, LIN identifiers and checksums, and the
// model table that decides channel counts and CAN clocks.
#include "core.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace podsim {
namespace detail {

std::string hex32(uint32_t v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", v);
    return buf;
}

bool isNetworkHandle(uint32_t handle)
{
    uint32_t cls = handle & 0xFF000001u;
    return cls == 0x55000000u || cls == 0x56000000u;
}

static uint8_t fdLength(uint8_t n)
{
    static const uint8_t steps[] = {12, 16, 20, 24, 32, 48, 64};
    if (n <= 8)
        return n;
    for (uint8_t s : steps)
        if (n <= s)
            return s;
    return 64;
}

bool toWire(const CAN_MSG &in, CANFD_MSG *out)
{
    std::memset(out, 0, sizeof *out);
    bool ext = in.Extended & 1;
    bool remote = in.Flags & 1;
    out->ID = (in.ID & (ext ? 0x1FFFFFFFu : 0x7FFu)) | (ext ? 0x80000000u : 0) | (remote ? 0x40000000u : 0);
    out->DLC = in.DataLen > 8 ? 8 : in.DataLen;
    if (!remote)
        std::memcpy(out->Data, in.Data, out->DLC);
    return true;
}

bool toWire(const CANFD_MSG &in, bool fdAllowed, CANFD_MSG *out)
{
    std::memset(out, 0, sizeof *out);
    if (in.ID == 0xFFFFFFFFu)
        return false; // error frames cannot be sent
    bool fd = in.Flags & 0x04;
    if (fd && !fdAllowed)
        return false;
    bool ext = in.ID & 0x80000000u;
    bool remote = !fd && (in.ID & 0x40000000u);
    out->ID = (in.ID & (ext ? 0x1FFFFFFFu : 0x7FFu)) | (ext ? 0x80000000u : 0) | (remote ? 0x40000000u : 0);
    uint8_t n = in.DLC > 64 ? 64 : in.DLC;
    out->DLC = fd ? fdLength(n) : (n > 8 ? 8 : n);
    out->Flags = fd ? uint8_t(in.Flags & 0x07) : 0;
    if (!remote)
        std::memcpy(out->Data, in.Data, n < out->DLC ? n : out->DLC);
    return true;
}

CAN_MSG toClassic(const CANFD_MSG &in)
{
    CAN_MSG out;
    std::memset(&out, 0, sizeof out);
    if (in.ID == 0xFFFFFFFFu) {
        out.ID = 0xFFFFFFFFu;
        out.Flags = in.Flags & 0xE0;
        out.DataLen = 8;
        std::memcpy(out.Data, in.Data, 8);
    } else {
        out.ID = in.ID & 0x1FFFFFFFu;
        out.Extended = (in.ID & 0x80000000u) ? 1 : 0;
        out.Flags = uint8_t((in.Flags & 0xE0) | ((in.ID & 0x40000000u) ? 1 : 0));
        out.DataLen = in.DLC > 8 ? 8 : in.DLC;
        std::memcpy(out.Data, in.Data, out.DataLen);
    }
    out.TimeStamp = in.TimeStamp;
    out.TimeStampHigh = in.TimeStampHigh;
    return out;
}

int64_t frameTimeUs(const CANFD_MSG &f, uint32_t nbr, uint32_t dbr)
{
    if (nbr == 0)
        nbr = 500000;
    if (dbr == 0)
        dbr = 2000000;
    bool ext = f.ID & 0x80000000u;
    bool fd = f.Flags & 0x04;
    bool remote = f.ID & 0x40000000u;
    int n = remote ? 0 : f.DLC;
    double us;
    if (!fd) {
        int bits = (ext ? 67 : 47) + 8 * n;
        us = bits * 1e6 / nbr;
    } else {
        int arb = ext ? 36 : 17;
        int tail = 12;
        int data = 1 + 4 + 8 * n + 4 + (n <= 16 ? 17 : 21) + 1;
        bool brs = f.Flags & 0x01;
        us = (arb + tail) * 1e6 / nbr + data * 1e6 / (brs ? dbr : nbr);
    }
    int64_t r = int64_t(std::ceil(us));
    return r < 1 ? 1 : r;
}

uint64_t timeValue(const CANFD_MSG &f)
{
    return (uint64_t(f.TimeStampHigh) << 32) | f.TimeStamp;
}

uint64_t timeValue(const CAN_MSG &f)
{
    return (uint64_t(f.TimeStampHigh) << 32) | f.TimeStamp;
}

void setTime(CANFD_MSG &f, uint64_t v)
{
    f.TimeStamp = uint32_t(v);
    f.TimeStampHigh = uint8_t(v >> 32);
}

void setTime(CAN_MSG &f, uint64_t v)
{
    f.TimeStamp = uint32_t(v);
    f.TimeStampHigh = uint8_t(v >> 32);
}

void setTime(LIN_EX_MSG &f, uint64_t v)
{
    f.Timestamp = uint32_t(v);
    f.TimestampHigh = uint8_t(v >> 32);
}

uint8_t pidOf(uint8_t id)
{
    id &= 0x3F;
    auto bit = [id](int i) { return (id >> i) & 1; };
    uint8_t p0 = uint8_t(bit(0) ^ bit(1) ^ bit(2) ^ bit(4));
    uint8_t p1 = uint8_t(!(bit(1) ^ bit(3) ^ bit(4) ^ bit(5)));
    return uint8_t(id | (p0 << 6) | (p1 << 7));
}

uint8_t linChecksumOf(uint8_t pid, const uint8_t *data, int len, bool enhanced)
{
    unsigned sum = enhanced ? pid : 0;
    for (int i = 0; i < len; ++i) {
        sum += data[i];
        if (sum > 0xFF)
            sum -= 0xFF;
    }
    return uint8_t(~sum);
}

int64_t linFrameUs(int len, uint32_t baud, int breakBits)
{
    if (baud == 0)
        baud = 19200;
    if (breakBits <= 0)
        breakBits = 13;
    // break + delimiter, sync byte, PID byte, data bytes and checksum (10 bits each)
    int bits = breakBits + 1 + 10 + 10 + (len > 0 ? 10 * (len + 1) : 0);
    return int64_t(std::ceil(bits * 1e6 / baud));
}

bool ratesMatch(uint32_t a, uint32_t b, double tolerance)
{
    if (a == 0 || b == 0)
        return true;
    return std::fabs(double(a) - double(b)) <= tolerance * double(b);
}

ModelInfo identifyModel(const std::string &product, uint32_t handle, uint32_t firmware)
{
    ModelInfo m;
    const uint32_t b = handle >> 24;
    const bool g = int32_t(firmware) > 0x01080000;
    auto set = [&](const char *name, bool fd, int can, int lin, int pwm, int sent, int sif) {
        m.name = name;
        m.canfd = fd;
        m.can = can;
        m.lin = lin;
        m.pwm = pwm;
        m.sent = sent;
        m.sif = sif;
    };
    if (product == "PODLCANF" || b == 0x53) {
        set("KQV0503", true, 2, 2, 2, g ? 2 : 0, 2);
    } else if (product == "PODLCANB" || (handle >> 28) == 0x4) {
        switch (b) {
        case 0x41: set("KQV0401", false, 2, 1, 1, g ? 1 : 0, 1); break;
        case 0x43: set("KQV0403", false, 2, 2, 2, g ? 2 : 0, 2); break;
        case 0x44: set("KQV0404", false, 2, 2, 2, g ? 2 : 0, 2); break;
        case 0x45: set("KQV0405", false, 2, 2, 2, g ? 2 : 0, 2); break;
        case 0x46: set("KQV0406", false, 2, 4, 4, g ? 4 : 0, 4); break;
        default: set("KQV0402", false, 2, 2, 2, g ? 2 : 0, 2); break;
        }
    } else if (product == "PODLCFLI" || b == 0x54) {
        if (b == 0x54)
            set("KQV0504", true, 2, 4, 6, g ? 4 : 0, 4);
        else
            set("KQV0504", true, 2, 1, 1, 1, 1);
    } else if (product == "NODLCFLI" || b == 0x55) {
        if (b == 0x55)
            set("KQV0505", true, 2, 4, 6, g ? 4 : 0, 4);
        else
            set("KQV0505", true, 2, 1, 1, 1, 1);
    } else if (b == 0x56) {
        set("KQV0506", true, 2, 8, 0, 0, 0);
    } else {
        const char *name = b == 0x21 ? "KQV0201" : b == 0x31 ? "KQV0301" : b == 0x32 ? "KQV0302" : "KQV0101";
        set(name, false, 1, 2, 8, 0, 2);
    }
    // CAN controller clocks: the classic KQV04 family and KQV0302 run at
    // 42 MHz, other classic models at 100 MHz; the CAN FD models at 40 MHz,
    // KQV0505 and KQV0506 at 160 MHz.
    if (m.canfd)
        m.canClockHz = (m.name == "KQV0505" || m.name == "KQV0506") ? 160000000u : 40000000u;
    else
        m.canClockHz = (m.name.compare(0, 5, "KQV04") == 0 || m.name == "KQV0302") ? 42000000u : 100000000u;
    return m;
}

} // namespace detail

uint8_t linPid(uint8_t id) { return detail::pidOf(id); }

uint8_t linChecksum(uint8_t pid, const uint8_t *data, int length, bool enhanced)
{
    return detail::linChecksumOf(pid, data, length, enhanced);
}

int64_t canFrameTimeUs(const CANFD_MSG &msg, uint32_t bitrate, uint32_t dataBitrate)
{
    return detail::frameTimeUs(msg, bitrate, dataBitrate);
}

int64_t linFrameTimeUs(int dataLength, uint32_t bitrate, int breakBits)
{
    return detail::linFrameUs(dataLength, bitrate, breakBits);
}

} // namespace podsim
