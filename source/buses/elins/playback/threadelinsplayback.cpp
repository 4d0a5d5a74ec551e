#include "threadelinsplayback.h"

#include "deviceservice.h"
#include "logfile.h"
#include "podlink_elins.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

const int kDrain = 256;

bool selected(const ELINS_MSG &m, const bool (&writes)[256], const bool (&reads)[256])
{
    return ((m.CmdCode & 3) == 3) ? reads[m.DevID] : writes[m.DevID];
}

void fillTable(const QList<quint8> &ids, bool (&table)[256])
{
    std::fill(std::begin(table), std::end(table), false);
    for (quint8 id : ids)
        table[id] = true;
}

quint32 cap32(quint64 v)
{
    return v > 0xFFFFFFFFull ? 0xFFFFFFFFu : quint32(v);
}

} // namespace


// The bus path: batches to the master schedule, paced by the read-back.
class ThreadELINSPlayBack::BusPass : public ThreadPlayBack::Pass
{
public:
    explicit BusPass(ThreadELINSPlayBack *t) : self(t) {}

    void takeStep() override
    {
        info = self->PlayBackInfo;
        handle = self->DevState.DevHandle;
        channel = self->channel;
        breakLen = self->DevState.ELINSConfig[channel % CAN_PORT_CHANNELS].BreakLen;
        fillTable(info.SendWriteDevIDList, writes);
        fillTable(info.SendReadDevIDList, reads);
        const double s = info.SendSpeed;
        speed = (s > 0.0 && std::isfinite(s)) ? s : 1.0;
    }
    int position() const override
    {
        QMutexLocker lock(&self->mutex);
        return self->m_progress;
    }
    void seekedWhileHeld() override
    {
        QMutexLocker lock(&self->mutex);
        self->m_progress = self->currentIndex.load();
    }
    bool playStep() override;
    // A held pass measures the next batch's first delay from the resume.
    void resumed() override { lastRecordUs = -1; }
    void finished() override
    {
        if (!self->runFlag.load() && !isDemo())
            ELINS_MasterStopSch(handle, channel);
        if (gaveUp)
            self->fail(mark, reason);
    }
    bool isDemo() const { return ThreadELINSPlayBack::isDemoHandle(handle); }
    bool start(int n);
    void waitReadBack(qint64 startUs, qint64 batchUs);
    void waitUntil(qint64 dueUs);
    void advanceProgress(int by)
    {
        QMutexLocker lock(&self->mutex);
        self->m_progress = std::min(self->m_progress + by, size);
    }

    ThreadELINSPlayBack *self;
    ELINS_PLAYBACK_INFO info;
    bool writes[256] = {};
    bool reads[256] = {};
    int handle = 0;
    uint8_t channel = 0;
    quint8 breakLen = 13;
    double speed = 1.0;
    quint64 carriedUs = 0; // delays of skipped records, runs on across batches
    qint64 lastRecordUs = -1; // when the previous batch's last record was due (-1: none yet)
    int failures = 0;
    bool gaveUp = false;
    QString reason;
    ELINS_MSG batch[64];
};

bool ThreadELINSPlayBack::BusPass::start(int n)
{
    for (;;) {
        const int ret = isDemo() ? 0 : ELINS_MasterStartSch(handle, channel, batch, n, 1, 1);
        if (ret >= 0)
            return true;
        qCWarning(logAdapter) << "ELINS_MasterStartSch refused a playback batch:" << ret;
        ++failures;
        if (failures > kMaxFailures) {
            qCWarning(logSend) << "Playback stopped after" << failures << "failed attempts";
            reason = tr("回放已停止：设备连续 %1 次拒绝发送（返回值 %2）。").arg(failures).arg(ret);
        } else if (!self->runFlag.load()) {
            return false;
        } else if (DeviceService::RetryConnectDev(handle, DeviceService::DefaultRetryConnectTimeOutMs,
                                                  [this] { return !self->runFlag.load(); })) {
            self->sleepUs(100000);
            emit self->RetryInitDev(handle);
            continue;
        } else {
            reason = tr("回放已停止：设备拒绝发送（返回值 %1），重新连接不成功，设备可能已拔出。").arg(ret);
        }
        gaveUp = true;
        self->runFlag.store(false);
        return false;
    }
}

void ThreadELINSPlayBack::BusPass::waitUntil(qint64 dueUs)
{
    while (self->runFlag.load()) {
        const qint64 left = dueUs - self->nowUs();
        if (left <= 0)
            break;
        if (self->customClock()) {
            self->sleepUs(std::min<qint64>(left, 20000));
        } else {
            QMutexLocker lock(&self->mutex);
            if (self->runFlag.load())
                self->m_wake.wait(&self->mutex, ulong(std::max<qint64>(1, (std::min<qint64>(left, 20000) + 999) / 1000)));
        }
    }
}

