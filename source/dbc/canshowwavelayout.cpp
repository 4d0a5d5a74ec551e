/*
 * Saves the open signal windows to an INI array and finds the ones to reopen for a channel. save()
 * merges: it reads the stored entries, replaces those of the affected channels and writes the
 * whole array back, so layouts of other channels survive. entriesFor() reads the same array and
 * picks the entries that fit. A channel is a DBC file, a device handle and a CAN index taken
 * together.
 */
#include "canshowwavelayout.h"

#include <QSettings>

namespace CANShowWaveLayout {

const char kFileName[] = "CANShowWaveWindow.ini";

namespace {

const QString kArray = QStringLiteral("Windows");

bool sameChannel(const CANShowWindowEntry &e, const Channel &c)
{
    return e.DevHandle == c.DevHandle && e.CANIndex == c.CANIndex
        && QString::compare(e.DBCFile, c.DBCFile, Qt::CaseInsensitive) == 0;
}

} // namespace

QList<CANShowWindowEntry> readEntries(QSettings &settings)
{
    QList<CANShowWindowEntry> entries;
    const int n = settings.beginReadArray(kArray);
    for (int i = 0; i < n; ++i) {
        settings.setArrayIndex(i);
        CANShowWindowEntry e;
        e.Type = settings.value(QStringLiteral("Type"), 0).toInt();
        e.FormIndex = settings.value(QStringLiteral("FormIndex"), 0).toInt();
        e.DBCFile = settings.value(QStringLiteral("DBCFile")).toString();
        e.DevHandle = settings.value(QStringLiteral("DevHandle"), 0).toUInt();
        e.CANIndex = settings.value(QStringLiteral("CANIndex"), 0).toInt();
        e.Protocol = settings.value(QStringLiteral("Protocol"), 0).toInt();
        e.Signals = settings.value(QStringLiteral("Signals")).toStringList();
        const int x = settings.value(QStringLiteral("X"), 0).toInt();
        const int y = settings.value(QStringLiteral("Y"), 0).toInt();
        const int w = settings.value(QStringLiteral("Width"), 0).toInt();
        const int h = settings.value(QStringLiteral("Height"), 0).toInt();
        // A stored size below 1 leaves Geometry at its default; save() writes zeros for a window
        // without a valid rectangle.
        if (w >= 1 && h >= 1)
            e.Geometry = QRect(x, y, w, h);
        entries << e;
    }
    settings.endArray();
    return entries;
}

void save(QSettings &settings, const QList<Channel> &shown, const QList<CANShowWindowEntry> &open)
{
    // An empty shown list leaves the file untouched, even when open has entries.
    if (shown.isEmpty())
        return;
    // Channels that are shown but have no open window are in this list too, so their old entries
    // disappear; otherwise closed windows would come back.
    QList<Channel> replaced = shown;
    for (const CANShowWindowEntry &w : open)
        replaced << Channel{w.DBCFile, w.DevHandle, w.CANIndex};

    QList<CANShowWindowEntry> entries;
    for (const CANShowWindowEntry &e : readEntries(settings)) {
        bool drop = e.DBCFile.isEmpty();
        for (const Channel &c : qAsConst(replaced)) {
            if (sameChannel(e, c)) {
                drop = true;
                break;
            }
        }
        if (!drop)
            entries << e;
    }
    for (const CANShowWindowEntry &w : open) {
        if (!w.DBCFile.isEmpty())
            entries << w;
    }

    // The old array goes first: a shorter one written over it would leave the keys of the surplus
    // entries behind. What is kept has already been copied.
    settings.remove(kArray);
    settings.beginWriteArray(kArray, entries.size());
    for (int i = 0; i < entries.size(); ++i) {
        const CANShowWindowEntry &e = entries.at(i);
        settings.setArrayIndex(i);
        settings.setValue(QStringLiteral("Type"), e.Type);
        settings.setValue(QStringLiteral("FormIndex"), e.FormIndex);
        settings.setValue(QStringLiteral("DBCFile"), e.DBCFile);
        settings.setValue(QStringLiteral("DevHandle"), e.DevHandle);
        settings.setValue(QStringLiteral("CANIndex"), e.CANIndex);
        settings.setValue(QStringLiteral("Protocol"), e.Protocol);
        settings.setValue(QStringLiteral("Signals"), e.Signals);
        const QRect g = e.Geometry.isValid() ? e.Geometry : QRect();
        settings.setValue(QStringLiteral("X"), g.isNull() ? 0 : g.left());
        settings.setValue(QStringLiteral("Y"), g.isNull() ? 0 : g.top());
        settings.setValue(QStringLiteral("Width"), g.isNull() ? 0 : g.width());
        settings.setValue(QStringLiteral("Height"), g.isNull() ? 0 : g.height());
    }
    settings.endArray();
    settings.sync();
}

QList<CANShowWindowEntry> entriesFor(QSettings &settings, const Channel &channel)
{
    const QList<CANShowWindowEntry> all = readEntries(settings);
    QList<CANShowWindowEntry> exact;
    QList<CANShowWindowEntry> fallback;
    // Points into all, which does not change while the pointer is in use.
    const CANShowWindowEntry *firstOfFile = nullptr;
    for (const CANShowWindowEntry &e : all) {
        if (QString::compare(e.DBCFile, channel.DBCFile, Qt::CaseInsensitive) != 0 || e.DBCFile.isEmpty())
            continue;
        if (sameChannel(e, channel))
            exact << e;
        if (!firstOfFile)
            firstOfFile = &e;
        // The fallback takes one device and channel only, those of the first entry for this file.
        // If the file was saved for CAN 0 and then CAN 1 and the caller asks for CAN 2, the CAN 0
        // windows are returned, not a mixture.
        if (e.DevHandle == firstOfFile->DevHandle && e.CANIndex == firstOfFile->CANIndex)
            fallback << e;
    }
    return exact.isEmpty() ? fallback : exact;
}

bool splitSignalKey(const QString &key, QString *messageName, QString *signalName)
{
    const int bar = key.indexOf(QLatin1Char('|'));
    // Both sides must be non-empty: "A|" and "|B" fail. The first bar splits, so "A|B|C" gives "A"
    // and "B|C".
    if (bar < 1 || bar >= key.size() - 1)
        return false;
    *messageName = key.left(bar);
    *signalName = key.mid(bar + 1);
    return true;
}

} // namespace CANShowWaveLayout
