// Knobs of the user flash as the stored functions' tests need them.
#include "podlink_sim_bridges.h"

#include <map>
#include <mutex>

namespace {

struct Corruption {
    uint32_t offset = 0;
    int left = 0;
};

std::mutex g_mutex;
std::map<uint32_t, Corruption> g_corrupt;

} // namespace

namespace podsim {

bool corruptUserDataReads(uint32_t handle, uint32_t offset, int count)
{
    std::lock_guard<std::mutex> g(g_mutex);
    if (count <= 0)
        g_corrupt.erase(handle);
    else
        g_corrupt[handle] = Corruption{offset, count};
    return true;
}

namespace detail {
void forgetFlashCorruption()
{
    std::lock_guard<std::mutex> g(g_mutex);
    g_corrupt.clear();
}
} // namespace detail

} // namespace podsim

// Called by DEV_ReadUserData after a successful read.
void bridgesAfterUserDataRead(uint32_t handle, uint8_t *buffer, uint32_t length)
{
    std::lock_guard<std::mutex> g(g_mutex);
    auto it = g_corrupt.find(handle);
    if (it == g_corrupt.end())
        return;
    if (it->second.offset < length)
        buffer[it->second.offset] ^= 0xFF;
    if (--it->second.left <= 0)
        g_corrupt.erase(it);
}
