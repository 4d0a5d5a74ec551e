#ifndef NCANENTRIES_H
#define NCANENTRIES_H

// The device-and-channel entries of the NCAN view and send pages
// ("<model>-[HHHHHHHH][NCAN<n>]-Master"/"-Slave", "[NCAN-ALL]") of the
// started CAN-port channels whose CANBusType is 11 (UartEntries; master by
// the channel's NCAN_CONFIG).

#include "channelboxrefill.h"
#include "devstate.h"

#include <QList>
#include <QStringList>

ChannelEntries ncanViewEntries(const QList<DEV_STATE> &devices);
ChannelEntries ncanSendEntries(const QList<DEV_STATE> &devices);
bool isNcanChannel(const DEV_STATE &device, int channel);

#endif // NCANENTRIES_H
