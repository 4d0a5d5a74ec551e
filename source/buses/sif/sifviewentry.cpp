#include "sifviewentry.h"

#include <algorithm>

namespace SifViewEntry {

namespace {
int sifChannels(const DEV_STATE &dev)
{
    return std::clamp(int(dev.SIFChannelNum), 0, int(LIN_PORT_CHANNELS));
}

bool runsSif(const DEV_STATE &dev, int ch)
{
    return dev.LINChStarted[ch] && dev.LINChBusType[ch] == BUS_SIF;
}

QString handleText(const DEV_STATE &dev)
{
    return QStringLiteral("%1").arg(quint32(dev.DevHandle), 8, 16, QLatin1Char('0')).toUpper();
}
} // namespace

QString channelEntry(const DEV_STATE &dev, int channel)
{
    return dev.ModelName + QStringLiteral("-[%1][SIF%2]").arg(handleText(dev)).arg(channel + 1)
        + ((dev.SIFConfig[channel & 7].MasterMode & 1) ? QStringLiteral("-Master") : QStringLiteral("-Slave"));
}

QStringList viewEntries(const QList<DEV_STATE> &devices)
{
    QStringList entries;
    for (const DEV_STATE &dev : devices) {
        int listed = 0;
        for (int ch = 0; ch < sifChannels(dev); ++ch) {
            if (!runsSif(dev, ch))
                continue;
            entries << channelEntry(dev, ch);
            ++listed;
        }
        if (listed > 1)
            entries << dev.ModelName + QStringLiteral("-[%1][SIF-ALL]").arg(handleText(dev));
    }
    return entries;
}

QStringList masterEntries(const QList<DEV_STATE> &devices)
{
    QStringList entries;
    for (const DEV_STATE &dev : devices) {
        for (int ch = 0; ch < sifChannels(dev); ++ch) {
            if (runsSif(dev, ch) && (dev.SIFConfig[ch].MasterMode & 1))
                entries << channelEntry(dev, ch);
        }
    }
    return entries;
}

bool parse(const QString &text, int *handle, quint8 *channel)
{
    const int open = text.indexOf(QLatin1Char('['));
    const int close = open < 0 ? -1 : text.indexOf(QLatin1Char(']'), open);
    if (open < 0 || close < 0)
        return false;
    bool ok = false;
    const uint h = text.mid(open + 1, close - open - 1).toUInt(&ok, 16);
    if (!ok)
        return false;
    quint8 ch = 0;
    if (text.contains(QLatin1String("SIF-ALL"))) {
        ch = ALL_CHANNELS;
    } else {
        const int at = text.indexOf(QLatin1String("[SIF"));
        if (at < 0 || at + 4 >= text.size())
            return false;
        const int digit = text.at(at + 4).digitValue();
        if (digit < 1 || digit > LIN_PORT_CHANNELS)
            return false;
        ch = quint8(digit - 1);
    }
    *handle = int(h);
    *channel = ch;
    return true;
}

} // namespace SifViewEntry
