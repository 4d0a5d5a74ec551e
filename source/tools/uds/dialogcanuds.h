#ifndef DIALOGCANUDS_H
#define DIALOGCANUDS_H

// The CAN UDS window ("CAN UDS诊断"): chooses the adapter and CAN channel,
// shows the three identifiers and the request address type, and hosts the
// console (FormCANUDS) as its only tab. It owns the live CAN_UDSSetting:
// loads it from the settings file, saves all keys after every change and
// hands each new version to the console.
//
// One window per channel: a channel that another open CAN UDS window serves
// is listed but cannot be chosen, so no two consoles configure the same
// channel. A closed window is gone (its executor stopped and waited for), so
// no hidden window keeps following the device list and re-applying old
// ISO-TP settings.

#include "canudssetting.h"
#include "devstate.h"
#include "metatypes.h"

#include "workdialog.h"
#include <QList>

#include <memory>

class FormCANUDS;
class QSettings;

namespace Ui {
class DialogCANUDS;
}

class DialogCANUDS : public WorkDialog
{
    Q_OBJECT

public:
    DialogCANUDS(QList<DEV_STATE> DevStateList, QWidget *parent = nullptr);
    ~DialogCANUDS() override;

    // Rebuilds the device/channel list: started CAN channels (protocol 1),
    // at most four per device. Returns the entries.
    QStringList updateDevChannelList(const QList<DEV_STATE> &DevStateList);
    // "<model>-[0000ABCD][CAN1]" for channel index 0.
    static QString entryText(const DEV_STATE &devState, int channel);

    FormCANUDS *console() const { return m_console; }
    bool hasRunningWork() const override;
    CAN_UDSSetting setting() const { return m_setting; }
    uint8_t reqAddrType() const { return m_reqAddrType; }
    // The device handle and channel index the console serves (-1 when none).
    int servedHandle() const { return m_servedHandle; }
    int servedChannel() const { return m_servedChannel; }

signals:
    void gotNewData(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList);
    void gotNewData(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList);
    void CANUDSAddrUpdated(CAN_UDSSetting UDSAddrSetting);

public slots:
    void on_DevStateChanged(QList<DEV_STATE> DevStateList);
    void on_UDSAddrChanged();

private slots:
    void on_spinBoxPhysicalAddress_valueChanged(int value);
    void on_spinBoxFunctionAddress_valueChanged(int value);
    void on_spinBoxResponseAddress_valueChanged(int value);
    void on_comboBoxRequestAddressType_currentTextChanged();
    void on_comboBoxDevAndChannel_currentTextChanged();
    void on_pushButtonSettingMore_clicked();

protected:
    bool endWork() override;

private:
    void applyIdentifierMaxima();
    void showIdentifiers();
    // Whether another open window serves this channel.
    bool takenByOther(int handle, int channel) const;
    // The other windows grey out the channel this one now serves (or free
    // the one it left).
    void refreshOtherWindows();
    void refreshAvailability();

    Ui::DialogCANUDS *ui;
    QList<DEV_STATE> m_devStateList;
    FormCANUDS *m_console = nullptr;
    std::unique_ptr<QSettings> m_settings;
    CAN_UDSSetting m_setting;
    uint8_t m_reqAddrType = 0;
    bool m_constructed = false;
    bool m_closing = false;
    int m_servedHandle = 0;
    int m_servedChannel = -1;
};

#endif // DIALOGCANUDS_H
