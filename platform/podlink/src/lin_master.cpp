// The LIN master schedule engine: what an adapter's LIN master channel does
// on its own after LIN_EX_MasterStartSch, and the calls that look at it.
//
// A schedule is a list of items (LIN_EX_MSG records). Each item runs
// ChannelKind times back to back (0 counts as once, as every record written
// without a repeat count asks). A run starts at its slot's start, or when the
// bus is free if another frame still occupies it; its slot lasts Timestamp ms
// from the frame's start, and at least as long as the frame itself, so slots
// follow one another without gaps. Items of MsgType 5 are breaks; every other
// type is a header (1: the master sends the response too; any other: a slave
// answers, or nobody does). The whole list runs as many passes as the
// channel's run count (-1: until stopped). Each step is one scheduler event,
// so the schedule follows the virtual clock in tests; a new start or a stop
// bumps the channel's generation number, which ends the running chain.
#include "api.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace podsim {
namespace detail {

namespace {

constexpr size_t kLogFrames = 65536;

struct LinSchState
{
    size_t idx = 0;      // item
    uint32_t rep = 0;    // runs of the item done in this pass
    int pass = 0;        // passes done
};

uint32_t repeatsOf(const LIN_EX_MSG &e)
{
    return e.ChannelKind ? e.ChannelKind : 1u;
}

void linStep(std::shared_ptr<LinChannel> ch, std::shared_ptr<const std::vector<LIN_EX_MSG>> items, uint64_t g,
             LinSchState st, int64_t at)
{
    uint32_t baud;
    int runTimes;
    const LIN_EX_MSG &e = (*items)[st.idx];
    {
        std::lock_guard<std::mutex> lk(ch->m);
        if (ch->schGen != g)
            return;
        baud = ch->baud ? ch->baud : 19200;
        runTimes = ch->runTimes;
        ch->schCurrent = e;
    }
    auto bus = busOf(*ch);
    const int breakBits = e.TimestampHigh ? e.TimestampHigh : 13;
    LinWireFrame w;
    w.msgType = e.MsgType;
    if (e.MsgType == 5) {
        const int64_t len = int64_t(std::ceil((breakBits + 1) * 1e6 / baud));
        w.endUs = bus ? bus->pulse(at, len, baud, 0x00) : at + len;
        w.startUs = w.endUs - len;
    } else {
        const LinHeader h = linHeaderOf(e);
        int64_t end = at + linFrameUs(h.length, baud, h.breakBits);
        LIN_EX_MSG seen{};
        if (bus)
            seen = bus->runFrame(ch.get(), h, at, baud, &end);
        w.endUs = end;
        w.startUs = end - linFrameUs(seen.DataLen, baud, h.breakBits);
        w.pid = seen.PID;
    }
    w.slotEndUs = std::max(w.startUs + int64_t(e.Timestamp) * 1000, w.endUs);

    bool done = false;
    if (++st.rep >= repeatsOf(e)) {
        st.rep = 0;
        if (++st.idx >= items->size()) {
            st.idx = 0;
            ++st.pass;
            done = runTimes >= 0 && st.pass >= std::max(runTimes, 1);
        }
    }
    {
        std::lock_guard<std::mutex> lk(ch->m);
        if (ch->schGen != g)
            return;
        ch->schLog.push_back(w);
        if (ch->schLog.size() > kLogFrames)
            ch->schLog.pop_front();
        if (ch->schStopAfter > 0 && --ch->schStopAfter == 0) {
            ch->schStopAfter = -1;
            done = true; // the adapter's schedule broke off
        }
        if (done) {
            ch->schRunning = false;
            return;
        }
    }
    const int64_t next = w.slotEndUs;
    sim().sched.post(next, [ch, items, g, st](int64_t t) { linStep(ch, items, g, st, t); });
}

std::shared_ptr<LinChannel> linChannelOf(uint32_t handle, int channel)
{
    auto d = simReady().device(handle);
    return d ? d->linAt(channel) : nullptr;
}

} // namespace

LinHeader linHeaderOf(const LIN_EX_MSG &e)
{
    LinHeader h;
    h.id = e.PID & 0x3F;
    h.msgType = e.MsgType == 1 ? 1 : 2;
    h.checkType = e.CheckType;
    h.length = e.DataLen > 8 ? 8 : e.DataLen;
    std::memcpy(h.data, e.Data, h.length);
    h.userCheck = e.Check;
    h.breakBits = e.TimestampHigh ? e.TimestampHigh : 13;
    return h;
}

int startLinSchedule(const std::shared_ptr<LinChannel> &ch, std::vector<LIN_EX_MSG> entries, int64_t nowUs)
{
    std::lock_guard<std::mutex> lk(ch->m);
    if (!ch->initialised || !ch->master)
        return PODLINK_ERR_STATE;
    const uint64_t g = ++ch->schGen;
    ch->schRunning = !entries.empty();
    if (entries.empty())
        return PODLINK_OK;
    ch->schCurrent = entries.front();
    auto list = std::make_shared<const std::vector<LIN_EX_MSG>>(std::move(entries));
    std::shared_ptr<LinChannel> c = ch;
    sim().sched.post(nowUs, [c, list, g](int64_t t) { linStep(c, list, g, LinSchState(), t); });
    return PODLINK_OK;
}

} // namespace detail

