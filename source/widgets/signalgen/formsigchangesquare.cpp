/*
 * Edits the period and duty of a square wave, while its two levels have no rows of their own and
 * are copied from the limits.
 */
#include "formsigchangesquare.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QSpinBox>

FormSigChangeSquare::FormSigChangeSquare(double min, double max, QWidget *parent)
    : SigChangeForm(84, parent)
{
    setObjectName(QStringLiteral("FormSigChangeSquare"));
    resize(400, 106);
    addIntRow(0, tr("周期次数(T)："), "spinBoxCycle", 1, 10000000, int(cycle));
    addDoubleRow(1, tr("占空比[%](r)："), "doubleSpinBoxDuty", 0, 100, 3, duty);
    addLimitRows(3, tr("最大值(a)："), 2, tr("最小值(b)："));
    finishSetup(min, max);
}

void FormSigChangeSquare::fillParameters(SigGen::Params &p) const
{
    // The cast loses nothing: the box yields whole numbers up to 10000000, which a double holds
    // exactly.
    p.cycle = int(cycle);
    p.duty = duty;
    p.valueA = valueA;
    p.valueB = valueB;
}

void FormSigChangeSquare::on_spinBoxCycle_valueChanged(int value)
{
    cycle = double(value);
    emit valueChanged();
}

void FormSigChangeSquare::on_doubleSpinBoxDuty_valueChanged(double value)
{
    duty = value;
    emit valueChanged();
}

void FormSigChangeSquare::setCycle(int n)
{
    auto *box = findChild<QSpinBox *>(QStringLiteral("spinBoxCycle"));
    box->setValue(n);
    cycle = double(box->value());
    // Signals even if the box already showed n, in which case its own slot does not run.
    emit valueChanged();
}

// finishSetup() ends with this call, so the levels replace their 0.0 before the constructor
// returns.
void FormSigChangeSquare::limitsChanged()
{
    valueA = maxValue;
    valueB = minValue;
}
