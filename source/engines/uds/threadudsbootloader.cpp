#include "threadudsbootloader.h"

#include "logfile.h"
#include "podlink.h"
#include "udsanswer.h"
#include "udsflashclock.h"

#include <QDebug>

#include <cstring>

namespace {

using UdsAnswer::hexText;

// CAN: the adapter's "nothing yet" keeps every wait going, polled every
// 10 ms, each deadline counted from the request; a seed or verify answer
// that begins with the expected bytes completes its step whatever it is;
// every RequestTransferExit expects the positive answer to its service
// byte, also when it carries the block's check code; the tester present
// that the window asks for goes out before a step or after a download's
// exchange.
UdsFlowWorker::BusRules canRules()
{
    using E = UdsFlowWorker::Exchange;
    UdsFlowWorker::BusRules r{};
    r.flowName = "UDS flow";
    r.noAnswer = PODLINK_UDS_NO_RESPONSE;
    r.noAnswerWaits = true;
    r.pollMs = 10;
    r.timerBeforeRequest = 0;
    r.openingMatchMustBePending = false;
    r.maxRequest = PODLINK_UDS_REQUEST_MAX;
    r.lengthFieldBytes = 8;
    r.emptyExitByte = 0x37;
    r.exitAnsweredByCheck = false;
    r.progressBeforePiece = false;
    r.reportBlockErase = true;
    r.testerPresentBeforeStep = true;
    r.testerPresentAfterStep = false;
    r.testerPresentAtDownload = false;
    r.testerPresentAfter = UdsFlowWorker::bit(E::Erase) | UdsFlowWorker::bit(E::RequestDownload)
                           | UdsFlowWorker::bit(E::TransferData) | UdsFlowWorker::bit(E::TransferExit)
                           | UdsFlowWorker::bit(E::BlockCheck) | UdsFlowWorker::bit(E::ImageCheck);
    r.testerPresentWhileErasingRange = false;
    return r;
}

} // namespace

ThreadUDSBootloader::ThreadUDSBootloader(const DEV_STATE &DevState, char CANIndex,
                                         const QList<UDS_BOOT_PARA> &UDSBootParaList,
                                         const CAN_UDSSetting &UDSSetting, QObject *parent)
    : UdsFlowWorker(canRules(), DevState, uint8_t(CANIndex), UDSBootParaList, parent), m_setting(UDSSetting)
{
}

ThreadUDSBootloader::~ThreadUDSBootloader()
{
    stopAndWait();  // before the members the run uses go away
}

bool ThreadUDSBootloader::setRunPara(const DEV_STATE &DevState, char CANIndex,
                                     const QList<UDS_BOOT_PARA> &UDSBootParaList, const CAN_UDSSetting &UDSSetting)
{
    if (!mayChangeParameters())
        return false;
    setFlow(DevState, uint8_t(CANIndex), UDSBootParaList);
    m_setting = UDSSetting;
    return true;
}

void ThreadUDSBootloader::sendTesterPresent()
{
    m_testerPresentDue = true;
}

void ThreadUDSBootloader::initChannel(uint32_t nominal)
{
    const int h = m_devState.DevHandle;
    const uint8_t ch = m_channel;
    if (m_devState.CANFDSupport) {
        CANFD_INIT_CONFIG cfg;
        memset(&cfg, 0, sizeof cfg);
        const uint32_t data = ch < CAN_PORT_CHANNELS ? std::max(m_devState.DBT[ch], nominal) : nominal;
        CANFD_CalcBaudRate(h, &cfg, nominal, data);
        CANFD_InitChannel(h, ch, &cfg);
        CANFD_StartReceive(h, ch);
    } else {
        CAN_INIT_CONFIG cfg;
        memset(&cfg, 0, sizeof cfg);
        CAN_CalcBaudRate(h, &cfg, nominal);
        CAN_InitChannel(h, ch, &cfg);
        CAN_StartReceive(h, ch);
    }
}

void ThreadUDSBootloader::prepareChannel(bool rateSwitched)
{
    qCDebug(logEngine).noquote() << "UDS flow starts, request max DLC" << m_setting.ReqMaxDLC;
    // Every run starts at the configured rate: a rate a link-control step
    // left behind is undone. A channel already at its rate is not touched,
    // so its reception and time base go on undisturbed.
    if (rateSwitched)
        initChannel(m_channel < CAN_PORT_CHANNELS ? m_devState.NBT[m_channel] : 500000);
}

void ThreadUDSBootloader::addressStep(bool functional)
{
    m_address = CANUDSSettings::requestAddress(m_setting, functional ? m_setting.FuncAddr : m_setting.PhyAddr);
    m_address.ResID = m_setting.RespAddr;
}

