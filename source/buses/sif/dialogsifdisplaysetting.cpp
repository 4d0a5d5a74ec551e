/*
 * Moves a SIF display setting into the form and back. The constructor only schedules initUI(),
 * which fills the controls once from DisplaySetting; accepting writes them back into the same
 * record before the dialog closes, and rejecting leaves it unchanged.
 */
#include "dialogsifdisplaysetting.h"
#include "logfile.h"
#include "ui_dialogsifdisplaysetting.h"

#include "tracedisplayform.h"

#include <QDebug>
#include <QTimer>

namespace {
// The boxes of ShowMask bits 1..6, in bit order.
QList<QCheckBox *> columnBoxes(Ui::DialogSifDisplaySetting *ui)
{
    // The order is part of the mask's meaning: the box at index i stands for bit i + 1, in
    // initUI() and on_buttonBox_accepted() alike.
    return {ui->checkBoxData, ui->checkBoxCheck, ui->checkBoxTimestamp, ui->checkBoxDir, ui->checkBoxChannel,
            ui->checkBoxEvent};
}
} // namespace

DialogSifDisplaySetting::DialogSifDisplaySetting(SIF_DISPLAY_SETTING setting, QWidget *parent)
    : QDialog(parent)
    , DisplaySetting(setting)
    , ui(new Ui::DialogSifDisplaySetting)
{
    ui->setupUi(this);
    // With the dialog as context, the timer call is dropped if the dialog is destroyed first.
    QTimer::singleShot(10, this, &DialogSifDisplaySetting::initUI);
}

DialogSifDisplaySetting::~DialogSifDisplaySetting()
{
    delete ui;
}

void DialogSifDisplaySetting::initUI()
{
    // Both the timer and the OK handler call this. A second run would overwrite what the user has
    // changed with the stored values.
    if (uiReady)
        return;
    uiReady = true;
    TraceDisplaySetting::showInForm(ui, DisplaySetting, {});
    const QList<QCheckBox *> boxes = columnBoxes(ui);
    for (int i = 0; i < boxes.size(); ++i)
        boxes.at(i)->setChecked(DisplaySetting.ShowMask & (1u << (i + 1)));
    ui->checkBoxShowErrFrame->setChecked(DisplaySetting.ShowErrFrame);
}

void DialogSifDisplaySetting::on_buttonBox_accepted()
{
    initUI(); // OK before the lists were built keeps the record's values
    TraceDisplaySetting::takeFromForm(ui, DisplaySetting, {});
    const QList<QCheckBox *> boxes = columnBoxes(ui);
    // Bits are set or cleared one at a time, from 0x02 for the first box to 0x40 for the last, so
    // bits without a box survive.
    for (int i = 0; i < boxes.size(); ++i) {
        if (boxes.at(i)->isChecked())
            DisplaySetting.ShowMask |= (1u << (i + 1));
        else
            DisplaySetting.ShowMask &= ~(1u << (i + 1));
    }
    DisplaySetting.ShowErrFrame = ui->checkBoxShowErrFrame->isChecked();
    qCDebug(logWindow) << "Display colours set (received, sent, received background, sent background, error):"
                       << DisplaySetting.GetMsgColorIndex << DisplaySetting.SendMsgColorIndex
                       << DisplaySetting.GetMsgBackColorIndex << DisplaySetting.SendMsgBackColorIndex
                       << DisplaySetting.ErrorMsgColorIndex;
    accept();
}

void DialogSifDisplaySetting::on_buttonBox_rejected()
{
    reject();
}
