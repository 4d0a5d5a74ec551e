#ifndef EUCANCODEC_H
#define EUCANCODEC_H

// The EUCAN frame of a UCAN_RAW_MSG record (the whole transfer: request and
// answer), decoded without widgets:
//   [0] not decoded (the sync byte), [1] storage address, [2] bits 0-4
//   device address, bit 5 write (1) / read (0), bits 6-7 length code bits
//   0-1, [3] bits 0-1 length code bits 2-3, bits 2-7 the HD4 running counter
//   or the HD3 header check; HD4: [4] header check, [5] header acknowledge;
//   HD3: [4] header acknowledge; then the data, the data check and, in a
//   whole write, the data acknowledge.
// A record is tried as HD4 first (the 8-bit check of [1..3] equals [4]),
// then as HD3 (the 6-bit check of [1], [2], [3] & 3 equals [3] >> 2); an HD3
// frame whose acknowledge happens to equal the 8-bit check reads as HD4.
// The data length L is the length code + 1; a write carries
// E = ceil(10 L / 8) data bytes.
//
// Checks (reflected, no final XOR): 8 bits with the polynomial 0x2F for up
// to 13 bytes and 0x4D from 14 bytes, start 0xFF ("123456789" gives 0x3B);
// 6 bits with the polynomial 0x19, start 0x3F. An acknowledge byte with at
// most four 0 bits is "OKAY", with five or more "ERROR".
//
// The header bytes are read whatever DataLen says (the record holds 128
// bytes); DataLen itself counts at most 128. Plain functions, any thread.

#include "ucanmsg.h"

#include <QString>

namespace EucanCodec {

enum class Header { HD4, HD3, Bad };
enum class Event { None, HeaderCheck, DataCheck };

struct Frame
{
    Header header = Header::Bad;
    quint8 memAddr = 0;
    quint8 devAddr = 0;
    bool write = false;
    int length = 1;          // L, 1..16
    quint8 counter = 0;      // HD4 running counter
    quint8 headerCheck = 0;  // HD4: computed 8-bit check; HD3: the received 6 bits
    int ackAt = -1;          // position of the header acknowledge (4 or 5), -1 when the check failed
    bool hasHeaderAck = false;
    quint8 headerAck = 0;
    int dataAt = 0;          // first data byte
    int dataCount = 0;       // 0: no data part
    bool hasDataCheck = false;
    quint8 dataCheck = 0;    // as received
    bool hasDataAck = false; // a whole write
    quint8 dataAck = 0;
    Event event = Event::None;
};

// Bytes a write of data length `length` (1..16) carries.
int writeDataBytes(int length);
quint8 crc8(const quint8 *data, int n);
quint8 crc6(quint8 b1, quint8 b2, quint8 b3);
// True for an acknowledge byte with at most four 0 bits.
bool ackOkay(quint8 ack);
// "OKAY[%02X]" or "ERROR[%02X]".
QString ackText(quint8 ack);

Frame decode(const UCAN_RAW_MSG &m);

} // namespace EucanCodec

#endif // EUCANCODEC_H
