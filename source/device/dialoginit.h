#ifndef DIALOGINIT_H
#define DIALOGINIT_H

#include "devstate.h"

#include <QDialog>

class QButtonGroup;
class QRadioButton;

namespace Ui {
class DialogInit;
}

// Protocol choice of a LIN-port channel (or of all LIN-port channels): one
// radio button per protocol, disabled for a family the adapter lacks, and in
// the parameter area the settings form of the chosen protocol, built fresh
// from the opening state at every choice. OK asks the form first (a form
// may refuse its fields, having said why: the dialog then stays open), then
// has it write its fields and takes the form's device state; Cancel keeps
// the state the dialog was opened with. Reads and writes no settings file.
//
// The forms are those of ChannelForms (channelforms.h): LIN's is the device
// layer's own, SENT, PWM, SIF and K-line register theirs with their buses. A
// protocol without a form has its radio button disabled (a channel that
// already runs such a protocol shows it checked, with an empty parameter
// area, and keeps its settings on OK).
class DialogInit : public QDialog
{
    Q_OBJECT

public:
    // LINIndex: 0-based LIN-port channel, or 255 for every LIN-port channel.
    DialogInit(DEV_STATE devState, int LINIndex, QWidget *parent = nullptr);
    ~DialogInit() override;

    // Read by the caller after exec() returned Accepted: the protocol code
    // (LINChBusType) of the chosen protocol and the edited device state.
    int LINIndex;
    int SelectedBusType = 0;
    int &BusType = SelectedBusType; // the name the device dock reads
    DEV_STATE DevState;

public slots:
    void on_radioButtonPWM_clicked(bool checked);
    void on_radioButtonSENT_clicked(bool checked);
    void on_radioButtonLIN_clicked(bool checked);
    void on_radioButtonSIF_clicked(bool checked);
    void on_radioButtonKWP_clicked(bool checked);
    void on_buttonBox_accepted();
    void on_buttonBox_rejected();

private:
    QRadioButton *radioButtonFor(int code) const;
    static bool hasForm(int code);
    void showForm(int code);
    void selectProtocol(bool checked, int code);
    QWidget *currentForm() const;

    Ui::DialogInit *ui;
    QButtonGroup *buttonGroup;
};

#endif // DIALOGINIT_H
