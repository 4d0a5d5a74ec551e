// The raw byte side of a simulated chip: BMM_LIN_WriteData hands every
// frame (sync, PID, data, checksum) to the nodes of the channel's bus that
// implement RawLinPeer, and asks them for the answer to a bare header.
#ifndef PODLINK_BMM_INTERNAL_H
#define PODLINK_BMM_INTERNAL_H

#include "core.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace podsim {
namespace detail {

class RawLinPeer
{
public:
    virtual ~RawLinPeer() = default;
    // A whole frame at `baud`: bytes[0] sync, bytes[1] PID, then data and checksum.
    virtual void rawFrame(uint32_t baud, const uint8_t *bytes, int count) = 0;
    // A header (sync, pid) at `baud`: true with the answer's data and checksum in *answer.
    virtual bool rawHeader(uint32_t baud, uint8_t pid, std::vector<uint8_t> *answer) = 0;
};

// The Elmos chips (node_elmoschip.cpp).
std::shared_ptr<LinNode> makeElmosDiagChip(std::shared_ptr<LinChannel> anchor);
std::shared_ptr<LinNode> makeElmosBmmChip(std::shared_ptr<LinChannel> anchor);

} // namespace detail
} // namespace podsim

#endif
