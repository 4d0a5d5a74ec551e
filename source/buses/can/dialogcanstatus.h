#ifndef DIALOGCANSTATUS_H
#define DIALOGCANSTATUS_H

#include "devstate.h"

#include "workdialog.h"
#include <QList>

namespace Ui {
class DialogCANStatus;
}

// Shows the controller state of one running CAN channel: bus-off, error
// warning and error passive as lights, the transmit and receive error
// counters and a text for the last error. The selected channel is polled
// every 200 ms (CAN_ReadStatus on classic devices, CANFD_ReadStatus and
// CANFD_ReadErrorFlags on CAN FD devices); a failed read leaves the display
// as it was. The virtual device is never polled. Closing stops the poll;
// the window stays alive (hidden) and keeps following the device lists.
class DialogCANStatus : public WorkDialog
{
    Q_OBJECT

public:
    DialogCANStatus(QList<DEV_STATE> DevStateList, QWidget *parent = nullptr);
    ~DialogCANStatus() override;

    // One poll (what the 200 ms timer runs).
    void poll();
    bool polling() const { return pollTimerId != 0; }

public slots:
    void on_DevStateChanged(QList<DEV_STATE> DevStateList);
    void on_comboBoxDevAndChannel_currentTextChanged();
    void on_pushButton_clicked();

protected:
    void timerEvent(QTimerEvent *event) override;
    bool endWork() override;

private:
    void updateDevChannelList(const QList<DEV_STATE> &list);
    void selectDevChannel();
    void setLight(class QLabel *label, bool red);

    Ui::DialogCANStatus *ui;
    QList<DEV_STATE> DevStateList;
    DEV_STATE SelectedDev;
    uint8_t SelectedChannel = 0;
    int pollTimerId = 0;
};

#endif // DIALOGCANSTATUS_H
