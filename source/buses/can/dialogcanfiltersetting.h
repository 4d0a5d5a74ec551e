#ifndef DIALOGCANFILTERSETTING_H
#define DIALOGCANFILTERSETTING_H

#include "canfilterrules.h"
#include "devstate.h"

#include <QDialog>
#include <QList>

class QCheckBox;

namespace Ui {
class DialogCANFilterSetting;
}

// Restricts what one running CAN channel receives, in one of two ways that
// "设置过滤器" picks by the rule table:
//  - with ticked rule rows: hardware acceptance filters, one block of 2^k
//    identifiers per row, written into the adapter's slots (14 classic, 32
//    CAN FD), the other slots switched off;
//  - with none ticked: the identifier list of the first tab as a software
//    filter of the receive thread, stored in the selected device's record
//    and published with DevStateChanged (the adapter is not called).
// A token of the list that is no hexadecimal identifier is refused with a
// message and nothing is stored. Rows stay for the life of the dialog;
// closing hides it. A device-state change that keeps the selected channel
// leaves the identifier list being typed alone, unless the stored list of
// that channel changed.
class DialogCANFilterSetting : public QDialog
{
    Q_OBJECT

public:
    DialogCANFilterSetting(QList<DEV_STATE> DevStateList, QWidget *parent = nullptr);
    ~DialogCANFilterSetting() override;

    int checkedRowCount() const;
    // The rules of the ticked rows, top to bottom.
    QList<CanFilterRules::Rule> checkedRules() const;
    bool rowChecked(int row) const;

signals:
    void DevStateChanged(QList<DEV_STATE> DevStateList);

public slots:
    void on_DevStateChanged(QList<DEV_STATE> DevStateList);
    void on_comboBoxFrameType_currentIndexChanged(int index);
    void on_comboBoxIDNum_currentIndexChanged(int index);
    void on_spinBoxIDHighBits_valueChanged(int);
    void on_spinBoxIDMin_valueChanged(int);
    void on_spinBoxIDMax_valueChanged(int);
    void on_comboBoxDevAndChannel_currentIndexChanged(int);
    void on_pushButtonAddToList_clicked();
    void on_pushButtonSetFilter_clicked();

private:
    // Refills the channel box; true when the selected channel stayed.
    bool updateDevChannelList(const QList<DEV_STATE> &list);
    bool hasChannel() const;
    void selectDevChannel();
    // Shows the selected channel's stored software filter and notes it.
    void showStoredList();
    void updateIdRange();
    bool extendedSelected() const;

    Ui::DialogCANFilterSetting *ui;
    QList<DEV_STATE> DevStateList;
    DEV_STATE SelectedDev;
    int SelectedChannel = 0;
    QList<uint32_t> ShownIds; // the stored list the editors were filled from
    uint8_t ShownReject = 0;
};

#endif // DIALOGCANFILTERSETTING_H
