#include "kwpentries.h"

#include "registerbusentries.h"
#include "viewentry.h"

QStringList kwpViewEntries(const QList<DEV_STATE> &devices)
{
    return RegisterBusEntries::linPortEntries(devices, BUS_KWP, "KWP", false);
}

QStringList kwpSendEntries(const QList<DEV_STATE> &devices)
{
    return RegisterBusEntries::linPortEntries(devices, BUS_KWP, "KWP", true);
}

bool parseKwpEntryText(const QString &text, int *handle, quint8 *channel)
{
    return ViewEntry::parse(text, "KWP", handle, channel);
}
