// podlink_sim_kwp.h: control interface of the simulated K-line ECU ("kwpEcu")
// for tests and benchmarks.
//
// The ECU hangs on a LIN-port channel's bus (LIN7-LIN8 of the multi-protocol
// adapter in the default scenario) and answers the K-line calls of any
// channel on that bus that runs KWP (KWP_InitChannel): address 0x10, tester
// 0xF1 (a functional target 0x33 is answered too). Timing follows ISO 14230
// at the channel's bit rate: a five-baud initialisation sends the address at
// 5 baud (2 s), then W1 300 ms, the sync byte, W2 20 ms, key byte 0xEF, W3
// 20 ms, key byte 0x8F, W4 40 ms for the tester's inverted key byte and W4
// 40 ms for the ECU's inverted address; a fast initialisation is 25 ms low
// and 25 ms high, then StartCommunication; a response follows its request's
// end after P2 (30 ms); after P3 (5 s) without a request the ECU falls
// silent until the next initialisation. Services: 0x81, 0x82, 0x10, 0x1A,
// 0x21, 0x3B, 0x18, 0x14, 0x3E; anything else gets 0x7F <sid> 0x11.
//
// Faults: the device's unplug() of podlink_sim.h makes every call fail with
// PODLINK_ERR_HANDLE; the hooks below make the ECU silent, corrupt its
// checksums, answer late or refuse. Each returns false when no ECU hangs on
// the channel's bus.
#ifndef PODLINK_SIM_KWP_H
#define PODLINK_SIM_KWP_H

#include "podlink_sim.h"

#include <cstdint>
#include <vector>

namespace podsim {

// The ECU answers nothing (initialisations and requests alike) while on.
PODLINK_SIM_API bool setKwpEcuSilent(uint32_t handle, int channel, bool silent);
// The next `count` responses carry a wrong checksum (-1: all until 0).
PODLINK_SIM_API bool setKwpEcuBadChecksum(uint32_t handle, int channel, int count);
// Responses come `ms` later than P2 (beyond the reader's time-out they are lost).
PODLINK_SIM_API bool setKwpEcuLateMs(uint32_t handle, int channel, int ms);
// Every request is answered 0x7F <sid> <nrc> (0: normal answers again).
PODLINK_SIM_API bool setKwpEcuRefusal(uint32_t handle, int channel, uint8_t nrc);

struct KwpEcuState
{
    bool exists = false;
    bool session = false;   // initialised and P3 not run out
    int requests = 0;       // requests heard since the ECU was made
};
PODLINK_SIM_API KwpEcuState kwpEcuState(uint32_t handle, int channel);

// What went over the K-line of the ECU's bus, oldest first (the newest 65536
// kept): kind 1 five-baud init, 2 fast init, 3 request, 4 response.
struct KwpWireEvent
{
    int64_t startUs = 0; // first bit (µs since the epoch)
    int64_t endUs = 0;
    uint8_t kind = 0;
    uint8_t sid = 0;
    int channel = -1;    // the tester's channel
};
PODLINK_SIM_API std::vector<KwpWireEvent> kwpWireLog(uint32_t handle, int channel);
PODLINK_SIM_API void clearKwpWireLog(uint32_t handle, int channel);

} // namespace podsim

#endif // PODLINK_SIM_KWP_H
