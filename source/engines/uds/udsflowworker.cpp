#include "udsflowworker.h"

#include "crc.h"
#include "logfile.h"
#include "seedkey.h"
#include "udsdownload.h"
#include "udsflashclock.h"
#include "udsflowcheck.h"

#include <QDebug>
#include <QFileInfo>

using UdsFlashClock::nowMs;

using UdsAnswer::Alternative;
using UdsAnswer::byteAt;
using UdsAnswer::Fail;
using UdsAnswer::hexText;
using UdsAnswer::Pass;
using UdsAnswer::startsWith;
using UdsAnswer::Wait;

UdsFlowWorker::UdsFlowWorker(const BusRules &rules, const DEV_STATE &DevState, uint8_t channel,
                             const QList<UDS_BOOT_PARA> &steps, QObject *parent)
    : QThread(parent), m_devState(DevState), m_channel(channel), m_rules(rules), m_steps(steps)
{
}

UdsFlowWorker::~UdsFlowWorker()
{
    stopAndWait();
}

void UdsFlowWorker::abortRun()
{
    m_runFlag = false;
    m_pauseFlag = false;
    m_abort.request();
}

void UdsFlowWorker::stopAndWait()
{
    abortRun();
    wait();
}

bool UdsFlowWorker::sleepMs(int ms) const
{
    return m_abort.sleepMs(ms, UdsFlashClock::current());
}

bool UdsFlowWorker::admitReport(int status)
{
    if (status == 0 && aborted())
        return false;
    if (status == 0 || status == 5) {
        m_ended = true;
        m_busy = false;
    }
    return true;
}

bool UdsFlowWorker::mayChangeParameters()
{
    if (m_busy)
        return false;
    wait();  // a run that has reported its end returns within moments
    return true;
}

bool UdsFlowWorker::startRun()
{
    if (!mayChangeParameters())
        return false;
    m_runFlag = true;
    m_abort.reset();
    m_ended = false;
    m_busy = true;
    start(QThread::InheritPriority);
    return true;
}

void UdsFlowWorker::setFlow(const DEV_STATE &DevState, uint8_t channel, const QList<UDS_BOOT_PARA> &steps)
{
    m_devState = DevState;
    m_channel = channel;
    m_steps = steps;
}

void UdsFlowWorker::requested(Exchange, int, bool)
{
}

void UdsFlowWorker::report(int index, int status, const QString &text)
{
    // The run's last report also ends it for startRun and the setters.
    if (!admitReport(status))
        return;
    emit UdsResult(m_devState.DevHandle, char(m_channel), index, char(status), text);
}

void UdsFlowWorker::run()
{
    // A missing image fails the flow before its sessions and unlocking, and
    // before the channel is touched.
    if (const UdsFlowCheck::Fault fault = UdsFlowCheck::firstFault(m_steps)) {
        qCWarning(logEngine).noquote() << m_rules.flowName << "refused before its first request:" << fault.text;
        report(fault.step, 0, fault.text);
        return;
    }
    prepareChannel(m_switchedRate != 0);
    m_switchedRate = 0;
    qCDebug(logEngine).noquote() << m_rules.flowName << "starts with" << m_steps.size() << "steps";
    int i = 0;
    for (; i < m_steps.size() && m_runFlag; ++i) {
        if (m_rules.testerPresentBeforeStep)
            testerPresent();
        const UDS_BOOT_PARA step = m_steps.at(i);
        addressStep(step.UDSData.AddrType);
        End end;
        bool requestStep = false; // a general, security or link-control step
        if (!step.Problem.isEmpty()) {
            // A step the flow file could not describe fails the flow.
            report(i, 0, step.Problem);
            end = End::Stop;
        } else {
            switch (UdsStep::kindOf(step)) {
            case UdsStep::Security: end = securityStep(i, step); requestStep = true; break;
            case UdsStep::LinkControl: end = linkControlStep(i, step); requestStep = true; break;
            case UdsStep::Delay: end = delayStep(i, step, false); break;
            case UdsStep::Pause: end = delayStep(i, step, true); break;
            case UdsStep::Download: end = downloadStep(i, step); break;
            default: end = generalStep(i, step); requestStep = true; break;
            }
        }
        if (end == End::Stop)
            break;
        if (requestStep && m_rules.testerPresentAfterStep)
            testerPresent();
    }
    qCDebug(logEngine).noquote() << m_rules.flowName << "ends after step" << i;
    // Done, stopped between steps, or aborted in step i (whose failure was
    // not reported): the end. A failed run has reported its end already.
    if (!m_ended)
        report(i, 5, tr("执行完毕"));
}

