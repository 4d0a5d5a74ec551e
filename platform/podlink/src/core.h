// Internal model of the simulated adapter library: clock and event scheduler,
// device registry, channels, buses, nodes, fault rules and the call log.
//
// Locking (always taken in this order, never the other way round):
//   Sim::regMutex (shared for lookups) -> Bus::m -> Channel::m
//   Device::m, Node state, Faults::m, CallLog::m and Scheduler::m are leaves.
// Events run without the scheduler's lock. No lock is held while a C call
// waits (DEV_DelayMs, scan latency, channel lock).
#ifndef PODLINK_CORE_H
#define PODLINK_CORE_H

#include "podlink.h"
#include "podlink_sif.h"
#include "podlink_melibu.h"
#include "podlink_ucan.h"
#include "podlink_eucan.h"
#include "podlink_ncan.h"
#include "podlink_sim.h"
#include "cantools.h"
#include "lin_faults.h"
#include "ring.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <queue>
#include <set>
#include <shared_mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace podsim {
namespace detail {

// ------------------------------------------------------------------ clock

int64_t realNowUs(); // monotonic, µs since the epoch

class Clock
{
public:
    int64_t nowUs() const;
    int64_t nowMs() const { return nowUs() / 1000; }
    bool isVirtual() const { return m_virtual.load(std::memory_order_acquire); }
    // Switches mode keeping time continuous (never moving backwards).
    void setVirtual(bool on);
    void setVirtualNow(int64_t us) { m_virtUs.store(us, std::memory_order_release); }
    int64_t virtualNow() const { return m_virtUs.load(std::memory_order_acquire); }

private:
    std::atomic<bool> m_virtual{false};
    std::atomic<int64_t> m_virtUs{0};
    std::atomic<int64_t> m_realOffsetUs{0};
};

// ------------------------------------------------------------- scheduler

// Timed events of schedules, nodes and timed sends. With the real clock a
// thread of its own runs them when due; with the virtual clock advance()
// runs them in the caller's thread, in time order.
class Scheduler
{
public:
    using Fn = std::function<void(int64_t dueUs)>;

    explicit Scheduler(Clock &clock);
    ~Scheduler();

    void post(int64_t dueUs, Fn fn);
    void clear();
    // Virtual clock: runs every event due up to target, then sets the clock.
    // With `done`, stops right after the event that makes it true (the clock
    // then stands at that event's time).
    void advanceTo(int64_t targetUs, const std::function<bool()> &done = nullptr);
    // The clock changed mode or moved: wake the thread and delay waiters.
    void wake();
    // Blocks until the virtual clock reaches target (real timeout in ms). False on time-out.
    bool waitVirtual(int64_t targetUs, int realTimeoutMs);
    // Threads blocked in waitVirtual for a time the clock has not reached.
    int virtualWaiters();
    void shutdown();

private:
    struct Event
    {
        int64_t due;
        uint64_t seq;
        Fn fn;
    };
    struct Later
    {
        bool operator()(const Event &a, const Event &b) const
        {
            return a.due != b.due ? a.due > b.due : a.seq > b.seq;
        }
    };
    void run();

