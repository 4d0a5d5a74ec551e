#ifndef EUCANENTRIES_H
#define EUCANENTRIES_H

// The device-and-channel entries of the EUCAN view and send pages
// ("<model>-[HHHHHHHH][EUCAN<n>]-Master"/"-Slave", "[EUCAN-ALL]") of the
// started CAN-port channels whose CANBusType is 10 (UartEntries).

#include "channelboxrefill.h"
#include "devstate.h"

#include <QList>
#include <QStringList>

ChannelEntries eucanViewEntries(const QList<DEV_STATE> &devices);
ChannelEntries eucanSendEntries(const QList<DEV_STATE> &devices);
bool isEucanChannel(const DEV_STATE &device, int channel);

#endif // EUCANENTRIES_H
