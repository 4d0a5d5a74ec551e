#ifndef FORMSIGCHANGESQUARE_H
#define FORMSIGCHANGESQUARE_H

#include "sigchangeform.h"

// Square change: level a (the maximum) for the first r percent of a period of T steps, level b (the
// minimum) for the rest.
class FormSigChangeSquare : public SigChangeForm
{
    Q_OBJECT

public:
    FormSigChangeSquare(double min, double max, QWidget *parent = nullptr);

    int changeType() const override { return SigGen::Square; }
    // Shows n (limited to 1 .. 10000000) as the cycle and stores it.
    void setCycle(int n);

    double cycle = 10.0;
    double duty = 50.0;
    double valueA = 0.0;
    double valueB = 0.0;

public slots:
    void on_spinBoxCycle_valueChanged(int value);
    void on_doubleSpinBoxDuty_valueChanged(double value);

protected:
    void fillParameters(SigGen::Params &p) const override;
    void limitsChanged() override;
};

#endif // FORMSIGCHANGESQUARE_H