    Clock &m_clock;
    std::mutex m_m;
    std::condition_variable m_cv;      // the thread
    std::condition_variable m_waitCv;  // virtual-clock waiters
    std::priority_queue<Event, std::vector<Event>, Later> m_queue;
    uint64_t m_seq = 0;
    bool m_stop = false;
    std::multiset<int64_t> m_waitTargets; // of the threads in waitVirtual, under m_m
    std::mutex m_advance; // one advance at a time
    std::mutex m_exec;    // events never run at the same time
    std::thread m_thread;
};

// -------------------------------------------------------------- channels

struct CanBus;
struct LinBus;
class Node;
struct CanChannel;

// Hears every frame on the bus of the channel it is attached to, whether or
// not that channel receives: the adapter's ISO-TP engine of the channel and
// the diagnostic nodes anchored there. Called in the transmitting thread with
// the bus's and the channel's locks held: take only locks of your own, post
// work to the scheduler, never transmit from here.
class CanListener
{
public:
    virtual ~CanListener() = default;
    // at: the channel the listener hangs on (readable, its lock is held);
    // nbr, dbr: the sender's bit rates (0 = any).
    virtual void onCanFrame(const CanChannel &at, const CANFD_MSG &frame, int64_t endUs, uint32_t nbr,
                            uint32_t dbr) = 0;
};

// MeLiBu mode of a CAN-port channel (api_melibu.cpp), guarded by its channel's m.
class MelibuSlave;
struct MelibuPort
{
    bool active = false;   // MELIBU_InitChannel(Ex) ran; cleared when the channel stops or changes protocol
    bool master = false;
    int version = 0;       // 0 V1.0, 1 V2.0
    uint32_t bitrate = 0;
    int64_t startMs = 0;
    Ring<MELIBU2_MSG> rx{16384};
    uint64_t dropped = 0, sent = 0, readBack = 0, heard = 0;
    uint64_t sendGen = 0;  // a new send or a stop makes older send events void
    bool sending = false;
    uint8_t injectErrors = 0; // ErrorFlags for the next injectCount frames on the bus
    int injectCount = 0;
    // MeLiBu slaves anchored on this channel: they serve its bus while it runs MeLiBu.
    std::vector<std::weak_ptr<MelibuSlave>> slaves;
};

// UART mode of a CAN-port channel (UART-CAN, EUCAN, NCAN; api_ucan.cpp),
// guarded by its channel's m.
struct UartPort
{
    bool active = false;   // UCAN_InitChannel or NCAN_InitChannel ran; cleared on stop or another protocol
    bool ncan = false;     // started by NCAN_InitChannel
    bool master = false;
    bool parity = false;
    uint32_t bitrate = 0;
    uint8_t breakBits = 0;
    int64_t startMs = 0;
    int64_t stampOffsetUs = 0; // test hook: added to the time stamps
    Ring<UCAN_RAW_MSG> rx{16384};
    uint64_t dropped = 0, sent = 0, readBack = 0, heard = 0;
    uint64_t sendGen = 0;  // a new send or a stop makes older send events void
    bool sending = false;
    bool eucan = false;        // speaks EUCAN (BusProtocol 1, or EUCAN_SendMsg was called)
    uint8_t eucanCounter = 0;  // HD4 running counter of the channel's requests
    int64_t nextDueUs = 0;     // when a running EUCAN/NCAN send makes its next frame
};

// ELINS or LUMIBUS mode of a CAN-port channel (api_elins.cpp), guarded by its channel's m.
class RegBusSlave;
template <class Msg>
struct RegBusPort
{
    bool active = false;   // *_InitChannel ran; cleared when the channel stops or changes protocol
    bool master = false;
    uint32_t bitrate = 0;
    int64_t startMs = 0;
    Ring<Msg> rx{16384};
    uint64_t dropped = 0, sent = 0, readBack = 0, heard = 0;
    uint64_t sendGen = 0;  // a new schedule or a stop makes older send events void
    bool sending = false;
    uint8_t injectErrors = 0;
    int injectCount = 0;
    void reset()
    {
        active = false;
        rx.clear();
        ++sendGen;
        sending = false;
    }
};

struct CanChannel
{
    CanChannel(uint32_t handle, int index, bool fdCapable, int rxCapacity);

    const uint32_t handle;
    const int index;
    const bool fdCapable;

    std::mutex m;
    bool initialised = false;
    bool receiving = false;
    bool fdMode = false;
    int mode = 0;           // 0 normal, 1 loopback, 2 listen-only
    bool errorFrames = false;
    uint32_t nbr = 0, dbr = 0;
    int64_t startMs = 0;
    Ring<CANFD_MSG> rx;
    uint64_t dropped = 0, fdDropped = 0, sent = 0;
    uint64_t echoed = 0, heard = 0;
    int sendAccept = -1;
    std::weak_ptr<CanBus> bus;
    std::vector<uint8_t> lastConfig;
    bool retransmit = true;  // automatic retransmission (NART 0 / RetrySend nonzero)
    std::array<AcceptFilter, kFdFilterSlots> filters{}; // cleared by every init and stop
    CanErrorState err;
    // CAN nodes anchored on this channel: they talk and acknowledge at
    // their rate on whatever bus the channel is on.
    std::vector<std::weak_ptr<Node>> nodes;
    // Listeners on this channel's bus (ISO-TP engine, diagnostic nodes).
    std::vector<std::weak_ptr<CanListener>> listeners;

    // hardware schedule
    std::vector<std::vector<CANFD_MSG>> tables;
    std::vector<uint16_t> repeats;
    uint64_t schGen = 0;
    int schStreams = 0; // streams still running

