#include "threadsendcanfdlistdata.h"

#include "deviceservice.h"
#include "logfile.h"
#include "podlink.h"
#include "sendstamp.h"
#include "threadgetcandata.h"

#include <QDebug>
#include <QMutexLocker>

#include <algorithm>
#include <type_traits>
#include <vector>

namespace {

constexpr int kBlockRecords = 128;
constexpr int kFdReadCapacity = 1000;
constexpr int kCanReadCapacity = 1024;
constexpr qint64 kRefuseLimitMs = 2999;
constexpr qint64 kReconnectPauseUs = 100000;
constexpr qint64 kEmptyReadPauseUs = 1000;
constexpr qint64 kWaitTickUs = 10000;

} // namespace

struct ThreadSendCANFDListData::Snapshot
{
    int handle = 0;
    int channel = 0;
    bool virtualDev = false;
    qint64 startMs = 0;
    bool filterOn = false;
    bool reject = false;
    std::vector<uint32_t> ids; // sorted

    bool passes(uint32_t key) const
    {
        if (!filterOn)
            return true;
        return std::binary_search(ids.begin(), ids.end(), key) != reject;
    }
};

ThreadSendCANFDListData::ThreadSendCANFDListData(DEV_STATE DevState, char CANIndex, QList<CANFD_MSG> list,
                                                 int SendTimes)
    : CanSendThread(std::move(DevState))
    , CANFDMsgList(std::move(list))
    , SendTimes(SendTimes)
    , CANIndex(CANIndex)
{
}

ThreadSendCANFDListData::ThreadSendCANFDListData(DEV_STATE DevState, char CANIndex, QList<CAN_MSG> list,
                                                 int SendTimes)
    : CanSendThread(std::move(DevState))
    , CANMsgList(std::move(list))
    , SendTimes(SendTimes)
    , CANIndex(CANIndex)
{
}

ThreadSendCANFDListData::~ThreadSendCANFDListData()
{
    stopSend();
    wait();
}

void ThreadSendCANFDListData::setSendTimes(int times)
{
    SendTimes.store(times);
}

void ThreadSendCANFDListData::setSendTime(uint32_t ms)
{
    SendTimeMs.store(ms);
}

ThreadSendCANFDListData::Snapshot ThreadSendCANFDListData::snapshot()
{
    QMutexLocker g(&mutex);
    Snapshot s;
    const int ch = CANIndex & 3;
    s.handle = DevState.DevHandle;
    s.channel = CANIndex;
    s.virtualDev = DevState.VirtualDevice != 0;
    s.startMs = DevState.CANStartTime[ch];
    s.filterOn = !DevState.CANFilterIDList[ch].isEmpty();
    s.reject = DevState.CANFilterReject[ch] != 0;
    s.ids.assign(DevState.CANFilterIDList[ch].begin(), DevState.CANFilterIDList[ch].end());
    std::sort(s.ids.begin(), s.ids.end());
    return s;
}

qint64 ThreadSendCANFDListData::sendTimerMs() const
{
    return (sendClock().nowUs() - sendTimerStartUs) / 1000;
}

int ThreadSendCANFDListData::timeProgress() const
{
    return int(std::min<qint64>(sendTimerMs(), qint64(SendTimeMs.load())));
}

bool ThreadSendCANFDListData::timeUp() const
{
    return sendTimerMs() > qint64(SendTimeMs.load());
}

void ThreadSendCANFDListData::run()
{
    failed = false;
    failure = 0;
    sendTimerStartUs = sendClock().nowUs();
    if (!CANFDMsgList.isEmpty())
        runList(CANFDMsgList);
    else if (!CANMsgList.isEmpty())
        runList(CANMsgList);
    else
        pureWait();
}

void ThreadSendCANFDListData::pureWait()
{
    SendClock &clock = sendClock();
    const qint64 start = clock.nowUs();
    auto elapsedMs = [&] { return (clock.nowUs() - start) / 1000; };
    while (elapsedMs() <= qint64(SendTimeMs.load()) && runFlag.load()) {
        const qint64 limitUs = start + (qint64(SendTimeMs.load()) + 1) * 1000;
        clock.sleepUntil(std::min(clock.nowUs() + kWaitTickUs, limitUs), waker);
        emit currentTimeProgress(int(elapsedMs()));
    }
    const qint64 ms = elapsedMs();
    emit currentTimeProgress(int(std::min<qint64>(ms, qint64(SendTimeMs.load()))));
    emit dataSendEnd(0, int(ms));
}

template <class Msg>
int ThreadSendCANFDListData::offer(const Snapshot &s, Msg *frames, int count)
{
    if constexpr (std::is_same<Msg, CANFD_MSG>::value) {
        if (s.virtualDev)
            return count;
        return CANFD_SendMsg(s.handle, uint8_t(s.channel), frames, uint32_t(count));
    } else {
        return CAN_SendMsg(s.handle, uint8_t(s.channel), frames, uint32_t(count));
    }
}

