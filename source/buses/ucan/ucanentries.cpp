#include "ucanentries.h"

#include "uartentries.h"

QStringList ucanViewEntries(const QList<DEV_STATE> &devices)
{
    return UartEntries::viewEntries(devices, BUS_UARTCAN, "UCAN");
}

QStringList ucanSendEntries(const QList<DEV_STATE> &devices)
{
    return UartEntries::sendEntries(devices, BUS_UARTCAN, "UCAN");
}

bool parseUcanEntryText(const QString &text, int *handle, quint8 *channel)
{
    return UartEntries::parse(text, "UCAN", handle, channel);
}

bool isUcanChannel(const DEV_STATE &device, int channel)
{
    return UartEntries::runsBus(device, channel, BUS_UARTCAN);
}
