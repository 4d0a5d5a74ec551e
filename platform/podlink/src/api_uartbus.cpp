// EUCAN and NCAN traffic of the UART channels of the CAN-port wiring: the
// frames of both wire formats (podlink_eucan.h, podlink_ncan.h), the
// adapter-played request lists (EUCAN_SendMsg, NCAN_SendMsg), their stops and
// the NCAN decoder. A request and the slave's answer travel as one frame; the
// slave is the uartCanNode on the bus (node_uartcan.cpp), whose memory
// answers reads and keeps writes.
#include "api.h"
#include "podlink_sim_uartbus.h"
#include "portsend.h"

#include <algorithm>
#include <atomic>
#include <cstring>

using namespace podsim;
using namespace podsim::detail;

namespace {

// One set of fault bits for all channels; atomic because it is set and read without a lock.
std::atomic<uint32_t> g_faults{0};

bool fault(uint32_t bit)
{
    return (g_faults.load() & bit) != 0;
}

// Reflected CRC bit loop: `poly` is the reversed polynomial.
uint8_t reflectedCrc(uint8_t reg, uint8_t poly, const uint8_t *data, int n)
{
    // Bits enter lowest first, which is why the register shifts right and the polynomial is given
    // reversed.
    for (int i = 0; i < n; ++i) {
        uint8_t b = data[i];
        for (int k = 0; k < 8; ++k) {
            reg = ((reg ^ b) & 1) ? uint8_t((reg >> 1) ^ poly) : uint8_t(reg >> 1);
            b >>= 1;
        }
    }
    return reg;
}

// Bit 7 makes the number of ones even: 0x43 has three and becomes 0xC3, 0x41 has two and stays
// 0x41.
uint8_t parityBit7(uint8_t low7)
{
    int ones = 0;
    for (int i = 0; i < 7; ++i)
        ones += (low7 >> i) & 1;
    return uint8_t((low7 & 0x7F) | ((ones & 1) << 7));
}

// Bit 6 is the parity of bits 0, 2 and 4, bit 7 the inverted parity of bits 1, 3 and 5. Command
// 0x01 becomes 0xC1, command 0 becomes 0x80.
uint8_t cmdByte(uint8_t cmd)
{
    cmd &= 0x3F;
    const int b6 = ((cmd >> 0) ^ (cmd >> 2) ^ (cmd >> 4)) & 1;
    const int b7 = (((cmd >> 1) ^ (cmd >> 3) ^ (cmd >> 5)) & 1) ^ 1;
    return uint8_t(cmd | (b6 << 6) | (b7 << 7));
}

// DLT switches from a plain byte count to blocks of six: DLEN 3 means 3 bytes, or 24 with DLT set.
// The largest result is 96.
int ncanDataCount(int dlt, int dlen)
{
    dlen &= 0x0F;
    return dlt ? 6 * (dlen + 1) : dlen;
}

// The code counts units of 10 bits, rounded up to whole bytes: code 0 is 10 bits in 2 bytes, code
// 3 is 40 bits in 5, code 15 is 160 bits in 20.
int eucanDataCount(int dlc)
{
    const int l = (dlc & 0x0F) + 1;
    return (l * 10 + 7) / 8;
}

// ------------------------------------------------------------ send runs

struct UartRun
{
    std::weak_ptr<CanChannel> channel;
    bool ncan = false;
    // Only the list that matches `ncan` is set; the accessors below pick by that flag and would
    // dereference null on the other.
    std::shared_ptr<const std::vector<EUCAN_MSG>> eucan;
    std::shared_ptr<const std::vector<NCAN_MSG>> ncanMsgs;
    uint64_t gen = 0;
    bool readBack = false;
    int passes = -1;

