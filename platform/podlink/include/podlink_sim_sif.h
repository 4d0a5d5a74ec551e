// podlink_sim_sif.h: control interface of the simulated SIF traffic
// (SIF_GetMsg, SIF_SendMsg, SIF_StartList, SIF_StopList) for tests.
//
// A LIN-port channel carries SIF from SIF_InitChannel on until it stops or
// takes another protocol. SIF channels on one bus hear each other's frames
// (the wiring of podlink_sim.h: LIN1-LIN2, LIN3-LIN4, ... by default). A
// frame occupies the bus for the time its sender's bit timings give;
// receivers get it when it ends. A channel whose MsbFirst differs from the
// sender's reads every byte mirrored, one whose CheckType differs sees a
// check error (Flags bit 2).
//
// The "sifNode" peer (addNode or the scenario) sends examples/sif_demo.dbc's
// frame SIF_Status every 250 ms with the default timings while no adapter
// channel on its bus is a SIF master.
//
// Read errors, refused calls and reconnects are the general hooks of
// podlink_sim.h: failCall("SIF_GetMsg", ...), failCall("SIF_SendMsg", ...),
// unplug, setReconnectAfterPolls.
#ifndef PODLINK_SIM_SIF_H
#define PODLINK_SIM_SIF_H

#include "podlink_sif.h"
#include "podlink_sim.h"

#include <cstddef>
#include <cstdint>

namespace podsim {

// Queues records on a SIF channel as if heard: stamped now (keepTime keeps
// their own stamps), Flags bits 4-6 left as given. Result: records queued,
// -1 for an unknown channel or one not in SIF mode.
PODLINK_SIM_API int injectSif(uint32_t handle, int channel, const SIF_MSG *msgs, int count, bool keepTime = false);
// The next `count` frames the channel hears (-1: every one until called
// again with count 0) carry `errorBits` (Flags bits 0-3). False for an
// unknown channel.
PODLINK_SIM_API bool injectSifErrors(uint32_t handle, int channel, uint8_t errorBits, int count = 1);

struct SifChannelState
{
    bool exists = false;
    bool active = false;      // in SIF mode
    bool master = false;
    SIF_CONFIG config{};
    int64_t startTimeMs = 0;
    size_t queued = 0;        // records waiting for SIF_GetMsg
    uint64_t dropped = 0;     // records lost to a full queue
    uint64_t sent = 0;        // frames the channel put on its bus (single sends and lists)
    uint64_t received = 0;    // frames of others it heard
    bool listRunning = false; // a SIF_StartList list still plays
};
PODLINK_SIM_API SifChannelState sifChannelState(uint32_t handle, int channel);

// Bus time of a frame with `length` data bytes under `config` (µs).
PODLINK_SIM_API int64_t sifFrameTimeUs(const SIF_CONFIG &config, const uint8_t *data, int length);
// The check byte of the data: CheckType 0 the byte sum, 1 the XOR of the bytes.
PODLINK_SIM_API uint8_t sifCheckByte(uint8_t checkType, const uint8_t *data, int length);

} // namespace podsim

#endif // PODLINK_SIM_SIF_H
