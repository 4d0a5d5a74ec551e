#include "threadsendpwmlist.h"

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

bool ThreadSendPWMList::sleepUntil(qint64 deadlineUs)
{
    SendClock &clock = sendClock();
    while (m_run.load() && clock.nowUs() < deadlineUs)
        clock.sleepUntil(deadlineUs, m_waker);
    return m_run.load();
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
    uint8_t stopMask = 0;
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
        const PWM_LIST_STEP &s0 = m_steps.first();
        PWM_OUTPUT_CONFIG config;
        std::memset(&config, 0, sizeof config);
        for (int i = 0; i < 8; ++i) {
            config.Prescaler[i] = s0.Prescaler;
            config.Precision[i] = s0.Precision;
            config.Pulse[i] = s0.Pulse;
            config.Phase[i] = 0;
            config.Polarity[i] = s0.Polarity;
        }
        config.ChannelMask = s0.ChannelMask;
        for (int port : PwmModel::supplyPorts(m_model, s0.ChannelMask))
            LIN_EX_SetVbatOut(m_handle, uint8_t(port), s0.VbatOut);
        int r = PWM_Configure(m_handle, &config);
        if (r != 0) {
            fail("PWM_Configure", r, -1);
            emit PWMSendEnded();
            return;
        }
        r = PWM_StartOutput(m_handle, s0.ChannelMask, 0);
        if (r != 0) {
            fail("PWM_StartOutput", r, -1);
            emit PWMSendEnded();
            return;
        }
        stopMask = s0.ChannelMask;
    }
    const quint32 passes = quint32(m_loopCount);
    if (m_run.load() && passes > 0 && !m_steps.isEmpty()) {
        SendClock &clock = sendClock();
        qint64 stepStart = clock.nowUs();
        bool going = true;
        for (quint32 pass = 1; going && pass <= passes; ++pass) {
            for (int j = 0; going && j < m_steps.size(); ++j) {
                const PWM_LIST_STEP &s = m_steps.at(j);
                uint16_t prescalers[8], precisions[8], pulses[8];
                for (int i = 0; i < 8; ++i) {
                    prescalers[i] = s.Prescaler;
                    precisions[i] = s.Precision;
                    pulses[i] = s.Pulse;
                }
                stopMask = s.ChannelMask;
                int r = PWM_SetFrequency(m_handle, s.ChannelMask, prescalers, precisions);
                if (r < 0) {
                    fail("PWM_SetFrequency", r, j);
                    going = false;
                    break;
                }
                r = PWM_SetDuty(m_handle, s.ChannelMask, pulses);
                if (r < 0) {
                    fail("PWM_SetDuty", r, j);
                    going = false;
                    break;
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
    PWM_StopOutput(m_handle, stopMask);
    emit PWMSendEnded();
}
