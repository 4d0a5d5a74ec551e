#ifndef LUMIBUSENTRIES_H
#define LUMIBUSENTRIES_H

// The device-and-channel entries of the LUMIBUS view and send pages:
// "<model>-[HHHHHHHH][LUMIBUS-<n>]-Master" (or "-Slave") per started CAN-port
// channel that runs LUMIBUS (CANBusType 7), and for a view
// "<model>-[HHHHHHHH][LUMIBUS-ALL]" after them when the device has two or
// more. The send pages offer only master channels and no ALL text.

#include "channelboxrefill.h"
#include "devstate.h"

#include <QList>

ChannelEntries lumibusViewEntries(const QList<DEV_STATE> &devices);
ChannelEntries lumibusSendEntries(const QList<DEV_STATE> &devices);

#endif // LUMIBUSENTRIES_H
