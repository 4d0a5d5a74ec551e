#ifndef DIALOGCANDISPLAYSETTING_H
#define DIALOGCANDISPLAYSETTING_H

#include "candisplaysetting.h"

#include <QDialog>

namespace Ui {
class DialogCANDisplaySetting;
}

// Edits the CAN views' display options: ten column check boxes, six colour
// lists, the time-stamp and data formats. After exec() returns Accepted the
// caller reads displaySetting().
class DialogCANDisplaySetting : public QDialog
{
    Q_OBJECT
public:
    DialogCANDisplaySetting(CAN_DISPLAY_SETTING DisplaySetting, QWidget *parent = nullptr);
    ~DialogCANDisplaySetting() override;

    CAN_DISPLAY_SETTING displaySetting() const { return displaySettingData; }

public slots:
    void on_buttonBox_accepted();
    void initUI();
    void on_buttonBox_rejected();

private:
    Ui::DialogCANDisplaySetting *ui;
    CAN_DISPLAY_SETTING displaySettingData;
    bool uiReady = false;
};

#endif // DIALOGCANDISPLAYSETTING_H
