#include "elinsentries.h"

#include "registerbusentries.h"
#include "viewentry.h"

QStringList elinsViewEntries(const QList<DEV_STATE> &devices)
{
    return RegisterBusEntries::canPortEntries(devices, BUS_ELINS, "ELINS", "ELINS", false);
}

QStringList elinsSendEntries(const QList<DEV_STATE> &devices)
{
    return RegisterBusEntries::canPortEntries(devices, BUS_ELINS, "ELINS", "ELINS", true);
}

bool parseElinsEntryText(const QString &text, int *handle, quint8 *channel)
{
    return ViewEntry::parse(text, "ELINS", handle, channel);
}
