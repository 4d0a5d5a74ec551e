#ifndef THREADCONVELINSFILE_H
#define THREADCONVELINSFILE_H

#include "threadconvtracefiles.h"

// Converts ELINS traces (".elinsdat", ".elinsplayback", CSV/TXT) into
// playback caches (ElinsPlaybackFile), each a new uniquely named file of the
// data-cache folder (PlaybackCache), never a shared or predictable name.
class ThreadConvElinsFile : public ThreadConvTraceFiles
{
    Q_OBJECT

public:
    explicit ThreadConvElinsFile(QStringList fileList) : ThreadConvTraceFiles(std::move(fileList)) {}
    ~ThreadConvElinsFile() override;

    // One file into a new cache (its name to `cache`; none on failure).
    static bool convertOne(const QString &name, QString *cache, TraceReadReport *report,
                           const std::atomic_bool *cancel);

protected:
    bool convertFile(const QString &name, bool keepTimeStamp, QString *cache, TraceReadReport *report,
                     const std::atomic_bool *cancel) override;
};

#endif // THREADCONVELINSFILE_H
