#include "threadconvcanfile.h"

#include "canfileconverter.h"

ThreadConvCANFile::ThreadConvCANFile(QStringList fileList) : m_files(std::move(fileList)) {}

ThreadConvCANFile::~ThreadConvCANFile()
{
    requestStop();
    wait();
}

QStringList ThreadConvCANFile::cacheFiles() const
{
    QMutexLocker lock(&m_mutex);
    return m_caches;
}

QList<TraceReadReport> ThreadConvCANFile::reports() const
{
    QMutexLocker lock(&m_mutex);
    return m_reports;
}

void ThreadConvCANFile::run()
{
    const QStringList files = m_files;
    for (const QString &name : files) {
        QString cache;
        TraceReadReport report;
        if (m_stop.load())
            report.fail(TraceReadReport::Cancelled, QStringLiteral("cancelled"));
        else
            CANFileConverter::ConverterToPlaybackFile(name, m_keep, &cache, &report, &m_stop);
        QMutexLocker lock(&m_mutex);
        m_caches << cache;
        m_reports << report;
    }
    emit ConvEnded();
}
