/*
 * Builds the view and send lists through one shared function; the last argument is false for views
 * and true for send pages.
 */
#include "melibuentries.h"

#include "registerbusentries.h"

ChannelEntries melibuViewEntries(const QList<DEV_STATE> &devices)
{
    return RegisterBusEntries::canPortEntries(devices, BUS_MELIBU, "MeLiBu", "MeLiBu", false);
}

ChannelEntries melibuSendEntries(const QList<DEV_STATE> &devices)
{
    return RegisterBusEntries::canPortEntries(devices, BUS_MELIBU, "MeLiBu", "MeLiBu", true);
}
