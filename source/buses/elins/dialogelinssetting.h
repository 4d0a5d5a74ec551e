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
//
// GUI thread only.

#include "channelforms.h"
#include "devstate.h"

#include <QDialog>

class ElinsConfigPanel;

class DialogELINSSetting : public QDialog
{
    Q_OBJECT

public:
    DialogELINSSetting(DEV_STATE DevState, int channel, QWidget *parent = nullptr);

    // False (after a warning) when a field cannot be stored.
    bool validate();
    void SyncSettings();
    DEV_STATE DevState;
    ElinsConfigPanel *panel() const { return m_panel; }

    static ChannelForms::Form channelForm();

private:
    int sourceChannel() const;
    int m_channel;
    ElinsConfigPanel *m_panel = nullptr;
};

#endif // DIALOGELINSSETTING_H
