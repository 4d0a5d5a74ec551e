// J1939 on the simulated buses: identifiers and PGNs, the transport
// protocol's frames for nodes that send long messages, and the stack behind
// the J1939_* calls (j1939.cpp).
#ifndef PODLINK_J1939_H
#define PODLINK_J1939_H

#include "podlink_types.h"

#include <cstdint>
#include <vector>

namespace podsim {
namespace detail {

constexpr uint32_t kPgnTpData = 0xEB00;    // TP.DT
constexpr uint32_t kPgnTpControl = 0xEC00; // TP.CM
constexpr int kJ1939MaxTpBytes = 1785;     // 255 packets of 7 bytes

// PGN of a 29-bit identifier: the 18 bits above the source address, with
// the destination byte cleared for a destination-specific PGN (PDU format
// below 240).
uint32_t pgnOfId(uint32_t id29);
// 29-bit identifier (without the extended flag) for a PGN sent from sa to da
// (da is ignored for PDU2 PGNs).
uint32_t j1939Id(uint8_t priority, uint32_t pgn, uint8_t da, uint8_t sa);

// An extended data frame carrying data[0..len-1] (len <= 8), wire form.
CANFD_MSG j1939Frame(uint8_t priority, uint32_t pgn, uint8_t da, uint8_t sa, const uint8_t *data, int len);

// Control and data frames of a transport transfer (len 9..1785).
// BAM: the announcement, then the data packets (to 0xFF).
std::vector<CANFD_MSG> j1939BamFrames(uint8_t priority, uint32_t pgn, uint8_t sa, const uint8_t *data, int len);
// RTS/CTS: the sender's RTS, the receiver's CTS for all packets, the data
// packets and the receiver's end-of-message acknowledgement, in bus order.
std::vector<CANFD_MSG> j1939RtsCtsFrames(uint8_t priority, uint32_t pgn, uint8_t sa, uint8_t da, const uint8_t *data,
                                          int len);

} // namespace detail
} // namespace podsim

#endif
