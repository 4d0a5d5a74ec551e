#ifndef CANSENDPAGE_H
#define CANSENDPAGE_H

// What the CAN send window (FormSendMsgTable) needs of a page of any send
// mode: the normal send page (FormSendMsg) and the DBC send pages derive
// from it. The window creates pages through the factory registered for its
// mode (FormSendMsgTable::registerPageKind), relays their signals to the
// main window and hands them the device list and frames picked in the trace
// views.
//
// All in the GUI thread.

#include "devstate.h"
#include "metatypes.h"

#include <QList>
#include <QString>
#include <QWidget>

class CanSendPage : public QWidget
{
    Q_OBJECT

public:
    explicit CanSendPage(QWidget *parent = nullptr);
    ~CanSendPage() override;

    // Called right after creation with the number of pages the window held
    // before: preselects that entry of the page's device-and-channel box when
    // it exists.
    virtual void setDevChannelIndex(int index) = 0;
    // Ends the page's sending (what it stops is the page's business).
    virtual void stopSend() = 0;
    // The page's tab or the window closes: keep what the page keeps and end
    // a running list send. Default: nothing.
    virtual void closePage();
    // A number unique among the window's pages, the same for the k-th page
    // from one run of the program to the next; pages that keep files of
    // their own name them by it. Called right after creation. Default: unused.
    virtual void setPageNumber(int number);

signals:
    void RetryInitDev(DEV_STATE DevState);
    void gotNewData(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList);
    void gotNewData(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList);
    void setGetDataPauseFlag(int DevHandle, int CANIndex, bool state);
    // The page's title for its tab ("&" already doubled).
    void devChChanged(QString title);
    void DevStateChanged(QList<DEV_STATE> DevStateList);

public slots:
    virtual void on_DevStateChanged(QList<DEV_STATE> DevStateList) = 0;
    // A frame taken from a CAN trace view. Default: ignored.
    virtual void on_addMsgToSendList(int DevHandle, char CANIndex, CAN_MSG CANMsg);
    virtual void on_addMsgToSendList(int DevHandle, char CANIndex, CANFD_MSG CANFDMsg);
};

#endif // CANSENDPAGE_H
