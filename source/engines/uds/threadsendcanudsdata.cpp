#include "threadsendcanudsdata.h"

#include "logfile.h"
#include "podlink.h"
#include "seedkey.h"
#include "udsmetatypes.h"

#include <QDebug>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

#include <algorithm>
#include <climits>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace {

constexpr int kResponseRoom = 4096;      // the response buffer
constexpr int kTesterPresentRoom = 1024; // the tester present's response buffer
constexpr int kTesterPresentMax = 16;    // bytes of the tester-present PDU sent
constexpr int kNothingRead = -108;       // resStatus when nothing was read
constexpr int kKeyFirstReadMs = 1000;    // first read of the key exchange
constexpr int kKeyPendingSleepMs = 100;  // pause after a pending answer of the key exchange

// Request bytes as the console shows them: "27 02".
QString hexPdu(std::initializer_list<uint8_t> bytes)
{
    QStringList parts;
    for (const uint8_t b : bytes)
        parts << QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    return parts.join(QLatin1Char(' '));
}

QMutex gClockM;
ThreadSendCANUDSData::Clock gClock;

// The clock set by a test, or empty functions: the real clock.
ThreadSendCANUDSData::Clock currentClock()
{
    QMutexLocker g(&gClockM);
    return gClock;
}

} // namespace

// State of one run, local to run().
struct ThreadSendCANUDSData::Run
{
    ThreadSendCANUDSData::Clock clock;
    int handle = 0;
    uint8_t channel = 0;
    CAN_UDS_ADDR reqAddr{};
    CAN_UDS_ADDR resAddr{};
    qint64 extendedMs = 5000;
    qint64 testerPresentStart = 0;
    qint64 exchangeStart = 0;
    std::vector<uint8_t> buffer = std::vector<uint8_t>(kResponseRoom);

    qint64 now() const { return UdsStop::nowMs(clock); }
    qint64 exchangeElapsed() const { return now() - exchangeStart; }
};

ThreadSendCANUDSData::ThreadSendCANUDSData(QObject *parent)
    : QThread(parent)
{
    registerUdsMetaTypes();
}

ThreadSendCANUDSData::ThreadSendCANUDSData(const DEV_STATE &DevState, int CANIndex, const QList<UDS_DATA> &UDSDataList,
                                           const CAN_UDSSetting &UDSSetting, QObject *parent)
    : QThread(parent)
    , m_devState(DevState)
    , m_channel(CANIndex)
    , m_list(UDSDataList)
    , m_sendTimes(1)
    , m_setting(UDSSetting)
{
    registerUdsMetaTypes();
}

ThreadSendCANUDSData::~ThreadSendCANUDSData()
{
    abortSend();
    wait();
}

bool ThreadSendCANUDSData::setParameters(const DEV_STATE &DevState, int CANIndex, const QList<UDS_DATA> &UDSDataList,
                                         int SendTimes, const CAN_UDSSetting &UDSSetting)
{
    if (isRunning()) {
        qCWarning(logEngine) << "ThreadSendCANUDSData: parameters refused while a run is in progress";
        return false;
    }
    m_devState = DevState;
    m_channel = CANIndex;
    m_list = UDSDataList;
    m_sendTimes = SendTimes;
    m_setting = UDSSetting;
    return true;
}

void ThreadSendCANUDSData::setSendTimes(int SendTimes)
{
    if (!isRunning())
        m_sendTimes = SendTimes;
}

void ThreadSendCANUDSData::startSend()
{
    if (isRunning())
        return;
    m_stop.reset();
    m_abort.reset();
    start(QThread::InheritPriority);
}

void ThreadSendCANUDSData::stopSend()
{
    m_stop.request();
}

void ThreadSendCANUDSData::abortSend()
{
    m_abort.request();
    m_stop.request();
}

void ThreadSendCANUDSData::setClock(const Clock &clock)
{
    QMutexLocker g(&gClockM);
    gClock = clock;
}

