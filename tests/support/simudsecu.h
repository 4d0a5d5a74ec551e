#ifndef SIMUDSECU_H
#define SIMUDSECU_H

#include <cstdint>

// The simulator set-up of the UDS tests: a fresh registry with one CAN FD
// adapter (handle SimUdsEcu::Handle, opened), CAN1 and CAN2 wired together
// and initialised at 500 kbit/s and 2 Mbit/s, and a UDS ECU named
// SimUdsEcu::Node on CAN2. Options: the virtual clock, reception on CAN2
// (to watch the frames of the exchanges).
namespace SimUdsEcu {

constexpr uint32_t Handle = 0x53000101;
extern const char *const Node; // "ecu"

// False (with a warning naming the step) when a step failed.
bool setUp(bool virtualClock, bool receiveOnCan2 = false);

} // namespace SimUdsEcu

#endif // SIMUDSECU_H