    size_t size() const { return ncan ? ncanMsgs->size() : eucan->size(); }
    uint32_t count(size_t i) const { return ncan ? (*ncanMsgs)[i].TimeStampHigh : (*eucan)[i].SendTimes; }
    // The NCAN record keeps its period in TimeStamp and its send count in TimeStampHigh. A
    // negative EUCAN frame time counts as 0, which means back to back.
    int64_t periodUs(size_t i) const
    {
        return ncan ? int64_t((*ncanMsgs)[i].TimeStamp) : std::max<int64_t>(0, (*eucan)[i].FrameTimeUs);
    }
};

// Tells the shared send helpers which port of the channel they work on.
UartPort &uartPort(CanChannel &ch)
{
    return ch.uart;
}

void runStep(const UartRun &run, ListPos pos, int64_t dueUs)
{
    const auto ch = run.channel.lock();
    if (!ch)
        return;
    if (!seekSentRecord(pos, run.size(), run.passes, [&run](size_t i) { return run.count(i); }))
        return portSendEnded(ch, run.gen, uartPort);
    const size_t index = pos.index;
    uint8_t counter = 0;
    uint8_t breakBits = 13;
    {
        std::lock_guard<std::mutex> g(ch->m);
        // A replaced, stopped or closed run ends silently here. It must not touch the port, which
        // may already belong to a newer run.
        if (ch->uart.sendGen != run.gen || !ch->uart.active)
            return;
        ++ch->uart.sent;
        counter = ch->uart.eucanCounter;
        // The counter has six bits and wraps from 63 to 0. It advances with every sent frame, also
        // for those whose format does not carry it.
        ch->uart.eucanCounter = uint8_t((counter + 1) & 0x3F);
        breakBits = ch->uart.breakBits;
    }
    // Looked up after the channel lock is released. A null slave makes the frame builders leave
    // out the answer.
    const auto slave = fault(UartSlaveSilent) ? nullptr : uartSlaveOn(ch);
    std::vector<uint8_t> bytes;
    UCAN_RAW_MSG rec;
    std::memset(&rec, 0, sizeof rec);
    if (run.ncan) {
        const NCAN_MSG &m = (*run.ncanMsgs)[index];
        bytes = ncanFrame(m, slave.get());
        // A record without its own break length uses the channel's.
        rec.BreakBits = m.BreakBits ? m.BreakBits : breakBits;
    } else {
        const EUCAN_MSG &m = (*run.eucan)[index];
        bytes = eucanFrame(m, counter, slave.get());
        rec.BreakBits = m.BreakBits ? m.BreakBits : breakBits;
    }
    // The longest frames stay below the limit: NCAN has 4 + 96 + 2 + 1 = 103 bytes, EUCAN 5 + 1 +
    // 20 + 1 + 1 = 28.
    rec.DataLen = uint8_t(std::min<size_t>(bytes.size(), 128));
    std::memcpy(rec.Data, bytes.data(), rec.DataLen);
    const int64_t endUs = uartChannelTransmit(ch, rec, run.readBack, dueUs);
    // The period counts from the due time, unless the frame ends later. Due at 1000 µs with period
    // 5000, the next is due at 6000, or at 7200 if the frame ends then.
    const int64_t next = std::max(dueUs + run.periodUs(index), endUs);
    {
        std::lock_guard<std::mutex> g(ch->m);
        // startRun takes this time over when it replaces the run, so an outdated run must not
        // overwrite it.
        if (ch->uart.sendGen == run.gen)
            ch->uart.nextDueUs = next;
    }
    if (!advanceListPos(pos, run.count(index), run.size(), run.passes))
        return postIfAlive(endUs, run.channel, [gen = run.gen](const std::shared_ptr<CanChannel> &c) {
            portSendEnded(c, gen, uartPort);
        });
    sim().sched.post(next, [run, pos](int64_t at) { runStep(run, pos, at); });
}

// Starts a run on a channel checked by the caller; a running send of the
// channel ends and the new one takes its next frame time (no gap, no burst).
int startRun(Call &c, const std::shared_ptr<CanChannel> &ch, UartRun run, bool ncan)
{
    bool sends = false;
    for (size_t i = 0; i < run.size(); ++i)
        sends = sends || run.count(i) > 0;
    int64_t start = c.sim().clock.nowUs();
    {
        std::lock_guard<std::mutex> g(ch->m);
        UartPort &p = ch->uart;
        // An NCAN channel takes NCAN requests only and the other way round; the port must also be
        // an active master.
        if (!p.active || !p.master || p.ncan != ncan)
            return c.ret(PODLINK_ERR_STATE);
        if (!ncan)
            p.eucan = true;
        // If the old run was due next at 20000 µs and it is now 15000, the new run starts at
        // 20000.
        if (p.sending)
            start = std::max(start, p.nextDueUs);
        run.gen = ++p.sendGen;
        // A list with nothing to send, or 0 passes, starts nothing, but the raised number has
        // already ended the old run.
        p.sending = sends && run.passes != 0;
        p.nextDueUs = start;
    }
    if (sends && run.passes != 0)
        c.sim().sched.post(start, [run](int64_t at) { runStep(run, ListPos(), at); });
    return c.ret(PODLINK_OK);
}

} // namespace

