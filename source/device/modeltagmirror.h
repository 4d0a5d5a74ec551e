#ifndef MODELTAGMIRROR_H
#define MODELTAGMIRROR_H

// Per-model copies of device settings and of the saved signal-window lists.
//
// Settings files key a device by its handle, which belongs to one physical
// adapter. So that a replacement adapter of the same model starts with the
// settings last used, every key naming a device's handle is also kept under
// the device's model tag ("M" + three upper-case hex digits of handle >> 20),
// and copied back to the handle of a device that has no keys of its own yet.
//
// A handle is recognised in a key in unsigned decimal (1402999348) or as
// eight upper-case hex digits (53A01234). Keys are cut at "/" into parts; a
// text counts in a part only where it is delimited by the part's ends or by
// "_", and only its first delimited occurrence in each part counts.
//
// Window lists: the array "Windows" of the signal-window files holds one
// entry per window, with "DevHandle" naming its device; per model tag the
// file may hold "Windows_" + tag with copies whose "DevHandle" is the tag.
//
// Every function works on the settings object it is given, in the calling
// thread, and syncs it after writing. A null object makes them do nothing.

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

class QSettings;

// `key` with the handle replaced by its model tag, or an empty text when the
// key does not name the handle.
QString modelKeyFor(const QString &key, quint32 handle);

// Copies every key naming `handle` under the handle's model tag (overwriting
// earlier copies), then syncs, also when nothing was copied.
void copyDevKeysToModelTag(QSettings *settings, quint32 handle);

// When the file holds no key naming `handle`, copies every key naming the
// handle's model tag to the handle (in unsigned decimal). True when keys were
// restored; false, without writing, when the handle already has keys.
bool restoreDevKeysFromModelTag(QSettings *settings, quint32 handle);

// The entries of the array "Windows", each as its child keys and values, in
// index order; an entry without child keys gives no map.
QList<QMap<QString, QVariant>> readWindowList(QSettings *settings);

// Rebuilds the per-model window lists "Windows_M..." from "Windows": entries
// grouped by the model tag of their "DevHandle", each copy's "DevHandle"
// holding the tag text. Entries without a usable handle are dropped; an empty
// "Windows" leaves no per-model list at all. "Windows" itself is unchanged.
void rekeyWindowLists(QSettings *settings);

// When no entry of "Windows" belongs to one of `handles` (the present
// devices, in list order), replaces "Windows" with the per-model lists of the
// present devices' model tags, each entry given to the first present device of
// its tag. True when "Windows" was rewritten.
bool updateWindowListsForDevices(QSettings *settings, const QList<int> &handles);

#endif // MODELTAGMIRROR_H
