#ifndef LUMIBUSENTRIES_H
#define LUMIBUSENTRIES_H

// The device-and-channel texts of the LUMIBUS view and send pages:
// "<model>-[HHHHHHHH][LUMIBUS-<n>]-Master" (or "-Slave") per started CAN-port
// channel that runs LUMIBUS (CANBusType 7), and for a view
// "<model>-[HHHHHHHH][LUMIBUS-ALL]" after them when the device has two or
// more. The send pages offer only master channels and no ALL text.

#include "devstate.h"

#include <QList>
#include <QString>
#include <QStringList>

QStringList lumibusViewEntries(const QList<DEV_STATE> &devices);
QStringList lumibusSendEntries(const QList<DEV_STATE> &devices);
// Handle and channel (255: every channel) of a text.
bool parseLumibusEntryText(const QString &text, int *handle, quint8 *channel);

#endif // LUMIBUSENTRIES_H
