// The send page's offline list: the selected rows written into the adapter's
// user flash for stand-alone sending, and read back into the table.
#include "formsendmsg.h"
#include "ui_formsendmsg.h"

#include "canofflineimage.h"
#include "dialogwritereadofflinedata.h"
#include "prompter.h"


void FormSendMsg::on_pushButtonOfflineWrite_clicked()
{
    if (!hasChannel(11)) {
        Prompter::warning(this, tr("警告"), tr("请先启动对应的CAN通道！"));
        return;
    }
    if (offlineWriter)
        return; // a write is still running
    uint8_t key = 0;
    uint8_t trigger = 0;
    {
        DialogWriteReadOfflineData dialog(DevState, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        key = dialog.offlineKey;
        trigger = dialog.offlineKeyType;
    }
    const QList<CAN_SEND_MSG> records = selectedRecords();
    if (!CanOffline::channelCanHoldImage(CANIndex)) {
        Prompter::warning(this, tr("警告"), tr("CAN通道错误，请选择正确的CAN通道！"));
        return;
    }
    int left = 0;
    const QByteArray image = CanOffline::buildImage(records, DevState, CANIndex, key, trigger, &left);
    if (left > 0 && !confirmTruncation(CanOffline::kMaxRecords))
        return;

    const UserFlash::Place place = CanOffline::placeOf(DevState, CANIndex);
    bool erase = false;
    if (place.ownArea) {
        switch (UserFlash::askPartnerErase(this, DevState.DevHandle, place.address, tr("警告"),
                                           tr("当前数据存储区域有数据，需要同时擦除CAN1/CAN2离线数据！"))) {
        case UserFlash::EraseChoice::ReadFailed:
            Prompter::warning(this, tr("警告"), tr("读出数据出错！"));
            return;
        case UserFlash::EraseChoice::Cancelled:
            return;
        case UserFlash::EraseChoice::EraseAndWrite:
            erase = true;
            break;
        case UserFlash::EraseChoice::Write:
            break;
        }
    } else {
        const uint32_t fw = DevState.DeviceInfo.FirmwareVersion;
        if (fw <= CanOffline::kLastOldFirmware && DevState.ModelName != QLatin1String("KQV0504")) {
            const QString text = tr("当前固件版本太低，可能会导致此功能不正常，请先升级固件！\n")
                                 + tr("要求的最低固件版本为：v1.6.8\n") + tr("当前固件版本为：")
                                 + QStringLiteral("v%1.%2.%3\n").arg(fw >> 24).arg((fw >> 16) & 0xFF).arg(fw & 0xFFFF)
                                 + tr("是否要继续写入数据？");
            if (Prompter::question(this, tr("提示"), text, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
                return;
        }
    }

    ui->pushButtonOfflineWrite->setEnabled(false);
    ui->pushButtonOfflineRead->setEnabled(false);
    const bool areas = place.ownArea;
    offlineWriter = UserFlash::startWrite(this, DevState.DevHandle, place, erase, image,
                                          [this, areas](UserFlash::Result result) { offlineWriteFinished(int(result), areas); });
}

void FormSendMsg::offlineWriteFinished(int result, bool channelAreas)
{
    ui->pushButtonOfflineWrite->setEnabled(true);
    ui->pushButtonOfflineRead->setEnabled(true);
    using R = UserFlash::Result;
    switch (R(result)) {
    case R::Ok:
        Prompter::information(this, tr("消息"),
                              channelAreas ? tr("数据写入成功！\n重新上电后可以启用该功能！！")
                                           : tr("数据写入成功！\n将适配器通过USB充电器供电即可自动启动该功能！\n注意！"
                                                "不能接电脑！接电脑无法进入离线模式！！"));
        break;
    case R::EraseFailed:
        Prompter::warning(this, tr("警告"), tr("擦除用户区数据出错！"));
        break;
    case R::WriteFailed:
        Prompter::warning(this, tr("警告"), tr("写入数据出错！"));
        break;
    case R::ReadFailed:
        Prompter::warning(this, tr("警告"), tr("读出数据出错！"));
        break;
    case R::Mismatch:
        Prompter::warning(this, tr("警告"),
                          channelAreas ? tr("数据写入失败，写入数据跟读出的数据不一致！,请重新写入！")
                                       : tr("数据写入失败，写入数据跟读出的数据不一致！"));
        break;
    }
}

void FormSendMsg::on_pushButtonOfflineRead_clicked()
{
    if (!CanOffline::channelCanHoldImage(CANIndex)) {
        Prompter::warning(this, tr("警告"), tr("CAN通道错误，请选择正确的CAN通道！"));
        return;
    }
    QByteArray bytes;
    const UserFlash::Place place = CanOffline::placeOf(DevState, CANIndex);
    if (UserFlash::readImage(DevState.DevHandle, place, place.ownArea ? CanOffline::kReadChunk : CanOffline::kReadBytes,
                             &bytes)
        != UserFlash::Result::Ok) {
        Prompter::warning(this, tr("警告"), tr("读出数据出错！"));
        return;
    }
    QList<QStringList> list;
    if (!CanOffline::parseImage(bytes, &list)) {
        Prompter::warning(this, tr("警告"), tr("没有离线CAN配置数据！"));
        return;
    }
    setRows(list);
    saveTemp();
}
