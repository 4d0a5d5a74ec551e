#ifndef THREADCONVLINFILE_H
#define THREADCONVLINFILE_H

#include "threadconvtracefiles.h"

// Converts the trace files added to the LIN playback window into playback
// caches of LIN_EX_MSG records through the LIN file converter, one after the
// other, and emits ConvEnded() once; see ThreadConvTraceFiles. The
// conversion flag keeps the recorded time stamps instead of the gaps.
class ThreadConvLINFile : public ThreadConvTraceFiles
{
    Q_OBJECT

public:
    explicit ThreadConvLINFile(QStringList fileList) : ThreadConvTraceFiles(std::move(fileList)) {}
    // Stops and waits first: run() calls this class's convertFile.
    ~ThreadConvLINFile() override;

    void setConvFlag(bool flag) { setKeepTimeStamp(flag); }

protected:
    bool convertFile(const QString &name, bool keepTimeStamp, QString *cache, TraceReadReport *report,
                     const std::atomic_bool *cancel) override;
};

#endif // THREADCONVLINFILE_H
