// podlink_sim_bridges.h: control interface of the simulated adapters'
// stored functions (bridges, relays, key-triggered sending) for tests.
#ifndef PODLINK_SIM_BRIDGES_H
#define PODLINK_SIM_BRIDGES_H

#include "podlink_sim.h"

#include <cstdint>

namespace podsim {

// The next `count` successful DEV_ReadUserData calls on the device return
// the byte at `offset` of what they read inverted (a flash that reads back
// wrong); an offset beyond a read's length leaves that read alone but
// counts it. count 0 removes the knob.
PODLINK_SIM_API bool corruptUserDataReads(uint32_t handle, uint32_t offset, int count = 1);

} // namespace podsim

#endif // PODLINK_SIM_BRIDGES_H
