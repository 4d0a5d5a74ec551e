#ifndef THREADCONVCANFILE_H
#define THREADCONVCANFILE_H

#include "threadconvtracefiles.h"

// Converts a batch of CAN traces into playback caches (CANFD_MSG records)
// through the CAN file converter; see ThreadConvTraceFiles.
class ThreadConvCANFile : public ThreadConvTraceFiles
{
    Q_OBJECT

public:
    explicit ThreadConvCANFile(QStringList fileList) : ThreadConvTraceFiles(std::move(fileList)) {}
    // The destructor of a class with its own convertFile stops and waits first.
    ~ThreadConvCANFile() override;

protected:
    bool convertFile(const QString &name, bool keepTimeStamp, QString *cache, TraceReadReport *report,
                     const std::atomic_bool *cancel) override;
};

#endif // THREADCONVCANFILE_H
