#ifndef DIALOGCANUDSSETTINGS_H
#define DIALOGCANUDSSETTINGS_H

// The flash executor's further settings: addressing as in the executor, the
// response time-out and the periodic tester present. Edits a copy of the
// executor's record (UDSSetting); the fields it does not show keep their
// values. OK stores the form in UDSSetting before exec() returns Accepted;
// the dialog reads and writes no settings file.

#include "canudsaddresswidgets.h"
#include "canudssetting.h"

#include <QDialog>

namespace Ui {
class DialogCANUDSSettings;
}

class DialogCANUDSSettings : public QDialog
{
    Q_OBJECT

public:
    explicit DialogCANUDSSettings(const CAN_UDSSetting &setting, QWidget *parent = nullptr);
    ~DialogCANUDSSettings() override;

    CAN_UDSSetting UDSSetting;

private slots:
    void on_buttonBox_accepted();
    void on_buttonBox_rejected();
    void on_comboBoxCANType_currentIndexChanged(int index);
    void on_checkBoxExID_clicked(bool checked);

private:
    void showUDSSetting(const CAN_UDSSetting &setting);

    Ui::DialogCANUDSSettings *ui;
    CanUdsAddressWidgets m_address;
};

#endif // DIALOGCANUDSSETTINGS_H
