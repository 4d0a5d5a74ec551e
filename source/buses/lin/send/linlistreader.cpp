#include "linlistreader.h"

LinListReader::LinListReader(const QString &path)
    : SendListReader(path, [this](const QString &file) {
        LinListFile::List list = LinListFile::readPage(file);
        if (QThread::currentThread()->isInterruptionRequested())
            return;
        m_result = std::move(list);
    })
{
    setObjectName(QStringLiteral("LinListReader"));
}
