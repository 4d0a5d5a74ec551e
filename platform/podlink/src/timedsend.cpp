// Control interface of the time-driven CAN send (podlink_sim_timedsend.h).
#include "core.h"

#include "podlink_sim_timedsend.h"

#include <algorithm>

namespace podsim {

using namespace detail;

namespace {

// Gives null when the handle finds no device, and both callers treat a null channel the same way.
std::shared_ptr<CanChannel> canChannelOf(uint32_t handle, int channel)
{
    auto d = simReady().device(handle);
    return d ? d->canAt(channel) : nullptr;
}

} // namespace

bool setTimedSendCapacity(uint32_t handle, int channel, size_t frames)
{
    auto ch = canChannelOf(handle, channel);
    if (!ch)
        return false;
    std::lock_guard<std::mutex> g(ch->m);
    // A request for 0 frames is stored as 1. Frames already queued are left alone, even if they
    // outnumber the new capacity.
    ch->timedCapacity = std::max<size_t>(frames, 1);
    return true;
}

TimedSendState timedSendState(uint32_t handle, int channel)
{
    TimedSendState s;
    auto ch = canChannelOf(handle, channel);
    if (!ch)
        return s;
    // One lock covers all the reads, so the count, capacity and next launch time belong to the
    // same moment.
    std::lock_guard<std::mutex> g(ch->m);
    s.exists = true;
    s.capacity = ch->timedCapacity;
    s.queued = ch->timed.size();
    s.accepted = ch->timedAccepted;
    s.fullCalls = ch->timedFullCalls;
    s.nextLaunchUs = ch->timedNextUs;
    return s;
}

} // namespace podsim
