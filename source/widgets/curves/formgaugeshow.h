#ifndef FORMGAUGESHOW_H
#define FORMGAUGESHOW_H

#include "formsignalshow.h"

class GaugeCar;
class QGridLayout;

// A gauge of the signal's physical value over the signal's range, with its
// unit and two decimals.
class FormGaugeShow : public FormSignalShow
{
    Q_OBJECT

public:
    FormGaugeShow(DEV_STATE DevState, char CANIndex, DBC_MESSAGE DBCMsg, DBC_SIGNAL DBCSig, int ProtocolIndex,
                  int FormIndex, QWidget *parent = nullptr);
    FormGaugeShow(DEV_STATE DevState, char LINIndex, LDFDecoder::LIN_FRAME Frame, LDFDecoder::LIN_SIGNAL Signal,
                  int FormIndex, QWidget *parent = nullptr);

    GaugeCar *gauge() const { return gaugeCar; }
    double value() const { return Value; }

protected:
    void takeResult(uint64_t raw, double physical, const QString *unit) override;
    void refresh() override;

private:
    void buildForm();

    QGridLayout *gridLayout = nullptr;
    GaugeCar *gaugeCar = nullptr;
    double Value = 0.0;
};

#endif // FORMGAUGESHOW_H
