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
#include "udsbootpara.h"
#include "udsflowworker.h"

#include <QList>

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
    void prepareChannel(bool rateSwitched) override;
    void switchRate(uint32_t bitrate) override { initChannel(bitrate); }
    void addressStep(bool functional) override;
    int request(const QByteArray &req) override { return send(m_address, req); }
    void requested(Exchange kind, int result, bool answerAwaited) override;
    int response(QByteArray *answer) override { return read(m_address, answer); }
    int timeOutMs() const override { return int(m_setting.TimeOutMs); }
    void testerPresent() override;

    QString text(Text which, const QString &arg) const override;
    QString notSentText(Exchange kind, const QByteArray &req, int result) const override;
    QString failedText(Exchange kind, const QByteArray &req, int n, const QByteArray &answer) const override;
    QString timedOutText(Exchange kind) const override;

    int send(const LIN_UDS_ADDR &addr, const QByteArray &req);
    // One LIN_UDS_Response call of up to TimeOutMs and the frames of the exchange.
    int read(const LIN_UDS_ADDR &addr, QByteArray *answer);
    void readUDSFrames();
    void initChannel(uint32_t bitrate);

    LIN_UDSSetting m_setting;
    LIN_UDS_ADDR m_address{}; // of the step's requests and answers
    qint64 m_lastTesterPresentMs = 0;
};

#endif // THREADLINUDSBOOTLOADER_H
