// The send page's offline list: the selected rows written into the adapter's
// user flash for stand-alone sending, and read back into the table.
#include "formsendmsg.h"
#include "ui_formsendmsg.h"

#include "canofflineimage.h"
#include "canofflinewrite.h"
#include "cansendplanner.h"
#include "prompter.h"


void FormSendMsg::on_pushButtonOfflineWrite_clicked()
{
    if (!hasChannel()) {
        Prompter::warning(this, tr("警告"), tr("请先启动对应的CAN通道！"));
        return;
    }
    if (offlineWriteJob)
        return; // a write is still running
    const QString refusal = CanSendPlan::rowDataRefusal(rows());
    if (!refusal.isEmpty()) {
        Prompter::warning(this, tr("警告"), refusal);
        return;
    }
    if (refuseBeyondDevice(CanSendPlan::deviceLimits(rows(), DevState, CanSendPlan::Use::Offline)))
        return;
    uint8_t key = 0;
    uint8_t trigger = 0;
    if (!CanOfflineWriteJob::askStartKey(this, DevState, &key, &trigger))
        return;
    const QList<CAN_SEND_MSG> records = selectedRecords();
    if (!CanOffline::channelCanHoldImage(CANIndex)) {
        Prompter::warning(this, tr("警告"), tr("CAN通道错误，请选择正确的CAN通道！"));
        return;
    }
    int left = 0;
    const QByteArray image = CanOffline::buildImage(records, DevState, CANIndex, key, trigger, &left);
    if (left > 0 && !confirmTruncation(CanOffline::kMaxRecords))
        return;

    offlineWriteJob = CanOfflineWriteJob::start(this, DevState, CANIndex, image);
    if (!offlineWriteJob)
        return;
    ui->pushButtonOfflineWrite->setEnabled(false);
    ui->pushButtonOfflineRead->setEnabled(false);
    connect(offlineWriteJob, &CanOfflineWriteJob::finished, this, [this] {
        ui->pushButtonOfflineWrite->setEnabled(true);
        ui->pushButtonOfflineRead->setEnabled(true);
    });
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
    scheduleTempSave();
}
