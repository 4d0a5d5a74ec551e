#ifndef DEVICERECEIVETHREAD_H
#define DEVICERECEIVETHREAD_H

#include "devstate.h"
#include "receivethread.h"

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
// again (the reconnect took a while).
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

    // Time after a re-initialisation, for the families of the LIN port (LIN,
    // SENT, SIF): the adapter stamps the records of a channel initialised
    // again from its new start, and the dock publishes how far that lies
    // after the channel's first start (DeviceRecovery::setTimeShift). A
    // family adds linPortShiftMs(ch) to every record it reads, so that its
    // records go on on the channel's first time line.
    //
    // Looks the shifts up again when the state changed (force) or the
    // published shifts did.
    void refreshLinPortShifts(const DEV_STATE &state, bool force);
    qint64 linPortShiftMs(int channel) const;
    // Around a read: readBegins() before it, readEnded() after it returned
    // records. A read during which a re-initialisation ran may hold records
    // stamped from a channel's new start: it waits (bounded) for the
    // re-initialisation to end and looks the shifts up again.
    static quint64 readBegins();
    void readEnded(quint64 begun, const DEV_STATE &state);

private:
    qint64 m_linShiftMs[LIN_PORT_CHANNELS] = {};
    quint64 m_linShiftSerial = 0;
};

#endif // DEVICERECEIVETHREAD_H
