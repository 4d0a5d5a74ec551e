#ifndef DIALOGLINPLAYBACKSETTING_H
#define DIALOGLINPLAYBACKSETTING_H

#include "linplaybackinfo.h"

#include <QDialog>
#include <QList>

class QCheckBox;

namespace Ui {
class DialogLINPlaybackSetting;
}

// Edits how one file row of the LIN playback window is played: the ID bytes
// played as master writes (with their recorded data; "Break" for the sync
// breaks) and as master reads (headers only), the speed factor and the step
// size. The caller runs it modally and, when it was accepted, takes
// PlayBackInfo back as a whole.
//
// AllIDList is sorted by the frame identifier (low six bits) on entry, and
// both lists come back in that order. A click settles an ID checked in both
// groups in favour of the group clicked. A step of 0 or less is stored as -1.
class DialogLINPlaybackSetting : public QDialog
{
    Q_OBJECT

public:
    explicit DialogLINPlaybackSetting(LIN_PLAYBACK_INFO PlayBackInfo, QWidget *parent = nullptr);
    ~DialogLINPlaybackSetting() override;

    LIN_PLAYBACK_INFO PlayBackInfo;

    // The speed factors offered, as their texts.
    static QStringList speedTexts();

public slots:
    void checkBoxWriteClicked(bool checked);
    void checkBoxReadClicked(bool checked);
    void on_buttonBox_accepted();
    void on_buttonBox_rejected();

private:
    // A box for an ID byte, which it keeps (its caption is only shown).
    QCheckBox *addBox(uint8_t id, bool checked, QWidget *group);
    // Unchecks one of each pair of boxes of one ID checked in both groups.
    void settle(bool keepWrite);

    Ui::DialogLINPlaybackSetting *ui;
    QList<QCheckBox *> WriteCheckBoxList;
    QList<QCheckBox *> ReadCheckBoxList;
};

#endif // DIALOGLINPLAYBACKSETTING_H
