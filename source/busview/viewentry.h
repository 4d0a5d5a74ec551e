#ifndef VIEWENTRY_H
#define VIEWENTRY_H

#include "channelboxrefill.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

// The device-and-channel entries of a trace view's selector and of the
// pickers of the bus's windows:
//   <model>-[HHHHHHHH][<BUS><n>]      one channel (n counted from 1)
//   <model>-[HHHHHHHH][<BUS>-ALL]     every channel of the device
// with the handle as eight upper-case hexadecimal digits; a bus may append
// a suffix (LIN: "-Master" or "-Slave").
//
// An entry is made with its identity (ChannelEntry): the handle, the bus
// word (upper case, without a trailing dash), the channel (0-based,
// ChannelIdentity::kAllChannels for "-ALL") and, where the suffix names an
// entry of its own, the suffix. The box keeps the identity as the item's
// data; nothing reads the channel back out of the text.
namespace ViewEntry {

QString channelText(const QString &model, int handle, const char *bus, int channel);
QString allChannelsText(const QString &model, int handle, const char *bus);

// What the suffix of a channel's text is to its entry.
enum class Suffix {
    TextOnly, // part of the caption: the entry is the channel, whatever the suffix
    OwnEntry, // another entry of the channel, with records of its own (a view's "-Master", "-Slave")
};

// The entry of one channel, its text followed by `suffix`.
ChannelEntry channelEntry(const QString &model, int handle, const char *bus, int channel,
                          const QString &suffix = QString(), Suffix kind = Suffix::TextOnly);
// The entry of every channel of the device.
ChannelEntry allChannelsEntry(const QString &model, int handle, const char *bus);

// The captions of the entries, in order.
QStringList textsOf(const ChannelEntries &entries);
// Whether one of the entries is the channel `channel` (0-based, or
// kAllChannels) of the device `handle`.
bool offers(const ChannelEntries &entries, int handle, int channel);

} // namespace ViewEntry

#endif // VIEWENTRY_H
