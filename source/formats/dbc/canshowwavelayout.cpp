/*
 * Translates between the CAN-specific window and channel records and the shared records of
 * ShowWindowLayout, which does the reading, matching and saving. Calls convert their arguments
 * with toShared, pass kKeys along so the shared code uses this file's key names, and convert
 * results back with fromShared. No state is kept here besides constants; the layout lives in the
 * caller's QSettings.
 */
#include "canshowwavelayout.h"

#include "showwindowlayout.h"

#include <QSettings>

namespace CANShowWaveLayout {

const char kFileName[] = "CANShowWaveWindow.ini";

namespace {

const ShowWindowKeys kKeys{QStringLiteral("DBCFile"), QStringLiteral("CANIndex"), true};

ShowWindowEntry toShared(const CANShowWindowEntry &e)
{
    // The braces fill members by position, so the order must follow the struct's declaration.
    // Swapping two int members such as FormIndex and Protocol would still compile but mix up saved
    // layouts.
    return ShowWindowEntry{e.Type, e.FormIndex, e.DBCFile, e.DevHandle, e.CANIndex, e.Protocol, e.Signals, e.Geometry};
}

CANShowWindowEntry fromShared(const ShowWindowEntry &e)
{
    return CANShowWindowEntry{e.Type, e.FormIndex, e.File, e.DevHandle, e.Channel, e.Protocol, e.Signals, e.Geometry};
}

QList<CANShowWindowEntry> fromShared(const QList<ShowWindowEntry> &list)
{
    QList<CANShowWindowEntry> out;
    out.reserve(list.size());
    for (const ShowWindowEntry &e : list)
        out << fromShared(e);
    return out;
}

ShowWindowLayout::Channel toShared(const Channel &c)
{
    return ShowWindowLayout::Channel{c.DBCFile, c.DevHandle, c.CANIndex};
}

} // namespace

const ShowWindowKeys &keys()
{
    return kKeys;
}

QList<CANShowWindowEntry> readEntries(QSettings &settings)
{
    return fromShared(ShowWindowLayout::readEntries(settings, kKeys));
}

void save(QSettings &settings, const QList<Channel> &shown, const QList<CANShowWindowEntry> &open)
{
    QList<ShowWindowLayout::Channel> channels;
    for (const Channel &c : shown)
        channels << toShared(c);
    QList<ShowWindowEntry> entries;
    for (const CANShowWindowEntry &e : open)
        entries << toShared(e);
    ShowWindowLayout::save(settings, kKeys, channels, entries);
}

QList<CANShowWindowEntry> entriesFor(QSettings &settings, const Channel &channel)
{
    return fromShared(ShowWindowLayout::entriesFor(settings, kKeys, toShared(channel)));
}

bool splitSignalKey(const QString &key, QString *messageName, QString *signalName)
{
    return ShowWindowLayout::splitSignalKey(key, messageName, signalName);
}

} // namespace CANShowWaveLayout
