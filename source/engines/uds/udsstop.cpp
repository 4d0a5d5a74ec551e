#include "udsstop.h"

#include <QElapsedTimer>

#include <algorithm>
#include <chrono>

void UdsStop::reset()
{
    std::lock_guard<std::mutex> g(m_m);
    m_stopped.store(false, std::memory_order_release);
}

void UdsStop::request()
{
    {
        std::lock_guard<std::mutex> g(m_m);
        m_stopped.store(true, std::memory_order_release);
    }
    m_cv.notify_all();
}

qint64 UdsStop::nowMs(const UdsClock &clock)
{
    if (clock.nowMs)
        return clock.nowMs();
    static const QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started.elapsed();
}

bool UdsStop::sleepMs(int ms, const UdsClock &clock) const
{
    if (requested())
        return false;
    if (ms <= 0)
        return true;
    if (clock.sleepMs) {
        for (int left = ms; left > 0;) {
            const int step = std::min(left, kSliceMs);
            clock.sleepMs(step);
            left -= step;
            if (requested())
                return false;
        }
        return true;
    }
    std::unique_lock<std::mutex> lk(m_m);
    return !m_cv.wait_for(lk, std::chrono::milliseconds(ms), [this] { return requested(); });
}

int UdsStop::read(int timeoutMs, int nothing, const UdsClock &clock, const std::function<int(int)> &call) const
{
    const qint64 start = nowMs(clock);
    const qint64 timeout = std::max(timeoutMs, 0);
    int r = nothing;
    for (;;) {
        if (requested())
            return r;
        const qint64 before = nowMs(clock);
        const int slice = int(std::min<qint64>(std::max<qint64>(timeout - (before - start), 0), kSliceMs));
        r = call(slice);
        if (r != nothing)
            return r;
        const qint64 after = nowMs(clock);
        if (after - start >= timeout)
            return r;
        // An adapter that says "nothing" before the slice has passed (a
        // fault, a device that is gone) is not asked again at once.
        if (after - before < slice && !sleepMs(1, clock))
            return r;
    }
}