void ThreadSendCANUDSData::run()
{
    Run r;
    r.clock = currentClock();
    r.handle = m_devState.DevHandle;
    r.channel = uint8_t(m_channel);
    r.testerPresentStart = r.now();
    r.extendedMs = m_setting.TimeOutMs >= 5000 ? qint64(m_setting.TimeOutMs) : 5000;
    qCDebug(logEngine) << "CAN UDS requests started";
    qCDebug(logEngine).noquote() << QStringLiteral("Requests of at most %1 bytes per frame, message type %2")
                              .arg(m_setting.ReqMaxDLC)
                              .arg(QString::asprintf("%02X", unsigned(m_setting.ReqMsgType)));
    r.reqAddr = CANUDSSettings::requestAddress(m_setting, m_setting.PhyAddr);
    r.resAddr = CANUDSSettings::responseAddress(m_setting, m_setting.PhyAddr);

    // Repeat count compared unsigned: -1 runs until stopped. An empty list
    // has nothing to repeat.
    const quint32 passes = m_list.isEmpty() ? 0u : quint32(m_sendTimes);
    for (quint32 pass = 0; pass < passes && !m_stop.requested(); ++pass) {
        for (int i = 0; i < m_list.size() && !m_stop.requested(); ++i) {
            testerPresentCheck(r);
            if (m_stop.requested())
                break;
            UDS_DATA rec = m_list.at(i);
            const uint32_t id = rec.AddrType ? m_setting.FuncAddr : m_setting.PhyAddr;
            r.reqAddr.ReqID = id;
            r.resAddr.ReqID = id;
            if (!rec.ReqData.isEmpty() && uint8_t(rec.ReqData.at(0)) == 0x27)
                securityAccessRequest(r, rec);
            else
                ordinaryRequest(r, rec);
            pauseAfter(r, rec.DelayMs);
        }
    }
    emit SendEnded();
    qCDebug(logEngine) << "CAN UDS requests ended";
}

int ThreadSendCANUDSData::readResponse(Run &r, const CAN_UDS_ADDR &addr, uint8_t *b, int capacity, int timeoutMs,
                                       bool ex)
{
    return m_abort.read(timeoutMs, PODLINK_UDS_NO_RESPONSE, r.clock, [&](int ms) {
        return ex ? CAN_UDS_ResponseEx(r.handle, r.channel, &addr, b, capacity, ms)
                  : CAN_UDS_Response(r.handle, r.channel, &addr, b, ms);
    });
}

int ThreadSendCANUDSData::waitResponse(Run &r, int sid, bool logReads, bool *accepted)
{
    *accepted = false;
    bool pending = false;
    int n = PODLINK_UDS_NO_RESPONSE;
    uint8_t *b = r.buffer.data();
    for (;;) {
        if (m_abort.requested())
            return n;
        // Each read gets what is left of the bound (at least 1 ms), so that a
        // wait ends near TimeOutMs, or the extended time-out once pending.
        const qint64 bound = pending ? r.extendedMs : qint64(m_setting.TimeOutMs);
        const int timeout = int(std::max<qint64>(1, bound - r.exchangeElapsed()));
        std::memset(b, 0, kResponseRoom);
        if (logReads) {
            qCDebug(logEngine) << "Waiting for the answer, address flag" << r.resAddr.Flag << ", max DLC"
                               << r.resAddr.MaxDLC;
        }
        n = readResponse(r, r.resAddr, b, kResponseRoom, timeout, false);
        const bool forUs = n >= 2 && b[0] == 0x7F && b[1] == sid;
        if (n > 0 && int(b[0]) == sid + 0x40) {
            *accepted = true;
            return n;
        }
        const bool isPending = (n > 2 && forUs && b[2] == 0x78) || n == PODLINK_UDS_NO_RESPONSE;
        if (!isPending && forUs) {
            *accepted = true; // negative answer (also the short one of two bytes)
            return n;
        }
        if (!isPending && n < 0)
            return n; // adapter error
        if (m_abort.requested())
            return n;
        if (isPending) {
            if (!m_abort.sleepMs(1, r.clock))
                return n;
            pending = true;
            if (r.exchangeElapsed() > r.extendedMs)
                return n;
            continue;
        }
        // Not for this request: keep waiting within the bound.
        if (r.exchangeElapsed() > (pending ? r.extendedMs : qint64(m_setting.TimeOutMs)))
            return n;
    }
}

