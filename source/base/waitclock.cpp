/*
 * Sleeps and tells elapsed milliseconds through two replaceable process-wide functions, falling
 * back to Qt's own sleep and timer while they are empty.
 */
#include "waitclock.h"

#include <QElapsedTimer>
#include <QThread>

namespace {

std::function<void(int)> &sleepHook()
{
    static std::function<void(int)> hook;
    return hook;
}

std::function<qint64()> &nowHook()
{
    static std::function<qint64()> hook;
    return hook;
}

} // namespace

namespace WaitClock {

void sleepMs(int ms)
{
    // Returns before the hook too, so a hook gets positive times only; a negative value would turn
    // into a huge unsigned sleep below.
    if (ms <= 0)
        return;
    if (sleepHook())
        sleepHook()(ms);
    else
        QThread::msleep(static_cast<unsigned long>(ms));
}

qint64 nowMs()
{
    if (nowHook())
        return nowHook()();
    static QElapsedTimer timer;
    // Its initialiser runs once, on the first call without a hook, so the default clock counts
    // from that call.
    static const bool started = (timer.start(), true);
    Q_UNUSED(started)
    return timer.elapsed();
}

void install(std::function<void(int)> sleep, std::function<qint64()> now)
{
    sleepHook() = std::move(sleep);
    nowHook() = std::move(now);
}

void reset()
{
    install({}, {});
}

} // namespace WaitClock
