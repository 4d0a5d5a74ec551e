#include "dialoggetstartaddr.h"
#include "ui_dialoggetstartaddr.h"

#include "hexfield.h"
#include "logfile.h"
#include "prompter.h"

#include <QDebug>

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
    // The validator lets through only hexadecimal digits; an empty field is
    // refused, the dialog stays open.
    const HexField::Number n = HexField::parseNumberUpTo(ui->lineEditAddr->text(), 0xFFFFFFFFu);
    if (!n.ok()) {
        qCWarning(logWindow).noquote() << "start address refused:" << HexField::problem(n);
        Prompter::warning(this, tr("警告"), tr("起始地址：%1").arg(HexField::problem(n)));
        return;
    }
    startAddr = uint32_t(n.value);
    accept();
}

void DialogGetStartAddr::on_buttonBox_rejected()
{
    // Cancel closes the dialog through the button box's connection to
    // reject(); nothing is kept.
}
