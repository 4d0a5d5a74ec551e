/*
 * Builds the selector entries of SENT views. sentViewEntries() walks the devices and makes an
 * entry for each started SENT channel through sentChannelEntry(), whose text
 * sentChannelEntryText() also returns, so both spell a channel alike.
 */
#include "sentviewentry.h"

#include "devstate.h"
#include "viewentry.h"

namespace {
// The view offers the first four LIN-port channels only.
const int kViewChannels = 4;
} // namespace

QString sentChannelEntryText(const QString &model, int handle, int channel, quint8 masterMode)
{
    return sentChannelEntry(model, handle, channel, masterMode).text;
}

ChannelEntry sentChannelEntry(const QString &model, int handle, int channel, quint8 masterMode,
                              ViewEntry::Suffix kind)
{
    // Bit 7 of the mode chooses SPC over SENT and bit 0 master over slave: 0x81 gives SPC with
    // "-Master", 0x00 gives SENT with "-Slave".
    return ViewEntry::channelEntry(model, handle, (masterMode & 0x80) ? "SPC" : "SENT", channel,
                                   (masterMode & 0x01) ? QStringLiteral("-Master") : QStringLiteral("-Slave"), kind);
}

QString sentAllChannelsEntryText(const QString &model, int handle)
{
    return ViewEntry::allChannelsText(model, handle, "SENT");
}

ChannelEntries sentViewEntries(const QList<DEV_STATE> &devices)
{
    ChannelEntries entries;
    for (const DEV_STATE &dev : devices) {
        // A device reporting 6 channels is searched up to channel 3; a count of 0 or less lists
        // nothing.
        const int channels = qBound(0, int(dev.SENTChannelNum), kViewChannels);
        int listed = 0;
        for (int ch = 0; ch < channels; ++ch) {
            if (!dev.LINChStarted[ch] || dev.LINChBusType[ch] != BUS_SENT)
                continue;
            entries << sentChannelEntry(dev.ModelName, dev.DevHandle, ch, dev.SentConfig[ch].MasterMode,
                                        ViewEntry::Suffix::OwnEntry);
            ++listed;
        }
        if (listed >= 2)
            entries << ViewEntry::allChannelsEntry(dev.ModelName, dev.DevHandle, "SENT");
    }
    return entries;
}
