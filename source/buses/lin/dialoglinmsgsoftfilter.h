#ifndef DIALOGLINMSGSOFTFILTER_H
#define DIALOGLINMSGSOFTFILTER_H

#include "linsoftfilter.h"

#include <QDialog>

namespace Ui {
class DialogLINMsgSoftFilter;
}

// Edits a LIN view's software filter: identifiers (a list or a range), a data
// pattern, a length, a frame kind and whether matching frames are shown or
// hidden. The view runs it modally with a copy of its record and, on
// Accepted, takes FilterSetting. An identifier list or data pattern that is
// not hexadecimal (identifiers 0..3F, at most 8 data bytes) is refused with
// a message; the dialog then stays open and the record keeps its values.
class DialogLINMsgSoftFilter : public QDialog
{
    Q_OBJECT
public:
    explicit DialogLINMsgSoftFilter(LIN_FILTER_SETTING setting, QWidget *parent = nullptr);
    ~DialogLINMsgSoftFilter() override;

    LIN_FILTER_SETTING FilterSetting;

public slots:
    void on_buttonBox_accepted();
    void on_buttonBox_rejected();
    void on_spinBoxMinID_valueChanged(int arg1);
    void on_spinBoxMaxID_valueChanged(int arg1);
    void on_comboBoxIDType_currentIndexChanged(int index);

private:
    void showIDRows(bool listMode);

    Ui::DialogLINMsgSoftFilter *ui;
};

#endif // DIALOGLINMSGSOFTFILTER_H
