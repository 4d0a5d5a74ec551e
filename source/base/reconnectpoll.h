#ifndef RECONNECTPOLL_H
#define RECONNECTPOLL_H

// The one loop that waits for an adapter to answer again: an attempt, a
// pause, an attempt, ... until one succeeds, the time or the number of
// attempts is up, or the caller stops it. Every wait of the program for an
// adapter that went away runs here: the device service's reconnects
// (DeviceService::pollReconnect, which the threads' shared reconnect, the
// dock's starts and its re-initialisations go through) and the firmware
// upgrade's waits after a jump and for the device information
// (AdapterUpgrade). What an attempt is (DEV_ReconnectUsb, a scan and a
// reconnect, a read of the device information) and the clock it waits on
// are the caller's; the loop makes no adapter call of its own.
//
// Runs in the caller's thread and blocks it meanwhile (never the GUI
// thread); no event loop runs.

#include <QtGlobal>

#include <functional>

namespace ReconnectPoll {

struct Pass
{
    // One attempt; true when the adapter answers.
    std::function<bool()> attempt;
    // The pause between two attempts.
    int intervalMs = 100;
    // The first attempt comes after a pause (an adapter that has just left
    // to restart), else at once.
    bool pauseFirst = false;
    // At most this many attempts (0: no bound).
    int maxAttempts = 0;
    // A pause is slept in slices of at most this long, so that a stop is
    // seen soon (0: in one piece).
    int sliceMs = 0;
    // The clock: now in ms and a sleep; empty for the real ones.
    std::function<qint64()> nowMs;
    std::function<void(int)> sleepMs;
};

// Attempts until one succeeds (true), or until timeOutMs has passed since
// the call (looked at after each pause; negative: no time bound; 0 or less
// otherwise allows one attempt), the pass's attempts are used up, or `stop`
// (when given) reads true after an attempt or during a pause (false).
bool poll(const Pass &pass, int timeOutMs, const std::function<bool()> &stop = {});

} // namespace ReconnectPoll

#endif // RECONNECTPOLL_H
