#include "threadsendudslindata.h"

#include "logfile.h"
#include "seedkey.h"
#include "udsanswer.h"
#include "udsflashclock.h"
#include "udsmetatypes.h"

#include <QDateTime>
#include <QDebug>

#include <vector>

namespace {

qint64 epochMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

ThreadSendUDSLINData::ThreadSendUDSLINData(int DevHandle, char LINIndex, QList<LIN_UDS_MSG> list, int sendTimes)
    : m_devHandle(DevHandle), m_linIndex(uint8_t(LINIndex)), m_list(std::move(list)), m_sendTimes(sendTimes)
{
    registerUdsMetaTypes();
    // Until a setting is given: no tester present, no key library.
    m_setting.TesterPresentEnabled = false;
    m_setting.TesterPresentNoResp = false;
    m_setting.TesterPresentTimeMs = 0;
    m_setting.TesterPresentPara.clear();
    m_setting.SeedKeyDll.clear();
    m_setting.SeedEx.clear();
}

ThreadSendUDSLINData::~ThreadSendUDSLINData()
{
    stopSend();
    wait();
}

void ThreadSendUDSLINData::setUDSSetting(const LIN_UDSSetting &setting)
{
    QMutexLocker lock(&m_listLock);
    m_setting = setting;
}

void ThreadSendUDSLINData::syncData(QList<LIN_UDS_MSG> list)
{
    QMutexLocker lock(&m_listLock);
    m_list = std::move(list);
}

void ThreadSendUDSLINData::stopSend()
{
    m_stop.request();
}

QByteArray ThreadSendUDSLINData::withSuppressBit(const QByteArray &bytes, bool suppress)
{
    QByteArray out = bytes;
    if (suppress && out.size() >= 2)
        out[1] = char(uint8_t(out.at(1)) | 0x80);
    return out;
}

int ThreadSendUDSLINData::reportFrames()
{
    std::vector<LIN_EX_MSG> frames(PODLINK_LINUDS_TRACE_MAX);
    const int n = LIN_UDS_GetMsg(m_devHandle, m_linIndex, frames.data(), int(frames.size()));
    QList<LIN_EX_MSG> list;
    for (int i = 0; i < n && i < int(frames.size()); ++i)
        list.append(frames[size_t(i)]);
    emit dataSended(m_devHandle, char(m_linIndex), list);
    return list.size();
}

int ThreadSendUDSLINData::sendRequest(LIN_UDS_MSG &msg, const QByteArray &bytes)
{
    // Nothing more goes on the bus once a stop was asked, whichever step
    // of a list, a series or tester present was about to send.
    if (m_stop.requested())
        return PODLINK_LINUDS_TRAN_USB;
    qCDebug(logEngine) << "LIN UDS request, STmin" << msg.LINAddr.STmin;
    const int ret = LIN_UDS_Request(m_devHandle, m_linIndex, &msg.LINAddr,
                                    reinterpret_cast<const uint8_t *>(bytes.constData()), bytes.size());
    m_lastRequestEnd = UdsFlashClock::nowMs();
    emit udsResult(m_devHandle, char(m_linIndex), ret, msg);
    if (ret == PODLINK_LINUDS_TRAN_USB && m_reconnect && !m_stop.requested()) {
        if (m_reconnect(m_devHandle, kReconnectTimeOutMs, [this] { return m_stop.requested(); })) {
            qCWarning(logAdapter) << "LIN UDS send: the adapter reconnected, the series goes on";
        } else {
            qCWarning(logAdapter) << "LIN UDS send: the adapter does not answer, the series ends";
            m_stop.request();
        }
    }
    return ret;
}

int ThreadSendUDSLINData::getUDSResponse(LIN_UDS_MSG msg, const QByteArray &request, QByteArray *response)
{
    const qint64 start = UdsFlashClock::nowMs();
    const uint8_t sid = UdsAnswer::byteAt(request, 0);
    std::vector<uint8_t> buffer(PODLINK_LINUDS_RESPONSE_MAX);
    const UdsClock clock = UdsFlashClock::current();
    int n = 0;
    for (;;) {
        msg.IsRequest = false;
        msg.TimeStamp = epochMs();
        // One read of up to TimeOutMs, given up on a stop.
        n = m_stop.read(msg.TimeOutMs, PODLINK_LINUDS_TIMEOUT, clock, [&](int ms) {
            return LIN_UDS_Response(m_devHandle, m_linIndex, &msg.LINAddr, buffer.data(), ms);
        });
        if (m_stop.requested() && n == PODLINK_LINUDS_TIMEOUT)
            return n; // a wait cut short by the stop: no answer to report
        qCDebug(logEngine) << "LIN UDS answer status:" << n;
        reportFrames();
        const QByteArray answer = n > 0 ? QByteArray(reinterpret_cast<const char *>(buffer.data()), n) : QByteArray();
        const bool unfinished = n <= 0 || UdsAnswer::isPending(n, answer, sid);
        if (!unfinished || UdsFlashClock::nowMs() - start > qint64(msg.TimeOutMs))
            break;
        // An adapter that returns at once must not make this a busy spin.
        if (n <= 0 && !m_stop.sleepMs(1, clock))
            break;
    }
    if (n > 0) {
        msg.IsRequest = false;
        msg.TimeStamp = epochMs();
        msg.Data = QByteArray(reinterpret_cast<const char *>(buffer.data()), n);
        emit udsResult(m_devHandle, char(m_linIndex), n, msg);
        if (response)
            *response = msg.Data;
        return n;
    }
    emit udsResult(m_devHandle, char(m_linIndex), n, msg);
    return n;
}

bool ThreadSendUDSLINData::securityAccess(LIN_UDS_MSG &msg, int *lastStatus)
{
    const QByteArray sent = withSuppressBit(msg.Data, !msg.GetResponse);
    *lastStatus = sendRequest(msg, sent);
    if (*lastStatus != 0)
        return true;
    reportFrames();
    if (!msg.GetResponse)
        return true;
    QByteArray seedAnswer;
    const int s = getUDSResponse(msg, sent, &seedAnswer);
    *lastStatus = s;
    if (msg.Data.size() < 2 || s < 2 || uint8_t(seedAnswer.at(0)) != 0x67)
        return true;
    const uint8_t level = uint8_t(msg.Data.at(1));
    // Only a seed request (odd sub-function) is followed by a key.
    if (!(level & 1))
        return true;
    QString lib;
    QString seedEx;
    {
        QMutexLocker lock(&m_listLock);
        lib = m_setting.SeedKeyDll;
        seedEx = m_setting.SeedEx;
    }
    const SeedKey::Result key = SeedKey::computeKey(lib, seedAnswer.mid(2, int(SeedKey::MaxKeySize)), level, seedEx);
    if (key.outcome != SeedKey::Outcome::Key) {
        // No key, no send-key request (never one without its key).
        qCWarning(logEngine) << "security access: no key from" << lib << "outcome" << int(key.outcome) << "result"
                             << key.libraryResult << "- no key sent";
        return false;
    }
    QByteArray keyRequest;
    keyRequest.append(char(0x27));
    keyRequest.append(char(uint8_t(level + 1)));
    keyRequest.append(key.key);
    if (m_stop.requested())
        return true;
    msg.IsRequest = true;
    msg.TimeStamp = epochMs();
    msg.Data = keyRequest;
    const int ret = sendRequest(msg, keyRequest);
    *lastStatus = ret;
    if (ret == 0) {
        reportFrames();
        *lastStatus = getUDSResponse(msg, keyRequest, nullptr);
    }
    return true;
}

void ThreadSendUDSLINData::sendTesterPresent(const LIN_UDS_MSG &entry, int *lastStatus)
{
    LIN_UDSSetting s;
    {
        QMutexLocker lock(&m_listLock);
        s = m_setting;
    }
    if (m_stop.requested())
        return;
    m_testerPresentStart = UdsFlashClock::nowMs();
    LIN_UDS_MSG msg = entry;
    msg.IsRequest = true;
    msg.TimeStamp = epochMs();
    msg.Data = s.TesterPresentPara;
    // Tester present is no row of the list: its answer is not held against
    // the row's expected bytes.
    msg.CheckResponse = false;
    msg.ExpectedResponse.clear();
    const QByteArray sent = withSuppressBit(msg.Data, s.TesterPresentNoResp);
    *lastStatus = sendRequest(msg, sent);
    if (*lastStatus != 0)
        return;
    reportFrames();
    if (!s.TesterPresentNoResp)
        *lastStatus = getUDSResponse(msg, sent, nullptr);
}

void ThreadSendUDSLINData::run()
{
    qCDebug(logEngine) << "LIN UDS requests started";
    const qint64 runStart = UdsFlashClock::nowMs();
    int done = 0;
    int progress = 0;
    int lastStatus = 0;
    // A handle in the demonstration range reaches no adapter; the run still
    // ends with its end signal, so the owner's buttons come back.
    if (m_devHandle >= -256 && m_devHandle <= -1) {
        emit dataSendEnd(0, 0, 0);
        return;
    }
    m_testerPresentStart = runStart;
    m_lastRequestEnd = runStart;
    unsigned pass = 0;
    const UdsClock clock = UdsFlashClock::current();
    if (m_sendTimes != 0 && !m_stop.requested()) {
        do {
            if (m_sendTimes < 0)
                progress = 0;
            bool idle = true;
            for (int i = 0; !m_stop.requested(); ++i) {
                LIN_UDS_MSG msg;
                LIN_UDSSetting s;
                {
                    QMutexLocker lock(&m_listLock);
                    if (i >= m_list.size())
                        break;
                    msg = m_list.at(i);
                    s = m_setting;
                }
                if (!msg.Selected)
                    continue;
                idle = false;
                msg.IsRequest = true;
                msg.TimeStamp = epochMs();
                if (UdsAnswer::byteAt(msg.Data, 0) == 0x27 && !msg.Data.isEmpty()) {
                    if (!securityAccess(msg, &lastStatus))
                        continue;
                } else {
                    const QByteArray sent = withSuppressBit(msg.Data, !msg.GetResponse);
                    lastStatus = sendRequest(msg, sent);
                    if (lastStatus == 0) {
                        reportFrames();
                        if (msg.GetResponse)
                            lastStatus = getUDSResponse(msg, sent, nullptr);
                    }
                }
                ++progress;
                ++done;
                emit currentProgress(progress);
                if (msg.DelayMs > 0) {
                    const qint64 left = msg.DelayMs - (UdsFlashClock::nowMs() - m_lastRequestEnd);
                    if (left > 0 && !m_stop.sleepMs(int(left), clock))
                        break;
                }
                if (s.TesterPresentEnabled
                    && quint64(UdsFlashClock::nowMs() - m_testerPresentStart) > quint64(s.TesterPresentTimeMs))
                    sendTesterPresent(msg, &lastStatus);
            }
            // An endless run over nothing to send waits instead of spinning.
            if (idle && m_sendTimes < 0)
                m_stop.sleepMs(1, clock);
            ++pass;
        } while (unsigned(m_sendTimes) > pass && !m_stop.requested());
    }
    emit dataSendEnd(done, int(UdsFlashClock::nowMs() - runStart), lastStatus);
    qCDebug(logEngine) << "LIN UDS requests ended";
}
