#ifndef QUIET_H
#define QUIET_H

// Checks that nothing happens. A test awaits what it expects (QTRY_VERIFY,
// QTRY_COMPARE, QTest::qWaitFor); only a check that something does not come
// (a send after a stop, a record after a pause, a second question) has
// nothing to await. Such a check gives what must not come a stretch of the
// running event loop (threads and timers go on meanwhile) and looks then:
// expectQuietFor() names that stretch, so a reader sees that the wait is
// deliberate. A slower build makes such a check weaker, never failing: the
// stretch times nothing of the program.

#include <QTest>

// A stretch that spans several passes of the receive threads, send clocks
// and view refreshes (their periods are 10 ms to 100 ms).
constexpr int kQuietMs = 300;

// Runs the event loop for `ms` so that what must not happen has its chance;
// the caller checks afterwards that it did not.
inline void expectQuietFor(int ms = kQuietMs)
{
    QTest::qWait(ms);
}

// Lets a span pass that the program measures on the real clock and that
// shows in nothing a test could await (a save interval). A slow build only
// makes the span longer, so what follows still holds.
inline void letRealTimePass(int ms)
{
    QTest::qWait(ms);
}

#endif // QUIET_H
