#ifndef MELIBUENTRIES_H
#define MELIBUENTRIES_H

// The device-and-channel texts of the MeLiBu view and send pages:
// "<model>-[HHHHHHHH][MeLiBu<n>]-Master" (or "-Slave") per started CAN-port
// channel that runs MeLiBu (CANBusType 6), and for a view
// "<model>-[HHHHHHHH][MeLiBu-ALL]" after them when the device has two or
// more. The send pages offer only master channels and no ALL text.

#include "devstate.h"

#include <QList>
#include <QString>
#include <QStringList>

QStringList melibuViewEntries(const QList<DEV_STATE> &devices);
QStringList melibuSendEntries(const QList<DEV_STATE> &devices);
// Handle and channel (255: every channel) of a text.
bool parseMelibuEntryText(const QString &text, int *handle, quint8 *channel);

#endif // MELIBUENTRIES_H
