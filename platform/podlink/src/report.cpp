// The scenario problem and warnings in a C form the application can look up at run time.
#include "podlink_sim.h"

#include <algorithm>
#include <cstring>

extern "C" int podsim_last_scenario_error(char *buffer, int size)
{
    const std::string text = podsim::lastScenarioError();
    if (buffer && size > 0) {
        const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
        std::memcpy(buffer, text.data(), n);
        buffer[n] = '\0';
    }
    return static_cast<int>(std::min<size_t>(text.size(), 0x7fffffff));
}

// The warnings of the scenario loaded last, one a line.
extern "C" int podsim_scenario_warnings(char *buffer, int size)
{
    std::string text;
    for (const std::string &w : podsim::scenarioWarnings())
        text += (text.empty() ? "" : "\n") + w;
    if (buffer && size > 0) {
        const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
        std::memcpy(buffer, text.data(), n);
        buffer[n] = '\0';
    }
    return static_cast<int>(std::min<size_t>(text.size(), 0x7fffffff));
}
