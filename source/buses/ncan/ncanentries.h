#ifndef NCANENTRIES_H
#define NCANENTRIES_H

// The device-and-channel texts of the NCAN view and send pages
// ("<model>-[HHHHHHHH][NCAN<n>]-Master"/"-Slave", "[NCAN-ALL]") of the
// started CAN-port channels whose CANBusType is 11 (UartEntries; master by
// the channel's NCAN_CONFIG).

#include "devstate.h"

#include <QList>
#include <QStringList>

QStringList ncanViewEntries(const QList<DEV_STATE> &devices);
QStringList ncanSendEntries(const QList<DEV_STATE> &devices);
bool parseNcanEntryText(const QString &text, int *handle, quint8 *channel);
bool isNcanChannel(const DEV_STATE &device, int channel);

#endif // NCANENTRIES_H
