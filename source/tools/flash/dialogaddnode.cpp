#include "dialogaddnode.h"
#include "ui_dialogaddnode.h"

DialogAddNode::DialogAddNode(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::DialogAddNode)
{
    ui->setupUi(this);
    nodeAddr = 1;
}

DialogAddNode::~DialogAddNode() = default;

void DialogAddNode::on_pushButtonOK_clicked()
{
    nodeAddr = ui->spinBoxNodeAddr->value();
    nodeType = ui->comboBoxNodeType->currentText() == QLatin1String("BOOT") ? 0x55 : 0xAA;
    accept();
}

void DialogAddNode::on_pushButtonCancel_clicked()
{
    reject();
}
