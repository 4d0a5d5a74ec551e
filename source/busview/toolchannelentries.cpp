#include "toolchannelentries.h"

#include "devstate.h"
#include "helpers.h"
#include "viewentry.h"

QStringList toolChannelEntries(const QList<DEV_STATE> &devices, bool withLin, int maxCanChannels)
{
    QStringList entries;
    for (const DEV_STATE &dev : devices) {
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

static int digitAfter(const QString &text, const QString &marker)
{
    const int at = text.indexOf(marker);
    if (at < 0 || at + marker.size() >= text.size())
        return -1;
    const QChar c = text.at(at + marker.size());
    return c.isDigit() ? c.digitValue() - 1 : -1;
}

bool parseToolChannelEntry(const QString &text, ToolChannel *out)
{
    quint32 h = 0;
    if (text.size() <= 8 || !handleOfEntryText(text, &h))
        return false;
    out->handle = int(h);
    out->canIndex = digitAfter(text, QStringLiteral("[CAN"));
    out->linIndex = digitAfter(text, QStringLiteral("[LIN"));
    return true;
}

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
