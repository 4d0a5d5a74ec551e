// The device dock's adapter firmware upgrades: the offer after the first
// device list (boot firmware, newer images of the backup folder), the
// background upgrade thread with its progress dialog, and the pause of the
// adapter's time-stamp correction meanwhile.
#include "dialogdevicemanage.h"
#include "logfile.h"
#include "ui_dialogdevicemanage.h"

#include "appsettings.h"
#include "firmwarecatalog.h"
#include "prompter.h"
#include "threadbootloader.h"
#include "threadcorrectiontimestamp.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QProgressDialog>
#include <QTimer>

namespace {

// The newest image of the automatic update's backup folder for a device,
// chosen as the firmware update dialog does for one device: its model
// folder first, then the backup folder.
QString backupFirmwareFile(const DEV_STATE &dev)
{
    const QString base = QDir::currentPath();
    QString selected;
    FirmwareCatalog::scanModelFolder(base, dev, &selected);
    return FirmwareCatalog::newestInFolder(
        FirmwareCatalog::backupFolder(base, dev.DevHandle, FirmwareCatalog::backupName()),
        dev, &selected);
}

// True when the device's model folder holds firmware newer than it runs.
// `*version` is the newest version found.
bool firmwareUpdateAvailable(const DEV_STATE &dev, uint32_t *version)
{
    QString selected;
    const uint32_t newest = FirmwareCatalog::scanModelFolder(QDir::currentPath(), dev, &selected).newest;
    *version = newest;
    return FirmwareCatalog::firmwareOlder(dev, newest, selected);
}

// A firmware version as the firmware update dialog shows it, "v1.8.1".
QString firmwareVersionText(uint32_t v)
{
    return QStringLiteral("v%1.%2.%3").arg(v >> 24).arg((v >> 16) & 0xFF).arg(v & 0xFFFF);
}

} // namespace

void DialogDeviceManage::showBootProgressDialog()
{
    if (pBootProgressDialog)
        pBootProgressDialog->deleteLater();
    pBootProgressDialog = new QProgressDialog(tr("固件更新"), tr("取消"), 0, 100, this);
    pBootProgressDialog->setWindowModality(Qt::NonModal);
    pBootProgressDialog->setMinimumDuration(0);
    pBootProgressDialog->setValue(0);
    pBootProgressDialog->show();
}

bool DialogDeviceManage::runFirmwareUpdate(int DevHandle, const QString &fileName)
{
    if (firmwareUpdateRunning)
        return false;
    // The adapter must not be in use: its started channels are named, and
    // nothing is switched into the bootloader under them.
    if (const DEV_STATE *dev = findRecord(DevHandle)) {
        QStringList running;
        for (int c = 0; c < CAN_PORT_CHANNELS && c < dev->CANChannelNum; ++c) {
            if (dev->CANChStarted[c])
                running << QStringLiteral("CAN%1").arg(c + 1);
        }
        for (int c = 0; c < LIN_PORT_CHANNELS && c < dev->LINChannelNum; ++c) {
            if (dev->LINChStarted[c])
                running << QStringLiteral("LIN%1").arg(c + 1);
        }
        if (!running.isEmpty() || isDeviceBusy(DevHandle)) {
            const QString what = running.isEmpty() ? tr("设备正在初始化") : running.join(QStringLiteral(", "));
            qCWarning(logAdapter) << "firmware update refused, the adapter is in use:" << what;
            if (pBootProgressDialog)
                pBootProgressDialog->close();
            Prompter::warning(this, tr("警告"),
                              tr("设备%1正在使用中（%2），请先停止后再更新固件。").arg(dev->ModelName, what));
            return false;
        }
    }
    firmwareUpdateRunning = true;
    firmwareHandle = DevHandle;
    busyDevices.insert(DevHandle); // locked: starts, recoveries and scans wait
    ui->pushButtonScanDevice->setEnabled(false);
    ui->pushButtonScanNetDevice->setEnabled(false);
    pausedCorrection = CorrectionTimestampThreads.value(DevHandle, nullptr);
    if (pausedCorrection)
        pausedCorrection->stop();
    firmwareThread = new ThreadBootloader(DevHandle, fileName);
    connect(firmwareThread, &ThreadBootloader::bootStatus, this, &DialogDeviceManage::on_bootStatus);
    // The dock stays usable meanwhile; the reports and the end arrive queued.
    connect(firmwareThread, &QThread::finished, this, &DialogDeviceManage::firmwareUpdateEnded, Qt::QueuedConnection);
    firmwareThread->start();
    return true;
}

