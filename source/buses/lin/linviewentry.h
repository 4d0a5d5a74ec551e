#ifndef LINVIEWENTRY_H
#define LINVIEWENTRY_H

class QComboBox;

#include <QList>
#include <QString>
#include <QStringList>

struct DEV_STATE;

// The selector texts of a LIN trace view: per device, one text per started
// LIN-port channel that runs LIN, "<model>-[HHHHHHHH][LIN<n>]-Master" or
// "-Slave" after the channel's mode; a device with two or more such channels
// adds "<model>-[HHHHHHHH][LIN-ALL]".
QString linChannelEntryText(const QString &model, int handle, int channel, bool master);
QString linAllChannelsEntryText(const QString &model, int handle);
QStringList linViewEntries(const QList<DEV_STATE> &devices);
// One text per started LIN-port channel that runs LIN, without the
// all-channels texts (the LDF view and the LDF frame dialog).
QStringList linChannelEntries(const QList<DEV_STATE> &devices);
// Handle and channel (255: every channel) of a selector text.
bool parseLINEntryText(const QString &text, int *handle, quint8 *channel);
// The channel of a selector text into *channel and, when the list holds its
// device, that device's record into *device (left as it is otherwise).
// False when the text names no channel.
bool selectLINEntry(const QList<DEV_STATE> &devices, const QString &text, DEV_STATE *device, quint8 *channel);
// The same for the entry chosen in a box the refill filled: its item data
// names the channel, not its caption.
bool selectLINEntry(const QList<DEV_STATE> &devices, const QComboBox *box, DEV_STATE *device, quint8 *channel);

#endif // LINVIEWENTRY_H
