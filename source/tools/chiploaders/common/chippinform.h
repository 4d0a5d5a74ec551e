#ifndef CHIPPINFORM_H
#define CHIPPINFORM_H

// A channel form with the start input and the pass/fail outputs of the
// pin-capable adapters (Melexis, Elmos): auto-programming polls the
// channel's start input every 50 ms and starts a run while the form is
// idle; the status outputs are configured when ticked and set by the
// family's loader at a run's end. A neighbour channel sharing the pins can
// overwrite a result. On an adapter without pins both boxes are hidden.
//
// A family's form builds the two check boxes ("checkBoxAutoProg",
// "checkBoxOutState": the slots are connected by name) and hands them,
// with its pins, to bindPins().

#include "chipchannelform.h"

#include <cstdint>

class QCheckBox;

class ChipPinForm : public ChipChannelForm
{
    Q_OBJECT

public:
    // Auto-programming and status outputs (the check boxes' actions).
    void setAutoProg(bool on);
    void setOutState(bool on);
    bool autoProg() const { return m_autoProg; }
    bool outState() const { return m_outState; }

public slots:
    void on_checkBoxAutoProg_clicked(bool checked);
    void on_checkBoxOutState_clicked(bool checked);

protected:
    struct Pins
    {
        uint32_t input = 0;   // the start input of the channel
        uint32_t outputs = 0; // its pass and fail outputs
    };

    ChipPinForm(const DEV_STATE &dev, int channel, const LIN_CONFIG &lin, ChipRunKeeper *keeper,
                QWidget *parent = nullptr);
    // present: the adapter has the pins (else the boxes are hidden).
    void bindPins(QCheckBox *autoProg, QCheckBox *outState, const Pins &pins, bool present);
    // The status outputs were switched (a running loader may take it).
    virtual void outStateChanged(bool on) { Q_UNUSED(on) }

    void timerEvent(QTimerEvent *event) override;

private:
    QCheckBox *m_auto = nullptr;
    QCheckBox *m_out = nullptr;
    Pins m_pins;
    bool m_autoProg = false;
    bool m_outState = false;
    int m_timerId = 0;
};

#endif // CHIPPINFORM_H
