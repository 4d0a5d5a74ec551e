#include "threadsendlinlistdata.h"

#include "podlink.h"

#include <QDateTime>
#include <QDebug>
#include <QMutexLocker>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kScheduleMax = 64;
constexpr int kReadBackRecords = 1024;

// The checksum byte: inverted 8-bit sum with end-around carry over the data,
// with the protected identifier first for the enhanced model.
uint8_t checksumOf(uint8_t pid, const uint8_t *data, int length, bool enhanced)
{
    unsigned sum = enhanced ? pid : 0;
    for (int i = 0; i < length; ++i) {
        sum += data[i];
        if (sum > 0xFF)
            sum -= 0xFF;
    }
    return uint8_t(~sum);
}

uint8_t protectedId(uint8_t id)
{
    id &= 0x3F;
    const auto bit = [id](int n) { return (id >> n) & 1; };
    const uint8_t p0 = uint8_t(bit(0) ^ bit(1) ^ bit(2) ^ bit(4));
    const uint8_t p1 = uint8_t(!(bit(1) ^ bit(3) ^ bit(4) ^ bit(5)));
    return uint8_t(id | (p0 << 6) | (p1 << 7));
}

} // namespace

ThreadSendLINListData::ThreadSendLINListData(DEV_STATE DevState, char LINIndex, LIN_CONFIG LINConfig,
                                             QList<LIN_MSG_INFO> MsgList, int SendTimes, QMutex *mutex)
    : RxBuffer(kReadBackRecords)
    , MsgList(std::move(MsgList))
    , DevState(std::move(DevState))
    , LINIndex(uint8_t(LINIndex))
    , ChannelMutex(mutex)
    , SendTimes(SendTimes)
{
    // The channel settings are taken from the device record at every pass.
    Q_UNUSED(LINConfig)
}

ThreadSendLINListData::~ThreadSendLINListData()
{
    stopSend();
    wait();
}

void ThreadSendLINListData::stopSend()
{
    runFlag = false;
}

void ThreadSendLINListData::startSend()
{
    if (isRunning()) {
        runFlag = false;
        wait();
    }
    runFlag = true;
    start();
}

void ThreadSendLINListData::syncData(QList<LIN_MSG_INFO> list)
{
    {
        QMutexLocker lock(&ListMutex);
        MsgList = std::move(list);
        qDebug() << "syncData MsgList.len=" << MsgList.size();
    }
    updateData = true;
}

void ThreadSendLINListData::setDevChannel(DEV_STATE state, int index)
{
    QMutexLocker lock(&ListMutex);
    DevState = std::move(state);
    LINIndex = index;
}

void ThreadSendLINListData::setSendTimes(int times)
{
    SendTimes = times;
    updateData = true;
}

uint32_t ThreadSendLINListData::frameTimeMs(const LIN_EX_MSG &entry, uint32_t baudrate)
{
    const uint32_t breakBits = entry.TimestampHigh ? entry.TimestampHigh : 13;
    const uint32_t bits = entry.MsgType == 1 ? breakBits + (uint32_t(qMin<uint8_t>(entry.DataLen, 8)) + 3) * 11 + 3
                                             : breakBits + 124;
    const uint32_t rate = baudrate ? baudrate : 1;
    const uint32_t busMs = (bits * 1000 + rate - 1) / rate;
    return qMax(busMs, entry.Timestamp);
}

bool ThreadSendLINListData::isVirtual() const
{
    return DevState.VirtualDevice || (uint32_t(DevState.DevHandle) & 0xFFFFFF00u) == 0xFFFFFF00u;
}

bool ThreadSendLINListData::waitMs(int64_t ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (!runFlag || updateData)
            return false;
        msleep(uint32_t(qBound<int64_t>(1, ms - t.elapsed(), 10)));
        readBack();
    }
    return true;
}

void ThreadSendLINListData::readBack()
{
    if (isVirtual())
        return; // the virtual device's frames are made up, not read
    int handle;
    int channel;
    {
        QMutexLocker lock(&ListMutex);
        handle = DevState.DevHandle;
        channel = LINIndex;
    }
    int n;
    {
        QMutexLocker lock(ChannelMutex);
        n = LIN_EX_SlaveGetDataEx(handle, uint8_t(channel), RxBuffer.data(), RxBuffer.size());
    }
    if (n <= 0)
        return;
    // Each frame carries the channel and the kind of the item it belongs to
    // (5 for records no item sent, such as breaks).
    QList<LIN_EX_MSG> frames;
    frames.reserve(n);
    for (int i = 0; i < n && i < RxBuffer.size(); ++i) {
        LIN_EX_MSG m = RxBuffer.at(i);
        const uint8_t kind = ItemKinds[m.PID & 0x3F];
        m.ChannelKind = uint8_t(((kind ? kind : 5) << 4) | (channel & 0x0F));
        frames << m;
    }
    SendedMsgNum += frames.size();
    emit dataSended(handle, char(channel), frames);
}

void ThreadSendLINListData::run()
{
    qDebug() << "Start ThreadSendLINListData";
    SendedMsgNum = 0;
    sendTimer.start();
    {
        QMutexLocker lock(&ListMutex);
        qDebug() << "MsgList = " << MsgList.size() << "SendTimes = " << SendTimes.load();
    }
    if (isVirtual())
        runVirtual();
    else
        runAdapter();
    emit dataSendEnd(SendedMsgNum, int(sendTimer.elapsed()));
}

