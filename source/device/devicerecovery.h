#ifndef DEVICERECOVERY_H
#define DEVICERECOVERY_H

// What the threads of one adapter share while it is away. An adapter pulled
// from its port fails the calls of every thread that uses it (the receive
// thread of each port family, the send threads), and each of them reconnects
// it (DeviceService::RetryConnectDev). They do it together:
//  - the first thread whose call failed polls the adapter's reconnect; the
//    others that fail meanwhile wait for its outcome instead of polling
//    themselves;
//  - when the adapter answers, that first thread alone asks for the channels
//    to be initialised again (Outcome::askInit), once per loss; a thread
//    that fails while that re-initialisation is on its way (the adapter
//    answers, its channels are not set up yet) tries the reconnect once and
//    goes on without asking again;
//  - when it does not answer in time the adapter is lost: every waiting
//    thread hears so, isLost() says so until the adapter answers again or is
//    opened, and notifier() tells the device dock (its signal is emitted in
//    the thread that gave up, before any waiting thread hears the outcome;
//    connect it queued, and the dock hears of the loss before anything
//    those threads report).
//
// Time after a re-initialisation: the adapter stamps the records of a
// re-initialised channel from its new start. The device dock keeps the
// channel's first start time in its record and publishes how far the new
// start lies after it (setTimeShift); the receive threads add that shift to
// every record they read, so that views, curves and auto-saved files go on
// on one time line, and the channel's start time in the record still names
// the moment their records count from.
//
// Thread-safe. The waits follow DeviceService's clock (setClock).

#include <QObject>
#include <QtGlobal>

#include <functional>

namespace DeviceRecovery {

struct Outcome {
    bool answered = false; // the adapter is back
    bool askInit = false;  // this caller asks for the re-initialisation (RetryInitDev)
};

// Reconnects the adapter after a failed call, as described above: polls
// DEV_ReconnectUsb (DeviceService::pollReconnect) or waits for the thread
// that polls it, for up to timeOutMs (longer only while waiting for a thread
// that started polling earlier with a longer time-out), or until `stop`
// reads true. A stop is no loss: the adapter is not marked lost by it.
Outcome reconnect(int handle, int timeOutMs, const std::function<bool()> &stop = {});

// A number for the last reconnect of the adapter that answered after a
// thread polled it (one per loss that came back; unique in the program run,
// never 0), or 0 when none did. Several requests to set the channels up
// again after one loss carry the same number: the device dock serves the
// first only (DialogDeviceManage::on_RetryInitDev).
quint64 comebackSerial(int handle);

// The device dock initialised the adapter's channels again: the loss is over
// (a later failure is a new one).
void reinitialised(int handle);
// The caller that was to ask for the re-initialisation did not (it asks at
// most so often): the next failure asks again.
void initNotAsked(int handle);

// True from a reconnect that gave up (or markLost(): the dock found the
// adapter gone) until the adapter answers again or clearLost() (the dock
// opened it).
bool isLost(int handle);
void markLost(int handle);
void clearLost(int handle);
// Whether the device dock shows the adapter as lost (set by the dock): a
// window whose work ended with the adapter then needs no box of its own.
void setLossShown(int handle, bool shown);
bool lossShown(int handle);

class Notifier : public QObject
{
    Q_OBJECT

signals:
    // A reconnect of the adapter gave up: it is lost.
    void deviceLost(int handle);
    // A thread without a window's link to the dock reconnected the adapter
    // and asks for its started channels to be set up again
    // (DeviceService::reconnectAndAsk).
    void reinitAsked(int handle);
};
// The one notifier of the program (never deleted).
Notifier *notifier();

// The shift of a channel's records after a re-initialisation: records of
// the channel whose record start time is `startMs` lie `shiftMs` after the
// adapter's own time stamps. Replaces an earlier shift of the channel.
void setTimeShift(int handle, bool canPort, int channel, qint64 startMs, qint64 shiftMs);
// The shift of the channel, in ms; 0 when none was published or it was
// published for another start time (the channel was started anew since).
qint64 timeShiftMs(int handle, bool canPort, int channel, qint64 startMs);
// Bumped by every setTimeShift: a thread looks the shifts up again only when
// it changed.
quint64 timeShiftSerial();

// Re-initialisations under way, for the receive threads. The dock brackets
// each with beginReinit() and endReinit() and publishes the shifts of its
// channels before the end; reinitSerial() is odd meanwhile. A read during
// which the serial changed, or was odd, may hold records of a channel that
// was just started again, stamped from its new start: the thread waits for
// the end (waitReinitDone, bounded) and looks its shifts up again before it
// hands such records on.
void beginReinit();
void endReinit();
quint64 reinitSerial();
// True when no re-initialisation runs (at once, or within timeOutMs, or
// before `stop` reads true).
bool waitReinitDone(int timeOutMs, const std::function<bool()> &stop = {});

// Forgets every loss, the reconnects' history and every shift (tests; no
// reconnect may run meanwhile).
void forget();

} // namespace DeviceRecovery

#endif // DEVICERECOVERY_H