void ThreadELINSPlayBack::BusPass::waitReadBack(qint64 startUs, qint64 batchUs)
{
    QMutexLocker lock(&self->mutex);
    for (;;) {
        if (!self->runFlag.load())
            break;
        const qint64 elapsed = self->nowUs() - startUs;
        const qint64 limit = batchUs + (self->m_recv >= self->m_sent ? kSettleUs : kShortfallUs);
        if (elapsed >= limit)
            break;
        const qint64 stepUs = std::min<qint64>(20000, limit - elapsed);
        if (self->customClock()) {
            lock.unlock();
            self->sleepUs(stepUs);
            lock.relock();
        } else {
            self->m_wake.wait(&self->mutex, ulong(std::max<qint64>(1, (stepUs + 999) / 1000)));
        }
    }
    self->m_busWait = false;
}

bool ThreadELINSPlayBack::BusPass::playStep()
{
    const int limit = batchLimit(sendStep);
    int n = 0;
    int skipped = 0;
    quint32 delays[64];
    while (n < limit && self->runFlag.load()) {
        const char *raw = self->nextRecord(*this);
        if (!raw)
            break;
        ELINS_MSG m;
        std::memcpy(&m, raw, sizeof m);
        const quint64 d = scaledDelay(m.TimeStamp, speed);
        if (!selected(m, writes, reads)) {
            carriedUs += d;
            ++skipped;
            continue;
        }
        delays[n] = cap32(d + carriedUs);
        carriedUs = 0;
        m.BreakLen = breakLen;
        m.MsgSendTimes = 1;
        batch[n++] = m;
    }
    // Skipped records are done with: a resume starts after them.
    if (skipped)
        advanceProgress(skipped);
    if (n == 0) {
        emit self->currentProgress(position());
        return true;
    }
    // The adapter holds each record for its slot before the next one: the
    // slot of a record is the delay before the record after it. The first
    // record's own delay is the pause between batches: it is waited here,
    // from the previous batch's last record (from now for the first batch
    // and after a hold). The read-back wait may already have covered it.
    const qint64 firstDueUs = (lastRecordUs >= 0 ? lastRecordUs : self->nowUs()) + qint64(delays[0]);
    waitUntil(firstDueUs);
    if (!self->runFlag.load())
        return true;
    qint64 batchUs = 0;
    for (int k = 0; k < n; ++k) {
        batch[k].TimeStamp = k + 1 < n ? delays[k + 1] : 0;
        batchUs += batch[k].TimeStamp;
    }
    {
        QMutexLocker lock(&self->mutex);
        self->m_recv = 0;
        self->m_sent = n;
        self->m_busWait = true;
    }
    const qint64 startUs = self->nowUs();
    if (!start(n)) {
        QMutexLocker lock(&self->mutex);
        self->m_busWait = false;
        return !gaveUp;
    }
    lastRecordUs = startUs + batchUs;
    waitReadBack(startUs, batchUs);
    int received = 0;
    {
        QMutexLocker lock(&self->mutex);
        received = self->m_recv;
    }
    if (n > received && self->runFlag.load()) {
        qCWarning(logSend) << "Playback batch: only" << received << "of" << n << "frames confirmed";
        advanceProgress(n - received);
        emit self->currentProgress(position());
    }
    failures = 0;
    return true;
}

// The view path: the records at their pace, into the views.
class ThreadELINSPlayBack::ViewPass : public ThreadPlayBack::Pass
{
public:
    explicit ViewPass(ThreadELINSPlayBack *t) : self(t) {}

    void takeStep() override
    {
        info = self->PlayBackInfo;
        handle = self->DevState.DevHandle;
        channel = self->channel;
        fillTable(info.SendWriteDevIDList, writes);
        fillTable(info.SendReadDevIDList, reads);
        const double s = info.SendSpeed;
        speed = (s > 0.0 && std::isfinite(s)) ? s : 1.0;
    }
    void held() override { heldAtUs = self->nowUs(); }
    void resumed() override
    {
        // The replay clock stands still while held.
        if (heldAtUs)
            startUs += self->nowUs() - heldAtUs;
        heldAtUs = 0;
    }
    bool playStep() override
    {
        if (!started) {
            started = true;
            startUs = self->nowUs();
        }
        const int limit = batchLimit(sendStep);
        QList<ELINS_MSG> list;
        while (list.size() < limit && self->runFlag.load()) {
            const char *raw = self->nextRecord(*this);
            if (!raw)
                break;
            ELINS_MSG m;
            std::memcpy(&m, raw, sizeof m);
            const quint64 d = scaledDelay(m.TimeStamp, speed);
            if (!selected(m, writes, reads)) {
                carriedUs += d;
                continue;
            }
            plannedUs += d + carriedUs;
            carriedUs = 0;
            // Wait for the record's moment (an absolute target, so sleeps
            // never add up to a drift).
            const qint64 dueUs = startUs + qint64(std::min<quint64>(plannedUs, quint64(1) << 60));
            while (self->runFlag.load()) {
                const qint64 left = dueUs - self->nowUs();
                if (left <= 0)
                    break;
                // Long sleeps end a millisecond early; the rest goes in short
                // steps, so a late wake-up does not make the record late.
                self->sleepUs(left > 1500 ? std::min<qint64>(left - 1000, 20000) : std::min<qint64>(left, 200));
            }
            // The record's place in the replay: the scaled delays so far, so
            // the views show the recorded timing whatever the sleeps did.
            const quint64 stamp = plannedUs;
            m.TimeStamp = quint32(stamp & 0xFFFFFFFFu);
            m.TimeStampHigh = quint8((stamp >> 32) & 0xFF);
            m.Channel = quint8((m.Channel & ~3) | (channel & 3));
            list << m;
        }
        emit self->dataSended(handle, char(channel), list);
        emit self->currentProgress(self->currentIndex.load());
        return true;
    }

