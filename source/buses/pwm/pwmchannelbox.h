#ifndef PWMCHANNELBOX_H
#define PWMCHANNELBOX_H

// The device-and-output boxes of the PWM windows. Each item carries its
// output (device handle; "LIN" and the channel, "LIN" and every channel for
// the all-outputs entry, or "DO" and the digital output) as the refill's
// item data; the windows read the chosen output from there, never from the
// caption.

#include "channelboxrefill.h"
#include "pwmmodel.h"

class QComboBox;

namespace PwmChannelBox {

// The entries of PwmModel::entries, each with the identity of its output.
ChannelEntries entries(const QList<DEV_STATE> &devices, PwmModel::Use use);

// The output of the chosen item; not valid when none is chosen.
PwmModel::Entry selected(const QComboBox *box);

// The index of the entry of LIN channel `channel` (0-based) of the device;
// -1 when the box holds none.
int indexOfLin(const QComboBox *box, int handle, int channel);

} // namespace PwmChannelBox

#endif // PWMCHANNELBOX_H
