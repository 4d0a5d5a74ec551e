#include "threadplayback.h"

#include "logfile.h"

#include <QDebug>
#include <QElapsedTimer>

#include <chrono>
#include <cstring>
#include <thread>

// ------------------------------------------------------------ cache window

PlaybackCacheWindow::PlaybackCacheWindow(QFile &file, int recordSize, int windowRecords)
    : m_file(file)
    , m_record(recordSize)
    , m_window(windowRecords)
    , m_buf(size_t(recordSize) * size_t(windowRecords))
{
}

const char *PlaybackCacheWindow::at(qint64 index)
{
    if (index < m_first || index >= m_first + m_count) {
        m_first = index;
        m_count = 0;
        if (index < 0 || !m_file.seek(index * m_record))
            return nullptr;
        const qint64 got = m_file.read(m_buf.data(), qint64(m_window) * m_record);
        m_count = got > 0 ? got / m_record : 0;
        if (m_count == 0)
            return nullptr;
    }
    return m_buf.data() + size_t(index - m_first) * size_t(m_record);
}

const char *PlaybackCacheWindow::next(std::atomic_int &index, int size)
{
    const int i = index.load();
    if (i >= size)
        return nullptr;
    const char *rec = at(i);
    if (!rec) {
        cutShort = true;
        index.store(size);
        return nullptr;
    }
    index.store(i + 1);
    return rec;
}

// ------------------------------------------------------------ thread

ThreadPlayBack::ThreadPlayBack(int recordSize_, const PlaybackRow &row_, DEV_STATE DevState_, uint8_t channel_)
    : recordSize(recordSize_)
    , DevState(std::move(DevState_))
    , channel(channel_)
    , m_row(row_)
{
}

void ThreadPlayBack::setDevChannel(DEV_STATE DevState_, uint8_t channel_)
{
    QMutexLocker lock(&mutex);
    DevState = std::move(DevState_);
    channel = channel_;
}

ThreadPlayBack::~ThreadPlayBack()
{
    stopSend();
    wait();
}

int ThreadPlayBack::startSend()
{
    if (isRunning())
        return 0;
    runFlag.store(true);
    const int pass = m_started.fetch_add(1) + 1;
    start();
    return pass;
}

void ThreadPlayBack::endPass(int mark)
{
    // No pass starts while this thread runs: m_started is this pass's number.
    const int pass = m_started.load();
    m_ended.fetch_add(1);
    emit dataSendEnd(mark, pass);
}

void ThreadPlayBack::stopSend()
{
    runFlag.store(false);
    stopRequested();
}

void ThreadPlayBack::setStartIndex(int index)
{
    currentIndex.store(qMax(0, index));
    startedAt.store(qMax(0, index));
    seeks.fetch_add(1);
}

PlaybackRow ThreadPlayBack::row() const
{
    QMutexLocker lock(&mutex);
    return m_row;
}

void ThreadPlayBack::setClock(std::function<qint64()> nowUs, std::function<void(qint64)> sleepUs)
{
    m_nowUs = std::move(nowUs);
    m_sleepUs = std::move(sleepUs);
}

