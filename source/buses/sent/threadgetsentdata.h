#ifndef THREADGETSENTDATA_H
#define THREADGETSENTDATA_H

#include "devicereceivethread.h"
#include "sentmsg.h"

#include <QElapsedTimer>
#include <QList>

#include <vector>

// The SENT receive thread of one device: one per device handle. Each pass
// reads every started LIN-port channel that runs SENT (below the device's
// SENT channel count, in ascending order) with SENT_GetMsg into a buffer of
// 10240 records, then pauses 50 ms, so a busy channel is drained about 20
// times a second (a quiet one, backing off, five times:
// ReceiveThread::pauseAfterPass). Each read's records become one batch, in the adapter's order, with
// the channel written into bits 4..6 of MsgType (the other bits kept).
//
// A paused channel is not read (its frames wait in the adapter; the end of
// the pause wakes the loop); the demonstration device is never read, but its started
// channels keep the thread running.
//
// A read error reconnects the device, shared with its other threads
// (DeviceRecovery::reconnect, up to 5000 ms, cut short by a stop, which is
// no loss): when it answers and this thread is the one to ask,
// RetryInitDev(DevHandle) asks the device dock to initialise the channels
// again (at most once per retryInitInterval(),
// so an adapter whose reads keep failing while it answers at once is not
// re-initialised ten times a second) and the channel is read once more; on
// failure DevConnectLost(DevHandle) tells the device dock, and a pass in
// which no later channel was served ends the thread. The records of a
// channel initialised again get the shift the dock published for it added
// to their time stamps (DeviceReceiveThread::linPortShiftMs), so that they
// go on on the channel's first time line.
//
// The loop ends at the end of a pass that served no channel (unless a newer
// state arrived meanwhile: ReceiveThread::mayEnd), or after
// stopGetData() (which makes no adapter call). The device state is a copy
// the GUI thread replaces under the base's lock (ReceiveThread).
class ThreadGetSentData : public DeviceReceiveThread
{
    Q_OBJECT

public:
    static constexpr int kBufferRecords = 10240;

    explicit ThreadGetSentData(DEV_STATE DevState, QObject *parent = nullptr);
    ~ThreadGetSentData() override;

    // The shortest time between two RetryInitDev signals (default 1000 ms);
    // for tests.
    static void setRetryInitInterval(int ms);

    // The MsgType byte of a record read on `channel`.
    static quint8 stampChannel(quint8 msgType, int channel)
    {
        return quint8((msgType & 0x8F) | ((channel & 0x07) << 4));
    }

signals:
    void gotNewData(int DevHandle, char SentIndex, QList<SENT_MSG> SentMsgList);

public slots:
    // Channels 0..7 of the own device; other handles and indexes change nothing.
    void pauseFlagStateChanged(int DevHandle, int SentIndex, bool state) override;

protected:
    void run() override;

private:
    enum class ReadResult { Served, Lost };

    static bool serves(const DEV_STATE &state, int ch);
    ReadResult readChannel(DEV_STATE &state, int ch);
    int readOnce(const DEV_STATE &state, int ch);
    void askRetryInit(int handle) override;

    std::vector<SENT_MSG> buffer;
    QElapsedTimer lastRetryInit;
};

#endif // THREADGETSENTDATA_H
