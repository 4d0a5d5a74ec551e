/*
 * Computes signal generator values one step at a time. next() reads the step counter, picks the
 * formula by type and moves the counter on for the patterns that depend on it; clamp() bounds the
 * waves and the user sequence. The caller keeps counter and value between calls.
 */
#include "signalgen.h"

#include <cmath>

namespace SignalGen {

double clamp(double v, const Params &p)
{
    if (v > p.upper)
        return p.upper;
    if (v < p.lower)
        return p.lower;
    return v;
}

double next(int type, const Params &p, double current, uint64_t *N, bool arithmeticDue,
            const std::function<uint32_t()> &random)
{
    const uint64_t n = *N;
    switch (type) {
    case EqualDiff: {
        if (!arithmeticDue)
            return current;
        const double v = current + p.d;
        if (v > p.upper)
            return p.lower;
        if (v < p.lower)
            return p.upper;
        return v;
    }
    case EqualRatio: {
        const double q = p.a * std::pow(p.q, double(n));
        // Leaving the range returns the limit once and restarts the cycle: with a 1, q 2, lower 0
        // and upper 10 the run is 1, 2, 4, 8, 10, 1.
        if (q > p.upper || q < p.lower) {
            *N = 0;
            return q > p.upper ? p.upper : p.lower;
        }
        *N = n + 1;
        return q;
    }
    case Sine:
        *N = n + 1;
        return clamp(p.A * std::sin(p.w * double(n) + p.p) + p.k, p);
    case Triangle: {
        if (p.T <= 0)
            return current;
        const uint64_t T = uint64_t(p.T);
        const uint64_t m = n % T;
        const double slope = 2.0 * p.A / double(T);
        // With A 5, b 0 and T 10 the slope is 1: step 5 gives the peak 5, step 6 gives 10 - 6 = 4.
        const double v = m <= T / 2 ? slope * double(n) + p.b : 2.0 * p.A - slope * double(n) + p.b;
        *N = (n + 1) % T;
        return clamp(v, p);
    }
    case Square: {
        const double cut = std::trunc(p.squareT);
        // Negated so that a NaN period also keeps the current value.
        if (!(cut >= 1.0))
            return current;
        const uint64_t T = uint64_t(cut);
        const uint64_t m = n % T;
        *N = (n + 1) % T;
        return clamp(double(m) < (p.r / 100.0) * double(T) ? p.a : p.b, p);
    }
    case Random: {
        const double diff = p.upper - p.lower;
        // Halves away from zero for positive, towards +infinity for negative.
        const double rounded = diff >= 0 ? std::round(diff) : std::floor(diff + 0.5);
        if (!(rounded >= 1.0) || !random)
            return p.lower;
        const uint64_t range = rounded > 4294967295.0 ? 4294967295u : uint64_t(rounded);
        // The remainder stays below range, so lower 0 and upper 10 give 0 to 9.
        return p.lower + double(uint64_t(random()) % range);
    }
    case UserData:
        if (p.values.isEmpty())
            return clamp(current, p);
        *N = n + 1;
        return clamp(p.values.at(int(n % uint64_t(p.values.size()))), p);
    default:
        return current;
    }
}

} // namespace SignalGen
