#include "linviewentry.h"

#include "channelboxrefill.h"
#include "devstate.h"
#include "viewentry.h"

QString linChannelEntryText(const QString &model, int handle, int channel, bool master)
{
    return ViewEntry::channelText(model, handle, "LIN", channel)
        + (master ? QStringLiteral("-Master") : QStringLiteral("-Slave"));
}

QString linAllChannelsEntryText(const QString &model, int handle)
{
    return ViewEntry::allChannelsText(model, handle, "LIN");
}

QStringList linViewEntries(const QList<DEV_STATE> &devices)
{
    QStringList entries;
    for (const DEV_STATE &dev : devices) {
        const int channels = qBound(0, int(dev.LINChannelNum), int(LIN_PORT_CHANNELS));
        int listed = 0;
        for (int ch = 0; ch < channels; ++ch) {
            if (!dev.LINChStarted[ch] || dev.LINChBusType[ch] != BUS_LIN)
                continue;
            entries << linChannelEntryText(dev.ModelName, dev.DevHandle, ch, dev.LINConfig[ch].MasterMode != 0);
            ++listed;
        }
        if (listed >= 2)
            entries << linAllChannelsEntryText(dev.ModelName, dev.DevHandle);
    }
    return entries;
}

QStringList linChannelEntries(const QList<DEV_STATE> &devices)
{
    QStringList entries;
    for (const QString &text : linViewEntries(devices)) {
        if (!text.contains(QLatin1String("[LIN-ALL]")))
            entries << text;
    }
    return entries;
}

bool parseLINEntryText(const QString &text, int *handle, quint8 *channel)
{
    return ViewEntry::parse(text, "LIN", handle, channel);
}

bool selectLINEntry(const QList<DEV_STATE> &devices, const QString &text, DEV_STATE *device, quint8 *channel)
{
    int handle = 0;
    if (!parseLINEntryText(text, &handle, channel))
        return false;
    for (const DEV_STATE &dev : devices) {
        if (dev.DevHandle == handle) {
            *device = dev;
            break;
        }
    }
    return true;
}

bool selectLINEntry(const QList<DEV_STATE> &devices, const QComboBox *box, DEV_STATE *device, quint8 *channel)
{
    const int lin = ChannelBoxRefill::selectedChannel(box, QStringLiteral("LIN"));
    if (lin < 0)
        return false;
    *channel = quint8(lin);
    const quint32 handle = ChannelBoxRefill::selectedHandle(box);
    for (const DEV_STATE &dev : devices) {
        if (quint32(dev.DevHandle) == handle) {
            *device = dev;
            break;
        }
    }
    return true;
}
