// The CAN user-signal file reader on arbitrary file contents.

#include "canusersignalfile.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QList<DBC_MESSAGE> list;
    QString error;
    if (CANUserSignalFile::read(buffer, &list, &error))
        (void)CANUserSignalFile::lines(list);
    return 0;
}
