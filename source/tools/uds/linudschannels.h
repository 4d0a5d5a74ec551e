#ifndef LINUDSCHANNELS_H
#define LINUDSCHANNELS_H

// The device/channel entries of the LIN UDS windows: one per started LIN
// channel in master mode running LIN, "<model>-[0000ABCD][LIN1]" (handle in
// eight upper-case hexadecimal digits, channel counted from 1); the
// request-list page's, one per started LIN channel in either mode; and the
// channel a box refilled with them has chosen (by its items' data).

#include "devstate.h"

#include <QList>
#include <QStringList>

class QComboBox;

namespace LinUdsChannels {

QStringList entries(const QList<DEV_STATE> &devices);
// The entries of the request-list page: one per started LIN channel running
// LIN, master or slave, each followed by "-Master" or "-Slave" by its mode.
QStringList entriesByMode(const QList<DEV_STATE> &devices);

// The device and 0-based LIN channel of the entry chosen in a box the refill
// filled (its item data, not its caption); false when it names no LIN
// channel of a listed device.
bool chosen(const QList<DEV_STATE> &devices, const QComboBox *box, DEV_STATE *device, int *channel);

} // namespace LinUdsChannels

#endif // LINUDSCHANNELS_H
