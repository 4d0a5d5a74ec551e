#ifndef EUCANENTRIES_H
#define EUCANENTRIES_H

// The device-and-channel texts of the EUCAN view and send pages
// ("<model>-[HHHHHHHH][EUCAN<n>]-Master"/"-Slave", "[EUCAN-ALL]") of the
// started CAN-port channels whose CANBusType is 10 (UartEntries).

#include "devstate.h"

#include <QList>
#include <QStringList>

QStringList eucanViewEntries(const QList<DEV_STATE> &devices);
QStringList eucanSendEntries(const QList<DEV_STATE> &devices);
bool parseEucanEntryText(const QString &text, int *handle, quint8 *channel);
bool isEucanChannel(const DEV_STATE &device, int channel);

#endif // EUCANENTRIES_H
