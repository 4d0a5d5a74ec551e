#ifndef THREADSENDLINCHANGED_H
#define THREADSENDLINCHANGED_H

// Sends a list of LDF frames as LIN master on one channel, one frame at a
// time and pass after pass, and changes the values of chosen signals from
// frame to frame by each signal's generator pattern (SigGen): for every
// frame it computes the new physical values, converts them to raw values,
// packs them into the frame's data, makes one master transfer
// (LIN_EX_MasterTransfer) and reports the frame the adapter returns; then it
// waits the frame's delay, measured from the frame's start. The LDF
// signal-change send page creates one per list send and keeps editing the
// list while it runs (syncData, setSendTimes, setDevChannel).
//
// The generators' parameters come with the list (LIN_CHG_SIGNAL::
// ChangeParams); the thread never reads the page's widgets. The thread
// writes the new values and step counters back into its list (under the
// mutex, before the transfer).
//
// The demonstration device gets no adapter call: the thread makes the
// response up. A failed transfer reconnects the device for up to 5 s (cut short by stopSend()) (then
// RetryInitDev and the transfer again); when that fails the run ends with
// gotError(ErrDisconnected) before its dataSendEnd. A
// transfer that returns no response reports nothing. An empty list with
// endless passes waits (for a new list or a stop) instead of spinning.
//
// stopSend() ends the run at once, also within a pass (no further frame is
// transferred). Every run ends with exactly one dataSendEnd(0, elapsed ms).
//
// Threads: the object lives in the GUI thread, where the constructor, the
// setters and the destructor run; run() works in the thread. The mutex
// guards the list, the pass count, the reported device and the channel; it
// is never held during a transfer or a reconnect, so a setter never waits
// for the adapter. The destructor stops the run and waits for it.

#include "devstate.h"
#include "ldfdecoder.h"
#include "sendclock.h"

#include <QList>
#include <QMutex>
#include <QRandomGenerator>
#include <QThread>

#include <atomic>

class ThreadSendLINChanged : public QThread
{
    Q_OBJECT

public:
    enum Error { ErrDisconnected = 1 };

    ThreadSendLINChanged(DEV_STATE devState, char LINIndex, QList<LDFDecoder::LIN_CHG_FRAME> frames, int sendTimes);
    ~ThreadSendLINChanged() override;

    void stopSend();
    // The channel of the following transfers and the handle RetryInitDev
    // reports; the transfers keep the device given to the constructor.
    void setDevChannel(DEV_STATE devState, char LINIndex);
    // Passes over the list; -1 (any negative value) runs until stopped.
    void setSendTimes(int sendTimes);
    // Replaces the list, step counters and current values included.
    void syncData(QList<LDFDecoder::LIN_CHG_FRAME> frames);
    QList<LDFDecoder::LIN_CHG_FRAME> frames() const;

signals:
    void RetryInitDev(int DevHandle);
    void dataSended(int DevHandle, char LINIndex, QList<LIN_EX_MSG> LINMsgList);
    void dataSendEnd(int SendedMsgNum, int sendTimeMs);
    void gotError(int err);

public slots:
    // Takes over the new state of its own device (matched by handle).
    void on_DevStateChanged(QList<DEV_STATE> DevStateList);

protected:
    void run() override;

private:
    // Computes frame j's new values and request; false past the list's end.
    bool prepare(int j, LIN_EX_MSG *request, uint32_t *delayMs, uint8_t *channel, int *reportHandle);

    mutable QMutex mutex;
    DEV_STATE DevState;
    QList<LDFDecoder::LIN_CHG_FRAME> FrameList;
    int SendTimes;
    int ReportHandle;
    uint8_t LINIndex;
    std::atomic<bool> runFlag{true};
    SendWaker waker;
    QRandomGenerator rng;
};

#endif // THREADSENDLINCHANGED_H
