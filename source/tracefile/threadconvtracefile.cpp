#include "threadconvtracefile.h"

ThreadConvTraceFile::ThreadConvTraceFile(QStringList fileList, Converter convert)
    : m_files(std::move(fileList))
    , m_convert(convert)
{
}

ThreadConvTraceFile::~ThreadConvTraceFile()
{
    requestStop();
    wait();
}

QStringList ThreadConvTraceFile::cacheFiles() const
{
    QMutexLocker lock(&m_mutex);
    return m_caches;
}

QList<TraceReadReport> ThreadConvTraceFile::reports() const
{
    QMutexLocker lock(&m_mutex);
    return m_reports;
}

void ThreadConvTraceFile::run()
{
    for (const QString &name : m_files) {
        QString cache;
        TraceReadReport report;
        if (m_stop.load())
            report.fail(TraceReadReport::Cancelled, QStringLiteral("cancelled"));
        else
            m_convert(name, m_keep, &cache, &report, &m_stop);
        QMutexLocker lock(&m_mutex);
        m_caches << cache;
        m_reports << report;
    }
    emit ConvEnded();
}
