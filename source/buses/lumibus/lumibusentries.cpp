#include "lumibusentries.h"

#include "viewentry.h"

namespace {

QStringList entries(const QList<DEV_STATE> &devices, bool forSending)
{
    QStringList out;
    for (const DEV_STATE &dev : devices) {
        const int channels = qBound(0, int(dev.CANChannelNum), int(CAN_PORT_CHANNELS));
        int listed = 0;
        for (int ch = 0; ch < channels; ++ch) {
            if (!dev.CANChStarted[ch] || dev.CANBusType[ch] != BUS_LUMIBUS)
                continue;
            const bool master = dev.ELINSConfig[ch].MasterMode & 1;
            if (forSending && !master)
                continue;
            out << ViewEntry::channelText(dev.ModelName, dev.DevHandle, "LUMIBUS-", ch)
                       + (master ? QStringLiteral("-Master") : QStringLiteral("-Slave"));
            ++listed;
        }
        if (!forSending && listed >= 2)
            out << ViewEntry::allChannelsText(dev.ModelName, dev.DevHandle, "LUMIBUS");
    }
    return out;
}

} // namespace

QStringList lumibusViewEntries(const QList<DEV_STATE> &devices)
{
    return entries(devices, false);
}

QStringList lumibusSendEntries(const QList<DEV_STATE> &devices)
{
    return entries(devices, true);
}

bool parseLumibusEntryText(const QString &text, int *handle, quint8 *channel)
{
    // "[LUMIBUS-ALL]" reads through the bus name, "[LUMIBUS-<n>]" through the name and its dash.
    return ViewEntry::parse(text, "LUMIBUS", handle, channel) || ViewEntry::parse(text, "LUMIBUS-", handle, channel);
}
