// The display-window layout reader ("CANShowWaveWindow.ini",
// "LINShowWaveWindow.ini") on arbitrary file contents, with both key sets.

#include "showwindowlayout.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    static const QString path = dir.path() + QStringLiteral("/layout.ini");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();
    static const ShowWindowKeys can{QStringLiteral("DBCFile"), QStringLiteral("CANIndex"), true};
    static const ShowWindowKeys lin{QStringLiteral("LDFFile"), QStringLiteral("LINIndex"), false};
    for (const ShowWindowKeys *keys : {&can, &lin}) {
        QSettings settings(path, QSettings::IniFormat);
        const QList<ShowWindowEntry> entries = ShowWindowLayout::readEntries(settings, *keys);
        const ShowWindowLayout::Channel channel{
            entries.isEmpty() ? QStringLiteral("a.dbc") : entries.first().File,
            entries.isEmpty() ? 1u : entries.first().DevHandle, entries.isEmpty() ? 0 : entries.first().Channel};
        (void)ShowWindowLayout::entriesFor(settings, *keys, channel);
    }
    return 0;
}
