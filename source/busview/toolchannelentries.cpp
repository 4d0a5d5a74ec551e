/*
 * Lists the started CAN and LIN channels of the connected devices as combo box entries, and turns
 * a box entry back into a device handle and channel index. Both lookups by entry share one
 * conversion from the identity that ChannelBoxRefill keeps, so they follow the same rules.
 */
#include "toolchannelentries.h"

#include "devstate.h"
#include "helpers.h"
#include "viewentry.h"

QStringList toolChannelEntries(const QList<DEV_STATE> &devices, bool withLin, int maxCanChannels)
{
    QStringList entries;
    for (const DEV_STATE &dev : devices) {
        // A device reporting 8 channels with a limit of 4 yields channels 0 to 3; a negative count
        // yields none.
        const int can = qBound(0, dev.CANChannelNum, qMin(maxCanChannels, int(CAN_PORT_CHANNELS)));
        for (int ch = 0; ch < can; ++ch)
            if (dev.CANChStarted[ch] && dev.CANBusType[ch] == BUS_CAN)
                entries << ViewEntry::channelText(dev.ModelName, dev.DevHandle, "CAN", ch);
        if (!withLin)
            continue;
        const int lin = qBound(0, dev.LINChannelNum, int(LIN_PORT_CHANNELS));
        for (int ch = 0; ch < lin; ++ch)
            if (dev.LINChStarted[ch] && dev.LINChBusType[ch] == BUS_LIN)
                entries << ViewEntry::channelText(dev.ModelName, dev.DevHandle, "LIN", ch);
    }
    return entries;
}

namespace {

bool toolChannelOf(const ChannelIdentity &id, ToolChannel *out)
{
    if (!id.isChannel())
        return false;
    // An entry for all channels still succeeds, with the handle set and both indices -1.
    const bool single = id.channel != ChannelIdentity::kAllChannels;
    out->handle = int(id.handle);
    out->canIndex = single && id.bus == QLatin1String("CAN") ? id.channel : -1;
    out->linIndex = single && id.bus == QLatin1String("LIN") ? id.channel : -1;
    return true;
}

} // namespace

bool selectedToolChannel(const QComboBox *box, ToolChannel *out)
{
    return toolChannelOf(ChannelBoxRefill::selected(box), out);
}

bool toolChannelAt(const QComboBox *box, int index, ToolChannel *out)
{
    return toolChannelOf(ChannelBoxRefill::identityAt(box, index), out);
}

// The result points into the caller's list and is valid only until that list is changed or
// destroyed.
const DEV_STATE *findDevice(const QList<DEV_STATE> &devices, int handle)
{
    for (const DEV_STATE &d : devices)
        if (d.DevHandle == handle)
            return &d;
    return nullptr;
}

ChannelBoxRefill::Outcome setChannelEntries(QComboBox *box, const QStringList &entries)
{
    return ChannelBoxRefill::refill(box, entries);
}

ChannelBoxRefill::Outcome setChannelEntries(QComboBox *box, const ChannelEntries &entries)
{
    return ChannelBoxRefill::refill(box, entries);
}
