#ifndef UCANENTRIES_H
#define UCANENTRIES_H

// The device-and-channel entries of the UART-CAN view and send pages:
// "<model>-[HHHHHHHH][UCAN<n>]-Master" (or "-Slave") per started CAN-port
// channel that runs UART-CAN (CANBusType 9), and for a view
// "<model>-[HHHHHHHH][UCAN-ALL]" after them when the device has two or more.
// The send pages offer only master channels and no ALL text. The model text
// is the adapter's own; file names made of these texts go through
// ViewEntry's file-name cleaning.

#include "channelboxrefill.h"
#include "devstate.h"

#include <QList>

ChannelEntries ucanViewEntries(const QList<DEV_STATE> &devices);
ChannelEntries ucanSendEntries(const QList<DEV_STATE> &devices);
// Whether records of `channel` belong to a UART-CAN view: the channel runs
// UART-CAN on that device (an all-channels entry takes no other protocol).
bool isUcanChannel(const DEV_STATE &device, int channel);

#endif // UCANENTRIES_H
