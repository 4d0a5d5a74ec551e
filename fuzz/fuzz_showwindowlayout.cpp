// The display-window layout reader ("CANShowWaveWindow.ini",
// "LINShowWaveWindow.ini") on arbitrary file contents, with both key sets.

#include "showwindowlayout.h"

#include "fuzzscratch.h"

#include <QDir>
#include <QFile>
#include <QSettings>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // In memory-backed storage where there is one: QSettings reads a file.
    static const QString path = fuzzScratchFolder().path() + QStringLiteral("/layout.ini");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();
    static const ShowWindowKeys can{QStringLiteral("DBCFile"), QStringLiteral("CANIndex"), true};
    static const ShowWindowKeys lin{QStringLiteral("LDFFile"), QStringLiteral("LINIndex"), false};
    QSettings settings(path, QSettings::IniFormat);
    for (const ShowWindowKeys *keys : {&can, &lin}) {
        const QList<ShowWindowEntry> entries = ShowWindowLayout::readEntries(settings, *keys);
        const ShowWindowLayout::Channel channel{
            entries.isEmpty() ? QStringLiteral("a.dbc") : entries.first().File,
            entries.isEmpty() ? 1u : entries.first().DevHandle, entries.isEmpty() ? 0 : entries.first().Channel};
        (void)ShowWindowLayout::entriesFor(settings, *keys, channel);
    }
    return 0;
}
