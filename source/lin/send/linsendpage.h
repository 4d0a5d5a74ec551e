#ifndef LINSENDPAGE_H
#define LINSENDPAGE_H

// What the LIN send window (FormSendLINMsgTable) needs of a page of any send
// mode: the normal send page (FormSendLINMsg) and the LDF, signal-change
// and LIN UDS pages derive from it. The window creates pages through the
// factory registered for its mode (FormSendLINMsgTable::registerPageKind),
// relays their signals to the main window and hands them the device list.
//
// All in the GUI thread.

#include "devstate.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QWidget>

#include "podlink_types.h"

class LinSendPage : public QWidget
{
    Q_OBJECT

public:
    explicit LinSendPage(QWidget *parent = nullptr);
    ~LinSendPage() override;

    // Called right after creation with the number of pages the window held
    // before: preselects that entry of the page's device-and-channel box when
    // it exists and is not selected already.
    virtual void setDevChannelIndex(int index) = 0;
    // Asks the page's send threads to stop (returns at once).
    virtual void stopSend() = 0;
    // The page's tab or the window closes: keep what the page keeps (its
    // list). Default: nothing.
    virtual void closePage();
    // A number unique among the window's pages, the same for the k-th page
    // from one run of the program to the next; pages that keep files of
    // their own name them by it. Called right after creation, before
    // setDevChannelIndex. Default: unused.
    virtual void setPageNumber(int number);

signals:
    void RetryInitDev(DEV_STATE DevState);
    // Frames the page's sending put on the bus, for the LIN views.
    void gotNewData(int DevHandle, char LINIndex, QList<LIN_EX_MSG> MsgList);
    // The page's title for its tab ("&" already doubled).
    void devChChanged(QString title);
    void DevStateChanged(QList<DEV_STATE> DevStateList);

public slots:
    virtual void on_DevStateChanged(QList<DEV_STATE> DevStateList) = 0;
};

#endif // LINSENDPAGE_H
