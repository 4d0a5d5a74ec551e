#ifndef FORMSIGCHANGETRIANGLEWAVE_H
#define FORMSIGCHANGETRIANGLEWAVE_H

#include "sigchangeform.h"

// Triangle change: rises by 2A/T per step for half a period of T steps from b, then falls back.
class FormSigChangeTriangleWave : public SigChangeForm
{
    Q_OBJECT

public:
    FormSigChangeTriangleWave(double min, double max, QWidget *parent = nullptr);

    int changeType() const override { return SigGen::Triangle; }
    // Shows n (limited to 1 .. 10000000) as the cycle and stores it.
    void setCycle(int n);

    double amplitude = 0.0;
    double parallelOffset = 0.0;
    int cycle = 10;

public slots:
    void on_spinBoxCycle_valueChanged(int value);
    void on_doubleSpinBoxAmplitude_valueChanged(double value);
    void on_doubleSpinBoxParallelOffset_valueChanged(double value);

protected:
    void fillParameters(SigGen::Params &p) const override;
};

#endif // FORMSIGCHANGETRIANGLEWAVE_H