void ThreadSendCANUDSData::afterRequest(int handle, int ret)
{
    if (ret != PODLINK_UDS_USB_ERROR || !m_reconnect || m_stop.requested())
        return;
    if (m_reconnect(handle, kReconnectTimeOutMs, [this] { return m_stop.requested(); })) {
        qCWarning(logAdapter) << "UDS send: the adapter reconnected, the series goes on";
        return;
    }
    qCWarning(logAdapter) << "UDS send: the adapter does not answer, the series ends";
    m_stop.request();
}

void ThreadSendCANUDSData::ordinaryRequest(Run &r, UDS_DATA rec)
{
    qCDebug(logEngine) << "UDS request after" << rec.DelayMs << "ms, address flag" << r.reqAddr.Flag;
    QByteArray send = rec.ReqData;
    if (rec.SuppressResp && send.size() > 1)
        send[1] = char(uint8_t(send.at(1)) | 0x80);
    if (m_stop.requested())
        return;
    const int ret = CAN_UDS_Request(r.handle, r.channel, &r.reqAddr, reinterpret_cast<const uint8_t *>(send.constData()),
                                    send.size());
    afterRequest(r.handle, ret);
    qCDebug(logAdapter) << "The CAN UDS request was handed to the adapter, result" << ret;
    if (ret != 0 || rec.SuppressResp) {
        rec.ResData.clear();
        rec.ReqData = send;
        emit CANUDSResult(ret, 0, rec);
        return;
    }
    r.exchangeStart = r.now();
    qCDebug(logEngine) << "Waiting up to" << m_setting.TimeOutMs << "ms for the answer";
    bool accepted = false;
    const int n = waitResponse(r, uint8_t(send.at(0)), true, &accepted);
    if (accepted && n > 0)
        rec.ResData.append(reinterpret_cast<const char *>(r.buffer.data()), n);
    emit CANUDSResult(0, n, rec);
}

void ThreadSendCANUDSData::securityAccessRequest(Run &r, UDS_DATA rec)
{
    if (rec.SuppressResp && rec.ReqData.size() > 1)
        rec.ReqData[1] = char(uint8_t(rec.ReqData.at(1)) | 0x80);
    if (m_stop.requested())
        return;
    const int ret = CAN_UDS_Request(r.handle, r.channel, &r.reqAddr,
                                    reinterpret_cast<const uint8_t *>(rec.ReqData.constData()), rec.ReqData.size());
    afterRequest(r.handle, ret);
    if (ret != 0) {
        rec.ResData.clear();
        emit CANUDSResult(ret, kNothingRead, rec);
        return;
    }
    if (rec.SuppressResp) {
        rec.ResData.clear();
        emit CANUDSResult(0, 0, rec);
        return;
    }
    r.exchangeStart = r.now();
    qCDebug(logEngine) << "Waiting up to" << m_setting.TimeOutMs << "ms for the answer";
    bool accepted = false;
    const int n = waitResponse(r, 0x27, false, &accepted);
    rec.ResData = n > 0 ? QByteArray(reinterpret_cast<const char *>(r.buffer.data()), n) : QByteArray();
    emit CANUDSResult(0, n, rec);
    // A send-key request typed without its key: the ECU refuses it, and the
    // log says how the key comes about.
    if (rec.ReqData.size() == 2 && !(uint8_t(rec.ReqData.at(1)) & 1) && (uint8_t(rec.ReqData.at(1)) & 0x7F) >= 2) {
        const uint8_t keySub = uint8_t(rec.ReqData.at(1)) & 0x7F;
        emit CANUDSNotice(tr("安全访问：发送密钥请求“%1”不含密钥。密钥由解锁算法库根据种子计算并自动发送："
                             "请发送请求种子“%2”，并校验响应“%3”。")
                              .arg(hexPdu({0x27, keySub}), hexPdu({0x27, uint8_t(keySub - 1)}),
                                   hexPdu({0x67, keySub})));
        return;
    }
    keyStep(r, rec, n);
}

