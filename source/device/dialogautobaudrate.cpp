#include "dialogautobaudrate.h"
#include "ui_dialogautobaudrate.h"

#include "leftwork.h"
#include "logfile.h"
#include "prompter.h"
#include "threadautobaudrate.h"

#include <QColor>
#include <QTextCharFormat>

namespace {

// Listening period of each item of comboBoxCheckDelay, ms.
const int kCheckDelayMs[] = {50, 100, 200, 400, 800, 1000, 2000, 3000};

} // namespace

DialogAutoBaudRate::DialogAutoBaudRate(DEV_STATE devState, unsigned char LINIndex, QWidget *parent)
    : WorkDialog(parent)
    , ui(new Ui::DialogAutoBaudRate)
    , DevState(std::move(devState))
    , LINIndex(LINIndex)
{
    ui->setupUi(this);
    ui->spinBoxBaudRateMin->setMinimum(1000);
    ui->spinBoxBaudRateMin->setValue(2000);
    if (DevState.VirtualDevice)
        ui->pushButtonStart->setEnabled(false);
    // A sweep tries what these said when it started.
    lockWhileRunning({ui->spinBoxBaudRateMin, ui->spinBoxBaudRateMax, ui->comboBoxCheckDelay,
                      ui->checkBoxHaveMaster});
}

DialogAutoBaudRate::~DialogAutoBaudRate()
{
    endSweep();
    delete ui;
}

void DialogAutoBaudRate::on_pushButtonStart_clicked()
{
    if (!m_sweeping) {
        if (DetectThread)
            return; // a stopped sweep has not ended yet
        const int index = ui->comboBoxCheckDelay->currentIndex();
        const int delayMs = index >= 0 && index < int(sizeof kCheckDelayMs / sizeof kCheckDelayMs[0])
                                ? kCheckDelayMs[index]
                                : 100;
        const unsigned char channel = LINIndex == ALL_CHANNELS ? 0 : LINIndex;
        // No parent: a closed sweep's thread ends and goes by itself.
        auto *thread = new ThreadAutoBaudRate(DevState, channel, ui->spinBoxBaudRateMin->value(),
                                              ui->spinBoxBaudRateMax->value(), delayMs,
                                              ui->checkBoxHaveMaster->isChecked());
        DetectThread = thread;
        connect(thread, &ThreadAutoBaudRate::autoBaudRateStatus, this, &DialogAutoBaudRate::on_autoBaudRateStatus);
        connect(thread, &ThreadAutoBaudRate::autoBaudRateEnd, this, &DialogAutoBaudRate::on_autoBaudRateEnd);
        ui->textBrowser->clearLog();
        FirstMatchBaudRate = 0;
        LastMatchBaudRate = 0;
        thread->start(QThread::InheritPriority);
        m_sweeping = true;
        ui->pushButtonStart->setText(tr("停止"));
        updateWorkLock(true);
    } else {
        m_sweeping = false;
        ui->pushButtonStart->setText(tr("开始"));
        // The thread still finishes its candidate; a new sweep may start
        // only once this one has ended.
        ui->pushButtonStart->setEnabled(false);
        if (DetectThread)
            DetectThread->stopDetect();
    }
}

void DialogAutoBaudRate::endSweep()
{
    if (!DetectThread)
        return;
    ThreadAutoBaudRate *thread = DetectThread;
    DetectThread = nullptr;
    thread->disconnect(this);
    // Returns once the adapter call in flight has returned: from here on
    // nothing of the sweep reaches the adapter.
    thread->closeDetect();
    leaveThread(thread);
    showIdle();
}

void DialogAutoBaudRate::leaveThread(ThreadAutoBaudRate *thread)
{
    QPointer<ThreadAutoBaudRate> closing = thread;
    LeftWork::take(thread, windowTitle(), [closing] {
        if (closing)
            closing->closeDetect();
    });
}

bool DialogAutoBaudRate::endWork()
{
    endSweep();
    return true;
}

void DialogAutoBaudRate::showIdle()
{
    m_sweeping = false;
    ui->pushButtonStart->setText(tr("开始"));
    ui->pushButtonStart->setEnabled(!DevState.VirtualDevice);
    updateWorkLock(false);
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
    // The thread has set the channel back, sent its last signal and is
    // ending; it goes once it has.
    if (DetectThread) {
        ThreadAutoBaudRate *thread = DetectThread;
        DetectThread = nullptr;
        thread->disconnect(this);
        leaveThread(thread);
    }
    // Back to idle first: the message box below runs its own event loop.
    showIdle();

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
