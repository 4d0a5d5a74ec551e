#ifndef DIALOGELMOSFLASHLOADER_H
#define DIALOGELMOSFLASHLOADER_H

// "Elmos芯片读写": the Elmos programming station. Forms per usable channel,
// the application, EEPROM and ROM images, speed (12/24/48/60 kbit/s), test
// files, burn log and batch (ChipStation), and the read-out group: the
// program memory or the EEPROM of one chip into an Intel HEX or raw file.
//
// Read-out (ChipReadStation): at the station's speed, with the node address
// of its row; a read without a channel or file name is refused with a
// warning.

#include "chipreadstation.h"

class Elmos_LIN_Loader;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSpinBox;

class DialogElmosFlashLoader : public ChipReadStation
{
    Q_OBJECT

public:
    DialogElmosFlashLoader(QList<DEV_STATE> DevStateList, QWidget *parent = nullptr);

    QLineEdit *appFileEdit() const { return m_appFile; }
    QLineEdit *eepromFileEdit() const { return m_eepromFile; }
    QComboBox *speedBox() const { return m_speed; }
    QLineEdit *readAppFileEdit() const { return m_readAppFile; }
    QSpinBox *userStartBox() const { return m_userStart; }
    QSpinBox *userSizeBox() const { return m_userSize; }

protected:
    ChipChannelForm *createForm(const DEV_STATE &dev, int channel) override;
    void applySettingsToForms() override;
    void startRead(bool program) override;

private:
    int speedBps() const;

    QLineEdit *m_appFile, *m_eepromFile, *m_romFile, *m_readAppFile, *m_readEepromFile;
    QComboBox *m_speed;
    QSpinBox *m_nadRead, *m_userStart, *m_userSize, *m_eepromNad, *m_eepromStart, *m_eepromSize;
};

#endif // DIALOGELMOSFLASHLOADER_H
