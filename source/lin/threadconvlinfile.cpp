#include "threadconvlinfile.h"

#include "linfileconverter.h"

ThreadConvLINFile::ThreadConvLINFile(QStringList fileList)
    : ThreadConvTraceFile(std::move(fileList), &LINFileConverter::ConverterToPlaybackFile)
{
}
