/*
 * Lists the started SIF channels of the devices for the channel boxes. Both lists walk the
 * channels in device order through the same two helpers, then build each entry with entryOf; they
 * differ in the suffix kind, the master filter and the extra all-channels entry.
 */
#include "sifviewentry.h"

#include "viewentry.h"

#include <algorithm>

namespace SifViewEntry {

namespace {
int sifChannels(const DEV_STATE &dev)
{
    // Keeps the loops inside the per-channel arrays: a negative count gives 0, a large one
    // LIN_PORT_CHANNELS.
    return std::clamp(int(dev.SIFChannelNum), 0, int(LIN_PORT_CHANNELS));
}

// The port is shared with other bus types, so a started channel counts only if it runs as SIF. The
// caller keeps ch in range.
bool runsSif(const DEV_STATE &dev, int ch)
{
    return dev.LINChStarted[ch] && dev.LINChBusType[ch] == BUS_SIF;
}

// The entry of one channel, its mode in a view another entry of the channel.
ChannelEntry entryOf(const DEV_STATE &dev, int channel, ViewEntry::Suffix kind)
{
    // Only the lowest bit of MasterMode decides: 3 reads as master, 2 as slave.
    return ViewEntry::channelEntry(dev.ModelName, dev.DevHandle, "SIF", channel,
                                   (dev.SIFConfig[channel & 7].MasterMode & 1) ? QStringLiteral("-Master")
                                                                              : QStringLiteral("-Slave"),
                                   kind);
}
} // namespace

QString channelEntry(const DEV_STATE &dev, int channel)
{
    return entryOf(dev, channel, ViewEntry::Suffix::TextOnly).text;
}

ChannelEntries viewEntries(const QList<DEV_STATE> &devices)
{
    ChannelEntries entries;
    for (const DEV_STATE &dev : devices) {
        int listed = 0;
        for (int ch = 0; ch < sifChannels(dev); ++ch) {
            if (!runsSif(dev, ch))
                continue;
            entries << entryOf(dev, ch, ViewEntry::Suffix::OwnEntry);
            ++listed;
        }
        // Channels 0 and 2 running give three entries; a single running channel gives one.
        if (listed > 1)
            entries << ViewEntry::allChannelsEntry(dev.ModelName, dev.DevHandle, "SIF");
    }
    return entries;
}

ChannelEntries masterEntries(const QList<DEV_STATE> &devices)
{
    ChannelEntries entries;
    for (const DEV_STATE &dev : devices) {
        for (int ch = 0; ch < sifChannels(dev); ++ch) {
            if (runsSif(dev, ch) && (dev.SIFConfig[ch].MasterMode & 1))
                entries << entryOf(dev, ch, ViewEntry::Suffix::TextOnly);
        }
    }
    return entries;
}

} // namespace SifViewEntry
