// podlink_sim_elins.h: control interface of the simulated ELINS and LUMIBUS
// traffic (podlink_elins.h) for tests.
//
// A CAN-port channel carries ELINS (LUMIBUS) from ELINS_InitChannel
// (LUMIBUS_InitChannel) on until it stops or takes another protocol. Channels
// of one protocol on one CAN bus (CAN1-CAN2, CAN3-CAN4, ... by default) hear
// each other's frames; a frame takes its bus for its frame time and reaches
// the listeners when it ends.
//
// The "elinsSlave" and "lumibusSlave" peers hang on a CAN-port channel and
// serve their device IDs (default 1 and 2) on that channel's bus while a
// channel there runs their protocol: a register file per ID (writes store,
// reads answer the stored bytes, a counting pattern where nothing was
// written). ELINS: S_WRITE is acknowledged (Ack 0xA5), B_WRITE never; an
// unknown ID sets EventFlag bit 0 (write) or bit 4 (read). LUMIBUS: an SDWR
// write is acknowledged, BW never; a read is answered by an S2H frame; an
// unknown ID sets bit 0 (write) or bit 1 (read).
//
// Each peer also plays a scripted master: every 100 ms, while a channel on
// its bus runs its protocol and none there is master, it writes its first
// device ID's register 0x010 (a running counter) and reads it back.
//
// Refused calls are the general hooks of podlink_sim.h (failCall); unplug()
// pulls the cable.
#ifndef PODLINK_SIM_ELINS_H
#define PODLINK_SIM_ELINS_H

#include "podlink_elins.h"
#include "podlink_sim.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace podsim {

constexpr uint8_t kElinsSlaveAck = 0xA5;
constexpr uint8_t kLumibusSlaveAck = 0x5A;
// Period of the scripted master (µs).
constexpr int64_t kRegBusPollUs = 100000;

enum class RegBus { Elins = 0, Lumibus = 1 };

// The next `count` frames of `bus` on the channel's bus (-1: every one until
// called again with count 0) carry `eventFlags` (ELINS bits 2 and 4; LUMIBUS
// bits 2, 4 and 5). False for an unknown channel.
PODLINK_SIM_API bool injectRegBusErrors(RegBus bus, uint32_t handle, int channel, uint8_t eventFlags, int count = 1);
// The device IDs a peer serves (replacing the list; empty: silent).
PODLINK_SIM_API bool setRegBusSlaveIds(const std::string &node, const std::vector<int> &ids);
// The register bytes a peer holds for an ID from `reg` on (`length` bytes).
PODLINK_SIM_API std::vector<uint8_t> regBusSlaveData(const std::string &node, int id, int reg, int length);
// Switches a peer's scripted master on or off (on by default).
PODLINK_SIM_API bool setRegBusScriptedMaster(const std::string &node, bool on);

struct RegBusChannelState
{
    bool exists = false;
    bool active = false;
    bool master = false;
    uint32_t bitrate = 0;
    int64_t startTimeMs = 0;
    size_t queued = 0;
    uint64_t dropped = 0;
    uint64_t sent = 0;       // frames the channel put on its bus
    uint64_t readBack = 0;   // records of its own frames queued for it
    uint64_t heard = 0;      // records of other frames queued for it
    bool sending = false;    // a schedule still plays
};
PODLINK_SIM_API RegBusChannelState regBusChannelState(RegBus bus, uint32_t handle, int channel);

// Bus time of a frame (µs).
PODLINK_SIM_API int64_t regBusFrameTimeUs(uint32_t bitrate, int breakBits, int dataLen);
// ELINS length when DataLen is 0, from CmdCode (codes 0-4: bits 3-5 into
// 1,2,3,4,12,16,25,32; codes 5-7: bits 3-4 into 36,45,54,64).
PODLINK_SIM_API int elinsLengthOf(uint8_t cmdCode);
// The checksum the simulated adapter reports: CRC-16/CCITT (0x1021, start
// 0xFFFF) over the header bytes and the data.
PODLINK_SIM_API uint16_t regBusCrc(const uint8_t *header, int headerLength, const uint8_t *data, int length);

} // namespace podsim

#endif // PODLINK_SIM_ELINS_H
