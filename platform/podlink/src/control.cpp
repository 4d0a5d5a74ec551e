// The control interface of podlink_sim.h.
#include "core.h"
#include "autorun.h"

#include <algorithm>
#include <cstring>

namespace podsim {

using namespace detail;

namespace detail {
bool loadScenarioPath(const std::string &path, std::string *error);
std::string resolveScenario(const std::string &name);
} // namespace detail

void reset()
{
    // clearAll takes regMutex exclusively by itself, so the caller must not hold it.
    simReady().clearAll();
    std::lock_guard<std::mutex> g(sim().infoM);
    sim().lastScenarioError.clear();
    sim().scenarioWarnings.clear();
}

bool loadScenarioFile(const std::string &path, std::string *error)
{
    // Loads the start-up scenario first, so that a later call does not load it over the one
    // requested here.
    simReady();
    return detail::loadScenarioPath(detail::resolveScenario(path), error);
}

bool loadScenarioJson(const std::string &json, std::string *error, const std::string &name)
{
    simReady();
    return detail::loadScenario(json, name, error);
}

std::string loadStartupScenario()
{
    simReady();
    return detail::startupScenario();
}

std::string lastScenarioError()
{
    Sim &s = simReady();
    std::lock_guard<std::mutex> g(s.infoM);
    return s.lastScenarioError;
}

std::vector<std::string> scenarioWarnings()
{
    Sim &s = simReady();
    std::lock_guard<std::mutex> g(s.infoM);
    return s.scenarioWarnings;
}

std::string scenarioDirectory()
{
    return detail::scenarioDir();
}

bool createDevice(const DeviceSetup &desc, std::string *error)
{
    // The methods ending in Locked do not take regMutex themselves; the caller must hold it
    // exclusively, as here.
    Sim &s = simReady();
    std::unique_lock<std::shared_mutex> g(s.regMutex);
    return s.addDeviceLocked(desc, error);
}

bool removeDevice(uint32_t handle)
{
    Sim &s = simReady();
    std::unique_lock<std::shared_mutex> g(s.regMutex);
    if (!s.devices.count(handle))
        return false;
    s.removeDeviceLocked(handle);
    return true;
}

std::vector<uint32_t> deviceHandles()
{
    Sim &s = simReady();
    std::shared_lock<std::shared_mutex> g(s.regMutex);
    return s.order;
}

std::string modelName(uint32_t handle)
{
    // The shared pointer keeps the device alive even if another thread removes it from the
    // registry meanwhile.
    auto d = simReady().device(handle);
    return d ? d->model : std::string();
}

void addGateway(const std::string &address, int latencyMs)
{
    Sim &s = simReady();
    std::unique_lock<std::shared_mutex> g(s.regMutex);
    s.gateways.push_back(Gateway{address, latencyMs});
}

void setUsbScanLatency(int ms)
{
    Sim &s = simReady();
    std::unique_lock<std::shared_mutex> g(s.regMutex);
    s.usbScanLatencyMs = std::max(0, ms);
}

bool connect(BusKind kind, uint32_t handleA, int channelA, uint32_t handleB, int channelB)
{
    Sim &s = simReady();
    std::unique_lock<std::shared_mutex> g(s.regMutex);
    // Both lookups and the connection happen under one exclusive lock, so neither device can
    // disappear in between.
    auto a = s.devices.find(handleA), b = s.devices.find(handleB);
    if (a == s.devices.end() || b == s.devices.end())
        return false;
    return s.connectLocked(kind, a->second, channelA, b->second, channelB);
}

bool isolate(BusKind kind, uint32_t handle, int channel)
{
    Sim &s = simReady();
    std::unique_lock<std::shared_mutex> g(s.regMutex);
    auto d = s.devices.find(handle);
    return d != s.devices.end() && s.isolateLocked(kind, d->second, channel);
}

// A kind other than Can is looked up among the LIN channels. busOf takes and releases each
// channel's lock in turn, never two together, so both arguments may name the same channel.
bool sameBus(BusKind kind, uint32_t handleA, int channelA, uint32_t handleB, int channelB)
{
    Sim &s = simReady();
    auto a = s.device(handleA), b = s.device(handleB);
    if (!a || !b)
        return false;
    if (kind == BusKind::Can) {
        auto ca = a->canAt(channelA), cb = b->canAt(channelB);
        if (!ca || !cb)
            return false;
        auto ba = busOf(*ca), bb = busOf(*cb);
        // A channel without a bus gives null; the first test keeps two unattached channels from
        // counting as connected.
        return ba && ba == bb;
    }
    auto ca = a->linAt(channelA), cb = b->linAt(channelB);
    if (!ca || !cb)
        return false;
    auto ba = busOf(*ca), bb = busOf(*cb);
    return ba && ba == bb;
}

std::string addNode(const std::string &type, uint32_t handle, int channel, const std::string &name)
{
    Sim &s = simReady();
    std::unique_lock<std::shared_mutex> g(s.regMutex);
    // The node starts enabled, and the null error pointer means that the reason for a failure is
    // not passed on.
    return s.addNodeLocked(type, handle, channel, name, true, nullptr);
}

bool setNodeEnabled(const std::string &name, bool enabled)
{
    Sim &s = simReady();
    // A shared lock is enough: the node list is just read, and enabled is atomic.
    std::shared_lock<std::shared_mutex> g(s.regMutex);
    for (auto &n : s.nodes)
        if (n->name == name) {
            n->enabled.store(enabled);
            return true;
        }
    return false;
}

void setNodesEnabled(bool enabled)
{
    Sim &s = simReady();
    std::shared_lock<std::shared_mutex> g(s.regMutex);
    for (auto &n : s.nodes)
        n->enabled.store(enabled);
}

std::vector<std::string> nodeNames()
{
    Sim &s = simReady();
    std::shared_lock<std::shared_mutex> g(s.regMutex);
    std::vector<std::string> out;
    for (auto &n : s.nodes)
        out.push_back(n->name);
    return out;
}

// Changes the rate at which the linSlave and linMaster nodes on the channel's bus talk; the
// channels' own rates stay as they are. The limits 1000 and 200000 are themselves accepted. True
// means that the bus was found, even if no node on it had to change.
bool setLinBitrate(uint32_t handle, int channel, uint32_t bitrate)
{
    if (bitrate < 1000 || bitrate > 200000)
        return false;
    Sim &s = simReady();
    std::shared_lock<std::shared_mutex> g(s.regMutex);
    auto it = s.devices.find(handle);
    if (it == s.devices.end())
        return false;
    auto ch = it->second->linAt(channel);
    if (!ch)
        return false;
    auto bus = busOf(*ch);
    if (!bus)
        return false;
    for (auto &n : s.nodes) {
        if (n->type != "linSlave" && n->type != "linMaster")
            continue;
        auto d = s.devices.find(n->anchorHandle);
        if (d == s.devices.end())
            continue;
        auto anchor = d->second->linAt(n->anchorChannel);
        // Nodes belong to a bus through their anchor channel, so the anchor's present bus is
        // compared, not its handle and channel number; a node anchored on another device of the
        // same bus is changed too.
        if (anchor && busOf(*anchor) == bus)
            n->baud.store(bitrate);
    }
    return true;
}

// ------------------------------------------------------------------ injection

static std::shared_ptr<CanChannel> canOf(uint32_t handle, int channel)
{
    auto d = simReady().device(handle);
    return d ? d->canAt(channel) : nullptr;
}

static std::shared_ptr<LinChannel> linOf(uint32_t handle, int channel)
{
    auto d = simReady().device(handle);
    return d ? d->linAt(channel) : nullptr;
}

// Puts bytes straight into the receive queue of a channel in UART mode; -1 for any other channel.
// A null pointer is accepted with a count of 0.
int injectUart(uint32_t handle, int channel, const uint8_t *bytes, int count)
{
    auto ch = linOf(handle, channel);
    if (!ch || count < 0 || (!bytes && count))
        return -1;
    std::lock_guard<std::mutex> g(ch->m);
    if (!ch->uart)
        return -1;
    ch->uartRx.push(bytes, size_t(count));
    return count;
}

// Shared end of the CAN injections: the frames go straight into this one channel's queue, not over
// the bus, so its other members and nodes do not hear them. The times array is read just when
// keepTime is set.
static int injectWire(uint32_t handle, int channel, const CANFD_MSG *frames, const uint64_t *times, int count,
                      bool keepTime)
{
    auto ch = canOf(handle, channel);
    if (!ch || count < 0 || (!frames && count))
        return -1;
    std::vector<int64_t> ends(static_cast<size_t>(count));
    const int64_t now = sim().clock.nowUs();
    std::lock_guard<std::mutex> g(ch->m);
    // Kept times are microseconds since the channel's start: with startMs 2000, a time of 500 ends
    // at 2,000,500. Otherwise the whole batch shares one end time. startMs is read under the
    // channel's lock.
    for (int i = 0; i < count; ++i)
        ends[size_t(i)] = keepTime ? ch->startMs * 1000 + int64_t(times[i]) : now;
    ch->queueLocked(frames, ends.data(), size_t(count), false);
    return count;
}

int injectCan(uint32_t handle, int channel, const CAN_MSG *msgs, int count, bool keepTime)
{
    if (!msgs || count < 0)
        return -1;
    std::vector<CANFD_MSG> frames(static_cast<size_t>(count));
    std::vector<uint64_t> times(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const CAN_MSG &m = msgs[i];
        // This ID marks an error record, as built in injectCanError. It bypasses toWire, and its
        // eight data bytes are copied unchanged with DLC fixed at 8.
        if (m.ID == 0xFFFFFFFFu) {
            CANFD_MSG &e = frames[size_t(i)];
            std::memset(&e, 0, sizeof e);
            e.ID = 0xFFFFFFFFu;
            e.DLC = 8;
            std::memcpy(e.Data, m.Data, 8);
        } else {
            toWire(m, &frames[size_t(i)]);
        }
        // Times travel in an array of their own, index for index with the frames.
        times[size_t(i)] = timeValue(m);
    }
    return injectWire(handle, channel, frames.data(), times.data(), count, keepTime);
}

int injectCanFd(uint32_t handle, int channel, const CANFD_MSG *msgs, int count, bool keepTime)
{
    if (!msgs || count < 0)
        return -1;
    std::vector<CANFD_MSG> frames(msgs, msgs + count);
    std::vector<uint64_t> times(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        times[size_t(i)] = timeValue(msgs[i]);
        // Keeps just the lowest three flag bits, so 0xFF becomes 0x07; the caller's array is not
        // touched because frames is a copy.
        frames[size_t(i)].Flags &= 0x07;
    }
    return injectWire(handle, channel, frames.data(), times.data(), count, keepTime);
}

int injectLin(uint32_t handle, int channel, const LIN_EX_MSG *msgs, int count, bool keepTime)
{
    auto ch = linOf(handle, channel);
    if (!ch || !msgs || count < 0)
        return -1;
    const int64_t now = sim().clock.nowUs();
    std::lock_guard<std::mutex> g(ch->m);
    for (int i = 0; i < count; ++i) {
        uint64_t t = (uint64_t(msgs[i].TimestampHigh) << 32) | msgs[i].Timestamp;
        // LIN times count milliseconds, unlike the microseconds of injectWire: with startMs 2000,
        // a time of 500 ends at 2,500,000 µs. The 64-bit value is joined from two halves, so high
        // 1 and low 5 give 4,294,967,301.
        int64_t end = keepTime ? (ch->startMs + int64_t(t)) * 1000 : now;
        ch->queueLocked(msgs[i], end);
    }
    return count;
}

// Builds an error record and queues it at the present time. The low three bits of code land in
// bits 4 to 6 of the first byte, so code 3 gives 0x30; the error word is stored low byte first, so
// 0x1234 gives 0x34 in Data[6] and 0x12 in Data[7].
int injectCanError(uint32_t handle, int channel, uint8_t code, uint16_t errorWord)
{
    CANFD_MSG e;
    std::memset(&e, 0, sizeof e);
    e.ID = 0xFFFFFFFFu;
    e.DLC = 8;
    e.Data[0] = uint8_t((code & 7) << 4);
    e.Data[6] = uint8_t(errorWord & 0xFF);
    e.Data[7] = uint8_t(errorWord >> 8);
    uint64_t t = 0;
    return injectWire(handle, channel, &e, &t, 1, false);
}

// Unlike the inject calls, this sends over the bus the channel is on, so the channel serves just
// to find that bus. A frame that toWire refuses gives -1.
int transmitOnBus(uint32_t handle, int channel, const CANFD_MSG &msg)
{
    auto ch = canOf(handle, channel);
    if (!ch)
        return -1;
    CANFD_MSG f;
    if (!toWire(msg, true, &f))
        return -1;
    auto bus = busOf(*ch);
    if (!bus)
        return -1;
    // The null sender makes it a node's frame, and the zero rates match any receiver. The 1
    // returned below says that the frame was handed to the bus, not that anyone acknowledged it.
    bus->transmit(nullptr, &f, 1, sim().clock.nowUs(), 0, 0);
    return 1;
}

// -------------------------------------------------------------------- faults

void failCall(const std::string &function, long long result, int nth, int count, long long handle, int channel)
{
    FaultRule r;
    r.function = function;
    r.result = result;
    // Calls are counted from 1, so 0 and negative values mean the first call; count is passed on
    // as given.
    r.nth = std::max(1, nth);
    r.count = count;
    r.handle = handle;
    r.channel = channel;
    simReady().faults.add(r);
}

void failNext(const std::string &function, int k, long long result, long long handle, int channel)
{
    failCall(function, result, 1, k, handle, channel);
}

void clearFaults()
{
    simReady().faults.clear();
}

void setSendAccept(uint32_t handle, int channel, int maxPerCall)
{
    if (auto ch = canOf(handle, channel)) {
        std::lock_guard<std::mutex> g(ch->m);
        // All negative values are stored as -1, the field's initial value, while 0 stays 0. An
        // unknown channel is silently ignored.
        ch->sendAccept = maxPerCall < 0 ? -1 : maxPerCall;
    }
}

namespace detail {

// Raising plugSerial also cancels a timed replug that is still waiting, since its remembered
// number no longer matches.
void replugDevice(Device &d)
{
    // Back on the port, closed: a host has to open it again.
    ++d.plugSerial;
    d.present.store(true);
}

// Takes the device off its port at once. A negative replugAfterMs leaves it away until an explicit
// replug, while 0 posts a replug that is due immediately.
void unplugDevice(Sim &s, const std::shared_ptr<Device> &d, int replugAfterMs)
{
    const uint64_t serial = ++d->plugSerial;
    // Both flags drop before the channels stop, so deviceOpen already answers false during the
    // teardown.
    d->present.store(false);
    d->open.store(false);
    // The adapter lost its host (and, bus-powered, its power): nothing it
    // was told to do goes on.
    d->stopAllChannels();
    autorunSetRelay(d, 0);
    autorunHostChanged(d->handle);
    if (replugAfterMs < 0)
        return;
    // The queued event holds the device weakly, so a pending replug does not keep a removed device
    // alive.
    std::weak_ptr<Device> w = d;
    s.sched.post(s.clock.nowUs() + int64_t(replugAfterMs) * 1000, [w, serial](int64_t) {
        auto dev = w.lock();
        // Example: an unplug that made the serial 5 arms a replug; a second unplug makes it 6, so
        // the first event finds 6 instead of 5 and does nothing, leaving the return to the second
        // one.
        if (dev && dev->plugSerial.load() == serial)
            replugDevice(*dev);
    });
}

void unplugDeviceLater(Sim &s, const std::shared_ptr<Device> &d, int afterMs, int replugAfterMs)
{
    std::weak_ptr<Device> w = d;
    // The scheduler that holds the event is a member of this Sim, so a plain pointer is carried
    // for it, next to a weak one for the device.
    Sim *sp = &s;
    s.sched.post(s.clock.nowUs() + int64_t(afterMs) * 1000, [sp, w, replugAfterMs](int64_t) {
        // The replug delay starts when this event runs: afterMs 100 and replugAfterMs 500 bring
        // the device back 600 ms after the call.
        if (auto dev = w.lock())
            unplugDevice(*sp, dev, replugAfterMs);
    });
}

} // namespace detail

bool unplug(uint32_t handle, int replugAfterMs)
{
    Sim &s = simReady();
    auto d = s.device(handle);
    if (!d)
        return false;
    unplugDevice(s, d, replugAfterMs);
    return true;
}

bool unplugAt(uint32_t handle, int afterMs, int replugAfterMs)
{
    Sim &s = simReady();
    auto d = s.device(handle);
    // A delay of 0 is allowed, but the unplug still goes through the scheduler and so does not
    // happen within this call on the virtual clock.
    if (!d || afterMs < 0)
        return false;
    unplugDeviceLater(s, d, afterMs, replugAfterMs);
    return true;
}

bool replug(uint32_t handle)
{
    auto d = simReady().device(handle);
    if (!d)
        return false;
    replugDevice(*d);
    return true;
}

bool devicePresent(uint32_t handle)
{
    auto d = simReady().device(handle);
    return d && d->present.load();
}

bool setReconnectAfterPolls(uint32_t handle, int n)
{
    auto d = simReady().device(handle);
    if (!d)
        return false;
    std::lock_guard<std::mutex> g(d->m);
    d->reconnectPolls = std::max(0, n);
    return true;
}

bool setResetTimestampResult(uint32_t handle, int result)
{
    auto d = simReady().device(handle);
    if (!d)
        return false;
    std::lock_guard<std::mutex> g(d->m);
    d->resetTimestampResult = result;
    return true;
}

bool setDigitalInputs(uint32_t handle, uint32_t levels)
{
    auto d = simReady().device(handle);
    if (!d)
        return false;
    uint32_t before;
    {
        // Reading the old levels and storing the new ones under one lock gives each of two
        // concurrent calls the levels that it really replaced.
        std::lock_guard<std::mutex> g(d->m);
        before = d->dioIn;
        d->dioIn = levels;
    }
    // Called after d->m is released, because that lock is a leaf: no other lock may be taken while
    // it is held.
    autorunInputsChanged(handle, before, levels); // key images run by the adapter
    return true;
}

uint32_t digitalOutputs(uint32_t handle)
{
    auto d = simReady().device(handle);
    // An unknown handle gives 0, which looks the same as a device with all outputs off.
    if (!d)
        return 0;
    std::lock_guard<std::mutex> g(d->m);
    return d->dioOut;
}

// ------------------------------------------------------------------- call log

std::vector<CallRecord> callLog()
{
    // A null filter selects the records of all functions.
    return simReady().log.all(nullptr);
}

std::vector<CallRecord> callLog(const std::string &function)
{
    return simReady().log.all(&function);
}

int callCount(const std::string &function)
{
    return simReady().log.count(function);
}

void clearCallLog()
{
    simReady().log.clear();
}

void setLogEmptyReads(bool on)
{
    simReady().log.logEmptyReads.store(on);
}

// ---------------------------------------------------------------- observation

ChannelState channelState(BusKind kind, uint32_t handle, int channel)
{
    ChannelState st;
    if (kind == BusKind::Can) {
        auto ch = canOf(handle, channel);
        if (!ch)
            return st;
        // All values are copied under one lock, so the counters and flags belong to the same
        // moment.
        std::lock_guard<std::mutex> g(ch->m);
        st.exists = true;
        st.initialised = ch->initialised;
        st.receiving = ch->receiving;
        st.canfd = ch->fdMode;
        st.bitrate = ch->nbr;
        st.dataBitrate = ch->dbr;
        st.startTimeMs = ch->startMs;
        st.queued = ch->rx.size();
        st.queueCapacity = ch->rx.capacity();
        st.dropped = ch->dropped;
        st.fdDropped = ch->fdDropped;
        st.sent = ch->sent;
        st.echoed = ch->echoed;
        st.heard = ch->heard;
        // schStreams counts the streams still running, so the schedule counts as running until the
        // last one ends.
        st.scheduleRunning = ch->schStreams > 0;
        return st;
    }
    auto ch = linOf(handle, channel);
    if (!ch)
        return st;
    std::lock_guard<std::mutex> g(ch->m);
    st.exists = true;
    st.initialised = ch->initialised;
    // A LIN channel has no receive flag of its own; it receives as soon as it is initialised.
    st.receiving = ch->initialised;
    st.master = ch->master;
    st.uart = ch->uart;
    // UART mode keeps its rate in a field of its own, so the mode decides which of the two is
    // reported.
    st.bitrate = ch->uart ? ch->uartBaud : ch->baud;
    st.startTimeMs = ch->startMs;
    st.queued = ch->rx.size();
    st.queueCapacity = ch->rx.capacity();
    st.dropped = ch->dropped;
    st.sent = ch->sent;
    st.scheduleRunning = ch->schRunning;
    return st;
}

bool deviceOpen(uint32_t handle)
{
    auto d = simReady().device(handle);
    return d && d->present.load() && d->open.load();
}

int correctTimestampCount(uint32_t handle)
{
    auto d = simReady().device(handle);
    if (!d)
        return -1;
    std::lock_guard<std::mutex> g(d->m);
    return d->correctCount;
}

int deviceMode(uint32_t handle)
{
    auto d = simReady().device(handle);
    // The field itself starts at -1, so this result can also mean a known device whose mode has
    // not been set.
    if (!d)
        return -1;
    std::lock_guard<std::mutex> g(d->m);
    return d->deviceMode;
}

// ---------------------------------------------------------------------- clock

void useVirtualClock(bool on)
{
    Sim &s = simReady();
    s.clock.setVirtual(on);
    // The scheduler's thread may be asleep, and threads in waitVirtual must see the new mode:
    // leaving virtual time ends their wait.
    s.sched.wake();
}

bool virtualClock()
{
    return simReady().clock.isVirtual();
}

// Does nothing on the real clock or for a negative step. Due events run in the calling thread
// before it returns, and 0 runs those already due. Not to be called from an event: advanceTo holds
// a lock that the same thread cannot take twice.
void advanceUs(int64_t us)
{
    Sim &s = simReady();
    if (!s.clock.isVirtual() || us < 0)
        return;
    s.sched.advanceTo(s.clock.nowUs() + us);
}

void advanceMs(int64_t ms)
{
    advanceUs(ms * 1000);
}

int64_t nowUs()
{
    return simReady().clock.nowUs();
}

int clockWaiters()
{
    // A thread whose time has been reached no longer counts, even if it has not woken yet: at
    // 1000, targets 900 and 1500 give 1.
    return simReady().sched.virtualWaiters();
}

void setDelayMode(DelayMode mode)
{
    simReady().delayMode.store(int(mode));
}

void setBusWaits(bool on)
{
    simReady().busWaits.store(on);
}

} // namespace podsim
