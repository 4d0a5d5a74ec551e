#include "threadexporttrace.h"

#include "recordfile.h"

#include <vector>

ThreadExportTrace::ThreadExportTrace(QString recordFile, int recordSize, qint64 count,
                                     std::unique_ptr<TraceWriter> writer, QString outFile)
    : m_recordFile(std::move(recordFile))
    , m_recordSize(qMax(1, recordSize))
    , m_count(qMax<qint64>(0, count))
    , m_writer(std::move(writer))
    , m_outFile(std::move(outFile))
{
}

ThreadExportTrace::~ThreadExportTrace()
{
    requestStop();
    wait();
}

void ThreadExportTrace::run()
{
    if (!m_writer || !m_writer->open(m_outFile)) {
        m_error = m_writer ? m_writer->errorString() : QStringLiteral("no writer");
        return;
    }
    RecordFile source;
    source.openForRead(m_recordFile, m_recordSize);
    const qint64 block = qMax<qint64>(1, (256 * 1024) / m_recordSize);
    std::vector<char> buf(size_t(block * m_recordSize));
    int lastPercent = -1;
    bool ok = true;
    while (m_written < m_count && !m_stop.load()) {
        const qint64 want = qMin(block, m_count - m_written);
        const qint64 got = source.readRange(m_written, want, buf.data());
        if (got <= 0)
            break; // fewer records than counted (the file was emptied meanwhile)
        if (!m_writer->append(buf.data(), int(got))) {
            ok = false;
            break;
        }
        m_written += got;
        const int percent = int(m_written * 100 / m_count);
        if (percent != lastPercent) {
            lastPercent = percent;
            emit progressChanged(percent);
        }
    }
    ok = m_writer->close() && ok;
    m_ok = ok;
    if (!ok)
        m_error = m_writer->errorString();
}
