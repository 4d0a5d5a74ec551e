// podlink_sim_timedsend.h: control interface of the time-driven CAN send
// (CAN_SendMsgWithTime, CANFD_SendMsgWithTime) for tests and benchmarks.
//
// Each CAN channel holds the frames handed to it for timed sending in a
// FIFO of finite size (8192 frames unless set otherwise). A call takes as
// many frames from the start of its array as there is room for and reports
// that number; a full FIFO takes none. The frames leave the FIFO at their
// planned times: the first at once (or when the frame before it is done),
// each following one its predecessor's pause later. Faults of the calls
// themselves (negative results, a refused share per call, unplugging) are
// the general hooks of podlink_sim.h: failCall, setSendAccept, unplug.
#ifndef PODLINK_SIM_TIMEDSEND_H
#define PODLINK_SIM_TIMEDSEND_H

#include "podlink_sim.h"

#include <cstddef>
#include <cstdint>

namespace podsim {

// Room of the channel's timed FIFO in frames (at least 1). False for an
// unknown channel. The setting survives stopping and initialising the
// channel; reset() brings back the default.
PODLINK_SIM_API bool setTimedSendCapacity(uint32_t handle, int channel, size_t frames);

struct TimedSendState
{
    bool exists = false;
    size_t capacity = 0;
    size_t queued = 0;           // frames waiting in the FIFO now
    uint64_t accepted = 0;       // frames taken by time-driven calls since the channel was made
    uint64_t fullCalls = 0;      // calls that could not take every frame for lack of room
    int64_t nextLaunchUs = 0;    // planned start of the frame after the last one queued (library clock)
};
PODLINK_SIM_API TimedSendState timedSendState(uint32_t handle, int channel);

} // namespace podsim

#endif // PODLINK_SIM_TIMEDSEND_H
