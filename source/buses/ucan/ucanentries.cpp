#include "ucanentries.h"

#include "uartentries.h"

ChannelEntries ucanViewEntries(const QList<DEV_STATE> &devices)
{
    return UartEntries::viewEntries(devices, BUS_UARTCAN, "UCAN");
}

ChannelEntries ucanSendEntries(const QList<DEV_STATE> &devices)
{
    return UartEntries::sendEntries(devices, BUS_UARTCAN, "UCAN");
}

bool isUcanChannel(const DEV_STATE &device, int channel)
{
    return UartEntries::runsBus(device, channel, BUS_UARTCAN);
}
