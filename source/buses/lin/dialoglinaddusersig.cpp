#include "dialoglinaddusersig.h"

#include "linusersignalfile.h"
#include "prompter.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpacerItem>
#include <QSpinBox>

namespace {

QLabel *label(QWidget *parent, const QString &text)
{
    return new QLabel(text, parent);
}

} // namespace

DialogLINAddUserSig::DialogLINAddUserSig(const LDFDecoder::LIN_FRAME &frame, const LDFDecoder::LIN_SIGNAL &sig,
                                         QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DialogLINAddUserSig"));
    resize(384, 244);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    lineEditFrameName = new QLineEdit(this);
    lineEditFrameName->setObjectName(QStringLiteral("lineEditFrameName"));
    spinBoxFrameID = new QSpinBox(this);
    spinBoxFrameID->setObjectName(QStringLiteral("spinBoxFrameID"));
    spinBoxFrameID->setRange(0, 63);
    spinBoxFrameID->setDisplayIntegerBase(16);
    lineEditSigName = new QLineEdit(this);
    lineEditSigName->setObjectName(QStringLiteral("lineEditSigName"));
    lineEditSigUnits = new QLineEdit(this);
    lineEditSigUnits->setObjectName(QStringLiteral("lineEditSigUnits"));
    spinBoxSigIndex = new QSpinBox(this);
    spinBoxSigIndex->setObjectName(QStringLiteral("spinBoxSigIndex"));
    spinBoxSigIndex->setRange(0, 63);
    spinBoxSigLen = new QSpinBox(this);
    spinBoxSigLen->setObjectName(QStringLiteral("spinBoxSigLen"));
    spinBoxSigLen->setRange(1, 64);
    doubleSpinBoxSigOffset = new QDoubleSpinBox(this);
    doubleSpinBoxSigOffset->setObjectName(QStringLiteral("doubleSpinBoxSigOffset"));
    doubleSpinBoxSigOffset->setDecimals(4);
    doubleSpinBoxSigOffset->setRange(-100000, 100000);
    doubleSpinBoxSigScale = new QDoubleSpinBox(this);
    doubleSpinBoxSigScale->setObjectName(QStringLiteral("doubleSpinBoxSigScale"));
    doubleSpinBoxSigScale->setDecimals(4);
    doubleSpinBoxSigScale->setRange(-100000, 100000);
    doubleSpinBoxSigScale->setValue(1);
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));

    QLabel *idLabel = label(this, tr("ID(Hex)："));
    idLabel->setMinimumWidth(60);
    grid->addWidget(label(this, tr("  帧名称：")), 0, 0);
    grid->addWidget(lineEditFrameName, 0, 1);
    grid->addWidget(idLabel, 0, 2);
    grid->addWidget(spinBoxFrameID, 0, 3);
    grid->addWidget(label(this, tr("信号名称：")), 1, 0);
    grid->addWidget(lineEditSigName, 1, 1);
    grid->addWidget(label(this, tr("信号单位：")), 1, 2);
    grid->addWidget(lineEditSigUnits, 1, 3);
    grid->addWidget(label(this, tr("信号索引：")), 2, 0);
    grid->addWidget(spinBoxSigIndex, 2, 1);
    grid->addWidget(label(this, tr("信号长度：")), 2, 2);
    grid->addWidget(spinBoxSigLen, 2, 3);
    grid->addWidget(label(this, tr("信号偏移：")), 3, 0);
    grid->addWidget(doubleSpinBoxSigOffset, 3, 1);
    grid->addWidget(label(this, tr("信号缩放：")), 3, 2);
    grid->addWidget(doubleSpinBoxSigScale, 3, 3);
    grid->addWidget(label(this, tr("说明1：信号物理值=信号偏移+信号缩放*原始值")), 5, 0, 1, 4);
    QLabel *note2 = label(this, tr("说明2：同一个ID对应的帧名称必须一致，且必须填帧名称"));
    note2->setWordWrap(true);
    grid->addWidget(note2, 6, 0, 1, 4);
    grid->addWidget(label(this, tr("说明3：信号名称必须填，且不能重复")), 7, 0, 1, 4);
    grid->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding), 8, 0);
    grid->addWidget(buttonBox, 9, 0, 1, 4);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    QMetaObject::connectSlotsByName(this);

    setWindowTitle(tr("编辑信号"));
    UserFrame = frame;
    UserSignal = sig;
    OldFrameName = frame.Name;
    lineEditFrameName->setText(frame.Name);
    spinBoxFrameID->setValue(frame.ID & 63);
    spinBoxSigLen->setValue(int(qMin<uint32_t>(sig.Size, 64)));
    spinBoxSigIndex->setValue(sig.Offset);
    spinBoxSigLen->setValue(int(qMin<uint32_t>(sig.Size, 64)));
    lineEditSigName->setText(sig.Name);
    if (!sig.PhysicalValues.isEmpty()) {
        lineEditSigUnits->setText(sig.PhysicalValues.first().Unit);
        doubleSpinBoxSigScale->setValue(sig.PhysicalValues.first().Scale);
        doubleSpinBoxSigOffset->setValue(sig.PhysicalValues.first().Offset);
    } else {
        lineEditSigUnits->setText(QStringLiteral("Unit String"));
        doubleSpinBoxSigScale->setValue(1);
        doubleSpinBoxSigOffset->setValue(0);
    }
}

void DialogLINAddUserSig::on_spinBoxSigIndex_valueChanged(int value)
{
    spinBoxSigLen->setMaximum(64 - value);
}

void DialogLINAddUserSig::on_buttonBox_accepted()
{
    if (lineEditSigName->text().isEmpty() || lineEditFrameName->text().isEmpty()) {
        Prompter::warning(this, tr("警告"), tr("帧名称或者信号名称为空！"));
        reject();
        return;
    }
    for (const QString &text : {lineEditFrameName->text(), lineEditSigName->text(), lineEditSigUnits->text()}) {
        if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))) {
            Prompter::warning(this, tr("警告"), tr("名称和单位中不能含有逗号或换行符！"));
            reject();
            return;
        }
    }
    const LDFDecoder::LIN_SIGNAL s = LINUserSignalFile::makeSignal(
        lineEditSigName->text(), spinBoxSigLen->value(), spinBoxSigIndex->value(), doubleSpinBoxSigScale->value(),
        doubleSpinBoxSigOffset->value(), lineEditSigUnits->text());
    UserFrame.Name = lineEditFrameName->text();
    UserFrame.ID = uint8_t(spinBoxFrameID->value());
    if (UserFrame.Name != OldFrameName)
        UserFrame.Signals.clear();
    for (int i = 0; i < UserFrame.Signals.size(); ++i) {
        if (UserFrame.Signals.at(i).Name != s.Name)
            continue;
        const auto answer =
            Prompter::question(this, tr("警告"), tr("当前信号名称已存在，继续操作会覆盖之前信号，是否继续？"),
                               QMessageBox::Yes | QMessageBox::No);
        if (answer != QMessageBox::Yes) {
            reject();
            return;
        }
        UserFrame.Signals.removeAt(i);
        break;
    }
    UserSignal = s;
    UserFrame.Signals.append(s);
    accept();
}

void DialogLINAddUserSig::on_buttonBox_rejected()
{
    reject();
}
