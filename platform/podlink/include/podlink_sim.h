// podlink_sim.h: control interface of the simulated adapter library (C++).
//
// Tests and headless runs use it to set up devices, wiring and scripted nodes,
// to inject frames and faults, to read the log of every C call and to step a
// virtual clock. Everything here is thread-safe.
#ifndef PODLINK_SIM_H
#define PODLINK_SIM_H

#include "podlink.h"

#include <cstdint>
#include <string>
#include <vector>

#if defined(_WIN32)
#  define PODLINK_SIM_API __declspec(dllexport)
#else
#  define PODLINK_SIM_API __attribute__((visibility("default")))
#endif

#include "podlink_sim_can.h"

namespace podsim {

// ------------------------------------------------------------- scenarios
//
// A scenario is a JSON file that names devices, gateways, wiring and nodes
// (see scenarios/README.md). On the first call of the library it loads the
// file named by the environment variable PODLINK_SCENARIO (an absolute path,
// or a name in the scenarios folder, ".json" optional), else "default.json".
// A scenario that cannot be read or is malformed is reported on stderr with
// the file name and the problem, and the default is loaded instead.

// Empties the registry: no devices, buses, nodes, faults or log entries; the
// real clock; send limits cleared.
PODLINK_SIM_API void reset();
// Replaces everything with the scenario in path (a name in the scenarios
// folder works too). False when it cannot be read or is malformed: error
// receives the message (also on stderr) and the default scenario is loaded.
PODLINK_SIM_API bool loadScenarioFile(const std::string &path, std::string *error = nullptr);
// Same for scenario text; name is used in messages.
PODLINK_SIM_API bool loadScenarioJson(const std::string &json, std::string *error = nullptr,
                                      const std::string &name = "<text>");
// Parses and checks scenario text without loading anything: false, with the
// message in error, when it is malformed (what loadScenarioJson would
// refuse before touching the registry).
PODLINK_SIM_API bool checkScenarioJson(const std::string &json, std::string *error = nullptr);
// Runs the start-up choice again: PODLINK_SCENARIO or the default, falling
// back to the default with a message on stderr. Returns the file loaded.
PODLINK_SIM_API std::string loadStartupScenario();
// The last problem reported while loading a scenario (empty when none).
PODLINK_SIM_API std::string lastScenarioError();
// What the scenario loaded last offers that no user can reach, one text
// each (also on stderr at load): a device claiming more channels than its
// model offers, a node on a channel its device's model does not offer.
// Empty after a reset.
PODLINK_SIM_API std::vector<std::string> scenarioWarnings();
// The scenarios folder in use (beside the library, else the source folder).
PODLINK_SIM_API std::string scenarioDirectory();

// --------------------------------------------------------------- devices

// Which frames a sending CAN channel hears back as echoes (sent bit set) from
// the send calls. Always: every frame. ByFirmware: frames of CANFD_SendMsg
// never; frames of CAN_SendMsg / CAN_SendMsgEx only on firmware above 1.8.1
// (older firmware leaves reporting sent frames to the program). Never: none.
// Schedules and timed sends are echoed in every mode.
enum class EchoMode { Always, ByFirmware, Never };

struct DeviceSetup
{
    uint32_t handle = 0;            // must not lie in 0xFFFFFF00..0xFFFFFFFF
    std::string product = "PODLCANF"; // 8-character product text in SerialNumber
    uint32_t firmware = 0x01080001; // major.minor.patch as 8.8.16 bits
    uint32_t hardware = 0x01000000;
    uint32_t functions = 0;         // DEV_INFO.Functions (bit 0 = boot firmware)
    uint32_t serial = 0;            // SerialNumber[2]; 0 = derived from the handle
    std::string firmwareName;       // empty = derived from the model
    std::string buildDate = "Mar 18 2024";
    std::string functionText;       // empty = derived from the channels
    int canChannels = -1;           // -1 = by the model table (top byte and product)
    int linChannels = -1;
    int pwmChannels = -1;
    int sentChannels = -1;
    int sifChannels = -1;
    int canfd = -1;                 // -1 by model, 0 classic, 1 CAN FD
    uint32_t canClockHz = 0;        // 0 = by model
    std::string gateway;            // network adapters: the gateway address text that finds them
    bool present = true;
    bool paramStore = true;         // DEV_OpenParamStore succeeds
    uint32_t digitalInputs = 0;
    int rxQueue = 32768;            // receive queue capacity per channel (records)
    std::string ip = "192.0.2.20";  // network adapters: IP settings
    std::string netmask = "255.255.255.0";
    std::string gatewayIp = "192.0.2.1";
    int staticIp = 1;
    bool wirePairs = true;          // CAN1-CAN2, CAN3-CAN4, LIN1-LIN2, ... on one bus each
    uint32_t linBitrate = 19200;    // true bit rate of the LIN nodes added on this device's channels (1000..200000)
    EchoMode echo = EchoMode::Always; // scenario key "echo": "always", "firmware" or "never"
};

// Adds a device; false when the handle is taken, reserved or 0.
PODLINK_SIM_API bool createDevice(const DeviceSetup &desc, std::string *error = nullptr);
// Removes a device and its wiring.
PODLINK_SIM_API bool removeDevice(uint32_t handle);
// Handles of all devices in creation order.
PODLINK_SIM_API std::vector<uint32_t> deviceHandles();
// The model the library assigns (e.g. "KQV0503"), empty for unknown handles.
PODLINK_SIM_API std::string modelName(uint32_t handle);

// Adds a gateway that network scans can reach; latencyMs is the time a scan
// takes before it answers (a scan waits at most its own time-out).
PODLINK_SIM_API void addGateway(const std::string &address, int latencyMs = 0);
// Time DEV_ScanUsb takes.
PODLINK_SIM_API void setUsbScanLatency(int ms);

// ----------------------------------------------------------------- wiring

enum class BusKind { Can, Lin };

// Puts the second channel on the bus of the first (it leaves its own bus).
PODLINK_SIM_API bool connect(BusKind kind, uint32_t handleA, int channelA, uint32_t handleB, int channelB);
// Gives the channel a bus of its own.
PODLINK_SIM_API bool isolate(BusKind kind, uint32_t handle, int channel);
// True when both channels are on one bus.
PODLINK_SIM_API bool sameBus(BusKind kind, uint32_t handleA, int channelA, uint32_t handleB, int channelB);

// ------------------------------------------------------------------ nodes
//
// "demoEcu": periodic CAN and CAN FD frames of examples/demo.dbc;
// "canPartner": a CAN node that only acknowledges; "gbtCharging": a GB/T
// 27930 charger and BMS running charging sessions (see podlink_sim_can.h);
// "linSlave": answers the slave frames of examples/demo.ldf at the device's
// linBitrate (19200 unless set; see setLinBitrate);
// "linMaster": runs the schedule table of examples/demo.ldf while no adapter
// channel on its bus is LIN master;
// "linFaults": every 10 s disturbs the next frame on its LIN bus, in turn with
// a checksum error, a missing response, a wrong PID parity and a wake-up.

// Attaches a node to the bus of a channel. Returns its name (given or made
// up), empty on failure.
PODLINK_SIM_API std::string addNode(const std::string &type, uint32_t handle, int channel,
                                    const std::string &name = std::string());
PODLINK_SIM_API bool setNodeEnabled(const std::string &name, bool enabled);
// Switches every node on or off.
PODLINK_SIM_API void setNodesEnabled(bool enabled);
PODLINK_SIM_API std::vector<std::string> nodeNames();
// The true bit rate of the LIN bus the channel is on: every LIN node on that
// bus (slaves and masters) talks at it from now on. Slaves answer a header
// only when its rate lies within 2 % of theirs (relative to the header's
// rate); a UART-mode channel hears the bytes only within 2 % of its own rate.
// False for an unknown channel or a rate outside 1000..200000.
PODLINK_SIM_API bool setLinBitrate(uint32_t handle, int channel, uint32_t bitrate);

// -------------------------------------------------------------- injection
//
// Injected frames go straight into the channel's receive queue, stamped with
// the current time from the channel's start time and the channel's bits;
// keepTime keeps the records' own time stamps. Results: records queued, -1 for
// an unknown device or channel.

PODLINK_SIM_API int injectCan(uint32_t handle, int channel, const CAN_MSG *msgs, int count, bool keepTime = false);
PODLINK_SIM_API int injectCanFd(uint32_t handle, int channel, const CANFD_MSG *msgs, int count, bool keepTime = false);
PODLINK_SIM_API int injectLin(uint32_t handle, int channel, const LIN_EX_MSG *msgs, int count, bool keepTime = false);
// Puts bytes into the receive buffer of a channel in UART mode (UART_Init),
// as if heard on the bus. Result: bytes queued, -1 for an unknown channel or
// one not in UART mode.
PODLINK_SIM_API int injectUart(uint32_t handle, int channel, const uint8_t *bytes, int count);
// Queues an error frame: CAN_MSG ID 0xFFFFFFFF with the code (0..7) in bits
// 4-6 of data byte 0; CANFD_MSG ID 0xFFFFFFFF with errorWord in data bytes 6-7.
PODLINK_SIM_API int injectCanError(uint32_t handle, int channel, uint8_t code, uint16_t errorWord = 0);
// A foreign node on the channel's bus sends the frame: every receiving
// channel on that bus gets it (the named channel too), no echo.
PODLINK_SIM_API int transmitOnBus(uint32_t handle, int channel, const CANFD_MSG &msg);

// -------------------------------------------------------------- LIN faults
//
// Disturbances of a LIN bus as its channels and nodes see them:
//  Checksum:   the response's check byte fits neither checksum model; every
//              channel except the responder reports CheckType 4.
//  Parity:     the header goes out with wrong PID parity bits: no slave
//              answers, listening channels report the frame undirected
//              (MsgType 7, or 9 with data) with that PID.
//  NoResponse: no slave answers a read (a master write loses its data):
//              the master reports its header type without data.

enum class LinFault { Checksum, Parity, NoResponse };

// Arms `fault` for the next `count` frames (-1: every frame until cleared)
// with identifier `id` (-1: any) on the LIN bus of the channel. False for an
// unknown channel.
PODLINK_SIM_API bool injectLinFault(uint32_t handle, int channel, LinFault fault, int id = -1, int count = 1);
PODLINK_SIM_API bool clearLinFaults(uint32_t handle, int channel);
// A break, or with wakeUp a wake-up pulse, from a foreign node on the
// channel's LIN bus: every LIN channel on it reports a break record
// (MsgType 5, no data). False for an unknown channel.
PODLINK_SIM_API bool injectLinBreak(uint32_t handle, int channel, bool wakeUp = false);

// ------------------------------------------------------ LIN master schedule
//
// The master schedule of a channel (LIN_EX_MasterStartSch) runs its items in
// order, each `ChannelKind` times back to back (0 = once): a frame starts at
// the later of its slot's start and the end of the bus's previous frame, and
// the next slot starts `Timestamp` ms after this one started, or when the
// frame ended if that is later. A break item (MsgType 5) puts a break on the
// bus. The item list runs as many passes as LIN_EX_MasterSetSchRunTimes set.

// The schedule of the channel stops by itself after `frames` more frames
// (-1 switches the hook off), as an adapter whose schedule broke off. False
// for an unknown channel.
PODLINK_SIM_API bool stopLinScheduleAfter(uint32_t handle, int channel, int frames);

struct LinWireFrame
{
    int64_t startUs = 0;   // the frame's first bit (µs since the epoch)
    int64_t endUs = 0;     // its end
    int64_t slotEndUs = 0; // when the schedule's next slot may begin
    uint8_t pid = 0;       // protected identifier (0 for a break)
    uint8_t msgType = 0;   // the item's MsgType
};

// What the channel's master schedule put on the bus, oldest first (the newest
// 65536 frames are kept), and clearing that log.
PODLINK_SIM_API std::vector<LinWireFrame> linScheduleLog(uint32_t handle, int channel);
PODLINK_SIM_API void clearLinScheduleLog(uint32_t handle, int channel);
// Every frame and break on the LIN bus of the channel, whoever ran it
// (transfers, diagnostic calls, schedules, nodes), oldest first (the newest
// 65536 kept; slotEndUs = endUs, except for a frame of a master transfer that
// another frame of the same transfer follows after its record's delay: its
// slot reaches to that frame), and clearing that log.
PODLINK_SIM_API std::vector<LinWireFrame> linBusLog(uint32_t handle, int channel);
PODLINK_SIM_API void clearLinBusLog(uint32_t handle, int channel);
// When the last frame on the LIN bus of the channel ends (µs since the
// epoch; 0 for an unknown channel): a caller that must not run ahead of the
// bus, as an adapter's blocking call does not, waits until then.
PODLINK_SIM_API int64_t linBusFreeAtUs(uint32_t handle, int channel);

// ------------------------------------------------------------------ faults
//
// A rule makes calls of the named C function fail with the given result
// instead of doing their work. It matches calls on the handle and channel
// given (-1 = any); counting matching calls from 1, calls nth .. nth+count-1
// fail (count -1 = every call from nth on). For the read calls a negative
// result is a read error.

PODLINK_SIM_API void failCall(const std::string &function, long long result, int nth = 1, int count = 1,
                              long long handle = -1, int channel = -1);
// The next k calls of function fail with result.
PODLINK_SIM_API void failNext(const std::string &function, int k, long long result,
                              long long handle = -1, int channel = -1);
PODLINK_SIM_API void clearFaults();
// Sends on the channel accept at most maxPerCall frames per call (0 refuses
// every frame, -1 removes the limit).
PODLINK_SIM_API void setSendAccept(uint32_t handle, int channel, int maxPerCall);

// ---------------------------------------------------------------- plugging
//
// An adapter pulled from its port, as the program meets it: while it is away
// every call on it fails (the device calls return 0, the others
// PODLINK_ERR_HANDLE; the read calls are negative), scans do not list it and
// DEV_ReconnectUsb fails. It lost its host, and a bus-powered adapter its
// power: its channels lose their settings and their queued records, and
// everything it ran stops (schedules, lists, timed sends, PWM; a
// charger-powered adapter starts its stored image, as whenever no host has
// it). Plugged in again it is closed: DEV_ReconnectUsb (after the polls of
// setReconnectAfterPolls) or an open brings it back, with every channel
// uninitialised, so a program has to initialise and start its channels again
// (their start times then are new). Times count on the library's clock: on
// the virtual clock an unplug or replug due happens inside advance().

// Unplugs the device now. replugAfterMs >= 0 plugs it in again that long
// after, unless it was plugged or unplugged again meanwhile (the last unplug
// decides when it comes back). False for an unknown device.
PODLINK_SIM_API bool unplug(uint32_t handle, int replugAfterMs = -1);
// Unplugs the device afterMs from now, as unplug(handle, replugAfterMs) then
// would. Several may be pending. False for an unknown device or a negative
// afterMs. The scenario field "unplugs" arms the same at load
// (scenarios/README.md).
PODLINK_SIM_API bool unplugAt(uint32_t handle, int afterMs, int replugAfterMs = -1);
// Plugs the device in again now (closed) and cancels a replug still pending.
PODLINK_SIM_API bool replug(uint32_t handle);
// True while the device is plugged in (open or not).
PODLINK_SIM_API bool devicePresent(uint32_t handle);
// DEV_ReconnectUsb fails n times before it succeeds (on a present device).
PODLINK_SIM_API bool setReconnectAfterPolls(uint32_t handle, int n);

// ---------------------------------------------------------- device answers

// Result of DEV_ResetTimestamp from now on (default 1).
PODLINK_SIM_API bool setResetTimestampResult(uint32_t handle, int result);
PODLINK_SIM_API bool setDigitalInputs(uint32_t handle, uint32_t levels);
// Changes which sends the device's CAN channels hear back (see EchoMode).
PODLINK_SIM_API bool setEchoMode(uint32_t handle, EchoMode mode);
PODLINK_SIM_API uint32_t digitalOutputs(uint32_t handle);

// ---------------------------------------------------------------- call log

struct CallRecord
{
    std::string function;       // C name, e.g. "CANFD_InitChannel"
    long long handle = -1;      // -1 when the call takes none
    int channel = -1;           // -1 when the call takes none
    std::string args;           // further arguments as text, e.g. "500000, 1"
    std::vector<uint8_t> bytes; // records passed or returned (settings, first frames)
    long long result = 0;
    long long timeUs = 0;       // clock as the call returned, µs since the epoch
    long long startUs = 0;      // clock as it was entered (a call that waits on
                                // the bus, e.g. a LIN UDS request, returns later)
    bool injected = false;      // the result came from a fault rule
};

// Every C call in order (the newest 200000 are kept).
PODLINK_SIM_API std::vector<CallRecord> callLog();
// The calls of one function.
PODLINK_SIM_API std::vector<CallRecord> callLog(const std::string &function);
PODLINK_SIM_API int callCount(const std::string &function);
PODLINK_SIM_API void clearCallLog();
// Read calls that return no records are not logged while this is off (default on).
PODLINK_SIM_API void setLogEmptyReads(bool on);

// ------------------------------------------------------------ observation

struct ChannelState
{
    bool exists = false;
    bool initialised = false;
    bool receiving = false;
    bool canfd = false;         // CAN: initialised by CANFD_InitChannel
    bool master = false;        // LIN
    bool uart = false;          // LIN: in UART mode (UART_Init); bitrate is the UART rate
    uint32_t bitrate = 0;       // CAN nominal / LIN bit rate
    uint32_t dataBitrate = 0;   // CAN FD data bit rate
    int64_t startTimeMs = 0;
    size_t queued = 0;          // records waiting in the receive queue
    size_t queueCapacity = 0;
    uint64_t dropped = 0;       // records lost because the queue was full
    uint64_t fdDropped = 0;     // CAN FD frames a classic channel could not take
    uint64_t sent = 0;          // frames this channel put on its bus
    uint64_t echoed = 0;        // CAN: own frames queued back as echoes
    uint64_t heard = 0;         // CAN: other frames queued: bus, injection, error frames
    bool scheduleRunning = false;
};

PODLINK_SIM_API ChannelState channelState(BusKind kind, uint32_t handle, int channel);
PODLINK_SIM_API bool deviceOpen(uint32_t handle);
PODLINK_SIM_API int correctTimestampCount(uint32_t handle);
PODLINK_SIM_API int deviceMode(uint32_t handle);

// ------------------------------------------------------------------- clock
//
// With the virtual clock on, time stamps, start times, schedules, periodic
// nodes, timed sends, scan latencies and DEV_DelayMs follow a clock that only
// advance() moves; due events run in time order inside advance(), in the
// calling thread. It starts at the real time of the switch, in whole ms.

PODLINK_SIM_API void useVirtualClock(bool on);
PODLINK_SIM_API bool virtualClock();
PODLINK_SIM_API void advanceUs(int64_t us);
PODLINK_SIM_API void advanceMs(int64_t ms);
// The library's clock, µs since the epoch.
PODLINK_SIM_API int64_t nowUs();

// What DEV_DelayMs (and a scan's latency) does on the virtual clock:
// AdvanceClock moves the clock forward itself (default); WaitForClock blocks
// until another thread's advance() has moved it far enough (at most 10 s of
// real time, then it gives up and says so on stderr).
enum class DelayMode { AdvanceClock, WaitForClock };
PODLINK_SIM_API void setDelayMode(DelayMode mode);
// Threads blocked now in a wait for advance() (WaitForClock) for a time the
// clock has not reached: a test that moves the clock itself knows when a
// thread is parked in a wait again after a move.
PODLINK_SIM_API int clockWaiters();
// Whether a call that puts frames on a LIN bus (LIN_EX_MasterTransfer and
// the calls over it, FLIN_WriteData) returns only once its frames have
// ended, as an adapter's blocking call does: on by default, waiting per the
// delay mode on the virtual clock. Off, such calls return at once and the
// caller waits for linBusFreeAtUs itself (a test conductor that moves the
// virtual clock for several threads). reset() turns it on again.
PODLINK_SIM_API void setBusWaits(bool on);

// ------------------------------------------------------------------ helpers

// LIN protected identifier of id (0..63).
PODLINK_SIM_API uint8_t linPid(uint8_t id);
// LIN checksum: classic over data, enhanced over pid and data.
PODLINK_SIM_API uint8_t linChecksum(uint8_t pid, const uint8_t *data, int length, bool enhanced);
// Bus time of a CAN or CAN FD frame in µs (without stuff bits).
PODLINK_SIM_API int64_t canFrameTimeUs(const CANFD_MSG &msg, uint32_t bitrate, uint32_t dataBitrate);
// Bus time of a LIN frame in µs: break, delimiter, sync, PID, data and checksum.
PODLINK_SIM_API int64_t linFrameTimeUs(int dataLength, uint32_t bitrate, int breakBits = 13);

// ------------------------------------------------------------ running work
//
// What the adapters go on doing by themselves, whoever told them to: the work
// a real adapter keeps running after the program that started it has gone.
// One entry per piece of work; `port` and `channel` say where it runs:
//   "CAN" (a CAN-port channel): "CAN schedule" (CAN_StartSch), "timed send"
//         (frames waiting in the timed FIFO), "ELINS schedule", "LUMIBUS list",
//         "MeLiBu list", "UART-CAN list", "EUCAN list", "NCAN list";
//   "LIN" (a LIN-port channel): "LIN schedule", "SIF list", "SENT fast list",
//         "SENT slow list", "SENT send queue" (frames of SENT_SendMsg not yet
//         on the wire), "PWM capture", "PWM output";
//   "DO"  (a digital output by number): "PWM output";
//   "DEV" (the device, channel -1): "relay" (CAN_SetRelay), "stored image"
//         (an image of the user flash that the adapter runs while no host
//         has it open; started by the DEV_WriteUserData that stored it).
// Not running work: a LIN slave's answers (they wait for a master's header),
// K-line exchanges (each call ends with its exchange), digital output levels.
// `startedBy` names the C function that last started work of that kind there
// ("" when the adapter started it itself or the call log has forgotten it).

struct RunningWorkEntry
{
    uint32_t handle = 0;
    std::string port;
    int channel = -1;
    std::string kind;
    std::string startedBy;
    int64_t sinceUs = 0; // when that call came (library clock); 0 when unknown
};

// Everything running on every device now, devices in creation order.
PODLINK_SIM_API std::vector<RunningWorkEntry> runningWork();
PODLINK_SIM_API std::vector<RunningWorkEntry> runningWork(uint32_t handle);
// "55020301 LIN3 LIN schedule (LIN_EX_MasterStartSch)": channels 1-based.
PODLINK_SIM_API std::string describeWork(const RunningWorkEntry &work);

struct DeviceCloseRecord
{
    uint32_t handle = 0;
    std::string function;                // DEV_CloseUsb or NET_DisconnectDevice
    int64_t timeUs = 0;
    std::vector<RunningWorkEntry> work;  // what was running as the call came
};

// Every DEV_CloseUsb and NET_DisconnectDevice of a known device, oldest
// first, with the work that was running at that moment (the close then
// stops the channels; a real adapter would go on). reset() and a scenario
// load empty it.
PODLINK_SIM_API std::vector<DeviceCloseRecord> deviceCloses();
PODLINK_SIM_API void clearDeviceCloses();

} // namespace podsim

#include "podlink_sim_boot.h"
#include "podlink_sim_sent.h"

// For the application, which must not depend on the simulator: it looks this
// C function up at run time (absent from a real adapter library) and shows
// the scenario problem to the user. Copies lastScenarioError() into `buffer`
// (at most size - 1 bytes and a terminating zero) and returns its full length;
// 0 when the last scenario loaded cleanly.
extern "C" PODLINK_SIM_API int podsim_last_scenario_error(char *buffer, int size);
// The same for scenarioWarnings(), one warning a line; 0 when there are none.
extern "C" PODLINK_SIM_API int podsim_scenario_warnings(char *buffer, int size);

#endif // PODLINK_SIM_H
