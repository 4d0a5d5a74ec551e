#ifndef ELINSENTRIES_H
#define ELINSENTRIES_H

// The device-and-channel entries of the ELINS view and send pages:
// "<model>-[HHHHHHHH][ELINS<n>]-Master" (or "-Slave") per started CAN-port
// channel that runs ELINS (CANBusType 5), and for a view
// "<model>-[HHHHHHHH][ELINS-ALL]" after them when the device has two or
// more. The send pages offer only master channels and no ALL text.

#include "channelboxrefill.h"
#include "devstate.h"

#include <QList>

ChannelEntries elinsViewEntries(const QList<DEV_STATE> &devices);
ChannelEntries elinsSendEntries(const QList<DEV_STATE> &devices);

#endif // ELINSENTRIES_H
