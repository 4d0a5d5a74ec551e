#ifndef DIALOGPWMSETTING_H
#define DIALOGPWMSETTING_H

// The PWM settings form of a LIN-port channel in the channel dialog
// (DialogInit, through ChannelForms): capture or output, output frequency,
// duty cycle and idle polarity, the supply voltage on the port and the time
// step of a capture. It edits a copy of the device state; SyncSettings()
// writes the controls into it (channel 255: entry 0, copied to every PWM
// channel of the device) and the dialog takes the copy back.

#include "devstate.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QSpinBox;

class DialogPWMSetting : public QDialog
{
    Q_OBJECT

public:
    DialogPWMSetting(DEV_STATE DevState, int channel, QWidget *parent = nullptr);

    void SyncSettings();

    DEV_STATE DevState;
    int Channel;

public slots:
    void on_comboBoxPWMMode_currentTextChanged();

private:
    int editedEntry() const { return Channel == ALL_CHANNELS ? 0 : Channel; }

    QComboBox *comboBoxPWMMode;
    QSpinBox *spinBoxFrequency;
    QDoubleSpinBox *doubleSpinBoxDutyCycle;
    QComboBox *comboBoxPolarity;
    QComboBox *comboBoxVbatValue;
    QComboBox *comboBoxSnifferPrecision;
};

#endif // DIALOGPWMSETTING_H
