#include "threadloadtrace.h"

class ThreadLoadTrace::Sink : public TraceByteSink
{
public:
    explicit Sink(ThreadLoadTrace &owner) : m_owner(owner)
    {
        m_buf.reserve(owner.m_batchRecords * owner.m_recordSize);
    }
    bool write(const char *records, int count) override
    {
        const int size = m_owner.m_recordSize;
        while (count > 0) {
            const int room = m_owner.m_batchRecords - m_buf.size() / size;
            const int n = qMin(room, count);
            m_buf.append(records, n * size);
            records += qint64(n) * size;
            count -= n;
            if (m_buf.size() / size >= m_owner.m_batchRecords && !flush())
                return false;
        }
        return !m_owner.m_stop.load();
    }
    bool flush()
    {
        if (m_buf.isEmpty())
            return true;
        QByteArray full = m_buf;
        m_buf.clear();
        m_buf.reserve(m_owner.m_batchRecords * m_owner.m_recordSize);
        return m_owner.push(std::move(full));
    }

private:
    ThreadLoadTrace &m_owner;
    QByteArray m_buf;
};

ThreadLoadTrace::ThreadLoadTrace(TraceLoader loader, int recordSize, int batchRecords, int maxWaiting)
    : m_loader(std::move(loader))
    , m_recordSize(qMax(1, recordSize))
    , m_batchRecords(qMax(1, batchRecords))
    , m_maxWaiting(qMax(1, maxWaiting))
{
}

ThreadLoadTrace::~ThreadLoadTrace()
{
    requestStop();
    wait();
}

void ThreadLoadTrace::requestStop()
{
    m_stop.store(true);
    QMutexLocker lock(&m_mutex);
    m_taken.wakeAll();
}

QList<QByteArray> ThreadLoadTrace::takeBatches()
{
    QMutexLocker lock(&m_mutex);
    QList<QByteArray> out;
    out.swap(m_batches);
    m_taken.wakeAll();
    return out;
}

TraceReadReport ThreadLoadTrace::report() const
{
    QMutexLocker lock(&m_mutex);
    return m_report;
}

bool ThreadLoadTrace::push(QByteArray batch)
{
    {
        QMutexLocker lock(&m_mutex);
        while (m_batches.size() >= m_maxWaiting && !m_stop.load())
            m_taken.wait(&m_mutex);
        if (m_stop.load())
            return false;
        m_batches.append(std::move(batch));
    }
    emit batchesReady();
    return true;
}

void ThreadLoadTrace::run()
{
    Sink sink(*this);
    TraceProgress progress(
        [this](qint64 done, qint64 total) {
            const int percent = total > 0 ? int(qBound<qint64>(0, done * 100 / total, 100)) : 0;
            if (m_percent.exchange(percent) != percent)
                emit progressChanged(percent);
        },
        &m_stop, 0);
    TraceReadReport report = m_loader ? m_loader(sink, progress) : TraceReadReport();
    if (!m_stop.load())
        sink.flush();
    if (m_stop.load() && report.status == TraceReadReport::Ok)
        report.fail(TraceReadReport::Cancelled, QStringLiteral("cancelled"));
    QMutexLocker lock(&m_mutex);
    m_report = report;
}
