#ifndef UDSFLASHCLOCK_H
#define UDSFLASHCLOCK_H

// Time source of the programming executors' waits, delays and pauses: a
// monotonic millisecond clock and a sleep. Tests put the simulated adapter's
// virtual clock here; empty functions mean the real clock. Safe to use from
// any thread.

#include <QtGlobal>

#include <functional>

namespace UdsFlashClock {

struct Clock {
    std::function<qint64()> nowMs;
    std::function<void(int)> sleepMs;
};

void set(const Clock &clock);
qint64 nowMs();
void sleepMs(int ms);

} // namespace UdsFlashClock

#endif // UDSFLASHCLOCK_H
