#ifndef DIALOGLINDISPLAYSETTING_H
#define DIALOGLINDISPLAYSETTING_H

#include "lindisplaysetting.h"

#include <QDialog>

namespace Ui {
class DialogLINDisplaySetting;
}

// Edits one LIN view's display options: eight column check boxes, error
// checking, six colour lists, the time and data formats. The lists are
// filled 10 ms after construction (initUI), when they have their width.
// After exec() returns Accepted the caller reads DisplaySetting.
class DialogLINDisplaySetting : public QDialog
{
    Q_OBJECT
public:
    DialogLINDisplaySetting(LIN_DISPLAY_SETTING setting, QWidget *parent = nullptr);
    ~DialogLINDisplaySetting() override;

    LIN_DISPLAY_SETTING DisplaySetting;

public slots:
    void on_buttonBox_accepted();
    void initUI();
    void on_buttonBox_rejected();

private:
    Ui::DialogLINDisplaySetting *ui;
    bool uiReady = false;
};

#endif // DIALOGLINDISPLAYSETTING_H
