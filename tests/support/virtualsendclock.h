#ifndef VIRTUALSENDCLOCK_H
#define VIRTUALSENDCLOCK_H

// A send clock on the simulated adapter's virtual clock, driven by the test:
// engine threads that sleep register their deadline; the test thread waits
// until the expected number of engines sleep (or a condition holds) and
// moves the simulator's clock to the earliest deadline, which also runs the
// simulator's own due events (schedules, nodes, replugs). Seconds of
// periodic sending pass in milliseconds, and every send call's time in the
// call log is the planned time exactly.

#include "sendclock.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>

class VirtualSendClock : public SendClock
{
public:
    // Switches the simulator to its virtual clock and installs this clock.
    VirtualSendClock();
    ~VirtualSendClock() override;

    qint64 nowUs() override;
    qint64 epochUs() override;
    void sleepUntil(qint64 deadlineUs, SendWaker &waker) override;

    // Advances step by step until done() holds: each step waits (processing
    // the test thread's events) until `sleepers` engine threads sleep or
    // done() holds, then moves the clock to the earliest deadline. Gives up
    // (false) after maxVirtualUs of virtual time or 20 s of real time.
    bool runUntil(const std::function<bool()> &done, qint64 maxVirtualUs, int sleepers = 1);
    // Advances the clock by `us` in steps at the sleepers' deadlines (engines
    // keep running meanwhile).
    bool advance(qint64 us, int sleepers = 1);

private:
    bool run(const std::function<bool()> &done, qint64 maxVirtualUs, int sleepers, bool settle);
    bool waitForSleepers(int sleepers, const std::function<bool()> &done, quint64 afterSerial);

    std::mutex m_m;
    std::condition_variable m_cv;
    std::multiset<qint64> m_deadlines;
    quint64 m_serial = 0; // sleeps begun
};

#endif // VIRTUALSENDCLOCK_H
