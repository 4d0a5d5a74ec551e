#include "threadconvcanfile.h"

#include "canfileconverter.h"

ThreadConvCANFile::ThreadConvCANFile(QStringList fileList)
    : ThreadConvTraceFile(std::move(fileList), &CANFileConverter::ConverterToPlaybackFile)
{
}
