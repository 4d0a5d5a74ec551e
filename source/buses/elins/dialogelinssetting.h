#ifndef DIALOGELINSSETTING_H
#define DIALOGELINSSETTING_H

// The ELINS settings form of a CAN-port channel, shown inside the channel
// dialog (DialogCANChSetting) when ELINS is chosen: the channel's
// ELINS_CONFIG entry on the shared ElinsConfigPanel (bit rate, master or
// slave, terminating resistor, sync interval 10..26 bits, bus version (the
// chip family), VBAT output, receive time-out), loaded from the channel's entry
// (channel 0's for an index that is no channel, 255 = all). SyncSettings()
// writes the form into that entry and marks the channel ELINS (CANBusType
// 5); with index 255 every channel of the device gets channel 0's entry and
// type. validate() refuses a bit rate that is no number and a version
// without a selection, with a message.
// The form is DialogRegisterBusSetting's; the bus gives its options.
//
// GUI thread only.

#include "dialogregisterbussetting.h"

class DialogELINSSetting : public DialogRegisterBusSetting
{
    Q_OBJECT

public:
    DialogELINSSetting(DEV_STATE DevState, int channel, QWidget *parent = nullptr);

    static ChannelForms::Form channelForm();

private:
    static ElinsConfigPanel::Options options();
};

#endif // DIALOGELINSSETTING_H