void DialogDeviceManage::firmwareUpdateEnded()
{
    if (!firmwareThread)
        return;
    firmwareThread->wait(); // has finished: returns at once
    const bool ok = firmwareThread->succeeded();
    delete firmwareThread;
    firmwareThread = nullptr;
    const int DevHandle = firmwareHandle;
    if (pausedCorrection && CorrectionTimestampThreads.value(DevHandle, nullptr) == pausedCorrection)
        pausedCorrection->startCorrection();
    pausedCorrection = nullptr;
    firmwareUpdateRunning = false;
    ui->pushButtonScanDevice->setEnabled(true);
    ui->pushButtonScanNetDevice->setEnabled(true);
    releaseDevice(DevHandle);
    qCDebug(logAdapter) << "firmware update of" << Qt::hex << static_cast<uint32_t>(DevHandle) << (ok ? "done" : "failed");
    // The adapter restarted with new firmware: read its information again.
    if (ok)
        on_pushButtonScanDevice_clicked();
}

void DialogDeviceManage::on_bootStatus(int DevHandle, QString status, int process, bool state)
{
    Q_UNUSED(DevHandle)
    if (!pBootProgressDialog)
        return;
    pBootProgressDialog->setLabelText(status);
    if (process < 0) {
        pBootProgressDialog->setMaximum(0);
        return;
    }
    pBootProgressDialog->setMaximum(100);
    pBootProgressDialog->setValue(process);
    if (process == 100 && state)
        Prompter::withTexts(Prompter::Kind::Information, this, tr("消息"), tr("固件升级成功！"),
                            {{QMessageBox::Ok, tr("确定")}});
}

void DialogDeviceManage::offerFirmwareUpdates()
{
    if (DevStateList.isEmpty() || firmwareUpdateRunning || firmwareCheckDone)
        return;
    firmwareCheckDone = true;
    // Events run during an upgrade: work on a copy of the list.
    const QList<DEV_STATE> list = DevStateList;
    for (const DEV_STATE &dev : list) {
        if (!dev.ModelName.contains(QLatin1String("KQV04")) && !dev.ModelName.contains(QLatin1String("KQV05")))
            continue;
        const int h = dev.DevHandle;
        if (dev.DeviceInfo.Functions & 1u) {
            Prompter::withTexts(Prompter::Kind::Warning, this, tr("警告"),
                                tr("当前设备固件为BOOT固件，需要更新固件后才能使用！"),
                                {{QMessageBox::Ok, tr("确定")}});
            showBootProgressDialog();
            runFirmwareUpdate(h, backupFirmwareFile(dev));
            return;
        }
        if (!readSettingBool(*pSettings, QStringLiteral("Ferrolyzer/AutoFirmwareUpdate"), true))
            continue;
        const QString deviceKey = QStringLiteral("Ferrolyzer/%1/FirmwareUpgrade").arg(static_cast<uint32_t>(h));
        uint32_t newest = 0;
        if (!firmwareUpdateAvailable(dev, &newest) || !readSettingBool(*pSettings, deviceKey, true))
            continue;
        // Which adapter is asked about, and from which version to which.
        const QString which = tr("设备：%1，当前固件：%2，新固件：%3")
                                  .arg(dev.ModelName + QStringLiteral("-[%1]").arg(static_cast<uint32_t>(h), 8, 16,
                                                                                    QLatin1Char('0')).toUpper(),
                                       firmwareVersionText(dev.DeviceInfo.FirmwareVersion), firmwareVersionText(newest));
        const QMessageBox::StandardButton answer = Prompter::withTexts(
            Prompter::Kind::Warning, this, tr("警告"),
            tr("当前设备有新版本的固件，是否进行固件更新？") + QLatin1Char('\n') + which,
            {{QMessageBox::Yes, tr("更新")}, {QMessageBox::No, tr("不更新")}, {QMessageBox::NoToAll, tr("不再提示")}},
            QMessageBox::Yes);
        if (answer == QMessageBox::Yes) {
            showBootProgressDialog();
            runFirmwareUpdate(h, backupFirmwareFile(dev));
            return;
        }
        if (answer == QMessageBox::NoToAll) {
            pSettings->setValue(QStringLiteral("Ferrolyzer/AutoFirmwareUpdate"), false);
            pSettings->setValue(deviceKey, false);
            pSettings->sync();
        }
    }
}
