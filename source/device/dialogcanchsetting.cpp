/*
 * Builds the protocol page of a CAN-port channel from a table of forms looked up by protocol code.
 * The constructor shows the form of the channel's present protocol; a radio button click goes
 * through selectProtocol() to showForm(), which swaps the page. The page in the layout is the only
 * record of which form is open, so currentForm() asks the layout for it. On OK, the form entry for
 * SelectedBusType must match that page, because its callbacks receive the page widget.
 */
#include "dialogcanchsetting.h"
#include "ui_dialogcanchsetting.h"

#include "channelforms.h"
#include "fitcontents.h"

#include <QDebug>
#include <QLayoutItem>

DialogCANChSetting::DialogCANChSetting(DEV_STATE devState, int CANIndex, QWidget *parent)
    : QDialog(parent)
    , DevState(std::move(devState))
    , CANIndex(CANIndex)
    , ui(new Ui::DialogCANChSetting)
{
    ui->setupUi(this);
    // Each code listed here needs a case in radioButtonFor(), since the result is used without a
    // null check.
    for (int code : {BUS_CAN, BUS_ELINS, BUS_MELIBU, BUS_LUMIBUS, BUS_UARTCAN, BUS_EUCAN, BUS_NCAN})
        radioButtonFor(code)->setEnabled(hasForm(code));

    // With CANIndex 255 (all channels) i becomes 0, so the first channel's protocol is
    // preselected, while the form still receives 255.
    const int i = (CANIndex >= 0 && CANIndex < CAN_PORT_CHANNELS) ? CANIndex : 0;
    SelectedBusType = DevState.CANBusType[i];
    if (QRadioButton *button = radioButtonFor(SelectedBusType)) {
        // setChecked() does not emit clicked(), so the slots stay silent and the form has to be
        // shown here.
        showForm(SelectedBusType);
        button->setChecked(true); // the buttons share a parent: the others uncheck
    }
}

DialogCANChSetting::~DialogCANChSetting()
{
    delete ui;
}

QRadioButton *DialogCANChSetting::radioButtonFor(int code) const
{
    switch (code) {
    case BUS_CAN: return ui->radioButtonCAN;
    case BUS_ELINS: return ui->radioButtonELINS;
    case BUS_MELIBU: return ui->radioButtonMeLiBu;
    case BUS_LUMIBUS: return ui->radioButtonLUMIBUS;
    case BUS_UARTCAN: return ui->radioButtonUCAN;
    case BUS_EUCAN: return ui->radioButtonEUCAN;
    case BUS_NCAN: return ui->radioButtonNCAN;
    default: return nullptr;
    }
}

bool DialogCANChSetting::hasForm(int code)
{
    return ChannelForms::form(ChannelForms::Port::CAN, code) != nullptr;
}

void DialogCANChSetting::showForm(int code)
{
    // Discard the current form and every edit in it.
    while (QLayoutItem *item = ui->verticalLayoutPara->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->setParent(nullptr);
            delete widget;
        }
        // takeAt() hands over the layout item, and deleting that does not delete its widget; hence
        // the two deletes.
        delete item;
    }
    const ChannelForms::Form *form = ChannelForms::form(ChannelForms::Port::CAN, code);
    if (!form)
        return;
    QWidget *page = form->create(DevState, CANIndex, this);
    ui->verticalLayoutPara->addWidget(page); // a child of groupBox_2
    // Another protocol chosen in the open dialog: it takes the size of its
    // new form, smaller or larger.
    if (isVisible()) {
        // A layout leaves hidden widgets out of its size, so the page is shown before the dialog
        // is fitted.
        page->show();
        FitContents::fitToContents(this);
    }
}

QWidget *DialogCANChSetting::currentForm() const
{
    QLayoutItem *item = ui->verticalLayoutPara->itemAt(0);
    return item ? item->widget() : nullptr;
}

void DialogCANChSetting::selectProtocol(bool checked, int code)
{
    if (!checked)
        return;
    showForm(code);
    SelectedBusType = code;
}

void DialogCANChSetting::on_radioButtonCAN_clicked(bool checked)
{
    selectProtocol(checked, BUS_CAN);
}

void DialogCANChSetting::on_radioButtonELINS_clicked(bool checked)
{
    selectProtocol(checked, BUS_ELINS);
}

void DialogCANChSetting::on_radioButtonMeLiBu_clicked(bool checked)
{
    selectProtocol(checked, BUS_MELIBU);
}

void DialogCANChSetting::on_radioButtonLUMIBUS_clicked(bool checked)
{
    selectProtocol(checked, BUS_LUMIBUS);
}

void DialogCANChSetting::on_radioButtonUCAN_clicked(bool checked)
{
    selectProtocol(checked, BUS_UARTCAN);
}

void DialogCANChSetting::on_radioButtonEUCAN_clicked(bool checked)
{
    selectProtocol(checked, BUS_EUCAN);
}

void DialogCANChSetting::on_radioButtonNCAN_clicked(bool checked)
{
    selectProtocol(checked, BUS_NCAN);
}

void DialogCANChSetting::on_buttonBox_accepted()
{
    const ChannelForms::Form *form = ChannelForms::form(ChannelForms::Port::CAN, SelectedBusType);
    // A form without a validate callback counts as valid; a failed check keeps the dialog open
    // with its edits.
    if (form && currentForm() && form->validate && !form->validate(currentForm()))
        return;
    if (form && currentForm())
        form->accept(currentForm(), &DevState);
    accept();
}

void DialogCANChSetting::on_buttonBox_rejected()
{
    reject();
}
