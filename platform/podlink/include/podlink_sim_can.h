// podlink_sim_can.h: control interface of the simulated CAN controllers and
// CAN nodes (included by podlink_sim.h).
//
// Acknowledgement: a bus that carries a CAN node ("demoEcu", "canPartner",
// "gbtCharging") acknowledges a channel's frame only when a node or another
// channel initialised in normal mode talks at the sender's rate (within
// 1 %; for CAN FD frames with bit-rate switch the data rate too). Without
// retransmission (CAN_INIT_CONFIG.NART 1, CANFD_INIT_CONFIG.RetrySend 0) a
// frame nobody acknowledged is lost and the send call reports only the
// frames before it. Buses without CAN nodes acknowledge every frame.
#ifndef PODLINK_SIM_CAN_H
#define PODLINK_SIM_CAN_H

#include "podlink.h"

#include <cstdint>
#include <vector>

#ifndef PODLINK_SIM_API
#  if defined(_WIN32)
#    define PODLINK_SIM_API __declspec(dllexport)
#  else
#    define PODLINK_SIM_API __attribute__((visibility("default")))
#  endif
#endif

namespace podsim {

// Every CAN node on the bus of the channel talks and acknowledges at these
// rates from now on (bit/s; dataBitrate 0 keeps the data rate). Nodes start
// at 500000 / 2000000, "gbtCharging" at 250000. False for an unknown
// channel, a bus without CAN nodes or a nominal rate outside 5000..1000000.
PODLINK_SIM_API bool setCanBitrate(uint32_t handle, int channel, uint32_t bitrate, uint32_t dataBitrate = 0);

// The error state of a CAN channel as the status calls report it.
struct CanErrorCounters
{
    bool exists = false;
    int tec = 0;
    int rec = 0;
    int lastErrorCode = 0;   // 0..6 as in CAN_STATUS
    uint16_t errorFlags = 0; // as in CANFD_ERROR_FLAGS
    bool busOff = false;
};
PODLINK_SIM_API CanErrorCounters canErrorCounters(uint32_t handle, int channel);

// Error events on an initialised channel, as if seen on the bus: each
// transmit error adds 8 (bus-off past 255), each receive error adds 1; the
// last error code (1..6) and the CAN FD flag word become those given.
// False for an unknown or uninitialised channel.
PODLINK_SIM_API bool injectCanBusErrors(uint32_t handle, int channel, int transmitErrors, int receiveErrors,
                                        uint8_t lastErrorCode, uint16_t errorFlags);

// The enabled acceptance filters of a channel as (identifier word, mask
// word) pairs in slot order (see podlink_cantools.h for the words).
struct CanFilterSlot
{
    int slot = 0;
    uint32_t idWord = 0;
    uint32_t maskWord = 0;
};
PODLINK_SIM_API std::vector<CanFilterSlot> canFilters(uint32_t handle, int channel);

} // namespace podsim

#endif // PODLINK_SIM_CAN_H
