#ifndef DIALOGELMOSFLASHLOADER_H
#define DIALOGELMOSFLASHLOADER_H

// "Elmos芯片读写": the Elmos programming station. Forms per usable channel,
// the application, EEPROM and ROM images, speed (12/24/48/60 kbit/s), test
// files, burn log and batch (ChipStation), and the read-out group: the
// program memory or the EEPROM of one chip into an Intel HEX or raw file.
//
// Read-out: a loader in its own thread (a run keeper of the station's own,
// so read-outs are not logged as programming runs), at the station's speed;
// refused on a channel a run uses and for a range beyond 64 KiB; the file is
// written through QSaveFile only after a complete read, and a failed read
// leaves an existing file untouched and says so. Closing during a read-out
// asks like closing during runs (ChipStation); an accepted close stops the
// read-out and switches auto-programming off.

#include "chipstation.h"

class Elmos_LIN_Loader;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSpinBox;

class DialogElmosFlashLoader : public ChipStation
{
    Q_OBJECT

public:
    DialogElmosFlashLoader(QList<DEV_STATE> DevStateList, QWidget *parent = nullptr);

    QLineEdit *appFileEdit() const { return m_appFile; }
    QLineEdit *eepromFileEdit() const { return m_eepromFile; }
    QComboBox *speedBox() const { return m_speed; }
    QComboBox *readChannelBox() const { return m_readChannel; }
    QLineEdit *readAppFileEdit() const { return m_readAppFile; }
    QSpinBox *userStartBox() const { return m_userStart; }
    QSpinBox *userSizeBox() const { return m_userSize; }
    QLabel *readStatusLabel() const { return m_readStatus; }
    bool readRunning() const { return m_reader != nullptr; }

public slots:
    void on_pushButtonReadUser_clicked();
    void on_pushButtonReadEEPROM_clicked();
    void on_ReadProcessEnd(int DevHandle, char Channel, bool state);
    void on_DevStateChanged(QList<DEV_STATE> DevStateList);

protected:
    ChipChannelForm *createForm(const DEV_STATE &dev, int channel) override;
    void applySettingsToForms() override;
    bool ownWorkRunning() const override { return m_reader != nullptr; }
    void stopOwnWork() override;

private:
    void buildReadChannelList(const QList<DEV_STATE> &list);
    void startRead(bool program);
    QStringList testFiles() const;
    int speedBps() const;

    QList<DEV_STATE> m_devices;
    QLineEdit *m_appFile, *m_eepromFile, *m_romFile, *m_readAppFile, *m_readEepromFile;
    QComboBox *m_speed, *m_readChannel;
    QListWidget *m_testFiles;
    QSpinBox *m_nadRead, *m_userStart, *m_userSize, *m_eepromNad, *m_eepromStart, *m_eepromSize;
    QProgressBar *m_readProgress;
    QLabel *m_readStatus;
    QPushButton *m_readUser, *m_readEeprom;
    ChipRunKeeper *m_readKeeper;
    QString m_readPath;
    uint32_t m_readBase = 0;
    Elmos_LIN_Loader *m_reader = nullptr;
};

#endif // DIALOGELMOSFLASHLOADER_H
