#ifndef VIEWCHANNEL_H
#define VIEWCHANNEL_H

// The channel of a trace view's entry as the tests name it: the device
// handle, the bus word, the channel (0-based, ChannelIdentity::kAllChannels
// for every channel) and the mode that names an entry of its own ("-Master",
// "-Slave"). What a view keeps per entry is keyed by it, not by the caption.

#include "channelboxrefill.h"

inline ChannelIdentity viewChannel(quint32 handle, const char *bus, int channel, const char *mode = "")
{
    ChannelIdentity id;
    id.handle = handle;
    id.bus = QString::fromLatin1(bus);
    id.channel = channel;
    id.text = QString::fromLatin1(mode);
    return id;
}

#endif // VIEWCHANNEL_H
