#ifndef DIALOGCANBOOTLOADER_H
#define DIALOGCANBOOTLOADER_H

// The CAN node boot loader window "CAN固件升级": nodes of one CAN channel,
// found by a scan of a range of node addresses or added by hand, are
// programmed with a binary, Intel HEX or S-record image through the node
// boot protocol (CANBootloader), every checked node in lock-step, one by one
// or by broadcast, and checked after the start.
//
// While it talks to the nodes the window pauses the application's receive
// thread for the channel (setGetDataPauseFlag, connected directly by the
// main window) and relays the protocol's frames to the trace views
// (gotNewData). Its settings ("CANBootloader/...") are kept in the main
// settings file; on close it asks the device dock to initialise the device
// again (RetryInitDev), which also gives the channel its acceptance filters
// back.
//
// Scans and downloads run in a worker thread with a progress dialog
// (NodeBootRunner) and end in a callback; closing the window cancels them
// and the window closes once the worker has ended. What it shares with the
// LIN window is NodeBootDialog.

#include "nodebootdialog.h"
#include "podlink.h"

#include <QList>

#include <memory>

class QSettings;

namespace Ui {
class DialogCANBootloader;
}

class DialogCANBootloader : public NodeBootDialog
{
    Q_OBJECT

public:
    DialogCANBootloader(QList<DEV_STATE> DevStateList, QWidget *parent = nullptr);
    ~DialogCANBootloader() override;

    void getCurrentDev(const ToolChannel &channel) override;
    QStringList boxEntries(const QList<DEV_STATE> &list) const override;
    void scanNode();
    void updateFirmware();

    int CANIndex = 0;
    uint32_t firmwareStartAddr = 0;

signals:
    void gotNewData(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList);
    void gotNewData(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList);
    void setGetDataPauseFlag(int DevHandle, int CANIndex, bool state);
    void RetryInitDev(DEV_STATE DevState);

public slots:
    void on_gotNewData(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList);
    void on_gotNewData(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList);
    void on_updateFirmwarePushButton_clicked();
    void on_pushButtonScanNode_clicked();
    void on_pushButtonAddNode_clicked();
    void on_openFirmwareFilePushButton_clicked();
    void on_comboBoxIDType_currentIndexChanged(int index);
    void on_spinBoxSendID_valueChanged(int);
    void on_spinBoxReceiveID_valueChanged(int);
    void on_firmwareLineEdit_textChanged(QString arg1);

protected:
    bool endWork() override;

private:
    // CAN_BOOT_Init with the form's identifiers (a warning when refused) and
    // the frame relay.
    bool initProtocol(class CANBootloader &boot);
    // Runs an operation between the pause and the resume of the channel's reception.
    void withReceptionPaused(void (DialogCANBootloader::*operation)());

    std::unique_ptr<Ui::DialogCANBootloader> ui;
    std::unique_ptr<QSettings> settings;
    bool channelSelected = false;
};

#endif // DIALOGCANBOOTLOADER_H
