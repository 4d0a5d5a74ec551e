#ifndef UDSFLOWWORKER_H
#define UDSFLOWWORKER_H

// The UDS programming flow executor that CAN and LIN share: the flow loop
// over the UDS_BOOT_PARA steps, the step kinds that need no bus (a step the
// flow file could not describe, delay, pause), the reports, the run flag (the
// flow goes on while it is set), the pause flag of a waiting pause step, the
// abort, and the "busy" state from startRun until the run's last report,
// during which the parameters may not change and no new run starts.
//
// A bus supplies its transport: how its channel is prepared for a run, its
// tester present, and the general, security, link-control and download steps
// over its request/response calls, addressing and block sizes. What the
// buses do differently beyond their calls is data of the bus (BusRules).
// Subclasses call stopAndWait() in their destructors, before their own
// members go away.
//
//   UdsResult(DevHandle, Channel, ServiceIndex, Status, InfoStr)
//     Status 1 the step succeeded, 2 progress of the step, 0 it failed (the
//     flow ends), 5 the flow ended ("执行完毕", ServiceIndex = steps started)
//
// Two ways to stop: stopRun (the Stop button) lets the step under way run to
// its end; abortRun (the window goes away, the program ends) ends the run at
// once: every wait, delay and pause ends (UdsStop), nothing more reaches the
// adapter, a failure the cut makes is not reported, and the run reports its
// end as a stopped one (Status 5, ServiceIndex = the step it cut).

#include "devstate.h"
#include "udsbootpara.h"
#include "udsstop.h"

#include <QList>
#include <QThread>

#include <atomic>

class UdsFlowWorker : public QThread
{
    Q_OBJECT

public:
    // What a bus does differently, beyond its adapter calls.
    struct BusRules
    {
        // Names the flow in log lines ("UDS flow", "LIN UDS flow").
        const char *flowName;
        // The answer that completes a RequestTransferExit carrying the block's
        // check code (check 1 on): the check answer (CRCResp) when set, else
        // the positive answer to the request (its service byte + 0x40), which
        // is also what an exit without the code always expects.
        bool exitAnsweredByCheck;
    };

    UdsFlowWorker(const BusRules &rules, const DEV_STATE &DevState, uint8_t channel,
                  const QList<UDS_BOOT_PARA> &steps, QObject *parent = nullptr);
    ~UdsFlowWorker() override;

    // Sets the run flag and starts a run; false while the previous run is
    // still under way.
    bool startRun();
    // The flow ends after the step under way; returns at once.
    void stopRun() { m_runFlag = false; }
    // The flow ends now; returns at once (the thread ends within moments).
    void abortRun();

public slots:
    // Releases a waiting pause step.
    void on_PauseClicked() { m_pauseFlag = false; }

signals:
    void UdsResult(int DevHandle, char Channel, int ServiceIndex, char Status, QString InfoStr);

protected:
    enum class End { Continue, Stop };

    // The flow: every file it names is checked before the adapter hears a
    // word, then the channel is prepared and the steps run until one ends
    // the flow or the run flag is cleared.
    void run() override;

    // The bus's part. prepareChannel runs once a run's files are found
    // good; beforeStep before every step; testerPresent during delays and
    // pauses, every 10 ms (the bus decides whether one is due).
    virtual void prepareChannel() = 0;
    virtual void beforeStep() {}
    virtual void testerPresent(const UDS_BOOT_PARA &step) = 0;
    virtual End generalStep(int index, const UDS_BOOT_PARA &step) = 0;
    virtual End securityStep(int index, const UDS_BOOT_PARA &step) = 0;
    virtual End linkControlStep(int index, const UDS_BOOT_PARA &step) = 0;
    virtual End downloadStep(int index, const UDS_BOOT_PARA &step) = 0;

    // Reports a step's state (a failure after an abort is not reported).
    void report(int index, int status, const QString &text);
    // Whether `answer` (n: the adapter's result) completes the transfer exit
    // `exitReq` of a download with the parameters `t`, by the bus's rule.
    bool exitAccepted(const UDSTxFilePara &t, const QByteArray &exitReq, int n, const QByteArray &answer) const;
    // Replaces the flow's device, channel and steps (after mayChangeParameters).
    void setFlow(const DEV_STATE &DevState, uint8_t channel, const QList<UDS_BOOT_PARA> &steps);

    // Aborts the run and waits for the thread to end.
    void stopAndWait();
    // True (after letting a run that has reported its end return) when the
    // parameters may be replaced; false while a run is under way.
    bool mayChangeParameters();
    // Called with every report of the run before it goes out; false when it
    // must not: a failure after an abort. Status 0 and 5 end the run.
    bool admitReport(int status);
    // True once the run's last report went out.
    bool runEnded() const { return m_ended; }
    bool aborted() const { return m_abort.requested(); }
    // A sleep on UdsFlashClock that the abort ends; false when it did.
    bool sleepMs(int ms) const;

    std::atomic<bool> m_runFlag{true};
    std::atomic<bool> m_pauseFlag{false};
    UdsStop m_abort;
    DEV_STATE m_devState;
    uint8_t m_channel = 0;
    QList<UDS_BOOT_PARA> m_steps;

private:
    End delayStep(int index, const UDS_BOOT_PARA &step, bool pause);

    const BusRules m_rules;
    std::atomic<bool> m_busy{false};
    bool m_ended = false; // the worker's thread only, and startRun before it starts
};

#endif // UDSFLOWWORKER_H
