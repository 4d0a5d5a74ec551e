// ISO 15765-2 (ISO-TP) framing shared by the adapter's diagnostic calls and
// the simulated UDS ECU: building single, first, consecutive and flow-control
// frames for classic CAN and CAN FD, and reading a received frame's protocol
// control information. Pure functions on frame records; no state, no locks.
//
// Frame records are CANFD_MSG as they travel on the simulated bus: ID bit 31
// marks a 29-bit identifier, DLC is the byte count, Flags bit 2 a CAN FD
// frame and bit 0 its bit-rate switch.
#ifndef PODLINK_ISOTP_H
#define PODLINK_ISOTP_H

#include "podlink.h"

#include <cstddef>
#include <cstdint>

namespace podsim {
namespace detail {
namespace isotp {

// The smallest valid CAN FD frame length that holds n bytes (n for 0..8, then
// 12, 16, 20, 24, 32, 48, 64; more than 64 gives 64).
int roundUpFrameLength(int n);

// How frames are sent: identifier, frame kind, largest frame length, padding
// and the extended-addressing byte.
struct TxFormat
{
    uint32_t id = 0;   // bit 31 set for a 29-bit identifier
    bool fd = false;
    bool brs = false;
    int txDl = 8;      // largest frame length: 8 for classic CAN, 8..64 for CAN FD
    bool pad = true;   // every frame txDl bytes long (else as short as its content allows)
    uint8_t fill = 0xCC;
    int addrExt = -1;  // 0..255: extended addressing, every frame starts with this byte
};

// The format an address record asks for, sending on `id`: Flag bit 0 gives
// the identifier length, bits 1-2 CAN FD and bit-rate switch, bit 7 adaptive
// length; MaxDLC the frame length (rounded to a valid length; adaptive CAN
// FD may use up to 64 bytes, classic CAN always 8).
TxFormat formatFrom(const CAN_UDS_ADDR &addr, uint32_t id, uint8_t fill);

// Largest PDU that fits one single frame of this format.
int singleFrameMax(const TxFormat &f);

// A frame carrying `n` bytes of protocol data (PCI and payload) after the
// extended-addressing byte, padded as the format says.
CANFD_MSG makeFrame(const TxFormat &f, const uint8_t *bytes, int n);

// Flow control: flow status 0 continue, 1 wait, 2 overflow.
CANFD_MSG flowControl(const TxFormat &f, uint8_t status, uint8_t blockSize, uint8_t stMin);

// Splits one PDU into its frames, one at a time.
class Segmenter
{
public:
    Segmenter(const TxFormat &f, const uint8_t *pdu, size_t length);
    bool single() const { return m_single; }
    // The single frame or the first frame.
    CANFD_MSG first();
    bool hasNext() const { return m_pos < m_length; }
    // The next consecutive frame (sequence numbers 1, 2, ... 15, 0, 1, ...).
    CANFD_MSG next();
    // Number of the consecutive frame next() returns, counted from 1.
    int nextIndex() const { return m_index; }
    // Skips the next consecutive frame (the ECU's fault hook) without sending it.
    void skip();
    // The sequence number next() will use; corrupt() makes it wrong once.
    void corruptNext() { m_corrupt = true; }

private:
    TxFormat m_f;
    const uint8_t *m_pdu;
    size_t m_length;
    size_t m_pos = 0;
    bool m_single = true;
    int m_index = 1;
    bool m_corrupt = false;
};

// What a received frame is.
struct Pci
{
    enum Kind { Single, First, Consecutive, FlowControl, Invalid };
    Kind kind = Invalid;
    uint32_t length = 0;         // single / first frame: PDU length
    int sn = 0;                  // consecutive frame: sequence number 0..15
    uint8_t status = 0;          // flow control: flow status
    uint8_t blockSize = 0;       // flow control
    uint8_t stMin = 0;           // flow control: raw STmin byte
    const uint8_t *data = nullptr; // payload bytes in the frame
    int dataLength = 0;          // payload bytes available in the frame
};

// Reads a frame; with extended addressing its first byte is skipped.
Pci parse(const CANFD_MSG &frame, bool extendedAddressing);

// A flow control's STmin byte in µs (reserved values count as 127 ms).
int64_t stMinUs(uint8_t stMin);

} // namespace isotp
} // namespace detail
} // namespace podsim

#endif
