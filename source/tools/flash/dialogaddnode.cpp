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
    nodeType = ui->comboBoxNodeType->currentIndex() == 0 ? 0x55 : 0xAA; // "BOOT", else "APP"
    accept();
}

void DialogAddNode::on_pushButtonCancel_clicked()
{
    reject();
}
