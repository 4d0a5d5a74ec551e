#ifndef RELAYRULES_H
#define RELAYRULES_H

// The CAN relay rules applied to one batch of frames read from CAN1 or
// CAN2 (the software relay, ThreadCANRelay). Rules are tried in order; the
// first whose receiving side matches decides: raw forward under the other
// side's identifier (DataType 0), the other side's frame (1) or nothing
// (2). A rule fires at most once per PeriodMs (its countdown, lowered every
// 10 ms by the window's timer). Frames no rule matches go across unchanged
// unless filterOut is set. Frames the adapter sent itself (bit 7 of the
// flag byte: the echo of what the relay sent) are never relayed, so nothing
// bounces between the two channels.
//
// Plain functions; the countdowns are atomics shared with the GUI timer.

#include "bridgeimages.h"

#include <QList>

#include <atomic>

namespace RelayRules {

constexpr int kMaxRules = 64;

// The receive ID filter of DEV_STATE: the key of a frame (identifier,
// remote bit 30, extended bit 31) against the list; empty passes all, mode
// 0 passes the listed keys, any other mode the others.
bool passesFilter(uint32_t key, const QList<uint32_t> &ids, uint8_t rejectMode);
inline uint32_t keyOf(const CAN_MSG &m)
{
    return (m.ID & 0x1FFFFFFFu) | ((m.Flags & 1u) << 30) | ((m.Extended & 1u) << 31);
}
inline uint32_t keyOf(const CANFD_MSG &m)
{
    return m.ID;
}

// Frames of one batch read from channel `source` (0 CAN1, 1 CAN2) into
// `out` (room for n frames); returns how many to send on the other channel.
int relay(const QList<CAN_RELAY_DATA> &rules, std::atomic_int *countdown, bool filterOut, int source,
          const CAN_MSG *in, int n, CAN_MSG *out);
int relay(const QList<CAN_RELAY_DATA> &rules, std::atomic_int *countdown, bool filterOut, int source,
          const CANFD_MSG *in, int n, CANFD_MSG *out);

// Lowers every countdown above 0 by `stepMs`.
void tick(std::atomic_int *countdown, int count, int stepMs = 10);

} // namespace RelayRules

#endif // RELAYRULES_H
