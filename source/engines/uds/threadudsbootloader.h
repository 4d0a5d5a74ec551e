#ifndef THREADUDSBOOTLOADER_H
#define THREADUDSBOOTLOADER_H

// The CAN transport of the UDS flow executor (UdsFlowWorker): one UDS
// programming flow (a list of UDS_BOOT_PARA steps) over one CAN or CAN FD
// channel through the adapter's ISO-TP calls (CAN_UDS_Request /
// CAN_UDS_Response). It reports every step's state:
//
//   UdsResult(DevHandle, CANIndex, ServiceIndex, Status, InfoStr)
//     Status 1  the step succeeded          Status 0  it failed, the flow ends
//     Status 2  progress of the step        Status 5  the flow ended ("执行完毕");
//                                                     ServiceIndex = steps started
//
// A run ends in exactly one of three ways: all steps done (Status 5 with the
// step count), stopped (Status 5 after the step under way, with the index of
// the first step not started; aborted: at once, with the index of the step
// it cut), or failed (Status 0 of the failing step, no Status 5). A missing
// or unusable seed-to-key library reports Status 0 and lets the flow go on;
// everything else that fails ends it, a download whose image cannot be read
// or parsed included.
//
// Answers: an exchange waits for the answer with the adapter's time-out
// (TimeOutMs of the setting, the erase time-out for erase requests); "nothing
// yet" (-101) and response-pending answers (7F sid 78) keep it waiting until
// that deadline, polled every 10 ms. Each wait for an answer goes to the
// adapter in slices (UdsStop), so that an abort ends it within one. Success
// tests, texts and debug lines are those of each step kind (see the .cpp).
//
// Threads: the worker's parameters are set while it is not running:
// setRunPara and startRun refuse while a run is still under way (after
// stopRun the current step finishes first), so a new run never races the
// old one. stopRun, abortRun, on_PauseClicked and sendTesterPresent may be
// called from any thread at any time. sendTesterPresent never blocks its
// caller: it marks a tester present as due, and the worker sends it between
// two exchanges (and during delays and pauses). The destructor stops the
// run and waits for it to end. Results reach other threads through queued
// connections. Waits, delays and pauses follow UdsFlashClock.

#include "canudssetting.h"
#include "devstate.h"
#include "udsbootpara.h"

#include <QList>
#include <QMutex>
#include "udsflowworker.h"

#include <atomic>

class ThreadUDSBootloader : public UdsFlowWorker
{
    Q_OBJECT

public:
    ThreadUDSBootloader(const DEV_STATE &DevState, char CANIndex, const QList<UDS_BOOT_PARA> &UDSBootParaList,
                        const CAN_UDSSetting &UDSSetting, QObject *parent = nullptr);
    ~ThreadUDSBootloader() override;

    // Replaces the four values; false (nothing changed) while a run is under way.
    bool setRunPara(const DEV_STATE &DevState, char CANIndex, const QList<UDS_BOOT_PARA> &UDSBootParaList,
                    const CAN_UDSSetting &UDSSetting);
    // Asks for one tester-present exchange (nothing when it is not enabled).
    void sendTesterPresent();

private:
    struct Exchange;
    // The first exchange of a security or link-control step: the positive
    // answer, or the step already ended (succeeded or failed, reported).
    enum class First { Positive, Completed, Failed };
    First firstExchange(int index, const UDS_BOOT_PARA &step, int minimum, Exchange &x, QByteArray *resp, int *r);
    // The answer to a key or transition request: starts with `expected`.
    int secondAnswer(Exchange &x, const QByteArray &req, const QByteArray &expected, QByteArray *resp, int *r);
    Exchange exchangeFor(const UDS_DATA &data);

    void prepareChannel() override;
    void beforeStep() override { serviceTesterPresent(); }
    void testerPresent(const UDS_BOOT_PARA &) override { serviceTesterPresent(); }
    End generalStep(int index, const UDS_BOOT_PARA &step) override;
    End securityStep(int index, const UDS_BOOT_PARA &step) override;
    End linkControlStep(int index, const UDS_BOOT_PARA &step) override;
    End downloadStep(int index, const UDS_BOOT_PARA &step) override;

    void initChannel(uint32_t nominal);
    void serviceTesterPresent();

    CAN_UDSSetting m_setting;
    std::atomic<bool> m_testerPresentDue{false};
    uint32_t m_switchedRate = 0;         // rate a link-control step left the channel at; 0 = configured
    QMutex m_adapter;                    // one UDS exchange at a time on the channel
};

#endif // THREADUDSBOOTLOADER_H
