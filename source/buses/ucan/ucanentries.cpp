#include "ucanentries.h"

#include "viewentry.h"

namespace {

QStringList entries(const QList<DEV_STATE> &devices, bool forSending)
{
    QStringList out;
    for (const DEV_STATE &dev : devices) {
        const int channels = qBound(0, int(dev.CANChannelNum), int(CAN_PORT_CHANNELS));
        int listed = 0;
        for (int ch = 0; ch < channels; ++ch) {
            if (!dev.CANChStarted[ch] || dev.CANBusType[ch] != BUS_UARTCAN)
                continue;
            const bool master = dev.UCANConfig[ch].MasterMode & 1;
            if (forSending && !master)
                continue;
            out << ViewEntry::channelText(dev.ModelName, dev.DevHandle, "UCAN", ch)
                       + (master ? QStringLiteral("-Master") : QStringLiteral("-Slave"));
            ++listed;
        }
        if (!forSending && listed >= 2)
            out << ViewEntry::allChannelsText(dev.ModelName, dev.DevHandle, "UCAN");
    }
    return out;
}

} // namespace

QStringList ucanViewEntries(const QList<DEV_STATE> &devices)
{
    return entries(devices, false);
}

QStringList ucanSendEntries(const QList<DEV_STATE> &devices)
{
    return entries(devices, true);
}

bool parseUcanEntryText(const QString &text, int *handle, quint8 *channel)
{
    return ViewEntry::parse(text, "UCAN", handle, channel);
}

bool isUcanChannel(const DEV_STATE &device, int channel)
{
    return channel >= 0 && channel < qBound(0, int(device.CANChannelNum), int(CAN_PORT_CHANNELS))
           && device.CANBusType[channel] == BUS_UARTCAN;
}
