#include "showwindowlayout.h"

#include <QSettings>

namespace ShowWindowLayout {

namespace {

const QString kArray = QStringLiteral("Windows");

bool sameChannel(const ShowWindowEntry &e, const Channel &c)
{
    return e.DevHandle == c.DevHandle && e.Channel == c.Channel
        && QString::compare(e.File, c.File, Qt::CaseInsensitive) == 0;
}

} // namespace

QList<ShowWindowEntry> readEntries(QSettings &settings, const ShowWindowKeys &keys)
{
    QList<ShowWindowEntry> entries;
    int n = settings.beginReadArray(kArray);
    // The records present bound the count: a damaged "size" must not make
    // the reader walk millions of empty records.
    int last = 0;
    for (const QString &group : settings.childGroups())
        last = qMax(last, group.toInt());
    n = qMin(n, last);
    for (int i = 0; i < n; ++i) {
        settings.setArrayIndex(i);
        ShowWindowEntry e;
        e.Type = settings.value(QStringLiteral("Type"), 0).toInt();
        e.FormIndex = settings.value(QStringLiteral("FormIndex"), 0).toInt();
        e.File = settings.value(keys.fileKey).toString();
        e.DevHandle = settings.value(QStringLiteral("DevHandle"), 0).toUInt();
        e.Channel = settings.value(keys.channelKey, 0).toInt();
        if (keys.hasProtocol)
            e.Protocol = settings.value(QStringLiteral("Protocol"), 0).toInt();
        e.Signals = settings.value(QStringLiteral("Signals")).toStringList();
        const int x = settings.value(QStringLiteral("X"), 0).toInt();
        const int y = settings.value(QStringLiteral("Y"), 0).toInt();
        const int w = settings.value(QStringLiteral("Width"), 0).toInt();
        const int h = settings.value(QStringLiteral("Height"), 0).toInt();
        if (w >= 1 && h >= 1)
            e.Geometry = QRect(x, y, w, h);
        entries << e;
    }
    settings.endArray();
    return entries;
}

void save(QSettings &settings, const ShowWindowKeys &keys, const QList<Channel> &shown,
          const QList<ShowWindowEntry> &open)
{
    if (shown.isEmpty())
        return;
    QList<Channel> replaced = shown;
    for (const ShowWindowEntry &w : open)
        replaced << Channel{w.File, w.DevHandle, w.Channel};

    QList<ShowWindowEntry> entries;
    for (const ShowWindowEntry &e : readEntries(settings, keys)) {
        bool drop = e.File.isEmpty();
        for (const Channel &c : qAsConst(replaced)) {
            if (sameChannel(e, c)) {
                drop = true;
                break;
            }
        }
        if (!drop)
            entries << e;
    }
    for (const ShowWindowEntry &w : open) {
        if (!w.File.isEmpty())
            entries << w;
    }

    settings.remove(kArray);
    settings.beginWriteArray(kArray, entries.size());
    for (int i = 0; i < entries.size(); ++i) {
        const ShowWindowEntry &e = entries.at(i);
        settings.setArrayIndex(i);
        settings.setValue(QStringLiteral("Type"), e.Type);
        settings.setValue(QStringLiteral("FormIndex"), e.FormIndex);
        settings.setValue(keys.fileKey, e.File);
        settings.setValue(QStringLiteral("DevHandle"), e.DevHandle);
        settings.setValue(keys.channelKey, e.Channel);
        if (keys.hasProtocol)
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

QList<ShowWindowEntry> entriesFor(QSettings &settings, const ShowWindowKeys &keys, const Channel &channel)
{
    const QList<ShowWindowEntry> all = readEntries(settings, keys);
    QList<ShowWindowEntry> exact;
    QList<ShowWindowEntry> fallback;
    const ShowWindowEntry *firstOfFile = nullptr;
    for (const ShowWindowEntry &e : all) {
        if (e.File.isEmpty() || QString::compare(e.File, channel.File, Qt::CaseInsensitive) != 0)
            continue;
        if (sameChannel(e, channel))
            exact << e;
        if (!firstOfFile)
            firstOfFile = &e;
        if (e.DevHandle == firstOfFile->DevHandle && e.Channel == firstOfFile->Channel)
            fallback << e;
    }
    return exact.isEmpty() ? fallback : exact;
}

QString signalKey(const QString &messageName, const QString &signalName)
{
    return messageName + QLatin1Char('|') + signalName;
}

bool splitSignalKey(const QString &key, QString *messageName, QString *signalName)
{
    const int bar = key.indexOf(QLatin1Char('|'));
    if (bar < 1 || bar >= key.size() - 1)
        return false;
    *messageName = key.left(bar);
    *signalName = key.mid(bar + 1);
    return true;
}

} // namespace ShowWindowLayout
