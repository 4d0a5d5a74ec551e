/*
 * Hands each file to the LIN file converter, and joins the thread before this class's override of
 * convertFile goes away.
 */
#include "threadconvlinfile.h"

#include "linfileconverter.h"

ThreadConvLINFile::~ThreadConvLINFile()
{
    requestStop();
    wait();
}

bool ThreadConvLINFile::convertFile(const QString &name, bool keepTimeStamp, QString *cache,
                                    TraceReadReport *report, const std::atomic_bool *cancel)
{
    return LINFileConverter::ConverterToPlaybackFile(name, keepTimeStamp, cache, report, cancel);
}
