#ifndef NODEBOOTDIALOG_H
#define NODEBOOTDIALOG_H

// What the CAN and the LIN node boot loader windows share (DialogCANBootloader,
// DialogLINBootloader): the device list and the chosen device, the channel
// box that follows the device list, the node table and its column widths,
// and the one scan or download that may run at a time (runOperation, over a
// NodeBootRunner). A window says which channels it offers (boxEntries)
// and reads the chosen entry (getCurrentDev).
//
// A device-state change refills the channel box (ChannelBoxRefill): the
// chosen channel stays chosen without a signal; when it is gone, a scan or
// download on it is cancelled first. The box is locked while one runs.
//
// Closing the window while an operation runs cancels it; the window closes
// once the worker has ended (it is never hidden with its work going on).
//
// GUI thread only.

#include "devstate.h"
#include "runningwork.h"

#include "workdialog.h"
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class NodeBootRunner;
class QCloseEvent;
class QComboBox;
class QTableWidget;
struct ToolChannel;

class NodeBootDialog : public WorkDialog
{
    Q_OBJECT

public:
    // The text of a result or node status (NodeBoot::Texts::errorText).
    static QString getBootErrorText(int code);

    // The device-and-channel box's entries for the devices.
    virtual QStringList boxEntries(const QList<DEV_STATE> &list) const = 0;
    // Refills the box with the entries of the devices.
    void updateDevChannelList(const QList<DEV_STATE> &list);
    // Takes the device and channel of the box's chosen entry (its item
    // data); called only when an entry names a channel.
    virtual void getCurrentDev(const ToolChannel &channel) = 0;

    QList<DEV_STATE> DevStateList;
    DEV_STATE CurrentDevState;

    // A scan or download runs.
    bool isBusy() const { return busy; }
    bool hasRunningWork() const override { return busy; }
    // Cancels the scan or download (it ends after the current exchange).
    void stopRunningWork() override;

public slots:
    void on_DevStateChanged(QList<DEV_STATE> DevStateList);
    void on_comboBoxDevAndChannel_currentIndexChanged(int);

protected:
    NodeBootDialog(QList<DEV_STATE> list, QWidget *parent);
    ~NodeBootDialog() override;

    // Runs a scan or a download: nothing when one is running or no channel
    // is chosen (the box's entry names no channel). `pause` (may be
    // empty) is called with true before and with false once the operation
    // has ended, to hold the application's reception of the channel.
    // `operation` starts the job on runner() (or returns without one);
    // the job's done callback calls operationEnded().
    void runOperation(std::function<void(bool pause)> pause,
                      const std::function<void()> &operation);
    void operationEnded();
    NodeBootRunner *runner() const { return m_runner; }

    // While an operation runs: cancels it and keeps the window open; it
    // closes once the worker has ended.
    bool endWork() override;

    // After setupUi: sets the node table up, fills the channel box and
    // sizes the table's columns.
    void setUpNodeWidgets(QComboBox *channels, QTableWidget *nodes);
    void resizeEvent(QResizeEvent *event) override;

    bool busy = false; // a scan or download runs

private:
    void takeChosenChannel();

    QComboBox *m_channels = nullptr;
    QTableWidget *m_nodes = nullptr;
    NodeBootRunner *m_runner = nullptr;
    std::function<void(bool)> m_pause;
    bool m_closeWhenDone = false;
};

#endif // NODEBOOTDIALOG_H
