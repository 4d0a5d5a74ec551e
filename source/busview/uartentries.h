#ifndef UARTENTRIES_H
#define UARTENTRIES_H

// The device-and-channel texts of the views and send pages of the UART buses
// of the CAN-port channels (EUCAN, NCAN):
// "<model>-[HHHHHHHH][<WORD><n>]-Master" (or "-Slave") per started CAN-port
// channel whose CANBusType is the bus's, and for a view
// "<model>-[HHHHHHHH][<WORD>-ALL]" after them when the device has two or
// more. Master or slave is bit 0 of MasterMode in the channel's UCAN_CONFIG
// (UART-CAN, EUCAN) or NCAN_CONFIG (NCAN). Send pages list only master
// channels and no ALL text.

#include "devstate.h"

#include <QList>
#include <QStringList>

namespace UartEntries {

QStringList viewEntries(const QList<DEV_STATE> &devices, int busType, const char *word);
QStringList sendEntries(const QList<DEV_STATE> &devices, int busType, const char *word);
// Handle and channel (255: every channel) of a text.
bool parse(const QString &text, const char *word, int *handle, quint8 *channel);
// Whether `channel` of the device runs the bus (an all-channels entry takes
// no other protocol).
bool runsBus(const DEV_STATE &device, int channel, int busType);
bool isMaster(const DEV_STATE &device, int channel, int busType);

} // namespace UartEntries

#endif // UARTENTRIES_H
