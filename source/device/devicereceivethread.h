#ifndef DEVICERECEIVETHREAD_H
#define DEVICERECEIVETHREAD_H

#include "devstate.h"
#include "receivethread.h"

#include <QElapsedTimer>
#include <QList>

#include <algorithm>
#include <cstdint>
#include <vector>

// The receive threads of an adapter's port families (CAN port, LIN port,
// SENT, SIF) on one path after a failed read: the adapter is reconnected,
// shared with its other threads (DeviceRecovery::reconnect, for up to
// DeviceService::DefaultRetryConnectTimeOutMs, cut short by a stop, which
// is no loss). When it answers, the one thread that is to ask emits
// RetryInitDev(DevHandle) after a short pause, so that the dock initialises
// the started channels again; when it does not, DevConnectLost(DevHandle)
// tells the dock that the device is lost.
//
// A family's loop calls recoverAfterFailedRead() where a read failed and,
// when the adapter is back, takes the newest device state before it reads
// again (the reconnect took a while). The families of the LIN port share
// their whole loop besides (LinPortReceiveThread).
class DeviceReceiveThread : public ReceiveThread
{
    Q_OBJECT

public:
    using ReceiveThread::ReceiveThread;

    // The pause between an answered reconnect and the request for the
    // channels.
    static constexpr unsigned long kAfterReconnectSleepMs = 100;

signals:
    // Reconnecting the device after a read error failed.
    void DevConnectLost(int DevHandle);

protected:
    // Whether the adapter answered again after a failed read.
    enum class Recovery { Back, Lost };

    // After `call` failed with `ret` on the device `handle` (logged with
    // both): reconnects, asks for the channels where this thread is the one
    // to ask (askRetryInit), or announces the loss unless a stop was asked.
    Recovery recoverAfterFailedRead(int handle, const char *call, int ret);

    // Asks for the device's channels to be initialised again. A family that
    // limits how often overrides it (and then tells DeviceRecovery when it
    // does not ask).
    virtual void askRetryInit(int handle);

    // Around a read: readBegins() before it, reinitOverlapped() after it
    // returned records. A read during which the dock initialised channels
    // again (DeviceRecovery::beginReinit) may hold records stamped from a
    // channel's new start: reinitOverlapped() then waits (bounded, or until a
    // stop) for the re-initialisation to end and says so, and the family
    // looks its time shifts up again before it hands the records on.
    static quint64 readBegins();
    bool reinitOverlapped(quint64 begun);
};

// The receive loop of the LIN port's families (LIN slave, SENT, SIF): one
// thread per device handle and family. A family says which channels are its
// own (channelCount, serves) and reads one (readChannel: the adapter call and
// the records' conversion, over readRecords); the rest is this loop's:
//  - each pass visits the family's channels in ascending order; a paused
//    channel is not read (the adapter keeps its records; the end of the pause
//    wakes the loop), nor is one of the demonstration device, yet both keep
//    the thread running. Then it pauses the family's pause
//    (ReceiveThread::pauseAfterPass: backing off while the channels are
//    quiet, none after a read that filled its buffer);
//  - a failed read reconnects the device with its other threads
//    (DeviceReceiveThread::recoverAfterFailedRead). When it answers, the one
//    thread that is to ask emits RetryInitDev(DevHandle), at most once per
//    retryInitInterval() (an adapter whose reads keep failing while it
//    answers at once is not initialised again ten times a second; the next
//    failure asks then), and the channel is read once more in this visit
//    with the newest device state (should that read fail too, the next pass
//    tries again). When it does not answer, DevConnectLost(DevHandle) tells
//    the device dock, and the pass counts as having served nothing so far;
//  - the records of a channel initialised again get the shift the dock
//    published for it (DeviceRecovery::timeShiftMs) added to their time
//    stamps, so that they go on on the channel's first time line: readRecords
//    hands each record to the family's conversion with the shift in ms;
//  - the loop ends at the end of a pass that served no channel, unless a
//    newer state arrived meanwhile (ReceiveThread::mayEnd), or after
//    stopGetData(). Its start, its end, a pause request and a read that
//    failed are logged with the family's bus and adapter call.
//
// The loop reads the family's buffers: a family stops and waits for it in its
// own destructor (ReceiveThread).
class LinPortReceiveThread : public DeviceReceiveThread
{
    Q_OBJECT

public:
    // What a family's loop is.
    struct Family {
        const char *bus;           // the bus, in the log ("SENT")
        const char *readCall;      // the adapter call a read makes, in the log
        unsigned long passSleepMs; // the pause after a busy pass
    };

