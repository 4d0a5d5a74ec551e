#include "ncanentries.h"

#include "uartentries.h"

QStringList ncanViewEntries(const QList<DEV_STATE> &devices)
{
    return UartEntries::viewEntries(devices, BUS_NCAN, "NCAN");
}

QStringList ncanSendEntries(const QList<DEV_STATE> &devices)
{
    return UartEntries::sendEntries(devices, BUS_NCAN, "NCAN");
}

bool parseNcanEntryText(const QString &text, int *handle, quint8 *channel)
{
    return UartEntries::parse(text, "NCAN", handle, channel);
}

bool isNcanChannel(const DEV_STATE &device, int channel)
{
    return UartEntries::runsBus(device, channel, BUS_NCAN);
}
