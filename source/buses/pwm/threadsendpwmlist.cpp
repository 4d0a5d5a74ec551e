#include "threadsendpwmlist.h"

#include "devicerecovery.h"
#include "deviceservice.h"

#include "logfile.h"
#include "podlink.h"
#include "pwmmodel.h"

#include <QDebug>

#include <cstring>

ThreadSendPWMList::ThreadSendPWMList(const DEV_STATE &devState, const QList<PWM_LIST_STEP> &steps, int loopCount,
                                     QObject *parent)
    : QThread(parent)
    , m_handle(devState.DevHandle)
    , m_model(devState.ModelName)
    , m_steps(steps)
    , m_loopCount(loopCount)
{
}

ThreadSendPWMList::~ThreadSendPWMList()
{
    stopSend();
    wait();
}

void ThreadSendPWMList::setDevState(const DEV_STATE &devState)
{
    m_handle = devState.DevHandle;
    m_model = devState.ModelName;
}

void ThreadSendPWMList::startSend()
{
    m_run.store(true);
    m_waker.reset();
    if (!isRunning())
        start(QThread::InheritPriority);
}

void ThreadSendPWMList::stopSend()
{
    m_run.store(false);
    m_waker.wake();
}

void ThreadSendPWMList::adapterBack()
{
    m_back.store(true);
    m_waker.wake();
}

bool ThreadSendPWMList::sleepUntil(qint64 deadlineUs)
{
    SendClock &clock = sendClock();
    for (;;) {
        // The adapter came back during the hold: the step goes on again at
        // once, for what is left of its time.
        if (m_back.load() && m_run.load())
            takeBack();
        if (!m_run.load() || clock.nowUs() >= deadlineUs)
            break;
        clock.sleepUntil(deadlineUs, m_waker);
    }
    return m_run.load();
}

int ThreadSendPWMList::setUp(const PWM_LIST_STEP &s, const char **failedCall)
{
    PWM_OUTPUT_CONFIG config;
    std::memset(&config, 0, sizeof config);
    for (int i = 0; i < 8; ++i) {
        config.Prescaler[i] = s.Prescaler;
        config.Precision[i] = s.Precision;
        config.Pulse[i] = s.Pulse;
        config.Phase[i] = 0;
        config.Polarity[i] = s.Polarity;
    }
    config.ChannelMask = s.ChannelMask;
    for (int port : PwmModel::supplyPorts(m_model, s.ChannelMask))
        LIN_EX_SetVbatOut(m_handle, uint8_t(port), s.VbatOut);
    int r = PWM_Configure(m_handle, &config);
    if (r != 0) {
        *failedCall = "PWM_Configure";
        return r;
    }
    r = PWM_StartOutput(m_handle, s.ChannelMask, 0);
    if (r != 0) {
        *failedCall = "PWM_StartOutput";
        return r;
    }
    // What came back before this set-up is behind it.
    m_setUpComeback = DeviceRecovery::comebackSerial(m_handle);
    return 0;
}

void ThreadSendPWMList::takeBack()
{
    m_waker.reset();
    m_back.store(false);
    m_away = false;
    // A stop that came meanwhile stays in force.
    if (!m_run.load() || m_current < 0 || m_current >= m_steps.size())
        return;
    const char *call = nullptr;
    const int r = setUp(m_steps.at(m_current), &call);
    if (r != 0) {
        qCWarning(logAdapter) << call << "failed after the adapter came back, the PWM list send stops:" << r;
        m_run.store(false);
        emit resumeFailed(QString::fromLatin1(call), r);
        return;
    }
    m_stopMask = m_steps.at(m_current).ChannelMask;
    qCDebug(logSend) << "PWM list: the output goes on after the adapter came back, step" << m_current;
}

bool ThreadSendPWMList::awayAfter(int result)
{
    const bool pulled = result == PODLINK_ERR_HANDLE;
    // Back from a pull the thread did not see, not yet set up again.
    const bool cameBack = result == PODLINK_ERR_STATE && DeviceRecovery::comebackSerial(m_handle) != m_setUpComeback;
    if (!pulled && !cameBack)
        return false;
    if (pulled
        && !DeviceService::reconnectAndAsk(m_handle, DeviceService::DefaultRetryConnectTimeOutMs,
                                           [this] { return !m_run.load(); })) {
        if (m_run.load()) {
            qCWarning(logAdapter) << "PWM list: the adapter did not come back, the list stops";
            m_run.store(false);
            m_lost = true;
            emit sendFailed(QString::fromLatin1(DeviceService::kReconnectCall), 0, m_current);
        }
        return true;
    }
    if (!m_away) {
        m_away = true;
        m_awaySinceUs = sendClock().nowUs();
        qCWarning(logAdapter) << "PWM list: the adapter is back, the output waits to be set up again";
    }
    return true;
}

