#ifndef FORMSIGCHANGEEQUALDIFF_H
#define FORMSIGCHANGEEQUALDIFF_H

#include "sigchangeform.h"

// Arithmetic change: d added per step, one step every t milliseconds, cycling between the limits.
class FormSigChangeEqualDiff : public SigChangeForm
{
    Q_OBJECT

public:
    FormSigChangeEqualDiff(double min, double max, QWidget *parent = nullptr);

    int changeType() const override { return SigGen::EqualDiff; }

    double diffValue = 1.0;
    int changeTimeMs = 10;

public slots:
    void on_doubleSpinBoxDiff_valueChanged(double value);
    void on_spinBoxChangeTime_valueChanged(int value);

protected:
    void fillParameters(SigGen::Params &p) const override;
};

#endif // FORMSIGCHANGEEQUALDIFF_H
