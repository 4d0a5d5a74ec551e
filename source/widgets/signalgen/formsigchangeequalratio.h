/*
 * Edits a start value and a ratio on top of the base class's two limits, and hands both to the
 * snapshot through fillParameters().
 */
#ifndef FORMSIGCHANGEEQUALRATIO_H
#define FORMSIGCHANGEEQUALRATIO_H

#include "sigchangeform.h"

// Geometric change: a*q^N, restarting at N = 0 when it leaves the limits.
class FormSigChangeEqualRatio : public SigChangeForm
{
    Q_OBJECT

public:
    FormSigChangeEqualRatio(double min, double max, QWidget *parent = nullptr);

    int changeType() const override { return SigGen::EqualRatio; }

    double initValue = 1.0;
    // With both defaults the formula gives 1, 1.05 and 1.1025 for N = 0, 1 and 2.
    double ratioValue = 1.05;

public slots:
    void on_doubleSpinBoxInitValue_valueChanged(double value);
    void on_doubleSpinBoxRatio_valueChanged(double value);

protected:
    void fillParameters(SigGen::Params &p) const override;
};

#endif // FORMSIGCHANGEEQUALRATIO_H
