#include "dialogsentdisplaysetting.h"
#include "logfile.h"
#include "ui_dialogsentdisplaysetting.h"

#include "tracedisplayform.h"

#include <QDebug>
#include <QTimer>

namespace {
SENT_DISPLAY_SETTING record(uint mask, int get, int send, int getBack, int sendBack, int err, int errBack, int time,
                            bool showErr, int data)
{
    SENT_DISPLAY_SETTING d;
    d.ShowMask = mask;
    d.GetMsgColorIndex = get;
    d.SendMsgColorIndex = send;
    d.GetMsgBackColorIndex = getBack;
    d.SendMsgBackColorIndex = sendBack;
    d.ErrorMsgColorIndex = err;
    d.ErrorMsgBackColorIndex = errBack;
    d.TimeFormat = time;
    d.ShowErrFrame = showErr;
    d.DataShowFormat = data;
    return d;
}
} // namespace

DialogSENTDisplaySetting::DialogSENTDisplaySetting(uint ShowMask, int GetMsgColorIndex, int SendMsgColorIndex,
                                                   int GetMsgBackColorIndex, int SendMsgBackColorIndex,
                                                   int ErrorMsgColorIndex, int ErrorMsgBackColorIndex, int TimeFormat,
                                                   bool ShowErrFrame, int DataShowFormat, QWidget *parent)
    : DialogSENTDisplaySetting(record(ShowMask, GetMsgColorIndex, SendMsgColorIndex, GetMsgBackColorIndex,
                                      SendMsgBackColorIndex, ErrorMsgColorIndex, ErrorMsgBackColorIndex, TimeFormat,
                                      ShowErrFrame, DataShowFormat),
                               parent)
{
}

DialogSENTDisplaySetting::DialogSENTDisplaySetting(const SENT_DISPLAY_SETTING &setting, QWidget *parent)
    : QDialog(parent)
    , DisplaySetting(setting)
    , ui(new Ui::DialogSENTDisplaySetting)
{
    ui->setupUi(this);
    QTimer::singleShot(10, this, &DialogSENTDisplaySetting::initUI);
}

DialogSENTDisplaySetting::~DialogSENTDisplaySetting()
{
    delete ui;
}

QList<QCheckBox *> DialogSENTDisplaySetting::maskBoxes() const
{
    return {ui->checkBoxMsgStatus, ui->checkBoxDataType, ui->checkBoxMsgID,      ui->checkBoxData,
            ui->checkBoxCheck,     ui->checkBoxTMTR,     ui->checkBoxTMLOW,      ui->checkBoxFastCH1,
            ui->checkBoxFastCH2,   nullptr,              ui->checkBoxTimestamp,  ui->checkBoxDir,
            ui->checkBoxChannel,   ui->checkBoxEvent};
}

void DialogSENTDisplaySetting::initUI()
{
    if (uiReady)
        return;
    uiReady = true;
    // The shared helper fills the lists and formats; the boxes are SENT's
    // own (bit 9 has none).
    TraceDisplaySetting::showInForm(ui, DisplaySetting, QList<QCheckBox *>());
    const QList<QCheckBox *> boxes = maskBoxes();
    for (int bit = 0; bit < boxes.size(); ++bit) {
        if (boxes.at(bit))
            boxes.at(bit)->setChecked(DisplaySetting.ShowMask & (1u << bit));
    }
    ui->checkBoxShowErrFrame->setChecked(DisplaySetting.ShowErrFrame);
}

void DialogSENTDisplaySetting::on_buttonBox_accepted()
{
    initUI(); // OK before the lists were built keeps the record's values
    TraceDisplaySetting::takeFromForm(ui, DisplaySetting, QList<QCheckBox *>());
    const QList<QCheckBox *> boxes = maskBoxes();
    for (int bit = 0; bit < boxes.size(); ++bit) {
        if (!boxes.at(bit))
            continue;
        if (boxes.at(bit)->isChecked())
            DisplaySetting.ShowMask |= (1u << bit);
        else
            DisplaySetting.ShowMask &= ~(1u << bit);
    }
    DisplaySetting.ShowErrFrame = ui->checkBoxShowErrFrame->isChecked();
    qCDebug(logWindow) << "Display colours set (received, sent, received background, sent background, error):"
                       << DisplaySetting.GetMsgColorIndex << DisplaySetting.SendMsgColorIndex
                       << DisplaySetting.GetMsgBackColorIndex << DisplaySetting.SendMsgBackColorIndex
                       << DisplaySetting.ErrorMsgColorIndex;
    accept();
}

void DialogSENTDisplaySetting::on_buttonBox_rejected()
{
    reject();
}
