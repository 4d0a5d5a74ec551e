#ifndef DIALOGCANCHSETTING_H
#define DIALOGCANCHSETTING_H

#include "devstate.h"

#include <QDialog>

class QRadioButton;

namespace Ui {
class DialogCANChSetting;
}

// Protocol choice of a CAN-port channel (or of all CAN-port channels): one
// radio button per protocol, and in the parameter area the settings form of
// the chosen protocol, built fresh from the opening state at every choice.
// OK has the form write its fields and takes the form's device state; Cancel
// keeps the state the dialog was opened with. Reads and writes no settings
// file.
//
// The forms are those of ChannelForms (channelforms.h): CAN's is the device
// layer's own, the further buses register theirs. A protocol without a form
// has its radio button disabled (a channel that already runs such a protocol
// shows it checked, with an empty parameter area, and keeps its settings on
// OK).
class DialogCANChSetting : public QDialog
{
    Q_OBJECT

public:
    // CANIndex: 0-based CAN-port channel, or 255 for every CAN-port channel.
    DialogCANChSetting(DEV_STATE devState, int CANIndex, QWidget *parent = nullptr);
    ~DialogCANChSetting() override;

    // Read by the caller after exec() returned Accepted: the protocol code
    // (CANBusType) of the chosen protocol and the edited device state.
    int SelectedBusType = 0;
    int &BusType = SelectedBusType; // the name the device dock reads
    DEV_STATE DevState;
    int CANIndex;

public slots:
    void on_radioButtonCAN_clicked(bool checked);
    void on_radioButtonELINS_clicked(bool checked);
    void on_radioButtonMeLiBu_clicked(bool checked);
    void on_radioButtonLUMIBUS_clicked(bool checked);
    void on_radioButtonUCAN_clicked(bool checked);
    void on_radioButtonEUCAN_clicked(bool checked);
    void on_radioButtonNCAN_clicked(bool checked);
    void on_buttonBox_accepted();
    void on_buttonBox_rejected();

private:
    // The radio button of a protocol code, or null for a code this dialog
    // does not offer.
    QRadioButton *radioButtonFor(int code) const;
    // True when the settings form of the protocol is part of this build.
    static bool hasForm(int code);
    // Replaces the form in the parameter area by a fresh one for `code`
    // (none when the protocol's form is missing).
    void showForm(int code);
    void selectProtocol(bool checked, int code);
    QWidget *currentForm() const;

    Ui::DialogCANChSetting *ui;
};

#endif // DIALOGCANCHSETTING_H
