#include "threadudsbootloader.h"

#include "logfile.h"
#include "podlink.h"
#include "seedkey.h"
#include "udsanswer.h"
#include "udsdownload.h"
#include "udsflashclock.h"
#include "udsflowcheck.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMutexLocker>

#include <cstring>

namespace {

using UdsFlashClock::nowMs;

// The result of a request the worker did not send: the run was aborted.
constexpr int kNotSent = PODLINK_UDS_USB_ERROR;

using UdsAnswer::byteAt;
using UdsAnswer::hexText;
using UdsAnswer::startsWith;

// Response pending: the adapter's "nothing yet", or 7F sid 78.
bool pending(int r, const QByteArray &resp, uint8_t sid)
{
    return r == PODLINK_UDS_NO_RESPONSE || UdsAnswer::isPending(r, resp, sid);
}

using UdsAnswer::Alternative;
using UdsAnswer::Fail;
using UdsAnswer::Pass;
using UdsAnswer::TimedOut;
using UdsAnswer::Wait;

// The usual classifier: a successful answer, else pending, else failure.
UdsAnswer::Judge usual(uint8_t sid, std::function<bool(int, const QByteArray &)> success)
{
    return [sid, success](int r, const QByteArray &resp) {
        if (success(r, resp))
            return int(Pass);
        return pending(r, resp, sid) ? int(Wait) : int(Fail);
    };
}

// The first answer of a security or link-control step: the positive answer
// (Pass), an answer that starts with the expected bytes (Alternative: the
// step succeeds without a second exchange), pending, or a failure. An answer
// shorter than `minimum` bytes fails: a seed answer needs seed bytes after
// its two (3); a link-control answer is complete with two (C7 and the type).
UdsAnswer::Judge firstAnswer(uint8_t sid, const QByteArray &expected, int minimum)
{
    return [sid, expected, minimum](int r, const QByteArray &a) {
        if (r == PODLINK_UDS_NO_RESPONSE)
            return int(Wait);
        if (r < minimum)
            return int(Fail);
        if (byteAt(a, 0) == uint8_t(sid + 0x40))
            return int(Pass);
        if (a.startsWith(expected))
            return int(Alternative);
        return pending(r, a, sid) ? int(Wait) : int(Fail);
    };
}

// On CAN every RequestTransferExit expects the positive answer to its
// service byte, also when it carries the block's check code.
const UdsFlowWorker::BusRules kCanRules{"UDS flow", false};

} // namespace

// One channel's exchanges: a request, then answers until a verdict.
struct ThreadUDSBootloader::Exchange
{
    ThreadUDSBootloader *t;
    CAN_UDS_ADDR addr;

    int handle() const { return t->m_devState.DevHandle; }
    uint8_t channel() const { return t->m_channel; }

    // Nothing is sent once the run is aborted.
    int send(const QByteArray &req)
    {
        if (t->aborted())
            return kNotSent;
        return CAN_UDS_Request(handle(), channel(), &addr, reinterpret_cast<const uint8_t *>(req.constData()),
                               req.size());
    }

    // One read of up to TimeOutMs, given up on an abort.
    int read(uint8_t *buffer)
    {
        return t->m_abort.read(int(t->m_setting.TimeOutMs), PODLINK_UDS_NO_RESPONSE, UdsFlashClock::current(),
                               [&](int ms) { return CAN_UDS_Response(handle(), channel(), &addr, buffer, ms); });
    }

    // Reads until the classifier gives a verdict or more than deadlineMs
    // have passed since the first read (TimedOut, also when the run is
    // aborted). `logReads` is called after every read.
    int wait(int deadlineMs, const UdsAnswer::Judge &classify, QByteArray *resp, int *r,
             const std::function<void(int, const QByteArray &)> &logReads = nullptr)
    {
        static thread_local uint8_t buffer[PODLINK_UDS_RESPONSE_MAX];
        const qint64 start = nowMs();
        for (;;) {
            *r = read(buffer);
            if (t->aborted())
                return TimedOut;
            *resp = *r > 0 ? QByteArray(reinterpret_cast<const char *>(buffer), std::min(*r, PODLINK_UDS_RESPONSE_MAX))
                           : QByteArray();
            if (logReads)
                logReads(*r, *resp);
            const int v = classify(*r, *resp);
            if (v != Wait)
                return v;
            if (!t->sleepMs(10) || nowMs() - start > deadlineMs)
                return TimedOut;
        }
    }
};