void ThreadSendLINListData::runAdapter()
{
    int handle = 0;
    uint8_t channel = 0;
    bool anyPass = false;
    do {
        updateData = false;
        QList<LIN_MSG_INFO> list;
        LIN_CONFIG config{};
        {
            QMutexLocker lock(&ListMutex);
            list = MsgList;
            handle = DevState.DevHandle;
            channel = uint8_t(LINIndex);
            if (LINIndex >= 0 && LINIndex < LIN_PORT_CHANNELS)
                config = DevState.LINConfig[LINIndex];
        }
        // Entries as schedule items: each sent SendCount times in a row.
        QVector<LIN_EX_MSG> items;
        std::fill(std::begin(ItemKinds), std::end(ItemKinds), uint8_t(0));
        for (const LIN_MSG_INFO &info : qAsConst(list)) {
            uint8_t &kind = ItemKinds[info.Msg.PID & 0x3F];
            if (!kind)
                kind = info.Msg.MsgType;
            for (int n = 0; n < info.SendCount; ++n)
                items.append(info.Msg);
        }
        if (items.isEmpty()) {
            // Nothing to send: wait for a stop or a new list.
            while (runFlag && !updateData)
                msleep(5);
            continue;
        }
        {
            QMutexLocker lock(ChannelMutex);
            const int init = LIN_EX_Init(handle, channel, config.Baudrate, config.MasterMode);
            LIN_EX_SetVbatOut(handle, channel, config.VbatOut);
            if (init < 0)
                qWarning() << "LIN_EX_Init ret =" << init;
        }
        anyPass = true;
        const int times = SendTimes;
        if (times < 0 && items.size() <= kScheduleMax) {
            // One schedule the adapter repeats until it is stopped.
            int ret;
            {
                QMutexLocker lock(ChannelMutex);
                LIN_EX_MasterSetSchRunTimes(handle, channel, -1);
                ret = LIN_EX_MasterStartSch(handle, channel, items.constData(), uint32_t(items.size()));
            }
            if (ret < 0) {
                qWarning() << "LIN_EX_MasterStartSch ret =" << ret;
                emit gotError(ret);
                break;
            }
            while (runFlag && !updateData) {
                msleep(10);
                readBack();
            }
            continue;
        }
        // Counted passes (or a long endless list): schedules of at most 64
        // items run once each, waited for by their bus time.
        for (int pass = 0; (times < 0 || pass < times) && runFlag && !updateData; ++pass) {
            for (int first = 0; first < items.size() && runFlag && !updateData; first += kScheduleMax) {
                const int n = qMin(kScheduleMax, items.size() - first);
                int64_t busMs = 0;
                for (int i = first; i < first + n; ++i)
                    busMs += frameTimeMs(items.at(i), config.Baudrate) + items.at(i).Timestamp;
                int ret;
                {
                    QMutexLocker lock(ChannelMutex);
                    LIN_EX_MasterSetSchRunTimes(handle, channel, 1);
                    ret = LIN_EX_MasterStartSch(handle, channel, items.constData() + first, uint32_t(n));
                }
                if (ret < 0) {
                    qWarning() << "LIN_EX_MasterStartSch ret =" << ret;
                    emit gotError(ret);
                    runFlag = false;
                    break;
                }
                waitMs(busMs + 10);
            }
        }
        if (!updateData)
            break;
    } while (runFlag);
    if (anyPass) {
        {
            QMutexLocker lock(ChannelMutex);
            LIN_EX_MasterStopSch(handle, channel);
        }
        readBack();
    }
}

void ThreadSendLINListData::runVirtual()
{
    int pass = 0;
    while (runFlag) {
        updateData = false;
        QList<LIN_MSG_INFO> list;
        int handle;
        int channel;
        int64_t start = 0;
        {
            QMutexLocker lock(&ListMutex);
            list = MsgList;
            handle = DevState.DevHandle;
            channel = LINIndex;
            if (LINIndex >= 0 && LINIndex < LIN_PORT_CHANNELS)
                start = DevState.LINStartTime[LINIndex];
        }
        bool any = false;
        QList<LIN_EX_MSG> waiting;
        for (const LIN_MSG_INFO &info : qAsConst(list)) {
            for (int n = 0; n < info.SendCount && runFlag && !updateData; ++n) {
                any = true;
                LIN_EX_MSG f = info.Msg;
                const int64_t stamp = QDateTime::currentMSecsSinceEpoch() - start;
                f.Timestamp = uint32_t(stamp);
                f.TimestampHigh = uint8_t(uint64_t(stamp) >> 32);
                f.PID = protectedId(f.PID);
                f.ChannelKind = uint8_t((f.MsgType << 4) | (channel & 0x0F));
                const int length = f.MsgType == 1 ? qMin<int>(f.DataLen, 8) : 0;
                if (f.MsgType != 1)
                    f.DataLen = 0; // no slave answers on the virtual device
                f.Check = checksumOf(f.PID, f.Data, length, f.CheckType == 1);
                waiting << f;
                ++SendedMsgNum;
                waitMs(qMax<uint32_t>(info.Msg.Timestamp, 1));
                if (waiting.size() > 4) {
                    emit dataSended(handle, char(channel), waiting);
                    waiting.clear();
                }
            }
        }
        if (!waiting.isEmpty())
            emit dataSended(handle, char(channel), waiting);
        if (!any) {
            while (runFlag && !updateData)
                msleep(5);
            continue;
        }
        ++pass;
        const int times = SendTimes;
        if (!updateData && times >= 0 && pass >= times)
            break;
    }
}
