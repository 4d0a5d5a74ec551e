// podlink_sim_ucan.h: control interface of the simulated UART-CAN traffic
// (UCAN_GetMsg, UCAN_SendMsg, UCAN_StopSend) for tests.
//
// A CAN-port channel runs a UART from UCAN_InitChannel or NCAN_InitChannel on
// until it stops or takes another protocol. UART channels on one CAN bus (the
// wiring of podlink_sim.h: CAN1-CAN2, ... by default) hear each other's
// frames; a frame takes its bus for the time its bit rate gives (break, then
// ten bit times per byte, eleven with parity) and reaches the listeners when
// it ends. Channels that run CAN hear none of it.
//
// The "uartCanNode" peer (addNode or the scenario) hangs on a CAN-port
// channel. While a channel on its bus runs UART-CAN (UCAN_InitChannel) it
// sends, every 100 ms, the raw frame kUartCanNodeFrame with its counter in
// byte 1; it stays silent while the channels of its bus run CAN (or NCAN).
//
// Refused calls are the general hooks of podlink_sim.h: failCall("UCAN_SendMsg", ...).
#ifndef PODLINK_SIM_UCAN_H
#define PODLINK_SIM_UCAN_H

#include "podlink_sim.h"
#include "podlink_ucan.h"

#include <cstddef>
#include <cstdint>

namespace podsim {

// The node's frame: 0x55, the counter (0..255, then again), 0x01, 0x02, 0x03
// and the sum of the four bytes before it.
constexpr int kUartCanNodeFrameLength = 6;
constexpr int kUartCanNodePeriodMs = 100;

struct UartChannelState
{
    bool exists = false;
    bool active = false;       // in a UART mode (UCAN_InitChannel or NCAN_InitChannel)
    bool ncan = false;         // started by NCAN_InitChannel
    bool master = false;
    uint32_t bitrate = 0;
    uint8_t breakBits = 0;
    int64_t startTimeMs = 0;
    size_t queued = 0;         // records waiting for UCAN_GetMsg
    uint64_t dropped = 0;      // records lost to a full queue
    uint64_t sent = 0;         // frames the channel put on its bus
    uint64_t readBack = 0;     // records of its own frames queued for it
    uint64_t heard = 0;        // frames of others it heard
    bool sending = false;      // a UCAN_SendMsg still plays
};
PODLINK_SIM_API UartChannelState uartChannelState(uint32_t handle, int channel);

// Adds offsetUs to the channel's 40-bit time stamps from now on (to reach
// 2^32 or 2^40 µs without waiting). False for an unknown channel.
PODLINK_SIM_API bool setUartStampOffset(uint32_t handle, int channel, int64_t offsetUs);
// Puts a frame of `length` bytes (at most 128) on the bus of the channel as a
// node would: every UART channel on the bus hears it. False for an unknown
// channel. Returns at once; the frame arrives when it ends on the bus.
PODLINK_SIM_API bool injectUartFrame(uint32_t handle, int channel, const uint8_t *data, int length,
                                     int breakBits = 13);

// Bus time of a UART frame (µs) of `length` bytes at `bitrate`.
PODLINK_SIM_API int64_t uartFrameTimeUs(uint32_t bitrate, int breakBits, int length, bool parity = false);

} // namespace podsim

#endif // PODLINK_SIM_UCAN_H
