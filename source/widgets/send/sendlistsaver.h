#ifndef SENDLISTSAVER_H
#define SENDLISTSAVER_H

// Keeps a page's temporary list file written without writing it after every
// edit: schedule() writes once the edits pause (a short single-shot timer),
// flush() writes at once when a write is still due (a close, a stop, the
// page going away, a send about to start), writeNow() writes regardless.
// A long list costs one write per pause, not one per move or delete.
//
// GUI thread only; the timer is a child of the owner.

#include <QTimer>

#include <functional>
#include <utility>

class SendListSaver
{
public:
    SendListSaver(QObject *owner, std::function<void()> write, int delayMs = 300)
        : m_timer(new QTimer(owner))
        , m_write(std::move(write))
    {
        m_timer->setSingleShot(true);
        m_timer->setInterval(delayMs);
        QObject::connect(m_timer, &QTimer::timeout, m_timer, [this] { writeNow(); });
    }
    SendListSaver(const SendListSaver &) = delete;
    SendListSaver &operator=(const SendListSaver &) = delete;

    void schedule() { m_timer->start(); }
    bool pending() const { return m_timer->isActive(); }
    void flush()
    {
        if (pending())
            writeNow();
    }
    void writeNow()
    {
        m_timer->stop();
        m_write();
    }

private:
    QTimer *m_timer;
    std::function<void()> m_write;
};

#endif // SENDLISTSAVER_H
