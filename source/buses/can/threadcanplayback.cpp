#include "threadcanplayback.h"

#include "canrecords.h"
#include "deviceservice.h"
#include "logfile.h"
#include "podlink.h"

#include <QDebug>
#include <QElapsedTimer>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

const int kRecord = int(sizeof(CANFD_MSG));
const int kBatchFrames = 500;       // frames per adapter call at most
const quint64 kBatchUs = 100000;    // pauses per adapter call, about
const quint64 kLongPauseUs = 10000000;
const quint64 kLongPauseReplacementUs = 50000;
const qint64 kAheadUs = 150000;     // how far the thread runs ahead of the bus
const qint64 kReofferLimitUs = 3000000;
const int kMaxFailures = 20;
const int kDisplayGroup = 1000;

} // namespace

// The bus path of one pass: batches with their pauses handed to the adapter
// at their place on the bus time line.
class ThreadCANPlayBack::BusPass : public ThreadPlayBack::Pass
{
public:
    explicit BusPass(ThreadCANPlayBack *t) : self(t) {}

    void takeStep() override
    {
        ids = self->sendIDSet;
        handle = self->DevState.DevHandle;
        canFD = self->DevState.CANFDSupport != 0;
        channel = self->channel;
        // Selected frames per step: the step size (at most one batch), or as
        // many as keep a pause asked for short.
        maxPack = sendStep > 0 ? qMin(sendStep, kBatchFrames) : (canFD ? 128 : kBatchFrames);
    }
    bool more() const override { return havePending || Pass::more(); }
    // The record to play next: one read ahead is still to come.
    int position() const override { return self->currentIndex.load() - (havePending ? 1 : 0); }
    void held() override { emit self->currentProgress(position()); } // the exact place to go on from
    void seekedWhileHeld() override { havePending = false; } // what was read ahead is not next any more
    void resumed() override { base = self->nowUs() - planned; } // the bus idled: its time line starts anew
    void finished() override
    {
        // A record read ahead but not handed over (the run was stopped) is
        // played again by the next run.
        if (havePending)
            self->currentIndex.store(qMax(0, self->currentIndex.load() - 1));
        {
            QMutexLocker lock(&self->mutex);
            self->m_stats = st;
        }
        emit self->currentProgress(self->currentIndex.load());
    }
    bool playStep() override;

    void progress(bool force)
    {
        const qint64 ms = runTimer.elapsed();
        if (force || ms - lastProgressMs > 49) {
            lastProgressMs = ms;
            emit self->currentProgress(self->currentIndex.load() + 1);
        }
    }
    bool handOver(int n);

    ThreadCANPlayBack *self;
    QSet<uint32_t> ids;
    int handle = 0;
    bool canFD = false;
    uint8_t channel = 0;
    int maxPack = kBatchFrames;
    bool noPauses = false;
    double speed = 1.0;
    std::vector<CANFD_MSG> batch = std::vector<CANFD_MSG>(size_t(kBatchFrames) + 1);
    std::vector<CAN_MSG> classic = std::vector<CAN_MSG>(size_t(kBatchFrames) + 1);
    Stats st;
    QElapsedTimer runTimer;
    qint64 lastProgressMs = 0;
    // The bus time line: `base` is the clock at the start of the played
    // time, `planned` the offset at which the next handed frame starts if
    // the adapter never runs dry.
    qint64 base = 0;
    qint64 planned = 0;
    // A selected record read ahead: it starts the next batch.
    bool havePending = false;
    CANFD_MSG pending;
    quint64 pendingPause = 0;
};

