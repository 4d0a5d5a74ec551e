#include "threadsendcanchanged.h"

#include "cansendcall.h"
#include "deviceservice.h"
#include "logfile.h"
#include "sendstamp.h"

#include <QDebug>
#include <QMutexLocker>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr qint64 kReportUs = 50000;          // at most one report per 50 ms
constexpr qint64 kReconnectPauseUs = 100000; // after a successful reconnect
constexpr qint64 kRefusedPauseUs = 1000;     // before offering a refused frame again

} // namespace

ThreadSendCANChanged::ThreadSendCANChanged(DEV_STATE state, char CANIndex, QList<DBC_CHG_MESSAGE> list,
                                           int times)
    : sendTimes(times)
    , msgList(std::move(list))
    , devState(std::move(state))
    , m_handle(devState.DevHandle)
    , m_channel(uint8_t(CANIndex))
    , random(QRandomGenerator::securelySeeded())
{
}

ThreadSendCANChanged::~ThreadSendCANChanged()
{
    stopSend();
    wait();
}

void ThreadSendCANChanged::stopSend()
{
    runFlag.store(false);
    waker.wake();
}

void ThreadSendCANChanged::setSendTimes(int times)
{
    QMutexLocker g(&lock);
    sendTimes = times;
}

void ThreadSendCANChanged::syncData(QList<DBC_CHG_MESSAGE> list)
{
    QMutexLocker g(&lock);
    msgList = DbcChange::mergeRunning(msgList, std::move(list));
}

void ThreadSendCANChanged::setParallel(bool on)
{
    parallel = on;
}

void ThreadSendCANChanged::setFailType(int type)
{
    failType.store(type);
}

QList<DBC_CHG_MESSAGE> ThreadSendCANChanged::currentList() const
{
    QMutexLocker g(&lock);
    return msgList;
}

void ThreadSendCANChanged::on_DevStateChanged(QList<DEV_STATE> list)
{
    for (const DEV_STATE &d : list) {
        if (d.DevHandle == m_handle && (m_channel >= CAN_PORT_CHANNELS || !d.CANChStarted[m_channel]))
            stopSend();
    }
}

int ThreadSendCANChanged::elapsedMs() const
{
    return int((sendClock().nowUs() - runStartUs) / 1000);
}

void ThreadSendCANChanged::run()
{
    runStartUs = sendClock().nowUs();
    lastReportUs = runStartUs;
    sentCount = 0;
    setPriority(QThread::TimeCriticalPriority);
    if (parallel) {
        runParallel();
        flush(true);
        ended.store(true);
        emit dataSendEnd(sentCount, elapsedMs());
        return;
    }
    bool stopped = false;
    for (uint32_t pass = 0; !stopped && runFlag.load(); ++pass) {
        {
            QMutexLocker g(&lock);
            if (pass >= uint32_t(sendTimes))
                break;
        }
        for (int i = 0;; ++i) {
            const qint64 entryStartUs = sendClock().nowUs();
            // The entry steps in place and its frame is built under the
            // lock; the send itself runs without it.
            uint32_t cycleMs = 0;
            {
                QMutexLocker g(&lock);
                if (i >= msgList.size())
                    break;
                DBC_CHG_MESSAGE &entry = msgList[i];
                DbcChange::stepEntry(entry, random);
                cycleMs = entry.CycleTime;
                if (devState.CANFDSupport)
                    buildFrame(entry, fdFrame);
                else
                    buildFrame(entry, canFrame);
            }
            const Sent r = devState.CANFDSupport ? offerFrame(fdFrame) : offerFrame(canFrame);
            if (r == Sent::Stop) {
                stopped = true;
                break;
            }
            flush(false);
            if (runFlag.load() && cycleMs > 0)
                sendClock().sleepUntil(entryStartUs + qint64(cycleMs) * 1000, waker);
        }
    }
    flush(true);
    ended.store(true);
    emit dataSendEnd(sentCount, elapsedMs());
}

