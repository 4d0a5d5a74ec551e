#include "threadpwmchanged.h"

#include "logfile.h"
#include "podlink.h"
#include "pwmtiming.h"

#include <QDebug>

ThreadPWMChanged::ThreadPWMChanged(const DEV_STATE &devState, ushort channelMask, const QVector<double> &values,
                                   int precision, QObject *parent)
    : QThread(parent)
    , m_handle(devState.DevHandle)
    , m_mask(channelMask)
    , m_precision(precision)
    , m_values(values)
{
}

ThreadPWMChanged::~ThreadPWMChanged()
{
    stopChange();
    wait();
}

void ThreadPWMChanged::setValueList(const QVector<double> &values)
{
    QMutexLocker g(&m_listLock);
    m_values = values;
    m_valuesChanged = true;
}

void ThreadPWMChanged::setTimeInterval(int ms)
{
    m_intervalMs = qMax(1, ms);
}

void ThreadPWMChanged::setPrecision(int precision)
{
    if (precision > 0)
        m_precision.store(precision);
}

void ThreadPWMChanged::startChange()
{
    m_run.store(true);
    m_waker.reset();
    if (!isRunning())
        start(QThread::InheritPriority);
}

void ThreadPWMChanged::stopChange()
{
    m_run.store(false);
    m_waker.wake();
}

void ThreadPWMChanged::run()
{
    qCDebug(logWindow) << "Start Change PWM";
    SendClock &clock = sendClock();
    const qint64 interval = qint64(m_intervalMs) * 1000;
    QVector<double> values;
    {
        QMutexLocker g(&m_listLock);
        values = m_values;
        m_valuesChanged = false;
    }
    int index = 0;
    bool awayLogged = false;
    qint64 origin = clock.nowUs();
    qint64 step = 0;
    while (m_run.load()) {
        {
            QMutexLocker g(&m_listLock);
            if (m_valuesChanged) {
                values = m_values;
                m_valuesChanged = false;
                index = 0;
            }
        }
        if (values.isEmpty()) {
            // Nothing to send until a list comes or the run ends.
            clock.sleepUntil(clock.nowUs() + interval, m_waker);
            origin = clock.nowUs();
            step = 0;
            continue;
        }
        if (index >= values.size())
            index = 0;
        const double value = values.at(index);
        uint16_t pulses[8];
        const uint16_t p = PwmTiming::pulseFor(m_precision.load(), value);
        for (uint16_t &x : pulses)
            x = p;
        const int r = PWM_SetDuty(m_handle, uint8_t(m_mask), pulses);
        // Away: pulled, or back and not yet set up again (its output window
        // configures the output anew).
        const bool away = r == PODLINK_ERR_HANDLE || (r == PODLINK_ERR_STATE && awayLogged);
        if (r < 0 && !away) {
            qCWarning(logAdapter) << "PWM_SetDuty failed, the duty change stops:" << r;
            m_run.store(false);
            emit changeFailed(r);
            break;
        }
        if (away) {
            // The adapter is away: the values due meanwhile are left out, the
            // pattern goes on when it is back (its output window puts the
            // output back, or ends it and this run with it).
            if (!awayLogged)
                qCWarning(logAdapter) << "PWM_SetDuty: the adapter does not answer, the duty change waits for it:" << r;
            awayLogged = true;
        } else {
            awayLogged = false;
            emit currentValue(m_handle, m_mask, value);
        }
        index = (index + 1) % values.size();
        ++step;
        qint64 due = origin + step * interval;
        const qint64 now = clock.nowUs();
        if (now - due > interval) {
            // Far behind (a call that took long): count afresh from now.
            origin = now;
            step = 0;
            due = now;
        }
        if (due > now)
            clock.sleepUntil(due, m_waker);
    }
}
