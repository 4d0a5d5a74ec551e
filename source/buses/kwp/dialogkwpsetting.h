#ifndef DIALOGKWPSETTING_H
#define DIALOGKWPSETTING_H

// The K-line settings form of a LIN-port channel, shown inside the channel
// dialog (DialogInit) when KWP2000 is chosen: mode (tester, monitor),
// interface supply (external, 12 V, 5 V), bit rate 2000..100000, byte gap
// 0..1000 ms and response time-out 100..10000 ms, loaded from the channel's
// KWP_CONFIG (channel 0's for an index that is no channel, 255 = all).
// SyncSettings() writes the form into that channel's entry and marks the
// channel K-line (LINChBusType 12); with index 255 every channel of the
// device gets channel 0's entry and type. Values outside the editors'
// ranges are shown, and written back, bounded.
//
// GUI thread only.

#include "channelforms.h"
#include "devstate.h"

#include <QDialog>

class QComboBox;
class QSpinBox;

class DialogKWPSetting : public QDialog
{
    Q_OBJECT

public:
    DialogKWPSetting(DEV_STATE DevState, int Ch, QWidget *parent = nullptr);

    void SyncSettings();
    DEV_STATE DevState;

    // The registration of the form with the channel dialog.
    static ChannelForms::Form channelForm();

    QComboBox *comboBoxMode = nullptr;
    QComboBox *comboBoxVbatOut = nullptr;
    QSpinBox *spinBoxBaudrate = nullptr;
    QSpinBox *spinBoxInterTime = nullptr;
    QSpinBox *spinBoxResTimeOut = nullptr;

private:
    int sourceChannel() const;
    quint8 Ch;
};

#endif // DIALOGKWPSETTING_H
