#include "formsigchangeequalratio.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QSpinBox>

FormSigChangeEqualRatio::FormSigChangeEqualRatio(double min, double max, QWidget *parent)
    : SigChangeForm(66, parent)
{
    setObjectName(QStringLiteral("FormSigChangeEqualRatio"));
    resize(400, 106);
    addDoubleRow(0, tr("初始值(a)："), "doubleSpinBoxInitValue", -10000000, 10000000, 3, initValue);
    addDoubleRow(1, tr("比值(q)："), "doubleSpinBoxRatio", -10000000, 10000000, 3, ratioValue);
    addLimitRows(3, tr("最大值："), 2, tr("最小值："));
    finishSetup(min, max);
}

void FormSigChangeEqualRatio::fillParameters(SigGen::Params &p) const
{
    p.initValue = initValue;
    p.ratioValue = ratioValue;
}

void FormSigChangeEqualRatio::on_doubleSpinBoxInitValue_valueChanged(double value)
{
    initValue = value;
    emit valueChanged();
}

void FormSigChangeEqualRatio::on_doubleSpinBoxRatio_valueChanged(double value)
{
    ratioValue = value;
    emit valueChanged();
}
