// Scenario files of the simulated adapter library: text that parses is
// loaded as well (devices, wiring and nodes), then everything is cleared.
#include "podlink_sim.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string json(reinterpret_cast<const char *>(data), size);
    std::string error;
    if (podsim::checkScenarioJson(json, &error)) {
        podsim::useVirtualClock(true); // nodes must not run in real time meanwhile
        podsim::loadScenarioJson(json, &error, "fuzz.json");
        podsim::reset();
    }
    return 0;
}
