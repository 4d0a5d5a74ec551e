#include "canofflinewrite.h"

#include "dialogwritereadofflinedata.h"
#include "prompter.h"
#include "userflashprompt.h"

#include <QWidget>

CanOfflineWriteJob::CanOfflineWriteJob(QWidget *page, bool channelAreas)
    : QObject(page)
    , m_page(page)
    , m_channelAreas(channelAreas)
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
        switch (UserFlash::askPartnerErase(page, dev.DevHandle, place.address, tr("警告"),
                                           tr("当前数据存储区域有数据，需要同时擦除CAN1/CAN2离线数据！"))) {
        case UserFlash::EraseChoice::ReadFailed:
            Prompter::warning(page, tr("警告"), tr("读出数据出错！"));
            return nullptr;
        case UserFlash::EraseChoice::Cancelled:
            return nullptr;
        case UserFlash::EraseChoice::EraseAndWrite:
            erase = true;
            break;
        case UserFlash::EraseChoice::Write:
            break;
        }
    } else {
        const uint32_t fw = dev.DeviceInfo.FirmwareVersion;
        if (fw <= CanOffline::kLastOldFirmware && dev.ModelName != QLatin1String("KQV0504")) {
            const QString text = tr("当前固件版本太低，可能会导致此功能不正常，请先升级固件！\n")
                                 + tr("要求的最低固件版本为：v1.6.8\n")
                                 + tr("当前固件版本为：%1").arg(OfflineImage::firmwareText(fw)) + QStringLiteral("\n")
                                 + tr("是否要继续写入数据？");
            if (Prompter::question(page, tr("提示"), text, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
                return nullptr;
        }
    }

    auto *job = new CanOfflineWriteJob(page, place.ownArea);
    job->m_writer = UserFlash::startWrite(page, dev.DevHandle, place, erase, image, [job](UserFlash::Result r) {
        job->done(int(r));
    });
    return job;
}

void CanOfflineWriteJob::done(int result)
{
    using R = UserFlash::Result;
    switch (R(result)) {
    case R::Ok:
        Prompter::information(m_page, tr("消息"),
                              m_channelAreas ? tr("数据写入成功！\n重新上电后可以启用该功能！！")
                                             : tr("数据写入成功！\n将适配器通过USB充电器供电即可自动启动该功能！\n注意！"
                                                  "不能接电脑！接电脑无法进入离线模式！！"));
        break;
    case R::EraseFailed:
        Prompter::warning(m_page, tr("警告"), tr("擦除用户区数据出错！"));
        break;
    case R::WriteFailed:
        Prompter::warning(m_page, tr("警告"), tr("写入数据出错！"));
        break;
    case R::ReadFailed:
        Prompter::warning(m_page, tr("警告"), tr("读出数据出错！"));
        break;
    case R::Mismatch:
        Prompter::warning(m_page, tr("警告"),
                          m_channelAreas ? tr("数据写入失败，写入数据跟读出的数据不一致！,请重新写入！")
                                         : tr("数据写入失败，写入数据跟读出的数据不一致！"));
        break;
    }
    emit finished(result);
    deleteLater();
}
