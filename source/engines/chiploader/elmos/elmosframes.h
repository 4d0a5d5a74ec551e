#ifndef ELMOSFRAMES_H
#define ELMOSFRAMES_H

// The byte-level rules of the Elmos loaders, free of any adapter: LIN
// protected identifiers and checksums, the raw BMM frames the loader writes
// and the replies it reads back, the answers of the diagnostic service, the
// two CRCs, and the product identification.

#include <QByteArray>

#include <stdint.h>

namespace ElmosFrames {

// LIN 2.x protected identifier of id (0..63).
uint8_t pid(uint8_t id);
// LIN checksum: bytes added with carry (255 subtracted above 255), inverted.
// Enhanced covers the PID and the data, classic the data alone.
uint8_t checksum(uint8_t pid, const uint8_t *data, int n, bool enhanced);
// The raw frame: 0x55, PID, the n data bytes, the checksum (n + 3 bytes).
QByteArray rawFrame(uint8_t id, const uint8_t *data, int n, bool enhanced);

// Capacity of the raw receive buffer (the frame of one write: the byte of the
// break, the echo and an answer).
constexpr int kRawCapacity = 268;

// A reply as received after a header: buf[0] the break's byte, buf[1] sync,
// buf[2] PID, then data and checksum. completeReply: more than n + 3 bytes and
// a checksum (enhanced or classic) matching the n data bytes: copies them to
// dest and returns n, else 0. shortReply (after the time-out): more than 4
// bytes, data = bytes 3 .. count - 2, checksum byte count - 1: copies at most
// n of them and returns their number, else 0.
int completeReply(const uint8_t *buf, int count, int n, uint8_t *dest);
int shortReply(const uint8_t *buf, int count, int n, uint8_t *dest);

// BMM fast-mode divisor: clock / rate, truncated, low 16 bits (0 for rate 0).
uint16_t divisor(uint32_t clockHz, uint32_t rate);

// CRC-16/MCRF4XX (reflected 0x1021, start 0xFFFF): the diagnostic service.
uint16_t crcMcrf4xx(const uint8_t *data, int n);
// CRC-16/CCITT-FALSE (0x1021, start 0xFFFF, MSB first): the BMM protocol.
uint16_t crcCcittFalse(const uint8_t *data, int n);

// Answers of the diagnostic service (payloads; byte 0 the service's 0xFB).
enum class Answer { Ok, TooShort, Refused };
// FB 01 commands: fewer than 2 bytes TooShort, anything but FB 01 Refused.
Answer statusAnswer(const QByteArray &a);
// Checksum answers: fewer than 3 bytes TooShort; byte 0 not FB Refused; else *crc.
Answer crcAnswer(const QByteArray &a, uint16_t *crc);
// Read answers: exactly (exact) or more than (!exact) `n` + 1 bytes, byte 0 FB:
// the n data bytes in *data.
Answer readAnswer(const QByteArray &a, int n, bool exact, QByteArray *data);

// The product identification frame (NAD, PCI, F2, supplier, function, variant):
// 8 bytes with byte 3 0x23 (and byte 2 0xF2 when checkRsid): the chip ID
// (byte 6 << 16 | byte 5 << 8 | byte 7) and the NAD (byte 0).
bool productId(const QByteArray &frame, bool checkRsid, uint32_t *chipId, uint8_t *nad);

} // namespace ElmosFrames

#endif // ELMOSFRAMES_H
