#ifndef DIALOGELINSPLAYBACKSETTING_H
#define DIALOGELINSPLAYBACKSETTING_H

#include "elinsplaybackfile.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QSpinBox;

// "回放设置": for one file row of the ELINS playback window, the device IDs
// whose write frames and whose read frames are replayed (check boxes "0x%02X",
// sorted, eight per row), the speed factor ("0.01" … "100") and the step
// size (-1 continuously, n > 0 pause after n frames; 0 is stored as -1). OK
// needs at least one ID ticked in either group. The caller runs it modally
// and takes PlayBackInfo back when it was accepted; every other field comes
// back as it went in.
class DialogELINSPlaybackSetting : public QDialog
{
    Q_OBJECT

public:
    explicit DialogELINSPlaybackSetting(ELINS_PLAYBACK_INFO PlayBackInfo, QWidget *parent = nullptr);
    ~DialogELINSPlaybackSetting() override;

    ELINS_PLAYBACK_INFO PlayBackInfo;

    QList<QCheckBox *> writeBoxes() const { return writeDevIDBoxes; }
    QList<QCheckBox *> readBoxes() const { return readDevIDBoxes; }
    QComboBox *speedBox() const { return comboBoxSendSpeed; }
    QSpinBox *stepsBox() const { return spinBoxSendSteps; }

public slots:
    void on_buttonBox_accepted();
    void on_buttonBox_rejected();

private:
    void buildDevIDBoxes(const QList<quint8> &all, const QList<quint8> &send, QGroupBox *group,
                         QGridLayout *grid, const QString &emptyText, QList<QCheckBox *> *boxes);

    QComboBox *comboBoxSendSpeed = nullptr;
    QSpinBox *spinBoxSendSteps = nullptr;
    QList<QCheckBox *> writeDevIDBoxes;
    QList<QCheckBox *> readDevIDBoxes;
};

#endif // DIALOGELINSPLAYBACKSETTING_H