// One read of the channel: the number of records read, or -1 when the run
// must stop (the read failed and the adapter did not come back).
template <class Msg>
int ThreadSendCANFDListData::receive(const Snapshot &s)
{
    constexpr bool fd = std::is_same<Msg, CANFD_MSG>::value;
    thread_local std::vector<Msg> buffer;
    // The demonstration device is never read.
    if (fd && (uint32_t(s.handle) & 0xFFFFFF00u) == 0xFFFFFF00u)
        return 0;
    buffer.resize(fd ? kFdReadCapacity : kCanReadCapacity);
    while (true) {
        int n;
        if constexpr (fd)
            n = CANFD_GetMsg(s.handle, uint8_t(s.channel), buffer.data(), kFdReadCapacity);
        else
            n = CAN_GetMsgWithSize(s.handle, uint8_t(s.channel), buffer.data(), kCanReadCapacity);
        if (n < 0) {
            qCWarning(logAdapter) << (fd ? "CANFD_GetMsg" : "CAN_GetMsg") << "failed while sending the list:" << n;
            if (!DeviceService::RetryConnectDev(s.handle, DeviceService::DefaultRetryConnectTimeOutMs,
                                               [this] { return !runFlag.load(); })) {
                failed = true;
                failure = n;
                return -1;
            }
            sendClock().sleepUntil(sendClock().nowUs() + kReconnectPauseUs, waker);
            emit RetryInitDev(s.handle);
            continue;
        }
        if (n > 0) {
            QList<Msg> list;
            list.reserve(n);
            for (int i = 0; i < n; ++i) {
                if (s.passes(ThreadGetCANData::filterKey(buffer[size_t(i)])))
                    list.append(buffer[size_t(i)]);
            }
            emit gotNewData(s.handle, char(s.channel), list);
        }
        return n;
    }
}

template <class Msg>
void ThreadSendCANFDListData::runList(const QList<Msg> &list)
{
    constexpr bool fd = std::is_same<Msg, CANFD_MSG>::value;
    SendClock &clock = sendClock();
    std::vector<Msg> block;
    block.reserve(kBlockRecords);
    qint64 sent = 0;
    Snapshot s = snapshot();

    emit setGetDataPauseFlag(s.handle, s.channel, true);
    sendTimerStartUs = clock.nowUs();

    auto finish = [&](bool stopped) {
        if (stopped)
            runFlag.store(false);
        emit setGetDataPauseFlag(s.handle, s.channel, false);
        if (!stopped) {
            qCDebug(logSend) << "The CAN list has been sent to its end";
            emit currentTimeProgress(timeProgress());
        }
        if (failed)
            emit gotError(failure);
        emit dataSendEnd(int(sent), int(sendTimerMs()));
    };

    const int count = list.size();
    uint32_t passes = 0;
    if (SendTimes.load() == 0 || !runFlag.load()) {
        finish(false);
        return;
    }
    while (true) {
        // A pass.
        if (timeUp())
            break;
        int next = 0;
        while (next < count) {
            if (timeUp() || !runFlag.load())
                break;
            s = snapshot();
            block.clear();
            uint32_t delay = 0;
            while (next < count && int(block.size()) < kBlockRecords) {
                block.push_back(list.at(next++));
                if (block.back().TimeStamp != 0) {
                    delay = block.back().TimeStamp;
                    break;
                }
            }
            // Offer the block until the adapter took all of it.
            qint64 blockStart = clock.nowUs();
            int done = 0;
            const int total = int(block.size());
            while (done < total) {
                int res = offer(s, block.data() + done, total - done);
                if (res < 0) {
                    if (!DeviceService::RetryConnectDev(s.handle, DeviceService::DefaultRetryConnectTimeOutMs,
                                               [this] { return !runFlag.load(); })) {
                        failed = true;
                        failure = res;
                        finish(true);
                        return;
                    }
                    blockStart = clock.nowUs();
                    clock.sleepUntil(clock.nowUs() + kReconnectPauseUs, waker);
                    emit RetryInitDev(s.handle);
                    s = snapshot();
                    continue;
                }
                res = std::min(res, total - done);
                sent += res;
                const uint64_t us = SendStamp::channelTimeUs(clock.epochUs(), s.startMs);
                QList<Msg> accepted;
                accepted.reserve(res);
                for (int i = 0; i < res; ++i) {
                    Msg m = block[size_t(done + i)];
                    SendStamp::asSent(m, us, s.channel);
                    accepted.append(m);
                }
                emit dataSended(s.handle, char(s.channel), accepted);
                emit currentProgress(res, int(sendTimerMs()), int(sent));
                emit currentProgress(int(sent));
                emit currentTimeProgress(timeProgress());
                done += res;
                if (done >= total)
                    break;
                if ((clock.nowUs() - blockStart) / 1000 > kRefuseLimitMs) {
                    qCWarning(logAdapter) << "Sending the list stopped: the adapter took no frames for 3 s";
                    failed = true;
                    failure = Refused;
                    finish(true);
                    return;
                }
                if (res == 0)
                    clock.sleepUntil(clock.nowUs() + kEmptyReadPauseUs, waker);
            }
            // Read the channel while the block's delay runs, at least once.
            const qint64 delayUs = qint64(int32_t(delay)) * 1000;
            const int capacity = fd ? kFdReadCapacity : kCanReadCapacity;
            while (true) {
                const int got = receive<Msg>(s);
                if (got < 0) {
                    finish(true);
                    return;
                }
                if (!runFlag.load() || delayUs <= 0 || clock.nowUs() - blockStart > delayUs)
                    break;
                if (!fd && timeUp())
                    break;
                // A full buffer is read again at once; otherwise the next
                // frames are awaited for a short while.
                if (got < capacity)
                    clock.sleepUntil(std::min(clock.nowUs() + kEmptyReadPauseUs, blockStart + delayUs + 1), waker);
            }
            if (!runFlag.load())
                break;
        }
        emit currentProgress(int(sent));
        emit currentTimeProgress(timeProgress());
        ++passes;
        if (!(passes < uint32_t(SendTimes.load()) && runFlag.load()))
            break;
    }
    finish(false);
}
