#include "formcanudsdelay.h"
#include "ui_formcanudsdelay.h"

FormCANUDSDelay::FormCANUDSDelay(const UDS_BOOT_PARA &para, QWidget *parent)
    : QWidget(parent), ui(new Ui::FormCANUDSDelay)
{
    ui->setupUi(this);
    ui->spinBoxDelay->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    ui->spinBoxDelay->setValue(para.UDSData.DelayMs);
    ui->lineEditDescribe->setText(para.UDSData.Name);
}

FormCANUDSDelay::~FormCANUDSDelay()
{
    delete ui;
}

QString FormCANUDSDelay::getDescribe() const
{
    return ui->lineEditDescribe->text();
}

int FormCANUDSDelay::getDelayTime() const
{
    return ui->spinBoxDelay->value();
}
