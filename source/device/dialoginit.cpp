#include "dialoginit.h"
#include "ui_dialoginit.h"

#include "channelforms.h"
#include "fitcontents.h"

#include <QButtonGroup>
#include <QLayoutItem>

DialogInit::DialogInit(DEV_STATE devState, int LINIndex, QWidget *parent)
    : QDialog(parent)
    , LINIndex(LINIndex)
    , DevState(std::move(devState))
    , ui(new Ui::DialogInit)
{
    ui->setupUi(this);
    buttonGroup = new QButtonGroup(this);
    buttonGroup->setExclusive(true);
    for (QRadioButton *button : {ui->radioButtonLIN, ui->radioButtonPWM, ui->radioButtonSENT, ui->radioButtonSIF,
                                 ui->radioButtonKWP})
        buttonGroup->addButton(button);

    // A family the adapter has no channel of cannot be chosen. The LIN
    // button the form checks stays checked: the group keeps one checked.
    const struct
    {
        int code;
        int channels;
    } families[] = {{BUS_LIN, DevState.LINChannelNum},
                    {BUS_SENT, DevState.SENTChannelNum},
                    {BUS_PWM, DevState.PWMChannelNum},
                    {BUS_SIF, DevState.SIFChannelNum},
                    {BUS_KWP, -1}};
    for (const auto &family : families) {
        QRadioButton *button = radioButtonFor(family.code);
        if (family.channels == 0 || !hasForm(family.code)) {
            button->setEnabled(false);
            button->setChecked(false);
        }
    }

    const int i = (LINIndex >= 0 && LINIndex < LIN_PORT_CHANNELS) ? LINIndex : 0;
    SelectedBusType = DevState.LINChBusType[i];
    if (QRadioButton *button = radioButtonFor(SelectedBusType)) {
        showForm(SelectedBusType);
        button->setChecked(true); // also when the button is disabled
    }
}

DialogInit::~DialogInit()
{
    delete ui;
}

QRadioButton *DialogInit::radioButtonFor(int code) const
{
    switch (code) {
    case BUS_LIN: return ui->radioButtonLIN;
    case BUS_SENT: return ui->radioButtonSENT;
    case BUS_PWM: return ui->radioButtonPWM;
    case BUS_SIF: return ui->radioButtonSIF;
    case BUS_KWP: return ui->radioButtonKWP;
    default: return nullptr;
    }
}

bool DialogInit::hasForm(int code)
{
    return ChannelForms::form(ChannelForms::Port::LIN, code) != nullptr;
}

void DialogInit::showForm(int code)
{
    // Discard the current form and every edit in it.
    while (QLayoutItem *item = ui->verticalLayoutPara->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->setParent(nullptr);
            delete widget;
        }
        delete item;
    }
    const ChannelForms::Form *form = ChannelForms::form(ChannelForms::Port::LIN, code);
    if (!form)
        return;
    QWidget *page = form->create(DevState, LINIndex, this);
    ui->verticalLayoutPara->addWidget(page); // a child of groupBox_2
    // Another protocol chosen in the open dialog: it takes the size of its
    // new form, smaller or larger.
    if (isVisible()) {
        page->show();
        FitContents::fitToContents(this);
    }
}

QWidget *DialogInit::currentForm() const
{
    QLayoutItem *item = ui->verticalLayoutPara->itemAt(0);
    return item ? item->widget() : nullptr;
}

void DialogInit::selectProtocol(bool checked, int code)
{
    if (!checked)
        return;
    showForm(code);
    SelectedBusType = code;
}

void DialogInit::on_radioButtonPWM_clicked(bool checked)
{
    selectProtocol(checked, BUS_PWM);
}

void DialogInit::on_radioButtonSENT_clicked(bool checked)
{
    selectProtocol(checked, BUS_SENT);
}

void DialogInit::on_radioButtonLIN_clicked(bool checked)
{
    selectProtocol(checked, BUS_LIN);
}

void DialogInit::on_radioButtonSIF_clicked(bool checked)
{
    selectProtocol(checked, BUS_SIF);
}

void DialogInit::on_radioButtonKWP_clicked(bool checked)
{
    selectProtocol(checked, BUS_KWP);
}

void DialogInit::on_buttonBox_accepted()
{
    const ChannelForms::Form *form = ChannelForms::form(ChannelForms::Port::LIN, SelectedBusType);
    // A form that refuses its fields has said why; the dialog stays open.
    if (form && currentForm() && form->validate && !form->validate(currentForm()))
        return;
    if (form && currentForm())
        form->accept(currentForm(), &DevState);
    accept();
}

void DialogInit::on_buttonBox_rejected()
{
    reject();
}
