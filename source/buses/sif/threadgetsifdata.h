#ifndef THREADGETSIFDATA_H
#define THREADGETSIFDATA_H

#include "sifmsg.h"
#include "devicereceivethread.h"

#include <QList>

#include <vector>

// The receive thread of a device's SIF channels: one per device handle, on
// the LIN port's loop (LinPortReceiveThread: passes, pauses, reconnect, time
// shifts, end). It serves every started LIN-port channel that runs SIF
// (below the device's SIF channel count) and pauses 200 ms after a busy
// pass. Each read's records (SIF_GetMsg, at most 1024) become one batch, in
// the adapter's order, with the channel written into bits 4-6 of Flags and
// the channel's shift added to the time stamp (ms).
//
// The demonstration device is never read, but its started channels keep the
// thread running. The main window asks it to stop and waits at shutdown.
class ThreadGetSifData : public LinPortReceiveThread
{
    Q_OBJECT

public:
    // Records one read takes at most.
    static constexpr int kBufferRecords = 1024;
    static constexpr unsigned long kPassSleepMs = 200;

    explicit ThreadGetSifData(DEV_STATE DevState, QObject *parent = nullptr);
    ~ThreadGetSifData() override;

signals:
    void gotNewData(int DevHandle, char Index, QList<SIF_MSG> MsgList);

protected:
    int channelCount(const DEV_STATE &state) const override;
    bool serves(const DEV_STATE &state, int ch) const override;
    int readChannel(const DEV_STATE &state, int ch) override;

private:
    std::vector<SIF_MSG> buffer;
};

#endif // THREADGETSIFDATA_H