// Hands frames [0, n) of the batch to the adapter; false when the run is to end.
bool ThreadCANPlayBack::BusPass::handOver(int n)
{
    const qint64 t0 = self->nowUs();
    int sent = 0;
    int failures = 0;
    while (sent < n) {
        const int r = n - sent;
        int result = r;
        if (self->sendToBusFlag.load()) {
            if (canFD) {
                result = CANFD_SendMsgWithTime(handle, channel, batch.data() + sent, uint32_t(r));
            } else {
                for (int i = 0; i < r; ++i) {
                    classic[size_t(i)] = toCANMsg(batch[size_t(sent + i)]);
                    setRecordTime(classic[size_t(i)], recordTime(batch[size_t(sent + i)]));
                }
                result = CAN_SendMsgWithTime(handle, channel, classic.data(), uint32_t(r));
            }
        }
        if (result <= 0)
            qCWarning(logAdapter) << "Sending a playback batch of" << r << "frames failed:" << result << "after"
                                  << (self->nowUs() - t0) << "us";
        if (result < 0) {
            ++failures;
            if (failures <= kMaxFailures && self->runFlag.load()
                && DeviceService::RetryConnectDev(handle, DeviceService::DefaultRetryConnectTimeOutMs)) {
                ++st.reconnects;
                self->sleepUs(100000);
                emit self->RetryInitDev(handle);
                continue;
            }
            progress(false);
            qCWarning(logAdapter) << "Playback stopped, sending failed:" << result;
            self->fail(mark, failures > kMaxFailures
                                 ? tr("回放已停止：设备连续 %1 次发送失败（返回值 %2）。").arg(failures).arg(result)
                                 : tr("回放已停止：设备发送失败（返回值 %1），重新连接不成功，设备可能已拔出。")
                                       .arg(result));
            return false;
        }
        failures = 0;
        sent += result;
        st.sent += quint64(result);
        progress(false);
        if (sent >= n)
            break;
        if (!self->runFlag.load())
            return false;
        if (self->nowUs() - t0 >= kReofferLimitUs) {
            qCWarning(logAdapter) << "Playback stopped: the adapter took no frames for 3 s";
            self->fail(mark, tr("回放已停止：设备在 3 秒内没有接收全部报文（已接收 %1/%2 帧）。").arg(sent).arg(n));
            return false;
        }
        // The adapter's FIFO is full: give it a moment to send.
        ++st.reofferCalls;
        self->sleepUs(1000);
    }
    return true;
}

bool ThreadCANPlayBack::BusPass::playStep()
{
    int k = 0;
    while (k < maxPack && self->runFlag.load() && more()) {
        // Assemble a batch.
        int n = 0;
        quint64 batchData = 0;
        if (havePending) {
            batch[0] = pending;
            setRecordTime(batch[0], pendingPause);
            batchData = pendingPause;
            n = 1;
            ++k;
            havePending = false;
        }
        while (self->runFlag.load()) {
            const auto *rec = reinterpret_cast<const CANFD_MSG *>(self->nextRecord(*this));
            if (!rec)
                break;
            ++st.frames;
            quint64 pause = noPauses ? 0 : quint64(double(recordTime(*rec)) / speed);
            if (pause > kLongPauseUs) {
                ++st.abnormalFrame;
                pause = kLongPauseReplacementUs;
            }
            st.rawDataTime += pause;
            if (st.uncompensated > 0 && pause > 0) {
                const quint64 cut = qMin<quint64>(pause, quint64(st.uncompensated));
                pause -= cut;
                st.uncompensated -= qint64(cut);
            }
            if (!ids.contains(rec->ID)) {
                // Not played: its pause lengthens the one before it.
                if (n > 0) {
                    setRecordTime(batch[size_t(n - 1)], recordTime(batch[size_t(n - 1)]) + pause);
                    batchData += pause;
                }
                continue;
            }
            if (n >= kBatchFrames || batchData >= kBatchUs || k >= maxPack) {
                // The batch (or the step) is full; this frame starts the
                // next one, so that the pauses of the records not played
                // in between have lengthened the last frame's.
                pending = *rec;
                pendingPause = pause;
                havePending = true;
                break;
            }
            batch[size_t(n)] = *rec;
            setRecordTime(batch[size_t(n)], pause);
            batchData += pause;
            ++n;
            ++k;
        }
        if (n == 0)
            continue;
        // Hand it over at its place on the bus time line.
        const qint64 now = self->nowUs() - base;
        if (noPauses) {
            // Without pauses there is no time line to keep.
            planned = now;
        } else if (now > planned) {
            // The adapter ran dry: the rest of the played time is late by
            // the difference, which the next pauses make up for.
            const qint64 lag = now - planned;
            if (st.batchNum > 0) {
                st.overhead += quint64(lag);
                st.uncompensated += lag;
            }
            planned = now;
        }
        if (!handOver(n))
            return false;
        ++st.batchNum;
        st.sendTime += batchData;
        planned += qint64(batchData);
        // Stay near the bus: the adapter holds what was handed over.
        for (;;) {
            const qint64 ahead = planned - (self->nowUs() - base);
            if (ahead <= kAheadUs || !self->runFlag.load())
                break;
            const qint64 wait = qMin<qint64>(ahead - kAheadUs, 10000);
            st.aheadWait += quint64(wait);
            self->sleepUs(wait);
        }
    }
    return true;
}

