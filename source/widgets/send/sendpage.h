#ifndef SENDPAGE_H
#define SENDPAGE_H

// What a send window (SendPageWindow) needs of a page of any bus and send
// mode. Each bus derives its own page base from it (CanSendPage,
// LinSendPage) and adds the signals that carry its frames.
//
// All in the GUI thread.

#include "devstate.h"

#include <QList>
#include <QString>
#include <QWidget>

class SendPage : public QWidget
{
    Q_OBJECT

public:
    explicit SendPage(QWidget *parent = nullptr);
    ~SendPage() override;

    // Called right after creation with the number of pages the window held
    // before: preselects that entry of the page's device-and-channel box when
    // it exists and is not selected already.
    virtual void setDevChannelIndex(int index) = 0;
    // Asks the page's sending to end (what it stops is the page's business;
    // returns at once).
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
    // The page's title for its tab ("&" already doubled).
    void devChChanged(QString title);
    void DevStateChanged(QList<DEV_STATE> DevStateList);

public slots:
    virtual void on_DevStateChanged(QList<DEV_STATE> DevStateList) = 0;
};

#endif // SENDPAGE_H