UdsAnswer::Judge UdsFlowWorker::usual(Exchange kind, const QByteArray &req,
                                      const std::function<bool(int, const QByteArray &)> &success) const
{
    const uint8_t sid = byteAt(req, 0);
    // An erase may be long in coming on every bus.
    const bool noAnswerWaits = m_rules.noAnswerWaits || kind == Exchange::Erase;
    const int noAnswer = m_rules.noAnswer;
    return [sid, noAnswerWaits, noAnswer, success](int n, const QByteArray &a) {
        if (success(n, a))
            return int(Pass);
        return (noAnswerWaits && n == noAnswer) || UdsAnswer::isPending(n, a, sid) ? int(Wait) : int(Fail);
    };
}

int UdsFlowWorker::exchange(int index, Exchange kind, const QByteArray &req, qint64 deadlineMs,
                            const UdsAnswer::Judge &judge, QByteArray *answer, int *n, bool answerAwaited,
                            bool testerPresentWhileWaiting)
{
    // Nothing is sent once the run is aborted.
    if (aborted())
        return Fail;
    const qint64 beforeRequest = nowMs();
    const int sent = request(req);
    requested(kind, sent, answerAwaited);
    if (sent != 0) {
        report(index, 0, notSentText(kind, req, sent));
        return Fail;
    }
    if (!answerAwaited)
        return Pass;
    if (kind == Exchange::Erase)
        report(index, 2, text(Text::Erasing));
    const qint64 since = m_rules.timerBeforeRequest & bit(kind) ? beforeRequest : nowMs();
    // The answers of a step are logged; those of a download's many
    // exchanges are not.
    const bool logged = kind < Exchange::Erase;
    for (;;) {
        *n = response(answer);
        if (aborted())
            return Fail; // not reported: the run ends as a stopped one
        if (logged)
            qCDebug(logEngine).noquote() << "Answer" << *n << ":" << hexText(*answer);
        const int v = judge(*n, *answer);
        if (v == Fail)
            report(index, 0, failedText(kind, req, *n, *answer));
        if (v != Wait)
            return v;
        // An adapter that returns at once must not make this a busy loop.
        if (!sleepMs(m_rules.pollMs))
            return Fail; // aborted
        if (nowMs() - since > deadlineMs) {
            report(index, 0, timedOutText(kind));
            return Fail;
        }
        if (testerPresentWhileWaiting)
            testerPresent();
    }
}

UdsFlowWorker::End UdsFlowWorker::generalStep(int index, const UDS_BOOT_PARA &step)
{
    const UDS_DATA &d = step.UDSData;
    QByteArray req = d.ReqData;
    if (d.SuppressResp && req.size() >= 2)
        req[1] = char(uchar(req[1]) | 0x80);
    // The expected bytes alone decide; no service byte is checked.
    QByteArray answer;
    int n = 0;
    const auto expected = [&](int r, const QByteArray &a) { return startsWith(r, a, d.CheckData); };
    if (exchange(index, Exchange::General, req, timeOutMs(), usual(Exchange::General, req, expected), &answer, &n,
                 !d.SuppressResp)
        == Fail)
        return End::Stop;
    report(index, 1, text(Text::Success));
    return End::Continue;
}

int UdsFlowWorker::opening(int index, const UDS_BOOT_PARA &step, int minimum, QByteArray *answer, int *n)
{
    const QByteArray &req = step.UDSData.ReqData;
    const QByteArray &expected = step.UDSData.CheckData;
    const uint8_t sid = byteAt(req, 0);
    const auto judge = [&](int r, const QByteArray &a) {
        if (m_rules.noAnswerWaits && r == m_rules.noAnswer)
            return int(Wait);
        if (r < minimum)
            return int(Fail);
        if (byteAt(a, 0) == uint8_t(sid + 0x40))
            return int(Pass);
        const bool pending = UdsAnswer::isPending(r, a, sid);
        if (a.startsWith(expected) && (pending || !m_rules.openingMatchMustBePending))
            return int(Alternative);
        return pending ? int(Wait) : int(Fail);
    };
    const bool suppressed = step.UDSData.SuppressResp;
    const int v = exchange(index, Exchange::Opening, req, timeOutMs(), judge, answer, n, !suppressed);
    if (v == Fail)
        return Fail;
    if (suppressed || v == Alternative) {
        report(index, 1, text(Text::Success));
        return Alternative;
    }
    return Pass;
}

