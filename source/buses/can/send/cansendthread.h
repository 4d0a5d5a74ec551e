#ifndef CANSENDTHREAD_H
#define CANSENDTHREAD_H

// What the two CAN senders share: the send engine of the pages
// (ThreadSendCANListData) and the list-file sender (ThreadSendCANFDListData).
// Both report through the same signals, which the windows and the main
// window connect alike; both run while the run flag is set and sleep on
// sendClock() with a waker that stopSend() uses to cut a wait short; both
// read the device record under the mutex, as the GUI thread may replace it
// while a run works.
//
// Threads: the object lives in the GUI thread, where startSend, stopSend,
// setDevState and devHandle are called, also while run() works. A subclass
// stops the run and waits for it in its own destructor, before its members
// go.

#include "devstate.h"
#include "podlink.h"
#include "sendclock.h"

#include <QList>
#include <QMutex>
#include <QThread>

#include <atomic>

class CanSendThread : public QThread
{
    Q_OBJECT

public:
    // Runs the sender (again): sets the run flag and starts the thread.
    void startSend();
    // Ends the run at its next check or wait; the run still reports its end.
    void stopSend();
    void setDevState(DEV_STATE DevState);
    int devHandle() const;

signals:
    void RetryInitDev(int DevHandle);
    void gotError(int err);
    void dataSended(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList);
    void dataSended(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList);
    void dataSendEnd(int SendedMsgNum, int sendTimeMs);
    void setGetDataPauseFlag(int DevHandle, int CANIndex, bool state);
    void gotNewData(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList);
    void gotNewData(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList);
    void currentProgress(int ret, int sendTimeMs, int process);
    void currentProgress(int process);

protected:
    explicit CanSendThread(DEV_STATE DevState, QObject *parent = nullptr);

    std::atomic<bool> runFlag{true};
    SendWaker waker;
    mutable QMutex mutex; // DevState and what a subclass adds
    DEV_STATE DevState;
};

#endif // CANSENDTHREAD_H