ThreadUDSBootloader::ThreadUDSBootloader(const DEV_STATE &DevState, char CANIndex,
                                         const QList<UDS_BOOT_PARA> &UDSBootParaList,
                                         const CAN_UDSSetting &UDSSetting, QObject *parent)
    : UdsFlowWorker(kCanRules, DevState, uint8_t(CANIndex), UDSBootParaList, parent), m_setting(UDSSetting)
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

void ThreadUDSBootloader::serviceTesterPresent()
{
    if (!m_testerPresentDue.exchange(false) || !m_setting.TesterPresentEnabled || aborted())
        return;
    Exchange x{this, CANUDSSettings::requestAddress(m_setting, m_setting.TesterPresentAddrType ? m_setting.FuncAddr
                                                                                               : m_setting.PhyAddr)};
    x.addr.ResID = m_setting.RespAddr;
    QMutexLocker lock(&m_adapter);
    const QByteArray req = QByteArray::fromHex(m_setting.TesterPresentNoResp ? "3E80" : "3E00");
    if (x.send(req) == 0 && !m_setting.TesterPresentNoResp) {
        static thread_local uint8_t buffer[PODLINK_UDS_RESPONSE_MAX];
        x.read(buffer);
    }
}

void ThreadUDSBootloader::prepareChannel()
{
    qCDebug(logEngine).noquote() << "UDS flow starts, request max DLC" << m_setting.ReqMaxDLC;
    // Every run starts at the configured rate: a rate a link-control step
    // left behind is undone. A channel already at its rate is not touched,
    // so its reception and time base go on undisturbed.
    if (m_switchedRate != 0) {
        const uint8_t ch = m_channel;
        initChannel(ch < CAN_PORT_CHANNELS ? m_devState.NBT[ch] : 500000);
        m_switchedRate = 0;
    }
}

ThreadUDSBootloader::End ThreadUDSBootloader::generalStep(int index, const UDS_BOOT_PARA &step)
{
    const UDS_DATA &d = step.UDSData;
    Exchange x = exchangeFor(d);
    QMutexLocker lock(&m_adapter);
    QByteArray req = d.ReqData;
    if (d.SuppressResp && req.size() >= 2)
        req[1] = char(uchar(req[1]) | 0x80);
    if (x.send(req) != 0) {
        report(index, 0, tr("请求错误"));
        return End::Stop;
    }
    if (d.SuppressResp) {
        report(index, 1, tr("成功"));
        return End::Continue;
    }
    QByteArray resp;
    int r = 0;
    const int v = x.wait(m_setting.TimeOutMs,
                         usual(byteAt(req, 0), [&](int rr, const QByteArray &a) { return startsWith(rr, a, d.CheckData); }),
                         &resp, &r);
    if (v == Pass) {
        report(index, 1, tr("成功"));
        return End::Continue;
    }
    report(index, 0, v == TimedOut ? tr("响应超时错误") : tr("响应错误[%1]").arg(hexText(resp)));
    return End::Stop;
}

ThreadUDSBootloader::First ThreadUDSBootloader::firstExchange(int index, const UDS_BOOT_PARA &step, int minimum,
                                                              Exchange &x, QByteArray *resp, int *r)
{
    const QByteArray &req = step.UDSData.ReqData;
    if (x.send(req) != 0) {
        report(index, 0, tr("请求错误"));
        return First::Failed;
    }
    if (step.UDSData.SuppressResp) {
        report(index, 1, tr("成功"));
        return First::Completed;
    }
    const int v = x.wait(m_setting.TimeOutMs, firstAnswer(byteAt(req, 0), step.UDSData.CheckData, minimum), resp, r,
                         [](int rr, const QByteArray &) { qCDebug(logAdapter).noquote() << "Answer status:" << rr; });
    if (v == Alternative) {
        report(index, 1, tr("成功"));
        return First::Completed;
    }
    if (v != Pass) {
        report(index, 0, v == TimedOut ? tr("响应超时错误") : tr("响应错误[%1]").arg(hexText(*resp)));
        return First::Failed;
    }
    return First::Positive;
}

