#include "ncanentries.h"

#include "uartentries.h"

ChannelEntries ncanViewEntries(const QList<DEV_STATE> &devices)
{
    return UartEntries::viewEntries(devices, BUS_NCAN, "NCAN");
}

ChannelEntries ncanSendEntries(const QList<DEV_STATE> &devices)
{
    return UartEntries::sendEntries(devices, BUS_NCAN, "NCAN");
}

bool isNcanChannel(const DEV_STATE &device, int channel)
{
    return UartEntries::runsBus(device, channel, BUS_NCAN);
}
