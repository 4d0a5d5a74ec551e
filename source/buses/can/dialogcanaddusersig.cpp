/*
 * Fills a form from copies of a CAN message and a signal, and on OK turns the form back into the
 * two public records. The constructor maps record values to box indices and on_buttonBox_accepted
 * maps them back, so the two have to change together. The records are written only after the text
 * checks have passed. They count only after Accepted, since the message name and ID are already
 * replaced when the overwrite question is asked.
 */
#include "dialogcanaddusersig.h"
#include "ui_dialogcanaddusersig.h"

#include "dbccoding.h"
#include "prompter.h"

DialogCANAddUserSig::DialogCANAddUserSig(const DBC_MESSAGE &message, const DBC_SIGNAL &sig, QWidget *parent)
    : QDialog(parent)
    , DBCMsg(message)
    , DBCSig(sig)
    , ui(new Ui::DialogCANAddUserSig)
    , InitMsgName(message.Name)
{
    ui->setupUi(this);
    setWindowTitle(tr("编辑信号"));

    ui->lineEditMsgName->setText(message.Name);
    // The type first: extended raises the identifier's maximum.
    ui->comboBoxIDType->setCurrentIndex((message.ID & 0x80000000u) ? 1 : 0);
    // Bit 31 marks an extended identifier and is masked off here: 0x98FF1234 selects the extended
    // type and shows 0x18FF1234.
    ui->spinBoxMsgID->setValue(int(message.ID & 0x1FFFFFFFu));

    ui->lineEditSigName->setText(sig.Name);
    ui->lineEditSigUnit->setText(sig.Unit);
    ui->spinBoxSigLen->setValue(sig.Length);
    ui->spinBoxSigIndex->setValue(sig.StartBit);
    ui->doubleSpinBoxFactor->setValue(sig.Factor);
    ui->doubleSpinBoxOffset->setValue(sig.Offset);
    if (sig.ByteOrder == 0 || sig.ByteOrder == 1)
        ui->comboBoxByteOrder->setCurrentIndex(sig.ByteOrder);
    // The box joins two fields: index 0 is unsigned, 1 signed, and from 2 on it is ValueType + 1,
    // so ValueType 1 selects index 2 whatever IsSigned says. on_buttonBox_accepted undoes this
    // with type - 1.
    const int type = sig.ValueType != 0 ? sig.ValueType + 1 : (sig.IsSigned ? 1 : 0);
    if (type >= 0 && type < ui->comboBoxValueType->count())
        ui->comboBoxValueType->setCurrentIndex(type);
    // Setting an index that is already current emits no signal, so the handler is called directly
    // to give the factor and offset boxes their state.
    on_comboBoxValueType_currentIndexChanged(ui->comboBoxValueType->currentIndex());
}

DialogCANAddUserSig::~DialogCANAddUserSig()
{
    delete ui;
}

void DialogCANAddUserSig::on_comboBoxIDType_currentIndexChanged(int index)
{
    ui->spinBoxMsgID->setMaximum(index == 1 ? 0x1FFFFFFF : 0x7FF);
}

void DialogCANAddUserSig::on_comboBoxValueType_currentIndexChanged(int index)
{
    // Factor and offset keep their values (and are still stored) while
    // disabled.
    ui->doubleSpinBoxFactor->setEnabled(index == 0);
    ui->doubleSpinBoxOffset->setEnabled(index == 0);
}

void DialogCANAddUserSig::on_buttonBox_accepted()
{
    if (ui->lineEditSigName->text().isEmpty() || ui->lineEditMsgName->text().isEmpty()) {
        Prompter::warning(this, tr("警告"), tr("帧名称或者信号名称为空！"));
        reject();
        return;
    }
    // The user-signal file separates its fields with commas and its records
    // with line ends; neither may stand in a name or unit.
    for (const QString &text : {ui->lineEditMsgName->text(), ui->lineEditSigName->text(), ui->lineEditSigUnit->text()}) {
        if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))) {
            Prompter::warning(this, tr("警告"), tr("名称和单位中不能含有逗号或换行符！"));
            reject();
            return;
        }
    }
    DBC_SIGNAL s;
    s.Name = ui->lineEditSigName->text();
    s.ByteOrder = ui->comboBoxByteOrder->currentIndex();
    s.StartBit = uint16_t(ui->spinBoxSigIndex->value());
    s.Length = uint16_t(ui->spinBoxSigLen->value());
    const int type = ui->comboBoxValueType->currentIndex();
    s.IsSigned = type > 0 ? 1 : 0;
    s.ValueType = type > 0 ? type - 1 : 0;
    s.Factor = ui->doubleSpinBoxFactor->value();
    s.Offset = ui->doubleSpinBoxOffset->value();
    s.Unit = ui->lineEditSigUnit->text();
    applyDefaultRange(s);

    DBCMsg.Name = ui->lineEditMsgName->text();
    DBCMsg.ID = uint32_t(ui->spinBoxMsgID->value()) | (ui->comboBoxIDType->currentIndex() == 1 ? 0x80000000u : 0u);
    // The ID alone may change without losing the signals. Only a name that differs from the one at
    // construction drops them, and the loop below then finds nothing to overwrite.
    if (DBCMsg.Name != InitMsgName)
        DBCMsg.Signals.clear();
    for (int i = 0; i < DBCMsg.Signals.size(); ++i) {
        if (DBCMsg.Signals.at(i).Name != s.Name)
            continue;
        const auto answer =
            Prompter::question(this, tr("警告"), tr("当前信号名称已存在，继续操作会覆盖之前信号，是否继续？"),
                               QMessageBox::Yes | QMessageBox::No);
        if (answer == QMessageBox::No) {
            reject();
            return;
        }
        DBCMsg.Signals.removeAt(i);
        break;
    }
    DBCSig = s;
    DBCMsg.Signals.append(s);
    accept();
}

void DialogCANAddUserSig::on_buttonBox_rejected()
{
    reject();
}
