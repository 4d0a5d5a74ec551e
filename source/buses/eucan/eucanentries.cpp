#include "eucanentries.h"

#include "uartentries.h"

ChannelEntries eucanViewEntries(const QList<DEV_STATE> &devices)
{
    return UartEntries::viewEntries(devices, BUS_EUCAN, "EUCAN");
}

ChannelEntries eucanSendEntries(const QList<DEV_STATE> &devices)
{
    return UartEntries::sendEntries(devices, BUS_EUCAN, "EUCAN");
}

bool isEucanChannel(const DEV_STATE &device, int channel)
{
    return UartEntries::runsBus(device, channel, BUS_EUCAN);
}
