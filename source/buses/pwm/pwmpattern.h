#ifndef PWMPATTERN_H
#define PWMPATTERN_H

// One period of a duty-cycle pattern of the PWM output: a value for every
// step interval of the period, made by the shared signal generators
// (siggen.h) from the duty the output starts at. The change thread plays
// the values over and over.
//
//   keys    0, I, 2I, ... below the period P (ms)
//   values  the pattern's next value at each key: equal-difference steps
//           from the start duty and wraps at the limits; the random pattern
//           with a range narrower than one half gives its minimum; a user
//           sequence without values keeps the start duty within the limits.
//
// Plain functions; safe from any thread.

#include "sigparams.h"

#include <QRandomGenerator>
#include <QVector>

namespace PwmPattern {

struct Curve
{
    QVector<double> keys;   // ms from the start of the period
    QVector<double> values; // duty in percent
};

// Empty for no pattern (type NoChange), an interval below 1 ms or a period
// not above 0.
Curve period(const SigGen::Params &params, double startDuty, int periodMs, int intervalMs,
             QRandomGenerator &random);

} // namespace PwmPattern

#endif // PWMPATTERN_H
