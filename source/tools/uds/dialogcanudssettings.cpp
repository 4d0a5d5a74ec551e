#include "dialogcanudssettings.h"
#include "ui_dialogcanudssettings.h"
#include "itemvalues.h"

DialogCANUDSSettings::DialogCANUDSSettings(const CAN_UDSSetting &setting, QWidget *parent)
    : QDialog(parent), UDSSetting(setting), ui(new Ui::DialogCANUDSSettings)
{
    ui->setupUi(this);
    m_address = CanUdsAddressWidgets{ui->spinBoxPhysicalAddress, ui->spinBoxFunctionAddress,
                                     ui->spinBoxResponseAddress, ui->comboBoxCANType,
                                     ui->comboBoxDataLen,        ui->checkBoxExID};
    ItemValues::keepNumbers(ui->comboBoxDataLen);
    showUDSSetting(UDSSetting);
}

DialogCANUDSSettings::~DialogCANUDSSettings()
{
    delete ui;
}

void DialogCANUDSSettings::showUDSSetting(const CAN_UDSSetting &s)
{
    m_address.show(s);
    ui->spinBoxResTimeOut->setValue(s.TimeOutMs);
    ui->checkBoxTesterPresentNoResp->setChecked(s.TesterPresentNoResp);
    ui->checkBoxTesterPresentState->setChecked(s.TesterPresentEnabled);
    ui->comboBoxTesterPresentAddrType->setCurrentIndex(s.TesterPresentAddrType ? 1 : 0);
    ui->spinBoxTesterPresentTimeMs->setValue(s.TesterPresentTimeMs);
}

void DialogCANUDSSettings::on_buttonBox_accepted()
{
    m_address.collect(&UDSSetting);
    UDSSetting.TimeOutMs = uint32_t(ui->spinBoxResTimeOut->value());
    UDSSetting.TesterPresentAddrType = uint8_t(ui->comboBoxTesterPresentAddrType->currentIndex());
    UDSSetting.TesterPresentEnabled = ui->checkBoxTesterPresentState->isChecked();
    UDSSetting.TesterPresentNoResp = ui->checkBoxTesterPresentNoResp->isChecked();
    UDSSetting.TesterPresentTimeMs = ui->spinBoxTesterPresentTimeMs->value();
}

void DialogCANUDSSettings::on_buttonBox_rejected()
{
}

void DialogCANUDSSettings::on_comboBoxCANType_currentIndexChanged(int index)
{
    m_address.canTypeChanged(index);
}

void DialogCANUDSSettings::on_checkBoxExID_clicked(bool checked)
{
    m_address.extIdClicked(checked);
}
