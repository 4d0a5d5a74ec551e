#ifndef THREADSENDCANUDSDATA_H
#define THREADSENDCANUDSDATA_H

// The worker thread of the CAN UDS console: sends a list of UDS requests over
// one CAN channel through the adapter's ISO-TP calls, a given number of
// passes (-1: until stopped), and reports every exchange with CANUDSResult.
//
// Per request: the suppress bit is set where asked; the response is awaited
// with response-pending (7F sid 78, or the adapter's "nothing yet" -101)
// stretching the wait up to the extended time-out (TimeOutMs, at least
// 5000 ms); a security-access seed whose record expects the matching
// send-key answer is answered with a key from the seed-to-key library; a
// pause follows. Between requests and during pauses the periodic tester
// present of the settings goes out.
//
// Statuses: reqStatus is the request call's result (0 sent). resStatus is
// the response call's result (a byte count, 0 or a negative adapter code),
// or 0 when nothing was awaited, or -108 on the security-access and
// tester-present paths when nothing was read.
//
// Threads and lifetime: the parameters are set only while the thread is not
// running (setParameters refuses otherwise). stopSend ends the run at its
// next poll: the request in progress (with its response wait and key
// exchange) completes, a pause is cut short, nothing new is sent. abortSend
// ends every wait at once (UdsStop: response waits within one slice of
// UdsStop::kSliceMs) and sends nothing more, not even the response read of
// the request under way; the destructor aborts and waits, so the owner may
// delete a running executor. Results reach receivers through queued
// connections, SendEnded last.
// Problems the user should read (a key library that gives no key, ...) come
// as CANUDSNotice texts.

#include "canudssetting.h"
#include "devstate.h"
#include "udsdata.h"
#include "udsstop.h"

#include <QList>
#include <QThread>

#include <functional>

class ThreadSendCANUDSData : public QThread
{
    Q_OBJECT

public:
    explicit ThreadSendCANUDSData(QObject *parent = nullptr);
    ThreadSendCANUDSData(const DEV_STATE &DevState, int CANIndex, const QList<UDS_DATA> &UDSDataList,
                         const CAN_UDSSetting &UDSSetting, QObject *parent = nullptr);
    ~ThreadSendCANUDSData() override;

    // False (nothing changed) while the thread runs.
    bool setParameters(const DEV_STATE &DevState, int CANIndex, const QList<UDS_DATA> &UDSDataList, int SendTimes,
                       const CAN_UDSSetting &UDSSetting);
    void setSendTimes(int SendTimes);
    // Starts a run; a running thread is not started again.
    void startSend();
    void stopSend();
    void abortSend();

    // Time source of the waits, pauses and tester present: a monotonic
    // millisecond clock and a sleep. Tests put the simulated adapter's
    // virtual clock here; empty functions mean the real clock.
    using Clock = UdsClock;
    static void setClock(const Clock &clock);

    // A request the adapter refused as gone (PODLINK_UDS_USB_ERROR)
    // reconnects it through the program's one reconnect path (handle,
    // time-out ms, stop -> answered; DeviceService::reconnectAndAsk, shared
    // with the adapter's other threads, which shows a device that does not
    // answer as lost): the series goes on when it answers and ends when it
    // does not. Without it such a request only shows its result.
    using Reconnect = std::function<bool(int, int, const std::function<bool()> &)>;
    void setReconnect(Reconnect reconnect) { m_reconnect = std::move(reconnect); }

signals:
    void CANUDSResult(int reqStatus, int resStatus, UDS_DATA UDSResult);
    void SendEnded();
    void CANUDSNotice(QString text);

protected:
    void run() override;

private:
    struct Run;
    void ordinaryRequest(Run &run, UDS_DATA rec);
    void securityAccessRequest(Run &run, UDS_DATA rec);
    void keyStep(Run &run, UDS_DATA rec, int n);
    // Waits for the response to a request with SID s; the result of the
    // last read, *accepted when the wait ended on an answer for s.
    int waitResponse(Run &run, int sid, bool logReads, bool *accepted);
    // One response read of up to timeoutMs (UdsStop::read), given up on an abort.
    int readResponse(Run &run, const CAN_UDS_ADDR &addr, uint8_t *buffer, int capacity, int timeoutMs, bool ex);
    void pauseAfter(Run &run, int delayMs);
    void testerPresentCheck(Run &run);
    void sendTesterPresent(Run &run);
    // A request failed with `ret`: reconnects a gone adapter (see setReconnect).
    void afterRequest(int handle, int ret);

    DEV_STATE m_devState;
    int m_channel = 0;
    QList<UDS_DATA> m_list;
    int m_sendTimes = 1;
    CAN_UDSSetting m_setting;
    UdsStop m_stop;  // stopSend and abortSend: nothing new is sent, pauses end
    UdsStop m_abort; // abortSend: every wait ends, nothing more reaches the adapter
    Reconnect m_reconnect;
    static constexpr int kReconnectTimeOutMs = 5000;
};

#endif // THREADSENDCANUDSDATA_H