    // timed sends
    std::deque<std::pair<int64_t, CANFD_MSG>> timed; // launch time, frame
    uint64_t timedGen = 0;
    int64_t timedNextUs = 0;
    bool timedEventPosted = false;
    size_t timedCapacity = 8192;        // frames the timed FIFO holds
    uint64_t timedAccepted = 0;         // frames taken by time-driven send calls
    uint64_t timedFullCalls = 0;        // calls that found the FIFO without room for every frame

    MelibuPort melibu; // MeLiBu mode (api_melibu.cpp)
    UartPort uart;     // UART mode (api_ucan.cpp)
    RegBusPort<ELINS_MSG> elins;     // ELINS mode (api_elins.cpp)
    RegBusPort<LUMIBUS_MSG> lumibus; // LUMIBUS mode (api_elins.cpp)
    // ELINS and LUMIBUS peers anchored on this channel.
    std::vector<std::weak_ptr<RegBusSlave>> regSlaves;

    // Stops reception, schedules and timed sends; empties the queue. Holds m.
    void stopLocked();
    // Queues stamped copies of frames (ends = end time of each frame). Holds m.
    void queueLocked(const CANFD_MSG *frames, const int64_t *endsUs, size_t n, bool echo);
};

struct LinIdEntry
{
    bool valid = false;
    LIN_EX_MSG msg{};
};

struct LinRespSeq
{
    bool active = false;
    std::vector<uint8_t> data;
    uint8_t partLength = 0;
    uint8_t checkType = 0;
    int times = 0;  // -1 cyclic, else passes left
    size_t pos = 0;
};

// SIF mode of a LIN-port channel (api_sif.cpp), guarded by its channel's m.
struct SifPort
{
    bool active = false;   // SIF_InitChannel ran; cleared when the channel stops or changes protocol
    SIF_CONFIG config{};
    Ring<SIF_MSG> rx{4096};
    uint64_t dropped = 0, sent = 0, received = 0;
    uint64_t listGen = 0;  // a new list or a stop makes older list events void
    bool listRunning = false;
    uint8_t injectErrors = 0; // error bits (Flags 0-3) for the next injectCount frames heard
    int injectCount = 0;
};

struct LinChannel
{
    LinChannel(uint32_t handle, int index, int rxCapacity, int defaultRunTimes);

    const uint32_t handle;
    const int index;

    std::mutex m;
    bool initialised = false;
    bool master = false;
    uint32_t baud = 0;
    int64_t startMs = 0;
    Ring<LIN_EX_MSG> rx;
    uint64_t dropped = 0, sent = 0;
    std::weak_ptr<LinBus> bus;
    LinIdEntry ids[64];
    LinRespSeq seqs[64];
    int runTimes; // -1 endless
    uint64_t schGen = 0;
    bool schRunning = false;
    // The master schedule (lin_master.cpp): the item it runs now, frames
    // until it stops by itself (fault hook, -1 off), and what it put on the
    // bus (newest kept).
    LIN_EX_MSG schCurrent{};
    int schStopAfter = -1;
    std::deque<LinWireFrame> schLog;
    // UART mode (UART_Init): the channel hears the bus byte by byte.
    bool uart = false;
    uint32_t uartBaud = 0;
    Ring<uint8_t> uartRx;
    SifPort sif; // SIF mode (api_sif.cpp)

    void stopLocked();
    void queueLocked(const LIN_EX_MSG &rec, int64_t endUs);
    // In UART mode: the bytes of a frame driven at busBaud, as this channel
    // hears them. Holds m.
    void hearUartLocked(const uint8_t *bytes, size_t n, uint32_t busBaud);
};

// -------------------------------------------------------------------- buses

struct CanBus
{
    std::mutex m;
    std::vector<std::shared_ptr<CanChannel>> members;
    int64_t busyUntilUs = 0;

