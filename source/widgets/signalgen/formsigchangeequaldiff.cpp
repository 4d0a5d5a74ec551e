#include "formsigchangeequaldiff.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QSpinBox>

FormSigChangeEqualDiff::FormSigChangeEqualDiff(double min, double max, QWidget *parent)
    : SigChangeForm(61, parent)
{
    setObjectName(QStringLiteral("FormSigChangeEqualDiff"));
    resize(304, 140);
    gridLayout->setContentsMargins(9, 9, 9, 9);
    addDoubleRow(0, tr("差值(d)："), "doubleSpinBoxDiff", -10000000, 10000000, 3, diffValue);
    addIntRow(1, tr("时间(ms)："), "spinBoxChangeTime", 1, 100000, changeTimeMs);
    addLimitRows(2, tr("最大值："), 3, tr("最小值："));
    finishSetup(min, max);
}

void FormSigChangeEqualDiff::fillParameters(SigGen::Params &p) const
{
    p.diffValue = diffValue;
    p.changeTimeMs = changeTimeMs;
}

void FormSigChangeEqualDiff::on_doubleSpinBoxDiff_valueChanged(double value)
{
    diffValue = value;
    emit valueChanged();
}

void FormSigChangeEqualDiff::on_spinBoxChangeTime_valueChanged(int value)
{
    changeTimeMs = value;
    emit valueChanged();
}
