// podlink_sim_linuds.h: control interface of the simulated LIN UDS slave
// (C++, for tests and headless runs). Part of the control API of
// podlink_sim.h.
//
// The node type "linUdsSlave" (podsim::addNode or a scenario's "nodes")
// attaches a diagnostic slave to the bus of a LIN channel. It talks at the
// bus's LIN bit rate, takes master request frames (0x3C) addressed to its
// NAD, to the broadcast NAD 0x7F or to the functional NAD 0x7E (functional
// requests get no answer), and answers response headers (0x3D) with the
// frames of its answer once the answer is due. Its services, memory image,
// faults and state are those of the CAN UDS ECU (podlink_sim_uds.h): the
// functions there take a LIN UDS slave's node name as well.
#ifndef PODLINK_SIM_LINUDS_H
#define PODLINK_SIM_LINUDS_H

#include "podlink_sim_uds.h"

#include <cstdint>
#include <string>

namespace podsim {

struct LinUdsSlaveConfig
{
    uint8_t nad = 0x01;         // node address of the slave
    uint8_t requestId = 0x3C;   // frame identifier of the master's requests
    uint8_t responseId = 0x3D;  // frame identifier of the slave's answers
};

// False for a name that is no LIN UDS slave.
PODLINK_SIM_API bool setLinUdsSlaveConfig(const std::string &node, const LinUdsSlaveConfig &config);
PODLINK_SIM_API bool linUdsSlaveConfig(const std::string &node, LinUdsSlaveConfig *config);

} // namespace podsim

#endif // PODLINK_SIM_LINUDS_H
