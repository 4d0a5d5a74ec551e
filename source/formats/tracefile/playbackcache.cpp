#include "playbackcache.h"
#include "logfile.h"

#include "helpers.h"

#include <QDebug>
#include <QFileInfo>
#include <QTemporaryFile>

namespace PlaybackCache {

QTemporaryFile *create(const QString &sourceFile, const QString &suffix)
{
    // The source's own file name is a valid name component already.
    const QString base = QFileInfo(sourceFile).fileName();
    auto *file = new QTemporaryFile(dataCacheDir() + base + QStringLiteral("_XXXXXX") + suffix);
    file->setAutoRemove(false);
    if (!file->open()) {
        qCWarning(logData) << "cannot create a playback cache in" << dataCacheDir() << file->errorString();
        delete file;
        return nullptr;
    }
    return file;
}

} // namespace PlaybackCache
