#ifndef BENCHORACLE_H
#define BENCHORACLE_H

// Figures of another tool (python-can, canmatrix) measured in the same run
// as ours: both sides on the same data and on the same core, so that a
// ratio of the two holds on a machine whose other cores are busy.

#include "benchgoal.h"

#include <sched.h>

namespace BenchOracle {

// Pins this process, and so every program it starts afterwards, to the
// core it runs on now. Returns the core, or -1 when it could not pin (a
// missed goal: the ratios would compare different cores).
inline int pinToOneCore()
{
    const int core = sched_getcpu();
    cpu_set_t set;
    CPU_ZERO(&set);
    if (core >= 0)
        CPU_SET(core, &set);
    if (core < 0 || sched_setaffinity(0, sizeof set, &set) != 0) {
        BenchGoal::miss("could not pin the benchmark and its oracle to one core");
        return -1;
    }
    return core;
}

// The oracle's figure must exist: a missing oracle is a missed goal, never
// a run with our figures alone.
inline bool ran(const char *oracle, const char *what, double oracleSeconds)
{
    return BenchGoal::check(oracleSeconds > 0, "%s did not run for %s: its figure is missing", oracle, what);
}

// Ours at least `factor` times as fast as the oracle: oracle CPU seconds
// over ours, for the same work.
inline bool fasterBy(const char *what, double oursSeconds, double oracleSeconds, double factor)
{
    if (!ran("the oracle", what, oracleSeconds))
        return false;
    const double ratio = oursSeconds > 0 ? oracleSeconds / oursSeconds : 1e9;
    return BenchGoal::atLeast(what, ratio, factor);
}

} // namespace BenchOracle

#endif // BENCHORACLE_H
