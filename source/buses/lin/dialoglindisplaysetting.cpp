#include "dialoglindisplaysetting.h"
#include "logfile.h"
#include "ui_dialoglindisplaysetting.h"

#include "tracedisplayform.h"

#include <QDebug>
#include <QTimer>

namespace {
QList<QCheckBox *> maskBoxes(Ui::DialogLINDisplaySetting *ui)
{
    return {ui->checkBoxMsgID,    ui->checkBoxData,      ui->checkBoxCheck,   ui->checkBoxMsgCheckType,
            ui->checkBoxDataType, ui->checkBoxTimestamp, ui->checkBoxChannel, ui->checkBoxEvent};
}
} // namespace

DialogLINDisplaySetting::DialogLINDisplaySetting(LIN_DISPLAY_SETTING setting, QWidget *parent)
    : QDialog(parent)
    , DisplaySetting(setting)
    , ui(new Ui::DialogLINDisplaySetting)
{
    ui->setupUi(this);
    QTimer::singleShot(10, this, &DialogLINDisplaySetting::initUI);
}

DialogLINDisplaySetting::~DialogLINDisplaySetting()
{
    delete ui;
}

void DialogLINDisplaySetting::initUI()
{
    if (uiReady)
        return;
    uiReady = true;
    TraceDisplaySetting::showInForm(ui, DisplaySetting, maskBoxes(ui));
    ui->checkBoxShowErrFrame->setChecked(DisplaySetting.ShowErrFrame);
}

void DialogLINDisplaySetting::on_buttonBox_accepted()
{
    initUI(); // OK before the lists were built keeps the record's values
    TraceDisplaySetting::takeFromForm(ui, DisplaySetting, maskBoxes(ui));
    DisplaySetting.ShowErrFrame = ui->checkBoxShowErrFrame->isChecked();
    qCDebug(logWindow) << "Display colours set (received, sent, received background, sent background, error):"
                       << DisplaySetting.GetMsgColorIndex << DisplaySetting.SendMsgColorIndex
                       << DisplaySetting.GetMsgBackColorIndex << DisplaySetting.SendMsgBackColorIndex
                       << DisplaySetting.ErrorMsgColorIndex;
    accept();
}

void DialogLINDisplaySetting::on_buttonBox_rejected()
{
    reject();
}
