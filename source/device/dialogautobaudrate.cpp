#include "dialogautobaudrate.h"
#include "ui_dialogautobaudrate.h"

#include "prompter.h"
#include "threadautobaudrate.h"

#include <QColor>
#include <QTextCharFormat>

namespace {

// Listening period of each item of comboBoxCheckDelay, ms.
const int kCheckDelayMs[] = {50, 100, 200, 400, 800, 1000, 2000, 3000};

} // namespace

DialogAutoBaudRate::DialogAutoBaudRate(DEV_STATE devState, unsigned char LINIndex, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::DialogAutoBaudRate)
    , DevState(std::move(devState))
    , LINIndex(LINIndex)
{
    ui->setupUi(this);
    ui->spinBoxBaudRateMin->setMinimum(1000);
    ui->spinBoxBaudRateMin->setValue(2000);
    if (DevState.VirtualDevice)
        ui->pushButtonStart->setEnabled(false);
}

DialogAutoBaudRate::~DialogAutoBaudRate()
{
    if (DetectThread) {
        DetectThread->disconnect(this);
        DetectThread->stopDetect();
        DetectThread->wait();
    }
    delete ui;
}

void DialogAutoBaudRate::on_pushButtonStart_clicked()
{
    if (!m_sweeping) {
        const int index = ui->comboBoxCheckDelay->currentIndex();
        const int delayMs = index >= 0 && index < int(sizeof kCheckDelayMs / sizeof kCheckDelayMs[0])
                                ? kCheckDelayMs[index]
                                : 100;
        const unsigned char channel = LINIndex == ALL_CHANNELS ? 0 : LINIndex;
        auto *thread = new ThreadAutoBaudRate(DevState.DevHandle, channel, ui->spinBoxBaudRateMin->value(),
                                              ui->spinBoxBaudRateMax->value(), delayMs,
                                              ui->checkBoxHaveMaster->isChecked(), this);
        DetectThread = thread;
        connect(thread, SIGNAL(autoBaudRateStatus(QString, int, bool, bool)), this,
                SLOT(on_autoBaudRateStatus(QString, int, bool, bool)));
        connect(thread, SIGNAL(autoBaudRateEnd()), this, SLOT(on_autoBaudRateEnd()));
        connect(thread, &QThread::finished, thread, &QObject::deleteLater);
        ui->textBrowser->clearLog();
        FirstMatchBaudRate = 0;
        LastMatchBaudRate = 0;
        thread->start(QThread::InheritPriority);
        ui->checkBoxHaveMaster->setEnabled(false);
        m_sweeping = true;
        ui->pushButtonStart->setText(tr("停止"));
    } else {
        m_sweeping = false;
        ui->pushButtonStart->setText(tr("开始"));
        // The thread still finishes its candidate; a new sweep may start
        // only once this one has ended.
        ui->pushButtonStart->setEnabled(false);
        if (DetectThread)
            DetectThread->stopDetect();
        ui->checkBoxHaveMaster->setEnabled(true);
    }
}

void DialogAutoBaudRate::on_autoBaudRateStatus(QString msg, int BaudRate, bool state, bool verdict)
{
    // Shown in batches once per display tick: a sweep reports every
    // candidate.
    if (verdict) {
        // The verdict completes the line of its candidate.
        ui->textBrowser->appendToLastLine({{msg, state ? QColor(0, 255, 0) : QColor(255, 0, 0)}});
    } else {
        ui->textBrowser->appendLine(msg, QColor(0, 0, 0));
    }

    if (BaudRate != 0 && state) {
        if (FirstMatchBaudRate == 0)
            FirstMatchBaudRate = BaudRate;
        LastMatchBaudRate = BaudRate;
    }
}

void DialogAutoBaudRate::on_autoBaudRateEnd()
{
    // Back to idle first: the message box below runs its own event loop.
    m_sweeping = false;
    ui->pushButtonStart->setText(tr("开始"));
    ui->pushButtonStart->setEnabled(!DevState.VirtualDevice);
    ui->checkBoxHaveMaster->setEnabled(true);

    if (FirstMatchBaudRate != 0 && LastMatchBaudRate >= FirstMatchBaudRate) {
        const int result = FirstMatchBaudRate + (LastMatchBaudRate - FirstMatchBaudRate) / 2;
        Prompter::information(this, tr("消息"), tr("识别到波特率：%1").arg(result));
    } else {
        const QString text = tr("未识别到波特率，可能是以下原因：") + QLatin1Char('\n')
                             + tr("1，总线上本身没有数据传输。") + QLatin1Char('\n')
                             + tr("2，设置的波特率探测范围不包含实际的波特率值。") + QLatin1Char('\n')
                             + tr("3，只接了从机，但是勾选了“总线上接有其他主机，并且有数据在传输”。")
                             + QLatin1Char('\n') + tr("4，检查接线是否跟软件选择的LIN通道匹配。")
                             + QLatin1Char('\n') + tr("5，检查适配器的GND是否跟LIN总线对应的负极可靠连接？")
                             + QLatin1Char('\n')
                             + tr("6，当前总线可能不是LIN总线，可以用示波器或者逻辑分析仪抓波形发给我我们技术支持确认。");
        Prompter::warning(this, tr("警告"), text);
    }
}
