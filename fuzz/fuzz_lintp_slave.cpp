// The simulator's LIN transport slave (platform/podlink/src/lintp.cpp) on
// arbitrary frame and answer sequences. Each input byte picks an operation:
// take the next 8 bytes as a request frame, queue an answer of a length given
// by the next two bytes, poll a response header, cancel, reset or change the
// NAD. Every response frame must carry the node's NAD and a PCI the protocol
// allows; completed requests and answers must lie within the PDU limit; the
// answer the frames spell out must be the one queued.
#include "lintp.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

using podsim::detail::LinTpSlave;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    LinTpSlave tp;
    size_t i = 0;
    int64_t now = 0;
    std::deque<std::vector<uint8_t>> queued; // what the frames must spell out, in order
    std::vector<uint8_t> spelled;
    size_t expected = 0;
    int sn = 0;
    while (i < size) {
        const uint8_t op = data[i++];
        switch (op % 6) {
        case 0: {
            if (size - i < 8)
                return 0;
            LinTpSlave::Request r;
            const size_t take = (op >> 3) & 1 ? 8 : size_t(op >> 4) % 9; // short frames too
            if (tp.takeFrame(data + i, take, &r)) {
                if (r.pdu.empty() || r.pdu.size() > LinTpSlave::kMaxPdu)
                    __builtin_trap();
                if (r.nad != tp.nad() && r.nad != 0x7F && r.nad != 0x7E)
                    __builtin_trap();
            }
            i += 8;
            break;
        }
        case 1: {
            if (size - i < 2)
                return 0;
            const size_t n = (size_t(data[i]) << 8 | data[i + 1]) % 5000;
            i += 2;
            std::vector<uint8_t> pdu(n, uint8_t(op));
            for (size_t k = 0; k < n; ++k)
                pdu[k] = uint8_t(k * 31 + op);
            if (n > 0 && n <= LinTpSlave::kMaxPdu && queued.size() < LinTpSlave::kMaxQueued && !tp.answering())
                queued.push_back(pdu);
            tp.queue(pdu, now + (op >> 4));
            break;
        }
        case 2: {
            now += op >> 3;
            uint8_t f[8];
            std::vector<uint8_t> done;
            if (!tp.nextFrame(now, f, &done))
                break;
            if (f[0] != tp.nad())
                __builtin_trap();
            const uint8_t kind = f[1] >> 4;
            if (kind == 0) {
                if ((f[1] & 0x0F) < 1 || (f[1] & 0x0F) > 6)
                    __builtin_trap();
                spelled.assign(f + 2, f + 2 + (f[1] & 0x0F));
                expected = spelled.size();
            } else if (kind == 1) {
                expected = size_t(f[1] & 0x0F) << 8 | f[2];
                if (expected < 7)
                    __builtin_trap();
                spelled.assign(f + 3, f + 8);
                sn = 1;
            } else if (kind == 2) {
                if ((f[1] & 0x0F) != sn)
                    __builtin_trap();
                sn = (sn + 1) & 0x0F;
                for (int k = 2; k < 8 && spelled.size() < expected; ++k)
                    spelled.push_back(f[k]);
            } else {
                __builtin_trap();
            }
            if (!done.empty()) {
                if (done.size() != expected || spelled != done)
                    __builtin_trap();
                if (!queued.empty() && queued.front() == done)
                    queued.pop_front();
            }
            break;
        }
        case 3:
            tp.cancelAnswers();
            queued.clear();
            break;
        case 4:
            tp.reset();
            queued.clear();
            break;
        default:
            tp.setNad(uint8_t(op));
            break;
        }
    }
    return 0;
}
