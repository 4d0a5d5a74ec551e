#include "threadlinudsbootloader.h"

#include "logfile.h"
#include "metatypes.h"
#include "podlink.h"
#include "seedkey.h"
#include "udsanswer.h"
#include "udsdownload.h"
#include "udsflashclock.h"
#include "udsflowcheck.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>

#include <vector>

namespace {

using UdsFlashClock::nowMs;

using UdsAnswer::byteAt;
using UdsAnswer::hexText;

// A step timer on UdsFlashClock.
struct StepTimer
{
    qint64 start = nowMs();
    void restart() { start = nowMs(); }
    bool passed(qint64 ms) const { return nowMs() - start > ms; }
    qint64 elapsed() const { return nowMs() - start; }
};

using UdsAnswer::Alternative;
using UdsAnswer::Fail;
using UdsAnswer::Pass;
using UdsAnswer::Wait;

// An answer that begins with the expected bytes passes, a pending one waits,
// anything else fails.
UdsAnswer::Judge expectedOrPending(const QByteArray &req, const QByteArray &expected)
{
    const uint8_t sid = byteAt(req, 0);
    return [sid, expected](int n, const QByteArray &a) {
        if (UdsAnswer::startsWith(n, a, expected))
            return int(Pass);
        return UdsAnswer::isPending(n, a, sid) ? int(Wait) : int(Fail);
    };
}

// A failure text with the answer's bytes in place of %1.
std::function<QString(int, const QByteArray &)> hexError(const QString &text)
{
    return [text](int, const QByteArray &a) { return QString(text).arg(hexText(a)); };
}

// On LIN a RequestTransferExit that carries the block's check code is
// answered like a check: its answer begins with the expected check answer.
const UdsFlowWorker::BusRules kLinRules{"LIN UDS flow", true};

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
    : UdsFlowWorker(kLinRules, DevState, uint8_t(LINIndex), UDSParaList, parent), m_setting(UDSSetting)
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

int ThreadLINUDSBootloader::request(const LIN_UDS_ADDR &addr, const QByteArray &req)
{
    // Nothing is sent once the run is aborted.
    if (aborted())
        return PODLINK_LINUDS_TRAN_USB;
    return LIN_UDS_Request(m_devState.DevHandle, m_channel, &addr, reinterpret_cast<const uint8_t *>(req.constData()),
                           req.size());
}

int ThreadLINUDSBootloader::response(const LIN_UDS_ADDR &addr, QByteArray *resp)
{
    static thread_local std::vector<uint8_t> buffer(PODLINK_LINUDS_RESPONSE_MAX);
    // One read of up to TimeOutMs, given up on an abort.
    const int n = m_abort.read(int(m_setting.TimeOutMs), PODLINK_LINUDS_TIMEOUT, UdsFlashClock::current(), [&](int ms) {
        return LIN_UDS_Response(m_devState.DevHandle, m_channel, &addr, buffer.data(), ms);
    });
    *resp = n > 0 ? QByteArray(reinterpret_cast<const char *>(buffer.data()), std::min(n, PODLINK_LINUDS_RESPONSE_MAX))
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

int ThreadLINUDSBootloader::getUDSResponse(const LIN_UDS_ADDR &addr, uint8_t sid, QByteArray *resp)
{
    const StepTimer timer;
    int n = 0;
    for (;;) {
        n = response(addr, resp);
        qCDebug(logEngine).noquote() << "LIN UDS answer status:" << n;
        if (n > 2 && !UdsAnswer::isPending(n, *resp, sid))
            break;
        if (n == 1 || n == 2)
            break;
        // Pending, nothing yet or a transfer error: ask again shortly.
        if (!sleepMs(1) || timer.passed(m_setting.TimeOutMs) || !m_runFlag)
            break;
    }
    return n;
}

void ThreadLINUDSBootloader::sendTesterPresent(const LIN_UDS_ADDR &stepAddr)
{
    if (!m_setting.TesterPresentEnabled || aborted()
        || nowMs() - m_lastTesterPresentMs < qint64(m_setting.TesterPresentTimeMs))
        return;
    m_lastTesterPresentMs = nowMs();
    QByteArray pdu = m_setting.TesterPresentPara;
    if (m_setting.TesterPresentNoResp && pdu.size() >= 2)
        pdu[1] = char(uchar(pdu[1]) | 0x80);
    LIN_UDS_ADDR addr = stepAddr;
    addr.NAD = m_setting.TesterPresentAddrType == 0 ? m_setting.PhyAddr : m_setting.FuncAddr;
    qCDebug(logEngine).noquote() << "Tester present, STmin" << addr.STmin;
    if (pdu.isEmpty() || request(addr, pdu) != 0)
        return;
    readUDSFrames();
    if (!m_setting.TesterPresentNoResp) {
        QByteArray resp;
        getUDSResponse(addr, byteAt(pdu, 0), &resp);
    }
}

LIN_UDS_ADDR ThreadLINUDSBootloader::addressOf(const UDS_BOOT_PARA &step) const
{
    return linUdsAddress(m_setting, step.UDSData.AddrType ? m_setting.FuncAddr : m_setting.PhyAddr);
}

void ThreadLINUDSBootloader::prepareChannel()
{
    m_lastTesterPresentMs = nowMs();
    const uint8_t ch = m_channel;
    const uint32_t configured = ch < LIN_PORT_CHANNELS ? m_devState.LINConfig[ch].Baudrate : 19200;
    // The channel must be master at its configured rate. A channel the dock
    // runs that way is left as it is, so its reception goes on undisturbed.
    const bool runningMaster = ch < LIN_PORT_CHANNELS && m_devState.LINChStarted[ch]
                               && m_devState.LINConfig[ch].MasterMode == 1;
    if (!runningMaster || m_switchedRate != 0)
        initChannel(configured);
    m_switchedRate = 0;
}

QString ThreadLINUDSBootloader::answerError(int n, const QByteArray &answer)
{
    return tr("响应错误[%1]").arg(n < 0 ? resultText(n) : hexText(answer));
}

int ThreadLINUDSBootloader::awaitAnswer(int index, const LIN_UDS_ADDR &addr, qint64 sinceMs, qint64 deadlineMs,
                                        const UdsAnswer::Judge &judge, const FailText &failText, QByteArray *resp,
                                        bool testerPresentWhileWaiting)
{
    for (;;) {
        const int n = response(addr, resp);
        if (aborted())
            return Fail; // not reported: the run ends as a stopped one
        const int v = judge(n, *resp);
        if (v == Fail)
            report(index, 0, failText(n, *resp));
        if (v != Wait)
            return v;
        // An adapter that returns at once must not make this a busy loop.
        if (!sleepMs(1))
            return Fail; // aborted
        if (nowMs() - sinceMs > deadlineMs) {
            report(index, 0, tr("响应超时错误"));
            return Fail;
        }
        if (testerPresentWhileWaiting)
            sendTesterPresent(addr);
    }
}

bool ThreadLINUDSBootloader::send(int index, const LIN_UDS_ADDR &addr, const QByteArray &req, const QString &notSent)
{
    const int r = request(addr, req);
    if (r != 0)
        report(index, 0, notSent.contains(QLatin1String("%1")) ? QString(notSent).arg(r) : notSent);
    return r == 0;
}

ThreadLINUDSBootloader::End ThreadLINUDSBootloader::generalStep(int index, const UDS_BOOT_PARA &step)
{
    const LIN_UDS_ADDR addr = addressOf(step);
    const UDS_DATA &d = step.UDSData;
    QByteArray req = d.ReqData;
    if (d.SuppressResp && req.size() >= 2)
        req[1] = char(uchar(req[1]) | 0x80);
    const qint64 since = nowMs();
    if (!send(index, addr, req, tr("请求错误(%1)")))
        return End::Stop;
    if (d.SuppressResp) {
        readUDSFrames();
    } else {
        // The expected bytes alone decide; no service byte is checked.
        const uint8_t sid = byteAt(req, 0);
        QByteArray resp;
        const auto judge = [&](int n, const QByteArray &a) {
            qCDebug(logEngine).noquote() << "Answer" << n << ":" << hexText(a);
            if (UdsAnswer::startsWith(n, a, d.CheckData))
                return int(Pass);
            return UdsAnswer::isPending(n, a, sid) ? int(Wait) : int(Fail);
        };
        if (awaitAnswer(index, addr, since, m_setting.TimeOutMs, judge, answerError, &resp) == Fail)
            return End::Stop;
    }
    report(index, 1, tr("成功"));
    sendTesterPresent(addr);
    return End::Continue;
}

int ThreadLINUDSBootloader::firstExchange(int index, const LIN_UDS_ADDR &addr, const UDS_BOOT_PARA &step,
                                          int minimum, QByteArray *resp)
{
    const QByteArray &req = step.UDSData.ReqData;
    const QByteArray &expected = step.UDSData.CheckData;
    const int r = request(addr, req);
    qCDebug(logEngine).noquote() << "Request" << hexText(req) << "sent:" << r;
    if (r != 0) {
        report(index, 0, tr("请求错误(%1)").arg(r));
        return Fail;
    }
    if (step.UDSData.SuppressResp) {
        readUDSFrames();
        report(index, 1, tr("成功"));
        sendTesterPresent(addr);
        return Alternative;
    }
    const uint8_t sid = byteAt(req, 0);
    const auto judge = [&](int n, const QByteArray &a) {
        qCDebug(logEngine).noquote() << "Answer" << n << ":" << hexText(a);
        if (n < minimum)
            return int(Fail);
        if (byteAt(a, 0) == uint8_t(sid + 0x40))
            return int(Pass);
        if (!UdsAnswer::isPending(n, a, sid))
            return int(Fail);
        // A pending answer that matches the expected bytes completes the step.
        return UdsAnswer::startsWith(n, a, expected) ? int(Alternative) : int(Wait);
    };
    const int v = awaitAnswer(index, addr, nowMs(), m_setting.TimeOutMs, judge,
                              [](int, const QByteArray &a) { return tr("响应错误[%1]").arg(hexText(a)); }, resp);
    if (v == Alternative) {
        report(index, 1, tr("成功"));
        sendTesterPresent(addr);
    }
    return v;
}

ThreadLINUDSBootloader::End ThreadLINUDSBootloader::securityStep(int index, const UDS_BOOT_PARA &step)
{
    const LIN_UDS_ADDR addr = addressOf(step);
    const UDS_DATA &d = step.UDSData;
    const QByteArray &req = d.ReqData;
    QByteArray resp;
    const int first = firstExchange(index, addr, step, 3, &resp);
    if (first != Pass)
        return first == Fail ? End::Stop : End::Continue;
    const QByteArray seed = resp.mid(2, int(SeedKey::MaxKeySize));
    const QString lib = step.GenerateKeyFile;
    if (lib.isEmpty() || !QFileInfo(lib).isFile()) {
        report(index, 0, lib.isEmpty() ? tr("安全解锁文件不存在") : tr("安全解锁文件不存在：%1").arg(lib));
        qCDebug(logEngine).noquote() << "Key file error" << lib;
        return End::Stop;
    }
    // GenerateKeyEx, else ZEVKey, else GenerateKeyExOpt.
    const SeedKey::Result key = SeedKey::computeKey(lib, seed, uint8_t(step.SecurityLevel), step.ExSeed);
    if (key.outcome == SeedKey::Outcome::NotApproved)
        qCWarning(logEngine).noquote() << "Seed-to-key library not confirmed by the user:" << lib;
    if (key.outcome == SeedKey::Outcome::NotApproved || key.outcome == SeedKey::Outcome::NoExport
        || key.outcome == SeedKey::Outcome::NoFile) {
        report(index, 0, tr("获取解锁文件函数错误"));
        qCDebug(logEngine).noquote() << "Key file error";
        return End::Stop;
    }
    if (key.outcome == SeedKey::Outcome::NoKey) {
        // Never a send-key request without its key.
        report(index, 0, tr("解锁文件没有计算出密钥"));
        return End::Stop;
    }
    QByteArray keyReq;
    keyReq.append(char(step.ServiceID));
    keyReq.append(char(byteAt(req, 1) + 1));
    keyReq.append(key.key);
    if (!send(index, addr, keyReq, tr("请求失败(%1)")))
        return End::Stop;
    if (awaitAnswer(index, addr, nowMs(), m_setting.TimeOutMs, expectedOrPending(keyReq, d.CheckData),
                    hexError(tr("安全访问响应错误[%1]")), &resp)
        == Fail)
        return End::Stop;
    report(index, 1, tr("成功"));
    sendTesterPresent(addr);
    return End::Continue;
}

ThreadLINUDSBootloader::End ThreadLINUDSBootloader::linkControlStep(int index, const UDS_BOOT_PARA &step)
{
    const LIN_UDS_ADDR addr = addressOf(step);
    const UDS_DATA &d = step.UDSData;
    QByteArray resp;
    const int first = firstExchange(index, addr, step, 2, &resp);
    if (first != Pass)
        return first == Fail ? End::Stop : End::Continue;
    const QByteArray transition = QByteArray::fromHex("8703");
    if (!send(index, addr, transition, tr("请求失败(%1)")))
        return End::Stop;
    if (awaitAnswer(index, addr, nowMs(), m_setting.TimeOutMs, expectedOrPending(transition, d.CheckData),
                    hexError(tr("波特率切换响应错误[%1]")), &resp)
        == Fail)
        return End::Stop;
    initChannel(uint32_t(step.LinkControlBaud));
    m_switchedRate = uint32_t(step.LinkControlBaud);
    report(index, 1, tr("成功"));
    sendTesterPresent(addr);
    return End::Continue;
}

ThreadLINUDSBootloader::End ThreadLINUDSBootloader::downloadStep(int index, const UDS_BOOT_PARA &step)
{
    const LIN_UDS_ADDR addr = addressOf(step);
    const UDSTxFilePara &t = step.TxFilePara;
    const QByteArray &data = step.UDSData.ReqData;
    sendTesterPresent(addr);
    if (t.AppFileName.isEmpty() || !QFileInfo(t.AppFileName).isFile()) {
        report(index, 0, t.AppFileName.isEmpty() ? tr("文件读取错误") : tr("文件读取错误：%1").arg(t.AppFileName));
        qCDebug(logEngine).noquote() << "app file error";
        return End::Stop;
    }
    QByteArray resp;

    // An erase request and its answer; false when the flow ended. The
    // adapter's "no answer yet" keeps the erase waiting like a pending answer.
    auto erase = [&](const QByteArray &req, bool testerPresentWhileWaiting) {
        if (!send(index, addr, req, tr("请求失败(%1)")))
            return false;
        report(index, 2, tr("擦除数据..."));
        const uint8_t sid = byteAt(req, 0);
        const auto judge = [&](int n, const QByteArray &a) {
            if (UdsAnswer::startsWith(n, a, t.EraseResp))
                return int(Pass);
            return n == PODLINK_LINUDS_TIMEOUT || UdsAnswer::isPending(n, a, sid) ? int(Wait) : int(Fail);
        };
        const auto failText = [](int n, const QByteArray &a) {
            return tr("擦除响应错误[%1]").arg(n < 0 ? resultText(n) : hexText(a));
        };
        return awaitAnswer(index, addr, nowMs(), t.EraseTimeoutMs, judge, failText, &resp, testerPresentWhileWaiting)
               != Fail;
    };
    // A check or exit request and its answer, which `ok` accepts; false when
    // the flow ended. failText: of a wrong answer (%1 its bytes).
    auto check = [&](const QByteArray &req, const QString &notSent, const std::function<bool(int)> &ok,
                     const QString &failText) {
        const qint64 since = nowMs();
        if (!send(index, addr, req, notSent))
            return false;
        const uint8_t sid = byteAt(req, 0);
        const auto judge = [&](int n, const QByteArray &a) {
            if (ok(n))
                return int(Pass);
            return UdsAnswer::isPending(n, a, sid) ? int(Wait) : int(Fail);
        };
        const auto text = [&](int n, const QByteArray &a) {
            return n < 0 ? answerError(n, a) : QString(failText).arg(hexText(a));
        };
        return awaitAnswer(index, addr, since, m_setting.TimeOutMs, judge, text, &resp) != Fail;
    };

    if (t.EraseMode == 3) {
        if (!erase(t.ErasePara, false))
            return End::Stop;
        report(index, 2, tr("擦除成功"));
        sendTesterPresent(addr);
    }

    UdsDownload::Plan plan;
    const ImageFile::Result parsed = UdsDownload::plan(t, &plan);
    if (!parsed.ok()) {
        report(index, 0, tr("文件读取错误[%1]").arg(ImageFile::errorText(parsed)));
        qCDebug(logEngine).noquote() << "app file error:" << ImageFile::errorText(parsed);
        return End::Stop;
    }
    const StepTimer transfer;
    const int w = UdsDownload::checkCodeBytes(t.Crc);

    if (t.EraseMode == 2) {
        if (!erase(UdsDownload::eraseWithRange(t.ErasePara, t.AddrSize, t.LenSize, plan.blocks[0].start,
                                               quint32(plan.total)),
                   true))
            return End::Stop;
        report(index, 2, tr("擦除成功"));
        sendTesterPresent(addr);
    }

    qint64 acked = 0;
    for (int bi : plan.enabled) {
        const ImageFile::Block &block = plan.blocks[bi];
        const quint32 length = quint32(block.data.size());
        if (t.EraseMode == 1) {
            if (!erase(UdsDownload::eraseWithRange(t.ErasePara, t.AddrSize, t.LenSize, block.start, length), true))
                return End::Stop;
            sendTesterPresent(addr);
        }

        const QByteArray rd = UdsDownload::requestDownload(data, t.AddrSize, t.LenSize, block.start, length);
        const qint64 rdSince = nowMs();
        if (!send(index, addr, rd, tr("请求错误(%1)")))
            return End::Stop;
        const uint8_t rdSid = byteAt(rd, 0);
        const auto rdJudge = [rdSid](int n, const QByteArray &a) {
            if (n >= 3 && byteAt(a, 0) == uint8_t(rdSid + 0x40))
                return int(Pass);
            return UdsAnswer::isPending(n, a, rdSid) ? int(Wait) : int(Fail);
        };
        if (awaitAnswer(index, addr, rdSince, m_setting.TimeOutMs, rdJudge, answerError, &resp) == Fail)
            return End::Stop;
        if (byteAt(resp, 1) < 0x10) {
            report(index, 0, tr("响应错误"));
            return End::Stop;
        }
        const quint64 maxLength = UdsDownload::maxBlockLength(resp, 4);
        qCDebug(logEngine).noquote() << "ECU block length:" << maxLength;
        if (maxLength <= 2) {
            report(index, 0, tr("响应错误[%1]").arg(hexText(resp)));
            return End::Stop;
        }
        const StepTimer blockTimer;
        uint8_t counter = 1;
        int offset = 0;
        for (int size : UdsDownload::pieces(length, UdsDownload::pieceSize(maxLength, PODLINK_LINUDS_PDU_MAX))) {
            report(index, 2, tr("发送数据：%1%").arg(UdsDownload::percent(acked, plan.total)));
            QByteArray req;
            req.reserve(size + 2);
            req.append(char(0x36));
            req.append(char(counter));
            req.append(block.data.constData() + offset, size);
            const int r = request(addr, req);
            readUDSFrames();
            if (r != 0) {
                qCWarning(logAdapter).noquote() << "Sending a transfer request failed:" << r;
                report(index, 0, tr("请求错误[%1]").arg(r));
                return End::Stop;
            }
            const auto tdJudge = [counter](int n, const QByteArray &a) {
                if (n >= 2 && byteAt(a, 0) == 0x76 && byteAt(a, 1) == counter)
                    return int(Pass);
                return UdsAnswer::isPending(n, a, 0x36) ? int(Wait) : int(Fail);
            };
            if (awaitAnswer(index, addr, nowMs(), m_setting.TimeOutMs, tdJudge, answerError, &resp) == Fail)
                return End::Stop;
            acked += size;
            report(index, 2, tr("发送数据：%1%").arg(UdsDownload::percent(acked, plan.total)));
            counter = UdsDownload::nextCounter(counter);
            sendTesterPresent(addr);
            offset += size;
        }
        qCDebug(logEngine).noquote() << "File sent in" << blockTimer.elapsed() << "ms at"
                                     << UdsDownload::kibPerSecond(plan.total, blockTimer.elapsed()) << "KiB/s";

        const quint32 blockCode =
            calcCrc(t.Crc, reinterpret_cast<const quint8 *>(block.data.constData()), quint32(block.data.size()));
        const QByteArray exitReq = UdsDownload::transferExit(t, blockCode, w, '\0');
        if (!check(exitReq, tr("请求错误(%1)"),
                   [&](int n) { return exitAccepted(t, exitReq, n, resp); },
                   tr("CRC响应错误[%1]")))
            return End::Stop;
        sendTesterPresent(addr);

        if (t.CRCCheckEnable[1]) {
            const QByteArray req = UdsDownload::checkRequest(t.CRCParaType2, blockCode, w);
            if (!check(req, tr("CRC请求错误(%1)"), [&](int n) { return UdsAnswer::startsWith(n, resp, t.CRCResp); },
                       tr("CRC响应错误[%1]%2").arg(QStringLiteral("%1"), hexText(req.left(4)))))
                return End::Stop;
            sendTesterPresent(addr);
        }
    }

    if (t.CRCCheckEnable[2]) {
        const QByteArray req = UdsDownload::checkRequest(t.CRCParaType3, plan.imageCode, w);
        if (!check(req, tr("请求错误"), [&](int n) { return UdsAnswer::startsWith(n, resp, t.CRCResp); },
                   tr("CRC响应错误[%1]")))
            return End::Stop;
        report(index, 2, tr("校验成功"));
        sendTesterPresent(addr);
    }
    report(index, 1, tr("发送成功"));
    qCDebug(logEngine).noquote() << "Download done at" << UdsDownload::kibPerSecond(plan.total, transfer.elapsed())
                                 << "KiB/s";
    return End::Continue;
}
