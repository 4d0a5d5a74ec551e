#include "lumibusentries.h"

#include "registerbusentries.h"

ChannelEntries lumibusViewEntries(const QList<DEV_STATE> &devices)
{
    return RegisterBusEntries::canPortEntries(devices, BUS_LUMIBUS, "LUMIBUS-", "LUMIBUS", false);
}

ChannelEntries lumibusSendEntries(const QList<DEV_STATE> &devices)
{
    return RegisterBusEntries::canPortEntries(devices, BUS_LUMIBUS, "LUMIBUS-", "LUMIBUS", true);
}
