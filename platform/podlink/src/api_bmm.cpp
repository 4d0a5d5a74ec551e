// Single master frames, frame lists and the raw byte mode of a LIN-port
// channel (podlink_bmm.h).
#include "api.h"
#include "bmm.h"
#include "podlink_bmm.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <iostream>
#include <map>
#include <thread>

using namespace podsim;
using namespace podsim::detail;

namespace {

// Raw byte mode is a protocol of the port channel: LIN_EX_Init (and any
// other protocol) drops it.
constexpr int kProtoRaw = 60;

struct RawFrame
{
    std::vector<uint8_t> bytes; // the current frame as heard, artefact byte first
};

std::mutex g_rawMutex;
std::map<std::pair<uint32_t, int>, RawFrame> g_raw;

uint32_t rawBaud(Device &d, int channel)
{
    std::lock_guard<std::mutex> g(d.m);
    auto it = d.proto.find({kProtoRaw, channel});
    if (it == d.proto.end() || it->second.config.size() < 4)
        return 0;
    uint32_t b = 0;
    std::memcpy(&b, it->second.config.data(), 4);
    return b;
}

// The time of `bytes` bytes (10 bits each) at `baud`, in µs.
int64_t bytesUs(size_t bytes, uint32_t baud)
{
    return baud ? int64_t(bytes) * 10 * 1000000 / baud : 0;
}

void waitUntil(Sim &s, int64_t targetUs)
{
    const int64_t now = s.clock.nowUs();
    if (targetUs <= now)
        return;
    if (!s.clock.isVirtual()) {
        std::this_thread::sleep_for(std::chrono::microseconds(targetUs - now));
        return;
    }
    if (s.delayMode.load() == int(DelayMode::AdvanceClock))
        s.sched.advanceTo(targetUs);
    else if (!s.sched.waitVirtual(targetUs, 10000))
        std::cerr << "podlink: a raw LIN wait on the virtual clock waited 10 s of real time for advance(); giving up"
                  << std::endl;
}

std::vector<std::shared_ptr<LinNode>> nodesOf(LinChannel &ch)
{
    std::vector<std::shared_ptr<LinNode>> nodes;
    if (auto bus = busOf(ch)) {
        std::lock_guard<std::mutex> g(bus->m);
        nodes = bus->nodes;
    }
    return nodes;
}

// Waits until the bus of the channel is quiet: a master call returns when
// its frames are on the bus.
void waitForBus(int handle, uint8_t channel)
{
    Sim &s = simReady();
    auto d = usable(s, handle);
    if (!d)
        return;
    auto ch = d->linAt(channel);
    if (!ch)
        return;
    int64_t until = 0;
    if (auto bus = busOf(*ch)) {
        std::lock_guard<std::mutex> g(bus->m);
        until = bus->busyUntilUs;
    }
    waitUntil(s, until);
}

} // namespace

