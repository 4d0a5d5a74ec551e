#include "threadsendcanlistdata.h"

#include "e2eplugin.h"
#include "logfile.h"
#include "deviceservice.h"
#include "podlink.h"
#include "sendstamp.h"

#include <QDebug>
#include <QMutexLocker>

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

namespace {

constexpr int kFdBlock = 256;
constexpr int kClassicBlock = 250;
constexpr qint64 kReportUs = 50000;           // at most one report per 50 ms
constexpr qint64 kReconnectPauseUs = 100000;  // after a successful reconnect
constexpr qint64 kRefusedPauseUs = 1000;      // before offering a refused block again
constexpr qint64 kEmptyPassUs = 1000;         // least time of a pass that sent nothing
constexpr uint32_t kFirmwareSendMsgEx = 0x01080000;   // above: CAN_SendMsgEx
constexpr uint32_t kFirmwareReportsClassic = 0x01080001; // up to: classic frames reported here
const QLatin1String kDemoModel("KQV0500");

void stepCounter(uint8_t *data, int size, int start, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        const int b = start + i;
        if (b < 0 || b >= size)
            return;
        if (++data[b] != 0)
            return;
    }
}

uint32_t nextFdId(uint32_t id)
{
    const uint32_t mask = (id & 0x80000000u) ? 0x1FFFFFFFu : 0x7FFu;
    return (id & 0xE0000000u) | (((id & 0x1FFFFFFFu) + 1) & mask);
}

} // namespace

struct ThreadSendCANListData::Runner
{
    enum class Phase { NextRecord, Block, Done };
    Phase phase = Phase::NextRecord;
    int index = 0;         // sequential: the next record; parallel: the runner's record
    int recIndex = -1;     // the record in progress
    int passes = 0;
    int passLimit = 1;
    qint64 dueUs = 0;
    qint64 passStartUs = 0;
    qint64 sentThisPass = 0;
    int passProgress = 0;

    CAN_SEND_MSG rec;      // working copy: its frame carries the data counter
    bool fd = false;
    uint32_t workId = 0;
    uint32_t mask = 0x7FF;
    bool dataInc = false;
    int counterStart = 0;
    int period = 0;        // ms
    int blockSize = 1;
    int rep = 0;
    qint64 framesLeft = 0;
};

ThreadSendCANListData::ThreadSendCANListData(DEV_STATE DevState, uint8_t CANIndex, QList<CAN_SEND_MSG> list,
                                             int SendTimes, QObject *parent)
    : CanSendThread(std::move(DevState), parent)
    , SendMsgList(std::move(list))
    , SendTimes(SendTimes)
    , CANIndex(CANIndex)
{
}

ThreadSendCANListData::~ThreadSendCANListData()
{
    stopSend();
    wait();
}

void ThreadSendCANListData::setSendMode(int mode)
{
    FailedType = mode;
}

void ThreadSendCANListData::setParallel(bool on)
{
    parallel = on;
}

void ThreadSendCANListData::setSendTimes(int times)
{
    QMutexLocker g(&mutex);
    SendTimes = times;
}

void ThreadSendCANListData::syncData(QList<CAN_SEND_MSG> list)
{
    QMutexLocker g(&mutex);
    SendMsgList = std::move(list);
}

void ThreadSendCANListData::setDevChannel(DEV_STATE state, uint8_t index)
{
    QMutexLocker g(&mutex);
    DevState = std::move(state);
    CANIndex = index;
}

uint8_t ThreadSendCANListData::channelIndex() const
{
    QMutexLocker g(&mutex);
    return CANIndex;
}

ThreadSendCANListData::Snapshot ThreadSendCANListData::snapshot()
{
    QMutexLocker g(&mutex);
    Snapshot s;
    s.handle = DevState.DevHandle;
    s.firmware = DevState.DeviceInfo.FirmwareVersion;
    s.channel = CANIndex;
    s.startMs = DevState.CANStartTime[CANIndex & 3];
    return s;
}

bool ThreadSendCANListData::takeRecord(int index, CAN_SEND_MSG *out)
{
    QMutexLocker g(&mutex);
    if (index < 0 || index >= SendMsgList.size())
        return false;
    *out = SendMsgList.at(index);
    return true;
}

