#include "dialogcanloadrate.h"

#include "logfile.h"

#include <QLabel>
#include "runningclose.h"
#include "ui_dialogcanloadrate.h"

#include "channelboxrefill.h"
#include "csvtext.h"
#include "filedialogex.h"
#include "prompter.h"
#include "toolchannelentries.h"
#include "itemvalues.h"

#include <QDateTime>
#include <QDebug>
#include <QLabel>
#include <QTextStream>
#include <QTimerEvent>

DialogCANLoadRate::DialogCANLoadRate(QList<DEV_STATE> list, QWidget *parent)
    : WorkDialog(parent)
    , ui(new Ui::DialogCANLoadRate)
{
    ui->setupUi(this);
    ItemValues::keepNumbers(ui->comboBoxRefreshTime);
    // A file being written holds the values of one channel.
    lockWhileRunning({ui->comboBoxDevAndChannel});
    setWindowFlags(Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    // The values change every tick: their labels keep the room of the
    // widest, so that a longer value is never cut before the row lays out.
    for (QLabel *label : {ui->labelLoadRate, ui->labelBusRate}) {
        int widest = 0;
        for (double v : {0.00123457, 12.3457, 99999.9})
            widest = qMax(widest, label->fontMetrics().horizontalAdvance(BusLoadMeter::valueText(v)));
        label->setMinimumWidth(qMax(label->minimumWidth(), widest + 2));
    }

    QSharedPointer<QCPAxisTickerDateTime> ticker(new QCPAxisTickerDateTime);
    ticker->setDateTimeFormat(QStringLiteral("hh:mm:ss"));
    struct Chart
    {
        QCustomPlot *plot;
        QString yLabel;
        QColor color;
        double yMax;
    };
    const Chart charts[] = {{ui->widgetBusRate, tr("总线速率") + tr("(千帧/秒)"), QColor(38, 114, 179), 15},
                            {ui->widgetLoadRate, tr("总线负载") + QStringLiteral("(%)"), QColor(255, 107, 107), 100}};
    for (const Chart &c : charts) {
        c.plot->addGraph();
        c.plot->xAxis->setLabel(tr("时间"));
        c.plot->yAxis->setLabel(c.yLabel);
        c.plot->xAxis->grid()->setVisible(false);
        c.plot->graph(0)->setPen(QPen(c.color, 2));
        QColor fill = c.color;
        fill.setAlpha(100);
        c.plot->graph(0)->setBrush(QBrush(fill));
        c.plot->xAxis->setTicker(ticker);
        c.plot->yAxis->setRange(0, c.yMax);
        c.plot->xAxis->setRange(0, 100);
    }
    ui->widgetBusRate->setInteractions(QCP::iRangeZoom);
    ui->widgetLoadRate->setInteractions(QCP::Interactions());

    const QVector<double> keys = timeKeys(refreshMs());
    ui->widgetBusRate->graph(0)->setData(keys, Meter.rateHistory(), true);
    ui->widgetLoadRate->graph(0)->setData(keys, Meter.loadHistory(), true);
    on_DevStateChanged(list);
}

DialogCANLoadRate::~DialogCANLoadRate()
{
    if (TimerId)
        killTimer(TimerId);
    stopSaving(false);
    delete ui;
}

bool DialogCANLoadRate::endWork()
{
    if (SaveFile) {
        if (!RunningClose::askStop(this, tr("实时保存")))
            return false;
        stopSaving();
    }
    if (TimerId) {
        killTimer(TimerId);
        TimerId = 0;
    }
    return true;
}

int DialogCANLoadRate::refreshMs() const
{
    const int p = ui->comboBoxRefreshTime->currentData().toInt();
    return p > 0 ? p : 200;
}

QVector<double> DialogCANLoadRate::timeKeys(int periodMs) const
{
    const double now = QDateTime::currentMSecsSinceEpoch() / 1000.0;
    const int n = Meter.rateHistory().size();
    QVector<double> keys(n);
    for (int i = 0; i < n; ++i)
        keys[i] = now - periodMs * double(n - 1 - i) / 1000.0;
    return keys;
}

void DialogCANLoadRate::addDevChannelItems(const QList<DEV_STATE> &list)
{
    qCDebug(logWindow) << "Refilling the channel box from" << list.size() << "devices";
    ChannelBoxRefill::refill(ui->comboBoxDevAndChannel, toolChannelEntries(list, true));
}

void DialogCANLoadRate::getCurrentDev(const QString &text)
{
    ToolChannel tc;
    int can = -1, lin = -1;
    if (selectedToolChannel(ui->comboBoxDevAndChannel, &tc)) {
        if (const DEV_STATE *dev = findDevice(DevStateList, tc.handle))
            CurrentDevState = *dev;
        can = tc.canIndex;
        lin = tc.linIndex;
        qCDebug(logWindow) << "Bus load window measures" << text;
    }
    Meter.setChannel(CurrentDevState, can, lin);
}

void DialogCANLoadRate::restart()
{
    if (TimerId)
        killTimer(TimerId);
    Meter.restartPeriod();
    TimerId = startTimer(refreshMs(), Qt::PreciseTimer);
}

void DialogCANLoadRate::on_DevStateChanged(QList<DEV_STATE> list)
{
    DevStateList = std::move(list);
    // A channel that is gone (or a first one) is taken by the box's handler;
    // a kept one gets its settings as they are now and goes on measuring.
    addDevChannelItems(DevStateList);
    getCurrentDev(ui->comboBoxDevAndChannel->currentText());
    if (TimerId == 0 && (Meter.canIndex() >= 0 || Meter.linIndex() >= 0))
        restart();
}

void DialogCANLoadRate::on_comboBoxDevAndChannel_currentIndexChanged(int index)
{
    getCurrentDev(ui->comboBoxDevAndChannel->itemText(index));
    if (Meter.canIndex() >= 0 || Meter.linIndex() >= 0)
        restart();
}

void DialogCANLoadRate::on_comboBoxRefreshTime_currentIndexChanged(int)
{
    if (Meter.canIndex() < 0 && Meter.linIndex() < 0)
        return;
    restart();
}

void DialogCANLoadRate::on_gotNewData(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList)
{
    Meter.addFrames(DevHandle, CANIndex, CANFDMsgList);
}

void DialogCANLoadRate::on_gotNewData(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList)
{
    Meter.addFrames(DevHandle, CANIndex, CANMsgList);
}

void DialogCANLoadRate::on_gotNewData(int DevHandle, char LINIndex, QList<LIN_EX_MSG> LINMsgList)
{
    Meter.addFrames(DevHandle, LINIndex, LINMsgList);
}

void DialogCANLoadRate::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == TimerId)
        tick();
}