    // Puts frames on the bus from sender (nullptr: a node). Returns the end
    // time of the last frame. nbr/dbr: sender's bit rates (0 = any).
    // On a bus that carries a CAN node, a sender's frame goes out only when
    // someone acknowledges it at the sender's rate (within 1 %): a node, or
    // another channel initialised in normal mode; the batch ends at the
    // first frame nobody acknowledged. *acked (when given) receives the
    // number of frames that went out. A bus without CAN nodes acknowledges
    // every frame. The listener `origin` (the sender's own ISO-TP engine or
    // node) does not hear the frames. The sender hears its frames back when
    // echoToSender is set.
    int64_t transmit(CanChannel *sender, const CANFD_MSG *frames, size_t n, int64_t atUs, uint32_t nbr, uint32_t dbr,
                     size_t *acked = nullptr, const CanListener *origin = nullptr, bool echoToSender = true);
};

class LinNode;

struct LinHeader
{
    uint8_t id = 0;
    uint8_t msgType = 2;   // 1 master write, 2 master read
    uint8_t checkType = 1; // 0 classic, 1 enhanced, 2 user, 3 none
    uint8_t length = 0;
    uint8_t data[8] = {};
    uint8_t userCheck = 0;
    uint8_t breakBits = 13;
};

struct LinBus
{
    std::mutex m;
    std::vector<std::shared_ptr<LinChannel>> members;
    std::vector<std::shared_ptr<LinNode>> nodes;
    int64_t busyUntilUs = 0;
    LinFaultQueue faults;
    // Every frame and break on the bus, oldest first (the newest
    // kBusLogFrames kept): the bus-time figures of tests and benchmarks.
    static constexpr size_t kBusLogFrames = 65536;
    std::deque<LinWireFrame> log;
    void logFrameLocked(const LinWireFrame &w)
    {
        log.push_back(w);
        if (log.size() > kBusLogFrames)
            log.pop_front();
    }

