#include "dialogelinsplayback.h"

#include "busviewcontroller.h"
#include "dialogelinsplaybacksetting.h"
#include "elinsentries.h"
#include "logfile.h"
#include "threadconvelinsfile.h"
#include "threadelinsplayback.h"
#include "viewentry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

DialogELINSPlayback::DialogELINSPlayback(QList<DEV_STATE> list, QWidget *parent)
    : PlaybackDialog(std::move(list), parent)
{
    setObjectName(QStringLiteral("DialogELINSPlayback"));
    setWindowTitle(tr("ELINS数据回放"));
    resize(835, 373);
    auto *grid = new QGridLayout(this);
    Widgets w;
    w.table = new QTableWidget(0, 5, this);
    w.table->setObjectName(QStringLiteral("tableWidget"));
    w.table->setHorizontalHeaderLabels({tr("选择"), tr("文件名称"), tr("设置"), tr("发送进度"), tr("发送控制")});
    w.table->horizontalHeader()->setStretchLastSection(true);
    grid->addWidget(w.table, 0, 0);
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(tr("设备通道："), this);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    w.devAndChannel = new QComboBox(this);
    w.devAndChannel->setObjectName(QStringLiteral("comboBoxDevAndChannel"));
    w.devAndChannel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    w.devAndChannel->setMinimumWidth(200);
    w.devAndChannel->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    w.sendToBus = new QCheckBox(tr("发送到总线"), this);
    w.sendToBus->setObjectName(QStringLiteral("checkBoxSendToBus"));
    w.sendToBus->setChecked(true);
    w.repeat = new QCheckBox(tr("列表循环"), this);
    w.repeat->setObjectName(QStringLiteral("checkBoxRepeadSend"));
    w.addFile = new QPushButton(tr("添加文件"), this);
    w.addFile->setObjectName(QStringLiteral("pushButtonAddFile"));
    w.listSend = new QPushButton(tr("列表发送"), this);
    w.listSend->setObjectName(QStringLiteral("pushButtonListSend"));
    row->addWidget(label);
    row->addWidget(w.devAndChannel);
    row->addStretch();
    row->addWidget(w.sendToBus);
    row->addWidget(w.repeat);
    row->addWidget(w.addFile);
    row->addWidget(w.listSend);
    grid->addLayout(row, 1, 0);
    QMetaObject::connectSlotsByName(this);
    setupPlayback(w);
}

DialogELINSPlayback::~DialogELINSPlayback() = default;

ThreadELINSPlayBack *DialogELINSPlayback::rowThread(int row) const
{
    return static_cast<ThreadELINSPlayBack *>(playbackThread(row));
}

QStringList DialogELINSPlayback::devChannelEntries(const QList<DEV_STATE> &list) const
{
    return ViewEntry::textsOf(elinsSendEntries(list));
}

ThreadConvTraceFiles *DialogELINSPlayback::newConversion(const QStringList &files, bool)
{
    return new ThreadConvElinsFile(files);
}

bool DialogELINSPlayback::addFileRow(const QString &name, const QString &cache)
{
    ELINS_PLAYBACK_INFO info;
    if (cache.isEmpty() || !ElinsPlaybackFile::scanFile(cache, &info)) {
        qCDebug(logSend) << "Playback cache" << cache << "not readable, file left out";
        return false;
    }
    info.StartIndex = 0;
    info.SendSteps = -1;
    info.SendSpeed = 1.0;
    info.ThreadMark = PlayBackInfoList.size();
    qCDebug(logSend) << "Playback file" << info.DataFileName << "holds" << info.DataFrameSize << "frames, written IDs"
                     << info.AllWriteDevIDList << "read IDs" << info.AllReadDevIDList;
    PlayBackInfoList << info;
    auto *thread = new ThreadELINSPlayBack(DevState, channelIndex, info);
    connect(thread, &ThreadELINSPlayBack::dataSended, this, &DialogELINSPlayback::on_dataSended);
    appendRow(name, cache, info.DataFrameSize, thread);
    return true;
}

void DialogELINSPlayback::applyRow(int row)
{
    rowThread(row)->setPlayBackInfo(PlayBackInfoList.at(row));
}

void DialogELINSPlayback::setRowInfo(int row, const ELINS_PLAYBACK_INFO &info)
{
    if (row < 0 || row >= PlayBackInfoList.size())
        return;
    PlayBackInfoList[row] = info;
    rowThread(row)->setPlayBackInfo(info);
}

void DialogELINSPlayback::settingClicked(int row)
{
    if (row < 0 || row >= PlayBackInfoList.size() || row >= rowCount())
        return;
    DialogELINSPlaybackSetting dialog(PlayBackInfoList.at(row), this);
    if (BusViewController::runDialog(&dialog) != QDialog::Accepted)
        return;
    setRowInfo(row, dialog.PlayBackInfo);
}

void DialogELINSPlayback::on_dataSended(int DevHandle, char ChIndex, QList<ELINS_MSG> MsgList)
{
    if (!MsgList.isEmpty())
        emit gotNewData(DevHandle, ChIndex, MsgList);
}

void DialogELINSPlayback::on_gotNewData(int DevHandle, char ChIndex, QList<ELINS_MSG> MsgList)
{
    for (int r = 0; r < rowCount(); ++r)
        rowThread(r)->addRecvMsgNum(DevHandle, ChIndex, MsgList.size());
}

QString DialogELINSPlayback::noChannelText() const
{
    return tr("请先启动ELINS并配置为主机模式！");
}

QString DialogELINSPlayback::fileFilter() const
{
    return tr("All Support Files(*.elinsdat *.elinsplayback *.csv *.txt);;ELINS Data(*.elinsdat);;"
              "ELINS playback file(*.elinsplayback);;Comma separated value(*.csv);;Text File (*.txt);;"
              "Any file (*)");
}

QString DialogELINSPlayback::skippedLinesNote(const QString &fileName, const TraceReadReport &report) const
{
    const qint64 n = report.skippedBy[TraceReadReport::SkipInvalid];
    if (n <= 0)
        return QString();
    // Each line kept with why it is no row (the reasons differ for texts
    // with and without a header).
    QStringList lines;
    lines << tr("%1：跳过 %2 行").arg(fileName).arg(n);
    for (int i = 0; i < report.invalidLines.size(); ++i) {
        const QString why = report.invalidReasons.value(i);
        lines << (why.isEmpty() ? tr("第 %1 行").arg(report.invalidLines.at(i))
                                : tr("第 %1 行：%2").arg(report.invalidLines.at(i)).arg(why));
    }
    if (n > report.invalidLines.size())
        lines << tr("……另有 %1 行").arg(n - report.invalidLines.size());
    return lines.join(QLatin1Char('\n'));
}

QString DialogELINSPlayback::failedFilesText() const
{
    return tr("以下文件没有解析出需要发送的数据，请检查文件格式：\n%1");
}