bool ThreadSendCANListData::recordE2E(int index)
{
    QMutexLocker g(&mutex);
    return index >= 0 && index < SendMsgList.size() && SendMsgList.at(index).E2EEnable;
}

int ThreadSendCANListData::readSendTimes()
{
    QMutexLocker g(&mutex);
    return SendTimes;
}

uint32_t *ThreadSendCANListData::counterCell(int index)
{
    if (index < 0)
        return nullptr;
    // Records added by syncData get their cells when first protected; a new
    // cell starts at its record's initial state.
    while (counters.size() <= index) {
        CAN_SEND_MSG rec;
        counters.append(takeRecord(counters.size(), &rec) ? rec.E2EState : 0);
    }
    return &counters[index];
}

qint64 ThreadSendCANListData::elapsedMs()
{
    return (sendClock().nowUs() - sendTimerStartUs) / 1000;
}

void ThreadSendCANListData::beginRecord(Runner &r, const CAN_SEND_MSG &rec)
{
    r.rec = rec;
    r.fd = isCanFdModel(rec.DevTypeStr);
    const int length = r.fd ? rec.CANFDMsg.DLC : rec.CANMsg.DataLen;
    r.dataInc = rec.DataIncrease && length > 0;
    r.counterStart = std::min(rec.DataIncreaseStart, length - 1);
    if (r.fd) {
        r.workId = rec.CANFDMsg.ID;
        r.period = int32_t(rec.CANFDMsg.TimeStamp);
    } else {
        r.workId = rec.CANMsg.ID;
        r.mask = (rec.CANMsg.Extended & 1) ? 0x1FFFFFFFu : 0x7FFu;
        r.period = int32_t(rec.CANMsg.TimeStamp);
    }
    r.blockSize = r.period > 0 ? 1 : (r.fd ? kFdBlock : kClassicBlock);
    r.rep = 0;
    r.framesLeft = rec.SendMsgNum;
    r.phase = Runner::Phase::Block;
    sendTimerStartUs = sendClock().nowUs();
    r.dueUs = sendTimerStartUs;
}

void ThreadSendCANListData::run()
{
    SendClock &clock = sendClock();
    const qint64 startUs = clock.nowUs();
    sendTimerStartUs = startUs;
    lastReportUs = startUs;
    sentInRun = 0;
    failed = false;
    failure = 0;
    sentFd.clear();
    sentCan.clear();

    int records;
    int times;
    QString e2eFile;
    {
        QMutexLocker g(&mutex);
        records = SendMsgList.size();
        times = SendTimes;
        e2eFile = DevState.CANE2EFileName[CANIndex & 3];
        counters.clear();
        for (const CAN_SEND_MSG &rec : qAsConst(SendMsgList))
            counters.append(rec.E2EState);
    }
    QString problem;
    e2eFn = reinterpret_cast<void *>(E2EPlugin::resolve(e2eFile, &problem));
    if (!e2eFn && !problem.isEmpty())
        qCWarning(logSend).noquote() << problem << "- frames go out without E2E protection";

    std::vector<Runner> runners(parallel ? size_t(std::max(records, 0)) : 1);
    for (size_t i = 0; i < runners.size(); ++i) {
        runners[i].index = parallel ? int(i) : 0;
        runners[i].passLimit = times == 0 ? 1 : times;
        runners[i].dueUs = startUs;
        runners[i].passStartUs = startUs;
    }

    while (runFlag.load()) {
        Runner *next = nullptr;
        for (Runner &r : runners) {
            if (r.phase != Runner::Phase::Done && (!next || r.dueUs < next->dueUs))
                next = &r;
        }
        if (!next)
            break;
        if (next->dueUs > clock.nowUs()) {
            clock.sleepUntil(next->dueUs, waker);
            continue;
        }
        step(*next);
    }

    flushSent(snapshot());
    if (failed)
        emit gotError(failure);
    emit dataSendEnd(int(sentInRun), int(elapsedMs()));
}