void DialogCANLoadRate::tick()
{
    const int p = refreshMs();
    Meter.closePeriod(p);
    const QVector<double> keys = timeKeys(p);
    const QString load = BusLoadMeter::valueText(Meter.latestLoad());
    const QString rate = BusLoadMeter::valueText(Meter.latestRate() * 1000.0);
    ui->labelLoadRate->setText(load);
    ui->labelBusRate->setText(rate);
    ui->widgetLoadRate->graph(0)->setData(keys, Meter.loadHistory(), true);
    ui->widgetBusRate->graph(0)->setData(keys, Meter.rateHistory(), true);
    ui->widgetLoadRate->xAxis->setRange(keys.first(), keys.last());
    ui->widgetBusRate->xAxis->setRange(keys.first(), keys.last());
    if (SaveFile) {
        const QByteArray row = (csvLine({load, rate}) + QStringLiteral("\r\n")).toUtf8();
        if (SaveFile->write(row) != row.size() || !SaveFile->flush()) {
            qCWarning(logData) << "Bus load file write failed:" << SaveFile->targetName() << SaveFile->errorString();
            stopSaving();
        }
    }
    ui->widgetBusRate->graph(0)->rescaleValueAxis(true);
    ui->widgetLoadRate->replot(QCustomPlot::rpQueuedReplot);
    ui->widgetBusRate->replot(QCustomPlot::rpQueuedReplot);
}

void DialogCANLoadRate::stopSaving(bool report)
{
    if (!SaveFile)
        return;
    SaveFile->close();
    const std::unique_ptr<ReplacingFile> file = std::move(SaveFile);
    ui->pushButtonSaveToFile->setText(tr("实时保存"));
    updateWorkLock();
    if (!file->committed()) {
        qCWarning(logData) << "Bus load file not saved:" << file->targetName() << file->failureText();
        if (report)
            Prompter::warning(this, tr("警告"), tr("写入文件失败：%1\n%2").arg(file->targetName(), file->failureText()));
    }
}

void DialogCANLoadRate::on_pushButtonSaveToFile_clicked()
{
    if (SaveFile) {
        stopSaving();
        return;
    }
    FileDialogEx dialog(this, tr("保存文件"), QString(),
                        QStringLiteral("Comma separated value(*.csv);;Text (*.txt);;All File(*.*)"));
    const QString name = dialog.getSaveFileName();
    if (name.isEmpty())
        return;
    auto file = std::make_unique<ReplacingFile>(name);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qCWarning(logData) << "Bus load file cannot be created:" << name << file->errorString();
        Prompter::warning(this, tr("警告"), tr("无法创建文件：%1\n%2").arg(name, file->errorString()));
        return;
    }
    {
        QTextStream out(file.get());
        out.setCodec("utf-8");
        out << csvLine({tr("总线负载"), tr("总线速率")}) << "\r\n";
        out.flush();
        if (out.status() != QTextStream::Ok) {
            Prompter::warning(this, tr("警告"), tr("写入文件失败：%1\n%2").arg(name, file->errorString()));
            return;
        }
    }
    SaveFile = std::move(file);
    ui->pushButtonSaveToFile->setText(tr("停止保存"));
    updateWorkLock();
}
