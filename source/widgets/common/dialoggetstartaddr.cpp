#include "dialoggetstartaddr.h"
#include "ui_dialoggetstartaddr.h"

#include <QRegExp>
#include <QRegExpValidator>

DialogGetStartAddr::DialogGetStartAddr(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::DialogGetStartAddr)
{
    ui->setupUi(this);
    // Hexadecimal digits only, at most eight; fewer are accepted too.
    ui->lineEditAddr->setValidator(
        new QRegExpValidator(QRegExp(QStringLiteral("[A-Fa-f0-9]{8}")), ui->lineEditAddr));
    ui->lineEditAddr->setText(QStringLiteral("00000000"));
}

DialogGetStartAddr::~DialogGetStartAddr() = default;

void DialogGetStartAddr::on_buttonBox_accepted()
{
    // The validator lets through only hexadecimal digits, so the conversion
    // cannot fail; an empty field gives 0.
    startAddr = ui->lineEditAddr->text().toUInt(nullptr, 16);
    accept();
}

void DialogGetStartAddr::on_buttonBox_rejected()
{
    // Cancel closes the dialog through the button box's connection to
    // reject(); nothing is kept.
}
