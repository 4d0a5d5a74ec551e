#include "linofflinewrite.h"

#include "dialogwritereadofflinedata.h"
#include "linofflineimage.h"
#include "logfile.h"
#include "prompter.h"
#include "userflashprompt.h"

#include <QCoreApplication>
#include <QDebug>

namespace LinOffline {

namespace {
QString tr(const char *text)
{
    return QCoreApplication::translate("LinOffline", text);
}
} // namespace

WriteJob prepareWrite(QWidget *parent, const DEV_STATE &dev, int channel, uint8_t key, uint8_t trigger,
                      const QList<LIN_SEND_MSG_INFO> &requests)
{
    WriteJob job;
    if (int(key) - 1 == channel) {
        Prompter::warning(parent, tr("警告"), tr("发送数据通道不能配置为按键触发！"));
        return job;
    }
    if (!channelCanHoldImage(channel)) {
        Prompter::warning(parent, tr("警告"), tr("LIN通道错误，请选择正确的LIN通道！"));
        return job;
    }
    const LIN_CONFIG cfg = dev.LINConfig[channel];
    if (!cfg.MasterMode) {
        Prompter::warning(parent, tr("警告"), tr("只支持LIN主机模式发送数据，请先将LIN配置为主机！"));
        return job;
    }
    if (requests.isEmpty()) {
        Prompter::warning(parent, tr("警告"), tr("列表中没有数据，请先将要发送的数据添加到列表！"));
        return job;
    }
    int left = 0;
    job.image = buildImage(requests, cfg.Baudrate, channel, key, trigger, &left);
    // The adapter keeps at most 512 frames: the user learns that the rest
    // stays out before anything is written.
    if (left > 0
        && Prompter::question(parent, tr("提示"),
                              tr("选中的帧数超过了设备的容量（%1帧），只有前%1帧会写入设备。是否继续？").arg(kMaxRecords),
                              QMessageBox::Yes | QMessageBox::No)
               != QMessageBox::Yes)
        return job;

    job.place = placeOf(dev, channel);
    if (job.place.ownArea) {
        const int first = (channel & 2) ? 3 : 1;
        switch (UserFlashPrompt::askPartnerErase(
            parent, dev.DevHandle, job.place.address, tr("警告"),
            tr("当前数据存储区域有数据，需要同时擦除LIN%1/LIN%2离线数据！").arg(first).arg(first + 1))) {
        case UserFlashPrompt::EraseChoice::ReadFailed:
        case UserFlashPrompt::EraseChoice::Cancelled:
            return job;
        case UserFlashPrompt::EraseChoice::EraseAndWrite:
            job.erase = true;
            break;
        case UserFlashPrompt::EraseChoice::Write:
            break;
        }
    } else {
        const uint32_t fw = dev.DeviceInfo.FirmwareVersion;
        if (fw <= kLastOldFirmware && !UserFlashPrompt::askLowFirmware(parent, fw, tr("要求的最低固件版本为：v1.7.1\n")))
            return job;
    }
    job.go = true;
    return job;
}

UserFlashPrompt::Report reportOf(bool channelAreas)
{
    UserFlashPrompt::Report report;
    report.success = channelAreas ? UserFlashPrompt::Success::PowerUp : UserFlashPrompt::Success::ChargerOnly;
    report.writeAgain = channelAreas;
    return report;
}

bool keepsState(UserFlash::Result result, bool channelAreas)
{
    return result == UserFlash::Result::Ok || (result == UserFlash::Result::Mismatch && !channelAreas);
}

QThread *writeToDevice(QWidget *parent, const DEV_STATE &dev, int channel, const QList<LIN_SEND_MSG_INFO> &requests,
                       std::function<void(bool keepState)> finished, bool *cancelled)
{
    if (cancelled)
        *cancelled = false;
    uint8_t key = 0;
    uint8_t trigger = 0;
    {
        DialogWriteReadOfflineData dialog(dev, parent);
        if (dialog.exec() != QDialog::Accepted) {
            if (cancelled)
                *cancelled = true;
            return nullptr;
        }
        key = uint8_t(dialog.offlineKey);
        trigger = uint8_t(dialog.offlineKeyType);
    }
    qCDebug(logSend) << "[LINOffline] frames to write:" << requests.size();
    const WriteJob job = prepareWrite(parent, dev, channel, key, trigger, requests);
    if (!job.go)
        return nullptr;
    const bool areas = job.place.ownArea;
    return UserFlashPrompt::start(parent, dev.DevHandle, {UserFlash::Job::image(job.place, job.erase, job.image)},
                                  reportOf(areas), [areas, finished](UserFlash::Result r, int) {
                                      if (finished)
                                          finished(keepsState(r, areas));
                                  });
}

} // namespace LinOffline
