#ifndef FORMBOOLSHOW_H
#define FORMBOOLSHOW_H

#include "formsignalshow.h"

class LightButton;
class QGridLayout;

// A lamp lit while the signal's raw value is not 0. Grey until its first
// refresh, then off until a frame turns it on. A click on the lamp picks
// the colour it is lit in.
class FormBoolShow : public FormSignalShow
{
    Q_OBJECT

public:
    FormBoolShow(DEV_STATE DevState, char CANIndex, DBC_MESSAGE DBCMsg, DBC_SIGNAL DBCSig, int ProtocolIndex,
                 int FormIndex, QWidget *parent = nullptr);
    FormBoolShow(DEV_STATE DevState, char LINIndex, LDFDecoder::LIN_FRAME Frame, LDFDecoder::LIN_SIGNAL Signal,
                 int FormIndex, QWidget *parent = nullptr);

    LightButton *lamp() const { return lightButton; }

public slots:
    void on_lightButton_clicked();

protected:
    void takeResult(uint64_t raw, double physical, const QString *unit) override;
    void refresh() override;

private:
    void buildForm();

    QGridLayout *gridLayout = nullptr;
    LightButton *lightButton = nullptr;
    bool LampState = false;
};

#endif // FORMBOOLSHOW_H
