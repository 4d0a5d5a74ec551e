#include "linudschannels.h"

#include "channelboxrefill.h"

namespace LinUdsChannels {

QStringList entries(const QList<DEV_STATE> &devices)
{
    QStringList out;
    for (const DEV_STATE &dev : devices) {
        for (int n = 1; n <= dev.LINChannelNum && n <= LIN_PORT_CHANNELS; ++n) {
            if (!dev.LINChStarted[n - 1] || dev.LINConfig[n - 1].MasterMode == 0 || dev.LINChBusType[n - 1] != BUS_LIN)
                continue;
            out << dev.ModelName
                       + QStringLiteral("-[%1][LIN%2]").arg(quint32(dev.DevHandle), 8, 16, QLatin1Char('0')).arg(n).toUpper();
        }
    }
    return out;
}

namespace {

// The listed device of `handle` and the LIN channel, when it has one.
bool deviceOf(const QList<DEV_STATE> &devices, quint32 handle, int lin, DEV_STATE *device, int *channel)
{
    if (lin < 0 || lin >= LIN_PORT_CHANNELS)
        return false;
    for (const DEV_STATE &dev : devices) {
        if (quint32(dev.DevHandle) == handle) {
            *device = dev;
            *channel = lin;
            return true;
        }
    }
    return false;
}

} // namespace

bool find(const QList<DEV_STATE> &devices, const QString &text, DEV_STATE *device, int *channel)
{
    // Read as every channel entry is: the last "[handle][LINn]" pair names
    // the channel (a model name may hold brackets of its own).
    const ChannelIdentity id = ChannelIdentity::ofEntry(text);
    if (id.bus != QLatin1String("LIN") || id.channel == ChannelIdentity::kAllChannels)
        return false;
    return deviceOf(devices, id.handle, id.channel, device, channel);
}

bool chosen(const QList<DEV_STATE> &devices, const QComboBox *box, DEV_STATE *device, int *channel)
{
    return deviceOf(devices, ChannelBoxRefill::selectedHandle(box),
                    ChannelBoxRefill::selectedChannel(box, QStringLiteral("LIN")), device, channel);
}

} // namespace LinUdsChannels
