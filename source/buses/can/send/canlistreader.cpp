#include "canlistreader.h"

CanListReader::CanListReader(const QString &path)
    : m_path(path)
{
    setObjectName(QStringLiteral("CanListReader"));
}

void CanListReader::abandon()
{
    requestInterruption();
    disconnect(this, &QThread::finished, nullptr, nullptr);
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    if (isFinished() || !isRunning())
        deleteLater();
}

void CanListReader::run()
{
    const ListFile::Content content = ListFile::read(m_path, CanListFile::magic());
    if (isInterruptionRequested())
        return;
    m_result = CanListFile::fromContent(content);
}
