#include "pwmpattern.h"

#include "siggen.h"

namespace PwmPattern {

Curve period(const SigGen::Params &params, double startDuty, int periodMs, int intervalMs,
             QRandomGenerator &random)
{
    Curve c;
    if (params.type == SigGen::NoChange || intervalMs < 1 || periodMs <= 0)
        return c;
    SigGen::Params p = params;
    p.changeTimeMs = 0; // one step per value
    SigGen::State state;
    state.value = startDuty;
    const int count = (periodMs + intervalMs - 1) / intervalMs;
    c.keys.reserve(count);
    c.values.reserve(count);
    for (int i = 0; i < count; ++i) {
        double v = SigGen::next(p, state, qint64(i) * intervalMs, random);
        if (p.type == SigGen::UserData && p.valueList.isEmpty())
            v = SigGen::limited(v, p.minValue, p.maxValue);
        c.keys << double(qint64(i) * intervalMs);
        c.values << v;
    }
    return c;
}

} // namespace PwmPattern
