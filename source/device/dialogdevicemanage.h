#ifndef DIALOGDEVICEMANAGE_H
#define DIALOGDEVICEMANAGE_H

#include "devstate.h"
#include "workerrun.h"

#include <QDialog>
#include <QFont>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QPoint>
#include <QPointer>
#include <QHash>
#include <QSet>
#include <QSettings>
#include <QStringList>

#include <functional>
#include <atomic>
#include <memory>

class QTreeWidgetItem;
class ThreadBootloader;
class ThreadScanDevice;
class ThreadCorrectionTimestamp;
class QProgressDialog;

namespace Ui {
class DialogDeviceManage;
}

// The device dock: keeps the program's list of adapter devices, scans USB and
// network adapters in a thread, shows the devices and their channels in a
// tree with start and stop buttons, initialises channels and recovers
// devices after a reconnect, and announces every new list with
// DevStateChanged. Lives in the GUI thread; the scan thread, the per-device
// time-stamp correction threads and the workers of starts (the waits for a
// device and the adapter calls of an initialisation) run apart, and none of
// them waits in the GUI thread.
class DialogDeviceManage : public QDialog
{
    Q_OBJECT

public:
    // Item types of the tree rows.
    enum { DeviceRowType = 1000, ChannelRowType = 1001 };
    // What a row stands for, in its column 0's item data: the device handle
    // (every row), and for a channel row its port (RowKind) and channel.
    static constexpr int kHandleRole = Qt::UserRole + 1;
    static constexpr int kPortRole = Qt::UserRole + 2;
    static constexpr int kChannelRole = Qt::UserRole + 3;

    explicit DialogDeviceManage(QList<DEV_STATE> DevStateList, QWidget *parent = nullptr);
    ~DialogDeviceManage() override;

    // Embedded in a window (the device dock) the manager never goes away:
    // Esc rejects nothing and Return picks no default button, so the dock
    // keeps its tree and every running channel stays in reach.
    void done(int result) override;

    // Gateway candidates: for every non-loopback IPv4 address of the host, in
    // the order the system lists them, the address with its fourth part
    // replaced by "1". Duplicates are kept.
    QStringList getIPList();

    // Scans again after a project was loaded: waits up to 5 s for a running
    // scan (and gives up when it still runs), then scans USB with the
    // settings of known devices read again.
    void rescanDevices();

    // Rebuilds the tree from DevStateList and writes the new buttons into the
    // records; starts the devices' time-stamp correction threads.
    void addDevToTreeList();

    // Before the program closes the devices: every time-stamp correction
    // thread is asked to end, then waited for (together at most
    // kCorrectionEndWaitMs), so that none calls a device after its close.
    void endTimestampCorrections();
    static constexpr int kCorrectionEndWaitMs = 2000;

    // The width the dock needs to show every device and channel name of the
    // tree uncut beside the start and stop columns (at least `minimum`).
    int contentWidth(int minimum) const;

    // Brings the enabled channels of the port that busType selects into the
    // running state (DeviceService::initDevice). Every wait for the device
    // (one that is not open, a reconnect between attempts) runs in a worker:
    // the GUI thread goes on, the device is busy meanwhile (its buttons
    // wait) and the status line says that the dock waits for it. Back in
    // the GUI thread, on success the record is written into DevStateList
    // and the list announced, on failure the warning shown unless `silent`;
    // then `done` gets the outcome and the record (with the buttons of the
    // current rows). A virtual device has nothing to wait for: it is done
    // before startInit returns, and so is a device whose firmware is being
    // upgraded (refused).
    using InitDone = std::function<void(bool ok, const DEV_STATE &devState)>;
    void startInit(const DEV_STATE &devState, uint8_t busType, uint8_t channel, bool silent, InitDone done = {});

    // Gives every direct child widget of the dock the font (the program font
    // after the settings dialog changed it).
    void setChildrenFont(const QFont &font);

    // True while a start, an initialisation or a recovery of the device runs
    // (the GUI goes on meanwhile; clicks on the same device must wait).
    bool isDeviceBusy(int DevHandle) const { return busyDevices.contains(DevHandle); }
    // True once the device was lost (a reconnect gave up) until it is opened
    // again: a start, a recovery or a scan that opens it.
    bool isDeviceLost(int DevHandle) const;
    // True while a scan runs (it opens every known device again and drops
    // those that do not answer).
    bool scanRunning() const;

    // Reads the device's settings from the settings file again before a
    // channel dialog: keys stored under its model tag first become its own
    // when it has none yet, then every channel setting and decoder file.
    void reloadDevSettings(DEV_STATE *devState);

    // Appends a virtual device with the next free handle of the virtual
    // range to DevStateList; does nothing when all handles are taken.
    void addVirtualDevice();

