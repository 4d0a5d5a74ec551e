#include "kwpentries.h"

#include "viewentry.h"

namespace {

QStringList entries(const QList<DEV_STATE> &devices, bool forSending)
{
    QStringList out;
    for (const DEV_STATE &dev : devices) {
        const int channels = qBound(0, int(dev.LINChannelNum), int(LIN_PORT_CHANNELS));
        int listed = 0;
        for (int ch = 0; ch < channels; ++ch) {
            if (!dev.LINChStarted[ch] || dev.LINChBusType[ch] != BUS_KWP)
                continue;
            if (forSending && (dev.KWPConfig[ch].Mode & 1))
                continue;
            out << ViewEntry::channelText(dev.ModelName, dev.DevHandle, "KWP", ch);
            ++listed;
        }
        if (!forSending && listed >= 2)
            out << ViewEntry::allChannelsText(dev.ModelName, dev.DevHandle, "KWP");
    }
    return out;
}

} // namespace

QStringList kwpViewEntries(const QList<DEV_STATE> &devices)
{
    return entries(devices, false);
}

QStringList kwpSendEntries(const QList<DEV_STATE> &devices)
{
    return entries(devices, true);
}

bool parseKwpEntryText(const QString &text, int *handle, quint8 *channel)
{
    return ViewEntry::parse(text, "KWP", handle, channel);
}