void ThreadSendCANListData::step(Runner &r)
{
    SendClock &clock = sendClock();
    const qint64 now = clock.nowUs();

    auto endPass = [&](qint64 due) {
        ++r.passes;
        const bool more = runFlag.load() && (r.passes < r.passLimit || readSendTimes() < 0);
        if (!more) {
            r.phase = Runner::Phase::Done;
            return;
        }
        // A pass that sent nothing must not make the loop spin.
        if (r.sentThisPass == 0)
            due = std::max(due, r.passStartUs + kEmptyPassUs);
        r.dueUs = due;
        r.passStartUs = due;
        r.sentThisPass = 0;
        r.passProgress = 0;
        if (!parallel)
            r.index = 0;
        r.phase = Runner::Phase::NextRecord;
    };

    if (r.phase == Runner::Phase::NextRecord) {
        CAN_SEND_MSG rec;
        if (!takeRecord(r.index, &rec)) {
            if (parallel)
                r.phase = Runner::Phase::Done; // its record was removed
            else
                endPass(now);
            return;
        }
        r.recIndex = r.index;
        if (!parallel)
            ++r.index;
        if (!rec.Selected || rec.SendTimes < 1) {
            if (parallel)
                endPass(now);
            return;
        }
        beginRecord(r, rec);
        return;
    }

    // A block of the current repetition.
    qint64 due = now;
    if (r.framesLeft > 0) {
        const int n = int(std::min<qint64>(r.blockSize, r.framesLeft));
        // The period counts from the block's planned start while the engine
        // keeps up, so periods do not drift by the wake-up latency.
        const qint64 periodUs = qint64(r.period) * 1000;
        qint64 blockStart = (r.period > 0 && now - r.dueUs < periodUs) ? r.dueUs : now;
        if (sendBlock(r, n) == BlockResult::Stop) {
            r.phase = Runner::Phase::Done;
            runFlag.store(false);
            return;
        }
        r.framesLeft -= n;
        if (r.period > 0)
            due = blockStart + periodUs;
        else
            due = clock.nowUs();
    }
    if (r.framesLeft <= 0) {
        ++r.rep;
        if (r.rec.IntervalTimeMs > 0) {
            due += qint64(r.rec.IntervalTimeMs) * 1000;
        }
        if (r.rep >= r.rec.SendTimes) {
            if (parallel) {
                endPass(due);
                return;
            }
            r.phase = Runner::Phase::NextRecord;
        } else {
            r.framesLeft = r.rec.SendMsgNum;
        }
    }
    r.dueUs = due;
}