namespace podsim {
namespace detail {

void uartChannelDialect(int handle, int channel, bool eucan)
{
    auto d = sim().device(uint32_t(handle));
    auto ch = d ? d->canAt(channel) : nullptr;
    if (!ch)
        return;
    std::lock_guard<std::mutex> g(ch->m);
    ch->uart.eucan = eucan;
    // The frame counter starts again at 0 whenever the dialect is set.
    ch->uart.eucanCounter = 0;
}

// Builds request and answer as one byte sequence. Without a slave only the header is returned. A
// write changes the slave's memory while the frame is being built, before it is on the wire.
std::vector<uint8_t> eucanFrame(const EUCAN_MSG &m, uint8_t counter, UartSlaveMemory *slave)
{
    const bool write = (m.Cmd & 1) != 0;
    // Commands 2 and 3 put a six-bit CRC into the fourth byte; commands 0 and 1 put the counter
    // there and add a CRC byte of their own.
    const bool hd3 = m.Cmd >= 2;
    const int code = m.DLC & 0x0F;
    const int e = eucanDataCount(code);
    const uint8_t dev = m.DevAddr & 0x1F;
    std::vector<uint8_t> f;
    f.push_back(0x55);
    f.push_back(m.MemAddr);
    // The length code is split: its low two bits go here, the high two into the next byte. Device
    // 5, write, code 9 gives 0x05 | 0x20 | 0x40 = 0x65 and b3 = 2; with counter 7 the next byte is
    // 0x1E.
    f.push_back(uint8_t(dev | (write ? 0x20 : 0) | ((code & 3) << 6)));
    const uint8_t b3 = uint8_t((code >> 2) & 3);
    if (hd3) {
        uint8_t c6 = eucanCrc6(f[1], f[2], b3);
        if (fault(EucanBadHeaderCheck))
            c6 = uint8_t((c6 + 1) & 0x3F);
        f.push_back(uint8_t(b3 | (c6 << 2)));
    } else {
        f.push_back(uint8_t(b3 | ((counter & 0x3F) << 2)));
        // The check starts after the leading 0x55, which is in neither header check.
        uint8_t c8 = eucanCrc8(&f[1], 3);
        if (fault(EucanBadHeaderCheck))
            c8 = uint8_t(c8 + 1);
        f.push_back(c8);
    }
    const uint8_t ack = fault(EucanAckZeroBits) ? 0x07 : 0xFF;
    const bool acks = !fault(EucanNoAck);
    // The slave answers only a header whose check holds.
    if (!slave || fault(EucanBadHeaderCheck))
        return f;
    if (acks)
        f.push_back(ack);
    else
        return f;
    uint8_t data[20] = {};
    if (write) {
        std::memcpy(data, m.Data, size_t(e));
        std::lock_guard<std::mutex> g(slave->m);
        // Addresses wrap within the device's 256 bytes: 4 bytes from 0xFE go to 0xFE, 0xFF, 0x00
        // and 0x01.
        for (int i = 0; i < e; ++i)
            slave->eucan[dev][(m.MemAddr + i) & 0xFF] = data[i];
    } else {
        std::lock_guard<std::mutex> g(slave->m);
        for (int i = 0; i < e; ++i)
            data[i] = slave->eucan[dev][(m.MemAddr + i) & 0xFF];
    }
    f.insert(f.end(), data, data + e);
    uint8_t check = eucanCrc8(data, e);
    if (fault(EucanBadDataCheck))
        check = uint8_t(check + 1);
    f.push_back(check);
    // A write is acknowledged twice, after the header and after the data; a read ends with its
    // check byte.
    if (write)
        f.push_back(ack);
    return f;
}

// Builds an NCAN request with the slave's part. A read without a slave ends after the four header
// bytes, while a write is sent in full and only lacks the acknowledge.
std::vector<uint8_t> ncanFrame(const NCAN_MSG &m, UartSlaveMemory *slave)
{
    const bool read = m.ReadFlag != 0;
    const uint8_t addr = m.Addr & 0x3F;
    const int n = ncanDataCount(m.DLT, m.DLEN);
    std::vector<uint8_t> f;
    f.push_back(PODLINK_NCAN_SYNC);
    // Address 0x05 with the read bit gives 0x45, which has three ones, so the parity makes it
    // 0xC5.
    uint8_t pidh = parityBit7(uint8_t(addr | (read ? 0x40 : 0)));
    uint8_t pidl = parityBit7(uint8_t((m.DLEN & 0x0F) | ((m.DLT ? 1 : 0) << 4) | ((m.MsgFlags & 3) << 5)));
    uint8_t cmd = cmdByte(m.Cmd);
    // These faults flip just a check bit, so a decoder still gets the right fields along with the
    // error flag.
    if (fault(NcanPidhError))
        pidh ^= 0x80;
    if (fault(NcanPidlError))
        pidl ^= 0x80;
    if (fault(NcanCmdError))
        cmd ^= 0x40;
    f.push_back(pidh);
    f.push_back(pidl);
    f.push_back(cmd);
    uint8_t data[96] = {};
    if (read) {
        if (!slave)
            return f;
        std::lock_guard<std::mutex> g(slave->m);
        std::memcpy(data, slave->ncan[addr], size_t(n));
    } else {
        std::memcpy(data, m.Data, size_t(n));
        if (slave) {
            std::lock_guard<std::mutex> g(slave->m);
            std::memcpy(slave->ncan[addr], data, size_t(n));
        }
    }
    // The fault drops the last data byte. The check below is computed over the shortened data and
    // still matches, so the fault shows only in the length.
    const int sent = fault(NcanDataError) && n > 0 ? n - 1 : n;
    f.insert(f.end(), data, data + sent);
    // Covers the header without the sync byte plus the data; the value is sent low byte first.
    uint16_t check = ncanCheck(&f[1], int(f.size()) - 1);
    if (fault(NcanCheckError))
        check = uint16_t(check + 1);
    f.push_back(uint8_t(check & 0xFF));
    f.push_back(uint8_t(check >> 8));
    // A slave that got a short write does not acknowledge it.
    if (!read && slave && !fault(NcanNoAck) && sent == n)
        f.push_back(PODLINK_NCAN_ACK);
    return f;
}

} // namespace detail

void setUartBusFaults(uint32_t faults)
{
    g_faults.store(faults);
}

uint32_t uartBusFaults()
{
    return g_faults.load();
}

std::vector<uint8_t> eucanTransfer(const EUCAN_MSG &request, uint8_t counter)
{
    // The memory lives for this call only: a write is not seen by a later call. The set faults
    // apply as they do on a channel.
    UartSlaveMemory memory;
    return eucanFrame(request, counter, fault(UartSlaveSilent) ? nullptr : &memory);
}

std::vector<uint8_t> ncanTransfer(const NCAN_MSG &request)
{
    UartSlaveMemory memory;
    return ncanFrame(request, fault(UartSlaveSilent) ? nullptr : &memory);
}

uint8_t eucanCrc8(const uint8_t *data, int n)
{
    // Polynomial 0x2F up to 13 bytes, 0x4D from 14 (reversed: 0xF4, 0xB2).
    return reflectedCrc(0xFF, n <= 13 ? 0xF4 : 0xB2, data, n);
}

uint8_t eucanCrc6(uint8_t b1, uint8_t b2, uint8_t b3)
{
    // Only the two length bits of the third byte count, since its upper six bits carry this CRC
    // itself.
    const uint8_t bytes[3] = {b1, b2, uint8_t(b3 & 0x03)};
    // Polynomial 0x19 of width 6, reversed 0x26, start 0x3F.
    return uint8_t(reflectedCrc(0x3F, 0x26, bytes, 3) & 0x3F);
}

uint16_t ncanCheck(const uint8_t *data, int n)
{
    // CRC-16/XMODEM, one table step per byte (the decoder runs for every
    // record a view receives).
    static const struct Table
    {
        // Entry b is the CRC of the single byte b from start value 0, so entry 1 is 0x1021. The
        // static object is built once, on first use.
        uint16_t v[256];
        Table()
        {
            for (int b = 0; b < 256; ++b) {
                uint16_t crc = uint16_t(b << 8);
                for (int k = 0; k < 8; ++k)
                    crc = (crc & 0x8000) ? uint16_t((crc << 1) ^ 0x1021) : uint16_t(crc << 1);
                v[b] = crc;
            }
        }
    } table;
    uint16_t crc = 0;
    for (int i = 0; i < n; ++i)
        crc = uint16_t((crc << 8) ^ table.v[((crc >> 8) ^ data[i]) & 0xFF]);
    return crc;
}

} // namespace podsim

