#ifndef DIALOGSENTDISPLAYSETTING_H
#define DIALOGSENTDISPLAYSETTING_H

#include "sentdisplaysetting.h"

#include <QDialog>

class QCheckBox;

namespace Ui {
class DialogSENTDisplaySetting;
}

// Edits one SENT view's display options: thirteen column boxes (bit 9, the
// FC column, and bits 14..31 keep the values given), error frames, six
// colour lists of the named colours, the time and data formats. The lists
// are filled 10 ms after construction (initUI), when they have their width.
// The dialog reads and writes no settings: after exec() returned Accepted
// the caller reads the ten values (DisplaySetting).
class DialogSENTDisplaySetting : public QDialog
{
    Q_OBJECT
public:
    DialogSENTDisplaySetting(uint ShowMask, int GetMsgColorIndex, int SendMsgColorIndex, int GetMsgBackColorIndex,
                             int SendMsgBackColorIndex, int ErrorMsgColorIndex, int ErrorMsgBackColorIndex,
                             int TimeFormat, bool ShowErrFrame, int DataShowFormat, QWidget *parent = nullptr);
    DialogSENTDisplaySetting(const SENT_DISPLAY_SETTING &setting, QWidget *parent = nullptr);
    ~DialogSENTDisplaySetting() override;

    SENT_DISPLAY_SETTING DisplaySetting;

    // The check box of each column bit 0..13 (null for bit 9, which has none).
    QList<QCheckBox *> maskBoxes() const;

public slots:
    void on_buttonBox_accepted();
    void initUI();
    void on_buttonBox_rejected();

private:
    Ui::DialogSENTDisplaySetting *ui;
    bool uiReady = false;
};

#endif // DIALOGSENTDISPLAYSETTING_H
