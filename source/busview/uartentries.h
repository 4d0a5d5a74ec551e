#ifndef UARTENTRIES_H
#define UARTENTRIES_H

// The device-and-channel entries (with their identities, ViewEntry) of the
// views and send pages of the UART buses of the CAN-port channels (EUCAN,
// NCAN):
// "<model>-[HHHHHHHH][<WORD><n>]-Master" (or "-Slave") per started CAN-port
// channel whose CANBusType is the bus's, and for a view
// "<model>-[HHHHHHHH][<WORD>-ALL]" after them when the device has two or
// more. Master or slave is bit 0 of MasterMode in the channel's UCAN_CONFIG
// (UART-CAN, EUCAN) or NCAN_CONFIG (NCAN). Send pages list only master
// channels and no ALL text. In a view the suffix names an entry of its own;
// a send page's entry is its channel.

#include "channelboxrefill.h"
#include "devstate.h"

#include <QList>

namespace UartEntries {

ChannelEntries viewEntries(const QList<DEV_STATE> &devices, int busType, const char *word);
ChannelEntries sendEntries(const QList<DEV_STATE> &devices, int busType, const char *word);
// Whether `channel` of the device runs the bus (an all-channels entry takes
// no other protocol).
bool runsBus(const DEV_STATE &device, int channel, int busType);
bool isMaster(const DEV_STATE &device, int channel, int busType);

} // namespace UartEntries

#endif // UARTENTRIES_H