    // Runs one frame from master (nullptr: a node), starting no earlier than
    // atUs. Returns the frame as the master saw it; *endUs its end time.
    LIN_EX_MSG runFrame(LinChannel *master, const LinHeader &h, int64_t atUs, uint32_t baud, int64_t *endUs);
    // A break on the bus.
    void sendBreak(LinChannel *master, int64_t atUs, uint32_t baud);
    // A wake-up pulse from a node (lin_faults.cpp); reported like a break.
    void sendWakeUp(int64_t atUs);
    // A dominant pulse of durationUs: every initialised member at `baud`
    // (0: any rate) queues a break record (MsgType 5); UART listeners hear
    // `heard` (lin_faults.cpp).
    // Returns the pulse's end time.
    int64_t pulse(int64_t atUs, int64_t durationUs, uint32_t baud, uint8_t heard);
    bool hasMasterChannel();
};

inline std::shared_ptr<CanBus> busOf(CanChannel &c)
{
    std::lock_guard<std::mutex> g(c.m);
    return c.bus.lock();
}

inline std::shared_ptr<LinBus> busOf(LinChannel &c)
{
    std::lock_guard<std::mutex> g(c.m);
    return c.bus.lock();
}

// ------------------------------------------------------------------- nodes

class Node
{
public:
    virtual ~Node() = default;
    std::string name;
    std::string type;
    uint32_t anchorHandle = 0; // the channel the node hangs on (it follows that channel's bus)
    int anchorChannel = 0;
    bool anchorOnCanPort = false; // the anchor is a CAN-port channel (else a LIN-port one)
    std::atomic<bool> enabled{true};
    std::atomic<uint64_t> gen{0};
    // LIN nodes: the bit rate they talk at (the true rate of their bus).
    std::atomic<uint32_t> baud{19200};
    // CAN nodes: the nominal and data rates they talk and acknowledge at.
    std::atomic<uint32_t> canNbr{500000};
    std::atomic<uint32_t> canDbr{2000000};
    virtual void start(int64_t nowUs) = 0;
};

class LinNode : public Node
{
public:
    // A header for id: fill the response and return true when this node answers.
    virtual bool respond(uint8_t id, uint8_t *data, uint8_t *length, bool *enhanced, int64_t atUs) = 0;
    // Every complete frame on the bus.
    virtual void onFrame(uint8_t id, const uint8_t *data, uint8_t length) = 0;
    // The same with the frame's end on the bus (what the bus calls).
    virtual void onFrameAt(uint8_t id, const uint8_t *data, uint8_t length, int64_t endUs)
    {
        (void)endUs;
        onFrame(id, data, length);
    }
    // The supply of the bus (LIN_EX_SetVbatOut of a channel on it) went on
    // or off at atUs. Called without any lock of the library held.
    virtual void onSupply(bool on, int64_t atUs)
    {
        (void)on;
        (void)atUs;
    }
};

std::shared_ptr<Node> makeDemoEcu(std::shared_ptr<CanChannel> anchor);
// A silent CAN node that only acknowledges (canfilter.cpp).
std::shared_ptr<Node> makeCanPartner(std::shared_ptr<CanChannel> anchor);
// GB/T 27930 charger and battery management system (node_gbt.cpp).
std::shared_ptr<Node> makeGbtCharging(std::shared_ptr<CanChannel> anchor);
// The UDS ECU on a CAN channel's bus (node_uds.cpp).
std::shared_ptr<Node> makeUdsEcu(std::shared_ptr<CanChannel> anchor);
// The UDS slave on a LIN channel's bus (node_linuds.cpp).
std::shared_ptr<Node> makeLinUdsSlave(std::shared_ptr<LinChannel> anchor);
std::shared_ptr<Node> makeLinSlave(std::shared_ptr<LinChannel> anchor);
// The K-line ECU on a LIN-port channel's bus (node_kwpecu.cpp).
std::shared_ptr<Node> makeKwpEcu(std::shared_ptr<LinChannel> anchor);
// The chips with LIN boot loaders (node_indiechip.cpp, node_tinychip.cpp);
// homeBaud: the rate a chip returns to after a power cycle.
std::shared_ptr<LinNode> makeIndieChip(std::shared_ptr<LinChannel> anchor);
std::shared_ptr<LinNode> makeTinychipChip(std::shared_ptr<LinChannel> anchor, uint32_t homeBaud);
// position: the chip's place on its bus (node_melexischip.cpp).
std::shared_ptr<LinNode> makeMelexisChip(std::shared_ptr<LinChannel> anchor, int position);
std::shared_ptr<Node> makeLinMaster(std::shared_ptr<LinChannel> anchor);
// The SIF peer on a LIN-port channel's bus (node_sif.cpp).
std::shared_ptr<Node> makeSifNode(std::shared_ptr<LinChannel> anchor);
// A SIF frame from `sender` (null: a node, with the timings of `config`) put
// on the bus of `channel` at atUs or when the bus is free; every SIF channel
// on it hears it when it ends. Returns the frame's end time (api_sif.cpp).
int64_t sifTransmit(const std::shared_ptr<LinChannel> &channel, bool fromChannel, const SIF_CONFIG &config,
                    const uint8_t *data, int length, int64_t atUs);
// Bus time of a SIF frame (µs): sync, then every bit of the data and check byte.
int64_t sifFrameUs(const SIF_CONFIG &config, const uint8_t *data, int length);
// SIF_InitChannel and SIF_StopChannel succeeded on a channel (api_sif.cpp).
void sifChannelStarted(int handle, int channel, const SIF_CONFIG &config);
void sifChannelStopped(int handle, int channel);
// A MeLiBu slave node (node_melibu.cpp): serves the addresses it was given.
class MelibuSlave : public Node
{
public:
    // A frame to `address` of a bus of `version`: true when this node serves
    // the address; a read (`read`) gets `length` answer bytes in `answer`, a
    // write stores `data`. Called without any lock of the library held.
    virtual bool serve(int version, int address, bool read, const uint8_t *data, int length, uint8_t *answer) = 0;
};
std::shared_ptr<MelibuSlave> makeMelibuSlave(std::shared_ptr<CanChannel> anchor);
// MELIBU_InitChannel(Ex) and MELIBU_StopChannel succeeded on a channel (api_melibu.cpp).
void melibuChannelStarted(int handle, int channel, int version, uint32_t bitrate, bool master, int64_t startMs);
void melibuChannelStopped(int handle, int channel);
// The UART-CAN peer on a CAN-port channel's bus (node_uartcan.cpp).
std::shared_ptr<Node> makeUartCanNode(std::shared_ptr<CanChannel> anchor);
// UCAN_InitChannel / NCAN_InitChannel and their stops succeeded (api_ucan.cpp).
void uartChannelStarted(int handle, int channel, bool ncan, uint32_t bitrate, bool master, uint8_t breakBits,
                        bool parity, int64_t startMs);
void uartChannelStopped(int handle, int channel);
// Whether a started UART-CAN channel speaks EUCAN (api_uartbus.cpp).
void uartChannelDialect(int handle, int channel, bool eucan);
// A frame put on the bus of `channel` by a node (no sender channel) at atUs or
// when the bus is free; returns its end time (api_ucan.cpp).
int64_t uartNodeTransmit(const std::shared_ptr<CanChannel> &channel, const uint8_t *data, int length, int breakBits,
                         int64_t atUs);
// A frame sent by `channel` itself at atUs or when the bus is free (read back
// to it when readBack); returns its end time (api_ucan.cpp).
int64_t uartChannelTransmit(const std::shared_ptr<CanChannel> &channel, const UCAN_RAW_MSG &rec, bool readBack,
                            int64_t atUs);
// What the EUCAN/NCAN slave node on a bus remembers (node_uartcan.cpp): the
// data written per device address (EUCAN) and per address (NCAN).
struct UartSlaveMemory
{
    std::mutex m;
    uint8_t eucan[32][256];
    uint8_t ncan[64][96];
    UartSlaveMemory();
};
// The slave node on the bus of `channel`, null when none hangs there.
std::shared_ptr<UartSlaveMemory> uartSlaveOn(const std::shared_ptr<CanChannel> &channel);
void registerUartSlave(const std::shared_ptr<CanChannel> &anchor, const std::shared_ptr<UartSlaveMemory> &memory);
// Whole transfers as they appear in Data (api_uartbus.cpp): the request and,
// with a slave memory, its answer; faults of podlink_sim_uartbus.h applied.
std::vector<uint8_t> eucanFrame(const EUCAN_MSG &request, uint8_t counter, UartSlaveMemory *slave);
std::vector<uint8_t> ncanFrame(const NCAN_MSG &request, UartSlaveMemory *slave);
// An ELINS or LUMIBUS peer (node_elins.cpp).
class RegBusSlave : public Node
{
public:
    // 0 ELINS, 1 LUMIBUS.
    virtual int protocol() const = 0;
    // A frame to device `id`: true when this node serves the ID; a read gets
    // `length` answer bytes in `answer`, a write stores `data`. Called
    // without any lock of the library held.
    virtual bool serve(int id, int reg, bool read, const uint8_t *data, int length, uint8_t *answer) = 0;
};
std::shared_ptr<RegBusSlave> makeElinsSlave(std::shared_ptr<CanChannel> anchor);
std::shared_ptr<RegBusSlave> makeLumibusSlave(std::shared_ptr<CanChannel> anchor);
// ELINS_InitChannel / LUMIBUS_InitChannel and their stops succeeded (api_elins.cpp); bus 0 ELINS, 1 LUMIBUS.
void regBusChannelStarted(int bus, int handle, int channel, uint32_t bitrate, bool master, int64_t startMs);
void regBusChannelStopped(int bus, int handle, int channel);
// The scripted master of a peer: one poll (a write, then a read) of `id` on
// the bus of `anchor` when a channel there runs the protocol and none is
// master. True when it polled.
bool regBusScriptedPoll(int bus, const std::shared_ptr<CanChannel> &anchor, int id, const uint8_t *data, int length,
                        int64_t atUs);
// The PWM signal source on a LIN channel's bus (pwm.cpp).
std::shared_ptr<LinNode> makePwmSource(std::shared_ptr<LinChannel> anchor);

// ------------------------------------------------------------------ devices

struct ProtoChannel
{
    std::vector<uint8_t> config;
    int64_t startMs = 0;
    bool running = false;
};

struct BootData; // boot.h
struct PwmData;  // pwm.cpp
struct SentDevice; // sent.h

struct ChannelLock
{
    std::thread::id owner;
    int depth = 0;
};

struct Device
{
    Device();
    // Tells this device from every other one the library ever made, also
    // from one at the same memory address after a new scenario or a reset.
    const uint64_t identity;
    uint32_t handle = 0;
    DeviceSetup desc;      // resolved: counts, model, texts filled in
    std::string model;
    bool network = false;
    bool canfd = false;
    uint32_t canClockHz = 0;
    int canCount = 0, linCount = 0, pwmCount = 0, sentCount = 0, sifCount = 0;

