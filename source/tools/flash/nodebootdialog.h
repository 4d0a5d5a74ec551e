#ifndef NODEBOOTDIALOG_H
#define NODEBOOTDIALOG_H

// What the CAN and the LIN node boot loader windows share (DialogCANBootloader,
// DialogLINBootloader): the device list and the chosen device, the channel
// box that follows the device list, the node table and its column widths,
// and the flag that lets one scan or download run at a time
// (NodeBootForm::runExclusive). A window fills its own channel entries
// (updateDevChannelList) and reads the chosen entry (getCurrentDev).
//
// GUI thread only.

#include "devstate.h"

#include <QDialog>
#include <QList>
#include <QString>

class QComboBox;
class QTableWidget;

class NodeBootDialog : public QDialog
{
    Q_OBJECT

public:
    // The text of a result or node status (NodeBoot::Texts::errorText).
    static QString getBootErrorText(int code);

    // The device-and-channel box's entries for the devices.
    virtual void updateDevChannelList(const QList<DEV_STATE> &list) = 0;
    // The device and channel of an entry of the box.
    virtual void getCurrentDev(const QString &text) = 0;

    QList<DEV_STATE> DevStateList;
    DEV_STATE CurrentDevState;

public slots:
    void on_DevStateChanged(QList<DEV_STATE> DevStateList);
    void on_comboBoxDevAndChannel_currentIndexChanged(QString arg1);

protected:
    NodeBootDialog(QList<DEV_STATE> list, QWidget *parent);

    // After setupUi: sets the node table up, fills the channel box and
    // sizes the table's columns.
    void setUpNodeWidgets(QComboBox *channels, QTableWidget *nodes);
    void resizeEvent(QResizeEvent *event) override;

    bool busy = false; // a scan or download runs

private:
    QComboBox *m_channels = nullptr;
    QTableWidget *m_nodes = nullptr;
};

#endif // NODEBOOTDIALOG_H
