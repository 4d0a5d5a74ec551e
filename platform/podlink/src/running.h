// What the adapters run by themselves (running.cpp): the query of
// podlink_sim.h's "running work" section and the notes it is built from.
#ifndef PODLINK_RUNNING_H
#define PODLINK_RUNNING_H

#include "core.h"

#include <memory>

namespace podsim {
namespace detail {

// Every logged C call passes here: a call that starts work is remembered as
// the origin of that work (device, channel, kind).
void noteWorkCall(const CallRecord &call);
// A device is about to be closed by `function`: what it runs is kept.
void noteDeviceClosing(const char *function, const std::shared_ptr<Device> &d);
// A reset or a new scenario: origins and close records are forgotten.
void forgetRunningWork();

// The relay code the device runs now, 0 when none (api_relay.cpp).
uint8_t relayCodeOf(const Device &d);

} // namespace detail
} // namespace podsim

#endif // PODLINK_RUNNING_H