    std::atomic<bool> present{true};
    std::atomic<bool> open{false};
    // Counts every unplug and replug: a timed replug belongs to the unplug
    // that armed it and does nothing once the plug has changed again.
    std::atomic<uint64_t> plugSerial{0};
    std::atomic<int> echoMode{int(EchoMode::Always)};

    std::mutex m;
    int reconnectPolls = 0;
    int resetTimestampResult = 1;
    int correctCount = 0;
    int deviceMode = -1;
    int64_t timeBaseMs = 0;
    DEV_IP_CONFIG ip{};
    std::vector<uint8_t> defaultFlash;
    std::vector<uint8_t> areaFlash;
    bool paramOpen = false;
    std::map<uint32_t, std::vector<uint8_t>> params;
    uint32_t dioEnabled = 0, dioOut = 0, dioIn = 0;
    uint8_t vbat[16] = {};
    bool sentModule = false;
    std::map<std::pair<int, int>, ProtoChannel> proto;
    std::shared_ptr<BootData> boot; // bootloader and SENT modules (boot.h), made on first use
    std::shared_ptr<PwmData> pwm;   // PWM outputs and captures (pwm.cpp), made on first use
    std::shared_ptr<SentDevice> sent; // SENT traffic of the channels (sent.h), made on first use

    std::mutex lockM;
    std::condition_variable lockCv;
    std::map<int, ChannelLock> locks;

