// Hooks of the stored images an adapter runs without a host (autorun.cpp).
#ifndef PODLINK_AUTORUN_H
#define PODLINK_AUTORUN_H

#include "core.h"

#include <cstdint>
#include <memory>

// A host opened or closed the device: a charger-powered adapter stops or
// starts its stored image.
void autorunHostChanged(uint32_t handle);
// The levels of the digital inputs changed (the keys of a key image).
void autorunInputsChanged(uint32_t handle, uint32_t before, uint32_t after);
// Charger power of a device (podsim::setChargerPower without a lookup; the
// scenario loader calls it after it has set everything up).
void autorunSetPower(const std::shared_ptr<podsim::detail::Device> &d, bool on);
// The adapter switching its own relay (api_relay.cpp) and setting its own
// PWM outputs (pwm.cpp).
int autorunSetRelay(const std::shared_ptr<podsim::detail::Device> &d, uint8_t code);
int autorunPwm(podsim::detail::Device &d, uint8_t mask, uint16_t prescaler, uint16_t precision, uint16_t pulse,
               uint16_t phase, uint8_t polarity, bool run);
// The "linResponder" node.
std::shared_ptr<podsim::detail::LinNode> makeLinResponder(std::shared_ptr<podsim::detail::LinChannel> anchor);

#endif // PODLINK_AUTORUN_H
