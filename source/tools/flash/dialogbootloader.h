#ifndef DIALOGBOOTLOADER_H
#define DIALOGBOOTLOADER_H

// The firmware update dialog "固件升级": the user picks an adapter, reads
// its device and hardware information, chooses a firmware image and
// upgrades the adapter, or every adapter of the same model in one batch,
// erases the adapter's user data areas, and upgrades the adapter's SENT
// modules. Every action writes time-stamped lines into the dialog's log.
//
// The main window runs it modally with its device list. The catalogue
// questions (ScanFirmwareFiles, needUpdate, getBackupFirmwareFileName) are
// FirmwareCatalog's, which the device dock's automatic update asks too.
//
// Every adapter call runs in a worker thread (the upgrades, the read of the
// device information, the erase of the user areas) while the dialog keeps
// repainting and logging; the calls return at once and the end of the job
// is a callback. Meanwhile its operation controls are disabled and it cannot
// be closed by any way a window goes away (WorkDialog: an adapter cut off in
// the middle of its upgrade would stay in its bootloader); a dialog deleted
// meanwhile lets the job finish first. No local event loop runs.

#include "devstate.h"
#include "podlink.h"

#include "workdialog.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QThread;

namespace Ui {
class DialogBootloader;
}

class DialogBootloader : public WorkDialog
{
    Q_OBJECT

public:
    DialogBootloader(QList<DEV_STATE> list, QWidget *parent = nullptr);
    DialogBootloader(DEV_STATE devState, QWidget *parent = nullptr);
    ~DialogBootloader() override;

    // Firmware catalogue: chooses the folder of the record's model, scans
    // it, keeps the newest image in firmwareFileName and the firmware file
    // field, and returns its version (0 when there is none).
    uint32_t ScanFirmwareFiles(DEV_STATE devState);
    // Scans a folder for images of this dialog's own device; the selected
    // image afterwards, empty when the folder does not exist.
    QString getNewVersionFileName(QString folder);
    // The newest image of the automatic update's backup folder.
    // True when this dialog's own device runs firmware older than the
    // newest image of its model folder (never for "H7" firmware).
    bool needUpdate();

    // Starts the upgrade of one adapter with the image of the firmware file
    // field; batch asks no question (a file of another model is refused,
    // else the question comes before the worker starts). `done` gets true
    // when the whole sequence succeeded. Nothing starts while a job runs.
    void upgradeOneDevice(int DevHandle, bool batch, std::function<void(bool ok)> done = {});
    // A job runs (an upgrade, a read, an erase).
    bool isBusy() const { return busy; }
    // RunningWork: a job that runs cannot be cut short; the window stays.
    bool hasRunningWork() const override { return busy; }

    void appendLog(const QString &text);
    void showFirmwareInfo(const DEV_INFO &info, const QString &functions);
    void showHardwareInfo(const HARDWARE_INFO &info);
    void setDevStateList(QList<DEV_STATE> list);
    void refreshDevHandleList();

    // The text of a handle: eight upper-case hexadecimal digits.
    static QString handleText(int DevHandle);

    // The selected firmware file (the newest image found so far).
    QString firmwareFileName;

public slots:
    void on_openFirmwareFilePushButton_clicked();
    void on_upgradeFirmwarePushButton_clicked();
    void on_getFirmwareInfoPushButton_clicked();
    void on_pushButtonScanDevice_clicked();
    void on_pushButtonEraseUserData_clicked();
    void on_pushButtonOpenSentModuleFile_clicked();
    void on_pushButtonUpgradeSentFirmware_clicked();
    void on_comboBoxDevHandle_currentTextChanged();
    void on_pushButtonUpgradeAll_clicked();
    // The firmware file browser for the selected adapter's model (shown only
    // when a firmware server is set).
    void on_pushButtonFirmwareBrowser_clicked();


protected:
    // WorkDialog: the window goes away only when no job runs.
    bool endWork() override;

private:
    int currentHandle() const;
    void showSentRow(int DevHandle);
    // Runs job in a worker with the operation controls disabled; `done`
    // follows in the dialog's thread once it has ended.
    void runBusy(std::function<void()> job, std::function<void()> done);
    void upgradeNextOfBatch();
    // Erases user areas 1 to 4 and the default area of `handle` in the
    // worker, then logs each outcome.
    void eraseUserAreas(int handle);
    void warnNetworkDevice();

    std::unique_ptr<Ui::DialogBootloader> ui;
    DEV_STATE devState;
    QList<DEV_STATE> devStateList;
    bool busy = false;
    QThread *m_job = nullptr;
    // The batch upgrade under way.
    QList<int> m_batch;
    int m_batchAt = 0;
    int m_batchSucceeded = 0;
    QStringList m_batchFailed;
};

#endif // DIALOGBOOTLOADER_H
