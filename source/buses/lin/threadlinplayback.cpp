#include "threadlinplayback.h"

#include "deviceservice.h"
#include "logfile.h"
#include "podlink.h"

#include <QDebug>
#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

const int kRecord = int(sizeof(LIN_EX_MSG));
const int kSubBatch = 32;           // records per schedule start at most
const uint32_t kSubBatchMs = 100;   // gaps per schedule start, about
const uint32_t kBudgetMs = 1000;    // read-back time beyond the gaps
const int kReadBack = PODLINK_LIN_GETDATA_MAX;
const int kMaxFailures = 20;
const int kViewGroup = 4096;
const uint32_t kFirmwareRunTimes = 0x01080000; // later firmware takes a schedule run count

} // namespace

// The bus path of one pass: sub-batches to the master schedule, read back.
class ThreadLINPlayBack::BusPass : public ThreadPlayBack::Pass
{
public:
    explicit BusPass(ThreadLINPlayBack *t) : self(t) {}

    void takeStep() override
    {
        table = self->table;
        handle = self->DevState.DevHandle;
        channel = self->channel;
        const LIN_CONFIG &config = self->DevState.LINConfig[channel % LIN_PORT_CHANNELS];
        breakLen = config.BreakLen;
        baud = config.Baudrate;
        firmware = self->DevState.DeviceInfo.FirmwareVersion;
        const double s = self->PlayBackInfo.SendSpeed;
        speed = (s > 0.0 && std::isfinite(s)) ? s : 1.0;
    }
    int position() const override { return self->currentIndex.load(); }
    bool playStep() override;
    void finished() override
    {
        if (gaveUp)
            self->fail(mark, reason);
    }

    void drainBacklog();
    void subBatch(int &played, int capacity);
    // After a refused call: true to repeat it, false when the pass gives up.
    bool retry(const char *call, int ret);
    uint32_t waitOf(const LIN_EX_MSG &rec) const
    {
        const uint32_t gap = uint32_t(double(rec.Timestamp) / speed);
        return std::max(gap, frameTimeMs(rec, breakLen, baud));
    }

    ThreadLINPlayBack *self;
    PlayTable table{};
    int handle = 0;
    uint8_t channel = 0;
    uint32_t breakLen = 13;
    uint32_t baud = 19200;
    uint32_t firmware = 0;
    double speed = 1.0;
    int failures = 0;
    bool gaveUp = false;
    QString reason;
    qint64 timerUs = 0;
    LIN_EX_MSG batch[kSubBatch];
    LIN_EX_MSG readBack[kReadBack];
};

void ThreadLINPlayBack::BusPass::drainBacklog()
{
    DEV_LockChannel(handle, channel);
    if (LIN_EX_SlaveGetDataEx(handle, channel, readBack, kReadBack) < 0) {
        emit self->RetryInitDev(handle);
        self->sleepUs(100000);
    }
    DEV_UnlockChannel(handle, channel);
}

bool ThreadLINPlayBack::BusPass::retry(const char *call, int ret)
{
    timerUs = self->nowUs();
    qCWarning(logAdapter) << call << "failed during the playback:" << ret;
    ++failures;
    if (failures > kMaxFailures) {
        qCWarning(logSend) << "Playback stopped after" << failures << "failed attempts";
        reason = tr("回放已停止：设备连续 %1 次操作失败（返回值 %2）。").arg(failures).arg(ret);
    } else if (!self->runFlag.load()) {
        return false;
    } else if (DeviceService::RetryConnectDev(handle, DeviceService::DefaultRetryConnectTimeOutMs)) {
        self->sleepUs(100000);
        emit self->RetryInitDev(handle);
        return true;
    } else {
        reason = tr("回放已停止：设备操作失败（返回值 %1），重新连接不成功，设备可能已拔出。").arg(ret);
    }
    gaveUp = true;
    self->runFlag.store(false);
    return false;
}

