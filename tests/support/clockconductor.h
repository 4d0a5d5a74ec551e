#ifndef CLOCKCONDUCTOR_H
#define CLOCKCONDUCTOR_H

// The test moves the simulator's virtual clock while an engine's thread
// waits in the adapter (DelayMode::WaitForClock, while a ClockConductor
// lives): the adapter's waits in that thread end only as far as the test
// has moved the clock (podsim::advanceMs). So a test holds an engine in a
// response wait, stops it there, and tells by how much clock time the
// engine needed to end: it ends with the clock held, or it waits for time
// the test does not give.

#include "podlink_sim.h"

#include <QtTest>

#include <functional>

class ClockConductor
{
public:
    ClockConductor() { podsim::setDelayMode(podsim::DelayMode::WaitForClock); }
    ~ClockConductor() { podsim::setDelayMode(podsim::DelayMode::AdvanceClock); }
    ClockConductor(const ClockConductor &) = delete;
    ClockConductor &operator=(const ClockConductor &) = delete;

    // Awaits (10 s at most) a thread parked in a wait for the clock; false
    // when none came.
    static bool parked() { return QTest::qWaitFor([] { return podsim::clockWaiters() > 0; }, 10000); }
};

#endif // CLOCKCONDUCTOR_H
