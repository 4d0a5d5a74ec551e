#ifndef PLAYBACKCACHE_H
#define PLAYBACKCACHE_H

#include <QString>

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

} // namespace PlaybackCache

#endif // PLAYBACKCACHE_H
