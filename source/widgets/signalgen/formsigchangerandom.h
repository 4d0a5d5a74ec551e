#ifndef FORMSIGCHANGERANDOM_H
#define FORMSIGCHANGERANDOM_H

#include "sigchangeform.h"

// Random change: whole steps above the minimum, inside the limits. The sender draws the values from
// its own generator (SigGen::next).
class FormSigChangeRandom : public SigChangeForm
{
    Q_OBJECT

public:
    FormSigChangeRandom(double min, double max, QWidget *parent = nullptr);

    int changeType() const override { return SigGen::Random; }

protected:
    void fillParameters(SigGen::Params &p) const override;
};

#endif // FORMSIGCHANGERANDOM_H
