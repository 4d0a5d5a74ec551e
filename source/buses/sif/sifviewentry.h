#ifndef SIFVIEWENTRY_H
#define SIFVIEWENTRY_H

// Device-and-channel entries of the SIF windows: the model name followed by
// "-[%08X][SIF%d]" (handle, channel from 1) and "-Master" or "-Slave"; the
// views add "-[%08X][SIF-ALL]" for all channels of a device that lists more
// than one. An entry is read back by the hexadecimal handle between its
// first "[" and "]" and the one digit after "[SIF" (or "SIF-ALL": 255).

#include "devstate.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace SifViewEntry {

// The entry of one channel.
QString channelEntry(const DEV_STATE &dev, int channel);
// The entries of the views: every started SIF channel of every device (at
// most SIFChannelNum, at most 8), and an all-channels entry after a
// device's channels when it has more than one.
QStringList viewEntries(const QList<DEV_STATE> &devices);
// The entries of the send pages: started SIF channels in master mode.
QStringList masterEntries(const QList<DEV_STATE> &devices);
// Handle and channel (255: all channels) of an entry; false when the text
// names none.
bool parse(const QString &text, int *handle, quint8 *channel);

} // namespace SifViewEntry

#endif // SIFVIEWENTRY_H
