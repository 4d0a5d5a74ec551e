#include "threadlinudsbootloader.h"

#include "logfile.h"
#include "metatypes.h"
#include "podlink.h"
#include "udsanswer.h"
#include "udsflashclock.h"

#include <QDebug>

#include <vector>

namespace {

using UdsFlashClock::nowMs;

using UdsAnswer::byteAt;
using UdsAnswer::hexText;

// LIN: "no answer" fails a wait except an erase's, which it keeps going
// like a pending answer (polled every 1 ms, an erase of a range sending the
// tester present meanwhile); the deadline of a general request, a
// RequestDownload, an exit and a check counts from before the request; a
// seed or verify answer that begins with the expected bytes completes its
// step only when it is a pending one; a RequestTransferExit that carries
// the block's check code is answered like a check: its answer begins with
// the expected check answer; the answer's maxNumberOfBlockLength is read
// from at most 4 bytes; the periodic tester present goes out after the
// steps and a download's exchanges but its RequestDownload, and as a
// download begins.
UdsFlowWorker::BusRules linRules()
{
    using E = UdsFlowWorker::Exchange;
    UdsFlowWorker::BusRules r{};
    r.flowName = "LIN UDS flow";
    r.noAnswer = PODLINK_LINUDS_TIMEOUT;
    r.noAnswerWaits = false;
    r.pollMs = 1;
    r.timerBeforeRequest = UdsFlowWorker::bit(E::General) | UdsFlowWorker::bit(E::RequestDownload)
                           | UdsFlowWorker::bit(E::TransferExit) | UdsFlowWorker::bit(E::BlockCheck)
                           | UdsFlowWorker::bit(E::ImageCheck);
    r.openingMatchMustBePending = true;
    r.maxRequest = PODLINK_LINUDS_PDU_MAX;
    r.lengthFieldBytes = 4;
    r.emptyExitByte = '\0';
    r.exitAnsweredByCheck = true;
    r.progressBeforePiece = true;
    r.reportBlockErase = false;
    r.testerPresentBeforeStep = false;
    r.testerPresentAfterStep = true;
    r.testerPresentAtDownload = true;
    r.testerPresentAfter = UdsFlowWorker::bit(E::Erase) | UdsFlowWorker::bit(E::TransferData)
                           | UdsFlowWorker::bit(E::TransferExit) | UdsFlowWorker::bit(E::BlockCheck)
                           | UdsFlowWorker::bit(E::ImageCheck);
    r.testerPresentWhileErasingRange = true;
    return r;
}

} // namespace

QString ThreadLINUDSBootloader::resultText(int code)
{
    switch (code) {
    case -98: return QStringLiteral("USB Transmission Error");
    case -99: return QStringLiteral("LIN Transmission Error");
    case -100:
    case -101: return QStringLiteral("Slave Not Respond");
    case -103: return QStringLiteral("Sequence Number Error");
    case -104: return QStringLiteral("First Frame Error");
    case -105: return QStringLiteral("PDU Error");
    case -106: return QStringLiteral("Unknown Error");
    case -107: return QStringLiteral("Buffer Overflow");
    case -108: return QStringLiteral("LIN UDS Error");
    default: return QString();
    }
}

ThreadLINUDSBootloader::ThreadLINUDSBootloader(const DEV_STATE &DevState, int LINIndex,
                                               const QList<UDS_BOOT_PARA> &UDSParaList,
                                               const LIN_UDSSetting &UDSSetting, QObject *parent)
    : UdsFlowWorker(linRules(), DevState, uint8_t(LINIndex), UDSParaList, parent), m_setting(UDSSetting)
{
    registerCoreMetaTypes();
}

ThreadLINUDSBootloader::~ThreadLINUDSBootloader()
{
    stopAndWait();  // before the members the run uses go away
}

bool ThreadLINUDSBootloader::setBootPara(const DEV_STATE &DevState, int LINIndex,
                                         const QList<UDS_BOOT_PARA> &UDSParaList, const LIN_UDSSetting &UDSSetting)
{
    if (!mayChangeParameters())
        return false;
    setFlow(DevState, uint8_t(LINIndex), UDSParaList);
    m_setting = UDSSetting;
    return true;
}