    // The channel dialog a start runs: the protocol choice of a
    // multi-protocol CAN port, the CAN and CAN FD settings of any other CAN
    // port, or the protocol choice of a LIN port.
    enum class ChannelDialog { CANChSetting, DeviceSetting, Init };
    // What the dialog handed back: accepted, the chosen protocol code (of
    // the protocol-choice dialogs) and the edited copy of the record.
    struct ChannelDialogResult {
        bool accepted = false;
        int busType = 0;
        DEV_STATE devState;
    };
    // Runs the dialog modally for the record and a channel (255: every
    // channel of the port), with the given parent.
    using ChannelDialogRunner =
        std::function<ChannelDialogResult(ChannelDialog dialog, const DEV_STATE &devState, int channel, QWidget *parent)>;
    // Title of a channel dialog: its own title, the device as its tree row
    // names it and the channel ("CAN1", "LIN2", or all channels of the port
    // for channel 255).
    static QString channelDialogTitle(const QString &title, const DEV_STATE &devState, bool canPort, int channel);
    // Replaces the real channel dialogs; an empty function restores them.
    // For tests, which must not block on a modal dialog.
    static void setChannelDialogRunner(ChannelDialogRunner runner);

    // The gateway candidates of a list of host addresses (see getIPList).
    static QStringList gatewayCandidates(const QList<QHostAddress> &addresses);
    // Replaces the host-address source of getIPList; an empty function
    // restores QNetworkInterface::allAddresses. For tests.
    static void setHostAddressProvider(std::function<QList<QHostAddress>()> provider);

signals:
    void DevStateChanged(QList<DEV_STATE> DevStateList);
    void DevStartGetData(DEV_STATE DevState);

public slots:
    void emitDevList();
    void startOrStopButton_clicked();
    void on_pushButtonScanDevice_clicked();
    void showTreeRightMenu(QPoint pos);
    void removeDev();
    void on_treeWidget_customContextMenuRequested(QPoint pos);
    void on_pushButtonScanNetDevice_clicked();
    void on_comboBoxGateway_currentTextChanged(QString arg1);
    void stopAllChannel(DEV_STATE devState);
    void on_RetryInitDev(DEV_STATE DevState);
    // A scan phase handed over its list. The scan worked on a copy taken when
    // it started: devices it lists are merged by handle, keeping what the
    // dock learnt meanwhile (channels started or stopped, their settings,
    // start times and buttons); devices added since it started stay.
    void on_ScanDeviceEnded(QList<DEV_STATE> DevStateList);
    // A receive or send thread gave up reconnecting the device: the device is
    // lost. Its channels are marked stopped (as its stop buttons would, but
    // without adapter calls) and it disconnected, the dock says so in red
    // on its row and in the status line below the tree (no message box), a
    // log line tells, and the list is announced, so that everything that
    // follows a channel ends its work as after a stop. Told again by another
    // thread, nothing more happens.
    void on_DevConnectLost(int DevHandle);
    // Context-menu entry "设备信息": the device's firmware name, build date,
    // version and functions as the adapter reports them.
    void showDevInfo();
    // Adds a virtual device after a confirmation.
    void on_pushButtonAddVirtualDevice_clicked();
    // Context-menu entry "升级固件": upgrades the adapter with a chosen image
    // file in the background (dockfirmware.cpp).
    void updateDevFirmware();
    // An adapter firmware upgrade runs (the adapter is locked meanwhile).
    bool isFirmwareUpdateRunning() const { return firmwareUpdateRunning; }

    // A report of the background firmware upgrade for the progress dialog.
    void on_bootStatus(int DevHandle, QString status, int process, bool state);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The firmware offer of emitDevList: an adapter running its boot
    // firmware is upgraded from the backup folder at once; for one with a
    // newer image there (and the offer switched on) the user is asked. At
    // most one upgrade per call. Runs once, on the first list with devices.
    void offerFirmwareUpdates();
    // Starts ThreadBootloader for the adapter and the file and returns; the
    // upgrade ends in firmwareUpdateEnded(). An adapter with started
    // channels is refused with a message naming them; while the upgrade runs
    // the adapter is locked (its start buttons, initialisation, recovery and
    // scans wait) and its time-stamp correction is paused. False: not
    // started.
    bool runFirmwareUpdate(int DevHandle, const QString &fileName);
    void firmwareUpdateEnded();
    void showBootProgressDialog();

