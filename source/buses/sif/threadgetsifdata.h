#ifndef THREADGETSIFDATA_H
#define THREADGETSIFDATA_H

#include "sifmsg.h"
#include "devicereceivethread.h"

#include <QList>

#include <vector>

// The receive thread of a device's SIF channels: one per device handle. In
// each pass it reads every started LIN-port channel that runs SIF, in
// ascending order (at most 1024 records a read), writes the channel into
// bits 4-6 of each record's Flags and emits the read as one batch; then it
// pauses 200 ms (ReceiveThread::pauseAfterPass: a stop or a new device state
// ends the pause at once).
//
// A read error reconnects the device, shared with its other threads
// (DeviceRecovery::reconnect, up to 5000 ms, cut short by a stop, which is
// no loss): when it answers, the one thread that asks for it emits
// RetryInitDev(DevHandle) (the channels are initialised again) and the
// channel is read once more; on failure
// DevConnectLost(DevHandle) tells the device dock, and a pass in which no
// later channel was served ends the thread. The records of a channel
// initialised again get the shift the dock published for it added to their
// time stamps (DeviceReceiveThread::linPortShiftMs), so that they go on on
// the channel's first time line.
//
// The loop ends at the end of a pass that served no channel (unless a newer
// state arrived meanwhile: ReceiveThread::mayEnd), or after
// stopGetData() (the main window asks and waits at shutdown). The device
// state is the base class's locked copy; the demonstration device is never
// read.
class ThreadGetSifData : public DeviceReceiveThread
{
    Q_OBJECT

public:
    // Records one read takes at most.
    static constexpr int kBufferRecords = 1024;
    static constexpr unsigned long kPassSleepMs = 200;

    explicit ThreadGetSifData(DEV_STATE DevState, QObject *parent = nullptr);
    ~ThreadGetSifData() override;

    // True when the channel is started and runs SIF.
    static bool serves(const DEV_STATE &state, int channel);

signals:
    void gotNewData(int DevHandle, char Index, QList<SIF_MSG> MsgList);

protected:
    void run() override;

private:
    enum class ReadResult { Served, Lost };

    ReadResult readChannel(DEV_STATE &state, int ch);
    int readOnce(const DEV_STATE &state, int ch);

    std::vector<SIF_MSG> buffer;
};

#endif // THREADGETSIFDATA_H