int ThreadUDSBootloader::secondAnswer(Exchange &x, const QByteArray &req, const QByteArray &expected, QByteArray *resp,
                                      int *r)
{
    return x.wait(m_setting.TimeOutMs,
                  usual(byteAt(req, 0), [&](int rr, const QByteArray &a) { return startsWith(rr, a, expected); }), resp,
                  r, [&](int, const QByteArray &a) {
                      qCDebug(logEngine).noquote() << "Answer" << hexText(a) << ", expected" << hexText(expected);
                  });
}

ThreadUDSBootloader::Exchange ThreadUDSBootloader::exchangeFor(const UDS_DATA &d)
{
    Exchange x{this, CANUDSSettings::requestAddress(m_setting, d.AddrType ? m_setting.FuncAddr : m_setting.PhyAddr)};
    x.addr.ResID = m_setting.RespAddr;
    return x;
}

ThreadUDSBootloader::End ThreadUDSBootloader::securityStep(int index, const UDS_BOOT_PARA &step)
{
    const UDS_DATA &d = step.UDSData;
    Exchange x = exchangeFor(d);
    QMutexLocker lock(&m_adapter);
    qCDebug(logEngine).noquote() << "Security access with the key library" << step.GenerateKeyFile;
    const QByteArray &req = d.ReqData;
    QByteArray resp;
    int r = 0;
    const First first = firstExchange(index, step, 3, x, &resp, &r);
    if (first != First::Positive)
        return first == First::Failed ? End::Stop : End::Continue;

    const QByteArray seed = resp.mid(2, int(SeedKey::MaxKeySize));
    const QString lib = step.GenerateKeyFile;
    if (lib.isEmpty() || !QFileInfo(lib).isFile()) {
        // A failed step ends the flow: nothing after it runs unlocked.
        report(index, 0, lib.isEmpty() ? tr("未设置解锁文件") : tr("找不到解锁文件：%1").arg(lib));
        qCDebug(logEngine).noquote() << "Key file error" << lib;
        return End::Stop;
    }
    qCDebug(logEngine).noquote() << "Seed of" << r - 2 << "bytes received";
    const SeedKey::Result key = SeedKey::computeKey(lib, seed, uint8_t(step.SecurityLevel), step.ExSeed);
    if (key.outcome == SeedKey::Outcome::NotApproved)
        qCWarning(logEngine).noquote() << "Seed-to-key library not confirmed by the user:" << lib;
    if (key.outcome == SeedKey::Outcome::NotApproved || key.outcome == SeedKey::Outcome::NoExport
        || key.outcome == SeedKey::Outcome::NoFile) {
        report(index, 0, tr("获取函数错误"));
        qCDebug(logEngine).noquote() << "Key file error";
        return End::Stop;
    }
    if (key.outcome == SeedKey::Outcome::NoKey) {
        // Never a send-key request without its key.
        report(index, 0, tr("解锁文件没有计算出密钥"));
        return End::Stop;
    }
    qCDebug(logEngine).noquote() << "Key of" << key.key.size() << "bytes computed by" << key.exportName;
    QByteArray keyReq;
    keyReq.append(char(step.ServiceID));
    keyReq.append(char(byteAt(req, 1) + 1));
    keyReq.append(key.key);
    qCDebug(logEngine).noquote() << "Sending the key:" << hexText(keyReq);
    if (x.send(keyReq) != 0) {
        report(index, 0, tr("请求失败"));
        return End::Stop;
    }
    const int kv = secondAnswer(x, keyReq, d.CheckData, &resp, &r);
    if (kv == Pass) {
        report(index, 1, tr("成功"));
        return End::Continue;
    }
    report(index, 0, kv == TimedOut ? tr("安全访问响应超时错误") : tr("安全访问响应错误[%1]").arg(hexText(resp)));
    return End::Stop;
}

ThreadUDSBootloader::End ThreadUDSBootloader::linkControlStep(int index, const UDS_BOOT_PARA &step)
{
    const UDS_DATA &d = step.UDSData;
    Exchange x = exchangeFor(d);
    QMutexLocker lock(&m_adapter);
    QByteArray resp;
    int r = 0;
    const First first = firstExchange(index, step, 2, x, &resp, &r);
    if (first != First::Positive)
        return first == First::Failed ? End::Stop : End::Continue;
    const QByteArray transition = QByteArray::fromHex("8703");
    if (x.send(transition) != 0) {
        report(index, 0, tr("请求失败"));
        return End::Stop;
    }
    const int tv = secondAnswer(x, transition, d.CheckData, &resp, &r);
    if (tv != Pass) {
        report(index, 0, tv == TimedOut ? tr("波特率切换响应超时错误")
                                        : tr("波特率切换响应错误[%1]").arg(hexText(resp)));
        return End::Stop;
    }
    initChannel(uint32_t(step.LinkControlBaud));
    m_switchedRate = uint32_t(step.LinkControlBaud);
    report(index, 1, tr("成功"));
    return End::Continue;
}