extern "C" {

int EUCAN_SendMsg(int handle, uint8_t channel, const EUCAN_MSG *msgs, int count, int sendTimes, uint8_t readBack)
{
    Call c("EUCAN_SendMsg", hKey(handle), channel);
    std::shared_ptr<CanChannel> ch;
    int result = PODLINK_OK;
    // On failure the helper has already set the result. The lambda holds the EUCAN limits: command
    // up to 3, length code up to 15.
    if (!openSendList(c, handle, channel, msgs, sizeof(EUCAN_MSG), count, PODLINK_EUCAN_LIST_MAX, sendTimes, readBack,
                      [msgs](int i) { return msgs[i].Cmd > 3 || msgs[i].DLC > 15; }, &ch, &result))
        return result;
    UartRun run;
    run.channel = ch;
    // The run works on its own copy, so the caller may reuse the array after the call.
    run.eucan = std::make_shared<const std::vector<EUCAN_MSG>>(msgs, msgs + count);
    run.passes = sendTimes;
    run.readBack = readBack != 0;
    return startRun(c, ch, run, false);
}

int EUCAN_StopSend(int handle, uint8_t channel)
{
    Call c("EUCAN_StopSend", hKey(handle), channel);
    return stopPortSend(c, handle, channel, uartPort);
}

int NCAN_SendMsg(int handle, uint8_t channel, const NCAN_MSG *msgs, int count, int sendTimes, uint8_t readBack)
{
    Call c("NCAN_SendMsg", hKey(handle), channel);
    std::shared_ptr<CanChannel> ch;
    int result = PODLINK_OK;
    if (!openSendList(c, handle, channel, msgs, sizeof(NCAN_MSG), count, PODLINK_NCAN_LIST_MAX, sendTimes, readBack,
                      [msgs](int i) { return msgs[i].DLEN > 15; }, &ch, &result))
        return result;
    UartRun run;
    run.channel = ch;
    // The flag must go with ncanMsgs, because it decides which list the run reads.
    run.ncan = true;
    run.ncanMsgs = std::make_shared<const std::vector<NCAN_MSG>>(msgs, msgs + count);
    run.passes = sendTimes;
    run.readBack = readBack != 0;
    return startRun(c, ch, run, true);
}

int NCAN_StopSend(int handle, uint8_t channel)
{
    Call c("NCAN_StopSend", hKey(handle), channel);
    return stopPortSend(c, handle, channel, uartPort);
}

// Splits a raw frame into its NCAN fields. Faults in the frame go into ErrFlags while the call
// still returns PODLINK_OK; an error result stands for bad arguments only.
int NCAN_DecodeRawMsg(NCAN_MSG *msg, const UCAN_RAW_MSG *raw, int one, int check)
{
    if (!msg)
        return PODLINK_ERR_PARAM;
    // Cleared before the other arguments are checked, so a refused call leaves no old values
    // behind.
    std::memset(msg, 0, sizeof *msg);
    if (!raw || one != 1 || check != 1)
        return PODLINK_ERR_PARAM;
    msg->TimeStamp = raw->TimeStamp;
    msg->TimeStampHigh = raw->TimeStampHigh;
    const uint8_t *d = raw->Data;
    const int len = std::min<int>(raw->DataLen, 128);
    // A wrong sync byte is only flagged and decoding goes on; fewer than four bytes have no
    // complete header and end it.
    if (len < 4 || d[0] != PODLINK_NCAN_SYNC) {
        msg->ErrFlags |= 0x01;
        if (len < 4)
            return PODLINK_OK;
    }
    const uint8_t pidh = d[1], pidl = d[2], cmd = d[3];
    msg->Addr = pidh & 0x3F;
    msg->ReadFlag = (pidh >> 6) & 1;
    msg->DLEN = pidl & 0x0F;
    msg->DLT = (pidl >> 4) & 1;
    msg->MsgFlags = uint8_t((pidl >> 5) & 3);
    msg->Cmd = cmd & 0x3F;
    // The fields are filled in even if their check fails; the flags tell which header byte was
    // wrong.
    if (parityBit7(pidh & 0x7F) != pidh)
        msg->ErrFlags |= 0x02;
    if (parityBit7(pidl & 0x7F) != pidl)
        msg->ErrFlags |= 0x04;
    if (cmdByte(cmd & 0x3F) != cmd)
        msg->ErrFlags |= 0x08;
    const int n = ncanDataCount(msg->DLT, msg->DLEN);
    const int rest = len - 4;
    if (rest == 0) {
        // A read nobody answered, or a write cut after its header.
        if (!msg->ReadFlag)
            msg->ErrFlags |= 0x01;
        return PODLINK_OK;
    }
    // Data, then the two check bytes, then (write) the acknowledge.
    int dataNum = rest - 2;
    bool ack = false;
    // Only a write with exactly one byte more than data and check has an acknowledge. With n = 8,
    // 11 remaining bytes mean 8 data bytes and an acknowledge, 10 mean 8 without one, and 9 mean
    // 7, a length error.
    if (!msg->ReadFlag && rest == n + 3) {
        dataNum = n;
        ack = true;
    }
    // A single byte after the header cannot hold the two check bytes.
    if (dataNum < 0) {
        msg->ErrFlags |= 0x01;
        dataNum = 0;
        msg->DataNum = 0;
        return PODLINK_OK;
    }
    if (dataNum != n)
        msg->ErrFlags |= 0x01;
    // A raw frame of 128 bytes could hold 122 data bytes, but the record takes 96. The check below
    // still uses dataNum, so it is found at its real place.
    const int kept = std::min(dataNum, 96);
    msg->DataNum = uint8_t(kept);
    std::memcpy(msg->Data, d + 4, size_t(kept));
    // Since dataNum was derived from the remaining length, both check bytes and the acknowledge
    // lie within len.
    const int at = 4 + dataNum;
    msg->CheckValue = uint16_t(d[at] | (d[at + 1] << 8));
    if (ncanCheck(d + 1, 3 + dataNum) != msg->CheckValue)
        msg->ErrFlags |= 0x10;
    if (ack) {
        msg->AckData = d[at + 2];
        // This bit lies above the two flag bits from the wire and says that an acknowledge byte
        // was present; its value is reported as received, not judged.
        msg->MsgFlags |= 0x04;
    }
    return PODLINK_OK;
}

} // extern "C"