void ThreadSendCANUDSData::keyStep(Run &r, UDS_DATA rec, int n)
{
    // Only a seed answer (67 odd ...) to a record that expects the matching
    // send-key answer arms the key step.
    if (n <= 1 || rec.ReqData.size() < 2 || uint8_t(rec.ResData.at(0)) != 0x67)
        return;
    const uint8_t sub = uint8_t(rec.ReqData.at(1));
    if (!(sub & 1))
        return;
    const QByteArray seed = rec.ResData.mid(2, int(SeedKey::MaxKeySize));
    const uint8_t keySub = uint8_t((sub & 0x7F) + 1);
    if (!rec.CheckResp || rec.CheckData.size() < 2 || (uint8_t(rec.CheckData.at(1)) & 0x7F) != keySub) {
        // A seed the window was not asked to answer: it says what would.
        if (!seed.isEmpty() && seed.count('\0') != seed.size())
            emit CANUDSNotice(tr("安全访问：已收到种子，未发送密钥。要由解锁算法库计算并自动发送密钥，"
                                 "请求种子时须校验响应“%1”（响应PDU填“%1”，校验响应选“是”）。")
                                  .arg(hexPdu({0x67, keySub})));
        return;
    }

    const QString path = m_setting.DllFileSetting;
    // A seed of zeros: the ECU is unlocked already and expects no key.
    if (!seed.isEmpty() && seed.count('\0') == seed.size()) {
        qCDebug(logEngine) << "seed is zero: already unlocked, no key sent";
        emit CANUDSNotice(tr("安全访问：种子全为0，ECU已经解锁，不发送密钥。"));
        return;
    }
    const SeedKey::Result key = SeedKey::computeKey(path, seed, sub, m_setting.SeedEx);
    switch (key.outcome) {
    case SeedKey::Outcome::NoFile:
        qCDebug(logEngine) << "Key file error";
        emit CANUDSNotice(tr("安全访问：找不到解锁算法库“%1”，未发送密钥。").arg(path));
        return;
    case SeedKey::Outcome::NotApproved:
        qCDebug(logEngine) << "Key file error: library not confirmed" << path;
        emit CANUDSNotice(tr("安全访问：解锁算法库“%1”未经确认，没有加载，未发送密钥。").arg(path));
        return;
    case SeedKey::Outcome::NoExport:
        qCDebug(logEngine) << "Key file error";
        emit CANUDSNotice(
            tr("安全访问：解锁算法库“%1”没有GenerateKeyEx、ZEVKey或GenerateKeyExOpt函数，未发送密钥。").arg(path));
        return;
    case SeedKey::Outcome::NoKey:
        qCDebug(logEngine) << "Key library returned no key, result" << key.libraryResult;
        emit CANUDSNotice(tr("安全访问：解锁算法库的%1没有返回密钥（返回值%2），未发送密钥。")
                              .arg(key.exportName)
                              .arg(key.libraryResult));
        return;
    case SeedKey::Outcome::Key:
        break;
    }
    if (key.libraryResult != 0)
        emit CANUDSNotice(tr("安全访问：解锁算法库的%1返回%2。").arg(key.exportName).arg(key.libraryResult));

    QByteArray keyRequest;
    keyRequest.append(char(0x27));
    keyRequest.append(char((sub & 0x7F) + 1));
    keyRequest.append(key.key);
    rec.ReqData = keyRequest;
    if (m_abort.requested())
        return;
    const int ret = CAN_UDS_Request(r.handle, r.channel, &r.reqAddr,
                                    reinterpret_cast<const uint8_t *>(keyRequest.constData()), keyRequest.size());
    afterRequest(r.handle, ret);
    if (ret != 0) {
        rec.ResData.clear();
        emit CANUDSResult(ret, kNothingRead, rec);
        return;
    }
    r.exchangeStart = r.now();
    int timeout = kKeyFirstReadMs;
    uint8_t *b = r.buffer.data();
    for (;;) {
        std::memset(b, 0, kResponseRoom);
        const int m = readResponse(r, r.resAddr, b, kResponseRoom, timeout, false);
        if (m_abort.requested())
            return;
        rec.ResData = m > 0 ? QByteArray(reinterpret_cast<const char *>(b), m) : QByteArray();
        emit CANUDSResult(0, m, rec);
        const bool pending = (m > 2 && b[0] == 0x7F && b[1] == 0x27 && b[2] == 0x78) || m == PODLINK_UDS_NO_RESPONSE;
        if (!pending || !m_abort.sleepMs(kKeyPendingSleepMs, r.clock))
            return;
        if (r.exchangeElapsed() > r.extendedMs)
            return;
        timeout = int(std::max<qint64>(1, r.extendedMs - r.exchangeElapsed()));
    }
}

