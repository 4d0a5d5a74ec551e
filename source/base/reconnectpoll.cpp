/*
 * Repeats a caller-supplied attempt on the calling thread until it succeeds, a bound is reached or
 * the stop callback reads true. poll() drives the loop and pause() waits between attempts; both go
 * through the pass's clock when one is given.
 */
#include "reconnectpoll.h"

#include <QThread>

#include <chrono>

namespace ReconnectPoll {

namespace {

qint64 nowOf(const Pass &p)
{
    if (p.nowMs)
        return p.nowMs();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void sleepOf(const Pass &p, int ms)
{
    // pause() reads the clock twice, so the remainder it hands over can be below zero; the check
    // keeps a negative value from turning into a huge unsigned sleep.
    if (p.sleepMs)
        p.sleepMs(ms);
    else if (ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
}

bool stopped(const std::function<bool()> &stop)
{
    return stop && stop();
}

void pause(const Pass &p, const std::function<bool()> &stop)
{
    if (p.sliceMs <= 0) {
        sleepOf(p, p.intervalMs);
        return;
    }
    const qint64 end = nowOf(p) + p.intervalMs;
    // With intervalMs 100 and sliceMs 30 the sleeps are about 30, 30, 30 and 10 ms.
    while (nowOf(p) < end && !stopped(stop))
        sleepOf(p, int(qMin<qint64>(p.sliceMs, end - nowOf(p))));
}

} // namespace

bool poll(const Pass &pass, int timeOutMs, const std::function<bool()> &stop)
{
    const qint64 start = nowOf(pass);
    for (int made = 0;;) {
        if (pass.pauseFirst) {
            pause(pass, stop);
            if (stopped(stop))
                return false;
        }
        if (pass.attempt())
            return true;
        ++made;
        if (stopped(stop) || (pass.maxAttempts > 0 && made >= pass.maxAttempts))
            return false;
        if (!pass.pauseFirst)
            pause(pass, stop);
        if ((timeOutMs >= 0 && nowOf(pass) - start >= timeOutMs) || stopped(stop))
            return false;
    }
}

} // namespace ReconnectPoll
