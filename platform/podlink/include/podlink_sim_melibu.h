// podlink_sim_melibu.h: control interface of the simulated MeLiBu traffic
// (MELIBU_SendMsg, MELIBU_SendMsgEx, MELIBU_StopSend, MELIBU_GetMsg) for
// tests.
//
// A CAN-port channel carries MeLiBu from MELIBU_InitChannel(Ex) on until it
// stops or takes another protocol. MeLiBu channels on one CAN bus (the
// wiring of podlink_sim.h: CAN1-CAN2, CAN3-CAN4, ... by default) hear each
// other's frames; a frame takes its bus for the time its bit rate gives and
// reaches the listeners when it ends.
//
// The "melibuSlave" peer (addNode or the scenario) hangs on a CAN-port
// channel and serves the slave addresses it is given (default 0x01, 0x02,
// 0x10) on that channel's bus while the channel runs MeLiBu: it stores the
// data of write frames per address and answers read frames with the stored
// bytes (a counting pattern for an address never written), its acknowledge
// byte 0x4B and the frame's CRC.
//
// Refused calls are the general hooks of podlink_sim.h: failCall("MELIBU_SendMsg", ...).
#ifndef PODLINK_SIM_MELIBU_H
#define PODLINK_SIM_MELIBU_H

#include "podlink_melibu.h"
#include "podlink_sim.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace podsim {

// The slave's acknowledge byte.
constexpr uint8_t kMelibuSlaveAck = 0x4B;

// The next `count` frames on the channel's bus (-1: every one until called
// again with count 0) carry `errorFlags` (ErrorFlags bits 0-2, 4-6) in every
// record made of them. False for an unknown channel.
PODLINK_SIM_API bool injectMelibuErrors(uint32_t handle, int channel, uint8_t errorFlags, int count = 1);
// The slave addresses the node serves (replacing the list); an empty list
// makes it silent. False for an unknown node or one of another type.
PODLINK_SIM_API bool setMelibuSlaveAddresses(const std::string &node, const std::vector<int> &addresses);
// What the node stored from write frames to `address` (empty when none).
PODLINK_SIM_API std::vector<uint8_t> melibuSlaveData(const std::string &node, int address);

struct MelibuChannelState
{
    bool exists = false;
    bool active = false;      // in MeLiBu mode
    bool master = false;
    int version = 0;          // 0 V1.0, 1 V2.0
    uint32_t bitrate = 0;
    int64_t startTimeMs = 0;
    size_t queued = 0;        // records waiting for MELIBU_GetMsg
    uint64_t dropped = 0;     // records lost to a full queue
    uint64_t sent = 0;        // frames the channel put on its bus
    uint64_t readBack = 0;    // records of its own frames queued for it
    uint64_t heard = 0;       // frames of others it heard
    bool sending = false;     // a MELIBU_SendMsg(Ex) still plays
};
PODLINK_SIM_API MelibuChannelState melibuChannelState(uint32_t handle, int channel);

// Bus time of a frame (µs): break, header, data, CRC and acknowledge at `bitrate`.
PODLINK_SIM_API int64_t melibuFrameTimeUs(uint32_t bitrate, int breakBits, int dataLen);
// The CRC of a frame: CRC-16/CCITT (0x1021, start 0xFFFF) over the header word
// (low byte first) and the data.
PODLINK_SIM_API uint16_t melibuCrc(uint16_t id, const uint8_t *data, int length);

} // namespace podsim

#endif // PODLINK_SIM_MELIBU_H
