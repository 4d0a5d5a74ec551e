// The LIN send page's offline schedule: the selected rows written into the
// adapter's user flash for stand-alone sending, and read back into the table.
#include "formsendlinmsg.h"
#include "ui_formsendlinmsg.h"

#include "dialogwritereadofflinedata.h"
#include "linofflineimage.h"
#include "prompter.h"

#include <QDebug>

void FormSendLINMsg::on_pushButtonOfflinWrite_clicked()
{
    if (ui->comboBoxDevAndChannel->currentText().size() <= 10) {
        Prompter::warning(this, tr("警告"), tr("请先启动对应的LIN通道！"));
        saveTemp();
        return;
    }
    if (offlineWriter)
        return; // a write is still running
    uint8_t key = 0;
    uint8_t trigger = 0;
    {
        DialogWriteReadOfflineData dialog(CurrentDevState, this);
        if (dialog.exec() != QDialog::Accepted) {
            saveTemp();
            return;
        }
        key = uint8_t(dialog.offlineKey);
        trigger = uint8_t(dialog.offlineKeyType);
    }
    const QList<LIN_SEND_MSG_INFO> requests = getSelectedSendMsgInfoList();
    qDebug() << "SendMsgInfoList.length = " << requests.size();
    if (int(key) - 1 == CurrentLINIndex) {
        Prompter::warning(this, tr("警告"), tr("发送数据通道不能配置为按键触发！"));
        return;
    }
    if (!LinOffline::channelCanHoldImage(CurrentLINIndex)) {
        Prompter::warning(this, tr("警告"), tr("LIN通道错误，请选择正确的LIN通道！"));
        return;
    }
    const LIN_CONFIG cfg = CurrentDevState.LINConfig[CurrentLINIndex];
    if (!cfg.MasterMode) {
        Prompter::warning(this, tr("警告"), tr("只支持LIN主机模式发送数据，请先将LIN配置为主机！"));
        return;
    }
    int left = 0;
    const QByteArray image = LinOffline::buildImage(requests, cfg.Baudrate, CurrentLINIndex, key, trigger, &left);
    if (requests.isEmpty()) {
        Prompter::warning(this, tr("警告"), tr("列表中没有数据，请先将要发送的数据添加到列表！"));
        return;
    }
    // The adapter keeps at most 512 frames: the user learns that the rest
    // stays out before anything is written.
    if (left > 0
        && Prompter::question(this, tr("提示"),
                              tr("选中的帧数超过了设备的容量（%1帧），只有前%1帧会写入设备。是否继续？")
                                  .arg(LinOffline::kMaxRecords),
                              QMessageBox::Yes | QMessageBox::No)
               != QMessageBox::Yes)
        return;

    const UserFlash::Place place = LinOffline::placeOf(CurrentDevState, CurrentLINIndex);
    bool erase = false;
    if (place.ownArea) {
        const int first = (CurrentLINIndex & 2) ? 3 : 1;
        switch (UserFlash::askPartnerErase(
            this, CurrentDevState.DevHandle, place.address, tr("警告"),
            tr("当前数据存储区域有数据，需要同时擦除LIN%1/LIN%2离线数据！").arg(first).arg(first + 1))) {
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
        const uint32_t fw = CurrentDevState.DeviceInfo.FirmwareVersion;
        if (fw <= LinOffline::kLastOldFirmware) {
            const QString text = tr("当前固件版本太低，可能会导致此功能不正常，请先升级固件！\n")
                                 + tr("要求的最低固件版本为：v1.7.1\n") + tr("当前固件版本为：")
                                 + LinOffline::firmwareText(fw) + QStringLiteral("\n") + tr("是否要继续写入数据？");
            if (Prompter::question(this, tr("提示"), text, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
                return;
        }
    }

    ui->pushButtonOfflinWrite->setEnabled(false);
    ui->pushButtonOfflineRead->setEnabled(false);
    const bool areas = place.ownArea;
    offlineWriter = UserFlash::startWrite(this, CurrentDevState.DevHandle, place, erase, image,
                                          [this, areas](UserFlash::Result r) { offlineWriteFinished(int(r), areas); });
}

void FormSendLINMsg::offlineWriteFinished(int result, bool channelAreas)
{
    ui->pushButtonOfflinWrite->setEnabled(true);
    ui->pushButtonOfflineRead->setEnabled(true);
    using R = UserFlash::Result;
    switch (R(result)) {
    case R::Ok:
        Prompter::information(this, tr("消息"),
                              channelAreas ? tr("数据写入成功！\n重新上电后可以启用该功能！！")
                                           : tr("数据写入成功！\n将适配器通过USB充电器供电即可自动启动该功能！\n注意！"
                                                "不能接电脑！接电脑无法进入离线模式！！"));
        saveTemp();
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
        if (!channelAreas)
            saveTemp();
        break;
    }
}

void FormSendLINMsg::on_pushButtonOfflineRead_clicked()
{
    if (!LinOffline::channelCanHoldImage(CurrentLINIndex) || !hasChannel()) {
        Prompter::warning(this, tr("警告"), tr("LIN通道错误，请选择正确的LIN通道！"));
        return;
    }
    const UserFlash::Place place = LinOffline::placeOf(CurrentDevState, CurrentLINIndex);
    QByteArray bytes;
    if (UserFlash::readImage(CurrentDevState.DevHandle, place,
                             place.ownArea ? LinOffline::kAreaReadChunk : LinOffline::kDefaultReadChunk, &bytes)
        != UserFlash::Result::Ok) {
        Prompter::warning(this, tr("警告"), tr("读出数据出错！"));
        return;
    }
    QList<QStringList> rows;
    if (!LinOffline::parseImage(bytes, &rows)) {
        Prompter::warning(this, tr("警告"), tr("没有离线LIN配置数据！"));
        return;
    }
    setRows(rows);
    saveTemp();
}
