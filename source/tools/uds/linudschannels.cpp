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

bool find(const QList<DEV_STATE> &devices, const QString &text, DEV_STATE *device, int *channel)
{
    if (text.size() <= 8)
        return false;
    const int open = text.indexOf(QLatin1Char('['));
    const int close = text.indexOf(QLatin1Char(']'));
    bool ok = false;
    const quint32 handle = open >= 0 && close > open ? text.mid(open + 1, close - open - 1).toUInt(&ok, 16) : 0;
    const int lin = text.indexOf(QLatin1String("[LIN"));
    const int number = lin >= 0 ? text.mid(lin + 4, 1).toInt() : 0;
    if (!ok || number < 1)
        return false;
    for (const DEV_STATE &dev : devices) {
        if (quint32(dev.DevHandle) == handle) {
            *device = dev;
            *channel = number - 1;
            return true;
        }
    }
    return false;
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
