#include "sentrepeatsender.h"
#include "logfile.h"

#include "podlink.h"

#include <QDebug>

SentRepeatSender::SentRepeatSender(int handle, quint8 channel, const SENT_MSG &msg, int count, int periodMs,
                                   qint64 startUs, QObject *parent)
    : QThread(parent)
    , m_handle(handle)
    , m_channel(channel)
    , m_msg(msg)
    , m_count(count)
    , m_periodUs(qint64(qMax(0, periodMs)) * 1000)
    , m_startUs(startUs)
{
}

SentRepeatSender::~SentRepeatSender()
{
    stopSend();
    if (!wait(5000))
        qCWarning(logSend) << "SENT repeat sender did not end in time";
}

void SentRepeatSender::stopSend()
{
    m_waker.wake();
}

void SentRepeatSender::run()
{
    SendClock &clock = sendClock();
    int result = 0;
    for (int k = 1; k <= m_count && !m_waker.woken(); ++k) {
        // The pause after send k; after the last one the run is over.
        clock.sleepUntil(m_startUs + qint64(k) * m_periodUs, m_waker);
        if (k == m_count || m_waker.woken())
            break;
        const int r = SENT_SendMsg(m_handle, m_channel, &m_msg, 1);
        if (r != 0) {
            qCWarning(logAdapter) << "SENT_SendMsg failed, the repeated send stops:" << r;
            result = r;
            break;
        }
        m_sent.fetch_add(1);
    }
    emit done(result);
}
