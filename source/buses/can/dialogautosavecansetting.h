#ifndef DIALOGAUTOSAVECANSETTING_H
#define DIALOGAUTOSAVECANSETTING_H

#include "dialogautosavesetting.h"

// The CAN trace view's auto-save options: the shared options dialog with
// the CAN save modes (timed, by frame count, timed sampling) and the CAN
// trace types ".cdat", ".csv", ".asc", ".txt", ".blf". The view keeps one
// for its lifetime, so the form remembers what the user entered.
class DialogAutoSaveCANSetting : public DialogAutoSaveSetting
{
    Q_OBJECT

public:
    explicit DialogAutoSaveCANSetting(QWidget *parent = nullptr);
};

#endif // DIALOGAUTOSAVECANSETTING_H
