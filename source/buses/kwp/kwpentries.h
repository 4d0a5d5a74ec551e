#ifndef KWPENTRIES_H
#define KWPENTRIES_H

// The device-and-channel texts of the KWP view and send pages:
// "<model>-[HHHHHHHH][KWP<n>]" per started LIN-port channel that runs the
// K-line (LINChBusType 12), and for a view "<model>-[HHHHHHHH][KWP-ALL]"
// after them when the device has two or more. The send pages offer only
// channels in tester mode (bit 0 of KWP_CONFIG.Mode clear) and no ALL text.

#include "devstate.h"

#include <QList>
#include <QString>
#include <QStringList>

QStringList kwpViewEntries(const QList<DEV_STATE> &devices);
QStringList kwpSendEntries(const QList<DEV_STATE> &devices);
// Handle and channel (255: every channel) of a text.
bool parseKwpEntryText(const QString &text, int *handle, quint8 *channel);

#endif // KWPENTRIES_H
