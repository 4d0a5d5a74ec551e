#ifndef THREADGETLINDATA_H
#define THREADGETLINDATA_H

#include "podlink_types.h"
#include "devicereceivethread.h"

#include <QList>

#include <vector>

// The receive thread of a device's LIN ports: one per device handle. It polls
// every started LIN-port channel that runs LIN as slave (a master channel is
// read by whoever sends on it), in ascending order, then pauses 50 ms (up to
// 200 ms while the channels are quiet: ReceiveThread::pauseAfterPass); each
// read's records become one batch, in the adapter's order, with the channel
// and the frame kind written into ChannelKind (bits 0..3 the channel, bits
// 4..6 the kind: MsgType 0..6 is the kind itself; an undirected frame,
// MsgType 7 and above, takes the MsgType of its ID in the channel's slave
// table, LINIDTable).
//
// A read error reconnects the device, shared with its other threads
// (DeviceRecovery::reconnect, up to 5000 ms in 100 ms polls): when it
// answers, the one thread that asks for it emits RetryInitDev(DevHandle)
// 100 ms later (the channels are initialised again) and the channel is read
// once more; when it does not, DevConnectLost(DevHandle) tells the device
// dock, and a pass in which no later channel was served ends the thread. A
// stop asked during the reconnect ends it without either. The records of a
// channel initialised again get the shift the dock published for it
// (DeviceRecovery::timeShiftMs) added to their time stamps, so that they go
// on on the channel's first time line.
//
// The loop ends at the end of a pass that served no channel (a paused
// channel counts as served: it keeps its frames in the adapter) unless a
// newer state arrived meanwhile (ReceiveThread::mayEnd), or after
// stopGetData(). The demonstration device is never read.
class ThreadGetLINData : public DeviceReceiveThread
{
    Q_OBJECT

public:
    // Records one read takes at most; the receive buffer holds this many.
    static constexpr int kBufferRecords = 2048;

    explicit ThreadGetLINData(DEV_STATE DevState);
    ~ThreadGetLINData() override;

    // The ChannelKind byte of a record read on `channel` of a device whose
    // slave table for that channel is `table` (64 records, by ID).
    static quint8 channelKind(const LIN_EX_MSG &msg, int channel, const LIN_EX_MSG *table);

signals:
    void gotNewData(int DevHandle, char LINIndex, QList<LIN_EX_MSG> LINMsgList);

public slots:
    // Channels 0..7 of the own device; other handles and indexes change
    // nothing. Every request is logged.
    void pauseFlagStateChanged(int DevHandle, int LINIndex, bool state) override;

protected:
    void run() override;

private:
    enum class ReadResult { Served, Lost };

    static bool serves(const DEV_STATE &state, int ch);
    ReadResult readChannel(DEV_STATE &state, int ch);
    int readOnce(const DEV_STATE &state, int ch);

    std::vector<LIN_EX_MSG> buffer;
};

#endif // THREADGETLINDATA_H