bool stopLinScheduleAfter(uint32_t handle, int channel, int frames)
{
    auto ch = detail::linChannelOf(handle, channel);
    if (!ch)
        return false;
    std::lock_guard<std::mutex> g(ch->m);
    ch->schStopAfter = frames > 0 ? frames : -1;
    return true;
}

std::vector<LinWireFrame> linScheduleLog(uint32_t handle, int channel)
{
    auto ch = detail::linChannelOf(handle, channel);
    if (!ch)
        return {};
    std::lock_guard<std::mutex> g(ch->m);
    return std::vector<LinWireFrame>(ch->schLog.begin(), ch->schLog.end());
}

std::vector<LinWireFrame> linBusLog(uint32_t handle, int channel)
{
    auto ch = detail::linChannelOf(handle, channel);
    auto bus = ch ? detail::busOf(*ch) : nullptr;
    if (!bus)
        return {};
    std::lock_guard<std::mutex> g(bus->m);
    return std::vector<LinWireFrame>(bus->log.begin(), bus->log.end());
}

int64_t linBusFreeAtUs(uint32_t handle, int channel)
{
    auto ch = detail::linChannelOf(handle, channel);
    auto bus = ch ? detail::busOf(*ch) : nullptr;
    if (!bus)
        return 0;
    std::lock_guard<std::mutex> g(bus->m);
    return bus->busyUntilUs;
}

void clearLinBusLog(uint32_t handle, int channel)
{
    auto ch = detail::linChannelOf(handle, channel);
    if (auto bus = ch ? detail::busOf(*ch) : nullptr) {
        std::lock_guard<std::mutex> g(bus->m);
        bus->log.clear();
    }
}

void clearLinScheduleLog(uint32_t handle, int channel)
{
    if (auto ch = detail::linChannelOf(handle, channel)) {
        std::lock_guard<std::mutex> g(ch->m);
        ch->schLog.clear();
    }
}

} // namespace podsim

using namespace podsim;
using namespace podsim::detail;

extern "C" {

int LIN_EX_MasterReadSch(int handle, uint8_t channel, LIN_EX_MSG *msg)
{
    Call c("LIN_EX_MasterReadSch", hKey(handle), channel);
    if (c.faulted())
        return c.injected<int>();
    auto d = usable(c.sim(), handle);
    if (!d)
        return c.ret(PODLINK_ERR_HANDLE);
    auto ch = d->linAt(channel);
    if (!ch || !msg)
        return c.ret(PODLINK_ERR_PARAM);
    std::lock_guard<std::mutex> g(ch->m);
    if (!ch->schRunning)
        return c.ret(0);
    *msg = ch->schCurrent;
    return c.ret(1);
}

int LIN_EX_MasterGetSchState(int handle, uint8_t channel)
{
    Call c("LIN_EX_MasterGetSchState", hKey(handle), channel);
    if (c.faulted())
        return c.injected<int>();
    auto d = usable(c.sim(), handle);
    if (!d)
        return c.ret(PODLINK_ERR_HANDLE);
    auto ch = d->linAt(channel);
    if (!ch)
        return c.ret(PODLINK_ERR_PARAM);
    std::lock_guard<std::mutex> g(ch->m);
    return c.ret(ch->schRunning ? 1 : 0);
}

} // extern "C"
