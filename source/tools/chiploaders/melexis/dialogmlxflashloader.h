#ifndef DIALOGMLXFLASHLOADER_H
#define DIALOGMLXFLASHLOADER_H

// "MLX芯片烧写": the Melexis programming station. Forms per usable channel,
// the loader, application and NVRAM images, protocol (LIN / FastLIN) and
// fast speed, test files, burn log and batch (ChipStation), and the
// read-out group: flash or NVRAM of one chip into an Intel HEX or raw file.
//
// Read-out (ChipReadStation): in the station's protocol and fast speed, at
// the group's node address; a read without a channel or file name is
// refused in the group's status.

#include "chipreadstation.h"

class FormMLXFlashLoader;
class MlxLoader;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSpinBox;

class DialogMLXFlashLoader : public ChipReadStation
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
    QLineEdit *readAppFileEdit() const { return m_readAppFile; }
    QSpinBox *userStartBox() const { return m_userStart; }
    QSpinBox *userSizeBox() const { return m_userSize; }

protected:
    ChipChannelForm *createForm(const DEV_STATE &dev, int channel) override;
    void applySettingsToForms() override;
    void startRead(bool program) override;

private:

    QLineEdit *m_loaderFile, *m_appFile, *m_nvramFile, *m_readAppFile, *m_readNvramFile;
    QComboBox *m_protocol, *m_speed;
    QSpinBox *m_nodeAddrRead, *m_userStart, *m_userSize, *m_nvramStart, *m_nvramSize;
};

#endif // DIALOGMLXFLASHLOADER_H
