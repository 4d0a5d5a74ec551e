/*
 * Builds the channel entries a CAN view offers by walking the devices and their channels, with
 * ViewEntry supplying texts and identities for the bus name "CAN".
 */
#include "canviewentry.h"

#include "devstate.h"
#include "viewentry.h"

QString canChannelEntryText(const QString &model, int handle, int channel)
{
    return ViewEntry::channelText(model, handle, "CAN", channel);
}

QString canAllChannelsEntryText(const QString &model, int handle)
{
    return ViewEntry::allChannelsText(model, handle, "CAN");
}

ChannelEntries canViewEntries(const QList<DEV_STATE> &devices)
{
    ChannelEntries entries;
    for (const DEV_STATE &dev : devices) {
        // The bound keeps ch at 0 or 1 when indexing the channel arrays; a negative count visits
        // none.
        const int channels = qBound(0, dev.CANChannelNum, 2);
        bool all = true;
        for (int ch = 0; ch < channels; ++ch) {
            if (dev.CANChStarted[ch] && dev.CANBusType[ch] == BUS_CAN)
                entries << ViewEntry::channelEntry(dev.ModelName, dev.DevHandle, "CAN", ch);
            else
                all = false;
        }
        // all is still true when no channel was visited, so a device without channels needs the
        // extra test.
        if (channels > 0 && all)
            entries << ViewEntry::allChannelsEntry(dev.ModelName, dev.DevHandle, "CAN");
    }
    return entries;
}
