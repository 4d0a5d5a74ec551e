#include "lumibusentries.h"

#include "registerbusentries.h"
#include "viewentry.h"

QStringList lumibusViewEntries(const QList<DEV_STATE> &devices)
{
    return RegisterBusEntries::canPortEntries(devices, BUS_LUMIBUS, "LUMIBUS-", "LUMIBUS", false);
}

QStringList lumibusSendEntries(const QList<DEV_STATE> &devices)
{
    return RegisterBusEntries::canPortEntries(devices, BUS_LUMIBUS, "LUMIBUS-", "LUMIBUS", true);
}

bool parseLumibusEntryText(const QString &text, int *handle, quint8 *channel)
{
    // "[LUMIBUS-ALL]" reads through the bus name, "[LUMIBUS-<n>]" through the name and its dash.
    return ViewEntry::parse(text, "LUMIBUS", handle, channel) || ViewEntry::parse(text, "LUMIBUS-", handle, channel);
}
