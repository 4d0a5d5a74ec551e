#ifndef SENTVIEWENTRY_H
#define SENTVIEWENTRY_H

#include "channelboxrefill.h"
#include "viewentry.h"

#include <QList>
#include <QString>

struct DEV_STATE;

// The selector entries of a SENT view, each with its identity (ViewEntry):
// per device, one per started LIN-port channel 0..3 that runs SENT,
// "<model>-[HHHHHHHH][SENT<n>]" or "[SPC<n>]" after the channel's mode, then
// "-Master" or "-Slave" (in a view another entry of the channel); a device
// with two or more such channels adds "<model>-[HHHHHHHH][SENT-ALL]".
QString sentChannelEntryText(const QString &model, int handle, int channel, quint8 masterMode);
QString sentAllChannelsEntryText(const QString &model, int handle);
ChannelEntry sentChannelEntry(const QString &model, int handle, int channel, quint8 masterMode,
                              ViewEntry::Suffix kind = ViewEntry::Suffix::TextOnly);
ChannelEntries sentViewEntries(const QList<DEV_STATE> &devices);

#endif // SENTVIEWENTRY_H
