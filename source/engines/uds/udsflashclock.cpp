#include "udsflashclock.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>

namespace UdsFlashClock {

namespace {
QMutex gMutex;
Clock gClock;
} // namespace

void set(const Clock &clock)
{
    QMutexLocker g(&gMutex);
    gClock = clock;
}

Clock current()
{
    QMutexLocker g(&gMutex);
    return gClock;
}

qint64 nowMs()
{
    std::function<qint64()> f;
    {
        QMutexLocker g(&gMutex);
        f = gClock.nowMs;
    }
    if (f)
        return f();
    static const QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started.elapsed();
}

void sleepMs(int ms)
{
    std::function<void(int)> f;
    {
        QMutexLocker g(&gMutex);
        f = gClock.sleepMs;
    }
    if (f)
        f(ms);
    else if (ms > 0)
        QThread::msleep(ulong(ms));
}

} // namespace UdsFlashClock
