#ifndef SIGNALGEN_H
#define SIGNALGEN_H

// The value patterns of the signal generators that the signal-change senders
// (CAN and LIN) apply to a signal from frame to frame: arithmetic and
// geometric cycles, sine, triangle and square waves, random numbers and a
// user sequence. A signal keeps its current physical value and a step
// counter N; next() computes the following value from them and the
// generator's parameters (a plain copy the senders hold, never the form the
// user edits).
//
// Every pattern stays within [lower, upper] (clamped: above upper gives
// upper, below lower gives lower) except the random one, which draws from
// lower on. Parameters that would divide by zero change nothing: a triangle
// or square period below 1 keeps the value; a random range that rounds to 0
// or less gives lower.
//
// Plain functions; safe from any thread.

#include <QVector>

#include <cstdint>
#include <functional>

namespace SignalGen {

enum Type {
    None = 0,       // "无变化"
    EqualDiff = 1,  // "等差循环变化": step d every t ms, wrapping between the limits
    EqualRatio = 2, // "等比循环变化": a × q^N
    Sine = 3,       // "正弦波变化": A × sin(w × N + p) + k
    Triangle = 4,   // "三角波变化": amplitude A, offset b, period T steps
    Square = 5,     // "矩形波变化": period T steps, duty r %, levels a and b
    Random = 6,     // "随机数变化"
    UserData = 7,   // "自定义序列"
};

struct Params
{
    double upper = 0;
    double lower = 0;
    double d = 0;          // EqualDiff step
    int32_t t = 0;         // EqualDiff interval, ms
    double a = 0;          // EqualRatio factor, Square first level
    double q = 0;          // EqualRatio ratio
    double A = 0;          // Sine and Triangle amplitude
    double w = 0;          // Sine angular step
    double p = 0;          // Sine phase
    double k = 0;          // Sine offset
    double b = 0;          // Triangle offset, Square second level
    int32_t T = 0;         // Triangle period (steps)
    double squareT = 0;    // Square period (steps; its fraction is cut off)
    double r = 0;          // Square duty, %
    QVector<double> values; // UserData sequence
};

// The next value of a signal of `type` with current value `current` and
// step counter *N (updated). arithmeticDue: whether the run's shared
// arithmetic step interval has passed (only EqualDiff looks at it; it steps
// only then). random: source of non-negative integers (Random only).
double next(int type, const Params &params, double current, uint64_t *N, bool arithmeticDue,
            const std::function<uint32_t()> &random);

// Clamped to [lower, upper].
double clamp(double v, const Params &params);

} // namespace SignalGen

#endif // SIGNALGEN_H
