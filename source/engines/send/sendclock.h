#ifndef SENDCLOCK_H
#define SENDCLOCK_H

// Time source and sleeper of the send engines of every bus.
//
// The engines never busy-wait: every pause (frame period, interval, the
// short sleep between two empty reads) is a sleep until an absolute
// deadline on a monotonic clock, which a stop request cuts short. Tests
// replace the clock (setSendClock) by one that follows the simulated
// adapter's virtual clock, so seconds of periodic sending run in
// milliseconds and deterministically.
//
// Threads: nowUs, epochUs and sleepUntil are called from the engines'
// threads, wake() from any thread. A clock set with setSendClock must outlive
// every engine that runs while it is set.

#include <QtGlobal>

#include <atomic>
#include <condition_variable>
#include <mutex>

// The stop signal of one engine: wake() ends a sleep at once and keeps later
// sleeps short until reset().
class SendWaker
{
public:
    void wake();
    void reset();
    bool woken() const { return m_woken.load(std::memory_order_acquire); }

    std::mutex m;
    std::condition_variable cv;

private:
    std::atomic<bool> m_woken{false};
};

class SendClock
{
public:
    virtual ~SendClock() = default;
    // Monotonic time in µs (any origin).
    virtual qint64 nowUs() = 0;
    // Wall-clock time in µs since 1970-01-01 UTC: stamps of reported frames.
    virtual qint64 epochUs() = 0;
    // Returns once nowUs() >= deadlineUs or the waker was woken.
    virtual void sleepUntil(qint64 deadlineUs, SendWaker &waker) = 0;
};

// The clock the engines use: the real one unless a test set another.
SendClock &sendClock();
// Installs `clock` (null: the real clock again). For tests.
void setSendClock(SendClock *clock);

#endif // SENDCLOCK_H
