// Fast-LIN frames and the digital inputs (podlink_flin.h).
#include "api.h"
#include "flin.h"
#include "podlink_flin.h"

#include <algorithm>
#include <cstring>
#include <map>

using namespace podsim;
using namespace podsim::detail;

namespace {

struct FastChannel
{
    uint32_t baud = 0;
    std::vector<uint8_t> answer;
};

std::mutex g_fastMutex;
// Keyed by the device's identity and the channel: a device of a new
// scenario starts out of fast mode whatever handle it has.
std::map<std::pair<uint64_t, int>, FastChannel> g_fast;

// The frame on the bus: a break (13 bits and the delimiter), then the bytes
// at the fast rate, 10 bits each; a request's answer follows at once. Both
// go into the bus log (master frame 1, answer 2), so that the bus time of
// a fast download can be read there like that of plain LIN frames.
// Returns the end of the frame or of its answer.
int64_t putOnWire(LinBus &bus, int64_t nowUs, uint32_t baud, int count, size_t answerBytes)
{
    const auto bitsUs = [baud](int64_t bits) { return (bits * 1000000 + baud - 1) / baud; };
    std::lock_guard<std::mutex> g(bus.m);
    LinWireFrame w;
    w.startUs = std::max(nowUs, bus.busyUntilUs);
    w.endUs = w.startUs + bitsUs(14 + 10 * int64_t(count));
    w.slotEndUs = w.endUs;
    w.msgType = 1;
    bus.logFrameLocked(w);
    bus.busyUntilUs = w.endUs;
    if (answerBytes > 0) {
        LinWireFrame a;
        a.startUs = w.endUs;
        a.endUs = a.startUs + bitsUs(10 * int64_t(answerBytes));
        a.slotEndUs = a.endUs;
        a.msgType = 2;
        bus.logFrameLocked(a);
        bus.busyUntilUs = a.endUs;
    }
    return bus.busyUntilUs;
}

} // namespace

namespace podsim {
namespace detail {
void forgetFastLin()
{
    std::lock_guard<std::mutex> g(g_fastMutex);
    g_fast.clear();
}
} // namespace detail
} // namespace podsim

extern "C" {

int FLIN_Init(int handle, uint8_t channel, uint32_t bitrate)
{
    Call c("FLIN_Init", hKey(handle), channel);
    c.args(std::to_string(bitrate));
    return channelCall(c, handle, channel, &Device::linAt, false,
                       [&](Device &d, const std::shared_ptr<LinChannel> &ch) -> int {
                           if (bitrate < 1000 || bitrate > 200000)
                               return PODLINK_ERR_PARAM;
                           std::lock_guard<std::mutex> g(g_fastMutex);
                           FastChannel &f = g_fast[{d.identity, ch->index}];
                           f.baud = bitrate;
                           f.answer.clear();
                           return PODLINK_OK;
                       });
}

int FLIN_WriteData(int handle, uint8_t channel, uint8_t flags, const uint8_t *data, int count)
{
    Call c("FLIN_WriteData", hKey(handle), channel);
    c.args(std::to_string(flags) + ", " + std::to_string(count));
    if (data && count > 0)
        c.bytes(data, size_t(std::min<int>(count, int(PODLINK_FLIN_FRAME_MAX))));
    return channelCall(c, handle, channel, &Device::linAt, false,
                       [&](Device &d, const std::shared_ptr<LinChannel> &ch) -> int {
                           if (!data || count <= 0 || count > int(PODLINK_FLIN_FRAME_MAX))
                               return PODLINK_ERR_PARAM;
                           uint32_t baud = 0;
                           {
                               std::lock_guard<std::mutex> g(g_fastMutex);
                               auto it = g_fast.find({d.identity, ch->index});
                               if (it == g_fast.end() || it->second.baud == 0)
                                   return PODLINK_ERR_STATE;
                               baud = it->second.baud;
                               it->second.answer.clear();
                           }
                           std::vector<std::shared_ptr<LinNode>> nodes;
                           auto bus = busOf(*ch);
                           if (bus) {
                               std::lock_guard<std::mutex> g(bus->m);
                               nodes = bus->nodes;
                           }
                           std::vector<uint8_t> answer;
                           for (auto &n : nodes) {
                               auto *peer = dynamic_cast<FastLinPeer *>(n.get());
                               if (!peer || !n->enabled.load())
                                   continue; // a silenced chip hears nothing
                               std::vector<uint8_t> a;
                               if (peer->fastFrame(baud, flags, data, count, &a) && !a.empty() && answer.empty())
                                   answer = a;
                           }
                           int64_t end = 0;
                           if (bus)
                               end = putOnWire(*bus, c.sim().clock.nowUs(), baud, count, answer.size());
                           {
                               std::lock_guard<std::mutex> g(g_fastMutex);
                               g_fast[{d.identity, ch->index}].answer = answer;
                           }
                           // The frame and its answer take their time on the bus.
                           waitForBusTime(end, "a fast LIN frame");
                           return PODLINK_OK;
                       });
}

int FLIN_ReadData(int handle, uint8_t channel, uint8_t *buffer, int capacity)
{
    Call c("FLIN_ReadData", hKey(handle), channel);
    c.args(std::to_string(capacity));
    return channelCall(c, handle, channel, &Device::linAt, false,
                       [&](Device &d, const std::shared_ptr<LinChannel> &ch) -> int {
                           if (!buffer || capacity <= 0)
                               return PODLINK_ERR_PARAM;
                           std::lock_guard<std::mutex> g(g_fastMutex);
                           auto it = g_fast.find({d.identity, ch->index});
                           if (it == g_fast.end() || it->second.baud == 0)
                               return PODLINK_ERR_STATE;
                           std::vector<uint8_t> &a = it->second.answer;
                           const int n = std::min<int>(capacity, int(a.size()));
                           if (n > 0)
                               std::memcpy(buffer, a.data(), size_t(n));
                           a.clear();
                           return n;
                       });
}

int IO_ConfigInputs(int handle, uint32_t pinMask, uint8_t mode)
{
    Call c("IO_ConfigInputs", hKey(handle), -1);
    c.args(hex32(pinMask) + ", " + std::to_string(mode));
    return deviceCall(c, handle, PODLINK_ERR_HANDLE, [&](const std::shared_ptr<Device> &d) -> int {
        std::lock_guard<std::mutex> g(d->m);
        d->dioEnabled |= pinMask;
        return PODLINK_OK;
    });
}

int IO_ReadPins(int handle, uint32_t pinMask, uint32_t *value)
{
    Call c("IO_ReadPins", hKey(handle), -1);
    c.args(hex32(pinMask));
    return deviceCall(c, handle, PODLINK_ERR_HANDLE, [&](const std::shared_ptr<Device> &d) -> int {
        if (!value)
            return PODLINK_ERR_PARAM;
        std::lock_guard<std::mutex> g(d->m);
        *value = d->dioIn & pinMask;
        return PODLINK_OK;
    });
}

} // extern "C"
