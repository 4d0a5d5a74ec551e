// The fast-LIN side of a simulated chip: FLIN_WriteData hands every frame
// to the nodes of the channel's bus that implement FastLinPeer.
#ifndef PODLINK_FLIN_INTERNAL_H
#define PODLINK_FLIN_INTERNAL_H

#include <cstdint>
#include <vector>

namespace podsim {
namespace detail {

class FastLinPeer
{
public:
    virtual ~FastLinPeer() = default;
    // One frame at `baud` with `flags` (0x80 request, 0x00 data, 0x40
    // restart). True when the node is in fast mode at that rate and took
    // it; a request's answer then lands in *answer (empty: none).
    virtual bool fastFrame(uint32_t baud, uint8_t flags, const uint8_t *data, int count,
                           std::vector<uint8_t> *answer) = 0;
};

} // namespace detail
} // namespace podsim

#endif
