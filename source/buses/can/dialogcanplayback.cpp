#include "dialogcanplayback.h"
#include "logfile.h"
#include "ui_dialogcanplayback.h"

#include "busviewcontroller.h"
#include "devicelimits.h"
#include "dialogcanplaybackset.h"
#include "threadcanplayback.h"
#include "threadconvcanfile.h"

#include <QDebug>

DialogCANPlayback::DialogCANPlayback(QList<DEV_STATE> list, QWidget *parent)
    : PlaybackDialog(std::move(list), parent)
    , ui(new Ui::DialogCANPlayback)
{
    ui->setupUi(this);
    Widgets w;
    w.table = ui->tableWidget;
    w.devAndChannel = ui->comboBoxDevAndChannel;
    w.sendToBus = ui->checkBoxSendToBus;
    w.repeat = ui->checkBoxRepeatSend;
    w.addFile = ui->pushButtonAddFile;
    w.listSend = ui->pushButtonListSend;
    setupPlayback(w);
}

DialogCANPlayback::~DialogCANPlayback()
{
    delete ui;
}

ThreadCANPlayBack *DialogCANPlayback::rowThread(int row) const
{
    return static_cast<ThreadCANPlayBack *>(playbackThread(row));
}

QStringList DialogCANPlayback::devChannelEntries(const QList<DEV_STATE> &list) const
{
    QStringList entries;
    for (const DEV_STATE &dev : list) {
        for (int j = 1; j <= qMin<int>(dev.CANChannelNum, CAN_PORT_CHANNELS); ++j) {
            if (!dev.CANChStarted[j - 1] || dev.CANBusType[j - 1] != BUS_CAN)
                continue;
            entries << dev.ModelName
                    + QStringLiteral("-[%1][CAN%2]").arg(quint32(dev.DevHandle), 8, 16, QLatin1Char('0')).arg(j).toUpper();
        }
    }
    return entries;
}

QString DialogCANPlayback::noChannelText() const
{
    return tr("请先启动CAN！");
}

QString DialogCANPlayback::fileFilter() const
{
    return tr("All Support Files(*.cdat *.blf *.csv *.asc *.txt *.can *.trc);;CAN raw data (*.cdat);;"
              "BLF Frame Logging Files(*.blf);;Comma separated value(*.csv);;Text file (*.txt);;"
              "ASCII File(*.asc);;CAN File(*.can);;PCAN-View Trace Data(*.trc);;Any file (*)");
}

ThreadConvTraceFiles *DialogCANPlayback::newConversion(const QStringList &files, bool keepTimeStamp)
{
    auto *conv = new ThreadConvCANFile(files);
    conv->setKeepTimeStamp(keepTimeStamp);
    return conv;
}

bool DialogCANPlayback::addFileRow(const QString &name, const QString &cache)
{
    CAN_PLAYBACK_INFO info;
    info.DataFileName = cache;
    info.StartIndex = 0;
    info.SendStep = -1;
    info.threadMark = PlayBackInfoList.size();
    info.SendSpeed = 1.0;
    int index = 0;
    if (!scanCache<CANFD_MSG>(cache, &info.DataFrameSize, &info.AllIDList, [&info, &index](const CANFD_MSG &m) {
            if ((m.Flags & 0x05) || m.DLC > 8) {
                ++info.FdFramesOfId[uint32_t(m.ID)];
                if (info.FdFrames.size() < CAN_PLAYBACK_INFO::kFdFramesKept)
                    info.FdFrames.append(qMakePair(index, uint32_t(m.ID)));
            }
            ++index;
            return uint32_t(m.ID);
        })) {
        qCDebug(logSend) << "Open file error" << name;
        return false;
    }
    info.SendIDList = info.AllIDList;
    qCDebug(logSend) << "Playback file" << info.DataFileName << "holds" << info.DataFrameSize << "frames of"
                     << info.AllIDList.size() << "IDs";

    PlayBackInfoList << info;
    auto *thread = new ThreadCANPlayBack(DevState, channelIndex, info);
    connect(thread, qOverload<int, char, QList<CANFD_MSG>>(&ThreadCANPlayBack::dataSended), this,
            qOverload<int, char, QList<CANFD_MSG>>(&DialogCANPlayback::on_DataSended));
    connect(thread, qOverload<int, char, QList<CAN_MSG>>(&ThreadCANPlayBack::dataSended), this,
            qOverload<int, char, QList<CAN_MSG>>(&DialogCANPlayback::on_DataSended));
    appendRow(name, cache, info.DataFrameSize, thread);
    return true;
}

QString DialogCANPlayback::beyondDevice(int row) const
{
    if (DevState.CANFDSupport || row < 0 || row >= PlayBackInfoList.size())
        return QString();
    // The frames of the played IDs a classic device cannot send as they are.
    const CAN_PLAYBACK_INFO &info = PlayBackInfoList.at(row);
    DeviceLimits::Report lacks;
    for (const QPair<int, uint32_t> &f : info.FdFrames) {
        if (f.first >= info.StartIndex && info.SendIDList.contains(f.second))
            lacks.addFrame(f.first, DeviceLimits::noCanFd());
    }
    // Beyond the frames kept by index: any of a played ID counts.
    if (lacks.isEmpty() && info.FdFrames.size() >= CAN_PLAYBACK_INFO::kFdFramesKept) {
        for (uint32_t id : info.SendIDList) {
            if (info.FdFramesOfId.value(id) > 0)
                lacks.add(canPlaybackIdText(id), DeviceLimits::noCanFd());
        }
    }
    return lacks.text();
}

void DialogCANPlayback::applyRow(int row)
{
    rowThread(row)->setPlayBackInfo(PlayBackInfoList.at(row));
}

void DialogCANPlayback::settingClicked(int row)
{
    if (row < 0 || row >= PlayBackInfoList.size())
        return;
    DialogCANPlayBackSet dialog(PlayBackInfoList.at(row), nullptr);
    if (BusViewController::runDialog(&dialog) != QDialog::Accepted)
        return;
    PlayBackInfoList[row] = dialog.PlayBackInfo;
    rowThread(row)->setPlayBackInfo(PlayBackInfoList.at(row));
}

void DialogCANPlayback::on_DataSended(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList)
{
    emit gotNewData(DevHandle, CANIndex, CANMsgList);
}

void DialogCANPlayback::on_DataSended(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList)
{
    emit gotNewData(DevHandle, CANIndex, CANFDMsgList);
}

void DialogCANPlayback::on_setGetDataPauseFlag(int DevHandle, int CANIndex, bool state)
{
    emit setGetDataPauseFlag(DevHandle, CANIndex, state);
}
