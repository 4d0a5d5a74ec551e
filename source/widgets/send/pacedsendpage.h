#ifndef PACEDSENDPAGE_H
#define PACEDSENDPAGE_H

// A list send page whose adapter paces and repeats the frames by itself: the
// page only turns its "发送" and "列表发送" buttons back with an end timer of
// the expected duration, and asks the adapter to stop when a running button
// is pressed again, when an end timer fires (where the bus wants that), or a
// tab or the window closes. The channel itself keeps running, so reception
// goes on.
//
// GUI thread only.

#include "listsendpage.h"

class PacedSendPage : public ListSendPage
{
    Q_OBJECT

public:
    // How the end timers behave.
    struct EndTimerRule
    {
        // The adapter is asked to stop when an end timer fires.
        bool stopAtEnd = false;
        // A duration beyond a timer's range starts no timer, so nothing is
        // stopped early; otherwise the timer runs for the longest it can.
        bool untimedBeyondRange = false;
    };

    PacedSendPage(QList<DEV_STATE> DevStateList, EndTimerRule rule, QWidget *parent);

    // SendPage: only the page's sending ends.
    void stopSend() override;

    // The end timers (0: none) and the length of the last ones started.
    int sendTimer() const { return sendTimerId; }
    int listSendTimer() const { return listSendTimerId; }
    qint64 lastSendDurationMs() const { return m_lastSendMs; }
    qint64 lastListDurationMs() const { return m_lastListMs; }
    // Whether the single / list send runs (its button reads "停止" / "停止发送").
    bool listSendRunning() const { return m_listRunning; }

protected:
    // Asks the adapter to stop the chosen channel's sending.
    virtual void stopAdapterSend() = 0;
    // Whether stopSend asks the adapter to stop.
    virtual bool stopsAdapterOnClose() const { return m_hasChannel; }

    // While the single / list send runs: ends it, turns its button back and
    // says true.
    bool endRunningSend();
    bool endRunningListSend();
    // The adapter plays one send per channel: a new send would replace the
    // running one. While the list (`forList` false: asked by a single or
    // row send) or the single send (`forList` true) runs, shows why the new
    // send is refused and says true.
    bool refuseWhileOtherRuns(bool forList);
    // After the adapter took a send: the button reads "停止" / "停止发送";
    // a counted send gets an end timer of `ms` (a list keeps `ms` as its
    // last duration either way).
    void sendStarted(bool counted, qint64 ms);
    void listSendStarted(bool counted, qint64 ms);

    void timerEvent(QTimerEvent *event) override;

private:
    int startEndTimer(qint64 ms);
    void updateEntryLock();

    EndTimerRule m_rule;
    int sendTimerId = 0;
    int listSendTimerId = 0;
    qint64 m_lastSendMs = 0;
    qint64 m_lastListMs = 0;
    bool m_sendRunning = false;
    bool m_listRunning = false;
};

#endif // PACEDSENDPAGE_H
