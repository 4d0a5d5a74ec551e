#ifndef CANSENDPAGE_H
#define CANSENDPAGE_H

// A page of the CAN send window (FormSendMsgTable): the normal send page
// (FormSendMsg) and the DBC send pages derive from it. The window creates
// pages through the factory registered for its mode
// (FormSendMsgTable::registerPageKind), relays their frames to the CAN views
// and hands them frames picked in the trace views.
//
// All in the GUI thread.

#include "metatypes.h"
#include "sendpage.h"

#include <QList>

class CanSendPage : public SendPage
{
    Q_OBJECT

public:
    using SendPage::SendPage;

signals:
    void gotNewData(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList);
    void gotNewData(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList);
    void setGetDataPauseFlag(int DevHandle, int CANIndex, bool state);

public slots:
    // Frames and pause requests of the page's senders, passed on to the
    // window.
    void on_gotNewData(int DevHandle, char CANIndex, QList<CANFD_MSG> list) { emit gotNewData(DevHandle, CANIndex, list); }
    void on_gotNewData(int DevHandle, char CANIndex, QList<CAN_MSG> list) { emit gotNewData(DevHandle, CANIndex, list); }
    void on_setGetDataPauseFlag(int DevHandle, int CANIndex, bool state)
    {
        emit setGetDataPauseFlag(DevHandle, CANIndex, state);
    }
    // A frame taken from a CAN trace view. Default: ignored.
    virtual void on_addMsgToSendList(int /*DevHandle*/, char /*CANIndex*/, CAN_MSG /*CANMsg*/) {}
    virtual void on_addMsgToSendList(int /*DevHandle*/, char /*CANIndex*/, CANFD_MSG /*CANFDMsg*/) {}

protected:
    // A sender reconnected the adapter `DevHandle`: RetryInitDev with its
    // record from `devices`, so that the device dock initialises it again.
    void retryInitDev(const QList<DEV_STATE> &devices, int DevHandle);
};

#endif // CANSENDPAGE_H
