// Requests to the simulated stand-alone adapter on its serial line: any
// bytes, in any pieces, go through the device's framing and request
// handling (serialdevice.h), as the bytes the line delivers do. The input
// is a list of pieces: a control byte, a length byte and that many bytes.
// Control bit 0 appends the CRC of the bytes fed since the last CRC, so
// that requests pass the check and reach the register map; bit 1 lets the
// line fall silent before the piece (the unfinished request is dropped).
// Every answer is a frame of the device's node of at most 19 bytes (a
// 14-byte CAN block read), and no complete request is left waiting.
#include "serialdevice.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 4096)
        return 0;
    serialdevice::Device dev;
    serialdevice::Bytes sinceCrc;
    size_t at = 0;
    while (at + 2 <= size) {
        const uint8_t control = data[at];
        const size_t n = std::min<size_t>(data[at + 1], size - at - 2);
        at += 2;
        serialdevice::Bytes piece(data + at, data + at + n);
        at += n;
        if (control & 2) {
            dev.dropPartial();
            sinceCrc.clear();
        }
        sinceCrc.insert(sinceCrc.end(), piece.begin(), piece.end());
        if (control & 1) {
            const uint16_t crc = serialdevice::crc16(sinceCrc.data(), sinceCrc.size());
            piece.push_back(uint8_t(crc & 0xFF));
            piece.push_back(uint8_t(crc >> 8));
            sinceCrc.clear();
        }
        const std::vector<serialdevice::Answer> answers = dev.receive(piece.data(), piece.size());
        for (const serialdevice::Answer &a : answers) {
            if (a.bytes.empty() || a.bytes.size() > 19 || a.bytes[0] != dev.node)
                std::abort();
        }
        const int waiting = serialdevice::requestLength(dev.pending);
        if (waiting > 0 && dev.pending.size() >= size_t(waiting))
            std::abort();
    }
    return 0;
}