qint64 ThreadPlayBack::nowUs() const
{
    if (m_nowUs)
        return m_nowUs();
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void ThreadPlayBack::sleepUs(qint64 us) const
{
    if (us <= 0)
        return;
    if (m_sleepUs)
        m_sleepUs(us);
    else
        std::this_thread::sleep_for(std::chrono::microseconds(us));
}

void ThreadPlayBack::fail(int mark, const QString &reason)
{
    qCWarning(logSend) << metaObject()->className() << reason;
    emit dataSendFailed(mark, reason);
}

bool ThreadPlayBack::Pass::more() const
{
    return thread->currentIndex.load() < size;
}

int ThreadPlayBack::Pass::position() const
{
    return thread->currentIndex.load();
}

void ThreadPlayBack::playCache(Pass &pass)
{
    pass.thread = this;
    QString fileName;
    const auto takeStep = [&] {
        QMutexLocker lock(&mutex);
        fileName = m_row.DataFileName;
        pass.size = m_row.DataFrameSize;
        pass.sendStep = m_row.SendStep;
        pass.mark = m_row.ThreadMark;
        pass.takeStep();
    };
    takeStep();
    startedAt.store(currentIndex.load());
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        // The row must not stay "playing": say why and end the pass.
        qCDebug(logSend) << "Open file error" << fileName;
        fail(pass.mark, tr("无法打开回放缓存文件：%1").arg(fileName));
        endPass(pass.mark);
        return;
    }
    PlaybackCacheWindow window(file, recordSize);
    pass.window = &window;
    bool wasPaused = false;
    int seen = seeks.load();
    while (runFlag.load() && pass.more()) {
        if (pauseFlag.load()) {
            if (!wasPaused)
                pass.held();
            wasPaused = true;
            QThread::msleep(1);
            continue;
        }
        if (seeks.load() != seen) {
            seen = seeks.load();
            pass.seekedWhileHeld();
        }
        takeStep();
        if (wasPaused) {
            wasPaused = false;
            pass.resumed();
        }
        if (!pass.playStep()) {
            runFlag.store(false);
            break;
        }
        if (pass.sendStep > 0) {
            emit currentProgress(pass.position());
            // Held before it says so: whoever gets the report sees the flag.
            pauseFlag.store(true);
            wasPaused = true;
            emit dataSendPaused(pass.mark);
        }
    }
    pass.finished();
    const qint64 records = file.size() / recordSize;
    file.close();
    if (window.cutShort)
        fail(pass.mark, tr("回放缓存文件不完整：%1 只读到 %2 帧（应为 %3 帧）。")
                            .arg(fileName)
                            .arg(records)
                            .arg(pass.size));
    endPass(pass.mark);
}

namespace {

class ViewPass : public ThreadPlayBack::Pass
{
public:
    std::function<void()> step;
    std::function<bool(char *)> select;
    std::function<void(const std::vector<char> &, int)> deliver;
    std::function<const char *()> next;
    std::function<void(int)> progress;
    std::function<bool()> running;
    int group = 1000;
    int tickMs = 10;
    int recordSize = 0;
    std::vector<char> buf;

    void takeStep() override { step(); }
    bool playStep() override
    {
        const int maxPack = sendStep > 0 ? sendStep : group;
        int k = 0;
        while (k < maxPack && running() && more()) {
            int n = 0;
            while (k < maxPack && running() && n < group) {
                const char *rec = next();
                if (!rec)
                    break;
                char *slot = buf.data() + size_t(n) * size_t(recordSize);
                std::memcpy(slot, rec, size_t(recordSize));
                if (select(slot)) {
                    ++n;
                    ++k;
                }
            }
            deliver(buf, n);
            progress(position());
            QThread::msleep(ulong(tickMs));
        }
        return true;
    }
};

} // namespace

void ThreadPlayBack::playToViews(const std::function<void()> &takeStep, const std::function<bool(char *)> &select,
                                 const std::function<void(const std::vector<char> &, int)> &deliver, int group,
                                 int tickMs)
{
    QElapsedTimer runTimer;
    runTimer.start();
    ViewPass pass;
    pass.step = takeStep;
    pass.select = select;
    pass.deliver = deliver;
    pass.group = qMax(1, group);
    pass.tickMs = tickMs;
    pass.recordSize = recordSize;
    pass.buf.resize(size_t(pass.group) * size_t(recordSize));
    pass.next = [this, &pass] { return nextRecord(pass); };
    pass.progress = [this](int i) { emit currentProgress(i); };
    pass.running = [this] { return runFlag.load(); };
    playCache(pass);
    qCDebug(logSend) << metaObject()->className() << "ended after" << runTimer.elapsed() << "ms,"
                     << (currentIndex.load() - startedAt.load()) << "frames";
}
