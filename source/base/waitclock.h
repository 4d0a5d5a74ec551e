#ifndef WAITCLOCK_H
#define WAITCLOCK_H

// The waits and the elapsed time of the protocol engines that talk to an
// adapter step by step (firmware upgrades, node boot loaders): they sleep
// between polls and measure time-outs here, not with the system calls
// themselves, so that tests can put them on the simulated adapter's virtual
// clock and run seconds of waiting in microseconds.
//
// Without hooks, sleepMs is QThread::msleep and nowMs a monotonic clock.
// Hooks are installed before the engines run (tests) and apply to every
// thread; installing them while an engine waits is not allowed.

#include <QtGlobal>

#include <functional>

namespace WaitClock {

void sleepMs(int ms);
qint64 nowMs();

// Replaces the sleep and the clock; empty functions restore the defaults.
void install(std::function<void(int)> sleep, std::function<qint64()> now);
void reset();

} // namespace WaitClock

#endif // WAITCLOCK_H
