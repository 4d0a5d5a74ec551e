/*
 * Both lists come from the shared CAN-port builder; only the last argument differs, true for the
 * send pages.
 */
#include "elinsentries.h"

#include "registerbusentries.h"

ChannelEntries elinsViewEntries(const QList<DEV_STATE> &devices)
{
    return RegisterBusEntries::canPortEntries(devices, BUS_ELINS, "ELINS", "ELINS", false);
}

ChannelEntries elinsSendEntries(const QList<DEV_STATE> &devices)
{
    return RegisterBusEntries::canPortEntries(devices, BUS_ELINS, "ELINS", "ELINS", true);
}