void ThreadLINPlayBack::BusPass::subBatch(int &played, int capacity)
{
    // Assemble: the records' waits, stopped once they pass 100 ms.
    int n = 0;
    uint32_t total = 0;
    uint32_t budget = kBudgetMs;
    while (n < kSubBatch && played < capacity && self->runFlag.load()) {
        const auto *rec = reinterpret_cast<const LIN_EX_MSG *>(self->nextRecord(*this));
        if (!rec)
            break;
        const uint8_t type = table[rec->PID];
        const uint32_t wait = waitOf(*rec);
        if (type == 0) {
            // Not played: its gap lengthens the wait of the record before it.
            if (n > 0) {
                batch[n - 1].Timestamp += wait;
                total += wait;
            }
        } else {
            LIN_EX_MSG &m = batch[n];
            m = *rec;
            m.MsgType = rec->MsgType == 5 ? 5 : type;
            if (m.MsgType != 1)
                m.DataLen = 8;
            m.Timestamp = std::max(uint32_t(double(rec->Timestamp) / speed), frameTimeMs(m, breakLen, baud));
            m.TimestampHigh = uint8_t(breakLen);
            m.ChannelKind = 1;
            total += m.Timestamp;
            budget += m.Timestamp;
            ++n;
            ++played;
        }
        if (total > kSubBatchMs)
            break;
    }
    if (n == 0)
        return;
    // The last record's wait is the host's: the next sub-batch starts when
    // every wait of this one has passed since its schedule started.
    uint32_t slotsMs = 0;
    for (int k = 0; k < n; ++k)
        slotsMs += batch[k].Timestamp;
    batch[n - 1].Timestamp = 0;

    DEV_LockChannel(handle, channel);
    timerUs = self->nowUs();
    qint64 startUs = timerUs;
    for (;;) {
        if (firmware > kFirmwareRunTimes) {
            const int r = LIN_EX_MasterSetSchRunTimes(handle, channel, 1);
            if (r < 0) {
                if (retry("LIN_EX_MasterSetSchRunTimes ret = ", r))
                    continue;
                break;
            }
        }
        startUs = self->nowUs();
        const int r = LIN_EX_MasterStartSch(handle, channel, batch, uint32_t(n));
        if (r < 0) {
            if (retry("LIN_EX_MasterStartSch ret = ", r))
                continue;
            break;
        }
        failures = 0;
        break;
    }
    // Read back what the schedule put on the bus.
    int received = 0;
    bool readFailed = false;
    while (!gaveUp && self->runFlag.load() && received < n && received < kReadBack
           && self->nowUs() - timerUs <= qint64(budget) * 1000) {
        DEV_DelayMs(1);
        const int got = LIN_EX_SlaveGetDataEx(handle, channel, readBack + received, kReadBack - received);
        if (got < 0) {
            readFailed = true;
            if (retry("LIN_EX_SlaveGetData ret = ", got))
                continue;
            break;
        }
        readFailed = false;
        failures = 0;
        if (got == 0)
            continue;
        QList<LIN_EX_MSG> frames;
        frames.reserve(got);
        for (int i = received; i < received + got; ++i) {
            LIN_EX_MSG m = readBack[i];
            uint8_t kind = 0;
            for (int k = 0; k < n; ++k) {
                if ((batch[k].PID & 0x3F) == (m.PID & 0x3F)) {
                    kind = batch[k].MsgType;
                    break;
                }
            }
            m.ChannelKind = uint8_t((channel & 0x0F) | (kind << 4));
            frames.append(m);
        }
        received += got;
        emit self->dataSended(handle, char(channel), frames);
        emit self->currentProgress(position());
    }
    DEV_UnlockChannel(handle, channel);
    if (received != n) {
        qCWarning(logSend) << "Playback batch: only" << received << "of" << n << "frames sent";
    }
    if (readFailed)
        return;
    const qint64 tailMs = (startUs + qint64(slotsMs) * 1000 - self->nowUs()) / 1000;
    for (qint64 i = 0; i < tailMs && self->runFlag.load() && !self->pauseFlag.load(); ++i)
        DEV_DelayMs(1);
}

bool ThreadLINPlayBack::BusPass::playStep()
{
    const int capacity = sendStep > 0 ? sendStep : kSubBatch;
    int played = 0;
    do
        subBatch(played, capacity);
    while (played < capacity && self->runFlag.load() && more());
    emit self->currentProgress(position());
    return true;
}

// ------------------------------------------------------------ thread

ThreadLINPlayBack::PlayTable ThreadLINPlayBack::playTable(const QList<uint8_t> &sendIDs, const QList<uint8_t> &readIDs)
{
    PlayTable t{};
    for (uint8_t id : sendIDs)
        t[id] = 1;
    for (uint8_t id : readIDs)
        t[id] = 2; // in both lists: a read
    return t;
}

