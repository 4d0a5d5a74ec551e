#include "sentviewentry.h"

#include "devstate.h"
#include "viewentry.h"

namespace {
// The view offers the first four LIN-port channels only.
const int kViewChannels = 4;
} // namespace

QString sentChannelEntryText(const QString &model, int handle, int channel, quint8 masterMode)
{
    return ViewEntry::channelText(model, handle, (masterMode & 0x80) ? "SPC" : "SENT", channel)
        + ((masterMode & 0x01) ? QStringLiteral("-Master") : QStringLiteral("-Slave"));
}

QString sentAllChannelsEntryText(const QString &model, int handle)
{
    return ViewEntry::allChannelsText(model, handle, "SENT");
}

QStringList sentViewEntries(const QList<DEV_STATE> &devices)
{
    QStringList entries;
    for (const DEV_STATE &dev : devices) {
        const int channels = qBound(0, int(dev.SENTChannelNum), kViewChannels);
        int listed = 0;
        for (int ch = 0; ch < channels; ++ch) {
            if (!dev.LINChStarted[ch] || dev.LINChBusType[ch] != BUS_SENT)
                continue;
            entries << sentChannelEntryText(dev.ModelName, dev.DevHandle, ch, dev.SentConfig[ch].MasterMode);
            ++listed;
        }
        if (listed >= 2)
            entries << sentAllChannelsEntryText(dev.ModelName, dev.DevHandle);
    }
    return entries;
}

bool parseSENTEntryText(const QString &text, int *handle, quint8 *channel)
{
    return ViewEntry::parse(text, "SENT", handle, channel) || ViewEntry::parse(text, "SPC", handle, channel);
}