    LinPortReceiveThread(const Family &family, const DEV_STATE &state, QObject *parent = nullptr);

    // The shortest time between two RetryInitDev signals of a thread
    // (default 1000 ms); for tests.
    static void setRetryInitInterval(int ms);

public slots:
    // Channels 0..7 of the own device; other handles and indexes change
    // nothing. Every request is logged.
    void pauseFlagStateChanged(int DevHandle, int Index, bool state) override;

protected:
    void run() final;

    // The channels the loop visits: 0 to channelCount() - 1.
    virtual int channelCount(const DEV_STATE &state) const = 0;
    // Whether the family serves the channel (started, of its bus type, ...).
    virtual bool serves(const DEV_STATE &state, int ch) const = 0;
    // One read of a served channel of a device that is not the
    // demonstration device: its records as one batch. Returns the adapter
    // call's result (negative: it failed).
    virtual int readChannel(const DEV_STATE &state, int ch) = 0;

    // One read into `buffer`, all of whose room is offered:
    // call(records, room) is the adapter call; each record it returned goes
    // through convert(record, shiftMs) into `records`, in the adapter's
    // order. Returns the call's result.
    template <class Msg, class Call, class Convert>
    int readRecords(const DEV_STATE &state, int ch, std::vector<Msg> &buffer, const Call &call,
                    const Convert &convert, QList<Msg> *records);

    // Adds `add` to a 40-bit time stamp of 32 low bits and a high byte.
    static void addToStamp(uint32_t &low, uint8_t &high, quint64 add)
    {
        if (!add)
            return;
        const quint64 t = (quint64(high) << 32 | low) + add;
        low = uint32_t(t);
        high = uint8_t(t >> 32);
    }

private:
    enum class Visit { Served, Lost };
    Visit visit(DEV_STATE &state, int ch);
    void askRetryInit(int handle) override;

    // Time after a re-initialisation: the adapter stamps the records of a
    // channel initialised again from its new start, and the dock publishes
    // how far that lies after the channel's first start
    // (DeviceRecovery::setTimeShift).
    //
    // Looks the shifts up again when the state changed (force) or the
    // published shifts did.
    void refreshShifts(const DEV_STATE &state, bool force);
    qint64 shiftMs(int channel) const;

    const Family m_family;
    qint64 m_shiftMs[LIN_PORT_CHANNELS] = {};
    quint64 m_shiftSerial = 0;
    QElapsedTimer m_lastRetryInit;
};

template <class Msg, class Call, class Convert>
int LinPortReceiveThread::readRecords(const DEV_STATE &state, int ch, std::vector<Msg> &buffer, const Call &call,
                                      const Convert &convert, QList<Msg> *records)
{
    // The library writes no more than the room offered.
    const int room = int(buffer.size());
    const quint64 begun = readBegins();
    const int ret = call(buffer.data(), room);
    countPassRecords(ret, room);
    if (ret <= 0)
        return ret;
    if (reinitOverlapped(begun))
        refreshShifts(state, true);
    const qint64 shift = shiftMs(ch);
    const int n = std::min(ret, room);
    records->reserve(n);
    for (int i = 0; i < n; ++i) {
        Msg m = buffer[size_t(i)];
        convert(m, shift);
        records->append(m);
    }
    return ret;
}

#endif // DEVICERECEIVETHREAD_H
