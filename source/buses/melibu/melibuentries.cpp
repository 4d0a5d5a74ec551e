#include "melibuentries.h"

#include "registerbusentries.h"
#include "viewentry.h"

QStringList melibuViewEntries(const QList<DEV_STATE> &devices)
{
    return RegisterBusEntries::canPortEntries(devices, BUS_MELIBU, "MeLiBu", "MeLiBu", false);
}

QStringList melibuSendEntries(const QList<DEV_STATE> &devices)
{
    return RegisterBusEntries::canPortEntries(devices, BUS_MELIBU, "MeLiBu", "MeLiBu", true);
}

bool parseMelibuEntryText(const QString &text, int *handle, quint8 *channel)
{
    return ViewEntry::parse(text, "MeLiBu", handle, channel);
}
