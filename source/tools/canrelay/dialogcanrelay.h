#ifndef DIALOGCANRELAY_H
#define DIALOGCANRELAY_H

// The CAN relay window: up to 64 relay rules between CAN1 and CAN2 of one
// adapter, stored as a relay image (run by the adapter) or run by the
// program (ThreadCANRelay); the adapter's three fixed relays are started
// from here as well. ".crf" files hold the image bytes. The table shows a
// rule's IDs, frame types, data, direction, kind and period; its bus types
// and frame formats are edited below the table for the current rule.
//
// A relay the adapter runs may be left running when the window closes (the
// user's answer); the program remembers it (AdapterWork::noteRelay), so a
// relay window opened later shows it running on its device and stops it.

#include "bridgeimages.h"
#include "channelboxrefill.h"
#include "devicelimits.h"
#include "devstate.h"

#include "workdialog.h"
#include <QList>
#include <QPair>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
class UdsListModel;
class ThreadCANRelay;
class BridgeImagePart;
class OnlineConversionPart;

class DialogCanRelay : public WorkDialog
{
    Q_OBJECT

public:
    explicit DialogCanRelay(QList<DEV_STATE> DevStateList, QWidget *parent = nullptr);
    ~DialogCanRelay() override;

    // Test seam of the relay type chooser: answers (type, tran) or false
    // for a cancel, in place of the modal chooser.
    using Chooser = std::function<bool(unsigned char current, unsigned char *type, unsigned char *tran)>;
    static void setChooser(Chooser chooser);

    QByteArray listDataToRaw(bool warn = true);
    // The refusal of a selected rule whose data cell is no hex bytes or
    // holds more than its frame (row and column); empty when all read.
    QString dataRefusal() const;
    // What the adapter cannot relay of the ticked rules as they stand: a
    // CAN FD bus type or more than 8 data bytes on an adapter without CAN
    // FD, by row and column (DeviceLimits::canFrame).
    DeviceLimits::Report deviceLimits() const;
    // dataRefusal, else deviceLimits, shown (when `warn`) and logged; true
    // when refused: no rule is taken, run, written or saved.
    bool refusedData(bool warn);
    void rawToListData(const QByteArray &bytes);
    QTableView *table() const { return m_table; }
    UdsListModel *rules() const { return m_rows; }
    bool running() const { return m_running; }
    bool hasRunningWork() const override { return m_running; }
    // The program's end: the relay stops, whichever kind it is.
    void stopRunningWork() override { stopRelay(); }

signals:
    void setCANGetDataPauseFlag(int DevHandle, int CANIndex, bool state);
    void gotNewData(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList);
    void gotNewData(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList);

public slots:
    void on_DevStateChanged(QList<DEV_STATE> DevStateList);
    void on_gotNewData(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList);
    void on_gotNewData(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList);
    void on_pushButtonAddNew_clicked();
    void on_pushButtonConvertOnline_clicked();
    void on_pushButtonClear_clicked();
    void on_pushButtonOpenFile_clicked();
    void on_pushButtonSaveFile_clicked();
    void on_pushButtonWrite_clicked();
    void on_pushButtonReadFromChip_clicked();
    void on_checkBoxFilterOutMsg_clicked(bool checked);

protected:
    bool endWork() override;
    void showEvent(QShowEvent *event) override;

private:
    void buildForm();
    // "<model>-[HHHHHHHH][CAN1&CAN2]" for each device running CAN on both
    // CAN1 and CAN2.
    static ChannelEntries relayEntries(const QList<DEV_STATE> &list);
    void getCurrentDev();
    // A rule as the table's model keeps it (a new rule's defaults for null).
    QStringList ruleFields(const CAN_RELAY_DATA *rule) const;
    void addRow(const CAN_RELAY_DATA *rule);
    QList<CAN_RELAY_DATA> getCANRelayDataFromTable() const;
    bool deviceChosen() const;
    int setAdapterRelay(const DEV_STATE &dev, unsigned char code);
    // The adapter came back after a replug: the relay it ran is switched on
    // again, or ends and says why.
    void resumeAfterReplug(int handle);
    void startAdapterRelay();
    void startSoftwareRelay();
    // Stops what was started, on the device it was started on; false (and
    // a message) when the adapter refuses to switch its relay off, which
    // leaves the window running. deviceGone: the device left the device
    // list; a refusal is only logged and the window shows the relay stopped.
    bool stopRelay(bool deviceGone = false);
    void showRunning(const DEV_STATE &dev, const QString &text);
    void showStopped();
    // The software relay's thread while it runs, else null.
    ThreadCANRelay *relayThread() const;
    // Shows the adapter relay this program left running on one of the
    // devices, when there is one.
    void restoreAdapterRelay();
    bool canFd() const { return m_dev.CANFDSupport != 0; }
    // The fields whose columns are hidden, of the table's current rule.
    void showRuleDetail();
    void setRuleDetail(int field, int index);
    void makeCurrent(int row);

    QTableView *m_table = nullptr;
    UdsListModel *m_rows = nullptr; // the rules in the table
    QComboBox *m_devBox = nullptr;
    QCheckBox *m_filter = nullptr;
    QPushButton *m_convert = nullptr;
    QLabel *m_ruleLabel = nullptr;
    BridgeImagePart *m_image = nullptr; // write, read, save, open
    OnlineConversionPart *m_online = nullptr; // the software relay's thread, its tick and the run's display
    // The bus types and frame formats of the current rule: field, box.
    QList<QPair<int, QComboBox *>> m_detail;

    DEV_STATE m_dev;
    QList<DEV_STATE> m_devices;
    OFFLINE_TYPE_HEAD m_offlineHead = {};
    CAN_RELAY_HEAD m_head = {};
    unsigned char m_relayType = 0x88;
    unsigned char m_tranType = 1;
    bool m_running = false;
    // The device the running relay was started on: stopping switches off
    // this one, whatever the device box shows by then (it is locked while
    // the relay runs).
    DEV_STATE m_runDev;
};

#endif // DIALOGCANRELAY_H
