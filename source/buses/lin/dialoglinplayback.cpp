#include "dialoglinplayback.h"
#include "logfile.h"
#include "ui_dialoglinplayback.h"

#include "busviewcontroller.h"
#include "dialoglinplaybacksetting.h"
#include "threadconvlinfile.h"
#include "threadlinplayback.h"

#include <QDebug>
#include <QInputDialog>
#include <QSlider>

DialogLINPlayback::DialogLINPlayback(QList<DEV_STATE> list, QWidget *parent)
    : PlaybackDialog(std::move(list), parent)
    , ui(new Ui::DialogLINPlayback)
{
    ui->setupUi(this);
    ui->pushButtonAddDelay->hide();
    Widgets w;
    w.table = ui->tableWidget;
    w.devAndChannel = ui->comboBoxDevAndChannel;
    w.sendToBus = ui->checkBoxSendToBus;
    w.repeat = ui->checkBoxRepeadSend;
    w.addFile = ui->pushButtonAddFile;
    w.listSend = ui->pushButtonListSend;
    setupPlayback(w);
}

DialogLINPlayback::~DialogLINPlayback()
{
    delete ui;
}

ThreadLINPlayBack *DialogLINPlayback::rowThread(int row) const
{
    return static_cast<ThreadLINPlayBack *>(playbackThread(row));
}

QStringList DialogLINPlayback::devChannelEntries(const QList<DEV_STATE> &list) const
{
    // Started LIN channels in master mode only.
    QStringList entries;
    for (const DEV_STATE &dev : list) {
        for (int n = 1; n <= qMin<int>(dev.LINChannelNum, LIN_PORT_CHANNELS); ++n) {
            if (!dev.LINChStarted[n - 1] || dev.LINChBusType[n - 1] != BUS_LIN || !dev.LINConfig[n - 1].MasterMode)
                continue;
            entries << dev.ModelName
                           + QStringLiteral("-[%1][LIN%2]")
                                 .arg(quint32(dev.DevHandle), 8, 16, QLatin1Char('0'))
                                 .arg(n)
                                 .toUpper()
                           + QStringLiteral("-Master");
        }
    }
    return entries;
}

QString DialogLINPlayback::noChannelText() const
{
    return tr("请先启动LIN并配置为主机模式！");
}

QString DialogLINPlayback::fileFilter() const
{
    return tr("All Support Files(*.ldat *.blf *.csv *.asc *.txt *.ltrc);;LIN raw data (*.ldat);;"
              "Comma separated value(*.csv);;BLF Frame Logging Files(*.blf);;Text File (*.txt);;"
              "ASCII File(*.asc);;LIN Trc File (*.ltrc);;Any file (*)");
}

ThreadConvTraceFiles *DialogLINPlayback::newConversion(const QStringList &files, bool keepTimeStamp)
{
    auto *conv = new ThreadConvLINFile(files);
    conv->setConvFlag(keepTimeStamp);
    return conv;
}

ThreadLINPlayBack *DialogLINPlayback::newThread(const LIN_PLAYBACK_INFO &info)
{
    PlayBackInfoList << info;
    auto *thread = new ThreadLINPlayBack(DevState, channelIndex, info);
    if (!isLinPlaybackDelayRow(info))
        connect(thread, &ThreadLINPlayBack::dataSended, this, &DialogLINPlayback::on_dataSended);
    return thread;
}

bool DialogLINPlayback::addFileRow(const QString &name, const QString &cache)
{
    LIN_PLAYBACK_INFO info;
    info.DataFileName = cache;
    info.StartIndex = 0;
    info.SendSteps = -1;
    info.SendSpeed = 1.0;
    info.ThreadMark = PlayBackInfoList.size();
    if (!scanCache<LIN_EX_MSG>(cache, &info.DataFrameSize, &info.AllIDList,
                               [](const LIN_EX_MSG &m) { return uint8_t(m.PID); })) {
        qCDebug(logSend) << "Open temp file error" << name;
        return false;
    }
    info.SendIDList = info.AllIDList;
    qCDebug(logSend) << "Playback file" << info.DataFileName << "holds" << info.DataFrameSize << "frames, IDs"
                     << info.AllIDList;
    appendRow(name, cache, info.DataFrameSize, newThread(info));
    return true;
}

void DialogLINPlayback::on_pushButtonAddDelay_clicked()
{
    LIN_PLAYBACK_INFO info;
    info.DataFileName = linPlaybackDelayText();
    info.DataFrameSize = 100;
    info.ThreadMark = PlayBackInfoList.size();
    appendRow(linPlaybackDelayText(), QString(), info.DataFrameSize, newThread(info));
}

void DialogLINPlayback::applyRow(int row)
{
    rowThread(row)->setPlayBackInfo(PlayBackInfoList.at(row));
}

void DialogLINPlayback::settingClicked(int row)
{
    if (row < 0 || row >= PlayBackInfoList.size())
        return;
    LIN_PLAYBACK_INFO &info = PlayBackInfoList[row];
    if (isLinPlaybackDelayRow(info)) {
        QInputDialog input(this);
        input.setWindowTitle(linPlaybackDelayText());
        input.setLabelText(tr("延时时间(ms)"));
        input.setInputMode(QInputDialog::IntInput);
        input.setIntRange(0, 1000000000);
        input.setIntStep(1);
        input.setIntValue(info.DataFrameSize);
        if (BusViewController::runDialog(&input) != QDialog::Accepted)
            return;
        info.DataFrameSize = input.intValue();
        setRowFrames(row, info.DataFrameSize);
        return;
    }
    DialogLINPlaybackSetting dialog(info, nullptr);
    if (BusViewController::runDialog(&dialog) != QDialog::Accepted)
        return;
    info = dialog.PlayBackInfo;
    rowThread(row)->setPlayBackInfo(info);
}

void DialogLINPlayback::on_dataSended(int DevHandle, char LINIndex, QList<LIN_EX_MSG> MsgList)
{
    emit gotNewData(DevHandle, LINIndex, MsgList);
}
