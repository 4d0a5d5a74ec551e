#include "sendlistreader.h"

SendListReader::SendListReader(const QString &path, std::function<void(const QString &path)> read)
    : m_path(path)
    , m_read(std::move(read))
{
    setObjectName(QStringLiteral("SendListReader"));
}

void SendListReader::abandon()
{
    requestInterruption();
    disconnect(this, &QThread::finished, nullptr, nullptr);
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    if (isFinished() || !isRunning())
        deleteLater();
}

void SendListReader::run()
{
    if (m_read)
        m_read(m_path);
}
