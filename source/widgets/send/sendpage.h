#ifndef SENDPAGE_H
#define SENDPAGE_H

// What a send window (SendPageWindow) needs of a page of any bus and send
// mode. Each bus derives its own page base from it (CanSendPage,
// LinSendPage) and adds the signals that carry its frames.
//
// A page remembers where the work it started runs (device handle, channel)
// and stops exactly that, whatever its device-and-channel box shows by then;
// whether its work runs lives in members (workRuns), never in its buttons'
// captions. While the work runs the box is locked (updateEntryLock), so the
// page shows the channel it sends on.
//
// All in the GUI thread.

#include "devicelimits.h"
#include "devstate.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <initializer_list>

class QComboBox;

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
    // Whether anything the page started still runs: on the adapter, as far
    // as the page knows, or in its threads (a stopped thread counts until it
    // has ended). Default: nothing ever runs.
    virtual bool workRuns() const;
    // Whether the page's work runs on `channel` of device `handle`, where the
    // adapter plays one list at a time (a new list there would replace it).
    // Default: no.
    virtual bool sendsOn(int handle, int channel) const;
    // The page's tab or the window closes: keep what the page keeps (its
    // list). Default: nothing.
    virtual void closePage();
    // A number unique among the window's pages, the same for the k-th page
    // from one run of the program to the next; pages that keep files of
    // their own name them by it. Called right after creation, before
    // setDevChannelIndex. Default: unused.
    virtual void setPageNumber(int number);

    // The window's question which other page sends on a channel: its name
    // for a message ("" when none). Set by the window.
    using OtherSender = std::function<QString(const SendPage *asker, int handle, int channel)>;
    void setOtherSender(OtherSender query) { m_otherSender = std::move(query); }

    // The boxes locked while the page's work runs: its device-and-channel
    // box and those named with lockWhileSending.
    QList<QWidget *> lockedBoxes() const;

signals:
    void RetryInitDev(DEV_STATE DevState);
    // The page's title for its tab ("&" already doubled).
    void devChChanged(QString title);
    void DevStateChanged(QList<DEV_STATE> DevStateList);

public slots:
    virtual void on_DevStateChanged(QList<DEV_STATE> DevStateList) = 0;

protected:
    // The page's device-and-channel box (default: none).
    virtual QComboBox *entryBox() const;
    // The adapter `handle` runs its channels again after a replug
    // (AdapterBack): what it played by itself for the page went with the
    // pull. A page whose work is such starts it again as it was, or ends it
    // (endLostWork). Default: nothing (work the page's threads drive
    // reconnects and goes on by itself).
    virtual void resumeAfterReplug(int handle);
    // Work of the page that did not come back after a replug (`what` names
    // it, `result` the adapter's answer): ends the page's work as stopSend
    // does, logs it and says so.
    void endLostWork(const QString &what, int result);
    // Locks the device-and-channel box, and the boxes named here (how a
    // started send plays: a list's mode, the addresses it uses), while the
    // page's work runs and unlocks them once nothing runs (updateEntryLock,
    // called whenever that changes). A page enables or disables none of them
    // itself.
    void lockWhileSending(std::initializer_list<QWidget *> boxes);
    void updateEntryLock();
    // Another page of the window sends on `channel` of device `handle`,
    // where a start of this page would replace its work: says so, names
    // that page, logs it and returns true.
    bool refuseWhereOtherPageSends(int handle, int channel);
    // The chosen device cannot send what the page was about to send as it
    // stands (`lacks` not empty, DeviceLimits): names every place and what
    // the device lacks, logs it and returns true; nothing is to be sent.
    bool refuseBeyondDevice(const DeviceLimits::Report &lacks);
    // Whether another page of the window sends there.
    bool otherPageSendsOn(int handle, int channel) const
    {
        return m_otherSender && !m_otherSender(this, handle, channel).isEmpty();
    }

private:
    OtherSender m_otherSender;
    QList<QPointer<QWidget>> m_lockedBoxes;
};

#endif // SENDPAGE_H
