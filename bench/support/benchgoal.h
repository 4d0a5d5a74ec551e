#ifndef BENCHGOAL_H
#define BENCHGOAL_H

// Goals of the benchmarks, and waits for what they measure.
//
// A benchmark states what it must reach (every frame accounted for, a rate,
// a share of a core, a list actually shown) through BenchGoal::check; a
// goal missed is printed at once ("goal missed: ...") and again at the end,
// and the program exits non-zero (BenchGoal::exitCode, run()). A measured
// result that arrives asynchronously is awaited with BenchGoal::await: a
// condition, bounded by a time-out; a time-out is a goal missed, never a
// figure of nothing.
//
// FERRO_BENCH_UNREACHABLE=1 makes every goal unreachable: each check counts
// as missed, so that a run shows that each goal a benchmark names is judged
// and fails the run (exit code 1).
//
// Header only; with Qt Core in the program the waits run the event loop.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <initializer_list>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#ifdef QT_CORE_LIB
#include <QCoreApplication>
#include <QEventLoop>
#endif

namespace BenchGoal {

struct Registry
{
    std::mutex m;
    std::vector<std::string> missed;
    int checked = 0;
    std::map<std::string, double> figures;
    std::vector<std::function<void()>> finalChecks;
};

inline Registry &registry()
{
    static Registry r;
    return r;
}

// Every goal missed, whatever was measured (FERRO_BENCH_UNREACHABLE=1).
inline bool unreachable()
{
    static const bool on = [] {
        const char *v = std::getenv("FERRO_BENCH_UNREACHABLE");
        return v && std::strcmp(v, "1") == 0;
    }();
    return on;
}

inline std::string vformat(const char *fmt, va_list ap)
{
    char buf[1024];
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    return buf;
}

// Records a missed goal (printf-style text) and prints it.
inline void miss(const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    const std::string text = vformat(fmt, ap);
    va_end(ap);
    {
        std::lock_guard<std::mutex> g(registry().m);
        registry().missed.push_back(text);
        ++registry().checked;
    }
    std::fprintf(stderr, "goal missed: %s\n", text.c_str());
    std::fflush(stderr);
}

// `met` or a missed goal described by the text; returns met.
inline bool check(bool met, const char *fmt, ...)
{
    if (met && !unreachable()) {
        std::lock_guard<std::mutex> g(registry().m);
        ++registry().checked;
        return true;
    }
    va_list ap;
    va_start(ap, fmt);
    const std::string text = vformat(fmt, ap);
    va_end(ap);
    miss("%s", text.c_str());
    return false;
}

// The same inside a Google benchmark: a miss also shows in the
// benchmark's row (counter goals_missed), beside its figures.
inline bool check(benchmark::State &state, bool met, const char *fmt, ...)
{
    if (met && !unreachable())
        return check(true, "");
    va_list ap;
    va_start(ap, fmt);
    const std::string text = vformat(fmt, ap);
    va_end(ap);
    miss("%s", text.c_str());
    state.counters["goals_missed"] = state.counters["goals_missed"].value + 1;
    return false;
}

// A benchmark that cannot measure (its set-up failed): marked as failed in
// its report and a missed goal.
inline void fail(benchmark::State &state, const char *why)
{
    miss("%s", why);
    state.SkipWithError(why);
}

// value <= limit / value >= limit, the figure named in the miss.
inline bool atMost(const char *what, double value, double limit)
{
    return check(value <= limit, "%s = %g, goal at most %g", what, value, limit);
}
inline bool atLeast(const char *what, double value, double limit)
{
    return check(value >= limit, "%s = %g, goal at least %g", what, value, limit);
}
inline bool atMost(benchmark::State &state, const char *what, double value, double limit)
{
    return check(state, value <= limit, "%s = %g, goal at most %g", what, value, limit);
}
inline bool atLeast(benchmark::State &state, const char *what, double value, double limit)
{
    return check(state, value >= limit, "%s = %g, goal at least %g", what, value, limit);
}

// CPU seconds of the calling thread: figures that must compare across
// benchmarks of one run hold on a machine whose other cores are busy.
inline double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// A figure of this run under a name (the last one given wins: a Google
// benchmark's estimating calls come before its measured one), for goals
// that compare benchmarks with each other at the end of the run.
inline void figure(const std::string &name, double value)
{
    std::lock_guard<std::mutex> g(registry().m);
    registry().figures[name] = value;
}
inline bool hasFigure(const std::string &name)
{
    std::lock_guard<std::mutex> g(registry().m);
    return registry().figures.count(name) > 0;
}
inline double figureOf(const std::string &name)
{
    std::lock_guard<std::mutex> g(registry().m);
    const auto it = registry().figures.find(name);
    return it == registry().figures.end() ? 0 : it->second;
}

// A goal checked once every benchmark has run (run() calls them).
inline void atEnd(std::function<void()> check)
{
    std::lock_guard<std::mutex> g(registry().m);
    registry().finalChecks.push_back(std::move(check));
}

// Figure `name` at most `factor` times figure `base`; nothing is checked
// when a filter left either benchmark out.
inline void withinFactorAtEnd(const std::string &name, const std::string &base, double factor)
{
    atEnd([=] {
        if (!hasFigure(name) || !hasFigure(base))
            return;
        const double ratio = figureOf(base) > 0 ? figureOf(name) / figureOf(base) : 0;
        check(ratio <= factor, "%s / %s = %g, goal at most %g", name.c_str(), base.c_str(), ratio, factor);
    });
}

// Figure `name` at least `factor` times figure `base` (the same rule of
// what is checked).
inline void atLeastFactorAtEnd(const std::string &name, const std::string &base, double factor)
{
    atEnd([=] {
        if (!hasFigure(name) || !hasFigure(base))
            return;
        const double ratio = figureOf(base) > 0 ? figureOf(name) / figureOf(base) : 0;
        check(ratio >= factor, "%s / %s = %g, goal at least %g", name.c_str(), base.c_str(), ratio, factor);
    });
}

// A rate (or any figure) of a Google benchmark judged however short its
// run: each call of the benchmark records its figure under `key` (the
// estimating calls come first, the measured call last and wins) and the
// last one is judged once every benchmark has run, at least `goal`.
// `key` names the benchmark and its arguments.
inline void atLeastAtEnd(const std::string &key, const std::string &what, double value, double goal)
{
    const std::string name = "rate " + key;
    const bool first = !hasFigure(name);
    figure(name, value);
    if (first)
        atEnd([=] { atLeast((what + " (" + key + ")").c_str(), figureOf(name), goal); });
}

// The key of a benchmark's call for atLeastAtEnd: its name and arguments.
inline std::string keyOf(const char *name, std::initializer_list<long long> args)
{
    std::string key = name;
    for (long long a : args)
        key += "/" + std::to_string(a);
    return key;
}

// One slice of a wait: the event loop's work of up to 5 ms where there is
// a loop, else a 1 ms sleep.
inline void spinOnce()
{
#ifdef QT_CORE_LIB
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    else
#endif
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Waits until done() holds, at most timeoutMs; between the checks the
// event loop runs (when there is one) or the thread sleeps 1 ms. A
// time-out is a missed goal named `what`. Returns whether done() held.
template <class Done>
bool await(Done done, int timeoutMs, const char *what)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= until) {
            miss("%s: not within %d ms", what, timeoutMs);
            return false;
        }
        spinOnce();
    }
    return true;
}

// Runs the event loop (when there is one) for `ms`: work deferred to the
// loop (repaints, queued reports) done before or after a measured step.
inline void settle(int ms)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until)
        spinOnce();
}

// 0 when every goal was met, else 1, after listing the missed ones.
inline int exitCode()
{
    std::lock_guard<std::mutex> g(registry().m);
    if (registry().missed.empty())
        return 0;
    std::fprintf(stderr, "%zu of %d goals missed:\n", registry().missed.size(), registry().checked);
    for (const std::string &m : registry().missed)
        std::fprintf(stderr, "  %s\n", m.c_str());
    std::fflush(stderr);
    return 1;
}

// The main of a Google benchmark program: unknown arguments refused, the
// benchmarks run, the exit code from the goals (and 1 when nothing ran
// that was asked for by a filter).
inline int run(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    const size_t ran = benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::vector<std::function<void()>> finals;
    {
        std::lock_guard<std::mutex> g(registry().m);
        finals = registry().finalChecks;
    }
    for (const auto &f : finals)
        f();
    check(ran > 0, "no benchmark matched the filter");
    return exitCode();
}

} // namespace BenchGoal

#endif // BENCHGOAL_H
