#ifndef REGISTERBUSENTRIES_H
#define REGISTERBUSENTRIES_H

// The device-and-channel entries of the views and send pages of the register
// buses, each with its identity (ViewEntry). Per started channel that runs the bus:
//  - on the CAN-port channels (ELINS, LUMIBUS, MeLiBu)
//    "<model>-[HHHHHHHH][<WORD><n>]-Master" (or "-Slave"; bit 0 of
//    MasterMode in the channel's ELINS_CONFIG); send pages list only master
//    channels;
//  - on the LIN-port channels (KWP) "<model>-[HHHHHHHH][<WORD><n>]"; send
//    pages leave out the channels whose Mode has bit 0 set.
// A view lists "<model>-[HHHHHHHH][<ALL WORD>-ALL]" after them when the
// device has two or more; send pages have no ALL text. In a view the
// suffix names an entry of its own; a send page's entry is its channel.

#include "channelboxrefill.h"
#include "devstate.h"

#include <QList>
#include <QStringList>

namespace RegisterBusEntries {

ChannelEntries canPortEntries(const QList<DEV_STATE> &devices, int busType, const char *word, const char *allWord,
                              bool forSending);
ChannelEntries linPortEntries(const QList<DEV_STATE> &devices, int busType, const char *word, bool forSending);

} // namespace RegisterBusEntries

#endif // REGISTERBUSENTRIES_H