UdsFlowWorker::End UdsFlowWorker::securityStep(int index, const UDS_BOOT_PARA &step)
{
    const UDS_DATA &d = step.UDSData;
    qCDebug(logEngine).noquote() << "Security access with the key library" << step.GenerateKeyFile;
    QByteArray answer;
    int n = 0;
    const int first = opening(index, step, 3, &answer, &n);
    if (first != Pass)
        return first == Fail ? End::Stop : End::Continue;

    const QByteArray seed = answer.mid(2, int(SeedKey::MaxKeySize));
    const QString lib = step.GenerateKeyFile;
    if (lib.isEmpty() || !QFileInfo(lib).isFile()) {
        // A failed step ends the flow: nothing after it runs unlocked.
        report(index, 0, lib.isEmpty() ? text(Text::KeyLibraryNotSet) : text(Text::KeyLibraryMissing, lib));
        qCDebug(logEngine).noquote() << "Key file error" << lib;
        return End::Stop;
    }
    qCDebug(logEngine).noquote() << "Seed of" << seed.size() << "bytes received";
    // GenerateKeyEx, else ZEVKey, else GenerateKeyExOpt.
    const SeedKey::Result key = SeedKey::computeKey(lib, seed, uint8_t(step.SecurityLevel), step.ExSeed);
    if (key.outcome == SeedKey::Outcome::NotApproved)
        qCWarning(logEngine).noquote() << "Seed-to-key library not confirmed by the user:" << lib;
    if (key.outcome == SeedKey::Outcome::NotApproved || key.outcome == SeedKey::Outcome::NoExport
        || key.outcome == SeedKey::Outcome::NoFile) {
        report(index, 0, text(Text::NoKeyFunction));
        qCDebug(logEngine).noquote() << "Key file error";
        return End::Stop;
    }
    if (key.outcome == SeedKey::Outcome::NoKey) {
        // Never a send-key request without its key.
        report(index, 0, text(Text::NoKey));
        return End::Stop;
    }
    qCDebug(logEngine).noquote() << "Key of" << key.key.size() << "bytes computed by" << key.exportName;
    QByteArray keyReq;
    keyReq.append(char(step.ServiceID));
    keyReq.append(char(byteAt(d.ReqData, 1) + 1));
    keyReq.append(key.key);
    const auto expected = [&](int r, const QByteArray &a) { return startsWith(r, a, d.CheckData); };
    if (exchange(index, Exchange::Key, keyReq, timeOutMs(), usual(Exchange::Key, keyReq, expected), &answer, &n)
        == Fail)
        return End::Stop;
    report(index, 1, text(Text::Success));
    return End::Continue;
}

UdsFlowWorker::End UdsFlowWorker::linkControlStep(int index, const UDS_BOOT_PARA &step)
{
    const UDS_DATA &d = step.UDSData;
    QByteArray answer;
    int n = 0;
    const int first = opening(index, step, 2, &answer, &n);
    if (first != Pass)
        return first == Fail ? End::Stop : End::Continue;
    const QByteArray transition = QByteArray::fromHex("8703");
    const auto expected = [&](int r, const QByteArray &a) { return startsWith(r, a, d.CheckData); };
    if (exchange(index, Exchange::Transition, transition, timeOutMs(),
                 usual(Exchange::Transition, transition, expected), &answer, &n)
        == Fail)
        return End::Stop;
    switchRate(uint32_t(step.LinkControlBaud));
    m_switchedRate = uint32_t(step.LinkControlBaud);
    report(index, 1, text(Text::Success));
    return End::Continue;
}