uint32_t ThreadLINPlayBack::frameTimeMs(const LIN_EX_MSG &m, uint32_t breakLen, uint32_t baud)
{
    if (baud == 0)
        return 0;
    return (11u * m.DataLen + breakLen + 30u) * 1000u / baud;
}

ThreadLINPlayBack::ThreadLINPlayBack(DEV_STATE DevState_, uint8_t LINIndex_, LIN_PLAYBACK_INFO PlayBackInfo_)
    : ThreadPlayBack(kRecord, rowOf(PlayBackInfo_), DevState_, LINIndex_)
    , PlayBackInfo(PlayBackInfo_)
    , table(playTable(PlayBackInfo_.SendIDList, PlayBackInfo_.ReadIDList))
{
    currentIndex.store(PlayBackInfo.StartIndex);
    startedAt.store(PlayBackInfo.StartIndex);
}

ThreadLINPlayBack::~ThreadLINPlayBack()
{
    stopSend();
    wait();
}

void ThreadLINPlayBack::setPlayBackInfo(LIN_PLAYBACK_INFO PlayBackInfo_)
{
    QMutexLocker lock(&mutex);
    PlayBackInfo = PlayBackInfo_;
    table = playTable(PlayBackInfo.SendIDList, PlayBackInfo.ReadIDList);
    setRowLocked(rowOf(PlayBackInfo));
}

void ThreadLINPlayBack::playDelay(int delayMs, int mark)
{
    const qint64 start = nowUs();
    qint64 elapsedMs = 0;
    while (runFlag.load() && elapsedMs < delayMs) {
        sleepUs(1000);
        elapsedMs = (nowUs() - start) / 1000;
        emit currentProgress(int(qMin<qint64>(elapsedMs, delayMs)));
    }
    endPass(mark);
}

void ThreadLINPlayBack::run()
{
    setPriority(QThread::TimeCriticalPriority);
    bool virtualDevice;
    bool delayRow;
    int delayMs;
    int mark;
    uint32_t baud;
    {
        QMutexLocker lock(&mutex);
        virtualDevice = DevState.VirtualDevice != 0;
        delayRow = isLinPlaybackDelayRow(PlayBackInfo);
        delayMs = PlayBackInfo.DataFrameSize;
        mark = PlayBackInfo.ThreadMark;
        baud = DevState.LINConfig[channel % LIN_PORT_CHANNELS].Baudrate;
    }
    qCDebug(logSend) << "Playback" << (sendToBusFlag.load() ? "sends to the bus" : "shows the file without sending");
    if (delayRow) {
        playDelay(delayMs, mark);
        return;
    }
    if (!sendToBusFlag.load() || virtualDevice) {
        PlayTable t{};
        int handle = 0;
        uint8_t ch = 0;
        playToViews(
            [&] {
                t = table;
                handle = DevState.DevHandle;
                ch = channel;
            },
            [&](char *rec) {
                auto &m = *reinterpret_cast<LIN_EX_MSG *>(rec);
                const uint8_t type = t[m.PID];
                if (type == 0)
                    return false;
                if (m.MsgType == 5) {
                    m.DataLen = 8;
                    return true;
                }
                m.MsgType = type;
                if (type == 2)
                    m.DataLen = 8;
                m.ChannelKind = uint8_t((ch & 0x0F) | (type << 4));
                return true;
            },
            [&](const std::vector<char> &buf, int n) {
                QList<LIN_EX_MSG> frames;
                frames.reserve(n);
                const auto *recs = reinterpret_cast<const LIN_EX_MSG *>(buf.data());
                for (int i = 0; i < n; ++i)
                    frames.append(recs[i]);
                emit dataSended(handle, char(ch), frames);
            },
            kViewGroup);
        return;
    }
    if (baud == 0) {
        // No frame time can be computed: nothing goes onto such a channel.
        fail(mark, tr("回放未开始：LIN通道的波特率为0。"));
        endPass(mark);
        return;
    }
    BusPass pass(this);
    {
        QMutexLocker lock(&mutex);
        pass.takeStep();
    }
    pass.drainBacklog();
    playCache(pass);
    qCDebug(logSend) << "LIN playback ended";
}
