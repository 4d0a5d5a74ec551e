#include "eucanentries.h"

#include "uartentries.h"

QStringList eucanViewEntries(const QList<DEV_STATE> &devices)
{
    return UartEntries::viewEntries(devices, BUS_EUCAN, "EUCAN");
}

QStringList eucanSendEntries(const QList<DEV_STATE> &devices)
{
    return UartEntries::sendEntries(devices, BUS_EUCAN, "EUCAN");
}

bool parseEucanEntryText(const QString &text, int *handle, quint8 *channel)
{
    return UartEntries::parse(text, "EUCAN", handle, channel);
}

bool isEucanChannel(const DEV_STATE &device, int channel)
{
    return UartEntries::runsBus(device, channel, BUS_EUCAN);
}
