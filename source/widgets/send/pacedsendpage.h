#ifndef PACEDSENDPAGE_H
#define PACEDSENDPAGE_H

// A list send page whose adapter paces and repeats the frames by itself: the
// page only turns its "发送" and "列表发送" buttons back with an end timer of
// the expected duration, and asks the adapter to stop when a running button
// is pressed again, when an end timer fires (where the bus wants that), or a
// tab or the window closes. The channel itself keeps running, so reception
// goes on.
//
// The stops go to the device and channel the send was started on
// (beginSend), whatever the box shows by then; the box is locked while a send
// runs. The adapter plays one send per channel: a send of another page of
// the window on the same channel, and a single or row send of the page while
// its list runs (or a list or row send while its single send runs), are
// refused instead of replacing that send in the adapter.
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
    bool workRuns() const override { return m_sendRunning || m_listRunning; }

    // The end timers (0: none) and the length of the last ones started.
    int sendTimer() const { return sendTimerId; }
    int listSendTimer() const { return listSendTimerId; }
    qint64 lastSendDurationMs() const { return m_lastSendMs; }
    qint64 lastListDurationMs() const { return m_lastListMs; }
    // Whether the single / list send runs (its button reads "停止" / "停止发送").
    bool sendRunning() const { return m_sendRunning; }
    bool listSendRunning() const { return m_listRunning; }

protected:
    // Asks the adapter to stop the sending on `channel` of device `handle`.
    virtual void stopAdapterSend(int handle, quint8 channel) = 0;

    // Before a single (`forList` false) or list send goes to the adapter:
    // the chosen channel becomes the run's; false (with a message) while
    // the page's other send runs (it would be replaced) or where another
    // page of the window sends.
    bool beginSend(bool forList);
    // Before a row send: false (with a message) while the page's single or
    // list send runs, or where another page of the window sends.
    bool beginRowSend();

    // While the single / list send runs: ends it, turns its button back and
    // says true.
    bool endRunningSend();
    bool endRunningListSend();
    // After the adapter took a send: the button reads "停止" / "停止发送";
    // a counted send gets an end timer of `ms` (a list keeps `ms` as its
    // last duration either way).
    void sendStarted(bool counted, qint64 ms);
    void listSendStarted(bool counted, qint64 ms);

    void timerEvent(QTimerEvent *event) override;

private:
    int startEndTimer(qint64 ms);
    // Stops the run's adapter send; it no longer waits for a stop.
    void stopRun();

    EndTimerRule m_rule;
    int sendTimerId = 0;
    int listSendTimerId = 0;
    qint64 m_lastSendMs = 0;
    qint64 m_lastListMs = 0;
    bool m_sendRunning = false;
    bool m_listRunning = false;
    // A send was started and no stop went to the adapter since (its end
    // timer may have ended it without one).
    bool m_stopOwed = false;
};

#endif // PACEDSENDPAGE_H
