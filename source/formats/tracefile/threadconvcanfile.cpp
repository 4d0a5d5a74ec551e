/*
 * Runs the CAN file converter for the batch thread.
 */
#include "threadconvcanfile.h"

#include "canfileconverter.h"

ThreadConvCANFile::~ThreadConvCANFile()
{
    // run() calls the virtual convertFile(), so it must end while this class still exists.
    requestStop();
    wait();
}

bool ThreadConvCANFile::convertFile(const QString &name, bool keepTimeStamp, QString *cache,
                                    TraceReadReport *report, const std::atomic_bool *cancel)
{
    return CANFileConverter::ConverterToPlaybackFile(name, keepTimeStamp, cache, report, cancel);
}
