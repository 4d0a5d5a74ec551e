#ifndef DIALOGAUTOSAVELINSETTING_H
#define DIALOGAUTOSAVELINSETTING_H

#include "dialogautosavesetting.h"

// The LIN trace view's auto-save options: the shared options dialog with
// the LIN save modes (timed, by frame count) and the LIN trace types
// ".ldat", ".csv", ".asc", ".txt", ".blf". The view keeps one for its
// lifetime, so the form remembers what the user entered.
class DialogAutoSaveLINSetting : public DialogAutoSaveSetting
{
    Q_OBJECT

public:
    explicit DialogAutoSaveLINSetting(QWidget *parent = nullptr);
};

#endif // DIALOGAUTOSAVELINSETTING_H
