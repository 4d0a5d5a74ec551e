#ifndef THREADSENDKWPDATA_H
#define THREADSENDKWPDATA_H

// One list send on one K-line channel: each KWP_MSG of the list, in order,
// goes to the adapter call of its type (1 KWP_FiveBaudInit, 2 KWP_FastInit,
// 3 KWP_SendRequest, 4 KWP_ReadResponse), and the records as the adapter left
// them are reported with dataSended (a fast initialisation: its two result
// records around the message, counted as one exchange). A message waits its
// period (its TimeStamp, in ms, measured from the start of its adapter call)
// before the next; a type outside 1..4 makes no call but waits its period.
// The list is sent SendTimes times (unsigned: -1 until stopped).
//
// A device that went away (PODLINK_ERR_HANDLE) is reconnected as by every
// thread of the adapter (DeviceRecovery::reconnect); when it answers, the
// list goes on with its next message (DeviceService::reconnectAndAsk: the
// first thread to see the loss asks the dock for the channels' set-up; a
// channel that is not set up yet is waited for up to 3 s).
//
// Ends: SendTimes 0, an empty list, stopSend() (the current adapter call
// finishes, a period wait or a reconnect is cut short), or a status telling
// that the device did not answer again or its K-line channel is not started
// (PODLINK_ERR_HANDLE, PODLINK_ERR_STATE): then gotError() names the status
// and nothing more is sent. Every run ends
// with exactly one dataSendEnd(exchanges, elapsed ms), last.
//
// No busy waiting: the period waits sleep to a deadline of the monotonic
// send clock (sendClock()), which tests replace by the simulator's virtual
// clock. Each object runs once. The object lives in the GUI thread (the
// constructor, stopSend and the destructor run there); run() works in the
// thread; signals reach the GUI thread queued. The destructor stops the run
// and waits for it: owners that must not wait retire the thread instead
// (see FormSendKWPMsg).

#include "channelconfig.h"
#include "devstate.h"
#include "podlink_types.h"
#include "sendclock.h"

#include <QList>
#include <QThread>

#include <atomic>

class ThreadSendKWPData : public QThread
{
    Q_OBJECT

public:
    ThreadSendKWPData(DEV_STATE DevState, char Ch, KWP_CONFIG KWPConfig, QList<KWP_MSG> MsgList, int SendTimes);
    ~ThreadSendKWPData() override;

    // Asks the run to end; returns at once.
    void stopSend();
    bool isSending() const { return RunFlag.load(); }

signals:
    void dataSended(int DevHandle, char Ch, QList<KWP_MSG> MsgList);
    // The adapter reported that the device or the channel is gone (its status).
    void gotError(int status);
    void dataSendEnd(int SendedMsgNum, int sendTimeMs);

protected:
    void run() override;

private:
    // One message; false when the run must end (device gone).
    bool exchange(const KWP_MSG &msg, int *sent);

    // After a reconnect: how long a channel not set up yet is waited for,
    // and the pause between two tries.
    static constexpr qint64 kChannelBackUs = 3000000;
    static constexpr qint64 kChannelPollUs = 50000;
    qint64 m_reconnectedUs = -1; // the last reconnect (send clock), -1: none

    const QList<KWP_MSG> MsgList;
    std::atomic<bool> RunFlag{true};
    const KWP_CONFIG KWPConfig;
    const DEV_STATE DevState;
    const quint8 Ch;
    const quint32 SendTimes;
    SendWaker waker;
};

#endif // THREADSENDKWPDATA_H
