#ifndef REGISTERBUSENTRIES_H
#define REGISTERBUSENTRIES_H

// The device-and-channel texts of the views and send pages of the register
// buses. Per started channel that runs the bus:
//  - on the CAN-port channels (ELINS, LUMIBUS, MeLiBu)
//    "<model>-[HHHHHHHH][<WORD><n>]-Master" (or "-Slave"; bit 0 of
//    MasterMode in the channel's ELINS_CONFIG); send pages list only master
//    channels;
//  - on the LIN-port channels (KWP) "<model>-[HHHHHHHH][<WORD><n>]"; send
//    pages leave out the channels whose Mode has bit 0 set.
// A view lists "<model>-[HHHHHHHH][<ALL WORD>-ALL]" after them when the
// device has two or more; send pages have no ALL text.

#include "devstate.h"

#include <QList>
#include <QStringList>

namespace RegisterBusEntries {

QStringList canPortEntries(const QList<DEV_STATE> &devices, int busType, const char *word, const char *allWord,
                           bool forSending);
QStringList linPortEntries(const QList<DEV_STATE> &devices, int busType, const char *word, bool forSending);

} // namespace RegisterBusEntries

#endif // REGISTERBUSENTRIES_H
