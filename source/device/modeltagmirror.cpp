#include "modeltagmirror.h"

#include "helpers.h"

#include <QSettings>
#include <QStringList>

namespace {

const QString kWindows = QStringLiteral("Windows");
const QString kDevHandle = QStringLiteral("DevHandle");

// Position of the first occurrence of `needle` in `part` that is delimited by
// the part's ends or by "_" on both sides; -1 when there is none.
int findDelimited(const QString &part, const QString &needle)
{
    if (needle.isEmpty())
        return -1;
    int from = 0;
    while (from <= part.size() - needle.size()) {
        const int i = part.indexOf(needle, from);
        if (i < 0)
            return -1;
        const int end = i + needle.size();
        const bool startOk = i == 0 || part.at(i - 1) == QLatin1Char('_');
        const bool endOk = end == part.size() || part.at(end) == QLatin1Char('_');
        if (startOk && endOk)
            return i;
        from = i + 1;
    }
    return -1;
}

// In every "/"-separated part of `key`, replaces the first delimited
// occurrence of the first candidate found there by `replacement` (at most one
// replacement per part). Returns the rebuilt key, or an empty text when no
// part changed.
QString replaceInParts(const QString &key, const QStringList &candidates, const QString &replacement)
{
    QStringList parts = key.split(QLatin1Char('/'), Qt::KeepEmptyParts);
    bool changed = false;
    for (QString &part : parts) {
        for (const QString &candidate : candidates) {
            const int i = findDelimited(part, candidate);
            if (i >= 0) {
                part.replace(i, candidate.size(), replacement);
                changed = true;
                break;
            }
        }
    }
    return changed ? parts.join(QLatin1Char('/')) : QString();
}

// True when some "/"-separated part of `key` holds a delimited occurrence of
// one of the candidates.
bool namesAny(const QString &key, const QStringList &candidates)
{
    const QStringList parts = key.split(QLatin1Char('/'), Qt::KeepEmptyParts);
    for (const QString &part : parts) {
        for (const QString &candidate : candidates) {
            if (findDelimited(part, candidate) >= 0)
                return true;
        }
    }
    return false;
}

QStringList handleTexts(quint32 handle)
{
    return {QString::number(handle), QStringLiteral("%1").arg(handle, 8, 16, QLatin1Char('0')).toUpper()};
}

// A window entry's "DevHandle" as an unsigned handle; 0 when absent or not a
// number. A handle once stored as a signed int (negative text) keeps its bits.
quint32 entryHandle(const QMap<QString, QVariant> &entry)
{
    const QVariant v = entry.value(kDevHandle);
    if (!v.isValid())
        return 0;
    const QString t = v.toString().trimmed();
    bool ok = false;
    const qulonglong u = t.toULongLong(&ok, 10);
    if (ok)
        return u <= 0xFFFFFFFFull ? static_cast<quint32>(u) : 0;
    const qlonglong s = t.toLongLong(&ok, 10);
    if (ok && s >= -0x80000000ll)
        return static_cast<quint32>(static_cast<qint32>(s));
    return 0;
}

void writeArray(QSettings *settings, const QString &name, const QList<QMap<QString, QVariant>> &entries)
{
    settings->beginWriteArray(name, entries.size());
    for (int i = 0; i < entries.size(); ++i) {
        settings->setArrayIndex(i);
        const QMap<QString, QVariant> &entry = entries.at(i);
        for (auto it = entry.cbegin(); it != entry.cend(); ++it)
            settings->setValue(it.key(), it.value());
    }
    settings->endArray();
}

QList<QMap<QString, QVariant>> readArray(QSettings *settings, const QString &name)
{
    QList<QMap<QString, QVariant>> entries;
    const int size = settings->beginReadArray(name);
    for (int i = 0; i < size; ++i) {
        settings->setArrayIndex(i);
        QMap<QString, QVariant> entry;
        for (const QString &k : settings->childKeys())
            entry.insert(k, settings->value(k));
        if (!entry.isEmpty())
            entries.append(entry);
    }
    settings->endArray();
    return entries;
}

} // namespace

