#ifndef PWMTIMING_H
#define PWMTIMING_H

// The timer values of a PWM output and the texts and conversions around
// them.
//
// A period lasts Prescaler x Precision cycles of the model's PWM clock, the
// active part Pulse cycles. For a frequency f:
//   Precision  100 above 20000 Hz, 1000 from 10000 to 20000 Hz, 10000 below
//              (the output dialog and the lists), or in a stand-alone image
//              1000, and 10000 when clock / (f x 1000) exceeds 65535;
//   Prescaler  clock / (f x Precision), integer division;
//   Pulse      duty percent x Precision / 100, truncated.
// A Prescaler of 0 would make the adapter run at a frequency nobody asked
// for: the next smaller Precision is taken instead (10000, 1000, 100), and
// when even 100 gives 0 (or the Prescaler does not fit 16 bits) the
// frequency is refused.
//
// Plain functions; safe from any thread.

#include <QString>
#include <QtGlobal>

#include <cstdint>

namespace PwmTiming {

constexpr int kMinFrequency = 1;
constexpr int kMaxFrequency = 100000;

// The Precision of the output dialog and the lists for f.
int precisionFor(int frequencyHz);

struct Timer
{
    bool ok = false;         // false: the clock cannot make the frequency
    bool fellBack = false;   // a smaller Precision than the rule's was taken
    uint16_t prescaler = 0;
    uint16_t precision = 0;
    uint16_t pulse = 0;
};

// Pulse for a duty in percent: duty x precision / 100, truncated toward zero
// (a binary rounding error below 1e-9 counts do not take a count away) and
// limited to 0..precision.
uint16_t pulseFor(int precision, double dutyPercent);

// The timer values of the output dialog and the lists.
Timer timerFor(uint32_t clockHz, int frequencyHz, double dutyPercent);
// The timer values of a stand-alone image.
Timer imageTimerFor(uint32_t clockHz, int frequencyHz, double dutyPercent);

// "%.3f MHz" above 999999 Hz, "%.3f KHz" above 999 Hz, else "%.3f Hz".
QString frequencyText(double hz);
// "%.3f %" (with a blank before the sign).
QString percentText(double percent);

// The output time of n pulses at f, in µs, and the pulses of t µs, each
// rounded half away from zero and limited to int (0 for 0).
int timeForPulses(qint64 pulses, int frequencyHz);
int pulsesForTime(qint64 timeUs, int frequencyHz);
// The timer of a timed output: t µs / 1000, rounded half away from zero
// (1499 µs give 1 ms, 1500 µs 2 ms).
int runTimerMs(qint64 timeUs);

} // namespace PwmTiming

#endif // PWMTIMING_H
