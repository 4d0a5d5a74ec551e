#include "threadcanplayback.h"

#include "canrecords.h"
#include "deviceservice.h"
#include "podlink.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QFile>

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

namespace {

const int kRecord = int(sizeof(CANFD_MSG));
const int kWindow = 4096;           // records read at a time
const int kBatchFrames = 500;       // frames per adapter call at most
const quint64 kBatchUs = 100000;    // pauses per adapter call, about
const quint64 kLongPauseUs = 10000000;
const quint64 kLongPauseReplacementUs = 50000;
const qint64 kAheadUs = 150000;     // how far the thread runs ahead of the bus
const qint64 kReofferLimitUs = 3000000;
const int kMaxFailures = 20;
const int kDisplayGroup = 1000;

// Reads the cache record by record through a window of kWindow records.
class CacheWindow
{
public:
    explicit CacheWindow(QFile &file) : m_file(file), m_buf(size_t(kWindow)) {}
    // Record `index`; null when the file has no such record.
    const CANFD_MSG *at(qint64 index)
    {
        if (index < m_first || index >= m_first + m_count) {
            m_first = index;
            m_count = 0;
            if (!m_file.seek(index * kRecord))
                return nullptr;
            const qint64 got = m_file.read(reinterpret_cast<char *>(m_buf.data()), qint64(kWindow) * kRecord);
            m_count = got > 0 ? got / kRecord : 0;
            if (m_count == 0)
                return nullptr;
        }
        return &m_buf[size_t(index - m_first)];
    }
    // The record at `index`, which moves on by one; null once `size`
    // records are read, or when the file ends before that (cutShort).
    const CANFD_MSG *next(std::atomic_int &index, int size)
    {
        const int i = index.load();
        if (i >= size)
            return nullptr;
        const CANFD_MSG *rec = at(i);
        if (!rec) {
            cutShort = true;
            index.store(size);
            return nullptr;
        }
        index.store(i + 1);
        return rec;
    }
    bool cutShort = false;

private:
    QFile &m_file;
    std::vector<CANFD_MSG> m_buf;
    qint64 m_first = 0;
    qint64 m_count = 0;
};

} // namespace

struct ThreadCANPlayBack::Step
{
    QSet<uint32_t> ids;
    int size = 0;
    int sendStep = -1;
    int mark = 0;
    int handle = 0;
    bool canFD = false;
    uint8_t channel = 0;
};

ThreadCANPlayBack::ThreadCANPlayBack(DEV_STATE DevState_, uint8_t CANIndex_, CAN_PLAYBACK_INFO PlayBackInfo_)
    : DevState(DevState_)
    , CANIndex(CANIndex_)
    , PlayBackInfo(PlayBackInfo_)
{
    currentIndex.store(PlayBackInfo.StartIndex);
    ALLSendedMsgNum = PlayBackInfo.StartIndex;
    for (uint32_t id : qAsConst(PlayBackInfo.SendIDList))
        sendIDSet.insert(id);
}

ThreadCANPlayBack::~ThreadCANPlayBack()
{
    stopSend();
    wait();
}

void ThreadCANPlayBack::startSend()
{
    runFlag.store(true);
    start();
}

void ThreadCANPlayBack::stopSend()
{
    runFlag.store(false);
}

void ThreadCANPlayBack::setStartIndex(int index)
{
    currentIndex.store(qMax(0, index));
    ALLSendedMsgNum = qMax(0, index);
    seeks.fetch_add(1);
}

void ThreadCANPlayBack::setDevChannel(DEV_STATE DevState_, uint8_t CANIndex_)
{
    QMutexLocker lock(&mutex);
    DevState = DevState_;
    CANIndex = CANIndex_;
}

void ThreadCANPlayBack::setPlayBackInfo(CAN_PLAYBACK_INFO PlayBackInfo_)
{
    QMutexLocker lock(&mutex);
    PlayBackInfo = PlayBackInfo_;
    sendIDSet.clear();
    for (uint32_t id : qAsConst(PlayBackInfo.SendIDList))
        sendIDSet.insert(id);
}

