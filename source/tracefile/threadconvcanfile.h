#ifndef THREADCONVCANFILE_H
#define THREADCONVCANFILE_H

#include "threadconvtracefile.h"

// Converts a batch of CAN traces into CAN playback caches
// (CANFileConverter::ConverterToPlaybackFile); see ThreadConvTraceFile.
class ThreadConvCANFile : public ThreadConvTraceFile
{
    Q_OBJECT

public:
    explicit ThreadConvCANFile(QStringList fileList);
};

#endif // THREADCONVCANFILE_H