void ThreadSendCANUDSData::pauseAfter(Run &r, int delayMs)
{
    if (delayMs <= 0)
        return;
    r.exchangeStart = r.now();
    for (;;) {
        testerPresentCheck(r);
        // Asleep until the pause is over or the next tester present is due;
        // a stop wakes it.
        const qint64 now = r.now();
        qint64 wake = r.exchangeStart + delayMs + 1;
        if (m_setting.TesterPresentEnabled)
            wake = std::min(wake, r.testerPresentStart + m_setting.TesterPresentTimeMs + 1);
        if (!m_stop.sleepMs(int(std::max<qint64>(1, std::min<qint64>(wake - now, INT_MAX))), r.clock)
            || r.exchangeElapsed() > delayMs)
            return;
    }
}

void ThreadSendCANUDSData::testerPresentCheck(Run &r)
{
    if (!m_setting.TesterPresentEnabled || m_stop.requested())
        return;
    if (r.now() - r.testerPresentStart > m_setting.TesterPresentTimeMs) {
        r.testerPresentStart = r.now();
        sendTesterPresent(r);
    }
}

void ThreadSendCANUDSData::sendTesterPresent(Run &r)
{
    const uint32_t id = m_setting.TesterPresentAddrType ? m_setting.FuncAddr : m_setting.PhyAddr;
    CAN_UDS_ADDR req = CANUDSSettings::requestAddress(m_setting, id);
    CAN_UDS_ADDR res = CANUDSSettings::responseAddress(m_setting, id);
    const QByteArray para = m_setting.TesterPresentPara.left(kTesterPresentMax);
    QByteArray send = para;
    if (m_setting.TesterPresentNoResp && send.size() > 1)
        send[1] = char(uint8_t(send.at(1)) | 0x80);
    const int ret =
        CAN_UDS_Request(r.handle, r.channel, &req, reinterpret_cast<const uint8_t *>(send.constData()), send.size());
    int status = kNothingRead;
    QByteArray response;
    if (ret == 0 && !m_setting.TesterPresentNoResp) {
        uint8_t b[kTesterPresentRoom];
        std::memset(b, 0, sizeof b);
        status = readResponse(r, res, b, kTesterPresentRoom, int(m_setting.TimeOutMs), true);
        if (status > 0)
            response = QByteArray(reinterpret_cast<const char *>(b), status);
    }
    UDS_DATA rec;
    rec.ReqData = para;
    rec.ResData = response;
    rec.SuppressResp = m_setting.TesterPresentNoResp;
    rec.CheckResp = false;
    rec.AddrType = 0;
    rec.DelayMs = 0;
    rec.Name = tr("会话保持");
    emit CANUDSResult(ret, status, rec);
}