ThreadCANPlayBack::Stats ThreadCANPlayBack::stats() const
{
    QMutexLocker lock(&mutex);
    return m_stats;
}

void ThreadCANPlayBack::setClock(std::function<qint64()> nowUs, std::function<void(qint64)> sleepUs)
{
    m_nowUs = std::move(nowUs);
    m_sleepUs = std::move(sleepUs);
}

qint64 ThreadCANPlayBack::nowUs() const
{
    if (m_nowUs)
        return m_nowUs();
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void ThreadCANPlayBack::sleepUs(qint64 us) const
{
    if (us <= 0)
        return;
    if (m_sleepUs)
        m_sleepUs(us);
    else
        std::this_thread::sleep_for(std::chrono::microseconds(us));
}

ThreadCANPlayBack::Step ThreadCANPlayBack::takeStep()
{
    QMutexLocker lock(&mutex);
    Step s;
    s.ids = sendIDSet;
    s.size = PlayBackInfo.DataFrameSize;
    s.sendStep = PlayBackInfo.SendStep;
    s.mark = PlayBackInfo.threadMark;
    s.handle = DevState.DevHandle;
    s.canFD = DevState.CANFDSupport != 0;
    s.channel = CANIndex;
    return s;
}

void ThreadCANPlayBack::fail(int mark, const QString &reason)
{
    qWarning() << "ThreadCANPlayBack:" << reason;
    emit dataSendFailed(mark, reason);
}

void ThreadCANPlayBack::run()
{
    setPriority(QThread::TimeCriticalPriority);
    bool virtualDevice;
    {
        QMutexLocker lock(&mutex);
        virtualDevice = DevState.VirtualDevice != 0;
    }
    if (!sendToBusFlag.load() || virtualDevice)
        virtualSendMsg();
    else
        realSendMsgWithTime();
}

bool ThreadCANPlayBack::openCache(QFile &file, int mark)
{
    if (file.open(QIODevice::ReadOnly))
        return true;
    qDebug() << "Open file error" << file.fileName();
    fail(mark, tr("无法打开回放缓存文件：%1").arg(file.fileName()));
    emit dataSendEnd(mark);
    return false;
}

void ThreadCANPlayBack::endOfCache(QFile &file, bool cutShort, const Step &step)
{
    const qint64 records = file.size() / kRecord;
    file.close();
    if (cutShort)
        fail(step.mark, tr("回放缓存文件不完整：%1 只读到 %2 帧（应为 %3 帧）。")
                            .arg(file.fileName())
                            .arg(records)
                            .arg(step.size));
}

// ------------------------------------------------------------ bus path

void ThreadCANPlayBack::realSendMsgWithTime()
{
    Step step = takeStep();
    QString fileName;
    double speed;
    {
        QMutexLocker lock(&mutex);
        fileName = PlayBackInfo.DataFileName;
        speed = PlayBackInfo.SendSpeed;
        m_stats = Stats();
    }
    ALLSendedMsgNum = currentIndex.load();
    // Selected frames per step: the step size (at most one batch), or as
    // many as keep a pause asked for short.
    const auto packSize = [](const Step &s) {
        return s.sendStep > 0 ? qMin(s.sendStep, kBatchFrames) : (s.canFD ? 128 : kBatchFrames);
    };
    int MaxPackSize = packSize(step);
    QFile file(fileName);
    if (!openCache(file, step.mark))
        return;
    qDebug().nospace() << "PlayBackInfo.SendSpeed=" << speed << " DataFrameSize = " << step.size
                       << " MaxPackSize = " << MaxPackSize << " HaveCANFD = " << (step.canFD ? "true" : "false")
                       << " sendToBusFlag = " << (sendToBusFlag.load() ? "true" : "false");
    // Speed 0 plays without pauses; what is not a positive number plays at 1.
    const bool noPauses = speed == 0.0;
    if (!(speed > 0.0) || !std::isfinite(speed))
        speed = 1.0;

    CacheWindow window(file);
    std::vector<CANFD_MSG> batch(size_t(kBatchFrames) + 1);
    std::vector<CAN_MSG> classic(size_t(kBatchFrames) + 1);
    Stats st;
    QElapsedTimer runTimer;
    runTimer.start();
    qint64 lastProgressMs = 0;
    bool gaveUp = false;
    // The bus time line: `base` is the clock at the start of the played
    // time, `planned` the offset at which the next handed frame starts if
    // the adapter never runs dry.
    qint64 base = nowUs();
    qint64 planned = 0;
    bool wasPaused = false;
    // A selected record read ahead: it starts the next batch.
    bool havePending = false;
    CANFD_MSG pending;
    quint64 pendingPause = 0;
    int seen = seeks.load();
    // The record to play next: one read ahead is still to come.
    const auto position = [&] { return currentIndex.load() - (havePending ? 1 : 0); };
    const auto progress = [&](bool force) {
        const qint64 ms = runTimer.elapsed();
        if (force || ms - lastProgressMs > 49) {
            lastProgressMs = ms;
            emit currentProgress(currentIndex.load() + 1);
        }
    };

    // Hands frames [0, n) of the batch to the adapter; false when the run is to end.
    const auto handOver = [&](int n, const Step &s) -> bool {
        const qint64 t0 = nowUs();
        int sent = 0;
        int failures = 0;
        while (sent < n) {
            const int r = n - sent;
            int result = r;
            if (sendToBusFlag.load()) {
                if (s.canFD) {
                    result = CANFD_SendMsgWithTime(s.handle, s.channel, batch.data() + sent, uint32_t(r));
                } else {
                    for (int i = 0; i < r; ++i) {
                        classic[size_t(i)] = toCANMsg(batch[size_t(sent + i)]);
                        setRecordTime(classic[size_t(i)], recordTime(batch[size_t(sent + i)]));
                    }
                    result = CAN_SendMsgWithTime(s.handle, s.channel, classic.data(), uint32_t(r));
                }
            }
            if (result <= 0)
                qWarning().nospace() << "SendMsgWithTime failed req = " << r << " ret = " << result
                                     << " elapsedUs = " << (nowUs() - t0);
            if (result < 0) {
                ++failures;
                if (failures <= kMaxFailures && runFlag.load()
                    && DeviceService::RetryConnectDev(s.handle, DeviceService::DefaultRetryConnectTimeOutMs)) {
                    ++st.reconnects;
                    sleepUs(100000);
                    emit RetryInitDev(s.handle);
                    continue;
                }
                progress(false);
                qWarning() << "CANFD_SendMsg ret =" << result;
                fail(s.mark, failures > kMaxFailures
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
            if (!runFlag.load())
                return false;
            if (nowUs() - t0 >= kReofferLimitUs) {
                qWarning() << "CANFD_SendMsg stoped";
                fail(s.mark, tr("回放已停止：设备在 3 秒内没有接收全部报文（已接收 %1/%2 帧）。").arg(sent).arg(n));
                return false;
            }
            // The adapter's FIFO is full: give it a moment to send.
            ++st.reofferCalls;
            sleepUs(1000);
        }
        return true;
    };

    while (runFlag.load() && (havePending || currentIndex.load() < step.size) && !gaveUp) {
        if (pauseFlag.load()) {
            if (!wasPaused)
                emit currentProgress(position()); // the exact place to go on from
            wasPaused = true;
            QThread::msleep(1);
            continue;
        }
        if (seeks.load() != seen) {
            // Moved while held: what was read ahead is not next any more.
            seen = seeks.load();
            havePending = false;
        }
        step = takeStep();
        MaxPackSize = packSize(step);
        if (wasPaused) {
            // The bus idled while the run held: its time line starts anew.
            wasPaused = false;
            base = nowUs() - planned;
        }
        int k = 0;
        while (k < MaxPackSize && runFlag.load() && (havePending || currentIndex.load() < step.size)) {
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
            while (runFlag.load()) {
                const CANFD_MSG *rec = window.next(currentIndex, step.size);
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
                if (!step.ids.contains(rec->ID)) {
                    // Not played: its pause lengthens the one before it.
                    if (n > 0) {
                        setRecordTime(batch[size_t(n - 1)], recordTime(batch[size_t(n - 1)]) + pause);
                        batchData += pause;
                    }
                    continue;
                }
                if (n >= kBatchFrames || batchData >= kBatchUs || k >= MaxPackSize) {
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
            const qint64 now = nowUs() - base;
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
            if (!handOver(n, step)) {
                runFlag.store(false);
                gaveUp = true;
                break;
            }
            ++st.batchNum;
            st.sendTime += batchData;
            planned += qint64(batchData);
            // Stay near the bus: the adapter holds what was handed over.
            for (;;) {
                const qint64 ahead = planned - (nowUs() - base);
                if (ahead <= kAheadUs || !runFlag.load())
                    break;
                const qint64 wait = qMin<qint64>(ahead - kAheadUs, 10000);
                st.aheadWait += quint64(wait);
                sleepUs(wait);
            }
        }
        if (step.sendStep > 0 && !gaveUp) {
            emit currentProgress(position());
            emit dataSendPaused(step.mark);
            pauseFlag.store(true);
            wasPaused = true;
        }
    }
    // A record read ahead but not handed over (the run was stopped) is
    // played again by the next run.
    if (havePending)
        currentIndex.store(qMax(0, currentIndex.load() - 1));
    endOfCache(file, window.cutShort, step);
    {
        QMutexLocker lock(&mutex);
        m_stats = st;
    }
    emit currentProgress(currentIndex.load());
    emit dataSendEnd(step.mark);
    qDebug().nospace() << "ThreadCANPlayBack End allTimeMs = " << runTimer.elapsed()
                       << " frameNum = " << (currentIndex.load() - ALLSendedMsgNum.load()) << " batchNum = " << st.batchNum
                       << " rawDataTime = " << st.rawDataTime / 1e6 << "s" << " sendTime = " << st.sendTime / 1e6
                       << "s" << " softDelay = " << st.aheadWait / 1e6 << "s" << " abnormalFrame = "
                       << st.abnormalFrame << " overhead = " << st.overhead / 1e6 << "s"
                       << " uncompensated = " << st.uncompensated / 1e6 << "s";
}

// ------------------------------------------------------------ display path

void ThreadCANPlayBack::virtualSendMsg()
{
    Step step = takeStep();
    QString fileName;
    {
        QMutexLocker lock(&mutex);
        fileName = PlayBackInfo.DataFileName;
    }
    const int maxPack = step.sendStep > 0 ? step.sendStep : kDisplayGroup;
    ALLSendedMsgNum = currentIndex.load();
    QFile file(fileName);
    if (!openCache(file, step.mark))
        return;
    QElapsedTimer runTimer;
    runTimer.start();
    CacheWindow window(file);
    while (runFlag.load() && currentIndex.load() < step.size) {
        if (pauseFlag.load()) {
            QThread::msleep(1);
            continue;
        }
        step = takeStep();
        int k = 0;
        while (k < maxPack && runFlag.load() && currentIndex.load() < step.size) {
            QList<CANFD_MSG> group;
            group.reserve(kDisplayGroup);
            while (k < maxPack && runFlag.load() && group.size() < kDisplayGroup) {
                const CANFD_MSG *rec = window.next(currentIndex, step.size);
                if (!rec)
                    break;
                if (step.ids.contains(rec->ID)) {
                    group.append(*rec);
                    ++k;
                }
            }
            ALLSendedMsgNum.fetch_add(group.size());
            if (step.canFD)
                emit dataSended(step.handle, char(step.channel), group);
            else
                emit dataSended(step.handle, char(step.channel), toCANMsgList(group));
            emit currentProgress(currentIndex.load() + 1);
            QThread::msleep(10);
        }
        if (step.sendStep > 0) {
            emit currentProgress(currentIndex.load());
            emit dataSendPaused(step.mark);
            pauseFlag.store(true);
        }
    }
    endOfCache(file, window.cutShort, step);
    emit dataSendEnd(step.mark);
    qDebug().nospace() << "ThreadCANPlayBack End allTime = " << runTimer.elapsed() / 1000
                       << "ALLSendedMsgNum=" << ALLSendedMsgNum.load();
}
