/*
 * Holds the four sine parameters; each slot copies its spin box's value into a member, and
 * fillParameters() copies the members into the snapshot.
 */
#ifndef FORMSIGCHANGESIN_H
#define FORMSIGCHANGESIN_H

#include "sigchangeform.h"

// Sine change: A*sin(w*N+p)+k.
class FormSigChangeSin : public SigChangeForm
{
    Q_OBJECT

public:
    FormSigChangeSin(double min, double max, QWidget *parent = nullptr);

    int changeType() const override { return SigGen::Sine; }

    double amplitude = 0.0;
    // Radians per step: at 0.01 a full wave takes 2*pi / 0.01, about 628 steps.
    double angularSpeed = 0.01;
    double initPhase = 0.0;
    double offset = 0.0;

public slots:
    void on_doubleSpinBoxAmplitude_valueChanged(double value);
    void on_doubleSpinBoxAngularSpeed_valueChanged(double value);
    void on_doubleSpinBoxInitPhase_valueChanged(double value);
    void on_doubleSpinBoxOffset_valueChanged(double value);

protected:
    void fillParameters(SigGen::Params &p) const override;
};

#endif // FORMSIGCHANGESIN_H
