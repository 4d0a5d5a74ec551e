/*
 * Shows a copy of the display options in a form and, on OK, takes the form's values back into that
 * copy. TraceDisplaySetting does both transfers. Filling the form is put off by a timer, so both
 * the timer and OK can reach initUI, and uiReady lets the first of them do the work.
 */
#include "dialogcandisplaysetting.h"
#include "logfile.h"
#include "ui_dialogcandisplaysetting.h"

#include "tracedisplayform.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDebug>
#include <QPixmap>
#include <QTimer>

namespace {
// The same list serves for showing and for reading back, so a box keeps its position in both.
QList<QCheckBox *> maskBoxes(Ui::DialogCANDisplaySetting *ui)
{
    return {ui->checkBoxMsgID,   ui->checkBoxDLC,       ui->checkBoxData,    ui->checkBoxTimestamp,
            ui->checkBoxMsgDir,  ui->checkBoxMsgType,   ui->checkBoxMsgFormat, ui->checkBoxCANType,
            ui->checkBoxChannel, ui->checkBoxDevHandle};
}
} // namespace

DialogCANDisplaySetting::DialogCANDisplaySetting(CAN_DISPLAY_SETTING DisplaySetting, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::DialogCANDisplaySetting)
    , displaySettingData(DisplaySetting)
{
    ui->setupUi(this);
    // The colour lists are built once the dialog is laid out, so that the
    // swatches take the lists' real width.
    QTimer::singleShot(10, this, &DialogCANDisplaySetting::initUI);
}

DialogCANDisplaySetting::~DialogCANDisplaySetting()
{
    delete ui;
}

void DialogCANDisplaySetting::initUI()
{
    // A second filling would overwrite what the user has changed in the form since the first.
    if (uiReady)
        return;
    uiReady = true;
    TraceDisplaySetting::showInForm(ui, displaySettingData, maskBoxes(ui));
}

void DialogCANDisplaySetting::on_buttonBox_accepted()
{
    initUI(); // OK before the lists were built keeps the record's values
    TraceDisplaySetting::takeFromForm(ui, displaySettingData, maskBoxes(ui));
    qCDebug(logWindow) << "Display colours set (received, sent, received background, sent background):"
                       << displaySettingData.GetMsgColorIndex << displaySettingData.SendMsgColorIndex
                       << displaySettingData.GetMsgBackColorIndex << displaySettingData.SendMsgBackColorIndex;
    accept();
}

void DialogCANDisplaySetting::on_buttonBox_rejected()
{
    reject();
}