int ThreadUDSBootloader::send(const CAN_UDS_ADDR &addr, const QByteArray &req)
{
    return CAN_UDS_Request(m_devState.DevHandle, m_channel, &addr, reinterpret_cast<const uint8_t *>(req.constData()),
                           req.size());
}

int ThreadUDSBootloader::read(const CAN_UDS_ADDR &addr, QByteArray *answer)
{
    static thread_local uint8_t buffer[PODLINK_UDS_RESPONSE_MAX];
    // One read of up to TimeOutMs, given up on an abort.
    const int r = m_abort.read(int(m_setting.TimeOutMs), PODLINK_UDS_NO_RESPONSE, UdsFlashClock::current(), [&](int ms) {
        return CAN_UDS_Response(m_devState.DevHandle, m_channel, &addr, buffer, ms);
    });
    *answer = r > 0 ? QByteArray(reinterpret_cast<const char *>(buffer), std::min(r, PODLINK_UDS_RESPONSE_MAX))
                    : QByteArray();
    return r;
}

void ThreadUDSBootloader::testerPresent()
{
    if (!m_testerPresentDue.exchange(false) || !m_setting.TesterPresentEnabled || aborted())
        return;
    CAN_UDS_ADDR addr = CANUDSSettings::requestAddress(m_setting, m_setting.TesterPresentAddrType ? m_setting.FuncAddr
                                                                                                  : m_setting.PhyAddr);
    addr.ResID = m_setting.RespAddr;
    const QByteArray req = QByteArray::fromHex(m_setting.TesterPresentNoResp ? "3E80" : "3E00");
    QByteArray answer;
    if (send(addr, req) == 0 && !m_setting.TesterPresentNoResp)
        read(addr, &answer);
}

QString ThreadUDSBootloader::text(Text which, const QString &arg) const
{
    switch (which) {
    case Text::Success: return tr("成功");
    case Text::Erasing: return tr("擦除数据...");
    case Text::Erased: return tr("擦除成功");
    case Text::Sending: return tr("发送数据：%1%").arg(arg);
    case Text::Checked: return tr("校验成功");
    case Text::Sent: return tr("发送成功");
    case Text::KeyLibraryNotSet: return tr("未设置解锁文件");
    case Text::KeyLibraryMissing: return tr("找不到解锁文件：%1").arg(arg);
    case Text::NoKeyFunction: return tr("获取函数错误");
    case Text::NoKey: return tr("解锁文件没有计算出密钥");
    case Text::ImageNotSet: return tr("未设置程序文件");
    case Text::ImageMissing: return tr("找不到程序文件：%1").arg(arg);
    case Text::ImageUnreadable: return tr("文件解析错误[%1]").arg(arg);
    case Text::NoLengthFormat:
    case Text::BlockTooShort: return tr("响应错误[%1]").arg(arg);
    }
    return QString();
}

QString ThreadUDSBootloader::notSentText(Exchange kind, const QByteArray &req, int result) const
{
    switch (kind) {
    case Exchange::General:
    case Exchange::Opening: return tr("请求错误");
    case Exchange::Key:
    case Exchange::Transition:
    case Exchange::Erase: return tr("请求失败");
    case Exchange::BlockCheck: return tr("CRC请求错误");
    case Exchange::RequestDownload:
    case Exchange::TransferData:
    case Exchange::TransferExit:
    case Exchange::ImageCheck: break;
    }
    return tr("[%1]请求错误ret=%2").arg(UdsAnswer::byteAt(req, 0), 2, 16, QLatin1Char('0')).arg(result);
}

QString ThreadUDSBootloader::failedText(Exchange kind, const QByteArray &, int, const QByteArray &answer) const
{
    switch (kind) {
    case Exchange::General:
    case Exchange::Opening:
    case Exchange::RequestDownload: return tr("响应错误[%1]").arg(hexText(answer));
    case Exchange::Key: return tr("安全访问响应错误[%1]").arg(hexText(answer));
    case Exchange::Transition: return tr("波特率切换响应错误[%1]").arg(hexText(answer));
    case Exchange::Erase: return tr("擦除响应错误[%1]").arg(hexText(answer));
    case Exchange::TransferData: return tr("响应错误");
    case Exchange::TransferExit:
    case Exchange::BlockCheck:
    case Exchange::ImageCheck: break;
    }
    return tr("CRC响应错误[%1]").arg(hexText(answer));
}

QString ThreadUDSBootloader::timedOutText(Exchange kind) const
{
    if (kind == Exchange::Key)
        return tr("安全访问响应超时错误");
    if (kind == Exchange::Transition)
        return tr("波特率切换响应超时错误");
    return tr("响应超时错误");
}