ThreadCANPlayBack::ThreadCANPlayBack(DEV_STATE DevState_, uint8_t CANIndex_, CAN_PLAYBACK_INFO PlayBackInfo_)
    : ThreadPlayBack(kRecord, rowOf(PlayBackInfo_), DevState_, CANIndex_)
    , PlayBackInfo(PlayBackInfo_)
{
    currentIndex.store(PlayBackInfo.StartIndex);
    startedAt.store(PlayBackInfo.StartIndex);
    for (uint32_t id : qAsConst(PlayBackInfo.SendIDList))
        sendIDSet.insert(id);
}

ThreadCANPlayBack::~ThreadCANPlayBack()
{
    stopSend();
    wait();
}

void ThreadCANPlayBack::setPlayBackInfo(CAN_PLAYBACK_INFO PlayBackInfo_)
{
    QMutexLocker lock(&mutex);
    PlayBackInfo = PlayBackInfo_;
    setRowLocked(rowOf(PlayBackInfo));
    sendIDSet.clear();
    for (uint32_t id : qAsConst(PlayBackInfo.SendIDList))
        sendIDSet.insert(id);
}

ThreadCANPlayBack::Stats ThreadCANPlayBack::stats() const
{
    QMutexLocker lock(&mutex);
    return m_stats;
}

void ThreadCANPlayBack::run()
{
    setPriority(QThread::TimeCriticalPriority);
    bool virtualDevice;
    double speed;
    {
        QMutexLocker lock(&mutex);
        virtualDevice = DevState.VirtualDevice != 0;
        speed = PlayBackInfo.SendSpeed;
    }
    if (!sendToBusFlag.load() || virtualDevice) {
        QSet<uint32_t> ids;
        int handle = 0;
        uint8_t channel = 0;
        bool canFD = false;
        playToViews(
            [&] {
                ids = sendIDSet;
                handle = DevState.DevHandle;
                channel = this->channel;
                canFD = DevState.CANFDSupport != 0;
            },
            [&](char *rec) { return ids.contains(reinterpret_cast<CANFD_MSG *>(rec)->ID); },
            [&](const std::vector<char> &buf, int n) {
                QList<CANFD_MSG> group;
                group.reserve(n);
                const auto *recs = reinterpret_cast<const CANFD_MSG *>(buf.data());
                for (int i = 0; i < n; ++i)
                    group.append(recs[i]);
                if (canFD)
                    emit dataSended(handle, char(channel), group);
                else
                    emit dataSended(handle, char(channel), toCANMsgList(group));
            },
            kDisplayGroup);
        return;
    }
    BusPass pass(this);
    {
        QMutexLocker lock(&mutex);
        m_stats = Stats();
    }
    pass.runTimer.start();
    pass.base = nowUs();
    // Speed 0 plays without pauses; what is not a positive number plays at 1.
    pass.noPauses = speed == 0.0;
    pass.speed = (!(speed > 0.0) || !std::isfinite(speed)) ? 1.0 : speed;
    qCDebug(logSend) << "Playback to the bus at speed" << speed;
    playCache(pass);
    const Stats &st = pass.st;
    qCDebug(logSend).nospace() << "CAN playback ended after " << pass.runTimer.elapsed() << " ms: "
                               << (currentIndex.load() - startedAt.load()) << " frames in " << st.batchNum
                               << " batches; recorded time " << st.rawDataTime / 1e6 << " s, sending "
                               << st.sendTime / 1e6 << " s, waiting ahead " << st.aheadWait / 1e6 << " s, "
                               << st.abnormalFrame << " abnormal frame intervals, overhead " << st.overhead / 1e6
                               << " s, not made up " << st.uncompensated / 1e6 << " s";
}
