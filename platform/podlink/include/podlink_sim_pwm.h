// podlink_sim_pwm.h: control interface of the simulated PWM outputs and
// captures (podlink_pwm.h) for tests and benchmarks.
//
// Wiring: an output drives the line of its LIN-port channel, and every
// channel on the same LIN bus (LIN1-LIN2, LIN3-LIN4, ... by default, or as
// podsim::connect rewires them) captures what is on that line. What a line
// carries, first match wins: a running output on the bus; an enabled
// "pwmSource" node on the bus, playing its script; the idle level of a
// stopped output on the bus; otherwise the line is held high (pulled up).
//
// The "pwmSource" node (scenario type "pwmSource") plays a script of steps
// over and over from the moment it starts: each step a frequency and a duty
// cycle (the high share, in percent) held for some milliseconds; frequency 0
// holds the line steady, high when the duty is 50 % or more, else low. Its
// default script is a 1 kHz signal whose duty cycle climbs from 10 % to 90 %
// and back in steps of 10 %, one step a second.
//
// Faults of the calls (negative results, unplugging) are the general hooks of
// podlink_sim.h.
#ifndef PODLINK_SIM_PWM_H
#define PODLINK_SIM_PWM_H

#include "podlink_sim.h"

#include <cstdint>
#include <string>
#include <vector>

namespace podsim {

struct PwmOutputState
{
    bool exists = false;     // the model has an output on this mask bit
    int linChannel = -1;     // 0-based LIN-port channel it drives; -1 for a digital output
    int digitalOutput = -1;  // 0 for DO0, 1 for DO1; -1 for a LIN output
    bool configured = false;
    bool running = false;    // started and not yet stopped or run out
    uint16_t prescaler = 0, precision = 0, pulse = 0, phase = 0;
    uint8_t polarity = 0;    // idle level
    bool pullUp = false;
    uint32_t runTimeUs = 0;  // of the last start; 0 = endless
    uint32_t clockHz = 0;    // the model's PWM clock
    double frequencyHz = 0;  // clock / (prescaler x precision); 0 when not configured
    double dutyPercent = 0;  // pulse / precision x 100 (the active share)
    double highPercent = 0;  // share of the period at the high level
};

// The output on mask bit `bit` (0..7) of the device.
PODLINK_SIM_API PwmOutputState pwmOutput(uint32_t handle, int bit);

struct PwmCaptureState
{
    bool exists = false;
    bool running = false;
    int stepUs = 0;
    uint64_t produced = 0;   // periods measured since the capture started
    uint64_t read = 0;       // periods handed out by PWM_ReadCaptureSamples
    uint64_t dropped = 0;    // periods lost because the adapter's buffer was full
    uint64_t pending = 0;    // periods waiting in the buffer
};

// The capture of LIN-port channel `channel` (its counters as of the last call
// on it).
PODLINK_SIM_API PwmCaptureState pwmCapture(uint32_t handle, int channel);
// Periods the adapter's capture buffer holds before it drops the oldest
// (262144 until set).
PODLINK_SIM_API void setPwmCaptureBuffer(uint64_t periods);

struct PwmLineState
{
    bool periodic = false;   // false: a steady level
    bool high = false;       // the steady level
    double frequencyHz = 0;
    double highPercent = 0;
};

// What the line of a LIN-port channel carries now.
PODLINK_SIM_API PwmLineState pwmLine(uint32_t handle, int channel);

struct PwmSourceStep
{
    double frequencyHz = 1000; // 0: a steady level
    double dutyPercent = 50;   // high share
    int holdMs = 1000;         // at least 1
};

// Replaces the script of the "pwmSource" node `node`; it starts again from
// its first step now. False for an unknown node or an empty script.
PODLINK_SIM_API bool setPwmSourceScript(const std::string &node, const std::vector<PwmSourceStep> &steps);

} // namespace podsim

#endif // PODLINK_SIM_PWM_H
