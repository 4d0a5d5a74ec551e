#ifndef UDSFLASHCLOCK_H
#define UDSFLASHCLOCK_H

// Time source of the programming executors' waits, delays and pauses: a
// monotonic millisecond clock and a sleep. Tests put the simulated adapter's
// virtual clock here; empty functions mean the real clock. Safe to use from
// any thread.

#include "udsstop.h"

#include <QtGlobal>

namespace UdsFlashClock {

using Clock = UdsClock;

void set(const Clock &clock);
// The clock set (empty functions: the real one), for UdsStop's waits.
Clock current();
qint64 nowMs();
void sleepMs(int ms);

} // namespace UdsFlashClock

#endif // UDSFLASHCLOCK_H
