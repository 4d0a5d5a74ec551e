#ifndef DEVICESERVICE_H
#define DEVICESERVICE_H

// The device dock's work that needs no widget: bringing a device's channels
// into the running state in the adapter library (initDevice), reconnecting a
// device that got lost (RetryConnectDev), re-initialising its running
// channels after such a reconnect (RetryInitDev, reinitAfterReconnect) and
// the adapter's stop calls of each protocol.
//
// Everything here works on a DEV_STATE the caller hands in; nothing keeps a
// device list. The dock (DialogDeviceManage) writes the results back into
// its list and announces them.
//
// Threads: RetryConnectDev, initDevice and reinitAfterReconnect run in any
// thread and block it while they wait for the device (the dock calls them
// from a worker, never in the GUI thread); no event loop runs meanwhile.
// Every reconnect polls through pollReconnect. The other functions run in
// the GUI thread.

#include "devstate.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <functional>

class QSettings;
class QWidget;

namespace DeviceService {

// Waits and windows of the reconnect loops. Tests shorten them; the program
// keeps the defaults.
struct Timings {
    int pollIntervalMs = 100;          // pause between two reconnect attempts
    int initReconnectWindowMs = 10000; // initDevice gives up once this much time has passed
    int rescanWaitMs = 5000;           // how long a rescan waits for a running scan
};

// Time source of the reconnect loops: a monotonic millisecond clock and a
// sleep. Tests install a virtual clock so that windows of seconds pass in
// microseconds; empty functions fall back to the real clock and sleep.
struct Clock {
    std::function<qint64()> nowMs;
    std::function<void(int)> sleepMs;
};

// The time-out the receive and send threads pass to RetryConnectDev.
constexpr int DefaultRetryConnectTimeOutMs = 5000;

Timings timings();
void setTimings(const Timings &t);
void setClock(const Clock &c);
// Back to the defaults and the real clock.
void resetTimingsAndClock();

// Polls DEV_ReconnectUsb until the device answers, TimeOutMs has passed or
// `stop` (when given) reads true: the first attempt at once, then one after
// each poll interval. No event loop runs meanwhile. A time-out of 0 or less
// allows exactly one attempt. True when the device answered.
bool pollReconnect(int DevHandle, int TimeOutMs, const std::function<bool()> &stop = {});

// The reconnect of a thread whose adapter call failed: pollReconnect shared
// with the other threads of the device (DeviceRecovery::reconnect, which also
// tells whether this caller asks for the re-initialisation and marks a device
// that does not answer as lost). True when the device answered.
bool RetryConnectDev(int DevHandle, int TimeOutMs, const std::function<bool()> &stop = {});

// The reconnect of a thread that has no link of its own to the device dock
// (a tool's or send page's worker: the software relay, the K-line and UDS
// sends): RetryConnectDev, and when this caller is the one to ask for the
// re-initialisation, the dock is asked through DeviceRecovery::notifier()
// (reinitAsked). True when the device answered. Never in the GUI thread.
bool reconnectAndAsk(int DevHandle, int TimeOutMs, const std::function<bool()> &stop = {});

// The reconnect a window's worker makes before it works on an adapter the
// window picked a while ago (a user-flash write, a PWM list run): the shared
// reconnect of RetryConnectDev (DefaultRetryConnectTimeOutMs), so that a
// device that does not answer is marked lost and the device dock shows it
// as after any failed call. It asks for no re-initialisation: when the
// device was away, the next failing receive thread asks. Never call it in
// the GUI thread. True when the device answered.
bool reconnectBeforeWork(int DevHandle, const std::function<bool()> &stop = {});
// The adapter call behind both, for a failure report naming the call.
constexpr const char *kReconnectCall = "DEV_ReconnectUsb";

// The clock of the reconnect loops (setClock), for waits that go with them.
qint64 clockNowMs();
void clockSleepMs(int ms);

// How an initialisation ended: success, or the warning of its final failure
// (none for a failure the adapter's later steps report without a message).
struct InitResult {
    bool ok = false;
    const char *text = nullptr; // untranslated, in the context "DialogDeviceManage"
    int channel = -1;           // the failed channel, for a "%1" in the text

