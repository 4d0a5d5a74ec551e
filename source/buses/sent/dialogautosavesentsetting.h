#ifndef DIALOGAUTOSAVESENTSETTING_H
#define DIALOGAUTOSAVESENTSETTING_H

#include "dialogautosavesetting.h"

// The SENT view's auto-save options: the shared options dialog with the save
// modes timed and by frame count and the file types ".csv" and ".txt". The
// view keeps one for its lifetime, so the form remembers what the user
// entered.
class DialogAutoSaveSENTSetting : public DialogAutoSaveSetting
{
    Q_OBJECT

public:
    explicit DialogAutoSaveSENTSetting(QWidget *parent = nullptr);
};

#endif // DIALOGAUTOSAVESENTSETTING_H
