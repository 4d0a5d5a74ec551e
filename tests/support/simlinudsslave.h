#ifndef SIMLINUDSSLAVE_H
#define SIMLINUDSSLAVE_H

#include "devstate.h"

#include <cstdint>

// The simulator set-up of the LIN UDS tests: a fresh registry on the
// virtual clock with one adapter (handle SimLinUdsSlave::Handle, opened,
// two LIN and two CAN channels), LIN1 initialised as master at 19200 bit/s,
// and a LIN UDS slave named SimLinUdsSlave::Node with NAD 01 on LIN2,
// answering after 2 ms.
namespace SimLinUdsSlave {

constexpr uint32_t Handle = 0x53000401;
extern const char *const Node; // "slave"

// False (with a warning naming the step) when a step failed.
bool setUp();

// The device record the windows see: "KQV0503" (or `model`), LIN1 started
// as master, LIN2 started as slave, both LIN at 19200 bit/s.
DEV_STATE device(const char *model = "KQV0503");

} // namespace SimLinUdsSlave

#endif // SIMLINUDSSLAVE_H
