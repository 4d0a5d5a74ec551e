#ifndef DIALOGMLXFLASHLOADER_H
#define DIALOGMLXFLASHLOADER_H

// "MLX芯片烧写": the Melexis programming station. Forms per usable channel,
// the loader, application and NVRAM images, protocol (LIN / FastLIN) and
// fast speed, test files, burn log and batch (ChipStation), and the
// read-out group: flash or NVRAM of one chip into an Intel HEX or raw file.
//
// Read-out: a loader in its own thread (a run keeper of the station's own,
// so read-outs are not logged as programming runs); refused on a channel a
// run uses; the file is written through QSaveFile only after a complete
// read, and a failed read leaves an existing file untouched and says so.
// Closing during a read-out asks like closing during runs (ChipStation);
// an accepted close stops the read-out and switches auto-programming off.

#include "chipstation.h"

class FormMLXFlashLoader;
class MlxLoader;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSpinBox;

class DialogMLXFlashLoader : public ChipStation
{
    Q_OBJECT

public:
    DialogMLXFlashLoader(QList<DEV_STATE> DevStateList, QWidget *parent = nullptr);

    // Widgets for tests and the station's own use.
    QLineEdit *loaderFileEdit() const { return m_loaderFile; }
    QLineEdit *appFileEdit() const { return m_appFile; }
    QLineEdit *nvramFileEdit() const { return m_nvramFile; }
    QComboBox *protocolBox() const { return m_protocol; }
    QComboBox *speedBox() const { return m_speed; }
    QComboBox *readChannelBox() const { return m_readChannel; }
    QLineEdit *readAppFileEdit() const { return m_readAppFile; }
    QSpinBox *userStartBox() const { return m_userStart; }
    QSpinBox *userSizeBox() const { return m_userSize; }
    QLabel *readStatusLabel() const { return m_readStatus; }
    bool readRunning() const;

public slots:
    void on_pushButtonReadUser_clicked();
    void on_pushButtonReadNVRAM_clicked();
    void on_ReadProcessEnd(int DevHandle, char Channel, bool state);
    void on_DevStateChanged(QList<DEV_STATE> DevStateList);

protected:
    ChipChannelForm *createForm(const DEV_STATE &dev, int channel) override;
    void applySettingsToForms() override;
    bool ownWorkRunning() const override { return m_reader != nullptr; }
    void stopOwnWork() override;

private:
    void buildReadChannelList(const QList<DEV_STATE> &list);
    void startRead(bool flash);
    QStringList testFiles() const;

    QList<DEV_STATE> m_devices;
    QLineEdit *m_loaderFile, *m_appFile, *m_nvramFile, *m_readAppFile, *m_readNvramFile;
    QComboBox *m_protocol, *m_speed, *m_readChannel;
    QListWidget *m_testFiles;
    QSpinBox *m_nodeAddrRead, *m_userStart, *m_userSize, *m_nvramStart, *m_nvramSize;
    QProgressBar *m_readProgress;
    QLabel *m_readStatus;
    ChipRunKeeper *m_readKeeper;
    QString m_readPath;
    uint32_t m_readBase = 0;
    MlxLoader *m_reader = nullptr;
};

#endif // DIALOGMLXFLASHLOADER_H
