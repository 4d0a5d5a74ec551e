#ifndef CHIPLOADERSTATION_H
#define CHIPLOADERSTATION_H

// The station of the families that program one application image and send
// test files (Indie, Tinychip), on the shared layout (ChipStationLayout):
// the forms above, the test-file list below them, and the settings group
// with chip model, application image, burn log, speed and the batch.
//
// Settings, in the family's group and read at construction in this order:
// AppFile, LogFile, ChipMode, TestFiles, SpeedIndex, ProgRemainCnt, ProgCnt,
// TimeInterval. What a family differs in is its Family record. A stored chip
// model outside the model box is taken as the nearest model, with a note
// under the settings ("labelSettingsProblem") and a log line.

#include "chipstation.h"

#include <QStringList>

class ChipStationLayout;
class QComboBox;
class QLabel;
class QLineEdit;

class ChipLoaderStation : public ChipStation
{
    Q_OBJECT

public:
    struct Family
    {
        QString group;          // settings group
        QString title;          // window title
        QStringList chipModes;  // chip model box
        QStringList speeds;     // speed box items
        QString speedUnit;      // after the speed box
        bool speedLive = false; // the speed box is used (else shown disabled)
        int defaultSpeedIndex = 0;
        QString logCaption;     // log picker title
    };

    ~ChipLoaderStation() override;

    QString appFile() const;
    QStringList testFileList() const;
    int chipModeIndex() const;
    // The speed box's text as a number.
    int speedValue() const;

public slots:
    void on_pushButtonAddFile_clicked();
    void on_pushButtonClear_clicked();
    void on_pushButtonOpenAppFile_clicked();
    void on_lineEditAppFileName_textChanged(const QString &arg1);
    void on_comboBoxChipMode_currentIndexChanged(int index);
    void on_comboBoxFastSpeed_currentTextChanged();

protected:
    ChipLoaderStation(const Family &family, QWidget *parent);
    // Reads the settings and builds the forms: the derived constructor's last call.
    void finishConstruction(const QList<DEV_STATE> &devices);

    void applySettingsToForms() override;
    // The family's own hand-over after files and chip mode (e.g. the speed).
    virtual void applyFamilySettings(ChipChannelForm *form) { Q_UNUSED(form) }

    ChipStationLayout *m_layout;
    QComboBox *m_chipMode;
    QLineEdit *m_appFile;
    Family m_family;
    QLabel *m_settingsProblem = nullptr; // a stored setting that was out of range
};

#endif // CHIPLOADERSTATION_H
