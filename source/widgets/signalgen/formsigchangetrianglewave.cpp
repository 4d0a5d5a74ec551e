/*
 * Edits period, amplitude and vertical offset of a triangle wave, with slots that store each edit
 * and a setter for the period.
 */
#include "formsigchangetrianglewave.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QSpinBox>

FormSigChangeTriangleWave::FormSigChangeTriangleWave(double min, double max, QWidget *parent)
    : SigChangeForm(78, parent)
{
    setObjectName(QStringLiteral("FormSigChangeTriangleWave"));
    resize(400, 134);
    // The wave starts out peaking at the maximum: with max = 100, T = 10 and offset 0 it climbs 20
    // per step and reaches 100 after 5 steps.
    amplitude = max;
    addIntRow(0, tr("周期次数(T)："), "spinBoxCycle", 1, 10000000, cycle);
    addDoubleRow(1, tr("幅值(A)："), "doubleSpinBoxAmplitude", -10000000, 10000000, 3, amplitude);
    addDoubleRow(2, tr("纵向偏移(b)："), "doubleSpinBoxParallelOffset", -10000000, 10000000, 3, parallelOffset);
    addLimitRows(4, tr("最大值："), 3, tr("最小值："));
    finishSetup(min, max);
    // Takes back what the box shows, since it rounds to three decimals and clips at 10000000
    // either way.
    amplitude = findChild<QDoubleSpinBox *>(QStringLiteral("doubleSpinBoxAmplitude"))->value();
}

void FormSigChangeTriangleWave::fillParameters(SigGen::Params &p) const
{
    p.amplitude = amplitude;
    p.parallelOffset = parallelOffset;
    p.cycle = cycle;
}

void FormSigChangeTriangleWave::on_spinBoxCycle_valueChanged(int value)
{
    cycle = value;
    emit valueChanged();
}

void FormSigChangeTriangleWave::on_doubleSpinBoxAmplitude_valueChanged(double value)
{
    amplitude = value;
    emit valueChanged();
}

void FormSigChangeTriangleWave::on_doubleSpinBoxParallelOffset_valueChanged(double value)
{
    parallelOffset = value;
    emit valueChanged();
}

void FormSigChangeTriangleWave::setCycle(int n)
{
    auto *box = findChild<QSpinBox *>(QStringLiteral("spinBoxCycle"));
    box->setValue(n);
    // Reads the box rather than n, because the box clips: n = 0 is stored as 1.
    cycle = box->value();
    emit valueChanged();
}
