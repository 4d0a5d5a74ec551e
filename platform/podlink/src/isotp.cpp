// ISO-TP framing (see isotp.h).
#include "isotp.h"

#include <algorithm>
#include <cstring>

namespace podsim {
namespace detail {
namespace isotp {

int roundUpFrameLength(int n)
{
    static const int lengths[] = {12, 16, 20, 24, 32, 48, 64};
    if (n <= 8)
        return n < 0 ? 0 : n;
    for (int l : lengths)
        if (n <= l)
            return l;
    return 64;
}

TxFormat formatFrom(const CAN_UDS_ADDR &addr, uint32_t id, uint8_t fill)
{
    TxFormat f;
    const bool ext29 = addr.Flag & 0x01;
    f.id = (id & (ext29 ? 0x1FFFFFFFu : 0x7FFu)) | (ext29 ? 0x80000000u : 0u);
    const int kind = (addr.Flag >> 1) & 0x03;
    f.fd = kind != 0;
    f.brs = kind >= 2;
    f.pad = !(addr.Flag & 0x80);
    if (!f.fd)
        f.txDl = 8;
    else if (!f.pad)
        f.txDl = 64;
    else
        f.txDl = std::max(8, roundUpFrameLength(addr.MaxDLC));
    f.fill = fill;
    f.addrExt = addr.AddrFormats == 1 ? addr.AddrExt : -1;
    return f;
}

static int extBytes(const TxFormat &f)
{
    return f.addrExt >= 0 ? 1 : 0;
}

int singleFrameMax(const TxFormat &f)
{
    return f.txDl <= 8 ? 7 - extBytes(f) : f.txDl - 2 - extBytes(f);
}

CANFD_MSG makeFrame(const TxFormat &f, const uint8_t *bytes, int n)
{
    CANFD_MSG m;
    std::memset(&m, 0, sizeof m);
    m.ID = f.id;
    m.Flags = uint8_t(f.fd ? (0x04 | (f.brs ? 0x01 : 0x00)) : 0x00);
    int at = 0;
    if (f.addrExt >= 0)
        m.Data[at++] = uint8_t(f.addrExt);
    n = std::max(0, std::min(n, f.txDl - at));
    std::memcpy(m.Data + at, bytes, size_t(n));
    at += n;
    int length = at;
    if (f.pad)
        length = f.txDl;
    else if (f.fd)
        length = roundUpFrameLength(at);
    std::memset(m.Data + at, f.fill, size_t(std::max(0, length - at)));
    m.DLC = uint8_t(length);
    return m;
}

CANFD_MSG flowControl(const TxFormat &f, uint8_t status, uint8_t blockSize, uint8_t stMin)
{
    const uint8_t pci[3] = {uint8_t(0x30 | (status & 0x0F)), blockSize, stMin};
    TxFormat fc = f;
    // Flow control carries three bytes; padded it is a classic-length frame.
    if (fc.pad)
        fc.txDl = 8;
    return makeFrame(fc, pci, 3);
}

Segmenter::Segmenter(const TxFormat &f, const uint8_t *pdu, size_t length)
    : m_f(f)
    , m_pdu(pdu)
    , m_length(length)
{
    m_single = length <= size_t(std::max(0, singleFrameMax(f)));
}

CANFD_MSG Segmenter::first()
{
    uint8_t buf[64];
    int n = 0;
    const int ext = extBytes(m_f);
    if (m_single) {
        // A frame longer than 8 bytes (padded or not) needs the escape form.
        const bool escape = m_f.txDl > 8 && (m_f.pad || int(m_length) + 1 + ext > 8);
        if (escape) {
            buf[n++] = 0x00;
            buf[n++] = uint8_t(m_length);
        } else {
            buf[n++] = uint8_t(m_length & 0x0F);
        }
        std::memcpy(buf + n, m_pdu, m_length);
        n += int(m_length);
        m_pos = m_length;
        return makeFrame(m_f, buf, n);
    }
    if (m_length <= 4095) {
        buf[n++] = uint8_t(0x10 | ((m_length >> 8) & 0x0F));
        buf[n++] = uint8_t(m_length & 0xFF);
    } else {
        buf[n++] = 0x10;
        buf[n++] = 0x00;
        buf[n++] = uint8_t(m_length >> 24);
        buf[n++] = uint8_t(m_length >> 16);
        buf[n++] = uint8_t(m_length >> 8);
        buf[n++] = uint8_t(m_length);
    }
    const size_t room = size_t(m_f.txDl - ext - n);
    const size_t take = std::min(room, m_length);
    std::memcpy(buf + n, m_pdu, take);
    n += int(take);
    m_pos = take;
    m_index = 1;
    return makeFrame(m_f, buf, n);
}

CANFD_MSG Segmenter::next()
{
    uint8_t buf[64];
    int sn = m_index & 0x0F;
    if (m_corrupt) {
        sn = (sn + 5) & 0x0F;
        m_corrupt = false;
    }
    buf[0] = uint8_t(0x20 | sn);
    const size_t room = size_t(m_f.txDl - extBytes(m_f) - 1);
    const size_t take = std::min(room, m_length - m_pos);
    std::memcpy(buf + 1, m_pdu + m_pos, take);
    m_pos += take;
    ++m_index;
    return makeFrame(m_f, buf, int(take) + 1);
}

void Segmenter::skip()
{
    const size_t room = size_t(m_f.txDl - extBytes(m_f) - 1);
    m_pos += std::min(room, m_length - m_pos);
    ++m_index;
}

Pci parse(const CANFD_MSG &frame, bool extendedAddressing)
{
    Pci p;
    int len = std::min<int>(frame.DLC, 64);
    const uint8_t *d = frame.Data;
    if (extendedAddressing) {
        if (len < 1)
            return p;
        ++d;
        --len;
    }
    if (len < 1)
        return p;
    switch (d[0] >> 4) {
    case 0: {
        int sfdl = d[0] & 0x0F;
        int at = 1;
        if (sfdl == 0) {
            // Escape form of CAN FD single frames.
            if (len < 2)
                return p;
            sfdl = d[1];
            at = 2;
        }
        if (sfdl == 0 || sfdl > len - at)
            return p;
        p.kind = Pci::Single;
        p.length = uint32_t(sfdl);
        p.data = d + at;
        p.dataLength = sfdl;
        return p;
    }
    case 1: {
        if (len < 2)
            return p;
        uint32_t ffdl = uint32_t((d[0] & 0x0F) << 8) | d[1];
        int at = 2;
        if (ffdl == 0) {
            if (len < 6)
                return p;
            ffdl = (uint32_t(d[2]) << 24) | (uint32_t(d[3]) << 16) | (uint32_t(d[4]) << 8) | d[5];
            at = 6;
        }
        if (ffdl == 0)
            return p;
        p.kind = Pci::First;
        p.length = ffdl;
        p.data = d + at;
        p.dataLength = std::min<int>(len - at, int(std::min<uint32_t>(ffdl, 64)));
        return p;
    }
    case 2:
        p.kind = Pci::Consecutive;
        p.sn = d[0] & 0x0F;
        p.data = d + 1;
        p.dataLength = len - 1;
        return p;
    case 3:
        if (len < 3)
            return p;
        p.kind = Pci::FlowControl;
        p.status = d[0] & 0x0F;
        p.blockSize = d[1];
        p.stMin = d[2];
        return p;
    default:
        return p;
    }
}

int64_t stMinUs(uint8_t stMin)
{
    if (stMin <= 0x7F)
        return int64_t(stMin) * 1000;
    if (stMin >= 0xF1 && stMin <= 0xF9)
        return int64_t(stMin - 0xF0) * 100;
    return 127000;
}

} // namespace isotp
} // namespace detail
} // namespace podsim
