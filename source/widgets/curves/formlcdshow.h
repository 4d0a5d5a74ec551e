#ifndef FORMLCDSHOW_H
#define FORMLCDSHOW_H

#include "formsignalshow.h"

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLCDNumber;

// A seven-segment number of the signal's physical value (six significant
// digits, at least five digit places) with the unit beside it. At the first
// refresh after its first value the window sizes itself (and its MDI
// sub-window) to the digits and the unit, once in its life; a window
// restored with a saved size sets sizeAdjusted first and keeps its size.
class FormLCDShow : public FormSignalShow
{
    Q_OBJECT

public:
    FormLCDShow(DEV_STATE DevState, char CANIndex, DBC_MESSAGE DBCMsg, DBC_SIGNAL DBCSig, int ProtocolIndex,
                int FormIndex, QWidget *parent = nullptr);
    FormLCDShow(DEV_STATE DevState, char LINIndex, LDFDecoder::LIN_FRAME Frame, LDFDecoder::LIN_SIGNAL Signal,
                int FormIndex, QWidget *parent = nullptr);

    bool sizeAdjusted = false;

    QLCDNumber *lcd() const { return lcdNumber; }
    QLabel *unitLabel() const { return labelUnit; }
    double value() const { return Value; }
    QString unitText() const { return UnitText; }

    // The window size for `digits` digit places and a unit label hinting
    // `unitHintWidth` pixels (0 without a unit): 48 per digit plus 24, or
    // plus the label and 40; the height 0.28 of the width, at most 140.
    static QSize autoSize(int digits, bool hasUnit, int unitHintWidth);

protected:
    void takeResult(uint64_t raw, double physical, const QString *unit) override;
    void refresh() override;

private:
    void buildForm();
    void showUnit(const QString &unit);

    QGridLayout *gridLayout = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QLCDNumber *lcdNumber = nullptr;
    QLabel *labelUnit = nullptr;
    double Value = 0.0;
    bool ValueArrived = false;
    QString UnitText;
};

#endif // FORMLCDSHOW_H
