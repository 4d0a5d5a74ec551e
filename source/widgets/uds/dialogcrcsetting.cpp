#include "dialogcrcsetting.h"
#include "ui_dialogcrcsetting.h"

#include "hexfield.h"
#include "logfile.h"
#include "prompter.h"

#include <QDebug>
#include <QLineEdit>

#include <QIntValidator>

#include <algorithm>

namespace {

// A 32-bit hexadecimal field ("0x" allowed); false and the problem when it
// does not read.
bool readHex(const QString &text, quint32 *value, QString *problem)
{
    const HexField::Number n = HexField::parseNumberUpTo(text, 0xFFFFFFFFu);
    if (!n.ok()) {
        *problem = HexField::problem(n);
        return false;
    }
    *value = quint32(n.value);
    return true;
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
    // A hexadecimal field that does not read keeps the model's value and is
    // named, never read as 0.
    const struct
    {
        QLineEdit *edit;
        quint32 *value;
        const char *name;
    } fields[] = {{ui->lineEditCRCPoly, &CRCModel.poly, "Poly"},
                  {ui->lineEditCRCInitValue, &CRCModel.init, "Init"},
                  {ui->lineEditCRCXOROutput, &CRCModel.xorout, "XorOut"}};
    for (const auto &f : fields) {
        QString problem;
        if (!readHex(f.edit->text(), f.value, &problem)) {
            qCWarning(logWindow).noquote() << "CRC setting" << f.name << "not taken:" << problem;
            Prompter::warning(this, tr("警告"), tr("%1：%2").arg(QLatin1String(f.name), problem));
        }
    }
    CRCModel.refout = ui->checkBoxCRCNotOutput->isChecked();
    CRCModel.refin = ui->checkBoxCRCNotInput->isChecked();
}

void DialogCRCSetting::on_buttonBox_rejected()
{
    close();
}
