#include "elinsentries.h"

#include "viewentry.h"

namespace {

QStringList entries(const QList<DEV_STATE> &devices, bool forSending)
{
    QStringList out;
    for (const DEV_STATE &dev : devices) {
        const int channels = qBound(0, int(dev.CANChannelNum), int(CAN_PORT_CHANNELS));
        int listed = 0;
        for (int ch = 0; ch < channels; ++ch) {
            if (!dev.CANChStarted[ch] || dev.CANBusType[ch] != BUS_ELINS)
                continue;
            const bool master = dev.ELINSConfig[ch].MasterMode & 1;
            if (forSending && !master)
                continue;
            out << ViewEntry::channelText(dev.ModelName, dev.DevHandle, "ELINS", ch)
                       + (master ? QStringLiteral("-Master") : QStringLiteral("-Slave"));
            ++listed;
        }
        if (!forSending && listed >= 2)
            out << ViewEntry::allChannelsText(dev.ModelName, dev.DevHandle, "ELINS");
    }
    return out;
}

} // namespace

QStringList elinsViewEntries(const QList<DEV_STATE> &devices)
{
    return entries(devices, false);
}

QStringList elinsSendEntries(const QList<DEV_STATE> &devices)
{
    return entries(devices, true);
}

bool parseElinsEntryText(const QString &text, int *handle, quint8 *channel)
{
    return ViewEntry::parse(text, "ELINS", handle, channel);
}
