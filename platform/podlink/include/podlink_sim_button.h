// podlink_sim_button.h: the key modules of the button benches in the
// simulated adapter library.
//
// "buttonModule" (a CAN node; scenario key "variant": generic, R362, TW4K,
// BH7R, BH7R_KB, BH7R_P, UMAT, PAVO, JD9S, GL6Y or auto, the default) is a key
// module on the bus of its channel. It is asleep and silent until it hears
// its bench: the periodic frames a bench's panels send (0x1B1/0x1B2 generic,
// 0x3D7 TW4K, 0x1E87A601 or 0x3D1 with byte 3 = 0x05 BH7R, 0x3D5 with
// bit-rate switch BH7R_P, 0x3E0 UMAT, 0x3D1 with byte 3 = 0x10 PAVO, 0x508
// JD9S). The three panels that send nothing are heard through the adapter's
// digital I/O instead: R362 drives output pin 0 (its watchdog pin, set and
// reset), GL6Y's bench initialises pin 0 and its panel reads it, BH7R_KB's
// panel reads pin 0 without initialising it. "auto" takes the variant from
// the latest such cue. Awake (a cue within the last second) it sends its key
// frames every 100 ms and plays a press script over all its keys, 300 ms
// pressed and 300 ms released each: fields at their pressed values, step
// bytes (rest 0xFF) one step up or down, HAZARD/REST on input pin 0 (pressed
// = 0) and, for BH7R_P, the mode key in its answer to LIN frame 0x15 on the
// device's LIN1 bus. It records the bench frames it hears.
//
// "qz8wSwitch" (a LIN slave) is the QZ8W drive-mode switch: while a master
// writes its command frame 0x21 (8 bytes) it answers frame 0x20 with its key
// bits (HYBRID 0.2, ELECTRIC 1.0, E-SAVE 0.5) and plays a press script over
// those keys and FUEL_SW on input pin 1 (pressed = 0). It records the
// command byte. The demo schedule of examples/demo.ldf uses 0x20 and 0x21 as
// well: the switch answers 0x20 only while a master writes 0x21, which the
// demo schedule never does.
#ifndef PODLINK_SIM_BUTTON_H
#define PODLINK_SIM_BUTTON_H

#include "podlink_sim.h"

#include <cstdint>
#include <string>
#include <vector>

namespace podsim {

struct HeardFrame
{
    uint32_t id = 0;      // CAN FD identifier word (bit 31 extended)
    uint8_t flags = 0;    // bit 0 BRS, bit 2 FD format
    uint8_t length = 0;
    uint8_t data[64] = {};
    int64_t timeUs = 0;
};

// The bench frames the module heard, oldest first (the newest 4096 kept).
PODLINK_SIM_API std::vector<HeardFrame> buttonModuleHeard(const std::string &node);
PODLINK_SIM_API void clearButtonModuleHeard(const std::string &node);
// The variant the module plays now ("" while an auto module has no cue yet).
PODLINK_SIM_API std::string buttonModuleVariant(const std::string &node);
// A variant name as above, or "auto". False for an unknown node or name.
PODLINK_SIM_API bool setButtonModuleVariant(const std::string &node, const std::string &variant);
PODLINK_SIM_API bool buttonModuleAwake(const std::string &node);
// Key frames sent since the node was added.
PODLINK_SIM_API long long buttonModuleFramesSent(const std::string &node);

// The last command byte the switch received (0 before any).
PODLINK_SIM_API int qz8wCommand(const std::string &node);
// Fixes the switch's key bytes (data bytes 0 and 1 of its answer) and stops
// its press script; the script stays off until setQz8wScript(true).
PODLINK_SIM_API bool setQz8wKeys(const std::string &node, uint8_t byte0, uint8_t byte1);
PODLINK_SIM_API bool setQz8wScript(const std::string &node, bool on);

} // namespace podsim

#endif