    std::vector<std::shared_ptr<CanChannel>> can;
    std::vector<std::shared_ptr<LinChannel>> lin;

    std::shared_ptr<CanChannel> canAt(int ch) const
    {
        return ch >= 0 && ch < int(can.size()) ? can[size_t(ch)] : nullptr;
    }
    std::shared_ptr<LinChannel> linAt(int ch) const
    {
        return ch >= 0 && ch < int(lin.size()) ? lin[size_t(ch)] : nullptr;
    }
    // Channels lose their settings (unplug, close).
    void stopAllChannels();
    // PWM outputs and captures stop (pwm.cpp; part of stopAllChannels).
    void stopPwm();
};

// ------------------------------------------------------- faults and call log

struct FaultRule
{
    std::string function;
    long long result = 0;
    int nth = 1;
    int count = 1;
    long long handle = -1;
    int channel = -1;
    int seen = 0;
};

class Faults
{
public:
    bool check(const char *function, long long handle, int channel, long long *result);
    void add(const FaultRule &rule);
    void clear();

private:
    std::atomic<int> m_count{0};
    std::mutex m_m;
    std::vector<FaultRule> m_rules;
};

class CallLog
{
public:
    void add(CallRecord &&rec);
    std::vector<CallRecord> all(const std::string *function);
    int count(const std::string &function);
    void clear();
    std::atomic<bool> logEmptyReads{true};

private:
    std::mutex m_m;
    std::deque<CallRecord> m_log;
};

// --------------------------------------------------------------------- Sim

struct Gateway
{
    std::string address;
    int latencyMs = 0;
};

class Sim
{
public:
    Sim();

    Clock clock;
    Scheduler sched;
    Faults faults;
    CallLog log;

    std::shared_mutex regMutex;
    std::unordered_map<uint32_t, std::shared_ptr<Device>> devices;
    std::vector<uint32_t> order;
    std::vector<Gateway> gateways;
    int usbScanLatencyMs = 0;
    std::vector<std::shared_ptr<Node>> nodes;
    std::vector<std::shared_ptr<CanBus>> canBuses;
    std::vector<std::shared_ptr<LinBus>> linBuses;

    std::atomic<int> delayMode{0};
    std::atomic<bool> busWaits{true}; // setBusWaits
    std::mutex infoM;
    std::string lastScenarioError;
    std::vector<std::string> scenarioWarnings; // of the scenario loaded last

    std::shared_ptr<Device> device(uint32_t handle);
    // Empties everything (holds regMutex exclusively inside).
    void clearAll();
    // Waits ms on the library clock (virtual: per the delay mode).
    void delayMs(int64_t ms);

