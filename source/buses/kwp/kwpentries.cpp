/*
 * Both lists come from one LIN-port helper; its last argument is true just for the send entries.
 */
#include "kwpentries.h"

#include "registerbusentries.h"

ChannelEntries kwpViewEntries(const QList<DEV_STATE> &devices)
{
    return RegisterBusEntries::linPortEntries(devices, BUS_KWP, "KWP", false);
}

ChannelEntries kwpSendEntries(const QList<DEV_STATE> &devices)
{
    return RegisterBusEntries::linPortEntries(devices, BUS_KWP, "KWP", true);
}
