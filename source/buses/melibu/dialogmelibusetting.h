#ifndef DIALOGMELIBUSETTING_H
#define DIALOGMELIBUSETTING_H

// The MeLiBu settings form of a CAN-port channel, shown inside the channel
// dialog (DialogCANChSetting) when MeLiBu is chosen: the channel's
// ELINS_CONFIG entry on the shared ElinsConfigPanel (bit rate, master or
// slave, terminating resistor, sync interval 10..26 bits, bus version V1.0 or
// V2.0, VBAT output, receive time-out), loaded from the channel's entry
// (channel 0's for an index that is no channel, 255 = all). SyncSettings()
// writes the form into that entry and marks the channel MeLiBu (CANBusType
// 6); with index 255 every channel of the device gets channel 0's entry and
// type. validate() refuses a bit rate that is no number and a version
// without a selection, with a message.
// The form is DialogRegisterBusSetting's; the bus gives its options.
//
// GUI thread only.

#include "dialogregisterbussetting.h"

class DialogMeLiBuSetting : public DialogRegisterBusSetting
{
    Q_OBJECT

public:
    DialogMeLiBuSetting(DEV_STATE DevState, int channel, QWidget *parent = nullptr);

    static ChannelForms::Form channelForm();

private:
    static ElinsConfigPanel::Options options();
};

#endif // DIALOGMELIBUSETTING_H
