// podlink_sim_sent.h: the simulated SENT sensor and the SENT channels'
// receive side (C++ control interface; included by podlink_sim.h).
//
// The "sentSensor" node hangs on a LIN-port channel and talks on that
// channel's wire (LIN1-LIN2 of a device with paired wiring). Every channel on
// the wire that runs SENT (SENT_InitChannel) as receiver hears it from its
// initialisation on: plain SENT receivers (MasterMode 0x00, 0x80 without a
// trigger list) get a fast-channel frame after the other, an SPC channel
// (MasterMode bit 7) one frame per trigger of its own trigger list
// (SENT_StartFastListEx). A plain SENT master channel (0x01) hears nothing.
//
// A frame lasts its ticks at the sensor's tick time: the sync pulse (56
// ticks), the status nibble, the data nibbles and the CRC nibble (12 ticks
// plus the nibble's value each) and, with the pause pulse, as many ticks as
// make every frame as long as the longest one. The status nibble's bits 2
// and 3 carry the serial messages: short ones over 16 frames, enhanced ones
// (12-bit data with an 8-bit ID, or 16-bit data with a 4-bit ID) over 18,
// with their 4- or 6-bit CRC. The receiver reports each serial message,
// once its last frame is in, as a record of frame type 2, 3 or 4.
//
// What a receiver makes of a frame depends on its own settings: a tick time
// more than 20 % away from the sensor's gives error frames (type 0, CRC-error
// bit set); another number of data nibbles, check type or status rule gives
// fast frames with the CRC-error bit. The data nibbles are the sensor's, in
// the sensor's data format, whatever format the receiver is set to.
//
// Check types (SENT_CONFIG.CheckType): 0 the recommended CRC-4 (seed 5,
// x^4+x^3+x^2+1, with a trailing zero nibble), 1 the legacy CRC-4 (without
// it), 2 the CRC is received but not checked.
#ifndef PODLINK_SIM_SENT_H
#define PODLINK_SIM_SENT_H

#include "podlink_types.h"

#include <cstdint>
#include <string>
#include <vector>

#ifndef PODLINK_SIM_API
#  if defined(_WIN32)
#    define PODLINK_SIM_API __declspec(dllexport)
#  else
#    define PODLINK_SIM_API __attribute__((visibility("default")))
#  endif
#endif

namespace podsim {

// One serial message of the sensor's cycle.
struct SentSerialMessage
{
    uint8_t type = 3;      // 2 short (4-bit ID, 8-bit data), 3 enhanced (8-bit ID, 12-bit data), 4 enhanced (4-bit ID, 16-bit data)
    uint8_t id = 0;
    uint16_t data = 0;
    bool crcError = false; // the message arrives with a wrong CRC (a receiver flags it)
};

struct SentSensorSetup
{
    double tickUs = 3.0;        // tick time, 1..100 µs
    int nibbles = 6;            // data nibbles per fast frame, 1..8
    bool pausePulse = true;     // frames of constant length
    uint8_t checkType = 0;      // the CRC the sensor sends (see above)
    bool checkWithStatus = false; // the CRC covers the status nibble too
    uint8_t dataFormat = 1;     // how fast channel 1 and 2 (and the F formats' FC nibble) fill the nibbles
    uint8_t sensorType = 0x06;  // the code serial message 0x03 reports
    // Fast channel values: moving (a sine on channel 1, a cosine on channel 2,
    // over the channels' ranges; F formats count their FC nibble 0..3), or fixed.
    bool fixedValues = false;
    uint32_t fc1 = 0, fc2 = 0;
    // Every this many ms after a receiver's start one fast frame arrives with
    // a wrong CRC (0: never), so that a view shows what a CRC error looks like.
    int crcErrorPeriodMs = 5000;
    // The serial cycle; empty: 0x01 error code 0x000, 0x03 the sensor type,
    // 0x06 revision 4 (12-bit data), the humidity word 0x2 (16-bit data) and
    // the short message 0x0 (air temperature).
    std::vector<SentSerialMessage> serial;
};

// The setup of the sensor node `node`; false for no such node.
PODLINK_SIM_API bool setSentSensor(const std::string &node, const SentSensorSetup &setup);
PODLINK_SIM_API SentSensorSetup sentSensor(const std::string &node);
// The next `frames` fast frames the sensor sends carry a wrong CRC.
PODLINK_SIM_API bool injectSentCrcErrors(const std::string &node, int frames);

struct SentChannelState
{
    bool running = false;       // initialised as SENT and not stopped
    uint8_t masterMode = 0;
    double tickUs = 0;          // as SENT_SetTickTime set it
    size_t queued = 0;          // records waiting for SENT_GetMsg
    uint64_t dropped = 0;       // records lost because the queue was full
    bool triggerListRunning = false;
    uint64_t triggers = 0;      // trigger pulses sent by the list so far
};
// The SENT side of a LIN-port channel, brought up to the library's clock.
PODLINK_SIM_API SentChannelState sentChannelState(uint32_t handle, int channel);

// The sensor's encoding, for tests: the data nibbles of fast channel values
// in a data format (`mux`: the FC nibble of the F formats), and the CRC-4 of
// nibbles in a check type.
PODLINK_SIM_API void sentEncodeNibbles(int dataFormat, uint32_t ch1, uint32_t ch2, uint8_t mux, uint8_t nibbles[8]);
PODLINK_SIM_API uint8_t sentCrc4(const uint8_t *nibbles, int count, uint8_t checkType);

} // namespace podsim

#endif // PODLINK_SIM_SENT_H
