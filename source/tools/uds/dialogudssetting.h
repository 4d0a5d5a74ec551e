#ifndef DIALOGUDSSETTING_H
#define DIALOGUDSSETTING_H

// The advanced settings of the CAN UDS client ("UDS设置"): frame format and
// length, identifiers and addressing, response time-out, the seed-to-key
// library and its options text, the ISO-TP parameters and the periodic
// tester present. Edits a copy of a CAN_UDSSetting; OK writes every widget
// into the public copy, Cancel leaves it as it came. Saves nothing, sends
// nothing; picking a key library only checks that it exports one of the
// key functions (and counts as having seen its path, see seedkey.h).

#include "canudssetting.h"

#include <QDialog>

namespace Ui {
class DialogUDSSetting;
}

class DialogUDSSetting : public QDialog
{
    Q_OBJECT

public:
    explicit DialogUDSSetting(const CAN_UDSSetting &UDSAddrSetting, QWidget *parent = nullptr);
    ~DialogUDSSetting() override;

    CAN_UDSSetting UDSAddrSetting;

private slots:
    void on_comboBoxCANType_currentIndexChanged(int index);
    void on_comboBoxMsgType_currentIndexChanged(int index);
    void on_comboBoxAddrFormats_currentIndexChanged(int index);
    void on_buttonBox_accepted();
    void on_toolButtonOpenFile_clicked();
    void on_buttonBox_rejected();

private:
    bool getGenerateKeyExFunc(const QString &path);
    bool getGenerateKeyExOptFunc(const QString &path);
    void setIdentifierMaximum(uint32_t maximum);

    Ui::DialogUDSSetting *ui;
};

#endif // DIALOGUDSSETTING_H
