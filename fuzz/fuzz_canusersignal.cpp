// The CAN user-signal file reader on arbitrary file contents.

#include "canusersignalfile.h"

#include <QFile>
#include <QString>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString path = QStringLiteral("/tmp/fuzz_canusersignal_%1.txt").arg(getpid());
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    QList<DBC_MESSAGE> list;
    QString error;
    if (CANUserSignalFile::read(path, &list, &error))
        (void)CANUserSignalFile::lines(list);
    return 0;
}
