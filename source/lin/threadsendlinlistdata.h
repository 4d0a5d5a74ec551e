#ifndef THREADSENDLINLISTDATA_H
#define THREADSENDLINLISTDATA_H

#include "devstate.h"
#include "linmsginfo.h"

#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QThread>
#include <QVector>

#include <atomic>

// Puts a LIN send list on one channel as LIN master, through the adapter's
// hardware master schedule: the adapter times every frame, the thread only
// loads the schedule and waits.
//
// - SendTimes -1 (any negative value): the list is loaded once as a schedule
//   that the adapter repeats until stopSend(); syncData() reloads it with
//   the new entries at once.
// - SendTimes N > 0: the list is sent N times, in schedules of at most 64
//   entries that run once each; the thread waits for each schedule by the
//   frame-time model of the channel's bit rate.
// - An empty list waits until stopSend().
// Each pass starts with LIN_EX_Init and LIN_EX_SetVbatOut from the device
// record; the end stops the adapter's schedule (LIN_EX_MasterStopSch).
//
// The LIN receive thread reads slave channels only; the frames this thread
// puts on its master channel (and the slaves' answers) are read back from
// the channel while the schedule runs, every 10 ms, and reported through
// dataSended with the channel in the low and the frame kind in the high
// nibble of byte 19. For the virtual device the thread makes no adapter call
// at all: it makes the frames up, paced by the entries' delays.
//
// Threads: constructed and controlled from the GUI thread; stopSend() only
// clears a flag; the owner stops the thread and waits for it before
// deleting it. The mutex given to the constructor (the caller's lock of the
// channel) is held while the thread talks to the adapter and must outlive
// the thread. The E2E plug-in is not applied by this thread.
class ThreadSendLINListData : public QThread
{
    Q_OBJECT

public:
    ThreadSendLINListData(DEV_STATE DevState, char LINIndex, LIN_CONFIG LINConfig, QList<LIN_MSG_INFO> MsgList,
                          int SendTimes, QMutex *mutex);
    ~ThreadSendLINListData() override;

    // Clears the run flag; returns at once.
    void stopSend();
    // Stops a running job, waits for it, and starts it again with its list.
    void startSend();
    // Replaces the list; a running job goes on with the new entries.
    void syncData(QList<LIN_MSG_INFO> MsgList);
    void setDevChannel(DEV_STATE DevState, int LINIndex);

    // Bus time of one entry in ms by the frame-time model: break plus
    // header, data (8 bytes unless a master write) and checksum at the bit
    // rate, rounded up, or the entry's delay when that is longer.
    static uint32_t frameTimeMs(const LIN_EX_MSG &entry, uint32_t baudrate);

public slots:
    void setSendTimes(int SendTimes);

signals:
    void dataSended(int DevHandle, char LINIndex, QList<LIN_EX_MSG> MsgList);
    void dataSendEnd(int SendedMsgNum, int sendTimeMs);
    void gotError(int err);
    void RetryInitDev(int DevHandle);

protected:
    void run() override;

private:
    bool isVirtual() const;
    void runAdapter();
    void runVirtual();
    // Sleeps up to `ms`, in short steps, while the run flag is set and no
    // new list arrived; false when it ended early.
    bool waitMs(int64_t ms);
    // Reads the channel's frames and reports them (none: nothing).
    void readBack();

    QVector<LIN_EX_MSG> RxBuffer;
    uint8_t ItemKinds[64] = {}; // message type of the first item of each ID
    QMutex ListMutex; // guards MsgList, DevState, LINIndex
    QList<LIN_MSG_INFO> MsgList;
    DEV_STATE DevState;
    int LINIndex;
    QMutex *ChannelMutex;
    std::atomic<bool> runFlag{true};
    std::atomic<bool> updateData{false};
    std::atomic<int> SendTimes;
    int SendedMsgNum = 0;
    QElapsedTimer sendTimer;
};

#endif // THREADSENDLINLISTDATA_H
