#ifndef ELINSENTRIES_H
#define ELINSENTRIES_H

// The device-and-channel texts of the ELINS view and send pages:
// "<model>-[HHHHHHHH][ELINS<n>]-Master" (or "-Slave") per started CAN-port
// channel that runs ELINS (CANBusType 5), and for a view
// "<model>-[HHHHHHHH][ELINS-ALL]" after them when the device has two or
// more. The send pages offer only master channels and no ALL text.

#include "devstate.h"

#include <QList>
#include <QString>
#include <QStringList>

QStringList elinsViewEntries(const QList<DEV_STATE> &devices);
QStringList elinsSendEntries(const QList<DEV_STATE> &devices);
// Handle and channel (255: every channel) of a text.
bool parseElinsEntryText(const QString &text, int *handle, quint8 *channel);

#endif // ELINSENTRIES_H
