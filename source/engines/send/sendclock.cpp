#include "sendclock.h"

#include <chrono>

namespace {

class SteadySendClock : public SendClock
{
public:
    qint64 nowUs() override
    {
        using namespace std::chrono;
        return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
    }

    qint64 epochUs() override
    {
        using namespace std::chrono;
        return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    }

    void sleepUntil(qint64 deadlineUs, SendWaker &waker) override
    {
        using namespace std::chrono;
        const steady_clock::time_point due{duration_cast<steady_clock::duration>(microseconds(deadlineUs))};
        std::unique_lock<std::mutex> lk(waker.m);
        waker.cv.wait_until(lk, due, [&] { return waker.woken(); });
    }
};

SteadySendClock &steadyClock()
{
    static SteadySendClock clock;
    return clock;
}

std::atomic<SendClock *> g_clock{nullptr};

} // namespace

void SendWaker::wake()
{
    {
        std::lock_guard<std::mutex> g(m);
        m_woken.store(true, std::memory_order_release);
    }
    cv.notify_all();
}

void SendWaker::reset()
{
    std::lock_guard<std::mutex> g(m);
    m_woken.store(false, std::memory_order_release);
}

SendClock &sendClock()
{
    SendClock *c = g_clock.load(std::memory_order_acquire);
    return c ? *c : steadyClock();
}

void setSendClock(SendClock *clock)
{
    g_clock.store(clock, std::memory_order_release);
}
