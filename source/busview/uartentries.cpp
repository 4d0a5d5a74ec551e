#include "uartentries.h"

#include "viewentry.h"

namespace UartEntries {

namespace {

ChannelEntries entries(const QList<DEV_STATE> &devices, int busType, const char *word, bool forSending)
{
    ChannelEntries out;
    for (const DEV_STATE &dev : devices) {
        const int channels = qBound(0, int(dev.CANChannelNum), int(CAN_PORT_CHANNELS));
        int listed = 0;
        for (int ch = 0; ch < channels; ++ch) {
            if (!dev.CANChStarted[ch] || dev.CANBusType[ch] != busType)
                continue;
            const bool master = isMaster(dev, ch, busType);
            if (forSending && !master)
                continue;
            out << ViewEntry::channelEntry(dev.ModelName, dev.DevHandle, word, ch,
                                           master ? QStringLiteral("-Master") : QStringLiteral("-Slave"),
                                           forSending ? ViewEntry::Suffix::TextOnly : ViewEntry::Suffix::OwnEntry);
            ++listed;
        }
        if (!forSending && listed >= 2)
            out << ViewEntry::allChannelsEntry(dev.ModelName, dev.DevHandle, word);
    }
    return out;
}

} // namespace

ChannelEntries viewEntries(const QList<DEV_STATE> &devices, int busType, const char *word)
{
    return entries(devices, busType, word, false);
}

ChannelEntries sendEntries(const QList<DEV_STATE> &devices, int busType, const char *word)
{
    return entries(devices, busType, word, true);
}

bool runsBus(const DEV_STATE &device, int channel, int busType)
{
    return channel >= 0 && channel < qBound(0, int(device.CANChannelNum), int(CAN_PORT_CHANNELS))
           && device.CANBusType[channel] == busType;
}

bool isMaster(const DEV_STATE &device, int channel, int busType)
{
    if (channel < 0 || channel >= int(CAN_PORT_CHANNELS))
        return false;
    return busType == BUS_NCAN ? (device.NCANConfig[channel].MasterMode & 1) != 0
                               : (device.UCANConfig[channel].MasterMode & 1) != 0;
}

} // namespace UartEntries