    // Registry changes; the caller holds regMutex exclusively.
    bool addDeviceLocked(const DeviceSetup &desc, std::string *error);
    void removeDeviceLocked(uint32_t handle);
    bool connectLocked(BusKind kind, const std::shared_ptr<Device> &a, int cha, const std::shared_ptr<Device> &b, int chb);
    bool isolateLocked(BusKind kind, const std::shared_ptr<Device> &d, int ch);
    std::string addNodeLocked(const std::string &type, uint32_t handle, int channel, const std::string &name,
                              bool enabled, std::string *error, const BootNodeConfig *boot = nullptr);
};

// Per-device tables kept beside the registry; a new scenario or a reset
// forgets them (sim.cpp calls these from clearAll).
void forgetDioActivity();     // node_button.cpp
void forgetFastLin();         // api_flin.cpp
void forgetFlashCorruption(); // bridges_flash.cpp

// Waits until the library's clock reaches targetUs: a call that puts frames
// on a bus returns once they are there, as the adapter's would. On the
// virtual clock per the delay mode (AdvanceClock moves it; WaitForClock
// waits at most 10 s of real time for another thread and says so on
// stderr, naming `what`).
void waitForBusTime(int64_t targetUs, const char *what);

Sim &sim();      // the instance (no scenario loaded yet)
Sim &simReady(); // the instance after the start-up scenario was loaded

// The node of that name as a T, or null.
template <class T>
std::shared_ptr<T> findNode(const std::string &name)
{
    Sim &s = simReady();
    std::shared_lock<std::shared_mutex> g(s.regMutex);
    for (auto &n : s.nodes)
        if (n->name == name)
            return std::dynamic_pointer_cast<T>(n);
    return nullptr;
}

// Scenario loading (scenario.cpp). The caller holds nothing.
bool loadScenario(const std::string &json, const std::string &name, std::string *error);
std::string scenarioDir();
std::string startupScenario();

// Model identification (same table as the scan's).
struct ModelInfo
{
    std::string name;
    bool canfd = false;
    int can = 0, lin = 0, pwm = 0, sent = 0, sif = 0;
    uint32_t canClockHz = 0;
};
ModelInfo identifyModel(const std::string &product, uint32_t handle, uint32_t firmware);

// Bit timing (bittiming.cpp).
bool calcCanTiming(uint32_t clockHz, const std::string &model, uint32_t bitrate, CAN_INIT_CONFIG *cfg);
bool calcCanFdTiming(uint32_t clockHz, uint32_t nominal, uint32_t data, CANFD_INIT_CONFIG *cfg);

// Frames (frames.cpp).
bool isNetworkHandle(uint32_t handle);
bool toWire(const CAN_MSG &in, CANFD_MSG *out);
bool toWire(const CANFD_MSG &in, bool fdAllowed, CANFD_MSG *out);
CAN_MSG toClassic(const CANFD_MSG &in);
int64_t frameTimeUs(const CANFD_MSG &f, uint32_t nbr, uint32_t dbr);
uint64_t timeValue(const CANFD_MSG &f);
uint64_t timeValue(const CAN_MSG &f);
void setTime(CANFD_MSG &f, uint64_t v);
void setTime(CAN_MSG &f, uint64_t v);
void setTime(LIN_EX_MSG &f, uint64_t v);
uint8_t pidOf(uint8_t id);
uint8_t linChecksumOf(uint8_t pid, const uint8_t *data, int len, bool enhanced);
int64_t linFrameUs(int len, uint32_t baud, int breakBits);
bool ratesMatch(uint32_t a, uint32_t b, double tolerance);

// Echoes of the send calls (echo.cpp): whether frames sent on a device by a
// CANFD_SendMsg (fdCall) or CAN_SendMsg/CAN_SendMsgEx call come back.
bool echoesSends(const Device &d, bool fdCall);

// Schedules (schedules.cpp).
int startCanSchedule(const std::shared_ptr<CanChannel> &ch, int first, int count, bool sequential, int64_t nowUs);
void postTimedSend(const std::shared_ptr<CanChannel> &ch);
int startLinSchedule(const std::shared_ptr<LinChannel> &ch, std::vector<LIN_EX_MSG> entries, int64_t nowUs);
// The header a LIN_EX_MSG record asks for (schedule items, transfers).
LinHeader linHeaderOf(const LIN_EX_MSG &e);

std::string hex32(uint32_t v);

// Plugging (control.cpp). unplugDevice: the device leaves its port at once
// and, with replugAfterMs >= 0, comes back that long after (unless its plug
// changed meanwhile); unplugDeviceLater does the same afterMs from now.
// replugDevice: back on its port, closed.
void unplugDevice(Sim &s, const std::shared_ptr<Device> &d, int replugAfterMs);
void unplugDeviceLater(Sim &s, const std::shared_ptr<Device> &d, int afterMs, int replugAfterMs);
void replugDevice(Device &d);

} // namespace detail
} // namespace podsim

#endif
