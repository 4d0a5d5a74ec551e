// The LIN send page's offline schedule: the selected rows written into the
// adapter's user flash for stand-alone sending, and read back into the table.
#include "formsendlinmsg.h"
#include "ui_formsendlinmsg.h"

#include "channelboxrefill.h"
#include "linlistfile.h"
#include "linofflineimage.h"
#include "linofflinewrite.h"
#include "prompter.h"

#include <QDebug>

void FormSendLINMsg::on_pushButtonOfflinWrite_clicked()
{
    if (!ChannelBoxRefill::channelChosen(ui->comboBoxDevAndChannel)) {
        Prompter::warning(this, tr("警告"), tr("请先启动对应的LIN通道！"));
        scheduleTempSave();
        return;
    }
    if (offlineWriter)
        return; // a write is still running
    const QString refusal = LinListFile::rowDataRefusal(allRows());
    if (!refusal.isEmpty()) {
        Prompter::warning(this, tr("警告"), refusal);
        return;
    }
    bool cancelled = false;
    QThread *writer = LinOffline::writeToDevice(this, CurrentDevState, CurrentLINIndex, getSelectedSendMsgInfoList(),
                                                [this](bool keepState) { offlineWriteFinished(keepState); },
                                                &cancelled);
    if (cancelled)
        scheduleTempSave();
    if (!writer)
        return;
    offlineWriter = writer;
    ui->pushButtonOfflinWrite->setEnabled(false);
    ui->pushButtonOfflineRead->setEnabled(false);
}

void FormSendLINMsg::offlineWriteFinished(bool keepState)
{
    ui->pushButtonOfflinWrite->setEnabled(true);
    ui->pushButtonOfflineRead->setEnabled(true);
    if (keepState)
        scheduleTempSave();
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
    scheduleTempSave();
}