bool ThreadLINUDSBootloader::setUDSSetting(const LIN_UDSSetting &UDSSetting)
{
    if (!mayChangeParameters())
        return false;
    m_setting = UDSSetting;
    return true;
}

void ThreadLINUDSBootloader::initChannel(uint32_t bitrate)
{
    LIN_EX_Init(m_devState.DevHandle, m_channel, bitrate, 1);
}

void ThreadLINUDSBootloader::prepareChannel(bool rateSwitched)
{
    m_lastTesterPresentMs = nowMs();
    const uint8_t ch = m_channel;
    const uint32_t configured = ch < LIN_PORT_CHANNELS ? m_devState.LINConfig[ch].Baudrate : 19200;
    // The channel must be master at its configured rate. A channel the dock
    // runs that way is left as it is, so its reception goes on undisturbed.
    const bool runningMaster = ch < LIN_PORT_CHANNELS && m_devState.LINChStarted[ch]
                               && m_devState.LINConfig[ch].MasterMode == 1;
    if (!runningMaster || rateSwitched)
        initChannel(configured);
}

void ThreadLINUDSBootloader::addressStep(bool functional)
{
    m_address = linUdsAddress(m_setting, functional ? m_setting.FuncAddr : m_setting.PhyAddr);
}

int ThreadLINUDSBootloader::send(const LIN_UDS_ADDR &addr, const QByteArray &req)
{
    return LIN_UDS_Request(m_devState.DevHandle, m_channel, &addr, reinterpret_cast<const uint8_t *>(req.constData()),
                           req.size());
}

void ThreadLINUDSBootloader::requested(Exchange kind, int result, bool answerAwaited)
{
    // The frames of a request whose answer no read fetches, and those of
    // every piece's request, go to the trace now.
    if (kind == Exchange::TransferData || (result == 0 && !answerAwaited))
        readUDSFrames();
    if (kind == Exchange::TransferData && result != 0)
        qCWarning(logAdapter).noquote() << "Sending a transfer request failed:" << result;
}

int ThreadLINUDSBootloader::read(const LIN_UDS_ADDR &addr, QByteArray *answer)
{
    static thread_local std::vector<uint8_t> buffer(PODLINK_LINUDS_RESPONSE_MAX);
    // One read of up to TimeOutMs, given up on an abort.
    const int n = m_abort.read(int(m_setting.TimeOutMs), PODLINK_LINUDS_TIMEOUT, UdsFlashClock::current(), [&](int ms) {
        return LIN_UDS_Response(m_devState.DevHandle, m_channel, &addr, buffer.data(), ms);
    });
    *answer = n > 0 ? QByteArray(reinterpret_cast<const char *>(buffer.data()), std::min(n, PODLINK_LINUDS_RESPONSE_MAX))
                    : QByteArray();
    readUDSFrames();
    return n;
}

void ThreadLINUDSBootloader::readUDSFrames()
{
    static thread_local std::vector<LIN_EX_MSG> frames(PODLINK_LINUDS_TRACE_MAX);
    const int n = LIN_UDS_GetMsg(m_devState.DevHandle, m_channel, frames.data(), int(frames.size()));
    QList<LIN_EX_MSG> list;
    list.reserve(std::max(n, 0));
    for (int i = 0; i < n; ++i)
        list.append(frames[size_t(i)]);
    emit gotNewData(m_devState.DevHandle, char(m_channel), list);
}