    ThreadELINSPlayBack *self;
    ELINS_PLAYBACK_INFO info;
    bool writes[256] = {};
    bool reads[256] = {};
    int handle = 0;
    uint8_t channel = 0;
    double speed = 1.0;
    quint64 carriedUs = 0;
    quint64 plannedUs = 0;
    qint64 startUs = 0;
    qint64 heldAtUs = 0;
    bool started = false;
};

// ------------------------------------------------------------ thread

ThreadELINSPlayBack::ThreadELINSPlayBack(DEV_STATE DevState_, int ChIndex, ELINS_PLAYBACK_INFO info)
    : ThreadPlayBack(ElinsPlaybackFile::kRecordSize, rowOf(info), std::move(DevState_), uint8_t(ChIndex))
    , PlayBackInfo(std::move(info))
{
    currentIndex.store(PlayBackInfo.StartIndex);
}

ThreadELINSPlayBack::~ThreadELINSPlayBack()
{
    stopSend();
    wait();
}

void ThreadELINSPlayBack::setPlayBackInfo(ELINS_PLAYBACK_INFO info)
{
    QMutexLocker lock(&mutex);
    PlayBackInfo = std::move(info);
    setRowLocked(rowOf(PlayBackInfo));
}

int ThreadELINSPlayBack::progress() const
{
    QMutexLocker lock(&mutex);
    return m_progress;
}

int ThreadELINSPlayBack::batchLimit(int sendSteps)
{
    return (sendSteps >= 1 && sendSteps <= 63) ? sendSteps : 64;
}

quint64 ThreadELINSPlayBack::scaledDelay(quint32 delayUs, double speed)
{
    if (!(speed > 0.0) || !std::isfinite(speed))
        speed = 1.0;
    const double v = double(delayUs) / speed;
    return v >= 1.8e19 ? quint64(1.8e19) : quint64(v);
}

void ThreadELINSPlayBack::stopRequested()
{
    QMutexLocker lock(&mutex);
    m_wake.wakeAll();
}

void ThreadELINSPlayBack::addRecvMsgNum(int DevHandle, char ChIndex, int count)
{
    int progressNow = 0;
    {
        QMutexLocker lock(&mutex);
        if (!m_busWait || DevHandle != DevState.DevHandle || quint8(ChIndex) != channel || DevState.VirtualDevice
            || pauseFlag.load() || !sendToBusFlag.load() || count <= 0)
            return;
        m_recv += count;
        m_progress = std::min(m_progress + count, PlayBackInfo.DataFrameSize);
        progressNow = m_progress;
        m_wake.wakeAll();
    }
    emit currentProgress(progressNow);
}

void ThreadELINSPlayBack::run()
{
    bool bus = false;
    int handle = 0;
    uint8_t ch = 0;
    {
        QMutexLocker lock(&mutex);
        bus = sendToBusFlag.load() && !DevState.VirtualDevice;
        handle = DevState.DevHandle;
        ch = channel;
        m_progress = currentIndex.load();
    }
    qCDebug(logSend) << "Playback" << (bus ? "sends to the bus" : "shows the file without sending");
    if (!bus) {
        ViewPass pass(this);
        playCache(pass);
        qCDebug(logSend) << "ELINS playback ended";
        return;
    }
    if (!isDemoHandle(handle)) {
        // Frames still queued on the channel must not count as replies.
        std::vector<ELINS_MSG> drain(kDrain);
        ELINS_GetMsg(handle, ch, drain.data(), kDrain);
    }
    const qint64 t0 = nowUs();
    BusPass pass(this);
    playCache(pass);
    qCDebug(logSend) << "ELINS playback ended after" << (nowUs() - t0) / 1000 << "ms";
}
