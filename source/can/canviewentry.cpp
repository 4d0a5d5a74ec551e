#include "canviewentry.h"

#include "devstate.h"

namespace {
QString handleText(int handle)
{
    return QString::number(quint32(handle), 16).rightJustified(8, QLatin1Char('0'));
}
} // namespace

QString canChannelEntryText(const QString &model, int handle, int channel)
{
    return model + QStringLiteral("-[%1][CAN%2]").arg(handleText(handle)).arg(channel + 1).toUpper();
}

QString canAllChannelsEntryText(const QString &model, int handle)
{
    return model + QStringLiteral("-[%1][CAN-ALL]").arg(handleText(handle)).toUpper();
}

QStringList canViewEntries(const QList<DEV_STATE> &devices)
{
    QStringList entries;
    for (const DEV_STATE &dev : devices) {
        const int channels = qBound(0, dev.CANChannelNum, 2);
        bool all = true;
        for (int ch = 0; ch < channels; ++ch) {
            if (dev.CANChStarted[ch] && dev.CANBusType[ch] == BUS_CAN)
                entries << canChannelEntryText(dev.ModelName, dev.DevHandle, ch);
            else
                all = false;
        }
        if (channels > 0 && all)
            entries << canAllChannelsEntryText(dev.ModelName, dev.DevHandle);
    }
    return entries;
}

bool parseCANEntryText(const QString &text, int *handle, quint8 *channel)
{
    if (text.size() <= 8)
        return false;
    const int open = text.indexOf(QLatin1Char('['));
    const int close = text.indexOf(QLatin1Char(']'));
    if (open < 0 || close <= open)
        return false;
    bool ok = false;
    const quint32 h = text.mid(open + 1, close - open - 1).toUInt(&ok, 16);
    if (!ok)
        return false;
    quint8 ch = 255;
    if (!text.contains(QLatin1String("CAN-ALL"))) {
        const int at = text.indexOf(QLatin1String("[CAN"));
        if (at < 0 || at + 4 >= text.size() || !text.at(at + 4).isDigit())
            return false;
        const int n = text.at(at + 4).digitValue();
        if (n < 1)
            return false;
        ch = quint8(n - 1);
    }
    *handle = int(h);
    *channel = ch;
    return true;
}