QString modelKeyFor(const QString &key, quint32 handle)
{
    return replaceInParts(key, handleTexts(handle), modelTag(handle));
}

void copyDevKeysToModelTag(QSettings *settings, quint32 handle)
{
    if (!settings)
        return;
    settings->sync();
    const QStringList candidates = handleTexts(handle);
    const QString tag = modelTag(handle);
    for (const QString &key : settings->allKeys()) {
        const QString modelKey = replaceInParts(key, candidates, tag);
        if (!modelKey.isEmpty())
            settings->setValue(modelKey, settings->value(key));
    }
    settings->sync();
}

bool restoreDevKeysFromModelTag(QSettings *settings, quint32 handle)
{
    if (!settings)
        return false;
    settings->sync();
    const QStringList keys = settings->allKeys();
    const QStringList candidates = handleTexts(handle);
    for (const QString &key : keys) {
        if (namesAny(key, candidates))
            return false; // the handle has keys of its own
    }
    const QStringList tag{modelTag(handle)};
    const QString decimal = QString::number(handle);
    bool restored = false;
    for (const QString &key : keys) {
        const QString devKey = replaceInParts(key, tag, decimal);
        if (!devKey.isEmpty()) {
            settings->setValue(devKey, settings->value(key));
            restored = true;
        }
    }
    if (restored)
        settings->sync();
    return restored;
}

QList<QMap<QString, QVariant>> readWindowList(QSettings *settings)
{
    if (!settings)
        return {};
    return readArray(settings, kWindows);
}

void rekeyWindowLists(QSettings *settings)
{
    if (!settings)
        return;
    settings->sync();
    const QList<QMap<QString, QVariant>> windows = readWindowList(settings);

    for (const QString &group : settings->childGroups()) {
        if (group.startsWith(QLatin1String("Windows_M")))
            settings->remove(group);
    }
    if (windows.isEmpty()) {
        settings->sync();
        return;
    }

    QStringList tags; // in the order of their first entry
    QMap<QString, QList<QMap<QString, QVariant>>> groups;
    for (const QMap<QString, QVariant> &entry : windows) {
        const quint32 h = entryHandle(entry);
        if (h == 0)
            continue;
        const QString tag = modelTag(h);
        if (!groups.contains(tag))
            tags.append(tag);
        QMap<QString, QVariant> copy = entry;
        copy.insert(kDevHandle, tag);
        groups[tag].append(copy);
    }
    for (const QString &tag : tags)
        writeArray(settings, QStringLiteral("Windows_") + tag, groups.value(tag));
    settings->sync();
}

bool updateWindowListsForDevices(QSettings *settings, const QList<int> &handles)
{
    if (!settings)
        return false;
    settings->sync();
    const QList<QMap<QString, QVariant>> windows = readWindowList(settings);
    for (const QMap<QString, QVariant> &entry : windows) {
        const quint32 h = entryHandle(entry);
        for (int present : handles) {
            if (static_cast<quint32>(present) == h)
                return false; // the list already belongs to the present devices
        }
    }

    QStringList tags;
    QList<quint32> firstHandles;
    for (int present : handles) {
        const quint32 h = static_cast<quint32>(present);
        const QString tag = modelTag(h);
        if (!tags.contains(tag)) {
            tags.append(tag);
            firstHandles.append(h);
        }
    }

    QList<QMap<QString, QVariant>> collected;
    for (int i = 0; i < tags.size(); ++i) {
        QList<QMap<QString, QVariant>> entries = readArray(settings, QStringLiteral("Windows_") + tags.at(i));
        for (QMap<QString, QVariant> &entry : entries) {
            entry.insert(kDevHandle, static_cast<uint>(firstHandles.at(i)));
            collected.append(entry);
        }
    }
    if (collected.isEmpty())
        return false;

    // Written anew: entries of a longer old list must not survive.
    settings->remove(kWindows);
    writeArray(settings, kWindows, collected);
    settings->sync();
    return true;
}
