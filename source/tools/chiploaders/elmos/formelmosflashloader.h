#ifndef FORMELMOSFLASHLOADER_H
#define FORMELMOSFLASHLOADER_H

// One channel of the Elmos station: node address (1..0x80), the station's
// application, EEPROM and ROM images, test files and speed;
// auto-programming from the channel's start input (polled every 50 ms, a
// run starts only while the form is idle) and pass/fail outputs on
// pin-capable adapters (LIN1/LIN2 and LIN3/LIN4 share their pins: a
// neighbour's run can overwrite a result). Ticking either pin box configures
// its pins. Every run is a new Elmos_LIN_Loader with the form's settings of
// that moment; the output box reaches a running loader too.

#include "chipchannelform.h"

#include <QPointer>

class Elmos_LIN_Loader;
class QCheckBox;

class FormElmosFlashLoader : public ChipChannelForm
{
    Q_OBJECT

public:
    FormElmosFlashLoader(const DEV_STATE &DevState, int LINIndex, const LIN_CONFIG &lin, int SpeedValue,
                         ChipRunKeeper *keeper, QWidget *parent = nullptr);

    void setEEPROMFile(const QString &path) { m_eepromFile = path; }
    void setROMFile(const QString &path) { m_romFile = path; }
    void setSpeedValue(int bps) { m_speed = bps; }
    QString eepromFile() const { return m_eepromFile; }
    int speedValue() const { return m_speed; }
    // Auto-programming and status outputs (the check boxes' actions).
    void setAutoProg(bool on);
    void setOutState(bool on);
    bool autoProg() const { return m_autoProg; }

public slots:
    void on_checkBoxAutoProg_clicked(bool checked);
    void on_checkBoxOutState_clicked(bool checked);

protected:
    ChipLoader *createLoader() override;
    void timerEvent(QTimerEvent *event) override;

private:
    QString m_eepromFile, m_romFile;
    int m_speed = 24000;
    bool m_autoProg = false;
    bool m_outState = false;
    int m_timerId = 0;
    QCheckBox *m_auto = nullptr;
    QCheckBox *m_out = nullptr;
    QPointer<Elmos_LIN_Loader> m_current;
};

#endif // FORMELMOSFLASHLOADER_H
