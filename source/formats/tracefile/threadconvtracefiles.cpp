/*
 * Works through the file list in the thread, collecting a cache name and a report per file under a
 * mutex.
 */
#include "threadconvtracefiles.h"

ThreadConvTraceFiles::ThreadConvTraceFiles(QStringList fileList) : m_files(std::move(fileList)) {}

ThreadConvTraceFiles::~ThreadConvTraceFiles()
{
    requestStop();
    wait();
}

QStringList ThreadConvTraceFiles::cacheFiles() const
{
    QMutexLocker lock(&m_mutex);
    return m_caches;
}

QList<TraceReadReport> ThreadConvTraceFiles::reports() const
{
    QMutexLocker lock(&m_mutex);
    return m_reports;
}

void ThreadConvTraceFiles::run()
{
    const QStringList files = m_files;
    for (const QString &name : files) {
        QString cache;
        TraceReadReport report;
        // Skipped files get entries too, so both lists keep the order and length of the file list.
        if (m_stop.load())
            report.fail(TraceReadReport::Cancelled, QStringLiteral("cancelled"));
        else
            convertFile(name, m_keep, &cache, &report, &m_stop);
        // Locked only after the conversion, so cacheFiles() and reports() never wait for one.
        QMutexLocker lock(&m_mutex);
        m_caches << cache;
        m_reports << report;
    }
    emit ConvEnded();
}
