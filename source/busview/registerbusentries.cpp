/*
 * Builds the channel lists by walking each device's channels in order and keeping those that are
 * started and run the requested bus. Both functions work only on their arguments, so the result
 * follows the order of the device list. The sending flag narrows the channels and suppresses the
 * entry for all channels.
 */
#include "registerbusentries.h"

#include "viewentry.h"

namespace RegisterBusEntries {

ChannelEntries canPortEntries(const QList<DEV_STATE> &devices, int busType, const char *word, const char *allWord,
                              bool forSending)
{
    ChannelEntries out;
    for (const DEV_STATE &dev : devices) {
        // The device's own count is limited to the port's channel constant before it indexes the
        // per-channel arrays; a negative count lists nothing.
        const int channels = qBound(0, int(dev.CANChannelNum), int(CAN_PORT_CHANNELS));
        int listed = 0;
        for (int ch = 0; ch < channels; ++ch) {
            if (!dev.CANChStarted[ch] || dev.CANBusType[ch] != busType)
                continue;
            const bool master = dev.ELINSConfig[ch].MasterMode & 1;
            if (forSending && !master)
                continue;
            out << ViewEntry::channelEntry(dev.ModelName, dev.DevHandle, word, ch,
                                           master ? QStringLiteral("-Master") : QStringLiteral("-Slave"),
                                           forSending ? ViewEntry::Suffix::TextOnly : ViewEntry::Suffix::OwnEntry);
            ++listed;
        }
        // The count restarts for each device. Channels set as master, slave and master give a view
        // three entries plus the one for all; a send page gets just the two masters.
        if (!forSending && listed >= 2)
            out << ViewEntry::allChannelsEntry(dev.ModelName, dev.DevHandle, allWord);
    }
    return out;
}

ChannelEntries linPortEntries(const QList<DEV_STATE> &devices, int busType, const char *word, bool forSending)
{
    ChannelEntries out;
    for (const DEV_STATE &dev : devices) {
        const int channels = qBound(0, int(dev.LINChannelNum), int(LIN_PORT_CHANNELS));
        int listed = 0;
        for (int ch = 0; ch < channels; ++ch) {
            if (!dev.LINChStarted[ch] || dev.LINChBusType[ch] != busType)
                continue;
            // Only send pages look at this bit; a view lists the channel either way.
            if (forSending && (dev.KWPConfig[ch].Mode & 1))
                continue;
            out << ViewEntry::channelEntry(dev.ModelName, dev.DevHandle, word, ch);
            ++listed;
        }
        if (!forSending && listed >= 2)
            out << ViewEntry::allChannelsEntry(dev.ModelName, dev.DevHandle, word);
    }
    return out;
}

} // namespace RegisterBusEntries