void ThreadLINUDSBootloader::testerPresent()
{
    if (!m_setting.TesterPresentEnabled || aborted()
        || nowMs() - m_lastTesterPresentMs < qint64(m_setting.TesterPresentTimeMs))
        return;
    m_lastTesterPresentMs = nowMs();
    QByteArray pdu = m_setting.TesterPresentPara;
    if (m_setting.TesterPresentNoResp && pdu.size() >= 2)
        pdu[1] = char(uchar(pdu[1]) | 0x80);
    LIN_UDS_ADDR addr = m_address;
    addr.NAD = m_setting.TesterPresentAddrType == 0 ? m_setting.PhyAddr : m_setting.FuncAddr;
    qCDebug(logEngine).noquote() << "Tester present, STmin" << addr.STmin;
    if (pdu.isEmpty() || send(addr, pdu) != 0)
        return;
    readUDSFrames();
    if (m_setting.TesterPresentNoResp)
        return;
    // Its answers are read until one that is no response-pending, the
    // time-out or a stop; none is judged.
    const qint64 start = nowMs();
    const uint8_t sid = byteAt(pdu, 0);
    QByteArray answer;
    for (;;) {
        const int n = read(addr, &answer);
        qCDebug(logEngine).noquote() << "Tester present answer status:" << n;
        if ((n > 2 && !UdsAnswer::isPending(n, answer, sid)) || n == 1 || n == 2)
            break;
        // Pending, nothing yet or a transfer error: ask again shortly.
        if (!sleepMs(1) || nowMs() - start > qint64(m_setting.TimeOutMs) || !m_runFlag)
            break;
    }
}

QString ThreadLINUDSBootloader::text(Text which, const QString &arg) const
{
    switch (which) {
    case Text::Success: return tr("成功");
    case Text::Erasing: return tr("擦除数据...");
    case Text::Erased: return tr("擦除成功");
    case Text::Sending: return tr("发送数据：%1%").arg(arg);
    case Text::Checked: return tr("校验成功");
    case Text::Sent: return tr("发送成功");
    case Text::KeyLibraryNotSet: return tr("安全解锁文件不存在");
    case Text::KeyLibraryMissing: return tr("安全解锁文件不存在：%1").arg(arg);
    case Text::NoKeyFunction: return tr("获取解锁文件函数错误");
    case Text::NoKey: return tr("解锁文件没有计算出密钥");
    case Text::ImageNotSet: return tr("文件读取错误");
    case Text::ImageMissing: return tr("文件读取错误：%1").arg(arg);
    case Text::ImageUnreadable: return tr("文件读取错误[%1]").arg(arg);
    case Text::NoLengthFormat: return tr("响应错误");
    case Text::BlockTooShort: return tr("响应错误[%1]").arg(arg);
    }
    return QString();
}

QString ThreadLINUDSBootloader::notSentText(Exchange kind, const QByteArray &, int result) const
{
    switch (kind) {
    case Exchange::Key:
    case Exchange::Transition:
    case Exchange::Erase: return tr("请求失败(%1)").arg(result);
    case Exchange::TransferData: return tr("请求错误[%1]").arg(result);
    case Exchange::BlockCheck: return tr("CRC请求错误(%1)").arg(result);
    case Exchange::ImageCheck: return tr("请求错误");
    case Exchange::General:
    case Exchange::Opening:
    case Exchange::RequestDownload:
    case Exchange::TransferExit: break;
    }
    return tr("请求错误(%1)").arg(result);
}

QString ThreadLINUDSBootloader::failedText(Exchange kind, const QByteArray &req, int n, const QByteArray &answer) const
{
    // A negative result is named by its text, where the answer's bytes are
    // not what the text shows.
    const QString named = n < 0 ? resultText(n) : hexText(answer);
    switch (kind) {
    case Exchange::Opening: return tr("响应错误[%1]").arg(hexText(answer));
    case Exchange::Key: return tr("安全访问响应错误[%1]").arg(hexText(answer));
    case Exchange::Transition: return tr("波特率切换响应错误[%1]").arg(hexText(answer));
    case Exchange::Erase: return tr("擦除响应错误[%1]").arg(named);
    case Exchange::TransferExit:
    case Exchange::ImageCheck:
        return n < 0 ? tr("响应错误[%1]").arg(named) : tr("CRC响应错误[%1]").arg(hexText(answer));
    case Exchange::BlockCheck:
        return n < 0 ? tr("响应错误[%1]").arg(named)
                     : tr("CRC响应错误[%1]%2").arg(hexText(answer), hexText(req.left(4)));
    case Exchange::General:
    case Exchange::RequestDownload:
    case Exchange::TransferData: break;
    }
    return tr("响应错误[%1]").arg(named);
}

QString ThreadLINUDSBootloader::timedOutText(Exchange) const
{
    return tr("响应超时错误");
}
