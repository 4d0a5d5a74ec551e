#ifndef FORMELMOSFLASHLOADER_H
#define FORMELMOSFLASHLOADER_H

// One channel of the Elmos station: node address (1..0x80), the station's
// application, EEPROM and ROM images, test files and speed;
// auto-programming and pass/fail outputs on pin-capable adapters
// (ChipPinForm). Every run is a new Elmos_LIN_Loader with the form's settings of
// that moment; the output box reaches a running loader too.

#include "chippinform.h"

#include <QPointer>

class Elmos_LIN_Loader;

class FormElmosFlashLoader : public ChipPinForm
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

protected:
    ChipLoader *createLoader() override;
    void outStateChanged(bool on) override;

private:
    QString m_eepromFile, m_romFile;
    int m_speed = 24000;
    QPointer<Elmos_LIN_Loader> m_current;
};

#endif // FORMELMOSFLASHLOADER_H
