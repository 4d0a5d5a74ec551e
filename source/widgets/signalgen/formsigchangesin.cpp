/*
 * Lays out four parameter rows and two limit rows for a sine, then keeps the members in step with
 * the boxes through slots that end in valueChanged().
 */
#include "formsigchangesin.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QSpinBox>

FormSigChangeSin::FormSigChangeSin(double min, double max, QWidget *parent)
    : SigChangeForm(66, parent)
{
    setObjectName(QStringLiteral("FormSigChangeSin"));
    resize(346, 162);
    // Half the maximum for both makes the sine run from 0 to max: with max = 255 it swings 127.5
    // around 127.5. The minimum plays no part.
    amplitude = max * 0.5;
    offset = max * 0.5;
    addDoubleRow(0, tr("振幅(A)："), "doubleSpinBoxAmplitude", -10000000, 10000000, 3, amplitude);
    addDoubleRow(1, tr("角速度(w)："), "doubleSpinBoxAngularSpeed", -10000000, 10000000, 6, angularSpeed);
    addDoubleRow(2, tr("初相(p)："), "doubleSpinBoxInitPhase", -10000000, 10000000, 6, initPhase);
    addDoubleRow(3, tr("偏移(k)："), "doubleSpinBoxOffset", -10000000, 10000000, 6, offset);
    addLimitRows(5, tr("最大值："), 4, tr("最小值："));
    // The rows must exist by now, because slots are connected by object name to the children found
    // at this moment. Values set earlier ran no slot.
    finishSetup(min, max);
    // The boxes hold three or six decimals: the members take what they show.
    amplitude = findChild<QDoubleSpinBox *>(QStringLiteral("doubleSpinBoxAmplitude"))->value();
    // With max = 0.2468 both members start at 0.1234; the amplitude box rounds that to 0.123,
    // while the offset box keeps 0.1234.
    offset = findChild<QDoubleSpinBox *>(QStringLiteral("doubleSpinBoxOffset"))->value();
}

void FormSigChangeSin::fillParameters(SigGen::Params &p) const
{
    p.amplitude = amplitude;
    p.angularSpeed = angularSpeed;
    p.initPhase = initPhase;
    p.offset = offset;
}

void FormSigChangeSin::on_doubleSpinBoxAmplitude_valueChanged(double value)
{
    amplitude = value;
    emit valueChanged();
}

void FormSigChangeSin::on_doubleSpinBoxAngularSpeed_valueChanged(double value)
{
    angularSpeed = value;
    emit valueChanged();
}

void FormSigChangeSin::on_doubleSpinBoxInitPhase_valueChanged(double value)
{
    initPhase = value;
    emit valueChanged();
}

void FormSigChangeSin::on_doubleSpinBoxOffset_valueChanged(double value)
{
    offset = value;
    emit valueChanged();
}