    // Starts a new scan over a copy of DevStateList unless one runs; false
    // when one runs.
    bool startNewScan(bool network, bool reloadSettings);
    // The status line below the tree: a problem of the simulated adapters'
    // scenario, the devices lost, and, once a scan has ended, whether it
    // found any device.
    void updateScanStatus(bool scanEnded);
    // The loss of a device (on_DevConnectLost, a recovery whose reconnect
    // failed); deferred while the device is busy.
    void markDeviceLost(int DevHandle);
    // After a re-initialisation: the started channels of `work` get their
    // start times of `before` back, and the receive threads the difference
    // (DeviceRecovery::setTimeShift).
    static void keepStartTimes(DEV_STATE &work, const DEV_STATE &before);
    // The end of a re-initialisation after a reconnect (on_RetryInitDev), in
    // the GUI thread: the outcome stored and announced, the windows told.
    void finishReinit(int DevHandle, const DEV_STATE &work, bool back);
    // The device was opened again: its loss is no longer shown.
    void forgetLoss(int DevHandle);
    // "<model>-[XXXXXXXX]", the text of a device row.
    static QString rowText(const DEV_STATE &dev);
    // What the dock says of a lost device.
    QString lostText(const DEV_STATE &dev) const;
    // Marks a device row as lost (red, the loss in its tool tip) or not.
    void showRowLost(QTreeWidgetItem *row, const DEV_STATE &dev);
    QTreeWidgetItem *deviceRow(int DevHandle) const;
    // Replaces every record of DevStateList with rec's handle by rec, keeping
    // the buttons of the current tree (rec may carry those of an older one).
    void storeRecord(const DEV_STATE &rec);
    // The first record with the handle, or null.
    DEV_STATE *findRecord(int DevHandle);
    enum class RowKind { Device, CANPort, LINPort };
    enum class PortStart { Rejected, Started, Failed };
    // Start paths of the start buttons. They run dialogs (which process
    // events) and initialise in a worker (startInit): a scan can rebuild the
    // tree (deleting every button) or drop the device meanwhile, so they go
    // back to DevStateList by handle after each step and keep the device
    // busy until they end.
    void startFromButton(int DevHandle, RowKind kind, int c);
    // Waits in a worker until a device that is not open answers, then starts
    // as the button asked; "打开设备失败！" when it does not answer in time.
    void reconnectThenStart(int DevHandle, RowKind kind, int c);
    // The channel dialog of a port, then its initialisation; `then` gets the
    // outcome and the record in the GUI thread.
    using PortDone = std::function<void(PortStart outcome, DEV_STATE r)>;
    void startPort(DEV_STATE r, bool canPort, int channel, PortDone then);
    // Runs `work` in a worker of its own (it gets the test for the dock's
    // end) and `done` afterwards in the GUI thread, not when the dock went
    // away first; the status line names the device while it takes longer
    // than a moment.
    using DeviceWork = std::function<void(const std::function<bool()> &stop)>;
    void runDeviceJob(int DevHandle, DeviceWork work, std::function<void()> done);
    // True, with a message naming the holder, when a chip loader run holds
    // the channel (or, for ALL_CHANNELS, any LIN-port channel) of the device.
    bool refuseHeldChannels(const DEV_STATE &r, int channel, bool linPort);
    // Gives r the buttons of the device's current tree rows, or none when
    // the device is no longer listed (false then).
    bool refreshButtons(DEV_STATE &r);
    // Button states after a start, for the channels of the ports given.
    void showStartedButtons(DEV_STATE &r, bool canPort, bool linPort);
    // Ends a busy section of the device; runs a recovery that came in
    // meanwhile (queued, after the section's announcements).
    void releaseDevice(int DevHandle);
    // Stop paths of the start/stop buttons and their common tail.
    void stopWholeDevice(DEV_STATE &r);
    // A device a scan did not find stays listed while it is in use: channels
    // started, work the adapter plays for a window (AdapterWatch), or asked
    // again after an earlier scan missed it.
    bool inUse(const DEV_STATE &dev) const;
    void checkMissedDevice(int DevHandle);
    void stopCANChannel(DEV_STATE &r, int c);
    void stopLINChannel(DEV_STATE &r, int c);
    void finishButtonClick(DEV_STATE &r);

    QList<DEV_STATE> DevStateList;
    Ui::DialogDeviceManage *ui;
    std::unique_ptr<QSettings> pSettings;
    QTreeWidgetItem *pCurrentDevItem = nullptr;
    ThreadScanDevice *pScanDeviceThread = nullptr;
    QMap<int, ThreadCorrectionTimestamp *> CorrectionTimestampThreads;
    QSet<int> busyDevices;
    // Devices whose recovery after a reconnect waits for a busy section.
    QSet<int> pendingRecoveries;
    // Lost devices, and losses told while the device was busy.
    QSet<int> lostDevices;
    QSet<int> pendingLosses;
    // Devices added to the list since the last scan started (it cannot know them).
    QSet<int> addedSinceScanStart;
    // Devices in use that a scan did not find, asked again in a worker
    // (checkMissedDevice), and for each device the reconnect
    // (DeviceRecovery::comebackSerial) whose re-initialisation was started.
    QSet<int> missedDevices;
    QHash<int, quint64> reinitServed;
    // The last scan that ended found no device.
    bool scanFoundNothing = false;
    // Firmware upgrades (dockfirmware.cpp): the progress dialog of the last
    // one, whether one runs (a second must wait) and whether the offer of
    // emitDevList has seen a list with devices.
    QPointer<QProgressDialog> pBootProgressDialog;
    bool firmwareUpdateRunning = false;
    bool firmwareCheckDone = false;
    ThreadBootloader *firmwareThread = nullptr;
    // The workers of the starts (runDeviceJob), the dock's end telling them
    // to stop, and the devices the status line says are awaited.
    QSet<WorkerJob *> deviceJobs;
    std::shared_ptr<std::atomic<bool>> jobStop = std::make_shared<std::atomic<bool>>(false);
    QSet<int> awaitedDevices;
    int firmwareHandle = 0;
    ThreadCorrectionTimestamp *pausedCorrection = nullptr;
};

#endif // DIALOGDEVICEMANAGE_H
