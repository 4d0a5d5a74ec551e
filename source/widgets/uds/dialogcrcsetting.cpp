#include "dialogcrcsetting.h"
#include "ui_dialogcrcsetting.h"

#include <QIntValidator>

#include <algorithm>

namespace {

quint32 readHex(const QString &text)
{
    QString t = text.trimmed();
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        t = t.mid(2);
    bool ok = false;
    const quint32 v = t.toUInt(&ok, 16);
    return ok ? v : 0;
}

} // namespace

DialogCRCSetting::DialogCRCSetting(const CrcModel &model, QWidget *parent)
    : QDialog(parent), CRCModel(model), ui(new Ui::DialogCRCSetting)
{
    ui->setupUi(this);
    ui->lineEditCRCWidth->setValidator(new QIntValidator(0, 255, ui->lineEditCRCWidth));
    ui->lineEditCRCName->setText(model.name);
    ui->lineEditCRCWidth->setText(QString::number(model.width));
    ui->lineEditCRCPoly->setText(hexText(model.poly, model.width));
    ui->lineEditCRCInitValue->setText(hexText(model.init, model.width));
    ui->lineEditCRCXOROutput->setText(hexText(model.xorout, model.width));
    ui->checkBoxCRCNotInput->setChecked(model.refin);
    ui->checkBoxCRCNotOutput->setChecked(model.refout);
}

DialogCRCSetting::~DialogCRCSetting()
{
    delete ui;
}

QString DialogCRCSetting::hexText(quint32 value, int width)
{
    return QStringLiteral("0x") + QStringLiteral("%1").arg(value, (width + 3) / 4, 16, QLatin1Char('0')).toUpper();
}

void DialogCRCSetting::on_buttonBox_accepted()
{
    CRCModel.name = ui->lineEditCRCName->text();
    bool ok = false;
    const uint width = ui->lineEditCRCWidth->text().trimmed().toUInt(&ok, 10);
    // The width is one byte: a larger number is cut to 255, not wrapped.
    CRCModel.width = quint8(ok ? std::min(width, 255u) : 0);
    CRCModel.poly = readHex(ui->lineEditCRCPoly->text());
    CRCModel.init = readHex(ui->lineEditCRCInitValue->text());
    CRCModel.xorout = readHex(ui->lineEditCRCXOROutput->text());
    CRCModel.refout = ui->checkBoxCRCNotOutput->isChecked();
    CRCModel.refin = ui->checkBoxCRCNotInput->isChecked();
}

void DialogCRCSetting::on_buttonBox_rejected()
{
    close();
}
