#ifndef LINVIEWENTRY_H
#define LINVIEWENTRY_H

class QComboBox;

#include "channelboxrefill.h"
#include "viewentry.h"

#include <QList>
#include <QString>

struct DEV_STATE;

// The selector entries of a LIN trace view, each with its identity
// (ViewEntry): per device, one per started LIN-port channel that runs LIN,
// "<model>-[HHHHHHHH][LIN<n>]-Master" or "-Slave" after the channel's mode
// (in a view another entry of the channel); a device with two or more such
// channels adds "<model>-[HHHHHHHH][LIN-ALL]".
QString linChannelEntryText(const QString &model, int handle, int channel, bool master);
QString linAllChannelsEntryText(const QString &model, int handle);
// The entry of one channel; its suffix names an entry of its own or is
// part of the caption alone (ViewEntry::Suffix).
ChannelEntry linChannelEntry(const QString &model, int handle, int channel, bool master,
                             ViewEntry::Suffix kind = ViewEntry::Suffix::TextOnly);
ChannelEntries linViewEntries(const QList<DEV_STATE> &devices);
// One entry per started LIN-port channel that runs LIN (only the master
// channels with `mastersOnly`), without the all-channels entries: the
// pickers of the LDF view, the LDF frame dialog and the LDF send pages,
// whose entry is the channel whatever its mode.
ChannelEntries linChannelEntries(const QList<DEV_STATE> &devices, bool mastersOnly = false);
// The channel of the entry chosen in a box the refill filled (its item
// data, not its caption) into *channel and, when the list holds its device,
// that device's record into *device (left as it is otherwise). False when
// the entry names no LIN channel.
bool selectLINEntry(const QList<DEV_STATE> &devices, const QComboBox *box, DEV_STATE *device, quint8 *channel);

#endif // LINVIEWENTRY_H
