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
// it cut), or failed (Status 0 of the failing step, no Status 5). Every
// failure ends the flow, a missing or unusable key library and a download
// whose image cannot be read or parsed included.
//
// Answers: an exchange waits for the answer with the adapter's time-out
// (TimeOutMs of the setting, the erase time-out for erase requests); "nothing
// yet" (-101) and response-pending answers (7F sid 78) keep it waiting until
// that deadline, counted from the request, polled every 10 ms.
//
// Threads: the worker's parameters are set while it is not running:
// setRunPara and startRun refuse while a run is still under way (after
// stopRun the current step finishes first), so a new run never races the
// old one. stopRun, abortRun, on_PauseClicked and sendTesterPresent may be
// called from any thread at any time. sendTesterPresent never blocks its
// caller: it marks a tester present as due, and the worker sends it before
// the next step, after the next exchange of a download, or in the next
// round of a delay or pause. The destructor stops the run and waits for it
// to end. Results reach other threads through queued connections. Waits,
// delays and pauses follow UdsFlashClock.

#include "canudssetting.h"
#include "devstate.h"
#include "udsbootpara.h"
#include "udsflowworker.h"

#include <QList>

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
    void prepareChannel(bool rateSwitched) override;
    void switchRate(uint32_t bitrate) override { initChannel(bitrate); }
    void addressStep(bool functional) override;
    int request(const QByteArray &req) override { return send(m_address, req); }
    int response(QByteArray *answer) override { return read(m_address, answer); }
    int timeOutMs() const override { return int(m_setting.TimeOutMs); }
    void testerPresent() override;

    QString text(Text which, const QString &arg) const override;
    QString notSentText(Exchange kind, const QByteArray &req, int result) const override;
    QString failedText(Exchange kind, const QByteArray &req, int n, const QByteArray &answer) const override;
    QString timedOutText(Exchange kind) const override;

    int send(const CAN_UDS_ADDR &addr, const QByteArray &req);
    int read(const CAN_UDS_ADDR &addr, QByteArray *answer);
    void initChannel(uint32_t nominal);

    CAN_UDSSetting m_setting;
    CAN_UDS_ADDR m_address{}; // of the step's requests and answers
    std::atomic<bool> m_testerPresentDue{false};
};

#endif // THREADUDSBOOTLOADER_H
