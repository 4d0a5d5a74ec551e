#ifndef DIALOGLUMIBUSSETTING_H
#define DIALOGLUMIBUSSETTING_H

// The LUMIBUS settings form of a CAN-port channel, shown inside the channel
// dialog (DialogCANChSetting) when LUMIBUS is chosen: the channel's
// ELINS_CONFIG entry on the shared ElinsConfigPanel (bit rate, master or
// slave, terminating resistor, sync interval 0 or 10..26 bits, VBAT output,
// receive time-out; no bus version), loaded from the channel's entry
// (channel 0's for an index that is no channel, 255 = all). SyncSettings()
// writes the form into that entry and marks the channel LUMIBUS (CANBusType
// 7); with index 255 every channel of the device gets channel 0's entry and
// type; ELINSVer is never changed. validate() refuses a bit rate that is no
// number, with a message.
// The form is DialogRegisterBusSetting's; the bus gives its options.
//
// GUI thread only.

#include "dialogregisterbussetting.h"

class DialogLUMIBUSSetting : public DialogRegisterBusSetting
{
    Q_OBJECT

public:
    DialogLUMIBUSSetting(DEV_STATE DevState, int channel, QWidget *parent = nullptr);

    static ChannelForms::Form channelForm();

private:
    static ElinsConfigPanel::Options options();
};

#endif // DIALOGLUMIBUSSETTING_H
