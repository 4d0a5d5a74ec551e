#ifndef DIALOGAUTOSAVESIFSETTING_H
#define DIALOGAUTOSAVESIFSETTING_H

#include "dialogautosavesetting.h"

// The SIF view's auto-save options: the shared options dialog with the save
// modes by time and by frame count and the file types ".csv" and ".txt".
// The view keeps one for its lifetime, so the form remembers what the user
// entered.
class DialogAutoSaveSifSetting : public DialogAutoSaveSetting
{
    Q_OBJECT

public:
    explicit DialogAutoSaveSifSetting(QWidget *parent = nullptr);
};

#endif // DIALOGAUTOSAVESIFSETTING_H
