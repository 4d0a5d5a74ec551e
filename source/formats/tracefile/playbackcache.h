#ifndef PLAYBACKCACHE_H
#define PLAYBACKCACHE_H

#include "traceemitter.h"
#include "tracereport.h"

#include <QFile>
#include <QString>
#include <QTemporaryFile>

#include <atomic>

class QTemporaryFile;

// Playback caches: flat files of records (CANFD_MSG for CAN) converted from
// a trace, read by index by the views and the playback. Each conversion
// creates its own cache with a unique name in the data-cache folder, named
// after the source ("<source name>_XXXXXX.canplayback"), so two users of
// one source never share or truncate each other's cache. The cache belongs
// to whoever asked for it, who deletes it when done.
namespace PlaybackCache {

// Creates and opens (write-only) a new, empty cache for `sourceFile` with
// the given suffix (".canplayback"). Null when it cannot be created (the
// file stays closed then); the object does not delete its file.
QTemporaryFile *create(const QString &sourceFile, const QString &suffix);

// Converts a source into a new cache: `read(sink, progress)` streams the
// source's records into the cache. The cache's name goes to `cacheName`
// (the caller owns the file; without `cacheName` it is removed). False (and
// no cache) when none can be created; the report says what the reading came
// to. Setting `cancel` ends the reading early (the cache keeps what was read).
template <class Rec, class Read>
bool convert(const QString &sourceFile, const QString &suffix, Read read, QString *cacheName,
             TraceReadReport *report, const std::atomic_bool *cancel)
{
    TraceReadReport r;
    QString made;
    if (QTemporaryFile *cache = create(sourceFile, suffix)) {
        FileSink<Rec> sink(*cache);
        TraceProgress progress(nullptr, cancel, 0);
        r = read(sink, progress);
        cache->close();
        made = cache->fileName();
        delete cache;
    } else {
        r.fail(TraceReadReport::SinkFailed, QStringLiteral("no playback cache can be created"));
    }
    if (report)
        *report = r;
    if (cacheName)
        *cacheName = made;
    else if (!made.isEmpty())
        QFile::remove(made); // nobody would own it
    return !made.isEmpty();
}

} // namespace PlaybackCache

#endif // PLAYBACKCACHE_H
