#ifndef SIFVIEWENTRY_H
#define SIFVIEWENTRY_H

// Device-and-channel entries of the SIF windows: the model name followed by
// "-[%08X][SIF%d]" (handle, channel from 1) and "-Master" or "-Slave"; the
// views add "-[%08X][SIF-ALL]" for all channels of a device that lists more
// than one. Each entry comes with its identity (ViewEntry): in a view the
// mode names an entry of its own; a send page's entry is its channel.

#include "channelboxrefill.h"
#include "devstate.h"

#include <QList>
#include <QString>

namespace SifViewEntry {

// The text of the entry of one channel.
QString channelEntry(const DEV_STATE &dev, int channel);
// The entries of the views: every started SIF channel of every device (at
// most SIFChannelNum, at most 8), and an all-channels entry after a
// device's channels when it has more than one.
ChannelEntries viewEntries(const QList<DEV_STATE> &devices);
// The entries of the send pages: started SIF channels in master mode.
ChannelEntries masterEntries(const QList<DEV_STATE> &devices);

} // namespace SifViewEntry

#endif // SIFVIEWENTRY_H
