#include "threadsendcanchanged.h"

#include "cansendcall.h"
#include "deviceservice.h"
#include "sendstamp.h"

#include <QDebug>
#include <QMutexLocker>

#include <algorithm>
#include <cstring>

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
    bool stopped = false;
    for (uint32_t pass = 0; !stopped && runFlag.load(); ++pass) {
        {
            QMutexLocker g(&lock);
            if (pass >= uint32_t(sendTimes))
                break;
        }
        for (int i = 0;; ++i) {
            const qint64 entryStartUs = sendClock().nowUs();
            DBC_CHG_MESSAGE entry;
            {
                QMutexLocker g(&lock);
                if (i >= msgList.size())
                    break;
                DbcChange::stepEntry(msgList[i], random);
                entry = msgList.at(i);
            }
            if (sendEntry(entry) == Sent::Stop) {
                stopped = true;
                break;
            }
            flush(false);
            if (runFlag.load() && entry.CycleTime > 0)
                sendClock().sleepUntil(entryStartUs + qint64(entry.CycleTime) * 1000, waker);
        }
    }
    flush(true);
    ended.store(true);
    emit dataSendEnd(sentCount, elapsedMs());
}

ThreadSendCANChanged::Sent ThreadSendCANChanged::sendEntry(const DBC_CHG_MESSAGE &e)
{
    if (devState.CANFDSupport) {
        CANFD_MSG f;
        std::memset(&f, 0, sizeof(f));
        f.ID = (e.ID & 0x1FFFFFFFu) | (e.ID & 0x80000000u);
        f.DLC = std::min<uint8_t>(e.Length, 64);
        f.Flags = uint8_t(e.CANFDFlag * 4 + e.BRSFlag);
        std::memcpy(f.Data, e.Data, f.DLC);
        return offerFrame(f);
    }
    CAN_MSG f;
    std::memset(&f, 0, sizeof(f));
    f.ID = e.ID & 0x1FFFFFFFu;
    f.Extended = (e.ID & 0x80000000u) ? 1 : 0;
    f.DataLen = std::min<uint8_t>(e.Length, 8);
    std::memcpy(f.Data, e.Data, f.DataLen);
    return offerFrame(f);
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
            qDebug() << "CAN send ret = " << res;
            if (!DeviceService::RetryConnectDev(m_handle, DeviceService::DefaultRetryConnectTimeOutMs)) {
                qDebug() << "RetryConnectDev Faild";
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
            qWarning().noquote() << "CAN_SendMsg stoped FailedType=" + QString::number(failType.load());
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