void ThreadSendCANChanged::runParallel()
{
    // Every entry keeps its own timeline: sent at once, then every CycleTime
    // ms, sendTimes times. The thread sleeps until the earliest due entry and
    // sends everything due together, so 64 entries at 10 ms cost one wake-up
    // per period, not 64.
    QVector<qint64> due;
    QVector<quint32> passes;
    std::vector<CANFD_MSG> fdBlock;
    std::vector<CAN_MSG> canBlock;
    const bool fd = devState.CANFDSupport;
    while (runFlag.load()) {
        const qint64 now = sendClock().nowUs();
        qint64 next = std::numeric_limits<qint64>::max();
        bool anyLeft = false;
        fdBlock.clear();
        canBlock.clear();
        {
            QMutexLocker g(&lock);
            const int n = msgList.size();
            const int had = due.size();
            due.resize(n);
            passes.resize(n);
            for (int i = had; i < n; ++i) {
                due[i] = now; // entries added while running start at once
                passes[i] = 0;
            }
            for (int i = 0; i < n; ++i) {
                if (passes[i] >= uint32_t(sendTimes))
                    continue;
                anyLeft = true;
                if (due[i] <= now) {
                    DBC_CHG_MESSAGE &entry = msgList[i];
                    DbcChange::stepEntry(entry, random);
                    if (fd) {
                        fdBlock.emplace_back();
                        buildFrame(entry, fdBlock.back());
                    } else {
                        canBlock.emplace_back();
                        buildFrame(entry, canBlock.back());
                    }
                    ++passes[i];
                    const qint64 cycle = qint64(entry.CycleTime) * 1000;
                    // A late entry keeps its period from now on instead of
                    // catching up in a burst.
                    due[i] = due[i] + cycle > now ? due[i] + cycle : now + cycle;
                }
                if (passes[i] < uint32_t(sendTimes))
                    next = std::min(next, due[i]);
            }
        }
        if (!anyLeft)
            return;
        for (CANFD_MSG &f : fdBlock)
            if (offerFrame(f) == Sent::Stop)
                return;
        for (CAN_MSG &f : canBlock)
            if (offerFrame(f) == Sent::Stop)
                return;
        flush(false);
        if (runFlag.load() && next != std::numeric_limits<qint64>::max())
            sendClock().sleepUntil(next, waker);
    }
}

void ThreadSendCANChanged::buildFrame(const DBC_CHG_MESSAGE &e, CANFD_MSG &f)
{
    std::memset(&f, 0, sizeof(f));
    f.ID = (e.ID & 0x1FFFFFFFu) | (e.ID & 0x80000000u);
    f.DLC = std::min<uint8_t>(e.Length, 64);
    f.Flags = uint8_t(e.CANFDFlag * 4 + e.BRSFlag);
    std::memcpy(f.Data, e.Data, f.DLC);
}

void ThreadSendCANChanged::buildFrame(const DBC_CHG_MESSAGE &e, CAN_MSG &f)
{
    std::memset(&f, 0, sizeof(f));
    f.ID = e.ID & 0x1FFFFFFFu;
    f.Extended = (e.ID & 0x80000000u) ? 1 : 0;
    f.DataLen = std::min<uint8_t>(e.Length, 8);
    std::memcpy(f.Data, e.Data, f.DataLen);
}

template <class Msg>
ThreadSendCANChanged::Sent ThreadSendCANChanged::offerFrame(Msg &frame)
{
    constexpr bool fd = std::is_same<Msg, CANFD_MSG>::value;
    const bool demo = CanSendCall::isDemoModel(devState.ModelName);
    const uint32_t firmware = devState.DeviceInfo.FirmwareVersion;
    while (true) {
        const int res = CanSendCall::offer(m_handle, m_channel, firmware, demo, &frame, 1);
        if (res == 1) {
            ++sentCount;
            // Adapters echo classic frames themselves from firmware 1.8.2 on.
            if (fd || demo || firmware <= SendStamp::kLastFirmwareWithoutClassicEcho) {
                Msg m = frame;
                const qint64 startMs = devState.CANStartTime[m_channel & 3];
                SendStamp::asSent(m, SendStamp::channelTimeUs(sendClock().epochUs(), startMs), m_channel);
                if constexpr (fd)
                    sentFd.append(m);
                else
                    sentCan.append(m);
            }
            return Sent::Ok;
        }
        if (res < 0) {
            qCWarning(logAdapter) << "Sending the changed signals failed:" << res;
            if (!DeviceService::RetryConnectDev(m_handle, DeviceService::DefaultRetryConnectTimeOutMs,
                                                [this] { return !runFlag.load(); })) {
                qCDebug(logAdapter) << "The device did not come back; the signal change sending stops";
                runFlag.store(false);
                emit sendFailed(res);
                return Sent::Stop;
            }
            emit RetryInitDev(m_handle);
            sendClock().sleepUntil(sendClock().nowUs() + kReconnectPauseUs, waker);
            continue;
        }
        if (res == 0) {
            if (failType.load() == 1 && runFlag.load()) {
                sendClock().sleepUntil(sendClock().nowUs() + kRefusedPauseUs, waker);
                continue;
            }
            qCWarning(logSend).noquote() << "Sending the changed signals stopped, failure type" << failType.load();
            if (runFlag.exchange(false))
                emit sendFailed(NotTaken);
            return Sent::Stop;
        }
        return Sent::Skipped;
    }
}

void ThreadSendCANChanged::flush(bool force)
{
    const qint64 now = sendClock().nowUs();
    if (!force && now - lastReportUs < kReportUs)
        return;
    lastReportUs = now;
    if (!sentFd.isEmpty()) {
        emit dataSended(m_handle, char(m_channel), sentFd);
        sentFd.clear();
    }
    if (!sentCan.isEmpty()) {
        emit dataSended(m_handle, char(m_channel), sentCan);
        sentCan.clear();
    }
}