    // The warning in the current language, the channel counted from 1; empty
    // when there is none.
    QString warning() const;
};

// Brings the enabled channels of the port that busType selects into the
// running state: reconnects the device when it is not open (up to the
// initialisation window, polling), initialises each enabled channel with its
// configuration record, reads its start time, starts reception or sets its
// time-out and VBAT output, and marks it started. channel selects one
// channel (counted from 0) or, when larger than the port's last index, every
// channel of the port. Failures are retried after a reconnect, three attempts
// per call in total; a CAN or CAN FD result of -4 ends them at once. A final
// failure's warning is in the result, for the caller to show; ok when every
// requested channel was handled (or none was requested). The record is
// changed in place, also on failure; publishing it is the caller's business.
// Blocks the calling thread while it waits for the device (the dock runs it
// in a worker); the wait for a device that is not open ends early once
// `stop` (when given) reads true, as a device that did not answer.
InitResult initDevice(DEV_STATE &devState, uint8_t busType, uint8_t channel, const std::function<bool()> &stop = {});

// Re-initialises one started channel after a reconnect, by its protocol code,
// with the same adapter calls as its first initialisation (initDevice) but
// without reconnects, retries or messages, and stores its new start time in
// the record. True when the channel is ready or needs nothing (a channel that
// is not started, the virtual device, a protocol without adapter set-up).
// False when the record's device is not open or an adapter call failed.
bool RetryInitDev(DEV_STATE *devState, uint8_t busType, uint8_t channel);

// The recovery after a receive or send thread reconnected the device: one
// more reconnect attempt, then, when the device answered, every started
// channel is re-initialised with its configured protocol (CANBusType,
// LINChBusType). DevOpened tells the outcome afterwards; the result is the
// same value. The dock runs it in a worker (DialogDeviceManage::on_RetryInitDev).
bool reinitAfterReconnect(DEV_STATE &devState);

// The adapter's stop call(s) of CAN-port channel c by its CANBusType; UART-CAN,
// EUCAN and NCAN use the channel index 255 when `allChannels`. Results ignored.
void stopCANPortChannel(const DEV_STATE &devState, int c, bool allChannels);

// The adapter's stop call(s) of LIN-port channel c by its LINChBusType (LIN
// and K-line have none). Results ignored.
void stopLINPortChannel(const DEV_STATE &devState, int c);

// Stops every channel of the device: clears the started and enable flags of
// every channel and makes the stop calls of each channel's protocol (CAN
// port first, then the SENT, PWM and SIF channels). Buttons are the caller's.
void stopDevice(DEV_STATE &devState);

// VBAT output switched by CAN-port channel c running CAN (code 1): c on a
// device with at most two LIN-port channels, else 2 * c.
uint8_t canVbatOutputIndex(const DEV_STATE &devState, int c);
// VBAT output switched by a CAN-port channel running another protocol:
// (c * LINChannelNum) / 2, as an unsigned byte.
uint8_t canPortProtocolVbatOutputIndex(const DEV_STATE &devState, int c);

// Virtual devices take handles from this range (0xFFFFFFFF is never used);
// the adapter library never hands them out.
constexpr uint32_t FirstVirtualHandle = 0xFFFFFF00u;
constexpr uint32_t LastVirtualHandle = 0xFFFFFFFEu;

// The first handle of the virtual range that no record of `list` uses, or
// false when all 255 are taken.
bool freeVirtualHandle(const QList<DEV_STATE> &list, int32_t *handle);

// The record of a virtual device with the given handle: model "KQV0500",
// open, CAN FD, two CAN-port, two LIN-port and two PWM channels, nothing
// started, LIN slave tables prepared. Its CAN and LIN channel settings come
// from `settings` (keys of the handle, with the demonstration defaults:
// CAN 500 kbit/s nominal and 2 Mbit/s data rate with fixed timing, LIN
// 19200 bit/s as slave). Other protocols' keys are read when a channel starts.
DEV_STATE makeVirtualDevice(QSettings &settings, int32_t handle);

} // namespace DeviceService

#endif // DEVICESERVICE_H