extern "C" {

int LIN_EX_MasterWrite(int handle, uint8_t channel, uint8_t id, const uint8_t *data, uint8_t length, uint8_t checkType)
{
    if (!data || length == 0 || length > 8 || id > 63 || checkType > 1)
        return PODLINK_ERR_PARAM;
    LIN_EX_MSG m;
    std::memset(&m, 0, sizeof m);
    m.MsgType = 1;
    m.CheckType = checkType;
    m.DataLen = length;
    m.PID = id;
    std::memcpy(m.Data, data, length);
    LIN_EX_MSG echo;
    const int r = LIN_EX_MasterTransfer(handle, channel, &m, &echo, 1);
    if (r < 0)
        return r;
    waitForBus(handle, channel);
    return r == 1 ? PODLINK_OK : PODLINK_ERR_STATE;
}

int LIN_EX_MasterTransferList(int handle, uint8_t channel, const LIN_EX_MSG *msgs, LIN_EX_MSG *answers, uint32_t count)
{
    const int r = LIN_EX_MasterTransfer(handle, channel, msgs, answers, count);
    if (r > 0)
        waitForBus(handle, channel);
    return r;
}

int BMM_LIN_SetBaudRate(int handle, uint8_t channel, uint32_t bitrate)
{
    Call c("BMM_LIN_SetBaudRate", hKey(handle), channel);
    c.args(std::to_string(bitrate));
    return channelCall(c, handle, channel, &Device::linAt, false,
                       [&](Device &d, const std::shared_ptr<LinChannel> &ch) -> int {
                           if (bitrate < 1000 || bitrate > 200000)
                               return PODLINK_ERR_PARAM;
                           {
                               std::lock_guard<std::mutex> g(ch->m);
                               ch->stopLocked();
                           }
                           {
                               std::lock_guard<std::mutex> g(d.m);
                               for (auto it = d.proto.begin(); it != d.proto.end();) {
                                   if (it->first.first < 100 && it->first.second == channel)
                                       it = d.proto.erase(it);
                                   else
                                       ++it;
                               }
                               ProtoChannel &pc = d.proto[{kProtoRaw, channel}];
                               pc.config.resize(4);
                               std::memcpy(pc.config.data(), &bitrate, 4);
                               pc.startMs = c.sim().clock.nowMs();
                               pc.running = true;
                           }
                           std::lock_guard<std::mutex> g(g_rawMutex);
                           g_raw[{ch->handle, ch->index}].bytes.clear();
                           return PODLINK_OK;
                       });
}

int BMM_LIN_WriteData(int handle, uint8_t channel, const uint8_t *data, int count)
{
    Call c("BMM_LIN_WriteData", hKey(handle), channel);
    c.args(std::to_string(count));
    if (data && count > 0)
        c.bytes(data, size_t(std::min(count, PODLINK_BMM_FRAME_MAX)));
    return channelCall(c, handle, channel, &Device::linAt, false,
                       [&](Device &d, const std::shared_ptr<LinChannel> &ch) -> int {
                           if (!data || count <= 0 || count >= PODLINK_BMM_FRAME_MAX)
                               return PODLINK_ERR_PARAM;
                           const uint32_t baud = rawBaud(d, channel);
                           if (!baud)
                               return PODLINK_ERR_STATE;
                           std::vector<uint8_t> heard;
                           heard.reserve(size_t(count) + 80);
                           heard.push_back(0x00); // the break as the receiver sees it
                           heard.insert(heard.end(), data, data + count);
                           const auto nodes = nodesOf(*ch);
                           if (count == 2) {
                               for (auto &n : nodes) {
                                   auto *peer = dynamic_cast<RawLinPeer *>(n.get());
                                   std::vector<uint8_t> a;
                                   if (peer && n->enabled.load() && peer->rawHeader(baud, data[1], &a)) {
                                       heard.insert(heard.end(), a.begin(), a.end());
                                       break;
                                   }
                               }
                           } else {
                               for (auto &n : nodes)
                                   if (auto *peer = dynamic_cast<RawLinPeer *>(n.get()))
                                       if (n->enabled.load())
                                           peer->rawFrame(baud, data, count);
                           }
                           if (heard.size() > size_t(PODLINK_BMM_FRAME_MAX))
                               heard.resize(PODLINK_BMM_FRAME_MAX);
                           // The break (13 bits and a delimiter: about 1.4 byte times) and the bytes.
                           const int64_t end = c.sim().clock.nowUs() + bytesUs(heard.size(), baud) + bytesUs(2, baud);
                           {
                               std::lock_guard<std::mutex> g(g_rawMutex);
                               g_raw[{ch->handle, ch->index}].bytes = std::move(heard);
                           }
                           waitUntil(c.sim(), end);
                           return PODLINK_OK;
                       });
}

int BMM_LIN_WaitDataNum(int handle, uint8_t channel, int count, int timeoutMs)
{
    Call c("BMM_LIN_WaitDataNum", hKey(handle), channel);
    c.args(std::to_string(count) + ", " + std::to_string(timeoutMs));
    return channelCall(c, handle, channel, &Device::linAt, false,
                       [&](Device &d, const std::shared_ptr<LinChannel> &ch) -> int {
                           if (!rawBaud(d, channel))
                               return PODLINK_ERR_STATE;
                           int have = 0;
                           {
                               std::lock_guard<std::mutex> g(g_rawMutex);
                               have = int(g_raw[{ch->handle, ch->index}].bytes.size());
                           }
                           // Everything of a frame has arrived when its write returned:
                           // what is missing does not come.
                           if (have < count && timeoutMs > 0)
                               waitUntil(c.sim(), c.sim().clock.nowUs() + int64_t(timeoutMs) * 1000);
                           return have;
                       });
}

int BMM_LIN_ReadData(int handle, uint8_t channel, uint8_t *buffer, int capacity)
{
    Call c("BMM_LIN_ReadData", hKey(handle), channel);
    c.args(std::to_string(capacity));
    return channelCall(c, handle, channel, &Device::linAt, false,
                       [&](Device &d, const std::shared_ptr<LinChannel> &ch) -> int {
                           if (!buffer || capacity <= 0)
                               return PODLINK_ERR_PARAM;
                           if (!rawBaud(d, channel))
                               return PODLINK_ERR_STATE;
                           std::lock_guard<std::mutex> g(g_rawMutex);
                           const std::vector<uint8_t> &b = g_raw[{ch->handle, ch->index}].bytes;
                           const int n = std::min(capacity, int(b.size()));
                           if (n > 0)
                               std::memcpy(buffer, b.data(), size_t(n));
                           return n;
                       });
}

} // extern "C"
