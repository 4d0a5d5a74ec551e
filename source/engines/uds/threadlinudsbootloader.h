#ifndef THREADLINUDSBOOTLOADER_H
#define THREADLINUDSBOOTLOADER_H

// The LIN transport of the UDS flow executor (UdsFlowWorker): one UDS
// programming flow (UDS_BOOT_PARA steps, the same records, editor and flow
// files as on CAN) against one LIN slave, with the adapter as LIN master
// carrying the diagnostic transport (LIN_UDS_Request / LIN_UDS_Response /
// LIN_UDS_GetMsg). It reports
//
//   UdsResult(DevHandle, LINIndex, ServiceIndex, Status, InfoStr)
//     Status 1 step done, 2 progress, 0 failed (the flow ends), 5 the flow
//     ended ("执行完毕", ServiceIndex = steps run)
//   gotNewData(DevHandle, LINIndex, frames) after every answer read: the
//     LIN frames of the exchange, for the trace views
//
// Exactly one Status 5 per run that is not failed, none after a Status 0 (an
// aborted run reports Status 5 with the index of the step it cut).
// Every failure ends the flow: a missing or unusable key library, and a
// download whose image is missing or cannot be parsed, included.
//
// Answers are awaited with the setting's TimeOutMs per read;
// response-pending answers (7F sid 78) keep a step waiting until its step
// timer passes TimeOutMs (an erase: the step's erase time-out). The periodic
// tester present (when enabled, at most once per TesterPresentTimeMs) goes
// out after steps, between download pieces and during delays and pauses.
//
// Threads: the setters and startRun refuse while a run is under way (after
// stopRun the step in progress finishes first; abortRun ends it at once, the
// response waits going to the adapter in slices of UdsStop); stopRun,
// abortRun and on_PauseClicked may be called from any thread. The
// destructor stops the run and waits for it. Waits, delays and pauses follow
// UdsFlashClock.

#include "devstate.h"
#include "linudssetting.h"
#include "udsanswer.h"
#include "udsbootpara.h"

#include <QList>
#include <QMap>
#include "udsflowworker.h"

#include <atomic>
#include <functional>

class ThreadLINUDSBootloader : public UdsFlowWorker
{
    Q_OBJECT

public:
    ThreadLINUDSBootloader(const DEV_STATE &DevState, int LINIndex, const QList<UDS_BOOT_PARA> &UDSParaList,
                           const LIN_UDSSetting &UDSSetting, QObject *parent = nullptr);
    ~ThreadLINUDSBootloader() override;

    // False (nothing changed) while a run is under way.
    bool setBootPara(const DEV_STATE &DevState, int LINIndex, const QList<UDS_BOOT_PARA> &UDSParaList,
                     const LIN_UDSSetting &UDSSetting);
    bool setUDSSetting(const LIN_UDSSetting &UDSSetting);

    // The adapter's LIN UDS result codes and their texts ("Slave Not Respond", ...).
    static QString resultText(int code);

signals:
    void currentStatus(QString status);
    void gotNewData(int DevHandle, char LINIndex, QList<LIN_EX_MSG> MsgList);

private:
    // The texts of a failed answer (%1 filled in): by the adapter's result n
    // and the answer.
    using FailText = std::function<QString(int n, const QByteArray &answer)>;

    // Reads answers until `judge` decides; while they are pending, until
    // more than deadlineMs have passed since sinceMs (sending tester present
    // in between when asked to). A failure is reported with failText, a
    // time-out with "响应超时错误"; both give Fail. Otherwise the verdict.
    int awaitAnswer(int index, const LIN_UDS_ADDR &addr, qint64 sinceMs, qint64 deadlineMs,
                    const UdsAnswer::Judge &judge, const FailText &failText, QByteArray *resp,
                    bool testerPresentWhileWaiting = false);
    // A request of the step; false (reported with notSent, its %1 the
    // result code) when the adapter did not take it.
    bool send(int index, const LIN_UDS_ADDR &addr, const QByteArray &req, const QString &notSent);
    // The first exchange of a security or link-control step: the positive
    // answer (Pass), or the step already ended: suppressed or a pending
    // answer that matches the expected bytes (Alternative, both succeed), or
    // a failure (Fail, reported). An answer shorter than `minimum` bytes
    // fails (a seed answer needs 3, a link-control answer 2).
    int firstExchange(int index, const LIN_UDS_ADDR &addr, const UDS_BOOT_PARA &step, int minimum,
                      QByteArray *resp);
    // "响应错误[%1]" with the adapter's result text for a negative result,
    // else the answer.
    static QString answerError(int n, const QByteArray &answer);

    // The address of a step's requests.
    LIN_UDS_ADDR addressOf(const UDS_BOOT_PARA &step) const;

    void prepareChannel() override;
    void testerPresent(const UDS_BOOT_PARA &step) override { sendTesterPresent(addressOf(step)); }
    End generalStep(int index, const UDS_BOOT_PARA &step) override;
    End securityStep(int index, const UDS_BOOT_PARA &step) override;
    End linkControlStep(int index, const UDS_BOOT_PARA &step) override;
    End downloadStep(int index, const UDS_BOOT_PARA &step) override;

    int request(const LIN_UDS_ADDR &addr, const QByteArray &req);
    // One LIN_UDS_Response call and the frames of the exchange.
    int response(const LIN_UDS_ADDR &addr, QByteArray *resp);
    void readUDSFrames();
    void sendTesterPresent(const LIN_UDS_ADDR &addr);
    // Reads answers until one that is no response-pending, the time-out or a stop.
    int getUDSResponse(const LIN_UDS_ADDR &addr, uint8_t sid, QByteArray *resp);
    void initChannel(uint32_t bitrate);

    LIN_UDSSetting m_setting;
    qint64 m_lastTesterPresentMs = 0;
    uint32_t m_switchedRate = 0; // rate a link-control step left the channel at; 0 = configured
};

#endif // THREADLINUDSBOOTLOADER_H