UdsFlowWorker::End UdsFlowWorker::delayStep(int index, const UDS_BOOT_PARA &step, bool pause)
{
    const int ms = step.UDSData.DelayMs;
    if (pause)
        m_pauseFlag = true;
    const qint64 start = nowMs();
    for (;;) {
        const qint64 elapsed = nowMs() - start;
        if (pause) {
            // A pause of 0 ms waits for the user alone.
            if (!m_pauseFlag || (ms > 0 && elapsed > ms))
                break;
            report(index, 2, tr("暂停：%1 ms,点击此处继续").arg(elapsed));
        } else {
            // A delay of 0 ms reports 100 % (no division by zero) and ends.
            report(index, 2, tr("延时：%1%").arg(UdsDownload::percent(std::min<qint64>(elapsed, std::max(ms, 0)),
                                                                       std::max(ms, 0))));
        }
        testerPresent();
        if (!sleepMs(10))
            return End::Stop; // aborted
        if (!pause && nowMs() - start > ms)
            break;
    }
    if (aborted())
        return End::Stop;
    m_pauseFlag = false;
    report(index, 1, pause ? tr("暂停：100%") : tr("延时：100%"));
    return End::Continue;
}

bool UdsFlowWorker::exitAccepted(const UDSTxFilePara &t, const QByteArray &exitReq, int n,
                                 const QByteArray &answer) const
{
    if (m_rules.exitAnsweredByCheck && t.CRCCheckEnable[0])
        return UdsAnswer::startsWith(n, answer, t.CRCResp);
    return n >= 1 && UdsAnswer::byteAt(answer, 0) == uint8_t(UdsAnswer::byteAt(exitReq, 0) + 0x40);
}

