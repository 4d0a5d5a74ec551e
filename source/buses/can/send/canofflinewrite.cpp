#include "canofflinewrite.h"

#include "dialogwritereadofflinedata.h"
#include "prompter.h"
#include "userflashprompt.h"

#include <QWidget>

CanOfflineWriteJob::CanOfflineWriteJob(QWidget *page)
    : QObject(page)
{
}

CanOfflineWriteJob::~CanOfflineWriteJob()
{
    if (m_writer)
        m_writer->wait();
}

bool CanOfflineWriteJob::confirmTruncation(QWidget *page, int capacity)
{
    return Prompter::question(page, tr("提示"),
                              tr("选中的帧数超过了设备的容量（%1帧），只有前%1帧会写入设备。是否继续？").arg(capacity),
                              QMessageBox::Yes | QMessageBox::No)
           == QMessageBox::Yes;
}

bool CanOfflineWriteJob::askStartKey(QWidget *page, const DEV_STATE &dev, uint8_t *key, uint8_t *trigger)
{
    DialogWriteReadOfflineData dialog(dev, page);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *key = dialog.offlineKey;
    *trigger = dialog.offlineKeyType;
    return true;
}

CanOfflineWriteJob *CanOfflineWriteJob::start(QWidget *page, const DEV_STATE &dev, int channel,
                                              const QByteArray &image)
{
    const UserFlash::Place place = CanOffline::placeOf(dev, channel);
    bool erase = false;
    if (place.ownArea) {
        // The erase unit holds both channels' lists: the other channel's
        // list goes too, so the user decides.
        switch (UserFlashPrompt::askPartnerErase(page, dev.DevHandle, place.address, tr("警告"),
                                                 tr("当前数据存储区域有数据，需要同时擦除CAN1/CAN2离线数据！"))) {
        case UserFlashPrompt::EraseChoice::ReadFailed:
        case UserFlashPrompt::EraseChoice::Cancelled:
            return nullptr;
        case UserFlashPrompt::EraseChoice::EraseAndWrite:
            erase = true;
            break;
        case UserFlashPrompt::EraseChoice::Write:
            break;
        }
    } else {
        const uint32_t fw = dev.DeviceInfo.FirmwareVersion;
        if (fw <= CanOffline::kLastOldFirmware && dev.ModelName != QLatin1String("KQV0504")
            && !UserFlashPrompt::askLowFirmware(page, fw, tr("要求的最低固件版本为：v1.6.8\n")))
            return nullptr;
    }

    UserFlashPrompt::Report report;
    report.success = place.ownArea ? UserFlashPrompt::Success::PowerUp : UserFlashPrompt::Success::ChargerOnly;
    report.writeAgain = place.ownArea;
    auto *job = new CanOfflineWriteJob(page);
    job->m_writer = UserFlashPrompt::start(page, dev.DevHandle, {UserFlash::Job::image(place, erase, image)}, report,
                                           [job](UserFlash::Result r, int) { job->done(int(r)); });
    if (!job->m_writer) {
        delete job;
        return nullptr;
    }
    return job;
}

void CanOfflineWriteJob::done(int result)
{
    // The result's message has been shown.
    emit finished(result);
    deleteLater();
}
