#ifndef THREADCONVLINFILE_H
#define THREADCONVLINFILE_H

#include "threadconvtracefile.h"

// Converts a batch of LIN traces into ".linplayback" caches
// (LINFileConverter::ConverterToPlaybackFile), one after the other, and
// emits ConvEnded() once at the end; see ThreadConvTraceFile. The
// conversion flag keeps the frames' time stamps (true) or turns them into
// delays (false, after construction).
class ThreadConvLINFile : public ThreadConvTraceFile
{
    Q_OBJECT

public:
    explicit ThreadConvLINFile(QStringList fileList);

    void setConvFlag(bool keepTimeStamp) { setKeepTimeStamp(keepTimeStamp); }
};

#endif // THREADCONVLINFILE_H
