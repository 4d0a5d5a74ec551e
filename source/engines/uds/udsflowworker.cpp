#include "udsflowworker.h"

#include "logfile.h"
#include "udsanswer.h"
#include "udsdownload.h"
#include "udsflashclock.h"
#include "udsflowcheck.h"

#include <QDebug>

using UdsFlashClock::nowMs;

UdsFlowWorker::UdsFlowWorker(const BusRules &rules, const DEV_STATE &DevState, uint8_t channel,
                             const QList<UDS_BOOT_PARA> &steps, QObject *parent)
    : QThread(parent), m_devState(DevState), m_channel(channel), m_steps(steps), m_rules(rules)
{
}

UdsFlowWorker::~UdsFlowWorker()
{
    stopAndWait();
}

void UdsFlowWorker::abortRun()
{
    m_runFlag = false;
    m_pauseFlag = false;
    m_abort.request();
}

void UdsFlowWorker::stopAndWait()
{
    abortRun();
    wait();
}

bool UdsFlowWorker::sleepMs(int ms) const
{
    return m_abort.sleepMs(ms, UdsFlashClock::current());
}

bool UdsFlowWorker::admitReport(int status)
{
    if (status == 0 && aborted())
        return false;
    if (status == 0 || status == 5) {
        m_ended = true;
        m_busy = false;
    }
    return true;
}

bool UdsFlowWorker::mayChangeParameters()
{
    if (m_busy)
        return false;
    wait();  // a run that has reported its end returns within moments
    return true;
}

bool UdsFlowWorker::startRun()
{
    if (!mayChangeParameters())
        return false;
    m_runFlag = true;
    m_abort.reset();
    m_ended = false;
    m_busy = true;
    start(QThread::InheritPriority);
    return true;
}

void UdsFlowWorker::setFlow(const DEV_STATE &DevState, uint8_t channel, const QList<UDS_BOOT_PARA> &steps)
{
    m_devState = DevState;
    m_channel = channel;
    m_steps = steps;
}

void UdsFlowWorker::report(int index, int status, const QString &text)
{
    // The run's last report also ends it for startRun and the setters.
    if (!admitReport(status))
        return;
    emit UdsResult(m_devState.DevHandle, char(m_channel), index, char(status), text);
}

bool UdsFlowWorker::exitAccepted(const UDSTxFilePara &t, const QByteArray &exitReq, int n,
                                 const QByteArray &answer) const
{
    if (m_rules.exitAnsweredByCheck && t.CRCCheckEnable[0])
        return UdsAnswer::startsWith(n, answer, t.CRCResp);
    return n >= 1 && UdsAnswer::byteAt(answer, 0) == uint8_t(UdsAnswer::byteAt(exitReq, 0) + 0x40);
}

void UdsFlowWorker::run()
{
    // A missing image fails the flow before its sessions and unlocking, and
    // before the channel is touched.
    if (const UdsFlowCheck::Fault fault = UdsFlowCheck::firstFault(m_steps)) {
        qCWarning(logEngine).noquote() << m_rules.flowName << "refused before its first request:" << fault.text;
        report(fault.step, 0, fault.text);
        return;
    }
    prepareChannel();
    qCDebug(logEngine).noquote() << m_rules.flowName << "starts with" << m_steps.size() << "steps";
    int i = 0;
    for (; i < m_steps.size() && m_runFlag; ++i) {
        beforeStep();
        const UDS_BOOT_PARA step = m_steps.at(i);
        End end;
        if (!step.Problem.isEmpty()) {
            // A step the flow file could not describe fails the flow.
            report(i, 0, step.Problem);
            end = End::Stop;
        } else {
            switch (UdsStep::kindOf(step)) {
            case UdsStep::Security: end = securityStep(i, step); break;
            case UdsStep::LinkControl: end = linkControlStep(i, step); break;
            case UdsStep::Delay: end = delayStep(i, step, false); break;
            case UdsStep::Pause: end = delayStep(i, step, true); break;
            case UdsStep::Download: end = downloadStep(i, step); break;
            default: end = generalStep(i, step); break;
            }
        }
        if (end == End::Stop)
            break;
    }
    qCDebug(logEngine).noquote() << m_rules.flowName << "ends after step" << i;
    // Done, stopped between steps, or aborted in step i (whose failure was
    // not reported): the end. A failed run has reported its end already.
    if (!runEnded())
        report(i, 5, tr("执行完毕"));
}

UdsFlowWorker::End UdsFlowWorker::delayStep(int index, const UDS_BOOT_PARA &step, bool pause)
{
    const int ms = step.UDSData.DelayMs;
    if (pause)
        m_pauseFlag = true;
    const qint64 start = nowMs();
    for (;;) {
        const qint64 elapsed = nowMs() - start;
        if (pause) {
            // A pause of 0 ms waits for the user alone.
            if (!m_pauseFlag || (ms > 0 && elapsed > ms))
                break;
            report(index, 2, tr("暂停：%1 ms,点击此处继续").arg(elapsed));
        } else {
            // A delay of 0 ms reports 100 % (no division by zero) and ends.
            report(index, 2, tr("延时：%1%").arg(UdsDownload::percent(std::min<qint64>(elapsed, std::max(ms, 0)),
                                                                       std::max(ms, 0))));
        }
        testerPresent(step);
        if (!sleepMs(10))
            return End::Stop; // aborted
        if (!pause && nowMs() - start > ms)
            break;
    }
    if (aborted())
        return End::Stop;
    m_pauseFlag = false;
    report(index, 1, pause ? tr("暂停：100%") : tr("延时：100%"));
    return End::Continue;
}
