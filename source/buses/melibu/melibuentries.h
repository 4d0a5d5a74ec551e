#ifndef MELIBUENTRIES_H
#define MELIBUENTRIES_H

// The device-and-channel entries of the MeLiBu view and send pages:
// "<model>-[HHHHHHHH][MeLiBu<n>]-Master" (or "-Slave") per started CAN-port
// channel that runs MeLiBu (CANBusType 6), and for a view
// "<model>-[HHHHHHHH][MeLiBu-ALL]" after them when the device has two or
// more. The send pages offer only master channels and no ALL text.

#include "channelboxrefill.h"
#include "devstate.h"

#include <QList>

ChannelEntries melibuViewEntries(const QList<DEV_STATE> &devices);
ChannelEntries melibuSendEntries(const QList<DEV_STATE> &devices);

#endif // MELIBUENTRIES_H
