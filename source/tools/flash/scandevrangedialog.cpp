#include "scandevrangedialog.h"
#include "ui_scandevrangedialog.h"

ScanDevRangeDialog::ScanDevRangeDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::ScanDevRangeDialog)
{
    ui->setupUi(this);
    timeOut = 100;
}

ScanDevRangeDialog::~ScanDevRangeDialog() = default;

void ScanDevRangeDialog::on_spinBoxStartAddr_valueChanged(int value)
{
    if (ui->spinBoxEndAddr->value() < value)
        ui->spinBoxEndAddr->setValue(value);
}

void ScanDevRangeDialog::on_spinBoxEndAddr_valueChanged(int value)
{
    if (ui->spinBoxStartAddr->value() > value)
        ui->spinBoxStartAddr->setValue(value);
}

void ScanDevRangeDialog::on_pushButtonConfirm_clicked()
{
    startAddr = ui->spinBoxStartAddr->value();
    endAddr = ui->spinBoxEndAddr->value();
    timeOut = ui->spinBoxTimeOut->value();
    accept();
}

void ScanDevRangeDialog::on_pushButtonCancel_clicked()
{
    reject();
}
