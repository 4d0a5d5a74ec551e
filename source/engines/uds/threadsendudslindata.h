#ifndef THREADSENDUDSLINDATA_H
#define THREADSENDUDSLINDATA_H

// The worker thread of the LIN UDS console and send-list pages: sends a list
// of LIN_UDS_MSG requests over one LIN channel (the adapter as master)
// through LIN_UDS_Request / LIN_UDS_Response / LIN_UDS_GetMsg, a number of
// passes (0 none, negative: until stopped), and reports
//
//   udsResult(handle, channel, status, msg)  every request as sent (IsRequest,
//       status = the request call's result) and every response or failed
//       wait (status = the response call's result: a byte count or a code);
//   dataSended(handle, channel, frames)      the LIN frames of each exchange;
//   currentProgress(n)                       entries done (per pass when endless);
//   dataSendEnd(done, elapsedMs, lastStatus) once at the end of every run,
//       a stopped one and one given an invalid handle included.
//
// Per entry: unselected entries are skipped; GetResponse false sets bit 7 of
// the second byte sent (the reported record keeps its bytes); a response
// wait repeats while the answer is pending (7F sid 78) or absent, bounded by
// TimeOutMs from its start; a positive seed answer (67 ..) is answered with
// the key of the setting's seed-to-key library ("Key file error" when there
// is none or it exports no key function: the entry is then skipped); then
// the entry's pause and, when due, the tester present of the setting.
//
// Threads: the constructor, setUDSSetting and start are called by the owner
// before the run; syncData (a new list for the rest of the run) and stopSend
// may be called from any thread during it. stopSend ends the run at once:
// a response wait within one UdsStop slice (the wait cut short is not
// reported), a pause at once, and nothing more is sent. The list is
// swapped under a mutex: each entry is read from the old or the new list as
// a whole. Times follow UdsFlashClock. The destructor stops the run and
// waits for it.

#include "linudsmsg.h"
#include "linudssetting.h"
#include "udsstop.h"

#include <QList>
#include <QMutex>
#include <QThread>

#include <atomic>
#include <functional>

class ThreadSendUDSLINData : public QThread
{
    Q_OBJECT

public:
    ThreadSendUDSLINData(int DevHandle, char LINIndex, QList<LIN_UDS_MSG> list, int sendTimes);
    ~ThreadSendUDSLINData() override;

    void setUDSSetting(const LIN_UDSSetting &setting);
    void syncData(QList<LIN_UDS_MSG> list);
    void stopSend();

    // A request the adapter refused as gone (PODLINK_LINUDS_TRAN_USB)
    // reconnects it through the program's one reconnect path (handle,
    // time-out ms, stop -> answered; DeviceService::reconnectAndAsk, shared
    // with the adapter's other threads, which shows a device that does not
    // answer as lost): the series goes on when it answers and ends when it
    // does not. Without it such a request only shows its result.
    using Reconnect = std::function<bool(int, int, const std::function<bool()> &)>;
    void setReconnect(Reconnect reconnect) { m_reconnect = std::move(reconnect); }

    int devHandle() const { return m_devHandle; }
    char linIndex() const { return m_linIndex; }

signals:
    void gotError(int err);
    void dataSended(int DevHandle, char LINIndex, QList<LIN_EX_MSG> LINMsgList);
    void udsResult(int DevHandle, char LINIndex, int status, LIN_UDS_MSG UDSMsg);
    void currentProgress(int process);
    void dataSendEnd(int sendedMsgNum, int sendTimeMs, int lastSendStatus);

protected:
    void run() override;

private:
    // Waits for the answer to a request with service ID request[0]; the last
    // response call's result, the answer copied to *response when one came.
    int getUDSResponse(LIN_UDS_MSG msg, const QByteArray &request, QByteArray *response);
    int sendRequest(LIN_UDS_MSG &msg, const QByteArray &bytes);
    int reportFrames(); // the frames of the last exchange, reported; their number
    // false: the entry is skipped (no key library)
    bool securityAccess(LIN_UDS_MSG &msg, int *lastStatus);
    void sendTesterPresent(const LIN_UDS_MSG &entry, int *lastStatus);
    static QByteArray withSuppressBit(const QByteArray &bytes, bool suppress);

    const int m_devHandle;
    const uint8_t m_linIndex;
    QMutex m_listLock;
    QList<LIN_UDS_MSG> m_list;
    const int m_sendTimes;
    LIN_UDSSetting m_setting;
    bool m_hasSetting = false;
    UdsStop m_stop;
    qint64 m_testerPresentStart = 0;
    qint64 m_lastRequestEnd = 0;
    Reconnect m_reconnect;
    static constexpr int kReconnectTimeOutMs = 5000;
};

#endif // THREADSENDUDSLINDATA_H
