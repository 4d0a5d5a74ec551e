// SENT on the LIN-port channels (api_sent.cpp) and the peers that talk on a
// SENT wire (node_sentsensor.cpp).
//
// Traffic is made when it is read: a channel's SENT_GetMsg first lets every
// talker on its wire produce what it sent between the channel's last read
// and now (at the talker's real frame timing, on the library's clock), then
// hands out the queued records. Nothing runs between reads, so a silent
// program costs nothing, and the virtual clock needs no events.
//
// Locking: SentDevice::m is a leaf (taken after Sim::regMutex and any
// channel lock are released); a talker's own settings lock is taken inside
// it.
#ifndef PODLINK_SENT_H
#define PODLINK_SENT_H

#include "core.h"
#include "podlink_sim_sent.h"

#include <deque>
#include <map>

namespace podsim {
namespace detail {

// A trigger pulse of an SPC master on a channel.
struct SentTrigger
{
    int64_t atNs = 0;     // the pulse's start
    uint16_t totalTicks = 90;
    uint16_t lowTicks = 12;
};

// What a receiving channel is set to.
struct SentReceiver
{
    int channel = 0;
    SENT_CONFIG cfg{};
    double tickUs = 3.0;
    int64_t zeroUs = 0; // its time stamps count from here (the channel's start time)
};

// Where one talker stands in one channel's stream.
struct SentStream
{
    int64_t nextNs = 0;              // when the talker's next unsent frame may start
    uint64_t frame = 0;              // frames sent into this stream so far
    std::deque<SentTrigger> pending; // SPC: triggers not answered yet
    std::vector<int> injectionsUsed; // per CRC injection: frames already spoilt
    int64_t originNs = 0;            // where the stream began
    int64_t periodicSpoiled = 0;     // frames spoilt by the talker's own CRC-error period
};

// A peer that sends on a SENT wire.
class SentTalker : public Node
{
public:
    // Appends the records `rx` hears from this talker between s.nextNs and
    // untilNs, in time order; `spc`: it answers s.pending triggers only.
    // Returns the frames it could not keep up with (skipped for room).
    virtual uint64_t hear(SentStream &s, const SentReceiver &rx, bool spc, int64_t untilNs,
                          std::vector<SENT_MSG> &out) = 0;
};

struct SentChannel
{
    bool running = false;
    SENT_CONFIG cfg{};
    double tickUs = 3.0;
    int64_t zeroUs = 0;   // start time (µs since the epoch)
    int64_t initNs = 0;   // traffic starts here
    int64_t lastPumpNs = 0; // the queue holds what was sent up to here
    Ring<SENT_MSG> rx;
    uint64_t dropped = 0;
    std::map<std::string, SentStream> streams; // by talker name

    // What the channel sends itself (sent_transmit.cpp): single frames,
    // the fast list (SPC: entries with MsgType bit 7 clear are trigger
    // pulses that read the sensor) and the serial-message list carried in
    // the status nibbles.
    std::deque<SENT_MSG> singles;
    bool listRunning = false; // the fast list
    std::vector<SENT_MSG> list;
    int cycles = -1;     // passes to run, -1 endless
    int cyclesDone = 0;
    size_t nextEntry = 0;
    int entrySent = 0;   // sends of the current entry in this pass
    int64_t nextTriggerNs = 0; // when the fast list's next entry is due
    uint64_t triggers = 0;
    bool decisecondPeriods = false; // handle bit 23: periods in 0.1 ms
    std::vector<SentTrigger> freshTriggers; // pulses not yet handed to the talkers

    bool slowRunning = false;
    std::vector<SENT_MSG> slow;
    int slowCycles = -1;
    int slowCyclesDone = 0;
    size_t slowEntry = 0;
    int slowSent = 0;       // sends of the current entry in this pass
    int slowFrame = 0;      // frames of the current message sent
    SENT_MSG slowCurrent{}; // the message on the wire (an update waits for the next)
    bool slowHasCurrent = false;

    int64_t wireFreeNs = 0; // the channel's last frame ends here
    uint64_t framesSent = 0;
    uint64_t serialSent = 0;
};

struct SentDevice
{
    std::mutex m;
    SentChannel ch[8];
};

std::shared_ptr<SentDevice> sentOf(Device &d);

// Hooks of the SENT setting calls (api_other.cpp), after they succeeded.
void sentChannelInit(Device &d, int channel, const SENT_CONFIG &cfg);
void sentChannelTick(Device &d, int channel, double tickUs);
void sentChannelStop(Device &d, int channel);

// Brings the channel's queue up to `nowUs`: the talkers on its wire add what
// it heard since the last time. The caller holds nothing.
void sentPump(const std::shared_ptr<Device> &d, int channel, int64_t nowUs);

// Frames the channel's own transmitter finished up to untilNs reach every
// SENT channel on its wire (the sender with MsgType bit 7). Called by
// sentPump for each wired channel; the caller holds nothing.
void sentTransmitUpTo(const std::shared_ptr<Device> &d, int channel, int64_t untilNs);
// Whether a channel on the wire of (d, channel), other than it, runs as a
// plain SENT master (the sensor then stays silent).
bool sentWireDriven(const std::shared_ptr<Device> &d, int channel);

// The bits of a serial message in the status nibbles (node_sentsensor.cpp).
int sentSerialFrames(const SentSerialMessage &m);
void sentSerialBits(const SentSerialMessage &m, int frame, int *bit3, int *bit2);
uint8_t sentSerialCrc(const SentSerialMessage &m);

std::shared_ptr<Node> makeSentSensor(std::shared_ptr<LinChannel> anchor);

// The SENT codes of the sensor (also for tests, podlink_sim_sent.h).
void sentEncode(int dataFormat, uint32_t ch1, uint32_t ch2, uint8_t mux, uint8_t nibbles[8]);
uint8_t sentCrc4Of(const uint8_t *nibbles, int count, uint8_t checkType);
uint8_t sentCrc6Of(const uint8_t *bits, int count); // count bits, one per byte, MSB first
// Bits of fast channel 1 or 2 in a data format (0 none).
int sentChannelWidth(int dataFormat, int channel);

} // namespace detail
} // namespace podsim

#endif
