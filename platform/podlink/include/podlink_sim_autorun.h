// podlink_sim_autorun.h: the simulated adapters running the images stored
// in their user flash by themselves, and the programmable LIN responder.
//
// An adapter powered from a USB charger runs the image in its default user
// area while no host has it open (DEV_OpenUsb stops it, DEV_CloseUsb lets
// it run again): it starts the channels the image enables with the image's
// settings and then works event-driven, on the simulated clock:
//  - CAN-to-LIN (0x00020001): a CAN frame matching a rule is sent as a LIN
//    master write or becomes the channel's slave answer; master-read rules
//    read their LIN frame every period and send it as CAN; slave-record
//    rules send the LIN frames they hear on the bus as CAN. The first
//    matching rule wins; a rule fires at most once per period.
//  - relay (0x00030002): the relay image, as CAN_SetRelay(0x88).
//  - CAN-to-PWM (0x00040001): a control frame (its identifier and type,
//    eight data bytes or more) configures, starts or stops the outputs.
//  - single keys (0x00060001) and key combinations (0x00060002): key number
//    k reads digital input k (setDigitalInputs); a key's trigger (level or
//    edge) or a new combination value sends that slot's frames, each frame
//    SendTimes times (at most 1000) with its delay or period in between.
// Frames the adapter sends this way go on the bus when it is free after
// the frame that caused them; they are never converted again.
//
// "linResponder" node (scenario type "linResponder"): a LIN slave on the bus
// of its channel that answers the identifiers it has been given (by default
// 0x21 with 8 bytes 0x21 0x01 .. 0x07, enhanced checksum, and 0x22 with
// 4 bytes 0xA0 0xA1 0xA2 0xA3) and keeps the frames it hears.
#ifndef PODLINK_SIM_AUTORUN_H
#define PODLINK_SIM_AUTORUN_H

#include "podlink_sim.h"

#include <cstdint>
#include <string>
#include <vector>

namespace podsim {

// Powered from a charger (on) or not; false for an unknown device.
PODLINK_SIM_API bool setChargerPower(uint32_t handle, bool on);

enum class StoredImage { None, CanToLin, Relay, CanToPwm, SingleKeys, KeyCombinations };
// What the adapter runs by itself now.
PODLINK_SIM_API StoredImage runningImage(uint32_t handle);

struct AutorunCounters
{
    uint64_t heard = 0;     // frames and key changes the running image looked at
    uint64_t converted = 0; // frames it sent because of them
};
PODLINK_SIM_API AutorunCounters autorunCounters(uint32_t handle);

// The LIN responder `node` answers `id` with `data` (up to 8 bytes); an empty
// `data` makes it stop answering that identifier.
PODLINK_SIM_API bool setLinResponse(const std::string &node, uint8_t id, const std::vector<uint8_t> &data,
                                    bool enhanced = true);
struct LinHeardFrame
{
    uint8_t id = 0;
    std::vector<uint8_t> data;
    int64_t endUs = 0;
};
// The frames the responder heard (the newest 4096), oldest first.
PODLINK_SIM_API std::vector<LinHeardFrame> linResponderHeard(const std::string &node);
PODLINK_SIM_API void clearLinResponderHeard(const std::string &node);

} // namespace podsim

#endif // PODLINK_SIM_AUTORUN_H
