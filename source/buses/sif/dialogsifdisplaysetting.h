#ifndef DIALOGSIFDISPLAYSETTING_H
#define DIALOGSIFDISPLAYSETTING_H

#include "sifdisplaysetting.h"

#include <QDialog>

namespace Ui {
class DialogSifDisplaySetting;
}

// Edits one SIF view's display options: six column check boxes ("数据",
// "校验", "时间标识", "方向", "通道号", "事件" for ShowMask bits 1..6; bit 0,
// the data length, and the bits above 6 keep their values), error display,
// six colour lists, the time and data formats. The lists are filled 10 ms
// after construction (initUI), when they have their width. After exec()
// returns Accepted the caller reads DisplaySetting.
class DialogSifDisplaySetting : public QDialog
{
    Q_OBJECT
public:
    DialogSifDisplaySetting(SIF_DISPLAY_SETTING setting, QWidget *parent = nullptr);
    ~DialogSifDisplaySetting() override;

    SIF_DISPLAY_SETTING DisplaySetting;

public slots:
    void on_buttonBox_accepted();
    void initUI();
    void on_buttonBox_rejected();

private:
    Ui::DialogSifDisplaySetting *ui;
    bool uiReady = false;
};

#endif // DIALOGSIFDISPLAYSETTING_H
