#ifndef DIALOGCANMSGSOFTFILTER_H
#define DIALOGCANMSGSOFTFILTER_H

#include "filtersetting.h"

#include <QDialog>

namespace Ui {
class DialogCANMsgSoftFilter;
}

// Edits the conditions of a CAN trace view's software filter. The view runs
// it modally with a copy of its record and, on Accepted, takes filterSetting
// back. An ID list or data pattern that cannot be read is refused with a
// message; the dialog then stays open and the record keeps its values.
class DialogCANMsgSoftFilter : public QDialog
{
    Q_OBJECT
public:
    explicit DialogCANMsgSoftFilter(CAN_FILTER_SETTING setting, QWidget *parent = nullptr);
    ~DialogCANMsgSoftFilter() override;

    CAN_FILTER_SETTING filterSetting;

    // Reads the identifier list text: hexadecimal identifiers separated by
    // blanks, each at most 1FFFFFFF. False (with the offending part in
    // `error`) when a part is not such a number.
    static bool parseIDList(const QString &text, QVector<uint> &ids, QString &error);
    // Reads the data pattern text: at most 8 hexadecimal bytes separated by
    // blanks. False (with the reason in `error`) otherwise.
    static bool parseDataList(const QString &text, QVector<uchar> &bytes, QString &error);

    // Table of the length box's items.
    static const QVector<quint8> &dlcTable();

private slots:
    void on_buttonBox_accepted();
    void on_buttonBox_rejected();
    void on_spinBoxMinID_valueChanged(int arg1);
    void on_spinBoxMaxID_valueChanged(int arg1);
    void on_comboBoxIDType_currentIndexChanged(int index);

private:
    void showIDRows(bool listMode);

    Ui::DialogCANMsgSoftFilter *ui;
};

#endif // DIALOGCANMSGSOFTFILTER_H
