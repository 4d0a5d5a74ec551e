/*
 * Turns a device list into the LIN entries offered by channel selectors, and turns the chosen
 * selector entry back into a channel and device. Both list builders run through one template that
 * picks the started channels running LIN, while a small callback decides what is added for each.
 * Captions go through the same entry builder, so text and identity stay in step.
 */
#include "linviewentry.h"

#include "channelboxrefill.h"
#include "devstate.h"
#include "viewentry.h"

QString linChannelEntryText(const QString &model, int handle, int channel, bool master)
{
    return linChannelEntry(model, handle, channel, master).text;
}

QString linAllChannelsEntryText(const QString &model, int handle)
{
    return ViewEntry::allChannelsText(model, handle, "LIN");
}

ChannelEntry linChannelEntry(const QString &model, int handle, int channel, bool master, ViewEntry::Suffix kind)
{
    return ViewEntry::channelEntry(model, handle, "LIN", channel,
                                   master ? QStringLiteral("-Master") : QStringLiteral("-Slave"), kind);
}

namespace {

// The entries of the channels of a device list that run LIN, each made by `make`.
template <class Make>
ChannelEntries linEntries(const QList<DEV_STATE> &devices, bool withAll, Make make)
{
    ChannelEntries entries;
    for (const DEV_STATE &dev : devices) {
        // The clamp keeps ch inside the per-channel arrays; a negative count lists nothing.
        const int channels = qBound(0, int(dev.LINChannelNum), int(LIN_PORT_CHANNELS));
        int listed = 0;
        for (int ch = 0; ch < channels; ++ch) {
            if (!dev.LINChStarted[ch] || dev.LINChBusType[ch] != BUS_LIN)
                continue;
            if (make(dev, ch, &entries))
                ++listed;
        }
        // Only entries that make really added count, so a device with one listed channel gets no
        // all-channels entry.
        if (withAll && listed >= 2)
            entries << ViewEntry::allChannelsEntry(dev.ModelName, dev.DevHandle, "LIN");
    }
    return entries;
}

} // namespace

ChannelEntries linViewEntries(const QList<DEV_STATE> &devices)
{
    return linEntries(devices, true, [](const DEV_STATE &dev, int ch, ChannelEntries *out) {
        *out << linChannelEntry(dev.ModelName, dev.DevHandle, ch, dev.LINConfig[ch].MasterMode != 0,
                                ViewEntry::Suffix::OwnEntry);
        return true;
    });
}

ChannelEntries linChannelEntries(const QList<DEV_STATE> &devices, bool mastersOnly)
{
    return linEntries(devices, false, [mastersOnly](const DEV_STATE &dev, int ch, ChannelEntries *out) {
        const bool master = dev.LINConfig[ch].MasterMode != 0;
        if (mastersOnly && !master)
            return false;
        *out << linChannelEntry(dev.ModelName, dev.DevHandle, ch, master);
        return true;
    });
}

// *channel is set whenever the entry names a LIN channel, so true does not mean that *device was
// filled.
bool selectLINEntry(const QList<DEV_STATE> &devices, const QComboBox *box, DEV_STATE *device, quint8 *channel)
{
    const int lin = ChannelBoxRefill::selectedChannel(box, QStringLiteral("LIN"));
    if (lin < 0)
        return false;
    *channel = quint8(lin);
    const quint32 handle = ChannelBoxRefill::selectedHandle(box);
    for (const DEV_STATE &dev : devices) {
        // Both sides are compared as unsigned, so a handle that is negative as an int still
        // matches its bit pattern.
        if (quint32(dev.DevHandle) == handle) {
            *device = dev;
            break;
        }
    }
    return true;
}
