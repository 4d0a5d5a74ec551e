#ifndef THREADGETLINDATA_H
#define THREADGETLINDATA_H

#include "podlink_types.h"
#include "devicereceivethread.h"

#include <QList>

#include <vector>

// The receive thread of a device's LIN ports: one per device handle, on the
// LIN port's loop (LinPortReceiveThread: passes, pauses, reconnect, time
// shifts, end). It serves every started LIN-port channel that runs LIN as
// slave (a master channel is read by whoever sends on it) and pauses 50 ms
// after a busy pass. Each read's records (LIN_EX_SlaveGetDataEx, at most
// 2048) become one batch, in the adapter's order, with the channel and the
// frame kind written into ChannelKind (bits 0..3 the channel, bits 4..6 the
// kind: MsgType 0..6 is the kind itself; an undirected frame, MsgType 7 and
// above, takes the MsgType of its ID in the channel's slave table,
// LINIDTable) and the channel's shift added to Timestamp and TimestampHigh.
//
// The demonstration device's channels are not the thread's: it ends with
// nothing else to serve.
class ThreadGetLINData : public LinPortReceiveThread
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

protected:
    int channelCount(const DEV_STATE &state) const override;
    bool serves(const DEV_STATE &state, int ch) const override;
    int readChannel(const DEV_STATE &state, int ch) override;

private:
    std::vector<LIN_EX_MSG> buffer;
};

#endif // THREADGETLINDATA_H
