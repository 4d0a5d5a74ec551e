#ifndef UDSSTOP_H
#define UDSSTOP_H

// The stop of a UDS engine's run (consoles and programming flows on CAN and
// LIN), and the waits that a stop ends at once.
//
// The adapter's response calls block for as long as their time-out (seconds
// for a slow ECU or an erase), and a second exchange on the same channel
// waits for the adapter meanwhile. A stop must not wait for them, and once
// it has come nothing more may reach the adapter. So an engine
//   - reads answers through read(): one logical read of the engine's
//     time-out, made of adapter calls of at most kSliceMs each, given up
//     as soon as the stop comes;
//   - sleeps through sleepMs(), which the stop wakes;
//   - looks at requested() before every request it sends.
// A stopped engine thus ends within one slice (plus a request already under
// way in the adapter).
//
// Time: an empty clock is the real one (monotonic; sleeps wait on a
// condition that request() signals). Tests give the simulated adapter's
// virtual clock; its sleeps then go in steps of at most kSliceMs, the stop
// looked at between them.
//
// Threads: request() from any thread; reset() only while the engine does
// not run; the rest from the engine's thread.

#include <QtGlobal>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

// Time source of the UDS engines: a monotonic millisecond clock and a sleep;
// empty functions mean the real clock.
struct UdsClock
{
    std::function<qint64()> nowMs;
    std::function<void(int)> sleepMs;
};

class UdsStop
{
public:
    // The longest adapter call a stoppable wait makes, in ms.
    static constexpr int kSliceMs = 50;

    // A new run: not stopped.
    void reset();
    // Stops: sleeps under way end, reads end after their current slice,
    // later ones end at once.
    void request();
    bool requested() const { return m_stopped.load(std::memory_order_acquire); }

    // Sleeps ms (nothing for 0 or less) unless stopped; false when the stop
    // came before or during the sleep.
    bool sleepMs(int ms, const UdsClock &clock) const;

    // One read of up to timeoutMs: call(ms) asks the adapter for at most ms
    // and is called again while it returns `nothing` (the adapter's "no
    // answer yet") and the time is not up. The last call's result, or
    // `nothing` when the stop came before the first call.
    int read(int timeoutMs, int nothing, const UdsClock &clock, const std::function<int(int ms)> &call) const;

    static qint64 nowMs(const UdsClock &clock);

private:
    std::atomic<bool> m_stopped{false};
    mutable std::mutex m_m;
    mutable std::condition_variable m_cv;
};

#endif // UDSSTOP_H