void ThreadSendPWMList::run()
{
    qCDebug(logSend) << "Start Change PWM";
    // The adapter may have been away since the window chose it: the shared
    // reconnect, which marks one that does not answer lost.
    if (!DeviceService::reconnectBeforeWork(m_handle, [this] { return !m_run.load(); })) {
        if (m_run.load()) {
            qCWarning(logAdapter) << "PWM list: the adapter does not answer; the list does not start";
            m_run.store(false);
            emit sendFailed(QString::fromLatin1(DeviceService::kReconnectCall), 0, -1);
        }
        emit PWMSendEnded();
        return;
    }
    m_back.store(false);
    m_away = false;
    m_lost = false;
    m_current = 0;
    m_stopMask = 0;
    auto fail = [this](const char *function, int result, int step) {
        qCWarning(logAdapter) << function << "failed, the PWM list send stops:" << result;
        m_run.store(false);
        emit sendFailed(QString::fromLatin1(function), result, step);
    };
    if (!m_steps.isEmpty()) {
        if (!m_run.load()) {
            PWM_StopOutput(m_handle, 0);
            emit PWMSendEnded();
            return;
        }
        const char *call = nullptr;
        const int r = setUp(m_steps.first(), &call);
        if (r != 0) {
            fail(call, r, -1);
            emit PWMSendEnded();
            return;
        }
        m_stopMask = m_steps.first().ChannelMask;
    }
    const quint32 passes = quint32(m_loopCount);
    if (m_run.load() && passes > 0 && !m_steps.isEmpty()) {
        SendClock &clock = sendClock();
        qint64 stepStart = clock.nowUs();
        bool going = true;
        for (quint32 pass = 1; going && pass <= passes; ++pass) {
            for (int j = 0; going && j < m_steps.size(); ++j) {
                const PWM_LIST_STEP &s = m_steps.at(j);
                m_current = j;
                if (m_back.load() && m_run.load())
                    takeBack();
                if (!m_run.load()) {
                    going = false;
                    break;
                }
                if (m_away && clock.nowUs() - m_awaySinceUs > qint64(kBackWaitMs) * 1000) {
                    // The device dock did not say the adapter is set up:
                    // the step sets it up by itself.
                    qCWarning(logAdapter) << "PWM list: no word that the adapter is set up again; it is set up now";
                    m_back.store(true);
                    takeBack();
                    if (!m_run.load()) {
                        going = false;
                        break;
                    }
                }
                if (!m_away) {
                    uint16_t prescalers[8], precisions[8], pulses[8];
                    for (int i = 0; i < 8; ++i) {
                        prescalers[i] = s.Prescaler;
                        precisions[i] = s.Precision;
                        pulses[i] = s.Pulse;
                    }
                    m_stopMask = s.ChannelMask;
                    int r = PWM_SetFrequency(m_handle, s.ChannelMask, prescalers, precisions);
                    const char *call = "PWM_SetFrequency";
                    if (r >= 0) {
                        r = PWM_SetDuty(m_handle, s.ChannelMask, pulses);
                        call = "PWM_SetDuty";
                    }
                    if (r < 0 && !awayAfter(r)) {
                        fail(call, r, j);
                        going = false;
                        break;
                    }
                    if (!m_run.load()) {
                        going = false;
                        break;
                    }
                }
                emit currentPWMIndex(j, int(pass));
                const qint64 hold = qint64(s.OutputTime) * 1000;
                qint64 due = stepStart + hold;
                const qint64 now = clock.nowUs();
                if (now > due + hold)
                    due = now; // far behind: go on from here
                going = sleepUntil(due);
                stepStart = due;
            }
            if (pass == 0xFFFFFFFFu)
                break;
        }
    }
    if (!m_lost)
        PWM_StopOutput(m_handle, m_stopMask);
    emit PWMSendEnded();
}
