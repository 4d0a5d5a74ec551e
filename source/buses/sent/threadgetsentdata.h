#ifndef THREADGETSENTDATA_H
#define THREADGETSENTDATA_H

#include "devicereceivethread.h"
#include "sentmsg.h"

#include <QList>

#include <vector>

// The SENT receive thread of one device: one per device handle, on the LIN
// port's loop (LinPortReceiveThread: passes, pauses, reconnect, time shifts,
// end). It serves every started LIN-port channel that runs SENT (below the
// device's SENT channel count) and pauses 50 ms after a busy pass, so a busy
// channel is drained about 20 times a second. Each read's records
// (SENT_GetMsg, at most 10240) become one batch, in the adapter's order,
// with the channel written into bits 4..6 of MsgType (the other bits kept)
// and the channel's shift added to the time stamp (µs).
//
// The demonstration device is never read, but its started channels keep the
// thread running.
class ThreadGetSentData : public LinPortReceiveThread
{
    Q_OBJECT

public:
    static constexpr int kBufferRecords = 10240;

    explicit ThreadGetSentData(DEV_STATE DevState, QObject *parent = nullptr);
    ~ThreadGetSentData() override;

    // The MsgType byte of a record read on `channel`.
    static quint8 stampChannel(quint8 msgType, int channel)
    {
        return quint8((msgType & 0x8F) | ((channel & 0x07) << 4));
    }

signals:
    void gotNewData(int DevHandle, char SentIndex, QList<SENT_MSG> SentMsgList);

protected:
    int channelCount(const DEV_STATE &state) const override;
    bool serves(const DEV_STATE &state, int ch) const override;
    int readChannel(const DEV_STATE &state, int ch) override;

private:
    std::vector<SENT_MSG> buffer;
};

#endif // THREADGETSENTDATA_H
