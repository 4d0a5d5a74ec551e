#ifndef PENDINGTIMERS_H
#define PENDINGTIMERS_H

// Awaits the delayed work of a window: the single-shot timers among its
// descendants (a typed file's settle time, a deferred refresh) have fired.

#include <QObject>
#include <QTest>
#include <QTimer>

// True once no single-shot timer among `root`'s descendants is active, the
// events already posted (a timer started by a queued call) having run
// first; false after `timeoutMs`.
inline bool awaitTimersRan(const QObject *root, int timeoutMs = 5000)
{
    bool first = true;
    return QTest::qWaitFor(
        [&] {
            if (first) { // the posted events run before the first look
                first = false;
                return false;
            }
            for (const QTimer *t : root->findChildren<QTimer *>())
                if (t->isSingleShot() && t->isActive())
                    return false;
            return true;
        },
        timeoutMs);
}

#endif // PENDINGTIMERS_H