ThreadSendCANListData::BlockResult ThreadSendCANListData::sendBlock(Runner &r, int count)
{
    thread_local std::vector<CANFD_MSG> fdBlock;
    thread_local std::vector<CAN_MSG> canBlock;
    const bool e2e = e2eFn && recordE2E(r.recIndex);
    auto calc = reinterpret_cast<E2EPlugin::CalculateFn>(e2eFn);
    uint32_t *cell = e2e ? counterCell(r.recIndex) : nullptr;

    if (r.fd) {
        fdBlock.resize(size_t(count));
        CANFD_MSG &work = r.rec.CANFDMsg;
        for (int i = 0; i < count; ++i) {
            CANFD_MSG &f = fdBlock[size_t(i)];
            f = work;
            f.ID = r.workId;
            if (e2e)
                calc(f.ID, r.rec.DID, cell, f.Data, std::min<uint32_t>(f.DLC, 64), f.Data, 64);
            if (r.rec.IDIncrease)
                r.workId = nextFdId(r.workId);
            if (r.dataInc)
                stepCounter(work.Data, 64, r.counterStart, r.rec.DataIncreaseBytes);
        }
    } else {
        canBlock.resize(size_t(count));
        CAN_MSG &work = r.rec.CANMsg;
        for (int i = 0; i < count; ++i) {
            CAN_MSG &f = canBlock[size_t(i)];
            f = work;
            f.ID = r.workId;
            if (e2e)
                calc(f.ID | (uint32_t(f.Extended & 1) << 31), r.rec.DID, cell, f.Data,
                     std::min<uint32_t>(f.DataLen, 8), f.Data, 8);
            if (r.rec.IDIncrease)
                r.workId = (r.workId + 1) & r.mask;
            if (r.dataInc)
                stepCounter(work.Data, 8, r.counterStart, r.rec.DataIncreaseBytes);
        }
    }

    const bool demo = r.fd && r.rec.DevTypeStr == kDemoModel;
    Snapshot s = snapshot();
    int done = 0;
    while (true) {
        const int left = count - done;
        int res = r.fd ? offer(s, demo, fdBlock.data() + done, left) : offer(s, demo, canBlock.data() + done, left);
        if (res < 0) {
            qCWarning(logAdapter) << (r.fd ? "CANFD_SendMsg" : "CAN_SendMsg") << "failed while sending the list:"
                                  << res;
            if (DeviceService::RetryConnectDev(s.handle, DeviceService::DefaultRetryConnectTimeOutMs,
                                               [this] { return !runFlag.load(); })) {
                qCDebug(logAdapter) << "The device is back; sending the list goes on";
                sendClock().sleepUntil(sendClock().nowUs() + kReconnectPauseUs, waker);
                emit RetryInitDev(s.handle);
                s = snapshot();
                continue;
            }
            qCWarning(logAdapter) << "The device did not come back; sending the list stops";
            failed = true;
            failure = res;
            return BlockResult::Stop;
        }
        if (res > left)
            res = left;
        sentInRun += res;
        r.passProgress += res;
        r.sentThisPass += res;
        if (r.fd)
            noteSent(s, fdBlock.data() + done, res, true);
        else
            noteSent(s, canBlock.data() + done, res, s.firmware <= kFirmwareReportsClassic);
        report(res, r.passProgress, false);
        if (res == left)
            return BlockResult::Sent;
        done += res;
        if (FailedType == 1 && runFlag.load()) {
            if (res == 0)
                sendClock().sleepUntil(sendClock().nowUs() + kRefusedPauseUs, waker);
            continue;
        }
        qCWarning(logSend).noquote() << "Sending the list stopped, failure type" << FailedType
                                     << (runFlag.load() ? "while running" : "after a stop");
        if (runFlag.load()) {
            failed = true;
            failure = PartlyAccepted;
        }
        return BlockResult::Stop;
    }
}

template <class Msg>
int ThreadSendCANListData::offer(const Snapshot &s, bool demo, Msg *frames, int count)
{
    if (demo)
        return count;
    if constexpr (std::is_same<Msg, CANFD_MSG>::value) {
        return CANFD_SendMsg(s.handle, s.channel, frames, uint32_t(count));
    } else {
        if (s.firmware > kFirmwareSendMsgEx)
            return CAN_SendMsgEx(s.handle, s.channel, frames, uint32_t(count));
        return CAN_SendMsg(s.handle, s.channel, frames, uint32_t(count));
    }
}

template <class Msg>
void ThreadSendCANListData::noteSent(const Snapshot &s, const Msg *frames, int count, bool reportThem)
{
    if (!reportThem || count <= 0)
        return;
    const uint64_t us = SendStamp::channelTimeUs(sendClock().epochUs(), s.startMs);
    QList<Msg> &list = [this]() -> QList<Msg> & {
        if constexpr (std::is_same<Msg, CANFD_MSG>::value)
            return sentFd;
        else
            return sentCan;
    }();
    list.reserve(list.size() + count);
    for (int i = 0; i < count; ++i) {
        Msg m = frames[i];
        SendStamp::asSent(m, us, s.channel);
        list.append(m);
    }
}

void ThreadSendCANListData::report(int ret, int passProgress, bool force)
{
    const qint64 now = sendClock().nowUs();
    if (!force && now - lastReportUs < kReportUs)
        return;
    lastReportUs = now;
    flushSent(snapshot());
    const int ms = int(elapsedMs());
    emit currentProgress(ret, ms, passProgress);
    emit currentProgress(passProgress);
}

void ThreadSendCANListData::flushSent(const Snapshot &s)
{
    if (!sentFd.isEmpty()) {
        emit dataSended(s.handle, char(s.channel), sentFd);
        sentFd.clear();
    }
    if (!sentCan.isEmpty()) {
        emit dataSended(s.handle, char(s.channel), sentCan);
        sentCan.clear();
    }
}
