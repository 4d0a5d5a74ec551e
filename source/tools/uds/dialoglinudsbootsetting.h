#ifndef DIALOGLINUDSBOOTSETTING_H
#define DIALOGLINUDSBOOTSETTING_H

// "LIN UDS设置": the further LIN UDS settings of the diagnostic window and
// the programming window. Edits a copy of a LIN_UDSSetting (UDSSetting);
// the caller takes it back when exec() returns Accepted. Stores nothing.
// OK takes every field but NAD from the widgets and sets CheckType to 0.
// Frame time is one byte: its spin box stops at 255 ms. The key-library row
// (shown on request) accepts only a library with a key export; the user's
// pick counts as approval to load it.

#include "linudssetting.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;
class QWidget;

class DialogLINUDSBootSetting : public QDialog
{
    Q_OBJECT

public:
    DialogLINUDSBootSetting(LIN_UDSSetting UDSSetting, bool SeedKeyVisible, QWidget *parent = nullptr);
    ~DialogLINUDSBootSetting() override;

    LIN_UDSSetting UDSSetting;

private slots:
    void on_buttonBox_accepted();
    void on_buttonBox_rejected();
    void on_toolButtonOpenFile_clicked();

private:
    QSpinBox *m_reqId, *m_resId, *m_stmin, *m_p2, *m_phy, *m_func, *m_tpTime;
    QLineEdit *m_keyFile, *m_seedExt, *m_tpPdu;
    QComboBox *m_tpAddrType;
    QCheckBox *m_notAck, *m_enableTp;
};

#endif // DIALOGLINUDSBOOTSETTING_H
