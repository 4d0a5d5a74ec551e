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
    RecordFile source;
    if (!source.openForRead(m_recordFile, m_recordSize)) {
        // Nothing to save from: no file is made and the old one stays.
        m_error = tr("无法读取视图的记录文件：%1").arg(source.lastError());
        return;
    }
    if (!m_writer || !m_writer->open(m_outFile)) {
        m_error = m_writer ? m_writer->errorString() : QStringLiteral("no writer");
        return;
    }
    const qint64 block = qMax<qint64>(1, (256 * 1024) / m_recordSize);
    std::vector<char> buf(size_t(block * m_recordSize));
    int lastPercent = -1;
    bool ok = true;
    while (m_written < m_count && !m_stop.load()) {
        const qint64 want = qMin(block, m_count - m_written);
        const qint64 got = source.readRange(m_written, want, buf.data());
        if (got <= 0) {
            // Fewer records than counted: the file was emptied or cannot be
            // read. The save is given up rather than reported done.
            m_error = tr("视图的记录文件只能读出 %1 帧报文，应为 %2 帧。").arg(m_written).arg(m_count);
            m_writer->discard();
            return;
        }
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
    if (!ok || m_discard.load()) {
        m_error = ok ? QStringLiteral("abandoned") : m_writer->errorString();
        m_writer->discard();
        return;
    }
    m_ok = m_writer->close();
    if (!m_ok)
        m_error = m_writer->errorString();
    else
        m_notKept = m_writer->notKept();
}
