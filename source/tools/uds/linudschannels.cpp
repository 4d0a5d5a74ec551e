#include "linudschannels.h"

#include "channelboxrefill.h"

namespace LinUdsChannels {

namespace {

QString entryOf(const DEV_STATE &dev, int n)
{
    return dev.ModelName
           + QStringLiteral("-[%1][LIN%2]").arg(quint32(dev.DevHandle), 8, 16, QLatin1Char('0')).arg(n).toUpper();
}

bool runsLin(const DEV_STATE &dev, int n)
{
    return dev.LINChStarted[n - 1] && dev.LINChBusType[n - 1] == BUS_LIN;
}

} // namespace

QStringList entries(const QList<DEV_STATE> &devices)
{
    QStringList out;
    for (const DEV_STATE &dev : devices) {
        for (int n = 1; n <= dev.LINChannelNum && n <= LIN_PORT_CHANNELS; ++n) {
            if (runsLin(dev, n) && dev.LINConfig[n - 1].MasterMode != 0)
                out << entryOf(dev, n);
        }
    }
    return out;
}

QStringList entriesByMode(const QList<DEV_STATE> &devices)
{
    QStringList out;
    for (const DEV_STATE &dev : devices) {
        for (int n = 1; n <= dev.LINChannelNum && n <= LIN_PORT_CHANNELS; ++n) {
            if (runsLin(dev, n))
                out << entryOf(dev, n)
                           + (dev.LINConfig[n - 1].MasterMode != 0 ? QStringLiteral("-Master") : QStringLiteral("-Slave"));
        }
    }
    return out;
}

bool chosen(const QList<DEV_STATE> &devices, const QComboBox *box, DEV_STATE *device, int *channel)
{
    const int lin = ChannelBoxRefill::selectedChannel(box, QStringLiteral("LIN"));
    if (lin < 0 || lin >= LIN_PORT_CHANNELS)
        return false;
    const quint32 handle = ChannelBoxRefill::selectedHandle(box);
    for (const DEV_STATE &dev : devices) {
        if (quint32(dev.DevHandle) == handle) {
            *device = dev;
            *channel = lin;
            return true;
        }
    }
    return false;
}

} // namespace LinUdsChannels
