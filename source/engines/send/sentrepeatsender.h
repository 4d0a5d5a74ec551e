#ifndef SENTREPEATSENDER_H
#define SENTREPEATSENDER_H

// The repetitions of a SENT single send: after the page's own first send,
// the thread sends the same frame `count` - 1 more times, each at
// start + k × period on the send clock (absolute deadlines, so the spacing
// does not drift with the load of the GUI thread), then waits the last
// pause and reports. A failing SENT_SendMsg ends the run with its result.
// stopSend() ends the run at once (from any thread).
//
// The thread touches no widget; `done` reaches the page queued.

#include "podlink_types.h"
#include "sendclock.h"

#include <QThread>

#include <atomic>

class SentRepeatSender : public QThread
{
    Q_OBJECT

public:
    // startUs: when the first send went out (sendClock().nowUs()).
    SentRepeatSender(int handle, quint8 channel, const SENT_MSG &msg, int count, int periodMs, qint64 startUs,
                     QObject *parent = nullptr);
    ~SentRepeatSender() override;

    void stopSend();
    int sent() const { return m_sent.load(); }

signals:
    // result: 0, or the result of the send that failed.
    void done(int result);

protected:
    void run() override;

private:
    const int m_handle;
    const quint8 m_channel;
    const SENT_MSG m_msg;
    const int m_count;
    const qint64 m_periodUs;
    const qint64 m_startUs;
    std::atomic<int> m_sent{1};
    SendWaker m_waker;
};

#endif // SENTREPEATSENDER_H