ThreadUDSBootloader::End ThreadUDSBootloader::downloadStep(int index, const UDS_BOOT_PARA &step)
{
    const UDSTxFilePara &t = step.TxFilePara;
    const UDS_DATA &d = step.UDSData;
    Exchange x = exchangeFor(d);
    qCDebug(logEngine).noquote() << "Downloading the application file" << t.AppFileName;
    if (t.AppFileName.isEmpty() || !QFileInfo(t.AppFileName).isFile()) {
        report(index, 0, t.AppFileName.isEmpty() ? tr("未设置程序文件") : tr("找不到程序文件：%1").arg(t.AppFileName));
        qCDebug(logEngine).noquote() << "app file error";
        return End::Stop;
    }

    QByteArray resp;
    int r = 0;
    // One exchange under the adapter lock: false when it ended the flow.
    // notSent: the text of a request the adapter did not take, given its
    // result; failText: of a wrong answer (%1 the answer when showAnswer).
    struct Texts {
        std::function<QString(int)> notSent;
        QString failText;
        bool showAnswer = true;
        bool erase = false;
    };
    auto exchange = [&](const QByteArray &req, int deadline, const std::function<bool(int, const QByteArray &)> &ok,
                        const Texts &texts) {
        {
            QMutexLocker lock(&m_adapter);
            const int sent = x.send(req);
            if (sent != 0) {
                report(index, 0, texts.notSent(sent));
                return false;
            }
            if (texts.erase)
                report(index, 2, tr("擦除数据..."));
            const int v = x.wait(deadline, usual(byteAt(req, 0), ok), &resp, &r);
            if (v != Pass) {
                report(index, 0, v == TimedOut ? tr("响应超时错误")
                                 : texts.showAnswer ? QString(texts.failText).arg(hexText(resp))
                                                    : texts.failText);
                return false;
            }
        }
        serviceTesterPresent();
        return true;
    };
    auto requestError = [&](const QByteArray &req, const QString &failText, bool showAnswer = true) {
        const uint8_t sid = byteAt(req, 0);
        return Texts{[sid](int ret) {
                         return tr("[%1]请求错误ret=%2").arg(sid, 2, 16, QLatin1Char('0')).arg(ret);
                     },
                     failText, showAnswer, false};
    };
    auto eraseOk = [&](int rr, const QByteArray &a) { return startsWith(rr, a, t.EraseResp); };
    const Texts eraseTexts{[](int) { return tr("请求失败"); }, tr("擦除响应错误[%1]"), true, true};

    if (t.EraseMode == 3) {
        if (!exchange(t.ErasePara, t.EraseTimeoutMs, eraseOk, eraseTexts))
            return End::Stop;
        report(index, 2, tr("擦除成功"));
    }

    UdsDownload::Plan plan;
    const ImageFile::Result parsed = UdsDownload::plan(t, &plan);
    if (!parsed.ok()) {
        report(index, 0, tr("文件解析错误[%1]").arg(ImageFile::errorText(parsed)));
        qCDebug(logEngine).noquote() << "app file error:" << ImageFile::errorText(parsed);
        return End::Stop;
    }
    const int c = UdsDownload::checkCodeBytes(t.Crc);
    qint64 progress = 0;

    if (t.EraseMode == 2) {
        const QByteArray req = UdsDownload::eraseWithRange(t.ErasePara, t.AddrSize, t.LenSize, plan.blocks[0].start,
                                                           quint32(plan.total));
        if (!exchange(req, t.EraseTimeoutMs, eraseOk, eraseTexts))
            return End::Stop;
        report(index, 2, tr("擦除成功"));
    }

    for (int bi : plan.enabled) {
        const ImageFile::Block &block = plan.blocks[bi];
        const quint32 length = quint32(block.data.size());
        if (t.EraseMode == 1) {
            const QByteArray req = UdsDownload::eraseWithRange(t.ErasePara, t.AddrSize, t.LenSize, block.start, length);
            if (!exchange(req, t.EraseTimeoutMs, eraseOk, eraseTexts))
                return End::Stop;
            report(index, 1, tr("擦除成功"));
        }

        const QByteArray rd = UdsDownload::requestDownload(d.ReqData, t.AddrSize, t.LenSize, block.start, length);
        const uint8_t rdPositive = uint8_t(byteAt(rd, 0) + 0x40);
        if (!exchange(rd, m_setting.TimeOutMs,
                      [&](int rr, const QByteArray &a) {
                          return rr >= 3 && byteAt(a, 0) == rdPositive && (byteAt(a, 1) >> 4) != 0;
                      },
                      requestError(rd, tr("响应错误[%1]"))))
            return End::Stop;
        const quint64 maxLength = UdsDownload::maxBlockLength(resp);
        qCDebug(logEngine).noquote() << "ECU block length:" << maxLength;
        if (maxLength < 3) {
            report(index, 0, tr("响应错误[%1]").arg(hexText(resp)));
            return End::Stop;
        }

        const qint64 blockStart = nowMs();
        uint8_t counter = 1;
        int offset = 0;
        for (int size : UdsDownload::pieces(length, UdsDownload::pieceSize(maxLength, PODLINK_UDS_REQUEST_MAX))) {
            QByteArray req;
            req.reserve(size + 2);
            req.append(char(0x36));
            req.append(char(counter));
            req.append(block.data.constData() + offset, size);
            const uint8_t expect = counter;
            if (!exchange(req, m_setting.TimeOutMs,
                          [expect](int rr, const QByteArray &a) {
                              return rr >= 2 && byteAt(a, 0) == 0x76 && byteAt(a, 1) == expect;
                          },
                          requestError(req, tr("响应错误"), false)))
                return End::Stop;
            offset += size;
            progress += size;
            report(index, 2, tr("发送数据：%1%").arg(UdsDownload::percent(progress, plan.total)));
            counter = UdsDownload::nextCounter(counter);
        }
        const qint64 elapsed = nowMs() - blockStart;
        qCDebug(logEngine).noquote() << "File sent in" << elapsed << "ms at"
                                     << UdsDownload::kibPerSecond(plan.total, elapsed) << "KiB/s";
        qCDebug(logEngine).noquote() << "Checks after the download (1, 2, 3):" << (t.CRCCheckEnable[0] ? "on" : "off")
                                     << (t.CRCCheckEnable[1] ? "on" : "off") << (t.CRCCheckEnable[2] ? "on" : "off");

        const quint32 blockCode =
            calcCrc(t.Crc, reinterpret_cast<const quint8 *>(block.data.constData()), quint32(block.data.size()));
        const QByteArray exitReq = UdsDownload::transferExit(t, blockCode, c);
        if (!exchange(exitReq, m_setting.TimeOutMs,
                      [&](int rr, const QByteArray &a) { return exitAccepted(t, exitReq, rr, a); },
                      requestError(exitReq, tr("CRC响应错误[%1]"))))
            return End::Stop;

        if (t.CRCCheckEnable[1]) {
            qCDebug(logEngine).noquote() << "Second check, parameters" << hexText(t.CRCParaType2);
            const QByteArray req = UdsDownload::checkRequest(t.CRCParaType2, blockCode, c);
            if (!exchange(req, m_setting.TimeOutMs,
                          [&](int rr, const QByteArray &a) { return startsWith(rr, a, t.CRCResp); },
                          Texts{[](int) { return tr("CRC请求错误"); }, tr("CRC响应错误[%1]"), true, false}))
                return End::Stop;
        }
    }

    if (t.CRCCheckEnable[2]) {
        const QByteArray req = UdsDownload::checkRequest(t.CRCParaType3, plan.imageCode, c);
        if (!exchange(req, m_setting.TimeOutMs, [&](int rr, const QByteArray &a) { return startsWith(rr, a, t.CRCResp); },
                      requestError(req, tr("CRC响应错误[%1]"))))
            return End::Stop;
        report(index, 2, tr("校验成功"));
    }
    report(index, 1, tr("发送成功"));
    return End::Continue;
}
