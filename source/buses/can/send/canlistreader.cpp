#include "canlistreader.h"

CanListReader::CanListReader(const QString &path)
    : SendListReader(path, [this](const QString &file) {
        const ListFile::Content content = ListFile::read(file, CanListFile::magic());
        if (QThread::currentThread()->isInterruptionRequested())
            return;
        m_result = CanListFile::fromContent(content);
    })
{
    setObjectName(QStringLiteral("CanListReader"));
}
