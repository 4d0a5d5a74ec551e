#include "dialogcandisplaysetting.h"
#include "ui_dialogcandisplaysetting.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDebug>
#include <QPixmap>
#include <QTimer>

namespace {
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
    if (uiReady)
        return;
    uiReady = true;
    const QStringList names = QColor::colorNames();
    QComboBox *lists[6] = {ui->comboBoxGetMsgColor,   ui->comboBoxSendMsgColor,  ui->comboBoxGetMsgBackColor,
                           ui->comboBoxSendMsgBackColor, ui->comboBoxErrorMsgColor, ui->comboBoxErrorMsgBackColor};
    for (QComboBox *box : lists) {
        const QSize size(qMax(1, box->width()), 18);
        for (const QString &name : names) {
            QPixmap swatch(size);
            swatch.fill(QColor(name));
            box->addItem(QIcon(swatch), QString());
        }
        box->setIconSize(size);
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    }
    // An index outside the lists (hand-edited settings) shows no selection.
    ui->comboBoxGetMsgColor->setCurrentIndex(displaySettingData.GetMsgColorIndex);
    ui->comboBoxSendMsgColor->setCurrentIndex(displaySettingData.SendMsgColorIndex);
    ui->comboBoxGetMsgBackColor->setCurrentIndex(displaySettingData.GetMsgBackColorIndex);
    ui->comboBoxSendMsgBackColor->setCurrentIndex(displaySettingData.SendMsgBackColorIndex);
    ui->comboBoxErrorMsgColor->setCurrentIndex(displaySettingData.ErrorMsgColorIndex);
    ui->comboBoxErrorMsgBackColor->setCurrentIndex(displaySettingData.ErrorMsgBackColorIndex);
    ui->comboBoxTimestampFormat->setCurrentIndex(displaySettingData.TimeFormat);
    ui->comboBoxDataShowFormat->setCurrentIndex(displaySettingData.DataShowFormat);
    const QList<QCheckBox *> boxes = maskBoxes(ui);
    for (int bit = 0; bit < boxes.size(); ++bit)
        boxes[bit]->setChecked(displaySettingData.ShowMask & (1u << bit));
}

void DialogCANDisplaySetting::on_buttonBox_accepted()
{
    initUI(); // OK before the lists were built keeps the record's values
    const QList<QCheckBox *> boxes = maskBoxes(ui);
    for (int bit = 0; bit < boxes.size(); ++bit) {
        if (boxes[bit]->isChecked())
            displaySettingData.ShowMask |= (1u << bit);
        else
            displaySettingData.ShowMask &= ~(1u << bit);
    }
    // A list left without a selection (its stored index named no entry)
    // keeps the stored value instead of writing -1.
    auto pick = [](const QComboBox *box, qint32 &field) {
        if (box->currentIndex() >= 0)
            field = box->currentIndex();
    };
    pick(ui->comboBoxGetMsgColor, displaySettingData.GetMsgColorIndex);
    pick(ui->comboBoxSendMsgColor, displaySettingData.SendMsgColorIndex);
    pick(ui->comboBoxGetMsgBackColor, displaySettingData.GetMsgBackColorIndex);
    pick(ui->comboBoxSendMsgBackColor, displaySettingData.SendMsgBackColorIndex);
    pick(ui->comboBoxErrorMsgColor, displaySettingData.ErrorMsgColorIndex);
    pick(ui->comboBoxErrorMsgBackColor, displaySettingData.ErrorMsgBackColorIndex);
    pick(ui->comboBoxTimestampFormat, displaySettingData.TimeFormat);
    pick(ui->comboBoxDataShowFormat, displaySettingData.DataShowFormat);
    qDebug() << "GetMsgColorIndex = " << displaySettingData.GetMsgColorIndex;
    qDebug() << "SendMsgColorIndex = " << displaySettingData.SendMsgColorIndex;
    qDebug() << "GetMsgBackColorIndex = " << displaySettingData.GetMsgBackColorIndex;
    qDebug() << "SendMsgBackColorIndex = " << displaySettingData.SendMsgBackColorIndex;
    accept();
}

void DialogCANDisplaySetting::on_buttonBox_rejected()
{
    reject();
}
