// The LIN user-signal file reader on arbitrary file contents.

#include "linusersignalfile.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QList<LDFDecoder::LIN_FRAME> frames;
    QString error;
    if (LINUserSignalFile::read(buffer, &frames, &error))
        (void)LINUserSignalFile::lines(frames);
    return 0;
}
