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

QStringList canViewEntries(const QList<DEV_STATE> &devices)
{
    QStringList entries;
    for (const DEV_STATE &dev : devices) {
        const int channels = qBound(0, dev.CANChannelNum, 2);
        bool all = true;
        for (int ch = 0; ch < channels; ++ch) {
            if (dev.CANChStarted[ch] && dev.CANBusType[ch] == BUS_CAN)
                entries << canChannelEntryText(dev.ModelName, dev.DevHandle, ch);
            else
                all = false;
        }
        if (channels > 0 && all)
            entries << canAllChannelsEntryText(dev.ModelName, dev.DevHandle);
    }
    return entries;
}

bool parseCANEntryText(const QString &text, int *handle, quint8 *channel)
{
    return ViewEntry::parse(text, "CAN", handle, channel);
}
