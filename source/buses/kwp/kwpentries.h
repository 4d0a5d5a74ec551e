#ifndef KWPENTRIES_H
#define KWPENTRIES_H

// The device-and-channel entries of the KWP view and send pages:
// "<model>-[HHHHHHHH][KWP<n>]" per started LIN-port channel that runs the
// K-line (LINChBusType 12), and for a view "<model>-[HHHHHHHH][KWP-ALL]"
// after them when the device has two or more. The send pages offer only
// channels in tester mode (bit 0 of KWP_CONFIG.Mode clear) and no ALL text.

#include "channelboxrefill.h"
#include "devstate.h"

#include <QList>

ChannelEntries kwpViewEntries(const QList<DEV_STATE> &devices);
ChannelEntries kwpSendEntries(const QList<DEV_STATE> &devices);

#endif // KWPENTRIES_H