UdsFlowWorker::End UdsFlowWorker::downloadStep(int index, const UDS_BOOT_PARA &step)
{
    const UDSTxFilePara &t = step.TxFilePara;
    const QByteArray &data = step.UDSData.ReqData;
    if (m_rules.testerPresentAtDownload)
        testerPresent();
    qCDebug(logEngine).noquote() << "Downloading the application file" << t.AppFileName;
    if (t.AppFileName.isEmpty() || !QFileInfo(t.AppFileName).isFile()) {
        report(index, 0, t.AppFileName.isEmpty() ? text(Text::ImageNotSet) : text(Text::ImageMissing, t.AppFileName));
        qCDebug(logEngine).noquote() << "app file error";
        return End::Stop;
    }

    QByteArray resp;
    int n = 0;
    // One exchange of the download whose answer `success` accepts; false
    // when it ended the flow. The tester present may follow it.
    auto send = [&](Exchange kind, const QByteArray &req, qint64 deadlineMs,
                     const std::function<bool(int, const QByteArray &)> &success, bool whileWaiting = false) {
        if (exchange(index, kind, req, deadlineMs, usual(kind, req, success), &resp, &n, true, whileWaiting) == Fail)
            return false;
        if (m_rules.testerPresentAfter & bit(kind))
            testerPresent();
        return true;
    };
    const auto erased = [&](int r, const QByteArray &a) { return startsWith(r, a, t.EraseResp); };
    const auto checked = [&](int r, const QByteArray &a) { return startsWith(r, a, t.CRCResp); };
    const bool whileErasing = m_rules.testerPresentWhileErasingRange;

    if (t.EraseMode == 3) {
        if (!send(Exchange::Erase, t.ErasePara, t.EraseTimeoutMs, erased))
            return End::Stop;
        report(index, 2, text(Text::Erased));
    }

    UdsDownload::Plan plan;
    const ImageFile::Result parsed = UdsDownload::plan(t, &plan);
    if (!parsed.ok()) {
        report(index, 0, text(Text::ImageUnreadable, ImageFile::errorText(parsed)));
        qCDebug(logEngine).noquote() << "app file error:" << ImageFile::errorText(parsed);
        return End::Stop;
    }
    const qint64 transferStart = nowMs();
    const int c = UdsDownload::checkCodeBytes(t.Crc);
    qint64 progress = 0;

    if (t.EraseMode == 2) {
        const QByteArray req = UdsDownload::eraseWithRange(t.ErasePara, t.AddrSize, t.LenSize, plan.blocks[0].start,
                                                           quint32(plan.total));
        if (!send(Exchange::Erase, req, t.EraseTimeoutMs, erased, whileErasing))
            return End::Stop;
        report(index, 2, text(Text::Erased));
    }

    for (int bi : plan.enabled) {
        const ImageFile::Block &block = plan.blocks[bi];
        const quint32 length = quint32(block.data.size());
        if (t.EraseMode == 1) {
            const QByteArray req = UdsDownload::eraseWithRange(t.ErasePara, t.AddrSize, t.LenSize, block.start, length);
            if (!send(Exchange::Erase, req, t.EraseTimeoutMs, erased, whileErasing))
                return End::Stop;
            if (m_rules.reportBlockErase)
                report(index, 1, text(Text::Erased));
        }

        const QByteArray rd = UdsDownload::requestDownload(data, t.AddrSize, t.LenSize, block.start, length);
        const uint8_t rdPositive = uint8_t(byteAt(rd, 0) + 0x40);
        const auto offered = [&](int r, const QByteArray &a) { return r >= 3 && byteAt(a, 0) == rdPositive; };
        if (exchange(index, Exchange::RequestDownload, rd, timeOutMs(), usual(Exchange::RequestDownload, rd, offered),
                     &resp, &n)
            == Fail)
            return End::Stop;
        if ((byteAt(resp, 1) >> 4) == 0) {
            report(index, 0, text(Text::NoLengthFormat, hexText(resp)));
            return End::Stop;
        }
        if (m_rules.testerPresentAfter & bit(Exchange::RequestDownload))
            testerPresent();
        const quint64 maxLength = UdsDownload::maxBlockLength(resp, m_rules.lengthFieldBytes);
        qCDebug(logEngine).noquote() << "ECU block length:" << maxLength;
        if (maxLength < 3) {
            report(index, 0, text(Text::BlockTooShort, hexText(resp)));
            return End::Stop;
        }

        const qint64 blockStart = nowMs();
        uint8_t counter = 1;
        int offset = 0;
        for (int size : UdsDownload::pieces(length, UdsDownload::pieceSize(maxLength, m_rules.maxRequest))) {
            if (m_rules.progressBeforePiece)
                report(index, 2, text(Text::Sending, UdsDownload::percent(progress, plan.total)));
            QByteArray req;
            req.reserve(size + 2);
            req.append(char(0x36));
            req.append(char(counter));
            req.append(block.data.constData() + offset, size);
            const uint8_t expect = counter;
            if (!send(Exchange::TransferData, req, timeOutMs(), [expect](int r, const QByteArray &a) {
                    return r >= 2 && byteAt(a, 0) == 0x76 && byteAt(a, 1) == expect;
                }))
                return End::Stop;
            offset += size;
            progress += size;
            report(index, 2, text(Text::Sending, UdsDownload::percent(progress, plan.total)));
            counter = UdsDownload::nextCounter(counter);
        }
        const qint64 elapsed = nowMs() - blockStart;
        qCDebug(logEngine).noquote() << "File sent in" << elapsed << "ms at"
                                     << UdsDownload::kibPerSecond(plan.total, elapsed) << "KiB/s";
        qCDebug(logEngine).noquote() << "Checks after the download (1, 2, 3):" << (t.CRCCheckEnable[0] ? "on" : "off")
                                     << (t.CRCCheckEnable[1] ? "on" : "off") << (t.CRCCheckEnable[2] ? "on" : "off");

        const quint32 blockCode =
            calcCrc(t.Crc, reinterpret_cast<const quint8 *>(block.data.constData()), quint32(block.data.size()));
        const QByteArray exitReq = UdsDownload::transferExit(t, blockCode, c, m_rules.emptyExitByte);
        if (!send(Exchange::TransferExit, exitReq, timeOutMs(),
                   [&](int r, const QByteArray &a) { return exitAccepted(t, exitReq, r, a); }))
            return End::Stop;

        if (t.CRCCheckEnable[1]) {
            qCDebug(logEngine).noquote() << "Second check, parameters" << hexText(t.CRCParaType2);
            if (!send(Exchange::BlockCheck, UdsDownload::checkRequest(t.CRCParaType2, blockCode, c), timeOutMs(),
                       checked))
                return End::Stop;
        }
    }

    if (t.CRCCheckEnable[2]) {
        if (!send(Exchange::ImageCheck, UdsDownload::checkRequest(t.CRCParaType3, plan.imageCode, c), timeOutMs(),
                   checked))
            return End::Stop;
        report(index, 2, text(Text::Checked));
    }
    report(index, 1, text(Text::Sent));
    qCDebug(logEngine).noquote() << "Download done at"
                                 << UdsDownload::kibPerSecond(plan.total, nowMs() - transferStart) << "KiB/s";
    return End::Continue;
}
